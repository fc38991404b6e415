#include "util/controls/ut_ex_controls.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "util/support/unit_versioning.h"

#include <QApplication>
#include <QChildEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

const TUnitVersionInfo ControlsUnit{QStringLiteral("ut_ex_controls.cpp"), QStringLiteral(PELMAR_VERSION), QString(),
                                    QStringLiteral("util/controls"), QString(), nullptr};
const TUnitVersionRegistration ControlsRegistration(ControlsUnit);

constexpr TColor FocusFrameColor = 0x733800;

TColor ApplicationHintColor()
{
    return FromQColor(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
}

} // namespace

TUtExControl::TUtExControl(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_Hover);
}

TColor TUtExControl::ActualHintColor() const
{
    if (FHintColor == clNone)
        return ApplicationHintColor();
    if (FHintColor != clDefault)
        return FHintColor;
    if (const auto* parent = dynamic_cast<const TUtExControl*>(parentWidget()))
        return parent->ActualHintColor();
    return ApplicationHintColor();
}

void TUtExControl::MouseEnter()
{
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
        TCanvas canvas(&painter);
        Paint(canvas);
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
    Guarded("TUtExControl::leaveEvent", [&] { MouseLeave(); });
}

void TUtExControl::changeEvent(QEvent* event)
{
    Guarded("TUtExControl::changeEvent", [&] {
        switch (event->type()) {
        case QEvent::EnabledChange: EnabledChanged(); break;
        // A font or palette that the widget does not set itself comes from its parent.
        case QEvent::PaletteChange:
            testAttribute(Qt::WA_SetPalette) ? ColorChanged() : ParentColorChanged();
            break;
        case QEvent::FontChange: testAttribute(Qt::WA_SetFont) ? FontChanged() : ParentFontChanged(); break;
        case QEvent::WindowTitleChange: TextChanged(); break;
        case QEvent::StyleChange: SystemColorsChanged(); break;
        case QEvent::ActivationChange: ActivationChanged(); break;
        default: break;
        }
    });
}

void TUtExControl::showEvent(QShowEvent* event)
{
    Guarded("TUtExControl::showEvent", [&] { VisibleChanged(); });
}

void TUtExControl::hideEvent(QHideEvent* event)
{
    Guarded("TUtExControl::hideEvent", [&] { VisibleChanged(); });
}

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
        FocusKilled(QApplication::focusWidget());
        if (FDotNetHighlighting)
            update();
    });
}

void TUtExControl::childEvent(QChildEvent* event)
{
    Guarded("TUtExControl::childEvent", [&] {
        if (event->added() || event->removed())
            ControlsChanged(event->child(), event->added());
    });
}

bool TUtExControl::event(QEvent* event)
{
    bool handled = false;
    Guarded("TUtExControl::event", [&] {
        if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
            ShowHint(static_cast<QHelpEvent*>(event)->globalPos());
            handled = true;
        } else {
            handled = QWidget::event(event);
        }
    });
    return handled;
}

TUtExGraphicControl::TUtExGraphicControl(QWidget* parent) : TUtExControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

TUtExCustomControl::TUtExCustomControl(QWidget* parent) : TUtExControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}
