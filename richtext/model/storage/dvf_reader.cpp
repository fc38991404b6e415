// Reading DVF streams into a document: the entry points, the records of items, their insertion with checkpoints, and what a read leaves behind.
#include "richtext/model/storage/dvf_reader.h"

#include "platform/event_guard.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/storage/dvf_bytes.h"
#include "richtext/model/storage/dvf_kept_content.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <exception>

TDVFReader::TDVFReader(TCustomDVData& Doc, const TParams& Params)
    : FDoc(Doc), FParams(Params), FOptions(Doc.GetDVFOptions())
{
}

TDVFReader::~TDVFReader() = default;

// Reads the whole stream and answers true only if nothing threw and the last record was complete.
// An exception from a deeper method ends up here as the document's error text, and Cleanup runs on
// either path.
bool TDVFReader::Read(QIODevice& Stream)
{
    // An index outside the document is moved to its nearest end: with 5 items, 9 becomes 5 and
    // appends, and -1 becomes 0.
    FIndex = std::clamp(FParams.Index, 0, FDoc.ItemCount());
    FStartIndex = FIndex;
    FirstIndex = FIndex;
    if (FIndex == FDoc.ItemCount()) {
        // The document's pending checkpoint goes to the first item read.
        FPrevCP = FDoc.LastCP;
        // FCPIsPending records that this checkpoint came from the document and is already in
        // CPCount. AttachCheckpoint then does not count it again, and DropCheckpoint and Cleanup
        // do not free it.
        if (!FParams.EditFlag && FDoc.NotAddedCP) {
            FCP = std::move(FDoc.NotAddedCP);
            FCPIsPending = true;
        }
    } else {
        FPrevCP = FDoc.FindCPBeforeItem(FIndex);
    }
    FDoc.SetDVFWarnings({});
    // A document inside the one read (a cell's, a note's) says why it failed, for the read that
    // holds it to keep; what a read that went on after it was said is forgotten at its end.
    if (!FParams.AsSubDoc)
        FDoc.SetDVFError(QString());
    if (FParams.AllowReplaceStyles)
        if (QStringList* properties = FDoc.GetDocProperties())
            properties->clear();
    FDoc.InitStyleMappings(FTextMapping, FParaMapping, FListMapping);
    // A mapping the document left null is replaced by one the reader owns, so later code has a
    // list to work with.
    PDVIntegerList* variables[] = {&FTextMapping, &FParaMapping, &FListMapping};
    for (int i = 0; i < 3; ++i)
        if (!*variables[i])
            *variables[i] = &FOwnMappings[i];

    bool result = false;
    try {
        TDVFLineSource lines(Stream.readAll());
        ReadLines(lines);
        // CompleteMarkerParagraph looks at items by their number in the document, so the waiting
        // ones must be in it first. The item it may add can wait in the block too, hence the
        // second flush.
        FlushPending();
        // Any state other than rstHeader means that the data ran out while a record still expected
        // lines.
        result = FState == rstHeader;
        CompleteMarkerParagraph();
        FlushPending();
        if (!FParams.EditFlag)
            UpdateParaNoInParagraph(FStartIndex);
        Aborted = false;
    } catch (const std::exception& e) {
        result = false;
        // The first message stays: a nested document that has already said why it failed is not
        // overwritten by the more general error of the read around it.
        if (FDoc.GetDVFError().isEmpty())
            FDoc.SetDVFError(QString::fromStdString(e.what()));
        // What was read before the damage stays in the document.
        try {
            FlushPending();
        } catch (const std::exception&) {
        }
    }
    Cleanup(result);
    if (!result && FDoc.GetDVFError().isEmpty())
        FDoc.SetDVFError(QStringLiteral("Invalid DVF format: the data ends inside a record"));
    else if (result && !FParams.AsSubDoc)
        FDoc.SetDVFError(QString());
    return result;
}

// Two states drive the loop: FMode tells how the next line is cut from the data, FState what is
// done with it. A text record of two lines goes from rstHeader to rstData, stays there for both
// lines, and returns to rstHeader.
void TDVFReader::ReadLines(TDVFLineSource& Lines)
{
    while (Lines.HasLine(FMode)) {
        const QByteArray line = Lines.TakeLine(FMode);
        switch (FState) {
        case rstHeader:
            if (!ParseHeader(line))
                DVFInvalidFormat();
            StartRecord();
            break;
        case rstData:
            ReadDataLine(line);
            EndOfRecordLine();
            break;
        case rstSkip:
            EndOfRecordLine();
            break;
        }
        // Must follow the handling of the line, which may have changed FMode. After
        // rmBeforeBinary, for instance, EndLine takes exactly CR LF and answers rmBinary, so the
        // next TakeLine expects a length and a block.
        FMode = Lines.EndLine(FMode);
    }
}

// Chooses what follows a header: nothing more, data lines to interpret, or data lines to pass
// over.
void TDVFReader::StartRecord()
{
    TDVFHeader& h = FHeader;
    if (h.StyleNo == dvsVersionInfo)
        return;
    // With no data lines to wait for, the record is finished here and FState stays at rstHeader. A
    // dvsBack record is left out because FinishRecord drops a checkpoint read earlier when a
    // record has no item.
    if (h.DataCount == 0) {
        if (h.StyleNo != dvsBack)
            FinishRecord();
        return;
    }
    // Lines of an unknown record, or of an item that does not want them, are still counted and
    // skipped so that the next header is found. Such an item is still finished after its last
    // line.
    const bool known = h.Item || h.StyleNo == dvsCheckpoint || h.StyleNo == dvsBack || h.StyleNo == dvsDocProperty;
    if (known && (!h.Item || h.Item->GetBoolValue(dvbpRequiresDVFLines))) {
        FState = rstData;
        // Raw UTF-16 may contain bytes that look like line ends, so it needs its own mode. With
        // ReadType 3 the text is hex digits and is read as ordinary text lines.
        if (h.Item && h.StyleNo >= 0 && h.Item->ItemOptions.Contains(dvioUnicode) && h.ReadType != 3)
            FMode = rmBeforeUnicode;
        return;
    }
    FState = rstSkip;
    // In a skipped record of ReadType 2 the last line is a binary block. With a single line, that
    // is the next one; for longer records EndOfRecordLine makes the switch.
    if (h.ReadType == 2 && h.DataCount == 1)
        FMode = rmBeforeBinary;
}

void TDVFReader::ReadDataLine(const QByteArray& Line)
{
    TDVFHeader& h = FHeader;
    switch (h.StyleNo) {
    case dvsDocProperty: ReadDocumentLine(Line); break;
    case dvsBack: ReadBackgroundLine(Line); break;
    case dvsCheckpoint:
        // A checkpoint already waiting for an item, from the stream or from the document, is kept,
        // and this record is then ignored.
        if (!FCP) {
            FCP = std::make_unique<TDVCPInfo>();
            FCP->Name = DVFDecodeString(Line, h.UTF8Strings);
            FCP->Tag = h.CheckPointTag;
            FCP->RaiseEvent = h.RaiseEvent;
            FCP->Persistent = h.PersistentCheckpoint;
            FCPIsPending = false;
        }
        break;
    default:
        // A line of a text record becomes an item of its own at once, while other items collect
        // their lines and are inserted when the record ends.
        if (h.StyleNo >= 0)
            FinishTextLine(Line);
        else if (!h.Item->ReadDVFLine(Line, &FDoc, h.ReadType, h.DataRead, h.DataCount, h.Name, FMode, FState,
                     h.UTF8Strings, h.AssociatedTextStyleNameUsed))
            DVFInvalidFormat();
    }
}

void TDVFReader::EndOfRecordLine()
{
    TDVFHeader& h = FHeader;
    ++h.DataRead;
    if (h.DataRead < h.DataCount) {
        // With DataCount 3, the mode changes once DataRead is 2, just before the last line.
        if (FState == rstSkip && h.ReadType == 2 && h.DataRead == h.DataCount - 1)
            FMode = rmBeforeBinary;
        return;
    }
    // Saved because FState is set for the next header before the choice below is made.
    const TDVFReadState state = FState;
    FState = rstHeader;
    // EndLine then skips the closing separator and goes back to text, in which the next header is
    // written.
    if (FMode == rmUnicode)
        FMode = rmAfterUnicode;
    // Text records were finished line by line, document, background and checkpoint records need
    // no finishing.
    if (state == rstSkip || (h.Item && h.StyleNo < 0))
        FinishRecord();
    else
        h.Item.reset();
}

// A text record that arrives here, without data or skipped, takes neither branch: its text items
// come from FinishTextLine, so it adds nothing.
void TDVFReader::FinishRecord()
{
    if (!FHeader.Item)
        DropCheckpoint();
    else if (FHeader.StyleNo < 0)
        FinishNonTextItem();
    FHeader.Item.reset();
}

void TDVFReader::FinishNonTextItem()
{
    TDVFHeader& h = FHeader;
    std::unique_ptr<TCustomDVItemInfo> item = std::move(h.Item);
    const int associated = item->AssociatedTextStyleNo();
    // A style number from the stream has to be translated into one of this document. A negative
    // number or dvsDefStyle needs no translation.
    if (associated >= 0 && associated != dvsDefStyle) {
        const TDVStyle* sheet = FDoc.GetDVStyle();
        const std::optional<int> styleNo = CheckStyleNo(associated, h.AssociatedTextStyleNameUsed, FTextMapping->get(),
            sheet ? sheet->TextStyles().Count() : -1, false);
        // An item whose text style cannot be had is dropped; the read goes on.
        if (!styleNo)
            return;
        item->SetAssociatedTextStyleNo(*styleNo);
    }
    // The item is freed on return, but a waiting checkpoint stays for the next item.
    if (!item->GetBoolValue(dvbpValid))
        return;
    InsertFinished(std::move(item), h.Name, h.ParaNo);
}

// The header's item serves as a model that is copied for the line. Three lines give three items,
// with the same style and the paragraph number of the header.
void TDVFReader::FinishTextLine(const QByteArray& Line)
{
    const TCustomDVItemInfo& model = *FHeader.Item;
    std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(&FDoc, model.StyleNo);
    item->BeforeLoading(dvlfDVF);
    item->Assign(model);
    // The tag is copied separately because with TagsArePChars it may be a pointer to text, which
    // items must not share.
    item->Tag = DVCopyTag(model.Tag, FDoc.TagsArePChars());
    TDVRawByteString text = Line;
    if (item->ItemOptions.Contains(dvioUnicode) && FHeader.ReadType == 3 && !DVFDecodeHex(Line, text))
        DVFInvalidFormat();
    InsertFinished(std::move(item), std::move(text), FHeader.ParaNo);
}

// Settles the paragraph, fits the text to the font's encoding, and hands the item over. The first
// item goes straight into the document through InsertFirstDVFItem; later ones wait in FPending.
// Item is owned here, so an early return frees it.
void TDVFReader::InsertFinished(std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString Text, int HeaderParaNo)
{
    // The paragraph: the line of the item before continues when the record says so and it can.
    TCustomDVItemInfo* before = ItemBeforeNext();
    // The caller's paragraph number applies to the first item alone: 0 or more starts a paragraph
    // in that style, a negative one asks to continue the paragraph before.
    const bool forced = FFirstItem && FParams.ForceFirstParaNo;
    int paraNo = HeaderParaNo;
    if (forced && FParams.ParaNo >= 0) {
        const TDVStyle* sheet = FDoc.GetDVStyle();
        const std::optional<int> checked = CheckStyleNo(FParams.ParaNo, true, nullptr, sheet ? sheet->ParaStyles().Count() : -1, false);
        if (!checked)
            DVFInvalidFormat();
        paraNo = *checked;
    } else if (forced) {
        paraNo = -1;
    }
    // A full-width item before cannot be continued, so -1 then starts a new paragraph, as it does
    // when there is no item before. Its style becomes 0, since -1 is not a style number.
    if (paraNo == -1 && before && !before->GetBoolValue(dvbpFullWidth)) {
        Item->SetSameAsPrev(true);
        Item->ParaNo = before->ParaNo;
    } else {
        Item->ItemOptions.Exclude(dvioSameAsPrev);
        if (forced || Item->GetBoolValue(dvbpFullWidth))
            Item->ItemOptions.Exclude(dvioBR);
        Item->ParaNo = paraNo == -1 ? 0 : paraNo;
    }
    const TDVStyle* sheet = FDoc.GetDVStyle();
    const bool text = Item->StyleNo >= 0;
    if (text && sheet) {
        const int style = FDoc.GetActualStyle(*Item);
        const TFontInfo& font = sheet->TextStyles()[style];
        // Text in a protected style is left out of an edit insertion without failing the read.
        // FFirstItem is untouched, so the next item is treated as the first.
        if (FParams.EditFlag && font.Protection.Contains(dvprDVFInsertProtect))
            return;
        const bool unicode = Item->ItemOptions.Contains(dvioUnicode);
        // Text and dvioUnicode must agree with the font of the style. The length is checked before
        // conversion, since UTF-16 takes two bytes per unit: 6 bytes are three units, 5 are
        // damaged data.
        if (unicode && !font.Unicode) {
            DVCheckEvenLength(Text.size());
            Text = DVURawToAnsi(FDoc.GetStyleCodePage(style), Text);
            Item->ItemOptions.Exclude(dvioUnicode);
            Warn(dvfwConvFromUnicode);
        } else if (!unicode && font.Unicode) {
            Text = DVUAnsiToRaw(FDoc.GetStyleCodePage(style), Text);
            Item->ItemOptions.Include(dvioUnicode);
            Warn(dvfwConvToUnicode);
        }
    }
    // Covers text that was not converted, including the case of a document without a style sheet.
    if (text && Item->ItemOptions.Contains(dvioUnicode) && Text.size() % 2 != 0)
        DVFInvalidFormat();
    // The stream's number of a first marker's list, which the document may give a list of its own.
    int rememberedListNo = -1;
    if (Item->StyleNo == dvsListMarker)
        if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(Item.get()))
            rememberedListNo = CheckMarkerList(*marker);
    Item->UpdatePaletteInfo(FDoc.GetDoInPaletteMode(), false, FDoc.GetDVPalette(), FDoc.GetDVLogPalette());

    // Taken before ownership moves to the document or the pending block; the steps below still
    // need the item.
    TCustomDVItemInfo* item = Item.get();
    // The editor links the checkpoint of an item it inserts itself.
    if (FParams.EditFlag && FCP) {
        FCP->ItemInfo = item;
        item->Checkpoint = std::move(FCP);
        FPrevCP = item->Checkpoint.get();
    }
    int itemNo = FIndex;
    if (FFirstItem) {
        int newListNo = -1;
        // The call may change itemNo and may take the item out of Item. A false answer ends the
        // read; true with Item still set means that the document declined this item, and the read
        // goes on.
        if (!FDoc.InsertFirstDVFItem(itemNo, Text, Item, FParams.EditFlag, FullReformat, newListNo))
            DVFInvalidFormat();
        if (Item) {
            // Given up by the document: its checkpoint goes with it.
            if (!FCPIsPending)
                FCP.reset();
            return;
        }
        FirstIndex = itemNo;
        FIndex = itemNo + 1;
        FFirstItem = false;
        // The other markers of that list in the stream go to the same list.
        if (rememberedListNo >= 0 && newListNo >= 0 && *FListMapping)
            (*FListMapping)->Put(rememberedListNo, newListNo);
        if (!FParams.EditFlag)
            AttachCheckpoint(item);
        // The same closing steps as FlushPending performs for later items, once the item and its
        // checkpoint are in place.
        FDoc.ControlAction(&FDoc, dvcaAfterDVFLoad, itemNo, item);
        if (!FDoc.State.Contains(dvstLoadingAsPartOfItem))
            item->AfterLoading(dvlfDVF);
    } else {
        // Inserted one at a time into the middle of a long document, every item would move the
        // document's tail: the items wait in the pending block and go in together.
        item->Inserting(&FDoc, Text, false);
        // FlushPending passes this text to the document's list together with the item.
        item->ItemText = Text;
        FPending.push_back(std::move(Item));
        if (!FParams.EditFlag)
            AttachCheckpoint(item);
        // FIndex runs ahead of the document by the number of waiting items; FlushPending relies on
        // this to find where the block belongs.
        ++FIndex;
        ++ItemsAdded;
    }
}

// Waiting items are not in the document yet, so the last of them has to be looked for first;
// FIndex - 1 is a valid document index only when none wait.
TCustomDVItemInfo* TDVFReader::ItemBeforeNext() const
{
    if (!FPending.empty())
        return FPending.back().get();
    return FIndex > 0 ? FDoc.GetItem(FIndex - 1) : nullptr;
}

void TDVFReader::FlushPending()
{
    const int count = int(FPending.size());
    if (count == 0)
        return;
    // With FIndex at 7 and three items waiting, the block goes in at 4 and fills positions 4, 5
    // and 6.
    const int first = FIndex - count;
    // The list takes a block last item first.
    TDVItemList block;
    block.Reserve(count);
    // Waiting items A, B, C enter the block as C, B, A, and InsertReversedFrom turns them round
    // again.
    for (auto item = FPending.rbegin(); item != FPending.rend(); ++item) {
        const TCustomDVItemInfo* object = item->get();
        block.AddObject(object->ItemText, std::move(*item));
    }
    // Emptied before the steps that can throw, so the second flush in Read's error handler does
    // not insert the same items again.
    FPending.clear();
    FDoc.Items().InsertReversedFrom(first, block);
    // Every item gets its steps even when one of them fails: a failure ends the read, and no item
    // may stay in the document unregistered.
    std::exception_ptr failure;
    // Runs after the whole block is in the list, so the item numbers passed on are final.
    for (int itemNo = first; itemNo < first + count; ++itemNo) {
        try {
            TCustomDVItemInfo* item = FDoc.GetItem(itemNo);
            item->Inserted(&FDoc, itemNo);
            FDoc.AddSeqInList(itemNo);
            FDoc.AddMarkerInList(itemNo);
            FDoc.ControlAction(&FDoc, dvcaAfterDVFLoad, itemNo, item);
            if (!FDoc.State.Contains(dvstLoadingAsPartOfItem))
                item->AfterLoading(dvlfDVF);
        } catch (const std::exception&) {
            // The first failure is the one reported; later ones are dropped while the loop goes
            // on.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TDVFReader::AttachCheckpoint(TCustomDVItemInfo* Item)
{
    if (!FCP)
        return;
    // SetCP is handed the owning pointer itself, so the address is taken first. It becomes the
    // predecessor of the next checkpoint, which keeps the chain in item order.
    TDVCPInfo* cp = FCP.get();
    // The document's pending checkpoint was counted already.
    if (!FCPIsPending)
        ++FDoc.CPCount;
    FCPIsPending = false;
    FDoc.SetCP(Item, FPrevCP, FCP);
    FPrevCP = cp;
}

void TDVFReader::DropCheckpoint()
{
    // The document's pending checkpoint waits for an item of the stream; only a checkpoint read
    // from the stream goes with a record that has no item.
    if (!FCPIsPending)
        FCP.reset();
}

// A list marker needs an item after it in its paragraph. If the last item before FIndex is a
// marker and the document ends there or a new paragraph follows, an empty text item of style 0 is
// added.
void TDVFReader::CompleteMarkerParagraph()
{
    if (FIndex == 0 || FIndex > FDoc.ItemCount() || FDoc.GetItem(FIndex - 1)->StyleNo != dvsListMarker)
        return;
    if (FIndex < FDoc.ItemCount() && !FDoc.IsParaStart(FIndex))
        return;
    std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(&FDoc, 0);
    // Set to match the style, so that InsertFinished does not convert the empty text and report a
    // conversion warning.
    if (DVIsUnicodeStyle(FDoc.GetDVStyle(), 0))
        item->ItemOptions.Include(dvioUnicode);
    // If the stream inserted nothing, FFirstItem is still true, and a forced number could start a
    // new paragraph. Without it, the -1 below joins the item to the marker's paragraph.
    FParams.ForceFirstParaNo = false;
    InsertFinished(std::move(item), TDVRawByteString(), -1);
}

// Gives the paragraph around ItemNo one style, that of its first item: numbers 2, 5, 5 become 2,
// 2, 2. Text inserted in front of existing items may otherwise leave them with different numbers.
void TDVFReader::UpdateParaNoInParagraph(int ItemNo)
{
    // Nothing is there to adjust when the read started at the end and added no items.
    if (ItemNo >= FDoc.ItemCount())
        return;
    const int first = FDoc.GetFirstParaItem(ItemNo);
    const int paraNo = FDoc.GetItem(first)->ParaNo;
    for (int i = first + 1; i < FDoc.ItemCount() && !FDoc.IsParaStart(i); ++i)
        FDoc.GetItem(i)->ParaNo = paraNo;
}

// Ends what Read began: the mappings are handed back, an unfinished item is freed, and a
// checkpoint that found no item is given a new owner or freed.
void TDVFReader::Cleanup(bool Succeeded)
{
    try {
        FDoc.DoneStyleMappings(FTextMapping, FParaMapping, FListMapping, FParams.AsSubDoc);
    } catch (const std::exception&) {
        // The mappings are handed back whatever an override does with them.
    }
    FHeader.Item.reset();
    if (!FCP)
        return;
    // The document's own checkpoint goes back without being counted again. One from the stream
    // becomes the document's pending checkpoint, and is counted now, only after a successful read
    // that ended at the document's end with that place free.
    if (FCPIsPending) {
        FDoc.NotAddedCP = std::move(FCP);
    } else if (Succeeded && FIndex == FDoc.ItemCount() && !FDoc.NotAddedCP) {
        FDoc.NotAddedCP = std::move(FCP);
        ++FDoc.CPCount;
    } else {
        FCP.reset();
    }
}

// Index is both input and output: it comes in as the wanted position and goes out as that of the
// first item read. Color is passed by address, so the reader can change the caller's variable.
bool TCustomDVData::ParseDVFStream(QIODevice& Stream, int& Index, bool AsSubDoc, bool& FullReformat, bool& Aborted,
    int& ItemsAdded, TDVLayoutInfo* Layout, TDVBackground* Background, TColor& Color, bool EditFlag,
    bool ForceFirstParaNo, bool AllowReplaceStyles, int ParaNo)
{
    TDVFReader::TParams params;
    params.Index = Index;
    params.AsSubDoc = AsSubDoc;
    params.EditFlag = EditFlag;
    params.ForceFirstParaNo = ForceFirstParaNo;
    params.AllowReplaceStyles = AllowReplaceStyles;
    params.ParaNo = ParaNo;
    params.Layout = Layout;
    params.Background = Background;
    params.Color = &Color;
    // The lists are counted once, when the read is over; the cells of the tables read, together.
    const TDVNumberingBatch numbering;
    const TDVReadingCellCount cells(this);
    // Declared after the two objects above, so it is destroyed before them and both are still in
    // effect while it releases what it holds.
    TDVFReader reader(*this, params);
    const bool result = reader.Read(Stream);
    Index = reader.FirstIndex;
    ItemsAdded = reader.ItemsAdded;
    FullReformat = reader.FullReformat;
    Aborted = reader.Aborted;
    return result;
}

// The plain insertion, which keeps the given index and gives no list a new number. Moving Item
// away leaves it empty, which tells InsertFinished that the item was accepted.
bool TCustomDVData::InsertFirstDVFItem(int& Index, TDVRawByteString& s, std::unique_ptr<TCustomDVItemInfo>& Item,
    bool, bool& FullReformat, int& NewListNo)
{
    FullReformat = false;
    NewListNo = -1;
    TCustomDVItemInfo* item = Item.get();
    item->Inserting(this, s, false);
    Items().InsertObject(Index, s, std::move(Item));
    // Follows the insertion, as do the two list calls below: they work from the item's number in
    // the document.
    item->Inserted(this, Index);
    AddSeqInList(Index);
    AddMarkerInList(Index);
    return true;
}

// Index is a copy, so the caller does not learn where the first item went. No paragraph is forced:
// the first item follows its own header.
bool TCustomDVData::InsertDVFFromStream(QIODevice& Stream, int Index, TColor& Color, TDVBackground* Background,
    TDVLayoutInfo* Layout, bool AllowReplaceStyles)
{
    bool fullReformat = false, aborted = false;
    int itemsAdded = 0;
    return ParseDVFStream(Stream, Index, false, fullReformat, aborted, itemsAdded, Layout, Background, Color, false,
        false, AllowReplaceStyles, -1);
}

bool TCustomDVData::LoadDVFFromStream(QIODevice& Stream, TColor& Color, TDVBackground* Background, TDVLayoutInfo* Layout)
{
    // The stream replaces the document only when it reads: a damaged one leaves it as it was.
    TDVFKeptContent kept(*this, true);
    // The document is empty by now, so reading starts at 0. Styles may be replaced, which is why
    // they were kept along with the items.
    const bool result = InsertDVFFromStream(Stream, 0, Color, Background, Layout, true);
    if (!result)
        kept.Restore();
    return result;
}

// ParaNo decides how the appended content starts: -1 continues the last paragraph if it can, 0 or
// more opens one in that style. Unlike a load, a failed append leaves the items read before the
// damage in the document.
bool TCustomDVData::AppendDVFFromStream(QIODevice& Stream, int ParaNo, TColor& Color, TDVBackground* Background)
{
    int index = ItemCount();
    bool fullReformat = false, aborted = false;
    int itemsAdded = 0;
    return ParseDVFStream(Stream, index, false, fullReformat, aborted, itemsAdded, nullptr, Background, Color, false,
        true, false, ParaNo);
}

bool TCustomDVData::LoadDVF(const QString& FileName, TColor& Color, TDVBackground* Background, TDVLayoutInfo* Layout)
{
    try {
        QFile file(FileName);
        // A file that does not open leaves the document untouched, since the load that clears it
        // is not reached.
        return file.open(QIODevice::ReadOnly) && LoadDVFFromStream(file, Color, Background, Layout);
    } catch (const std::exception&) {
        return false;
    }
}

// Reads a nested document stored as a 4-byte little-endian length and that many bytes. It answers
// false without touching the document if the block is incomplete.
bool TCustomDVData::LoadDVFBlockFromStream(QIODevice& Stream)
{
    QByteArray length = Stream.read(4);
    if (length.size() != 4)
        return false;
    const std::int32_t count = qFromLittleEndian<std::int32_t>(length.constData());
    // A sequential stream cannot tell how much is left, so there a length that is too large shows
    // up below as a short read.
    if (count < 0 || (!Stream.isSequential() && count > Stream.size() - Stream.pos()))
        return false;
    QByteArray block = Stream.read(count);
    if (block.size() != count)
        return false;
    // Read takes everything its stream has; a buffer of its own keeps it from consuming the outer
    // stream's data after this block.
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    const bool wasLoading = State.Contains(dvstLoadingAsPartOfItem);
    // While this state is set, the reader does not call AfterLoading on the items it inserts. The
    // guard below puts the earlier state back even if the read throws.
    State.Include(dvstLoadingAsPartOfItem);
    const auto restore = OnScopeExit([&] { State.Set(dvstLoadingAsPartOfItem, wasLoading); });
    // The document of an item being read: the warnings of that read stay, with this one's added.
    const TDVFKeptWarnings warnings(this);
    TDVLayoutInfo layout;
    TColor color = clNone;
    const bool result = LoadDVFFromStream(buffer, color, nullptr, &layout);
    if (layout.Loaded)
        SetParaAbortsFromLayout(layout);
    return result;
}

void TCustomDVData::SetParaAbortsFromLayout(const TDVLayoutInfo& Layout)
{
    if (Layout.FirstParaAborted != 0) {
        State.Include(dvstFirstParaAborted);
        FFirstParaListNo = Layout.FirstMarkerListNo;
        FFirstParaLevel = Layout.FirstMarkerLevel;
    } else {
        // Both numbers return to -1 with the state, so values from an earlier layout do not
        // remain.
        State.Exclude(dvstFirstParaAborted);
        FFirstParaListNo = -1;
        FFirstParaLevel = -1;
    }
    State.Set(dvstLastParaAborted, Layout.LastParaAborted != 0);
}

void TCustomDVData::StyleReaderError()
{
    // Added to the warnings already there, so earlier ones from the same read are kept.
    SetDVFWarnings(GetDVFWarnings() + dvfwUnknownStyleProperties);
}
