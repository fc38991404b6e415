// The main document of a print job: the page geometry in device pixels, the page loop, its header and footer, the page events and the footnotes of its pages.
#pragma once

#include "richtext/interchange/print/printable_data.h"

#include <QRect>
#include <QString>

#include <vector>

class TCustomDVPrint;
class TMeasuringCanvas;
class TDVMarkerList;

class TCustomMainPtblDVData : public TCustomMultiPagePtblDVData
{
public:
    explicit TCustomMainPtblDVData(TCustomDocView* DocView);
    ~TCustomMainPtblDVData() override;

    // The printer's canvas from InitFormatPages to FinalizeFormatPages.
    TCanvas* PrinterCanvas = nullptr;
    TDVScreenAndDevice PrnSad;
    // The source viewer's top and bottom margins: screen pixels, then device pixels; kept free at
    // the top and bottom of every page's text area.
    int FTopMarginPix = 0;
    int FBottomMarginPix = 0;
    int TmpTMPix = 0;
    int TmpBMPix = 0;
    // Distances of the text area from the printable area's left, top, right and bottom edges.
    QRect TmpM;
    // The paper's unprintable margins (left, top, right, bottom).
    QRect PhysM;
    // The text area's left distance on mirrored pages.
    int TmpLMMir = 0;
    // Millimetres: the header's distance from the top edge of the paper, the footer's bottom from
    // the bottom edge.
    int HeaderY = 10;
    int FooterY = 10;
    std::unique_ptr<TDVHeaderFooterDVData> Header;
    std::unique_ptr<TDVHeaderFooterDVData> Footer;
    TDVColorMode ColorMode = dvcmPrinterColor;
    bool Transparent = false;
    bool FIsDestinationReady = false;
    // Set by the geometry when it leaves no text area: why (the paper, the margins, the header or
    // footer, the viewer's own margins); empty when there is room.
    QString NoRoomReason;

    TCustomDVPrint* DVPrint() const;
    TCustomPrintableDV* Control() const;

    // The page loop: the number of pages (no draw items: none).
    int FormatPages();
    // The text area's size (device pixels): the control's client area.
    int TextAreaWidth() const;
    int TextAreaHeight() const;
    virtual int GetPageWidth() const { return 0; }
    virtual int GetPageHeight() const { return 0; }
    // Fills the screen-and-device record and the page geometry on the printer canvas.
    virtual void InitPrinterScreenAndDevice(TCanvas& Canvas) { }

    TCustomDVData* GetSourceDVDataForPrinting() override { return this; }
    int GetInitialStartAt() override;
    void SetEndAt(int Value) override;
    void AdjustEndAt(int PageCount) override;
    int GetPageStartY(int PageNo) override;
    int GetPageStartY2(int PageNo) override;
    int GetPrintableAreaLeft(int PageNo) override { return TmpM.left(); }
    int GetOuterLeftMargin() const override { return TmpM.left(); }
    int GetOuterRightMargin() const override { return TmpM.right(); }
    int GetPrintableAreaTop() override { return TmpM.top(); }
    TDVBackground* GetPrintBackground() override;
    TColor GetColor() const override;
    TDVColorMode ReadColorMode() override { return ColorMode; }
    TDVScreenAndDevice InitScreenAndDevice(const TCanvas& Canvas) override;
    void CheckPageNo(int PageNo) override;
    void DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction) override;
    TDVMarkerList* GetPrevMarkers() override;
    // Numbers the footnotes referenced on the page, keeps those that fit below its content (with
    // the footnotes carried to it first) and carries the others on, and places them.
    void CalcFootnotesCoords(TDVFootnoteRefList* List, int PageNo) override;
    void JoinCarriedFootnotes(TDVFootnoteRefList*& List, int& MaxHeight, int Room, bool AtLeastOne) override;
    bool HasCarriedFootnotes() const override { return !FCarriedFootnotes.empty(); }
    // The footnote draw items the printer numbers per page.
    std::unique_ptr<TDVDrawLineInfo> CreateFootnoteDrawItem(
        TDVFootnoteItemInfo& Footnote, const TDVScreenAndDevice& sad) override;
    void Clear() override;
    // The area is the text area, whatever the hidden window's size.
    int GetAreaWidth() const override { return TextAreaWidth(); }
    int GetAreaHeight() const override { return TextAreaHeight(); }
    int GetWidth() const override { return TextAreaWidth(); }
    int GetHeight() const override { return TextAreaHeight(); }

private:
    // The room page PageNo offers its content and footnotes (0: any page after the first).
    int PageRoom(int PageNo) const;
    // The footnotes referenced on page PageNo get their numbers there, and their references and
    // the references inside them the widths of those numbers.
    void NumberFootnotes(TDVFootnoteRefList& List, int PageNo);

    std::unique_ptr<TDVMarkerList> FPrevMarkers;
    // Footnotes no page has taken yet, in the order they print.
    std::vector<TDVFootnotePtblDVData*> FCarriedFootnotes;
};

// The main document of TDVPrint: the printer's page, its margins and mirrored pages, and the page
// events.
class TPrintableDVData : public TCustomMainPtblDVData
{
public:
    explicit TPrintableDVData(TCustomDocView* DocView);
    ~TPrintableDVData() override;

    // The canvas's state (its clip above all) was saved before the page's content, to be restored
    // for the notes.
    bool rgnres = false;

    // The printable page the geometry was computed for.
    int GetPageWidth() const override { return FPageWidth; }
    int GetPageHeight() const override { return FPageHeight; }
    void DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction) override;
    int GetPrintableAreaLeft(int PageNo) override;
    // With mirrored margins the text area of even pages lies elsewhere on the paper: lines reach
    // no further than both kinds of page allow.
    int GetOuterLeftMargin() const override;
    int GetOuterRightMargin() const override;
    TCanvas* InitPrinterCanvas() override;
    void DonePrinterCanvas(TCanvas* Canvas) override;
    void DoFormatting(int PageCompleted, TDVPrintingStep Step) override;
    void DoPagePrepaint(TCanvas& Canvas, int PageNo, bool Preview, bool Correction) override;
    void DrawPageNotes(TCanvas& Canvas, int PageNo, bool Preview) override;
    void InitPrinterScreenAndDevice(TCanvas& Canvas) override;

    // The printable page and the text area of a page, device pixels.
    QRect PageRect() const;
    QRect PrintAreaRect(int PageNo);

private:
    std::unique_ptr<TMeasuringCanvas> FPrinterCanvas;
    int FPageWidth = 0;
    int FPageHeight = 0;
};
