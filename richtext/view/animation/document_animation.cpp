// A document's share in animation: a sub-document's pictures play where, and in the list that,
// its absolute root keeps.
#include "richtext/view/format/formatted_data.h"

namespace {

TCustomDVFormattedData* AbsoluteRootOf(const TCustomDVFormattedData& Data)
{
    auto* root = dynamic_cast<TCustomDVFormattedData*>(const_cast<TCustomDVFormattedData&>(Data).GetAbsoluteRootData());
    return root != &Data ? root : nullptr;
}

} // namespace

bool TCustomDVFormattedData::AllowAnimation() const
{
    TCustomDVFormattedData* root = AbsoluteRootOf(*this);
    return root && root->AllowAnimation();
}

bool TCustomDVFormattedData::InsertAnimator(TDVAnimator* Animator)
{
    TCustomDVFormattedData* root = AbsoluteRootOf(*this);
    return root && root->InsertAnimator(Animator);
}

void TCustomDVFormattedData::ResetAniBackground()
{
    if (TCustomDVFormattedData* root = AbsoluteRootOf(*this))
        root->ResetAniBackground();
}
