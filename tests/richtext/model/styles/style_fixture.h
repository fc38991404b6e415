// Shared set-up of the style tests: fixed text metrics, fixed system colours, 96 pixels per inch, a white surface.
#pragma once

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/support/random_ids.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// One row of an image: the letter where the pixel has the colour, '.' elsewhere.
inline std::string ImageRow(const QImage& Image, int y, int from, int to, TColor color, char letter = 'X')
{
    std::string s;
    for (int x = from; x < to; ++x)
        s += Image.pixel(x, y) == ToQColor(color).rgb() ? letter : '.';
    return s;
}

class StyleTest : public ::testing::Test
{
protected:
    StyleTest()
    {
        DVSetPixelsPerInchOverride(96);
        Image.fill(Qt::white);
    }
    ~StyleTest() override { DVSetPixelsPerInchOverride(0); }

    // A canvas on the surface that measures with the fixed backend.
    std::unique_ptr<TCanvas> Canvas()
    {
        auto canvas = std::make_unique<TCanvas>(&Image);
        canvas->SetTextBackend(Backend);
        return canvas;
    }
    // One row of the surface: the given letter where the pixel has the colour, '.' elsewhere.
    std::string Row(int y, int from, int to, TColor color, char letter = 'X') const
    {
        return ImageRow(Image, y, from, to, color, letter);
    }
    // One column, top to bottom.
    std::string Column(int x, int from, int to, TColor color) const
    {
        std::string s;
        for (int y = from; y < to; ++y)
            s += Image.pixel(x, y) == ToQColor(color).rgb() ? 'X' : '.';
        return s;
    }

    TSysColorsScope SysColors{TSysColors::Fixed()};
    int NextId = 1000;
    TDVRandomIdScope Ids{[this] { return NextId++; }};
    std::shared_ptr<TFixedTextBackend> Backend = std::make_shared<TFixedTextBackend>();
    TTextBackendScope BackendScope{Backend};
    QImage Image{200, 60, QImage::Format_RGB32};
};

// Screen and device at 96 pixels per inch with a left margin.
inline TDVScreenAndDevice ScreenSaD(int LeftMargin = 0)
{
    TDVScreenAndDevice sad;
    sad.ppixScreen = sad.ppiyScreen = sad.ppixDevice = sad.ppiyDevice = 96;
    sad.LeftMargin = LeftMargin;
    return sad;
}
