/*
 * Shows one page of a document on a coloured background and lets the user page, zoom and scroll.
 * Zoom requests end in SetZoomPercent, which scales the page and margin sizes, sets the scroll
 * ranges and picks the cursor; PaintTo then places the paper from those stored sizes and the
 * scroll position. The base class gets page sizes, margins, page count and content through virtual
 * methods, and TDVPrintPreview answers them from a print component. Sizes are refreshed only while
 * IsPreviewReady holds, so UpdateView has to run again once the component becomes ready.
 */
#include "richtext/interchange/print/print_preview.h"

#include "platform/event_guard.h"
#include "platform/system_metrics.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/printable_doc_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// A magnifying glass with a plus or a minus.
QCursor ZoomCursor(bool In)
{
    // The glass is drawn twice, a wide white stroke under a thin black one, so its outline shows
    // on dark and light pages alike. The circle spans 2 to 20, so its centre, 11, is also the hot
    // spot.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(QRect(2, 2, 18, 18));
    p.drawLine(18, 18, 29, 29);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRect(2, 2, 18, 18));
    p.drawLine(18, 18, 29, 29);
    p.drawLine(7, 11, 15, 11);
    if (In)
        p.drawLine(11, 7, 11, 15);
    // Painting has to be finished before the pixmap is passed to the cursor, and p is still in
    // scope there.
    p.end();
    return QCursor(picture, 11, 11);
}

} // namespace

TCustomDVPrintPreview::TCustomDVPrintPreview(QWidget* parent) : TDVScroller(parent)
{
    // The cursors are registered under fixed numbers, so later previews find the first one's and
    // do not draw them again.
    if (!IsCursorRegistered(crDVZoomIn))
        RegisterCursor(crDVZoomIn, ZoomCursor(true));
    if (!IsCursorRegistered(crDVZoomOut))
        RegisterCursor(crDVZoomOut, ZoomCursor(false));
    SetBorderStyle(TDVFrameStyle::bsSingle);
    SetVSmallStep(1);
    SetWheelStep(20);
    SetFullRedraw(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 100);
    // SetZoomPercent updates the cursor only when the preview is ready, so the first cursor has to
    // be set here.
    UpdateCursor();
}

TCustomDVPrintPreview::~TCustomDVPrintPreview() = default;

void TCustomDVPrintPreview::SetPageNo(int Value)
{
    FPageNo = Value;
    viewport()->update();
}

void TCustomDVPrintPreview::First()
{
    SetPageNo(1);
}

void TCustomDVPrintPreview::Prev()
{
    if (FPageNo > 1)
        SetPageNo(FPageNo - 1);
}

void TCustomDVPrintPreview::Next()
{
    // Readiness is tested first, so the page count is not asked of a component that cannot give it
    // yet.
    if (IsPreviewReady() && FPageNo < GetPreviewPagesCount())
        SetPageNo(FPageNo + 1);
}

void TCustomDVPrintPreview::Last()
{
    if (IsPreviewReady())
        SetPageNo(GetPreviewPagesCount());
}

void TCustomDVPrintPreview::SetZoom(int Percent)
{
    // The mode goes first because SetZoomPercent chooses the scroll ranges by it. With dvzmCustom
    // a later resize keeps this percentage.
    FZoomMode = dvzmCustom;
    SetZoomPercent(Percent);
}

void TCustomDVPrintPreview::SetZoomMode(TDVZoomMode Value)
{
    FZoomMode = Value;
    UpdateView();
}

// Also needed in custom mode: the percentage stays, but SetZoomPercent reads the page size and
// margins afresh.
void TCustomDVPrintPreview::UpdateView()
{
    if (!IsPreviewReady())
        return;
    const int width100 = GetPreviewPageWidth();
    const int height100 = GetPreviewPageHeight();
    // The sizes are divisors below, and the base class answers -1 for both.
    if (width100 <= 0 || height100 <= 0)
        return;
    int zoom = FZoomPercent;
    const int scrollBar = SystemMetrics().ScrollBarSize;
    switch (FZoomMode) {
    case dvzmFullPage:
        // The smaller ratio lets both directions fit. With a control of 657 x 517, a scroll bar of
        // 17 and margins of 20, a page of 800 x 1000 gives 600 * 100 / 800 = 75 and 460 * 100 /
        // 1000 = 46, so the zoom is 46.
        zoom = std::min(MulDiv(width() - scrollBar - 2 * BackgroundMargin, 100, width100),
            MulDiv(height() - scrollBar - 2 * BackgroundMargin, 100, height100));
        break;
    case dvzmPageWidth: zoom = MulDiv(viewport()->width() - 2 * BackgroundMargin, 100, width100); break;
    case dvzmCustom: break;
    }
    // A window too small for the page still shows it, at 1 percent.
    SetZoomPercent(std::max(1, zoom));
}

void TCustomDVPrintPreview::SetZoomPercent(int Value)
{
    const int old = FZoomPercent;
    // Remembers the zoom being left for 100 percent, so a click there can return to it. Setting
    // 100 again keeps the remembered value.
    if (Value == 100 && FZoomPercent != 100)
        SavedZoomPercent = FZoomPercent;
    FZoomPercent = Value;
    if (IsPreviewReady()) {
        // The margins are read unscaled on each call because they are overwritten with scaled ones
        // below; without this the scaling would add up. The paper sizes must be computed before
        // that overwrite. At 50 percent, a width of 800 with margins of 20 and 20 gives a page of
        // 400, paper of 420 and margins of 10.
        GetPhysMargins(FPhysMargins);
        const int width100 = std::max(0, GetPreviewPageWidth());
        const int height100 = std::max(0, GetPreviewPageHeight());
        FPageWidth = MulDiv(width100, Value, 100);
        FPageHeight = MulDiv(height100, Value, 100);
        FPhysPageWidth = MulDiv(width100 + FPhysMargins.left() + FPhysMargins.right(), Value, 100);
        FPhysPageHeight = MulDiv(height100 + FPhysMargins.top() + FPhysMargins.bottom(), Value, 100);
        FPhysMargins = QRect(QPoint(MulDiv(FPhysMargins.left(), Value, 100), MulDiv(FPhysMargins.top(), Value, 100)),
            QPoint(MulDiv(FPhysMargins.right(), Value, 100), MulDiv(FPhysMargins.bottom(), Value, 100)));
        viewport()->update();
        // An extent of 10 stands for a direction that needs no scrolling: both in full page mode,
        // the horizontal one in page width mode.
        switch (FZoomMode) {
        case dvzmFullPage: UpdateScrollBars(10, 10, true, true); break;
        case dvzmPageWidth: UpdateScrollBars(10, 2 * BackgroundMargin + FPhysPageHeight, true, true); break;
        case dvzmCustom:
            UpdateScrollBars(2 * BackgroundMargin + FPhysPageWidth, 2 * BackgroundMargin + FPhysPageHeight, true, true);
            break;
        }
        UpdateCursor();
    }
    // Called last, so the handler sees the new sizes. It is also called while the preview is not
    // ready, but not when the value stays the same.
    if (Value != old && OnZoomChanged)
        OnZoomChanged();
}

// Shows what a click would do, by the same target rule as mousePressEvent; change both together.
// At 100 with 50 saved the target is 50, giving the zoom-out cursor; at 50 it is 100, giving
// zoom-in. ClickMode is a plain field, so changing it does not update the cursor by itself.
void TCustomDVPrintPreview::UpdateCursor()
{
    TCursor cursor = crDefault;
    if (ClickMode == dvcmSwitchZoom) {
        const int target = FZoomPercent == 100 ? SavedZoomPercent : 100;
        cursor = FZoomPercent < target ? ZoomInCursor : ZoomOutCursor;
    }
    SetWidgetCursor(viewport(), cursor);
}

// Only prepares the pen and an empty brush; an override calls this first and then draws the
// rectangle.
void TCustomDVPrintPreview::DrawMargins(TCanvas& Canvas, const QRect&, int)
{
    Canvas.Pen = MarginsPen;
    Canvas.Brush.Style = TBrushStyle::bsClear;
}

void TCustomDVPrintPreview::DrawPrintableArea(TCanvas& Canvas, const QRect& PageRect, int)
{
    Canvas.Pen = PrintableAreaPen;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Rectangle(PageRect);
}

void TCustomDVPrintPreview::PaintTo(TCanvas& Canvas)
{
    const QRect client = viewport()->rect();
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = Color;
    // The viewport is marked opaque, so Qt does not erase it and the whole client area must be
    // filled here, even with no page to show.
    Canvas.FillRect(client);
    if (!IsPreviewReady())
        return;
    // Taking the larger of window and scroll area centres a small page and lets a large one
    // scroll. With a client width of 600 and paper of 460 the left edge is 70; with an area of
    // 1040 and paper of 1000 it is 20 minus the scroll position. The vertical position counts
    // small steps, hence the factor.
    const int w = std::max(client.width(), AreaWidth());
    const int h = std::max(client.height(), AreaHeight() * VSmallStep());
    const QRect paper((w - FPhysPageWidth) / 2 - HScrollPos(), (h - FPhysPageHeight) / 2 - VScrollPos() * VSmallStep(),
        FPhysPageWidth, FPhysPageHeight);
    FPageRect = QRect(paper.left() + FPhysMargins.left(), paper.top() + FPhysMargins.top(), FPageWidth, FPageHeight);
    if (ShadowWidth > 0) {
        Canvas.Brush.Color = ShadowColor;
        Canvas.FillRect(paper.translated(ShadowWidth, ShadowWidth));
    }
    Canvas.Brush.Color = clWhite;
    Canvas.FillRect(paper);
    // The clip keeps page content inside the margins. It must be lifted before the border, which
    // runs along the paper's edge outside FPageRect.
    Canvas.Save();
    Canvas.IntersectClipRect(FPageRect);
    DrawPreviewPage(Canvas, FPageRect);
    Canvas.Restore();
    if (PageBorderColor != clNone) {
        Canvas.Pen = TPen{PageBorderColor, PageBorderWidth, TPenStyle::psSolid};
        Canvas.Brush.Style = TBrushStyle::bsClear;
        Canvas.Rectangle(paper);
    }
    if (PrintableAreaPen.Style != TPenStyle::psClear)
        DrawPrintableArea(Canvas, FPageRect, FPageNo);
    if (MarginsPen.Style != TPenStyle::psClear)
        DrawMargins(Canvas, FPageRect, FPageNo);
}

void TCustomDVPrintPreview::paintEvent(QPaintEvent*)
{
    Guarded("Painting the print preview", [&] {
        QPainter painter(viewport());
        TCanvas canvas(&painter);
        PaintTo(canvas);
    });
}

// Any button takes the focus, but only the left one zooms. SetZoom also switches to custom mode,
// so a click ends full page or page width mode. From 75 the first click goes to 100 and saves 75,
// and the next returns to 75.
void TCustomDVPrintPreview::mousePressEvent(QMouseEvent* event)
{
    Guarded("Clicking the print preview", [&] {
        setFocus(Qt::MouseFocusReason);
        if (event->button() != Qt::LeftButton || ClickMode != dvcmSwitchZoom)
            return;
        const int target = FZoomPercent == 100 ? SavedZoomPercent : 100;
        SetZoom(target);
    });
}

// ---- the preview of a print component ----

TDVPrintPreview::TDVPrintPreview(QWidget* parent) : TCustomDVPrintPreview(parent) { }

void TDVPrintPreview::SetDVPrint(TCustomDVPrint* Value)
{
    FDVPrint = Value;
    // Another component could have the same page number, FormattingID and page size, so the cached
    // picture has to be dropped explicitly.
    FMetafileMade = false;
    UpdateView();
}

bool TDVPrintPreview::IsPreviewReady()
{
    // FDVPrint is a QPointer and turns null when the component is destroyed, so it is tested
    // before each use.
    return FDVPrint && FDVPrint->Ready && FDVPrint->IsDestinationReady();
}

int TDVPrintPreview::GetPreviewPageWidth()
{
    return FDVPrint ? FDVPrint->Preview100PercentWidth() : -1;
}

int TDVPrintPreview::GetPreviewPageHeight()
{
    return FDVPrint ? FDVPrint->Preview100PercentHeight() : -1;
}

void TDVPrintPreview::GetPhysMargins(QRect& R)
{
    if (FDVPrint)
        FDVPrint->GetMinimalMargins(R, true);
    else
        TCustomDVPrintPreview::GetPhysMargins(R);
}

int TDVPrintPreview::GetPreviewPagesCount()
{
    return FDVPrint ? FDVPrint->PagesCount() : 1;
}

void TDVPrintPreview::DrawMargins(TCanvas& Canvas, const QRect& PageRect, int PageNo)
{
    TCustomDVPrintPreview::DrawMargins(Canvas, PageRect, PageNo);
    if (FDVPrint)
        FDVPrint->DrawMarginsRect(Canvas, PageRect, PageNo);
}

void TDVPrintPreview::DrawPreviewPage(TCanvas& Canvas, const QRect& PageRect)
{
    if (!FDVPrint)
        return;
    Canvas.SetTextBackend(FDVPrint->dv->TextBackend());
    if (!CachePageImage) {
        FDVPrint->DrawPreview(PageNo(), Canvas, PageRect);
        return;
    }
    // Moving the rectangle to the origin leaves only its size in the cache key. Scrolling from
    // (70, 20) to (70, -80) therefore replays the same picture, while a zoom that changes the size
    // records it again.
    const QRect atOrigin = PageRect.translated(-PageRect.topLeft());
    if (!FMetafileMade || FStoredPageNo != PageNo() || FStoredDocID != FDVPrint->FormattingID || FStoredRect != atOrigin) {
        FMetafile = QPicture();
        QPainter painter(&FMetafile);
        TCanvas picture(&painter);
        picture.SetTextBackend(FDVPrint->dv->TextBackend());
        FDVPrint->DrawPreview(PageNo(), picture, atOrigin);
        // Recording must end before the picture is replayed below; the keys are stored after
        // drawing, so they describe a finished picture.
        painter.end();
        FMetafileMade = true;
        FStoredPageNo = PageNo();
        FStoredDocID = FDVPrint->FormattingID;
        FStoredRect = atOrigin;
    }
    if (QPainter* painter = Canvas.Handle())
        painter->drawPicture(PageRect.topLeft(), FMetafile);
}
