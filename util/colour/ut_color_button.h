// A button showing a colour swatch that drops down a palette of colours to choose from.
#pragma once

#include "util/colour/ut_color_dialog.h"
#include "util/colour/ut_drop_button.h"

#include <QStringList>

#include <functional>

class QKeyEvent;
class TUtColorForm;

class TUtColorButton : public TUtCustomDropButton
{
public:
    using TUtColorButtonPaletteShowing = std::function<void(QObject* sender, bool& canShowPalette)>;

    // Black, 42 by 21 pixels, not in the tab order; the palette is made hidden.
    explicit TUtColorButton(QWidget* parent = nullptr);
    ~TUtColorButton() override;

    TColor Color() const { return FColor; }
    // A different colour is stored, reported through OnChange and shown.
    void SetColor(TColor value);
    QString OtherCaption() const { return FOtherCaption; }
    void SetOtherCaption(const QString& value);
    int EdgeWidth() const { return FEdgeWidth; }
    void SetEdgeWidth(int value);
    // True: a press anywhere opens the palette; false: only a press on the arrow.
    bool ButtonShowsPalette() const { return FButtonShowsPalette; }
    void SetButtonShowsPalette(bool value) { FButtonShowsPalette = value; }
    TColorDialogOptions Options() const { return FOptions; }
    void SetOptions(TColorDialogOptions value) { FOptions = value; }
    // The colour dialog's 16 custom colours, "ColorA=RRGGBB" to "ColorP=...".
    const QStringList& CustomColors() const { return FCustomColors; }
    void SetCustomColors(const QStringList& value) { FCustomColors = value; }

    // The palette (owned by the button).
    TUtColorForm& Palette() const { return *FColorForm; }

    TNotifyEvent OnChange;
    // May keep the palette closed by setting canShowPalette to false.
    TUtColorButtonPaletteShowing OnPaletteShowing;

    // Drops the palette down (or closes it when it is shown); without an arrow runs the
    // colour dialog at once. Only for the left button on an enabled button.
    virtual void DropDownPalette(Qt::MouseButton button, const QPoint& at);

    // A press begun on the button ends over the palette, which holds the mouse and keys.
    void PaletteMouseReleased(Qt::MouseButton button);
    void PaletteKeyReleased(QKeyEvent* event);

protected:
    void Paint(TCanvas& canvas) override;
    void Press(Qt::MouseButton button, const QPoint& at) override;
    void Release(Qt::MouseButton button, const QPoint& at) override;
    void FocusKilled(QWidget* next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool IsPaletteWidget(const QWidget* widget) const;

    TUtColorForm* FColorForm;
    bool FIsDown = false;
    QString FOtherCaption;
    QStringList FCustomColors;
    int FEdgeWidth = 4;
    TColor FColor = clBlack;
    bool FButtonShowsPalette = true;
    TColorDialogOptions FOptions;
};
