// Mouse input on a shown tree: click selection with Shift and Ctrl, the rubber band with auto-scroll near the
// bottom edge (ended when the window stops being active), the wheel scrolling by the system's lines, the scroll bars'
// arrows stepping by the increments, the cursors of hot tracking and wheel panning, panning holding the mouse, and the
// start of a drag.
#include "input_fixture.h"
#include "tree_fixture.h"

#include "tests/support/write_after_paint.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"
#include "treegrid/tree_resources.h"

#include <QDrag>
#include <QHelpEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rows N0 .. N(count-1) in a multi-select tree.
struct TMouseTree : TInputWindow
{
    explicit TMouseTree(int count = 6, QSize size = QSize(220, 150)) : TInputWindow(size)
    {
        Tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        Tree->TreeOptions().SetAutoOptions(Tree->TreeOptions().AutoOptions() + toAutoScroll);
        for (int i = 0; i < count; ++i)
            Add(nullptr, {QStringLiteral("N%1").arg(i)});
        Show();
    }
    // Presses beside N0's text and draws a band down to 5 pixels above the client's bottom edge, where the mouse
    // stays; answers that point.
    QPoint DrawBandNearTheBottom()
    {
        QWidget* client = Tree->viewport();
        QTest::mousePress(client, Qt::LeftButton, {}, BesidePoint(Node("N0")));
        const QPoint nearBottom(LabelPoint(Node("N0")).x(), client->height() - 5);
        QTest::mouseMove(client, QPoint(nearBottom.x(), client->height() / 2));
        PutCursor(nearBottom);
        QTest::mouseMove(client, nearBottom);
        return nearBottom;
    }
};

const char* const PanningCursorNames[] = {"LT_MOVEALL", "LT_MOVEEW",  "LT_MOVENS",  "LT_MOVEN",
                                          "LT_MOVES",   "LT_MOVEE",   "LT_MOVEW",   "LT_MOVENE",
                                          "LT_MOVENW",  "LT_MOVESE",  "LT_MOVESW"};

// The name of the panning cursor a widget shows, or the number of the toolkit's shape it shows instead.
std::string PanningCursorOf(const QWidget* widget)
{
    for (const char* name : PanningCursorNames)
        if (widget->cursor() == PanningCursorResource(QLatin1String(name)))
            return name;
    return "shape " + std::to_string(widget->cursor().shape());
}

void Wheel(TBaseLazyTree* tree, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF p(20, 20);
    QWheelEvent event(p, tree->viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree->viewport(), &event);
}

} // namespace

TEST(MouseInput, ClicksWithShiftAndCtrlBuildTheSelection)
{
    TMouseTree w;
    QWidget* client = w.Tree->viewport();
    QTest::mouseClick(client, Qt::LeftButton, {}, w.LabelPoint(w.Node("N1")));
    EXPECT_EQ(w.Selection(), "N1");
    EXPECT_EQ(w.Tree->FocusedNode(), w.Node("N1"));
    QTest::mouseClick(client, Qt::LeftButton, Qt::ControlModifier, w.LabelPoint(w.Node("N3")));
    EXPECT_EQ(w.Selection(), "N1,N3");
    QTest::mouseClick(client, Qt::LeftButton, Qt::ShiftModifier, w.LabelPoint(w.Node("N5")));
    EXPECT_EQ(w.Selection(), "N3,N4,N5") << "Shift selects from the anchor the Ctrl click set";
    QTest::mouseClick(client, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, w.LabelPoint(w.Node("N0")));
    EXPECT_EQ(w.Selection(), "N0,N1,N2,N3,N4,N5") << "Ctrl+Shift adds the range";
    QTest::mouseClick(client, Qt::LeftButton, Qt::ControlModifier, w.LabelPoint(w.Node("N2")));
    EXPECT_EQ(w.Selection(), "N0,N1,N3,N4,N5") << "Ctrl toggles";
    QTest::mouseClick(client, Qt::LeftButton, {}, w.LabelPoint(w.Node("N4")));
    EXPECT_EQ(w.Selection(), "N4") << "a plain click selects the node alone";
}

TEST(MouseInput, TheRubberBandSelectsTheRowsItCovers)
{
    TMouseTree w;
    QWidget* client = w.Tree->viewport();
    QTest::mouseClick(client, Qt::LeftButton, {}, w.LabelPoint(w.Node("N0")));
    const QPoint start = w.BesidePoint(w.Node("N1"));
    QTest::mousePress(client, Qt::LeftButton, {}, start);
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsDrawSelPending));
    EXPECT_EQ(w.Selection(), "") << "a press beside the texts clears the selection";
    QTest::mouseMove(client, start + QPoint(-2, 2));
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsDrawSelPending)) << "within the drag threshold nothing is drawn";
    // The band reaches into the texts (without full-row selection only the texts count).
    const QPoint end(w.LabelPoint(w.Node("N3")).x(), w.LabelPoint(w.Node("N3")).y());
    QTest::mouseMove(client, end);
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsDrawSelecting));
    EXPECT_EQ(w.Selection(), "N1,N2,N3");
    QApplication::processEvents();
    TInputWindow::Save(w.Picture(), QStringLiteral("tree_rubber_band.png"));
    QTest::mouseMove(client, QPoint(end.x(), w.LabelPoint(w.Node("N2")).y()));
    EXPECT_EQ(w.Selection(), "N1,N2") << "the band shrinks back";
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(end.x(), w.LabelPoint(w.Node("N2")).y()));
    EXPECT_FALSE(w.Tree->IsMouseSelecting());
    EXPECT_EQ(w.Selection(), "N1,N2");
}

TEST(MouseInput, TheBandNearTheBottomEdgeScrollsAfterTheDelay)
{
    TMouseTree w(40, QSize(220, 120));
    w.Tree->SetAutoScrollDelay(300);
    QWidget* client = w.Tree->viewport();
    const QPoint nearBottom = w.DrawBandNearTheBottom();
    ASSERT_TRUE(w.Tree->TreeStates().Contains(tsDrawSelecting));
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsScrollPending));
    EXPECT_EQ(w.Timers->Interval(ScrollTimer), 300);
    w.Timers->Advance(299);
    EXPECT_EQ(w.Tree->OffsetY(), 0) << "nothing scrolls before the delay";
    w.Timers->Advance(1);
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsScrolling));
    EXPECT_EQ(w.Tree->OffsetY(), -20) << "one vertical increment per step";
    w.Timers->Advance(2);
    EXPECT_EQ(w.Tree->OffsetY(), -60);
    PLazyNode lastSelected = nullptr;
    for (PLazyNode node = w.Tree->GetFirstSelected(); node; node = w.Tree->GetNextSelected(node))
        lastSelected = node;
    EXPECT_EQ(w.NameOf(lastSelected), w.NameOf(w.Tree->GetNodeAt(0, nearBottom.y())))
        << "the band follows the scrolled rows";
    // Back in the middle no direction remains: the timer stops.
    const QPoint middle(nearBottom.x(), client->height() / 2);
    w.PutCursor(middle);
    QTest::mouseMove(client, middle);
    EXPECT_FALSE(w.Timers->IsActive(ScrollTimer));
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsScrolling, tsScrollPending}));
    QTest::mouseRelease(client, Qt::LeftButton, {}, middle);
}

TEST(MouseInput, TheWheelScrollsByTheSystemsLines)
{
    struct TCase
    {
        int Lines;
        int Delta;
        Qt::KeyboardModifiers Modifiers;
        int Offset;
    };
    const TCase cases[] = {
        {3, -120, Qt::NoModifier, -54}, {1, -120, Qt::NoModifier, -18}, {5, -240, Qt::NoModifier, -180},
        {3, -60, Qt::NoModifier, -27},  {3, -120, Qt::ControlModifier, 0}, // a page: the client height
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines);
        TMouseTree w(40);
        TSystemMetrics metrics = TSystemMetrics::Fixed();
        metrics.WheelScrollLines = c.Lines;
        SetSystemMetrics(metrics);
        Wheel(w.Tree, c.Delta, c.Modifiers);
        const int expected = c.Modifiers ? -w.Tree->viewport()->height() : c.Offset;
        EXPECT_EQ(w.Tree->OffsetY(), expected);
        Wheel(w.Tree, -c.Delta, c.Modifiers);
        EXPECT_EQ(w.Tree->OffsetY(), 0);
    }
}

TEST(MouseInput, AWheelHandlerTakesTheTurnBeforeTheTreeScrolls)
{
    TMouseTree w(40);
    TSystemMetrics metrics = TSystemMetrics::Fixed();
    metrics.WheelScrollLines = 3;
    SetSystemMetrics(metrics);
    int seenDelta = 0;
    QPoint seenPosition;
    Qt::KeyboardModifiers seenModifiers;
    bool take = true;
    w.Tree->OnMouseWheel = [&](TBaseLazyTree*, Qt::KeyboardModifiers modifiers, int delta, QPoint position,
                               bool& handled) {
        seenModifiers = modifiers;
        seenDelta = delta;
        seenPosition = position;
        handled = take;
    };
    Wheel(w.Tree, -120, Qt::ControlModifier);
    EXPECT_EQ(seenDelta, -120);
    EXPECT_EQ(seenPosition, QPoint(20, 20));
    EXPECT_EQ(seenModifiers, Qt::ControlModifier);
    EXPECT_EQ(w.Tree->OffsetXY(), QPoint(0, 0)) << "a handled turn does not scroll";
    take = false;
    Wheel(w.Tree, -120);
    EXPECT_EQ(w.Tree->OffsetXY(), QPoint(0, -54)) << "an unhandled turn scrolls as usual";
    w.Tree->SetOffsetXY(QPoint(10, 18));
    EXPECT_EQ(w.Tree->OffsetXY(), QPoint(0, 0)) << "both offsets are clamped to the content";
}

TEST(MouseInput, ARowSplitterDraggedChangesTheRowHeightAndADoubleClickRestoresIt)
{
    TMouseTree w;
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toNodeHeightResize
                                         + toNodeHeightDblClickResize);
    QWidget* client = w.Tree->viewport();
    PLazyNode n1 = w.Node("N1");
    const QRect row = w.Tree->GetDisplayRect(n1, NoColumn, false);
    const QPoint lowerEdge(40, row.bottom() - 1);
    QTest::mouseMove(client, lowerEdge);
    EXPECT_EQ(client->cursor().shape(), Qt::SplitVCursor) << "the splitter cursor over a row's lower edge";
    QTest::mousePress(client, Qt::LeftButton, {}, lowerEdge);
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsNodeHeightTrackPending));
    QTest::mouseMove(client, lowerEdge + QPoint(0, 10));
    QTest::mouseMove(client, lowerEdge + QPoint(0, 20));
    EXPECT_EQ(w.Tree->NodeHeight(n1), lowerEdge.y() + 20 - row.top()) << "the row ends where the mouse is";
    QTest::mouseRelease(client, Qt::LeftButton, {}, lowerEdge + QPoint(0, 20));
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsNodeHeightTracking, tsNodeHeightTrackPending}));
    EXPECT_EQ(w.Selection(), "") << "tracking selects nothing";
    // The upper edge of the next row belongs to the row above it.
    const QRect next = w.Tree->GetDisplayRect(w.Node("N2"), NoColumn, false);
    TInputWindow::DoubleClick(client, QPoint(40, next.top()));
    EXPECT_EQ(w.Tree->NodeHeight(n1), w.Tree->DefaultNodeHeight());
}

namespace {

// A tree that answers its own input dispatchers: Down jumps to the last row, the cursor is always the hand,
// hot changes are recorded, and row heights never change with the mouse.
class TDispatchingTree : public TLazyStringTree
{
public:
    std::vector<PLazyNode> HotNodes;
    int Tracks = 0;
    int Resets = 0;

protected:
    bool DoKeyAction(int& key, Qt::KeyboardModifiers& shift) override
    {
        if (key == Qt::Key_Down)
            key = Qt::Key_End;
        return TLazyStringTree::DoKeyAction(key, shift);
    }
    void DoHotChange(PLazyNode oldNode, PLazyNode newNode) override
    {
        HotNodes.push_back(newNode);
        TLazyStringTree::DoHotChange(oldNode, newNode);
    }
    void DoGetCursor(int& cursor) override { cursor = crHandPoint; }
    bool DoNodeHeightTracking(PLazyNode, TColumnIndex, Qt::KeyboardModifiers, QPoint&, QPoint) override
    {
        ++Tracks;
        return false;
    }
    bool DoNodeHeightDblClickResize(PLazyNode, TColumnIndex, Qt::KeyboardModifiers, QPoint) override
    {
        ++Resets;
        return false;
    }
};

} // namespace

TEST(MouseInput, ADescendantAnswersTheInputDispatchers)
{
    auto* tree = new TDispatchingTree;
    TInputWindow w(QSize(220, 150), tree);
    for (int i = 0; i < 6; ++i)
        w.Add(nullptr, {QStringLiteral("N%1").arg(i)});
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toNodeHeightResize
                                       + toNodeHeightDblClickResize);
    w.Show();
    tree->SetFocusedNode(w.Node("N0"));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->FocusedNode(), w.Node("N5")) << "the key the dispatcher changed acts";
    QWidget* client = tree->viewport();
    QTest::mouseMove(client, w.LabelPoint(w.Node("N2")));
    EXPECT_EQ(tree->HotNodes, std::vector<PLazyNode>{w.Node("N2")});
    EXPECT_EQ(client->cursor().shape(), Qt::PointingHandCursor);
    PLazyNode n1 = w.Node("N1");
    const QPoint lowerEdge(40, tree->GetDisplayRect(n1, NoColumn, false).bottom() - 1);
    QTest::mouseMove(client, lowerEdge);
    QTest::mousePress(client, Qt::LeftButton, {}, lowerEdge);
    QTest::mouseMove(client, lowerEdge + QPoint(0, 10));
    QTest::mouseMove(client, lowerEdge + QPoint(0, 20));
    QTest::mouseRelease(client, Qt::LeftButton, {}, lowerEdge + QPoint(0, 20));
    EXPECT_GT(tree->Tracks, 0);
    EXPECT_EQ(tree->NodeHeight(n1), tree->DefaultNodeHeight()) << "the refused tracking keeps the height";
    tree->SetNodeHeight(n1, 30);
    TInputWindow::DoubleClick(client, QPoint(40, tree->GetDisplayRect(w.Node("N2"), NoColumn, false).top()));
    EXPECT_EQ(tree->Resets, 1);
    EXPECT_EQ(tree->NodeHeight(n1), 30) << "the refused reset keeps the height";
}

TEST(MouseInput, HotTrackingFollowsTheMouseWithTheHotCursor)
{
    TMouseTree w;
    w.Tree->TreeOptions().SetPaintOptions(w.Tree->TreeOptions().PaintOptions() + toHotTrack);
    w.Tree->SetHotCursor(crHandPoint);
    std::vector<std::pair<QString, QString>> changes;
    w.Tree->OnHotChange = [&](TBaseLazyTree*, PLazyNode oldNode, PLazyNode newNode) {
        changes.push_back({w.NameOf(oldNode), w.NameOf(newNode)});
    };
    QWidget* client = w.Tree->viewport();
    QTest::mouseMove(client, w.LabelPoint(w.Node("N2")));
    EXPECT_EQ(w.Tree->HotNode(), w.Node("N2"));
    EXPECT_EQ(client->cursor().shape(), Qt::PointingHandCursor);
    // Changed while the mouse rests on the hot row, the hot cursor shows at once.
    w.PutCursor(w.LabelPoint(w.Node("N2")));
    w.Tree->SetHotCursor(crCross);
    EXPECT_EQ(client->cursor().shape(), Qt::CrossCursor);
    w.Tree->SetHotCursor(crHandPoint);
    EXPECT_EQ(client->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(client, w.BesidePoint(w.Node("N3")));
    EXPECT_EQ(w.Tree->HotNode(), nullptr) << "beside the text no node is hot";
    EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(client, w.LabelPoint(w.Node("N4")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(client, &leave);
    EXPECT_EQ(w.Tree->HotNode(), nullptr);
    const std::vector<std::pair<QString, QString>> expected{{"-", "N2"}, {"N2", "-"}, {"-", "N4"}, {"N4", "-"}};
    EXPECT_EQ(changes, expected);
}

TEST(MouseInput, TheExpandTimerOpensTheDropTargetOnce)
{
    TTreeHarness h;
    h.tree.SetRootNodeCount(2);
    PLazyNode first = h.tree.GetFirst();
    h.tree.SetChildCount(first, 3);
    h.tree.NodeLinks().FDropTargetNode = first;
    h.timers->Start(ExpandTimer, h.tree.AutoExpandDelay());
    h.timers->Advance(h.tree.AutoExpandDelay());
    EXPECT_TRUE(h.tree.Expanded(first));
    EXPECT_FALSE(h.timers->IsActive(ExpandTimer));
}

TEST(MouseInput, WheelPanningScrollsByTheDistanceFromTheCentre)
{
    TMouseTree w(40, QSize(220, 120));
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toWheelPanning);
    QWidget* client = w.Tree->viewport();
    const QPoint centre(100, 40);
    w.PutCursor(centre);
    QTest::mousePress(client, Qt::MiddleButton, {}, centre);
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsWheelPanning) && w.Tree->TreeStates().Contains(tsWheelScrolling));
    EXPECT_EQ(w.Timers->Interval(ScrollTimer), 20);
    w.Timers->Advance(20);
    EXPECT_EQ(w.Tree->OffsetY(), 0) << "nothing moves within the dead zone";
    // Dragged 30 pixels down with the button held: the rows move up by the distance beyond the dead zone.
    const QPoint below = centre + QPoint(0, 30);
    w.PutCursor(below);
    QTest::mouseMove(client, below);
    EXPECT_FALSE(w.Tree->TreeStates().Contains(tsWheelScrolling)) << "a drag: releasing the button ends panning";
    EXPECT_EQ(PanningCursorOf(client), "LT_MOVES");
    w.Timers->Advance(20);
    EXPECT_EQ(w.Tree->OffsetY(), -22);
    w.Timers->Advance(40);
    EXPECT_EQ(w.Tree->OffsetY(), -66);
    QTest::mouseRelease(client, Qt::MiddleButton, {}, below);
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsWheelPanning, tsWheelScrolling}));
    EXPECT_FALSE(w.Timers->IsActive(ScrollTimer));

    // A click without moving pans on until the next click.
    QTest::mouseClick(client, Qt::MiddleButton, {}, centre);
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsWheelScrolling));
    w.PutCursor(centre - QPoint(0, 20));
    QTest::mouseMove(client, centre - QPoint(0, 20));
    w.Timers->Advance(20);
    EXPECT_EQ(w.Tree->OffsetY(), -66 + 12);
    QTest::mouseClick(client, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsWheelPanning, tsWheelScrolling}));
    EXPECT_EQ(w.Selection(), "") << "the click only ends panning";
}

TEST(MouseInput, TheScrollBarsMoveTheRows)
{
    TMouseTree w(40, QSize(220, 120));
    QScrollBar* bar = w.Tree->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.Tree->OffsetY(), -20) << "an arrow scrolls by the vertical increment";
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w.Tree->OffsetY(), -20 - w.Tree->viewport()->height());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(w.Tree->OffsetY(), w.Tree->viewport()->height() - w.Tree->RangeY());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(w.Tree->OffsetY(), 0);
}

// The arrows of both scroll bars step by the increments, set before the tree comes on screen, after it, again after
// it, or copied from other options; the step is that of a click on the arrow as the user makes it.
TEST(MouseInput, TheScrollBarArrowsStepByTheIncrementsWheneverTheyAreSet)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TScrollBarOptions&)> BeforeShowing;
        std::function<void(TScrollBarOptions&)> Shown;
        int Horizontal, Vertical;
    };
    const auto set = [](int horizontal, int vertical) {
        return [horizontal, vertical](TScrollBarOptions& options) {
            options.SetHorizontalIncrement(horizontal);
            options.SetVerticalIncrement(vertical);
        };
    };
    const auto none = [](TScrollBarOptions&) {};
    const TCase cases[] = {
        {"the defaults", none, none, 20, 20},
        {"set before showing", set(50, 70), none, 50, 70},
        {"set once shown", none, set(50, 70), 50, 70},
        {"set before showing and again once shown", set(50, 50), set(30, 45), 30, 45},
        {"copied once shown",
         none,
         [](TScrollBarOptions& options) {
             TScrollBarOptions other(nullptr);
             other.SetHorizontalIncrement(40);
             other.SetVerticalIncrement(60);
             options.Assign(other);
         },
         40, 60},
        {"out of range once shown", none, set(0, -5), 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInputWindow w(QSize(220, 120));
        for (const char* caption : {"Name", "Sex", "Age", "Group"})
            w.AddColumn(caption, 200);
        w.ShowHeader();
        for (int i = 0; i < 40; ++i)
            w.Add(nullptr, {QStringLiteral("N%1").arg(i)});
        c.BeforeShowing(w.Tree->ScrollBarOptions());
        w.Show();
        c.Shown(w.Tree->ScrollBarOptions());
        QScrollBar* across = w.Tree->horizontalScrollBar();
        QScrollBar* down = w.Tree->verticalScrollBar();
        ASSERT_TRUE(across->isVisible() && down->isVisible());
        QTest::mouseClick(across, Qt::LeftButton, {}, QPoint(across->width() - 6, across->height() / 2));
        QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(down->width() / 2, down->height() - 6));
        QApplication::processEvents();
        EXPECT_EQ(w.Tree->OffsetX(), -c.Horizontal) << "the right arrow";
        EXPECT_EQ(w.Tree->OffsetY(), -c.Vertical) << "the down arrow";
        QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(down->width() / 2, 5));
        QApplication::processEvents();
        EXPECT_EQ(w.Tree->OffsetY(), 0) << "the up arrow";
    }
}

// While the mouse pans the rows, the cursor shows the direction, also as the rows move under it; once panning ends the
// tree shows the cursor it shows for a mouse resting where the mouse is: its own, the one its cursor event gives, or
// the hot cursor over a hot row.
TEST(MouseInput, PanningShowsItsCursorUntilItEndsAndThenTheTreesOwn)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TLazyStringTree&)> Arrange;
        Qt::CursorShape Resting;
    };
    const TCase cases[] = {
        {"the tree's own cursor", [](TLazyStringTree& tree) { tree.setCursor(Qt::IBeamCursor); }, Qt::IBeamCursor},
        {"the cursor event's",
         [](TLazyStringTree& tree) { tree.OnGetCursor = [](TBaseLazyTree*, int& cursor) { cursor = crCross; }; },
         Qt::CrossCursor},
        {"the hot cursor over a hot row",
         [](TLazyStringTree& tree) {
             tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() + toHotTrack);
             tree.SetHotCursor(crHandPoint);
         },
         Qt::PointingHandCursor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMouseTree w(40, QSize(220, 120));
        w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toWheelPanning);
        c.Arrange(*w.Tree);
        QWidget* client = w.Tree->viewport();
        const QPoint centre = w.LabelPoint(w.Node("N1"));
        w.PutCursor(centre);
        QTest::mouseMove(client, centre + QPoint(0, 18));
        QTest::mouseMove(client, centre);
        EXPECT_EQ(client->cursor().shape(), c.Resting) << "before panning";
        QTest::mousePress(client, Qt::MiddleButton, {}, centre);
        EXPECT_EQ(PanningCursorOf(client), "LT_MOVENS") << "panning starts";
        const QPoint below = centre + QPoint(0, 30);
        w.PutCursor(below);
        QTest::mouseMove(client, below);
        w.Timers->Advance(20);
        ASSERT_LT(w.Tree->OffsetY(), 0) << "the rows moved under the mouse";
        EXPECT_EQ(PanningCursorOf(client), "LT_MOVES") << "while the rows move";
        QTest::mouseRelease(client, Qt::MiddleButton, {}, below);
        ASSERT_FALSE(w.Tree->TreeStates().Intersects({tsWheelPanning, tsWheelScrolling}));
        EXPECT_EQ(client->cursor().shape(), c.Resting) << "panning has ended";
    }
}

// The panning cursor points where the rows go from the centre: one of eight compass points outside the 8-pixel dead
// zone (only east or west, north or south when the rows move along one axis), the directions the rows can move in
// within it. Each direction has a picture of its own.
TEST(MouseInput, ThePanningCursorPointsWherePanningGoes)
{
    struct TCase
    {
        const char* Content;
        int Rows;
        int ColumnWidth; // 0: no columns
        std::vector<std::pair<QPoint, const char*>> Moves; // from the centre
    };
    const TCase cases[] = {
        {"taller and wider",
         40,
         400,
         {{{0, 0}, "LT_MOVEALL"},
          {{-7, 7}, "LT_MOVEALL"},
          {{-20, -20}, "LT_MOVENW"},
          {{-20, 0}, "LT_MOVEW"},
          {{-20, 20}, "LT_MOVESW"},
          {{0, -20}, "LT_MOVEN"},
          {{8, -1}, "LT_MOVEN"},
          {{0, 20}, "LT_MOVES"},
          {{20, -20}, "LT_MOVENE"},
          {{20, 0}, "LT_MOVEE"},
          {{20, 20}, "LT_MOVESE"}}},
        {"taller only", 40, 0, {{{0, 0}, "LT_MOVENS"}, {{-30, -20}, "LT_MOVEN"}, {{30, 2}, "LT_MOVES"}}},
        {"wider only", 2, 400, {{{0, 0}, "LT_MOVEEW"}, {{-20, 20}, "LT_MOVEW"}, {{20, -20}, "LT_MOVEE"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Content);
        TMouseTree w(c.Rows, QSize(220, 140));
        if (c.ColumnWidth > 0)
            w.AddColumn("Name", c.ColumnWidth);
        w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toWheelPanning);
        QApplication::processEvents();
        QWidget* client = w.Tree->viewport();
        const QPoint centre(100, 40);
        w.PutCursor(centre);
        QTest::mouseClick(client, Qt::MiddleButton, {}, centre);
        ASSERT_TRUE(w.Tree->TreeStates().Contains(tsWheelScrolling));
        for (const auto& [move, cursor] : c.Moves) {
            SCOPED_TRACE(testing::Message() << move.x() << "," << move.y());
            w.PutCursor(centre + move);
            QTest::mouseMove(client, centre + move);
            EXPECT_EQ(PanningCursorOf(client), cursor);
        }
        QTest::mouseClick(client, Qt::LeftButton, {}, centre);
    }
    // The pictures, on a light and a dark ground: the cursors, then the marks of the centre.
    std::vector<QImage> pictures;
    QImage sheet(12 * 36, 2 * 36, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.fillRect(0, 36, sheet.width(), 36, Qt::darkGray);
    int x = 2;
    for (const char* name : PanningCursorNames) {
        const QPixmap picture = PanningCursorResource(QLatin1String(name)).pixmap();
        const QImage image = picture.toImage();
        EXPECT_EQ(picture.size(), QSize(32, 32));
        for (const QImage& before : pictures)
            EXPECT_NE(image, before) << name << " has a picture of its own";
        pictures.push_back(image);
        for (int y : {2, 38})
            painter.drawPixmap(x, y, picture);
        x += 36;
    }
    painter.drawPixmap(x, 2, PanningImageResource("LT_MOVEALL"));
    painter.end();
    TInputWindow::Save(sheet, QStringLiteral("panning_cursors.png"));
}

// Panning holds the mouse: moves over the header, the scroll bars and outside the window steer the rows and the
// cursor as moves over the rows do, no hint shows meanwhile, and a click there ends panning and does nothing else;
// so does the window's deactivation. The moves come as the window system delivers them, to the widget under the
// mouse unless one holds it.
TEST(MouseInput, PanningHoldsTheMouseWhereverItGoes)
{
    TMouseTree w(40, QSize(220, 120));
    w.AddColumn("Name", 150);
    w.AddColumn("Group", 300);
    w.ShowHeader();
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toWheelPanning);
    w.Tree->SetHintMode(hmHint);
    w.Tree->OnGetHint = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle&, QString& hint) {
        hint = QStringLiteral("a hint");
    };
    QApplication::processEvents();
    QWidget* client = w.Tree->viewport();
    QWindow* window = w.Form.windowHandle();
    ASSERT_NE(window, nullptr);
    const auto inWindow = [&](QWidget* widget, QPoint p) { return widget->mapTo(&w.Form, p); };
    const auto rest = [&] {
        const QPoint p = client->rect().center();
        QHelpEvent event(QEvent::ToolTip, p, client->mapToGlobal(p));
        QApplication::sendEvent(client, &event);
        return w.Tree->HintWindow()->isVisible();
    };
    const QPoint centre(100, 40);
    w.PutCursor(centre);
    QTest::mouseClick(window, Qt::MiddleButton, {}, inWindow(client, centre));
    ASSERT_TRUE(w.Tree->TreeStates().Contains(tsWheelScrolling)) << "a click: panning goes on until the next one";
    EXPECT_EQ(QWidget::mouseGrabber(), client);
    EXPECT_EQ(PanningCursorOf(client), "LT_MOVEALL");
    EXPECT_FALSE(rest()) << "no hint while panning";

    QScrollBar* down = w.Tree->verticalScrollBar();
    QScrollBar* across = w.Tree->horizontalScrollBar();
    ASSERT_TRUE(down->isVisible() && across->isVisible());
    // Beside the centre on the vertical bar; above it on the header; below it outside the window.
    const QPoint onDownBar =
        inWindow(down, QPoint(down->width() / 2, down->mapFromGlobal(client->mapToGlobal(centre)).y()));
    const QPoint onHeader = inWindow(w.Tree->HeaderWidget(), QPoint(centre.x(), 5));
    const QPoint belowWindow = inWindow(client, QPoint(centre.x(), 0)) + QPoint(0, w.Form.height() + 30);
    struct TPlace
    {
        const char* What;
        QPoint InWindow;
        const char* Cursor;
        int SignX, SignY; // how the offsets move
    };
    const TPlace places[] = {
        {"outside the window below", belowWindow, "LT_MOVES", 0, -1},
        {"over the header", onHeader, "LT_MOVEN", 0, 1},
        {"over the vertical scroll bar", onDownBar, "LT_MOVEE", -1, 0},
    };
    for (const TPlace& place : places) {
        SCOPED_TRACE(place.What);
        const QPoint p = client->mapFrom(&w.Form, place.InWindow);
        ASSERT_FALSE(client->rect().contains(p));
        w.PutCursor(p);
        QTest::mouseMove(window, place.InWindow);
        EXPECT_EQ(PanningCursorOf(client), place.Cursor);
        const QPoint before(w.Tree->OffsetX(), w.Tree->OffsetY());
        w.Timers->Advance(20);
        const QPoint moved = QPoint(w.Tree->OffsetX(), w.Tree->OffsetY()) - before;
        EXPECT_EQ((moved.x() > 0) - (moved.x() < 0), place.SignX);
        EXPECT_EQ((moved.y() > 0) - (moved.y() < 0), place.SignY);
    }

    // Whatever the button and wherever it goes down, the click only ends panning: it neither clicks the header, nor
    // asks for a menu, nor moves the rows or the bars. A middle click at once after the one that started panning
    // comes as a double click and ends it too.
    int headerClicks = 0;
    int menusAsked = 0;
    w.Tree->OnHeaderClick = [&](TLTHeader*, const TLTHeaderHitInfo&) { ++headerClicks; };
    w.Tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, QPoint, bool&, QMenu*&) { ++menusAsked; };
    struct TClick
    {
        const char* What;
        Qt::MouseButton Button;
        QPoint InWindow;
    };
    const TClick clicks[] = {
        {"a left click on the scroll bar", Qt::LeftButton, onDownBar},
        {"a left click on the header", Qt::LeftButton, onHeader},
        {"a right click on the rows", Qt::RightButton, inWindow(client, centre + QPoint(30, 20))},
        {"a middle click on the rows", Qt::MiddleButton, inWindow(client, centre)},
    };
    for (const TClick& c : clicks) {
        SCOPED_TRACE(c.What);
        if (!w.Tree->TreeStates().Contains(tsWheelScrolling)) {
            w.PutCursor(centre);
            QTest::mouseClick(window, Qt::MiddleButton, {}, inWindow(client, centre));
        }
        ASSERT_EQ(QWidget::mouseGrabber(), client);
        const QPoint offsets(w.Tree->OffsetX(), w.Tree->OffsetY());
        const int barValue = down->value();
        w.PutCursor(client->mapFrom(&w.Form, c.InWindow));
        QTest::mouseClick(window, c.Button, {}, c.InWindow);
        EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsWheelPanning, tsWheelScrolling})) << "the click ends panning";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(QPoint(w.Tree->OffsetX(), w.Tree->OffsetY()), offsets) << "and does nothing else";
        EXPECT_EQ(down->value(), barValue);
        EXPECT_EQ(headerClicks, 0);
        EXPECT_TRUE(w.Tree->Header()->States().Empty());
        EXPECT_EQ(menusAsked, 0);
        w.PutCursor(centre);
        EXPECT_TRUE(rest()) << "hints show again";
    }
    QTest::mouseDClick(window, Qt::MiddleButton, {}, inWindow(client, centre));
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsWheelPanning, tsWheelScrolling})) << "a double click";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The window stops being the active one: panning ends and lets go of the mouse.
    QTest::mouseClick(window, Qt::MiddleButton, {}, inWindow(client, centre));
    ASSERT_EQ(QWidget::mouseGrabber(), client);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w.Tree, &deactivate);
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsWheelPanning, tsWheelScrolling}));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

namespace {

// A string tree whose drags run the test's function instead of the system's drag loop.
class TDragLoopTree : public TLazyStringTree
{
public:
    std::function<Qt::DropAction()> DragLoop;

protected:
    Qt::DropAction RunOLEDragDrop(QDrag&, Qt::DropActions) override { return DragLoop(); }
};

// The part of a picture of the tree's window that shows a row of the tree.
QImage RowShown(const QImage& shown, TInputWindow& w, PLazyNode node)
{
    const QRect row = w.Tree->GetDisplayRect(node, NoColumn, false);
    return shown.copy(QRect(w.Tree->viewport()->mapTo(w.Tree, row.topLeft()), row.size()));
}

} // namespace

// With hot tracking, the row under the mouse is hot (underlined) when its drag starts; while the drag runs the screen
// shows it as it shows the row when no row is hot, and the tree has no hot node.
TEST(MouseInput, ADragStartsWithoutItsHotRow)
{
    auto* tree = new TDragLoopTree;
    TInputWindow w(QSize(220, 150), tree);
    tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() + toHotTrack);
    tree->Colors().SetColor(TLTColors::HotColor, clRed);
    tree->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = true; };
    for (int i = 0; i < 6; ++i)
        w.Add(nullptr, {QStringLiteral("N%1").arg(i)});
    w.Show();
    QWidget* client = tree->viewport();
    PLazyNode dragged = w.Node("N1");
    const QPoint from = w.LabelPoint(dragged);
    w.PutCursor(from);
    QTest::mouseMove(client, from + QPoint(0, 40));
    QTest::mouseMove(client, from);
    ASSERT_EQ(tree->HotNode(), dragged);
    QImage duringDrag;
    PLazyNode hotDuringDrag = dragged;
    tree->DragLoop = [&] {
        duringDrag = ShownOnScreen(*tree);
        hotDuringDrag = tree->HotNode();
        return Qt::IgnoreAction;
    };
    QTest::mousePress(client, Qt::LeftButton, {}, from);
    QApplication::processEvents();
    const QImage pressed = ShownOnScreen(*tree);
    QTest::mouseMove(client, from + QPoint(0, 20));
    ASSERT_FALSE(duringDrag.isNull()) << "the drag ran";
    TInputWindow::Save(duringDrag, QStringLiteral("tree_drag_started.png"));
    EXPECT_EQ(hotDuringDrag, nullptr);
    // The same row with no row hot: the mouse has left the tree.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(client, &leave);
    QApplication::processEvents();
    const QImage notHot = ShownOnScreen(*tree);
    ASSERT_GT(DifferingPixels(RowShown(pressed, w, dragged), RowShown(notHot, w, dragged)), 0)
        << "pressed, the row showed hot";
    EXPECT_EQ(DifferingPixels(RowShown(duringDrag, w, dragged), RowShown(notHot, w, dragged)), 0)
        << "while the drag runs, the row shows as it does when no row is hot";
}

// A window closed from a timer while its tree's drag runs (the drag's loop lets pending events run) takes the tree
// with it: the drag ends there, touching nothing of the tree, also after a move that would delete what it carried.
TEST(MouseInput, AWindowClosedWhileItsTreesDragRunsEndsTheDragThere)
{
    auto* tree = new TDragLoopTree;
    auto* w = new TInputWindow(QSize(220, 150), tree);
    tree->TreeOptions().SetAutoOptions(tree->TreeOptions().AutoOptions() + toAutoDeleteMovedNodes);
    tree->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = true; };
    for (int i = 0; i < 6; ++i)
        w->Add(nullptr, {QStringLiteral("N%1").arg(i)});
    w->Show();
    const QPointer<TBaseLazyTree> alive(tree);
    bool closedInTheLoop = false;
    tree->DragLoop = [&] {
        QTimer::singleShot(0, [&] {
            closedInTheLoop = true;
            delete w;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return closedInTheLoop; }));
        return Qt::MoveAction;
    };
    QWidget* client = tree->viewport();
    const QPoint from = w->LabelPoint(w->Node("N1"));
    QTest::mousePress(client, Qt::LeftButton, {}, from);
    QTest::mouseMove(client, from + QPoint(0, 20));
    EXPECT_TRUE(closedInTheLoop);
    EXPECT_TRUE(alive.isNull());
}

// A band being drawn ends, with its auto-scroll, when another window becomes the active one (a dialog coming up).
TEST(MouseInput, ABandEndsWhenTheTreesWindowStopsBeingTheActiveOne)
{
    TMouseTree w(40, QSize(220, 120));
    w.DrawBandNearTheBottom();
    ASSERT_TRUE(w.Tree->TreeStates().ContainsAll({tsDrawSelecting, tsScrollPending}));
    QWidget dialog;
    dialog.setWindowTitle(QStringLiteral("Dialog"));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_FALSE(w.Tree->IsMouseSelecting());
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsClearPending, tsScrolling, tsScrollPending}));
    EXPECT_FALSE(w.Timers->IsActive(ScrollTimer));
}

// A press in the rows released over the header is the rows' own release: a band drawn upward ends there with the
// rows it reached, a press on a row leaves that row selected, and the header reports no click. A plain move
// afterwards selects nothing.
TEST(MouseInput, APressInTheRowsReleasedOverTheHeaderIsTheRowsRelease)
{
    struct TCase
    {
        const char* What;
        bool Band;
        const char* Selected;
    };
    const TCase cases[] = {
        {"a band drawn upward", true, "N0,N1,N2,N3"},
        {"a press on a row", false, "N3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TMouseTree w(8, QSize(220, 190));
        w.AddColumn("Name", 200);
        w.ShowHeader();
        QApplication::processEvents();
        int headerClicks = 0;
        w.Tree->OnHeaderClick = [&](TLTHeader*, const TLTHeaderHitInfo&) { ++headerClicks; };
        QWidget* client = w.Tree->viewport();
        const QPoint start = c.Band ? w.BesidePoint(w.Node("N3")) : w.LabelPoint(w.Node("N3"));
        // Up over the header, into the texts for the band.
        const QPoint overHeader(w.LabelPoint(w.Node("N0")).x(), -w.Tree->Header()->Height() / 2);
        QTest::mousePress(client, Qt::LeftButton, {}, start);
        QTest::mouseMove(client, QPoint(overHeader.x(), w.LabelPoint(w.Node("N1")).y()));
        QTest::mouseMove(client, overHeader);
        ASSERT_EQ(w.Tree->IsMouseSelecting(), c.Band);
        QTest::mouseRelease(client, Qt::LeftButton, {}, overHeader);
        EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsDrawSelecting, tsDrawSelPending, tsLeftButtonDown}));
        EXPECT_EQ(w.Selection(), c.Selected);
        EXPECT_EQ(headerClicks, 0);
        QTest::mouseMove(client, w.LabelPoint(w.Node("N6")));
        EXPECT_EQ(w.Selection(), c.Selected) << "a move with no button held selects nothing";
        // The header's own clicks are as before.
        QWidget* strip = w.Tree->HeaderWidget();
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(50, strip->height() / 2));
        EXPECT_EQ(headerClicks, 1);
    }
}

// A press in the rows whose release never reaches them (a window that came up took it) leaves the header its own:
// the mouse moving over it with no button held is the header's again.
TEST(MouseInput, APressInTheRowsWhoseReleaseWentElsewhereLeavesTheHeaderItsMoves)
{
    TMouseTree w(4, QSize(220, 150));
    w.AddColumn("Name", 200);
    w.ShowHeader();
    w.Tree->Header()->SetOptions(w.Tree->Header()->Options() + hoHotTrack);
    QApplication::processEvents();
    QWidget* strip = w.Tree->HeaderWidget();
    const QPoint press = w.LabelPoint(w.Node("N1"));
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(press), QPointF(w.Tree->viewport()->mapToGlobal(press)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Tree->viewport(), &down);
    ASSERT_TRUE(w.Tree->TreeStates().Contains(tsLeftButtonDown));
    const QPoint over(50, strip->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(strip->mapToGlobal(over)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    EXPECT_EQ(w.Tree->Header()->Columns().HoverIndex(), 0);
}
