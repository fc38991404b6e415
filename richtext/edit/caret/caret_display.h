// The caret as it is shown: a 1-pixel bar blinking at the desktop's rate, or the application's custom caret, painted over the document.
#pragma once

#include <QRect>

#include <functional>
#include <memory>

class QPainter;
class TCanvas;
class TCustomDVFormattedData;
class TTimerService;

// Timer identifiers of the caret's own timer service.
inline constexpr int DVCustomCaretTimerId = 3;
inline constexpr int DVCaretBlinkTimerId = 4;

class TDVCaretDisplay
{
public:
    explicit TDVCaretDisplay(TCustomDVFormattedData& Data);
    ~TDVCaretDisplay();
    TDVCaretDisplay(const TDVCaretDisplay&) = delete;
    TDVCaretDisplay& operator=(const TDVCaretDisplay&) = delete;

    // The timers of blinking and of the custom caret: the event loop's unless a test gives its own
    // (not owned; none restores the own one).
    void SetTimerService(TTimerService* Service);
    TTimerService& Timers() const;

    // The bar (document coordinates: it follows scrolling) is shown, in its visible phase, from now
    // on; its old place is repainted. Blinking starts over so that a moved caret is seen at once.
    void Show(const QRect& Rect);
    // No bar any more; its place is repainted.
    void Hide();
    bool Shown() const { return FShown; }
    QRect Rect() const { return FShown ? FRect : QRect(); }
    // The bar in client coordinates now.
    QRect ClientRect() const;
    // In the visible phase of blinking.
    bool Lit() const { return FShown && FLit; }
    // One blink: the bar changes phase and its place is repainted.
    void BlinkTick();

    // The custom caret: drawn by Draw through OnDraw while active; every tick of timer 3 repaints
    // it (the handler draws what the moment needs).
    std::function<void(TCanvas& Canvas, const QRect& Rect)> OnDraw;
    // A tick of timer 3 (the document decides whether and where the custom caret is drawn).
    std::function<void()> OnCustomCaretTick;
    void ActivateCustomCaret(int IntervalMs);
    void DeactivateCustomCaret();
    void ResetCustomCaretTimer(int IntervalMs);
    bool CustomCaretActive() const { return FCustomActive; }
    // Repaints the custom caret at Rect (client coordinates) after its old place.
    void DrawCustomCaret(const QRect& Rect);
    // Repaints where the custom caret was drawn last; it is not drawn until DrawCustomCaret.
    void ClearCustomCaret();
    QRect CustomCaretDrawnRect() const { return FCustomDrawn; }

    // Paints the bar (inverting the pixels under it) and the custom caret over the document, while
    // the control has the focus.
    void Draw(QPainter& Painter);

private:
    void Repaint(const QRect& Rect);
    void StartBlinking();

    TCustomDVFormattedData& D;
    std::unique_ptr<TTimerService> FOwnTimers;
    TTimerService* FTimers = nullptr;
    QRect FRect;
    bool FShown = false;
    bool FLit = false;
    bool FCustomActive = false;
    QRect FCustomDrawn;
};
