/*
 * Finds out whether a control repaints itself when it is written to after it has been shown.
 * CompareWriteAfterPaint builds the same control twice, writing to one before its first paint and
 * to the other after it, and takes pictures of both. Each is pictured in two ways: rendered anew,
 * and as its window stands on the screen. A missing repaint shows up as a difference between the
 * screen pictures, while the rendered ones can still agree.
 */
#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// Lets posted layout, update and paint requests run out.
void Settle()
{
    // Handling one round of events can post further ones, such as a layout that asks for a paint,
    // hence several rounds.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A control made in a window of its own, the window, and what the window's focus rests on.
struct TShownControl
{
    std::unique_ptr<QWidget> Window;
    QWidget* Control = nullptr;

    TShownControl(const TMakeControl& Make, QSize WindowSize, TFocusRest Focus)
    {
        auto window = std::make_unique<QWidget>();
        window->resize(WindowSize);
        Control = Make(*window);
        // Make may return a child of the window offered or a control without a parent. The latter
        // becomes the window itself, and the unused one is deleted when the constructor ends.
        if (Control->parentWidget())
            Window = std::move(window);
        else
            Window.reset(Control);
        if (Focus == TFocusRest::OnControl) {
            Control->setFocus();
            return;
        }
        // A one-pixel widget takes the focus, so that no cursor or focus frame of the control gets
        // into the pictures.
        auto* focusHolder = new QWidget(Window.get());
        focusHolder->setFocusPolicy(Qt::StrongFocus);
        focusHolder->setGeometry(0, 0, 1, 1);
        focusHolder->setFocus();
    }

    void Show() { ShowAndPaint(*Window); }
};

} // namespace

void ShowAndPaint(QWidget& Control)
{
    Control.window()->show();
    Settle();
}

QImage ShownOnScreen(const QWidget& Control)
{
    const QWidget* window = Control.window();
    // Reads what has been painted so far without asking the control to paint, unlike PictureOf.
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    return shown.copy(QRect(Control.mapTo(window, QPoint(0, 0)), Control.size())).convertToFormat(QImage::Format_RGB32);
}

QImage PictureOf(QWidget& Control)
{
    return Control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int DifferingPixels(const QImage& A, const QImage& B)
{
    // Pictures of unequal size differ by the larger one's whole area: 10x10 against 10x12 gives
    // 120.
    if (A.size() != B.size())
        return std::max(A.width() * A.height(), B.width() * B.height());
    int count = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            count += A.pixel(x, y) != B.pixel(x, y);
    return count;
}

void TWriteAfterPaint::SaveForReview(const QString& Name) const
{
    // PELMAR_SCREENSHOTS wins whenever it is set, even to nothing, and then no pictures are saved.
    const QString folder = qEnvironmentVariableIsSet("PELMAR_SCREENSHOTS") ? qEnvironmentVariable("PELMAR_SCREENSHOTS")
                                                                           : qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QDir dir(folder);
    PictureBefore.save(dir.filePath(Name + QStringLiteral("_picture_before.png")));
    PictureAfter.save(dir.filePath(Name + QStringLiteral("_picture_after.png")));
    ShownBefore.save(dir.filePath(Name + QStringLiteral("_shown_before.png")));
    ShownUnwritten.save(dir.filePath(Name + QStringLiteral("_shown_unwritten.png")));
    ShownAfter.save(dir.filePath(Name + QStringLiteral("_shown_after.png")));
}

TWriteAfterPaint CompareWriteAfterPaint(const TMakeControl& Make, const TWriteControl& Write, QSize WindowSize,
                                        TFocusRest Focus)
{
    // The inner scope destroys the first window before the second is made, so the two never share
    // the screen or compete for the focus.
    TWriteAfterPaint result;
    {
        TShownControl before(Make, WindowSize, Focus);
        Write(*before.Control);
        before.Show();
        result.PictureBefore = PictureOf(*before.Control);
        result.ShownBefore = ShownOnScreen(*before.Control);
    }
    TShownControl after(Make, WindowSize, Focus);
    after.Show();
    // Taken between painting and writing, this shows whether the write changed anything visible at
    // all.
    result.ShownUnwritten = ShownOnScreen(*after.Control);
    Write(*after.Control);
    // Only events already due are handled here; no repaint is forced, so one the control failed to
    // request stays missing from ShownAfter.
    Settle();
    result.PictureAfter = PictureOf(*after.Control);
    result.ShownAfter = ShownOnScreen(*after.Control);
    return result;
}
