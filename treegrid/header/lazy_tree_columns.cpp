/*
 * Owns a header's columns and keeps their display order, left edges and lookups. FItems defines
 * the index of a column, while FPositionToIndex lists those indexes in display order;
 * ApplyPositions walks that list and writes FPosition and FLeft back into the columns. Changes
 * arrive at ColumnChanged and run Update at once or at the end of the outermost update bracket,
 * which repairs the list, applies the places, fits the auto-size column and repaints. While the
 * tree loads, FNeedPositionsFix holds placing back until the order is settled. The searches by
 * point or neighbour rely on places that have been applied.
 */
#include "treegrid/header/lazy_tree_columns.h"
#include "platform/event_guard.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/header/lt_header.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

TLazyTreeColumns::TLazyTreeColumns(TLTHeader* owner)
    : FHeader(owner)
    , FHeaderBitmap(1, 1, QImage::Format_ARGB32)
{
}

TLazyTreeColumns::~TLazyTreeColumns()
{
    FClearing = true;
    FItems.clear();
}

// Drops the columns silently: unlike Clear, it leaves the remembered indexes alone and sends no
// change to header or tree.
void TLazyTreeColumns::ReleaseAll()
{
    FClearing = true;
    FItems.clear();
    FPositionToIndex.clear();
    FClearing = false;
}

TBaseLazyTree* TLazyTreeColumns::Tree() const
{
    return FHeader ? FHeader->Treeview() : nullptr;
}

TLazyTreeColumn* TLazyTreeColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds");
    return FItems[static_cast<std::size_t>(index)].get();
}

TLazyTreeColumn* TLazyTreeColumns::Add()
{
    // The tree decides the column class.
    TBaseLazyTree* tree = Tree();
    FItems.push_back(tree ? tree->CreateColumn(this) : std::make_unique<TLazyTreeColumn>(this));
    TLazyTreeColumn* column = FItems.back().get();
    ColumnAdded(column);
    return column;
}

// Expects the column to be the last in FItems already, since its index is taken from the count.
void TLazyTreeColumns::ColumnAdded(TLazyTreeColumn* column)
{
    const TColumnIndex index = Count() - 1;
    FPositionToIndex.push_back(index);
    column->FWidth = std::clamp(FDefaultWidth, column->FMinWidth, column->FMaxWidth);
    column->FLastWidth = column->FWidth;
    column->FPosition = static_cast<TColumnPosition>(index);
    // The fields are set directly because the setters would clear the parent options that are
    // being followed here.
    if (FHeader) {
        if (column->FOptions.Contains(coParentBidiMode))
            column->FBiDiMode = FHeader->TreeBiDiMode();
        if (column->FOptions.Contains(coParentColor))
            column->FColor = FHeader->TreeColor();
    }
    ColumnChanged(nullptr);
}

// Must run while the column is still in FItems: Index searches for it there, and the test for the
// main column counts it.
void TLazyTreeColumns::ColumnRemoving(TLazyTreeColumn* column)
{
    if (FClearing)
        return;
    const TColumnIndex index = column->Index();
    FPositionToIndex.erase(std::remove(FPositionToIndex.begin(), FPositionToIndex.end(), index),
                           FPositionToIndex.end());
    // Indexes behind the deleted one move down by one. Deleting column 0 from the order [2,0,1]
    // leaves [2,1], which becomes [1,0].
    for (TColumnIndex& entry : FPositionToIndex)
        if (entry > index)
            --entry;
    // A remembered index of the deleted column becomes NoColumn; a later one is shifted so that it
    // still names the same column, as 3 becomes 2 when column 1 goes.
    auto adjust = [index](TColumnIndex& value) {
        if (value == index)
            value = NoColumn;
        else if (value > index)
            --value;
    };
    adjust(FHoverIndex);
    adjust(FDownIndex);
    adjust(FTrackIndex);
    adjust(FClickIndex);
    if (FHeader) {
        adjust(FHeader->FAutoSizeIndex);
        adjust(FHeader->FSortColumn);
        // The main column falls back to the first remaining column; a main column after the
        // deleted one keeps pointing at the same column.
        if (FHeader->FMainColumn == index)
            FHeader->FMainColumn = Count() > 1 ? 0 : NoColumn;
        else if (FHeader->FMainColumn > index)
            --FHeader->FMainColumn;
    }
}

void TLazyTreeColumns::Delete(int index)
{
    if (!IsValidColumn(index))
        throw std::out_of_range("List index out of bounds");
    // The bookkeeping comes before the erase, which destroys the column.
    ColumnRemoving(Items(index));
    FItems.erase(FItems.begin() + index);
    ColumnChanged(nullptr);
}

void TLazyTreeColumns::Clear()
{
    FClearing = true;
    FHoverIndex = NoColumn;
    FDownIndex = NoColumn;
    FTrackIndex = NoColumn;
    FClickIndex = NoColumn;
    // While the header itself is loading, its auto-size, main and sort columns keep their values.
    if (FHeader && !FHeader->States().Contains(hsLoading)) {
        FHeader->FAutoSizeIndex = NoColumn;
        FHeader->FMainColumn = NoColumn;
        FHeader->FSortColumn = NoColumn;
    }
    {
        // The inner block ends before ColumnChanged is called, so FClearing is already off when
        // the change is reported.
        auto restore = OnScopeExit([&] { FClearing = false; });
        FItems.clear();
    }
    // Outside an update bracket this also empties FPositionToIndex, since SyncPositionArray drops
    // entries that name no column.
    ColumnChanged(nullptr);
}

void TLazyTreeColumns::Assign(const TLazyTreeColumns& source)
{
    if (&source == this)
        return;
    // The bracket turns the many changes of adding and copying into one Update at the end.
    BeginUpdate();
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        TLazyTreeColumn* c = Add();
        c->Assign(*source.Items(i));
    }
    // Copying the columns one by one cannot build the order, because SetPosition limits a position
    // to the columns present so far. The finished order is therefore taken over as a whole.
    FPositionToIndex = source.FPositionToIndex;
    FNeedPositionsFix = false;
    // Forced, as the update bracket is still open and an ordinary call would return at once.
    ApplyPositions(true);
    EndUpdate();
}

bool TLazyTreeColumns::Equals(const TLazyTreeColumns& other) const
{
    if (Count() != other.Count() || FPositionToIndex != other.FPositionToIndex)
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->Equals(*other.Items(i)))
            return false;
    return true;
}

void TLazyTreeColumns::BeginUpdate()
{
    ++FUpdateCount;
}

void TLazyTreeColumns::EndUpdate()
{
    // A surplus call is ignored, which keeps the count from going below zero.
    if (FUpdateCount == 0)
        return;
    // Brackets nest, and the outermost one reports the change.
    if (--FUpdateCount == 0)
        Update(nullptr);
}

void TLazyTreeColumns::ColumnChanged(TLazyTreeColumn* column)
{
    // Inside an update bracket the bracket's end reports one change of the whole collection.
    if (FUpdateCount == 0)
        Update(column);
}

void TLazyTreeColumns::SyncPositionArray()
{
    const int count = Count();
    // An equal size counts as in step; entries are not checked in that case.
    if (static_cast<int>(FPositionToIndex.size()) == count)
        return;
    // Entries that no longer name a column go; columns without an entry are appended.
    std::vector<TColumnIndex> order;
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    // Keeps the first valid mention of each column and its relative order. With three columns,
    // [4,1,0,1] becomes [1,0], and the missing column 2 is appended to give [1,0,2].
    for (TColumnIndex entry : FPositionToIndex)
        if (entry >= 0 && entry < count && !seen[static_cast<std::size_t>(entry)]) {
            seen[static_cast<std::size_t>(entry)] = true;
            order.push_back(entry);
        }
    for (int i = 0; i < count; ++i)
        if (!seen[static_cast<std::size_t>(i)])
            order.push_back(i);
    FPositionToIndex = std::move(order);
}

void TLazyTreeColumns::Update(TLazyTreeColumn* column)
{
    // Comes first, because ApplyPositions gives places only to columns listed in the order array.
    SyncPositionArray();
    const bool treeLoading = FHeader && FHeader->TreeLoading();
    if (treeLoading)
        FNeedPositionsFix = true;
    else
        ApplyPositions(false);
    if (!FHeader)
        return;
    // A header with columns gets a main column as soon as one is missing.
    if (Count() > 0 && FHeader->FMainColumn < 0)
        FHeader->FMainColumn = 0;
    if (treeLoading || FHeader->States().Contains(hsLoading))
        return;
    if (FHeader->Options().Contains(hoAutoResize))
        FitAutoSizeColumn(false);
    // One changed column needs its header cell invalidated, and columns moved by it were handled
    // in ApplyPositions. A change of the whole collection can alter the scroll range and the rows
    // too.
    if (column) {
        FHeader->Invalidate(column->Index());
    } else if (FHeader->HasWindow()) {
        Tree()->UpdateHorizontalScrollBar(false);
        FHeader->Invalidate();
        FHeader->RepaintTree();
    }
}

void TLazyTreeColumns::ApplyPositions(bool force)
{
    // A pending position fix blocks even a forced call, so callers that settle the order clear the
    // flag first. Force overrides just the update bracket.
    if (FNeedPositionsFix || (!force && FUpdateCount > 0))
        return;
    // The columns past the extent all start at its end, where no scrolling reaches.
    long long x = 0;
    std::vector<TAppliedPlace> places;
    places.reserve(FPositionToIndex.size());
    for (std::size_t i = 0; i < FPositionToIndex.size(); ++i) {
        const TColumnIndex index = FPositionToIndex[i];
        if (!IsValidColumn(index))
            continue;
        TLazyTreeColumn* c = Items(index);
        c->FPosition = static_cast<TColumnPosition>(i);
        // A hidden column gets the edge where the next visible one starts and takes no room:
        // widths 100, 50 (hidden) and 80 give the edges 0, 100 and 100.
        c->FLeft = static_cast<int>(std::min<long long>(x, MaxColumnsExtent));
        const bool visible = c->FOptions.Contains(coVisible);
        if (visible)
            x += c->FWidth;
        places.push_back(
            {index, c->FLeft, c->FLeft + (visible ? c->FWidth : 0), visible && c->FOptions.Contains(coFixed)});
    }
    // Compares with the places applied last time, so it has to run before they are replaced.
    RepaintMovedPlaces(places);
    FAppliedPlaces = std::move(places);
}

void TLazyTreeColumns::RepaintMovedPlaces(const std::vector<TAppliedPlace>& newPlaces)
{
    // Finds the first place that differs; places before it look the same and need no repaint. If
    // one list is merely longer, the difference starts at its first extra place.
    const auto moved = std::mismatch(FAppliedPlaces.begin(), FAppliedPlaces.end(), newPlaces.begin(), newPlaces.end());
    if (moved.first == FAppliedPlaces.end() && moved.second == newPlaces.end())
        return;
    TBaseLazyTree* tree = Tree();
    if (!FHeader || !tree)
        return;
    // Every column from there on may show another caption or lie elsewhere: old and new place alike.
    const int offset = tree->EffectiveOffsetX();
    // Places are stored unscrolled, so scrolling ones are shifted to where they are shown.
    auto shownLeft = [offset](const TAppliedPlace& p) { return p.Fixed ? p.Left : p.Left - offset; };
    int left = MaxColumnsExtent;
    if (moved.first != FAppliedPlaces.end())
        left = std::min(left, shownLeft(*moved.first));
    if (moved.second != newPlaces.end())
        left = std::min(left, shownLeft(*moved.second));
    // The smaller of the two edges covers both states: with an offset of 30, a place moving from
    // 200 to 150 is repainted from 120. An edge scrolled out to the left counts as 0.
    FHeader->InvalidateFrom(std::max(0, left));
}

void TLazyTreeColumns::BuildPositionArray()
{
    const int count = Count();
    // Stored positions that are not a permutation keep their relative order (ties by index).
    std::vector<TColumnIndex> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Stored positions 5, 0, 5 give the order [1,0,2]; applying it rewrites them as 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [this](TColumnIndex a, TColumnIndex b) { return Items(a)->FPosition < Items(b)->FPosition; });
    FPositionToIndex = std::move(order);
    // Cleared before ApplyPositions, which would otherwise do nothing.
    FNeedPositionsFix = false;
    ApplyPositions(true);
}

// Takes the position of each column by index and answers false, with nothing changed, unless the
// values are a permutation of 0 to count - 1.
bool TLazyTreeColumns::SetPositions(const std::vector<TColumnPosition>& positions)
{
    const int count = Count();
    if (static_cast<int>(positions.size()) != count)
        return false;
    std::vector<bool> taken(static_cast<std::size_t>(count), false);
    for (TColumnPosition p : positions) {
        if (p >= static_cast<TColumnPosition>(count) || taken[p])
            return false;
        taken[p] = true;
    }
    // Inverts the argument into display order: positions {2,0,1} put column 1 first, then 2, then
    // 0, giving [1,2,0].
    std::vector<TColumnIndex> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[positions[static_cast<std::size_t>(i)]] = i;
    // An order already in force succeeds without ending the user's edit; with a fix pending it
    // still has to be applied.
    if (order == FPositionToIndex && !FNeedPositionsFix)
        return true;
    if (FHeader)
        FHeader->CancelTreeEdit();
    // The numbers go into the columns too, so that BuildPositionArray can recover the order when
    // placing is put off during loading.
    for (int i = 0; i < count; ++i)
        Items(i)->FPosition = positions[static_cast<std::size_t>(i)];
    if (FHeader && FHeader->TreeLoading()) {
        // Settled when loading ends.
        FNeedPositionsFix = true;
        return true;
    }
    FPositionToIndex = std::move(order);
    FNeedPositionsFix = false;
    ApplyPositions(true);
    ColumnChanged(nullptr);
    return true;
}

// Orders the columns by index, or backwards for right to left: three columns become [2,1,0]. It
// does not report through ColumnChanged, so the steps of Update do not follow.
void TLazyTreeColumns::ResetColumnOrder(bool rightToLeft)
{
    const int count = Count();
    FPositionToIndex.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        FPositionToIndex[static_cast<std::size_t>(i)] = rightToLeft ? count - 1 - i : i;
    ApplyPositions(true);
}

void TLazyTreeColumns::FitAutoSizeColumn(bool force)
{
    if (Count() == 0 || !FHeader)
        return;
    // Without a valid auto-size column the one with the highest index is fitted, wherever it is
    // displayed.
    const TColumnIndex target = IsValidColumn(FHeader->AutoSizeIndex()) ? FHeader->AutoSizeIndex() : Count() - 1;
    long long available = FHeader->HasWindow() ? FHeader->ClientWidth() : Tree()->width();
    for (int i = 0; i < Count(); ++i)
        if (i != target && Items(i)->FOptions.Contains(coVisible))
            available -= Items(i)->FWidth;
    TLazyTreeColumn* c = Items(target);
    // The minimum is applied last, so the column keeps it even when the others leave too little or
    // negative room. With a client width of 500 and others of 150 and 200, it gets 150 within its
    // limits.
    const int newWidth = static_cast<int>(std::max<long long>(std::min<long long>(available, c->FMaxWidth), c->FMinWidth));
    if (force || newWidth != c->FWidth) {
        // Set directly, since SetWidth leaves the auto-size column's width to this method when
        // hoAutoResize is on.
        c->FWidth = newWidth;
        ApplyPositions(false);
        Tree()->DoColumnResize(target);
    }
}

int TLazyTreeColumns::ScrollStart(int x, bool relative) const
{
    const TBaseLazyTree* tree = Tree();
    int start = 0;
    // Points over the fixed columns are measured unscrolled, points right of them with the scroll
    // offset taken off.
    if (relative && x >= GetVisibleFixedWidth())
        start = -tree->EffectiveOffsetX();
    return start + tree->GetRTLOffset();
}

TColumnIndex TLazyTreeColumns::ColumnFromPosition(QPoint p, bool relative) const
{
    if (p.x() < 0 || p.y() < 0 || p.y() > Tree()->height())
        return InvalidColumn;
    const int start = ScrollStart(p.x(), relative);
    // Right-aligned columns leave an empty strip on the left that belongs to no column.
    if (p.x() < start && Tree()->GetRTLOffset() > 0)
        return InvalidColumn;
    long long x = 0;
    for (TColumnIndex index : FPositionToIndex) {
        const TLazyTreeColumn* c = Items(index);
        if (!c->FOptions.Contains(coVisible))
            continue;
        // The first right edge beyond the point decides. With a fixed column of 100, scrolling
        // ones of 80 and an offset of 50, x = 120 starts at -50; the edge 50 is passed and the
        // edge 130 hits the second column.
        if (p.x() < start + std::min<long long>(x, MaxColumnsExtent) + c->FWidth)
            return index;
        x += c->FWidth;
    }
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::ColumnFromPosition(TColumnPosition positionIndex) const
{
    if (positionIndex >= FPositionToIndex.size())
        return NoColumn;
    return FPositionToIndex[positionIndex];
}

// Tests right edges alone and ignores y, so a point left of the first visible column yields that
// column, unlike in ColumnFromPosition. When nothing is hit, left and right stay untouched.
TColumnIndex TLazyTreeColumns::ColumnAndBoundsAt(QPoint p, int& left, int& right, bool relative) const
{
    const int start = ScrollStart(p.x(), relative);
    long long x = 0;
    for (TColumnIndex index : FPositionToIndex) {
        const TLazyTreeColumn* c = Items(index);
        if (!c->FOptions.Contains(coVisible))
            continue;
        const int columnLeft = start + static_cast<int>(std::min<long long>(x, MaxColumnsExtent));
        if (p.x() < columnLeft + c->FWidth) {
            left = columnLeft;
            right = columnLeft + c->FWidth;
            return index;
        }
        x += c->FWidth;
    }
    return InvalidColumn;
}

void TLazyTreeColumns::GetColumnBounds(TColumnIndex column, int& left, int& right) const
{
    // No valid column stands for the whole client width.
    if (column < 0 || !IsValidColumn(column)) {
        left = 0;
        right = FHeader ? FHeader->ClientWidth() : 0;
        return;
    }
    const TBaseLazyTree* tree = Tree();
    left = Items(column)->Left() + (tree ? tree->GetRTLOffset() : 0);
    right = left + Items(column)->FWidth;
}

TColumnIndex TLazyTreeColumns::GetFirstVisibleColumn(bool considerAllowFocus) const
{
    for (TColumnIndex index : FPositionToIndex) {
        const TLTColumnOptions o = Items(index)->FOptions;
        if (o.Contains(coVisible) && (!considerAllowFocus || o.Contains(coAllowFocus)))
            return index;
    }
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetLastVisibleColumn(bool considerAllowFocus) const
{
    for (auto it = FPositionToIndex.rbegin(); it != FPositionToIndex.rend(); ++it) {
        const TLTColumnOptions o = Items(*it)->FOptions;
        if (o.Contains(coVisible) && (!considerAllowFocus || o.Contains(coAllowFocus)))
            return *it;
    }
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetNextColumn(TColumnIndex column) const
{
    if (!IsValidColumn(column))
        return InvalidColumn;
    // Reads FPosition, so the places must have been applied since the last change of order. Hidden
    // columns are included.
    const TColumnPosition p = Items(column)->FPosition;
    if (p + 1 >= FPositionToIndex.size())
        return InvalidColumn;
    return FPositionToIndex[p + 1];
}

TColumnIndex TLazyTreeColumns::GetPreviousColumn(TColumnIndex column) const
{
    if (!IsValidColumn(column))
        return InvalidColumn;
    const TColumnPosition p = Items(column)->FPosition;
    if (p == 0)
        return InvalidColumn;
    return FPositionToIndex[p - 1];
}

TColumnIndex TLazyTreeColumns::GetNextVisibleColumn(TColumnIndex column, bool considerAllowFocus) const
{
    // Steps past columns that do not qualify until one does or the order runs out; an invalid
    // start gives InvalidColumn.
    do {
        column = GetNextColumn(column);
    } while (column >= 0 && !(Items(column)->FOptions.Contains(coVisible)
                              && (!considerAllowFocus || Items(column)->FOptions.Contains(coAllowFocus))));
    return column;
}

TColumnIndex TLazyTreeColumns::GetPreviousVisibleColumn(TColumnIndex column, bool considerAllowFocus) const
{
    do {
        column = GetPreviousColumn(column);
    } while (column >= 0 && !(Items(column)->FOptions.Contains(coVisible)
                              && (!considerAllowFocus || Items(column)->FOptions.Contains(coAllowFocus))));
    return column;
}

std::vector<TLazyTreeColumn*> TLazyTreeColumns::GetVisibleColumns() const
{
    std::vector<TLazyTreeColumn*> out;
    for (TColumnIndex index : FPositionToIndex)
        if (Items(index)->FOptions.Contains(coVisible))
            out.push_back(Items(index));
    return out;
}

// Hidden fixed columns do not count. The sum is made in 64 bits and capped, so it fits an int for
// any number of columns.
int TLazyTreeColumns::GetVisibleFixedWidth() const
{
    long long w = 0;
    for (const auto& c : FItems)
        if (c->FOptions.ContainsAll({coVisible, coFixed}))
            w += c->FWidth;
    return static_cast<int>(std::min<long long>(w, MaxColumnsExtent));
}

int TLazyTreeColumns::GetScrollWidth() const
{
    long long sum = 0;
    int n = 0;
    for (const auto& c : FItems)
        if (c->FOptions.Contains(coVisible) && !c->FOptions.Contains(coFixed)) {
            sum += c->FWidth;
            ++n;
        }
    // With no visible scrolling column there is no average to take, and the division below would
    // be by zero, so the tree's indent stands in.
    if (n == 0)
        return Tree()->Indent();
    return static_cast<int>(std::nearbyint(static_cast<double>(sum) / n));
}

int TLazyTreeColumns::TotalWidth() const
{
    // The right edge of the last visible column is the total, as ApplyPositions lays the columns
    // side by side from 0. Adding a width to the capped edge stays within int.
    for (auto it = FPositionToIndex.rbegin(); it != FPositionToIndex.rend(); ++it) {
        const TLazyTreeColumn* c = Items(*it);
        if (c->FOptions.Contains(coVisible))
            return std::min(c->FLeft + c->FWidth, MaxColumnsExtent);
    }
    return 0;
}

void TLazyTreeColumns::AnimatedResize(TColumnIndex column, int newWidth)
{
    if (!IsValidColumn(column))
        return;
    TLazyTreeColumn* c = Items(column);
    newWidth = std::min(std::max(newWidth, c->FMinWidth), c->FMaxWidth);
    if (newWidth == c->FWidth)
        return;
    const bool animate = FHeader && FHeader->HasWindow()
        && !FHeader->Options().Contains(hoDisableAnimatedResize)
        && !c->FOptions.Contains(coDisableAnimatedResize);
    // Integer division drops the remainder: from 100 to 200 the step is 3, the loop ends at 196
    // and the setter makes it 200. A difference under 32 gives step 0 and no animation.
    const int step = (newWidth - c->FWidth) / 32;
    if (animate && step != 0) {
        // 32 intermediate widths, each shown at once, one millisecond apart; the setter then
        // applies the final width with its limits and notifications.
        const int oldWidth = c->FWidth;
        for (int i = 1; i <= 32; ++i) {
            c->FWidth = oldWidth + i * step;
            ApplyPositions(false);
            FHeader->Invalidate(column, true);
            FHeader->RepaintTree();
            Tree()->Window().UpdateNow();
            QThread::msleep(1);
        }
        // The old width goes back first: SetWidth must see a real change, or it could return
        // early, and it records this width as the last one.
        c->FWidth = oldWidth;
        ApplyPositions(false);
    }
    c->SetWidth(newWidth);
}

// Without a handler the caller's value of allowed stands, so it has to be set before the call.
void TLazyTreeColumns::DoCanSplitterResize(QPoint p, TColumnIndex column, bool& allowed)
{
    TBaseLazyTree* tree = Tree();
    if (tree && tree->OnCanSplitterResizeColumn)
        tree->OnCanSplitterResizeColumn(FHeader, p, column, allowed);
}
