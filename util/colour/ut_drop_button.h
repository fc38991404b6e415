// A button face with a drop-down arrow at its right, optionally showing a popup menu on release.
#pragma once

#include "util/controls/ut_ex_controls.h"

class QMenu;

class TUtCustomDropButton : public TUtExCustomControl
{
public:
    // 42 by 21 pixels, arrow area 13 pixels wide.
    explicit TUtCustomDropButton(QWidget* parent = nullptr);

    int ArrowWidth() const { return FArrowWidth; }
    void SetArrowWidth(int value);
    // Shown at the button's lower left corner when a press is released (not owned).
    QMenu* DropDown() const { return FDropDown; }
    void SetDropDown(QMenu* value) { FDropDown = value; }

protected:
    // The arrow area: the client rectangle from width - ArrowWidth to the right edge.
    QRect ArrowRect() const;
    // Whether a mouse button is down on the button.
    bool IsDown() const { return FIsDown; }

    void Paint(TCanvas& canvas) override;
    void EnabledChanged() override { update(); }
    void SystemColorsChanged() override { update(); }
    void BoundsChanged() override { update(); }
    void MouseEnter() override;
    void MouseLeave() override;
    // The press and release the subclasses extend (the press takes the focus).
    virtual void Press(Qt::MouseButton button, const QPoint& at);
    virtual void Release(Qt::MouseButton button, const QPoint& at);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMenu* FDropDown = nullptr;
    bool FIsDown = false;
    int FArrowWidth = 13;
};
