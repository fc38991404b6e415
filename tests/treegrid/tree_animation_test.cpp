// The toggle animation on a fake clock, judged on the frames it shows: the regions that move and by how much (the
// plain cases, the two advanced ones, the mirrored ones with the children above), the band they uncover in the
// columns' colours, and where it must not run.
#include "tree_fixture.h"

#include "platform/canvas.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>

#include <cstdlib>
#include <numeric>

namespace {

// Records every frame the animation shows.
class TFrameRecordingWindow : public TFixedWindow
{
public:
    using TFixedWindow::TFixedWindow;
    void ShowAnimationFrame(const QImage& frame) override
    {
        Frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    }
    std::vector<QImage> Frames;
};

QRgb Rgb(TColor color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Every node gets a number when it is initialised, and its row the colour of that number.
TColor RowColor(int number)
{
    return (40 + 7 * number) | ((160 - 5 * number) << 8) | ((30 + 3 * number) << 16);
}

constexpr int ClientWidth = 200;
constexpr int ClientHeight = 100;
// Where the rows are looked at: clear of buttons and lines.
constexpr int ProbeX = 150;

struct TAnimationHarness
{
    TTestTree Tree;
    TFrameRecordingWindow* Window = nullptr;
    TFakeClock* Clock = nullptr;
    int Numbered = 0;

    TAnimationHarness()
    {
        Tree.SetTimerService(std::make_unique<TFakeTimerService>());
        auto window = std::make_unique<TFrameRecordingWindow>(&Tree, QSize(ClientWidth, ClientHeight), true);
        Window = window.get();
        Tree.SetWindowServices(std::move(window));
        Tree.SetSynchronousValidation(true);
        auto clock = std::make_unique<TFakeClock>();
        Clock = clock.get();
        Tree.SetClock(std::move(clock));
        Tree.SetColor(clWhite);
        Tree.SetNodeDataSize(sizeof(int));
        Tree.OnInitNode = [this](TBaseLazyTree* tree, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
            *tree->GetNodeData<int>(node) = ++Numbered;
        };
        Tree.OnBeforeItemErase = [](TBaseLazyTree* tree, TCanvas&, PLazyNode node, const QRect&, TColor& color,
                                    TItemEraseAction& action) {
            color = RowColor(*tree->GetNodeData<int>(node));
            action = eaColor;
        };
        Tree.SetAnimationDuration(200);
        Tree.TreeOptions().SetAnimationOptions({toAnimatedToggle});
    }

    // Top-level rows, and Children below the row Parent (expanded when asked).
    PLazyNode Build(int rows, int parent, int children, bool expanded)
    {
        Tree.SetRootNodeCount(static_cast<std::uint32_t>(rows));
        PLazyNode node = Tree.GetFirst();
        for (int i = 0; i < parent; ++i)
            node = Tree.GetNextSibling(node);
        Tree.SetChildCount(node, static_cast<std::uint32_t>(children));
        if (expanded)
            Tree.FullExpand(node);
        return node;
    }

    void SetOptions(TLTPaintOptions paintAdd, TLTAnimationOptions animation)
    {
        Tree.TreeOptions().SetPaintOptions(Tree.TreeOptions().PaintOptions() + paintAdd);
        Tree.TreeOptions().SetAnimationOptions(animation);
    }

    // The client area as the tree paints it now.
    QImage Painted()
    {
        QImage image(ClientWidth, ClientHeight, QImage::Format_RGB32);
        {
            TCanvas canvas(&image);
            Tree.PaintTree(canvas, QRect(Tree.EffectiveOffsetX(), -Tree.OffsetY(), ClientWidth, ClientHeight),
                           QPoint(0, 0), {poBackground, poColumnColor, poGridLines});
        }
        return image;
    }
};

// Rows of the band colour counted from row Start in the direction Step, at the probe.
int BandRows(const QImage& frame, int start, int step, QRgb band)
{
    int count = 0;
    for (int y = start; y >= 0 && y < frame.height() && frame.pixel(ProbeX, y) == band; y += step)
        ++count;
    return count;
}

struct TToggleCase
{
    const char* Name;
    // Builds the tree and answers the node to toggle.
    std::function<PLazyNode(TAnimationHarness&)> Setup;
    // Where the moving regions meet, and how far each moves (down when positive).
    int Split;
    int UpperShift;
    int LowerShift;
    // Whether the last frame shows what the tree paints after the toggle (outside the uncovered bands).
    bool ReachesEndState;
};

TEST(ToggleAnimation, EachCaseMovesItsRegionsStepByStepToWhereTheToggleTakesThem)
{
    const TToggleCase cases[] = {
        // Three children of 18 pixels open below the first row; the rows below move down.
        {"opening", [](TAnimationHarness& h) { return h.Build(8, 0, 3, false); }, 18, 0, 54, true},
        {"closing", [](TAnimationHarness& h) { return h.Build(8, 0, 3, true); }, 18, 0, -54, true},
        // Closing a scrolled tree whose rest no longer fills the client area: the rows down to the node come
        // down by what the offset gives back (36 of 80), what follows closes up the other 18.
        {"closing a scrolled tree",
         [](TAnimationHarness& h) {
             PLazyNode node = h.Build(8, 5, 3, true);
             h.SetOptions({}, {toAnimatedToggle, toAdvancedAnimatedToggle});
             h.Tree.SetOffsetY(-80);
             return node;
         },
         64, 36, -18, true},
        {"closing a scrolled tree, plain",
         [](TAnimationHarness& h) {
             PLazyNode node = h.Build(8, 5, 3, true);
             h.Tree.SetOffsetY(-80);
             return node;
         },
         28, 0, -54, false},
        // Opening where the children do not fit below the row: the rows down to the node move up as far as the
        // scroll after the toggle (44), the part below the row makes room.
        {"opening where the children do not fit",
         [](TAnimationHarness& h) {
             PLazyNode node = h.Build(8, 4, 3, false);
             h.SetOptions({}, {toAnimatedToggle, toAdvancedAnimatedToggle});
             return node;
         },
         90, -44, 10, true},
        {"opening where the children do not fit, plain", [](TAnimationHarness& h) { return h.Build(8, 4, 3, false); },
         90, 0, 10, false},
        // Children above: the row keeps its place, the rows above move up to make room for them ...
        {"opening, children above",
         [](TAnimationHarness& h) {
             PLazyNode node = h.Build(8, 4, 3, false);
             h.SetOptions({toChildrenAbove}, {toAnimatedToggle});
             return node;
         },
         72, -54, 0, true},
        // ... except as far as the children would not fit above it: they show from the top, the row moves down.
        {"opening, children above, near the top",
         [](TAnimationHarness& h) {
             PLazyNode node = h.Build(8, 1, 3, false);
             h.SetOptions({toChildrenAbove}, {toAnimatedToggle});
             return node;
         },
         18, -18, 36, true},
        // Closing: the rows above come down on the row as far as the tree is scrolled (50), the row and what
        // follows move up by the rest.
        {"closing, children above",
         [](TAnimationHarness& h) {
             PLazyNode node = h.Build(8, 4, 3, true);
             h.SetOptions({toChildrenAbove}, {toAnimatedToggle});
             h.Tree.SetOffsetY(-50);
             return node;
         },
         72, 50, -4, true},
    };
    const QRgb band = Rgb(clWhite);
    for (const TToggleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAnimationHarness h;
        PLazyNode node = c.Setup(h);
        // What lies at each region's edge that moves first.
        const int upperEdge = c.UpperShift > 0 ? 0 : c.Split - 1;
        const int lowerEdge = c.LowerShift > 0 ? c.Split : ClientHeight - 1;
        const QImage before = h.Painted();
        const QRgb upperLead = before.pixel(ProbeX, upperEdge);
        const QRgb lowerLead = before.pixel(ProbeX, lowerEdge);
        const qint64 start = h.Clock->NowMs();
        h.Tree.ToggleNode(node);
        const std::vector<QImage>& frames = h.Window->Frames;
        ASSERT_GT(frames.size(), 2u);
        EXPECT_LE(h.Clock->NowMs() - start, 200);
        EXPECT_FALSE(h.Tree.TreeStates().Contains(tsInAnimation));

        const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            const QString name = QString::fromLatin1(c.Name).replace(QLatin1String(", "), QLatin1String("_"))
                                     .replace(QLatin1Char(' '), QLatin1Char('_'));
            before.save(QDir(dir).filePath(QStringLiteral("toggle_%1_0.png").arg(name)));
            frames[frames.size() / 3].save(QDir(dir).filePath(QStringLiteral("toggle_%1_1.png").arg(name)));
            frames.back().save(QDir(dir).filePath(QStringLiteral("toggle_%1_2.png").arg(name)));
            h.Painted().save(QDir(dir).filePath(QStringLiteral("toggle_%1_3.png").arg(name)));
        }
        // Measured on each frame: the band each region uncovered grows step by step to the region's shift.
        int upperMoved = 0;
        int lowerMoved = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const int upper = c.UpperShift == 0 ? 0 : BandRows(frames[i], upperEdge, c.UpperShift > 0 ? 1 : -1, band);
            const int lower = c.LowerShift == 0 ? 0 : BandRows(frames[i], lowerEdge, c.LowerShift > 0 ? 1 : -1, band);
            EXPECT_GE(upper, upperMoved) << "frame " << i;
            EXPECT_GE(lower, lowerMoved) << "frame " << i;
            EXPECT_GT(upper + lower, upperMoved + lowerMoved) << "frame " << i << " moves nothing";
            upperMoved = upper;
            lowerMoved = lower;
        }
        EXPECT_EQ(upperMoved, std::abs(c.UpperShift));
        EXPECT_EQ(lowerMoved, std::abs(c.LowerShift));
        // The content follows its band: the row that was at the moving edge now lies just beyond the band.
        const QImage& last = frames.back();
        if (c.UpperShift != 0 && std::abs(c.UpperShift) < c.Split) {
            EXPECT_EQ(last.pixel(ProbeX, c.UpperShift > 0 ? c.UpperShift : c.Split - 1 + c.UpperShift), upperLead);
        }
        if (c.LowerShift != 0 && std::abs(c.LowerShift) < ClientHeight - c.Split) {
            EXPECT_EQ(last.pixel(ProbeX, c.LowerShift > 0 ? c.Split + c.LowerShift : ClientHeight - 1 + c.LowerShift),
                      lowerLead);
        }

        // Outside the bands, the last frame is the picture the toggle leaves (unless the plain animation of a
        // case the advanced one handles jumps at the end).
        const QImage after = h.Painted();
        int differing = 0;
        for (int y = 0; y < ClientHeight; ++y) {
            const bool inUpperBand = c.UpperShift > 0 ? y < c.UpperShift : y >= c.Split + c.UpperShift && y < c.Split;
            const bool inLowerBand = c.LowerShift > 0 ? y >= c.Split && y < c.Split + c.LowerShift
                                                      : y >= ClientHeight + c.LowerShift;
            if (!inUpperBand && !inLowerBand && last.pixel(ProbeX, y) != after.pixel(ProbeX, y))
                ++differing;
        }
        if (c.ReachesEndState)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 0);
    }
}

TEST(ToggleAnimation, TheUncoveredBandShowsEachColumnsColour)
{
    TAnimationHarness h;
    TLTHeader* header = h.Tree.Header();
    const int widths[] = {60, 60, 50};
    for (int width : widths)
        header->Columns().Add()->SetWidth(width);
    // The first column takes the tree's colour; the others have their own. The last 30 pixels lie beside them.
    header->Columns()[1]->SetColor(clYellow);
    header->Columns()[2]->SetColor(clAqua);
    header->Columns()[0]->SetOptions(header->Columns()[0]->Options() + coParentColor);
    h.Tree.SetColor(clSilver);
    PLazyNode node = h.Build(8, 0, 3, false);
    h.Tree.ToggleNode(node);
    ASSERT_GT(h.Window->Frames.size(), 2u);
    for (const QImage& frame : h.Window->Frames) {
        EXPECT_EQ(frame.pixel(30, 18), Rgb(clSilver));
        EXPECT_EQ(frame.pixel(90, 18), Rgb(clYellow));
        EXPECT_EQ(frame.pixel(150, 18), Rgb(clAqua));
        EXPECT_EQ(frame.pixel(190, 18), Rgb(clSilver));
    }
    // The whole band, at the end 54 rows, in the four colours.
    const QImage& last = h.Window->Frames.back();
    for (int y = 18; y < 72; ++y) {
        EXPECT_EQ(last.pixel(0, y), Rgb(clSilver)) << y;
        EXPECT_EQ(last.pixel(60, y), Rgb(clYellow)) << y;
        EXPECT_EQ(last.pixel(119, y), Rgb(clYellow)) << y;
        EXPECT_EQ(last.pixel(120, y), Rgb(clAqua)) << y;
        EXPECT_EQ(last.pixel(169, y), Rgb(clAqua)) << y;
        EXPECT_EQ(last.pixel(170, y), Rgb(clSilver)) << y;
    }
    EXPECT_EQ(last.pixel(30, 72), Rgb(RowColor(*h.Tree.GetNodeData<int>(h.Tree.GetNextSibling(node)))))
        << "the second row followed the band";
}

// On a shown tree: the client area shows each frame as the animation makes it.
class TGrabbingWindow : public TLazyTreeWindow
{
public:
    using TLazyTreeWindow::TLazyTreeWindow;
    void ShowAnimationFrame(const QImage& frame) override
    {
        TLazyTreeWindow::ShowAnimationFrame(frame);
        Frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
        Shown.push_back(FTree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    std::vector<QImage> Frames;
    std::vector<QImage> Shown;
};

TEST(ToggleAnimation, AShownTreeShowsEachFrameAsTheAnimationMakesIt)
{
    TLazyStringTree tree;
    tree.resize(380, 260);
    auto window = std::make_unique<TGrabbingWindow>(&tree);
    TGrabbingWindow* grabbing = window.get();
    tree.SetWindowServices(std::move(window));
    tree.SetClock(std::make_unique<TFakeClock>());
    TLTHeader* header = tree.Header();
    header->SetOptions(header->Options() + hoVisible);
    const char* captions[] = {"Statement", "Answer", "Time"};
    const int widths[] = {170, 90, 80};
    for (int i = 0; i < 3; ++i) {
        TLazyTreeColumn* column = header->Columns().Add();
        column->SetText(captions[i]);
        column->SetWidth(widths[i]);
    }
    header->Columns()[1]->SetColor(0xCDFAFF); // light yellow
    header->Columns()[2]->SetColor(0xFFE6D2); // light blue
    tree.OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TLSTTextType, QString& text) {
        const bool child = node->Parent->Parent != nullptr;
        if (column == 0)
            text = QStringLiteral("%1 %2").arg(child ? "Answer" : "Statement").arg(node->Index + 1);
        else if (column == 1)
            text = child ? QStringLiteral("yes") : QString();
        else
            text = QStringLiteral("%1 s").arg(node->Index * 3 + 2);
    };
    tree.SetRootNodeCount(30);
    PLazyNode node = tree.GetFirst();
    for (int i = 0; i < 9; ++i)
        node = tree.GetNextSibling(node);
    tree.SetChildCount(node, 6);
    tree.TreeOptions().SetAnimationOptions({toAnimatedToggle, toAdvancedAnimatedToggle});
    tree.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(tree.testAttribute(Qt::WA_WState_Created));
    // The tenth row lies low enough that its children do not fit below it.
    const QImage before = tree.grab().toImage();
    tree.ToggleNode(node);
    ASSERT_GT(grabbing->Frames.size(), 2u);
    for (std::size_t i = 0; i < grabbing->Frames.size(); ++i)
        EXPECT_EQ(grabbing->Shown[i], grabbing->Frames[i]) << "frame " << i;
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        before.save(QDir(dir).filePath(QStringLiteral("toggle_0_before.png")));
        const std::size_t count = grabbing->Shown.size();
        grabbing->Shown[0].save(QDir(dir).filePath(QStringLiteral("toggle_1_first_step.png")));
        grabbing->Shown[count / 2].save(QDir(dir).filePath(QStringLiteral("toggle_2_middle_step.png")));
        grabbing->Shown[count - 1].save(QDir(dir).filePath(QStringLiteral("toggle_3_last_step.png")));
        tree.grab().save(QDir(dir).filePath(QStringLiteral("toggle_4_after.png")));
    }
}

TEST(ToggleAnimation, SkippedWhereItMustNotRun)
{
    const std::function<void(TAnimationHarness&)> setups[] = {
        [](TAnimationHarness& h) { h.Tree.SetAnimationDuration(0); },
        [](TAnimationHarness& h) { h.Tree.TreeOptions().SetAnimationOptions({}); },
        [](TAnimationHarness& h) { h.Tree.BeginUpdate(); },
        [](TAnimationHarness& h) { h.Tree.FullExpand(); },
    };
    for (const auto& setup : setups) {
        TAnimationHarness h;
        h.Build(2, 0, 3, false);
        setup(h);
        if (!h.Tree.Expanded(h.Tree.GetFirst()))
            h.Tree.ToggleNode(h.Tree.GetFirst());
        EXPECT_TRUE(h.Window->Frames.empty());
        EXPECT_EQ(h.Clock->NowMs(), 0);
        if (h.Tree.UpdateCount() > 0)
            h.Tree.EndUpdate();
    }
}

TEST(ToggleAnimation, RunAnimationEndsWhenStepsOrTimeRunOut)
{
    struct TCase
    {
        int Steps;
        int Duration;
    };
    // More steps than milliseconds make the step size grow; a single step and a single millisecond end at once.
    const TCase cases[] = {{54, 200}, {500, 100}, {1, 1}, {7, 3}};
    for (const TCase& c : cases) {
        TAnimationHarness h;
        int calls = 0;
        int moved = 0;
        bool ended = false;
        h.Tree.RunAnimation(c.Steps, c.Duration, [&](int, int stepSize) {
            if (stepSize == 0) {
                ended = true;
                return true;
            }
            ++calls;
            moved += stepSize;
            return true;
        });
        EXPECT_TRUE(ended) << c.Steps << "/" << c.Duration;
        EXPECT_GE(calls, 1);
        EXPECT_LE(moved, c.Steps + c.Steps / 2 + 1) << c.Steps << "/" << c.Duration;
        EXPECT_LE(h.Clock->NowMs(), c.Duration);
    }
}

// A program told to end (as its Exit or the desktop's request to end it does, while an animation step lets events
// through) shows no further step and no final one, and an animation started then shows none; the tree leaves its
// animation state either way.
TEST(ToggleAnimation, RunAnimationStopsWhenTheProgramIsEnding)
{
    TAnimationHarness h;
    std::vector<int> stepSizes;
    h.Tree.RunAnimation(20, 200, [&](int, int stepSize) {
        stepSizes.push_back(stepSize);
        if (stepSizes.size() == 2)
            QCoreApplication::exit(0);
        return true;
    });
    EXPECT_EQ(stepSizes, (std::vector<int>{1, 1})) << "two steps, then none, and no final call";
    EXPECT_FALSE(h.Tree.TreeStates().Contains(tsInAnimation));
    int calls = 0;
    h.Tree.RunAnimation(20, 200, [&](int, int) {
        ++calls;
        return true;
    });
    EXPECT_EQ(calls, 0) << "started while the program ends";
    EXPECT_FALSE(h.Tree.TreeStates().Contains(tsInAnimation));
    // Event loops run again for the tests that follow in this process.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    h.Tree.RunAnimation(20, 200, [&](int, int) {
        ++calls;
        return true;
    });
    EXPECT_EQ(calls, 21) << "the program goes on: every step and the final call";
}

} // namespace
