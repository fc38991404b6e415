// Writing a document, its selection or a printed page as DVF: the document records, text records of consecutive text items, items' own records, partial items and checkpoints.
#include "richtext/model/document/custom_dv_data.h"

#include "platform/event_guard.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/storage/dvf_pictures.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/storage/dvf_bytes.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/storage/style_stream.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"
#include "platform/whole_file.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <cstring>
#include <utility>

namespace {

// The name written before a stored style collection.
constexpr char StyleSheetName[] = "DVStyle";
// Records are collected and handed to the stream in pieces of about this size.
constexpr qsizetype FlushSize = 0x10000;

// Whether raw UTF-16 text holds the code unit U+2029.
bool HasParagraphSeparator(const QByteArray& Text)
{
    const char* data = Text.constData();
    const char* end = data + Text.size();
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, 0x29, size_t(end - p)))); ++p)
        if ((p - data) % 2 == 0 && p + 1 < end && p[1] == 0x20)
            return true;
    return false;
}

// Tags that are written alike: an empty string tag is stored as no tag at all.
bool SameStoredTag(const TDVTag& A, const TDVTag& B, bool TagsArePChars)
{
    if (!TagsArePChars)
        return A.IntValue() == B.IntValue();
    return A.StringValue() == B.StringValue();
}

void AppendNumber(QByteArray& Out, long long Value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, Value);
    Out.append(digits, result.ptr - digits);
}

class TDVFWriter
{
public:
    TDVFWriter(TCustomDVData& Doc, QIODevice& Stream, TDVFSaveScope Scope);
    // Raises what the stream or an item raises; what was complete is in the stream.
    bool Write(TColor Color, TDVBackground* Background, TDVLayoutInfo* Layout);
    void Flush();

private:
    void WriteDocumentRecords();
    void WriteBackground(TColor Color, TDVBackground* Background);
    void WriteStyleRecord(TDocumentRecordKind Kind, const TCustomDVInfos& Styles);
    void WriteDocumentHeader(int Count, int ReadType, TDocumentRecordKind Kind);
    void FillPageLayout(TDVLayoutInfo& Layout);
    // The numbering up to the last marker before the page's first item, so that the page's markers
    // show their parents' numbers.
    void WriteMarkerState(int StartItemNo);
    void WriteLayout(const TDVLayoutInfo& Layout);
    void WriteItems();
    void WalkItems(const TDVFSaveLimits& Limits);
    void FinishWalk(const TDVFSaveLimits& Limits);
    bool CanJoinRecord(int ItemNo) const;
    void FlushRecord();
    // The line that carries a text: as it is, or, when its own form cannot carry it, as
    // hexadecimal UTF-16.
    struct TTextLine
    {
        QByteArray Bytes;
        bool Unicode;
        bool Hex;
    };
    TTextLine LineOf(const QByteArray& Text, bool Unicode, int CodePage) const;
    bool NeedsOwnRecord(const TCustomDVItemInfo& Item) const;
    void WriteTextHeader(
        int StyleNo, int Count, int ParaNo, TDVItemOptions Options, const TDVTag& Tag, const QString& Hint, bool Hex);
    void WriteTextLine(const TTextLine& Line);
    void WriteNonText(int ItemNo, int ParaNo, TDVMultiDrawItemPart* Part);
    void WritePartial(int ItemNo, int StartOffs, int EndOffs);
    void WriteCheckpoint(const TDVCPInfo& CP);
    // An item with an associated text style that stands in for typing at a selection's edge.
    bool IsLabelLike(int ItemNo) const;
    int AssociatedStyle(const TCustomDVItemInfo& Item) const;
    // The paragraph field of an item that starts a record: -1 when it continues the line, except
    // for the first item of a page.
    int RecordParaNo(int ItemNo, int StartItemNo) const;

    TCustomDVData& FDoc;
    QIODevice& FStream;
    TDVFSaveScope FScope;
    const TDVStyle* FSheet;
    TDVFOptions FOptions;
    bool FBinary;
    bool FTagsArePChars;
    QByteArray FOut;
    // The text record being collected: its first item, how many items, its paragraph field.
    int FRecordFirst = 0;
    int FRecordCount = 0;
    int FRecordParaNo = 0;
    // The record's first item needs a line form of its own and takes no other items.
    bool FRecordAlone = false;
    // Set after a list marker was written in front of a selection: the next item continues its line.
    bool FContinueLine = false;
    // The start item when the walk wrote it as a partial item.
    int FPartialStart = -1;
};

TDVFWriter::TDVFWriter(TCustomDVData& Doc, QIODevice& Stream, TDVFSaveScope Scope)
    : FDoc(Doc), FStream(Stream), FScope(Scope), FSheet(Doc.GetDVStyle()), FOptions(Doc.GetDVFOptions()),
      FBinary(FOptions.Contains(dvfoSaveBinary)), FTagsArePChars(Doc.TagsArePChars())
{
}

void TDVFWriter::Flush()
{
    if (FOut.isEmpty())
        return;
    const QByteArray out = std::exchange(FOut, QByteArray());
    if (FStream.write(out) != out.size())
        throw EStreamError("Stream write error");
}

bool TDVFWriter::Write(TColor Color, TDVBackground* Background, TDVLayoutInfo* Layout)
{
    if (FDoc.ItemCount() == 0)
        return true;
    FOut += "-8 1 3 1\r\n";
    if (FScope != dvfss_Selection && FOptions.Contains(dvfoSaveBack))
        WriteBackground(Color, Background);
    if (FDoc.GetFlags().Contains(dvflRoot) || FScope == dvfss_Selection)
        WriteDocumentRecords();
    if (FScope == dvfss_Page && Layout)
        FillPageLayout(*Layout);
    if (FScope != dvfss_Selection && FOptions.Contains(dvfoSaveLayout) && Layout)
        WriteLayout(*Layout);
    if (FScope == dvfss_Selection)
        if (TCustomDVData* chosen = FDoc.GetChosenDVData()) {
            Flush();
            return chosen->SaveDVFToStreamEx(FStream, dvfss_Selection, clNone, nullptr, nullptr);
        }
    WriteItems();
    Flush();
    return true;
}

void TDVFWriter::WriteBackground(TColor Color, TDVBackground* Background)
{
    const int style = Background ? int(Background->Style) : int(bsNoBitmap);
    const TDVGraphic* picture = Background ? Background->Bitmap() : nullptr;
    FOut += "-7 ";
    if (!picture || picture->Empty() || style == bsNoBitmap) {
        FOut += "0 -1 0 0 0 ";
    } else {
        FOut += FBinary ? "2 0 0 2 0 " : "2 0 0 0 0 ";
    }
    AppendNumber(FOut, style);
    FOut += ' ';
    AppendNumber(FOut, Color);
    FOut += "\r\n";
    if (!picture || picture->Empty() || style == bsNoBitmap)
        return;
    FOut += picture->ClassName().toLatin1() + "\r\n";
    if (FBinary) {
        const QByteArray data = DVGraphicStreamForm(*picture);
        DVFAppendInt32(FOut, std::int32_t(data.size()));
        FOut += data;
    } else {
        FOut += DVFSavePictureHex(*picture) + "\r\n";
    }
}

void TDVFWriter::WriteDocumentHeader(int Count, int ReadType, TDocumentRecordKind Kind)
{
    FOut += "-9 ";
    AppendNumber(FOut, Count);
    FOut += " 0 0 ";
    AppendNumber(FOut, ReadType);
    FOut += " 0 ";
    AppendNumber(FOut, Kind);
    FOut += "\r\n";
}

void TDVFWriter::WriteStyleRecord(TDocumentRecordKind Kind, const TCustomDVInfos& Styles)
{
    WriteDocumentHeader(2, FBinary ? 2 : 0, Kind);
    FOut += StyleSheetName;
    FOut += "\r\n";
    const QByteArray collection = DVStyleCollectionToBytes(Styles);
    if (FBinary) {
        DVFAppendInt32(FOut, std::int32_t(collection.size()));
        FOut += collection;
    } else {
        FOut += DVFBytesToHex(collection) + "\r\n";
    }
}

void TDVFWriter::WriteDocumentRecords()
{
    const bool ownRoot = FDoc.GetRootData() == &FDoc;
    if (FSheet && FOptions.Contains(dvfoSaveTextStyles))
        WriteStyleRecord(TextStylesRecord, FSheet->TextStyles());
    if (FSheet && FOptions.Contains(dvfoSaveParaStyles) && ownRoot) {
        WriteStyleRecord(ParaStylesRecord, FSheet->ParaStyles());
        WriteStyleRecord(ListStylesRecord, FSheet->ListStyles());
    }
    if (!FOptions.Contains(dvfoSaveDocProperties) || FScope == dvfss_Page)
        return;
    TCustomDVData* root = FDoc.GetAbsoluteRootData();
    const QStringList* properties = root ? root->GetDocProperties() : nullptr;
    if (properties && !properties->isEmpty()) {
        WriteDocumentHeader(int(properties->size()), 0, DocPropertiesRecord);
        for (const QString& property : *properties)
            FOut += DVFEncodeString(property) + "\r\n";
    }
    const TDVDocParameters* parameters = FDoc.GetDocParameters(false);
    WriteDocumentHeader(parameters ? parameters->GetDVFLineCount() : 0, 0, PageParametersRecord);
    if (parameters) {
        Flush();
        parameters->SaveToDVF(FStream);
    }
}

void TDVFWriter::FillPageLayout(TDVLayoutInfo& Layout)
{
    const TDVFSaveLimits limits = FDoc.DVFGetLimits(FScope);
    if (limits.StartItemNo < 0 || limits.EndItemNo < limits.StartItemNo)
        return;
    const int first = limits.StartItemNo, last = limits.EndItemNo;
    const bool firstAborted = limits.StartOffs > FDoc.GetOffsBeforeItem(first) || !FDoc.IsParaStart(first);
    Layout.FirstParaAborted = firstAborted ? 1 : 0;
    if (firstAborted) {
        int listNo = -1, level = 0, startFrom = 0;
        bool useStartFrom = false;
        const int marker = FDoc.GetListMarkerInfo(first, listNo, level, startFrom, useStartFrom);
        if (marker >= 0 && marker != first) {
            Layout.FirstMarkerListNo = listNo;
            Layout.FirstMarkerLevel = level;
        }
    }
    const bool lastAborted = limits.EndOffs < FDoc.GetOffsAfterItem(last)
        || (last + 1 < FDoc.ItemCount() && !FDoc.IsParaStart(last + 1));
    Layout.LastParaAborted = lastAborted ? 1 : 0;
    if (FDoc.GetRootData() == &FDoc && first > 0)
        WriteMarkerState(first);
}

void TDVFWriter::WriteMarkerState(int StartItemNo)
{
    // The last marker before the part: the state the part's lists continue from.
    const TDVMarkerList* list = FDoc.GetMarkers(false);
    const int index = list ? FDoc.MarkerListPlace(StartItemNo) - 1 : -1;
    if (index < 0)
        return;
    WriteDocumentHeader(2, FBinary ? 2 : 0, MarkerStateRecord);
    FOut += "\r\n";
    Flush();
    if (FBinary)
        list->SaveToStream(FStream, index + 1, true);
    else
        list->SaveTextToStream(FStream, index + 1);
}

void TDVFWriter::WriteLayout(const TDVLayoutInfo& Layout)
{
    const bool pageInfoOnly = FDoc.GetRootData() != &FDoc;
    WriteDocumentHeader(2, FBinary ? 2 : 0, LayoutRecord);
    FOut += "\r\n";
    const QByteArray block = Layout.Bytes(pageInfoOnly);
    if (FBinary) {
        DVFAppendInt32(FOut, std::int32_t(block.size()));
        FOut += block;
    } else {
        FOut += DVFBytesToHex(block) + "\r\n";
    }
}

int TDVFWriter::AssociatedStyle(const TCustomDVItemInfo& Item) const
{
    return FDoc.GetActualStyle2(Item.AssociatedTextStyleNo(), Item.ParaNo);
}

bool TDVFWriter::IsLabelLike(int ItemNo) const
{
    const TCustomDVItemInfo* item = FDoc.GetItem(ItemNo);
    return FScope == dvfss_Selection && item->StyleNo < 0 && item->AssociatedTextStyleNo() >= 0
        && item->GetBoolValue(dvbpSwitchToAssStyleNo);
}

int TDVFWriter::RecordParaNo(int ItemNo, int StartItemNo) const
{
    const TCustomDVItemInfo* item = FDoc.GetItem(ItemNo);
    const bool firstOfPage = FScope == dvfss_Page && ItemNo == StartItemNo;
    return item->SameAsPrev() && !firstOfPage ? -1 : item->ParaNo;
}

void TDVFWriter::WriteItems()
{
    TDVFSaveLimits limits = FDoc.DVFGetLimits(FScope);
    if (limits.SelectedItem) {
        const int itemNo = FDoc.GetItemNo(limits.SelectedItem);
        Flush();
        limits.SelectedItem->SaveDVFSelection(FStream, &FDoc, itemNo, limits.SelectedItem->ParaNo);
        return;
    }
    if (limits.StartItemNo < 0 || limits.EndItemNo < limits.StartItemNo)
        return;
    // A selection right behind a list marker starts with the item after it, as one from the start
    // of that item does: inside the marker's paragraph.
    if (FScope == dvfss_Selection && !limits.StartPart && limits.StartItemNo < limits.EndItemNo
        && FDoc.GetItem(limits.StartItemNo)->StyleNo == dvsListMarker
        && limits.StartOffs >= FDoc.GetOffsAfterItem(limits.StartItemNo)) {
        ++limits.StartItemNo;
        limits.StartOffs = FDoc.GetOffsBeforeItem(limits.StartItemNo);
    }
    const int start = limits.StartItemNo;
    if (start == limits.EndItemNo
        && (limits.StartOffs > FDoc.GetOffsBeforeItem(start) || limits.EndOffs < FDoc.GetOffsAfterItem(start))) {
        if (FDoc.GetItem(start)->StyleNo >= 0 || IsLabelLike(start))
            WritePartial(start, limits.StartOffs, limits.EndOffs);
        return;
    }
    if (limits.StartPart) {
        WriteNonText(start, FDoc.GetItem(start)->ParaNo, limits.StartPart);
        if (start == limits.EndItemNo)
            return;
        limits.StartItemNo = start + 1;
        limits.StartOffs = FDoc.GetOffsBeforeItem(start + 1);
    } else if (FScope == dvfss_Selection) {
        const int first = FDoc.GetFirstParaItem(start);
        if (first != start && FDoc.GetItem(first)->StyleNo == dvsListMarker) {
            WriteNonText(first, FDoc.GetItem(first)->ParaNo, nullptr);
            FContinueLine = true;
        }
    }
    const int held = limits.EndPart ? limits.EndItemNo : -1;
    if (held >= 0) {
        limits.EndItemNo = held - 1;
        limits.EndOffs = limits.EndItemNo >= 0 ? FDoc.GetOffsAfterItem(limits.EndItemNo) : 0;
    }
    if (limits.EndItemNo >= limits.StartItemNo) {
        WalkItems(limits);
        FinishWalk(limits);
    }
    if (held >= 0)
        WriteNonText(held, RecordParaNo(held, start), limits.EndPart);
}

void TDVFWriter::WalkItems(const TDVFSaveLimits& Limits)
{
    const int start = Limits.StartItemNo, last = Limits.EndItemNo;
    for (int i = start; i <= last; ++i) {
        const TCustomDVItemInfo* item = FDoc.GetItem(i);
        const bool text = item->StyleNo >= 0;
        if (i == start && Limits.StartOffs > FDoc.GetOffsBeforeItem(i)) {
            // A non-text item the range starts behind is passed over, unless typing there takes
            // its text style, or it ends the line of the list marker written for its paragraph:
            // the marker keeps an empty line, as behind a text item.
            const bool endsLine = i + 1 >= FDoc.ItemCount() || FDoc.IsFromNewLine(i + 1);
            if (text || (endsLine && (IsLabelLike(i) || FContinueLine))) {
                WritePartial(i, Limits.StartOffs, i == last ? Limits.EndOffs : FDoc.GetOffsAfterItem(i));
                FPartialStart = i;
            }
            continue;
        }
        if (i == start && text && FScope == dvfss_Page) {
            WritePartial(i, Limits.StartOffs, i == last ? Limits.EndOffs : FDoc.GetOffsAfterItem(i));
            FPartialStart = i;
            continue;
        }
        if (text && CanJoinRecord(i)) {
            ++FRecordCount;
            continue;
        }
        FlushRecord();
        const int paraNo = RecordParaNo(i, start);
        if (text) {
            FRecordFirst = i;
            FRecordCount = 1;
            FRecordParaNo = paraNo;
            FRecordAlone = NeedsOwnRecord(*item);
        } else if (i != last || Limits.EndOffs >= 1) {
            WriteNonText(i, paraNo, nullptr);
        }
    }
}

void TDVFWriter::FinishWalk(const TDVFSaveLimits& Limits)
{
    const int last = Limits.EndItemNo;
    const TCustomDVItemInfo* item = FDoc.GetItem(last);
    if (last != FPartialStart) {
        if (IsLabelLike(last) && Limits.EndOffs <= FDoc.GetOffsBeforeItem(last) && FDoc.IsFromNewLine(last)) {
            FlushRecord();
            WritePartial(last, 0, 0);
            return;
        }
        if (item->StyleNo >= 0 && Limits.EndOffs < FDoc.GetOffsAfterItem(last)) {
            if (FRecordCount > 0 && FRecordFirst + FRecordCount - 1 == last)
                --FRecordCount;
            FlushRecord();
            // Nothing of an item that continues a line: the range ends with the item before it.
            // An item that starts a paragraph or a line still carries that start.
            if (Limits.EndOffs > FDoc.GetOffsBeforeItem(last) || FDoc.IsFromNewLine(last))
                WritePartial(last, FDoc.GetOffsBeforeItem(last), Limits.EndOffs);
            return;
        }
    }
    FlushRecord();
    // A checkpoint that waits for the next item travels after the document's last item.
    if (last == FDoc.ItemCount() - 1 && Limits.EndOffs >= FDoc.GetOffsAfterItem(last) && FDoc.NotAddedCP)
        WriteCheckpoint(*FDoc.NotAddedCP);
}

bool TDVFWriter::CanJoinRecord(int ItemNo) const
{
    if (FRecordCount == 0)
        return false;
    const TCustomDVItemInfo* item = FDoc.GetItem(ItemNo);
    const TCustomDVItemInfo* first = FDoc.GetItem(FRecordFirst);
    return !item->SameAsPrev() && !item->Checkpoint && item->StyleNo == first->StyleNo && item->ParaNo == FRecordParaNo
        && (item->ItemOptions.Bits() & 15) == (first->ItemOptions.Bits() & 15)
        && SameStoredTag(item->Tag, first->Tag, FTagsArePChars) && item->Hint == first->Hint && !FRecordAlone
        && !NeedsOwnRecord(*item);
}

TDVFWriter::TTextLine TDVFWriter::LineOf(const QByteArray& Text, bool Unicode, int CodePage) const
{
    if (Unicode) {
        // Raw UTF-16 lines end at U+2029: text that holds one goes as hexadecimal.
        return {Text, true, !FBinary || HasParagraphSeparator(Text)};
    }
    // 8-bit lines end at CR, LF or a zero byte: such text goes as UTF-16, which a reader turns back
    // into the 8-bit text of the item's style.
    if (Text.contains('\r') || Text.contains('\n') || Text.contains('\0'))
        return {DVUAnsiToRaw(CodePage, Text), true, true};
    return {Text, false, false};
}

bool TDVFWriter::NeedsOwnRecord(const TCustomDVItemInfo& Item) const
{
    const bool unicode = Item.ItemOptions.Contains(dvioUnicode);
    const TTextLine line = LineOf(Item.ItemText, unicode, 0);
    return line.Unicode != unicode || line.Hex != (unicode && !FBinary);
}

void TDVFWriter::WriteTextHeader(
    int StyleNo, int Count, int ParaNo, TDVItemOptions Options, const TDVTag& Tag, const QString& Hint, bool Hex)
{
    const bool useNames = FOptions.Contains(dvfoUseStyleNames);
    if (FSheet)
        FOut += DVFTextStyleNoToStr(*FSheet, useNames, StyleNo);
    else
        AppendNumber(FOut, StyleNo);
    FOut += ' ';
    AppendNumber(FOut, Count);
    FOut += ' ';
    if (FSheet && useNames)
        FOut += DVFParaNoToStr(*FSheet, true, ParaNo);
    else
        AppendNumber(FOut, ParaNo);
    FOut += ' ';
    AppendNumber(FOut, static_cast<long long>(Options.Bits() & 15));
    FOut += Hex ? " 3 " : " 0 ";
    FOut += DVFTagToStr(FTagsArePChars, Tag);
    if (!Hint.isEmpty())
        FOut += ' ' + DVFTagToStr(true, TDVTag::FromString(Hint));
    FOut += "\r\n";
}

void TDVFWriter::WriteTextLine(const TTextLine& Line)
{
    if (Line.Hex) {
        FOut += DVFBytesToHex(Line.Bytes);
        FOut += "\r\n";
    } else if (Line.Unicode) {
        FOut += Line.Bytes;
        FOut += "\x29\x20";
    } else {
        FOut += Line.Bytes;
        FOut += "\r\n";
    }
}

void TDVFWriter::FlushRecord()
{
    if (FRecordCount == 0)
        return;
    int first = FRecordFirst, count = FRecordCount;
    FRecordCount = 0;
    const TCustomDVItemInfo* item = FDoc.GetItem(first);
    const bool unicode = item->ItemOptions.Contains(dvioUnicode);
    const int codePage = FDoc.GetItemCodePage(first);
    if (item->Checkpoint)
        WriteCheckpoint(*item->Checkpoint);
    if (FContinueLine) {
        FContinueLine = false;
        const TTextLine line = LineOf(item->ItemText, unicode, codePage);
        WriteTextHeader(item->StyleNo, 1, -1, DVAdjustOptionsForSameAsPrev(item->ItemOptions).Set(dvioUnicode, line.Unicode),
            item->Tag, QString(), line.Hex);
        WriteTextLine(line);
        ++first;
        --count;
    }
    if (count > 0) {
        item = FDoc.GetItem(first);
        // The items of a record share their form: an item whose text needs another one is alone.
        const TTextLine line = LineOf(item->ItemText, unicode, codePage);
        WriteTextHeader(item->StyleNo, count, FRecordParaNo, TDVItemOptions(item->ItemOptions).Set(dvioUnicode, line.Unicode),
            item->Tag, item->Hint, line.Hex);
        WriteTextLine(line);
        for (int i = first + 1; i < first + count; ++i)
            WriteTextLine(LineOf(FDoc.GetItem(i)->ItemText, unicode, codePage));
    }
    if (FOut.size() >= FlushSize)
        Flush();
}

void TDVFWriter::WritePartial(int ItemNo, int StartOffs, int EndOffs)
{
    const TCustomDVItemInfo* item = FDoc.GetItem(ItemNo);
    const bool text = item->StyleNo >= 0;
    // Behind a non-text item: its text style, or the paragraph's default one when it has none.
    int styleNo = text ? item->StyleNo : AssociatedStyle(*item);
    if (styleNo < 0)
        styleNo = FDoc.GetActualStyle2(dvsDefStyle, item->ParaNo);
    const bool unicode = text ? item->ItemOptions.Contains(dvioUnicode) : DVIsUnicodeStyle(FSheet, styleNo);
    const bool fromStart = StartOffs <= FDoc.GetOffsBeforeItem(ItemNo);
    const int paraNo = (fromStart && FDoc.IsFromNewLine(ItemNo)) || FScope == dvfss_Page ? item->ParaNo : -1;
    if (fromStart && item->Checkpoint)
        WriteCheckpoint(*item->Checkpoint);
    QByteArray part;
    if (text) {
        const int unit = unicode ? 2 : 1;
        const qsizetype from = qsizetype(std::max(StartOffs - 1, 0)) * unit;
        const qsizetype to = std::min(qsizetype(std::max(EndOffs - 1, 0)) * unit, item->ItemText.size());
        part = item->ItemText.mid(from, std::max<qsizetype>(to - from, 0));
    }
    const TTextLine line = LineOf(part, unicode, FDoc.GetStyleCodePage(styleNo));
    const TDVItemOptions options = TDVItemOptions::FromBits(item->ItemOptions.Bits() & 15).Set(dvioUnicode, line.Unicode);
    WriteTextHeader(styleNo, 1, paraNo, options, text ? item->Tag : TDVTag(), text ? item->Hint : QString(), line.Hex);
    WriteTextLine(line);
    FContinueLine = false;
}

void TDVFWriter::WriteNonText(int ItemNo, int ParaNo, TDVMultiDrawItemPart* Part)
{
    TCustomDVItemInfo* item = FDoc.GetItem(ItemNo);
    if (item->Checkpoint)
        WriteCheckpoint(*item->Checkpoint);
    Flush();
    // A page's markers start at the numbers they show in the whole document.
    auto* marker = FScope == dvfss_Page || FScope == dvfss_FullInPage ? dynamic_cast<TDVMarkerItemInfo*>(item) : nullptr;
    const bool reset = marker && marker->Reset;
    const int startFrom = marker ? marker->StartFrom : 0;
    const auto restore = OnScopeExit([&] {
        if (marker) {
            marker->Reset = reset;
            marker->StartFrom = startFrom;
        }
    });
    if (marker) {
        marker->Reset = true;
        marker->StartFrom = marker->Counter;
    }
    item->SaveDVF(FStream, &FDoc, ItemNo, ParaNo, item->ItemText, Part, FContinueLine);
    FContinueLine = false;
}

void TDVFWriter::WriteCheckpoint(const TDVCPInfo& CP)
{
    FOut += "-2 1 0 0 0 ";
    FOut += DVFTagToStr(FTagsArePChars, CP.Tag);
    FOut += CP.RaiseEvent ? " 1" : " 0";
    FOut += CP.Persistent ? " 1\r\n" : " 0\r\n";
    FOut += DVFEncodeString(CP.Name) + "\r\n";
}

} // namespace

bool TCustomDVData::SaveDVFToStreamEx(
    QIODevice& Stream, TDVFSaveScope SaveScope, TColor Color, TDVBackground* Background, TDVLayoutInfo* Layout)
{
    TDVFWriter writer(*this, Stream, SaveScope);
    try {
        return writer.Write(Color, Background, Layout);
    } catch (const std::exception&) {
        try {
            writer.Flush();
        } catch (const std::exception&) {
            // The stream itself failed: nothing more reaches it.
        }
        return false;
    }
}

bool TCustomDVData::SaveDVFToStream(
    QIODevice& Stream, bool SelectionOnly, TColor Color, TDVBackground* Background, TDVLayoutInfo* Layout)
{
    return SaveDVFToStreamEx(Stream, GetDVFSaveScope(SelectionOnly), Color, Background, Layout);
}

bool TCustomDVData::SaveDVF(
    const QString& FileName, bool SelectionOnly, TColor Color, TDVBackground* Background, TDVLayoutInfo* Layout)
{
    // A file of that name is replaced only by a complete one.
    QSaveFile file(FileName);
    try {
        if (!file.open(QIODevice::WriteOnly) || !SaveDVFToStream(file, SelectionOnly, Color, Background, Layout)) {
            file.cancelWriting();
            return false;
        }
    } catch (const std::exception&) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

bool TCustomDVData::SaveDVFBlockToStream(QIODevice& Stream)
{
    const qint64 start = Stream.pos();
    const char placeholder[4] = {0, 0, 0, 0};
    if (Stream.write(placeholder, 4) != 4)
        return false;
    const TDVFOptions options = GetDVFOptions();
    if (options.Contains(dvfoSaveBack))
        SetDVFOptions(options - dvfoSaveBack);
    bool result = false;
    {
        const auto restore = OnScopeExit([&] {
            if (options.Contains(dvfoSaveBack))
                SetDVFOptions(GetDVFOptions() + dvfoSaveBack);
        });
        result = SaveDVFToStream(Stream, false, clNone, nullptr, nullptr);
    }
    const qint64 end = Stream.pos();
    QByteArray length;
    DVFAppendInt32(length, std::int32_t(end - start - 4));
    return Stream.seek(start) && Stream.write(length) == 4 && Stream.seek(end) && result;
}
