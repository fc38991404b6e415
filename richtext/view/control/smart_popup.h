// The smart popup button: a small button a viewer shows at one item, which opens a menu or raises an event, and the settings it is drawn and placed with.
#pragma once

#include "platform/colors.h"

#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

class TCustomDocView;
class TCustomDVData;
class TCustomDVItemInfo;
class TDVSmartPopupButton;
class TImageList;

enum TDVSmartPopupType { dvsptDropDown, dvsptShowDialog, dvsptSimple };
enum TDVSmartPopupPosition { dvsppTopLeft, dvsppTopRight, dvsppBottomRight, dvsppBottomLeft };

class TDVSmartPopupProperties
{
public:
    explicit TDVSmartPopupProperties(TCustomDocView* DocView);
    ~TDVSmartPopupProperties();
    TDVSmartPopupProperties(const TDVSmartPopupProperties&) = delete;
    TDVSmartPopupProperties& operator=(const TDVSmartPopupProperties&) = delete;

    // Everything but the viewer and the button.
    void Assign(const TDVSmartPopupProperties& Source);

    TCustomDocView* DocView() const { return FDocView; }
    // Setting the look repaints the button.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Not owned; a list that goes away is forgotten.
    TImageList* ImageList() const { return FImageList; }
    void SetImageList(TImageList* Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(TColor Value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value);
    TColor HoverLineColor() const { return FHoverLineColor; }
    void SetHoverLineColor(TColor Value);
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value);
    // The menu a click opens; not owned (a menu that goes away is forgotten).
    QMenu* Menu() const { return FMenu; }
    void SetMenu(QMenu* Value) { FMenu = Value; }
    // The key that clicks the button while it shows.
    QKeySequence ShortCut = QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Down);
    TDVSmartPopupType ButtonType = dvsptDropDown;
    TDVSmartPopupPosition Position = dvsppBottomRight;

    // The button showing these settings (none when hidden).
    TDVSmartPopupButton* Button() const { return FButton; }
    // Forces the button hot (it stays hot when the mouse leaves) or lets it go.
    void SetButtonState(bool Hot);

private:
    friend class TDVSmartPopupButton;
    void InvalidateButton();

    TCustomDocView* FDocView;
    int FImageIndex = 0;
    TImageList* FImageList = nullptr;
    int FImageListListener = 0;
    TColor FColor = clWindow;
    TColor FHoverLineColor = clInfoText;
    TColor FLineColor = clHighlight;
    TColor FHoverColor = clInfoBk;
    QPointer<QMenu> FMenu;
    QString FHint;
    TDVSmartPopupButton* FButton = nullptr;
};

class TDVSmartPopupButton : public QWidget
{
public:
    // A child of Parent (the viewer's viewport) showing Properties.
    TDVSmartPopupButton(QWidget* Parent, TDVSmartPopupProperties* Properties);
    ~TDVSmartPopupButton() override;

    TDVSmartPopupProperties* Properties() const { return FProperties; }
    // The item it belongs to, the document holding it and its number there.
    TCustomDVItemInfo* Item = nullptr;
    TCustomDVData* DVData = nullptr;
    int ItemNo = -1;

    bool Hot() const { return FHot; }
    // The mouse came over it (not a simple button: it widens for its arrow or dots) or left it
    // (ignored while it is forced hot).
    void MouseEnter();
    void MouseLeave();
    // Raises the viewer's OnSmartPopupClick, then opens the menu at the bottom-left corner, the
    // button hot while it is open. The handler or the menu may free the button.
    void Click();
    // Leaves its settings, as when they or the viewer let it go; it then draws and does nothing.
    void Detach();
    // Paints the button as it looks now (for tests and screenshots, also painted on screen).
    void PaintTo(QPainter& Painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TDVSmartPopupProperties;
    TDVSmartPopupProperties* FProperties;
    bool FHot = false;
    bool FAlwaysHot = false;
};
