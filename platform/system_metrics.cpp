/*
 * Keeps one set of interface measurements for the process, taken from the toolkit at first use or
 * set explicitly. They are not refreshed, so a later change of style or screen goes unseen until
 * SetSystemMetrics is called.
 */
#include "platform/system_metrics.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <optional>

namespace {

std::optional<TSystemMetrics>& CurrentMetrics()
{
    static std::optional<TSystemMetrics> metrics;
    return metrics;
}

} // namespace

TSystemMetrics TSystemMetrics::FromApplication()
{
    TSystemMetrics m;
    // Without an application object the defaults of TSystemMetrics are answered, and SystemMetrics
    // then keeps them.
    if (!QGuiApplication::instance())
        return m;
    const QStyleHints* hints = QGuiApplication::styleHints();
    m.DragThreshold = hints->startDragDistance();
    m.WheelScrollLines = hints->wheelScrollLines();
    m.DoubleClickTime = hints->mouseDoubleClickInterval();
    // Styles belong to the widgets application; under any other kind these two sizes keep their
    // defaults.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QStyle* style = QApplication::style()) {
            m.ScrollBarSize = style->pixelMetric(QStyle::PM_ScrollBarExtent);
            m.CheckMarkSize = style->pixelMetric(QStyle::PM_IndicatorWidth);
        }
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m.ScreenPixelsPerInch = qRound(screen->logicalDotsPerInch());
    return m;
}

const TSystemMetrics& SystemMetrics()
{
    if (!CurrentMetrics())
        CurrentMetrics() = TSystemMetrics::FromApplication();
    return *CurrentMetrics();
}

void SetSystemMetrics(const TSystemMetrics& metrics)
{
    // References already obtained from SystemMetrics stay valid and show the new values.
    CurrentMetrics() = metrics;
}
