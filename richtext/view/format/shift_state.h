// The keys and mouse buttons held during a mouse event, and whether it is the second press of a double click.
#pragma once

#include "platform/flag_set.h"

#include <Qt>

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TFlagSet<TShiftStateFlag>;

inline TShiftState DVShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons, bool Double = false)
{
    TShiftState s;
    if (Modifiers & Qt::ShiftModifier)
        s.Include(ssShift);
    if (Modifiers & Qt::AltModifier)
        s.Include(ssAlt);
    if (Modifiers & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (Buttons & Qt::LeftButton)
        s.Include(ssLeft);
    if (Buttons & Qt::RightButton)
        s.Include(ssRight);
    if (Buttons & Qt::MiddleButton)
        s.Include(ssMiddle);
    if (Double)
        s.Include(ssDouble);
    return s;
}
