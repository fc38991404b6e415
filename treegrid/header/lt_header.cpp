/*
 * Keeps the state of a tree's header and turns changes to it into layout, repaint and sort
 * requests on the tree. The setters compare, clamp and store a value, then notify; while the tree
 * loads, several of them store the raw value and TreeLoaded settles it against the finished
 * columns. A resize enters through HandleResize, which applies the percentage limits of the fixed
 * area, then shares the width change among springing columns, then refits the auto-size column.
 * The limits object reports back through OnChange, and the hsScaling state tells SetHeight and
 * ResizeColumns that such a pass is running. The dispatchers at the end pass header events to the
 * tree's handlers.
 */
#include "treegrid/header/lt_header.h"

#include "platform/canvas.h"

#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"

#include "treegrid/base_lazy_tree.h"

#include <QFont>
#include <QMenu>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Scales value by m / d and rounds to the nearest integer, halves away from zero: 11 * 120 / 96 =
// 13.75 gives 14, and -11 gives -14. The product is formed in double, so it cannot overflow int.
int MulDiv(int value, int m, int d)
{
    // A zero divisor leaves the value unscaled.
    if (d == 0)
        return value;
    return static_cast<int>(std::lround(static_cast<double>(value) * m / d));
}

} // namespace

// ---- fixed-area constraints ----

void TLTFixedAreaConstraints::SetMaxHeightPercent(int value)
{
    // A percentage of 0 switches the limit off, so only a positive maximum is checked against the
    // minimum below. The setter that was called wins: with a minimum of 40, setting the maximum to
    // 30 pulls the minimum down to 30, while setting it to 0 leaves the minimum at 40.
    value = std::clamp(value, 0, 100);
    if (value == FMaxHeightPercent)
        return;
    FMaxHeightPercent = value;
    if (value > 0 && value < FMinHeightPercent)
        FMinHeightPercent = value;
    // Both limits are consistent before the notification, because the header's handler
    // recalculates its layout from them at once.
    Changed();
}

// The width counterpart of SetMaxHeightPercent, with the same rule that a positive maximum pulls a
// larger minimum down.
void TLTFixedAreaConstraints::SetMaxWidthPercent(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == FMaxWidthPercent)
        return;
    FMaxWidthPercent = value;
    if (value > 0 && value < FMinWidthPercent)
        FMinWidthPercent = value;
    Changed();
}

void TLTFixedAreaConstraints::SetMinHeightPercent(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == FMinHeightPercent)
        return;
    FMinHeightPercent = value;
    // A maximum of 0 means no limit and must not be raised. With a maximum of 30, a new minimum of
    // 50 lifts the maximum to 50.
    if (FMaxHeightPercent > 0 && FMaxHeightPercent < value)
        FMaxHeightPercent = value;
    Changed();
}

void TLTFixedAreaConstraints::SetMinWidthPercent(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == FMinWidthPercent)
        return;
    FMinWidthPercent = value;
    if (FMaxWidthPercent > 0 && FMaxWidthPercent < value)
        FMaxWidthPercent = value;
    Changed();
}

// Copies all four limits before one single notification, so the header never lays itself out from
// a half-copied set. The setters would notify up to four times and adjust the limits against old
// values in between.
void TLTFixedAreaConstraints::Assign(const TLTFixedAreaConstraints& source)
{
    FMaxHeightPercent = source.FMaxHeightPercent;
    FMaxWidthPercent = source.FMaxWidthPercent;
    FMinHeightPercent = source.FMinHeightPercent;
    FMinWidthPercent = source.FMinWidthPercent;
    Changed();
}

void TLTFixedAreaConstraints::Changed()
{
    if (OnChange)
        OnChange();
}

// ---- header ----

TLTHeader::TLTHeader(TBaseLazyTree* owner)
    : FOwner(owner)
    , FFixedAreaConstraints(std::make_unique<TLTFixedAreaConstraints>(this))
{
    // A column's picture shows darker than the header, evenly translucent.
    FDragImage.SetPreBlendBias(-50);
    FDragImage.SetTransparency(140);
    FFont.OnChange = [this] { Invalidate(); };
    // From here on each change of a limit marks the header for scaling and, once there is a
    // window, applies the limits immediately.
    FFixedAreaConstraints->OnChange = [this] { FixedAreaConstraintsChanged(); };
}

TLTHeader::~TLTHeader()
{
    // The listeners capture this header, so they must be gone before it is, as the image list can
    // live longer.
    if (FImages)
        FImages->RemoveChangeListener(FImageChangeLink);
    FFont.OnChange = nullptr;
    FFixedAreaConstraints->OnChange = nullptr;
    // The tree's window services may already be gone: the columns go without notifications.
    if (FColumns) {
        FColumns->ReleaseAll();
        FColumns.reset();
    }
}

std::unique_ptr<TLazyTreeColumns> TLTHeader::CreateColumns()
{
    return std::make_unique<TLazyTreeColumns>(this);
}

// Creates the collection and stores it, although the method is const, so that const accessors can
// trigger the creation too.
TLazyTreeColumns& TLTHeader::MakeColumns() const
{
    // Not made in the constructor, where a descendant's factory is not reached yet.
    FColumns = const_cast<TLTHeader*>(this)->CreateColumns();
    return *FColumns;
}

// Takes over the source through the setters, so clamping and repainting happen as for single
// changes. The order matters: main and sort column are clamped against the column count and
// therefore come after the columns.
void TLTHeader::Assign(const TLTHeader& source)
{
    if (&source == this)
        return;
    SetBackground(source.Background());
    SetColumns(source.Columns());
    // Replacing the columns resets the auto-size column, so it is taken after them.
    SetAutoSizeIndex(source.AutoSizeIndex());
    SetFont(source.FFont);
    FFixedAreaConstraints->Assign(*source.FFixedAreaConstraints);
    SetHeight(source.Height());
    SetImages(source.Images());
    SetMainColumn(source.MainColumn());
    SetOptions(source.Options());
    // Has to follow SetFont, which clears FParentFont. If the source follows its tree's font, this
    // turns following on again and fetches the font of this header's own tree.
    SetParentFont(source.ParentFont());
    FPopupMenu = source.FPopupMenu;
    SetSortColumn(source.SortColumn());
    SetSortDirection(source.SortDirection());
    SetStyle(source.Style());
    ApplyFixedAreaConstraints();
}

// Scales the font height only; the header height and the column widths stay as they are. A font
// height of -12 with m = 144 and d = 96 becomes -18.
void TLTHeader::ChangeScale(int m, int d)
{
    FFont.SetHeight(MulDiv(FFont.Height(), m, d));
}

// ---- the tree around the header ----

bool TLTHeader::HasWindow() const
{
    return FOwner && FOwner->Window().HasWindow();
}

int TLTHeader::ClientWidth() const
{
    return FOwner ? FOwner->Window().ClientSize().width() : 0;
}

int TLTHeader::ClientHeight() const
{
    return FOwner ? FOwner->Window().ClientSize().height() : 0;
}

bool TLTHeader::TreeUpdating() const
{
    return FOwner && FOwner->UpdateCount() > 0;
}

bool TLTHeader::TreeDestroying() const
{
    return FOwner && FOwner->IsDestroying();
}

void TLTHeader::CancelTreeEdit() const
{
    if (FOwner)
        FOwner->CancelEditNode();
}

void TLTHeader::RepaintTree() const
{
    if (FOwner && HasWindow())
        FOwner->Invalidate();
}

TColor TLTHeader::TreeColor() const
{
    return FOwner ? FOwner->Color() : clWindow;
}

TBiDiMode TLTHeader::TreeBiDiMode() const
{
    return FOwner ? FOwner->BiDiMode() : bdLeftToRight;
}

// ---- the core's view ----

bool TLTHeader::IsColumnVisible(TColumnIndex column) const
{
    return Columns().IsValidColumn(column) && Columns().Items(column)->Options().Contains(coVisible);
}

bool TLTHeader::AllowFocus(TColumnIndex column) const
{
    return Columns().IsValidColumn(column) && Columns().Items(column)->Options().Contains(coAllowFocus);
}

TColumnIndex TLTHeader::FirstVisibleFocusableColumn() const
{
    return Columns().GetFirstVisibleColumn(true);
}

// Reports NoColumn for an empty collection even while FMainColumn still holds an index.
TColumnIndex TLTHeader::MainColumn() const
{
    return Columns().Count() == 0 ? NoColumn : FMainColumn;
}

// Gives the bounds without scrolling. For an invalid column it returns false and leaves left and
// right untouched, so callers must check the result first.
bool TLTHeader::ColumnBounds(TColumnIndex column, int& left, int& right) const
{
    if (!Columns().IsValidColumn(column))
        return false;
    Columns().Items(column)->GetUnscrolledBounds(left, right);
    return true;
}

TColumnIndex TLTHeader::ColumnFromPosition(int x, int& left, int& right) const
{
    return Columns().ColumnAndBoundsAt(QPoint(x, 0), left, right, false);
}

Qt::Alignment TLTHeader::ColumnAlignment(TColumnIndex column) const
{
    if (!Columns().IsValidColumn(column))
        return Qt::AlignLeft;
    return ToQtAlignment(Columns().Items(column)->Alignment());
}

// ---- properties ----

void TLTHeader::SetStates(THeaderStates enter, THeaderStates leave)
{
    // Leaves before it enters, so a state named in both sets ends up set.
    FStates = (FStates - leave) + enter;
}

void TLTHeader::SetAutoSizeIndex(TColumnIndex value)
{
    if (value == FAutoSizeIndex)
        return;
    FAutoSizeIndex = value;
    if (FOptions.Contains(hoAutoResize))
        Columns().FitAutoSizeColumn(false);
}

void TLTHeader::SetBackground(TColor value)
{
    if (value == FBackground)
        return;
    FBackground = value;
    Invalidate();
}

void TLTHeader::SetDefaultHeight(int value)
{
    value = std::clamp(value, FMinHeight, FMaxHeight);
    // The height follows the default only as long as it still equals the old default. The test
    // must therefore run before FDefaultHeight is overwritten; a height that was set separately is
    // kept.
    if (FHeight == FDefaultHeight)
        SetHeight(value);
    FDefaultHeight = value;
}

void TLTHeader::SetFont(const TFont& value)
{
    // An explicitly set font ends the following of the tree's font, so later ParentFontChanged
    // calls return without effect.
    FFont.Assign(value);
    FParentFont = false;
}

void TLTHeader::SetParentFont(bool value)
{
    if (value == FParentFont)
        return;
    FParentFont = value;
    if (value)
        ParentFontChanged();
}

void TLTHeader::ParentFontChanged()
{
    if (!FParentFont || !FOwner)
        return;
    // Everything but the color comes from the tree's widget font; the header keeps its own font
    // color.
    TFont tf = TFont::FromQFont(FOwner->font());
    tf.SetColor(FFont.Color());
    FFont.Assign(tf);
}

// Clamps the height to the pixel limits and the percentage limits and lays the header out again if
// it changed. Calling it with the current FHeight re-checks that height against new limits, as
// SetMinHeight, SetMaxHeight and ApplyFixedAreaConstraints do.
void TLTHeader::SetHeight(int value)
{
    if (!HasWindow()) {
        // Limits apply once the window exists.
        FHeight = value;
        // The value is stored unclamped, because the percentages need a client height to refer to.
        FStates += THeaderStates(hsNeedScaling);
        return;
    }
    const TLTFixedAreaConstraints& fc = *FFixedAreaConstraints;
    // The header lies in the viewport margin, outside the client area, so its height is added to
    // get the total the percentages refer to. A client height of 380 and a header of 20 make 400,
    // and a maximum of 10 percent then allows 40.
    const int h = ClientHeight() + FHeight;
    const int pmax = h * fc.MaxHeightPercent() / 100;
    const int pmin = h * fc.MinHeightPercent() / 100;
    // Percentage limits win over pixel limits. With pmax = 40 and FMinHeight = 50 the lower bound
    // drops to 40, so a requested 30 becomes 40 and not 50. In the same way pmin can lift the
    // upper bound above FMaxHeight.
    const int lower = fc.MaxHeightPercent() > 0 ? std::min(pmax, FMinHeight) : FMinHeight;
    const int upper = fc.MinHeightPercent() > 0 ? std::max(pmin, FMaxHeight) : FMaxHeight;
    value = std::min(std::max(value, lower), upper);
    if (fc.MinHeightPercent() > 0)
        value = std::max(value, pmin);
    if (fc.MaxHeightPercent() > 0)
        value = std::min(value, pmax);
    if (value == FHeight)
        return;
    FHeight = value;
    // While scaling, ApplyFixedAreaConstraints calls RecalculateHeader itself right after this
    // method, and after loading TreeLoaded does, so the margins are not set here.
    if (!FTreeLoading && !FStates.Contains(hsScaling))
        RecalculateHeader();
    RepaintTree();
    if (FOwner && HasWindow())
        FOwner->Window().UpdateNow();
}

void TLTHeader::SetImages(TImageList* value)
{
    if (value == FImages)
        return;
    if (FImages)
        FImages->RemoveChangeListener(FImageChangeLink);
    // The old listener is removed before the pointer changes, since the link belongs to the old
    // list.
    FImages = value;
    FImageChangeLink = 0;
    if (FImages)
        FImageChangeLink = FImages->AddChangeListener(
            [this] {
                if (!TreeDestroying())
                    Invalidate();
            },
            // A list freed before the tree leaves the header without images.
            [this] {
                // The list is going away, so there is nothing to unregister. Clearing the pointer
                // keeps the destructor and SetImages from calling into a freed list.
                FImages = nullptr;
                FImageChangeLink = 0;
                if (!TreeDestroying())
                    Invalidate();
            });
    if (!FTreeLoading)
        Invalidate();
}

QMenu* TLTHeader::PopupMenu() const
{
    return FPopupMenu;
}

void TLTHeader::SetPopupMenu(QMenu* value)
{
    FPopupMenu = value;
}

void TLTHeader::SetMainColumn(TColumnIndex value)
{
    // The columns may not exist yet while loading, so clamping now could lose the index;
    // TreeLoaded clamps it later.
    if (FTreeLoading) {
        FMainColumn = value;
        return;
    }
    if (Columns().Count() == 0)
        value = NoColumn;
    else
        value = std::clamp(value, 0, Columns().Count() - 1);
    if (value == FMainColumn)
        return;
    FMainColumn = value;
    if (FOwner)
        FOwner->MainColumnChanged();
    // Without toExtendedFocus the focus is tied to the main column, so it moves along.
    if (FOwner && !FOwner->TreeOptions().SelectionOptions().Contains(toExtendedFocus))
        FOwner->SetFocusedColumn(FMainColumn);
    RepaintTree();
}

void TLTHeader::SetMaxHeight(int value)
{
    // The maximum cannot go below the minimum: with a minimum of 10, a request for 5 gives 10.
    // SetMinHeight mirrors this, so FMinHeight <= FMaxHeight holds for the clamp in
    // SetDefaultHeight, which requires ordered bounds.
    value = std::max(value, FMinHeight);
    FMaxHeight = value;
    SetHeight(FHeight);
}

void TLTHeader::SetMinHeight(int value)
{
    value = std::clamp(value, 0, FMaxHeight);
    FMinHeight = value;
    SetHeight(FHeight);
}

void TLTHeader::SetOptions(TLTHeaderOptions value)
{
    if (value == FOptions) {
        Invalidate();
        return;
    }
    // The options that differ in either direction: going from {A, B} to {B, C} gives {A, C}. It
    // has to be computed before FOptions is overwritten.
    const TLTHeaderOptions changed = (value - FOptions) + (FOptions - value);
    const bool autoResizeSet = value.Contains(hoAutoResize) && !FOptions.Contains(hoAutoResize);
    FOptions = value;
    if (changed.Contains(hoAutoResize) && Columns().Count() > 0) {
        Columns().FitAutoSizeColumn(false);
        if (HasWindow()) {
            FOwner->UpdateHorizontalScrollBar(false);
            if (autoResizeSet)
                RepaintTree();
        }
    }
    if (!FTreeLoading && HasWindow()) {
        // Switching hoVisible adds the header height to the top margin or takes it away, which
        // changes the client area, so a repaint alone would not do.
        if (changed.Contains(hoVisible))
            RecalculateHeader();
        Invalidate();
        RepaintTree();
    }
}

void TLTHeader::SetSortColumn(TColumnIndex value)
{
    if (FTreeLoading)
        FSortColumn = value;
    else
        DoSetSortColumn(value);
}

// Clamps the column to the existing ones, so 9 becomes 4 with five columns, and repaints both the
// old and the new sort column. With toAutoSort the tree is sorted at once, unless it is inside an
// update.
void TLTHeader::DoSetSortColumn(TColumnIndex value)
{
    value = std::clamp(value, NoColumn, Columns().Count() - 1);
    if (value == FSortColumn)
        return;
    if (FSortColumn >= 0)
        Invalidate(FSortColumn);
    FSortColumn = value;
    if (FSortColumn >= 0)
        Invalidate(FSortColumn);
    if (FOwner && FOwner->TreeOptions().AutoOptions().Contains(toAutoSort) && !TreeUpdating())
        FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TLTHeader::SetSortDirection(TSortDirection value)
{
    if (value == FSortDirection)
        return;
    FSortDirection = value;
    Invalidate();
    if (FOwner && FOwner->TreeOptions().AutoOptions().Contains(toAutoSort) && !TreeUpdating())
        FOwner->SortTree(FSortColumn, FSortDirection, true);
}

// Repaints for the new style, but not while loading.
void TLTHeader::SetStyle(TLTHeaderStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    if (!FTreeLoading)
        Invalidate();
}

// ---- operations ----

void TLTHeader::AutoFitColumns(bool animated, TSmartAutoFitType smartAutoFitType, int rangeStartCol,
                               int rangeEndCol)
{
    // The range counts display positions, not column indexes. A negative or too large end means
    // the last position, so an empty collection yields an end of -1 and returns before any event
    // is raised.
    const int count = Columns().Count();
    if (rangeStartCol < 0)
        rangeStartCol = 0;
    if (rangeEndCol < 0 || rangeEndCol > count - 1)
        rangeEndCol = count - 1;
    if (rangeEndCol < rangeStartCol)
        return;
    FOwner->BeginOperation();
    {
        // Ends the operation on each way out, including an exception from an event handler.
        auto restore = OnScopeExit([&] { FOwner->EndOperation(); });
        if (FOwner->OnBeforeAutoFitColumns)
            FOwner->OnBeforeAutoFitColumns(this, smartAutoFitType);
        for (int position = rangeStartCol; position <= rangeEndCol; ++position) {
            const TColumnIndex index = Columns().ColumnFromPosition(static_cast<TColumnPosition>(position));
            if (!Columns().IsValidColumn(index))
                continue;
            TLazyTreeColumn* c = Columns().Items(index);
            if (!c->Options().ContainsAll({coVisible, coResizable}))
                continue;
            // The handler is asked before the cancellation test, so a cancel made inside it stops
            // the loop before this column is measured. OnAfterAutoFitColumns is still raised after
            // a cancel.
            if (!DoBeforeAutoFitColumn(index, smartAutoFitType))
                continue;
            if (FOwner->OperationCanceled())
                break;
            // smaAllColumns measures each column the smart way, smaUseColumnOption leaves it to
            // the column's coSmartResize, and otherwise smart stays false.
            bool smart = false;
            if (smartAutoFitType == smaAllColumns)
                smart = true;
            else if (smartAutoFitType == smaUseColumnOption)
                smart = c->Options().Contains(coSmartResize);
            const int width = FOwner->GetMaxColumnWidth(index, smart);
            if (animated)
                Columns().AnimatedResize(index, width);
            else
                c->SetWidth(width);
            DoAfterAutoFitColumn(index);
        }
        if (FOwner->OnAfterAutoFitColumns)
            FOwner->OnAfterAutoFitColumns(this);
    }
}

// Spreads a width change over the columns in an index range that have all the given options, and
// returns the signed change reached, which can be smaller than asked when columns hit their
// limits. The split is worked out on copies of the widths, so SetWidth runs just once per column
// at the end.
int TLTHeader::ResizeColumns(int changeBy, TColumnIndex rangeStartCol, TColumnIndex rangeEndCol,
                             TLTColumnOptions options)
{
    if (changeBy == 0 || Columns().Count() == 0)
        return 0;
    rangeStartCol = std::max(rangeStartCol, 0);
    rangeEndCol = std::min(rangeEndCol, Columns().Count() - 1);
    if (rangeEndCol < rangeStartCol)
        return 0;
    const bool growing = changeBy > 0;
    const int step = growing ? 1 : -1;
    // Single leftover pixels are handed out from the left when growing and from the right when
    // shrinking.
    const int start = growing ? rangeStartCol : rangeEndCol;
    int rest = std::abs(changeBy);
    const int n = rangeEndCol - rangeStartCol + 1;
    std::vector<int> widths(static_cast<std::size_t>(n));
    std::vector<int> limits(static_cast<std::size_t>(n));
    auto column = [&](int i) { return Columns().Items(rangeStartCol + i); };
    auto takesPart = [&](int i) { return column(i)->Options().ContainsAll(options); };
    for (int i = 0; i < n; ++i) {
        widths[static_cast<std::size_t>(i)] = column(i)->Width();
        limits[static_cast<std::size_t>(i)] = growing ? column(i)->MaxWidth() : column(i)->MinWidth();
    }
    auto canMove = [&](int i) {
        const int w = widths[static_cast<std::size_t>(i)];
        const int l = limits[static_cast<std::size_t>(i)];
        return takesPart(i) && (growing ? w < l : w > l);
    };
    auto applyPixels = [&](int i, int pixels) {
        // Moves a column's work width by up to pixels toward its limit; answers what moved.
        int& w = widths[static_cast<std::size_t>(i)];
        const int room = std::abs(limits[static_cast<std::size_t>(i)] - w);
        const int applied = std::min(pixels, room);
        w += step * applied;
        return applied;
    };

    for (;;) {
        // In 64 bits: the room of many wide columns adds up past int.
        long long room = 0;
        int movable = 0;
        for (;;) {
            room = 0;
            movable = 0;
            for (int i = 0; i < n; ++i)
                if (canMove(i)) {
                    room += std::abs(limits[static_cast<std::size_t>(i)] - widths[static_cast<std::size_t>(i)]);
                    ++movable;
                }
            // The limits are only softened in a scaling pass that shrinks and finds too little
            // room for the full change.
            if (!(FStates.Contains(hsScaling) && !growing && room < std::abs(changeBy)))
                break;
            // While scaling, the widest column's minimum gives way by a tenth at a time.
            int widest = -1;
            for (int i = 0; i < n; ++i)
                if (takesPart(i) && (widest < 0 || column(i)->Width() > column(widest)->Width()))
                    widest = i;
            if (widest < 0 || limits[static_cast<std::size_t>(widest)] <= 10)
                break;
            int& limit = limits[static_cast<std::size_t>(widest)];
            // Lowers only the local copy: 50 becomes 45, then 41, then 37. Above 10 the integer
            // tenth is at least 1, so each round makes progress and the loop ends.
            limit -= limit / 10;
        }
        if (movable == 0)
            break;
        // Drops the part no column has room for; otherwise the outer loop would keep trying to
        // place it.
        const int change = static_cast<int>(std::min<long long>(rest, room));
        rest = change;
        // Example: 10 pixels for columns with room for 2, 20 and 20 give per = 3. They take 2, 3
        // and 3, leaving 2. One remainder pixel goes to the second column, then another round
        // gives the last one to the third, ending at 2, 4 and 4.
        const int per = change / movable;
        if (per > 0) {
            for (int i = 0; i < n; ++i)
                if (canMove(i))
                    rest -= applyPixels(i, per);
        }
        int remainder = std::min(change % movable, rest);
        int cursor = start;
        while (remainder > 0) {
            // Past the end of the range the flags are flipped, which makes columns that already
            // had their pixel eligible again. The loop terminates because the columns that can
            // still move have room for at least the remainder.
            if (cursor < rangeStartCol || cursor > rangeEndCol) {
                for (int i = 0; i < n; ++i)
                    if (takesPart(i))
                        column(i)->FBonusPixel = !column(i)->FBonusPixel;
                cursor = start;
                continue;
            }
            const int i = cursor - rangeStartCol;
            // FBonusPixel outlives the call, so repeated one-pixel changes rotate through the
            // columns instead of always hitting the first. A column that got an extra pixel while
            // growing is also among those that give one back first when shrinking.
            if (canMove(i) && column(i)->FBonusPixel != growing) {
                const int applied = applyPixels(i, 1);
                column(i)->FBonusPixel = growing;
                remainder -= applied;
                rest -= applied;
            }
            cursor += step;
        }
        if (rest <= 0)
            break;
    }

    int answer = 0;
    FStates += THeaderStates(hsResizing);
    for (int i = 0; i < n; ++i)
        if (takesPart(i)) {
            // The old width must be read before SetWidth replaces it, or the difference would be
            // lost.
            answer += widths[static_cast<std::size_t>(i)] - column(i)->Width();
            column(i)->SetWidth(widths[static_cast<std::size_t>(i)]);
        }
    FStates -= THeaderStates(hsResizing);
    return answer;
}

// Walks the display order from the last position to the first and restores the previous width of
// visible, resizable columns.
void TLTHeader::RestoreColumns()
{
    const auto& order = Columns().PositionToIndex();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TLazyTreeColumn* c = Columns().Items(*it);
        if (c->Options().ContainsAll({coVisible, coResizable}))
            c->RestoreLastWidth();
    }
}

// The header in its own coordinates, starting at 0, 0; empty when the header is hidden, so hit
// tests against it fail.
QRect TLTHeader::HeaderRect() const
{
    if (!FOptions.Contains(hoVisible))
        return QRect();
    return QRect(0, 0, ClientWidth(), FHeight);
}

QImage TLTHeader::ColumnDragImage(TColumnIndex column)
{
    if (!IsValidColumn(column) || !FOptions.Contains(hoVisible))
        return QImage();
    const TLazyTreeColumn* c = Columns().Items(column);
    int left = 0, right = 0;
    c->GetUnscrolledBounds(left, right);
    // A column wider than the window is shown as far as the window would show it.
    const int width = std::max(1, std::min(right - left, ClientWidth()));
    // The header is painted with a scrolling cell just right of the fixed ones (a fixed cell where it is), so that
    // the cell comes whole wherever the scroll puts it; right to left the header starts at its right end.
    const bool fixed = c->Options().Contains(coFixed);
    const int fixedWidth = Columns().GetVisibleFixedWidth();
    const int cellLeft = FOwner->GetRTLOffset() + (fixed ? left : fixedWidth);
    QImage image(width, FHeight, QImage::Format_ARGB32);
    image.fill(ToQColor(clBtnFace));
    TCanvas canvas(&image);
    // Moves the cell to the left edge of the image. With no right-to-left offset, 100 pixels of
    // fixed columns and a scrolling column at 250, cellLeft is 100 and the scroll offset is 100 -
    // 250 = -150: the cell is painted at 100 and the origin shifts it to 0.
    canvas.SetOrigin(QPoint(-cellLeft, 0));
    Columns().PaintHeader(canvas, QRect(0, 0, cellLeft + width, FHeight), fixed ? 0 : fixedWidth - left);
    return image;
}

bool TLTHeader::InHeader(QPoint p) const
{
    // The point is in client coordinates, where the header lies above the top edge: a height of 20
    // covers y from -20 to -1.
    return HeaderRect().translated(0, -FHeight).contains(p);
}

bool TLTHeader::InHeaderSplitterArea(QPoint p) const
{
    if (p.y() < -2 || p.y() > 2 || !FOptions.Contains(hoVisible))
        return false;
    // Extends the header two rows into the client area. With a height of 20 the rectangle covers y
    // from -20 to 1, and together with the range test above this leaves the rows -2 to 1.
    return HeaderRect().adjusted(0, 0, 0, 2).translated(0, -FHeight).contains(p);
}

// Requests a repaint of one column's cell, or of the whole header when the column is not valid.
// Fixed columns do not scroll, so just the others are shifted by the horizontal offset.
void TLTHeader::Invalidate(TColumnIndex column, bool expandToBorder)
{
    if (!FOptions.Contains(hoVisible) || !HasWindow())
        return;
    QRect r = HeaderRect();
    if (Columns().IsValidColumn(column)) {
        const TLazyTreeColumn* c = Columns().Items(column);
        QRect cell = c->GetRect();
        if (!c->Options().Contains(coFixed))
            cell.translate(-FOwner->EffectiveOffsetX(), 0);
        // Where the header paints the cell: right-to-left columns sit at the right end of the header.
        const bool rightToLeft = FOwner->BiDiMode() == bdRightToLeft;
        if (rightToLeft)
            cell.translate(FOwner->GetRTLOffset(), 0);
        // A width change moves the cells on one side of the column: those right of it, or, right to left, those
        // left of it (the column keeps its right end there).
        if (expandToBorder) {
            if (FOptions.Contains(hoFullRepaintOnResize))
                cell = QRect(r.left(), cell.top(), r.width(), cell.height());
            else if (rightToLeft)
                cell.setLeft(r.left());
            else
                cell.setRight(r.right());
        }
        r = cell;
    }
    FOwner->Window().InvalidateHeader(r);
}

void TLTHeader::InvalidateFrom(int left)
{
    if (!FOptions.Contains(hoVisible) || !HasWindow())
        return;
    QRect r = HeaderRect();
    // Left to right, cells before the given edge stay untouched. In right-to-left mode the whole
    // header is repainted instead.
    if (FOwner->BiDiMode() == bdLeftToRight)
        r.setLeft(std::clamp(left, r.left(), RectRight(r)));
    if (!r.isEmpty())
        FOwner->Window().InvalidateHeader(r);
}

void TLTHeader::RecalculateHeader()
{
    if (!HasWindow() || !FOwner)
        return;
    // Inside the tree's bevel and border ring: the header strip, then the client area.
    const int border = FOwner->BorderWidth();
    // The header strip is part of the top margin. With a border of 1, a top bevel of 1 and a
    // height of 20 the margin is 22, or 2 when the header is hidden.
    FOwner->setViewportMargins(border + FOwner->BevelSize(beLeft),
                               border + FOwner->BevelSize(beTop) + (FOptions.Contains(hoVisible) ? FHeight : 0),
                               border + FOwner->BevelSize(beRight), border + FOwner->BevelSize(beBottom));
    FOwner->FImpl->PlaceHeaderWidget();
}

// Brings the header height and the total width of the visible fixed columns within the percentage
// limits. It needs a window, since the percentages refer to the client size, and it does nothing
// while loading or destroying.
void TLTHeader::ApplyFixedAreaConstraints()
{
    if (FTreeLoading || TreeDestroying() || FStates.Contains(hsLoading) || !HasWindow())
        return;
    FStates += THeaderStates(hsScaling);
    SetHeight(FHeight);
    RecalculateHeader();
    const TLTFixedAreaConstraints& fc = *FFixedAreaConstraints;
    if (fc.MinWidthPercent() > 0 || fc.MaxWidthPercent() > 0) {
        for (int i = 0; i < Columns().Count(); ++i) {
            TLazyTreeColumn* c = Columns().Items(i);
            // Raises widths below their minimum first, so that the fixed width measured next is
            // one ResizeColumns can work from. The field is written directly; ApplyPositions below
            // brings the positions up to date.
            if (c->Options().ContainsAll({coVisible, coFixed}) && c->FWidth < c->FMinWidth)
                c->FWidth = c->FMinWidth;
        }
        const int f = Columns().GetVisibleFixedWidth();
        const int cw = ClientWidth();
        const int wmin = cw * fc.MinWidthPercent() / 100;
        const int wmax = cw * fc.MaxWidthPercent() / 100;
        // A client width of 500 with a maximum of 40 percent allows 200, so fixed columns
        // totalling 260 are shrunk by 60. The range spans all indexes and the options pick out the
        // visible fixed columns.
        if (fc.MaxWidthPercent() > 0 && f > wmax)
            ResizeColumns(wmax - f, 0, Columns().Count() - 1, {coVisible, coFixed});
        else if (fc.MinWidthPercent() > 0 && f < wmin)
            ResizeColumns(wmin - f, 0, Columns().Count() - 1, {coVisible, coFixed});
        Columns().ApplyPositions(false);
    }
    FStates -= THeaderStates{hsScaling, hsNeedScaling};
}

void TLTHeader::SpringColumns()
{
    const int width = ClientWidth();
    const int diff = width - FLastWidth;
    // An FLastWidth of 0 means no width was recorded yet, so the first call only records one.
    if (FOptions.Contains(hoAutoSpring) && FLastWidth != 0 && diff != 0) {
        const int sign = diff > 0 ? 1 : -1;
        float restSpace = static_cast<float>(std::abs(diff));
        int n = 0;
        for (int i = 0; i < Columns().Count(); ++i)
            if (Columns().Items(i)->Options().ContainsAll({coVisible, coAutoSpring}))
                ++n;
        if (n >= 1) {
            const float share = restSpace / static_cast<float>(n);
            for (int i = 0; i < Columns().Count(); ++i) {
                TLazyTreeColumn* c = Columns().Items(i);
                if (!c->Options().ContainsAll({coVisible, coAutoSpring}))
                    continue;
                // Fractions are carried over so that small resizes are not lost. A growth of 5
                // over two columns is 2.5 each: both grow by 2 and keep 0.5, and the next growth
                // of 5 makes 3.0, so both grow by 3.
                const float s = c->FSpringRest + share;
                if (s >= 1)
                    c->SetWidth(c->Width() + sign * static_cast<int>(std::trunc(s)));
                c->FSpringRest = s - std::trunc(s);
                restSpace -= share;
                if (restSpace < 0)
                    break;
            }
        }
    }
    // Recorded even without hoAutoSpring, so that switching the option on later does not spring by
    // a change that happened long before.
    FLastWidth = width;
}

// Corrects the stored index without notifying the tree, moving the focus or repainting, unlike
// SetMainColumn. A negative index becomes 0 once there are columns.
void TLTHeader::ClampMainColumn()
{
    const int count = Columns().Count();
    if (count == 0)
        FMainColumn = NoColumn;
    else
        FMainColumn = std::clamp(FMainColumn, 0, count - 1);
}

void TLTHeader::HandleResize()
{
    if (FOwner && FOwner->TreeStates().Contains(tsWindowCreating))
        return;
    // The limits come first because they can change fixed widths. The auto-size column is fitted
    // last, after the other columns have their final widths, and not while an auto-size pass is
    // already running.
    ApplyFixedAreaConstraints();
    SpringColumns();
    if (FOptions.Contains(hoAutoResize) && !FStates.Contains(hsAutoSizing))
        Columns().FitAutoSizeColumn(false);
    Invalidate();
}

void TLTHeader::ParentBiDiModeChanged()
{
    for (int i = 0; i < Columns().Count(); ++i)
        Columns().Items(i)->ParentBiDiModeChanged();
}

void TLTHeader::ParentColorChanged()
{
    for (int i = 0; i < Columns().Count(); ++i)
        Columns().Items(i)->ParentColorChanged();
}

// Settles what the setters left open during loading. The flag is cleared first, and the position
// array is built before ResetColumnOrder may rearrange it. The margins are set before the
// auto-size fit, since they determine the client width.
void TLTHeader::TreeLoaded()
{
    FTreeLoading = false;
    ClampMainColumn();
    Columns().BuildPositionArray();
    if (FOwner && FOwner->TreeOptions().AutoOptions().Contains(toAutoBidiColumnOrdering))
        Columns().ResetColumnOrder(FOwner->BiDiMode() != bdLeftToRight);
    RecalculateHeader();
    if (FOptions.Contains(hoAutoResize))
        Columns().FitAutoSizeColumn(true);
}

void TLTHeader::FixedAreaConstraintsChanged()
{
    // Without a window the limits are only marked as pending.
    FStates += THeaderStates(hsNeedScaling);
    if (HasWindow())
        ApplyFixedAreaConstraints();
}

// ---- dispatchers ----

void TLTHeader::DoAfterAutoFitColumn(TColumnIndex column)
{
    // The dispatchers use FOwner without a test, so they may only be called on a header that
    // belongs to a tree.
    if (FOwner->OnAfterAutoFitColumn)
        FOwner->OnAfterAutoFitColumn(this, column);
}

void TLTHeader::DoAfterColumnWidthTracking(TColumnIndex column)
{
    if (FOwner->OnAfterColumnWidthTracking)
        FOwner->OnAfterColumnWidthTracking(this, column);
}

void TLTHeader::DoAfterHeaderHeightTracking()
{
    if (FOwner->OnAfterHeaderHeightTracking)
        FOwner->OnAfterHeaderHeightTracking(this);
}

bool TLTHeader::DoBeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType smartAutoFitType)
{
    // Without a handler the answer is yes; a handler can veto by clearing the flag. The other
    // dispatchers that return bool work the same way.
    bool allowed = true;
    if (FOwner->OnBeforeAutoFitColumn)
        FOwner->OnBeforeAutoFitColumn(this, column, smartAutoFitType, allowed);
    return allowed;
}

void TLTHeader::DoBeforeColumnWidthTracking(TColumnIndex column, Qt::KeyboardModifiers shift)
{
    if (FOwner->OnBeforeColumnWidthTracking)
        FOwner->OnBeforeColumnWidthTracking(this, column, shift);
}

void TLTHeader::DoBeforeHeaderHeightTracking(Qt::KeyboardModifiers shift)
{
    if (FOwner->OnBeforeHeaderHeightTracking)
        FOwner->OnBeforeHeaderHeightTracking(this, shift);
}

bool TLTHeader::DoColumnWidthDblClickResize(TColumnIndex column, QPoint p, Qt::KeyboardModifiers shift)
{
    bool allowed = true;
    if (FOwner->OnColumnWidthDblClickResize)
        FOwner->OnColumnWidthDblClickResize(this, column, shift, p, allowed);
    return allowed;
}

bool TLTHeader::DoColumnWidthTracking(TColumnIndex column, Qt::KeyboardModifiers shift, QPoint& trackPoint,
                                      QPoint p)
{
    bool allowed = true;
    if (FOwner->OnColumnWidthTracking)
        FOwner->OnColumnWidthTracking(this, column, shift, trackPoint, p, allowed);
    return allowed;
}

QMenu* TLTHeader::DoGetPopupMenu(TColumnIndex column, QPoint position)
{
    // Stays null unless a handler supplies a menu; the header's own FPopupMenu is not considered
    // here.
    QMenu* menu = nullptr;
    bool askParent = true;
    if (FOwner->OnGetPopupMenu)
        FOwner->OnGetPopupMenu(FOwner, nullptr, column, position, askParent, menu);
    return menu;
}

bool TLTHeader::DoHeaderHeightTracking(QPoint& p, Qt::KeyboardModifiers shift)
{
    bool allowed = true;
    if (FOwner->OnHeaderHeightTracking)
        FOwner->OnHeaderHeightTracking(this, p, shift, allowed);
    return allowed;
}

bool TLTHeader::DoHeaderHeightDblClickResize(QPoint& p, Qt::KeyboardModifiers shift)
{
    bool allowed = true;
    if (FOwner->OnHeaderHeightDblClickResize)
        FOwner->OnHeaderHeightDblClickResize(this, p, shift, allowed);
    return allowed;
}
