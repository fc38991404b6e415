// A clickable colour square: the palette's cells.
#pragma once

#include "platform/border_style.h"
#include "util/controls/ut_ex_controls.h"

#include <functional>

class TUtColorSquare : public TUtExGraphicControl
{
public:
    using TUtColorClickEvent =
        std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, TColor color)>;

    // 18 by 18 pixels, white, single border.
    explicit TUtColorSquare(QWidget* parent = nullptr);

    TColor Color() const { return FColor; }
    // A different colour fires OnChange and repaints.
    void SetColor(TColor value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // Drawn as under the mouse: the palette's keyboard choice.
    bool Highlighted() const { return FHighlighted; }
    void SetHighlighted(bool value);

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // After a mouse button is released over the square: the button, the keys held, the colour.
    TUtColorClickEvent OnColorClick;

protected:
    void Paint(TCanvas& canvas) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void EnabledChanged() override { update(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool FInside = false;
    bool FHighlighted = false;
    bool FPressed = false;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    TColor FColor = clWhite;
};
