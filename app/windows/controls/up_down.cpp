/*
 * Steps a whole number shown in a line edit, from two arrow buttons or the Up and Down keys. Both
 * ways lead to Step, which takes its start from the edit, and on to SetPosition, which clamps the
 * result and writes it back. FPosition remembers the last number set and serves as the start when
 * the edit holds none.
 */
#include "app/windows/controls/up_down.h"

#include "platform/event_guard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(16);
    return button;
}

} // namespace

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent),
      FUpButton(ArrowButton(this, Qt::UpArrow, QStringLiteral("Up"))),
      FDownButton(ArrowButton(this, Qt::DownArrow, QStringLiteral("Down")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FUpButton);
    layout->addWidget(FDownButton);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(FUpButton, &QToolButton::clicked, this, [this] { Guarded("up-down step", [this] { Step(1); }); });
    connect(FDownButton, &QToolButton::clicked, this, [this] { Guarded("up-down step", [this] { Step(-1); }); });
}

void TUpDown::SetRange(int min, int max)
{
    FMin = min;
    // std::clamp requires that the lower bound does not exceed the upper one, so SetRange(5, 3)
    // becomes 5..5.
    FMax = std::max(min, max);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

void TUpDown::SetPosition(int value)
{
    FPosition = std::clamp(value, FMin, FMax);
    if (FAssociate)
        FAssociate->setText(QString::number(FPosition));
}

void TUpDown::SetAssociate(QLineEdit* edit)
{
    // Without this the previous edit's arrow keys would still pass through this filter.
    if (FAssociate)
        FAssociate->removeEventFilter(this);
    FAssociate = edit;
    if (FAssociate)
        FAssociate->installEventFilter(this);
}

void TUpDown::Step(int delta)
{
    int current = FPosition;
    if (FAssociate) {
        bool ok = false;
        const int typed = FAssociate->text().toInt(&ok);
        if (ok)
            current = typed;
    }
    // With the range 5..99 and position 20, a step up from a typed 30 gives 31, from an empty edit
    // 21, and from 99 it stays at 99.
    SetPosition(current + delta);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    Guarded("up-down keys", [&] {
        // This leaves the lambda, not the filter: handled stays false and the event goes on to
        // QWidget.
        if (watched != FAssociate || event->type() != QEvent::KeyPress)
            return;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? 1 : -1);
            handled = true;
        }
    });
    return handled || QWidget::eventFilter(watched, event);
}
