// A group box of image radio buttons, one per item, arranged in columns and walked with the arrow keys.
#pragma once

#include "platform/free_link.h"
#include "richtext/interchange/actions/dv_office_radio_button.h"

#include <QGroupBox>

#include <memory>
#include <vector>

class TDVOfficeRadioGroup;
class TOfficeGroupItems;

class TOfficeGroupItem
{
public:
    explicit TOfficeGroupItem(TOfficeGroupItems* Collection) : FCollection(Collection) { }

    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value);
    QString HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const QString& Value);
    THelpType HelpType() const { return FHelpType; }
    void SetHelpType(THelpType Value);

    // Copies every setting of another item.
    void Assign(const TOfficeGroupItem& Source);
    // Copies the settings a button shows, and its help.
    void AssignTo(TDVOfficeRadioButton& Button) const;

private:
    void Changed();

    TOfficeGroupItems* FCollection;
    TColor FFillColor = clWindow;
    int FImageIndex = -1;
    bool FEnabled = true;
    QString FHint;
    QString FCaption = QStringLiteral("Item");
    int FHelpContext = 0;
    QString FHelpKeyword;
    THelpType FHelpType = htContext;
};

class TOfficeGroupItems
{
public:
    explicit TOfficeGroupItems(TDVOfficeRadioGroup* Owner) : FOwner(Owner) { }

    TDVOfficeRadioGroup* GetOwner() const { return FOwner; }
    TOfficeGroupItem* Add();
    TOfficeGroupItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    int Count() const { return int(FItems.size()); }
    TOfficeGroupItem* operator[](int Index) const { return FItems[size_t(Index)].get(); }
    int IndexOf(const TOfficeGroupItem* Item) const;
    // Refreshes the item's button, or every button when Item is null.
    void Update(TOfficeGroupItem* Item);

private:
    TDVOfficeRadioGroup* FOwner;
    std::vector<std::unique_ptr<TOfficeGroupItem>> FItems;
};

// A button the group makes for one item.
class TOfficeGroupButton : public TDVOfficeRadioButton
{
    Q_OBJECT

public:
    explicit TOfficeGroupButton(TDVOfficeRadioGroup* Group);
    ~TOfficeGroupButton() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool CanAct() const override;

private:
    TDVOfficeRadioGroup* FGroup;
    // Set while a click is handled, so that a click caused by it is not handled again.
    bool FInClick = false;
    friend class TDVOfficeRadioGroup;
};

class TDVOfficeRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    using TORGCustomDrawEvent = std::function<void(TDVOfficeRadioGroup*, int, TCanvas&, const QRect&, bool&)>;

    explicit TDVOfficeRadioGroup(QWidget* parent = nullptr);
    ~TDVOfficeRadioGroup() override;

    TOfficeGroupItems& Items() { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    // Clamped to -1..count - 1; checks that button without counting as a click.
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    // Clamped to 1..16.
    void SetColumns(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    // Not owned: the group and its buttons let go of a list that is destroyed.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    TColor SelColor() const { return FSelColor; }
    void SetSelColor(TColor Value);
    int SelWidth() const { return FSelWidth; }
    void SetSelWidth(int Value);
    int TextAreaHeight() const { return FTextAreaHeight; }
    void SetTextAreaHeight(int Value);
    bool Disabled3D() const { return FDisabled3D; }
    void SetDisabled3D(bool Value);
    TORBTextPosition TextPosition() const { return FTextPosition; }
    void SetTextPosition(TORBTextPosition Value);
    bool Square() const { return FSquare; }
    void SetSquare(bool Value);
    bool UseXPThemes() const { return FUseXPThemes; }
    void SetUseXPThemes(bool Value);
    void SetOnCustomDraw(TORGCustomDrawEvent Value);

    std::function<void(TDVOfficeRadioGroup*)> OnClick;
    std::function<void(TDVOfficeRadioGroup*)> OnChange;
    std::function<void(TDVOfficeRadioGroup*)> OnDblClickItem;

    // Whether clicks, focus, space and backspace may change the choice.
    virtual bool CanModify() const { return true; }

    int ButtonCount() const { return int(FButtons.size()); }
    TOfficeGroupButton* Button(int Index) const { return FButtons[size_t(Index)]; }
    // The button the arrow key leads to from From (cells filled column by column; empty
    // cells and buttons that cannot take the focus are skipped); -1 when none can.
    int NextFocusableButton(int From, int Key) const;

    // One button per item, each with the group's settings and its item's values.
    void RebuildButtons();
    void PlaceButtons();
    void UpdateItem(TOfficeGroupItem* Item);

protected:
    // Answers the library's interface query, as its buttons do.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class TOfficeGroupButton;
    void ButtonClicked(TOfficeGroupButton* Button);
    void ApplySettings(TOfficeGroupButton* Button);
    void ApplyToButtons();
    int Rows() const;

    TOfficeGroupItems FItems;
    std::vector<TOfficeGroupButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    int FMargin = 10;
    TFreeLink<TImageList> FImages;
    TColor FSelColor = clHighlight;
    int FSelWidth = 2;
    int FTextAreaHeight = 30;
    bool FDisabled3D = true;
    TORBTextPosition FTextPosition = orbtpBottom;
    bool FSquare = false;
    bool FUseXPThemes = true;
    TORGCustomDrawEvent FOnCustomDraw;
    bool FUpdating = false;
};
