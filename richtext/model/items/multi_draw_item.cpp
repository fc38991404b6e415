#include "richtext/model/items/multi_draw_item.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/rect_item_info.h"

#include <algorithm>
#include <utility>

namespace {

// A slice of the item printed in Dli: its rows of the picture as shown and its height as printed.
std::unique_ptr<TDVImagePrintPart> MakePart(
    const TDVRectItemInfo& Item, const TDVDrawLineInfo& Dli, int ImgTop, int ImgHeight, const TDVScreenAndDevice& Sad)
{
    auto part = std::make_unique<TDVImagePrintPart>();
    part->ImgTop = ImgTop;
    part->ImgHeight = ImgHeight;
    part->Height = Item.PrintedY(2 * Item.GetBorderHeight() + ImgHeight, Dli, Sad);
    return part;
}

// The slices of a picture with what they were cut for.
class TDVImageSplitState : public TDVSplitState
{
public:
    bool TooTall = false;
    bool LastPlaced = false;
    TDVScreenAndDevice Sad{};
};

} // namespace

void TDVSplitState::TakeParts(TDVList<TDVMultiDrawItemPart>& From)
{
    FParts.clear();
    for (int k = From.Count() - 1; k >= 0; --k)
        FParts.push_back(From.DeleteAsPointer(k));
    std::reverse(FParts.begin(), FParts.end());
}

void TDVSplitState::GiveParts(TDVList<TDVMultiDrawItemPart>& To)
{
    To.Clear();
    for (auto& part : FParts)
        To.Add(std::move(part));
    FParts.clear();
}

std::unique_ptr<TDVSplitState> TDVMultiDrawItemInfo::TakeSplitState()
{
    auto state = std::make_unique<TDVSplitState>();
    state->TakeParts(PartsList);
    return state;
}

void TDVMultiDrawItemInfo::PutSplitState(std::unique_ptr<TDVSplitState> State)
{
    State->GiveParts(PartsList);
}

std::unique_ptr<TDVSplitState> TDVMultiImagePrintInfo::TakeSplitState()
{
    auto state = std::make_unique<TDVImageSplitState>();
    state->TakeParts(PartsList);
    state->TooTall = FTooTall;
    state->LastPlaced = FLastPlaced;
    state->Sad = FSad;
    return state;
}

void TDVMultiImagePrintInfo::PutSplitState(std::unique_ptr<TDVSplitState> State)
{
    auto& state = static_cast<TDVImageSplitState&>(*State);
    state.GiveParts(PartsList);
    FTooTall = state.TooTall;
    FLastPlaced = state.LastPlaced;
    FSad = state.Sad;
}

int TDVMultiImagePrintInfo::MinSlice() const
{
    return FTooTall ? std::max(1, FItem->FMinHeightOnPage) : FItem->FMinHeightOnPage;
}

void TDVMultiImagePrintInfo::StartParts(const TDVScreenAndDevice& Sad)
{
    FSad = Sad;
    FLastPlaced = false;
    PartsList.Clear();
    PartsList.Add(MakePart(*FItem, *this, 0, FItem->GetImageHeight(nullptr), Sad));
}

bool TDVMultiImagePrintInfo::InitSplit(const TDVScreenAndDevice& Sad)
{
    FTooTall = false;
    if (!FSliced || FItem->FMinHeightOnPage == 0)
        return false;
    StartParts(Sad);
    return true;
}

bool TDVMultiImagePrintInfo::InitSplitTooTall(const TDVScreenAndDevice& Sad)
{
    if (!FItem->PrintsInSlices())
        return false;
    FTooTall = true;
    StartParts(Sad);
    return true;
}

bool TDVMultiImagePrintInfo::CanSplitFirst(int Y, const TDVScreenAndDevice& Sad, bool, bool, bool)
{
    Y = FItem->ShownY(Y, *this, Sad);
    const int b = FItem->GetBorderHeight(), m = MinSlice(), h = FItem->GetImageHeight(nullptr);
    if (Y <= 0 || !FItem->PrintsInSlices() || m <= 0 || Y < 2 * b + m)
        return false;
    if (h - Y >= m)
        return true;
    return Y > h + 2 * b;
}

bool TDVMultiImagePrintInfo::SplitAt(int Y, const TDVScreenAndDevice& Sad, bool, TDVFootnoteRefList*&, int&, bool)
{
    const int m = MinSlice(), b = FItem->GetBorderHeight();
    if (m < 1)
        return false;
    if (PartsList.Count() == 0)
        throw EDocViewError(DVErrInternalPrinting);
    auto* p = static_cast<TDVImagePrintPart*>(PartsList[PartsList.Count() - 1]);
    // The rows of the picture that fit with the frame, counted so that the slice's height on the
    // device stays within Y.
    int a = FItem->ShownY(Y, *this, Sad) - 2 * b;
    while (a > 0 && FItem->PrintedY(2 * b + a, *this, Sad) > Y)
        --a;
    FLastPlaced = p->ImgHeight <= a;
    if (FLastPlaced)
        return false;
    // The rest keeps at least the smallest slice when this slice can give it up and keep as much;
    // otherwise the slice takes what fits, however small, so that no slice overfills a page.
    int cut = a;
    if (p->ImgHeight - cut < m && p->ImgHeight - m >= m)
        cut = p->ImgHeight - m;
    cut = std::max(cut, 1);
    PartsList.Add(MakePart(*FItem, *this, p->ImgTop + cut, p->ImgHeight - cut, Sad));
    p->ImgHeight = cut;
    p->Height = FItem->PrintedY(2 * b + cut, *this, Sad);
    return true;
}

void TDVMultiImagePrintInfo::UnformatLastPage(TDVFootnoteRefList*&, int&, bool)
{
    // A last slice placed whole on that page is to be placed again; one cut there joins the rest.
    if (std::exchange(FLastPlaced, false))
        return;
    const int count = PartsList.Count();
    if (count < 2) {
        PartsList.Clear();
        return;
    }
    auto* last = static_cast<TDVImagePrintPart*>(PartsList[count - 1]);
    auto* before = static_cast<TDVImagePrintPart*>(PartsList[count - 2]);
    before->ImgHeight += last->ImgHeight;
    before->Height = FItem->PrintedY(2 * FItem->GetBorderHeight() + before->ImgHeight, *this, FSad);
    PartsList.Delete(count - 1);
}
