/*
 * Implements a list of owned document items with deferred draw-number shifts, the creation of
 * items by style number, and the removal of unused styles from a style sheet. List edits announce
 * the first affected index through Changing, then keep the pending shift in FShift in step with
 * the entries that move. Creation takes built-in numbers from a switch and the others from a table
 * filled by registration. Style removal runs in order: Init, marking of used styles, then
 * ConvertFlagsToShifts, after which the same arrays answer Renumbered.
 */
#include "richtext/model/items/item_list.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"

#include <atomic>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// ClassKey identifies the item class, so that registering the same class again can be told from a
// clash over StyleNo.
struct TItemTypeEntry
{
    int StyleNo;
    const void* ClassKey;
    TDVItemFactory Factory;
};

template <typename T> TItemTypeEntry StandardItemType(int StyleNo)
{
    return {StyleNo, DVItemClassKey<T>(), DVItemFactoryOf<T>()};
}

// Notes, note references, labels and sequence fields are registered from the start.
std::vector<TItemTypeEntry>& ItemTypes()
{
    // A function-local static is built on first use, so a registration made during static
    // initialisation already finds the table.
    static std::vector<TItemTypeEntry> types{StandardItemType<TDVEndnoteItemInfo>(dvsEndnote),
        StandardItemType<TDVFootnoteItemInfo>(dvsFootnote), StandardItemType<TDVNoteReferenceItemInfo>(dvsNoteReference),
        StandardItemType<TDVLabelItemInfo>(dvsLabel), StandardItemType<TDVSeqItemInfo>(dvsSequence)};
    return types;
}

TDVItemFactory& DefaultTextItemClass()
{
    static TDVItemFactory factory = [](TCustomDVData* d) { return std::make_unique<TDVTextItemInfo>(d); };
    return factory;
}

TDVItemFactory& ListMarkerItemClass()
{
    static TDVItemFactory factory = DVItemFactoryOf<TDVMarkerItemInfo>();
    return factory;
}

// Purge of one kind: marks become shifts, unmarked styles go, references between the rest follow.
template <typename TCollection, typename TRenumber>
void Purge(TDVIntegerList& u, TCollection& styles, TRenumber renumberReferences)
{
    // Starts at 1 so that a kept style never gets 0, which still means removed. Marks 0,1,0,1
    // become 0,2,0,3: each kept entry holds one more than the number of styles removed before it.
    int s = 1;
    for (int j = 0; j < u.Count(); ++j) {
        if (u[j] != 0)
            u.Put(j, s);
        else
            ++s;
    }
    // Going downwards keeps the lower indexes valid while styles are deleted.
    for (int j = u.Count() - 1; j >= 0; --j)
        if (u[j] == 0 && j < styles.Count())
            styles.Delete(j);
    // Runs after the deletions, so j is already a new index, while the references held by the
    // style are still old ones.
    for (int j = 0; j < styles.Count(); ++j)
        renumberReferences(j);
}

} // namespace

void TDVCPInfo::Assign(const TDVCPInfo& Source, bool TagsArePChars)
{
    Name = Source.Name;
    RaiseEvent = Source.RaiseEvent;
    Persistent = Source.Persistent;
    Tag = DVCopyTag(Source.Tag, TagsArePChars);
}

std::unique_ptr<TDVCPInfo> TDVCPInfo::CreateCopy(bool TagsArePChars) const
{
    auto copy = std::make_unique<TDVCPInfo>();
    copy->Assign(*this, TagsArePChars);
    return copy;
}

namespace {

std::atomic<std::uint64_t> ItemListChanges{0};
std::atomic<std::uint64_t> ItemListEntriesMoved{0};

// The entries after Index of a list of Count entries move.
void CountMoved(int Index, int Count)
{
    // Inserting at 2 in a list of 5 counts 3 entries; work at the very end counts none.
    if (Count > Index)
        ItemListEntriesMoved.fetch_add(std::uint64_t(Count - Index), std::memory_order_relaxed);
}

} // namespace

std::uint64_t DVItemListChangeCount()
{
    return ItemListChanges.load(std::memory_order_relaxed);
}

void DVCountItemListChange()
{
    ItemListChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t DVItemListEntriesMoved()
{
    return ItemListEntriesMoved.load(std::memory_order_relaxed);
}

void TDVItemList::ThrowIndexError(int Index)
{
    throw EListError(Index);
}

// Adds Delta to the draw numbers from Index to the end, but only records it in FShift. A negative
// Index means the whole list.
void TDVItemList::ShiftDrawItemNos(int Index, int Delta)
{
    Index = std::max(Index, 0);
    if (Index < Count() && Delta != 0)
        FShift.Add(Index, Delta, Count(), Mover());
}

TDVItemList::TDVItemList(TDVItemList&& Source)
{
    Source.Changing(0);
    FItems = std::move(Source.FItems);
    Source.FItems.clear();
    // The pending shift travels with the items it applies to, and Source is left with an empty
    // one.
    FShift = std::exchange(Source.FShift, {});
}

TDVItemList& TDVItemList::operator=(TDVItemList&& Source)
{
    if (&Source == this)
        return *this;
    Changing(0);
    Source.Changing(0);
    FItems = std::move(Source.FItems);
    Source.FItems.clear();
    FShift = std::exchange(Source.FShift, {});
    return *this;
}

void TDVItemList::AddObject(const TDVRawByteString& ItemText, std::unique_ptr<TCustomDVItemInfo> Item)
{
    Changing(Count());
    // A shift still pending runs to the end of the list and would wrongly reach the new last item.
    ApplyAllShifts();
    Item->ItemText = ItemText;
    FItems.push_back(std::move(Item));
}

void TDVItemList::InsertObject(int Index, const TDVRawByteString& ItemText, std::unique_ptr<TCustomDVItemInfo> Item)
{
    // Index may equal Count, which appends.
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    Changing(Index);
    // Called while the list still has its old count, before the insertion moves any entry.
    FShift.Inserted(Index, 1, Count(), Mover());
    Item->ItemText = ItemText;
    CountMoved(Index, Count());
    FItems.insert(FItems.begin() + Index, std::move(Item));
}

// Linear search; passing null finds the first slot emptied by FreeObject.
int TDVItemList::IndexOfObject(const TCustomDVItemInfo* Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == Item)
            return i;
    return -1;
}

void TDVItemList::Put(int Index, const TDVRawByteString& Text)
{
    Check(Index);
    Changing(Index);
    FItems[size_t(Index)]->ItemText = Text;
}

std::unique_ptr<TCustomDVItemInfo> TDVItemList::PutObject(int Index, std::unique_ptr<TCustomDVItemInfo> Item)
{
    // Brings the outgoing item's draw number up to date before the item leaves the list.
    GetObject(Index);
    Changing(Index);
    std::swap(FItems[size_t(Index)], Item);
    // After the swap this is the old item, whose ownership passes to the caller.
    return Item;
}

// Destroys the item but keeps its slot, now null, so Count and the later indexes stay as they are.
void TDVItemList::FreeObject(int Index)
{
    GetObject(Index);
    Changing(Index);
    FItems[size_t(Index)].reset();
}

void TDVItemList::Delete(int Index)
{
    DeleteRange(Index, 1);
}

void TDVItemList::DeleteRange(int Index, int Count)
{
    if (Count <= 0)
        return;
    Check(Index);
    Changing(Index);
    // The items that go leave with their DrawItemNo up to date.
    GetObject(Index + Count - 1);
    // Needs the count before the erase: deleting 2 entries at 1 from a list of 5 moves the 2
    // entries after them.
    CountMoved(Index + Count, this->Count());
    FItems.erase(FItems.begin() + Index, FItems.begin() + Index + Count);
    // The parameter hides the method, hence this->; here the count is the one after the erase.
    FShift.Removed(Index, Count, this->Count());
}

// Appends the range to Dest last item first: from a, b, c, d, Index 1 and Count 2 leave a, d here
// and add c, b to Dest.
void TDVItemList::MoveRangeReversedTo(int Index, int Count, TDVItemList& Dest)
{
    if (Count <= 0)
        return;
    // Both ends are checked before either list changes.
    Check(Index);
    Check(Index + Count - 1);
    Changing(Index);
    Dest.Changing(Dest.Count());
    // The items that go leave with their DrawItemNo up to date.
    GetObject(Index + Count - 1);
    // Applied before the items arrive, so that a shift pending in Dest cannot reach them.
    Dest.ApplyAllShifts();
    const auto first = FItems.begin() + Index;
    const auto last = first + Count;
    Dest.FItems.reserve(Dest.FItems.size() + size_t(Count));
    Dest.FItems.insert(Dest.FItems.end(), std::make_move_iterator(std::make_reverse_iterator(last)),
        std::make_move_iterator(std::make_reverse_iterator(first)));
    CountMoved(Index + Count, this->Count());
    FItems.erase(first, last);
    FShift.Removed(Index, Count, this->Count());
}

// Undoes MoveRangeReversedTo: a Source holding c, b is inserted as b, c, which restores the
// original order.
void TDVItemList::InsertReversedFrom(int Index, TDVItemList& Source)
{
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    Changing(Index);
    // The new items never take a deferred move.
    Source.ApplyAllShifts();
    FShift.Inserted(Index, Source.Count(), Count(), Mover());
    CountMoved(Index, Count());
    FItems.insert(FItems.begin() + Index, std::make_move_iterator(Source.FItems.rbegin()),
        std::make_move_iterator(Source.FItems.rend()));
    // Only null pointers remain in Source after the move, so its slots are dropped as well.
    Source.Clear();
}

void DVRegisterItemType(int StyleNo, const void* ClassKey, TDVItemFactory Factory)
{
    // Numbers from -9 upwards are refused, so registered types must use -10 or lower.
    if (StyleNo >= -9)
        throw EDocViewError(DVErrItemTypeRegistered);
    for (const TItemTypeEntry& entry : ItemTypes())
        if (entry.StyleNo == StyleNo) {
            // Registering the same class again is harmless and keeps the first factory.
            if (entry.ClassKey == ClassKey)
                return;
            throw EDocViewError(DVErrItemTypeRegistered);
        }
    ItemTypes().push_back({StyleNo, ClassKey, std::move(Factory)});
}

void DVSetDefaultTextItemClass(TDVItemFactory Factory)
{
    DefaultTextItemClass() = std::move(Factory);
}

void DVSetListMarkerItemClass(TDVItemFactory Factory)
{
    ListMarkerItemClass() = std::move(Factory);
}

// Returns null when no type is known for a negative StyleNo or when a factory makes nothing, so
// callers must check the result.
std::unique_ptr<TCustomDVItemInfo> DVCreateItemByStyleNo(TCustomDVData* DVData, int StyleNo)
{
    std::unique_ptr<TCustomDVItemInfo> item;
    if (StyleNo >= 0) {
        // Every non-negative number is a text style, and all of them share one factory.
        item = DefaultTextItemClass()(DVData);
    } else {
        switch (StyleNo) {
        case dvsBreak: item = std::make_unique<TDVBreakItemInfo>(DVData); break;
        case dvsPicture: item = std::make_unique<TDVGraphicItemInfo>(DVData); break;
        case dvsHotspot: item = std::make_unique<TDVHotspotItemInfo>(DVData); break;
        case dvsComponent: item = std::make_unique<TDVControlItemInfo>(DVData); break;
        case dvsBullet: item = std::make_unique<TDVBulletItemInfo>(DVData); break;
        case dvsHotPicture: item = std::make_unique<TDVHotGraphicItemInfo>(DVData); break;
        case dvsTab: item = std::make_unique<TDVTabItemInfo>(DVData); break;
        case dvsListMarker:
            // An empty factory can be installed, and list markers are then not created.
            if (ListMarkerItemClass())
                item = ListMarkerItemClass()(DVData);
            break;
        default:
            for (const TItemTypeEntry& entry : ItemTypes())
                if (entry.StyleNo == StyleNo) {
                    item = entry.Factory(DVData);
                    break;
                }
        }
    }
    // Stamped here because the factories receive only DVData, not the number they were chosen for.
    if (item)
        item->StyleNo = StyleNo;
    return item;
}

TDVDeleteUnusedStylesData::TDVDeleteUnusedStylesData(bool ATextStyles, bool AParaStyles, bool AListStyles)
    : FTextStyles(ATextStyles), FParaStyles(AParaStyles), FListStyles(AListStyles)
{ }

void TDVDeleteUnusedStylesData::Init(TDVStyle& DVStyle)
{
    // A second call must not wipe marks already set.
    if (FInitialized)
        return;
    FInitialized = true;
    // A kind that is not being purged starts with all marks at 1, so none of its styles counts as
    // unused.
    FUsedTextStyles.InitWith(FTextStyles ? 0 : 1, DVStyle.TextStyles().Count());
    FUsedParaStyles.InitWith(FParaStyles ? 0 : 1, DVStyle.ParaStyles().Count());
    FUsedListStyles.InitWith(FListStyles ? 0 : 1, DVStyle.ListStyles().Count());
    if (FTextStyles) {
        // The default Unicode style counts as used even if no item refers to it; a number outside
        // the list becomes -1.
        if (DVStyle.DefUnicodeStyle >= 0 && DVStyle.DefUnicodeStyle < FUsedTextStyles.Count())
            FUsedTextStyles.Put(DVStyle.DefUnicodeStyle, 1);
        else
            DVStyle.DefUnicodeStyle = -1;
        for (int i = 0; i < DVStyle.TextStyles().Count(); ++i)
            if (DVStyle.TextStyles().Item(i).Standard())
                FUsedTextStyles.Put(i, 1);
    }
    if (FParaStyles)
        for (int i = 0; i < DVStyle.ParaStyles().Count(); ++i)
            if (DVStyle.ParaStyles().Item(i).Standard())
                FUsedParaStyles.Put(i, 1);
    if (FListStyles)
        for (int i = 0; i < DVStyle.ListStyles().Count(); ++i)
            if (DVStyle.ListStyles().Item(i).Standard())
                FUsedListStyles.Put(i, 1);
}

// Numbers outside the list, such as negative ones, are ignored, so callers may pass them
// unchecked.
void TDVDeleteUnusedStylesData::Mark(TDVIntegerList& Used, int StyleNo)
{
    if (StyleNo >= 0 && StyleNo < Used.Count())
        Used.Put(StyleNo, 1);
}

// Gives the same answer before and after the conversion, since removed styles keep their 0.
bool TDVDeleteUnusedStylesData::RemovedAny() const
{
    for (const TDVIntegerList* used : {&FUsedTextStyles, &FUsedParaStyles, &FUsedListStyles})
        for (int i = 0; i < used->Count(); ++i)
            if ((*used)[i] == 0)
                return true;
    return false;
}

// Maps an old style number to its new one; valid only once Shifts holds shifts instead of marks.
// With shifts 0,2,0,3, style 3 becomes 3 - 3 + 1 = 1 and style 2 becomes -1.
int TDVDeleteUnusedStylesData::Renumbered(const TDVIntegerList& Shifts, int StyleNo)
{
    if (StyleNo < 0)
        return StyleNo;
    if (StyleNo >= Shifts.Count() || Shifts[StyleNo] == 0)
        return -1;
    return StyleNo - Shifts[StyleNo] + 1;
}

void TDVDeleteUnusedStylesData::ConvertFlagsToShifts(TDVStyle& DVStyle)
{
    // A second pass would read the shifts as marks and delete further styles at the old positions
    // of the removed ones.
    if (FConvertedToShifts)
        return;
    FConvertedToShifts = true;
    // Text styles go first, because the paragraph styles below look up their DefStyleNo in the
    // finished text shifts.
    if (FTextStyles) {
        TFontInfos& styles = DVStyle.TextStyles();
        Purge(FUsedTextStyles, styles, [&](int j) {
            auto& style = static_cast<TFontInfo&>(styles.Item(j));
            // A base or next style that was itself removed turns into -1.
            style.SetBaseStyleNo(Renumbered(FUsedTextStyles, style.BaseStyleNo()));
            style.NextStyleNo = Renumbered(FUsedTextStyles, style.NextStyleNo);
        });
        // The default Unicode style was kept; it moves with the styles before it.
        DVStyle.DefUnicodeStyle = Renumbered(FUsedTextStyles, DVStyle.DefUnicodeStyle);
    }
    if (FParaStyles) {
        TParaInfos& styles = DVStyle.ParaStyles();
        Purge(FUsedParaStyles, styles, [&](int j) {
            auto& style = static_cast<TParaInfo&>(styles.Item(j));
            style.SetBaseStyleNo(Renumbered(FUsedParaStyles, style.BaseStyleNo()));
            style.NextParaNo = Renumbered(FUsedParaStyles, style.NextParaNo);
            if (FTextStyles)
                style.DefStyleNo = Renumbered(FUsedTextStyles, style.DefStyleNo);
        });
    } else if (FTextStyles) {
        // Paragraph styles all stay in this case, but their text style references must still
        // follow the purge.
        for (int j = 0; j < DVStyle.ParaStyles().Count(); ++j) {
            auto& style = static_cast<TParaInfo&>(DVStyle.ParaStyles().Item(j));
            style.DefStyleNo = Renumbered(FUsedTextStyles, style.DefStyleNo);
        }
    }
    if (FListStyles) {
        TDVListInfos& styles = DVStyle.ListStyles();
        Purge(FUsedListStyles, styles, [&](int j) {
            styles.Item(j).SetBaseStyleNo(Renumbered(FUsedListStyles, styles.Item(j).BaseStyleNo()));
        });
    }
}
