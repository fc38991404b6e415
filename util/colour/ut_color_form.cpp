/*
 * Shows a popup palette, tracks one highlighted item for mouse and keyboard, and hands the picked
 * colour to the owner when that is a colour button. Activation takes over the owner's position and
 * colour. Picks then run through DoColorClick, or through OtherBtnClick for the colour dialog, and
 * both hide the form and set the modal result. While that dialog is open, FCDVisible keeps
 * closeEvent from dismissing the palette.
 */
#include "util/colour/ut_color_form.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "util/colour/ut_color_button.h"
#include "util/colour/ut_color_square.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

const TColor PaletteColors[20] = {
    clWhite, clBlack,  clSilver, clGray,    clRed,        clMaroon,   clYellow, clOlive, clLime,    clGreen,
    clAqua,  clTeal,   clBlue,   clNavy,    clFuchsia,    clPurple,   clMoneyGreen, clSkyBlue, clCream, clMedGray,
};

namespace {

// The raised frame around the content.
constexpr int FrameWidth = 2;
// These two follow directly on the square indexes 0 to 19; the Left and Right steps in MoveHotItem
// rely on that.
constexpr int OtherItem = 20;
constexpr int CustomItem = 21;

} // namespace

TUtColorForm::TUtColorForm(QWidget* owner) : TUtForm(owner, Qt::Popup), FClient(new QWidget(this))
{
    FClient->move(FrameWidth, FrameWidth);
    // closeEvent depends on this flag, so code that reaches the dialog through ColorDialog() must
    // not replace these two handlers.
    FColorDialog.OnShow = [this] { FCDVisible = true; };
    FColorDialog.OnClose = [this] { FCDVisible = false; };
    MakeColorButtons();
    SetIsFocusable(false);
}

TUtColorForm::~TUtColorForm() = default;

// The constructor passes its owner only to the base class, so FOwner stays null until this call.
void TUtColorForm::SetButton(QWidget* owner)
{
    FOwner = owner;
}

void TUtColorForm::SetButtonSize(int value)
{
    // An unchanged size returns early because a rebuild has a cost: pointers taken from Squares()
    // or CustomSquare() become invalid, the highlight is lost and the custom square is white
    // again.
    if (value == FButtonSize || value <= 0)
        return;
    FButtonSize = value;
    MakeColorButtons();
}

void TUtColorForm::SetOtherCaption(const QString& caption)
{
    FOtherBtn->setText(caption);
}

TUtColorButton* TUtColorForm::OwnerButton() const
{
    // Gives null both for a missing owner and for one of another type, so callers test the result.
    return dynamic_cast<TUtColorButton*>(FOwner);
}

void TUtColorForm::MakeColorButtons()
{
    // The squares are destroyed at once, so this must not run from inside an event handler of one
    // of them.
    qDeleteAll(FSquares);
    FSquares.clear();
    delete FCS;
    const int s = FButtonSize;
    for (int i = 0; i < 20; ++i) {
        auto* square = new TUtColorSquare(FClient);
        // With 22-pixel squares, index 6 falls in column 2 (6 % 4) and row 1 (6 / 4), at x 44 and
        // y 22.
        square->setGeometry(i % 4 * s, i / 4 * s, s, s);
        square->SetColor(PaletteColors[i]);
        square->OnClick = [this](QObject* sender) { DoColorClick(sender); };
        // The mouse and the keyboard share one highlighted choice.
        square->OnMouseEnter = [this, i](QObject*) { SetHotItem(i); };
        square->show();
        FSquares.append(square);
    }
    // The button survives a rebuild with its caption and connection. Connecting again on each
    // rebuild would make one click run the handler several times.
    if (!FOtherBtn) {
        FOtherBtn = new QToolButton(FClient);
        FOtherBtn->setFocusPolicy(Qt::NoFocus);
        QObject::connect(FOtherBtn, &QToolButton::clicked, FOtherBtn,
                         [this] { Guarded("TUtColorForm::OtherBtnClick", [&] { OtherBtnClick(); }); });
    }
    // Row five starts at 5 * s, and the extra 6 pixels leave room for the etched line. With s = 22
    // the button is 66 wide at y 116, and the custom square fills the fourth column at x 66.
    FOtherBtn->setGeometry(0, 5 * s + 6, 3 * s, s);
    FCS = new TUtColorSquare(FClient);
    FCS->setGeometry(3 * s, 5 * s + 6, s, s);
    FCS->OnClick = [this](QObject* sender) { DoColorClick(sender); };
    FCS->OnChange = [this](QObject* sender) { DoColorChange(sender); };
    FCS->OnMouseEnter = [this](QObject*) { SetHotItem(CustomItem); };
    FCS->show();
    // The new squares start without a highlight, so the index is reset directly; there is nothing
    // to switch off.
    FHotItem = -1;
    AdjustFormSize();
}

void TUtColorForm::AdjustFormSize()
{
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. With 22-pixel
    // squares the client becomes 88 by 142 (137 + 1 + 8 - 4) and the form 92 by 146.
    FClient->resize(FCS->geometry().right() + 1, FOtherBtn->geometry().bottom() + 1 + 8 - 2 * FrameWidth);
    resize(FClient->width() + 2 * FrameWidth, FClient->height() + 2 * FrameWidth);
}

void TUtColorForm::Paint(TCanvas& canvas)
{
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(rect());
    QRect frame = rect();
    canvas.DrawEdge(frame, EDGE_RAISED, BF_RECT);
    // A sunken line between the squares and the other button.
    QRect line(FrameWidth + 2, FrameWidth + 5 * FButtonSize, FClient->width() - 4, 4);
    canvas.DrawEdge(line, EDGE_ETCHED, BF_TOP);
}

void TUtColorForm::PlaceBelowOwner()
{
    QPoint at = FOwner->mapToGlobal(QPoint(0, FOwner->height()));
    // Kept on the owner's screen: above the owner when there is no room below it.
    if (const QScreen* screen = FOwner->screen()) {
        const QRect room = screen->availableGeometry();
        // The last usable row is room.bottom(), so the palette may end at bottom + 1. With room
        // down to 1079 and the owner ending at 1000, a height of 146 would reach 1146, and the
        // palette goes above the owner.
        if (at.y() + height() > room.bottom() + 1)
            at.setY(FOwner->mapToGlobal(QPoint(0, 0)).y() - height());
        // std::clamp needs an upper limit not below the lower one; the inner max ensures that when
        // the palette is wider than the screen, which then aligns it to the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
    }
    setGeometry(QRect(at, size()));
}

void TUtColorForm::DoActivate()
{
    // Undoes what a press on the owner set in mousePressEvent; otherwise the press that closes the
    // palette next time would be withheld from other widgets too.
    setAttribute(Qt::WA_NoMouseReplay, false);
    if (FOwner)
        PlaceBelowOwner();
    if (TUtColorButton* button = OwnerButton())
        FSelectedColor = button->Color();
    AdjustFormSize();
    // The first square with the same RGB value becomes the highlight. Without a match hot stays
    // -1, which clears the highlight left from the last time.
    int hot = -1;
    for (int i = 0; i < FSquares.size() && hot < 0; ++i)
        if (ColorToRGB(FSquares[i]->Color()) == ColorToRGB(FSelectedColor))
            hot = i;
    SetHotItem(hot);
    TUtForm::DoActivate();
}

void TUtColorForm::DoColorClick(QObject* sender)
{
    FSelectedColor = static_cast<TUtColorSquare*>(sender)->Color();
    // Hidden first, so whatever the button does in SetColor happens with the palette already gone.
    hide();
    if (TUtColorButton* button = OwnerButton())
        button->SetColor(FSelectedColor);
    SetModalResult(TModalResult::mrOk);
}

// Reached when the custom square takes a new colour, as in OtherBtnClick; it passes the colour on
// but leaves the palette showing.
void TUtColorForm::DoColorChange(QObject* sender)
{
    FSelectedColor = static_cast<TUtColorSquare*>(sender)->Color();
    if (TUtColorButton* button = OwnerButton())
        button->SetColor(FSelectedColor);
}

void TUtColorForm::OtherBtnClick()
{
    // Covers the cancelled and the confirmed path alike; the palette stays visible until the
    // dialog has closed and the modal result is set.
    const auto hideAfter = OnScopeExit([this] { hide(); });
    TUtColorButton* button = OwnerButton();
    // The button takes the palette's current colour before the dialog opens, and keeps it if the
    // dialog is cancelled.
    if (button)
        button->SetColor(FSelectedColor);
    FColorDialog.Color = FSelectedColor;
    if (!FColorDialog.Execute(FOwner ? FOwner->window() : nullptr)) {
        SetModalResult(TModalResult::mrCancel);
        return;
    }
    FCS->SetColor(FColorDialog.Color);
    // The square reports no change when it already had the chosen colour.
    FSelectedColor = FColorDialog.Color;
    if (button) {
        button->SetCustomColors(FColorDialog.CustomColors);
        button->SetColor(FSelectedColor);
    }
    SetModalResult(TModalResult::mrOk);
}

// Switches the old item off before the new one on, so at most one is marked. Passing -1 clears the
// mark. The other button has no highlight of its own and is drawn pressed instead.
void TUtColorForm::SetHotItem(int item)
{
    if (FHotItem >= 0 && FHotItem < 20)
        FSquares[FHotItem]->SetHighlighted(false);
    if (FHotItem == CustomItem)
        FCS->SetHighlighted(false);
    FHotItem = item;
    if (item >= 0 && item < 20)
        FSquares[item]->SetHighlighted(true);
    if (item == CustomItem)
        FCS->SetHighlighted(true);
    FOtherBtn->setDown(item == OtherItem);
}

void TUtColorForm::MoveHotItem(int key)
{
    int item = FHotItem;
    // With nothing highlighted, whichever arrow key comes first selects square 0.
    if (item < 0) {
        SetHotItem(0);
        return;
    }
    switch (key) {
    case Qt::Key_Left: item = std::max(0, item - 1); break;
    case Qt::Key_Right: item = std::min(CustomItem, item + 1); break;
    // The other button lies under the first three columns and the custom square under the fourth,
    // so Up leads from 20 to 16 and from 21 to 19. In the top row, item 2 stays 2.
    case Qt::Key_Up:
        if (item == OtherItem)
            item = 16;
        else if (item == CustomItem)
            item = 19;
        else if (item >= 4)
            item -= 4;
        break;
    case Qt::Key_Down:
        // From the last row, 16 to 18 lead to the other button and 19 to the custom square. Items
        // 20 and 21 match neither branch and stay.
        if (item >= 16 && item < 20)
            item = item == 19 ? CustomItem : OtherItem;
        else if (item < 16)
            item += 4;
        break;
    default: break;
    }
    SetHotItem(item);
}

void TUtColorForm::ChooseHotItem()
{
    if (FHotItem == OtherItem) {
        // Cleared before the colour dialog opens, so the button is not left drawn as pressed
        // behind it.
        SetHotItem(-1);
        OtherBtnClick();
    } else if (FHotItem == CustomItem) {
        DoColorClick(FCS);
    } else if (FHotItem >= 0) {
        DoColorClick(FSquares[FHotItem]);
    }
}

void TUtColorForm::keyPressEvent(QKeyEvent* event)
{
    Guarded("TUtColorForm::keyPressEvent", [&] {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: MoveHotItem(event->key()); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A key still held from opening the palette sends repeats here, and those must not
            // choose a colour at once.
            if (!event->isAutoRepeat())
                ChooseHotItem();
            break;
        default: break;
        }
    });
}

void TUtColorForm::keyReleaseEvent(QKeyEvent* event)
{
    Guarded("TUtColorForm::keyReleaseEvent", [&] {
        if (event->isAutoRepeat())
            return;
        // Only these three modifiers count, so a keypad flag does not stop Escape from closing,
        // while Shift+Escape leaves the palette open.
        const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        if (event->key() == Qt::Key_Escape && held == Qt::NoModifier) {
            hide();
            SetModalResult(TModalResult::mrCancel);
        }
        // The key that dropped the palette down is let go over it.
        if (TUtColorButton* button = OwnerButton())
            button->PaletteKeyReleased(event);
    });
}

// Qt passes the press that closes a popup on to the widget below it unless WA_NoMouseReplay is
// set, so the attribute must be in place before the base class handles the press.
void TUtColorForm::mousePressEvent(QMouseEvent* event)
{
    Guarded("TUtColorForm::mousePressEvent", [&] {
        // A press on the owner only closes the palette: the owner must not open it again.
        if (FOwner && FOwner->rect().contains(FOwner->mapFromGlobal(event->globalPosition().toPoint())))
            setAttribute(Qt::WA_NoMouseReplay);
        TUtForm::mousePressEvent(event);
    });
}

// An open popup receives the mouse events of the whole application, so the owner would not hear of
// this release by itself.
void TUtColorForm::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("TUtColorForm::mouseReleaseEvent", [&] {
        // The press that dropped the palette down is released outside it.
        if (!rect().contains(event->position().toPoint()))
            if (TUtColorButton* button = OwnerButton())
                button->PaletteMouseReleased(event->button());
    });
}

void TUtColorForm::closeEvent(QCloseEvent* event)
{
    Guarded("TUtColorForm::closeEvent", [&] {
        // Closing (a press outside the popup) is losing activation: the palette hides and
        // stays for the next drop-down; while the colour dialog is open it stays shown.
        if (FCDVisible) {
            event->ignore();
            return;
        }
        SetModalResult(TModalResult::mrCancel);
        event->accept();
    });
}
