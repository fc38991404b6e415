// The bases of non-text items: deletion protection and size queries, full-line items, and rectangle items with alignment, shift and spacing.
#pragma once

#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/items/custom_item_info.h"

#include <QSize>

#include <algorithm>

// The largest size and spacing of a picture, and shift of an item, in pixels a file gives: what
// document XML reads. A file's larger ones are read as this.
inline constexpr int DVMaxPictureLength = 32767;

class TDVNonTextItemInfo : public TCustomDVItemInfo
{
public:
    using TCustomDVItemInfo::TCustomDVItemInfo;
    bool DeleteProtect = false;

    int Height() const { return ReadHeight(); }
    int Width() const { return ReadWidth(); }
    virtual int ReadHeight() const { return 0; }
    virtual int ReadWidth() const { return 0; }
    virtual int GetLeftOverhang() const { return 0; }
    virtual void AdjustInserted(int x, int y, bool adjusty) { }

    void Assign(const TCustomDVItemInfo& Source) override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const override;
    int GetDVFExtraPropertyCount() const override;
    void SaveDVFExtraProperties(QIODevice& Stream) const override;

protected:
    // The header line "%d %d %s %d %d %s %s" of a non-text record.
    void WriteDVFHeader(QIODevice& Stream, TCustomDVData* DVData, int LineCount, int ParaNo, bool ForceSameAsPrev,
        int ReadType) const;
};

class TDVFullLineItemInfo : public TDVNonTextItemInfo
{
public:
    using TDVNonTextItemInfo::TDVNonTextItemInfo;
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
};

class TDVRectItemInfo : public TDVNonTextItemInfo
{
public:
    explicit TDVRectItemInfo(TCustomDVData* DVData);
    // When above 0 the item may be split across printed pages, no piece shorter than this.
    int FMinHeightOnPage = 0;
    TDVVAlign VAlign = dvvaBaseline;
    // Percent of the item's height, or pixels when VShiftAbs.
    int VShift = 0;
    bool VShiftAbs = false;
    // Empty space on every side of the rectangle.
    int Spacing = 1;

    void Assign(const TCustomDVItemInfo& Source) override;
    int GetBorderWidth() const override { return Spacing; }
    int GetBorderHeight() const override { return Spacing; }
    QByteArray SaveDVFHeaderTail(TCustomDVData* DVData) const override;
    // Refuses an alignment outside the enumeration.
    bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed) override;
    int GetDVFExtraPropertyCount() const override;
    void SaveDVFExtraProperties(QIODevice& Stream) const override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const override;

protected:
    // The length of the item's box for an image length Inner, its spacing on both sides: as long
    // as a length read from a file may be, whatever the two add up to.
    int BoxLength(int Inner) const
    {
        return int(std::clamp<long long>((long long)Inner + 2LL * Spacing, -DVMaxItemLength, DVMaxItemLength));
    }

public:
    // Whether printing can draw the item one page slice at a time (its printing draw item may then
    // cut it over pages): items printed through a bitmap draw their slice into it.
    virtual bool PrintsInSlices() const { return GetBoolValueEx(dvbpPrintToBMP, nullptr); }
    // Whether a printed draw item holds the item smaller than its own size on the device (a
    // picture wider than the room of its line, scaled down to it).
    virtual bool PrintedSmaller(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const { return false; }
    // The item's box as a printed smaller draw item holds it (device pixels) and as it is shown
    // (screen pixels): the two its lengths scale between.
    virtual QSize PrintedBox(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const;
    virtual QSize ShownBox() const { return {ReadWidth(), ReadHeight()}; }
    // Lengths of the item (screen pixels) as printed in its draw item, and back: the device's
    // lengths, or scaled down with the whole item where it is printed smaller.
    int PrintedX(int Screen, const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const;
    int PrintedY(int Screen, const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const;
    int ShownY(int Device, const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const;

    // "vertical-align : %d" for a shifted baseline item with a height; else empty.
    QByteArray GetVShiftCSS(const TDVStyle* DVStyle) const;
};

// At the end of a header line: a nul, LF or CR.
bool DVFAtLineEnd(const char* P);
// " align=..." for an alignment other than the baseline (quoted under dvsoXHTML).
QByteArray DVGetHTMLAlignAttr(TDVVAlign VAlign, TDVSaveOptions SaveOptions);
// The paragraph field of an item's DVF header: a number, or the quoted style name under
// dvfoUseStyleNames; -1 when ForceSameAsPrev.
QByteArray DVFItemParaNoToStr(int ParaNo, TCustomDVData* DVData, bool ForceSameAsPrev);
// Options written for an item that is forced to continue the paragraph.
TDVItemOptions DVAdjustOptionsForSameAsPrev(TDVItemOptions Options);
