#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

void ShowControlWindow(QWidget& control)
{
    control.window()->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

TControlLooks LooksOfControl(QWidget& control)
{
    QWidget* window = control.window();
    QApplication::processEvents();
    // Painted now, without waiting for the window system's next frame.
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(window, &request);
    QApplication::processEvents();
    TControlLooks looks;
    const QRect onWindow(control.mapTo(window, QPoint()), control.size());
    looks.Shown = window->screen()
                      ->grabWindow(window->winId(), onWindow.x(), onWindow.y(), onWindow.width(), onWindow.height())
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32);
    looks.Own = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return looks;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            count += p[col] != q[col] ? 1 : 0;
    }
    return count;
}

TWriteAfterPaint CompareWriteBeforeAndAfterPaint(const std::function<std::unique_ptr<QWidget>()>& make,
                                                 const std::function<void(QWidget&)>& write, const QString& name)
{
    TWriteAfterPaint result;
    {
        std::unique_ptr<QWidget> a = make();
        write(*a);
        ShowControlWindow(*a);
        result.Before = LooksOfControl(*a);
    }
    {
        std::unique_ptr<QWidget> b = make();
        ShowControlWindow(*b);
        LooksOfControl(*b);
        write(*b);
        result.After = LooksOfControl(*b);
    }
    result.OwnDifferences = DifferingPixels(result.Before.Own, result.After.Own);
    result.ShownDifferences = DifferingPixels(result.Before.Shown, result.After.Shown);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty() && !name.isEmpty()) {
        const QDir d(dir);
        result.Before.Own.save(d.filePath(name + QStringLiteral("_before_own.png")));
        result.Before.Shown.save(d.filePath(name + QStringLiteral("_before_shown.png")));
        result.After.Own.save(d.filePath(name + QStringLiteral("_after_own.png")));
        result.After.Shown.save(d.filePath(name + QStringLiteral("_after_shown.png")));
    }
    return result;
}
