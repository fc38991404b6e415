// Rules dragged with the mouse in an editor: column and row resizes as one undo group each, Shift growing the table, percentages kept at 1 % or more, a cell editor that cannot close, and the dotted line shown while dragging.
#include "tests/richtext/tables/input/table_input_fixture.h"

namespace {

using TableRuleDragTest = TableInputTest;

// The rule between column Col - 1 and Col (row Row - 1 and Row) as the hit tests place it.
int ColRule(const TDVTableItemInfo& Table, int Col)
{
    int start = 0, rule = 0;
    Table.GetVRuleAt(Table.Fmt().ColStarts[Col] - 1, start, rule);
    return rule;
}

int RowRule(const TDVTableItemInfo& Table, int Row)
{
    int start = 0, rule = 0;
    Table.GetHRuleAt(Table.Fmt().RowStarts[Row] - 1, start, rule);
    return rule;
}

std::vector<int> Widths(const TDVTableItemInfo& Table)
{
    std::vector<int> widths;
    for (int c = 0; c < Table.ColCount(); ++c)
        widths.push_back(Table.Fmt().ColWidths[c]);
    return widths;
}

TEST_F(TableRuleDragTest, AColumnRuleDraggedRightWidensTheColumnAndKeepsTheNextOnesRightEdgeOrGrowsTheTable)
{
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "without Shift");
        TDVTableItemInfo& table = Build(TGrid::Plain);
        // Wider than their text, so that the cells take the widths they are given.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                table.Cells(r, c)->SetBestWidth(50 + 10 * c);
        Format();
        const std::vector<int> before = Widths(table);
        const int right1 = table.Fmt().ColStarts[1] + table.Fmt().ColWidths[1];
        const int width = table.Fmt().FWidth;
        const int middle = table.Fmt().RowStarts[1] + 3;
        const QPoint press = TablePoint(QPoint(ColRule(table, 1), middle));
        const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
        EXPECT_TRUE(RoundTrip([&] { Drag(press, press + QPoint(10, 0), keys); }));
        Format();
        std::vector<int> expected = before;
        expected[0] += 10;
        if (!shift)
            expected[1] -= 10;
        EXPECT_EQ(Widths(table), expected);
        if (shift) {
            EXPECT_EQ(table.Fmt().FWidth, width + 10);
        } else {
            EXPECT_EQ(table.Fmt().ColStarts[1] + table.Fmt().ColWidths[1], right1);
            EXPECT_EQ(table.Fmt().FWidth, width);
        }
        EXPECT_EQ(Data().CaptureMouseItem(), nullptr);
        EXPECT_FALSE(Data().UsingThisXorDrawing(&table));
    }
}

TEST_F(TableRuleDragTest, ARowRuleDraggedDownMakesTheRowTallerAndAReleaseWhereItStartedChangesNothing)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const int height0 = table.Fmt().RowHeights[0], height1 = table.Fmt().RowHeights[1];
    const QPoint press = TablePoint(QPoint(table.Fmt().ColStarts[1] + 3, RowRule(table, 1)));
    EXPECT_TRUE(RoundTrip([&] { Drag(press, press + QPoint(0, 10)); }));
    Format();
    EXPECT_EQ(table.Fmt().RowHeights[0], height0 + 10);
    EXPECT_EQ(table.Fmt().RowHeights[1], height1);

    int resized = 0;
    Edit->OnItemResize = [&](TCustomDVFormattedData*, int, int, int) { ++resized; };
    EXPECT_FALSE(RoundTrip([&] { Drag(press + QPoint(0, 10), press + QPoint(0, 10)); }));
    EXPECT_EQ(resized, 0);
    const QPoint colRule = TablePoint(QPoint(ColRule(table, 2), table.Fmt().RowStarts[2] + 3));
    Drag(colRule, colRule + QPoint(-4, 0));
    EXPECT_EQ(resized, 1);
}

TEST_F(TableRuleDragTest, PercentageColumnsStayPercentagesOfAtLeastOnePercent)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            table.Cells(r, c)->SetBestWidth(-25);
    Edit->resize(500, 300);
    Format();
    const QPoint press = TablePoint(QPoint(ColRule(table, 1), table.Fmt().RowStarts[1] + 3));
    struct TCase
    {
        int Move;
        int AtMost, AtLeast; // the percentage BestWidth of column 0 (negative)
    };
    for (const TCase& c : {TCase{40, -26, -99}, TCase{-1000, -1, -1}}) {
        SCOPED_TRACE(c.Move);
        EXPECT_TRUE(RoundTrip([&] { Drag(press, press + QPoint(c.Move, 0)); }));
        for (int r = 0; r < 4; ++r) {
            const int best = table.Cells(r, 0)->BestWidth();
            EXPECT_LE(best, c.AtMost);
            EXPECT_GE(best, c.AtLeast);
        }
        // No neighbour adjustment: column 1 keeps its percentage.
        EXPECT_EQ(table.Cells(0, 1)->BestWidth(), -25);
        Edit->Undo();
        Format();
    }
}

TEST_F(TableRuleDragTest, APercentageResizeOfATableWithNoRoomBesideItsBordersChangesNothing)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            table.Cells(r, c)->SetBestWidth(-25);
    Format();
    // The laid-out width all spacing and borders: nothing is left to share in percent.
    const int fixed = 3 * table.CellHSpacing() + 2 * (table.BorderWidth() + table.BorderHSpacing())
        + 8 * table.CellBorderWidth();
    table.Fmt().FWidth = fixed;
    const QByteArray before = DVF();
    const int groups = UndoGroups();
    table.ResizeCol(0, 10, false);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(UndoGroups(), groups);
}

// A table whose cell editor is busy with a selection of its own and cannot close.
class TBusyEditorTable : public TDVTableItemInfo
{
public:
    using TDVTableItemInfo::TDVTableItemInfo;
    void SaveInplace() override { throw EDVTableInplaceError("Cannot destroy cell inplace editor at this time"); }
};

TEST_F(TableRuleDragTest, NoDragStartsWhileTheCellEditorCannotClose)
{
    Edit->Clear();
    auto busy = std::make_unique<TBusyEditorTable>(2, 2, &Data());
    TDVTableItemInfo& table = *busy;
    Edit->AddItem(QString(), std::move(busy));
    Edit->resize(400, 300);
    Format();
    const std::vector<int> before = Widths(table);
    const QPoint press = TablePoint(QPoint(ColRule(table, 1), table.Fmt().RowStarts[0] + 3));
    Press(press);
    EXPECT_FALSE(Data().UsingThisXorDrawing(&table));
    Move(press + QPoint(10, 0));
    Release(press + QPoint(10, 0));
    Format();
    EXPECT_EQ(Widths(table), before);
    EXPECT_EQ(UndoGroups(), 0);
}

// The pixels of column X from Y1 to Y2 that differ between two images.
std::vector<int> ChangedRows(const QImage& A, const QImage& B, int X, int Y1, int Y2)
{
    std::vector<int> rows;
    for (int y = Y1; y < Y2; ++y)
        if (A.pixel(X, y) != B.pixel(X, y))
            rows.push_back(y);
    return rows;
}

TEST_F(TableRuleDragTest, TheDottedLineFollowsTheDragInvertingThreePixelsOfEveryEightAndGoesWithTheRelease)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    table.WriteBorderWidth(1);
    table.WriteCellBorderWidth(1);
    Format();
    const QImage before = Edit->viewport()->grab().toImage();
    const QPoint press = TablePoint(QPoint(ColRule(table, 2), table.Fmt().RowStarts[0] + 3));
    Press(press);
    Move(press + QPoint(15, 0));
    const QImage dragging = Edit->viewport()->grab().toImage();
    SaveScreenshot(dragging, QStringLiteral("table_rule_drag.png"));
    const int x = press.x() + 15;
    // From the top of the view: dots at 0, 2 and 4 of every 8 pixels, each the inverse of what lies under it.
    const std::vector<int> changed = ChangedRows(before, dragging, x, 0, 24);
    EXPECT_EQ(changed, (std::vector<int>{0, 2, 4, 8, 10, 12, 16, 18, 20}));
    for (int y : changed)
        EXPECT_EQ(dragging.pixel(x, y) & 0xffffff, ~before.pixel(x, y) & 0xffffff) << y;
    // Nothing but the line changed.
    EXPECT_TRUE(ChangedRows(before, dragging, x - 1, 0, before.height()).empty());
    // A move erases the line where it was and draws it at the new place.
    Move(press + QPoint(5, 0));
    const QImage moved = Edit->viewport()->grab().toImage();
    EXPECT_TRUE(ChangedRows(before, moved, x, 0, before.height()).empty());
    EXPECT_FALSE(ChangedRows(before, moved, press.x() + 5, 0, before.height()).empty());
    Release(press + QPoint(5, 0));
    Format();
    const QImage after = Edit->viewport()->grab().toImage();
    // The top margin above the table shows no dots any more.
    EXPECT_TRUE(ChangedRows(before, after, press.x() + 5, 0, 5).empty());
    EXPECT_FALSE(Data().UsingThisXorDrawing(&table));
}

} // namespace
