// The colour dialog behind the palette's other button, and the chooser that shows it (replaceable in tests).
#pragma once

#include "platform/colors.h"
#include "platform/flag_set.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QWidget;

enum class TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TFlagSet<TColorDialogOption>;

constexpr int CustomColorCount = 16;
using TCustomColors = std::array<TColor, CustomColorCount>;

// Shows a modal colour choice. color and customColors come in as the starting values and
// go out as the user left them; the answer is whether the choice was confirmed.
class IUtColorChooser
{
public:
    virtual ~IUtColorChooser() = default;
    virtual bool Choose(QWidget* parent, TColor& color, TCustomColors& customColors, TColorDialogOptions options) = 0;
};

// The chooser every colour dialog uses: the toolkit's colour dialog unless replaced.
IUtColorChooser& CurrentColorChooser();

// Replaces the chooser for one scope.
class TColorChooserScope
{
public:
    explicit TColorChooserScope(IUtColorChooser& chooser);
    ~TColorChooserScope();
    TColorChooserScope(const TColorChooserScope&) = delete;
    TColorChooserScope& operator=(const TColorChooserScope&) = delete;

private:
    IUtColorChooser* FSaved;
};

// The custom colours as lines "ColorA=RRGGBB" to "ColorP=..." (six hexadecimal digits of the
// colour value) and back; a missing or unreadable line is white.
TCustomColors CustomColorsFromList(const QStringList& list);
QStringList CustomColorsToList(const TCustomColors& colors);

// The colour dialog: colour, custom colours and options; reports its showing and closing.
class TUtColorDialog
{
public:
    TColor Color = clBlack;
    QStringList CustomColors;
    TColorDialogOptions Options;

    std::function<void()> OnShow;
    std::function<void()> OnClose;

    // Runs the current chooser; confirmed: Color and CustomColors take what was chosen.
    bool Execute(QWidget* parent = nullptr);
};
