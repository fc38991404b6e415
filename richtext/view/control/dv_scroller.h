// The scrolling window under the viewer: scroll bars in vertical units of VSmallStep pixels, wheel and key scrolling, child controls that keep their true top, and the chosen sub-document.
#pragma once

#include "richtext/model/styles/style_types.h"
#include "richtext/view/control/doc_view_types.h"
#include "richtext/view/data/drop_target.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>

#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class TCanvas;
class TCustomDVData;
class TCustomDVItemInfo;
class TDVMousePanning;

// The vertical range is kept at or below this many units by the choice of VSmallStep.
inline constexpr int DVMaxVScrollUnits = 32000;

// The top an embedded control shows at: its true top (a dynamic property, in client
// coordinates) clamped to -10000..10000, so that no window position overflows.
int DVGetClampedControlTop(int TrueTop);
int DVGetControlTrueTop(const QWidget& Control);
// Whether Control is placed at a true top (a control embedded in a document, or a cell editor).
bool DVHasControlTrueTop(const QWidget& Control);
void DVSetControlTrueTop(QWidget& Control, int TrueTop);
// Places every child control of Parent that has a true top at its clamped top.
void DVPlaceControlsAtTrueTops(QWidget& Parent);

class TDVScroller : public QAbstractScrollArea, public IDVDropTargetOwner
{
public:
    explicit TDVScroller(QWidget* parent = nullptr);
    ~TDVScroller() override;

    // Positions: vertical in units of VSmallStep pixels, horizontal in pixels.
    int VSmallStep() const { return FSmallStep; }
    void SetVSmallStep(int Value) { WriteVSmallStep(Value); }
    int VScrollPos() const { return FVPos; }
    void SetVScrollPos(int Value) { WriteVPos(Value, true); }
    int HScrollPos() const { return FHPos; }
    void SetHScrollPos(int Value) { SetHPos(Value); }
    int VScrollMax() const;
    int HScrollMax() const;
    // The document's width in pixels and height in units, as last reported.
    int AreaWidth() const { return FXSize; }
    int AreaHeight() const { return FYSize; }
    // The last unit of the vertical range (the height in units - 1) and the page in units.
    int VScrollRangeMax() const { return FVScrollMax; }
    int VScrollPage() const { return FVScrollPage; }
    // Scrolls so that pixel y is at the top (integer division by VSmallStep).
    void ScrollTo(int y) { WriteVPos(y / FSmallStep, true); }
    void ScrollToNoRedraw(int y) { WriteVPos(y / FSmallStep, false); }

    bool Tracking() const { return FTracking; }
    void SetTracking(bool Value);
    bool VScrollVisible() const { return FVScrollVisible; }
    void SetVScrollVisible(bool Value);
    // A visible vertical bar stays, disabled, while there is nothing to scroll (the editor's way).
    bool VDisableNoScroll() const { return FVDisableNoScroll; }
    bool HScrollVisible() const { return FHScrollVisible; }
    void SetHScrollVisible(bool Value);
    bool FullRedraw() const { return FFullRedraw; }
    void SetFullRedraw(bool Value) { FFullRedraw = Value; }
    bool NoVScroll() const { return FNoVScroll; }
    void SetNoVScroll(bool Value) { FNoVScroll = Value; }
    // Units per wheel notch at three lines a notch; 0 leaves the wheel unhandled.
    int WheelStep() const { return FWheelStep; }
    void SetWheelStep(int Value) { FWheelStep = Value; }
    // Arrow, page, Home and End keys scroll (the editor turns this off).
    bool KeyboardScroll() const { return FKeyboardScroll; }
    void SetKeyboardScroll(bool Value) { FKeyboardScroll = Value; }
    TDVFrameStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TDVFrameStyle Value);
    TDVBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TDVBiDiMode Value) { WriteBiDiMode(Value); }
    // The single frame in the look of the application's style (true), or in the plain sunken look
    // of classic controls.
    bool UseXPThemes() const { return FUseXPThemes; }
    void SetUseXPThemes(bool Value);
    // True while the control is being destroyed.
    virtual bool Destroying() const { return false; }

    // Makes the control the focus widget of its window when it can take the focus; in a window
    // that is not active it gets the focus once the window is activated.
    void SetFocusSilent();
    // Paints the control and its visible children on Canvas with the control's top-left corner
    // at (X, Y).
    void PaintTo_(TCanvas& Canvas, int X, int Y);

    // The document tells the scroller its size: width in pixels, height in units.
    void UpdateScrollBars(int XS, int YS, bool UpdateH, bool UseDNS);
    virtual void WriteVPos(int Value, bool Redraw);
    virtual void SetHPos(int Value);
    // Moves the child controls with the content.
    void ScrollChildren(int dx, int dy);
    // Runs a scroll bar action as the bar's arrows, page areas, thumb and ends do.
    void VScrollAction(QAbstractSlider::SliderAction Action, int TrackPos = 0);
    void HScrollAction(QAbstractSlider::SliderAction Action, int TrackPos = 0);

    // The sub-document edited in place (a table cell) and its item.
    TCustomDVData* ChosenDVData() const;
    TCustomDVItemInfo* ChosenItem() const { return FChosenItem; }
    void AssignChosenDVData(TCustomDVData* DVData, TCustomDVItemInfo* Item);
    void SilentReplaceChosenDVData(TCustomDVData* DVData);
    void UnassignChosenDVData(TCustomDVData* DVData);
    // The in-place editor of the chosen sub-document (a table cell's open editor), none without one;
    // DestroyInplace frees it.
    virtual TDVScroller* InplaceEditor() const;
    void DestroyInplace();
    // The control or an in-place editor down its chain has the focus.
    bool FocusedEx() const;

    // Panning: a middle-button press on the control pans its PanningTarget (the control itself
    // unless it stands inside another), whose view follows the pointer while the button is held.
    // StartPanning begins it for the presses Source receives; false when the control cannot pan
    // now (not pannable, nothing to scroll, already panning or dragging).
    bool Pannable() const { return FPannable; }
    void SetPannable(bool Value) { FPannable = Value; }
    virtual TDVScroller* PanningTarget() { return this; }
    bool StartPanning(QWidget& Source, QPoint GlobalPos);
    bool Panning() const;

    // The keys as they arrive: OnKeyDown before the control handles a key (setting Key to 0 keeps
    // it from the control), OnKeyPress for each character it types, OnKeyUp when it is released.
    std::function<void(int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QChar& Key)> OnKeyPress;
    std::function<void(int& Key, Qt::KeyboardModifiers Shift)> OnKeyUp;

    // Wheel lines and scroll bar changes are reported here.
    std::function<void()> OnVScrolled;
    std::function<void()> OnHScrolled;
    // Raised when the scroll bars were updated to a new document size.
    std::function<void()> OnResize;

protected:
    virtual void WriteBiDiMode(TDVBiDiMode Value);
    virtual void WriteVSmallStep(int Value);
    virtual void AfterVScroll();
    virtual void AfterHScroll();
    virtual void BeforeScroll() { }
    virtual void ResetScrollPositions();
    virtual void AdjustToClientSize();
    // The client area (the viewport) took a new size, also when the control was first shown:
    // the pages of the bars are measured again for the document size last reported.
    virtual void ClientSizeChanged();
    virtual int GetDefSmallStep() const { return 10; }
    // OnKeyDown, then the scrolling keys; the viewer adds its own after these.
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // Said by KeyDown and KeyPress when the control acted on the key (a key a handler set to 0
    // counts too). A key nobody acted on goes on to the window, so that a dialog's default and
    // cancel buttons get Enter and Esc.
    void KeyUsed() { FKeyUsed = true; }
    // Keys the control takes even when it did not act on them (the editor's typing keys).
    virtual bool WantsKey(int Key, Qt::KeyboardModifiers Shift) const;
    // A character typed (OnKeyPress) and a key released (OnKeyUp). The editor types the
    // characters of a key in a KeyPress of its own, which tells OnKeyPress through this one.
    void KeyPress(QChar& Key);
    virtual void KeyUp(int& Key, Qt::KeyboardModifiers Shift);
    void SetVDisableNoScroll(bool Value);
    // One wheel notch; answers whether the wheel was handled.
    virtual bool DoMouseWheel(bool Down);
    // Drag events go through the drop target, which asks the drag-and-drop hooks of
    // IDVDropTargetOwner: they refuse everything here, and an editor overrides them.

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Called for the viewport's size (the toolkit hands the viewport's resize to its scroll area).
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    // The pixels per vertical unit; 1 until the window is set up, then GetDefSmallStep.
    int FSmallStep = 1;

private:
    void SetBar(QScrollBar* Bar, int Max, int Page, int Pos);
    Qt::ScrollBarPolicy VerticalPolicy() const;
    void ApplyFrame();

    TDVFrameStyle FBorderStyle = TDVFrameStyle::bsNone;
    bool FTracking = true;
    bool FFullRedraw = false;
    bool FVScrollVisible = true;
    bool FVDisableNoScroll = false;
    bool FHScrollVisible = true;
    bool FUpdatingScrollBars = false;
    // Set while the scroller moves its own bars, so that their signals are not taken as user scrolling.
    bool FSettingBars = false;
    int FVScrollMax = 0;
    int FVScrollPage = 0;
    int FHScrollMax = 0;
    int FHScrollPage = 0;
    bool FNoVScroll = false;
    TDVBiDiMode FBiDiMode = dvbdUnspecified;
    bool FUseXPThemes = true;
    int FHPos = 0;
    int FVPos = 0;
    int FXSize = 0;
    int FYSize = 0;
    bool FKeyboardScroll = true;
    bool FKeyUsed = false;
    TCustomDVData* FChosenDVData = nullptr;
    TCustomDVItemInfo* FChosenItem = nullptr;
    int FScrollFactor = 1;
    int FWheelStep = 2;
    TDVDropTarget FDropTarget{*this};
    bool FPannable = true;
    TDVMousePanning* FPanning = nullptr;
};
