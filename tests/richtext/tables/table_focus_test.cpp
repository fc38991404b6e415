// Tab through a viewer that holds a table: the links and controls of the cells come in row order between the items around the table, backwards in reverse, a control that had the focus is where the walk goes on, and a focused link in a cell shows its focus rectangle.
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "tests/richtext/view/control/viewer_fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The viewer of the form holds the link "l1", a 2 × 3
// table and the link "l2". The table's cell (0, 1) holds an edit box "e01", cell (1, 0) "e10", and
// cell (0, 2), which spans both rows, the edit box "e02" and then the link "l02"; every cell starts
// with plain text.
class TableFocusTest : public ViewerFormTest
{
protected:
    TableFocusTest()
    {
        Sheet.TextStyles()[1].Jump = true;
        TDocViewDVData& doc = *Viewer->DVData();
        doc.AddNL(QStringLiteral("l1"), 1, 0);
        auto table = std::make_unique<TDVTableItemInfo>(2, 3, &doc);
        table->MergeCells(0, 2, 1, 2, true, false);
        Table = table.get();
        // In the document first, so that the cells' controls go onto the viewer.
        doc.AddItem(QString(), std::move(table));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                if (TDVTableCellData* cell = Table->Cells(r, c)) {
                    cell->Clear();
                    cell->AddNL(QStringLiteral("t"), 0, 0);
                }
        AddEdit(0, 1, "e01");
        AddEdit(1, 0, "e10");
        AddEdit(0, 2, "e02");
        Table->Cells(0, 2)->AddNL(QStringLiteral("l02"), 1, -1);
        doc.AddNL(QStringLiteral("l2"), 1, 0);
        ShowForm(400, 300);
    }
    void AddEdit(int Row, int Col, const char* Name)
    {
        auto edit = std::make_unique<QLineEdit>();
        edit->setObjectName(QString::fromLatin1(Name));
        Edits.push_back(edit.get());
        Table->Cells(Row, Col)->AddControlEx(Name, std::move(edit), -1, dvvaMiddle);
    }

    // What holds the focus inside the viewer: the name of the focused control or the text of the
    // focused link; "-" for none.
    std::string FocusedItem() const
    {
        TDocViewDVData& doc = *Viewer->DVData();
        TCustomDVFormattedData* data = doc.TopLevelFocusedDVData;
        const int itemNo = doc.TopLevelFocusedItemNo;
        if (!data || itemNo < 0)
            return "-";
        return data->GetItemText(itemNo).toStdString();
    }

    // Tab (Shift+Tab with Back) as the viewer receives it.
    void Tab(bool Back = false)
    {
        QKeyEvent event(
            QEvent::KeyPress, Back ? Qt::Key_Backtab : Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(Viewer, &event);
        QApplication::processEvents();
    }

    TDVTableItemInfo* Table = nullptr;
    std::vector<QLineEdit*> Edits;
};

TEST_F(TableFocusTest, TabVisitsTheCellsControlsAndLinksInRowOrderBetweenTheItemsAroundTheTable)
{
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const std::vector<std::string> forward = {"l1", "e01", "e02", "l02", "e10", "l2"};
    for (const std::string& expected : forward) {
        Tab();
        EXPECT_EQ(FocusedItem(), expected);
    }
    Tab();
    EXPECT_TRUE(After->hasFocus());
    EXPECT_EQ(FocusedItem(), "-");
    EXPECT_EQ(Table->FocusedCellRow(), -1);

    // Backwards from the end, the same stops in reverse.
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    for (auto it = forward.rbegin(); it != forward.rend(); ++it) {
        Tab(true);
        EXPECT_EQ(FocusedItem(), *it);
    }
    Tab(true);
    EXPECT_EQ(FocusedItem(), "-");
    EXPECT_EQ(Table->FocusedCellRow(), -1);
}

TEST_F(TableFocusTest, AControlInACellThatHadTheFocusIsWhereTheWalkGoesOn)
{
    // The focus comes back to the viewer from the edit box in cell (1, 0), as after a click in it.
    Viewer->DVData()->DoTabNavigation(false, Edits[1]);
    EXPECT_EQ(FocusedItem(), "l2");
    EXPECT_EQ(Table->FocusedCellRow(), -1);
    Viewer->DVData()->DoTabNavigation(true, Edits[1]);
    EXPECT_EQ(FocusedItem(), "l02");
    EXPECT_EQ(Table->FocusedCellRow(), 0);
    EXPECT_EQ(Table->FocusedCellCol(), 2);
    EXPECT_TRUE(Table->OwnsControl(Edits[2]));
    EXPECT_FALSE(Table->OwnsControl(Before));
    int row = -1, col = -1, itemNo = -1;
    ASSERT_TRUE(Table->GetCellWhichOwnsControl(Edits[2], row, col, itemNo));
    EXPECT_EQ(std::vector<int>({row, col, itemNo}), std::vector<int>({0, 2, 1}));
}

TEST_F(TableFocusTest, MoveFocusStepsThroughTheCellsAndAClearedFocusStartsAfresh)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> stops;
        TCustomDVData* topLevel = nullptr;
        int topLevelNo = -1;
        while (Table->MoveFocus(true, topLevel, topLevelNo)) {
            stops.push_back(topLevel->GetItemText(topLevelNo).toStdString());
            // The focus leaves the table halfway on the first round: the next walk starts anew.
            if (round == 0 && stops.size() == 2)
                break;
        }
        if (round == 0) {
            EXPECT_EQ(stops, std::vector<std::string>({"e01", "e02"}));
            Table->ClearFocus();
            EXPECT_EQ(Table->FocusedCellRow(), -1);
        } else {
            EXPECT_EQ(stops, std::vector<std::string>({"e01", "e02", "l02", "e10"}));
            EXPECT_EQ(Table->FocusedCellRow(), -1);
        }
    }
}

} // namespace

namespace {

TEST_F(TableFocusTest, ALinkInACellThatHasTheFocusShowsTheFocusRectangleAroundIt)
{
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const QImage before = Viewer->viewport()->grab().toImage();
    while (FocusedItem() != "l02" && FocusedItem() != "l2")
        Tab();
    ASSERT_EQ(FocusedItem(), "l02");
    // The edit box the walk went through took the keyboard; the viewer has it back, as after Tab there.
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(FocusedItem(), "l02");
    const QImage after = Viewer->viewport()->grab().toImage();
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(after.save(folder + QStringLiteral("/table_cell_link_focused.png")));
    }
    // One pixel outside the link's box, where the cell is otherwise blank.
    TCustomDVFormattedData* cell = Viewer->DVData()->TopLevelFocusedDVData;
    const TDVDrawLineInfo* link = cell->DrawItems()[cell->GetItem(2)->DrawItemNo];
    int cellLeft = 0, cellTop = 0;
    cell->GetOriginEx(cellLeft, cellTop);
    const int x = cellLeft + link->Left - 1 - Viewer->DVData()->GetHOffs();
    const int y = cellTop + link->Top + link->Height / 2 - Viewer->DVData()->GetVOffs();
    EXPECT_NE(before.pixelColor(x, y), after.pixelColor(x, y));
}

} // namespace
