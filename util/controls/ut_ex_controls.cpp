/*
 * Turns Qt's events into overridable notifications for the library's controls and runs the
 * handlers inside Guarded. An event first passes HandleExtension, which deals with hints, dialog
 * keys, hit tests and the library's own messages; what it declines goes on to QWidget and from
 * there to the handlers. Each control also listens to its parent's tool tip changes and to the
 * application's focus changes, and the destructor ends both. The two classes at the end differ
 * from the base only in their focus policy.
 */
#include "util/controls/ut_ex_controls.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "util/support/unit_versioning.h"

#include <QApplication>
#include <QChildEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

const TUnitVersionInfo ControlsUnit{QStringLiteral("ut_ex_controls.cpp"), QStringLiteral(PELMAR_VERSION), QString(),
                                    QStringLiteral("util/controls"), QString(), nullptr};
// Objects in one source file are constructed in the order of their definition, so ControlsUnit
// must stay above this line.
const TUnitVersionRegistration ControlsRegistration(ControlsUnit);

constexpr TColor FocusFrameColor = 0x733800;

TColor ApplicationHintColor()
{
    return FromQColor(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Whether the codes ask for the key.
bool CodesWantKey(TDlgCodes codes, const QKeyEvent& event)
{
    // The order matters: Tab and the arrow keys are decided by their own codes and do not reach
    // the character test.
    if (codes.Contains(TDlgCode::dcWantAllKeys))
        return true;
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        return codes.Contains(TDlgCode::dcWantTab);
    if (IsArrowKey(event.key()))
        return codes.Contains(TDlgCode::dcWantArrows);
    // The empty test must come before front(). The letter "a" passes, F5 has no text, and Ctrl+A
    // may carry a control character, which is not printable.
    return codes.Contains(TDlgCode::dcWantChars) && !event.text().isEmpty() && event.text().front().isPrint();
}

} // namespace

TUtExControl::TUtExControl(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_Hover);
    WatchParent();
    // This signal reports each focus change in the application, not only those of this control.
    // The connection is kept so that the destructor can end it early.
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        Guarded("TUtExControl::FocusChanged", [&] { FocusChanged(now); });
    });
}

TUtExControl::~TUtExControl()
{
    // The toolkit's destructor moves the focus away, when this object is one no longer.
    disconnect(FFocusConnection);
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
}

QString TUtExControl::AboutUtLib() const
{
    return QStringLiteral("Pelmar utility library %1").arg(QStringLiteral(PELMAR_VERSION));
}

// clNone means the application's colour and clDefault means ask the parent; another value is used
// as it stands. A parent of this class answers with its own ActualHintColor, so the question can
// climb several levels. If it goes unanswered, Result stays 0 and the application's colour is
// used.
TColor TUtExControl::ActualHintColor() const
{
    if (FHintColor == clNone)
        return ApplicationHintColor();
    if (FHintColor != clDefault)
        return FHintColor;
    // The parent answers the hint question when it is able to.
    if (QWidget* parent = parentWidget()) {
        THintInfo info;
        TStructPtrMessage message(UtHintShowMessage, &info);
        // sendEvent returns only after the parent has handled the message, so a pointer to the
        // local info is valid for the whole exchange.
        QCoreApplication::sendEvent(parent, &message);
        if (message.Msg.Result != 0)
            return info.HintColor;
    }
    return ApplicationHintColor();
}

TDlgCodes TUtExControl::DialogCodes()
{
    // The starting set contains dcNative, with which HandleDialogKey leaves the keys to Qt. A
    // subclass that wants keys by code must remove it in DoGetDlgCode.
    TDlgCodes codes{TDlgCode::dcWantArrows, TDlgCode::dcWantChars, TDlgCode::dcNative};
    DoGetDlgCode(codes);
    return codes;
}

// Runs at construction and again on each parent change. The filter comes off the old parent first,
// or its tool tip changes would still be reported here.
void TUtExControl::WatchParent()
{
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
    FWatchedParent = parentWidget();
    if (FWatchedParent)
        FWatchedParent->installEventFilter(this);
}

void TUtExControl::MouseEnter()
{
    // Set before the handler runs, so the handler and the repaint both find the new state.
    FMouseOver = true;
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (FDotNetHighlighting)
        update();
}

void TUtExControl::MouseLeave()
{
    FMouseOver = false;
    if (FDotNetHighlighting)
        update();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TUtExControl::ParentColorChanged()
{
    if (OnParentColorChanged)
        OnParentColorChanged(this);
}

void TUtExControl::SetDotNetHighlighting(bool value)
{
    ChangeAndRepaint(FDotNetHighlighting, value);
}

// Draws two nested frames. When lit they share one colour and look like a single thick border;
// otherwise the outer is grey and the inner takes the background colour and disappears.
void TUtExControl::PaintFocusFrame(TCanvas& canvas)
{
    const bool lit = hasFocus() || FMouseOver;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = lit ? FocusFrameColor : clGray;
    canvas.FrameRect(rect());
    canvas.Brush.Color = lit ? FocusFrameColor : FromQColor(palette().color(backgroundRole()));
    canvas.FrameRect(rect().adjusted(1, 1, -1, -1));
}

void TUtExControl::ShowHint(const QPoint& globalPos)
{
    if (FHintWindowClass) {
        // Each hint gets a new window from the factory, and reset destroys the previous one. If
        // the factory returns null, no hint is shown, not even the toolkit's.
        FHintWindow.reset(FHintWindowClass());
        if (!FHintWindow)
            return;
        FHintWindow->setWindowFlags(Qt::ToolTip);
        FHintWindow->setText(toolTip());
        QPalette hintPalette = FHintWindow->palette();
        hintPalette.setColor(QPalette::Window, ToQColor(ActualHintColor()));
        hintPalette.setColor(QPalette::ToolTipBase, ToQColor(ActualHintColor()));
        FHintWindow->setPalette(hintPalette);
        FHintWindow->setAutoFillBackground(true);
        // Sizing comes after setText because a label's size follows from its text.
        FHintWindow->adjustSize();
        // The offset of 2 right and 16 down keeps the hint from opening right under the pointer.
        FHintWindow->move(globalPos + QPoint(2, 16));
        FHintWindow->show();
        return;
    }
    QToolTip::showText(globalPos, toolTip(), this);
    // The tip window is the toolkit's; its colour is set on it alone, never on every tip.
    for (QWidget* tip : QApplication::topLevelWidgets())
        if (tip->inherits("QTipLabel") && tip->isVisible()) {
            QPalette tipPalette = tip->palette();
            tipPalette.setColor(QPalette::ToolTipBase, ToQColor(ActualHintColor()));
            tip->setPalette(tipPalette);
        }
}

void TUtExControl::paintEvent(QPaintEvent* event)
{
    Guarded("TUtExControl::paintEvent", [&] {
        QPainter painter(this);
        {
            // The background gets a canvas of its own between save and restore, so a pen, brush or
            // clip set there does not carry over into Paint.
            painter.save();
            TCanvas eraseCanvas(&painter);
            EraseBackground(eraseCanvas);
            painter.restore();
        }
        TCanvas canvas(&painter);
        Paint(canvas);
        // Drawn last, so that the content cannot cover the frame.
        if (FDotNetHighlighting)
            PaintFocusFrame(canvas);
    });
}

void TUtExControl::enterEvent(QEnterEvent* event)
{
    Guarded("TUtExControl::enterEvent", [&] { MouseEnter(); });
}

void TUtExControl::leaveEvent(QEvent* event)
{
    Guarded("TUtExControl::leaveEvent", [&] {
        // The control's own hint window is hidden here, since Qt's tool tip handling knows nothing
        // of it.
        if (FHintWindow)
            FHintWindow->hide();
        MouseLeave();
    });
}

void TUtExControl::changeEvent(QEvent* event)
{
    Guarded("TUtExControl::changeEvent", [&] {
        // The toolkit's own reaction first: it repaints after a font, palette, style or enabled
        // change and lays the control out again.
        QWidget::changeEvent(event);
        switch (event->type()) {
        case QEvent::EnabledChange: EnabledChanged(); break;
        // A font or palette that the widget does not set itself comes from its parent.
        case QEvent::PaletteChange:
            testAttribute(Qt::WA_SetPalette) ? ColorChanged() : ParentColorChanged();
            break;
        case QEvent::FontChange: testAttribute(Qt::WA_SetFont) ? FontChanged() : ParentFontChanged(); break;
        case QEvent::WindowTitleChange:
            // The text is the control's caption, which a control may show.
            update();
            TextChanged();
            break;
        case QEvent::StyleChange: SystemColorsChanged(); break;
        case QEvent::ActivationChange: ActivationChanged(); break;
        default: break;
        }
    });
}

void TUtExControl::showEvent(QShowEvent* event)
{
    Guarded("TUtExControl::showEvent", [&] { ShowingChanged(); });
}

void TUtExControl::hideEvent(QHideEvent* event)
{
    Guarded("TUtExControl::hideEvent", [&] { ShowingChanged(); });
}

// Moving and resizing share one notification. A setGeometry that changes both can call
// BoundsChanged twice, so an override must cope with repeated calls.
void TUtExControl::moveEvent(QMoveEvent* event)
{
    Guarded("TUtExControl::moveEvent", [&] { BoundsChanged(); });
}

void TUtExControl::resizeEvent(QResizeEvent* event)
{
    Guarded("TUtExControl::resizeEvent", [&] { BoundsChanged(); });
}

void TUtExControl::focusInEvent(QFocusEvent* event)
{
    Guarded("TUtExControl::focusInEvent", [&] {
        QWidget::focusInEvent(event);
        FocusSet();
        if (FDotNetHighlighting)
            update();
    });
}

void TUtExControl::focusOutEvent(QFocusEvent* event)
{
    Guarded("TUtExControl::focusOutEvent", [&] {
        QWidget::focusOutEvent(event);
        // Qt has already switched the focus widget when this event arrives, so this is the widget
        // gaining the focus, or null if there is none.
        FocusKilled(QApplication::focusWidget());
        if (FDotNetHighlighting)
            update();
    });
}

void TUtExControl::childEvent(QChildEvent* event)
{
    Guarded("TUtExControl::childEvent", [&] {
        // An added child may still be under construction, so ControlsChanged must not rely on its
        // final class. The later polished event passes neither test.
        if (event->added() || event->removed())
            ControlsChanged(event->child(), event->added());
    });
}

bool TUtExControl::event(QEvent* event)
{
    bool handled = false;
    // QWidget::event runs only if HandleExtension returned false; a true result ends the handling
    // here.
    Guarded("TUtExControl::event", [&] { handled = HandleExtension(event) || QWidget::event(event); });
    return handled;
}

bool TUtExControl::HandleExtension(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // Without a text the event goes on to QWidget, which leaves it to the parent.
        if (toolTip().isEmpty())
            return false;
        ShowHint(static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: return HandleDialogKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A point that fails HitTest does not reach this control's mouse handlers, which lets a
        // control be transparent to the mouse in parts.
        if (HitTest(pos.x(), pos.y()))
            return false;
        // Ignored, the toolkit hands the event on to the parent.
        event->ignore();
        return true;
    }
    // These report the control's own visible state, which can change while the parent is hidden;
    // actual appearance on screen comes through showEvent and hideEvent.
    case QEvent::ShowToParent:
    case QEvent::HideToParent: VisibleChanged(); return false;
    case QEvent::CursorChange: CursorChanged(); return false;
    case QEvent::ToolTipChange: ShowHintChanged(); return false;
    case QEvent::ParentChange: WatchParent(); return false;
    default: break;
    }
    // Every extension base implements the library interface.
    if (AnswerUtLibQuery(*event))
        return true;
    // This test must come before the cast below, since only events of this type are known to be a
    // TStructPtrMessage.
    if (event->type() != TStructPtrMessage::EventType())
        return false;
    TMessage& message = static_cast<TStructPtrMessage*>(event)->Msg;
    // The receiving side of ActualHintColor: fills in the sender's structure and sets Result to 1
    // so the sender knows the colour is valid.
    if (message.Msg == UtHintShowMessage && message.LParam) {
        static_cast<THintInfo*>(message.LParam)->HintColor = ActualHintColor();
        message.Result = 1;
        return true;
    }
    return false;
}

// Sees a key up to twice. Accepting the ShortcutOverride makes Qt deliver the key as a normal
// press instead of triggering a shortcut. On the press itself only Tab and Backtab need help,
// because QWidget would use them to move the focus.
bool TUtExControl::HandleDialogKey(QKeyEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // WantKey is asked first and can claim a key even when the codes contain dcNative.
        if (WantKey(event->key(), event->modifiers(), event->text())) {
            event->accept();
            return true;
        }
        const TDlgCodes codes = DialogCodes();
        if (codes.Contains(TDlgCode::dcNative) || !CodesWantKey(codes, *event))
            return false;
        event->accept();
        return true;
    }
    // Tab moves the focus unless the control asks for it.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Shift is not in this test because Shift+Tab normally arrives as Backtab; with Ctrl or Alt
    // the key is left to Qt.
    if (!tab || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const TDlgCodes codes = DialogCodes();
    if (codes.Contains(TDlgCode::dcNative) || !CodesWantKey(codes, *event))
        return false;
    // Called directly, and true is returned, so that QWidget::event does not get to move the
    // focus.
    keyPressEvent(event);
    return true;
}

// Only listens: the result comes from the base class, so the parent still receives its event.
bool TUtExControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWatchedParent && event->type() == QEvent::ToolTipChange)
        Guarded("TUtExControl::eventFilter", [&] { ParentShowHintChanged(); });
    return QWidget::eventFilter(watched, event);
}

TUtExGraphicControl::TUtExGraphicControl(QWidget* parent) : TUtExControl(parent)
{
    // A click on such a control leaves the keyboard focus where it was, so the palette form can
    // keep handling the keys while its squares are clicked.
    setFocusPolicy(Qt::NoFocus);
}

TUtExCustomControl::TUtExCustomControl(QWidget* parent) : TUtExControl(parent)
{
    // Takes the focus both by Tab and by a mouse click.
    setFocusPolicy(Qt::StrongFocus);
}
