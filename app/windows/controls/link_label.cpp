/*
 * Turns a QLabel into a clickable link: the constructor gives it the look, entering and leaving
 * switch the underline, and a left-button release calls OnClick.
 */
#include "app/windows/controls/link_label.h"

#include "platform/event_guard.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
    setPalette(colours);
}

void TLinkLabel::SetUnderline(bool on)
{
    QFont underlined = font();
    underlined.setUnderline(on);
    setFont(underlined);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    Guarded("link enter", [&] {
        SetUnderline(true);
        QLabel::enterEvent(event);
    });
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    Guarded("link leave", [&] {
        SetUnderline(false);
        QLabel::leaveEvent(event);
    });
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("link click", [&] {
        // Releasing outside the label cancels the click; rect() and the event's position are both
        // in the label's own coordinates. Without a handler in OnClick the release goes to QLabel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
            OnClick();
        else
            QLabel::mouseReleaseEvent(event);
    });
}
