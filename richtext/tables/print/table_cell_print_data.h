// The printable document of one table cell as page splitting and printed painting see it; the printing layer makes it.
#pragma once

#include <QIODevice>

#include <functional>
#include <memory>

class IDVPrintLayout;
class TCanvas;
class TCustomDVData;
class TCustomDVFormattedData;
class TDVFootnoteRefList;
class TDVTableCellData;
struct TDVScreenAndDevice;

class TDVTableCellPrintData
{
public:
    virtual ~TDVTableCellPrintData() = default;

    // The place the layout gives it inside the printed table (device pixels): its offset from the
    // table's corner and its size; Left and Top where it is drawn on the page.
    int DX = 0;
    int DY = 0;
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;

    // Lays the content out at Width.
    virtual void Format(bool NoCaching) = 0;
    // The cell's table prints Num / Den of its size (tables too wide for the page): the footnotes
    // of its content take that much more room in the cell's lengths than on the page.
    virtual void SetPrintedScale(int Num, int Den) { }
    virtual int DocumentHeight() const = 0;

    // Its own pagination: the next page cut at AMaxHeight (footnotes placed on it take their height
    // from AMaxHeight when FootnotesChangeHeight); whether all its draw items are placed; whether
    // any page exists; the pages made so far; where the last page's content ends.
    virtual bool FormatNextPage(int& AMaxHeight, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight)
        = 0;
    virtual bool Finished() const = 0;
    virtual bool HasPages() const = 0;
    virtual int CurPageNo() const = 0;
    // The draw item the next page begins with (or continues).
    virtual int NextDrawItem() const = 0;
    virtual int EndAt() const = 0;
    virtual void UnformatLastPage(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight)
        = 0;
    virtual void ResetPages(TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes,
        bool FootnotesChangeHeight, bool InHeader)
        = 0;
    // The first page of content that has none, measured and not kept: the room left after it (as
    // FormatNextPage leaves AMaxHeight), whether it holds the whole content and where it ends; the
    // content is then reset, its footnotes gone from FootnoteDVDataList again.
    virtual void MeasureFirstPage(int& AMaxHeight, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight,
        bool& AFinished, int& AEndAt)
    {
        FormatNextPage(AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight);
        AFinished = Finished();
        AEndAt = EndAt();
        int released = 0;
        ResetPages(FootnoteDVDataList, released, false, false);
    }
    // Whether the first unbreakable block of the content fits into Height (which footnotes may lower).
    virtual bool CanPlaceFirstPageHere(
        int& Height, bool FirstOnPage, const TDVScreenAndDevice& Sad, bool PageHasFootnotes, bool FootnotesChangeHeight)
        = 0;
    // The content height of page Page (from 1), or -1 when there is no such page.
    virtual int PageContentHeight(int Page) const = 0;
    // The height of the line above the first footnote of a page.
    virtual int NoteSeparatorHeight() const = 0;
    // The height of the footnote whose mark is draw item DrawItemNo of the print document (0 when
    // it is none, or when the document places no footnotes).
    virtual int FootnoteHeightAt(int DrawItemNo) = 0;
    // The pages as a print layout, for the soft page breaks shown in the cell on screen.
    virtual IDVPrintLayout* PrintLayout() = 0;
    // The printable document cut into those pages (its draw items and page records).
    virtual TCustomDVFormattedData* PrintDocument() = 0;

    // Footnotes of the cell's content: added to the page's list, their height taken from the
    // room, removed again.
    virtual void AddAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight) = 0;
    virtual void DecHeightByFootnotes(int& Height, bool& ThisPageHasFootnotes) = 0;
    virtual void RemoveAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight)
        = 0;

    // Printing: takes the items of the cell's current document and draws page Page at Left, Top.
    virtual void DrawPage(TDVTableCellData& Cell, int Page, TCanvas& Canvas, bool Preview, bool Correction) = 0;
    // Saving a printed piece: page Page as DVF.
    virtual bool SavePageAsDVF(QIODevice& Stream, int Page) = 0;
};

// Makes the printable document of a cell for the printing document PrintingDVData; none when the
// printing layer is not there.
using TDVTableCellPrintFactory = std::function<std::unique_ptr<TDVTableCellPrintData>(
    TDVTableCellData& Cell, TCustomDVData* PrintingDVData, const TDVScreenAndDevice& sad)>;
void DVSetTableCellPrintFactory(TDVTableCellPrintFactory Factory);
const TDVTableCellPrintFactory& DVTableCellPrintFactory();
