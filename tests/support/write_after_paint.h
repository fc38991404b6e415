// Compares a property written before a control is first painted with the same write after it has painted, by the
// pixels of the control's own picture and of what the screen shows of it.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// The control's own picture (grab(), painted anew) and what the screen shows of it (the window's backing store, which
// only holds what was really painted again).
struct TControlLooks
{
    QImage Own;
    QImage Shown;
};

// Shows the control's window and lets it paint.
void ShowControlWindow(QWidget& control);
// Delivers what is pending, paints what is invalid now and answers both pictures of the control.
TControlLooks LooksOfControl(QWidget& control);
// Pixels that differ; every pixel counts when the sizes differ.
int DifferingPixels(const QImage& a, const QImage& b);

struct TWriteAfterPaint
{
    TControlLooks Before; // written before the first paint
    TControlLooks After;  // written after the control has painted, then painted again
    int OwnDifferences = 0;
    int ShownDifferences = 0;
};

// Control A is built, written and shown; control B is built, shown and painted, then written and painted again. The
// pictures are saved into $PELMAR_SCREENSHOT_DIR as <name>_{before,after}_{own,shown}.png when that is set.
TWriteAfterPaint CompareWriteBeforeAndAfterPaint(const std::function<std::unique_ptr<QWidget>()>& make,
                                                 const std::function<void(QWidget&)>& write, const QString& name = {});

// The same for a control class: Make answers a std::unique_ptr of it.
template <class TControl, class TMake, class TWrite>
TWriteAfterPaint CompareWriteBeforeAndAfterPaint(TMake make, TWrite write, const QString& name = {})
{
    return CompareWriteBeforeAndAfterPaint([&]() -> std::unique_ptr<QWidget> { return make(); },
                                           [&](QWidget& w) { write(static_cast<TControl&>(w)); }, name);
}
