/*
 * Lets the user edit a number as text, with two stacked arrow buttons at the edge of the field.
 * The text is the only store of the value: Value parses it, and SetValue limits, rounds and
 * formats a number back into it. Arrows, keys and wheel add increments through these two, while
 * typed characters are filtered first and the finished text is settled when the focus leaves.
 */
#include "richtext/interchange/actions/dv_spin_edit.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

// Vanishes beside ordinary numbers, as 100 + 1e-20 is still 100 in a double, so it matters only
// for values next to zero.
constexpr double Epsilon = 1e-20;
constexpr int ArrowWidth = 15;

// Reading and writing share this locale. Group separators are left out because IsValidChar would
// not let the user type them.
QLocale NumberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

TDVUpDown::TDVUpDown(QWidget* parent) : QWidget(parent)
{
    resize(ArrowWidth, 17);
    setCursor(Qt::ArrowCursor);
    connect(&FRepeat, &QTimer::timeout, this, [this] {
        Guarded("TDVUpDown::repeat", [&] {
            // The first repeat waits longer, then they come quickly.
            FRepeat.setInterval(50);
            Report();
        });
    });
}

// FPressed is 1 for the upper half, -1 for the lower and 0 when nothing is held, so a late timer
// tick reports nothing.
void TDVUpDown::Report()
{
    if (FPressed != 0 && OnClickEx)
        OnClickEx(this, FPressed);
}

void TDVUpDown::paintEvent(QPaintEvent* event)
{
    Guarded("TDVUpDown::paintEvent", [&] {
        QPainter painter(this);
        TCanvas canvas(&painter);
        // With an odd height the lower half gets the extra pixel: 17 splits into 8 and 9.
        const int half = height() / 2;
        const QRect halves[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
        for (int i = 0; i < 2; ++i) {
            QRect r = halves[i];
            canvas.Brush.Color = clBtnFace;
            canvas.FillRect(r);
            const bool pressed = FPressed == (i == 0 ? 1 : -1);
            canvas.DrawEdge(r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            const int cx = r.left() + r.width() / 2 + (pressed ? 1 : 0);
            const int cy = r.top() + r.height() / 2 + (pressed ? 1 : 0);
            const int dir = i == 0 ? -1 : 1;
            canvas.Pen.Color = isEnabled() ? clBtnText : clGrayText;
            canvas.Brush.Color = canvas.Pen.Color;
            // dir turns the triangle over: its base lies one pixel to one side of the centre and
            // its tip two pixels to the other.
            canvas.Polygon(QPolygon({QPoint(cx - 3, cy - dir), QPoint(cx + 3, cy - dir), QPoint(cx, cy + 2 * dir)}));
        }
    });
}

// OnPress runs first, so the field can take the focus before the value changes. The first step
// comes at once; holding for half a second adds steps at about 400, 450 and 500 ms. Starting with
// 400 also replaces the short interval left by an earlier hold.
void TDVUpDown::mousePressEvent(QMouseEvent* event)
{
    Guarded("TDVUpDown::mousePressEvent", [&] {
        if (event->button() != Qt::LeftButton)
            return;
        if (OnPress)
            OnPress();
        FPressed = event->position().y() < height() / 2 ? 1 : -1;
        update();
        Report();
        FRepeat.start(400);
    });
}

void TDVUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("TDVUpDown::mouseReleaseEvent", [&] {
        FPressed = 0;
        FRepeat.stop();
        update();
    });
}

TDVSpinEdit::TDVSpinEdit(QWidget* parent) : QLineEdit(parent), FButton(new TDVUpDown(this))
{
    setText(QStringLiteral("0"));
    FButton->OnClickEx = [this](TDVUpDown*, int delta) { Step(delta); };
    FButton->OnPress = [this] {
        if (focusPolicy() != Qt::NoFocus && !hasFocus())
            setFocus(Qt::MouseFocusReason);
    };
    SetMinimumHeightForFont();
    PlaceButton();
}

// With both fonts 16 pixels high this gives 16 + 4 + 4 + 2 = 26.
void TDVSpinEdit::SetMinimumHeightForFont()
{
    const int fontHeight = QFontMetrics(font()).height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    setMinimumHeight(fontHeight + std::min(systemHeight, fontHeight) / 4 + 4 + 2);
}

// Equal limits mean no limits. With 0 to 100, 150 becomes 100 and -3 becomes 0; with 0 to 0, 150
// stays. Rounding takes halves to the even neighbour in the default mode, so 2.5 becomes 2.
double TDVSpinEdit::CheckValue(double X) const
{
    if (std::fabs(FMaxValue - FMinValue) < Epsilon || (X >= FMinValue - Epsilon && X <= FMaxValue + Epsilon))
        return FIntegerValue ? std::nearbyint(X) : X;
    return X > FMaxValue ? FMaxValue : FMinValue;
}

// Empty or unreadable text counts as 0 brought into the limits, so a range of 5 to 10 gives 5. A
// readable number is returned as typed, even outside the limits, until focusOutEvent settles it.
double TDVSpinEdit::Value() const
{
    if (text().isEmpty())
        return CheckValue(0);
    bool ok = false;
    const double value = NumberLocale().toDouble(text(), &ok);
    return ok && std::isfinite(value) ? value : CheckValue(0);
}

void TDVSpinEdit::SetValue(double X)
{
    const double value = CheckValue(X);
    const QLocale locale = NumberLocale();
    // FDigits 0 means as many decimals as the number needs, not none: 2.75 stays 2.75, while with
    // two digits 1.5 is written as 1.50. Very large or small numbers take the exponent form here
    // to keep the text short.
    if (FIntegerValue || FDigits == 0) {
        const double magnitude = std::fabs(value);
        const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
        setText(locale.toString(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest));
    } else {
        setText(locale.toString(value, 'f', FDigits));
    }
}

bool TDVSpinEdit::Indeterminate() const
{
    return text().trimmed().isEmpty();
}

// Turning the state off fills in a value only when the field is empty; existing text is kept.
void TDVSpinEdit::SetIndeterminate(bool Value)
{
    if (Value)
        clear();
    else if (text().isEmpty())
        SetValue(CheckValue(0));
}

// Rounds and stops at the ends of the int range, since converting a larger double to int is
// undefined.
int TDVSpinEdit::AsInteger() const
{
    const double value = std::nearbyint(Value());
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int(value);
}

// Control characters pass so that shortcuts reach the line edit. With the editor disabled,
// backspace (8) is refused too, as it would change the text.
bool TDVSpinEdit::IsValidChar(QChar Key) const
{
    const bool control = Key.unicode() < 32;
    if (!FEditorEnabled)
        return control && Key.unicode() != 8 && Key.unicode() != 13;
    if (!FIntegerValue && QString(Key) == NumberLocale().decimalPoint())
        return true;
    return Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || (control && Key.unicode() != 13);
}

// With an increment of 0.5, Page Up adds 10 * 0.5 = 5. SetValue stops the result at the limits.
void TDVSpinEdit::Step(double Steps)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    SetValue(Value() + Steps * FIncrement);
}

void TDVSpinEdit::keyPressEvent(QKeyEvent* event)
{
    Guarded("TDVSpinEdit::keyPressEvent", [&] {
        switch (event->key()) {
        case Qt::Key_PageUp:
            Step(10);
            return;
        case Qt::Key_PageDown:
            Step(-10);
            return;
        case Qt::Key_Up:
            Step(1);
            return;
        case Qt::Key_Down:
            Step(-1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Not taken as text; the dialog's default button still sees it.
            QLineEdit::keyPressEvent(event);
            return;
        default:
            break;
        }
        // Checked by shortcut, because their control characters would pass IsValidChar and pasted
        // text is not filtered by character.
        if ((event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) && !CanChangeText()) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && !FEditorEnabled) {
            event->accept();
            return;
        }
        const QString typed = event->text();
        // Keys without text, such as Home, go through. Delete is exempt because it can carry
        // character 127, which IsValidChar refuses.
        if (!typed.isEmpty() && event->key() != Qt::Key_Delete && !IsValidChar(typed.at(0))) {
            QApplication::beep();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    });
}

void TDVSpinEdit::wheelEvent(QWheelEvent* event)
{
    Guarded("TDVSpinEdit::wheelEvent", [&] {
        // Accepted even when nothing changes, so that a scrolling parent does not move instead.
        event->accept();
        const int delta = event->angleDelta().y();
        if (isReadOnly() || delta == 0)
            return;
        // One increment per event, however far the wheel turned.
        SetValue(Value() + (delta > 0 ? FIncrement : -FIncrement));
    });
}

void TDVSpinEdit::focusOutEvent(QFocusEvent* event)
{
    Guarded("TDVSpinEdit::focusOutEvent", [&] {
        QLineEdit::focusOutEvent(event);
        // An empty field stays empty, which keeps the indeterminate state.
        if (text().isEmpty())
            return;
        bool readable = false;
        NumberLocale().toDouble(text(), &readable);
        const double value = Value();
        // A text that is not a number shows the value the control stands for.
        if (!readable || std::fabs(CheckValue(value) - value) >= Epsilon)
            SetValue(value);
    });
}

void TDVSpinEdit::resizeEvent(QResizeEvent* event)
{
    Guarded("TDVSpinEdit::resizeEvent", [&] {
        QLineEdit::resizeEvent(event);
        PlaceButton();
    });
}

void TDVSpinEdit::changeEvent(QEvent* event)
{
    Guarded("TDVSpinEdit::changeEvent", [&] {
        QLineEdit::changeEvent(event);
        switch (event->type()) {
        // A style (or style sheet) may draw another frame.
        case QEvent::LayoutDirectionChange:
        case QEvent::StyleChange: PlaceButton(); break;
        case QEvent::FontChange: SetMinimumHeightForFont(); break;
        default: break;
        }
    });
}

void TDVSpinEdit::contextMenuEvent(QContextMenuEvent* event)
{
    Guarded("TDVSpinEdit::contextMenuEvent", [&] {
        std::unique_ptr<QMenu> menu(createStandardContextMenu());
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste") || action->objectName() == QLatin1String("edit-cut"))
                action->setEnabled(action->isEnabled() && CanChangeText());
        menu->exec(event->globalPos());
    });
}

QSize TDVSpinEdit::minimumSizeHint() const
{
    const QSize hint = QLineEdit::minimumSizeHint();
    return QSize(hint.width() + ArrowWidth + 2, std::max(hint.height(), minimumHeight()));
}

// With width 100 and a frame of 2, the arrows start at 100 - 15 - 2 = 83, or at 2 from right to
// left. The text margin of 17 on the same side keeps the text from running under them.
void TDVSpinEdit::PlaceButton()
{
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    FButton->setGeometry(rtl ? border : width() - ArrowWidth - border, border, ArrowWidth, height() - 2 * border);
    setTextMargins(rtl ? ArrowWidth + 2 : 0, 0, rtl ? 0 : ArrowWidth + 2, 0);
}
