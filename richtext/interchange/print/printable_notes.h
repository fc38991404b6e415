// Footnotes and endnotes in print: the footnote reference's draw item, the printable documents of the notes, their lists, the separator line, and endnotes laid out after the main text.
#pragma once

#include "richtext/interchange/print/printable_data.h"
#include "richtext/model/numbering/note_items.h"

#include <memory>
#include <vector>

class TCustomDVPrint;
class TCustomMainPtblDVData;
class TDVEndnoteItemInfo;

// The draw item of a footnote reference in a printable document: it shows the footnote's number on
// its page once pagination has placed the footnote.
class TDVFootnoteDrawItem : public TDVComplexLineHeightDrawLineInfo, public IDVFootnoteDrawItem
{
public:
    TDVFootnotePtblDVData* DocumentDVData = nullptr;
    int FootnoteIndexOnPage() const override;
};

// The printed document of a footnote, placed at the foot of the page of its reference.
class TDVFootnotePtblDVData : public TRectPtblDVData
{
public:
    TDVFootnotePtblDVData(TCustomDocView* DocView, TCustomPrintableDVData* ParentPrintData, TDVFootnoteItemInfo* AFootnote);

    // Its place among the footnotes whose references stand on its reference's page, from 1, and
    // that page (0 before the page is finished); a footnote that finds no room there prints on a
    // page after it with this number.
    int IndexOnPage = 0;
    int ReferencePage = 0;
    TDVFootnoteItemInfo* Footnote;
    // The printable document where its reference was placed, and the reference's draw item there.
    TCustomDVFormattedData* FootnoteItemDVData = nullptr;
    int FootnoteDItemNo = -1;
    // Where its printed content begins and ends in its own lengths: its document's top and end,
    // or beyond them where the words of a line shorter than its text (of an exact height) reach;
    // space above its first line that leaves the note no room on its page is dropped.
    int ContentTop = 0;
    int ContentBottom = 0;

    // Takes the ends of its printed content from its layout.
    void MeasureContent();
    // The height the note takes on its page, and the least it can take: without the space above
    // its first line.
    int PrintedHeight() const { return ContentBottom - ContentTop; }
    int LeastHeight() const;
    // Drops space above the first line, never past the line's own top, until the note takes no
    // more than Height; answers how much it dropped.
    int DropSpaceAbove(int Height);
    int GetPageStartY(int PageNo) override { return TRectPtblDVData::GetPageStartY(PageNo) + ContentTop; }
    int GetPageStartY2(int PageNo) override { return TRectPtblDVData::GetPageStartY2(PageNo) + ContentTop; }
    bool IgnoreFootnotes() override { return true; }
    TDVFootnoteItemInfo* GetPrintedFootnote(int& IndexOnPageOut) override;
    // Note references in the footnote show its number.
    QString GetNoteText() override;
};

// The printed document of an endnote, laid out after the main text over pages of its own.
class TDVEndnotePtblDVData : public TCustomMultiPagePtblDVData
{
public:
    TDVEndnotePtblDVData(TCustomDocView* DocView, TCustomMainPtblDVData* Main, TDVEndnoteItemInfo* AEndnote);

    TDVEndnoteItemInfo* Endnote;
    // Its offset below the top of the text area on its first page and on the following ones, and
    // where it ends on its last page.
    int StartAt = 0;
    int NextStartAt = 0;
    int EndAt = 0;
    // It begins at the top of a new page.
    bool FromNewPage = false;

    TDVFlags GetFlags() const override;
    TCustomDVData* GetSourceDVDataForPrinting() override;
    TCustomDVData* GetParentData() override;
    TCustomDVData* GetRootData() override;
    TCustomDVData* GetAbsoluteParentData() override;
    TCustomDVData* GetAbsoluteRootData() override;
    TCanvas* GetCanvas() override;
    TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override;
    TDVScreenAndDevice InitScreenAndDevice(const TCanvas& Canvas) override;
    TDVColorMode ReadColorMode() override;
    int GetPrintableAreaLeft(int PageNo) override;
    int GetPrintableAreaTop() override;
    QStringList* GetDocProperties() override { return nullptr; }
    // Note references in the endnote show its number.
    QString GetNoteText() override;
    int GetPageStartY(int PageNo) override;
    int GetPageStartY2(int PageNo) override;
    int GetInitialStartAt() override { return StartAt; }
    int GetNextStartAt() override { return NextStartAt; }
    void SetEndAt(int Value) override { EndAt = Value; }
    void AdjustEndAt(int PageCount) override;
    bool IgnoreFootnotes() override { return true; }
    bool CanLeaveFirstPageEmpty() override { return false; }
    TColor GetColor() const override { return clNone; }
    int GetAreaWidth() const override;
    int GetAreaHeight() const override;
    int GetWidth() const override;
    int GetHeight() const override;

private:
    TCustomMainPtblDVData* FMain;
};

// The footnote documents of a print job, ordered by footnote item for lookups.
class TDVFootnoteList
{
public:
    void Add(std::unique_ptr<TDVFootnotePtblDVData> Item) { FItems.push_back(std::move(Item)); }
    int Count() const { return int(FItems.size()); }
    TDVFootnotePtblDVData* Items(int Index) const { return FItems[size_t(Index)].get(); }
    void SortByFootnotes();
    // The document of a footnote (none when absent); the list must be sorted.
    TDVFootnotePtblDVData* FindByFootnote(const TDVFootnoteItemInfo* Footnote) const;

private:
    std::vector<std::unique_ptr<TDVFootnotePtblDVData>> FItems;
};

// One page of the endnote layout: the endnote that starts or continues at its top (-1: none) and
// which page of that endnote it is (from 1; -1 with Index -1).
struct TDVEndnotePage
{
    int Index = -1;
    int Page = -1;
};

// The endnote documents in document order and the pages they take, the first record standing for
// the last main page.
class TDVEndnoteList
{
public:
    std::vector<std::unique_ptr<TDVEndnotePtblDVData>> Items;
    std::vector<TDVEndnotePage> Pages;

    // Draws endnote page PageNo (0: the last main page) of the print job's page RealPageNo.
    void DrawPage(TCustomPrintableDV& Control, int RealPageNo, int PageNo, bool Preview, bool Correction, TCanvas& Canvas);
};

// Makes the footnote documents before pagination (NoteSeparatorHeight and the line width too).
void DVPrepareFootnotes(TCustomPrintableDV& Control, TCustomMainPtblDVData& Main);
// Moves the footnotes of each page below the text placed above them.
void DVMoveFootnotes(TCustomPrintableDV& Control, TCustomMainPtblDVData& Main);
// Lays out the endnotes after the main text; the number of pages added.
int DVFormatEndnotes(TCustomPrintableDV& Control, TCustomMainPtblDVData& Main);
// The grey line above the notes at Y on page PageNo: a third of the text width unless FullSize.
void DVDrawNoteSeparatorAbove(TCustomPrintableDV& Control, int PageNo, int Y, TCanvas& Canvas, bool FullSize);
