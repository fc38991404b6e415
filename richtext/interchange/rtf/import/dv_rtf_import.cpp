// One RTF import: binding the reader, text runs into items, where items go, links, bookmarks and page breaks.
#include "richtext/interchange/rtf/import/dv_rtf_import.h"

#include "richtext/model/text/charsets.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/tables/table_cell.h"

#include <cmath>
#include <exception>

// Binding only: the reader's events are attached in Prepare, which must run before the reader
// parses. CurrentDVData starts as the target document DVData, and much of the code tells the two
// apart by comparing them.
TDVRTFReaderProperties::TImport::TImport(
    TDVRTFReaderProperties& AOwner, TDVRTFReader& AReader, TCustomDVData* ADVData, bool AEditFlag, int AInsertPoint)
    : Owner(AOwner), Reader(AReader), DVData(ADVData), CurrentDVData(ADVData), EditFlag(AEditFlag),
      InsertPoint(AInsertPoint)
{
}

TDVRTFReaderProperties::TImport::~TImport()
{
    DropOpenParts();
}

// Entries are destroyed from the last to the first, so a part opened inside another is gone before
// the one around it.
void TDVRTFReaderProperties::TImport::DropOpenParts()
{
    while (!SubDataList.empty())
        SubDataList.pop_back();
}

// Attaches the reader's events to this import and copies the owner's settings to it. The handlers
// capture this, so the import must live as long as the reader may raise events. What the owner
// ignores gets no handler at all.
void TDVRTFReaderProperties::TImport::Prepare()
{
    const int ppi = DVGetPixelsPerInch();
    // A twip is 1/1440 inch: at 96 pixels per inch a pixel is 15 twips, so 720 twips make 48
    // pixels.
    PixelsPerTwip = ppi / 1440.0;
    DVStyle = DVData->GetDVStyle();
    Reader.PixelsPerInch = ppi;
    Reader.ConvertHighlight = Owner.ConvertHighlight;
    Reader.BasePath = Owner.BasePath;
    Reader.ExtractMetafileBitmaps = Owner.ExtractMetafileBitmaps;
    HFType = rtf_hf_MainText;
    // The tables around the document read into count towards the nesting it takes.
    TargetTableDepth = 0;
    // The climb goes on from the source document at each step and ends once DVRTFMaxTableNesting
    // is reached, so greater depths all count as that limit.
    for (TCustomDVData* d = DVData; d && TargetTableDepth < DVRTFMaxTableNesting; d = d->GetAbsoluteParentData()) {
        d = d->GetSourceDVData();
        if (dynamic_cast<TDVTableCellData*>(d))
            ++TargetTableDepth;
    }
    Reader.OnUpdateMarker = [this](TDVRTFReader&) { UpdateMarker(); };
    if (!Owner.IgnoreSequences)
        Reader.OnNewSeq = [this](TDVRTFReader&, TDVRTFPosition Position, const QString& SeqName,
                              TDVRTFSeqType NumberingType, bool Reset, int StartFrom) {
            NewSeq(Position, SeqName, NumberingType, Reset, StartFrom);
        };
    if (!Owner.IgnoreNotes)
        Reader.OnNote = [this](TDVRTFReader&, TDVRTFNoteEventType What, TDVRTFPosition Position) {
            Note(What, Position);
        };
    Reader.OnNewText = [this](TDVRTFReader&, const QByteArray& Text, TDVRTFPosition Position) {
        NewText(Text, Position);
    };
    if (Owner.UnicodeMode != dvruNoUnicode)
        Reader.OnNewUnicodeText = [this](TDVRTFReader&, const QString& Text, TDVRTFPosition Position) {
            NewUnicodeText(Text, Position);
        };
    if (!Owner.IgnorePictures) {
        Reader.OnNewPicture = [this](TDVRTFReader&, TDVRTFPicture* RTFPicture, std::unique_ptr<TDVGraphic>& Graphic,
                                  TDVRTFPosition Position, const QString& FileName, bool& Inserted) {
            NewPicture(RTFPicture, Graphic, Position, FileName, Inserted);
        };
        Reader.OnImportPicture = [this](TDVRTFReader&, const QString& Location, std::unique_ptr<TDVGraphic>& Graphic,
                                     bool& Invalid) { ImportPicture(Location, Graphic, Invalid); };
    }
    if (DVData->IsAssignedOnProgress())
        Reader.OnProgress = [this](TDVRTFReader&, TDVRTFProgressStage Stage, unsigned char PercentDone) {
            DVData->DoProgress(dvloLoading, TDVProgressStage(Stage), PercentDone);
        };
    Reader.DefCodePage = unsigned(DVData->GetDefaultCodePage());
    Reader.OnRequiredPageBreak = [this](TDVRTFReader&) { PageBreakRequired(); };
    // With no spaces set for a tab, a tab becomes an item of its own. AddText recognises it only
    // when it is the whole run, hence the separate delivery.
    Reader.TabAsSeparateChar = DVStyle && DVStyle->SpacesInTab == 0;
    Reader.OnEndParsing = [this](TDVRTFReader&) { EndParsing(); };
    if (!Owner.IgnoreTables)
        Reader.OnTable = [this](TDVRTFReader&, TDVRTFTableEventKind What, bool& Processed) { Table(What, Processed); };
    // These fields of the owner report on one import, so the results of an earlier one are cleared
    // before reading starts. NonFirstItemsAdded counts the items put into the target after its
    // first.
    Owner.NonFirstItemsAdded = 0;
    Owner.FailedBecauseOfProtect = false;
    Owner.FullReformat = false;
    Owner.FHeaderYMM = -1;
    Owner.FFooterYMM = -1;
    // The header and footer documents were cleared when their content was set aside.
    if (Owner.FHeaderDVData || Owner.FFooterDVData)
        Reader.OnHeaderFooter = [this](TDVRTFReader&, TDVRTFHeaderFooterType Type, bool Starting, bool& Supported) {
            HeaderFooter(Type, Starting, Supported);
        };
    if (!Owner.IgnoreBookmarks)
        Reader.OnBookmarkStart = [this](TDVRTFReader&, const QString& Name) { Bookmark(Name); };
}

// The order matters: the paragraph style that still waits and the last marker are settled first,
// and only then does FlushPending put the waiting items through their insertion steps in the
// document.
void TDVRTFReaderProperties::TImport::Finish()
{
    SettleOpenedParagraph();
    if (LastMarkerIndex >= 0)
        UpdateMarker();
    FlushPending();
}

// True when a picture starts a paragraph whose style is taken from the RTF. The first item of an
// edit in the target is left out, as InsertFirstDVFItem places that one by its own rules.
bool TDVRTFReaderProperties::TImport::PictureOpensParagraph(TDVRTFPosition Position) const
{
    return StartsParagraph(Position) && Owner.ParaStyleMode != dvrsUseSpecified
        && !(CurrentDVData == DVData && FirstTime && EditFlag);
}

// Gives the items of an opened paragraph their style late. The properties saved at its opening are
// put in the reader's live state while ParaStyle works on them, then the live ones return. The
// direction is the exception: it is taken as it stands now, provided reading is still in the same
// document.
void TDVRTFReaderProperties::TImport::SettleOpenedParagraph()
{
    if (!FOpenedParagraph)
        return;
    // Moved out and reset before the style is made, so a paragraph is settled once and a further
    // call finds nothing open.
    const TOpenedParagraph opened = std::move(*FOpenedParagraph);
    FOpenedParagraph.reset();
    TDVRTFParaProperties& live = Reader.RTFState().ParaProps;
    const TDVRTFParaProperties kept = live;
    live = opened.Props;
    // Elsewhere (a note or a page part began) the paragraph's direction is not what is read now.
    if (CurrentDVData == opened.DVData)
        live.BiDiMode = kept.BiDiMode;
    const int style = ParaStyle();
    live = kept;
    for (TCustomDVItemInfo* item : opened.Items)
        item->ParaNo = style;
}

// Finds an item by the number it will have once the waiting items are in. With three items waiting
// at 5 to 7 and InsertPoint at 8, number 6 is the second waiting item and number 8 is the item the
// document still holds at 5. A number out of range, such as -1 before the first item, gives null.
TCustomDVItemInfo* TDVRTFReaderProperties::TImport::ItemOf(const TCustomDVData* Doc, int ItemNo) const
{
    if (Waiting(Doc, ItemNo))
        return FPending[size_t(ItemNo - WaitingStart())].get();
    // The document's own items after the waiting ones stand that many places further on.
    if (Doc == DVData && ItemNo >= InsertPoint)
        ItemNo -= int(FPending.size());
    return ItemNo >= 0 && ItemNo < Doc->ItemCount() ? Doc->GetItem(ItemNo) : nullptr;
}

// A waiting item carries its text itself, while one in the document has it in the item list.
// Document numbers are not shifted here as in ItemOf, so ItemNo must not name a target item behind
// the waiting ones; AddText passes only the item just before InsertPoint or one of another
// document.
void TDVRTFReaderProperties::TImport::AppendText(TCustomDVData* Doc, int ItemNo, const TDVRawByteString& Text)
{
    if (Waiting(Doc, ItemNo)) {
        TCustomDVItemInfo& item = *FPending[size_t(ItemNo - WaitingStart())];
        item.ItemText += Text;
    } else {
        Doc->Items().Put(ItemNo, Doc->GetItemTextR(ItemNo) + Text);
    }
}

// Moves the items that waited during an edit into the target as one block, then runs their
// insertion steps in document order. InsertPoint already stands behind them and does not change.
void TDVRTFReaderProperties::TImport::FlushPending()
{
    const int count = int(FPending.size());
    if (count == 0)
        return;
    const int first = WaitingStart();
    // The list takes a block last item first.
    TDVItemList block;
    block.Reserve(count);
    // Items 5, 6, 7 enter the block as 7, 6, 5. The text is copied out first because the same call
    // gives the item away.
    for (auto item = FPending.rbegin(); item != FPending.rend(); ++item) {
        const TDVRawByteString text = (*item)->ItemText;
        block.AddObject(text, std::move(*item));
    }
    // From here ItemOf must no longer count these items as waiting: their numbers now mean places
    // in the document itself.
    FPending.clear();
    DVData->Items().InsertReversedFrom(first, block);
    // Every item gets its steps even when one of them fails: no item may stay in the document
    // unregistered.
    std::exception_ptr failure;
    for (int itemNo = first; itemNo < first + count; ++itemNo) {
        try {
            TCustomDVItemInfo* item = DVData->GetItem(itemNo);
            item->Inserted(DVData, itemNo);
            item->AfterLoading(dvlfRTF);
            DVData->AddSeqInList(itemNo);
            DVData->AddMarkerInList(itemNo);
        } catch (const std::exception&) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Rounds to the nearest pixel: at 96 pixels per inch, 100 twips are 6.67 and give 7. The clamp
// comes before the conversion, since a double beyond the range of int has no defined result there.
int TDVRTFReaderProperties::TImport::Px(long long Twips) const
{
    const double v = std::nearbyint(double(Twips) * PixelsPerTwip);
    return int(std::clamp(v, -1e9, 1e9));
}

// Null when the current index is not in the font table. The pointer leads into the reader's own
// table, so it is for use at once and not for keeping.
const TDVRTFFont* TDVRTFReaderProperties::TImport::CurrentFont() const
{
    const int index = Reader.RTFState().CharProps.FontIndex;
    const TDVRTFFontList& fonts = Reader.FontTable();
    return index >= 0 && index < fonts.Count() ? &fonts[size_t(index)] : nullptr;
}

int TDVRTFReaderProperties::TImport::CurrentCodePage() const
{
    // The font's character set, else the document's code page (ansicpg). The reader delivers the
    // text of the Macintosh and PC sets in the western set, and their styles are western ones.
    if (const TDVRTFFont* font = CurrentFont(); font && (font->Charset == 77 || font->Charset == 254))
        return DVUCharsetToCodePage(0);
    return int(Reader.GetCurrentCodePage());
}

void TDVRTFReaderProperties::TImport::NewText(const QByteArray& Text, TDVRTFPosition Position)
{
    AddText(false, &Text, nullptr, Position);
}

void TDVRTFReaderProperties::TImport::NewUnicodeText(const QString& Text, TDVRTFPosition Position)
{
    AddText(true, nullptr, &Text, Position);
}

// Wide tells which pointer holds the text: Text16 when true, Text8 otherwise. The run gets an
// encoding and a style, then becomes a tab item, joins the text item before it or goes to
// InsertItem as a new item.
void TDVRTFReaderProperties::TImport::AddText(
    bool Wide, const QByteArray* Text8, const QString* Text16, TDVRTFPosition Position)
{
    // Done ahead of the test for hidden text, so a run that is skipped still settles the
    // paragraph.
    SettleOpenedParagraph();
    const TDVRTFReaderState& state = Reader.RTFState();
    if (Owner.SkipHiddenText && state.CharProps.Hidden)
        return;
    // Changed before any use, so that the paragraph style and the flags set in InsertItem agree on
    // a new paragraph.
    if (Owner.LineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    // Declared out here because Text8 may point to it until the end of the method.
    QByteArray converted;
    bool unicode = Owner.UnicodeMode == dvruOnlyUnicode;
    if (Wide) {
        unicode = true;
        // In mixed mode, Unicode text that fits the font's code page is stored as 8-bit text: with
        // code page 1252 an "é" becomes one byte, while a Greek letter stays Unicode. Without a
        // font or a known code page the text stays Unicode too.
        if (Owner.UnicodeMode == dvruMixed && CurrentFont()) {
            const int cp = CurrentCodePage();
            if (cp != 0 && DVUIsAnsiCompatible(DVUWideToRaw(*Text16), cp)) {
                converted = DVURawToAnsi(cp, DVUWideToRaw(*Text16));
                Text8 = &converted;
                Wide = false;
                unicode = false;
            }
        }
    }
    const int styleNo = TextStyle(unicode, false);
    // The style decides how the text is stored, whatever kind was asked for; the kind asked for
    // counts only when the style number is not in the list.
    const bool styleUnicode = DVStyle && styleNo < DVStyle->TextStyles().Count()
        ? DVStyle->TextStyles()[styleNo].Unicode
        : unicode;
    const bool isTab = DVStyle && DVStyle->SpacesInTab == 0
        && (Wide ? *Text16 == QStringLiteral("\t") : *Text8 == QByteArrayLiteral("\t"));
    if (isTab) {
        auto tab = std::make_unique<TDVTabItemInfo>(CurrentDVData);
        // StyleNo marks the item as a tab, so the look of its text goes in TextStyleNo.
        tab->StyleNo = dvsTab;
        tab->TextStyleNo = styleNo;
        tab->ParaNo = ParaStyleByPosition(Position);
        tab->BeforeLoading(dvlfRTF);
        InsertItem(std::move(tab), TDVRawByteString(), Position);
        return;
    }
    std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(CurrentDVData, styleNo);
    item->BeforeLoading(dvlfRTF);
    if (styleUnicode)
        item->ItemOptions.Include(dvioUnicode);
    TDVRawByteString raw;
    if (Wide)
        // In the code page of the style it goes into.
        raw = styleUnicode ? DVUWideToRaw(*Text16) : DVURawToAnsi(CurrentDVData->GetStyleCodePage(styleNo), DVUWideToRaw(*Text16));
    else if (styleUnicode) {
        // 8-bit text is read by the code page of the RTF font, whereas Unicode text going into an
        // 8-bit style is written in the code page of that style.
        raw = DVUAnsiToRaw(CurrentCodePage(), *Text8);
    } else
        raw = *Text8;
    raw = CurrentDVData->ReplaceTabs(raw, styleNo, styleUnicode);
    int finalStyle = styleNo;
    TDVTag tag;
    QString hint;
    const std::optional<TDVRTFHyperlink> link = CurrentHyperlink();
    if (link) {
        // Starts as the run's own style; a negative number coming back leaves the run in its text
        // style.
        int linkStyle = styleNo;
        DVData->ReadHyperlink(link->Target, link->Extras, dvlfRTF, linkStyle, tag, raw);
        if (linkStyle >= 0)
            finalStyle = linkStyle;
        hint = link->Hint;
    }
    // A run that goes on the text item inserted last, in its style and without a link, bookmark or
    // page break of its own, joins it: text delivered piece by piece (runs of escaped and plain
    // characters) makes one item, as the document's own joining after a load would.
    if (Position == rtf_ts_ContinuePara && FLastText.Item && FLastText.DVData == CurrentDVData && !link && !PendingBookmark
        && !(PageBreak && PageBreakDVData == CurrentDVData) && ItemOf(CurrentDVData, FLastText.Index) == FLastText.Item
        && FLastText.Item->StyleNo == finalStyle && FLastText.Item->ItemOptions.Contains(dvioUnicode) == styleUnicode
        && (CurrentDVData != DVData || FLastText.Index == InsertPoint - 1)) {
        // The item created above is dropped unused. FLastText stays as it is, so later pieces join
        // as well: "ab", "c" and "d" end as one item "abcd".
        AppendText(CurrentDVData, FLastText.Index, raw);
        return;
    }
    item->StyleNo = finalStyle;
    item->ParaNo = ParaStyleByPosition(Position);
    item->Tag = tag;
    item->Hint = hint;
    // InsertItem takes the item over and may destroy it when the document gives it up, so this
    // pointer is only compared afterwards, not followed.
    TCustomDVItemInfo* const inserted = item.get();
    const bool plain = !link && item->StyleNo >= 0;
    InsertItem(std::move(item), raw, Position);
    FLastText = {};
    if (plain) {
        // Where it went: the last item of a document other than the target, or just before the
        // insertion point of the target.
        const int at = CurrentDVData == DVData ? InsertPoint - 1 : CurrentDVData->ItemCount() - 1;
        if (ItemOf(CurrentDVData, at) == inserted)
            FLastText = {CurrentDVData, at, inserted};
    }
}

// In a document other than the target, the first item opens a paragraph whatever its position
// says. The target is not treated so, as reading may begin in the middle of one of its paragraphs.
bool TDVRTFReaderProperties::TImport::StartsParagraph(TDVRTFPosition Position) const
{
    return Position == rtf_ts_NewPara || (CurrentDVData != DVData && CurrentDVData->ItemCount() == 0);
}

// An item that does not start a paragraph takes the style of the item before it, or style 0 when
// there is none. In the target the search goes through ItemOf, so a waiting item counts as well.
int TDVRTFReaderProperties::TImport::ParaStyleByPosition(TDVRTFPosition Position)
{
    if (StartsParagraph(Position))
        return ParaStyle();
    if (CurrentDVData == DVData) {
        const TCustomDVItemInfo* before = ItemOf(DVData, InsertPoint - 1);
        return before ? before->ParaNo : 0;
    }
    return CurrentDVData->ItemCount() > 0 ? CurrentDVData->GetItem(CurrentDVData->ItemCount() - 1)->ParaNo : 0;
}

// Sets the paragraph flags, bookmark and page break of the item, then places it in one of four
// ways. The first item of the target goes through InsertFirstDVFItem; later ones wait in FPending
// during an edit or enter the list directly otherwise; in other documents items are appended.
void TDVRTFReaderProperties::TImport::InsertItem(
    std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString Text, TDVRTFPosition Position)
{
    // Any item placed ends the joining of text; AddText sets the record again after a plain text
    // item.
    FLastText = {};
    TCustomDVData* const doc = CurrentDVData;
    const bool target = doc == DVData;
    // An item in a cell leaves its row unfinished until the row's end.
    if (TDVRTFTableSubDataInfo* table = CurrentTable())
        table->RowFinished = false;
    TCustomDVItemInfo* const before = ItemOf(doc, target ? InsertPoint - 1 : doc->ItemCount() - 1);
    if (Position == rtf_ts_ContinuePara) {
        Item->SetSameAsPrev(true);
    } else if (Position == rtf_ts_NewLine || !Owner.AllowNewPara) {
        // Where new paragraphs are not allowed, a paragraph start turns into a line break.
        Item->SetBR(true);
        // A line break stays in its paragraph and keeps its style.
        if (before)
            Item->ParaNo = before->ParaNo;
    } else if (Item->StyleNo != dvsListMarker && Item->StyleNo != -60 && !IgnoreLists
        && InsertMarkerForNewPara(Item->ParaNo)) {
        // The list marker just inserted opens the paragraph, so the item follows it on the same
        // line.
        Item->SetSameAsPrev(true);
    }
    // An item that already has a checkpoint keeps it, and the bookmark waits for the next one.
    if (PendingBookmark && !Item->Checkpoint) {
        Item->Checkpoint = std::make_unique<TDVCPInfo>();
        Item->Checkpoint->Name = *PendingBookmark;
        Item->Checkpoint->ItemInfo = Item.get();
        PendingBookmark.reset();
    }
    // A break read in one document does not touch items of another: it waits until an item goes
    // into the document where it was read.
    if (PageBreak && PageBreakDVData == doc) {
        Item->SetPageBreakBefore(true);
        PageBreak = false;
    }
    // The item before is looked at again: a marker may have come in between.
    TCustomDVItemInfo* const prev = ItemOf(doc, target ? InsertPoint - 1 : doc->ItemCount() - 1);
    const bool mustStartPara = !prev || prev->GetBoolValue(dvbpFullWidth);
    // With nothing before it, or after a full-width item, an item must open a paragraph whatever
    // the position said. The first item of an edit keeps its flags for InsertFirstDVFItem to deal
    // with.
    if (mustStartPara && (!target || !FirstTime || !EditFlag)) {
        Item->SetSameAsPrev(false);
        Item->SetBR(false);
    }
    // The checkpoint is linked into the document's chain once the item has its place.
    std::unique_ptr<TDVCPInfo> cp = std::move(Item->Checkpoint);
    const auto attach = [&](int ItemNo) {
        if (!cp)
            return;
        TCustomDVItemInfo* placed = ItemOf(doc, ItemNo);
        // A checkpoint already at that place wins, and the new one is dropped.
        if (placed->Checkpoint)
            return;
        if (EditFlag && target) {
            // The editor links it when it records the insertion.
            cp->ItemInfo = placed;
            placed->Checkpoint = std::move(cp);
            return;
        }
        doc->CreateItemCheckpoint(ItemNo, cp->Tag, cp->Name, cp->RaiseEvent);
    };
    // Item is moved away below, so the pointer and the two kinds are taken while it is still held.
    TCustomDVItemInfo* const item = Item.get();
    const bool marker = item->StyleNo == dvsListMarker;
    const bool noteRef = item->StyleNo == dvsNoteReference;
    // An item of a paragraph whose style waits gets that style with the others.
    const auto placed = [&] {
        if (FOpenedParagraph && FOpenedParagraph->DVData == doc)
            FOpenedParagraph->Items.push_back(item);
    };
    if (target && FirstTime) {
        FirstTime = false;
        int listNo = -1;
        bool fullReformat = false;
        if (!doc->InsertFirstDVFItem(InsertPoint, Text, Item, EditFlag, fullReformat, listNo)) {
            // Set before the exception leaves, so the caller can tell a protected place from other
            // failures.
            Owner.FailedBecauseOfProtect = true;
            throw EDVRTFImportAbort();
        }
        Owner.FullReformat = fullReformat;
        if (Item) {
            // Given up by the document: the next item is the first again.
            FirstTime = true;
            return;
        }
        item->AfterLoading(dvlfRTF);
        attach(InsertPoint);
        placed();
        // Index keeps the place of the target's first item, while InsertPoint moves on behind it.
        Index = InsertPoint;
        InsertPoint = Index + 1;
        if (marker)
            LastMarkerIndex = Index;
        LastNoteRefIndex = noteRef ? Index : -1;
        return;
    }
    // Runs before the item enters a list or the waiting items. The first item of the target has
    // returned by now.
    item->Inserting(doc, Text, false);
    if (target && EditFlag) {
        // Waits with the others read after the first item; goes in with them (FlushPending).
        const int at = InsertPoint++;
        item->ItemText = Text;
        // The item must be among the waiting ones before attach runs, which finds it by number
        // through ItemOf. Its Inserted and AfterLoading steps follow in FlushPending.
        FPending.push_back(std::move(Item));
        attach(at);
        placed();
        LastNoteRefIndex = noteRef ? at : -1;
        if (marker)
            LastMarkerIndex = at;
        ++Owner.NonFirstItemsAdded;
        return;
    }
    if (target) {
        const int at = InsertPoint;
        // Nothing waits outside an edit, so the number used here is also the true place in the
        // list.
        doc->Items().InsertObject(at, Text, std::move(Item));
        attach(at);
        placed();
        item->Inserted(doc, at);
        item->AfterLoading(dvlfRTF);
        doc->AddSeqInList(at);
        doc->AddMarkerInList(at);
        LastNoteRefIndex = noteRef ? at : -1;
        if (marker)
            LastMarkerIndex = at;
        ++InsertPoint;
        ++Owner.NonFirstItemsAdded;
        return;
    }
    doc->Items().AddObject(Text, std::move(Item));
    const int at = doc->ItemCount() - 1;
    attach(at);
    placed();
    item->Inserted(doc, at);
    // Of the documents other than the target, only the header and footer get this step here.
    if (doc == Owner.FHeaderDVData || doc == Owner.FFooterDVData)
        item->AfterLoading(dvlfRTF);
    doc->AddSeqInList(at);
    if (noteRef)
        LastNoteRefIndex = at;
    doc->AddMarkerInList(at);
    if (marker)
        LastMarkerIndex = at;
}

// Reads the link from the code of the current field, or gives none for any other field. A code of
// HYPERLINK "a.htm" \l "sec" \o "Tip" gives the target a.htm#sec and the hint Tip, before any base
// path is added.
std::optional<TDVRTFHyperlink> TDVRTFReaderProperties::TImport::CurrentHyperlink() const
{
    QString code = Reader.RTFState().FieldCode().trimmed();
    if (code.startsWith(QLatin1Char('\\')))
        code.remove(0, 1);
    if (!code.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return std::nullopt;
    TDVRTFHyperlink link;
    int start = 0, length = 0;
    link.Target = TDVRTFReader::GetFieldCommandValueEx(code, start, length, false);
    QString extras = code;
    // The start found counts from 1, and 0 leaves nothing to take out. The 9 characters removed
    // next are the word HYPERLINK.
    if (start > 0)
        extras.remove(start - 1, length);
    extras.remove(0, 9);
    extras = extras.trimmed();
    link.Extras = extras;
    // Doubled backslashes become single. Going backwards and stepping past the one kept stops it
    // from pairing again, so four in a row leave two.
    for (int i = link.Target.size() - 1; i > 0; --i)
        if (link.Target[i] == QLatin1Char('\\') && link.Target[i - 1] == QLatin1Char('\\')) {
            link.Target.remove(i, 1);
            --i;
        }
    // The location (\l) and screen tip (\o) switches.
    QString location;
    bool inQuotes = false;
    for (int i = 0; i < extras.size(); ++i) {
        const QChar c = extras[i];
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            continue;
        }
        // A switch counts only outside quotes and with a space right after its letter. The length
        // test comes first, so the index i + 2 stays inside the text.
        if (inQuotes || c != QLatin1Char('\\') || i + 2 >= extras.size() || extras[i + 2] != QLatin1Char(' '))
            continue;
        const QChar kind = extras[i + 1];
        if (kind != QLatin1Char('l') && kind != QLatin1Char('o'))
            continue;
        int j = i + 3;
        while (j < extras.size() && extras[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < extras.size() && extras[j] == QLatin1Char('"')) {
            ++j;
            while (j < extras.size() && extras[j] != QLatin1Char('"')) {
                // An escaped quote belongs to the value: the backslash is skipped and the quote
                // kept.
                if (extras[j] == QLatin1Char('\\') && j + 1 < extras.size() && extras[j + 1] == QLatin1Char('"'))
                    ++j;
                value += extras[j++];
            }
        } else {
            while (j < extras.size() && extras[j] != QLatin1Char(' '))
                value += extras[j++];
        }
        if (kind == QLatin1Char('l'))
            location = value;
        else
            link.Hint = value;
        // j stands on the closing quote or space, and the loop steps past it, so that quote does
        // not switch inQuotes.
        i = j;
    }
    // A location without a target gives "#sec" alone, a place in the same document, which
    // AbsoluteTarget leaves as it is.
    if (!location.isEmpty()) {
        if (!location.startsWith(QLatin1Char('#')))
            location.prepend(QLatin1Char('#'));
        link.Target += location;
    }
    link.Target = AbsoluteTarget(DVDecodeURL(link.Target, false));
    return link;
}

// Puts the base path before relative targets. Empty targets, "#" places, and those beginning with
// two slashes or two backslashes come back unchanged.
QString TDVRTFReaderProperties::TImport::AbsoluteTarget(const QString& Target) const
{
    if (!Owner.BasePathLinks || Target.isEmpty() || Target.startsWith(QLatin1Char('#'))
        || Target.startsWith(QLatin1String("//")) || Target.startsWith(QLatin1String("\\\\")))
        return Target;
    // A colon alone does not make a target absolute: it must be a URL or have the colon as its
    // second character, like a drive letter.
    if (Target.contains(QLatin1Char(':')) && (DVIsURL(Target) || (Target.size() > 1 && Target[1] == QLatin1Char(':'))))
        return Target;
    const QString& base = Owner.BasePath;
    if (Target.startsWith(QLatin1Char('/')) || Target.startsWith(QLatin1Char('\\'))) {
        const int scheme = base.indexOf(QLatin1String("://"));
        const int from = scheme >= 0 ? scheme + 3 : 0;
        int end = base.size();
        for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('?')}) {
            const int at = base.indexOf(c, from);
            if (at >= 0 && at < end)
                end = at;
        }
        return base.left(end) + Target;
    }
    // Joined as they stand, so the base path has to end with its own separator.
    return base + Target;
}

// The name waits for the next item InsertItem can give it to. A second bookmark before that
// replaces the first.
void TDVRTFReaderProperties::TImport::Bookmark(const QString& Name)
{
    PendingBookmark = Name;
}

// Remembered with the document being read, so that InsertItem sets it on the next item there.
// Until then AddText does not join text in that document, which would lose the place of the break.
void TDVRTFReaderProperties::TImport::PageBreakRequired()
{
    PageBreak = true;
    PageBreakDVData = CurrentDVData;
}
