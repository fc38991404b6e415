// A shown window with a colour button, a colour chooser that answers as a test scripts it,
// and the pixels of a painted widget.
#pragma once

#include "util/colour/ut_color_button.h"
#include "util/colour/ut_color_dialog.h"
#include "util/colour/ut_color_form.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Answers every choice with Result, after recording what it was given and running During.
class TFakeColorChooser : public IUtColorChooser
{
public:
    struct TCall
    {
        TColor Color;
        TCustomColors CustomColors;
        TColorDialogOptions Options;
    };

    bool Confirm = true;
    TColor Result = 0x123456;
    // Changes made to the custom colours before answering.
    std::function<void(TCustomColors&)> EditCustomColors;
    std::function<void()> During;
    std::vector<TCall> Calls;

    bool Choose(QWidget* parent, TColor& color, TCustomColors& customColors, TColorDialogOptions options) override;
};

class TColourButtonTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Mouse and keys as the platform delivers them (through the window under the popup's grab).
    void Click(QWidget* widget, QPoint at = QPoint(-1, -1));
    void PressKey(QWidget* widget, Qt::Key key);

    TUtColorForm& Palette() { return Button->Palette(); }

    std::unique_ptr<QWidget> Window;
    TUtColorButton* Button = nullptr;
    TFakeColorChooser Chooser;
    std::unique_ptr<TColorChooserScope> ChooserScope;
    std::vector<TColor> Changes;
};

// The RGB value of a pixel of a widget's picture.
TColor PixelOf(const QImage& image, int x, int y);
