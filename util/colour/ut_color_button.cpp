/*
 * Paints a colour swatch and lets the user pick another colour, through a palette form when the
 * button has an arrow or directly through the colour dialog when it has none. Mouse and keyboard
 * both go through Press and Release; Press asks OnPaletteShowing and then calls DropDownPalette.
 * The palette reports releases back to the button, and loss of focus closes it.
 */
#include "util/colour/ut_color_button.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "util/colour/ut_color_form.h"
#include "util/controls/ut_paint.h"
#include "util/support/unit_versioning.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace {

// Must stand before the registration: objects in one file are constructed in order, and the
// registration takes this one.
const TUnitVersionInfo ColourUnit{QStringLiteral("ut_color_button.cpp"), QStringLiteral(PELMAR_VERSION), QString(),
                                  QStringLiteral("util/colour"), QString(), nullptr};
const TUnitVersionRegistration ColourRegistration(ColourUnit);

// Shift is allowed; combinations with Alt or Ctrl do not count as a press.
bool IsPressKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
           !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
}

} // namespace

TUtColorButton::TUtColorButton(QWidget* parent)
    : TUtCustomDropButton(parent), FColorForm(new TUtColorForm(this)), FOtherCaption(QStringLiteral("&Other..."))
{
    setFocusPolicy(Qt::ClickFocus);
    FColorForm->SetButton(this);
    FColorForm->SetOtherCaption(FOtherCaption);
    FColorForm->hide();
}

TUtColorButton::~TUtColorButton() = default;

void TUtColorButton::SetColor(TColor value)
{
    if (ChangeAndRepaint(FColor, value) && OnChange)
        OnChange(this);
}

void TUtColorButton::SetOtherCaption(const QString& value)
{
    FOtherCaption = value;
    update();
}

void TUtColorButton::SetEdgeWidth(int value)
{
    ChangeAndRepaint(FEdgeWidth, value);
}

void TUtColorButton::Paint(TCanvas& canvas)
{
    TUtCustomDropButton::Paint(canvas);
    const int shift = FIsDown ? 1 : 0;
    // The swatch leaves out the arrow and an edge on each side: 42 x 21 with an arrow of 12 and
    // edge 4 gives 22 x 13 at (4, 4), moved by one pixel while pressed.
    QRect swatch = QRect(0, 0, width() - std::max(0, ArrowWidth()), height())
                       .adjusted(FEdgeWidth, FEdgeWidth, -FEdgeWidth, -FEdgeWidth)
                       .translated(shift, shift);
    if (swatch.isEmpty())
        return;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    if (isEnabled()) {
        Frame3D(canvas, swatch, cl3DDkShadow, cl3DDkShadow);
    } else {
        Frame3D(canvas, swatch, clBtnShadow, clBtnHighlight);
        canvas.Brush.Style = TBrushStyle::bsBDiagonal;
    }
    canvas.Brush.Color = FColor;
    canvas.FillRect(swatch);
}

void TUtColorButton::Press(Qt::MouseButton button, const QPoint& at)
{
    TUtCustomDropButton::Press(button, at);
    // Key presses arrive as (0, 0) and so count as the swatch side: with FButtonShowsPalette false
    // they do not open the palette unless the arrow covers the full width.
    if (!FButtonShowsPalette && at.x() <= width() - ArrowWidth())
        return;
    bool canShowPalette = true;
    if (OnPaletteShowing)
        OnPaletteShowing(this, canShowPalette);
    if (!canShowPalette)
        return;
    DropDownPalette(button, at);
    FIsDown = true;
}

void TUtColorButton::Release(Qt::MouseButton button, const QPoint& at)
{
    TUtCustomDropButton::Release(button, at);
    FIsDown = false;
}

void TUtColorButton::DropDownPalette(Qt::MouseButton button, const QPoint& at)
{
    if (button != Qt::LeftButton || !isEnabled())
        return;
    TUtColorDialog& dialog = FColorForm->ColorDialog();
    // Loaded anew on each call, so settings changed since the last one take effect.
    dialog.Options = FOptions;
    FColorForm->SetOtherCaption(FOtherCaption);
    dialog.Color = FColor;
    dialog.CustomColors = FCustomColors;
    if (ArrowWidth() != 0) {
        // A second press closes the open palette. This path returns without a colour.
        if (FColorForm->isVisible())
            FColorForm->hide();
        else
            FColorForm->ShowNoActivate(true);
        return;
    }
    if (dialog.Execute(window())) {
        // Reached when Execute returns true; otherwise colour and custom colours stay as they
        // were. OnChange runs inside SetColor, so its handler still sees the former custom
        // colours.
        SetColor(dialog.Color);
        FCustomColors = dialog.CustomColors;
    }
    Release(Qt::LeftButton, at);
    update();
}

void TUtColorButton::PaletteMouseReleased(Qt::MouseButton button)
{
    Release(button, QPoint());
    update();
}

void TUtColorButton::PaletteKeyReleased(QKeyEvent* event)
{
    // Without the IsDown test, a key release with no press before it would count as the end of
    // one.
    if (IsPressKey(event) && IsDown()) {
        Release(Qt::LeftButton, QPoint());
        update();
    }
}

bool TUtColorButton::IsPaletteWidget(const QWidget* widget) const
{
    // The form is compared separately because isAncestorOf does not count a widget as its own
    // ancestor.
    return widget && (widget == FColorForm || FColorForm->isAncestorOf(widget));
}

void TUtColorButton::FocusKilled(QWidget* next)
{
    // Closed later, once the focus has settled somewhere that is neither the button nor the palette.
    if (!FColorForm->isVisible() || next == this || IsPaletteWidget(next) || next == nullptr)
        return;
    // Passing this as context drops the call if the button is destroyed first. By then the focus
    // may have come back, so it is looked up again; no focus at all also closes the palette.
    QTimer::singleShot(0, this, [this] {
        Guarded("TUtColorButton close palette", [&] {
            QWidget* focused = QApplication::focusWidget();
            if (focused != this && !IsPaletteWidget(focused))
                FColorForm->hide();
        });
    });
}

void TUtColorButton::keyPressEvent(QKeyEvent* event)
{
    Guarded("TUtColorButton::keyPressEvent", [&] {
        // Repeats of a held key are left out, or they would open and close the palette in turn.
        if (IsPressKey(event) && !event->isAutoRepeat()) {
            Press(Qt::LeftButton, QPoint(0, 0));
            update();
            return;
        }
        // Escape reaches the palette, which holds the keys while it is shown.
        event->ignore();
    });
}

void TUtColorButton::keyReleaseEvent(QKeyEvent* event)
{
    Guarded("TUtColorButton::keyReleaseEvent", [&] {
        // Qt sends releases for repeats as well; skipping them keeps the button down until the key
        // is let go.
        if (IsPressKey(event) && !event->isAutoRepeat()) {
            Release(Qt::LeftButton, QPoint(0, 0));
            update();
            return;
        }
        event->ignore();
    });
}
