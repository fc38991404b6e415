/*
 * Gives footnotes and endnotes their behaviour as sequence fields that own a whole document:
 * storage in DVF, export to RTF and HTML, replacement of the text, and numbers on printed pages.
 * The note passes parent changes, style marking and undo moves on to its document, so that both
 * act as one item. A replacement goes from Replace through the containing document's
 * ReplaceNoteDocument to LoadDocument. Reading a record relies on its line order: the note gets
 * its parent before its document is loaded, because the nesting limit is counted through the
 * parents.
 */
#include "richtext/model/numbering/note_items.h"

#include "platform/event_guard.h"
#include "richtext/model/document/inner_items.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/export/rtf_body.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/storage/dvf_bytes.h"
#include "richtext/model/storage/dvf_kept_content.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>

namespace {

const QString FootnoteSequence = QStringLiteral("@footnote@");
const QString EndnoteSequence = QStringLiteral("@endnote@");

// How many note documents DVData lies in, counted through the notes that own them.
int NoteNesting(TCustomDVData* DVData)
{
    // Climbs from a note's document to its note and on to the document that note stands in. The
    // body gives 0, the document of a note in the body 1; a note without a parent ends the count.
    int depth = 0;
    while (auto* document = dynamic_cast<TDVNoteData*>(DVData)) {
        ++depth;
        const TCustomDVNoteItemInfo* note = document->Note();
        DVData = note ? note->ParentDVData() : nullptr;
    }
    return depth;
}

// A readable copy of what a stream holds from its start.
QByteArray StreamBytes(QIODevice& Stream)
{
    // A sequential device cannot seek and is read from where it stands.
    if (!Stream.isSequential())
        Stream.seek(0);
    return Stream.readAll();
}

} // namespace

TCustomDVNoteItemInfo::TCustomDVNoteItemInfo(TCustomDVData* DVData, const QString& ASeqName)
    : TDVSeqItemInfo(DVData), FDocument(std::make_unique<TDVNoteData>(this, DVData ? DVData->GetAbsoluteRootData() : nullptr))
{
    SeqName = ASeqName;
}

// The decimal form passed to the base does not settle how the note is numbered: the subclasses
// answer ReadNumberType from the style sheet.
TCustomDVNoteItemInfo::TCustomDVNoteItemInfo(
    TCustomDVData* DVData, const QString& ASeqName, int ATextStyleNo, int AStartFrom, bool AReset)
    : TDVSeqItemInfo(DVData, ASeqName, dvseqDecimal, ATextStyleNo, AStartFrom, AReset),
      FDocument(std::make_unique<TDVNoteData>(this, DVData ? DVData->GetAbsoluteRootData() : nullptr))
{
}

TCustomDVNoteItemInfo::~TCustomDVNoteItemInfo() = default;

void TCustomDVNoteItemInfo::WriteParentDVData(TCustomDVData* Value)
{
    TDVSeqItemInfo::WriteParentDVData(Value);
    // The note's own document gets the new root before the inner notes are walked, because each of
    // them takes its root from the document it stands in, and the nearest of these is this one. A
    // null Value leaves the document without a main document.
    FDocument->MainDVData = Value ? Value->GetAbsoluteRootData() : nullptr;
    DVReparentInnerNotes(*this);
}

void DVReparentInnerNotes(TCustomDVItemInfo& Item)
{
    ForEachInnerItem(Item, [](TCustomDVData& Sub, int ItemNo) {
        if (auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(Sub.GetItem(ItemNo)))
            note->Document()->MainDVData = Sub.GetAbsoluteRootData();
    });
}

TCustomDVData* TCustomDVNoteItemInfo::GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position)
{
    // With a single document there is no position to remember. A walk that asks for the next one
    // gets null and ends.
    StoreState.reset();
    return Position == dvdFirst || Position == dvdLast ? FDocument.get() : nullptr;
}

QByteArray TCustomDVNoteItemInfo::HTMLAnchorOf(TCustomDVData* DVData)
{
    return GetHTMLAnchorName(GetIndexInList(DVData ? DVData->GetSeqList(false) : nullptr));
}

bool TCustomDVNoteItemInfo::LoadDocument(QIODevice* Stream)
{
    FDocument->Clear();
    if (!Stream)
        return true;
    QByteArray bytes = StreamBytes(*Stream);
    // The buffer only points to bytes, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return FDocument->LoadDVFFromStream(buffer);
}

bool TCustomDVNoteItemInfo::SaveDocumentWithoutStyles(QIODevice& Stream)
{
    const TDVFOptions options = FDocument->GetDVFOptions();
    FDocument->SetDVFOptions(options - dvfoSaveTextStyles - dvfoSaveParaStyles);
    const auto restore = OnScopeExit([&] { FDocument->SetDVFOptions(options); });
    // An exception derived from std::exception ends in the same false as a failed save, and the
    // guard above puts the options back on either way out.
    try {
        return FDocument->SaveDVFToStream(Stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TCustomDVNoteItemInfo::ReplaceDocument(QIODevice* Stream, int ItemNo)
{
    return Replace(Stream, ItemNo, false);
}

bool TCustomDVNoteItemInfo::ReplaceDocumentEd(QIODevice* Stream)
{
    return Replace(Stream, -1, true);
}

bool TCustomDVNoteItemInfo::Replace(QIODevice* Stream, int ItemNo, bool Editing)
{
    // The stream is tried in a document of its own first: one that does not read changes nothing.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (Stream) {
        bytes = StreamBytes(*Stream);
        buffer.open(QIODevice::ReadOnly);
        // The trial has this note as its owner and the same main document, so it is read under the
        // conditions of the real one. It is gone at the end of the block, before the real document
        // is touched.
        TDVNoteData trial(this, FDocument->MainDVData);
        if (!trial.LoadDVFFromStream(buffer))
            return false;
    }
    // The trial has left the buffer at its end. It can be handed on as it is, because LoadDocument
    // reads a seekable stream from its start again.
    QIODevice* source = Stream ? &buffer : nullptr;
    if (TCustomDVData* parent = ParentDVData())
        return parent->ReplaceNoteDocument(*this, ItemNo, source, Editing);
    // Without a parent there is nobody to keep the former text or to refuse, so the note loads
    // directly. The same bytes have just been read by the trial, hence the plain true.
    LoadDocument(source);
    return true;
}

void TCustomDVNoteItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    const QString sequence = SeqName;
    // Only another note has a document to copy. From any other item the note takes just what the
    // base class assigns and keeps its own text.
    if (const auto* note = dynamic_cast<const TCustomDVNoteItemInfo*>(&Source); note && note != this) {
        // The text is copied by way of DVF in memory, so the two notes share no items. Closing and
        // reopening the buffer puts it back to its start for reading.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        note->FDocument->SaveDVFToStream(buffer);
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        FDocument->LoadDVFFromStream(buffer);
    }
    TDVSeqItemInfo::Assign(Source);
    // A note belongs to its own reserved sequence, whatever it is copied from.
    SeqName = sequence;
}

void TCustomDVNoteItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo,
    const TDVRawByteString& Name, TDVMultiDrawItemPart*, bool ForceSameAsPrev)
{
    // The document is written first, so that a failure leaves nothing of the record in the stream.
    const bool binary = FDocument->GetDVFOptions().Contains(dvfoSaveBinary);
    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        if (!FDocument->SaveDVFToStream(buffer))
            throw EStreamError("The document of a note could not be written");
    }
    // The 8 lines are four label properties, Reset, StartFrom, the name and the document; two
    // extra properties make it 10. The reader finds the document by this count, so it must match
    // the lines written below. The last argument, 2 or 0, tells it whether the document is a block
    // or text.
    WriteDVFHeader(Stream, DVData, 8 + GetDVFExtraPropertyCount(), ParaNo, ForceSameAsPrev, binary ? 2 : 0);
    SaveLabelProperties(Stream, DVData);
    DVFWriteLine(Stream, Reset ? "1" : "0");
    DVFWriteLine(Stream, QByteArray::number(StartFrom));
    DVFWriteLine(Stream, Name);
    SaveDVFExtraProperties(Stream);
    if (binary) {
        QByteArray block;
        // A binary document may contain line breaks, so its size in bytes goes before it.
        DVFAppendInt32(block, std::int32_t(document.size()));
        DVFWrite(Stream, block + document);
    } else {
        // Hexadecimal digits contain no line break, so the document stays one line of the record,
        // at twice its size: 100 bytes become 200 digits.
        DVFWriteLine(Stream, DVFBytesToHex(document));
    }
}

bool TCustomDVNoteItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo,
    int LineCount, TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState&, bool UTF8Strings,
    bool& AssStyleNameUsed)
{
    // Eight lines at least, the document in the last; the document is hexadecimal text or a block.
    if (LineCount < 8 || (ReadType != 0 && ReadType != 2))
        return false;
    bool result = true;
    const char* p = s.constData();
    // The last line is tested before the numbered ones, since its number depends on the extra
    // properties. In a record of 10 lines, 0 to 6 are fixed, 7 and 8 are extra properties and 9 is
    // the document.
    if (LineNo == LineCount - 1) {
        result = ReadDocument(s, ReadType == 2, DVData);
    } else {
        switch (LineNo) {
        case 0:
        case 1:
        case 2:
        case 3: result = ReadLabelProperty(LineNo, s, DVData, UTF8Strings, AssStyleNameUsed); break;
        case 4: Reset = s != "0"; break;
        case 5: result = DVFReadInteger(p, StartFrom); break;
        case 6:
            Name = s;
            // The name comes before the document in every accepted record, so the parent is set
            // here in time: ReadDocument of a note further inside counts its depth through this
            // parent.
            if (DVData)
                WriteParentDVData(DVData);
            break;
        default: ReadDVFExtraProperty(s, UTF8Strings);
        }
    }
    if (ReadType == 2 && LineNo == LineCount - 2)
        ReadMode = rmBeforeBinary;
    return result;
}

bool TCustomDVNoteItemInfo::ReadDocument(const QByteArray& s, bool Binary, TCustomDVData* DVData)
{
    // DVData is the document the note stands in. A note in the body counts 0 and is read; one
    // standing in a document at depth 16 is refused, and its record fails.
    if (NoteNesting(DVData) >= DVMaxNoteNesting)
        return false;
    QByteArray bytes = s;
    if (!Binary && !DVFDecodeHex(s, bytes))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const TDVFKeptWarnings warnings(DVData);
    return FDocument->LoadDVFFromStream(buffer);
}

void TCustomDVNoteItemInfo::SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData*, int, double TwipsPerPixel,
    int, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
    TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable)
{
    // Readers start a note with their own skip count after "\\u": the note repeats the document's,
    // behind the word of the note's kind, which must follow "\\footnote".
    const bool duplicates = FDocument->GetRTFOptions().Contains(dvrtfDuplicateUnicode);
    Stream.write("\\chftn{\\footnote" + GetRTFNoteType().trimmed() + (duplicates ? "\\uc1 " : "\\uc0 "));
    // The note's text is written with the colour, font and list tables of the surrounding file,
    // because it is part of that file and its indexes must mean the same there.
    if (!FDocument->SaveRTFToStream(Stream, Path, false, 0, clNone, nullptr, &ColorList, StyleToFont,
            ListOverrideOffsetsList1, ListOverrideOffsetsList2, FontTable, TwipsPerPixel, false, nullptr, nullptr))
        throw EStreamError("The document of a note could not be written");
    Stream.write(DVRTFLastLineNeedsPar(*FDocument) ? "\\par}" : "}");
}

void TCustomDVNoteItemInfo::FillRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, TCustomDVData*)
{
    // The note's text enters its colours and list overrides in the file's tables here, ahead of
    // SaveRTF, which refers to them.
    FDocument->MakeRTFTables(ColorList, ListOverrideCountList, false);
}

void TCustomDVNoteItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo,
    const TDVRawByteString& ItemText, const QString& Path, const QString& imgSavePrefix, int& imgSaveNo,
    TColor CurrentFileColor, TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets)
{
    // The mark links to an anchor made from the note's position in the sequence list, "#footnote0"
    // for index 0 in a footnote. The target must be named from the same list, or the link leads
    // nowhere.
    Stream.write("<a href=\"#" + HTMLAnchorOf(DVData) + "\">");
    TDVSeqItemInfo::SaveToHTML(Stream, DVData, ItemNo, ItemText, Path, imgSavePrefix, imgSaveNo, CurrentFileColor,
        SaveOptions, UseCSS, Bullets);
    Stream.write("</a>");
}

void TCustomDVNoteItemInfo::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TDVSeqItemInfo::MarkStylesInUse(Data);
    // Styles used only inside the note's text have to be marked too, or they would count as
    // unused.
    FDocument->DoMarkStylesInUse(Data);
}

void TCustomDVNoteItemInfo::UpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    TDVSeqItemInfo::UpdateStyles(Data);
    // The counterpart of the marking: the style numbers inside the note's text must follow the
    // same renumbering as the label's.
    FDocument->DoUpdateStyles(Data);
}

void TCustomDVNoteItemInfo::MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem)
{
    TDVSeqItemInfo::MovingToUndoList(ItemNo, DVData, AContainerUndoItem);
    // The items inside the note leave and return together with it, so they are told of both moves.
    FDocument->MovingToUndoList(AContainerUndoItem);
}

void TCustomDVNoteItemInfo::MovingFromUndoList(int ItemNo, TCustomDVData* DVData)
{
    TDVSeqItemInfo::MovingFromUndoList(ItemNo, DVData);
    FDocument->MovingFromUndoList();
}

TDVFootnoteItemInfo::TDVFootnoteItemInfo(TCustomDVData* DVData) : TCustomDVNoteItemInfo(DVData, FootnoteSequence)
{
    StyleNo = dvsFootnote;
}

TDVFootnoteItemInfo::TDVFootnoteItemInfo(TCustomDVData* DVData, int ATextStyleNo, int AStartFrom, bool AReset)
    : TCustomDVNoteItemInfo(DVData, FootnoteSequence, ATextStyleNo, AStartFrom, AReset)
{
    StyleNo = dvsFootnote;
}

TDVSeqType TDVFootnoteItemInfo::ReadNumberType() const
{
    const TDVStyle* style = Style();
    return style ? style->FootnoteNumbering : dvseqDecimal;
}

bool TDVFootnoteItemInfo::NumberedPerPage() const
{
    const TDVStyle* style = Style();
    // This one condition decides the measuring text, the draw item and the extra room of a
    // footnote, so that they agree. Without a style sheet, numbers run through the document.
    return style && style->FootnotePageReset;
}

QString TDVFootnoteItemInfo::GetTextForPrinting(TCustomDVData*, TDVDrawLineInfo* dli) const
{
    // IDVFootnoteDrawItem has no base class of its own, so a draw item must derive from both types
    // to be found here. Null or an ordinary draw item leads to Text.
    if (const auto* footnote = dynamic_cast<const IDVFootnoteDrawItem*>(dli))
        return GetDisplayString(footnote->FootnoteIndexOnPage());
    return Text;
}

QString TDVFootnoteItemInfo::GetTextForDVData(TCustomDVData*) const
{
    // The number on the page comes from the draw item and is not at hand here, so a fixed sample
    // stands in for it: 4 in decimal form, iv in lower roman.
    return NumberedPerPage() ? GetDisplayString(4) : Text;
}

std::unique_ptr<TDVDrawLineInfo> TDVFootnoteItemInfo::CreatePrintingDrawItem(
    TCustomDVData* DVData, const TDVScreenAndDevice& sad)
{
    if (DVData && NumberedPerPage())
        return DVData->CreateFootnoteDrawItem(*this, sad);
    return TCustomDVNoteItemInfo::CreatePrintingDrawItem(DVData, sad);
}

void TDVFootnoteItemInfo::OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas,
    TCustomDVData* DVData, const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting)
{
    TCustomDVNoteItemInfo::OnDocWidthChange(DocWidth, dli, Printing, Canvas, DVData, sad, HShift, Desc, NoCaching, Reformatting);
    // Comes after the base call, which lays out the same draw item. Footnote 12 of the document
    // may print as 3 on its page; its line keeps room for 12.
    if (Printing && NumberedPerPage())
        MakeRoomFor(Text, dli, Canvas, DVData, sad);
}

QByteArray TDVFootnoteItemInfo::GetHTMLAnchorName(int Index) const
{
    return "footnote" + QByteArray::number(Index);
}

// An endnote overrides none of the measuring and printing methods that a footnote does: numbering
// per page concerns footnotes alone.
TDVEndnoteItemInfo::TDVEndnoteItemInfo(TCustomDVData* DVData) : TCustomDVNoteItemInfo(DVData, EndnoteSequence)
{
    StyleNo = dvsEndnote;
}

TDVEndnoteItemInfo::TDVEndnoteItemInfo(TCustomDVData* DVData, int ATextStyleNo, int AStartFrom, bool AReset)
    : TCustomDVNoteItemInfo(DVData, EndnoteSequence, ATextStyleNo, AStartFrom, AReset)
{
    StyleNo = dvsEndnote;
}

TDVSeqType TDVEndnoteItemInfo::ReadNumberType() const
{
    const TDVStyle* style = Style();
    return style ? style->EndnoteNumbering : dvseqLowerRoman;
}

QByteArray TDVEndnoteItemInfo::GetHTMLAnchorName(int Index) const
{
    return "endnote" + QByteArray::number(Index);
}

// The default outside the printing layer. CreatePrintingDrawItem passes this null on as it is, so
// a document that prints footnotes numbered per page has to override it.
std::unique_ptr<TDVDrawLineInfo> TCustomDVData::CreateFootnoteDrawItem(TDVFootnoteItemInfo&, const TDVScreenAndDevice&)
{
    return nullptr;
}

bool TCustomDVData::ReplaceNoteDocument(TCustomDVNoteItemInfo& Note, int, QIODevice* Stream, bool)
{
    // The default keeps nothing for undo and never refuses, so the index and the editing flag have
    // no use here. An override that records the former text must do so before it loads the new
    // one.
    Note.LoadDocument(Stream);
    return true;
}
