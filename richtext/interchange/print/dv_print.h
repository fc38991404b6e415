// The print component: formats a viewer's document into pages for the process-wide printer, prints pages with copies, draws previews and answers where the pages break.
#pragma once

#include "richtext/interchange/print/printable_data.h"
#include "richtext/model/document/dv_print_margins.h"
#include "richtext/model/items/item_types.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class TCanvas;
class TCustomPrintableDV;
class TDVDocParameters;
class TDVPrint;
class TPrintableDV;
class TPrintableDVData;

enum TDVFixMarginsMode { dvfmmAutoCorrect, dvfmmIgnore };

// Sender is the hidden control the pages are made in.
using TDVPrintingEvent = std::function<void(TCustomDocView* Sender, int PageCompleted, TDVPrintingStep Step)>;
// PageRect is the printable page, PrintAreaRect the page's text area (device pixels).
using TDVPagePrepaintEvent = std::function<void(
    TDVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview, const QRect& PageRect, const QRect& PrintAreaRect)>;

class TCustomDVPrint : public QObject, public IDVPrintLayout
{
    Q_OBJECT

public:
    explicit TCustomDVPrint(QObject* Owner = nullptr);
    ~TCustomDVPrint() override;

    // Passed to text drawing when a page is drawn for a preview.
    bool PreviewCorrection() const { return FPreviewCorrection; }
    void SetPreviewCorrection(bool Value) { FPreviewCorrection = Value; }
    // Makes the image of an embedded control that is printed (none: the control's own image).
    TDVPrintComponentEvent OnPrintComponent;
    // The hidden control the pages are made in.
    std::unique_ptr<TCustomPrintableDV> dv;
    // True after FormatPages, false after Clear.
    bool Ready = false;
    // The offset (device pixels from the top of the text area) at which the document begins on its
    // first page; PrintPages sets it to 0.
    int StartAt = 0;
    // Where the content ends on the last page (after the last endnote when there are endnotes).
    int EndAt = 0;
    // Counts every FormatPages: 1 .. 9999, then 0 again; page image caches compare it.
    int FormattingID = 0;

    bool TransparentBackground() const;
    void SetTransparentBackground(bool Value);
    TDVColorMode ColorMode() const;
    void SetColorMode(TDVColorMode Value);
    // Main pages, plus the endnote pages after the first (which is the last main page).
    int PagesCount() const;
    int MainPagesCount() const;
    // A page at 100 percent in screen pixels: the printable page.
    int Preview100PercentWidth() const;
    int Preview100PercentHeight() const;
    // Whether the last formatting had a printer to measure on.
    bool IsDestinationReady() const;

    virtual TCustomDocView* GetSourceDocView();
    virtual bool IgnoreEndnotes() { return false; }

    // Formats the source document into pages: the number of pages. Raises EDocViewError when the
    // page set-up leaves no room for the text (margins, header or footer taking the whole page),
    // when the source viewer is gone, and when a formatting event changes the source; there are no
    // pages then.
    int FormatPages();
    // Prints every page, endnote pages included.
    void Print(const QString& Title, int Copies, bool Collate);
    // Prints pages firstPgNo .. lastPgNo (nothing when the range is empty). A failure while a page
    // is drawn aborts the job (a file being printed is removed) and restores the printer's copies
    // before it is passed on; a source that is gone or changed is refused before the job begins
    // (CheckSource).
    void PrintPages(int firstPgNo, int lastPgNo, const QString& Title, int Copies, bool Collate);
    // Draws every page on the printer's canvas in a job the caller began.
    void ContinuousPrint();
    // Draws page pgNo scaled into PageRect of Canvas.
    void DrawPreview(int pgNo, TCanvas& Canvas, const QRect& PageRect);
    // Page pgNo at 100 percent into bmp (resized), or scaled to bmp's size.
    void MakePreview(int pgNo, QImage& bmp);
    void MakeScaledPreview(int pgNo, QImage& bmp);
    // The text area of a page scaled from the printable page into PageRect, with the canvas's pen
    // and brush.
    void DrawMarginsRect(TCanvas& Canvas, const QRect& PageRect, int PageNo);
    // The paper's unprintable margins (device pixels, or screen pixels).
    void GetMinimalMargins(QRect& MarginsRect, bool ScreenResolution);

    // Where the pages begin; page numbers above the main pages answer -1 (nothing, False).
    void GetFirstItemOnPage(int PageNo, int& ItemNo, int& OffsetInItem);
    void GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData) const override;
    bool IsComplexSoftPageBreak(int PageNo) const override;
    void AssignComplexSoftPageBreakToItem(int PageNo, TCustomDVFormattedData& DVData) override;
    // The main pages, for the viewer's page breaks.
    int PageCount() const override { return MainPagesCount(); }
    // Saves one page as DVF with its layout, the control's background and colour.
    bool SavePageAsDVF(QIODevice& Stream, int PageNo);

    // Forgets the pages and the note lists.
    virtual void Clear();

    TCustomMainPtblDVData* MainData() const;

    // Raises EDocViewError when the pages made can no longer be drawn: the viewer whose document
    // they show is gone, or its document changed after they were made (pages and items no longer
    // agree; FormatPages makes them again). Printing, previews and the formatting events check it.
    void CheckSource();

protected:
    // The hidden control; none in the base.
    virtual std::unique_ptr<TCustomPrintableDV> CreateDocView();
    // The source viewer was destroyed: its items are let go with the pages, and the component
    // refuses to print until it gets another.
    void SourceDestroyed();
    // The source is forgotten or another is given.
    void SourceAssigned();

private:
    // Records what the pages are being made from.
    void RememberSource();
    bool SourceChanged();
    // Forgets the pages, the note lists and the layout they were cut from.
    void DropPages();

    bool FPreviewCorrection = true;
    // The changes of all item lists, and the source's fingerprint, when the pages were made.
    std::uint64_t FMadeAtChanges = 0;
    std::uint64_t FMadeFromStamp = 0;
    bool FSourceGone = false;
};

// Document XML reads and writes its margins through IDVPrintMargins.
class TDVPrint : public TCustomDVPrint, public IDVPrintMargins
{
    Q_OBJECT

public:
    explicit TDVPrint(QObject* Owner = nullptr);
    ~TDVPrint() override;

    // Content is clipped to the text area (what the prepaint handler draws is not).
    bool ClipMargins = false;
    TDVFixMarginsMode FixMarginsMode = dvfmmAutoCorrect;
    TDVPrintingEvent OnFormatting;
    TDVPrintingEvent OnSendingToPrinter;
    TDVPagePrepaintEvent OnPagePrepaint;
    TDVPagePrepaintEvent OnPagePostpaint;

    // Millimetres.
    bool MirrorMargins() const override;
    void SetMirrorMargins(bool Value) override;
    int LeftMarginMM() const override;
    void SetLeftMarginMM(int Value) override;
    int RightMarginMM() const override;
    void SetRightMarginMM(int Value) override;
    int TopMarginMM() const override;
    void SetTopMarginMM(int Value) override;
    int BottomMarginMM() const override;
    void SetBottomMarginMM(int Value) override;
    int HeaderYMM() const override;
    void SetHeaderYMM(int Value) override;
    int FooterYMM() const override;
    void SetFooterYMM(int Value) override;
    bool PreviewCorrection() const override { return TCustomDVPrint::PreviewCorrection(); }
    void SetPreviewCorrection(bool Value) override { TCustomDVPrint::SetPreviewCorrection(Value); }
    bool TransparentBackground() const override { return TCustomDVPrint::TransparentBackground(); }
    void SetTransparentBackground(bool Value) override { TCustomDVPrint::SetTransparentBackground(Value); }

    // The viewer whose document is printed.
    void AssignSource(TCustomDocView* PrintMe);
    TCustomDocView* GetSourceDocView() override { return FSource; }
    // Margins and header and footer distances in whole millimetres, and mirroring.
    void AssignDocParameters(const TDVDocParameters& DocParameters);
    // A document printed at the top (bottom) of every page; none removes it.
    void SetHeader(TCustomDVFormattedData* DVData);
    void SetFooter(TCustomDVFormattedData* DVData);
    QRect GetHeaderRect() const;
    QRect GetFooterRect() const;
    void Clear() override;

    TPrintableDV* PrintableDV() const;
    TPrintableDVData* PrintableData() const;

protected:
    std::unique_ptr<TCustomPrintableDV> CreateDocView() override;

private:
    QPointer<TCustomDocView> FSource;
};
