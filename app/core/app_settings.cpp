/*
 * Carries the row colours and the detail flag between memory and the settings file, with a
 * TIniFile built anew from the stored path for each Read or Write.
 */
#include "app/core/app_settings.h"

#include "platform/ini_file.h"

namespace {
const QString InterfaceSection = QStringLiteral("Interface");
}

TAppSettings::TAppSettings(const QString& AIniFileName)
    : FIniFileName(AIniFileName)
{
}

void TAppSettings::Read()
{
    const TIniFile ini(FIniFileName);
    FUISettings.FirstLineColor = ini.ReadInteger(InterfaceSection, QStringLiteral("FirstColor"), DefaultFirstLineColor);
    FUISettings.SecondLineColor = ini.ReadInteger(InterfaceSection, QStringLiteral("SecondColor"), DefaultSecondLineColor);
    FIsShowDetailResult = ini.ReadBool(InterfaceSection, QStringLiteral("IsShowDetailResult"), DefaultIsShowDetailResult);
}

// The && chain stops at the first failed write, so keys before it may already be in the file.
bool TAppSettings::Write()
{
    TIniFile ini(FIniFileName);
    return ini.WriteInteger(InterfaceSection, QStringLiteral("FirstColor"), FUISettings.FirstLineColor)
        && ini.WriteInteger(InterfaceSection, QStringLiteral("SecondColor"), FUISettings.SecondLineColor)
        && ini.WriteBool(InterfaceSection, QStringLiteral("IsShowDetailResult"), FIsShowDetailResult);
}
