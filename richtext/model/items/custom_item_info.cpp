/*
 * Gives document items their default behaviour: paragraph bits, extra properties, style
 * renumbering, copying and word marks. Derived kinds override the virtual methods and often pass
 * what they don't handle back to the versions here, which mostly do nothing or return a neutral
 * value. Word marks live in WordPaintList, which is created by the first mark and dropped when it
 * empties, so the methods that use it test for null first. Mark positions are 1-based and have to
 * be adjusted on each edit of the text, or they point at the wrong characters.
 */
#include "richtext/model/items/custom_item_info.h"

#include "richtext/model/text/ansi_numbers.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/items/word_painters.h"
#include "richtext/model/styles/style_sheet.h"

TCustomDVItemInfo::TCustomDVItemInfo(TCustomDVData*) { }

// Defined here because the header only declares the types held by the unique_ptr members, and
// destroying them needs their full definitions.
TCustomDVItemInfo::~TCustomDVItemInfo() = default;

void TCustomDVItemInfo::SetSameAsPrev(bool Value)
{
    // An item that continues the previous one on its line can't also start a line or a page, so
    // both of those bits go. Clearing the bit restores neither of them.
    if (Value) {
        ItemOptions.Exclude(dvioPageBreakBefore).Exclude(dvioBR).Include(dvioSameAsPrev);
    } else {
        ItemOptions.Exclude(dvioSameAsPrev);
    }
}

void TCustomDVItemInfo::SetBR(bool Value)
{
    // A full-width item takes the else branch even for true, so asking for a line break there
    // removes one that was set. GetBoolValue is virtual, so the derived kind decides what counts
    // as full width.
    if (Value && !GetBoolValue(dvbpFullWidth)) {
        ItemOptions.Exclude(dvioSameAsPrev).Include(dvioBR);
    } else {
        ItemOptions.Exclude(dvioBR);
    }
}

void TCustomDVItemInfo::SetPageBreakBefore(bool Value)
{
    if (Value) {
        ItemOptions.Exclude(dvioSameAsPrev).Exclude(dvioBR).Include(dvioPageBreakBefore);
    } else {
        ItemOptions.Exclude(dvioPageBreakBefore);
    }
}

int TCustomDVItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas*, TCustomDVData*) const
{
    // 20 pixels at screen resolution, scaled for the device: with 96 ppi on screen and 600 on a
    // printer this gives 20 * 600 / 96 = 125.
    return sad ? MulDiv(20, sad->ppixDevice, sad->ppixScreen) : 20;
}

bool TCustomDVItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    return Prop == dvbpValid || Prop == dvbpRequiresDVFLines || Prop == dvbpSwitchToAssStyleNo;
}

bool TCustomDVItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle*) const
{
    return Prop == dvbpPrintToBMP;
}

void TCustomDVItemInfo::PaintFullWidth(
    int, int, int, TCanvas&, TDVItemDrawStates, const TDVStyle&, const QRect&, TDVDrawLineInfo*, int, int)
{ }

void TCustomDVItemInfo::Paint(int, int, TCanvas&, TDVItemDrawStates, const TDVStyle&, TDVDrawLineInfo*) { }

bool TCustomDVItemInfo::PrintToBitmap(
    QImage&, bool, const TDVPrintComponentEvent*, TDVDrawLineInfo*, int, TDVColorMode)
{
    return false;
}

void TCustomDVItemInfo::Print(TCanvas&, int, int, int, bool, bool, const TDVScreenAndDevice&, TDVDrawLineInfo*, int,
    TDVColorMode, TCustomDVData*)
{ }

std::unique_ptr<TDVDrawLineInfo> TCustomDVItemInfo::CreatePrintingDrawItem(TCustomDVData*, const TDVScreenAndDevice&)
{
    return nullptr;
}

void TCustomDVItemInfo::Inserting(TCustomDVData* DVData, TDVRawByteString& Text, bool)
{
    if (DVData)
        DVData->ItemAction(dviaInserting, this, Text, DVData);
}

void TCustomDVItemInfo::Inserted(TCustomDVData* DVData, int)
{
    if (!DVData)
        return;
    // The animator is updated before the document is told of the insertion.
    UpdateAnimator(DVData);
    TDVRawByteString empty;
    DVData->ItemAction(dviaInserted, this, empty, DVData);
}

void TCustomDVItemInfo::OnDocWidthChange(int, TDVDrawLineInfo*, bool, TCanvas&, TCustomDVData*, const TDVScreenAndDevice*,
    int& HShift, int& Desc, bool, bool)
{
    HShift = 0;
    Desc = 1;
}

int TCustomDVItemInfo::GetDVFExtraPropertyCount() const
{
    // Has to equal the number of lines SaveDVFExtraProperties writes, because the count goes into
    // the record's header. An override that writes more lines must raise the count by the same
    // number.
    return Hint.isEmpty() ? 0 : 1;
}

void TCustomDVItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    if (!Hint.isEmpty())
        DVFWriteExtraStrProperty(Stream, dvespHint, Hint);
}

bool TCustomDVItemInfo::ReadDVFHeaderTail(const char*&, TCustomDVData*, bool, bool&)
{
    return true;
}

bool TCustomDVItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData*, int, int, int, TDVRawByteString&,
    TDVFReadMode&, TDVFReadState&, bool UTF8Strings, bool&)
{
    ReadDVFExtraProperty(s, UTF8Strings);
    return true;
}

void TCustomDVItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    // Negative style numbers name the item kind, so taking StyleNo from another class would make
    // this item pass for a kind it isn't.
    if (typeid(Source) == typeid(*this))
        StyleNo = Source.StyleNo;
    ParaNo = Source.ParaNo;
    ItemOptions = Source.ItemOptions;
    Hint = Source.Hint;
}

void TCustomDVItemInfo::MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo*)
{
    if (DVData) {
        // The text is fetched by ItemNo, so the item must still be at that place in the document
        // when this is called.
        TDVRawByteString text = DVData->GetItemTextR(ItemNo);
        DVData->ItemAction(dviaMovingToUndoList, this, text, DVData);
    }
    // Index 0 drops every mark and the spell-checked state, so an item that comes back by undo
    // counts as unchecked.
    ClearWordPainters(0);
}

bool TCustomDVItemInfo::MouseMove(Qt::KeyboardModifiers, int, int, int ItemNo, TCustomDVData* DVData)
{
    if (DVData && DVData->GetOptions().Contains(dvoShowItemHints)) {
        TCustomDVData* root = DVData->GetAbsoluteRootData();
        DVData->SetControlHint(root ? root->GetItemHint(DVData, ItemNo, QString()) : Hint);
    }
    return false;
}

int TCustomDVItemInfo::GetHypertextCursor(const TDVStyle& DVStyle) const
{
    return DVStyle.JumpCursor;
}

void TCustomDVItemInfo::ApplyStyleConversion(TCustomDVData*, int, int UserData)
{
    ApplyStyleConversionToSubDVDatas(UserData, false, dvscTextStyleConversion);
}

void TCustomDVItemInfo::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TDVDeleteUnusedStylesData::Mark(Data.UsedParaStyles(), ParaNo);
}

void TCustomDVItemInfo::UpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    // Second of two passes: MarkStylesInUse must have run over the items first, since the new
    // number is derived from the same list of used styles. ParaNo stays as it is when paragraph
    // styles are not being cleaned up.
    if (Data.ParaStyles())
        ParaNo = TDVDeleteUnusedStylesData::Renumbered(Data.UsedParaStyles(), ParaNo);
}

TCustomDVData* TCustomDVItemInfo::GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos)
{
    StoreState.reset();
    return nullptr;
}

bool TCustomDVItemInfo::SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value)
{
    if (Prop != dvespHint)
        return false;
    Hint = Value;
    return true;
}

bool TCustomDVItemInfo::GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const
{
    if (Prop != dvespHint)
        return false;
    Value = Hint;
    return true;
}

bool TCustomDVItemInfo::ParaStart(bool CountBR) const
{
    if (ItemOptions.Contains(dvioSameAsPrev))
        return false;
    // An item after a line break starts a line but not a paragraph, so the caller chooses through
    // CountBR whether it counts. A page break doesn't change the answer.
    return ItemOptions.Contains(dvioBR) ? CountBR : true;
}

int TCustomDVItemInfo::GetActualStyleNo(const TDVStyle& DVStyle) const
{
    if (StyleNo != dvsDefStyle)
        return StyleNo;
    // ParaNo must be a valid index into the paragraph styles here.
    const int def = DVStyle.ParaStyles()[ParaNo].DefStyleNo;
    return def < 0 ? 0 : def;
}

void TCustomDVItemInfo::ReadDVFExtraProperty(const QByteArray& Line, bool UTF8Strings)
{
    // Splits at the first "=", so a value may contain more of them: "name=a=b" gives the value
    // "a=b". A line without "=" is ignored.
    const int eq = Line.indexOf('=');
    if (eq < 0)
        return;
    const QByteArray name = Line.left(eq), value = Line.mid(eq + 1);
    // Tries integer names, then string names, then the custom hook. The loops cover the enum
    // values between the two named ends, so a property added outside that range would reach
    // SetExtraCustomProperty instead. Results of the setters are ignored, which lets an item pass
    // over properties it doesn't know. An integer that can't be parsed is read as 0.
    for (int p = dvepVShift; p <= dvepVisible; ++p)
        if (name == DVFExtraIntPropertyName(TDVExtraItemProperty(p))) {
            SetExtraIntProperty(TDVExtraItemProperty(p), DVStrToIntDefA(value, 0));
            return;
        }
    for (int p = dvespHint; p <= dvespImageFileName; ++p)
        if (name == DVFExtraStrPropertyName(TDVExtraItemStrProperty(p))) {
            SetExtraStrProperty(TDVExtraItemStrProperty(p), DVFDecodeString(value, UTF8Strings));
            return;
        }
    SetExtraCustomProperty(name, DVFDecodeString(value, UTF8Strings));
}

void TCustomDVItemInfo::FreeEmptyWordPaintList()
{
    // Keeps the rule that the list is either null or holds at least one mark; methods that delete
    // marks call this last.
    if (WordPaintList && WordPaintList->Count() == 0)
        WordPaintList.reset();
}

void TCustomDVItemInfo::AddMisspelling(int StartOffs, int Length)
{
    if (!WordPaintList)
        WordPaintList = std::make_unique<TDVWordPainterList>();
    WordPaintList->Add(std::make_unique<TDVWordMisspellPainter>(StartOffs, Length));
}

void TCustomDVItemInfo::ClearLiveSpellingResult()
{
    ItemState.Exclude(dvisSpellChecked);
    if (!WordPaintList)
        return;
    // Goes backwards because Delete moves later marks down. Marks of other kinds stay.
    for (int i = WordPaintList->Count() - 1; i >= 0; --i)
        if (dynamic_cast<TDVWordMisspellPainter*>(WordPaintList->Get(i)))
            WordPaintList->Delete(i);
    FreeEmptyWordPaintList();
}

void TCustomDVItemInfo::ClearWordPainters(int Index)
{
    ItemState.Exclude(dvisSpellChecked);
    if (!WordPaintList)
        return;
    // Positions start at 1, so an Index of 1 or less covers the whole text and the list can go at
    // once.
    if (Index <= 1) {
        WordPaintList.reset();
        return;
    }
    for (int i = WordPaintList->Count() - 1; i >= 0; --i) {
        const TDVWordPainter* p = WordPaintList->Get(i);
        // Removes marks that reach past Index. A mark at 3 with length 3 ends before 6, so it goes
        // for Index 5 and stays for Index 6.
        if (p->StartOffs + p->Length > Index)
            WordPaintList->Delete(i);
    }
    FreeEmptyWordPaintList();
}

bool TCustomDVItemInfo::AdjustWordPaintersOnInsert(int Index, const QString& Text, QChar ch, TCustomDVData* DVData)
{
    const bool delimiter = DVData && DVData->IsDelimiterW(ch);
    bool result = delimiter;
    if (!WordPaintList)
        return result;
    // How far behind a word an insertion still touches it. For a word at 3 to 5, a delimiter at 6
    // leaves the mark alone, while a letter at 6 extends the word and removes it.
    int extra = delimiter ? 0 : 1;
    // After an apostrophe the reach grows by one, as a letter may join the word before it: with
    // the apostrophe at 6, a letter typed at 7 turns the word at 3 to 5 into a longer one.
    if (!delimiter && Index >= 2 && Index - 2 < Text.size()) {
        const QChar before = Text.at(Index - 2);
        if (before == QChar(0x27) || before == QChar(0x2019))
            extra = 2;
    }
    for (int i = WordPaintList->Count() - 1; i >= 0; --i) {
        TDVWordPainter* p = WordPaintList->Get(i);
        if (Index >= p->StartOffs + p->Length + extra)
            continue;
        // A mark that starts exactly at Index is shifted by a delimiter but deleted by a letter,
        // which becomes part of its word.
        if (p->StartOffs < Index + (delimiter ? 0 : 1)) {
            WordPaintList->Delete(i);
            result = true;
        } else {
            ++p->StartOffs;
        }
    }
    FreeEmptyWordPaintList();
    return result;
}

bool TCustomDVItemInfo::AdjustWordPaintersOnDelete(int Index, int Count)
{
    bool result = false;
    if (!WordPaintList)
        return result;
    for (int i = WordPaintList->Count() - 1; i >= 0; --i) {
        TDVWordPainter* p = WordPaintList->Get(i);
        if (p->StartOffs + p->Length + 1 <= Index + Count - 1)
            continue;
        // For a single character deleted at 5, a mark starting at 6 goes, since its word may now
        // join the text before it, while one starting at 7 moves to 6.
        if (p->StartOffs <= Index + 1) {
            WordPaintList->Delete(i);
            result = true;
        } else {
            p->StartOffs -= Count;
        }
    }
    FreeEmptyWordPaintList();
    return result;
}

bool TCustomDVItemInfo::GetMisspelling(int Offs, int& MisOffs, int& MisLength) const
{
    if (!WordPaintList)
        return false;
    for (int i = WordPaintList->Count() - 1; i >= 0; --i) {
        const TDVWordPainter* p = WordPaintList->Get(i);
        // Includes the position just behind the word, so a caret at its end still finds it: a mark
        // at 3 with length 4 matches offsets 3 to 7. IsMisspelled tests characters and matches 3
        // to 6.
        if (dynamic_cast<const TDVWordMisspellPainter*>(p) && p->StartOffs <= Offs && Offs <= p->StartOffs + p->Length) {
            MisOffs = p->StartOffs;
            MisLength = p->Length;
            return true;
        }
    }
    return false;
}

bool TCustomDVItemInfo::IsMisspelled(int Index) const
{
    if (!WordPaintList)
        return false;
    for (int i = 0; i < WordPaintList->Count(); ++i) {
        const TDVWordPainter* p = WordPaintList->Get(i);
        if (dynamic_cast<const TDVWordMisspellPainter*>(p) && p->StartOffs <= Index && Index < p->StartOffs + p->Length)
            return true;
    }
    return false;
}

bool TCustomDVItemInfo::ValidateMisspelledWord(const QString& AItemText, const QString& AWord)
{
    bool result = false;
    if (!WordPaintList)
        return result;
    for (int i = WordPaintList->Count() - 1; i >= 0; --i) {
        const TDVWordPainter* p = WordPaintList->Get(i);
        // Unmarks each occurrence of a word now accepted. The mark's 1-based start becomes a
        // 0-based one for mid, and the comparison is case-sensitive.
        if (dynamic_cast<const TDVWordMisspellPainter*>(p) && AItemText.mid(p->StartOffs - 1, p->Length) == AWord) {
            WordPaintList->Delete(i);
            result = true;
        }
    }
    FreeEmptyWordPaintList();
    return result;
}

std::unique_ptr<TCustomDVItemInfo> DVDuplicateItem(
    const TCustomDVItemInfo& Source, TCustomDVData* DVData, bool CopyCheckpoint)
{
    std::unique_ptr<TCustomDVItemInfo> item = Source.CreateSame(DVData);
    item->StyleNo = Source.StyleNo;
    item->Assign(Source);
    const bool tagsArePChars = DVData && DVData->TagsArePChars();
    if (CopyCheckpoint && Source.Checkpoint) {
        item->Checkpoint = Source.Checkpoint->CreateCopy(tagsArePChars);
        // The copied checkpoint must refer to the new item, not to Source.
        item->Checkpoint->ItemInfo = item.get();
    }
    item->Tag = DVCopyTag(Source.Tag, tagsArePChars);
    return item;
}
