// Cursor numbers as the components use them, a table of custom cursors, and the cursor position.
#pragma once

#include <QCursor>
#include <QPoint>
#include <functional>

class QWidget;

using TCursor = int;

constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The cursor shown for a number: the standard shapes for negative numbers, registered cursors
// for positive ones (the tree registers its split cursors as 62 and 63), the arrow otherwise.
QCursor CursorFor(TCursor cursor);
void RegisterCursor(TCursor cursor, const QCursor& shape);
bool IsCursorRegistered(TCursor cursor);
void SetWidgetCursor(QWidget* widget, TCursor cursor);

// The mouse position in screen coordinates; tests can put a source of their own in place.
QPoint CursorPos();
void SetCursorPosSource(std::function<QPoint()> source);
