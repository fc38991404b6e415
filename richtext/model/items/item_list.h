// The item list of a document, checkpoints, the item-type registry and the bookkeeping of the unused-style purge.
#pragma once

#include "richtext/model/support/deferred_shift.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/custom_item_info.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A named anchor attached to an item.
struct TDVCPInfo
{
    QString Name;
    // The document's chain of checkpoints in document order.
    TDVCPInfo* Next = nullptr;
    TDVCPInfo* Prev = nullptr;
    bool RaiseEvent = false;
    bool Persistent = false;
    TCustomDVItemInfo* ItemInfo = nullptr;
    // The item's index, refreshed by the document when it needs it.
    int ItemNo = -1;
    TDVTag Tag;

    // Copies Name, RaiseEvent, Persistent and the tag; not the links.
    void Assign(const TDVCPInfo& Source, bool TagsArePChars);
    std::unique_ptr<TDVCPInfo> CreateCopy(bool TagsArePChars) const;
};
// The handle under which checkpoints are passed to callers.
using TCheckpointData = TDVCPInfo*;

// Changes of every item list of the process so far (any thread): a reader that finds the count
// unchanged knows that no document's items changed.
std::uint64_t DVItemListChangeCount();
void DVCountItemListChange();
// Entries that item lists of the process moved so far to make or close room (those after an
// insertion or a removal in the middle): the work that inserting many items one at a time in front
// of a long tail multiplies.
std::uint64_t DVItemListEntriesMoved();

// The items of a document in order; entry i owns its item object, whose ItemText is the entry's text.
class TDVItemList
{
public:
    TDVItemList() = default;
    // A move takes the entries (the source is told first); each list keeps its own OnChanging.
    TDVItemList(TDVItemList&& Source);
    TDVItemList& operator=(TDVItemList&& Source);

    // Told the first index concerned before every change of the entries, their objects or their
    // texts: an owner whose items another thread reads stops that reader there.
    std::function<void(int Index)> OnChanging;
    // How many changes the entries, their objects or their texts have had (each told OnChanging).
    std::uint64_t ChangeCount() const { return FChangeCount; }

    int Count() const { return int(FItems.size()); }
    // Stores ItemText in the item and appends it.
    void AddObject(const TDVRawByteString& ItemText, std::unique_ptr<TCustomDVItemInfo> Item);
    void InsertObject(int Index, const TDVRawByteString& ItemText, std::unique_ptr<TCustomDVItemInfo> Item);
    int IndexOfObject(const TCustomDVItemInfo* Item) const;
    // Index errors raise EListError.
    const TDVRawByteString& Get(int Index) const
    {
        Check(Index);
        return FItems[size_t(Index)]->ItemText;
    }
    void Put(int Index, const TDVRawByteString& Text);
    TCustomDVItemInfo* GetObject(int Index) const
    {
        Check(Index);
        if (FShift.Covers(Index)) [[unlikely]]
            FShift.Take(Index, Count(), Mover());
        return FItems[size_t(Index)].get();
    }
    // The object without bringing its first draw item up to date: for a reader on another thread,
    // which must not write to the list (an index error still raises).
    TCustomDVItemInfo* GetObjectAsIs(int Index) const
    {
        Check(Index);
        return FItems[size_t(Index)].get();
    }
    // Replaces the entry's object and hands back the old one.
    std::unique_ptr<TCustomDVItemInfo> PutObject(int Index, std::unique_ptr<TCustomDVItemInfo> Item);
    // Frees the object of an entry; the entry stays (null) until it is deleted.
    void FreeObject(int Index);
    // Removes entries (freeing what they still hold).
    void Delete(int Index);
    void DeleteRange(int Index, int Count);
    // Moves Count entries from Index to the end of Dest, the last of them first (their texts go with
    // their objects): one shift of the tail for the whole range.
    void MoveRangeReversedTo(int Index, int Count, TDVItemList& Dest);
    // Moves every entry of Source to Index, the last of Source first, and empties Source: the entry
    // Source ends with stands at Index afterwards.
    void InsertReversedFrom(int Index, TDVItemList& Source);
    void Clear()
    {
        Changing(0);
        FItems.clear();
        FShift.Reset();
    }
    // Moves the first draw items of the items from Index on by Delta (an item without one keeps none).
    // The move is deferred: an item takes it when GetObject hands it out, or at ApplyAllShifts.
    void ShiftDrawItemNos(int Index, int Delta);
    // Brings every item's DrawItemNo up to date, for a caller that reaches items without GetObject.
    void ApplyAllShifts() const { FShift.TakeAll(Count(), Mover()); }
    void Reserve(int Count) { FItems.reserve(size_t(Count)); }

private:
    void Changing(int Index)
    {
        ++FChangeCount;
        DVCountItemListChange();
        if (OnChanging)
            OnChanging(Index);
    }
    void Check(int Index) const
    {
        if (Index < 0 || Index >= Count()) [[unlikely]]
            ThrowIndexError(Index);
    }
    [[noreturn]] static void ThrowIndexError(int Index);
    // Moves an item's first draw item (an item without one keeps none).
    struct TMover
    {
        const TDVItemList* List;
        void operator()(int Index, int Delta) const
        {
            if (TCustomDVItemInfo* item = List->FItems[size_t(Index)].get(); item && item->DrawItemNo >= 0)
                item->DrawItemNo += Delta;
        }
    };
    TMover Mover() const { return {this}; }
    std::vector<std::unique_ptr<TCustomDVItemInfo>> FItems;
    mutable TDVDeferredShift<int> FShift;
    std::uint64_t FChangeCount = 0;
};

using TDVItemFactory = std::function<std::unique_ptr<TCustomDVItemInfo>(TCustomDVData* DVData)>;

// Registers an item class for a style number below -9. Registering the same class again for the
// same number does nothing (classes are told apart by ClassKey); another class for a registered
// number, or a number of -9 or above, raises EDocViewError "Can't register DocView item type -
// this StyleNo is already registered".
void DVRegisterItemType(int StyleNo, const void* ClassKey, TDVItemFactory Factory);
// The key that tells an item class apart in the registry.
template <typename T> const void* DVItemClassKey()
{
    static const char key = 0;
    return &key;
}
template <typename T> TDVItemFactory DVItemFactoryOf()
{
    return [](TCustomDVData* d) { return std::unique_ptr<TCustomDVItemInfo>(new T(d)); };
}
template <typename T> void DVRegisterItemType(int StyleNo)
{
    DVRegisterItemType(StyleNo, DVItemClassKey<T>(), DVItemFactoryOf<T>());
}
// The class used for text items (TDVTextItemInfo unless replaced).
void DVSetDefaultTextItemClass(TDVItemFactory Factory);
// The class of list markers (TDVMarkerItemInfo unless replaced).
void DVSetListMarkerItemClass(TDVItemFactory Factory);
// A new empty item for a style number with its StyleNo set; null when no class claims the number.
std::unique_ptr<TCustomDVItemInfo> DVCreateItemByStyleNo(TCustomDVData* DVData, int StyleNo);

// Which styles a purge keeps, and afterwards the shift of every kept style's number.
class TDVDeleteUnusedStylesData
{
public:
    TDVDeleteUnusedStylesData(bool ATextStyles, bool AParaStyles, bool AListStyles);
    // Sizes the lists to the sheet and marks what must stay; once.
    void Init(TDVStyle& DVStyle);
    // Turns marks into shifts, removes the unmarked styles and renumbers references between the
    // remaining ones; once.
    void ConvertFlagsToShifts(TDVStyle& DVStyle);

    TDVIntegerList& UsedTextStyles() { return FUsedTextStyles; }
    TDVIntegerList& UsedParaStyles() { return FUsedParaStyles; }
    TDVIntegerList& UsedListStyles() { return FUsedListStyles; }
    bool TextStyles() const { return FTextStyles; }
    bool ParaStyles() const { return FParaStyles; }
    bool ListStyles() const { return FListStyles; }
    bool ConvertedToShifts() const { return FConvertedToShifts; }
    // Whether the purge removed a style (once converted to shifts): a purge that removed none
    // renumbered nothing.
    bool RemovedAny() const;

    // Marks a style as used (numbers outside the list are ignored).
    static void Mark(TDVIntegerList& Used, int StyleNo);
    // The new number of a style after the purge: negative stays, a removed or unknown style
    // becomes -1.
    static int Renumbered(const TDVIntegerList& Shifts, int StyleNo);

private:
    bool FInitialized = false;
    bool FConvertedToShifts = false;
    TDVIntegerList FUsedTextStyles;
    TDVIntegerList FUsedParaStyles;
    TDVIntegerList FUsedListStyles;
    bool FTextStyles;
    bool FParaStyles;
    bool FListStyles;
};

// Remembers a chosen sub-document inside an item (tables keep a row and column).
class TDVStoreSubDVData
{
public:
    virtual ~TDVStoreSubDVData() = default;
    virtual std::unique_ptr<TDVStoreSubDVData> Duplicate() const { return nullptr; }
    virtual int Compare(const TDVStoreSubDVData* StoreSub) const { return 0; }
};
