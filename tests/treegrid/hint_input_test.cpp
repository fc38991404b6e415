// Hints on a shown tree: the full text of a cut-off cell in tooltip mode (none for a text that fits), node hints
// below the row, the multi-line tooltip of a tree without columns measured against the client width, and tooltips
// following the mouse without the resting pause; with the tree scrolled sideways, hints over the cells where they
// are shown; hints kept over the scroll bars; the owner-drawn tree's hints.
#include "input_fixture.h"

#include "treegrid/header/header_widget.h"
#include "treegrid/string_tree/lazy_draw_tree.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct THintTree : TInputWindow
{
    explicit THintTree(bool columns = true) : TInputWindow(QSize(300, 160))
    {
        if (columns) {
            AddColumn("Name", 90);
            AddColumn("Group", 120);
            ShowHeader();
        }
        Tree->SetHintMode(hmTooltip);
    }
    // A tool-tip request at a point of the client, as the toolkit sends it when the mouse rests.
    void Rest(QPoint p)
    {
        QHelpEvent event(QEvent::ToolTip, p, Tree->viewport()->mapToGlobal(p));
        QApplication::sendEvent(Tree->viewport(), &event);
        QApplication::processEvents();
    }
    TLazyTreeHintWindow* Hint() { return Tree->HintWindow(); }
};

} // namespace

TEST(HintInput, ATooltipShowsForACutOffTextAndNotForOneThatFits)
{
    THintTree w;
    w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
    w.Add(nullptr, {"Li", "Group 2"});
    w.Show();
    w.Rest(w.LabelPoint(w.Node("Li"), 0));
    EXPECT_FALSE(w.Hint()->isVisible()) << "the text fits its cell";
    EXPECT_FALSE(w.Tree->TreeStates().Contains(tsHint));

    PLazyNode cut = w.Node("Alexandrova-Petrovskaya");
    w.Rest(w.LabelPoint(cut, 0));
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsHint));
    EXPECT_EQ(w.Hint()->HintData().HintText, "Alexandrova-Petrovskaya");
    EXPECT_EQ(w.Hint()->HintData().Node, cut);
    const QRect text = w.Tree->GetDisplayRect(cut, 0, true, true);
    EXPECT_GT(w.Hint()->width(), 90) << "the tooltip shows the whole text";
    EXPECT_EQ(w.Hint()->pos(), w.Tree->viewport()->mapToGlobal(text.topLeft()) - QPoint(1, 1))
        << "placed over the cell's text";
    TInputWindow::Save(w.Picture({w.Hint()}), QStringLiteral("tree_hint.png"));

    w.Rest(w.LabelPoint(cut, 0) + QPoint(3, 0));
    EXPECT_TRUE(w.Hint()->isVisible()) << "resting within the same cell keeps the hint";
    QTest::mouseMove(w.Tree->viewport(), w.LabelPoint(w.Node("Li"), 0));
    EXPECT_FALSE(w.Hint()->isVisible()) << "leaving the cell hides it";
    EXPECT_TRUE(w.Tree->LastHintRect().isEmpty());
}

TEST(HintInput, ANodeHintShowsBelowItsRow)
{
    THintTree w;
    w.Tree->SetHintMode(hmHint);
    w.Tree->OnGetHint = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle&,
                            QString& hint) { hint = QStringLiteral("%1 in column %2").arg(w.NameOf(node)).arg(column); };
    w.Add(nullptr, {"Li", "Group 2"});
    w.Show();
    const QPoint p = w.LabelPoint(w.Node("Li"), 1);
    w.Rest(p);
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_EQ(w.Hint()->HintData().HintText, "Li in column 1");
    const QRect row = w.Tree->GetDisplayRect(w.Node("Li"), NoColumn, false);
    EXPECT_GE(w.Tree->viewport()->mapFromGlobal(w.Hint()->pos()).y(), row.bottom()) << "below the row";
    QTest::keyClick(w.Tree, Qt::Key_Down);
    EXPECT_TRUE(w.Hint()->isVisible()) << "typing keeps a shown hint";
    QTest::mouseClick(w.Tree->viewport(), Qt::LeftButton, {}, p);
    EXPECT_FALSE(w.Hint()->isVisible()) << "a click hides it";
}

TEST(HintInput, AMultiLineTooltipWithoutColumnsIsMeasuredAgainstTheClient)
{
    THintTree w(false);
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
    w.Tree->OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& states) {
        states += ivsMultiline;
    };
    w.Add(nullptr, {"Short"});
    w.Add(nullptr, {QString("word ").repeated(40)});
    w.Show();
    TLTHintData data;
    data.Tree = w.Tree;
    data.Column = NoColumn;
    data.Node = w.Node("Short");
    EXPECT_TRUE(w.Hint()->CalcHintRect(300, data).isEmpty()) << "a text that fits the client needs no tooltip";
    data.Node = w.Node(QString("word ").repeated(40));
    EXPECT_FALSE(w.Hint()->CalcHintRect(300, data).isEmpty()) << "wrapped onto more lines than the row shows";
}

// A column's hint is the tree's own: shown in its hint window, below the header, with the column's text as the ready
// hint, after the same rules as the rows' hints.
TEST(HintInput, AColumnHintShowsBelowTheHeader)
{
    THintTree w;
    w.Tree->Header()->Columns()[1]->SetHint("The group of the testee");
    w.Add(nullptr, {"Li", "Group 2"});
    w.Show();
    QWidget* strip = w.Tree->HeaderWidget();
    auto rest = [&](QPoint p) {
        QHelpEvent event(QEvent::ToolTip, p, strip->mapToGlobal(p));
        QApplication::sendEvent(strip, &event);
    };
    rest(QPoint(120, 8));
    EXPECT_FALSE(w.Hint()->isVisible()) << "hints need hoShowHint";
    w.Tree->Header()->SetOptions(w.Tree->Header()->Options() + hoShowHint);
    rest(QPoint(120, 8));
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_FALSE(QToolTip::isVisible()) << "not the toolkit's tooltip";
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsHint));
    const TLTHintData& data = w.Hint()->HintData();
    EXPECT_EQ(data.Tree, w.Tree);
    EXPECT_EQ(data.Node, nullptr);
    EXPECT_EQ(data.Column, 1);
    EXPECT_EQ(data.DefaultHint, "The group of the testee");
    EXPECT_EQ(data.HintText, "The group of the testee");
    EXPECT_GE(w.Tree->viewport()->mapFromGlobal(w.Hint()->pos()).y(), 0) << "below the header";
    TInputWindow::Save(w.Picture({w.Hint()}), QStringLiteral("tree_header_hint.png"));
    rest(QPoint(30, 8));
    EXPECT_FALSE(w.Hint()->isVisible()) << "a column without a hint shows none";
    EXPECT_FALSE(w.Tree->TreeStates().Contains(tsHint));

    QTest::mouseMove(strip, QPoint(120, 8));
    EXPECT_TRUE(w.Hint()->isVisible()) << "while no hint is shown, moving onto a column shows its hint at once";
    EXPECT_EQ(w.Hint()->HintData().HintText, "The group of the testee");
    QTest::mouseMove(strip, QPoint(30, 8));
    EXPECT_FALSE(w.Hint()->isVisible()) << "leaving the column hides it";
}

// No column hint where the tree's rules show no hint.
TEST(HintInput, AColumnHintFollowsTheTreesHintRules)
{
    std::unique_ptr<QWidget> other;
    struct TCase
    {
        const char* What;
        std::function<void(THintTree&)> Before;
        std::function<void(THintTree&)> After;
    };
    const TCase cases[] = {
        {"the tree shows no hints", [](THintTree& w) { w.Tree->SetShowHint(false); }, {}},
        {"the header is busy", [](THintTree& w) { w.Tree->Header()->SetStates({hsDragPending}); },
         [](THintTree& w) { w.Tree->Header()->SetStates({}, {hsDragPending}); }},
        {"the mouse draws a band",
         [](THintTree& w) {
             QWidget* client = w.Tree->viewport();
             const QPoint start(200, w.LabelPoint(w.Node("N3")).y());
             QTest::mousePress(client, Qt::LeftButton, {}, start);
             QTest::mouseMove(client, start + QPoint(-150, -30));
             ASSERT_TRUE(w.Tree->IsMouseSelecting());
         },
         [](THintTree& w) { QTest::mouseRelease(w.Tree->viewport(), Qt::LeftButton, {}, QPoint(50, 20)); }},
        {"the left button is down on the header",
         [](THintTree& w) { QTest::mousePress(w.Tree->HeaderWidget(), Qt::LeftButton, {}, QPoint(120, 8)); },
         [](THintTree& w) { QTest::mouseRelease(w.Tree->HeaderWidget(), Qt::LeftButton, {}, QPoint(120, 8)); }},
        {"the tree's window is not the active one",
         [&other](THintTree& w) {
             other = std::make_unique<QWidget>();
             other->setWindowTitle(QStringLiteral("Other"));
             other->show();
             other->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
             ASSERT_FALSE(w.Form.isActiveWindow());
             ASSERT_FALSE(w.Tree->hasFocus());
         },
         [&other](THintTree&) { other.reset(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        THintTree w;
        w.Tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        w.Tree->Header()->SetOptions(w.Tree->Header()->Options() - hoDrag + hoShowHint);
        w.Tree->Header()->Columns()[1]->SetHint("The group of the testee");
        for (int i = 0; i < 6; ++i)
            w.Add(nullptr, {QStringLiteral("N%1").arg(i), "Group"});
        w.Show();
        ASSERT_NO_FATAL_FAILURE(c.Before(w));
        QWidget* strip = w.Tree->HeaderWidget();
        QHelpEvent rest(QEvent::ToolTip, QPoint(120, 8), strip->mapToGlobal(QPoint(120, 8)));
        QApplication::sendEvent(strip, &rest);
        EXPECT_FALSE(w.Hint()->isVisible());
        EXPECT_FALSE(QToolTip::isVisible());
        EXPECT_FALSE(w.Tree->TreeStates().Contains(tsHint));
        if (c.After)
            c.After(w);
    }
}

// A column's hint stays over the part of the header where the column is shown: with the tree scrolled sideways
// (a fixed column staying put), and right to left, where the columns sit at the right end or scroll from it.
TEST(HintInput, AColumnHintStaysOverTheColumnWhereItIsShown)
{
    struct TCase
    {
        const char* What;
        Qt::LayoutDirection Direction;
        int Width; // of each of the four columns
        int OffsetX;
    };
    const TCase cases[] = {
        {"left to right, scrolled sideways", Qt::LeftToRight, 110, -70},
        {"right to left, at the right end", Qt::RightToLeft, 50, 0},
        {"right to left, scrolled sideways", Qt::RightToLeft, 110, -30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        THintTree w(false);
        w.Tree->setLayoutDirection(c.Direction);
        for (const char* caption : {"Number", "Name", "Group", "Age"})
            w.AddColumn(caption, c.Width)->SetHint(QStringLiteral("About ") + caption);
        TLazyTreeColumn* fixed = w.Tree->Header()->Columns()[0];
        fixed->SetOptions(fixed->Options() + coFixed);
        w.ShowHeader();
        w.Tree->Header()->SetOptions(w.Tree->Header()->Options() + hoShowHint);
        w.Add(nullptr, {"1", "Li", "Group 2", "30"});
        w.Show();
        w.Tree->SetOffsetX(c.OffsetX);
        QApplication::processEvents();
        ASSERT_EQ(w.Tree->OffsetX(), c.OffsetX);
        auto* strip = dynamic_cast<TLTHeaderWidget*>(w.Tree->HeaderWidget());
        ASSERT_NE(strip, nullptr);
        // Compared with the hit test at every point of the strip.
        TLazyTreeColumns& columns = w.Tree->Header()->Columns();
        for (TColumnIndex column = 0; column < columns.Count(); ++column) {
            const QRect hintRect = strip->ColumnHintRect(column);
            EXPECT_EQ(hintRect.top(), 0);
            EXPECT_EQ(hintRect.height(), strip->height());
            int mismatches = 0;
            for (int x = 0; x < strip->width(); ++x) {
                const bool hit = columns.ColumnFromPosition(QPoint(x, 0)) == column;
                mismatches += hit != (x >= hintRect.left() && x <= hintRect.right());
            }
            EXPECT_EQ(mismatches, 0) << "column " << column;
        }
        // The hint shown at a point is that of the column there, for as long as the mouse stays over the column.
        const QPoint at(strip->width() - 5, 8);
        const TColumnIndex under = columns.ColumnFromPosition(at);
        ASSERT_TRUE(columns.IsValidColumn(under));
        QHelpEvent rest(QEvent::ToolTip, at, strip->mapToGlobal(at));
        QApplication::sendEvent(strip, &rest);
        EXPECT_TRUE(w.Hint()->isVisible());
        EXPECT_EQ(w.Hint()->HintData().HintText, columns[under]->Hint());
        EXPECT_EQ(w.Tree->LastHintRect(), strip->ColumnHintRect(under).translated(0, -strip->height()));
        w.Tree->CancelHint();
    }
}

TEST(HintInput, AFadingHintRunsOnTheTreesClockAndEndsFullyShown)
{
    THintTree w;
    w.Tree->SetHintAnimation(hatFade);
    w.Tree->SetAnimationDuration(100);
    w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
    w.Show();
    w.Rest(w.LabelPoint(w.Node("Alexandrova-Petrovskaya"), 0));
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_DOUBLE_EQ(w.Hint()->windowOpacity(), 1.0);
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsInAnimation, tsCancelHintAnimation}));
    // Fading takes twice the animation duration, slept away on the clock rather than spun.
    EXPECT_GT(w.Clock->NowMs(), 150);
    EXPECT_LE(w.Clock->NowMs(), 200);
}

// A hint fading or sliding in shows over a copy of the screen under it: each frame of a fade blends the hint over
// that copy, each frame of a slide shows the hint's bottom rows at the top and the copy below them; the last frame
// shows the whole hint.
TEST(HintInput, AnAnimatedHintComesInOverACopyOfTheScreen)
{
    for (const THintAnimationType animation : {hatFade, hatSlide}) {
        SCOPED_TRACE(animation == hatFade ? "fade" : "slide");
        THintTree w;
        w.Tree->SetHintAnimation(animation);
        w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
        w.Show();
        // The frames as the window paints them, taken between the animation's steps.
        std::vector<QImage> frames;
        QTimer frameTaker;
        frameTaker.setInterval(0);
        QObject::connect(&frameTaker, &QTimer::timeout, [&] {
            if (w.Hint()->isVisible() && w.Tree->TreeStates().Contains(tsInAnimation))
                frames.push_back(w.Hint()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        });
        frameTaker.start();
        w.Rest(w.LabelPoint(w.Node("Alexandrova-Petrovskaya"), 0));
        frameTaker.stop();
        ASSERT_TRUE(w.Hint()->isVisible());
        ASSERT_GE(frames.size(), 3u);
        const QRect place(w.Form.mapFromGlobal(w.Hint()->pos()), w.Hint()->size());
        const QImage screen = w.Form.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(place);
        const QImage whole = w.Hint()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_NE(screen, whole);
        EXPECT_EQ(frames.front(), screen) << "the first frame shows the screen under the hint";
        const int last = whole.height() - 1;
        auto sameRow = [](const QImage& a, int rowA, const QImage& b, int rowB) {
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, rowA) != b.pixel(x, rowB))
                    return false;
            return true;
        };
        int between = 0;
        for (const QImage& frame : frames) {
            ASSERT_EQ(frame.size(), whole.size());
            if (animation == hatSlide) {
                // Rows 0 .. N - 1 are the hint's last N rows, the rest the screen's.
                int shown = 0;
                while (shown < frame.height() && !sameRow(frame, shown, screen, shown))
                    ++shown;
                for (int y = 0; y < shown; ++y)
                    ASSERT_TRUE(sameRow(frame, y, whole, whole.height() - shown + y)) << "row " << y;
                for (int y = shown; y < frame.height(); ++y)
                    ASSERT_TRUE(sameRow(frame, y, screen, y)) << "row " << y;
                between += shown > 0 && shown < frame.height();
            } else {
                // Every pixel lies between the screen's and the hint's.
                for (int y = 0; y <= last; ++y)
                    for (int x = 0; x < frame.width(); ++x) {
                        const QRgb under = screen.pixel(x, y);
                        const QRgb hint = whole.pixel(x, y);
                        const QRgb shown = frame.pixel(x, y);
                        for (const int shift : {16, 8, 0}) {
                            auto channel = [shift](QRgb rgb) { return static_cast<int>((rgb >> shift) & 0xFF); };
                            ASSERT_TRUE(channel(shown) >= std::min(channel(under), channel(hint)) - 1
                                        && channel(shown) <= std::max(channel(under), channel(hint)) + 1)
                                << x << "," << y;
                        }
                    }
                between += frame != screen && frame != whole;
            }
        }
        EXPECT_GT(between, 0) << "frames with the hint partly in";
        TInputWindow::Save(frames[frames.size() / 2], animation == hatFade ? QStringLiteral("tree_hint_fading.png")
                                                                           : QStringLiteral("tree_hint_sliding.png"));
    }
}

// A window closed from a timer while its tree's hint fades or slides in (the steps let pending events run) takes
// the tree and the hint window with it: the animation ends there, touching neither.
TEST(HintInput, AWindowClosedWhileItsHintComesInEndsTheAnimation)
{
    for (const THintAnimationType animation : {hatFade, hatSlide}) {
        SCOPED_TRACE(animation == hatFade ? "fade" : "slide");
        auto* w = new THintTree;
        w->Tree->SetHintAnimation(animation);
        w->Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
        w->Show();
        const QPointer<TBaseLazyTree> tree(w->Tree);
        const QPointer<TLazyTreeHintWindow> hint(w->Hint());
        bool closedWhileAnimating = false;
        QTimer::singleShot(0, [&] {
            closedWhileAnimating = w->Tree->TreeStates().Contains(tsInAnimation) && w->Hint()->isVisible();
            delete w;
        });
        QWidget* client = w->Tree->viewport();
        const QPoint p = w->LabelPoint(w->Node("Alexandrova-Petrovskaya"), 0);
        QHelpEvent rest(QEvent::ToolTip, p, client->mapToGlobal(p));
        QApplication::sendEvent(client, &rest);
        QApplication::processEvents();
        EXPECT_TRUE(closedWhileAnimating);
        EXPECT_TRUE(tree.isNull());
        EXPECT_TRUE(hint.isNull());
    }
}

TEST(HintInput, TooltipsShowAtOnceOnAMoveOtherHintsWaitForTheRest)
{
    for (TLTHintMode mode : {hmTooltip, hmHint}) {
        THintTree w;
        w.Tree->SetHintMode(mode);
        w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
        w.Show();
        QTest::mouseMove(w.Tree->viewport(), w.LabelPoint(w.Node("Alexandrova-Petrovskaya"), 0));
        QApplication::processEvents();
        EXPECT_EQ(w.Hint()->isVisible(), mode == hmTooltip) << int(mode);
    }
}

// A shown hint stays while the mouse goes over the tree's scroll bar; it goes when the mouse comes over the header,
// whose hints are the columns', or leaves the tree. The moves come as the window system delivers them.
TEST(HintInput, AHintStaysOverTheScrollBarAndGoesOverTheHeaderOrOutsideTheTree)
{
    struct TCase
    {
        const char* Where;
        std::function<QPoint(THintTree&)> InWindow;
        bool Stays;
    };
    const auto on = [](std::function<QWidget*(THintTree&)> widget) {
        return [widget](THintTree& w) {
            QWidget* target = widget(w);
            return target->mapTo(&w.Form, target->rect().center());
        };
    };
    const TCase cases[] = {
        {"the vertical scroll bar", on([](THintTree& w) { return w.Tree->verticalScrollBar(); }), true},
        {"the header", on([](THintTree& w) { return w.Tree->HeaderWidget(); }), false},
        {"the control beside the tree", on([](THintTree& w) { return static_cast<QWidget*>(w.Other); }), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        THintTree w;
        w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
        for (int i = 0; i < 20; ++i)
            w.Add(nullptr, {QStringLiteral("N%1").arg(i), "Group"});
        w.Show();
        ASSERT_TRUE(w.Tree->verticalScrollBar()->isVisible());
        QWindow* window = w.Form.windowHandle();
        const QPoint p = w.LabelPoint(w.Node("Alexandrova-Petrovskaya"), 0);
        QTest::mouseMove(window, w.Tree->viewport()->mapTo(&w.Form, p));
        w.Rest(p);
        ASSERT_TRUE(w.Hint()->isVisible());
        const QPoint there = c.InWindow(w);
        w.PutCursor(w.Tree->viewport()->mapFrom(&w.Form, there));
        QTest::mouseMove(window, there);
        EXPECT_EQ(w.Hint()->isVisible(), c.Stays);
        EXPECT_EQ(w.Tree->TreeStates().Contains(tsHint), c.Stays);
    }
}

// A hint reads in its cell's direction: a column read right to left in a tree read left to right has its hints'
// lines set from the right edge, the other columns from the left.
TEST(HintInput, AHintReadsInItsColumnsDirection)
{
    for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(mode == bdLeftToRight ? "left to right" : "right to left");
        THintTree w;
        w.Tree->SetHintMode(hmHint);
        w.Tree->Header()->Columns()[1]->SetBiDiMode(mode);
        w.Tree->OnGetHint = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle&, QString& hint) {
            hint = QStringLiteral("ab\nA much longer second line");
        };
        w.Add(nullptr, {"Li", "Group 2"});
        w.Show();
        w.Rest(w.LabelPoint(w.Node("Li"), 1));
        ASSERT_TRUE(w.Hint()->isVisible());
        ASSERT_EQ(w.Hint()->HintData().BidiMode, mode);
        const QImage shown =
            w.Hint()->screen()->grabWindow(w.Hint()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // The ink of the short first line: the hint holds two lines from y 2, and 6 pixels more.
        const int lineHeight = (shown.height() - 6) / 2;
        int left = shown.width();
        int right = -1;
        for (int y = 2; y < 2 + lineHeight; ++y)
            for (int x = 2; x < shown.width() - 2; ++x)
                if (qGray(shown.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "the first line shows";
        if (mode == bdLeftToRight)
            EXPECT_LT(right, shown.width() / 2) << "set from the left edge";
        else
            EXPECT_GT(left, shown.width() / 2) << "set from the right edge";
    }
}

namespace {

// The ink of a hint's first line as its window paints it: the bounds, and whether the leftmost ink columns reach
// into the upper half of the line (letters) or stay in its lower half (full stops).
struct TFirstLineInk
{
    int Left = 0;
    int Right = -1;
    bool TallAtLeft = false;
};

TFirstLineInk FirstLineInk(TLazyTreeHintWindow* hint, int lineHeight)
{
    const QImage shown = hint->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TFirstLineInk ink;
    ink.Left = shown.width();
    int top = shown.height();
    int bottom = -1;
    auto inked = [&](int x, int y) { return qGray(shown.pixel(x, y)) < 128; };
    for (int y = 2; y < 2 + lineHeight; ++y)
        for (int x = 2; x < shown.width() - 2; ++x)
            if (inked(x, y)) {
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const int middle = (top + bottom) / 2;
    for (int x = ink.Left; x < ink.Left + 3 && x <= ink.Right; ++x)
        for (int y = top; y < middle; ++y)
            ink.TallAtLeft = ink.TallAtLeft || inked(x, y);
    return ink;
}

} // namespace

// A hint of a column read right to left is set from the right edge and read right to left, so that the full stops
// that end its text come at its left end; read left to right they come at the right. So for a node's hint and for
// the column's own hint in the header.
TEST(HintInput, AHintOfAColumnReadRightToLeftIsReadRightToLeft)
{
    const QString text = QStringLiteral("HHHHHH....");
    for (const bool header : {false, true})
        for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
            SCOPED_TRACE(std::string(header ? "column hint" : "node hint") + ", "
                         + (mode == bdLeftToRight ? "left to right" : "right to left"));
            THintTree w;
            w.Tree->SetHintMode(hmHint);
            w.Tree->Header()->Columns()[1]->SetBiDiMode(mode);
            w.Tree->Header()->Columns()[1]->SetHint(text);
            w.Tree->Header()->SetOptions(w.Tree->Header()->Options() + hoShowHint);
            w.Tree->OnGetHint = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle&,
                                    QString& hint) { hint = text; };
            w.Add(nullptr, {"Li", "Group 2"});
            w.Show();
            if (header) {
                QWidget* strip = w.Tree->HeaderWidget();
                QHelpEvent rest(QEvent::ToolTip, QPoint(120, 8), strip->mapToGlobal(QPoint(120, 8)));
                QApplication::sendEvent(strip, &rest);
                QApplication::processEvents();
            } else {
                w.Rest(w.LabelPoint(w.Node("Li"), 1));
            }
            ASSERT_TRUE(w.Hint()->isVisible());
            ASSERT_EQ(w.Hint()->HintData().Node == nullptr, header);
            ASSERT_EQ(w.Hint()->HintData().BidiMode, mode);
            const TFirstLineInk ink = FirstLineInk(w.Hint(), w.Hint()->height() - 6);
            ASSERT_GT(ink.Right, ink.Left) << "the text shows";
            if (mode == bdLeftToRight) {
                EXPECT_TRUE(ink.TallAtLeft) << "the letters come first, at the left";
            } else {
                EXPECT_FALSE(ink.TallAtLeft) << "the full stops end the text at its left";
            }
            if (header && mode == bdRightToLeft)
                TInputWindow::Save(w.Picture({w.Hint()}), QStringLiteral("tree_header_hint_right_to_left.png"));
        }
}

namespace {

// Three columns of 200 pixels in a tree 300 pixels wide, scrolled sideways by 150: column 1 shows at 50..249.
struct TScrolledHintTree : THintTree
{
    explicit TScrolledHintTree(Qt::LayoutDirection direction, TLTHintMode mode) : THintTree(false)
    {
        Tree->setLayoutDirection(direction);
        for (const char* caption : {"Number", "Name", "Group"})
            AddColumn(caption, 200);
        ShowHeader();
        Tree->SetHintMode(mode);
        Tree->OnGetHint = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, TLTTooltipLineBreakStyle&,
                             QString& hint) { hint = QStringLiteral("column %1").arg(column); };
        Add(nullptr, {"1", "Alexandrova-Petrovskaya Olga Ivanovna", ""});
        Show();
        Tree->SetOffsetX(-150);
        QApplication::processEvents();
    }
    // The column's horizontal bounds where it is shown, as the hit test finds it.
    std::pair<int, int> Shown(TColumnIndex column) const
    {
        int left = 0, right = 0;
        Tree->Header()->Columns().GetColumnBounds(column, left, right);
        return {left, right};
    }
    int RowMiddle() const { return Tree->GetDisplayRect(Tree->GetFirst(), NoColumn, false).center().y(); }
};

const char* DirectionName(Qt::LayoutDirection direction)
{
    return direction == Qt::LeftToRight ? "left to right" : "right to left";
}

} // namespace

// A node hint's cursor area is the row within the cell where it is shown, with the tree scrolled sideways, in both
// reading directions.
TEST(HintInput, ANodeHintOfAScrolledTreeCoversItsCellWhereItIsShown)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(DirectionName(direction));
        TScrolledHintTree w(direction, hmHint);
        ASSERT_EQ(w.Tree->OffsetX(), -150);
        const auto [left, right] = w.Shown(1);
        THitInfo hit;
        w.Tree->GetHitTestInfoAt(left + 50, w.RowMiddle(), true, hit);
        ASSERT_EQ(hit.HitColumn, 1);
        w.Rest(QPoint(left + 50, w.RowMiddle()));
        ASSERT_TRUE(w.Hint()->isVisible());
        EXPECT_EQ(w.Hint()->HintData().HintText, "column 1");
        EXPECT_EQ(w.Tree->LastHintRect().left(), left);
        EXPECT_EQ(w.Tree->LastHintRect().right(), right - 1);
        w.Rest(QPoint(right - 10, w.RowMiddle()));
        EXPECT_TRUE(w.Hint()->isVisible()) << "resting further in the same cell keeps the hint";
        EXPECT_EQ(w.Hint()->HintData().Column, 1);
    }
}

// The tooltip of a cut-off text shows wherever the mouse rests on that text within its cell, as shown scrolled.
TEST(HintInput, ATooltipOfAScrolledTreeShowsOverTheWholeCutText)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(DirectionName(direction));
        TScrolledHintTree w(direction, hmTooltip);
        const auto [left, right] = w.Shown(1);
        const QRect text = w.Tree->GetDisplayRect(w.Tree->GetFirst(), 1, true, true);
        // Read right to left the text starts at the cell's right edge and is cut at its left.
        if (direction == Qt::LeftToRight)
            ASSERT_GT(text.right(), right) << "the text is cut at the cell's right edge";
        else
            ASSERT_LT(text.left(), left) << "the text is cut at the cell's left edge";
        for (const int x : {left + 10, left + 40, left + 70, left + 150, right - 10}) {
            SCOPED_TRACE(x);
            w.Tree->CancelHint();
            w.Rest(QPoint(x, w.RowMiddle()));
            EXPECT_TRUE(w.Hint()->isVisible());
            EXPECT_EQ(w.Hint()->HintData().Column, 1);
        }
    }
}

// With spanning, a node hint covers the empty cells that the cell's text spans as well.
TEST(HintInput, ANodeHintCoversTheEmptyCellsItsTextSpans)
{
    TScrolledHintTree w(Qt::LeftToRight, hmHint);
    w.Tree->TreeOptions().SetAutoOptions(w.Tree->TreeOptions().AutoOptions() + toAutoSpanColumns);
    const auto [left, right] = w.Shown(1);
    w.Rest(QPoint(left + 50, w.RowMiddle()));
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_EQ(w.Tree->LastHintRect().left(), left);
    EXPECT_EQ(w.Tree->LastHintRect().right(), w.Shown(2).second - 1) << "the empty third cell belongs to it";
}

namespace {

// An owner-drawn tree in an active window: one column 60 pixels wide, whose nodes are 150 pixels wide and so cut
// off. Its hints are 120 x 30 pixels, drawn in a colour of their own with a frame; nodes without a hint size get
// none.
struct TDrawHintTree
{
    TSysColorsScope Colors{TSysColors::Fixed()};
    QWidget Form;
    TCustomLazyDrawTree* Tree = new TCustomLazyDrawTree(&Form);
    PLazyNode Sized = nullptr;
    PLazyNode Unsized = nullptr;
    int SizesAsked = 0;
    int Drawn = 0;
    QRect DrawnIn;
    static constexpr QRgb Fill = 0xff30c060;
    static constexpr QRgb Frame = 0xff2040a0;

    TDrawHintTree()
    {
        SetSystemMetrics(TSystemMetrics::Fixed());
        Tree->SetTimerService(std::make_unique<TFakeTimerService>());
        Tree->SetClock(std::make_unique<TFakeClock>());
        Tree->SetHintAnimation(hatNone);
        Tree->setFixedSize(260, 140);
        TLazyTreeColumn* column = Tree->Header()->Columns().Add();
        column->SetWidth(60);
        Tree->Header()->SetOptions(Tree->Header()->Options() + hoVisible);
        Tree->OnGetNodeWidth = [](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, int& width) { width = 150; };
        Tree->OnDrawNode = [](TBaseLazyTree*, const TLTPaintInfo& info) {
            info.Canvas->Brush.Color = clGray;
            info.Canvas->FillRect(info.ContentRect.adjusted(2, 2, -2, -2));
        };
        Tree->OnGetHintSize = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex, QRect& r) {
            ++SizesAsked;
            if (node == Sized)
                r = QRect(0, 0, 120, 30);
        };
        Tree->OnDrawHint = [this](TBaseLazyTree*, TCanvas& canvas, PLazyNode, const QRect& r, TColumnIndex) {
            ++Drawn;
            DrawnIn = r;
            canvas.Brush.Color = RGBColor(qRed(Fill), qGreen(Fill), qBlue(Fill));
            canvas.FillRect(r);
            canvas.Brush.Color = RGBColor(qRed(Frame), qGreen(Frame), qBlue(Frame));
            canvas.FrameRect(r);
        };
        Sized = Tree->AddChild(nullptr);
        Unsized = Tree->AddChild(nullptr);
        auto* layout = new QHBoxLayout(&Form);
        layout->addWidget(Tree);
        Form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
        Tree->setFocus();
    }
    // The point 10 pixels into a node's cut-off content.
    QPoint On(PLazyNode node) const
    {
        const QRect r = Tree->GetDisplayRect(node, 0, true, true);
        return QPoint(r.left() + 10, r.center().y());
    }
    void Rest(QPoint p)
    {
        QHelpEvent event(QEvent::ToolTip, p, Tree->viewport()->mapToGlobal(p));
        QApplication::sendEvent(Tree->viewport(), &event);
        QApplication::processEvents();
    }
};

} // namespace

// The owner-drawn tree shows a node's hint in the size its hint-size event gives, drawn by its hint-drawing event,
// placed as a text tree places it: over the cut-off content as a tooltip, below the row as a hint. A node the event
// gives no size has no hint; leaving the cell hides the hint.
TEST(HintInput, TheOwnerDrawnTreeShowsTheHintItsEventsSizeAndDraw)
{
    for (const TLTHintMode mode : {hmTooltip, hmHint}) {
        SCOPED_TRACE(mode == hmTooltip ? "tooltip" : "hint");
        TDrawHintTree w;
        w.Tree->SetHintMode(mode);
        const QRect text = w.Tree->GetDisplayRect(w.Sized, 0, true, true);
        ASSERT_GT(text.right(), 60) << "the content is cut off at the column's edge";
        const QPoint p = w.On(w.Sized);
        w.Rest(p);
        TLazyTreeHintWindow* hint = w.Tree->HintWindow();
        ASSERT_TRUE(hint->isVisible());
        EXPECT_TRUE(w.Tree->TreeStates().Contains(tsHint));
        EXPECT_EQ(w.SizesAsked, 1);
        EXPECT_EQ(w.Drawn, 1);
        EXPECT_EQ(w.DrawnIn, QRect(0, 0, 120, 30)) << "drawn in the whole hint";
        EXPECT_EQ(hint->size(), QSize(120, 30));
        const QRect row = w.Tree->GetDisplayRect(w.Sized, NoColumn, false);
        const QPoint expected = mode == hmTooltip ? text.topLeft() : QPoint(p.x(), row.bottom() + 3);
        EXPECT_EQ(hint->pos(), w.Tree->viewport()->mapToGlobal(expected));

        // What the screen shows is what the event drew.
        const QImage shown = hint->screen()->grabWindow(hint->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(120, 30));
        EXPECT_EQ(shown.pixel(60, 15), TDrawHintTree::Fill);
        EXPECT_EQ(shown.pixel(0, 0), TDrawHintTree::Frame);
        EXPECT_EQ(shown.pixel(119, 29), TDrawHintTree::Frame);
        QImage picture = w.Form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter(&picture).drawImage(w.Form.mapFromGlobal(hint->pos()), shown);
        TInputWindow::Save(picture, mode == hmTooltip ? QStringLiteral("draw_tree_tooltip.png")
                                                      : QStringLiteral("draw_tree_hint.png"));

        w.Rest(w.On(w.Unsized));
        EXPECT_FALSE(hint->isVisible()) << "a node without a hint size has no hint";
        EXPECT_FALSE(w.Tree->TreeStates().Contains(tsHint));
        EXPECT_EQ(w.SizesAsked, 2);
        EXPECT_EQ(w.Drawn, 1);
    }
}
