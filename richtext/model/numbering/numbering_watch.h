// Where the numbering of list markers and sequence fields changed during an edit, told without walking the lists when it did not.
#pragma once

#include <QString>

#include <vector>

class TDVMarkerList;
class TDVSeqList;

// One list marker or sequence field as its number depends on it.
struct TDVNumberingEntry
{
    int ListNo = -1; // -1: a sequence field
    int Level = 0;
    QString SeqName; // lower-cased
    bool Reset = false;
    int StartFrom = 0; // 0 unless Reset
    bool operator==(const TDVNumberingEntry&) const = default;
};

// While one exists on a thread, the lists of markers and sequence fields tell it before an entry
// goes into or out of them or takes other values to count by. A change keeps the values the entries
// had from its position on (those before it are still as they were); afterwards the list is compared
// with them from the first position a change touched on. A list nothing changed is never walked, and
// one changed near its end only there.
class TDVNumberingWatch
{
public:
    TDVNumberingWatch();
    ~TDVNumberingWatch();
    TDVNumberingWatch(const TDVNumberingWatch&) = delete;
    TDVNumberingWatch& operator=(const TDVNumberingWatch&) = delete;

    // The first position of list Now from which its entries may count otherwise than those list
    // Before held when the watch began: Before and Now are the list a document had then and has now
    // (the same one, or one that went or came; null for none). -1 when the entries hold the values
    // they held, in their order (entries that came and went in between were in the edited range),
    // else the first position a change touched.
    int FirstChange(const TDVMarkerList* Before, const TDVMarkerList* Now) const;
    int FirstChange(const TDVSeqList* Before, const TDVSeqList* Now) const;

    // Told by the lists: before the entry at Index goes, comes there or counts by other values, or
    // the list is emptied from there on; and when a list goes, holding entries or not.
    static void Changing(const TDVMarkerList& List, int Index);
    static void Changing(const TDVSeqList& List, int Index);
    static void Going(const void* List, bool HoldsEntries);

private:
    // A list changed while the watch exists: the first position a change touched, and the values
    // its entries had from there on before the changes.
    struct TChangedList
    {
        const void* List = nullptr;
        std::vector<TDVNumberingEntry> Before;
        int From = 0;
    };
    const TChangedList* Find(const void* List) const;
    template <typename TList> void Note(const TList& List, int Index);
    template <typename TList> int Compare(const TList* Before, const TList* Now) const;

    std::vector<TChangedList> FChanged;
    // A list went holding entries whose values were not all kept: nothing can be told unchanged.
    bool FLost = false;
};
