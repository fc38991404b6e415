// Page set-up of a document: size, margins, header and footer positions, orientation, units and zoom, with their DVF lines and RTF words.
#pragma once

#include "platform/printer.h"

#include <QByteArray>
#include <QIODevice>

enum TDVUnits { dvuInches, dvuCentimeters, dvuMillimeters, dvuPicas, dvuPixels, dvuPoints };
inline constexpr int DVUnitsCount = 6;
enum TDVZoomMode { dvzmFullPage, dvzmPageWidth, dvzmCustom };

class TDVDocParameters
{
public:
    TDVDocParameters() { Reset(); }

    long double PageWidth = 0;
    long double PageHeight = 0;
    long double LeftMargin = 0;
    long double RightMargin = 0;
    long double TopMargin = 0;
    long double BottomMargin = 0;
    long double HeaderY = 0;
    long double FooterY = 0;
    TDVUnits Units = dvuInches;
    TPrinterOrientation Orientation = poPortrait;
    int ZoomPercent = 100;
    TDVZoomMode ZoomMode = dvzmCustom;
    bool MirrorMargins = false;

    // Every value to its default: an A4 page in inches.
    void Reset();
    // Portrait, no mirrored margins, the default lengths in the current unit.
    void ResetLayout();
    void ConvertToUnits(TDVUnits AUnits);
    static long double UnitsPerInch(TDVUnits Units);
    // Rounded to the nearest integer (halves to even); std::range_error beyond 32 bits.
    int ToTwips(long double Value) const;
    long double FromTwips(int Value) const;

    bool IsPageWidthStored() const;
    bool IsPageHeightStored() const;
    bool IsLeftMarginStored() const;
    bool IsRightMarginStored() const;
    bool IsTopMarginStored() const;
    bool IsBottomMarginStored() const;
    bool IsHeaderYStored() const;
    bool IsFooterYStored() const;
    bool AreAllValuesDefault() const;
    void Assign(const TDVDocParameters& Source) { *this = Source; }

    // "name=value" lines of the values that differ from their defaults.
    int GetDVFLineCount() const;
    void SaveToDVF(QIODevice& Stream) const;
    // One "name=value" line; lines without "=" and unknown names are ignored. A malformed number
    // raises EConvertError; an enumeration value out of range is refused (false, value unchanged).
    bool ReadProperyFromString(const QByteArray& s);
    // The page words of RTF, then CR LF.
    void SaveToRTF(QIODevice& Stream) const;

private:
    QByteArray DVFText() const;
};
