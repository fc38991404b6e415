#include "treegrid/custom_lazy_tree_options.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/header/lt_header.h"

#include <algorithm>
#include <stdexcept>

TCustomLazyTreeOptions::TCustomLazyTreeOptions(TBaseLazyTree* owner) : FOwner(owner) {}

void TCustomLazyTreeOptions::SetPaintOptions(TLTPaintOptions value)
{
    if (value == FPaintOptions)
        return;
    const TLTPaintOptions changed = (value - FPaintOptions) + (FPaintOptions - value);
    FPaintOptions = value;
    if (!FOwner)
        return;
    if (changed.Contains(toChildrenAbove)) {
        // The rows change their order: a cache of row tops is stale, not only the picture.
        FOwner->InvalidateCache();
        FOwner->ValidateCache();
    }
    const bool themeChanged = changed.Intersects({toThemeAware, toUseExplorerTheme});
    if (themeChanged) {
        // Themes come into use only when the option is newly set and a theme painter paints for the tree; a tree
        // without a window settles this when its window is created.
        if (FOwner->HasWindow()) {
            if (changed.Contains(toThemeAware) && value.Contains(toThemeAware) && FOwner->ThemePainter())
                FOwner->DoStateChange({tsUseThemes});
            else if (!value.Contains(toThemeAware))
                FOwner->DoStateChange({}, {tsUseThemes});
        }
        FOwner->FImpl->RepaintWithNewBitmaps(true);
    }
    if (changed.Contains(toShowHiddenNodes)) {
        // Hidden nodes change the rows of whole subtrees: the totals are recounted, not patched, and
        // the all-children-hidden marks are renewed when the bracket closes.
        FOwner->BeginUpdate();
        {
            auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { FOwner->EndUpdate(); });
            FOwner->InvalidateCache();
            FOwner->RecountTotals();
            FOwner->DoStateChange({tsUpdateHiddenChildrenNeeded});
        }
        FOwner->EndUpdate();
    } else if (!themeChanged) {
        FOwner->Invalidate();
    }
}

void TCustomLazyTreeOptions::SetAnimationOptions(TLTAnimationOptions value)
{
    FAnimationOptions = value;
}

void TCustomLazyTreeOptions::SetAutoOptions(TLTAutoOptions value)
{
    if (value == FAutoOptions)
        return;
    const bool spanChanged = value.Contains(toAutoSpanColumns) != FAutoOptions.Contains(toAutoSpanColumns);
    FAutoOptions = value;
    if (FOwner && spanChanged)
        FOwner->Invalidate();
}

void TCustomLazyTreeOptions::SetSelectionOptions(TLTSelectionOptions value)
{
    if (value == FSelectionOptions)
        return;
    const TLTSelectionOptions old = FSelectionOptions;
    FSelectionOptions = value;
    if (!FOwner)
        return;
    if (old.Contains(toMultiSelect) != value.Contains(toMultiSelect) ||
        (value.Contains(toLevelSelectConstraint) && !old.Contains(toLevelSelectConstraint)) ||
        (value.Contains(toSiblingSelectConstraint) && !old.Contains(toSiblingSelectConstraint)))
        FOwner->ClearSelection();
    if (!value.Contains(toExtendedFocus)) {
        TLTHeader* header = FOwner->Header();
        if (header && header->ColumnCount() > 0) {
            FOwner->FImpl->FFocusedColumn = header->MainColumn();
            FOwner->Invalidate();
        }
    }
}

void TCustomLazyTreeOptions::SetMiscOptions(TLTMiscOptions value)
{
    if (value == FMiscOptions)
        return;
    // Check images and the grid extensions (cell-wide focus and selection, plain node images) change the picture.
    const bool pictureChanged = value.Contains(toCheckSupport) != FMiscOptions.Contains(toCheckSupport)
                              || value.Contains(toGridExtensions) != FMiscOptions.Contains(toGridExtensions);
    const bool resizeRepaintChanged =
        value.Contains(toFullRepaintOnResize) != FMiscOptions.Contains(toFullRepaintOnResize);
    FMiscOptions = value;
    if (!FOwner)
        return;
    // Without a full repaint on resize only the area a resize uncovers is painted; the rest keeps its pixels. Qt
    // records the size of the kept pixels when it next paints, so the tree is painted now: otherwise the first
    // resize after the switch would still repaint all of it.
    if (resizeRepaintChanged)
        FOwner->viewport()->setAttribute(Qt::WA_StaticContents, !value.Contains(toFullRepaintOnResize));
    if (pictureChanged || resizeRepaintChanged)
        FOwner->Invalidate();
    if (FOwner->HasWindow())
        FOwner->FImpl->SetDropTarget(value.Contains(toAcceptOLEDrop));
}

void TCustomLazyTreeOptions::AssignTo(TCustomLazyTreeOptions& dest) const
{
    dest.SetPaintOptions(FPaintOptions);
    dest.SetAnimationOptions(FAnimationOptions);
    dest.SetAutoOptions(FAutoOptions);
    dest.SetSelectionOptions(FSelectionOptions);
    dest.SetMiscOptions(FMiscOptions);
}

TLTColors::TLTColors(TBaseLazyTree* owner)
    : FOwner(owner),
      FColors{clBtnShadow, clHighlight,  clHighlight, clHighlight,
              clBtnFace,   clBtnShadow,  clBtnFace,   clBtnFace,
              clWindowText, clHighlight, clBtnFace,   clHighlight,
              clHighlight, clHighlight,  clBtnShadow}
{
}

TColor TLTColors::Color(int index) const
{
    if (index < 0 || index >= Count)
        throw std::out_of_range("Colour index out of range");
    return FColors[index];
}

void TLTColors::SetColor(int index, TColor value)
{
    if (index < 0 || index >= Count)
        throw std::out_of_range("Colour index out of range");
    if (FColors[index] == value)
        return;
    FColors[index] = value;
    if (!FOwner)
        return;
    // The expand buttons are drawn in the line colour, also on paints without a window.
    if (index == TreeLineColor) {
        FOwner->FImpl->RepaintWithNewBitmaps();
        return;
    }
    if (!FOwner->HasWindow())
        return;
    switch (index) {
    case BorderColor:
        // The border colour lies outside the client area: only the frame is redrawn.
        FOwner->InvalidateBorder();
        break;
    default:
        FOwner->Invalidate();
        // The caption of a hot header column is drawn in it.
        if (index == HeaderHotColor)
            FOwner->FImpl->Header().Invalidate();
        break;
    }
}

void TLTColors::Assign(const TLTColors& source)
{
    FColors = source.FColors;
    // Inside an update bracket only the bitmaps are dropped; the bracket's end repaints.
    if (FOwner)
        FOwner->FImpl->RepaintWithNewBitmaps(true);
}

void TScrollBarOptions::SetAlwaysVisible(bool value)
{
    if (value == FAlwaysVisible)
        return;
    FAlwaysVisible = value;
    if (FOwner && FOwner->HasWindow())
        FOwner->UpdateScrollBars(true);
}

void TScrollBarOptions::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    if (FOwner && FOwner->HasWindow())
        FOwner->UpdateScrollBars(true);
}

void TScrollBarOptions::SetHorizontalIncrement(int value)
{
    value = std::clamp(value, 1, 10000);
    if (value == FIncrementX)
        return;
    FIncrementX = value;
    ApplyIncrements();
}

void TScrollBarOptions::SetVerticalIncrement(int value)
{
    value = std::clamp(value, 1, 10000);
    if (value == FIncrementY)
        return;
    FIncrementY = value;
    ApplyIncrements();
}

void TScrollBarOptions::ApplyIncrements()
{
    // The bars' arrows step by the increments from now on, not only after the bars are next refreshed.
    if (FOwner && FOwner->HasWindow())
        FOwner->Window().SetLineSteps(FIncrementX, FIncrementY);
}

void TScrollBarOptions::Assign(const TScrollBarOptions& source)
{
    SetAlwaysVisible(source.FAlwaysVisible);
    SetHorizontalIncrement(source.FIncrementX);
    SetScrollBars(source.FScrollBars);
    FScrollBarStyle = source.FScrollBarStyle;
    SetVerticalIncrement(source.FIncrementY);
}
