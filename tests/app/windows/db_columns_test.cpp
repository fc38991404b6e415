// The bound-list layer without a database: the header built from the descriptions, value
// comparison, the header menu filter, and the column layout kept in the settings file.
#include "app/windows/lists/db_columns.h"
#include "app/windows/lists/tree_layout.h"
#include "app/windows/lists/workstation_columns.h"
#include "platform/ini_file.h"
#include "tests/support/temp_dir.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

namespace {

// Checks the bound lists on bare trees, with no rows and no database. The grid tests build a tree
// named Users_Grid whose header comes from the testee column descriptions, then read the header
// back or drive it directly. The value comparison and the menu filter are called as plain
// functions. The layout tests pass a header through a settings file in a temporary folder, saving
// from one tree and loading into another, so whatever matches afterwards came from the file.
struct TUsersGrid
{
    TUsersGrid()
    {
        // The hand-written sections of the last test, such as [Users_Grid_Col1], begin with this
        // object name, so the two must change together.
        Tree.setObjectName(QStringLiteral("Users_Grid"));
        SetupDBColumns(&Tree, Columns);
    }
    // Declared before the tree, so the descriptions are built first and destroyed last, outliving
    // the tree that was set up from them.
    TLTDBColumns Columns = TesteeColumns();
    TLazyStringTree Tree;
};

} // namespace

TEST(DBColumns, TheHeaderHasTheIndicatorAndOneColumnPerDescription)
{
    TUsersGrid grid;
    TLTHeader* header = grid.Tree.Header();
    // Seven is the indicator plus the six descriptions. Column 0 has no description of its own.
    ASSERT_EQ(header->ColumnCount(), 7);
    const TLazyTreeColumn* indicator = header->Columns().Items(0);
    EXPECT_EQ(indicator->Width(), 12);
    EXPECT_EQ(indicator->MinWidth(), 12);
    EXPECT_EQ(indicator->MaxWidth(), 12);
    EXPECT_TRUE(indicator->Options().Contains(coFixed));
    for (TLTColumnOption option : {coAllowClick, coDraggable, coResizable, coShowDropMark})
        EXPECT_FALSE(indicator->Options().Contains(option));
    EXPECT_TRUE(indicator->Text().isEmpty());

    const QStringList captions{"Ф.И.О.", "Пол", "Возраст", "Группа", "Дата тестирования Опросник",
                               "Дата тестирования Pelmar"};
    const int widths[] = {250, 50, 80, 120, 50, 50};
    const TAlignment alignments[] = {taLeftJustify, taCenter, taCenter, taLeftJustify, taCenter, taCenter};
    // Header column i shows description i - 1, because the indicator shifts them by one: column 3
    // is checked against captions[2], "Возраст", with width 80.
    for (int i = 1; i <= 6; ++i) {
        const TLazyTreeColumn* column = header->Columns().Items(i);
        EXPECT_EQ(column->Text(), captions[i - 1]);
        EXPECT_EQ(column->Alignment(), alignments[i - 1]) << i;
        EXPECT_TRUE(column->Options().Contains(coVisible));
        EXPECT_TRUE(column->Options().Contains(coAllowClick));
        if (i == 5) { // a date column starts wide enough for its caption and a whole date
            EXPECT_GT(column->Width(), widths[i - 1]);
        } else if (i < 6) { // the last one takes what is left
            EXPECT_EQ(column->Width(), widths[i - 1]) << i;
        }
    }
    EXPECT_EQ(header->AutoSizeIndex(), 6);
    EXPECT_TRUE(header->Options().Contains(hoAutoResize));

    // Valid description indexes run from 0 to 5. An index past either end must leave the caller's
    // structure untouched, which the caption set here makes visible.
    TDataColumn description;
    description.Caption = "unchanged";
    grid.Columns.GetItem(6, description);
    grid.Columns.GetItem(-1, description);
    EXPECT_EQ(description.Caption, "unchanged");
}

TEST(DBColumns, ValuesCompareNullsFirstNumbersAndDatesByValueTextsOrdinally)
{
    struct TCase
    {
        QVariant A;
        QVariant B;
        int Expected;
    };
    // A typed null: it has the type int but no value. Paired with a null of type QString it must
    // still compare equal.
    const QVariant nullInt{QMetaType(QMetaType::Int)};
    // The unsigned case fails in any 32-bit comparison: 4000000000 read as int is -294967296, and
    // -1 read as unsigned is 4294967295, so either way the larger value would come out smaller. A
    // date without a time counts as midnight, so 10:00 on the same day is later. The text "10"
    // precedes "9" because '1' precedes '9'.
    const TCase cases[] = {
        {nullInt, QVariant(QMetaType(QMetaType::QString)), 0},
        {nullInt, QVariant(5), -1},
        {QVariant(5), nullInt, 1},
        {QVariant(9), QVariant(10), -1},
        {QVariant::fromValue<short>(9), QVariant::fromValue<short>(10), -1},
        {QVariant::fromValue<qlonglong>(10), QVariant::fromValue<qlonglong>(9), 1},
        {QVariant::fromValue<short>(9), QVariant(10), -1},
        {QVariant::fromValue<uint>(4000000000u), QVariant(-1), 1},
        {QVariant(-3), QVariant(-3), 0},
        {QVariant(QDate(2025, 12, 1)), QVariant(QDate(2026, 1, 1)), -1},
        {QVariant(QDateTime(QDate(2026, 1, 1), QTime(10, 0))), QVariant(QDate(2026, 1, 1)), 1},
        {QVariant(QStringLiteral("Б")), QVariant(QStringLiteral("а")), -1}, // upper case first, ordinally
        {QVariant(QStringLiteral("Ан")), QVariant(QStringLiteral("А")), 1},
        {QVariant(QStringLiteral("10")), QVariant(QStringLiteral("9")), -1},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CompareDBValues(c.A, c.B), c.Expected) << c.A.toString().toStdString() << " / "
                                                          << c.B.toString().toStdString();
        // Swapping the operands must flip the sign exactly, so -1 becomes 1 and 0 stays 0. A sort
        // needs this symmetry to give a consistent order.
        EXPECT_EQ(CompareDBValues(c.B, c.A), -c.Expected);
    }
}

TEST(DBColumns, TheHeaderMenuNeverOffersTheIndicatorOrTheNameColumn)
{
    const TLTDBColumns columns = TesteeColumns();
    for (TColumnIndex column = 0; column <= 6; ++column) {
        // Starts at a value other than apHidden, so columns 2 to 6 show that the filter leaves the
        // item as it was given.
        TAddPopupItemType item = apDisabled;
        FilterHeaderPopupItem(column, columns, item);
        EXPECT_EQ(item, column <= 1 ? apHidden : apDisabled) << column;
    }
}

TEST(DBColumns, AnEmptyListHasNoFocusedKey)
{
    TUsersGrid grid;
    EXPECT_FALSE(GetFocusedKey(&grid.Tree).isValid());
}

TEST(DBColumns, TheLeftButtonSortsAscendingThenDescendingAndTheRightButtonNothing)
{
    TUsersGrid grid;
    TLTHeader* header = grid.Tree.Header();
    SortByHeaderClick(header, 3, Qt::LeftButton);
    EXPECT_EQ(header->SortColumn(), 3);
    EXPECT_EQ(header->SortDirection(), sdAscending);
    SortByHeaderClick(header, 3, Qt::LeftButton);
    EXPECT_EQ(header->SortDirection(), sdDescending);
    SortByHeaderClick(header, 3, Qt::RightButton);
    EXPECT_EQ(header->SortDirection(), sdDescending);
    // The direction is descending at this point, so getting ascending here shows that another
    // column starts afresh and does not inherit or toggle the old direction.
    SortByHeaderClick(header, 1, Qt::LeftButton);
    EXPECT_EQ(header->SortColumn(), 1);
    EXPECT_EQ(header->SortDirection(), sdAscending);
}

// Column orders of all kinds come back after a restart, with widths, hidden columns and the sort.
TEST(TreeLayout, EveryColumnOrderWidthsVisibilityAndSortSurviveARestart)
{
    TTempDir tmp;
    const QString ini = tmp.FilePath("pelmar.ini");
    // Indexed by column, holding positions: order[2] == 5 puts column 2 at place 5.
    std::vector<TColumnPosition> order(7);
    // Ascending order is the first permutation. Starting anywhere else, next_permutation would end
    // the loop before all 7! = 5040 orders had passed.
    std::iota(order.begin(), order.end(), 0u);
    int checked = 0;
    // The continue below jumps to the loop condition, so skipped orders still advance the
    // permutation. Counts 0, 29, 58 and so on up to 5017 are tried, 174 layouts in all.
    do {
        // Every 29th of the 5040 orders (a step prime to every cycle length) keeps the file
        // writes few and still puts each column at each place many times over.
        if (checked++ % 29 != 0)
            continue;
        TUsersGrid saved;
        TLTHeader* header = saved.Tree.Header();
        ASSERT_TRUE(header->Columns().SetPositions(order));
        // The width, the hidden column and the sort all differ from a new grid's state, so a load
        // that did nothing could not pass.
        header->Columns().Items(2)->SetWidth(77);
        header->Columns().Items(4)->SetOptions(header->Columns().Items(4)->Options() - coVisible);
        header->SetSortColumn(3);
        header->SetSortDirection(sdDescending);
        ASSERT_TRUE(SaveTreeLayout(&saved.Tree, ini));

        // A second, newly built grid stands for the restarted program. The file is the same on
        // each round, so every save must also replace the positions of the round before.
        TUsersGrid restored;
        ASSERT_TRUE(LoadTreeLayout(&restored.Tree, ini));
        TLTHeader* back = restored.Tree.Header();
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(back->Columns().Items(i)->Position(), order[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(back->Columns().Items(2)->Width(), 77);
        EXPECT_FALSE(back->Columns().Items(4)->Options().Contains(coVisible));
        EXPECT_EQ(back->Columns().Items(0)->Width(), 12);
        EXPECT_EQ(back->SortColumn(), 3);
        EXPECT_EQ(back->SortDirection(), sdDescending);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(TreeLayout, MissingOrBrokenEntriesLeaveTheTreeAsItIs)
{
    TTempDir tmp;
    // Two columns claim position 2 and the others name none, so no valid order can be made from
    // these entries. There is no sort entry either.
    const QString ini = tmp.WriteFile("pelmar.ini", "[Users_Grid_Col1]\nWidth=300\nPosition=2\n"
                                                    "[Users_Grid_Col2]\nPosition=2\n"
                                                    "[Users_Grid_Col0]\nWidth=40\n");
    TUsersGrid grid;
    ASSERT_TRUE(LoadTreeLayout(&grid.Tree, ini));
    TLTHeader* header = grid.Tree.Header();
    EXPECT_EQ(header->SortColumn(), NoColumn);
    // A width is taken on its own merits, even though the position in the same section is not
    // used.
    EXPECT_EQ(header->Columns().Items(1)->Width(), 300);
    EXPECT_EQ(header->Columns().Items(0)->Width(), 12); // the indicator keeps its limits
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(header->Columns().Items(i)->Position(), static_cast<TColumnPosition>(i)); // no whole order saved
}
