/*
 * Implements a radio button that shows a picture in a sunken field with a caption above or below
 * it. Setters store a value and pass through Changed, which asks for a repaint only when the value
 * can show in the present state. Painting runs from paintEvent to DrawButton, which gets the
 * picture field from ImageRect and leaves the caption to DrawCaption. Clicks and gained focus both
 * end in nextCheckState, which can only choose the button. The image list is shared, not owned,
 * and a listener on it keeps the pointer valid.
 */
#include "richtext/interchange/actions/dv_office_radio_button.h"

#include "platform/canvas.h"
#include "platform/control_message.h"
#include "platform/event_guard.h"
#include "platform/image_list.h"

#include <QFocusEvent>
#include <QPainter>

TDVOfficeRadioButton::TDVOfficeRadioButton(QWidget* parent)
    : QAbstractButton(parent), FColor(clDefault), FFillColor(clWindow), FSelColor(clHighlight)
{
    setCheckable(true);
    // Choosing one button releases its siblings under the same parent, with no group object
    // needed.
    setAutoExclusive(true);
    setFocusPolicy(Qt::ClickFocus);
    resize(100, 100);
}

TDVOfficeRadioButton::~TDVOfficeRadioButton()
{
    // Takes the listener off the list; its callbacks capture this and must not outlive the button.
    SetImages(nullptr);
}

// Repaints if one of the named conditions holds. For example, SetSelColor passes (false, true), so
// a button that is not chosen is left alone: its frame is not drawn.
void TDVOfficeRadioButton::Changed(bool Always, bool OnlyWhenChecked, bool OnlyWhenDisabled)
{
    if (Always || (OnlyWhenChecked && isChecked()) || (OnlyWhenDisabled && !isEnabled()))
        update();
}

void TDVOfficeRadioButton::SetFillColor(TColor Value)
{
    FFillColor = Value;
    Changed(true);
}

void TDVOfficeRadioButton::SetSelColor(TColor Value)
{
    FSelColor = Value;
    Changed(false, true);
}

void TDVOfficeRadioButton::SetSelWidth(int Value)
{
    FSelWidth = Value;
    // The frame shows only on a chosen button; the custom-drawn area is inset by the width on
    // every button.
    Changed(bool(OnCustomDraw), true);
}

void TDVOfficeRadioButton::SetTextAreaHeight(int Value)
{
    FTextAreaHeight = Value;
    Changed(true);
}

void TDVOfficeRadioButton::SetDisabled3D(bool Value)
{
    FDisabled3D = Value;
    Changed(false, false, true);
}

void TDVOfficeRadioButton::SetImages(TImageList* Value)
{
    // Setting the same list again must not register a second listener.
    if (FImages == Value)
        return;
    // The listener number belongs to the old list, so it is removed there before FImages changes.
    if (FImages)
        FImages->RemoveChangeListener(FImagesListener);
    FImages = Value;
    FImagesListener = 0;
    if (FImages)
        FImagesListener = FImages->AddChangeListener([this] { update(); },
                                                     [this] {
                                                         // The second callback drops the pointer without
                                                         // calling RemoveChangeListener, so neither painting
                                                         // nor the destructor touches that list afterwards.
                                                         FImages = nullptr;
                                                         update();
                                                     });
    Changed(true);
}

// An index outside the list is accepted; DrawButton then draws no image.
void TDVOfficeRadioButton::SetImageIndex(int Value)
{
    FImageIndex = Value;
    Changed(true);
}

void TDVOfficeRadioButton::SetSquare(bool Value)
{
    FSquare = Value;
    Changed(true);
}

void TDVOfficeRadioButton::SetLargeSelection(bool Value)
{
    FLargeSelection = Value;
    Changed(true);
}

void TDVOfficeRadioButton::SetTextPosition(TORBTextPosition Value)
{
    FTextPosition = Value;
    Changed(true);
}

int TDVOfficeRadioButton::HelpContext() const
{
    return ControlHelpContext(this);
}

void TDVOfficeRadioButton::SetHelpContext(int Value)
{
    SetControlHelpContext(this, Value);
}

void TDVOfficeRadioButton::SetColor(TColor Value)
{
    FColor = Value;
    Changed(true);
}

// Cuts the Th caption rows off R and, for a square field, centres the largest square in the rest.
// With R 100 by 100 at (0, 0), Th = 20 and the caption below, rows 0 to 79 remain; the square has
// side 80 and starts at x = (100 - 80) / 2 = 10.
QRect TDVOfficeRadioButton::ImageRect(const QRect& R, int Th) const
{
    QRect ir = R;
    if (FTextPosition == orbtpBottom)
        ir.setBottom(R.bottom() - Th);
    else
        ir.setTop(R.top() + Th);
    if (FSquare) {
        const int side = std::min(ir.width(), ir.height());
        ir = QRect(ir.left() + (ir.width() - side) / 2, ir.top() + (ir.height() - side) / 2, side, side);
    }
    return ir;
}

// Paints from back to front: background, field, picture, edge, focus, selection frame, caption.
// Later steps cover earlier ones, so the order matters.
void TDVOfficeRadioButton::DrawButton(TCanvas& Canvas, const QRect& R, bool Focused)
{
    const int th = FTextAreaHeight;
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = FColor == clDefault ? FromQColor(palette().color(QPalette::Window)) : FColor;
    Canvas.FillRect(R);

    QRect ir = ImageRect(R, th);
    Canvas.Brush.Color = isEnabled() ? FFillColor : clBtnFace;
    Canvas.FillRect(ir);

    bool doDefault = true;
    if (OnCustomDraw) {
        // Without LargeSelection the frame starts 4 pixels inside the field and is SelWidth wide,
        // so this inset keeps custom drawing clear of it.
        const int inset = FSelWidth + 4;
        OnCustomDraw(this, Canvas, ir.adjusted(inset, inset, -inset, -inset), doDefault);
    }
    // The list's image is drawn only if doDefault is still true after the handler. Centring
    // example: field left 10, width 80, image width 32 give (10 + 10 + 80 - 32) / 2 = 34.
    if (doDefault && FImages && FImageIndex >= 0 && FImageIndex < FImages->Count())
        FImages->Draw(Canvas, (ir.left() + ir.left() + ir.width() - FImages->Width()) / 2,
                      (ir.top() + ir.top() + ir.height() - FImages->Height()) / 2, FImageIndex, isEnabled());

    QRect edge = ir;
    Canvas.DrawEdge(edge, EDGE_SUNKEN, BF_RECT);

    // Both branches shrink the field by 4 in total (3 + 1 or 4), so the selection frame does not
    // jump when focus changes. A large selection uses the whole field and shows no focus
    // rectangle.
    if (!FLargeSelection) {
        if (Focused) {
            ir.adjust(3, 3, -3, -3);
            Canvas.Font.SetColor(clBlack);
            Canvas.Brush.Color = FFillColor;
            Canvas.DrawFocusRect(ir);
            ir.adjust(1, 1, -1, -1);
        } else {
            ir.adjust(4, 4, -4, -4);
        }
    }
    if (isChecked()) {
        // A frame SelWidth wide lying wholly inside the rectangle.
        Canvas.Brush.Color = FSelColor;
        // The second condition stops the rings at the middle of a small field: with a shorter side
        // of 4, k = 0 and 1 are drawn and k = 2 fails 4 < 4.
        for (int k = 0; k < FSelWidth && 2 * k < std::min(ir.width(), ir.height()); ++k)
            Canvas.FrameRect(ir.adjusted(k, k, -k, -k));
    }
    if (FTextAreaHeight > 0)
        DrawCaption(Canvas, R, th);
}

void TDVOfficeRadioButton::DrawCaption(TCanvas& Canvas, const QRect& R, int Th)
{
    QRect area = R;
    if (FTextPosition == orbtpBottom)
        area.setTop(R.bottom() - Th + 1);
    else
        area.setBottom(R.top() + Th - 1);
    unsigned flags = DT_CENTER | DT_WORDBREAK;
    if (layoutDirection() == Qt::RightToLeft)
        flags |= DT_RTLREADING;
    Canvas.Font.SetName(font().family());
    const QFont f = font();
    // A negative height means character height without internal leading. pixelSize() is -1 for a
    // font set in points, which is then converted: 9 points at 96 pixels per inch give -12.
    Canvas.Font.SetHeight(f.pixelSize() > 0 ? -f.pixelSize() : -qRound(f.pointSizeF() * Canvas.Font.PixelsPerInch() / 72.0));
    Canvas.Brush.Style = TBrushStyle::bsClear;
    QRect t = area;
    if (FTextPosition == orbtpTop) {
        // DT_CALCRECT changes the rectangle instead of drawing, so a copy is measured.
        QRect measured = area;
        Canvas.DrawText(text(), measured, flags | DT_CALCRECT);
        // Sets a top caption against the field below it, with two rows free: for area rows 0 to 19
        // and a text height of 13 it starts at 19 - 2 - 13 + 1 = 5 and ends at row 17.
        t = QRect(area.left(), area.bottom() - 2 - measured.height() + 1, area.width(), measured.height());
    } else {
        t.setTop(t.top() + 2);
    }
    if (isEnabled() || !FDisabled3D) {
        Canvas.Font.SetColor(isEnabled() ? clBtnText : clGrayText);
        Canvas.DrawText(text(), t, flags);
    } else {
        // The light copy, one pixel right and down, goes first so that the grey text lies over it
        // and looks engraved.
        QRect shifted = t.translated(1, 1);
        Canvas.Font.SetColor(clBtnHighlight);
        Canvas.DrawText(text(), shifted, flags);
        Canvas.Font.SetColor(clGrayText);
        Canvas.DrawText(text(), t, flags);
    }
    Canvas.Brush.Style = TBrushStyle::bsSolid;
}

bool TDVOfficeRadioButton::event(QEvent* event)
{
    bool handled = false;
    // An event answered by AnswerUtLibQuery does not reach QAbstractButton.
    Guarded("TDVOfficeRadioButton::event", [&] { handled = AnswerUtLibQuery(*event) || QAbstractButton::event(event); });
    return handled;
}

void TDVOfficeRadioButton::paintEvent(QPaintEvent* event)
{
    Guarded("TDVOfficeRadioButton::paintEvent", [&] {
        QPainter painter(this);
        TCanvas canvas(&painter);
        DrawButton(canvas, rect(), hasFocus());
    });
}

void TDVOfficeRadioButton::focusInEvent(QFocusEvent* event)
{
    Guarded("TDVOfficeRadioButton::focusInEvent", [&] {
        // The base handler runs first. click() then gives the same signals as a user's click, and
        // the isChecked test keeps a chosen button from sending them again on each return of
        // focus.
        QAbstractButton::focusInEvent(event);
        // Gaining the focus chooses the button, as radio buttons do; a mouse press chooses it
        // by its click.
        if (!isChecked() && CanAct() && event->reason() != Qt::MouseFocusReason)
            click();
    });
}

void TDVOfficeRadioButton::nextCheckState()
{
    // A click chooses; it never takes the choice back.
    setChecked(true);
}
