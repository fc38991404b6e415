// Mouse input on a shown tree's header: splitter double click and drag, column dragging, header clicks, the
// column popup menu and the tree's own menu.
#include "input_fixture.h"

#include "treegrid/header/header_popup_menu.h"
#include "treegrid/input/popup_services.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <utility>
#include <vector>

namespace {

// Columns Name (40), Group (80), Date (80), Score (60) under a 20-pixel header.
struct THeaderInputTree : TInputWindow
{
    THeaderInputTree() : TInputWindow(QSize(360, 160))
    {
        // The widths put the column edges at 40, 120, 200 and 260; the x values in the tests below
        // are chosen around these. The window is 360 wide, so there is empty header to the right
        // of the last column.
        for (const auto& [caption, width] :
             std::initializer_list<std::pair<const char*, int>>{{"Name", 40}, {"Group", 80}, {"Date", 80}, {"Score", 60}})
            AddColumn(caption, width);
        ShowHeader();
        // The long name does not fit into 40 pixels, which gives the tests that fit column 0 to
        // its texts something to widen.
        Add(nullptr, {"Alexandrova-Petrovskaya", "First", "2026-01-02", "7"});
        Add(nullptr, {"Li", "Second", "2026-02-03", "5"});
        Show();
        Strip = Tree->HeaderWidget();
    }
    TLTHeader* Header() const { return Tree->Header(); }
    // A point of the header strip (its own coordinates).
    QPoint At(int x) const { return QPoint(x, 10); }

    QWidget* Strip = nullptr;
};

// Menus shown through the presenter are recorded, never executed.
struct TMenuRecorder
{
    // The presenter captures this, so a recorder must stay at its address and outlive every click
    // it is meant to catch. The presenter it replaces is kept and put back by the destructor.
    TMenuRecorder()
    {
        Previous = SetMenuPresenter([this](QMenu* menu, QPoint p) {
            Menu = menu;
            Where = p;
        });
    }
    ~TMenuRecorder() { SetMenuPresenter(Previous); }
    // Searches the menu recorded last, so a menu must have been shown before. It returns nullptr
    // for an unknown caption, which the callers here do not test before using the result.
    QAction* Item(const QString& text) const
    {
        for (QAction* item : Menu->actions())
            if (item->text() == text)
                return item;
        return nullptr;
    }
    QMenu* Menu = nullptr;
    QPoint Where;
    TMenuPresenter Previous;
};

} // namespace

TEST(HeaderInput, ADoubleClickOnASplitterFitsTheColumnToItsTexts)
{
    THeaderInputTree w;
    const int fitted = w.Tree->GetMaxColumnWidth(0);
    // Stops the test if the texts already fit into 40 pixels, since the column would then not have
    // to grow for the check below to pass.
    ASSERT_GT(fitted, 40);
    // x = 41 is one pixel beyond the edge at 40, already over column 1, yet the splitter belongs
    // to the column on its left.
    TInputWindow::DoubleClick(w.Strip, w.At(41));
    EXPECT_EQ(w.Header()->Columns()[0]->Width(), fitted);
    EXPECT_EQ(w.Header()->States(), THeaderStates()) << "no tracking is left behind";
}

TEST(HeaderInput, ADoubleClickFitsTheColumnAtItsSplitterAfterItMoved)
{
    THeaderInputTree w;
    // Group becomes the last column shown, so the order is 40, 80, 60, 30 with a total of 210. The
    // double click at 209 has to find it by its place on screen; Score, which has the last index,
    // must keep its 60 pixels.
    w.Header()->Columns()[1]->SetWidth(30);
    w.Header()->Columns()[1]->SetPosition(3);
    const int right = w.Header()->TotalWidth();
    TInputWindow::DoubleClick(w.Strip, w.At(right - 1));
    EXPECT_EQ(w.Header()->Columns()[1]->Width(), w.Tree->GetMaxColumnWidth(1));
    EXPECT_EQ(w.Header()->Columns()[3]->Width(), 60);
}

TEST(HeaderInput, DraggingASplitterResizesTheColumnWithinItsLimits)
{
    THeaderInputTree w;
    int tracked = 0;
    // Adds 1 for column 1 and 100 for any other, so a final count of 1 proves both a single event
    // and the right column.
    w.Tree->OnAfterColumnWidthTracking = [&](TLTHeader*, TColumnIndex column) { tracked += column == 1 ? 1 : 100; };
    w.Header()->Columns()[1]->SetMaxWidth(100);
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(118));
    EXPECT_TRUE(w.Header()->States().Contains(hsColumnWidthTrackPending)) << "2 pixels left of the edge";
    QTest::mouseMove(w.Strip, w.At(130));
    QTest::mouseMove(w.Strip, w.At(138));
    // The edge goes to the mouse itself: column 1 starts at 40, so x = 138 gives 98. The 2 pixels
    // between the press and the edge are not carried along. At x = 200 it would be 160, which the
    // maximum of 100 cuts.
    EXPECT_EQ(w.Header()->Columns()[1]->Width(), 98);
    QTest::mouseMove(w.Strip, w.At(200));
    EXPECT_EQ(w.Header()->Columns()[1]->Width(), 100) << "held at MaxWidth";
    QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, w.At(200));
    EXPECT_EQ(tracked, 1);
    EXPECT_TRUE(w.Header()->States().Empty());
    // 3 pixels left of an edge is a press on the column, not on its splitter.
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(37));
    EXPECT_FALSE(w.Header()->States().Intersects({hsColumnWidthTrackPending, hsColumnWidthTracking}));
    QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, w.At(37));
}

TEST(HeaderInput, EscapeEndsWidthTrackingAndKeepsTheWidthReached)
{
    THeaderInputTree w;
    int tracked = 0;
    w.Tree->OnAfterColumnWidthTracking = [&](TLTHeader*, TColumnIndex) { ++tracked; };
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(40));
    QTest::mouseMove(w.Strip, w.At(50));
    QTest::mouseMove(w.Strip, w.At(60));
    // The key goes to the tree, not to the strip the mouse was pressed on. Tracking has to end
    // there with its event raised once; the move to 90 and the release must neither widen the
    // column nor raise it again.
    QTest::keyClick(w.Tree, Qt::Key_Escape);
    EXPECT_EQ(tracked, 1);
    EXPECT_TRUE(w.Header()->States().Empty());
    QTest::mouseMove(w.Strip, w.At(90));
    QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, w.At(90));
    EXPECT_EQ(w.Header()->Columns()[0]->Width(), 60);
    EXPECT_EQ(tracked, 1);
}

TEST(HeaderInput, TheLowerBorderChangesTheHeightAndADoubleClickRestoresIt)
{
    THeaderInputTree w;
    TLTHeader* header = w.Header();
    header->SetOptions(header->Options() + hoHeightResize + hoHeightDblClickResize);
    // This is the height the double click at the end returns to, so it must be set before that and
    // differ from the 31 reached by dragging.
    header->SetDefaultHeight(20);
    int tracked = 0;
    w.Tree->OnAfterHeaderHeightTracking = [&](TLTHeader*) { ++tracked; };
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, QPoint(100, 19));
    EXPECT_TRUE(header->States().Contains(hsHeightTrackPending)) << "the strip's last rows are the border";
    QTest::mouseMove(w.Strip, QPoint(100, 24));
    QTest::mouseMove(w.Strip, QPoint(100, 31));
    EXPECT_EQ(header->Height(), 31);
    EXPECT_EQ(w.Strip->height(), 31);
    QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, QPoint(100, 31));
    EXPECT_EQ(tracked, 1);
    // The border moves with the height, so the double click aims at the last row of the header as
    // it is now, row 30, and not at row 19 again.
    TInputWindow::DoubleClick(w.Strip, QPoint(100, header->Height() - 1));
    EXPECT_EQ(header->Height(), 20);
}

TEST(HeaderInput, AColumnDraggedOntoAnotherTakesItsPlace)
{
    THeaderInputTree w;
    for (int i = 0; i < 4; ++i)
        w.Header()->Columns()[i]->SetOptions(w.Header()->Columns()[i]->Options() + coDraggable);
    TColumnIndex dragged = NoColumn;
    // 99 is no position in a header of four columns, so the 0 expected later can come only from
    // the event.
    TColumnPosition oldPosition = 99;
    w.Tree->OnHeaderDragged = [&](TLTHeader*, TColumnIndex column, TColumnPosition position) {
        dragged = column;
        oldPosition = position;
    };
    // Name (position 0) onto the right half of Date (position 2).
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(20));
    EXPECT_TRUE(w.Header()->States().Contains(hsDragPending));
    QTest::mouseMove(w.Strip, w.At(22));
    EXPECT_TRUE(w.Header()->States().Contains(hsDragPending)) << "within the drag threshold";
    QTest::mouseMove(w.Strip, w.At(100));
    EXPECT_TRUE(w.Header()->States().Contains(hsDragging));
    // Date covers 120 to 200 with its middle at 160, so 190 is in its right half and the dragged
    // column goes after it. That makes the order Group, Date, Name, Score.
    QTest::mouseMove(w.Strip, w.At(190));
    EXPECT_EQ(w.Header()->Columns().DropTarget(), 2);
    EXPECT_FALSE(w.Header()->Columns().DropBefore());
    QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, w.At(190));
    EXPECT_EQ(dragged, 0);
    EXPECT_EQ(oldPosition, 0u);
    EXPECT_EQ(w.Header()->Columns()[0]->Position(), 2u);
    EXPECT_EQ(w.Header()->Columns().PositionToIndex(), (std::vector<TColumnIndex>{1, 2, 0, 3}));
    // Dropped on the left half of Group (now at position 0): Score goes before it.
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(w.Header()->TotalWidth() - 20));
    QTest::mouseMove(w.Strip, w.At(150));
    QTest::mouseMove(w.Strip, w.At(10));
    QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, w.At(10));
    EXPECT_EQ(w.Header()->Columns().PositionToIndex(), (std::vector<TColumnIndex>{3, 1, 2, 0}));
}

TEST(HeaderInput, ADraggedColumnsPictureFollowsTheMouseAlongTheHeaderWhenRestricted)
{
    for (const bool restricted : {false, true}) {
        THeaderInputTree w;
        w.Header()->Columns()[1]->SetOptions(w.Header()->Columns()[1]->Options() + coDraggable);
        if (restricted)
            w.Header()->SetOptions(w.Header()->Options() + hoRestrictDrag);
        const TLTDragImage& image = w.Header()->DragImage();
        QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(60));
        QTest::mouseMove(w.Strip, w.At(100));
        ASSERT_TRUE(image.IsVisible()) << restricted;
        // Group's cell, where the header shows it.
        const QRect start = image.GetDragImageRect();
        EXPECT_EQ(start, QRect(w.Strip->mapToGlobal(QPoint(40, 0)), QSize(80, 20)));
        QTest::mouseMove(w.Strip, QPoint(150, 40));
        // Movement counts from the point where the picture appeared, (100, 10), not from the press
        // at 60. The mouse at (150, 40) therefore shifts it by 50 and 30, and a restricted drag
        // drops the vertical part.
        EXPECT_EQ(image.GetDragImageRect(), start.translated(50, restricted ? 0 : 30)) << restricted;

        // The cell darkened by 50 (less the unit its preparation costs), evenly translucent.
        const QImage cell = w.Header()->ColumnDragImage(1).convertToFormat(QImage::Format_ARGB32);
        const QImage shown = image.BlendedImage();
        ASSERT_EQ(shown.size(), cell.size());
        for (const QPoint p : {QPoint(5, 5), QPoint(40, 10), QPoint(79, 19)}) {
            // Follows one colour channel through the same integer steps: 255 becomes 65025 >> 8 =
            // 254 and then 204, while a dark 10 becomes 9 and is held at 0 instead of going
            // negative. The alpha is 140 for each pixel tested.
            const auto darker = [](int c) { return std::max(0, ((c * 255) >> 8) - 50); };
            const QRgb c = cell.pixel(p);
            EXPECT_EQ(shown.pixel(p), qRgba(darker(qRed(c)), darker(qGreen(c)), darker(qBlue(c)), 140));
        }
        QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, QPoint(150, 40));
        EXPECT_FALSE(image.IsVisible());
        // The release must clear the picture's rectangle as well as hide it, so no position is
        // left over from this drag.
        EXPECT_TRUE(image.GetDragImageRect().isNull());
    }
}

TEST(HeaderInput, AClickRaisesTheHeaderClickWithItsHitInfo)
{
    THeaderInputTree w;
    std::vector<TLTHeaderHitInfo> clicks;
    w.Tree->OnHeaderClick = [&](TLTHeader*, const TLTHeaderHitInfo& info) { clicks.push_back(info); };
    QTest::mouseClick(w.Strip, Qt::LeftButton, Qt::ShiftModifier, w.At(70));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Column, 1);
    EXPECT_EQ(clicks[0].X, 70);
    EXPECT_EQ(clicks[0].Y, 10) << "header coordinates";
    EXPECT_EQ(clicks[0].Button, Qt::LeftButton);
    EXPECT_EQ(clicks[0].Shift, Qt::ShiftModifier);
    EXPECT_EQ(clicks[0].HitPosition, TLTHeaderHitPositions(hhiOnColumn));
    EXPECT_EQ(w.Header()->Columns().ClickIndex(), 1);
    // Pressed on one column and released over another is no click on a column.
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(70));
    QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, w.At(150));
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1].Column, NoColumn);
    EXPECT_EQ(clicks[1].HitPosition, TLTHeaderHitPositions(hhiNoWhere));
    EXPECT_EQ(w.Selection(), "") << "header clicks never reach the rows";
}

TEST(HeaderInput, ThePopupMenuHidesAndShowsColumns)
{
    for (const bool allowHideAll : {false, true}) {
        SCOPED_TRACE(allowHideAll);
        THeaderInputTree w;
        TMenuRecorder recorder;
        TLTHeaderPopupMenu menu;
        if (allowHideAll)
            menu.SetOptions({poAllowHideAll});
        std::vector<std::pair<TColumnIndex, bool>> changes;
        menu.OnColumnChange = [&](TBaseLazyTree*, TColumnIndex column, bool visible) {
            changes.push_back({column, visible});
        };
        w.Header()->SetPopupMenu(&menu);
        QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(70));
        ASSERT_EQ(recorder.Menu, &menu);
        EXPECT_EQ(recorder.Where, w.Strip->mapToGlobal(w.At(70)));
        ASSERT_EQ(menu.actions().size(), 4);
        // Triggering the action stands in for picking the item, since the recorder never opens the
        // menu.
        recorder.Item("Group")->trigger();
        EXPECT_FALSE(w.Header()->IsColumnVisible(1));
        // Both clicks at x = 10 hit whichever column is leftmost at that moment, first Name and
        // then Date. The items are looked up again after each right click instead of being kept
        // from an earlier showing.
        for (const char* caption : {"Name", "Date"}) {
            QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(10));
            recorder.Item(caption)->trigger();
        }
        EXPECT_EQ(changes, (std::vector<std::pair<TColumnIndex, bool>>{{1, false}, {0, false}, {2, false}}));
        // Only Score is left: its item may be unchecked only when hiding all is allowed.
        QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(10));
        EXPECT_FALSE(recorder.Item("Group")->isChecked());
        EXPECT_TRUE(recorder.Item("Score")->isChecked());
        // The last visible column's item stays checked in both rounds; the option decides whether
        // it can be used. Showing Group again below works with either setting.
        EXPECT_EQ(recorder.Item("Score")->isEnabled(), allowHideAll);
        recorder.Item("Group")->trigger();
        EXPECT_TRUE(w.Header()->IsColumnVisible(1));
        EXPECT_EQ(changes.back(), std::make_pair(TColumnIndex(1), true));
    }
}

TEST(HeaderInput, ThePopupMenuListsColumnsInPositionOrderOrByIndex)
{
    THeaderInputTree w;
    TMenuRecorder recorder;
    TLTHeaderPopupMenu menu;
    // Leaves cmd untouched for the other columns, so Name and Group appear as normal items. A
    // hidden item is missing from the menu, a disabled one is listed but cannot be chosen.
    menu.OnAddHeaderPopupItem = [](TBaseLazyTree*, TColumnIndex column, TAddPopupItemType& cmd) {
        if (column == 3)
            cmd = apHidden;
        else if (column == 2)
            cmd = apDisabled;
    };
    w.Header()->SetPopupMenu(&menu);
    w.Header()->Columns()[0]->SetPosition(2);
    // Joins the captions in menu order and marks disabled items with "-", so one string checks
    // order, omissions and state together.
    auto captions = [&] {
        QStringList list;
        for (QAction* item : menu.actions())
            list << item->text() + (item->isEnabled() ? "" : "-");
        return list.join(',');
    };
    QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(10));
    EXPECT_EQ(captions(), "Group,Date-,Name");
    // As the user sees it: the menu open below the click.
    w.Header()->Columns()[1]->SetOptions(w.Header()->Columns()[1]->Options() - coVisible);
    QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(10));
    menu.popup(recorder.Where);
    QApplication::processEvents();
    TInputWindow::Save(w.Picture({&menu}), QStringLiteral("tree_header_menu.png"));
    menu.hide();
    w.Header()->Columns()[1]->SetOptions(w.Header()->Columns()[1]->Options() + coVisible);
    menu.SetOptions({poOriginalOrder});
    QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(10));
    EXPECT_EQ(captions(), "Name,Group,Date-");
}

// A dragged column's picture starts where the header shows the column and shows its cell as painted, and the drop
// side follows the middle of the target's cell as shown: scrolled sideways in both reading directions, and right to
// left with the columns at the header's right end.
TEST(HeaderInput, ADraggedColumnStartsWhereItIsShownAndDropsBesideTheMiddleShown)
{
    struct TCase
    {
        const char* What;
        Qt::LayoutDirection Direction;
        int Width; // of each column
        int ShownFrom; // the distance from the content's left end the client shows
    };
    // Four columns of 200 make 800 pixels, more than the window, so the content can be scrolled by
    // 150. Four of 60 make 240, which leaves free room in the header and nothing to scroll.
    const TCase cases[] = {
        {"left to right, scrolled sideways", Qt::LeftToRight, 200, 150},
        {"right to left, scrolled sideways", Qt::RightToLeft, 200, 150},
        {"right to left, at the right end", Qt::RightToLeft, 60, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        THeaderInputTree w;
        w.Tree->setLayoutDirection(c.Direction);
        TLazyTreeColumns& columns = w.Header()->Columns();
        for (TColumnIndex i = 0; i < columns.Count(); ++i) {
            columns[i]->SetWidth(c.Width);
            columns[i]->SetOptions(columns[i]->Options() + coDraggable);
        }
        QApplication::processEvents();
        w.ScrollFromLeftEnd(c.ShownFrom);
        QApplication::processEvents();
        // Guards the set-up: without the intended offset, the cases would no longer test scrolled
        // columns. In the first case column 1 lies at 200 to 400 in the content and so is shown at
        // 50 to 250.
        ASSERT_EQ(w.Tree->EffectiveOffsetX(), c.ShownFrom);
        int left = 0, right = 0;
        columns.GetColumnBounds(1, left, right);
        ASSERT_GT(left, 0);
        // The cell as the header shows it, before anything is pressed.
        const QImage shownCell =
            w.Strip->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(QRect(left, 0, right - left, 20));
        EXPECT_EQ(w.Header()->ColumnDragImage(1).convertToFormat(QImage::Format_RGB32), shownCell);

        const TLTDragImage& image = w.Header()->DragImage();
        QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(left + 10));
        QTest::mouseMove(w.Strip, w.At(left + 40));
        ASSERT_TRUE(image.IsVisible());
        EXPECT_EQ(image.GetDragImageRect(), QRect(w.Strip->mapToGlobal(QPoint(left, 0)), QSize(right - left, 20)));
        // Just left of the middle of column 2's cell: before it; just right of it: after it.
        int targetLeft = 0, targetRight = 0;
        columns.GetColumnBounds(2, targetLeft, targetRight);
        // The middle comes from the bounds as shown, scroll offset included. Testing 3 pixels to
        // either side would reveal a middle computed from unscrolled positions or from the other
        // reading direction.
        const int middle = (targetLeft + targetRight) / 2;
        ASSERT_LT(middle, w.Strip->width());
        QTest::mouseMove(w.Strip, w.At(middle - 3));
        EXPECT_EQ(columns.DropTarget(), 2);
        EXPECT_TRUE(columns.DropBefore());
        QTest::mouseMove(w.Strip, w.At(middle + 3));
        EXPECT_EQ(columns.DropTarget(), 2);
        EXPECT_FALSE(columns.DropBefore());
        QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, w.At(middle + 3));
        // The expected order is the same in all cases: a drop right of the middle puts the column
        // after its target, in right-to-left layout too.
        EXPECT_EQ(columns.PositionToIndex(), (std::vector<TColumnIndex>{0, 2, 1, 3}));
    }
}

// Menus destroyed before the tree are let go of: the header's and the tree's own read none, and right clicks on the
// header and on a node show nothing (and touch no freed menu).
TEST(HeaderInput, MenusDestroyedFirstAreLetGoOfByTheHeaderAndTheTree)
{
    THeaderInputTree w;
    TMenuRecorder recorder;
    auto headerMenu = std::make_unique<TLTHeaderPopupMenu>();
    auto treeMenu = std::make_unique<QMenu>();
    w.Header()->SetPopupMenu(headerMenu.get());
    w.Tree->SetPopupMenu(treeMenu.get());
    // Shows that both menus were really registered; otherwise the null pointers checked after the
    // reset would prove nothing.
    ASSERT_EQ(w.Header()->PopupMenu(), headerMenu.get());
    ASSERT_EQ(w.Tree->PopupMenu(), treeMenu.get());
    // The menus go while the tree is alive, which is the order under test. A pointer kept to
    // either would be dangling by the time of the right clicks below.
    headerMenu.reset();
    treeMenu.reset();
    EXPECT_EQ(w.Header()->PopupMenu(), nullptr);
    EXPECT_EQ(w.Tree->PopupMenu(), nullptr);
    QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(70));
    QTest::mouseClick(w.Tree->viewport(), Qt::RightButton, {}, w.LabelPoint(w.Node("Li"), 1));
    EXPECT_EQ(recorder.Menu, nullptr);
}

// The tree's own menu pops up at a right click that shows no node menu, and at the menu key; a node's menu from
// the popup event takes the click instead.
TEST(HeaderInput, TheTreesOwnMenuShowsWhereNoNodeMenuDoes)
{
    THeaderInputTree w;
    TMenuRecorder recorder;
    QMenu own;
    QMenu nodeMenu;
    w.Tree->SetPopupMenu(&own);
    // Sets a menu for "Li" and leaves the argument alone for any other node, which is how the tree
    // learns that its own menu should be used.
    w.Tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex, QPoint, bool&, QMenu*& menu) {
        if (node == w.Node("Li"))
            menu = &nodeMenu;
    };
    struct TClick
    {
        const char* What;
        std::function<QPoint()> Where;
        QMenu* Expected;
    };
    const TClick clicks[] = {
        {"a node with a menu", [&] { return w.LabelPoint(w.Node("Li"), 1); }, &nodeMenu},
        {"a node without one", [&] { return w.LabelPoint(w.Node("Alexandrova-Petrovskaya"), 1); }, &own},
        {"below the rows", [&] { return QPoint(20, w.Tree->viewport()->height() - 5); }, &own},
    };
    for (const TClick& c : clicks) {
        SCOPED_TRACE(c.What);
        // Cleared before each click, so that a click showing no menu cannot pass on what the
        // previous one recorded.
        recorder.Menu = nullptr;
        const QPoint p = c.Where();
        QTest::mouseClick(w.Tree->viewport(), Qt::RightButton, {}, p);
        EXPECT_EQ(recorder.Menu, c.Expected);
        EXPECT_EQ(recorder.Where, w.Tree->viewport()->mapToGlobal(p));
    }
    recorder.Menu = nullptr;
    QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(70));
    EXPECT_EQ(recorder.Menu, nullptr) << "the header shows its own menus only";
    // The menu key has no mouse position to go by, so the focused node decides: first one without
    // a menu of its own, then one with it.
    w.Tree->SetFocusedNode(w.Node("Alexandrova-Petrovskaya"));
    QTest::keyClick(w.Tree, Qt::Key_Menu);
    EXPECT_EQ(recorder.Menu, &own);
    w.Tree->SetFocusedNode(w.Node("Li"));
    QTest::keyClick(w.Tree, Qt::Key_Menu);
    EXPECT_EQ(recorder.Menu, &nodeMenu);
}

// A right click asks the popup event for the node under it with its column; below the rows there is no node, and
// the tree's menu is asked for once, for no column, whichever column the click is in. The header asks for its
// column's menu.
TEST(HeaderInput, APopupBelowTheRowsIsAskedForNoColumn)
{
    THeaderInputTree w;
    TMenuRecorder recorder;
    std::vector<std::pair<std::string, TColumnIndex>> asked;
    // Records each request and sets no menu, so every entry comes from the event alone. NameOf
    // gives "-" where there is no node.
    w.Tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex column, QPoint, bool&, QMenu*&) {
        asked.emplace_back(w.NameOf(node).toStdString(), column);
    };
    const int belowRows = w.Tree->viewport()->height() - 5;
    struct TClick
    {
        const char* What;
        QWidget* Widget;
        QPoint Where;
        std::vector<std::pair<std::string, TColumnIndex>> Asked;
    };
    // With edges at 40, 120, 200 and 260, the x values 20, 60 and 230 below the rows lie in
    // columns 0, 1 and 3, and each must still be reported as NoColumn. The header click has no
    // node either but keeps its column, 1.
    const TClick clicks[] = {
        {"on a cell of column 1", w.Tree->viewport(), w.LabelPoint(w.Node("Li"), 1), {{"Li", 1}}},
        {"below the rows in column 0", w.Tree->viewport(), QPoint(20, belowRows), {{"-", NoColumn}}},
        {"below the rows in column 1", w.Tree->viewport(), QPoint(60, belowRows), {{"-", NoColumn}}},
        {"below the rows in column 3", w.Tree->viewport(), QPoint(230, belowRows), {{"-", NoColumn}}},
        {"on the header over column 1", w.Strip, w.At(60), {{"-", 1}}},
    };
    for (const TClick& c : clicks) {
        SCOPED_TRACE(c.What);
        asked.clear();
        QTest::mouseClick(c.Widget, Qt::RightButton, {}, c.Where);
        // Comparing the whole list checks the number of requests too: a second one for the same
        // click would make it fail.
        EXPECT_EQ(asked, c.Asked);
    }
}
