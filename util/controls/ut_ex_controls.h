// The extension bases of the library's controls: notifications as overridable operations, hint colour, mouse tracking, focus frame.
#pragma once

#include "platform/colors.h"
#include "platform/control_message.h"
#include "platform/flag_set.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class TCanvas;

// Asks a control for its hint information (the hint colour); answered with Result 1.
inline constexpr std::uint32_t UtHintShowMessage = UtControlMessageBase + 48;

// The hint information asked for with UtHintShowMessage.
struct THintInfo
{
    TColor HintColor = clDefault;
};

// What every object of the library implements; SupportsUtLib (control_message.h) asks an
// object for it.
class IUtLibObject
{
public:
    static constexpr const char* InterfaceId = "{76942BC0-2A6E-4DC4-BFC9-8E110DB7F601}";
    virtual ~IUtLibObject() = default;
};

// The keys a focused control asks for ahead of focus moves and shortcuts. dcNative stands
// for the toolkit's own answer: while it is in the set, Tab moves the focus and shortcuts
// come first; a control that takes it out gets exactly the keys its codes name.
enum class TDlgCode { dcWantAllKeys, dcWantArrows, dcWantChars, dcButton, dcHasSetSel, dcWantTab, dcNative };
using TDlgCodes = TFlagSet<TDlgCode, std::uint8_t>;

// What the three extension bases (graphic control, custom control, form) share. The
// toolkit's change notifications become the protected operations below, painting goes
// through the platform canvas (Paint), and hints are shown in the control's hint colour.
class TUtExControl : public QWidget, public IUtLibObject
{
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    // Makes the window a control's hints are shown in.
    using THintWindowClass = std::function<QLabel*()>;

    explicit TUtExControl(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TUtExControl() override;

    // The library's name and version.
    QString AboutUtLib() const;

    // clDefault (at creation): the parent's hint colour; clNone: the application's.
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor value) { FHintColor = value; }
    // The colour this control's hints are shown in, with clDefault and clNone resolved.
    TColor ActualHintColor() const;
    bool MouseOver() const { return FMouseOver; }
    // The hint window to show hints in instead of the toolkit's (none by default).
    const THintWindowClass& HintWindowClass() const { return FHintWindowClass; }
    void SetHintWindowClass(THintWindowClass value) { FHintWindowClass = std::move(value); }
    // The keys this control asks for: the toolkit's answer (arrows and characters, with
    // dcNative) after DoGetDlgCode.
    TDlgCodes DialogCodes();

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnParentColorChanged;

protected:
    // OnMouseEnter fires before the control's own reaction, OnMouseLeave after it.
    virtual void MouseEnter();
    virtual void MouseLeave();
    // A key the control may take ahead of the window's shortcuts (the toolkit's shortcut
    // override): true takes it.
    virtual bool WantKey(int key, Qt::KeyboardModifiers shift, const QString& keyText) { return false; }
    // control: the widget that now has the focus in the application (nullptr when none).
    virtual void FocusChanged(QWidget* control) {}
    // Whether the point (control coordinates) belongs to the control; mouse presses and
    // moves elsewhere go on to the parent.
    virtual bool HitTest(int x, int y) { return true; }
    virtual void EnabledChanged() {}
    // The control itself was shown or hidden.
    virtual void VisibleChanged() {}
    // The control came on screen or went off it (with its parent too).
    virtual void ShowingChanged() {}
    virtual void CursorChanged() {}
    // The control's hint text changed, which turns its hints on or off; the parent's: the
    // second one.
    virtual void ShowHintChanged() {}
    virtual void ParentShowHintChanged() {}
    // Offered the keys the control asks for; takes out dcNative to answer on its own.
    virtual void DoGetDlgCode(TDlgCodes& codes) {}
    // Paints the background ahead of Paint; the canvas's state is restored afterwards.
    virtual void EraseBackground(TCanvas& canvas) {}
    virtual void ColorChanged() {}
    virtual void FontChanged() {}
    virtual void TextChanged() {}
    virtual void ParentFontChanged() {}
    // Fires OnParentColorChanged.
    virtual void ParentColorChanged();
    virtual void SystemColorsChanged() {}
    // The window became active or inactive.
    virtual void ActivationChanged() {}
    virtual void BoundsChanged() {}
    virtual void FocusSet() {}
    // next: the widget that gets the focus (nullptr when none does).
    virtual void FocusKilled(QWidget* next) {}
    virtual void ControlsChanged(QObject* control, bool inserting) {}
    virtual void Paint(TCanvas& canvas) {}

    // Stores a new value of a field that the painting shows and repaints; false when unchanged.
    template <class T>
    bool ChangeAndRepaint(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        update();
        return true;
    }

    // The focus frame: two one-pixel rings at the edge, dark blue while focused or under the
    // mouse, else grey outside and the control's colour inside. Off by default.
    bool DotNetHighlighting() const { return FDotNetHighlighting; }
    void SetDotNetHighlighting(bool value);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintFocusFrame(TCanvas& canvas);
    void ShowHint(const QPoint& globalPos);
    // True when the event was one of the extensions' own and has been answered.
    bool HandleExtension(QEvent* event);
    bool HandleDialogKey(QKeyEvent* event);
    void WatchParent();

    THintWindowClass FHintWindowClass;
    std::unique_ptr<QLabel> FHintWindow;
    QPointer<QObject> FWatchedParent;
    QMetaObject::Connection FFocusConnection;

    TColor FHintColor = clDefault;
    bool FMouseOver = false;
    bool FDotNetHighlighting = false;
};

// Base of controls that never take the focus.
class TUtExGraphicControl : public TUtExControl
{
public:
    explicit TUtExGraphicControl(QWidget* parent = nullptr);
};

// Base of controls that can take the focus, with the optional focus frame.
class TUtExCustomControl : public TUtExControl
{
public:
    explicit TUtExCustomControl(QWidget* parent = nullptr);

    using TUtExControl::DotNetHighlighting;
    using TUtExControl::SetDotNetHighlighting;
};
