// Drag and drop: where a drag over a tree would drop, the default effects, dropping tree data and outside
// text, opening the node under the drag, scrolling near the edges, the drag picture, the nodes a drag carries
// and the start and end of a drag.
#include "data_fixture.h"
#include "input_fixture.h"

#include "tests/support/virtual_display.h"

#include "platform/cursors.h"
#include "treegrid/clipboard/lazy_tree_mime_data.h"
#include "treegrid/drag/drag_image.h"
#include "treegrid/drag/lazy_tree_drag_manager.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A(A1 A2) B C with every format; drags over it are recorded and, when Accept, accepted.
struct TDropTree : TTextTree
{
    PLazyNode a, a1, a2, b, c;
    bool Accept = true;
    std::vector<TLTDropMode> Modes;
    std::vector<Qt::DropAction> Suggested;
    TDropTree()
    {
        Tree.TreeOptions().SetSelectionOptions({toMultiSelect});
        // What the drop option does for a tree with a window: drags reach it.
        Tree.viewport()->setAcceptDrops(true);
        for (const char* name : {"Lazy Tree Data", "Unicode text"})
            Tree.ClipboardFormats().Add(name);
        a = Add(nullptr, "A");
        a1 = Add(a, "A1");
        a2 = Add(a, "A2");
        b = Add(nullptr, "B");
        c = Add(nullptr, "C");
        Tree.OnDragOver = [this](TBaseLazyTree*, TBaseLazyTree*, Qt::KeyboardModifiers, TDragState state, QPoint,
                                 TLTDropMode mode, Qt::DropAction& effect, bool& accept) {
            if (state == dsDragLeave)
                return;
            Modes.push_back(mode);
            Suggested.push_back(effect);
            accept = Accept;
        };
    }
    // A drag of Data entering at one point and moving to another; answers the move's effect.
    Qt::DropAction DragTo(const QMimeData& data, QPoint to, Qt::KeyboardModifiers shift = Qt::NoModifier,
                          Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction)
    {
        QDragEnterEvent enter(to, allowed, &data, Qt::LeftButton, shift);
        QCoreApplication::sendEvent(Tree.viewport(), &enter);
        QDragMoveEvent move(to, allowed, &data, Qt::LeftButton, shift);
        QCoreApplication::sendEvent(Tree.viewport(), &move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction DropAt(const QMimeData& data, QPoint at, Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction)
    {
        DragTo(data, at, Qt::NoModifier, allowed);
        QDropEvent drop(QPointF(at), allowed, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Tree.viewport(), &drop);
        return drop.dropAction();
    }
    // Without the drop mark every point of a row drops onto its node.
    void DropOnNodes()
    {
        Tree.TreeOptions().SetPaintOptions(Tree.TreeOptions().PaintOptions() - TLTPaintOptions(toShowDropmark));
    }
    // Drops tree data where the drag points, as an application's drop handler does.
    void InsertDrops()
    {
        Tree.OnDragDrop = [this](TBaseLazyTree*, TBaseLazyTree*, const QMimeData* data, const QStringList&,
                                 Qt::KeyboardModifiers, QPoint, Qt::DropAction& effect, TLTDropMode mode) {
            Tree.ProcessDrop(data, Tree.DropTargetNode(), effect, DropModeToAttachMode(mode));
        };
    }
};

// Rows are 18 pixels high; a top-level label starts at 22 (root indent and margin), and 150 lies right of
// every label.
constexpr int kLabelX = 26;
constexpr int kRightOfLabel = 150;

TEST(TreeDrag, TheDropModeFollowsThePointWithinTheRow)
{
    struct TCase
    {
        QPoint Point;
        bool DropMark;
        TLTDropMode Mode;
    };
    // B is the fourth row, 54 .. 71, when A is expanded; its label starts after the root indent and the margin.
    // Away from the label the drop mark splits the row in halves; on the label a drop goes onto the node.
    const TCase cases[] = {
        {{kRightOfLabel, 56}, true, dmAbove}, {{kRightOfLabel, 62}, true, dmAbove},
        {{kRightOfLabel, 63}, true, dmBelow}, {{kRightOfLabel, 71}, true, dmBelow},
        {{kLabelX, 56}, true, dmOnNode},      {{kRightOfLabel, 56}, false, dmOnNode},
        {{kRightOfLabel, 95}, true, dmNowhere},
    };
    for (const TCase& c : cases) {
        TDropTree t;
        t.Tree.SetExpanded(t.a, true);
        if (!c.DropMark)
            t.DropOnNodes();
        QMimeData text;
        text.setText("x");
        t.DragTo(text, c.Point);
        EXPECT_EQ(t.Tree.LastDropMode(), c.Mode) << c.Point.x() << "," << c.Point.y();
        EXPECT_EQ(t.Tree.DropTargetNode(), c.Mode == dmNowhere ? nullptr : t.b);
        ASSERT_FALSE(t.Modes.empty());
        EXPECT_EQ(t.Modes.back(), c.Mode);
    }
}

TEST(TreeDrag, ModifierKeysChooseTheSuggestedEffect)
{
    struct TCase
    {
        Qt::KeyboardModifiers Shift;
        bool FromItself;
        Qt::DropAction Effect;
    };
    const TCase cases[] = {
        {Qt::NoModifier, false, Qt::CopyAction},
        {Qt::NoModifier, true, Qt::MoveAction},
        {Qt::ControlModifier, true, Qt::CopyAction},
        {Qt::ShiftModifier, false, Qt::MoveAction},
        // Link is not allowed here, so Ctrl+Shift keeps the default.
        {Qt::ControlModifier | Qt::ShiftModifier, false, Qt::CopyAction},
    };
    for (const TCase& c : cases) {
        TDropTree t;
        TDropTree other;
        TDropTree& source = c.FromItself ? t : other;
        source.Tree.SetSelected(source.c, true);
        TLazyTreeMimeData data(source.Tree, false);
        EXPECT_EQ(t.DragTo(data, {kRightOfLabel, 40}, c.Shift), c.Effect);
        EXPECT_EQ(t.Suggested.back(), c.Effect);
    }
}

TEST(TreeDrag, WithoutAcceptanceNothingDrops)
{
    TDropTree t;
    t.Accept = false;
    bool dropped = false;
    t.Tree.OnDragDrop = [&](TBaseLazyTree*, TBaseLazyTree*, const QMimeData*, const QStringList&,
                            Qt::KeyboardModifiers, QPoint, Qt::DropAction&, TLTDropMode) { dropped = true; };
    QMimeData text;
    text.setText("x");
    EXPECT_EQ(t.DragTo(text, {kRightOfLabel, 40}), Qt::IgnoreAction);
    EXPECT_EQ(t.DropAt(text, {kRightOfLabel, 40}), Qt::IgnoreAction);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(t.Tree.DropTargetNode(), nullptr);
}

TEST(TreeDrag, TreeDataDropsAsACopyOrMovesBetweenTrees)
{
    // Copied onto B's label: B gets the dragged subtree as its last child; the source keeps it.
    {
        TDropTree source;
        TDropTree target;
        target.InsertDrops();
        target.DropOnNodes();
        source.Tree.SetSelected(source.a, true);
        TLazyTreeMimeData data(source.Tree, false);
        EXPECT_EQ(target.DropAt(data, {kRightOfLabel, 22}, Qt::CopyAction), Qt::CopyAction);
        EXPECT_EQ(target.Shape(), "A(A1 A2) B(A(A1 A2)) C");
        EXPECT_EQ(source.Shape(), "A(A1 A2) B C");
        EXPECT_EQ(target.Tree.DropTargetNode(), nullptr);
        ExpectConsistent(target.Tree);
    }
    // Moved above C: the nodes leave the source, and the drop reports no effect so the source deletes nothing.
    {
        TDropTree source;
        TDropTree target;
        target.InsertDrops();
        source.Tree.SetSelected(source.b, true);
        source.Tree.SetSelected(source.c, true);
        // The source is dragging: a move takes its selection.
        source.Tree.DoStateChange({tsOLEDragging});
        TLazyTreeMimeData data(source.Tree, false);
        EXPECT_EQ(target.DropAt(data, {kRightOfLabel, 38}, Qt::MoveAction), Qt::IgnoreAction);
        EXPECT_EQ(target.Shape(), "A(A1 A2) B B C C");
        EXPECT_EQ(source.Shape(), "A(A1 A2)");
        ExpectConsistent(source.Tree);
        ExpectConsistent(target.Tree);
    }
}

TEST(TreeDrag, TextFromAnotherProgramReachesTheDropHandler)
{
    TDropTree t;
    t.DropOnNodes();
    QStringList formats;
    t.Tree.OnDragDrop = [&](TBaseLazyTree*, TBaseLazyTree* source, const QMimeData* data, const QStringList& f,
                            Qt::KeyboardModifiers, QPoint, Qt::DropAction& effect, TLTDropMode mode) {
        EXPECT_EQ(source, nullptr);
        EXPECT_EQ(mode, dmOnNode);
        EXPECT_EQ(effect, Qt::CopyAction);
        formats = f;
        t.Add(t.Tree.DropTargetNode(), data->text());
        // Not tree data: the tree's own insertion has nothing to do.
        EXPECT_FALSE(t.Tree.ProcessDrop(data, t.Tree.DropTargetNode(), effect, amAddChildLast));
    };
    QMimeData text;
    text.setText(QString::fromUtf8("Текст снаружи"));
    EXPECT_EQ(t.DropAt(text, {kRightOfLabel, 40}), Qt::CopyAction);
    EXPECT_TRUE(formats.contains("text/plain"));
    EXPECT_EQ(t.Shape(), "A(A1 A2) B C(Текст снаружи)");
}

TEST(TreeDrag, ACollapsedNodeOpensAfterTheDelayUnderTheDrag)
{
    TDropTree t;
    QMimeData text;
    text.setText("x");
    t.DragTo(text, {kRightOfLabel, 4});
    EXPECT_EQ(t.Tree.DropTargetNode(), t.a);
    EXPECT_EQ(t.Timers->Interval(ExpandTimer), t.Tree.AutoExpandDelay());
    t.Timers->Advance(t.Tree.AutoExpandDelay());
    EXPECT_TRUE(t.Tree.Expanded(t.a));
    EXPECT_FALSE(t.Timers->IsActive(ExpandTimer));

    // Leaving stops a pending expansion.
    t.DragTo(text, {kRightOfLabel, 58});
    ASSERT_EQ(t.Tree.DropTargetNode(), t.b);
    t.Tree.SetChildCount(t.b, 1);
    t.DragTo(text, {kRightOfLabel, 40});
    t.DragTo(text, {kRightOfLabel, 58});
    EXPECT_TRUE(t.Timers->IsActive(ExpandTimer));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(t.Tree.viewport(), &leave);
    EXPECT_FALSE(t.Timers->IsActive(ExpandTimer));
    EXPECT_EQ(t.Tree.DropTargetNode(), nullptr);
}

TEST(TreeDrag, RestingNearAnEdgeScrollsOneStepAtATimeAfterTheDelay)
{
    TDropTree t;
    for (int i = 0; i < 20; ++i)
        t.Add(nullptr, QString("N%1").arg(i));
    auto clock = std::make_unique<TFakeClock>();
    TFakeClock* now = clock.get();
    t.Tree.SetClock(std::move(clock));
    QMimeData text;
    text.setText("x");
    const QPoint nearBottom(kRightOfLabel, 95);
    auto moveTo = [&](QPoint to) {
        QDragMoveEvent move(to, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.Tree.viewport(), &move);
    };
    const int step = t.Tree.ScrollBarOptions().VerticalIncrement();

    struct
    {
        bool AutoScroll;
        QPoint Point;
        int ExpectedOffsetY;
    } cases[] = {
        {false, nearBottom, 0},               // without the option the tree stays
        {true, QPoint(kRightOfLabel, 50), 0}, // away from the edges it stays
        {true, nearBottom, -step},            // one increment towards the bottom per move
        {true, QPoint(kRightOfLabel, 2), 0},  // at the top it cannot go further up
    };
    for (const auto& c : cases) {
        t.Tree.SetOffsetY(0);
        TLTAutoOptions options = t.Tree.TreeOptions().AutoOptions();
        t.Tree.TreeOptions().SetAutoOptions(c.AutoScroll ? options + toAutoScroll : options - toAutoScroll);
        t.DragTo(text, c.Point);
        EXPECT_EQ(t.Tree.OffsetY(), 0) << "nothing scrolls before the delay has passed";
        now->Advance(t.Tree.AutoScrollDelay());
        moveTo(c.Point);
        EXPECT_EQ(t.Tree.OffsetY(), c.ExpectedOffsetY) << c.Point.y();
    }

    // Once the delay has passed each move goes on at once; a new drag waits for the delay again.
    t.Tree.SetOffsetY(0);
    t.DragTo(text, nearBottom);
    now->Advance(t.Tree.AutoScrollDelay());
    for (int i = 0; i < 3; ++i)
        moveTo(nearBottom);
    EXPECT_EQ(t.Tree.OffsetY(), -3 * step);
    t.DragTo(text, nearBottom);
    EXPECT_EQ(t.Tree.OffsetY(), -3 * step);
}

// A 9 x 9 picture of one colour with a white centre, prepared for a drag of the system.
QImage PreparedSquare(TLTDragImage& image)
{
    QImage square(9, 9, QImage::Format_ARGB32);
    square.fill(qRgb(100, 150, 200));
    square.setPixel(4, 4, qRgb(255, 255, 255));
    QMimeData data;
    image.PrepareDrag(square, QPoint(0, 0), QPoint(4, 4), &data);
    return image.BlendedImage();
}

TEST(TreeDrag, ThePictureHonoursTransparencyFadingColourKeyAndBiases)
{
    struct TCase
    {
        const char* Name;
        bool Fade;
        TColor Key;
        int Transparency, PreBias, PostBias;
        QRgb Centre, Side, Corner; // the centre (white), (4, 0) and (0, 0) as shown
    };
    // Without fading or a key every pixel shows with the constant alpha; fading makes the borders fainter
    // (the bell curve's 255 x exp(-8 x 4/9) = 7 at the side, 2 at the corner) times the transparency; a key
    // makes its colour see-through and leaves the rest whole; a bias brightens or darkens, limited to 0..255.
    const TCase cases[] = {
        {"constant", false, clNone, 140, 0, 0, qRgba(255, 255, 255, 140), qRgba(100, 150, 200, 140),
         qRgba(100, 150, 200, 140)},
        {"fading", true, clNone, 200, 0, 0, qRgba(255, 255, 255, 199), qRgba(100, 150, 200, 5),
         qRgba(100, 150, 200, 1)},
        {"key", false, clWhite, 128, 0, 0, qRgba(255, 255, 255, 0), qRgba(100, 150, 200, 127),
         qRgba(100, 150, 200, 127)},
        {"fading and key", true, clWhite, 255, 0, 0, qRgba(255, 255, 255, 0), qRgba(100, 150, 200, 6),
         qRgba(100, 150, 200, 1)},
        // Prepared with alpha 255 onto nothing: each channel loses a unit before the bias.
        {"pre bias", false, clNone, 255, 60, 0, qRgba(255, 255, 255, 255), qRgba(159, 209, 255, 255),
         qRgba(159, 209, 255, 255)},
        {"post bias", false, clNone, 255, 0, -128, qRgba(127, 127, 127, 255), qRgba(0, 22, 72, 255),
         qRgba(0, 22, 72, 255)},
    };
    for (const TCase& c : cases) {
        TLTDragImage image;
        image.SetFade(c.Fade);
        image.SetColorKey(c.Key);
        image.SetTransparency(c.Transparency);
        image.SetPreBlendBias(c.PreBias);
        image.SetPostBlendBias(c.PostBias);
        const QImage shown = PreparedSquare(image);
        ASSERT_EQ(shown.size(), QSize(9, 9)) << c.Name;
        EXPECT_EQ(shown.pixel(4, 4), c.Centre) << c.Name;
        EXPECT_EQ(shown.pixel(4, 0), c.Side) << c.Name;
        EXPECT_EQ(shown.pixel(0, 0), c.Corner) << c.Name;
        EXPECT_TRUE(image.States().Contains(disSystemSupport)) << c.Name << ": the system's drag shows it";
        EXPECT_FALSE(image.IsVisible()) << c.Name;
    }
    // Out-of-range settings are limited to their ranges.
    TLTDragImage limits;
    limits.SetTransparency(300);
    limits.SetPreBlendBias(-200);
    limits.SetPostBlendBias(200);
    EXPECT_EQ(limits.Transparency(), 255);
    EXPECT_EQ(limits.PreBlendBias(), -128);
    EXPECT_EQ(limits.PostBlendBias(), 127);
}

TEST(TreeDrag, AShownPictureFollowsThePointerAlongTheAxesItMayMoveOn)
{
    struct TCase
    {
        TLTDragMoveRestriction Restriction;
        QPoint Expected; // where the picture's corner ends for a pointer moved from (50, 50) to (70, 35)
    };
    const TCase cases[] = {
        {dmrNone, {30, 5}}, {dmrHorizontalOnly, {30, 20}}, {dmrVerticalOnly, {10, 5}}};
    for (const TCase& c : cases) {
        TLTDragImage image;
        image.SetMoveRestriction(c.Restriction);
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        image.PrepareDrag(picture, QPoint(10, 20), QPoint(50, 50), nullptr);
        EXPECT_EQ(image.States(), TLTDragImageStates({disHidden, disInDrag, disPrepared}));
        EXPECT_FALSE(image.WillMove(QPoint(70, 35))) << "a hidden picture does not move";
        image.ShowDragImage();
        ASSERT_TRUE(image.IsVisible());
        EXPECT_TRUE(image.WillMove(QPoint(70, 35)));
        EXPECT_EQ(image.WillMove(QPoint(50, 80)), c.Restriction != dmrHorizontalOnly);
        EXPECT_EQ(image.WillMove(QPoint(80, 50)), c.Restriction != dmrVerticalOnly);
        EXPECT_TRUE(image.DragTo(QPoint(70, 35), false));
        EXPECT_EQ(image.GetDragImageRect(), QRect(c.Expected, QSize(40, 30))) << c.Restriction;
        EXPECT_FALSE(image.DragTo(QPoint(70, 35), false)) << "no move, no repaint";
        EXPECT_TRUE(image.DragTo(QPoint(70, 35), true)) << "a forced repaint";
        image.HideDragImage();
        EXPECT_EQ(image.GetDragImageRect(), QRect());
        image.ShowDragImage();
        EXPECT_EQ(image.GetDragImageRect().topLeft(), c.Expected);
        image.EndDrag();
        EXPECT_FALSE(image.IsVisible());
        EXPECT_TRUE(image.BlendedImage().isNull());
    }
}

// A tree with columns "B" and "B/1" of 100 pixels each, B selected; a press on B's label and a move past the
// threshold start its drag, whose picture, hot spot and states the drag loop records.
struct TDragSource : TDropTree
{
    QImage Picture;
    QPoint HotSpot;
    TLazyTreeStates StatesInDrag;
    bool TreeData = false;
    Qt::DropAction Effect = Qt::IgnoreAction;
    TDragSource()
    {
        AddColumn(100);
        AddColumn(100);
        Tree.OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = true; };
        Tree.DragLoop = [this](QDrag& drag, Qt::DropActions) {
            Picture = drag.pixmap().toImage();
            HotSpot = drag.hotSpot();
            StatesInDrag = Tree.TreeStates();
            TreeData = dynamic_cast<TLazyTreeMimeData*>(drag.mimeData()) != nullptr;
            return Effect;
        };
    }
    void Drag()
    {
        const QPoint from(kLabelX, 27);
        const QPoint to(kLabelX, 47);
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(Tree.viewport()->mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Tree.viewport(), &event);
    }
    // The strongest alpha of the picture in a rectangle of the tree's client area (the picture, centred on
    // the press, reaches from x = -74 to 125).
    int Strongest(QRect client) const
    {
        const QRect area = client.translated(HotSpot - QPoint(kLabelX, 27)) & Picture.rect();
        int alpha = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                alpha = std::max(alpha, qAlpha(Picture.pixel(x, y)));
        return alpha;
    }
};

// The picture, over white, in $PELMAR_SCREENSHOT_DIR when set.
void SaveDragPicture(const QImage& picture)
{
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QImage shown(picture.size(), QImage::Format_ARGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, picture);
    shown.save(QDir(dir).filePath("drag_picture.png"));
}

TEST(TreeDrag, EachImageKindGivesItsPicture)
{
    struct TCase
    {
        TLTDragImageKind Kind;
        bool Picture, SecondColumn;
    };
    const TCase cases[] = {{diComplete, true, true}, {diMainColumnOnly, true, false}, {diNoImage, false, false}};
    for (const TCase& c : cases) {
        TDragSource t;
        t.Tree.SetDragImageKind(c.Kind);
        EXPECT_EQ(t.Tree.IsDragImageShown(), c.Picture);
        t.Drag();
        ASSERT_TRUE(t.StatesInDrag.Contains(tsOLEDragging)) << c.Kind;
        ASSERT_EQ(!t.Picture.isNull(), c.Picture) << c.Kind;
        if (!c.Picture)
            continue;
        EXPECT_EQ(t.Picture.size(), QSize(t.Tree.DragWidth(), t.Tree.DragHeight()));
        EXPECT_EQ(t.HotSpot, QPoint(t.Tree.DragWidth() / 2, t.Tree.DragHeight() / 2));
        // Row B (18 .. 35) shows in its first column, in the second only for the whole picture; the tree's
        // colour around it and the unselected rows are see-through.
        EXPECT_GT(t.Strongest(QRect(0, 18, 100, 18)), 100) << c.Kind;
        EXPECT_EQ(t.Strongest(QRect(100, 18, 100, 18)) > 0, c.SecondColumn) << c.Kind;
        EXPECT_EQ(t.Strongest(QRect(0, 0, 200, 18)), 0) << c.Kind;
        EXPECT_EQ(t.Strongest(QRect(0, 36, 200, 18)), 0) << c.Kind;
        if (c.Kind == diComplete)
            SaveDragPicture(t.Picture);
    }
}

TEST(TreeDrag, ATreeOfItsOwnDecidesWhichNodesMayBeDragged)
{
    // Top-level nodes only, without a handler for the event.
    class TTopLevelDragTree : public TLazyStringTree
    {
    public:
        int Drags = 0;

    protected:
        bool DoDragAllowed(PLazyNode node, TColumnIndex) override { return GetNodeLevel(node) == 0; }
        Qt::DropAction RunOLEDragDrop(QDrag&, Qt::DropActions) override
        {
            ++Drags;
            return Qt::IgnoreAction;
        }
    };
    TSysColorsScope colors{TSysColors::Fixed()};
    SetSystemMetrics(TSystemMetrics::Fixed());
    TTopLevelDragTree tree;
    tree.SetWindowServices(std::make_unique<TFocusWindow>(&tree, QSize(200, 100), false));
    tree.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType, QString& s) { s = "Node"; };
    PLazyNode a = tree.AddChild(nullptr);
    PLazyNode a1 = tree.AddChild(a);
    tree.SetExpanded(a, true);
    const auto dragFrom = [&](PLazyNode node) {
        const QPoint from = tree.GetDisplayRect(node, NoColumn, true).center();
        const QPoint to = from + QPoint(0, 20);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(tree.viewport()->mapToGlobal(from)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(tree.viewport()->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), QPointF(tree.viewport()->mapToGlobal(to)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &release);
    };
    dragFrom(a1);
    EXPECT_EQ(tree.Drags, 0);
    dragFrom(a);
    EXPECT_EQ(tree.Drags, 1);
}

TEST(TreeDrag, TheEndOfADragEndsTheMouseHandlingsDragAndTheUsersDragObject)
{
    struct TCase
    {
        bool OwnDataObject;
        Qt::DropAction Effect;
    };
    for (const TCase& c : {TCase{false, Qt::IgnoreAction}, TCase{true, Qt::CopyAction}}) {
        TDragSource t;
        if (c.OwnDataObject)
            t.Tree.OnCreateDataObject = [](TBaseLazyTree*, QMimeData*& data) { data = new QMimeData; };
        t.Effect = c.Effect;
        t.Drag();
        EXPECT_TRUE(t.StatesInDrag.Contains(tsLeftButtonDown));
        EXPECT_EQ(t.TreeData, !c.OwnDataObject);
        EXPECT_EQ(t.StatesInDrag.Contains(tsUserDragObject), c.OwnDataObject);
        // The drag loop took the button's release; the tree has let go of the button all the same.
        EXPECT_FALSE(t.Tree.TreeStates().Intersects({tsLeftButtonDown, tsOLEDragging, tsOLEDragPending,
                                                     tsUserDragObject}))
            << c.OwnDataObject;
        EXPECT_TRUE(t.Tree.DragImage().States().Empty() || t.Tree.DragImage().States() == disSystemSupport);
        EXPECT_TRUE(t.Tree.DragImage().BlendedImage().isNull()) << "the picture went with the drag";
        // The next press selects as usual.
        t.Send(QEvent::MouseButtonPress, QPoint(kLabelX, 45), Qt::LeftButton, Qt::LeftButton);
        t.Send(QEvent::MouseButtonRelease, QPoint(kLabelX, 45), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(t.Tree.FocusedNode(), t.c);
        EXPECT_FALSE(t.Tree.TreeStates().Contains(tsLeftButtonDown));
    }
}

} // namespace

namespace {

// The texts of a tree's selected nodes in tree order, joined by commas.
QString SelectedTexts(TTextTree& t)
{
    QStringList texts;
    for (PLazyNode node : t.Tree.GetSortedSelection(false))
        texts << t.TextOf(node);
    return texts.join(',');
}

} // namespace

// A drag carries the selection with the focused node, selected or not; a move deletes the nodes the drag carried
// (those still there), whatever the selection has become meanwhile.
TEST(TreeDrag, ADragCarriesTheFocusedNodeAndAMoveDeletesWhatItCarried)
{
    struct TCase
    {
        const char* What;
        std::vector<const char*> Selected;
        const char* Focused;
        // What the drop does meanwhile, with the tree and its nodes.
        std::function<void(TDragSource&)> Meanwhile;
        const char* Carried;
        const char* Left;
    };
    const auto nothing = [](TDragSource&) {};
    const TCase cases[] = {
        {"a focused node beside the selection", {"A2", "C"}, "B", nothing, "A2,B,C", "A(A1)"},
        {"a selected focused node", {"A2", "C"}, "C", nothing, "A2,C", "A(A1) B"},
        {"only a focused node", {}, "B", nothing, "B", "A(A1 A2) C"},
        {"the selection changed meanwhile",
         {"B"},
         "B",
         [](TDragSource& t) {
             t.Tree.ClearSelection();
             t.Tree.SetSelected(t.c, true);
         },
         "B",
         "A(A1 A2) C"},
        {"a carried node deleted meanwhile and a new one added",
         {"B", "C"},
         "C",
         [](TDragSource& t) {
             t.Tree.DeleteNode(t.b);
             t.Add(nullptr, "D");
         },
         "B,C",
         "A(A1 A2) D"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TDragSource t;
        t.Tree.SetExpanded(t.a, true);
        t.Tree.TreeOptions().SetAutoOptions(t.Tree.TreeOptions().AutoOptions() + toAutoDeleteMovedNodes);
        const std::map<QString, PLazyNode> nodes{{"A", t.a}, {"A1", t.a1}, {"A2", t.a2}, {"B", t.b}, {"C", t.c}};
        for (const char* name : c.Selected)
            t.Tree.SetSelected(nodes.at(name), true);
        t.Tree.SetFocusedNode(nodes.at(c.Focused));
        QString carried;
        t.Tree.DragLoop = [&](QDrag&, Qt::DropActions) {
            carried = SelectedTexts(t);
            c.Meanwhile(t);
            return Qt::MoveAction;
        };
        t.Tree.BeginDrag(true);
        EXPECT_EQ(carried.toStdString(), c.Carried);
        EXPECT_EQ(t.Shape(), c.Left);
    }
}

// The start of a drag is heard once the drag runs, before the drag loop; a drag object its handler creates makes
// the drag the application's own and is freed at once. The end is heard after the loop with the place the nodes
// were dropped on and the mouse position in client coordinates; the drag states end after it.
TEST(TreeDrag, TheStartAndTheEndOfADragAreHeard)
{
    for (const bool dragObject : {false, true}) {
        SCOPED_TRACE(dragObject ? "with a drag object" : "without a drag object");
        TDragSource t;
        std::vector<std::string> heard;
        QPointer<QObject> created;
        t.Tree.OnStartDrag = [&](TBaseLazyTree* sender, QObject*& object) {
            EXPECT_EQ(sender, &t.Tree);
            EXPECT_EQ(object, nullptr);
            EXPECT_TRUE(t.Tree.TreeStates().Contains(tsOLEDragging));
            EXPECT_FALSE(t.Tree.TreeStates().Intersects({tsOLEDragPending, tsUserDragObject}));
            heard.push_back("start " + SelectedTexts(t).toStdString());
            if (dragObject) {
                object = new QObject;
                created = object;
            }
        };
        t.Tree.OnEndDrag = [&](TBaseLazyTree* sender, QObject* target, int x, int y) {
            EXPECT_EQ(sender, &t.Tree);
            EXPECT_EQ(target, nullptr) << "dropped nowhere in this program";
            EXPECT_TRUE(t.Tree.TreeStates().Contains(tsOLEDragging));
            heard.push_back("end " + std::to_string(x) + "," + std::to_string(y));
        };
        const auto loop = t.Tree.DragLoop;
        t.Tree.DragLoop = [&](QDrag& drag, Qt::DropActions allowed) {
            heard.push_back("loop");
            EXPECT_TRUE(created.isNull()) << "the drag object is freed at once";
            return loop(drag, allowed);
        };
        const QPoint mouse = t.Tree.viewport()->mapToGlobal(QPoint(70, 90));
        SetCursorPosSource([mouse] { return mouse; });
        t.Drag();
        SetCursorPosSource({});
        EXPECT_EQ(heard, (std::vector<std::string>{"start B", "loop", "end 70,90"}));
        EXPECT_EQ(t.StatesInDrag.Contains(tsUserDragObject), dragObject);
        EXPECT_FALSE(t.Tree.TreeStates().Intersects({tsOLEDragging, tsUserDragObject, tsLeftButtonDown}));
    }
}

// Random drags while nodes are deleted, added, moved and selected at random: a move deletes, with their subtrees, the
// nodes the drag carried that are still in the tree, wherever they are now, and nothing else.
TEST(TreeDrag, ARandomDragDeletesWhatItCarriedWhereverItWent)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        TTextTree t;
        t.Tree.TreeOptions().SetSelectionOptions({toMultiSelect});
        t.Tree.TreeOptions().SetAutoOptions(t.Tree.TreeOptions().AutoOptions() + toAutoDeleteMovedNodes);
        int named = 0;
        const auto add = [&] {
            const std::vector<PLazyNode> nodes = AllNodes(t.Tree);
            PLazyNode parent = nodes.empty() || pick(3) == 0 ? nullptr : nodes[pick(nodes.size())];
            t.Add(parent, QString::number(named++));
        };
        for (int i = 0; i < 30; ++i)
            add();
        for (PLazyNode node : AllNodes(t.Tree))
            if (pick(4) == 0)
                t.Tree.SetSelected(node, true);
        const std::vector<PLazyNode> all = AllNodes(t.Tree);
        t.Tree.SetFocusedNode(all[pick(all.size())]);

        std::set<std::string> carried;
        std::set<std::string> expected;
        t.Tree.DragLoop = [&](QDrag&, Qt::DropActions) {
            for (PLazyNode node : t.Tree.GetSortedSelection(true))
                carried.insert(t.TextOf(node).toStdString());
            for (int step = 0; step < 12; ++step) {
                const std::vector<PLazyNode> nodes = AllNodes(t.Tree);
                PLazyNode any = nodes.empty() ? nullptr : nodes[pick(nodes.size())];
                PLazyNode other = nodes.empty() ? nullptr : nodes[pick(nodes.size())];
                switch (pick(4)) {
                case 0:
                    t.Tree.DeleteNode(any);
                    break;
                case 1:
                    add();
                    break;
                case 2:
                    if (any && other && any != other && !t.Tree.HasAsParent(other, any))
                        t.Tree.MoveTo(any, other, pick(2) ? amAddChildLast : amInsertAfter, false);
                    break;
                default:
                    t.Tree.SetSelected(any, !t.Tree.Selected(any));
                    break;
                }
            }
            // What stays: the nodes neither carried themselves nor inside a carried node.
            for (PLazyNode node : AllNodes(t.Tree)) {
                bool goes = false;
                for (PLazyNode up = node; up && up != t.Tree.RootNode(); up = up->Parent)
                    goes = goes || carried.count(t.TextOf(up).toStdString()) > 0;
                if (!goes)
                    expected.insert(t.TextOf(node).toStdString());
            }
            return Qt::MoveAction;
        };
        t.Tree.BeginDrag(true);
        ASSERT_FALSE(carried.empty());
        std::set<std::string> left;
        for (PLazyNode node : AllNodes(t.Tree))
            left.insert(t.TextOf(node).toStdString());
        EXPECT_EQ(left, expected);
    }
}

namespace {

// A tree of 40 rows beside a label that data is dragged from, on the toolkit's own timers and clock.
struct TDragScrollWindow
{
    TDragScrollWindow()
    {
        Tree->SetNodeDataSize(sizeof(int));
        Tree->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex, TLSTTextType, QString& text) {
            text = QStringLiteral("Row %1").arg(node->Index);
        };
        Tree->OnDragOver = [this](TBaseLazyTree*, TBaseLazyTree*, Qt::KeyboardModifiers, TDragState state, QPoint,
                                  TLTDropMode, Qt::DropAction&, bool& accept) {
            DragMoves += state == dsDragMove;
            accept = true;
        };
        TCustomLazyTreeOptions& options = Tree->TreeOptions();
        options.SetMiscOptions(options.MiscOptions() + toAcceptOLEDrop);
        options.SetAutoOptions(options.AutoOptions() + toAutoScroll);
        Tree->SetRootNodeCount(40);
        Tree->SetAutoScrollDelay(200);
        Tree->SetAutoScrollInterval(20);
        Tree->setFixedSize(200, 150);
        Source->setFixedSize(80, 150);
        auto* layout = new QHBoxLayout(&Form);
        layout->addWidget(Source);
        layout->addWidget(Tree);
        Form.setWindowTitle(QStringLiteral("Drag scrolling"));
    }
    QWidget Form;
    int DragMoves = 0;
    QLabel* Source = new QLabel(QStringLiteral("Data"), &Form);
    TLazyStringTree* Tree = new TLazyStringTree(&Form);
};

} // namespace

// Data dragged over a tree that rests near an edge keeps it scrolling towards that edge, with no further move, until
// the end of the rows; resting near the other edge scrolls back. A real drag of the window system's (an X server's:
// TreeDragOnAnXServer), its mouse driven as the toolkit delivers input. Only the direction is asked, never the pace.
TEST(TreeDrag, ADragRestingNearAnEdgeKeepsTheTreeScrollingTowardsIt)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the drag of a window system (TreeDragOnAnXServer runs it on an X server)";
    TDragScrollWindow w;
    w.Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Form));
    w.Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.Form));
    ASSERT_TRUE(w.Tree->viewport()->acceptDrops());
    QWindow* window = w.Form.windowHandle();
    QWidget* client = w.Tree->viewport();
    const int bottom = client->height() - w.Tree->RangeY();
    ASSERT_LT(bottom, -100);
    auto inWindow = [&](QPoint p) { return client->mapTo(&w.Form, p); };
    const QPoint nearBottom(60, client->height() - 5);
    const QPoint nearTop(60, 5);

    // The offsets seen while the drag rests at a point: each one that differs from the one before, until Done holds
    // or nothing changes for a long while (the machine may be slow: the wait asks for no pace).
    auto restAt = [&](QPoint p, const std::function<bool()>& done) {
        QTest::mouseMove(window, inWindow(p));
        std::vector<int> seen{w.Tree->OffsetY()};
        while (!done() && QTest::qWaitFor([&] { return w.Tree->OffsetY() != seen.back(); }, 10000))
            seen.push_back(w.Tree->OffsetY());
        return seen;
    };
    std::vector<int> down;
    std::vector<int> up;
    bool stoppedAtTheEnd = false;
    QTest::mousePress(w.Source, Qt::LeftButton, {}, QPoint(10, 10));
    QTimer::singleShot(0, [&] {
        QTest::mouseMove(window, inWindow(QPoint(60, client->height() / 2)));
        down = restAt(nearBottom, [&] { return w.Tree->OffsetY() == bottom; });
        stoppedAtTheEnd = QTest::qWaitFor(
            [&] { return !w.Tree->TreeStates().Intersects({tsScrolling, tsScrollPending}); }, 10000);
        const QRect place(w.Form.mapToGlobal(QPoint(0, 0)), w.Form.size());
        const QPixmap shown = w.Form.screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height());
        TInputWindow::Save(shown.toImage(), QStringLiteral("tree_drag_scrolled_down.png"));
        up = restAt(nearTop, [&] { return w.Tree->OffsetY() == 0; });
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(nearTop));
    });
    QDrag drag(w.Source);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("x"));
    drag.setMimeData(data);
    drag.exec(Qt::CopyAction);

    ASSERT_GT(w.DragMoves, 0) << "the drag came over the tree";
    ASSERT_GE(down.size(), 3u) << "scrolling went on with the drag resting";
    EXPECT_EQ(down.back(), bottom) << "down to the end of the rows";
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend())) << "always down";
    EXPECT_TRUE(stoppedAtTheEnd);
    ASSERT_GE(up.size(), 3u);
    EXPECT_EQ(up.back(), 0) << "back up to the first row";
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << "always up";
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsScrolling, tsScrollPending})) << "the drop ends it";
}

// The same drag in windows of a real X server (a virtual one): the test program runs that test again there.
TEST(TreeDragOnAnXServer, ADragRestingNearAnEdgeKeepsTheTreeScrollingTowardsIt)
{
    TVirtualDisplay display(QStringLiteral("1024x768x24"));
    if (!display.Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): the test under an X server is "
                        "not tried";
    ASSERT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
    QString output;
    int exitCode = -1;
    ASSERT_TRUE(display.RunTests("TreeDrag.ADragRestingNearAnEdgeKeepsTheTreeScrollingTowardsIt", output, exitCode))
        << output.toStdString();
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}
