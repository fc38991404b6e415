// Header lines of DVF records: the common fields, style numbers through the mappings and against the style sheet, and the tails of background and checkpoint records.
#include "richtext/model/storage/dvf_reader.h"

#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/doc_view_error.h"

namespace {

// The option bits a record carries: dvioSameAsPrev, dvioPageBreakBefore, dvioBR, dvioUnicode.
constexpr std::uint64_t ItemOptionBits = 15;

// With a style sheet the field may be a name or a number; without one only a number can be read.
// NameUsed tells the caller that the number was found in the sheet and must not go through a
// mapping.
bool ReadTextStyleField(const TDVStyle* Sheet, const char*& P, int& StyleNo, bool& NameUsed, bool UTF8)
{
    NameUsed = false;
    return Sheet ? DVFReadTextStyleNo(*Sheet, P, StyleNo, NameUsed, UTF8) : DVFReadInteger(P, StyleNo);
}

bool ReadParaField(const TDVStyle* Sheet, const char*& P, int& ParaNo, bool& NameUsed, bool UTF8)
{
    NameUsed = false;
    return Sheet ? DVFReadParaNo(*Sheet, P, ParaNo, NameUsed, UTF8) : DVFReadInteger(P, ParaNo);
}

// An optional flag field: 0 when the line ends before it.
bool ReadOptionalFlag(const char*& P, bool& Value)
{
    Value = false;
    if (DVFAtLineEnd(P))
        return true;
    int v = 0;
    if (!DVFReadInteger(P, v))
        return false;
    Value = v != 0;
    return true;
}

} // namespace

// Adds to the warnings the document already carries, so several can be reported for one read.
void TDVFReader::Warn(TDVFWarning Warning)
{
    FDoc.SetDVFWarnings(FDoc.GetDVFWarnings() + Warning);
}

// Turns a style number of the stream into one of the sheet, or gives nothing when the record must
// be refused. With the mapping {2, -1} and five styles, 0 becomes 2, while 1 warns and becomes 0
// if unknown styles may go to zero. A number such as 4, beyond the mapping, does the same unless
// FailBeyondMapping is set.
std::optional<int> TDVFReader::CheckStyleNo(
    int No, bool NameUsed, const TDVIntegerList* Mapping, int Count, bool FailBeyondMapping)
{
    const bool toZero = FOptions.Contains(dvfoConvUnknownStylesToZero);
    if (Mapping && !NameUsed) {
        // A merge maps a style it could not match to -1: that is an unknown style as well.
        if (No < Mapping->Count() && Mapping->Get(No) >= 0) {
            No = Mapping->Get(No);
        } else {
            Warn(dvfwConvUnknownStyles);
            if (!toZero || (FailBeyondMapping && No >= Mapping->Count()))
                return std::nullopt;
            No = 0;
        }
    }
    // A negative Count means there is no sheet to check against. With a Count of 0 even style 0
    // does not exist, so converting to zero cannot help.
    if (Count >= 0 && No >= Count) {
        Warn(dvfwConvUnknownStyles);
        if (!toZero || Count == 0)
            return std::nullopt;
        No = 0;
    }
    return No;
}

int TDVFReader::MapListNo(int ListNo)
{
    const TDVIntegerList* mapping = FListMapping->get();
    if (!mapping || ListNo < 0)
        return ListNo;
    if (ListNo < mapping->Count() && mapping->Get(ListNo) >= 0)
        return mapping->Get(ListNo);
    Warn(dvfwConvUnknownStyles);
    return 0;
}

// Corrects Marker.ListNo to a list the sheet has, or to -1 if it has none. The result is a
// different number: the list's place in the stream, given only when it was read as a number and
// lies inside the mapping, otherwise -1.
int TDVFReader::CheckMarkerList(TDVMarkerItemInfo& Marker)
{
    if (Marker.ListNo < 0)
        return -1;
    const TDVIntegerList* mapping = FListMapping->get();
    // Kept before MapListNo overwrites it, because the result is in the stream's numbering.
    const int streamListNo = Marker.ListNo;
    if (!Marker.ListNameUsed)
        Marker.ListNo = MapListNo(Marker.ListNo);
    const TDVStyle* sheet = FDoc.GetDVStyle();
    const int count = sheet ? sheet->ListStyles().Count() : 0;
    if (Marker.ListNo >= count) {
        Warn(dvfwConvUnknownStyles);
        Marker.ListNo = count > 0 ? 0 : -1;
    }
    return !Marker.ListNameUsed && mapping && streamListNo < mapping->Count() ? streamListNo : -1;
}

bool TDVFReader::ParseHeader(const QByteArray& Line)
{
    TDVFHeader& h = FHeader;
    // Clears what the previous record left. Version, SubVersion and UTF8Strings stay, since the
    // version line sets them for the records after it.
    h.DataRead = 0;
    h.AssociatedTextStyleNameUsed = false;
    h.Item.reset();
    h.ClassName.clear();
    h.Name.clear();
    h.ExtraValue = 0;
    h.CheckPointTag = TDVTag();
    const TDVStyle* sheet = FDoc.GetDVStyle();
    const char* p = Line.constData();
    bool styleNameUsed = false;
    if (!ReadTextStyleField(sheet, p, h.StyleNo, styleNameUsed, h.UTF8Strings))
        return false;
    if (h.StyleNo == dvsVersionInfo) {
        h.DataCount = 0;
        if (!DVFReadInteger(p, h.Version) || !DVFReadInteger(p, h.SubVersion))
            return false;
        int utf8 = 0;
        // The third field is optional: a version line without it means strings that are not UTF-8.
        h.UTF8Strings = DVFReadInteger(p, utf8) && utf8 > 0;
        return true;
    }
    bool paraNameUsed = false;
    // A paragraph number of -1 is accepted and skips the style check later; anything lower is
    // refused.
    if (!DVFReadInteger(p, h.DataCount) || h.DataCount < 0
        || !ReadParaField(sheet, p, h.ParaNo, paraNameUsed, h.UTF8Strings) || h.ParaNo < -1)
        return false;
    // The item is created this early so that the options, tag and tail can be read straight into
    // it. It may be null for a style number no item answers to; the common fields are parsed all
    // the same.
    if (h.StyleNo != dvsDocProperty && h.StyleNo != dvsBack && h.StyleNo != dvsCheckpoint) {
        h.Item = DVCreateItemByStyleNo(&FDoc, h.StyleNo);
        if (h.Item)
            h.Item->BeforeLoading(dvlfDVF);
    }
    if (h.Version > 0 && h.SubVersion > 1) {
        int options = 0;
        if (!DVFReadInteger(p, options) || options < 0)
            return false;
        // Bits outside the mask are dropped, not refused: 19 becomes 3.
        if (h.Item)
            h.Item->ItemOptions = TDVItemOptions::FromBits(std::uint64_t(options) & ItemOptionBits);
    }
    TDVTag tag;
    if (!DVFReadInteger(p, h.ReadType) || h.ReadType < 0 || h.ReadType > 3)
        return false;
    // Remembers where the tag starts, so that a tag that failed as a number can be tried again as
    // text.
    const char* tagField = p;
    const bool quotesAllowed = h.Version > 1 || h.SubVersion > 2;
    if (!DVFReadTag(p, FDoc.TagsArePChars(), quotesAllowed, h.UTF8Strings, tag)) {
        // A tag that is text needs a document whose tags are texts: the refusal says so.
        if (TDVTag text; !FDoc.TagsArePChars() && DVFReadTag(tagField, true, quotesAllowed, h.UTF8Strings, text))
            throw EDocViewError("DVF tag \"" + text.StringValue().toStdString()
                + "\" is text, not a number: it reads only into a control whose tags are strings (option dvoTagsArePChars)");
        return false;
    }
    if (h.StyleNo == dvsDocProperty) {
        if (!DVFReadInteger(p, h.ExtraValue))
            return false;
        // 7 is PageParametersRecord. The reset comes with the header, before any line is read, so
        // parameters the record leaves out have defaults and not the document's former values.
        if (h.ExtraValue == 7 && ReplacingAndLoading(dvfoLoadDocProperties))
            if (TDVDocParameters* parameters = FDoc.GetDocParameters(false))
                parameters->Reset();
    }
    if (h.StyleNo == dvsCheckpoint)
        h.CheckPointTag = tag;
    else if (h.Item)
        h.Item->Tag = tag;
    // Must come before the tail is read, so that an item is never asked to read on with a style
    // that is refused.
    if (h.Item && !CheckItemStyles(styleNameUsed, paraNameUsed))
        return false;
    if (h.StyleNo == dvsBack)
        return ReadBackgroundTail(p);
    if (h.StyleNo == dvsCheckpoint)
        return ReadCheckpointTail(p);
    return !h.Item || h.Item->ReadDVFHeaderTail(p, &FDoc, h.UTF8Strings, h.AssociatedTextStyleNameUsed);
}

// Needs FHeader.Item, which ParseHeader checks before the call. Negative style numbers are kinds
// of items and dvsDefStyle is no index, so neither is mapped.
bool TDVFReader::CheckItemStyles(bool StyleNameUsed, bool ParaNameUsed)
{
    TDVFHeader& h = FHeader;
    const TDVStyle* sheet = FDoc.GetDVStyle();
    if (h.StyleNo >= 0 && h.StyleNo != dvsDefStyle) {
        const std::optional<int> styleNo = CheckStyleNo(
            h.StyleNo, StyleNameUsed, FTextMapping->get(), sheet ? sheet->TextStyles().Count() : -1, false);
        if (!styleNo)
            return false;
        h.StyleNo = *styleNo;
        h.Item->StyleNo = *styleNo;
    }
    if (h.ParaNo >= 0) {
        // The last argument makes paragraphs stricter than text: with a mapping of three styles,
        // text style 5 can fall back to 0, but paragraph 5 fails the header.
        const std::optional<int> paraNo = CheckStyleNo(
            h.ParaNo, ParaNameUsed, FParaMapping->get(), sheet ? sheet->ParaStyles().Count() : -1, true);
        if (!paraNo)
            return false;
        h.ParaNo = *paraNo;
    }
    return true;
}

bool TDVFReader::ReadBackgroundTail(const char*& P)
{
    int style = 0, color = 0;
    if (!DVFReadInteger(P, style) || !DVFReadInteger(P, color) || style < 0 || style >= BackgroundStyleCount)
        return false;
    // Both fields are validated before anything is changed. The old image is freed here, so a
    // record without a usable picture line leaves none behind; ReadBackgroundLine assigns the new
    // one.
    if (ReplacingAndLoading(dvfoLoadBack)) {
        if (FParams.Color)
            *FParams.Color = color;
        if (FParams.Background) {
            FParams.Background->Style = TBackgroundStyle(style);
            FParams.Background->FreeImage();
        }
    }
    return true;
}

bool TDVFReader::ReadCheckpointTail(const char*& P)
{
    // The order is that of the line. Either flag may be missing from the end and then reads as
    // false; only a field that is present but no number fails.
    return ReadOptionalFlag(P, FHeader.RaiseEvent) && ReadOptionalFlag(P, FHeader.PersistentCheckpoint);
}
