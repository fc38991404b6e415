// Items split across printed pages: the multi-part draw item the printer paginates with, and its picture and control form.
#pragma once

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/support/dv_list.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDVRectItemInfo;

// The steps of cutting documents into pages made on this thread so far: each draw item, table row
// or cell the pagination looks at counts one. The work of a pagination is measured by it, so that
// tests can tell work that grows with the document from work that grows faster.
inline std::uint64_t& DVPaginationStepCounter()
{
    static thread_local std::uint64_t count = 0;
    return count;
}
inline std::uint64_t DVPaginationSteps() { return DVPaginationStepCounter(); }
inline void DVCountPaginationStep() { ++DVPaginationStepCounter(); }

// One page slice of an item split across pages.
class TDVMultiDrawItemPart
{
public:
    virtual ~TDVMultiDrawItemPart() = default;
    // Height of the part on its page, in device pixels.
    int Height = 0;
    // Where the page starting with this part breaks the item in the viewer (the break's extra
    // data: the picture's Y for slices); -1: at the item's top.
    virtual int GetSoftPageBreakInfo() const { return -1; }
    // A break the item marks itself (inside its own content, as a table between rows) rather than
    // one break record of the document; AssignSoftPageBreaksToItem then gives it to the item.
    virtual bool IsComplexSoftPageBreak(TDVDrawLineInfo* DrawItem) const { return false; }
    virtual void AssignSoftPageBreaksToItem(TDVDrawLineInfo* DrawItem, void* Item) { }
    virtual int GetImageHeight() const { return 0; }
};

// What cutting an item over pages made (its parts and whatever the item keeps of them), taken out
// of it so that it stands as never cut, to be put back as it was.
class TDVSplitState
{
public:
    virtual ~TDVSplitState() = default;
    // Takes the parts of an item, in order, leaving it none.
    void TakeParts(TDVList<TDVMultiDrawItemPart>& From);
    // Gives them back to an item, in place of what it holds.
    void GiveParts(TDVList<TDVMultiDrawItemPart>& To);

private:
    std::vector<std::unique_ptr<TDVMultiDrawItemPart>> FParts;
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

// The draw item of an item that may continue over printed pages (pictures and controls in slices;
// any item taller than a page can join by deriving from it and making it its printing draw item).
// Its parts are the pieces placed on successive pages, in page order; heights in device pixels.
// The paginator asks, in this order:
// - InitSplit: whether the item may be cut at all; true leaves one part, the whole item. False:
//   the item is placed whole like a line, moving to the next page when it does not fit.
// - CanSplitFirst(Y): whether a first part no taller than Y, the room left under the item's top,
//   may end the page the item starts on; false moves the item to the next page.
// - SplitAt(Y): cuts the last part to at most Y and adds the rest as a new last part; the page
//   after takes that part (its StartPart is the part's number from 1). False when the last part
//   fits as it is: the item ends on this page. On a page it starts (FirstOnPage) a split must
//   place something, so that pages never repeat. Footnotes inside the placed part go into the list
//   and lower MaxHeight when FootnotesChangeHeight.
// - ResetPages: the item moves to the next page whole, so its parts and their footnotes go.
// - InitSplitTooTall: asked instead of cutting nothing when InitSplit refused and the item stands
//   at the top of a page that cannot hold it: true (with one part, as InitSplit) cuts it anyway,
//   so that nothing of it is lost past the page's end.
// - UnformatLastPage: takes back the part placed on the last page made, as if that page had not
//   been made (a cell whose last page is made again).
// Drawing gives Print and PrintToBitmap the page's part index from 0 (-1: the item is drawn
// whole); the viewer's page breaks come from the parts' soft page break calls below.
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
    virtual bool InitSplitTooTall(const TDVScreenAndDevice& Sad) { return false; }
    // The page being made takes the last part as it is, without a SplitAt (a page with no room for
    // less of it).
    virtual void PlaceLastPartWhole() { }

    virtual void UnformatLastPage(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight)
    {
        ResetPages(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
    }
    // Takes out the parts the cutting made and what the item keeps of them, leaving it without
    // parts (what content inside it made of its own pages stays there), and puts them back in
    // place of what it holds: a question asked of the item as never cut leaves its cut as it was.
    virtual std::unique_ptr<TDVSplitState> TakeSplitState();
    virtual void PutSplitState(std::unique_ptr<TDVSplitState> State);
    // For an item placed whole on a page: adds the footnotes inside it to the list and, with
    // FootnotesChangeHeight, lowers Height by their heights (and the separator's, once).
    virtual void AddAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight) { }
    // Lowers Height by the footnotes inside the item.
    virtual void DecHeightByFootnotes(int& Height, bool& ThisPageHasFootnotes) { }
};

// A picture or control printed in slices of at least MinHeightOnPage pixels. One that is not to be
// sliced (Sliced false, or MinHeightOnPage 0) is placed whole, unless it is taller than a page:
// then it is cut into slices as tall as the pages.
class TDVMultiImagePrintInfo : public TDVMultiDrawItemInfo
{
public:
    explicit TDVMultiImagePrintInfo(TDVRectItemInfo* AItem, bool Sliced = true) : FItem(AItem), FSliced(Sliced) { }
    // The size stays as the creating item set it.
    void SetSize(int AWidth, int AHeight) override { }
    bool InitSplit(const TDVScreenAndDevice& Sad) override;
    bool InitSplitTooTall(const TDVScreenAndDevice& Sad) override;
    bool CanSplitFirst(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, bool PageHasFootnotes,
        bool FootnotesChangeHeight) override;
    // Cuts the last slice so that it fits into Y, keeping both pieces at least MinHeightOnPage tall
    // where the room allows; a slice never stays taller than Y. Raises EDocViewError "Internal
    // printing error" when the item was never initialised for splitting.
    bool SplitAt(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, TDVFootnoteRefList*& FootnoteDVDataList,
        int& MaxHeight, bool FootnotesChangeHeight) override;
    void PlaceLastPartWhole() override { FLastPlaced = true; }
    std::unique_ptr<TDVSplitState> TakeSplitState() override;
    void PutSplitState(std::unique_ptr<TDVSplitState> State) override;
    // The last slice joins the one before it again.
    void UnformatLastPage(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight) override;
    TDVRectItemInfo* Item() const { return FItem; }

private:
    // The smallest slice: MinHeightOnPage, at least 1 when the item is cut because it is too tall.
    int MinSlice() const;
    void StartParts(const TDVScreenAndDevice& Sad);

    TDVRectItemInfo* FItem;
    bool FSliced;
    bool FTooTall = false;
    // The last slice was placed whole on the last page made.
    bool FLastPlaced = false;
    // The resolutions the parts were made for.
    TDVScreenAndDevice FSad{};
};
