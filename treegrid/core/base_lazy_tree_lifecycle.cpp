// The tree's loading bracket, its scaling and its frame.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/undo_on_failure.h"

#include <QFrame>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

int ScaledByRatio(int value, int m, int d)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * m / d));
}

} // namespace

void TBaseLazyTree::BeginLoading()
{
    FImpl->Header().BeginTreeLoading();
}

bool TBaseLazyTree::Loading() const
{
    return FImpl->Header().TreeLoading();
}

void TBaseLazyTree::Loaded()
{
    TImpl& d = *FImpl;
    if (!Loading())
        return;
    // The header ends loading first: the nodes below are made with the tree out of its loading state.
    d.Header().TreeLoaded();
    DoStateChange({}, {tsNeedScale});
    if (!d.FStates.Contains(tsNeedRootCountUpdate))
        return;
    const std::uint32_t count = d.FPendingRootCount;
    d.FPendingRootCount = 0;
    DoStateChange({}, {tsNeedRootCountUpdate});
    if (count == 0)
        return;
    const TLTMiscOptions misc = TreeOptions().MiscOptions();
    TreeOptions().SetMiscOptions(misc - toReadOnly);
    {
        auto undoOnFailure = UndoOnFailure("Restoring the options", [&] { TreeOptions().SetMiscOptions(misc); });
        SetRootNodeCount(count);
    }
    TreeOptions().SetMiscOptions(misc);
}

void TBaseLazyTree::ChangeScale(int m, int d)
{
    if (m == d || m <= 0 || d <= 0 || !TreeOptions().AutoOptions().Contains(toAutoChangeScale))
        return;
    // While loading only a height the form data gave is scaled; the default height is already in this scale.
    if (Loading() && !FImpl->FStates.Contains(tsNeedScale))
        return;
    SetDefaultNodeHeight(ScaledByRatio(FImpl->FDefaultNodeHeight, m, d));
    FImpl->Header().ChangeScale(m, d);
    DoStateChange({}, {tsNeedScale});
}

TBorderStyle TBaseLazyTree::BorderStyle() const
{
    return FImpl->FBorderStyle;
}

void TBaseLazyTree::SetBorderStyle(TBorderStyle value)
{
    if (value == FImpl->FBorderStyle)
        return;
    FImpl->FBorderStyle = value;
    // The frame takes its room from the client area; the header strip and the scroll range follow.
    setFrameStyle(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
    FImpl->PlaceHeaderWidget();
    if (HasWindow())
        UpdateScrollBars(true);
}

int TBaseLazyTree::BorderWidth() const
{
    return FImpl->FBorderWidth;
}

void TBaseLazyTree::SetBorderWidth(int value)
{
    value = std::max(0, value);
    if (value == FImpl->FBorderWidth)
        return;
    FImpl->FBorderWidth = value;
    // The ring takes its room around the header strip and the client area (applied once a window exists).
    FImpl->Header().RecalculateHeader();
    update();
}

TBevelEdges TBaseLazyTree::BevelEdges() const
{
    return FImpl->FBevelEdges;
}

void TBaseLazyTree::SetBevelEdges(TBevelEdges value)
{
    FImpl->SetBevel(FImpl->FBevelEdges, value);
}

TBevelCut TBaseLazyTree::BevelInner() const
{
    return FImpl->FBevelInner;
}

void TBaseLazyTree::SetBevelInner(TBevelCut value)
{
    FImpl->SetBevel(FImpl->FBevelInner, value);
}

TBevelKind TBaseLazyTree::BevelKind() const
{
    return FImpl->FBevelKind;
}

void TBaseLazyTree::SetBevelKind(TBevelKind value)
{
    FImpl->SetBevel(FImpl->FBevelKind, value);
}

TBevelCut TBaseLazyTree::BevelOuter() const
{
    return FImpl->FBevelOuter;
}

void TBaseLazyTree::SetBevelOuter(TBevelCut value)
{
    FImpl->SetBevel(FImpl->FBevelOuter, value);
}

int TBaseLazyTree::BevelWidth() const
{
    return FImpl->FBevelWidth;
}

void TBaseLazyTree::SetBevelWidth(int value)
{
    FImpl->SetBevel(FImpl->FBevelWidth, std::max(1, value));
}

int TBaseLazyTree::BevelSize(TBevelEdge side) const
{
    const TImpl& d = *FImpl;
    if (d.FBevelKind == bkNone || !d.FBevelEdges.Contains(side))
        return 0;
    return d.FBevelWidth * ((d.FBevelInner != bvNone ? 1 : 0) + (d.FBevelOuter != bvNone ? 1 : 0));
}

void TBaseLazyTree::TImpl::BevelChanged()
{
    // The bevel takes its room around the border ring (applied once a window exists); the header's last cell
    // shows its right border by whether a bevel lies beside it.
    Header().RecalculateHeader();
    Header().Invalidate();
    FTree.update();
}

QRect TBaseLazyTree::TImpl::BevelRect(const QRect& ringOuter) const
{
    return ringOuter.adjusted(-FTree.BevelSize(beLeft), -FTree.BevelSize(beTop), FTree.BevelSize(beRight),
                              FTree.BevelSize(beBottom));
}

QRect TBaseLazyTree::TImpl::BorderRing(QRect& inside) const
{
    inside = FTree.viewport()->geometry();
    if (FHeaderWidget && FHeaderWidget->isVisible())
        inside.setTop(FHeaderWidget->geometry().top());
    return inside.adjusted(-FBorderWidth, -FBorderWidth, FBorderWidth, FBorderWidth);
}

void TBaseLazyTree::TImpl::RepaintWithNewBitmaps(bool withFrame)
{
    FPainter.InvalidateBitmaps();
    FTree.Invalidate();
    if (withFrame && FUpdateCount == 0) {
        Header().Invalidate();
        FTree.InvalidateBorder();
    }
}

void TBaseLazyTree::InvalidateBorder()
{
    QRect inside;
    const QRect outside = FImpl->BevelRect(FImpl->BorderRing(inside));
    update(QRegion(outside) - QRegion(inside));
}
