// User-interface settings kept in the settings file: row colours and the detailed conclusion.
#pragma once

#include "platform/colors.h"

#include <QString>

// The two alternating row colours of the testee list.
struct TUISetting
{
    TColor FirstLineColor = clInfoBk;
    TColor SecondLineColor = clWhite;
};

// Section "Interface" of the settings file: "FirstColor", "SecondColor" (colour
// numbers, decimal) and "IsShowDetailResult" (1 or 0). The constructor only sets the
// defaults; Read takes the file's values, each key falling back to its default.
class TAppSettings
{
public:
    static constexpr TColor DefaultFirstLineColor = clInfoBk; // -16777192
    static constexpr TColor DefaultSecondLineColor = clWhite; // 16777215
    static constexpr bool DefaultIsShowDetailResult = false;

    explicit TAppSettings(const QString& AIniFileName);

    void Read();
    // Writes the three keys; false when the settings file cannot be written.
    bool Write();

    const QString& IniFileName() const { return FIniFileName; }
    TColor FirstLineColor() const { return FUISettings.FirstLineColor; }
    void SetFirstLineColor(TColor color) { FUISettings.FirstLineColor = color; }
    TColor SecondLineColor() const { return FUISettings.SecondLineColor; }
    void SetSecondLineColor(TColor color) { FUISettings.SecondLineColor = color; }
    bool IsShowDetailResult() const { return FIsShowDetailResult; }
    void SetIsShowDetailResult(bool value) { FIsShowDetailResult = value; }

private:
    QString FIniFileName;
    TUISetting FUISettings;
    bool FIsShowDetailResult = DefaultIsShowDetailResult;
};
