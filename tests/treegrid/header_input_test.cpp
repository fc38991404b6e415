// Mouse input on a shown tree's header: splitter double click and drag, column dragging, header clicks and the
// column popup menu.
#include "input_fixture.h"

#include "treegrid/header/header_popup_menu.h"
#include "treegrid/input/popup_services.h"

#include <QAction>
#include <QMenu>

namespace {

// Columns Name (40), Group (80), Date (80), Score (60) under a 20-pixel header.
struct THeaderInputTree : TInputWindow
{
    THeaderInputTree() : TInputWindow(QSize(360, 160))
    {
        for (const auto& [caption, width] :
             std::initializer_list<std::pair<const char*, int>>{{"Name", 40}, {"Group", 80}, {"Date", 80}, {"Score", 60}})
            AddColumn(caption, width);
        ShowHeader();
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
    TMenuRecorder()
    {
        Previous = SetMenuPresenter([this](QMenu* menu, QPoint p) {
            Menu = menu;
            Where = p;
        });
    }
    ~TMenuRecorder() { SetMenuPresenter(Previous); }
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
    ASSERT_GT(fitted, 40);
    TInputWindow::DoubleClick(w.Strip, w.At(41));
    EXPECT_EQ(w.Header()->Columns()[0]->Width(), fitted);
    EXPECT_EQ(w.Header()->States(), THeaderStates()) << "no tracking is left behind";
}

TEST(HeaderInput, ADoubleClickFitsTheColumnAtItsSplitterAfterItMoved)
{
    THeaderInputTree w;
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
    w.Tree->OnAfterColumnWidthTracking = [&](TLTHeader*, TColumnIndex column) { tracked += column == 1 ? 1 : 100; };
    w.Header()->Columns()[1]->SetMaxWidth(100);
    QTest::mousePress(w.Strip, Qt::LeftButton, {}, w.At(118));
    EXPECT_TRUE(w.Header()->States().Contains(hsColumnWidthTrackPending)) << "2 pixels left of the edge";
    QTest::mouseMove(w.Strip, w.At(130));
    QTest::mouseMove(w.Strip, w.At(138));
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
    TInputWindow::DoubleClick(w.Strip, QPoint(100, header->Height() - 1));
    EXPECT_EQ(header->Height(), 20);
}

TEST(HeaderInput, AColumnDraggedOntoAnotherTakesItsPlace)
{
    THeaderInputTree w;
    for (int i = 0; i < 4; ++i)
        w.Header()->Columns()[i]->SetOptions(w.Header()->Columns()[i]->Options() + coDraggable);
    TColumnIndex dragged = NoColumn;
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
        EXPECT_EQ(image.GetDragImageRect(), start.translated(50, restricted ? 0 : 30)) << restricted;

        // The cell darkened by 50 (less the unit its preparation costs), evenly translucent.
        const QImage cell = w.Header()->ColumnDragImage(1).convertToFormat(QImage::Format_ARGB32);
        const QImage shown = image.BlendedImage();
        ASSERT_EQ(shown.size(), cell.size());
        for (const QPoint p : {QPoint(5, 5), QPoint(40, 10), QPoint(79, 19)}) {
            const auto darker = [](int c) { return std::max(0, ((c * 255) >> 8) - 50); };
            const QRgb c = cell.pixel(p);
            EXPECT_EQ(shown.pixel(p), qRgba(darker(qRed(c)), darker(qGreen(c)), darker(qBlue(c)), 140));
        }
        QTest::mouseRelease(w.Strip, Qt::LeftButton, {}, QPoint(150, 40));
        EXPECT_FALSE(image.IsVisible());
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
        recorder.Item("Group")->trigger();
        EXPECT_FALSE(w.Header()->IsColumnVisible(1));
        for (const char* caption : {"Name", "Date"}) {
            QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(10));
            recorder.Item(caption)->trigger();
        }
        EXPECT_EQ(changes, (std::vector<std::pair<TColumnIndex, bool>>{{1, false}, {0, false}, {2, false}}));
        // Only Score is left: its item may be unchecked only when hiding all is allowed.
        QTest::mouseClick(w.Strip, Qt::RightButton, {}, w.At(10));
        EXPECT_FALSE(recorder.Item("Group")->isChecked());
        EXPECT_TRUE(recorder.Item("Score")->isChecked());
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
    menu.OnAddHeaderPopupItem = [](TBaseLazyTree*, TColumnIndex column, TAddPopupItemType& cmd) {
        if (column == 3)
            cmd = apHidden;
        else if (column == 2)
            cmd = apDisabled;
    };
    w.Header()->SetPopupMenu(&menu);
    w.Header()->Columns()[0]->SetPosition(2);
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
