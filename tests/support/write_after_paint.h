// Compares a control written before it was shown with one written after it was painted, in its own picture and on the screen.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

// What the screen shows of a control: the part of its window's screen grab that it covers. The
// screen holds what was painted last, so a change that never repainted still shows its old look.
QImage ShownOnScreen(const QWidget& Control);
// The control painted afresh (grab), in the format of ShownOnScreen.
QImage PictureOf(QWidget& Control);
// The pixels in which two pictures differ; every pixel of the larger one when their sizes differ.
int DifferingPixels(const QImage& A, const QImage& B);

// The two controls of CompareWriteAfterPaint: the one written before it was shown, and the one
// shown and painted first, then written and painted again.
struct TWriteAfterPaint
{
    // The second control as the screen showed it before it was written.
    QImage ShownUnwritten;
    QImage PictureBefore;
    QImage PictureAfter;
    QImage ShownBefore;
    QImage ShownAfter;

    int PictureDifference() const { return DifferingPixels(PictureBefore, PictureAfter); }
    int ScreenDifference() const { return DifferingPixels(ShownBefore, ShownAfter); }
    // What the write changes: the pixels in which the control written before differs from the
    // unwritten one (a test whose write shows nothing proves nothing).
    int WriteDifference() const { return DifferingPixels(ShownUnwritten, PictureBefore); }
    // Saves the five pictures as Name_picture_before.png and so on into the folder that
    // PELMAR_SCREENSHOTS (or PELMAR_SCREENSHOT_DIR) names; nothing without one.
    void SaveForReview(const QString& Name) const;
};

// Where the focus of each window rests: on a widget beside the control, so that no caret blinks,
// or on the control, for a control that shows whether it has the focus.
enum class TFocusRest { BesideControl, OnControl };

// Makes the control in the window it is given (a control that is a window of its own is made
// without a parent), twice: the first is written before its window is shown, the second after
// its window was shown and painted; each is left to paint again before its pictures are taken.
using TMakeControl = std::function<QWidget*(QWidget& Window)>;
using TWriteControl = std::function<void(QWidget& Control)>;
TWriteAfterPaint CompareWriteAfterPaint(const TMakeControl& Make, const TWriteControl& Write,
                                        QSize WindowSize = QSize(240, 160),
                                        TFocusRest Focus = TFocusRest::BesideControl);

// The same for controls of one type.
template <class TControl>
TWriteAfterPaint CompareWriteAfterPaint(const std::function<TControl*(QWidget& Window)>& Make,
                                        const std::function<void(TControl& Control)>& Write,
                                        QSize WindowSize = QSize(240, 160),
                                        TFocusRest Focus = TFocusRest::BesideControl)
{
    return CompareWriteAfterPaint([&](QWidget& window) -> QWidget* { return Make(window); },
                                  [&](QWidget& control) { Write(static_cast<TControl&>(control)); }, WindowSize,
                                  Focus);
}

// Shows the window of a control and lets it paint.
void ShowAndPaint(QWidget& Control);
