// Plain text: loading 8-bit and UTF-16 text into a document, and saving a document or its selection as text.
#include "richtext/model/document/custom_dv_data.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/storage/file_folder.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"
#include "platform/whole_file.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The rest of a stream; a device that cannot be read raises.
QByteArray ReadTextRest(QIODevice& Stream)
{
    if (!Stream.isReadable())
        throw EStreamError("Stream read error");
    return Stream.readAll();
}

void WriteBytes(QIODevice& Stream, const QByteArray& Bytes)
{
    if (!Bytes.isEmpty() && Stream.write(Bytes) != Bytes.size())
        throw EStreamError("Stream write error");
}

// Whether a text item is in a style whose font is "Symbol".
bool IsSymbolText(TCustomDVData& Doc, const TCustomDVItemInfo& Item)
{
    const TDVStyle* sheet = Doc.GetDVStyle();
    const int styleNo = Doc.GetActualStyle(Item);
    return sheet && styleNo >= 0 && styleNo < sheet->TextStyles().Count()
        && DVUIsSymbolFont(sheet->TextStyles()[styleNo].FontName);
}

// The text one item contributes, in the output's encoding. A text item gives its characters between
// the offsets; a non-text item its text form, or nothing when TextOnly leaves it out or the range
// does not cover it. The SaveItemToFile hook may supply the text instead; that text is written as
// it is.
TDVRawByteString ItemPlainText(TCustomDVData& Doc, int ItemNo, int StartOffs, int EndOffs, const QString& Path,
    int LineWidth, bool TextOnly, bool Unicode)
{
    const TCustomDVItemInfo* item = Doc.GetItem(ItemNo);
    if (item->StyleNo >= 0) {
        TDVRawByteString text = Doc.GetItemTextR(ItemNo);
        if (StartOffs > Doc.GetOffsBeforeItem(ItemNo) || EndOffs < Doc.GetOffsAfterItem(ItemNo))
            text = DVUCopy(text, StartOffs, EndOffs - StartOffs, item->ItemOptions);
        if (Doc.SaveItemToFile(Path, &Doc, ItemNo, dvsfText, Unicode, text))
            return text;
        const bool itemUnicode = item->ItemOptions.Contains(dvioUnicode);
        if (itemUnicode && IsSymbolText(Doc, *item))
            text = DVUWideToRaw(DVUSymbolTextToPlain(DVURawToWide(text)));
        if (itemUnicode && !Unicode)
            return DVURawToAnsi(Doc.GetDefaultCodePage(), text);
        if (!itemUnicode && Unicode)
            return DVUAnsiToRaw(Doc.GetItemCodePage(ItemNo), text);
        return text;
    }
    if ((TextOnly && !item->GetBoolValue(dvbpAlwaysInText)) || StartOffs >= EndOffs)
        return {};
    TDVRawByteString text;
    if (Doc.SaveItemToFile(Path, &Doc, ItemNo, dvsfText, Unicode, text))
        return text;
    const bool canSaveUnicode = item->GetBoolValue(dvbpCanSaveUnicode);
    text = item->AsText(LineWidth, &Doc, Doc.GetItemTextR(ItemNo), Path, TextOnly, Unicode && canSaveUnicode);
    if (Unicode && !canSaveUnicode)
        return DVUAnsiToRaw(Doc.GetDefaultCodePage(), text);
    return text;
}

} // namespace

bool TCustomDVData::LoadText(const QString& FileName, int StyleNo, int ParaNo, bool AsSingleParagraph)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadTextFromStream(file, StyleNo, ParaNo, AsSingleParagraph);
}

bool TCustomDVData::LoadTextFromStream(QIODevice& Stream, int StyleNo, int ParaNo, bool AsSingleParagraph)
{
    try {
        QByteArray text = ReadTextRest(Stream);
        if (text.isEmpty())
            return true;
        ReplaceZeroChars(text);
        if (AsSingleParagraph)
            return AddTextBlockNLA(text, StyleNo, ParaNo, 0);
        return AddTextNLA(text, StyleNo, ParaNo, ParaNo, 0);
    } catch (const std::exception&) {
        return false;
    }
}

bool TCustomDVData::LoadTextW(const QString& FileName, int StyleNo, int ParaNo, bool DefAsSingleParagraph)
{
    QFile file(FileName);
    DVOpenToRead(file);
    return LoadTextFromStreamW(file, StyleNo, ParaNo, DefAsSingleParagraph);
}

bool TCustomDVData::LoadTextFromStreamW(QIODevice& Stream, int StyleNo, int ParaNo, bool DefAsSingleParagraph)
{
    try {
        // An odd count is refused before anything is read where the stream tells its size.
        if (!Stream.isSequential() && (Stream.size() - Stream.pos()) % 2 != 0)
            return false;
        const QByteArray text = ReadTextRest(Stream);
        DVCheckEvenLength(text.size());
        AddTextNLWRaw(text, StyleNo, ParaNo, ParaNo, DefAsSingleParagraph);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TCustomDVData::SaveText(const QString& FileName, int LineWidth, bool Unicode)
{
    // A file of that name is replaced only by a complete one.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!SaveTextToStream(DVFileFolder(FileName), file, LineWidth, false, false, Unicode, Unicode)) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

bool TCustomDVData::SaveTextToStream(const QString& Path, QIODevice& Stream, int LineWidth, bool SelectionOnly,
    bool TextOnly, bool Unicode, bool UnicodeWriteSignature)
{
    try {
        const TDVFSaveLimits limits = DVFGetLimits(GetDVFSaveScope(SelectionOnly));
        if (limits.SelectedItem) {
            limits.SelectedItem->SaveTextSelection(Stream, this, LineWidth, Path, TextOnly, Unicode);
            return true;
        }
        const int first = limits.StartItemNo, last = limits.EndItemNo;
        if (first == -1 || last < first)
            return true;
        const auto text = [&](int ItemNo, int StartOffs, int EndOffs) {
            WriteBytes(Stream, ItemPlainText(*this, ItemNo, StartOffs, EndOffs, Path, LineWidth, TextOnly, Unicode));
        };
        if (Unicode && UnicodeWriteSignature)
            WriteBytes(Stream, QByteArray("\xFF\xFE", 2));
        if (SelectionOnly) {
            // A selection inside a numbered paragraph starts with the marker's text, unless the
            // selection covers the marker itself.
            const int lineStart = GetFirstParaSectionItem(first);
            const bool markerSelected = lineStart == first && limits.StartOffs < GetOffsAfterItem(first);
            if (GetItem(lineStart)->StyleNo == dvsListMarker && !markerSelected)
                text(lineStart, GetOffsBeforeItem(lineStart), GetOffsAfterItem(lineStart));
        }
        if (first == last) {
            text(first, limits.StartOffs, limits.EndOffs);
            return true;
        }
        const QByteArray lineBreak = Unicode ? QByteArray("\r\0\n\0", 4) : QByteArray("\r\n");
        for (int i = first; i <= last; ++i) {
            if (i > first && IsFromNewLine(i))
                WriteBytes(Stream, lineBreak);
            text(i, i == first ? limits.StartOffs : GetOffsBeforeItem(i), i == last ? limits.EndOffs : GetOffsAfterItem(i));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
