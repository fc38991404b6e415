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
    } else if (changed.Intersects({toThemeAware, toUseExplorerTheme})) {
        if (FOwner->HasWindow()) {
            FOwner->DoStateChange(value.Contains(toThemeAware) ? TLazyTreeStates(tsUseThemes) : TLazyTreeStates(),
                                  value.Contains(toThemeAware) ? TLazyTreeStates() : TLazyTreeStates(tsUseThemes));
            FOwner->Invalidate();
        }
    } else {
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
    const bool checkChanged = value.Contains(toCheckSupport) != FMiscOptions.Contains(toCheckSupport);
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
    if (checkChanged || resizeRepaintChanged)
        FOwner->Invalidate();
    if (FOwner->HasWindow()) {
        FOwner->setAcceptDrops(value.Contains(toAcceptOLEDrop));
        FOwner->viewport()->setAcceptDrops(value.Contains(toAcceptOLEDrop));
    }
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
    if (!FOwner || !FOwner->HasWindow())
        return;
    // The border colour lies outside the client area: only the frame is redrawn.
    if (index == BorderColor)
        FOwner->InvalidateBorder();
    else
        FOwner->Invalidate();
}

void TLTColors::Assign(const TLTColors& source)
{
    FColors = source.FColors;
    if (FOwner && FOwner->UpdateCount() == 0)
        FOwner->Invalidate();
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
    FIncrementX = std::clamp(value, 1, 10000);
}

void TScrollBarOptions::SetVerticalIncrement(int value)
{
    FIncrementY = std::clamp(value, 1, 10000);
}

void TScrollBarOptions::Assign(const TScrollBarOptions& source)
{
    SetAlwaysVisible(source.FAlwaysVisible);
    FIncrementX = source.FIncrementX;
    SetScrollBars(source.FScrollBars);
    FScrollBarStyle = source.FScrollBarStyle;
    FIncrementY = source.FIncrementY;
}
