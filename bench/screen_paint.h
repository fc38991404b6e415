// One screen painted from the middle of a document with PaintTo and, for comparison, by a QTextEdit
// of the same size holding the same content, scrolled to the same place.
#pragma once

#include "richtext/view/format/windowless_data.h"

#include <QTextDocument>

#include <functional>

inline constexpr int SampleScreenWidth = 800;
inline constexpr int SampleScreenHeight = 600;

// A window-less document shown in a window of the screen's size, scrolled to a vertical offset.
class TSampleScrolledDocument : public TDVWindowlessData
{
public:
    using TDVWindowlessData::TDVWindowlessData;
    int VOffs = 0;
    int GetVOffs() const override { return VOffs; }
};

// Scrolls the formatted Doc to its middle and paints that screen Runs times onto a white image;
// then a QTextEdit whose document FillQt fills, scrolled to its middle. Prints the best time of
// each (What names the content) and the ratio; with SaveDir, saves both images there as
// Name_ours.png and Name_qt.png.
void PrintMiddleScreenTimes(TSampleScrolledDocument& Doc, const std::function<void(QTextDocument&)>& FillQt,
    int Runs, const char* What, const char* SaveDir, const char* Name);
