// The print preview control: one page of a print component on a coloured background, with a shadow, a border, margin pens, zoom modes, click-to-zoom and a cached page image.
#pragma once

#include "platform/canvas.h"
#include "platform/cursors.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/view/control/dv_scroller.h"

#include <QPicture>
#include <QPointer>
#include <QRect>

#include <functional>

class TCustomDVPrint;

enum TDVClickMode { dvcmNone, dvcmSwitchZoom };

// The cursors the preview shows over the page in click-to-zoom mode.
inline constexpr TCursor crDVZoomIn = 102;
inline constexpr TCursor crDVZoomOut = 103;

class TCustomDVPrintPreview : public TDVScroller
{
public:
    explicit TCustomDVPrintPreview(QWidget* parent = nullptr);
    ~TCustomDVPrintPreview() override;

    // The zoom a click at 100 percent returns to.
    int SavedZoomPercent = 50;
    TCursor ZoomInCursor = crDVZoomIn;
    TCursor ZoomOutCursor = crDVZoomOut;
    TDVClickMode ClickMode = dvcmSwitchZoom;
    TColor PageBorderColor = clHighlight;
    int PageBorderWidth = 2;
    TColor ShadowColor = cl3DDkShadow;
    int ShadowWidth = 4;
    int BackgroundMargin = 20;
    TColor Color = clBtnShadow;
    // Neither rectangle is drawn until its pen gets a style.
    TPen MarginsPen{TColor(0xC0C0C0), 1, TPenStyle::psClear};
    TPen PrintableAreaPen{clRed, 1, TPenStyle::psClear};
    std::function<void()> OnZoomChanged;

    int PageNo() const { return FPageNo; }
    // Stores the page and repaints; the range is not checked.
    virtual void SetPageNo(int Value);
    int ZoomPercent() const { return FZoomPercent; }
    void SetZoomPercent(int Value);
    TDVZoomMode ZoomMode() const { return FZoomMode; }
    void SetZoomMode(TDVZoomMode Value);

    void First();
    void Prev();
    void Next();
    void Last();
    // A custom zoom of Percent.
    void SetZoom(int Percent);
    // The zoom again from the mode and the window's size.
    void UpdateView();

    // The page rectangle as last painted (client coordinates), for tests and the window.
    QRect PageRect() const { return FPageRect; }

protected:
    virtual bool IsPreviewReady() { return true; }
    virtual void DrawPreviewPage(TCanvas& Canvas, const QRect& PageRect) { }
    virtual int GetPreviewPageWidth() { return -1; }
    virtual int GetPreviewPageHeight() { return -1; }
    virtual void GetPhysMargins(QRect& R) { R = QRect(QPoint(0, 0), QPoint(0, 0)); }
    virtual int GetPreviewPagesCount() { return 1; }
    virtual void DrawMargins(TCanvas& Canvas, const QRect& PageRect, int PageNo);
    virtual void DrawPrintableArea(TCanvas& Canvas, const QRect& PageRect, int PageNo);
    // Paints the whole control into Canvas (client coordinates).
    void PaintTo(TCanvas& Canvas);

    // The zoom follows the new size (UpdateView).
    void ClientSizeChanged() override { UpdateView(); }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void UpdateCursor();

    int FPageNo = 1;
    int FZoomPercent = 100;
    TDVZoomMode FZoomMode = dvzmCustom;
    int FPageWidth = 0;
    int FPageHeight = 0;
    int FPhysPageWidth = 0;
    int FPhysPageHeight = 0;
    QRect FPhysMargins;
    QRect FPageRect;
};

// The preview of a print component's pages.
class TDVPrintPreview : public TCustomDVPrintPreview
{
public:
    explicit TDVPrintPreview(QWidget* parent = nullptr);

    // Keeps the drawn page as a picture and draws it again while the page, the component's
    // formatting and the page's size stay the same.
    bool CachePageImage = false;

    TCustomDVPrint* DVPrint() const { return FDVPrint; }
    void SetDVPrint(TCustomDVPrint* Value);

protected:
    bool IsPreviewReady() override;
    void DrawPreviewPage(TCanvas& Canvas, const QRect& PageRect) override;
    int GetPreviewPageWidth() override;
    int GetPreviewPageHeight() override;
    void GetPhysMargins(QRect& R) override;
    int GetPreviewPagesCount() override;
    void DrawMargins(TCanvas& Canvas, const QRect& PageRect, int PageNo) override;

private:
    QPointer<TCustomDVPrint> FDVPrint;
    int FStoredPageNo = -1;
    QRect FStoredRect;
    int FStoredDocID = -1;
    QPicture FMetafile;
    bool FMetafileMade = false;
};
