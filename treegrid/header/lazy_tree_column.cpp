/*
 * Holds the behaviour of one header column: its property setters, its geometry and its links to
 * the collection, header and tree. A typical setter drops an unchanged value, stores the new one
 * and calls Changed, which goes through the owner's ColumnChanged to its Update, where edges are
 * recomputed and the header cell is invalidated. Setters whose value also shows in the rows
 * repaint the tree as well. Width, position and options reach further: they work on the owner's
 * order array, the fixed area limits and the auto-size column. Without an owner the values are
 * still stored, but nobody is told.
 */
#include "treegrid/header/lazy_tree_column.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/header/lazy_tree_columns.h"
#include "treegrid/header/lt_header.h"

#include <algorithm>
#include <cstddef>

TLazyTreeColumn::TLazyTreeColumn(TLazyTreeColumns* owner)
    : FOwner(owner)
{
    if (owner) {
        // The default width is stored as it is given: the new column takes it within its limits.
        FWidth = std::clamp(owner->DefaultWidth(), FMinWidth, FMaxWidth);
        FLastWidth = FWidth;
    }
}

TLazyTreeColumn::~TLazyTreeColumn() = default;

TLTHeader* TLazyTreeColumn::Header() const
{
    return FOwner ? FOwner->Header() : nullptr;
}

TBaseLazyTree* TLazyTreeColumn::Tree() const
{
    return FOwner ? FOwner->Tree() : nullptr;
}

// Searched by identity on each call, so the answer stays right after other columns are deleted, at
// a cost that grows with the column count. It is -1 while the column is still being constructed,
// because the collection stores it only afterwards.
int TLazyTreeColumn::Index() const
{
    if (!FOwner)
        return -1;
    for (int i = 0; i < FOwner->Count(); ++i)
        if (FOwner->FItems[static_cast<std::size_t>(i)].get() == this)
            return i;
    return -1;
}

void TLazyTreeColumn::Changed()
{
    if (FOwner)
        FOwner->ColumnChanged(this);
}

void TLazyTreeColumn::Assign(const TLazyTreeColumn& source)
{
    if (&source == this)
        return;
    // With the options empty no option side effect fires while the properties are copied.
    const TLTColumnOptions own = FOptions;
    // Several setters below switch option bits themselves: SetBiDiMode and SetColor drop the
    // parent bits, SetCaptionAlignment adds coUseCaptionAlignment.
    FOptions = {};
    SetBiDiMode(source.BiDiMode());
    SetImageIndex(source.ImageIndex());
    SetLayout(source.Layout());
    SetMargin(source.Margin());
    SetMaxWidth(source.MaxWidth());
    SetMinWidth(source.MinWidth());
    SetPosition(source.Position());
    SetSpacing(source.Spacing());
    SetStyle(source.Style());
    SetText(source.Text());
    FHint = source.Hint();
    SetWidth(source.Width());
    SetAlignment(source.Alignment());
    SetCaptionAlignment(source.CaptionAlignment());
    SetColor(source.Color());
    FTag = source.Tag();
    // Puts the bits from before the copy back, so that SetOptions compares the column's real old
    // options with the source's and runs the side effects of just the bits that differ.
    FOptions = own;
    SetOptions(source.Options());
    Changed();
}

// Covers the properties that Assign copies. The check box fields, the left edge and the last width
// stay out, so columns that differ in those alone still count as equal.
bool TLazyTreeColumn::Equals(const TLazyTreeColumn& o) const
{
    return FBiDiMode == o.FBiDiMode && FImageIndex == o.FImageIndex && FLayout == o.FLayout
        && FMargin == o.FMargin && FMaxWidth == o.FMaxWidth && FMinWidth == o.FMinWidth
        && FPosition == o.FPosition && FSpacing == o.FSpacing && FStyle == o.FStyle && FText == o.FText
        && FHint == o.FHint && FWidth == o.FWidth && FAlignment == o.FAlignment
        && CaptionAlignment() == o.CaptionAlignment() && FColor == o.FColor && FTag == o.FTag
        && FOptions == o.FOptions;
}

QString TLazyTreeColumn::DisplayName() const
{
    // Code units up to 0xFF pass: "Größe" is returned as it is, while a caption holding a Greek
    // letter in the column with index 2 gives "Column 2".
    for (QChar c : FText)
        if (c.unicode() > 0xFF)
            return QStringLiteral("Column %1").arg(Index());
    return FText;
}

QRect TLazyTreeColumn::GetRect() const
{
    const TLTHeader* h = Header();
    return QRect(FLeft, 0, FWidth, h ? h->Height() : 0);
}

void TLazyTreeColumn::GetUnscrolledBounds(int& left, int& right) const
{
    left = FLeft;
    right = FLeft + FWidth;
}

int TLazyTreeColumn::Left() const
{
    // Fixed columns keep their place while the rest scrolls. With FLeft 120 and a scroll offset of
    // 50, a scrolling column answers 70 and a visible fixed one 120.
    if (FOptions.ContainsAll({coVisible, coFixed}))
        return FLeft;
    const TBaseLazyTree* tree = Tree();
    return FLeft - (tree ? tree->EffectiveOffsetX() : 0);
}

void TLazyTreeColumn::RestoreLastWidth()
{
    // The resize ends in SetWidth, which stores the width being left as the new FLastWidth, so a
    // second call normally goes back again.
    if (FOwner)
        FOwner->AnimatedResize(Index(), FLastWidth);
}

void TLazyTreeColumn::ParentBiDiModeChanged()
{
    TLTHeader* h = Header();
    if (!h || !FOptions.Contains(coParentBidiMode))
        return;
    const TBiDiMode mode = h->TreeBiDiMode();
    if (mode != FBiDiMode) {
        // Written to the field directly: SetBiDiMode would clear coParentBidiMode, and the column
        // would stop following the tree after the first change.
        FBiDiMode = mode;
        Changed();
    }
}

void TLazyTreeColumn::ParentColorChanged()
{
    TLTHeader* h = Header();
    if (!h || !FOptions.Contains(coParentColor))
        return;
    const TColor color = h->TreeColor();
    if (color != FColor) {
        // Bypasses SetColor for the same reason as with the reading direction: the setter would
        // drop coParentColor.
        FColor = color;
        Changed();
    }
}

void TLazyTreeColumn::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    Changed();
    // Changed invalidates just this column's header cell; the cells in the rows use the alignment
    // too and need the tree's repaint.
    if (TLTHeader* h = Header())
        h->RepaintTree();
}

void TLazyTreeColumn::SetBiDiMode(TBiDiMode value)
{
    if (value == FBiDiMode)
        return;
    FBiDiMode = value;
    // An explicit mode ends the following of the tree, otherwise the next ParentBiDiModeChanged
    // would overwrite it.
    FOptions -= TLTColumnOptions(coParentBidiMode);
    Changed();
    if (TLTHeader* h = Header())
        h->RepaintTree();
}

TAlignment TLazyTreeColumn::CaptionAlignment() const
{
    return FOptions.Contains(coUseCaptionAlignment) ? FCaptionAlignment : FAlignment;
}

void TLazyTreeColumn::SetCaptionAlignment(TAlignment value)
{
    // An equal value is skipped only when the option is already on. With the option off, the call
    // still has to switch it on, even if the stored alignment happens to match.
    if (FOptions.Contains(coUseCaptionAlignment) && value == FCaptionAlignment)
        return;
    FCaptionAlignment = value;
    FOptions += TLTColumnOptions(coUseCaptionAlignment);
    if (TLTHeader* h = Header())
        h->Invalidate(Index());
}

void TLazyTreeColumn::SetCheckBox(bool value)
{
    if (value == FCheckBox)
        return;
    FCheckBox = value;
    Changed();
}

void TLazyTreeColumn::SetCheckState(TCheckState value)
{
    if (value == FCheckState)
        return;
    FCheckState = value;
    Changed();
}

void TLazyTreeColumn::SetCheckType(TCheckType value)
{
    if (value == FCheckType)
        return;
    FCheckType = value;
    Changed();
}

void TLazyTreeColumn::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    // From here on ParentColorChanged leaves the column's own colour alone.
    FOptions -= TLTColumnOptions(coParentColor);
    Changed();
    if (TLTHeader* h = Header())
        h->RepaintTree();
}

void TLazyTreeColumn::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    Changed();
}

void TLazyTreeColumn::SetLayout(TLTHeaderColumnLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    Changed();
}

void TLazyTreeColumn::SetMargin(int value)
{
    // A negative margin selects 4, the value a new column starts with.
    if (value < 0)
        value = 4;
    if (value == FMargin)
        return;
    FMargin = value;
    Changed();
}

void TLazyTreeColumn::SetSpacing(int value)
{
    if (value == FSpacing)
        return;
    FSpacing = value;
    Changed();
}

void TLazyTreeColumn::SetStyle(TLazyTreeColumnStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    Changed();
}

void TLazyTreeColumn::SetText(const QString& value)
{
    if (value == FText)
        return;
    FText = value;
    // The wrapped caption was made from the old text and must not outlive it.
    FCaptionText.clear();
    Changed();
}

void TLazyTreeColumn::SetMinWidth(int value)
{
    value = std::clamp(value, 0, FMaxWidth);
    if (value == FMinWidth)
        return;
    FMinWidth = value;
    // Sends the present width through SetWidth so that it meets the new limit: outside scaling, an
    // ordinary column 50 wide grows to 80 when the minimum becomes 80.
    SetWidth(FWidth);
}

void TLazyTreeColumn::SetMaxWidth(int value)
{
    // The maximum gives way to the minimum, so FMinWidth <= FMaxWidth holds and the clamp calls
    // have a valid range.
    value = std::min(std::max(value, FMinWidth), MaxColumnWidth);
    if (value == FMaxWidth)
        return;
    FMaxWidth = value;
    SetWidth(FWidth);
}

void TLazyTreeColumn::SetWidth(int value)
{
    TLTHeader* header = Header();
    if (!header || !FOwner) {
        FWidth = std::clamp(value, FMinWidth, FMaxWidth);
        return;
    }
    // While the header is scaling, the value is taken as it comes, without the limits.
    if (!header->States().Contains(hsScaling)) {
        if (FOptions.ContainsAll({coVisible, coFixed})) {
            const TLTFixedAreaConstraints& fc = header->FixedAreaConstraints();
            // In 64 bits: the limits of many wide columns add up past int.
            long long totalMax = 0;
            long long totalMin = 0;
            for (int i = 0; i < FOwner->Count(); ++i) {
                const TLazyTreeColumn* c = FOwner->Items(i);
                if (c->FOptions.ContainsAll({coVisible, coFixed})) {
                    totalMax += c->FMaxWidth;
                    totalMin += c->FMinWidth;
                }
            }
            const long long cw = header->ClientWidth();
            // GetVisibleFixedWidth includes this column, so its old width comes off to leave the
            // share of the other fixed ones.
            const long long others = static_cast<long long>(FOwner->GetVisibleFixedWidth()) - FWidth;
            if (fc.MaxWidthPercent() > 0)
                totalMin = std::min(cw * fc.MaxWidthPercent() / 100, totalMin);
            if (fc.MinWidthPercent() > 0)
                totalMax = std::max(cw * fc.MinWidthPercent() / 100, totalMax);
            long long wide = std::min(std::max<long long>(value, std::max<long long>(totalMin - others, FMinWidth)),
                                      std::min<long long>(totalMax - others, FMaxWidth));
            // The percentage limits come after the column's own and override them; the maximum
            // share is applied last and wins a conflict. With a client width of 400, a maximum of
            // 50 percent and other fixed columns taking 150, a request for 120 ends at 200 - 150 =
            // 50.
            if (fc.MinWidthPercent() > 0)
                wide = std::max(cw * fc.MinWidthPercent() / 100 - others, wide);
            if (fc.MaxWidthPercent() > 0)
                wide = std::min(cw * fc.MaxWidthPercent() / 100 - others, wide);
            // The other fixed columns may already fill more than the maximum share: this one then
            // shrinks to nothing, not below.
            value = static_cast<int>(std::clamp<long long>(wide, 0, MaxColumnWidth));
        } else {
            value = std::min(std::max(value, FMinWidth), FMaxWidth);
        }
    }
    if (value == FWidth)
        return;
    // Remembered before the width is overwritten, for RestoreLastWidth.
    FLastWidth = FWidth;
    const bool resizing = header->States().Contains(hsResizing);
    if (!resizing)
        FBonusPixel = false;
    const TColumnIndex index = Index();
    // The auto-size column does not take the requested width: FitAutoSizeColumn below works it out
    // from the space the others leave.
    if (!(header->Options().Contains(hoAutoResize) && index == header->AutoSizeIndex())) {
        FWidth = value;
        FOwner->ApplyPositions(false);
    }
    // While the header distributes a change over several columns the tree repaints each of them but
    // leaves out its resize event.
    if (!header->TreeLoading() && FOwner->UpdateCount() == 0) {
        if (header->Options().Contains(hoAutoResize))
            FOwner->FitAutoSizeColumn(false);
        if (TBaseLazyTree* tree = Tree())
            tree->DoColumnResize(index);
    }
}

void TLazyTreeColumn::SetPosition(TColumnPosition value)
{
    TLTHeader* header = Header();
    // Without a collection, or while the tree loads, the number is merely stored;
    // BuildPositionArray can later turn such numbers into an order.
    if (!header || !FOwner || header->TreeLoading()) {
        FPosition = value;
        return;
    }
    const int count = FOwner->Count();
    if (value >= static_cast<TColumnPosition>(count))
        value = static_cast<TColumnPosition>(count - 1);
    // Makes sure the order array has an entry for this column, which the search and the erase
    // below depend on.
    FOwner->SyncPositionArray();
    const TColumnIndex index = Index();
    auto& order = FOwner->FPositionToIndex;
    const auto found = std::find(order.begin(), order.end(), index);
    const TColumnPosition old = static_cast<TColumnPosition>(found - order.begin());
    if (value == old)
        return;
    header->CancelTreeEdit();
    order.erase(found);
    // The value is the final place, counted after the removal: moving column 0 to position 2 in
    // [0,1,2,3] gives [1,2,3], then [1,2,0,3].
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(value), index);
    // FPosition is not written here; ApplyPositions sets it from the order array, at once or when
    // the update bracket ends.
    Changed();
    if (FOwner->UpdateCount() == 0 && header->HasWindow()) {
        header->Invalidate(index);
        header->RepaintTree();
    }
    // Fixed columns stay together at the left: the column takes coFixed from a neighbour.
    TColumnIndex neighbour = NoColumn;
    if (FOptions.Contains(coFixed) && value > 0)
        neighbour = order[value - 1];
    else if (value + 1 < static_cast<TColumnPosition>(count))
        neighbour = order[value + 1];
    // A fixed column dropped behind a scrolling one loses coFixed, and a scrolling column put in
    // front of a fixed one gains it. A scrolling column moved to the last place has no neighbour
    // to ask and keeps its options.
    if (neighbour != NoColumn) {
        TLTColumnOptions opts = FOptions;
        opts.Set(coFixed, FOwner->Items(neighbour)->FOptions.Contains(coFixed));
        SetOptions(opts);
    }
}

void TLazyTreeColumn::SetOptions(TLTColumnOptions value)
{
    if (value == FOptions)
        return;
    const TLTColumnOptions toBeSet = value - FOptions;
    const TLTColumnOptions toBeCleared = FOptions - value;
    // Stored before the side effects, because ParentBiDiModeChanged and ParentColorChanged test
    // FOptions for the bit that has just been set.
    FOptions = value;
    TLTHeader* header = Header();
    if (toBeSet.Contains(coParentBidiMode))
        ParentBiDiModeChanged();
    if (toBeSet.Contains(coParentColor))
        ParentColorChanged();
    if (toBeSet.Contains(coAutoSpring))
        FSpringRest = 0;
    if ((toBeSet.Contains(coFixed) || toBeCleared.Contains(coFixed)) && FOptions.Contains(coVisible) && header)
        header->ApplyFixedAreaConstraints();
    Changed();
    if (!header || header->TreeLoading())
        return;
    const bool visibility = toBeSet.Contains(coVisible) || toBeCleared.Contains(coVisible);
    // Changed has already dealt with the header cell; showing or hiding a column also alters the
    // rows and the scroll range.
    if ((visibility || toBeSet.Contains(coParentColor)) && !header->TreeUpdating() && header->HasWindow()) {
        header->RepaintTree();
        if (visibility)
            Tree()->UpdateHorizontalScrollBar(false);
    }
}
