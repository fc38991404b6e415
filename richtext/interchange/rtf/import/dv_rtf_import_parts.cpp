// RTF import: pictures, footnotes and endnotes, sequence fields, headers and footers, and the page set-up at the end.
#include "richtext/interchange/rtf/import/dv_rtf_import.h"

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <cmath>

namespace {

// A picture side scaled in percent, kept to the largest a picture may be shown.
int ScaledSide(int Side, int Scale)
{
    // The result is rounded in 64 bits before it is limited, so a huge side or scale cannot
    // overflow. A side of 200 at 50 percent gives 100; a side of 1 at 10 percent rounds to 0 and
    // is raised to 1.
    const long long v = std::llround(double(Side) * double(Scale) / 100.0);
    return int(std::clamp<long long>(v, 1, DVMaxPictureSide));
}

} // namespace

// Turns a picture from the reader into an item and inserts it at the current place. The item comes
// from the application's handler if there is one, otherwise from the graphic itself. Inserted
// stays false on each early return, which is how the caller learns that nothing went in.
void TDVRTFReaderProperties::TImport::NewPicture(TDVRTFPicture* RTFPicture, std::unique_ptr<TDVGraphic>& Graphic,
    TDVRTFPosition Position, const QString& FileName, bool& Inserted)
{
    Inserted = false;
    if (Owner.LineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    const std::optional<TDVRTFHyperlink> link = CurrentHyperlink();
    std::unique_ptr<TCustomDVItemInfo> item;
    // With a handler set, the built-in creation is skipped altogether: if the handler supplies no
    // item, none is inserted.
    if (Owner.OnCustomImageItem) {
        QString name;
        Owner.OnCustomImageItem(CurrentDVData, Graphic, link.has_value(), item, RTFPicture, FileName, name);
        if (item && link) {
            int styleNo = item->StyleNo;
            TDVTag tag;
            TDVRawByteString raw = DVUWideToRaw(name);
            // ReadHyperlink can replace the style number and the tag, so both go through local
            // variables and back into the item.
            DVData->ReadHyperlink(link->Target, link->Extras, dvlfRTF, styleNo, tag, raw);
            item->StyleNo = styleNo;
            item->Tag = tag;
        }
    } else {
        // A ShpPict without a usable graphic is left out. For other pictures the style sheet's
        // InvalidPicture takes the place, so the reader of the document sees that something stood
        // there.
        if (!Graphic) {
            if (RTFPicture && RTFPicture->ShpPict)
                return;
            Graphic = std::make_unique<TDVBitmapGraphic>(DVStyle ? DVStyle->InvalidPicture() : QImage());
        }
        if (link) {
            // Starts as a plain picture; ReadHyperlink may change the number to a linked kind, and
            // the item is then created by whatever number results. Only a graphic item takes over
            // the image.
            int styleNo = dvsPicture;
            TDVTag tag;
            TDVRawByteString name;
            DVData->ReadHyperlink(link->Target, link->Extras, dvlfRTF, styleNo, tag, name);
            item = DVCreateItemByStyleNo(CurrentDVData, styleNo);
            if (auto* picture = dynamic_cast<TDVGraphicItemInfo*>(item.get()))
                picture->Image = std::move(Graphic);
            if (item)
                item->Tag = tag;
        } else {
            item = std::make_unique<TDVGraphicItemInfo>(CurrentDVData, std::move(Graphic), dvvaBaseline);
        }
    }
    if (!item)
        return;
    auto* picture = dynamic_cast<TDVGraphicItemInfo*>(item.get());
    // Other pictures keep their natural size, with no explicit width and height. An explicit size
    // is needed for metafiles and for a scale other than 100 percent.
    if (picture && RTFPicture && picture->Image
        && (dynamic_cast<TDVMetafileGraphic*>(picture->Image.get()) || RTFPicture->PicScaleX != 100
            || RTFPicture->PicScaleY != 100)) {
        // The size the document suggests is preferred to the image's own, and the scale applies to
        // either. Without a suggestion, an image 300 wide at 50 percent is shown 150 wide.
        const int w = RTFPicture->SuggestedWidth >= 1 ? RTFPicture->SuggestedWidth : picture->Image->Width();
        const int h = RTFPicture->SuggestedHeight >= 1 ? RTFPicture->SuggestedHeight : picture->Image->Height();
        picture->ImageWidth = ScaledSide(w, RTFPicture->PicScaleX);
        picture->ImageHeight = ScaledSide(h, RTFPicture->PicScaleY);
    }
    if (PictureOpensParagraph(Position)) {
        // A paragraph opened by an earlier picture must be settled first, because FOpenedParagraph
        // holds only one and is overwritten here.
        SettleOpenedParagraph();
        FOpenedParagraph = TOpenedParagraph{CurrentDVData, Reader.RTFState().ParaProps, {}};
        // Until the paragraph's style is chosen.
        item->ParaNo = 0;
    } else {
        item->ParaNo = ParaStyleByPosition(Position);
    }
    item->Hint = link ? link->Hint : QString();
    if (picture && Owner.StoreImagesFileNames)
        picture->ImageFileName = FileName;
    item->BeforeLoading(dvlfRTF);
    InsertItem(std::move(item), TDVRawByteString(), Position);
    Inserted = true;
}

void TDVRTFReaderProperties::TImport::ImportPicture(
    const QString& Location, std::unique_ptr<TDVGraphic>& Graphic, bool& Invalid)
{
    Graphic = CurrentDVData->ImportPicture(Location, 0, 0, Invalid);
}

// Puts a note in the place of the item at LastNoteRefIndex in CurrentDVData; callers must set both
// first. The order matters: the old item leaves the sequence list while it is still in place, and
// the new one joins it only after it has taken the index.
void TDVRTFReaderProperties::TImport::ReplaceNote(std::unique_ptr<TCustomDVItemInfo> Note)
{
    TCustomDVData* doc = CurrentDVData;
    // The note's own document finds its place in the lists through the note: the items before it
    // go in first.
    if (Waiting(doc, LastNoteRefIndex))
        FlushPending();
    TCustomDVItemInfo* old = doc->GetItem(LastNoteRefIndex);
    TCustomDVItemInfo* note = Note.get();
    // The note takes over the place's paragraph, options, hint, tag and text style, so the swap
    // does not change the surrounding formatting.
    note->ParaNo = old->ParaNo;
    note->ItemOptions = old->ItemOptions;
    note->Hint = old->Hint;
    note->Tag = old->Tag;
    note->SetAssociatedTextStyleNo(old->AssociatedTextStyleNo());
    note->BeforeLoading(dvlfRTF);
    doc->DeleteSeqFromList(old, false);
    if (old->Checkpoint) {
        // The checkpoint moves to the note and must point back to it, or it would go on referring
        // to the item being replaced.
        note->Checkpoint = std::move(old->Checkpoint);
        note->Checkpoint->ItemInfo = note;
    }
    TDVRawByteString text = doc->GetItemTextR(LastNoteRefIndex);
    note->Inserting(doc, text, false);
    // Ownership of the note passes to the item list here. The raw pointer stays usable for the
    // calls below, but the old item must not be touched any more.
    doc->Items().PutObject(LastNoteRefIndex, std::move(Note));
    doc->Items().Put(LastNoteRefIndex, text);
    note->Inserted(doc, LastNoteRefIndex);
    doc->AddSeqInList(LastNoteRefIndex);
}

// Follows a note through its events: a reference item marks the place, the start turns it into a
// footnote and redirects the import into the footnote's document, and the end returns to the
// parent. NotePushed has one entry per start, pushed or not, so that nested starts and ends stay
// paired.
void TDVRTFReaderProperties::TImport::Note(TDVRTFNoteEventType What, TDVRTFPosition Position)
{
    SettleOpenedParagraph();
    const auto insertReference = [&] {
        auto reference = std::make_unique<TDVNoteReferenceItemInfo>(CurrentDVData, TextStyle(Owner.UnicodeMode == dvruOnlyUnicode, true));
        reference->ParaNo = ParaStyleByPosition(Position);
        reference->BeforeLoading(dvlfRTF);
        InsertItem(std::move(reference), TDVRawByteString(), Position);
    };
    switch (What) {
    case rtf_ne_Character: insertReference(); break;
    case rtf_ne_Start: {
        // A note may start without a reference character before it; it then needs an item to
        // replace.
        if (LastNoteRefIndex < 0)
            insertReference();
        const TCustomDVItemInfo* reference = ItemOf(CurrentDVData, LastNoteRefIndex);
        if (!reference || reference->StyleNo != dvsNoteReference) {
            // Absorbed by the document: the note's text stays where it is.
            NotePushed.push_back(false);
            break;
        }
        // Every note begins as a footnote. If it turns out to be an endnote, the rtf_ne_EndNote
        // event replaces it later.
        auto footnote = std::make_unique<TDVFootnoteItemInfo>(CurrentDVData, 0, 1, false);
        // The document pointer is fetched before the footnote is moved away; the footnote stays
        // its owner.
        TCustomDVData* noteDocument = footnote->Document();
        ReplaceNote(std::move(footnote));
        // The same stack serves tables, so the entry saves the table position as well. Inside the
        // note both row and column are -1, because the note's text is not in a cell of the outer
        // table.
        auto entry = std::make_unique<TDVRTFSubDataInfo>();
        entry->PrevDVData = CurrentDVData;
        entry->ParentRow = CurrentRow;
        entry->ParentCol = CurrentCol;
        SubDataList.push_back(std::move(entry));
        // The depth is taken after the push, so the note's entry is at NoteDepth.back() - 1. With
        // one table open, the note's depth is 2 and its entry has index 1.
        NoteDepth.push_back(SubDataList.size());
        NoteIndex.push_back(LastNoteRefIndex);
        NotePushed.push_back(true);
        CurrentRow = -1;
        CurrentCol = -1;
        CurrentDVData = noteDocument;
        break;
    }
    case rtf_ne_EndNote: {
        // Only a note that was really redirected can be changed into an endnote.
        if (NotePushed.empty() || !NotePushed.back() || LastNoteRefIndex < 0)
            break;
        TCustomDVData* parent = SubDataList[NoteDepth.back() - 1]->PrevDVData;
        const int at = NoteIndex.back();
        auto* footnote = dynamic_cast<TDVFootnoteItemInfo*>(ItemOf(parent, at));
        if (!footnote)
            break;
        // Tables the note has open end first: they belong to the footnote's document, which goes.
        ForceEndTables(NoteDepth.back());
        auto endnote = std::make_unique<TDVEndnoteItemInfo>(parent, 0, 1, false);
        endnote->SeqName = QStringLiteral("@endnote@");
        TCustomDVData* noteDocument = endnote->Document();
        // What the footnote received so far goes with it.
        noteDocument->DrainFrom(footnote->Document());
        // ReplaceNote works on CurrentDVData, so the parent is made current for the swap and the
        // endnote's document afterwards. The old pointer is kept only to be compared below.
        TCustomDVData* const current = CurrentDVData;
        CurrentDVData = parent;
        LastNoteRefIndex = at;
        ReplaceNote(std::move(endnote));
        CurrentDVData = noteDocument;
        // The footnote's document goes away with the footnote, so whatever still refers to it is
        // moved to the endnote's document, which now holds the same items.
        if (LastMarkerDVData == current)
            LastMarkerDVData = noteDocument;
        if (PageBreakDVData == current)
            PageBreakDVData = noteDocument;
        // Items that follow go into the note, where an index of the parent document would mean
        // something else.
        LastNoteRefIndex = -1;
        break;
    }
    case rtf_ne_End:
        LastNoteRefIndex = -1;
        if (NotePushed.empty())
            break;
        if (NotePushed.back()) {
            // Tables the note left open end with it: the text after the note belongs where the
            // note stands.
            ForceEndTables(NoteDepth.back());
            // After the tables are closed the note's own entry is the last one. It is moved out
            // before the pop so that its saved position can still be read.
            const std::unique_ptr<TDVRTFSubDataInfo> info = std::move(SubDataList.back());
            SubDataList.pop_back();
            NoteIndex.pop_back();
            NoteDepth.pop_back();
            CurrentDVData = info->PrevDVData;
            CurrentRow = info->ParentRow;
            CurrentCol = info->ParentCol;
        }
        // Also done for a start that was not redirected, which otherwise would be taken for the
        // end of an outer note.
        NotePushed.pop_back();
        break;
    }
}

void TDVRTFReaderProperties::TImport::NewSeq(
    TDVRTFPosition Position, const QString& SeqName, TDVRTFSeqType NumberingType, bool Reset, int StartFrom)
{
    QString name = SeqName;
    // These names belong to the numbering of real notes; the endnote above uses one of them. A
    // field with the same name gets an underscore, so "@Endnote@" becomes "_@Endnote@" and counts
    // by itself.
    if (name.compare(QLatin1String("@footnote@"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("@endnote@"), Qt::CaseInsensitive) == 0)
        name.prepend(QLatin1Char('_'));
    // A field that does not restart keeps the usual start value.
    auto seq = std::make_unique<TDVSeqItemInfo>(CurrentDVData, name, TDVSeqType(NumberingType),
        TextStyle(Owner.UnicodeMode == dvruOnlyUnicode, false), Reset ? StartFrom : 1, Reset);
    seq->ParaNo = ParaStyleByPosition(Position);
    seq->BeforeLoading(dvlfRTF);
    InsertItem(std::move(seq), TDVRawByteString(), Position);
}

// Switches the import between the main text and the header or footer document. Supported tells the
// caller whether there is a document to receive the part; without one, CurrentDVData stays as it
// was.
void TDVRTFReaderProperties::TImport::HeaderFooter(TDVRTFHeaderFooterType Type, bool Starting, bool& Supported)
{
    Supported = false;
    SettleOpenedParagraph();
    const TDVRTFSectionProperties& section = Reader.RTFState().SectProps;
    if (Starting) {
        // The depth of the stack at the start marks which tables belong to the outer text, so that
        // the end closes only those opened within the part.
        HFStackDepth = SubDataList.size();
        HFPrevDVData = CurrentDVData;
    }
    if (!Starting) {
        // Tables the page part left open end with it.
        ForceEndTables(HFStackDepth);
        CurrentDVData = HFPrevDVData ? HFPrevDVData : DVData;
        HFType = rtf_hf_MainText;
    } else if (Type == rtf_hf_Header) {
        // A twip is 1/1440 inch and an inch is 25.4 mm, which makes 127/7200 mm per twip: 720
        // twips are 12.7 mm, stored as 13. The distance is stored even if there is no header
        // document.
        Owner.FHeaderYMM = int(std::lround(section.HeaderYTw * 127.0 / 7200));
        if (Owner.FHeaderDVData) {
            CurrentDVData = Owner.FHeaderDVData;
            // Earlier content goes, so of several headers in the file the last one read remains.
            CurrentDVData->Clear();
            Supported = true;
            HFType = rtf_hf_Header;
        }
    } else if (Type == rtf_hf_Footer) {
        Owner.FFooterYMM = int(std::lround(section.FooterYTw * 127.0 / 7200));
        if (Owner.FFooterDVData) {
            CurrentDVData = Owner.FFooterDVData;
            CurrentDVData->Clear();
            Supported = true;
            HFType = rtf_hf_Footer;
        }
    }
    // The header or footer document can have a style sheet of its own. The style functions work on
    // DVStyle, and Cache() starts afresh when it sees another sheet.
    DVStyle = CurrentDVData->GetDVStyle();
}

// Applies the page set-up after everything has been read, since it takes the final values of the
// document properties.
void TDVRTFReaderProperties::TImport::EndParsing()
{
    if (EditFlag)
        return;
    const TDVRTFDocProperties& doc = Reader.RTFState().DocProps;
    if (Owner.ReadDocParameters) {
        if (TDVDocParameters* params = DVData->GetAbsoluteRootData()->GetDocParameters(true)) {
            // A page without size or with margins that leave no room keeps the document's.
            const bool pageSound = doc.PaperWidthTw > 0 && doc.PaperHeightTw > 0 && doc.LeftMarginTw >= 0
                && doc.RightMarginTw >= 0 && doc.TopMarginTw >= 0 && doc.BottomMarginTw >= 0
                && (long long)doc.LeftMarginTw + doc.RightMarginTw < doc.PaperWidthTw
                && (long long)doc.TopMarginTw + doc.BottomMarginTw < doc.PaperHeightTw;
            // The page is taken over as a whole or not at all. With a width of 12240 and side
            // margins of 6120 each, no room is left and all six values stay as they were.
            if (pageSound) {
                params->PageWidth = params->FromTwips(doc.PaperWidthTw);
                params->PageHeight = params->FromTwips(doc.PaperHeightTw);
                params->LeftMargin = params->FromTwips(doc.LeftMarginTw);
                params->RightMargin = params->FromTwips(doc.RightMarginTw);
                params->TopMargin = params->FromTwips(doc.TopMarginTw);
                params->BottomMargin = params->FromTwips(doc.BottomMarginTw);
            }
            params->ZoomPercent = doc.ViewScale;
            params->ZoomMode = doc.ZoomKind == rtf_zk_FullPage ? dvzmFullPage
                : doc.ZoomKind == rtf_zk_BestFit             ? dvzmPageWidth
                                                              : dvzmCustom;
            params->MirrorMargins = doc.MirrorMargins;
            params->Orientation = doc.Landscape ? poLandscape : poPortrait;
            const TDVRTFSectionProperties& section = Reader.RTFState().SectProps;
            // Zero or less counts as not given and keeps the document's own distance.
            if (section.FooterYTw > 0)
                params->FooterY = params->FromTwips(section.FooterYTw);
            if (section.HeaderYTw > 0)
                params->HeaderY = params->FromTwips(section.HeaderYTw);
        }
    }
    if (!Owner.IgnoreNotes)
        if (TDVStyle* sheet = DVData->GetDVStyle())
            sheet->FootnotePageReset = doc.FootnotePageRestart;
}
