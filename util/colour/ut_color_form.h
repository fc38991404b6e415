// The palette a colour button drops down: 20 colour squares, the other button with the colour dialog, and the custom-colour square.
#pragma once

#include "util/colour/ut_color_dialog.h"
#include "util/controls/ut_forms.h"

#include <QList>

class QToolButton;
class TUtColorButton;
class TUtColorSquare;

// The palette's 20 colours in grid order, four to a row.
extern const TColor PaletteColors[20];

class TUtColorForm : public TUtForm
{
public:
    // A popup window: shown below its owner, hidden again when a colour is picked, on
    // Escape, or when the mouse is pressed outside it (while the colour dialog is closed).
    explicit TUtColorForm(QWidget* owner);
    ~TUtColorForm() override;

    // The control the palette belongs to; a colour button gets the colours picked.
    void SetButton(QWidget* owner);

    // The side of a square in pixels (22 at creation); a new size rebuilds the content.
    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int value);
    TUtColorDialog& ColorDialog() { return FColorDialog; }
    TColor SelectedColor() const { return FSelectedColor; }
    void SetOtherCaption(const QString& caption);

    // The squares in grid order, the other button and the custom-colour square.
    const QList<TUtColorSquare*>& Squares() const { return FSquares; }
    QToolButton* OtherButton() const { return FOtherBtn; }
    TUtColorSquare* CustomSquare() const { return FCS; }
    // The area inside the window's frame that holds the content.
    QWidget* Client() const { return FClient; }

protected:
    // Places the palette under its owner and takes the owner's colour.
    void DoActivate() override;
    void Paint(TCanvas& canvas) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeColorButtons();
    void AdjustFormSize();
    void DoColorClick(QObject* sender);
    void DoColorChange(QObject* sender);
    void OtherBtnClick();
    TUtColorButton* OwnerButton() const;
    void PlaceBelowOwner();
    // The keyboard's choice: squares 0 to 19, 20 the other button, 21 the custom square.
    void SetHotItem(int item);
    void MoveHotItem(int key);
    void ChooseHotItem();

    QWidget* FClient;
    QToolButton* FOtherBtn = nullptr;
    QWidget* FOwner = nullptr;
    bool FCDVisible = false;
    TUtColorSquare* FCS = nullptr;
    int FButtonSize = 22;
    TUtColorDialog FColorDialog;
    TColor FSelectedColor = clBlack;
    QList<TUtColorSquare*> FSquares;
    int FHotItem = -1;
};
