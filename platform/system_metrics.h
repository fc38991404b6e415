// System measures the components ask for (drag threshold, wheel lines, scroll-bar size, DPI).
#pragma once

struct TSystemMetrics
{
    int DragThreshold = 4;      // pixels the mouse moves before a drag starts
    int WheelScrollLines = 3;   // lines scrolled by one wheel notch
    int ScrollBarSize = 16;     // width of a vertical, height of a horizontal scroll bar
    int BorderWidth = 1;        // a thin border
    int EdgeWidth = 2;          // a three-dimensional edge
    int CheckMarkSize = 13;     // a check box's mark
    int DoubleClickTime = 500;  // milliseconds
    int ScreenPixelsPerInch = 96;

    // Read from the running application (Qt's style hints and the primary screen).
    static TSystemMetrics FromApplication();
    // Fixed values, the same on every machine (tests).
    static TSystemMetrics Fixed() { return TSystemMetrics(); }
};

// The measures in use: the application's on first use unless set otherwise.
const TSystemMetrics& SystemMetrics();
void SetSystemMetrics(const TSystemMetrics& metrics);
