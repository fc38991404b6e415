// A label that acts as a link: a hand cursor, underlined while the mouse is over it, a click event.
#pragma once

#include <QLabel>

#include <functional>

class TLinkLabel : public QLabel
{
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetUnderline(bool on);
};
