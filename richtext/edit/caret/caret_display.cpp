// The painted caret: its bar, its blinking and the custom caret's repaints.
#include "richtext/edit/caret/caret_display.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "platform/timer_service.h"
#include "richtext/view/format/formatted_data.h"

#include <QApplication>
#include <QPainter>

// Passing null installs the display's own timer service, so FTimers is set from here on and the
// other methods use it unchecked.
TDVCaretDisplay::TDVCaretDisplay(TCustomDVFormattedData& Data) : D(Data) { SetTimerService(nullptr); }

// The callback captures this, so it must be removed before the object goes. A service given from
// outside has to outlive the display.
TDVCaretDisplay::~TDVCaretDisplay()
{
    FTimers->Stop(DVCaretBlinkTimerId);
    FTimers->Stop(DVCustomCaretTimerId);
    FTimers->SetCallback({});
}

void TDVCaretDisplay::SetTimerService(TTimerService* Service)
{
    if (FTimers) {
        FTimers->Stop(DVCaretBlinkTimerId);
        FTimers->Stop(DVCustomCaretTimerId);
        FTimers->SetCallback({});
    }
    if (!Service) {
        // Made once and kept, so going back to null later reuses it.
        if (!FOwnTimers)
            FOwnTimers = std::make_unique<TQtTimerService>();
        Service = FOwnTimers.get();
    }
    FTimers = Service;
    FTimers->SetCallback([this](int id) {
        Guarded("Caret timer", [&] {
            if (id == DVCaretBlinkTimerId)
                BlinkTick();
            else if (id == DVCustomCaretTimerId && OnCustomCaretTick)
                OnCustomCaretTick();
        });
    });
    // The blink timer was stopped on the old service, so a visible caret starts it again on the
    // new one.
    if (FShown)
        StartBlinking();
}

TTimerService& TDVCaretDisplay::Timers() const { return *FTimers; }

void TDVCaretDisplay::Repaint(const QRect& Rect)
{
    if (Rect.isValid())
        D.InvalidateRect(Rect);
}

// FRect is in document coordinates and the scroll offsets are taken off at each call: a left edge
// of 500 with an offset of 120 gives 380.
QRect TDVCaretDisplay::ClientRect() const { return FRect.translated(-D.GetHOffs(), -D.GetVOffs()); }

void TDVCaretDisplay::StartBlinking()
{
    // The desktop's flash time is a whole cycle; none (0 or less) means a steady caret.
    const int cycle = QApplication::cursorFlashTime();
    // Each tick toggles once, so a cycle of 1000 ms ticks every 500; the lower bound keeps a cycle
    // of 1 from giving 0.
    if (cycle > 0)
        FTimers->Start(DVCaretBlinkTimerId, std::max(1, cycle / 2));
    else
        FTimers->Stop(DVCaretBlinkTimerId);
}

void TDVCaretDisplay::Show(const QRect& Rect)
{
    // The old place must be repainted before FRect is overwritten, or the old bar would stay on
    // screen.
    if (FShown && FRect != Rect)
        Repaint(ClientRect());
    FRect = Rect;
    FShown = true;
    FLit = true;
    Repaint(ClientRect());
    StartBlinking();
}

void TDVCaretDisplay::Hide()
{
    FTimers->Stop(DVCaretBlinkTimerId);
    if (!FShown)
        return;
    // The state changes before the repaint is asked for, while FRect is kept because ClientRect
    // needs it.
    FShown = false;
    FLit = false;
    Repaint(ClientRect());
}

void TDVCaretDisplay::BlinkTick()
{
    // Without the focus there is no caret to blink.
    if (!FShown || !D.IsControlFocused()) {
        FTimers->Stop(DVCaretBlinkTimerId);
        return;
    }
    FLit = !FLit;
    Repaint(ClientRect());
}

// An active timer keeps its interval; use ResetCustomCaretTimer to change it.
void TDVCaretDisplay::ActivateCustomCaret(int IntervalMs)
{
    if (FCustomActive || IntervalMs <= 0 || !D.GetParentControl())
        return;
    FTimers->Start(DVCustomCaretTimerId, IntervalMs);
    FCustomActive = true;
}

void TDVCaretDisplay::DeactivateCustomCaret()
{
    if (!FCustomActive)
        return;
    FTimers->Stop(DVCustomCaretTimerId);
    FCustomActive = false;
}

void TDVCaretDisplay::ResetCustomCaretTimer(int IntervalMs)
{
    DeactivateCustomCaret();
    ActivateCustomCaret(IntervalMs);
}

// Only records the place and asks for a repaint; Draw does the painting through OnDraw. Unlike
// FRect, this rectangle is used without scroll offsets.
void TDVCaretDisplay::DrawCustomCaret(const QRect& Rect)
{
    ClearCustomCaret();
    FCustomDrawn = Rect;
    Repaint(FCustomDrawn);
}

void TDVCaretDisplay::ClearCustomCaret()
{
    if (!FCustomDrawn.isValid())
        return;
    // What lay under the caret comes back with the repaint of its place.
    Repaint(FCustomDrawn);
    FCustomDrawn = QRect();
}

void TDVCaretDisplay::Draw(QPainter& Painter)
{
    if (!D.IsControlFocused())
        return;
    if (Lit()) {
        Painter.save();
        // Inverts what is already painted, so the document must be drawn first; the black is
        // ignored by this mode.
        Painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        Painter.fillRect(ClientRect(), Qt::black);
        Painter.restore();
    }
    if (FCustomDrawn.isValid() && OnDraw) {
        TCanvas canvas(&Painter);
        // A failing custom drawing leaves the caret undrawn and the document painted.
        Guarded("Drawing the custom caret", [&] { OnDraw(canvas, FCustomDrawn); });
    }
}
