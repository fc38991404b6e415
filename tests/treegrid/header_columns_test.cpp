// Header columns and header logic: edges, hit tests, limits, positions, width distribution, height limits.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/header/lt_header.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Window services for a tree without a real window. It keeps pointers to the size and the window
// flag instead of copies, so a test can change either one after the tree has taken ownership of
// this object. Both targets must outlive the tree.
class TSizedWindow : public TLazyTreeWindow
{
public:
    TSizedWindow(TBaseLazyTree* tree, QSize* size, bool* hasWindow)
        : TLazyTreeWindow(tree), FSize(size), FHasWindow(hasWindow) {}
    bool HasWindow() const override { return *FHasWindow; }
    QSize ClientSize() const override { return *FSize; }
    int HorizontalScrollBarHeight() const override { return 16; }
    void Invalidate(const QRect&) override {}
    void UpdateNow() override {}
    void SetRedraw(bool) override {}
    // Answers with the position kept within 0 to maximum - page. The inner max holds the upper
    // bound at 0 when the page is larger than the range: a maximum of 100 with a page of 300 gives
    // 0, where std::clamp with an upper bound of -200 would be undefined.
    int SetScrollBar(Qt::Orientation, int maximum, int page, int position, bool, bool) override
    {
        return std::clamp(position, 0, std::max(0, maximum - page));
    }

private:
    QSize* FSize;
    bool* FHasWindow;
};

class THeaderTree : public TBaseLazyTree
{
public:
    std::vector<TColumnIndex> Resized;
    // Replaces the base handler, so a resize is noted here by column index and goes no further.
    // Repeated resizes of one column add repeated entries.
    void DoColumnResize(TColumnIndex column) override { Resized.push_back(column); }
};

class HeaderTest : public ::testing::Test
{
protected:
    // The body runs after all members are initialised, so FHeader's nullptr is overwritten here.
    // The services get the addresses of FClient and FHasWindow, which later changes in a test
    // reach directly.
    HeaderTest()
    {
        FTree.SetWindowServices(std::make_unique<TSizedWindow>(&FTree, &FClient, &FHasWindow));
        FHeader = FTree.Header();
    }
    TLazyTreeColumns& columns() { return FHeader->Columns(); }
    // Each width passes through SetWidth and therefore through the column's limits: with the
    // default minimum of 10, a narrower request would come out as 10.
    void AddColumns(std::initializer_list<int> widths)
    {
        for (int w : widths)
            columns().Add()->SetWidth(w);
    }
    // Lists the widths by column index, not in display order, and includes hidden columns.
    std::vector<int> Widths()
    {
        std::vector<int> out;
        for (int i = 0; i < columns().Count(); ++i)
            out.push_back(columns()[i]->Width());
        return out;
    }
    // Options() is changed as a copy and written back through SetOptions, so that the column
    // reacts to the change as it would for any caller.
    void SetOption(int index, TLTColumnOption option, bool on)
    {
        TLTColumnOptions o = columns()[index]->Options();
        o.Set(option, on);
        columns()[index]->SetOptions(o);
    }

    // FClient and FHasWindow must stay declared before FTree. Members are destroyed in reverse
    // order, so the tree and the window services it owns go first, while the pointers they hold
    // are still valid.
    QSize FClient{300, 133};
    // Starts without a window. Tests whose limits or fitted widths depend on the client size
    // switch this on first.
    bool FHasWindow = false;
    THeaderTree FTree;
    TLTHeader* FHeader = nullptr;
};

TEST_F(HeaderTest, DefaultsOfHeaderAndColumns)
{
    ASSERT_NE(FHeader, nullptr);
    EXPECT_EQ(FHeader->Height(), 17);
    EXPECT_EQ(FHeader->Options().Bits(), 522u);
    EXPECT_EQ(FHeader->Style(), hsThickButtons);
    EXPECT_EQ(FHeader->Background(), clBtnFace);
    EXPECT_EQ(FHeader->SortColumn(), NoColumn);
    EXPECT_EQ(FHeader->MainColumn(), NoColumn);
    TLazyTreeColumn* c = columns().Add();
    EXPECT_EQ(c->Width(), 50);
    EXPECT_EQ(c->MinWidth(), 10);
    EXPECT_EQ(c->MaxWidth(), 10000);
    EXPECT_EQ(c->Options().Bits(), 2303u);
    EXPECT_EQ(c->Margin(), 4);
    EXPECT_EQ(c->Position(), 0u);
    EXPECT_EQ(columns().Add()->Position(), 1u);
    // Adding the first column is enough to turn the main column from NoColumn into 0; the second
    // column leaves it there.
    EXPECT_EQ(FHeader->MainColumn(), 0);
}

TEST_F(HeaderTest, WithoutColumns)
{
    EXPECT_EQ(columns().GetFirstVisibleColumn(), InvalidColumn);
    EXPECT_EQ(columns().GetLastVisibleColumn(), InvalidColumn);
    EXPECT_EQ(columns().ColumnFromPosition(QPoint(5, 5)), InvalidColumn);
    EXPECT_EQ(columns().TotalWidth(), 0);
    EXPECT_EQ(columns().GetScrollWidth(), FTree.Indent());
    // Both start at -1, a value the call must not leave behind: NoColumn has to yield the whole
    // client width, 0 to 300.
    int left = -1, right = -1;
    columns().GetColumnBounds(NoColumn, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 300);
    FHeader->SetMainColumn(3);
    EXPECT_EQ(FHeader->MainColumn(), NoColumn);
}

// The hidden column keeps a left edge but takes no room: columns 1 and 2 both start at 50, and the
// total is 50 + 60 = 110.
TEST_F(HeaderTest, LeftEdgesTotalWidthAndHitTestsWithAHiddenColumn)
{
    AddColumns({50, 80, 60});
    SetOption(1, coVisible, false);
    EXPECT_EQ(columns()[0]->Left(), 0);
    EXPECT_EQ(columns()[1]->Left(), 50);
    EXPECT_EQ(columns()[2]->Left(), 50);
    EXPECT_EQ(columns().TotalWidth(), 110);
    // A column owns its left edge but not its right one: x = 49 is still column 0, x = 50 is
    // already column 2, and x = 110 lies past the end. Negative coordinates hit nothing.
    struct TCase
    {
        int x;
        int y;
        TColumnIndex expected;
    } cases[] = {{0, 0, 0}, {49, 3, 0}, {50, 3, 2}, {60, 3, 2}, {109, 3, 2}, {110, 3, InvalidColumn},
                 {-1, 3, InvalidColumn}, {5, -1, InvalidColumn}};
    for (const TCase& c : cases)
        EXPECT_EQ(columns().ColumnFromPosition(QPoint(c.x, c.y)), c.expected) << c.x << "," << c.y;
    int left = 0, right = 0;
    EXPECT_EQ(columns().ColumnAndBoundsAt(QPoint(70, 0), left, right), 2);
    EXPECT_EQ(left, 50);
    EXPECT_EQ(right, 110);
    EXPECT_EQ(FHeader->ColumnFromPosition(20, left, right), 0);
    EXPECT_EQ(columns().GetFirstVisibleColumn(), 0);
    EXPECT_EQ(columns().GetLastVisibleColumn(), 2);
    EXPECT_EQ(columns().GetNextVisibleColumn(0), 2);
    EXPECT_EQ(columns().GetPreviousVisibleColumn(2), 0);
    // GetNextColumn counts hidden columns, so it gives 1 where GetNextVisibleColumn gave 2.
    // Neither direction wraps round at the ends.
    EXPECT_EQ(columns().GetNextColumn(0), 1);
    EXPECT_EQ(columns().GetNextColumn(2), InvalidColumn);
    EXPECT_EQ(columns().GetPreviousColumn(0), InvalidColumn);
    // The average of the two visible widths, (50 + 60) / 2. Counting the hidden 80 would give 63.
    EXPECT_EQ(columns().GetScrollWidth(), 55);
    // The last column hidden: the total ends at the nearest visible one before it.
    SetOption(1, coVisible, true);
    SetOption(2, coVisible, false);
    EXPECT_EQ(columns().TotalWidth(), 130);
    // Column 0 is still visible but no longer focusable, so a search limited to focusable columns
    // passes over it.
    SetOption(0, coAllowFocus, false);
    EXPECT_EQ(columns().GetFirstVisibleColumn(true), 1);
    EXPECT_EQ(FHeader->FirstVisibleFocusableColumn(), 1);
}

TEST_F(HeaderTest, WidthLimits)
{
    AddColumns({50});
    TLazyTreeColumn* c = columns()[0];
    // Requests outside the limits are moved to the nearest limit, not refused. LastWidth keeps the
    // 50 that was in force before the change.
    c->SetWidth(5);
    EXPECT_EQ(c->Width(), 10);
    EXPECT_EQ(c->LastWidth(), 50);
    c->SetWidth(20000);
    EXPECT_EQ(c->Width(), 10000);
    // Lowering the maximum below the current width shrinks the column at once, from 10000 to 300.
    c->SetMaxWidth(300);
    EXPECT_EQ(c->Width(), 300);
    // The minimum gives way to the maximum here, and the maximum gives way to the minimum below.
    // Whichever limit is being set is the one adjusted, so the two never cross.
    c->SetMinWidth(20000);
    EXPECT_EQ(c->MinWidth(), 300);
    c->SetMaxWidth(100);
    EXPECT_EQ(c->MaxWidth(), 300); // never below the minimum
    c->SetMinWidth(-5);
    EXPECT_EQ(c->MinWidth(), 0);
    c->SetMargin(-1);
    EXPECT_EQ(c->Margin(), 4);
}

// Lefts in display order and the right end of the last column, as the tree paints and scrolls them.
std::vector<long long> Edges(TLazyTreeColumns& columns)
{
    // Expected edges are summed in 64 bits, so the results are held in the same type and compared
    // without an int sum overflowing on the test's side.
    std::vector<long long> out;
    for (TColumnIndex index : columns.PositionToIndex()) {
        int left = 0, right = 0;
        columns[index]->GetUnscrolledBounds(left, right);
        out.push_back(left);
    }
    out.push_back(columns.TotalWidth());
    return out;
}

TEST_F(HeaderTest, TheWidestColumnsKeepTheirEdgesInRange)
{
    // One column as wide as int allows: the width stops at the widest a column can be.
    AddColumns({200, 50, 50});
    // The column's own maximum is capped as well, so MaxWidth reads back as MaxColumnWidth and not
    // as INT_MAX.
    columns()[1]->SetMaxWidth(INT_MAX);
    columns()[1]->SetWidth(INT_MAX);
    EXPECT_EQ(columns()[1]->MaxWidth(), MaxColumnWidth);
    EXPECT_EQ(Widths(), (std::vector<int>{200, MaxColumnWidth, 50}));
    EXPECT_EQ(Edges(columns()), (std::vector<long long>{0, 200, 200LL + MaxColumnWidth, 250LL + MaxColumnWidth}));
    EXPECT_EQ(columns().ColumnFromPosition(QPoint(200 + MaxColumnWidth - 1, 3), false), 1);
    EXPECT_EQ(columns().ColumnFromPosition(QPoint(200 + MaxColumnWidth, 3), false), 2);
    // A new column never takes more than its limits allow from the default width.
    columns().SetDefaultWidth(INT_MAX);
    EXPECT_EQ(columns().Add()->Width(), 10000);
    columns().SetDefaultWidth(-7);
    EXPECT_EQ(columns().Add()->Width(), 10);
}

TEST_F(HeaderTest, ColumnsWiderTogetherThanIntStopAtTheExtent)
{
    // 200 columns of the widest width span 3.4 billion pixels: the ones past the extent start at its end.
    constexpr int count = 200;
    columns().BeginUpdate();
    for (int i = 0; i < count; ++i) {
        TLazyTreeColumn* c = columns().Add();
        c->SetMaxWidth(INT_MAX);
        c->SetWidth(INT_MAX);
    }
    columns().EndUpdate();
    std::vector<long long> expected;
    for (long long i = 0; i < count; ++i)
        expected.push_back(std::min(i * MaxColumnWidth, static_cast<long long>(MaxColumnsExtent)));
    expected.push_back(MaxColumnsExtent);
    EXPECT_EQ(Edges(columns()), expected);
    // The scroll width of 200 equal columns is still one column's width, although the total they
    // report stops at the extent. Dividing that cut total by 200 would give less.
    EXPECT_EQ(columns().GetScrollWidth(), MaxColumnWidth);
    // The checks below need the extent to be a whole multiple of MaxColumnWidth: the column found
    // here has to start at last * MaxColumnWidth and end exactly at the extent.
    const int last = MaxColumnsExtent / MaxColumnWidth - 1; // the last column that ends within the extent
    EXPECT_EQ(columns().ColumnFromPosition(QPoint(MaxColumnsExtent - 1, 3), false), last);
    int left = 0, right = 0;
    EXPECT_EQ(columns().ColumnAndBoundsAt(QPoint(MaxColumnsExtent - 1, 0), left, right, false), last);
    EXPECT_EQ(left, last * MaxColumnWidth);
    EXPECT_EQ(right, MaxColumnsExtent);
    EXPECT_EQ(columns().ColumnFromPosition(QPoint(MaxColumnsExtent, 3), false), last + 1);
    EXPECT_EQ(columns().ColumnFromPosition(QPoint(INT_MAX, 3), false), InvalidColumn) << "past the last edge";

    // Shrinking them all by 1,000 pixels spreads the change: 5 pixels each.
    EXPECT_EQ(FHeader->ResizeColumns(-1000, 0, count - 1), -1000);
    EXPECT_EQ(Widths(), std::vector<int>(count, MaxColumnWidth - 5));
    // The auto-size column has no room left beside the others: it takes its minimum.
    columns().Add();
    FHeader->SetAutoSizeIndex(count);
    FHeader->SetOptions(FHeader->Options() + TLTHeaderOptions(hoAutoResize));
    EXPECT_EQ(columns()[count]->Width(), 10);
    // Fixed, they fill the fixed area up to the extent, and a fixed column keeps its width.
    for (int i = 0; i < count; ++i)
        SetOption(i, coFixed, true);
    EXPECT_EQ(columns().GetVisibleFixedWidth(), MaxColumnsExtent);
    columns()[0]->SetWidth(MaxColumnWidth - 6);
    EXPECT_EQ(columns()[0]->Width(), MaxColumnWidth - 6);
}

TEST_F(HeaderTest, FixedColumnsAreLimitedByTheFixedAreaPercentages)
{
    FHasWindow = true;
    AddColumns({50, 50, 50});
    SetOption(0, coFixed, true);
    // Without a window there would be no client width to take a percentage of, which is why
    // FHasWindow is set before the limit. The 100 asked for next is cut to these 60 pixels.
    FHeader->FixedAreaConstraints().SetMaxWidthPercent(20); // 60 of 300 pixels
    columns()[0]->SetWidth(100);
    EXPECT_EQ(columns()[0]->Width(), 60);
    FHeader->FixedAreaConstraints().SetMinWidthPercent(30); // raises the maximum to 30 as well
    EXPECT_EQ(FHeader->FixedAreaConstraints().MaxWidthPercent(), 30);
    EXPECT_EQ(columns()[0]->Width(), 90); // applied at once: the fixed area grew to 30 %
}

// Making column 3 visible is not itself limited, so the fixed area can exceed its 120 pixels. The
// other three fixed columns then take 40 + 40 + 60 = 140, which leaves -20 for column 0. The
// result stops at 0, even below its minimum of 10, and column 1 therefore starts at 0.
TEST_F(HeaderTest, AFixedAreaAlreadyTooWideNeverGivesANegativeWidth)
{
    FHasWindow = true;
    AddColumns({40, 40, 40, 60});
    SetOption(3, coVisible, false);
    for (int i = 0; i < 4; ++i)
        SetOption(i, coFixed, true);
    FHeader->FixedAreaConstraints().SetMaxWidthPercent(40); // 120 of 300 pixels
    SetOption(3, coVisible, true); // the fixed area is now 180 pixels wide
    columns()[0]->SetWidth(41);
    EXPECT_EQ(columns()[0]->Width(), 0);
    EXPECT_EQ(columns()[1]->Left(), 0);
}

// The fixed columns take 80 + 50 = 130 pixels and may have 60. Their minimums of 50 add up to 100,
// so keeping both is impossible; one is relaxed to 10, and 10 + 50 fits exactly.
TEST_F(HeaderTest, ScalingRelaxesTheWidestMinimumDownToTenPixels)
{
    FHasWindow = true;
    AddColumns({80, 50, 50});
    for (int i = 0; i < 2; ++i) {
        columns()[i]->SetMinWidth(50);
        SetOption(i, coFixed, true);
    }
    FHeader->FixedAreaConstraints().SetMaxWidthPercent(20); // 60 of 300 pixels
    EXPECT_EQ(Widths(), (std::vector<int>{10, 50, 50}));
    EXPECT_EQ(columns()[0]->MinWidth(), 50); // only the distribution's own limit gave way
    // A limit of 10 pixels gives no further: the fixed area stays wider than allowed.
    FHeader->FixedAreaConstraints().SetMaxWidthPercent(10);
    EXPECT_EQ(columns().GetVisibleFixedWidth(), 60);
    EXPECT_FALSE(FHeader->States().Contains(hsScaling));
}

TEST_F(HeaderTest, PositionIsClampedAndFixedColumnsStayTogether)
{
    AddColumns({10, 20, 30, 40});
    // Positions past the end are clamped to the last one, 3. The other columns close up, so column
    // 0 then starts at 20 + 30 + 40 = 90.
    columns()[0]->SetPosition(1000);
    EXPECT_EQ(columns()[0]->Position(), 3u);
    EXPECT_EQ(columns().PositionToIndex(), (std::vector<TColumnIndex>{1, 2, 3, 0}));
    EXPECT_EQ(columns()[1]->Left(), 0);
    EXPECT_EQ(columns()[0]->Left(), 90);
    columns()[0]->SetPosition(static_cast<TColumnPosition>(-1)); // "negative": the last position
    EXPECT_EQ(columns()[0]->Position(), 3u);

    SetOption(1, coFixed, true);
    SetOption(2, coFixed, true);
    // Fixed columns stand together at the front, so a loose column placed between two of them
    // becomes fixed itself. The reverse holds below: a fixed column moved behind a loose one loses
    // the option.
    columns()[3]->SetPosition(1); // between the two fixed columns
    EXPECT_TRUE(columns()[3]->Options().Contains(coFixed));
    SetOption(3, coFixed, true);
    columns()[1]->SetPosition(3); // a fixed column moved behind a loose one
    EXPECT_FALSE(columns()[1]->Options().Contains(coFixed));
}

// Stored indices are adjusted when a lower column goes: deleting 1 turns sort and auto-size column
// 3 into 2, and main column 2 into 1. If the column referred to is itself deleted, sorting ends,
// while the main column falls back to a remaining one.
TEST_F(HeaderTest, DeletingColumnsMovesSortMainAndAutoSizeColumns)
{
    AddColumns({10, 10, 10, 10});
    FHeader->SetSortColumn(3);
    FHeader->SetAutoSizeIndex(3);
    FHeader->SetMainColumn(2);
    columns().Delete(1);
    EXPECT_EQ(FHeader->SortColumn(), 2);
    EXPECT_EQ(FHeader->AutoSizeIndex(), 2);
    EXPECT_EQ(FHeader->MainColumn(), 1); // still the same column
    EXPECT_EQ(columns().PositionToIndex(), (std::vector<TColumnIndex>{0, 1, 2}));
    FHeader->SetSortColumn(1);
    columns().Delete(1);
    EXPECT_EQ(FHeader->SortColumn(), NoColumn);
    EXPECT_EQ(FHeader->MainColumn(), 0); // the main column itself went: the first remaining one
    // Index 0 twice, because the second column moves down to 0 once the first is deleted.
    columns().Delete(0);
    columns().Delete(0);
    EXPECT_EQ(FHeader->MainColumn(), NoColumn);
}

TEST_F(HeaderTest, SortAndMainColumnsAreClamped)
{
    AddColumns({10, 10, 10});
    FHeader->SetSortColumn(7);
    EXPECT_EQ(FHeader->SortColumn(), 2);
    FHeader->SetSortColumn(-5);
    EXPECT_EQ(FHeader->SortColumn(), NoColumn);
    // The main column is clamped to the last index, and the focused column follows it there.
    FHeader->SetMainColumn(9);
    EXPECT_EQ(FHeader->MainColumn(), 2);
    EXPECT_EQ(FTree.FocusedColumn(), 2);
}

TEST_F(HeaderTest, ResizeDistributionAndItsExactInverse)
{
    AddColumns({100, 100, 100});
    // 7 over three columns is 2 each with 1 left over, which goes to the first column. Taking 7
    // away again must remove that extra pixel from the same column.
    EXPECT_EQ(FHeader->ResizeColumns(7, 0, 2), 7);
    EXPECT_EQ(Widths(), (std::vector<int>{103, 102, 102}));
    EXPECT_EQ(FHeader->ResizeColumns(-7, 0, 2), -7);
    EXPECT_EQ(Widths(), (std::vector<int>{100, 100, 100}));
    // Odd amounts again and again: every column gets its turn and gives the pixel back.
    std::vector<std::vector<int>> seen;
    // Single pixels test where the remainder goes over several calls. If it went to the first
    // column each time, the result would be 103, 100, 100 instead of 101 each.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FHeader->ResizeColumns(1, 0, 2), 1);
        seen.push_back(Widths());
    }
    EXPECT_EQ(seen[2], (std::vector<int>{101, 101, 101}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FHeader->ResizeColumns(-1, 0, 2), -1);
    EXPECT_EQ(Widths(), (std::vector<int>{100, 100, 100}));
    // Only columns carrying all the given options take part; limits cut the change.
    SetOption(1, coFixed, true);
    columns()[1]->SetMaxWidth(104);
    // Of the 50 pixels asked for, column 1 alone qualifies and can grow just from 100 to 104, so 4
    // is reported. The next call finds it at its maximum and reports 0.
    EXPECT_EQ(FHeader->ResizeColumns(50, 0, 2, {coVisible, coFixed}), 4);
    EXPECT_EQ(Widths(), (std::vector<int>{100, 104, 100}));
    EXPECT_EQ(FHeader->ResizeColumns(5, 1, 1, {coVisible, coFixed}), 0);
    EXPECT_EQ(Widths(), (std::vector<int>{100, 104, 100}));
}

// Each spring column carries its unused fraction to the next resize. 5 more pixels are 2.5 each: 2
// applied, 0.5 kept. One more pixel adds 0.5 each, which completes a whole pixel and leaves no
// rest. Going back by 6 takes 3 from each, and column 2, without the option, stays at 50.
TEST_F(HeaderTest, SpringColumnsShareGrowthWithFractions)
{
    FHasWindow = true;
    AddColumns({100, 100, 50});
    FHeader->SetOptions(FHeader->Options() + TLTHeaderOptions(hoAutoSpring));
    SetOption(0, coAutoSpring, true);
    SetOption(1, coAutoSpring, true);
    FHeader->HandleResize(); // the first size change only records the width
    EXPECT_EQ(FHeader->LastWidth(), 300);
    FClient.setWidth(305);
    FHeader->HandleResize();
    EXPECT_EQ(Widths(), (std::vector<int>{102, 102, 50}));
    EXPECT_FLOAT_EQ(columns()[0]->SpringRest(), 0.5f);
    FClient.setWidth(306);
    FHeader->HandleResize();
    EXPECT_EQ(Widths(), (std::vector<int>{103, 103, 50}));
    EXPECT_FLOAT_EQ(columns()[1]->SpringRest(), 0.0f);
    FClient.setWidth(300);
    FHeader->HandleResize();
    EXPECT_EQ(Widths(), (std::vector<int>{100, 100, 50}));
}

TEST_F(HeaderTest, HeightLimits)
{
    // With no window the limits cannot be worked out, so the height is stored and hsNeedScaling
    // marks the check as still due. ApplyFixedAreaConstraints makes up for it once a window
    // exists, raising 5 to 10 and clearing the mark.
    FHeader->SetHeight(5); // no window yet: stored as given
    EXPECT_EQ(FHeader->Height(), 5);
    EXPECT_TRUE(FHeader->States().Contains(hsNeedScaling));
    FHasWindow = true;
    FHeader->ApplyFixedAreaConstraints();
    EXPECT_EQ(FHeader->Height(), 10);
    EXPECT_FALSE(FHeader->States().Contains(hsNeedScaling));
    // The height goes back to 17 first because the percentage is taken of the client height plus
    // the current header height; any other height here would change the 30 expected below.
    FHeader->SetHeight(17);
    FHeader->FixedAreaConstraints().SetMaxHeightPercent(20);
    FHeader->SetHeight(100); // (133 + 17) * 20 % = 30
    EXPECT_EQ(FHeader->Height(), 30);
    FHeader->SetMaxHeight(20);
    EXPECT_EQ(FHeader->Height(), 20);
    FHeader->SetMinHeight(50); // limited to the maximum height
    EXPECT_EQ(FHeader->MinHeight(), 20);
    FHeader->SetDefaultHeight(5);
    EXPECT_EQ(FHeader->DefaultHeight(), 20);
    FHeader->SetMaxHeight(5); // raised to the minimum
    EXPECT_EQ(FHeader->MaxHeight(), 20);
    FHeader->SetMaxHeight(20000); // only 16-bit platforms have a ceiling
    EXPECT_EQ(FHeader->MaxHeight(), 20000);
}

TEST_F(HeaderTest, EveryPermutationOfSixPositionsIsRestoredExactly)
{
    AddColumns({11, 12, 13, 14, 15, 16});
    SetOption(2, coVisible, false);
    std::vector<TColumnPosition> p(6);
    // next_permutation visits every order only when it starts from the sorted one, so p begins as
    // 0 to 5. That gives 6! = 720 rounds.
    std::iota(p.begin(), p.end(), 0u);
    int restored = 0;
    do {
        // Start from a scrambled order so that nothing is right by accident.
        ASSERT_TRUE(columns().SetPositions({5, 3, 1, 0, 2, 4}));
        ASSERT_TRUE(columns().SetPositions(p));
        int x = 0;
        for (TColumnPosition pos = 0; pos < 6; ++pos) {
            const TColumnIndex index = columns().PositionToIndex()[pos];
            // p maps a column to its position and PositionToIndex maps a position to its column.
            // Each must be the exact inverse of the other.
            ASSERT_EQ(p[static_cast<std::size_t>(index)], pos);
            ASSERT_EQ(columns()[index]->Position(), pos);
            // x is the sum of the visible widths so far. Hidden column 2 is expected at x as well
            // but adds nothing, so its successor starts at the same place.
            ASSERT_EQ(columns()[index]->Left(), x);
            if (columns()[index]->Options().Contains(coVisible))
                x += columns()[index]->Width();
        }
        ++restored;
    } while (std::next_permutation(p.begin(), p.end()));
    EXPECT_EQ(restored, 720);
}

TEST_F(HeaderTest, ThePositionSetterShiftsWhileSetPositionsRestoresExactly)
{
    AddColumns({10, 10, 10, 10, 10, 10, 10});
    const std::vector<TColumnPosition> saved{0, 1, 2, 5, 6, 4, 3};
    auto positions = [&] {
        std::vector<TColumnPosition> out;
        for (int i = 0; i < 7; ++i)
            out.push_back(columns()[i]->Position());
        return out;
    };
    // One column at a time, each move shifts the columns in between.
    for (int i = 0; i < 7; ++i)
        columns()[i]->SetPosition(saved[static_cast<std::size_t>(i)]);
    EXPECT_EQ(positions(), (std::vector<TColumnPosition>{0, 1, 2, 4, 6, 5, 3}));
    ASSERT_TRUE(columns().SetPositions(saved));
    EXPECT_EQ(positions(), saved);
}

TEST_F(HeaderTest, NonPermutationsAreRefusedAndChangeNothing)
{
    AddColumns({10, 10, 10});
    ASSERT_TRUE(columns().SetPositions({2, 0, 1}));
    const auto before = columns().PositionToIndex();
    // The four refusals are a duplicate, a position out of range, too few entries and too many.
    // The starting order is deliberately not the default, so a reset would show up as a change.
    EXPECT_FALSE(columns().SetPositions({0, 0, 1}));
    EXPECT_FALSE(columns().SetPositions({0, 1, 3}));
    EXPECT_FALSE(columns().SetPositions({0, 1}));
    EXPECT_FALSE(columns().SetPositions({0, 1, 2, 3}));
    EXPECT_EQ(columns().PositionToIndex(), before);
    EXPECT_EQ(columns()[0]->Position(), 2u);
}

TEST_F(HeaderTest, LoadingTakesRawPositionsAndSettlesThemAfterwards)
{
    AddColumns({10, 20, 30});
    FHeader->BeginTreeLoading();
    columns()[0]->SetPosition(2);
    columns()[1]->SetPosition(0);
    columns()[2]->SetPosition(2); // a clash: settled by stored order, then index
    // Accepted as it is while loading and clamped to the last column, 2, by TreeLoaded. Clamping
    // it at once could lose a value whose column has yet to be loaded.
    FHeader->SetMainColumn(7);
    FHeader->TreeLoaded();
    EXPECT_EQ(columns().PositionToIndex(), (std::vector<TColumnIndex>{1, 0, 2}));
    EXPECT_EQ(columns()[2]->Left(), 30);
    EXPECT_EQ(FHeader->MainColumn(), 2);
}

TEST_F(HeaderTest, AutoSizeColumnFillsTheClientWidth)
{
    FHasWindow = true;
    AddColumns({50, 60, 70});
    FHeader->SetAutoSizeIndex(1);
    // Building the columns has already raised resize notifications; they are dropped so that the
    // check below sees just the one caused by the option.
    FTree.Resized.clear();
    FHeader->SetOptions(FHeader->Options() + TLTHeaderOptions(hoAutoResize));
    // The fitted column takes what the others leave: 300 - 50 - 70 = 180. With column 0 at 100 it
    // becomes 130, and with a client width of 400 it becomes 230.
    EXPECT_EQ(columns()[1]->Width(), 180);
    EXPECT_EQ(FTree.Resized, (std::vector<TColumnIndex>{1}));
    columns()[0]->SetWidth(100); // the others absorb it
    EXPECT_EQ(columns()[1]->Width(), 130);
    columns()[1]->SetWidth(20); // the fitted column keeps the fitted width
    EXPECT_EQ(columns()[1]->Width(), 130);
    FClient.setWidth(400);
    FHeader->HandleResize();
    EXPECT_EQ(columns()[1]->Width(), 230);
    EXPECT_EQ(columns().TotalWidth(), 400);
}

TEST_F(HeaderTest, AutoFitColumnsOverAClampedRange)
{
    AddColumns({10, 10, 10, 10});
    SetOption(1, coResizable, false);
    SetOption(3, coVisible, false);
    // Overrides the measured text width with 40 plus the index, so the result does not depend on
    // fonts.
    FTree.OnAfterGetMaxColumnWidth = [](TBaseLazyTree*, TColumnIndex c, int& width) { width = 40 + c; };
    std::vector<TColumnIndex> fitted;
    FTree.OnAfterAutoFitColumn = [&](TLTHeader*, TColumnIndex c) { fitted.push_back(c); };
    FTree.OnBeforeAutoFitColumn = [](TLTHeader*, TColumnIndex c, TSmartAutoFitType, bool& allowed) {
        allowed = c != 2;
    };
    // The range -3 to 99 is clamped to columns 0 to 3. Of these, 1 is not resizable, 2 is vetoed
    // by the event and 3 is hidden, which leaves column 0 with a width of 40.
    FHeader->AutoFitColumns(false, smaUseColumnOption, -3, 99);
    EXPECT_EQ(Widths(), (std::vector<int>{40, 10, 10, 10}));
    EXPECT_EQ(fitted, (std::vector<TColumnIndex>{0}));
}

TEST_F(HeaderTest, AnimatedResizeAndRestoreEndWithTheLimitedWidth)
{
    FHasWindow = true;
    AddColumns({50, 60});
    columns().AnimatedResize(0, 70); // a step of 0: nothing moves on the way
    EXPECT_EQ(columns()[0]->Width(), 70);
    // LastWidth must be the width before the animation, not one of its steps, because
    // RestoreColumns below returns each column to it.
    EXPECT_EQ(columns()[0]->LastWidth(), 50);
    columns().AnimatedResize(1, 100000); // limited to MaxWidth
    EXPECT_EQ(columns()[1]->Width(), 10000);
    EXPECT_EQ(columns()[1]->Left(), 70);
    columns().AnimatedResize(7, 10); // no such column
    FHeader->RestoreColumns();
    EXPECT_EQ(Widths(), (std::vector<int>{50, 60}));
}

TEST_F(HeaderTest, ColumnPropertiesAssignAndDisplayName)
{
    AddColumns({10, 10, 10});
    TLazyTreeColumn* c = columns()[2];
    c->SetText(QStringLiteral("Фамилия"));
    // For this Cyrillic text the display name falls back to "Column" and the index, while the
    // Latin text below is used as it stands.
    EXPECT_EQ(c->DisplayName(), QStringLiteral("Column 2"));
    c->SetText(QStringLiteral("Name"));
    EXPECT_EQ(c->DisplayName(), QStringLiteral("Name"));
    c->SetAlignment(taRightJustify);
    // Until a caption alignment is set, the caption follows the column's alignment. Setting one
    // turns on coUseCaptionAlignment, just as setting a colour turns off coParentColor.
    EXPECT_EQ(c->CaptionAlignment(), taRightJustify);
    c->SetCaptionAlignment(taCenter);
    EXPECT_TRUE(c->Options().Contains(coUseCaptionAlignment));
    EXPECT_EQ(c->CaptionAlignment(), taCenter);
    c->SetColor(clRed);
    EXPECT_FALSE(c->Options().Contains(coParentColor));
    c->SetCheckBox(true); // not copied, not compared
    THeaderTree other;
    TLTHeader* h2 = other.Header();
    // The second tree needs three columns so that index 2 exists there too. They still have
    // default settings, so Equals has to fail before Assign and succeed after it.
    for (int i = 0; i < 3; ++i)
        h2->Columns().Add();
    TLazyTreeColumn* copy = h2->Columns()[2];
    EXPECT_FALSE(copy->Equals(*c));
    copy->Assign(*c);
    EXPECT_TRUE(copy->Equals(*c));
    EXPECT_FALSE(copy->CheckBox());
    EXPECT_EQ(copy->Text(), QStringLiteral("Name"));
    EXPECT_EQ(copy->CaptionAlignment(), taCenter);
    EXPECT_EQ(copy->Color(), clRed);
    h2->Columns().Assign(columns());
    EXPECT_TRUE(h2->Columns().Equals(columns()));
}

} // namespace
