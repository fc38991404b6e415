/*
 * Keeps a set of child radio buttons in step with a list of items and makes one of them the
 * choice. A change to an item goes through its collection to the group, which copies the item into
 * the button at the same position; adding or removing items makes the group adjust the number of
 * buttons and fill them again. FItems, FButtons and FItemIndex are tied together by position
 * alone. A click, or an arrow key that leads to one, ends in ButtonClicked, which moves the check
 * mark through SetItemIndex and then calls the handlers.
 */
#include "richtext/interchange/actions/dv_office_radio_group.h"

#include "platform/control_message.h"
#include "platform/event_guard.h"
#include "platform/image_list.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

// Passes a change on to the group through the collection; an item made without a collection just
// keeps its values.
void TOfficeGroupItem::Changed()
{
    if (FCollection)
        FCollection->Update(this);
}

void TOfficeGroupItem::SetFillColor(TColor Value)
{
    FFillColor = Value;
    Changed();
}

void TOfficeGroupItem::SetImageIndex(int Value)
{
    FImageIndex = Value;
    Changed();
}

void TOfficeGroupItem::SetEnabled(bool Value)
{
    FEnabled = Value;
    Changed();
}

void TOfficeGroupItem::SetHint(const QString& Value)
{
    FHint = Value;
    Changed();
}

void TOfficeGroupItem::SetCaption(const QString& Value)
{
    FCaption = Value;
    Changed();
}

void TOfficeGroupItem::SetHelpContext(int Value)
{
    FHelpContext = Value;
    Changed();
}

void TOfficeGroupItem::SetHelpKeyword(const QString& Value)
{
    FHelpKeyword = Value;
    Changed();
}

void TOfficeGroupItem::SetHelpType(THelpType Value)
{
    FHelpType = Value;
    Changed();
}

// Copies the fields directly instead of calling the setters, so the button is refreshed once and
// not eight times. FCollection is not copied: the item stays in its own collection.
void TOfficeGroupItem::Assign(const TOfficeGroupItem& Source)
{
    FFillColor = Source.FFillColor;
    FImageIndex = Source.FImageIndex;
    FEnabled = Source.FEnabled;
    FHint = Source.FHint;
    FCaption = Source.FCaption;
    FHelpContext = Source.FHelpContext;
    FHelpKeyword = Source.FHelpKeyword;
    FHelpType = Source.FHelpType;
    Changed();
}

// FEnabled is the item's own flag; Qt keeps the button disabled as long as the group is, whatever
// is set here.
void TOfficeGroupItem::AssignTo(TDVOfficeRadioButton& Button) const
{
    Button.SetFillColor(FFillColor);
    Button.SetImageIndex(FImageIndex);
    Button.setEnabled(FEnabled);
    Button.setToolTip(FHint);
    Button.setText(FCaption);
    Button.SetHelpContext(FHelpContext);
    Button.SetHelpKeyword(FHelpKeyword);
    Button.SetHelpType(FHelpType);
}

TOfficeGroupItem* TOfficeGroupItems::Add()
{
    return Insert(Count());
}

// An index outside the list is moved to its nearest end: with three items, 10 appends and -5
// inserts at the front. The buttons are already rebuilt when the pointer is returned, and the item
// stays owned by the collection.
TOfficeGroupItem* TOfficeGroupItems::Insert(int Index)
{
    Index = std::clamp(Index, 0, Count());
    auto it = FItems.insert(FItems.begin() + Index, std::make_unique<TOfficeGroupItem>(this));
    Update(nullptr);
    return it->get();
}

// An index outside the list is ignored. The item is destroyed here, so a pointer to it must not be
// used afterwards.
void TOfficeGroupItems::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
    Update(nullptr);
}

// With no items left, the rebuild deletes the buttons and sets the item index to -1.
void TOfficeGroupItems::Clear()
{
    FItems.clear();
    Update(nullptr);
}

int TOfficeGroupItems::IndexOf(const TOfficeGroupItem* Item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item)
            return int(i);
    return -1;
}

void TOfficeGroupItems::Update(TOfficeGroupItem* Item)
{
    if (!FOwner)
        return;
    if (Item)
        FOwner->UpdateItem(Item);
    else
        FOwner->RebuildButtons();
}

TOfficeGroupButton::TOfficeGroupButton(TDVOfficeRadioGroup* Group) : TDVOfficeRadioButton(Group), FGroup(Group)
{
    // The group keeps one choice among its buttons itself.
    setAutoExclusive(false);
    // Hidden until PlaceButtons has given it a position and shows it.
    setVisible(false);
    setEnabled(Group->isEnabled());
    // Qt emits clicked for a user's click and for click(), but not for setChecked, so the check
    // marks set by SetItemIndex do not come back here.
    connect(this, &QAbstractButton::clicked, this, [this] {
        Guarded("TOfficeGroupButton::clicked", [&] {
            if (FInClick)
                return;
            FInClick = true;
            const auto done = OnScopeExit([this] { FInClick = false; });
            FGroup->ButtonClicked(this);
        });
    });
}

// Takes itself out of FButtons. RebuildButtons relies on this: it shrinks the list just by
// deleting the last button, and would delete the same one again if it stayed listed.
TOfficeGroupButton::~TOfficeGroupButton()
{
    auto& buttons = FGroup->FButtons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

bool TOfficeGroupButton::CanAct() const
{
    return FGroup->CanModify();
}

void TOfficeGroupButton::keyPressEvent(QKeyEvent* event)
{
    Guarded("TOfficeGroupButton::keyPressEvent", [&] {
        const int key = event->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            event->accept();
            const auto& buttons = FGroup->FButtons;
            const int from = int(std::find(buttons.begin(), buttons.end(), this) - buttons.begin());
            const int next = FGroup->NextFocusableButton(from, key);
            // The search comes back to this button when no other can take the focus, and gives -1
            // when none can.
            if (next >= 0 && next != from) {
                TOfficeGroupButton* target = buttons[size_t(next)];
                target->setFocus(Qt::TabFocusReason);
                // Moving the focus chooses the button, also where the window is not active.
                if (!target->isChecked() && FGroup->CanModify())
                    target->click();
            }
            return;
        }
        // Swallowed so that the base class does not turn the key into a click while the choice may
        // not change.
        if ((key == Qt::Key_Space || key == Qt::Key_Backspace) && !FGroup->CanModify()) {
            event->accept();
            return;
        }
        TDVOfficeRadioButton::keyPressEvent(event);
        if (!event->isAccepted())
            QCoreApplication::sendEvent(FGroup, event);
    });
}

// Without the press the button does not go down, so the release that follows makes no click
// either.
void TOfficeGroupButton::mousePressEvent(QMouseEvent* event)
{
    Guarded("TOfficeGroupButton::mousePressEvent", [&] {
        if (FGroup->CanModify())
            TDVOfficeRadioButton::mousePressEvent(event);
    });
}

void TOfficeGroupButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded("TOfficeGroupButton::mouseDoubleClickEvent", [&] {
        if (!FGroup->CanModify())
            return;
        TDVOfficeRadioButton::mouseDoubleClickEvent(event);
        if (FGroup->OnDblClickItem)
            FGroup->OnDblClickItem(FGroup);
    });
}

TDVOfficeRadioGroup::TDVOfficeRadioGroup(QWidget* parent) : QGroupBox(parent), FItems(this)
{
    // Tab can reach the group itself; focusInEvent then hands the focus to the chosen button.
    setFocusPolicy(Qt::TabFocus);
    resize(200, 200);
}

// The buttons must go in this body, while FButtons still exists, because their destructors erase
// from it; QWidget would delete them only after the members are gone. The loop runs over a copy
// since the list shrinks with each delete.
TDVOfficeRadioGroup::~TDVOfficeRadioGroup()
{
    // The buttons go with the widget tree; nothing may reach back into the items meanwhile.
    for (TOfficeGroupButton* button : std::vector<TOfficeGroupButton*>(FButtons))
        delete button;
}

// Rounds up, so 7 buttons in 3 columns need (7 + 2) / 3 = 3 rows. Without buttons the result is 0,
// which must not be used as a divisor.
int TDVOfficeRadioGroup::Rows() const
{
    return (ButtonCount() + FColumns - 1) / FColumns;
}

// Runs no handlers, so code may call it freely from OnChange or OnClick. With no buttons, any
// value becomes -1. FUpdating makes ButtonClicked ignore clicks that arise while the check mark
// moves.
void TDVOfficeRadioGroup::SetItemIndex(int Value)
{
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    FUpdating = true;
    const auto done = OnScopeExit([this] { FUpdating = false; });
    if (FItemIndex >= 0 && FItemIndex < ButtonCount())
        FButtons[size_t(FItemIndex)]->setChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0)
        FButtons[size_t(FItemIndex)]->setChecked(true);
}

void TDVOfficeRadioGroup::SetColumns(int Value)
{
    // At least one column is needed, as Rows and PlaceButtons divide by FColumns.
    FColumns = std::clamp(Value, 1, 16);
    PlaceButtons();
}

void TDVOfficeRadioGroup::SetMargin(int Value)
{
    FMargin = Value;
    PlaceButtons();
}

void TDVOfficeRadioGroup::SetImages(TImageList* Value)
{
    FImages = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetSelColor(TColor Value)
{
    FSelColor = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetSelWidth(int Value)
{
    FSelWidth = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetTextAreaHeight(int Value)
{
    FTextAreaHeight = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetDisabled3D(bool Value)
{
    FDisabled3D = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetTextPosition(TORBTextPosition Value)
{
    FTextPosition = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetSquare(bool Value)
{
    FSquare = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetUseXPThemes(bool Value)
{
    FUseXPThemes = Value;
    ApplyToButtons();
}

void TDVOfficeRadioGroup::SetOnCustomDraw(TORGCustomDrawEvent Value)
{
    FOnCustomDraw = std::move(Value);
    ApplyToButtons();
}

void TDVOfficeRadioGroup::ApplySettings(TOfficeGroupButton* Button)
{
    Button->SetImages(FImages);
    Button->SetSelColor(FSelColor);
    Button->SetSelWidth(FSelWidth);
    Button->SetTextAreaHeight(FTextAreaHeight);
    Button->SetDisabled3D(FDisabled3D);
    Button->SetTextPosition(FTextPosition);
    Button->SetSquare(FSquare);
    Button->SetUseXPThemes(FUseXPThemes);
    // Cleared first, so that taking the group's handler away also removes the wrapper, which would
    // otherwise call an empty std::function and throw.
    Button->OnCustomDraw = nullptr;
    if (FOnCustomDraw)
        Button->OnCustomDraw = [this](TDVOfficeRadioButton* sender, TCanvas& canvas, const QRect& r, bool& doDefault) {
            // The button does not know its position, so it is looked up at each drawing and given
            // to the handler as the item index.
            const auto& buttons = FButtons;
            const int index = int(std::find(buttons.begin(), buttons.end(), sender) - buttons.begin());
            FOnCustomDraw(this, index, canvas, r, doDefault);
        };
}

void TDVOfficeRadioGroup::ApplyToButtons()
{
    for (TOfficeGroupButton* button : FButtons) {
        ApplySettings(button);
        button->update();
    }
}

// Buttons are reused by position; only the difference in number is created or deleted. The choice
// is a position too and does not follow its item: with index 3 of 4 items, removing one leaves
// index 2. No handler is called.
void TDVOfficeRadioGroup::RebuildButtons()
{
    const int count = FItems.Count();
    FItemIndex = std::clamp(FItemIndex, -1, count - 1);
    while (ButtonCount() < count)
        FButtons.push_back(new TOfficeGroupButton(this));
    while (ButtonCount() > count)
        delete FButtons.back();
    FUpdating = true;
    const auto done = OnScopeExit([this] { FUpdating = false; });
    for (int i = 0; i < count; ++i) {
        TOfficeGroupButton* button = FButtons[size_t(i)];
        ApplySettings(button);
        FItems[i]->AssignTo(*button);
        button->setChecked(i == FItemIndex);
    }
    PlaceButtons();
    update();
}

// An item that is not in the list, or has no button yet, is ignored.
void TDVOfficeRadioGroup::UpdateItem(TOfficeGroupItem* Item)
{
    const int index = FItems.IndexOf(Item);
    if (index < 0 || index >= ButtonCount())
        return;
    Item->AssignTo(*FButtons[size_t(index)]);
    FButtons[size_t(index)]->update();
}

// Fills the grid column by column: 5 buttons in 2 columns give 3 rows, so buttons 0 to 2 stand in
// the first column and 3 and 4 in the second. The empty check comes first because the row height
// is divided by the row count.
void TDVOfficeRadioGroup::PlaceButtons()
{
    if (FButtons.empty())
        return;
    const int rows = Rows();
    const int colW = (width() - 2 * FMargin) / FColumns;
    // Leaves room for the group's title line.
    const int top0 = QFontMetrics(font()).height() + 1;
    const int rowH = (height() - top0 - 2 * FMargin) / rows;
    for (int i = 0; i < ButtonCount(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        // With width 200, margin 10 and 2 columns, colW is 90 and the buttons, 80 wide, start at
        // 15 and 105. Right to left, the first column moves to 200 - 15 - 90 + 10 = 105 and the
        // second to 15.
        int x = column * colW + FMargin + FMargin / 2;
        if (layoutDirection() == Qt::RightToLeft)
            x = width() - x - colW + FMargin;
        TOfficeGroupButton* button = FButtons[size_t(i)];
        button->setLayoutDirection(layoutDirection());
        button->setGeometry(x, row * rowH + top0 + FMargin, colW - FMargin, rowH);
        button->setVisible(true);
    }
}

// Walks a grid of FColumns * rows cells, where one step up or down is 1 and one step sideways is a
// whole column, and stops at the first usable button. From must be a cell of that grid.
int TDVOfficeRadioGroup::NextFocusableButton(int From, int Key) const
{
    const int count = ButtonCount();
    // isHidden tells only of a button hidden itself, so the search also works while the group's
    // window is not shown.
    auto canFocus = [this](int i) { return FButtons[size_t(i)]->isEnabled() && !FButtons[size_t(i)]->isHidden(); };
    bool any = false;
    for (int i = 0; i < count; ++i)
        any = any || canFocus(i);
    if (!any)
        return -1;
    const int rows = Rows();
    const int cells = FColumns * rows;
    int index = From;
    // Every cell is visited within 2 * cells steps; the bound only guards the loop.
    for (int step = 0; step < 2 * cells + 2; ++step) {
        switch (Key) {
        case Qt::Key_Up:
            --index;
            break;
        case Qt::Key_Down:
            ++index;
            break;
        // Leaving the first column leads to the last column one row higher: with 2 columns of 3
        // rows, 1 becomes 1 - 3 - 1 = -3, wrapped to 3. Cell 0 has no row above and goes to the
        // last cell.
        case Qt::Key_Left:
            if (index == 0)
                index = cells - 1;
            else if (index >= rows)
                index -= rows;
            else
                index = index - rows - 1;
            break;
        // The mirror of Left: in the same grid, 3 becomes 3 + 3 + 1 = 7, wrapped to 1, the next
        // row of the first column.
        case Qt::Key_Right:
            if (index == cells - 1)
                index = 0;
            else if (index >= cells - rows)
                index = index + rows + 1;
            else
                index += rows;
            break;
        default:
            return -1;
        }
        // No step goes below -cells, so adding the cell count once is enough.
        if (index < 0)
            index += cells;
        index %= cells;
        if (index < count && canFocus(index))
            return index;
    }
    return -1;
}

// The new index is set before the handlers run, so they can read it from ItemIndex; OnChange comes
// before OnClick. A click on the button already chosen calls both as well.
void TDVOfficeRadioGroup::ButtonClicked(TOfficeGroupButton* Button)
{
    if (FUpdating)
        return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), Button);
    if (it == FButtons.end())
        return;
    SetItemIndex(int(it - FButtons.begin()));
    if (OnChange)
        OnChange(this);
    if (OnClick)
        OnClick(this);
}

bool TDVOfficeRadioGroup::event(QEvent* event)
{
    bool handled = false;
    Guarded("TDVOfficeRadioGroup::event", [&] { handled = AnswerUtLibQuery(*event) || QGroupBox::event(event); });
    return handled;
}

void TDVOfficeRadioGroup::resizeEvent(QResizeEvent* event)
{
    Guarded("TDVOfficeRadioGroup::resizeEvent", [&] {
        QGroupBox::resizeEvent(event);
        PlaceButtons();
    });
}

void TDVOfficeRadioGroup::changeEvent(QEvent* event)
{
    Guarded("TDVOfficeRadioGroup::changeEvent", [&] {
        // The font sets the height of the title line, and the direction decides the side the
        // columns start from.
        QGroupBox::changeEvent(event);
        // Disabling the group disables its buttons through the widget tree.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
            PlaceButtons();
    });
}

// Passes the focus on with its reason. With nothing chosen it stays on the group.
void TDVOfficeRadioGroup::focusInEvent(QFocusEvent* event)
{
    Guarded("TDVOfficeRadioGroup::focusInEvent", [&] {
        QGroupBox::focusInEvent(event);
        if (FItemIndex >= 0)
            FButtons[size_t(FItemIndex)]->setFocus(event->reason());
    });
}
