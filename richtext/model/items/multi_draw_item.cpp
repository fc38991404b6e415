#include "richtext/model/items/multi_draw_item.h"

#include "richtext/model/doc_view_error.h"
#include "richtext/model/items/rect_item_info.h"

namespace {

std::unique_ptr<TDVImagePrintPart> MakePart(int ImgTop, int ImgHeight, int Border, const TDVScreenAndDevice& Sad)
{
    auto part = std::make_unique<TDVImagePrintPart>();
    part->ImgTop = ImgTop;
    part->ImgHeight = ImgHeight;
    part->Height = DVYToDevice(2 * Border + ImgHeight, Sad);
    return part;
}

} // namespace

bool TDVMultiImagePrintInfo::InitSplit(const TDVScreenAndDevice& Sad)
{
    if (FItem->FMinHeightOnPage == 0)
        return false;
    PartsList.Add(MakePart(0, FItem->GetImageHeight(nullptr), FItem->GetBorderHeight(), Sad));
    return true;
}

bool TDVMultiImagePrintInfo::CanSplitFirst(int Y, const TDVScreenAndDevice& Sad, bool, bool, bool)
{
    Y = DVYToScreen(Y, Sad);
    const int b = FItem->GetBorderHeight(), m = FItem->FMinHeightOnPage, h = FItem->GetImageHeight(nullptr);
    if (Y <= 0 || !FItem->GetBoolValueEx(dvbpPrintToBMP, nullptr) || m <= 0 || Y < 2 * b + m)
        return false;
    if (h - Y >= m)
        return true;
    return Y > h + 2 * b;
}

bool TDVMultiImagePrintInfo::SplitAt(int Y, const TDVScreenAndDevice& Sad, bool, TDVFootnoteRefList*&, int&, bool)
{
    const int m = FItem->FMinHeightOnPage, b = FItem->GetBorderHeight();
    if (m < 1)
        return false;
    if (PartsList.Count() == 0)
        throw EDocViewError(DVErrInternalPrinting);
    auto* p = static_cast<TDVImagePrintPart*>(PartsList[PartsList.Count() - 1]);
    if (m >= p->ImgHeight)
        return false;
    const int a = DVYToScreen(Y, Sad) - 2 * b;
    if (p->ImgHeight - a < m || a < m)
        return false;
    PartsList.Add(MakePart(p->ImgTop + a, p->ImgHeight - a, b, Sad));
    p->ImgHeight = a;
    p->Height = DVYToDevice(2 * b + a, Sad);
    return true;
}
