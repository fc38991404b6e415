/*
 * Holds the core of the editor's document: caret lookup, undo routing, text-item builders,
 * paragraph restyling and the HTML and RTF writers. A Begin call opens a group and points UndoDest
 * at its list, AddUndoInfo sends records to the list that GetUndoList picks from UndoDest, and
 * EndUndoSequence resets it, after which new records are freed. Edits are counted whether recorded
 * or not, which is what TDVEditCommand compares. The caret is kept as indexes into the draw items
 * and CharEnds, so ClearTemporal must drop them together with the layout.
 */
#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/drawing/draw_lines.h"

TDVEditDVData::TDVEditDVData(TCustomDocViewEdit* Editor)
    : TDocViewDVData(Editor)
    , FImpl(std::make_unique<TImpl>(*this))
{
    TCustomDVData* root = GetAbsoluteRootData();
    // The cast is unchecked: it relies on the absolute root being a TCustomDVFormattedData.
    auto* rootData = static_cast<TCustomDVFormattedData*>(root);
    UndoList = std::make_unique<TDVUndoList>(rootData);
    RedoList = std::make_unique<TDVRedoList>(rootData);
    TabNavigation = dvtnNone;
}

TDVEditDVData::~TDVEditDVData()
{
    // Records may keep items whose release reports to this document: they go while it is whole.
    UndoList.reset();
    RedoList.reset();
}

// The downcast holds because the constructor accepts no other control than a TCustomDocViewEdit.
TCustomDocViewEdit* TDVEditDVData::Editor() const { return static_cast<TCustomDocViewEdit*>(DocView()); }

void TDVEditDVData::LiveSpellingCheckCurrentItem()
{
    if (IDVLiveSpelling* spelling = GetLiveSpelling(); spelling && GetCurItemNo() >= 0)
        spelling->LiveSpellingCheckCurrentItem(this, GetCurItemNo());
}

void TDVEditDVData::Clear()
{
    TDocViewDVData::Clear();
    Editor()->SetModified(false);
    // The lists are emptied after the base class has cleared the items, so anything recorded
    // during that step would go as well.
    UndoList->Clear();
    RedoList->Clear();
    UndoDest = udNone;
    FPrevTextStyleNo = 0;
    SetCurTextStyleNo(0);
    SetCurParaStyleNo(0);
    for (TDVEditPart* part : FImpl->Parts)
        part->Clear();
    State.Include(dvstEditorUnformatted);
}

void TDVEditDVData::ClearTemporal()
{
    CharEnds.Clear();
    // With -1 here GetCurItemNo answers -1 and GetOffsetInCurItem 0 until the caret is placed
    // again.
    CaretDrawItemNo = -1;
    CaretOffs = -1;
    FCurTag = TDVTag();
    State.Exclude(dvstDoNotClearCurTag);
    for (TDVEditPart* part : FImpl->Parts)
        part->ClearTemporal();
    TDocViewDVData::ClearTemporal();
}

int TDVEditDVData::GetCurItemNo() const
{
    // The upper bound covers a caret index that outlived a layout with more draw items.
    if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems().Count())
        return -1;
    return DrawItems()[CaretDrawItemNo]->ItemNo;
}

int TDVEditDVData::GetOffsetInCurItem() const
{
    if (CaretDrawItemNo < 0 || CaretOffs < 0 || CaretOffs >= CharEnds.Count())
        return 0;
    int itemNo = 0;
    int itemOffs = 0;
    // The caret stop holds an offset within its draw item; this turns it into an offset within the
    // whole item, which may be spread over several draw items.
    DrawItem2Item(CaretDrawItemNo, CharEnds[CaretOffs]->Offset, itemNo, itemOffs);
    return itemOffs;
}

void TDVEditDVData::SetCurTextStyleNo(int Value) { Editor()->SetCurTextStyleNo(Value); }
void TDVEditDVData::SetCurParaStyleNo(int Value) { Editor()->SetCurParaStyleNo(Value); }

TDVUndoList* TDVEditDVData::GetUndoList() const
{
    switch (UndoDest) {
    case udUndo:
        // With a limit of 0 no list is answered, so the primitives record nothing even while
        // UndoDest is udUndo. The redo list has no such test.
        return UndoList->Limit() != 0 ? UndoList.get() : nullptr;
    case udRedo:
        return RedoList.get();
    case udNone:
        break;
    }
    return nullptr;
}

void TDVEditDVData::BeginUndoSequence(TDVUndoType UndoType, bool AllowFinalize)
{
    BeginNamedUndoSequence(UndoType, QString(), AllowFinalize);
}

void TDVEditDVData::BeginNamedUndoSequence(TDVUndoType UndoType, const QString& Caption, bool AllowFinalize)
{
    if (AllowFinalize)
        FinalizeUndoGroup();
    // When BeginItem refuses the group, UndoDest becomes udNone and AddUndoInfo frees the records
    // that follow.
    UndoDest = UndoList->BeginItem(UndoType, Caption, GetOffsetInCurItem(), GetCurItemNo()) ? udUndo : udNone;
}

void TDVEditDVData::BeginRedoSequence(TDVUndoType UndoType, const QString& Caption)
{
    UndoDest = RedoList->BeginItem(UndoType, Caption, GetOffsetInCurItem(), GetCurItemNo()) ? udRedo : udNone;
}

void TDVEditDVData::EndUndoSequence()
{
    UndoList->EndItem();
    // Resetting only from udUndo leaves udRedo in place, so records meant for a redo group keep
    // going there. In group mode the destination stays too, since later steps still add to the
    // open group.
    if (UndoList->GroupModeCount <= 0 && UndoDest == udUndo)
        UndoDest = udNone;
}

void TDVEditDVData::SetUndoGroupMode(bool GroupUndo)
{
    UndoList->SetUndoGroupMode(GroupUndo);
    // With two nested scopes the count falls from 2 to 1, which closes nothing, and then to 0,
    // which closes the group.
    if (!GroupUndo && UndoList->GroupModeCount == 0)
        EndUndoSequence();
}

void TDVEditDVData::FinalizeUndoGroup()
{
    // The flag stops a call that comes back here while an item is still closing its group.
    if (State.Contains(dvstFinalizingUndo))
        return;
    State.Include(dvstFinalizingUndo);
    // Clears the flag by destructor, so an exception from the item cannot leave it set and block
    // later calls.
    struct TExclude
    {
        TDVStates& States;
        ~TExclude() { States.Exclude(dvstFinalizingUndo); }
    } exclude{State};
    if (TCustomDVItemInfo* item = PartialSelectedItem())
        item->FinalizeUndoGroup();
    else if (TCustomDVItemInfo* chosen = GetChosenItem())
        chosen->FinalizeUndoGroup();
}

unsigned TDVEditDVData::EditCount() const { return FImpl->EditCount; }

void TDVEditDVData::NoteEdit() { ++FImpl->EditCount; }

TDVUndoInfo* TDVEditDVData::AddUndoInfo(std::unique_ptr<TDVUndoInfo> Info)
{
    // Counted before the list is looked up, so that an edit made with undo off still shows as a
    // change to TDVEditCommand.
    if (Info->ChangesDocument())
        NoteEdit();
    TDVUndoList* list = GetUndoList();
    if (!list)
        return nullptr;
    // The plain pointer is taken first because Info is empty after the move; from then on the list
    // owns the record.
    TDVUndoInfo* result = Info.get();
    list->AddInfo(std::move(Info));
    return result;
}

std::unique_ptr<TCustomDVItemInfo> TDVEditDVData::CreateTextItemCopy(const TCustomDVItemInfo& Source) const
{
    std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(const_cast<TDVEditDVData*>(this), Source.StyleNo);
    item->Assign(Source);
    item->StyleNo = Source.StyleNo;
    // Assign may bring the source's options along, so they are reset and two flags are put back:
    // the paragraph continuation and the Unicode mark. Other options of Source, such as a line
    // break, do not reach the copy.
    const TDVItemOptions source = Source.ItemOptions;
    item->ItemOptions = TDVItemOptions();
    if (source.Contains(dvioSameAsPrev))
        item->ItemOptions.Include(dvioSameAsPrev);
    if (source.Contains(dvioUnicode))
        item->ItemOptions.Include(dvioUnicode);
    // The tag is duplicated according to the document's tag mode, whereas CreateTextItem and
    // CreateTextItemFrom store the caller's tag as it is.
    item->Tag = DVCopyTag(Source.Tag, TagsArePChars());
    return item;
}

namespace {

// Paragraph flags of a new item: a line break only where it does not continue the line.
void SetParaFlags(TCustomDVItemInfo& Item, bool BR, bool SameAsPrev)
{
    Item.SetSameAsPrev(SameAsPrev);
    Item.SetBR(BR);
}

} // namespace

std::unique_ptr<TCustomDVItemInfo> TDVEditDVData::CreateTextItem(
    const TDVTag& Tag, int ParaNo, bool BR, bool SameAsPrev, int StyleNo) const
{
    std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(const_cast<TDVEditDVData*>(this), StyleNo);
    item->StyleNo = StyleNo;
    item->ParaNo = ParaNo;
    // The Unicode mark tells how the raw text is encoded and must match the style; the style is
    // resolved together with ParaNo first, so both numbers have to be right here.
    if (DVIsUnicodeStyle(GetDVStyle(), GetActualStyle2(StyleNo, ParaNo)))
        item->ItemOptions.Include(dvioUnicode);
    SetParaFlags(*item, BR, SameAsPrev);
    item->Tag = Tag;
    return item;
}

std::unique_ptr<TCustomDVItemInfo> TDVEditDVData::CreateTextItemFrom(
    const TDVTag& Tag, const TCustomDVItemInfo& Template, bool BR, bool SameAsPrev) const
{
    std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(const_cast<TDVEditDVData*>(this), Template.StyleNo);
    item->Assign(Template);
    item->StyleNo = Template.StyleNo;
    item->ItemOptions = TDVItemOptions();
    // Unlike CreateTextItemCopy, the mark is worked out from the template's actual style and not
    // copied from its options.
    if (DVIsUnicodeStyle(GetDVStyle(), GetActualStyle(Template)))
        item->ItemOptions.Include(dvioUnicode);
    SetParaFlags(*item, BR, SameAsPrev);
    item->Tag = Tag;
    return item;
}

int TDVEditDVData::GetParaEndItemNo(int ItemNo) const
{
    // The search begins after ItemNo, so ItemNo may itself start the paragraph. With paragraphs
    // starting at items 0 and 3, item 1 gives 2; the last item of the document gives itself.
    int i = ItemNo + 1;
    while (i < ItemCount() && !GetItem(i)->ParaStart(false))
        ++i;
    return i - 1;
}

bool TDVEditDVData::NeedsFullReformat(int Before, int After) const
{
    const int width = DocumentWidth();
    // For a document 500 wide, a change from 300 to 400 needs no full pass, 300 to 600 does
    // because the text no longer fits, and 500 to 400 does because the old minimum may have set
    // the width.
    return Before != After && (Before >= width || After > width);
}

// Changes the items directly and adds no undo record, so recording is up to the caller. An empty
// range answers false with FullReformat false.
bool TDVEditDVData::SetParaNoOfRange(int First, int Last, int ParaNo, bool& FullReformat)
{
    FullReformat = false;
    if (First > Last)
        return false;
    const TDVStyle* style = GetDVStyle();
    const auto isProtected = [&](int OldParaNo) {
        // A style number outside the table, or a document without a style, counts as unprotected.
        return style && OldParaNo >= 0 && OldParaNo < style->ParaStyles().Count()
            && style->ParaStyles()[OldParaNo].Options.Contains(dvpaoStyleProtect);
    };
    // Measured before the loop, since the new paragraph style can alter the minimum width.
    const int before = CalculateParaSectionsMinWidthDef(First, Last);
    bool changed = false;
    // Ascending order matters: the protection test looks at the previous item's style after its
    // change. If item 5 has just received style 2, a protected item 6 continuing its paragraph
    // follows it to 2.
    for (int i = First; i <= Last; ++i) {
        TCustomDVItemInfo* item = GetItem(i);
        if (item->ParaNo == ParaNo)
            continue;
        // A protected paragraph style changes only where keeping it would split a paragraph.
        if (isProtected(item->ParaNo) && !(!item->ParaStart(false) && i > 0 && GetItem(i - 1)->ParaNo == ParaNo))
            continue;
        item->ParaNo = ParaNo;
        changed = true;
    }
    if (changed) {
        const int after = CalculateParaSectionsMinWidthDef(First, Last);
        // Equal widths do not rule out a full pass here as they do in NeedsFullReformat: in a
        // document 500 wide, a minimum of 500 before and after still asks for one.
        FullReformat = after > DocumentWidth() || before >= DocumentWidth();
    }
    return changed;
}

void TDVEditDVData::AssignCurTag()
{
    const int itemNo = GetCurItemNo();
    if (itemNo >= 0 && GetItem(itemNo)->StyleNo == FCurTextStyleNo)
        FCurTag = DVCopyTag(GetItem(itemNo)->Tag, TagsArePChars());
    else
        FCurTag = TDVTag();
}

void TDVEditDVData::ChangeEx(bool ClearRedo)
{
    if (!State.Contains(dvstDoNotClearCurTag))
        FCurTag = TDVTag();
    Editor()->DoChange(ClearRedo);
}

namespace {

// Numbers the hyperlinks of a root editor's document while Write runs.
template <typename F> bool WithHyperlinksNumbered(TDVEditDVData& Data, F Write)
{
    if (!Data.GetFlags().Contains(dvflRootEditor))
        return Write();
    // The areas must exist before Write starts, since the writers take the link numbers from them.
    Data.BuildJumpsCoords(false);
    // Runs after Write has produced its result, and also when Write throws, so the temporary link
    // areas do not outlive the writing.
    struct TClear
    {
        TDVEditDVData& Data;
        ~TClear() { Data.ClearJumpsCoords(); }
    } clear{Data};
    return Write();
}

} // namespace

bool TDVEditDVData::SaveHTMLToStream(QIODevice& Stream, const QString& Path, const QString& Title,
    const QString& ImagesPrefix, TDVSaveOptions Options, TColor Color, int& imgSaveNo, int LeftMargin, int TopMargin,
    int RightMargin, int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets)
{
    return WithHyperlinksNumbered(*this, [&] {
        // The qualified name calls the base writer directly; an unqualified call would come back
        // to this override and recurse. The captures are references, so the advance of imgSaveNo
        // reaches the caller.
        return TDocViewDVData::SaveHTMLToStream(Stream, Path, Title, ImagesPrefix, Options, Color, imgSaveNo,
            LeftMargin, TopMargin, RightMargin, BottomMargin, Background, Bullets);
    });
}

bool TDVEditDVData::SaveHTMLToStreamEx(QIODevice& Stream, const QString& Path, const QString& Title,
    const QString& ImagesPrefix, const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix,
    TDVSaveOptions Options, TColor Color, TColor& CurrentFileColor, int& imgSaveNo, int LeftMargin, int TopMargin,
    int RightMargin, int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets)
{
    return WithHyperlinksNumbered(*this, [&] {
        return TDocViewDVData::SaveHTMLToStreamEx(Stream, Path, Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix,
            Options, Color, CurrentFileColor, imgSaveNo, LeftMargin, TopMargin, RightMargin, BottomMargin, Background,
            Bullets);
    });
}

bool TDVEditDVData::SaveRTFToStream(QIODevice& Stream, const QString& Path, bool SelectionOnly, int Level,
    TColor Color, const TDVBackground* Background, TDVColorList* ColorList, TDVIntegerList* StyleToFont,
    TDVIntegerList* ListOverrideOffsetsList1, TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable,
    double tpp, bool CompleteDocument, TCustomDVData* Header, TCustomDVData* Footer)
{
    // The numbering spans the whole base call, so a header and footer passed along are written
    // within it too.
    return WithHyperlinksNumbered(*this, [&] {
        return TDocViewDVData::SaveRTFToStream(Stream, Path, SelectionOnly, Level, Color, Background, ColorList,
            StyleToFont, ListOverrideOffsetsList1, ListOverrideOffsetsList2, FontTable, tpp, CompleteDocument, Header,
            Footer);
    });
}
