/*
 * Stores, copies and saves what non-text items add to the base item, and scales the lengths of
 * rectangle items for printing. Each class handles its own properties and passes the others down
 * to its base. A saved record is a header line, whose tail the concrete item supplies through
 * SaveDVFHeaderTail, followed by extra property lines. The header carries the number of those
 * lines, so a count method and its save method must test the same conditions. The free functions
 * at the end format or test single header fields.
 */
#include "richtext/model/items/rect_item_info.h"

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/styles/style_sheet.h"

void TDVNonTextItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    // A source of another class leaves DeleteProtect as it was, while the base fields are still
    // copied.
    if (const auto* s = dynamic_cast<const TDVNonTextItemInfo*>(&Source))
        DeleteProtect = s->DeleteProtect;
    TCustomDVItemInfo::Assign(Source);
}

bool TDVNonTextItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int Value)
{
    if (Prop != dvepDeleteProtect)
        return TCustomDVItemInfo::SetExtraIntProperty(Prop, Value);
    // Any nonzero value counts as true, so a stored 5 reads back as 1.
    DeleteProtect = Value != 0;
    return true;
}

bool TDVNonTextItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const
{
    if (Prop != dvepDeleteProtect)
        return TCustomDVItemInfo::GetExtraIntProperty(Prop, Value);
    Value = DeleteProtect ? 1 : 0;
    return true;
}

int TDVNonTextItemInfo::GetDVFExtraPropertyCount() const
{
    // Must test the same condition as SaveDVFExtraProperties, or the count in the header would not
    // match the lines that follow it.
    return TCustomDVItemInfo::GetDVFExtraPropertyCount() + (DeleteProtect ? 1 : 0);
}

void TDVNonTextItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    TCustomDVItemInfo::SaveDVFExtraProperties(Stream);
    if (DeleteProtect)
        DVFWriteExtraIntProperty(Stream, dvepDeleteProtect, 1);
}

void TDVNonTextItemInfo::WriteDVFHeader(
    QIODevice& Stream, TCustomDVData* DVData, int LineCount, int ParaNo, bool ForceSameAsPrev, int ReadType) const
{
    // ForceSameAsPrev changes two fields together: the options here and the paragraph number
    // below, which becomes -1.
    const TDVItemOptions options = ForceSameAsPrev ? DVAdjustOptionsForSameAsPrev(ItemOptions) : ItemOptions;
    const bool tagsArePChars = DVData && DVData->TagsArePChars();
    // Only the four lowest option bits reach the file, so bits of 31 would be written as 15.
    DVFWriteLine(Stream,
        QByteArray::number(StyleNo) + ' ' + QByteArray::number(LineCount) + ' '
            + DVFItemParaNoToStr(ParaNo, DVData, ForceSameAsPrev) + ' ' + QByteArray::number(int(options.Bits() & 15))
            + ' ' + QByteArray::number(ReadType) + ' ' + DVFTagToStr(tagsArePChars, Tag) + ' '
            + SaveDVFHeaderTail(DVData));
}

bool TDVFullLineItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    return Prop == dvbpFullWidth || TDVNonTextItemInfo::GetBoolValue(Prop);
}

TDVRectItemInfo::TDVRectItemInfo(TCustomDVData* DVData) : TDVNonTextItemInfo(DVData) { }

void TDVRectItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVRectItemInfo*>(&Source)) {
        FMinHeightOnPage = s->FMinHeightOnPage;
        VAlign = s->VAlign;
        VShift = s->VShift;
        VShiftAbs = s->VShiftAbs;
        Spacing = s->Spacing;
    }
    TDVNonTextItemInfo::Assign(Source);
}

QSize TDVRectItemInfo::PrintedBox(const TDVDrawLineInfo& dli, const TDVScreenAndDevice&) const
{
    return {dli.Width, dli.Height};
}

int TDVRectItemInfo::PrintedX(int Screen, const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const
{
    // An item shown 200 wide and printed 100 wide turns a length of 50 into 25. Otherwise only the
    // resolutions matter.
    return PrintedSmaller(dli, sad) ? MulDiv(Screen, PrintedBox(dli, sad).width(), ShownBox().width())
                                    : DVXToDevice(Screen, sad);
}

int TDVRectItemInfo::PrintedY(int Screen, const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const
{
    return PrintedSmaller(dli, sad) ? MulDiv(Screen, PrintedBox(dli, sad).height(), ShownBox().height())
                                    : DVYToDevice(Screen, sad);
}

int TDVRectItemInfo::ShownY(int Device, const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const
{
    // The inverse of PrintedY, with the two heights swapped.
    return PrintedSmaller(dli, sad) ? MulDiv(Device, ShownBox().height(), PrintedBox(dli, sad).height())
                                    : DVYToScreen(Device, sad);
}

QByteArray TDVRectItemInfo::SaveDVFHeaderTail(TCustomDVData*) const
{
    return QByteArray::number(int(VAlign));
}

bool TDVRectItemInfo::ReadDVFHeaderTail(const char*& P, TCustomDVData*, bool, bool&)
{
    // A header without a tail is valid and means the baseline.
    if (DVFAtLineEnd(P)) {
        VAlign = dvvaBaseline;
        return true;
    }
    int value = 0;
    // The range is tested before the cast, and VAlign keeps its old value when the read fails.
    if (!DVFReadInteger(P, value) || value < 0 || value >= DVVAlignCount)
        return false;
    VAlign = TDVVAlign(value);
    return true;
}

int TDVRectItemInfo::GetDVFExtraPropertyCount() const
{
    // Only values that differ from the defaults are counted: a shift of 20 with spacing 1 adds one
    // line, while spacing 0 adds a line of its own.
    return TDVNonTextItemInfo::GetDVFExtraPropertyCount() + (VShift != 0 ? 1 : 0) + (VShiftAbs ? 1 : 0)
        + (Spacing != 1 ? 1 : 0);
}

void TDVRectItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    TDVNonTextItemInfo::SaveDVFExtraProperties(Stream);
    if (VShift != 0)
        DVFWriteExtraIntProperty(Stream, dvepVShift, VShift);
    if (VShiftAbs)
        DVFWriteExtraIntProperty(Stream, dvepVShiftAbs, 1);
    if (Spacing != 1)
        DVFWriteExtraIntProperty(Stream, dvepSpacing, Spacing);
}

bool TDVRectItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int Value)
{
    switch (Prop) {
    // A shift may go either way, spacing may not: 40000 becomes 32767 for both, but -5 stays -5
    // here and becomes 0 for spacing.
    case dvepVShift: VShift = std::clamp(Value, -DVMaxPictureLength, DVMaxPictureLength); return true;
    case dvepVShiftAbs: VShiftAbs = Value != 0; return true;
    case dvepSpacing: Spacing = std::clamp(Value, 0, DVMaxPictureLength); return true;
    default: return TDVNonTextItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TDVRectItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const
{
    switch (Prop) {
    case dvepVShift: Value = VShift; return true;
    case dvepVShiftAbs: Value = VShiftAbs ? 1 : 0; return true;
    case dvepSpacing: Value = Spacing; return true;
    default: return TDVNonTextItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

QByteArray TDVRectItemInfo::GetVShiftCSS(const TDVStyle* DVStyle) const
{
    const int height = GetImageHeight(DVStyle);
    if (VShift == 0 || height == 0 || VAlign != dvvaBaseline)
        return {};
    // A percentage is turned into pixels: a height of 50 with a shift of 20 gives 10.
    return "vertical-align : " + QByteArray::number(VShiftAbs ? VShift : MulDiv(height, VShift, 100));
}

bool DVFAtLineEnd(const char* P)
{
    return *P == 0 || *P == '\n' || *P == '\r';
}

QByteArray DVGetHTMLAlignAttr(TDVVAlign VAlign, TDVSaveOptions SaveOptions)
{
    static const char* const names[] = {"", "middle", "abstop", "absbottom", "absmiddle"};
    // The range test also guards the array index. The names are looked up by enumeration value, so
    // their order must follow it.
    if (VAlign == dvvaBaseline || int(VAlign) < 0 || int(VAlign) >= DVVAlignCount)
        return {};
    return " align=" + DVHTMLStrAttrValue(names[VAlign], SaveOptions);
}

QByteArray DVFItemParaNoToStr(int ParaNo, TCustomDVData* DVData, bool ForceSameAsPrev)
{
    // Settled before the style lookup, so a forced continuation is passed on as -1 in both forms.
    const int no = ForceSameAsPrev ? -1 : ParaNo;
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    if (!style)
        return QByteArray::number(no);
    return DVFParaNoToStr(*style, DVData->GetDVFOptions().Contains(dvfoUseStyleNames), no);
}

TDVItemOptions DVAdjustOptionsForSameAsPrev(TDVItemOptions Options)
{
    // Both break options are removed as the continuation is added, so the record does not ask for
    // a break and a continuation at once.
    return Options.Exclude(dvioPageBreakBefore).Exclude(dvioBR).Include(dvioSameAsPrev);
}
