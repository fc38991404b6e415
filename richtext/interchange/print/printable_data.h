// Printable documents: documents laid out for a printer that share another document's items, the page records that cut them, the footnote lists of a page, and the documents placed in a rectangle of a page (headers, footers, notes, table cells).
#pragma once

#include "richtext/model/drawing/dv_color.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <memory>
#include <vector>

class QIODevice;
class TCanvas;
class TCustomDocView;
class TCustomDVItemInfo;
class TCustomMainPtblDVData;
class TCustomPrintableDV;
class TDVBackground;
class TDVFootnoteItemInfo;
class TDVFontInfoCache;
class TDVFootnotePtblDVData;
class TDVLayoutInfo;
class TDVMultiDrawItemInfo;

enum TDVPrintingStep { dvpsStarting, dvpsProceeding, dvpsFinished };

// The footnote documents shown on one page (not owned).
class TDVFootnoteRefList
{
public:
    int Count() const { return int(FItems.size()); }
    TDVFootnotePtblDVData* Items(int Index) const { return FItems[size_t(Index)]; }
    void Add(TDVFootnotePtblDVData* Item) { FItems.push_back(Item); }
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    // The last entry whose footnote is Footnote, searching from the end; -1 when none.
    int GetFootnoteIndex(const TDVFootnoteItemInfo* Footnote) const;
    void DeleteByFootnote(const TDVFootnoteItemInfo* Footnote);
    // By the pages of the footnotes' references (those not placed yet last), then by their numbers.
    void Sort();

private:
    std::vector<TDVFootnotePtblDVData*> FItems;
};

// One page of a cut document.
class TDVPageInfo
{
public:
    // The document Y shown at the top of the page's content.
    int StartY = 0;
    int StartDrawItemNo = 0;
    // 0: the page starts at a draw item boundary; k >= 1: with part k of the multi-page draw item
    // StartDrawItemNo.
    int StartPart = 0;
    // The document Y shown at the top for the draw items after that continued item.
    int StartY2 = 0;
    int DocumentHeight = 0;
    // The footnotes shown on the page, or none.
    std::unique_ptr<TDVFootnoteRefList> FootnoteDVDataList;

    // Copies the numbers and makes a new list of the same footnotes.
    void Assign(const TDVPageInfo& Source);
};

// The pages of a cut document; page p is item p - 1.
class TDVPageCollection
{
public:
    TDVPageInfo& Add();
    int Count() const { return int(FItems.size()); }
    TDVPageInfo& Items(int Index) const { return *FItems[size_t(Index)]; }
    void Clear() { FItems.clear(); }
    // Keeps the first ACount pages.
    void Truncate(int ACount) { FItems.resize(size_t(std::max(0, std::min(ACount, Count())))); }
    // Takes out the pages after the first ACount, in order; Append puts such pages after the last.
    std::vector<std::unique_ptr<TDVPageInfo>> TakeFrom(int ACount);
    void Append(std::vector<std::unique_ptr<TDVPageInfo>> Pages);

private:
    std::vector<std::unique_ptr<TDVPageInfo>> FItems;
};

// A document laid out on a printer canvas (device pixels) from another document's items; it owns
// only its draw items.
class TCustomPrintableDVData : public TDocViewDVData
{
public:
    explicit TCustomPrintableDVData(TCustomDocView* DocView);
    ~TCustomPrintableDVData() override;

    // The page background at screen resolution while a page is drawn.
    std::unique_ptr<QImage> FBackgroundBmp;
    // The draw item being drawn, its Y on the canvas and the page.
    TDVDrawLineInfo* FDrawItem = nullptr;
    int FItemTop = 0;
    int FPageNo = 0;
    // The document does not fill its own background (a parent did).
    bool ParentDrawsBack = false;

    bool ItemsAreShared() const override { return true; }
    // Nothing to scroll or report: printed documents have no window of their own.
    void SetDocumentAreaSize(int Width, int Height, bool UpdateH) override { }
    void AdjustVScrollUnits() override { }
    void ScrollTo(int Y, bool Redraw) override { }
    void HScrollTo(int X) override { }
    int GetHOffs() const override { return 0; }
    int GetVOffs() const override { return 0; }
    void GetOrigin(int& ALeft, int& ATop) const override;
    // The control that formats and owns this document.
    TCustomPrintableDV* PrintableDV() const;

    virtual TDVBackground* GetPrintBackground() { return nullptr; }
    // Subtracted from a draw item's Top to give its Y on the page's canvas (GetPageStartY2: for the
    // draw items after a continued multi-page item at the top of the page).
    virtual int GetPageStartY(int PageNo) { return 0; }
    virtual int GetPrintableAreaTop() { return 0; }
    virtual int GetPageStartY2(int PageNo) { return 0; }
    virtual void DoPagePrepaint(TCanvas& Canvas, int PageNo, bool Preview, bool Correction) { }
    virtual void DrawPageNotes(TCanvas& Canvas, int PageNo, bool Preview) { }
    virtual void CheckPageNo(int PageNo) { }
    virtual TDVColorMode ReadColorMode() { return dvcmPrinterColor; }
    virtual void NotifyJumpPrinted(TCustomDVData* DVData, int ItemNo, const QRect& Rect) { }
    virtual void NotifyCheckpointPrinted(TCustomDVData* DVData, int ItemNo, int X, int Y) { }
    virtual bool PageExists(int PageNo) { return true; }
    // The draw items of a page and the part of its first one (-1: none).
    virtual void GetDrawItemsRange(int PageNo, int& StartNo, int& Part, int& EndNo);
    virtual int GetPrintableAreaLeft(int PageNo) { return 0; }
    // Draws a page (page_drawing.cpp).
    virtual void DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction);
    void DrawBackToBitmap(int Left, int Top, QImage& bmp, const TDVScreenAndDevice& sad, int ItemBackgroundLayer,
        bool RelativeToItem) override;

    // The printer canvas while pages are made (none outside).
    virtual TCanvas* InitPrinterCanvas() { return nullptr; }
    virtual void DonePrinterCanvas(TCanvas* Canvas) { }
    virtual TCustomDVData* GetSourceDVDataForPrinting() { return nullptr; }
    virtual bool IgnoreFootnotes() { return false; }
    // A page or a cell that begins inside a paragraph continues that paragraph's list.
    void GetFirstParaListLevel(int& ListNo, int& Level, bool& Continued) const override
    {
        HeldFirstParaListLevel(ListNo, Level, Continued);
    }
    // The room Height pixels of the page take in this document's lengths: the same, or more inside
    // a table printed smaller than it is laid out.
    virtual int NoteRoom(int Height) const { return Height; }

    // Where the lines end and begin for cutting (device pixels): the bottom of the line of draw
    // item k with its paragraph's space after (0 before the first), and the top of the line of
    // draw item a with its paragraph's space before.
    int LineBottom(int k, const TDVScreenAndDevice& sad);
    int LineTop(int a, const TDVScreenAndDevice& sad);
    // The box the draw items of the line of draw item n fill, without the space around them.
    void LineBox(int n, int& Top, int& Bottom) const;
    // A length of the style sheet (screen pixels) on the device.
    static int DY(int Value, const TDVScreenAndDevice& sad);

protected:
    // The document colour as the colour mode prints it.
    TColor PrintColor(TColor Color);
    // Fills bmp at screen position (Left, Top) of the printable area with the background behind
    // it: the page background bitmap, else a colour.
    void FillBackFromPage(int Left, int Top, QImage& bmp, TColor ParaColor);
    // The paragraph's background colour of the draw item being drawn (clNone when none).
    TColor CurrentParaBackColor();

private:
    void DrawParaBackground(TCanvas& Canvas, int a, int StartNo, int EndNo, int Part, int StartY, int AreaLeft,
        const TDVScreenAndDevice& sad);
};

// A document that can be cut into pages.
class TCustomMultiPagePtblDVData : public TCustomPrintableDVData
{
public:
    explicit TCustomMultiPagePtblDVData(TCustomDocView* DocView);

    // The page being saved by SavePageAsDVF.
    int StreamSavePage = 0;
    // The pages (none in documents that are never cut).
    std::unique_ptr<TDVPageCollection> Pages;

    virtual void DoFormatting(int PageCompleted, TDVPrintingStep Step) { }
    virtual int GetInitialStartAt() { return 0; }
    virtual int GetNextStartAt() { return 0; }
    virtual void SetEndAt(int Value) { }
    virtual void AdjustEndAt(int PageCount) { }
    virtual bool CanLeaveFirstPageEmpty() { return true; }
    // The footnotes of a finished page get their places (the main document's).
    virtual void CalcFootnotesCoords(TDVFootnoteRefList* List, int PageNo) { }
    // Footnotes that find no room on the page of their reference go on to the pages after it (the
    // main document's): those carried so far join the list of the page begun, in order and as far
    // as they fit into Room (with AtLeastOne the first in any case), and take their room from
    // MaxHeight.
    virtual void JoinCarriedFootnotes(TDVFootnoteRefList*& List, int& MaxHeight, int Room, bool AtLeastOne) { }
    virtual bool HasCarriedFootnotes() const { return false; }

    int GetPageStartY(int PageNo) override;
    int GetPageStartY2(int PageNo) override;
    bool PageExists(int PageNo) override;
    void GetDrawItemsRange(int PageNo, int& StartNo, int& Part, int& EndNo) override;
    int PageCount() const { return Pages ? Pages->Count() : 0; }

    // Lays out one page, or one more part of an item continued over pages (pagination.cpp). i is
    // the next draw item; StartAt the offset of the content from the top of the page's text area;
    // StartY the document Y where the page's content starts; Y a scratch height kept between
    // calls; Splitting whether a multi-page item continues; MaxHeight the height the page offers
    // (set by the caller before each call); FootnoteDVDataList the footnotes gathered for the page
    // (none before each call; a page takes it); FootnotesChangeHeight whether footnotes take room.
    void FormatNextPage(int& i, int& StartAt, int& StartY, int& Y, bool& Splitting, int& MaxHeight,
        TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight);
    // Whether the first block that cannot be cut fits into Height (table cells and endnotes).
    bool CanPlaceFirstPageHere(int& Height, bool ParentIsFirstItemOnPage, const TDVScreenAndDevice& sad,
        bool ThisPageHasFootnotes, bool FootnotesChangeHeight);

    // Page queries (PageNo from 1).
    void GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData);
    bool IsComplexSoftPageBreak(int PageNo);
    void AssignComplexSoftPageBreakToItem(int PageNo, TCustomDVFormattedData* DVData);
    bool SavePageAsDVF(QIODevice& Stream, int PageNo, TColor Color, TDVBackground* Background, TDVLayoutInfo* Layout);
    TDVFSaveLimits DVFGetLimits(TDVFSaveScope SaveScope) override;

    // The printable document of a footnote, from the control.
    TDVFootnotePtblDVData* GetFootnoteDVData(const TDVFootnoteItemInfo* Footnote);
    // The room a footnote and the band above a page's footnotes take of this document's height
    // (in the document's lengths).
    int GetNoteHeight(const TDVFootnotePtblDVData& Note);
    int GetNoteSeparatorHeight();

private:
    struct TPagination;
    friend struct TPagination;
};

// A printable document placed in a rectangle of a page; its canvas, resolutions and colour mode
// are the main document's.
class TRectPtblDVData : public TCustomMultiPagePtblDVData
{
public:
    // Shares the items of SourceDataForPrinting.
    TRectPtblDVData(TCustomDocView* DocView, TCustomPrintableDVData* ParentPrintData, TCustomDVData* SourceDataForPrinting);

    TCustomDVData* FSourceDataForPrinting;
    TCustomPrintableDVData* FParentPrintData;
    int Left = 0;
    int Top = 0;
    int DX = 0;
    int DY = 0;
    int Width = 0;
    int Height = 0;
    bool Transparent = false;
    TColor FColor = clNone;

    // The main document of the control.
    TCustomMainPtblDVData* MainData() const;

    TDVFlags GetFlags() const override;
    int GetPrintableAreaLeft(int PageNo) override { return Left + DX; }
    int GetPrintableAreaTop() override { return Top + DY; }
    int GetPageStartY(int PageNo) override;
    int GetPageStartY2(int PageNo) override;
    int GetAreaWidth() const override { return Width; }
    int GetAreaHeight() const override { return Height; }
    int GetWidth() const override { return Width; }
    int GetHeight() const override { return Height; }
    int GetLeftMargin() const override { return 0; }
    int GetRightMargin() const override { return 0; }
    int GetTopMargin() const override { return 0; }
    int GetBottomMargin() const override { return 0; }
    int GetMinTextWidth() const override { return 0; }
    int GetMaxTextWidth() const override { return 0; }
    TColor GetColor() const override { return FColor; }
    TCanvas* GetCanvas() override;
    TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override;
    TDVScreenAndDevice InitScreenAndDevice(const TCanvas& Canvas) override;
    TDVColorMode ReadColorMode() override;
    bool IgnoreFootnotes() override;
    void NotifyJumpPrinted(TCustomDVData* DVData, int ItemNo, const QRect& Rect) override;
    void NotifyCheckpointPrinted(TCustomDVData* DVData, int ItemNo, int X, int Y) override;
    TCustomDVData* GetSourceDVDataForPrinting() override { return FSourceDataForPrinting; }
    TCustomDVData* GetParentData() override { return FParentPrintData; }
    TCustomDVData* GetAbsoluteParentData() override { return FParentPrintData; }
    TCustomDVData* GetRootData() override;
    TCustomDVData* GetAbsoluteRootData() override;
    void DrawBackToBitmap(int Left, int Top, QImage& bmp, const TDVScreenAndDevice& sad, int ItemBackgroundLayer,
        bool RelativeToItem) override;
    void GetOrigin(int& ALeft, int& ATop) const override;
};

// The header or footer of the pages: its margins are its source document's (screen pixels).
class TDVHeaderFooterDVData : public TRectPtblDVData
{
public:
    TDVHeaderFooterDVData(TCustomDocView* DocView, TCustomPrintableDVData* ParentPrintData,
        TCustomDVFormattedData* Source);
    ~TDVHeaderFooterDVData() override;

    int FLeftMargin = 0;
    int FRightMargin = 0;
    int FTopMargin = 0;
    int FBottomMargin = 0;

    int GetLeftMargin() const override { return FLeftMargin; }
    int GetRightMargin() const override { return FRightMargin; }
    int GetTopMargin() const override { return FTopMargin; }
    int GetBottomMargin() const override { return FBottomMargin; }
    TDVStyle* GetDVStyle() const override;
    bool IgnoreFootnotes() override { return true; }
    // Fonts measured for its own canvas: a cache of its own.
    void CreateFontInfoCache(TCanvas* ACanvas, TCanvas* ADrawCanvas) override;
    void DestroyFontInfoCache(TDVFontInfoCache*& Cache) override;
    TDVFontInfoCache* GetFontInfoCache(TCanvas* ACanvas, TCustomDVFormattedData* DVData) override;

private:
    TCustomDVFormattedData* FSource;
    std::unique_ptr<TDVFontInfoCache> FFontCache;
    int FFontCacheUsers = 0;
};
