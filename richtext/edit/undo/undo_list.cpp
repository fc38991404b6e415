#include "richtext/edit/undo/undo_list.h"

#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/lists/markers_update.h"
#include "richtext/edit/undo/changed_items.h"
#include "richtext/edit/undo/composite_undo.h"
#include "richtext/edit/undo/typing_undo.h"
#include "richtext/edit/undo/undo_width_rule.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/numbering/numbering_watch.h"
#include "richtext/view/control/custom_doc_view.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool IsTypingGroup(const TDVUndoInfos& Group)
{
    return Group.Count() == 1 && Group.Items(0)->Action == dvuTyping;
}

// Runs while a group is undone or redone; records made meanwhile belong to that step.
// Under a reformat lock the layout is left to the caller, and with it the width rule.
class TPerformingUndo
{
public:
    TPerformingUndo(TDVEditDVData& Data, bool Reformat) : FData(Data), FLayoutLeft(!Reformat)
    {
        ++FData.Impl().PerformingUndo;
        if (FLayoutLeft)
            ++FData.Impl().LayoutLeftToCaller;
    }
    ~TPerformingUndo()
    {
        --FData.Impl().PerformingUndo;
        if (FLayoutLeft)
            --FData.Impl().LayoutLeftToCaller;
    }

private:
    TDVEditDVData& FData;
    bool FLayoutLeft;
};

} // namespace

TDVUndoList::TDVUndoList(TCustomDVFormattedData* DVData)
    : FDVData(DVData)
{ }

TDVUndoInfos* TDVUndoList::Items(int Index)
{
    if (Index == Count() - 1 && FLast)
        return FLast.get();
    if (Index == FLog.Count() && FPrevious)
        return FPrevious.get();
    return FLog.Whole(Index);
}

void TDVUndoList::Clear()
{
    FEmptyOpenGroup.reset();
    FLog.Clear();
    FPrevious.reset();
    FLast.reset();
}

void TDVUndoList::Append(std::unique_ptr<TDVUndoInfos> Group)
{
    if (FLast) {
        if (FPrevious)
            FLog.Push(std::move(FPrevious));
        FPrevious = std::move(FLast);
    }
    FLast = std::move(Group);
}

void TDVUndoList::DeleteLast()
{
    FLast.reset();
    if (FPrevious)
        FLast = std::move(FPrevious);
    else if (FLog.Count() > 0)
        FLast = FLog.PopBack();
}

void TDVUndoList::DeleteFirst()
{
    if (FLog.Count() > 0)
        FLog.DropFront();
    else if (FPrevious)
        FPrevious.reset();
    else
        FLast.reset();
}

void TDVUndoList::SetLimit(int Value)
{
    FLimit = Value;
    if (FLimit < 0)
        return;
    while (Count() > FLimit)
        DeleteFirst();
}

bool TDVUndoList::BeginItem(TDVUndoType UndoType, const QString& Caption, int CaretOffs, int CaretItemNo)
{
    if (FLimit == 0)
        return false;
    if (GroupModeCount > 0 && FEmptyOpenGroup)
        return true;
    if (GroupModeCount > 0 && FLast) {
        if (!IsTypingGroup(*FLast))
            return true;
    }
    QString caption = Caption;
    // An empty last group gives way without the one before it being unpacked.
    if (FLast && FLast->Count() == 0) {
        CaretItemNo = FLast->CaretItemNo;
        CaretOffs = FLast->CaretOffs;
        caption = FLast->Caption();
        FLast.reset();
    }
    // The oldest group goes only once the new one gets a record (KeepLimit): a step that changes
    // nothing leaves the history as it was.
    auto group = std::make_unique<TDVUndoInfos>();
    group->UndoType = UndoType;
    group->SetCaption(caption);
    group->CaretItemNo = CaretItemNo;
    group->CaretOffs = CaretOffs;
    Append(std::move(group));
    return true;
}

void TDVUndoList::EndItem()
{
    if (!FLast)
        return;
    if (FLast->Count() == 0) {
        // An empty group of group mode leaves the list (nothing to undo in it), but the steps that
        // follow record into it, not into the group before.
        std::unique_ptr<TDVUndoInfos> empty = std::move(FLast);
        DeleteLast();
        if (GroupModeCount > 0)
            FEmptyOpenGroup = std::move(empty);
    } else if (GroupModeCount <= 0) {
        FLast->Squeeze();
    }
}

void TDVUndoList::PopIfEmpty()
{
    if (GroupModeCount <= 0)
        EndItem();
}

void TDVUndoList::SetUndoGroupMode(bool GroupUndo)
{
    GroupModeCount += GroupUndo ? 1 : -1;
    if (GroupModeCount <= 0)
        FEmptyOpenGroup.reset();
}

void TDVUndoList::RestoreOpenGroup()
{
    if (FEmptyOpenGroup)
        Append(std::move(FEmptyOpenGroup));
}

void TDVUndoList::KeepLimit()
{
    if (FLimit > 0)
        while (Count() > FLimit)
            DeleteFirst();
}

void TDVUndoList::BeforeRecord(const TDVUndoInfo& Info)
{
    // A change makes the groups of the redo list belong to another document. Only a change does:
    // an operation that opens a bracket and then finds nothing to do keeps them.
    if (!Info.ChangesDocument())
        return;
    auto* data = dynamic_cast<TDVEditDVData*>(FDVData);
    if (!data || data->UndoList.get() != this || data->Impl().PerformingUndo > 0 || data->Impl().FoldingHistory > 0)
        return;
    if (data->RedoList->Count() > 0)
        data->RedoList->Clear();
}

void TDVUndoList::AddInfo(std::unique_ptr<TDVUndoInfo> Info)
{
    RestoreOpenGroup();
    if (!FLast)
        throw EDocViewError("Can't modify empty undo list");
    TDVUndoInfos* last = FLast.get();
    if (IsTypingGroup(*last))
        throw EDocViewError("Incorrect adding into undo list");
    BeforeRecord(*Info);
    Info->SetUndoList(this);
    last->Add(std::move(Info));
    if (last->Count() == 1)
        KeepLimit();
}

void TDVUndoList::AddInfos(std::unique_ptr<TDVUndoInfos> Infos)
{
    // A whole group comes after the steps of the open group: an empty one is closed.
    FEmptyOpenGroup.reset();
    Infos->ChangeUndoList(this);
    Append(std::move(Infos));
}

void TDVUndoList::MoveGroupsTo(TDVUndoList& Target)
{
    std::vector<std::unique_ptr<TDVUndoInfos>> groups;
    while (FLast) {
        groups.push_back(std::move(FLast));
        DeleteLast();
    }
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        Target.AddInfos(std::move(*it));
}

void TDVUndoList::AddTyping(int CaretItemNo, int CaretOffs, bool Unicode)
{
    if (FLimit == 0)
        return;
    // In group mode the character joins the open group as an inserted substring: a typing record
    // there would refuse the group's later records.
    if (GroupModeCount > 0)
        RestoreOpenGroup();
    if (GroupModeCount > 0 && FLast && !IsTypingGroup(*FLast)) {
        TDVUndoInfos* group = FLast.get();
        auto* previous = group->Count() > 0 ? dynamic_cast<TDVUndoInsertSubstringInfo*>(group->Items(group->Count() - 1))
                                            : nullptr;
        if (previous && previous->Action == dvuInsertSubstring && previous->ItemNo == CaretItemNo
            && previous->Index + previous->Length == CaretOffs) {
            ++previous->Length;
            return;
        }
        auto info = std::make_unique<TDVUndoInsertSubstringInfo>();
        info->ItemNo = CaretItemNo;
        info->Index = CaretOffs;
        info->Length = 1;
        AddInfo(std::move(info));
        return;
    }
    EndItem();
    if (FLast) {
        TDVUndoInfos* last = FLast.get();
        auto* typing = dynamic_cast<TDVUndoTypingInfo*>(last->Items(0));
        if (typing && typing->ItemNo == CaretItemNo && typing->Index + typing->Length == CaretOffs) {
            ++typing->Length;
            ++last->CaretOffs;
            return;
        }
    }
    BeginItem(dvutTyping, QString(), CaretOffs, CaretItemNo);
    auto info = std::make_unique<TDVUndoTypingInfo>();
    info->ItemNo = CaretItemNo;
    info->Index = CaretOffs;
    info->Length = 1;
    info->Unicode = Unicode;
    BeforeRecord(*info);
    info->SetUndoList(this);
    FLast->Add(std::move(info));
    KeepLimit();
}

void TDVUndoList::AddUntyping(const TDVRawByteString& Chars, int CaretItemNo, int CaretOffs)
{
    EndItem();
    if (FLast) {
        TDVUndoInfos* last = FLast.get();
        auto* untyping = dynamic_cast<TDVRedoTypingInfo*>(last->Items(0));
        if (untyping && untyping->ItemNo == CaretItemNo && untyping->Index - untyping->CharCount() == CaretOffs) {
            untyping->s += Chars;
            --last->CaretOffs;
            return;
        }
    }
    if (!BeginItem(dvutTyping, QString(), CaretOffs, CaretItemNo))
        return;
    auto info = std::make_unique<TDVRedoTypingInfo>();
    info->ItemNo = CaretItemNo;
    info->Index = CaretOffs;
    info->s = Chars;
    info->Unicode = Chars.size() >= 2;
    info->SetUndoList(this);
    FLast->Add(std::move(info));
}

TDVUndoType TDVUndoList::CurrentUndoType() const { return FLast ? FLast->UndoType : dvutNone; }

QString TDVUndoList::CurrentUndoCaption() const { return FLast ? FLast->Caption() : QString(); }

void TDVUndoList::Undo(TDVEditDVData& DVData) { Perform(DVData, false); }
void TDVUndoList::Redo(TDVEditDVData& DVData) { Perform(DVData, true); }

void TDVUndoList::Perform(TDVEditDVData& DVData, bool IsRedo)
{
    if (!FLast)
        throw EDocViewError("Undo buffer is empty");
    TDVUndoInfos* group = FLast.get();
    try {
        if (IsRedo)
            group->Redo(DVData, FReformatLock <= 0);
        else
            group->Undo(DVData, FReformatLock <= 0);
    } catch (...) {
        // The group is half reversed and its counterpart half recorded: neither list describes
        // the document any more. Both are emptied, the document is laid out anew, and the error
        // goes on to the caller.
        DVData.UndoDest = udNone;
        DVData.UndoList->Clear();
        DVData.RedoList->Clear();
        if (FReformatLock <= 0)
            DVData.Format(false);
        throw;
    }
    if (FLast.get() != group)
        return;
    if (group->CanDelete())
        DeleteLast();
    else
        group->CaretOffs += dynamic_cast<TDVUndoTypingInfo*>(group->Items(0)) ? -1 : 1;
}

void TDVUndoInfos::Undo(TDVEditDVData& DVData, bool Reformat)
{
    DVData.BeginRedoSequence(UndoType, Caption());
    Perform(DVData, Reformat);
    DVData.UndoDest = udNone;
    // Records whose undo changed nothing leave nothing to redo.
    DVData.RedoList->EndItem();
}

void TDVUndoInfos::Redo(TDVEditDVData& DVData, bool Reformat)
{
    DVData.BeginNamedUndoSequence(UndoType, Caption(), true);
    Perform(DVData, Reformat);
    DVData.EndUndoSequence();
}

bool TDVUndoInfos::CanDelete() const
{
    if (Count() == 0)
        return true;
    const TDVUndoInfo* first = Items(0);
    if (const auto* typing = dynamic_cast<const TDVUndoTypingInfo*>(first))
        return typing->Length == 0;
    if (const auto* untyping = dynamic_cast<const TDVRedoTypingInfo*>(first))
        return untyping->s.isEmpty();
    if (const auto* composite = dynamic_cast<const TDVCompositeUndo*>(first))
        return !composite->UndoList || composite->UndoList->Count() == 0;
    return true;
}

void TDVUndoInfos::ChangeUndoList(TDVUndoList* List)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetUndoList(List);
}

namespace {

// The draw items whose paragraphs a group's undo reformats, from the items its records touch.
struct TAffectedRange
{
    // The items the records name, and their draw items widened to whole paragraphs.
    int StartItemNo = 0;
    int EndItemNo = 0;
    int StartDrawItemNo = 0;
    int EndDrawItemNo = 0;
    int ItemsAdded = 0;
    bool Format = false;
    bool SuperFormat = false;
};

TAffectedRange AffectedRange(const TDVUndoInfos& Group, TDVEditDVData& D)
{
    TAffectedRange range;
    int start = D.ItemCount() - 1;
    int end = 0;
    int first = start;
    int last = end;
    for (int i = Group.Count() - 1; i >= 0; --i) {
        TDVUndoInfo* info = Group.Items(i);
        range.Format = range.Format || info->RequiresFormat();
        range.SuperFormat = range.SuperFormat || info->RequiresSuperFormat();
        info->SetItemsRange(first, last, D);
        const int added = info->ItemsAdded();
        if (range.ItemsAdded > 0)
            last += range.ItemsAdded;
        if (added > 0)
            last += added;
        range.ItemsAdded += added;
        start = std::min(start, first);
        end = std::max(end, last);
    }
    if (end < start)
        std::swap(start, end);
    start = std::max(start, 0);
    end = std::max(end, start);
    if (end + range.ItemsAdded < start)
        end = start - range.ItemsAdded;
    end = std::min(end, D.ItemCount() - 1);
    range.StartItemNo = start;
    range.EndItemNo = end;
    const int drawCount = D.DrawItems().Count();
    if (drawCount == 0)
        return range;
    int dStart = -1;
    int dEnd = -1;
    if (start >= 0 && start < D.ItemCount())
        D.Item2FirstDrawItem(start, dStart);
    if (end >= 0 && end < D.ItemCount())
        D.Item2LastDrawItem(end, dEnd);
    dStart = dStart < 0 ? 0 : std::min(dStart, drawCount - 1);
    dEnd = dEnd < 0 ? drawCount - 1 : std::min(dEnd, drawCount - 1);
    if (dEnd < dStart)
        std::swap(dStart, dEnd);
    D.GetParaBounds(dStart, dEnd, range.StartDrawItemNo, range.EndDrawItemNo);
    return range;
}

// A bracket of property changes: its end and item.
bool IsTerminator(TDVUndoInfo& Info, bool& Opening, int& ItemNo)
{
    if (!Info.IsModifyTerminator(Opening))
        return false;
    if (auto* itemInfo = dynamic_cast<TDVUndoItemNoInfo*>(&Info))
        ItemNo = itemInfo->ItemNo;
    return true;
}

} // namespace

void TDVUndoInfos::Perform(TDVEditDVData& D, bool Reformat)
{
    if (Count() == 0)
        return;
    TPerformingUndo performing(D, Reformat);
    D.Deselect(nullptr, false);
    TAffectedRange range = AffectedRange(*this, D);
    // Only a layout made here asks the width rule.
    const bool widthRule = Reformat && range.Format;
    const bool wasFormatted = D.DrawItems().Count() > 0;
    // Markers or fields the records bring or take away (at any depth of cells), or give other lists,
    // are told by the lists themselves: the numbering is compared only from the first place a record
    // changed on, and not at all when none did (a typed letter).
    std::optional<TDVNumberingWatch> numbering;
    const TDVMarkerList* markersBefore = D.GetMarkers(false);
    const TDVSeqList* seqsBefore = D.GetSeqList(false);
    if (widthRule)
        numbering.emplace();
    // The records' own width rules see only the items they touch, while joining or splitting
    // items (a marker and its first item, a word cut by a deleted item) changes the minimum width
    // of the whole paragraph section around them: the reformatted paragraphs are measured before
    // and after, and a change that can move the document's width lays out everything.
    int firstItemNo = -1, lastItemNo = -1, oldMinWidth = 0;
    if (wasFormatted && widthRule) {
        firstItemNo = D.DrawItems().ItemNoAt(range.StartDrawItemNo);
        lastItemNo = D.DrawItems().ItemNoAt(range.EndDrawItemNo);
        oldMinWidth = D.CalculateParaSectionsMinWidthDef(firstItemNo, lastItemNo);
    }
    // The records name their items in the list as it is when each one is undone, so the items of
    // the first and the last record of a group may lie anywhere: what changed is found as they go.
    std::optional<TDVChangedItems> changed;
    if (Reformat && wasFormatted && range.Format)
        changed.emplace();
    bool fullReformat = false;
    int depth = 0;
    int bracketItemNo = -1;
    // Whether a record was undone since the document was last laid out.
    bool undoneSinceLayout = false;
    for (int i = Count() - 1; i >= 0; --i) {
        TDVUndoInfo* info = Items(i);
        bool opening = false;
        int terminatorItemNo = -1;
        const bool terminator = IsTerminator(*info, opening, terminatorItemNo);
        if (depth == 0 && widthRule)
            fullReformat = range.Format && (fullReformat || info->RequiresFullReformat1(D));
        if (terminator) {
            if (!opening) {
                if (depth == 0)
                    bracketItemNo = terminatorItemNo;
                ++depth;
            } else if (--depth == 0) {
                if (auto* itemInfo = dynamic_cast<TDVUndoItemNoInfo*>(info))
                    itemInfo->ItemNo = bracketItemNo;
            }
        }
        // A record that needs the document laid out (a cell's history, which opens the cell's
        // editor) has it laid out again only when records before it changed it, or when the
        // layout may be stale (undone under a reformat lock): a laid-out document needs no second
        // layout, whatever its length.
        if (info->RequiresFormattedDocBefore() && (!Reformat || !wasFormatted || undoneSinceLayout)) {
            D.Format(false);
            range.Format = false;
            undoneSinceLayout = false;
        }
        if (changed)
            changed->Before(*info, D);
        info->Undo(D);
        undoneSinceLayout = true;
        if (changed)
            changed->After(*info, D);
        if (depth == 0 && widthRule)
            fullReformat = range.Format && (fullReformat || info->RequiresFullReformat2(D));
    }
    // The items undone lose their spelling marks, and live spelling checks them again.
    if (D.ItemCount() > 0) {
        const int count = D.ItemCount();
        int first = 0, last = 0;
        D.ExpandToParaSection(std::clamp(range.StartItemNo, 0, count - 1),
            std::clamp(std::max(range.EndItemNo, range.EndItemNo + range.ItemsAdded), 0, count - 1), first, last);
        for (int i = first; i <= last; ++i)
            D.GetItem(i)->ClearLiveSpellingResult();
        D.LaterSetBackLiveSpellingTo(first, 0, false);
    }
    if (firstItemNo >= 0 && !fullReformat && D.ItemCount() > 0) {
        const int first = std::min(firstItemNo, D.ItemCount() - 1);
        fullReformat = D.NeedsFullReformat(
            oldMinWidth, D.CalculateParaSectionsMinWidthDef(first, std::max(first, lastItemNo + range.ItemsAdded)));
    }
    if (Reformat && range.Format) {
        // A document that keeps its width in parts takes another one there.
        const bool keepsWidth = D.PartialLayoutKeepsWidth();
        bool full = !wasFormatted || (fullReformat && !keepsWidth && D.FullLayoutDocumentWidth() != D.DocumentWidth());
        if (!full && changed) {
            const int start = range.StartDrawItemNo, end = range.EndDrawItemNo;
            changed->Widen(D, range.StartDrawItemNo, range.EndDrawItemNo);
            range.ItemsAdded = changed->ItemsAdded();
            // The width rule above measured the records' own range only: paragraphs changed beyond
            // it may be those that set the document's width.
            full = !keepsWidth && (range.StartDrawItemNo < start || range.EndDrawItemNo > end)
                && DVUndoFullLayoutWidthChanges(D, D.DrawItems().ItemNoAt(range.StartDrawItemNo),
                    D.DrawItems().ItemNoAt(range.EndDrawItemNo) + range.ItemsAdded);
        }
        if (full)
            D.Format(false);
        else
            D.FormatParas(range.StartDrawItemNo, range.EndDrawItemNo, range.ItemsAdded, false);
        // A whole layout keeps the lines of the tables' cells, and neither reaches beyond this
        // document (a cell editor's): renumbered markers and fields there are laid out either way.
        for (int i = 0; i < Count(); ++i)
            Items(i)->LayOutApart(D);
        // Markers or fields came, went or changed lists without a recorded renumbering: those
        // after the range may have other numbers, of other widths.
        if (numbering) {
            const int firstMarker = numbering->FirstChange(markersBefore, D.GetMarkers(false));
            const int firstSeq = numbering->FirstChange(seqsBefore, D.GetSeqList(false));
            if (firstMarker >= 0 || firstSeq >= 0)
                DVLayOutRenumberedFrom(D, firstMarker, firstSeq, full ? -1 : firstItemNo - 1);
        }
    }
    // Under a reformat lock the draw items are stale: the caller places the caret after its reformat.
    if (Reformat && !D.DocView()->InplaceEditor() && CaretItemNo >= 0 && CaretItemNo < D.ItemCount())
        D.SetSelectionBounds(CaretItemNo, CaretOffs, CaretItemNo, CaretOffs);
    D.Invalidate();
    if (range.SuperFormat)
        if (auto* root = dynamic_cast<TCustomDVFormattedData*>(D.GetAbsoluteRootData()); root && root != &D)
            root->Format(false);
}
