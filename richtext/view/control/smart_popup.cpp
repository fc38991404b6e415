/*
 * Draws a small popup button over a document view and runs its click, with the settings kept in a
 * separate object. Settings and button point at each other without owning, and whichever is
 * destroyed first clears the other's pointer, so each side tests its pointer before use. Changing
 * a colour or image in the settings repaints the button through InvalidateButton. Mouse events
 * drive the hot state, which selects the hover colours and widens a button that has an arrow or
 * dots. A click raises the viewer's event first and then opens the menu.
 */
#include "richtext/view/control/smart_popup.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "platform/image_list.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The width a hot button gains for its arrow or dots.
constexpr int HotExtraWidth = 10;

} // namespace

TDVSmartPopupProperties::TDVSmartPopupProperties(TCustomDocView* DocView) : FDocView(DocView) { }

TDVSmartPopupProperties::~TDVSmartPopupProperties()
{
    // Takes the listener off the list, whose callbacks hold this object's address.
    SetImageList(nullptr);
    if (FButton)
        FButton->FProperties = nullptr;
}

void TDVSmartPopupProperties::Assign(const TDVSmartPopupProperties& Source)
{
    // Goes through the setter so that this object registers its own listener; copying the pointer
    // alone would leave it deaf to changes in the list.
    SetImageList(Source.FImageList);
    FImageIndex = Source.FImageIndex;
    FColor = Source.FColor;
    FHoverColor = Source.FHoverColor;
    FLineColor = Source.FLineColor;
    FHoverLineColor = Source.FHoverLineColor;
    ShortCut = Source.ShortCut;
    ButtonType = Source.ButtonType;
    SetHint(Source.FHint);
    FMenu = Source.FMenu;
    Position = Source.Position;
    InvalidateButton();
}

void TDVSmartPopupProperties::InvalidateButton()
{
    if (FButton)
        FButton->update();
}

void TDVSmartPopupProperties::SetImageIndex(int Value)
{
    FImageIndex = Value;
    InvalidateButton();
}

void TDVSmartPopupProperties::SetImageList(TImageList* Value)
{
    if (Value == FImageList)
        return;
    if (FImageList)
        FImageList->RemoveChangeListener(FImageListListener);
    FImageList = Value;
    FImageListListener = 0;
    // The second callback clears the pointer and the listener number itself, so that a later
    // SetImageList or the destructor does not call RemoveChangeListener on a list that is gone.
    if (FImageList)
        FImageListListener = FImageList->AddChangeListener([this] { InvalidateButton(); },
            [this] {
                FImageList = nullptr;
                FImageListListener = 0;
                InvalidateButton();
            });
    InvalidateButton();
}

void TDVSmartPopupProperties::SetColor(TColor Value)
{
    FColor = Value;
    InvalidateButton();
}

void TDVSmartPopupProperties::SetHoverColor(TColor Value)
{
    FHoverColor = Value;
    InvalidateButton();
}

void TDVSmartPopupProperties::SetLineColor(TColor Value)
{
    FLineColor = Value;
    InvalidateButton();
}

void TDVSmartPopupProperties::SetHoverLineColor(TColor Value)
{
    FHoverLineColor = Value;
    InvalidateButton();
}

void TDVSmartPopupProperties::SetHint(const QString& Value)
{
    FHint = Value;
    if (FButton)
        FButton->setToolTip(Value);
}

void TDVSmartPopupProperties::SetButtonState(bool Hot)
{
    if (!FButton)
        return;
    // Set before the calls below, because MouseLeave returns early while the flag is true and
    // could not cool the button.
    FButton->FAlwaysHot = Hot;
    if (Hot)
        FButton->MouseEnter();
    else
        FButton->MouseLeave();
}

TDVSmartPopupButton::TDVSmartPopupButton(QWidget* Parent, TDVSmartPopupProperties* Properties)
    : QWidget(Parent)
    , FProperties(Properties)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    // Settings serve one button at a time: an earlier button loses its tie before the new one
    // takes its place.
    if (FProperties->FButton)
        FProperties->FButton->FProperties = nullptr;
    FProperties->FButton = this;
    setToolTip(FProperties->Hint());
    const TImageList* images = FProperties->ImageList();
    // Leaves a margin around the image, which PaintTo draws at (2, 1): a 16 by 16 image gives a 20
    // by 20 button.
    if (images)
        resize(images->Width() + 4, images->Height() + 4);
    else
        resize(20, 20);
}

TDVSmartPopupButton::~TDVSmartPopupButton()
{
    Detach();
}

void TDVSmartPopupButton::Detach()
{
    // A button that was replaced must not clear the pointer to its successor.
    if (FProperties && FProperties->FButton == this)
        FProperties->FButton = nullptr;
    FProperties = nullptr;
}

void TDVSmartPopupButton::MouseEnter()
{
    // Widening happens once per hot period, however often this is called: 20 becomes 30 here, and
    // MouseLeave takes it back to 20.
    if (FHot)
        return;
    if (FProperties && FProperties->ButtonType != dvsptSimple)
        resize(width() + HotExtraWidth, height());
    FHot = true;
    update();
}

void TDVSmartPopupButton::MouseLeave()
{
    if (FAlwaysHot || !FHot)
        return;
    if (FProperties && FProperties->ButtonType != dvsptSimple)
        resize(width() - HotExtraWidth, height());
    FHot = false;
    update();
}

void TDVSmartPopupButton::Click()
{
    // Becomes null if the button is deleted during the event or the menu, which is the only way to
    // learn of it before touching a member.
    QPointer<TDVSmartPopupButton> self(this);
    TDVSmartPopupProperties* properties = FProperties;
    if (!properties)
        return;
    TCustomDocView* view = properties->DocView();
    if (view && view->OnSmartPopupClick)
        view->OnSmartPopupClick(this);
    // The handler may have freed the button, and with it the tie to the settings.
    if (!self || !FProperties)
        return;
    QMenu* menu = FProperties->Menu();
    if (!menu)
        return;
    // Keeps the button hot while the mouse is over the menu. The scope guard below lets it go
    // however this method is left, and checks self first.
    FProperties->SetButtonState(true);
    const auto release = OnScopeExit([self] {
        if (self && self->FProperties)
            self->FProperties->SetButtonState(false);
    });
    menu->exec(mapToGlobal(QPoint(0, height())));
}

void TDVSmartPopupButton::PaintTo(QPainter& Painter)
{
    if (!FProperties)
        return;
    TCanvas canvas(&Painter);
    const int w = width(), h = height();
    canvas.Pen.Color = FHot ? FProperties->HoverLineColor() : FProperties->LineColor();
    canvas.Brush.Color = FHot ? FProperties->HoverColor() : FProperties->Color();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Rectangle(QRect(0, 0, w, h));
    const TImageList* images = FProperties->ImageList();
    // An index outside the list, such as -1, leaves the button without an image.
    if (images && FProperties->ImageIndex() >= 0 && FProperties->ImageIndex() < images->Count())
        images->Draw(canvas, 2, 1, FProperties->ImageIndex(), true);
    if (!FHot)
        return;
    // The arrow is filled with the line colour, so it matches the frame.
    canvas.Brush.Color = canvas.Pen.Color;
    const int middle = h / 2;
    switch (FProperties->ButtonType) {
    case dvsptDropDown:
        // Lies in the width gained when hot: at 30 by 20, middle is 10 and the corners are (20,
        // 8), (26, 8) and (23, 11).
        canvas.Polygon(QPolygon({QPoint(w - 10, middle - 2), QPoint(w - 4, middle - 2), QPoint(w - 7, middle + 1)}));
        break;
    case dvsptShowDialog:
        // Three short strokes stand for the dots; at width 30 they are at x 20, 23 and 26.
        for (const int x : {w - 10, w - 7, w - 4}) {
            canvas.MoveTo(x, middle + 1);
            canvas.LineTo(x, middle + 3);
        }
        break;
    case dvsptSimple: break;
    }
}

void TDVSmartPopupButton::paintEvent(QPaintEvent*)
{
    Guarded("Painting the smart popup button", [&] {
        QPainter painter(this);
        PaintTo(painter);
    });
}

void TDVSmartPopupButton::enterEvent(QEnterEvent*)
{
    Guarded("Mouse entering the smart popup button", [&] { MouseEnter(); });
}

void TDVSmartPopupButton::leaveEvent(QEvent*)
{
    Guarded("Mouse leaving the smart popup button", [&] { MouseLeave(); });
}

void TDVSmartPopupButton::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("Click on the smart popup button", [&] {
        // Releasing outside the button cancels the click. No member is used after Click, as the
        // button may be gone by then.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Click();
    });
}
