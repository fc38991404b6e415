// Drag and drop: where a drag over a tree would drop, the default effects, dropping tree data and outside
// text, opening the node under the drag, scrolling near the edges, and the drag picture.
#include "data_fixture.h"

#include "treegrid/clipboard/lazy_tree_mime_data.h"
#include "treegrid/drag/drag_image.h"
#include "treegrid/drag/lazy_tree_drag_manager.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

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

TEST(TreeDrag, ThePictureFadesTowardsItsBordersAndShowsNoBackground)
{
    QImage square(41, 41, QImage::Format_ARGB32);
    square.fill(qRgb(10, 20, 30));
    square.setPixel(20, 0, qRgb(255, 255, 255));
    BuildDragAlpha(square, clWhite, 200);
    EXPECT_EQ(qAlpha(square.pixel(20, 20)), 200);
    EXPECT_EQ(qAlpha(square.pixel(20, 0)), 0);
    EXPECT_LT(qAlpha(square.pixel(0, 0)), 10);
    EXPECT_GT(qAlpha(square.pixel(30, 20)), qAlpha(square.pixel(40, 20)));
    EXPECT_EQ(qRed(square.pixel(20, 20)), 10);

    TDropTree t;
    t.Tree.SetSelected(t.b, true);
    QPoint hotSpot;
    const QImage image = t.Tree.PrepareDragImage(QPoint(30, 45), hotSpot);
    EXPECT_EQ(image.size(), QSize(t.Tree.DragWidth(), t.Tree.DragHeight()));
    EXPECT_EQ(hotSpot, QPoint(t.Tree.DragWidth() / 2, t.Tree.DragHeight() / 2));
    // Only the selected row B shows (rows 18 .. 35 of the tree, 45 above the hot spot at the image's
    // middle); the tree's colour around it is see-through.
    const auto strongest = [&](int top, int bottom) {
        int alpha = 0;
        for (int y = hotSpot.y() - 45 + top; y < hotSpot.y() - 45 + bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    EXPECT_GT(strongest(18, 36), 100);
    EXPECT_EQ(strongest(0, 18), 0);
    EXPECT_EQ(strongest(36, 54), 0);
}

} // namespace
