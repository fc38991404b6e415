// Owner-drawn radio buttons that show a picture from an image list with a caption above or below it, marking the chosen one with a frame.
#pragma once

#include "platform/application_help.h"
#include "platform/colors.h"

#include <QAbstractButton>
#include <QRect>

#include <functional>

class TCanvas;
class TImageList;

enum TORBTextPosition { orbtpBottom, orbtpTop };

class TDVOfficeRadioButton : public QAbstractButton
{
    Q_OBJECT

public:
    // Sender, canvas, the picture's rectangle inside the frame, DoDefault (true: draw the image too).
    using TORBCustomDrawEvent = std::function<void(TDVOfficeRadioButton*, TCanvas&, const QRect&, bool&)>;

    explicit TDVOfficeRadioButton(QWidget* parent = nullptr);
    ~TDVOfficeRadioButton() override;

    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor Value);
    TColor SelColor() const { return FSelColor; }
    void SetSelColor(TColor Value);
    int SelWidth() const { return FSelWidth; }
    void SetSelWidth(int Value);
    int TextAreaHeight() const { return FTextAreaHeight; }
    void SetTextAreaHeight(int Value);
    bool Disabled3D() const { return FDisabled3D; }
    void SetDisabled3D(bool Value);
    TImageList* Images() const { return FImages; }
    // Not owned; the button lets go of a list that is destroyed.
    void SetImages(TImageList* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool Square() const { return FSquare; }
    void SetSquare(bool Value);
    bool LargeSelection() const { return FLargeSelection; }
    void SetLargeSelection(bool Value);
    TORBTextPosition TextPosition() const { return FTextPosition; }
    void SetTextPosition(TORBTextPosition Value);
    // Kept for the dialogs that set it; the drawing is the platform-neutral one either way.
    bool UseXPThemes() const { return FUseXPThemes; }
    void SetUseXPThemes(bool Value) { FUseXPThemes = Value; }
    // The help topic of the button: its help context is the control's (F1 on the button finds
    // it), the keyword and the type are kept beside it.
    int HelpContext() const;
    void SetHelpContext(int Value);
    QString HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const QString& Value) { FHelpKeyword = Value; }
    THelpType HelpType() const { return FHelpType; }
    void SetHelpType(THelpType Value) { FHelpType = Value; }
    // The button's own background; clDefault (the default) is the background of its parent.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    TORBCustomDrawEvent OnCustomDraw;

    // Paints the whole button into R.
    void DrawButton(TCanvas& Canvas, const QRect& R, bool Focused);

protected:
    // Answers the library's interface query, as the library's own controls do.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void nextCheckState() override;
    // The group's veto over clicks, focus, space and backspace (always allowed alone).
    virtual bool CanAct() const { return true; }

private:
    void Changed(bool Always, bool OnlyWhenChecked = false, bool OnlyWhenDisabled = false);
    QRect ImageRect(const QRect& R, int Th) const;
    void DrawCaption(TCanvas& Canvas, const QRect& R, int Th);

    TColor FColor;
    TColor FFillColor;
    TColor FSelColor;
    int FSelWidth = 2;
    int FTextAreaHeight = 30;
    bool FDisabled3D = true;
    TImageList* FImages = nullptr;
    int FImagesListener = 0;
    int FImageIndex = -1;
    bool FSquare = false;
    bool FLargeSelection = false;
    TORBTextPosition FTextPosition = orbtpBottom;
    bool FUseXPThemes = true;
    QString FHelpKeyword;
    THelpType FHelpType = htContext;
};
