// The extension bases of the library's controls: notifications as overridable operations, hint colour, mouse tracking, focus frame.
#pragma once

#include "platform/colors.h"

#include <QWidget>

#include <functional>

class TCanvas;

// What the three extension bases (graphic control, custom control, form) share. The
// toolkit's change notifications become the protected operations below, painting goes
// through the platform canvas (Paint), and hints are shown in the control's hint colour.
class TUtExControl : public QWidget
{
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TUtExControl(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // clDefault (at creation): the parent's hint colour; clNone: the application's.
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor value) { FHintColor = value; }
    // The colour this control's hints are shown in, with clDefault and clNone resolved.
    TColor ActualHintColor() const;
    bool MouseOver() const { return FMouseOver; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnParentColorChanged;

protected:
    // OnMouseEnter fires before the control's own reaction, OnMouseLeave after it.
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void EnabledChanged() {}
    virtual void VisibleChanged() {}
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

private:
    void PaintFocusFrame(TCanvas& canvas);
    void ShowHint(const QPoint& globalPos);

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
