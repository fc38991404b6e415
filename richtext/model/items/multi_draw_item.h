// Items split across printed pages: the multi-part draw item the printer paginates with, and its picture and control form.
#pragma once

#include "richtext/model/draw_lines.h"
#include "richtext/model/dv_list.h"

class TDVRectItemInfo;

// One page slice of an item split across pages.
class TDVMultiDrawItemPart
{
public:
    virtual ~TDVMultiDrawItemPart() = default;
    // Height of the part on its page, in device pixels.
    int Height = 0;
    virtual int GetSoftPageBreakInfo() const { return -1; }
    virtual bool IsComplexSoftPageBreak(TDVDrawLineInfo* DrawItem) const { return false; }
    virtual void AssignSoftPageBreaksToItem(TDVDrawLineInfo* DrawItem, void* Item) { }
    virtual int GetImageHeight() const { return 0; }
};

// The slice of a picture for one page (screen pixels).
class TDVImagePrintPart : public TDVMultiDrawItemPart
{
public:
    int ImgTop = 0;
    int ImgHeight = 0;
    int GetSoftPageBreakInfo() const override { return ImgTop; }
    int GetImageHeight() const override { return ImgHeight; }
};

// The draw item of an item split across pages; the printer asks where it may be cut. Its parts are
// the slices placed on successive pages, in page order.
class TDVMultiDrawItemInfo : public TDVComplexLineHeightDrawLineInfo
{
public:
    TDVList<TDVMultiDrawItemPart> PartsList;

    // Forgets the parts (the item moves to the next page); footnotes it reported are taken back
    // from the list (ReleasedHeightAfterFootnotes: the height they gave back).
    virtual void ResetPages(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight)
    {
        PartsList.Clear();
    }
    // For an item placed whole on a page: adds the footnotes inside it to the list and, with
    // FootnotesChangeHeight, lowers Height by their heights (and the separator's, once).
    virtual void AddAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight) { }
    // Lowers Height by the footnotes inside the item.
    virtual void DecHeightByFootnotes(int& Height, bool& ThisPageHasFootnotes) { }
};

// A picture or control printed in slices of at least MinHeightOnPage pixels.
class TDVMultiImagePrintInfo : public TDVMultiDrawItemInfo
{
public:
    explicit TDVMultiImagePrintInfo(TDVRectItemInfo* AItem) : FItem(AItem) { }
    // The size stays as the creating item set it.
    void SetSize(int AWidth, int AHeight) override { }
    bool InitSplit(const TDVScreenAndDevice& Sad) override;
    bool CanSplitFirst(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, bool PageHasFootnotes,
        bool FootnotesChangeHeight) override;
    // Raises EDocViewError "Internal printing error" when the item was never initialised for splitting.
    bool SplitAt(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, TDVFootnoteRefList*& FootnoteDVDataList,
        int& MaxHeight, bool FootnotesChangeHeight) override;
    TDVRectItemInfo* Item() const { return FItem; }

private:
    TDVRectItemInfo* FItem;
};
