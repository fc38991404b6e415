/*
 * Converts between the children of a bullets element and image lists, in both directions. Reading
 * turns each picture child into a shared image list holding one bitmap, found again by its
 * position. Writing first runs Collect over an item range to gather distinct pictures, after which
 * GetImgIndex gives a picture's number and SaveToXML writes the pictures in that same order. The
 * numbers are positions in FPairs, so collecting has to be finished before either of them is used.
 */
#include "richtext/interchange/xml/xml_bullets.h"

#include "platform/image_list.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/interchange/xml/xml_values.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/graphics/shared_image_list.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/items/image_list_items.h"

#include <algorithm>

TImageList* TImgListList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FLists[size_t(Index)];
}

void TImgListList::LoadFromXML(const TXMLTag& Element, TDVXMLInvalidPictures& Pictures)
{
    // Children with other names take no number: img, note, imgsource give lists 0 and 1.
    for (int i = 0; i < Element.Items.Count(); ++i) {
        const TXMLTag& child = *Element.Items[i];
        if (XMLSameText(child.Name, "img"))
            FLists.push_back(DVSharedImageList(
                {Pictures.Bitmap(child, nullptr, [&] { return XMLLoadBitmapHex(child.GetANSIValueString()); })}, true));
        else if (XMLSameText(child.Name, "imgsource"))
            FLists.push_back(DVSharedImageList(
                {Pictures.Bitmap(child, nullptr, [&] { return XMLLoadBitmapFile(XMLFilePath(child, XMLElementText(child))); })},
                true));
    }
}

void TBulletList::Collect(TCustomDVData& Data, int FirstItemNo, int LastItemNo)
{
    // Inside a nested document ItemNo counts that document's items, so the range is tested against
    // the item of Data that contains it. With the range 2..4 and a table at item 3, a bullet at
    // nested item 0 still counts as 3 and is collected. This needs EnumItems to report a
    // containing item before its contents.
    int topLevelItemNo = -1;
    int unused = 0;
    Data.EnumItems(
        [&](TCustomDVData* DVData, int ItemNo, int&, const QString&, bool& ContinueEnum) {
            if (DVData == &Data)
                topLevelItemNo = ItemNo;
            // Ends the enumeration at the first item of Data past the range; items before
            // FirstItemNo are visited but not collected.
            ContinueEnum = topLevelItemNo <= LastItemNo;
            const TCustomDVItemInfo* item = DVData->GetItem(ItemNo);
            // The StyleNo test makes the cast valid. Bullets without a list, or with an index
            // outside it, are left out, so GetImgIndex answers -1 for them.
            if (topLevelItemNo >= FirstItemNo && topLevelItemNo <= LastItemNo && item->StyleNo == dvsBullet)
                if (const auto* bullet = static_cast<const TDVBulletItemInfo*>(item);
                    bullet->ImageList && bullet->ImageIndex >= 0 && bullet->ImageIndex < bullet->ImageList->Count())
                    Add(bullet->ImageList, bullet->ImageIndex);
        },
        unused, QString());
}

void TBulletList::Add(const TImageList* ImageList, int ImageIndex)
{
    if (GetImgIndex(ImageList, ImageIndex) < 0)
        FPairs.emplace_back(ImageList, ImageIndex);
}

int TBulletList::GetImgIndex(const TImageList* ImageList, int ImageIndex) const
{
    // Lists are compared by pointer, so equal pictures in two different lists stay two entries.
    const auto it = std::find(FPairs.begin(), FPairs.end(), std::make_pair(ImageList, ImageIndex));
    return it == FPairs.end() ? -1 : int(it - FPairs.begin());
}

void TBulletList::SaveToXML(TXMLTag& Element, bool SaveToFiles) const
{
    const QString folder = Element.Root ? Element.Root->BaseFilePath : QString();
    for (const auto& [list, index] : FPairs) {
        // FPairs holds bare pointers and indexes checked in Collect, so the lists must still exist
        // and be no shorter by now.
        const QImage image = list->Image(index);
        if (SaveToFiles) {
            TXMLTag* child = XMLAddChild(Element, "imgsource", Element.TagCodePage);
            XMLSetWideValue(*child, XMLSaveBitmapFile(image, folder, QStringLiteral("bullet")));
        } else {
            TXMLTag* child = XMLAddChild(Element, "img", Element.TagCodePage);
            XMLSetAnsiValue(*child, XMLBitmapToHex(image), Element.TagCodePage);
        }
    }
}
