// Panning with the middle mouse button: while it is held, a scrolling control's view follows the pointer as far as it moved from the press.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class TDVScroller;

class TDVMousePanning : public QObject
{
public:
    // Watches Scroller's viewport for middle-button presses (its PanningTarget pans).
    explicit TDVMousePanning(TDVScroller& Scroller);
    ~TDVMousePanning() override;

    // Pans the scroller with the presses that Source receives, from the global point Start; false
    // when the scroller cannot pan now (not pannable, nothing to scroll, panning or dragging already).
    bool Start(QWidget& Source, QPoint Start);
    bool Active() const { return FActive; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Stop();

    TDVScroller& FScroller;
    QPointer<QWidget> FViewport;
    bool FActive = false;
    QPointer<QWidget> FSource;
    QMetaObject::Connection FSourceGone;
    QPoint FStart;
    int FStartV = 0;
    int FStartH = 0;
};
