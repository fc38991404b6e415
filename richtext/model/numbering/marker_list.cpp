/*
 * Numbers list markers, carries a change on to the lists that continue this one, and turns the
 * numbering into bytes and back. A recount walks forward, so a marker gets its counter and text
 * from earlier markers that already have their new counters, and then the lists in FContinuedBy
 * follow. While a TDVNumberingBatch is active, the work for those lists is noted in the FPending
 * members and CountPending does it later, earlier lists of the chain first. Loading checks the
 * whole stored state before it replaces the markers, and takes their counters as stored instead of
 * counting them.
 */
#include "richtext/model/numbering/marker_list.h"

#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/numbering/counter_text.h"
#include "richtext/model/numbering/numbering_watch.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/support/doc_view_error.h"

#include <QtEndian>

#include <algorithm>
#include <map>

namespace {

void AppendInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Does no bounds check: callers make sure that four bytes are there from pos on.
qint32 IntAt(const QByteArray& s, qsizetype pos)
{
    return qFromLittleEndian<qint32>(s.constData() + pos);
}

QByteArray StoredState(const TDVMarkerList& List, int Count)
{
    // A Count past the end saves the whole list and a negative one just the header; two markers
    // give 8 + 2 * 17 = 42 bytes.
    Count = std::clamp(Count, 0, List.Count());
    QByteArray out;
    out.reserve(TDVMarkerList::StoredHeaderSize + Count * TDVMarkerList::StoredMarkerSize);
    AppendInt(out, 0);
    AppendInt(out, Count);
    for (int i = 0; i < Count; ++i) {
        const TDVMarkerItemInfo* marker = List.Items(i);
        AppendInt(out, marker->ListNo);
        AppendInt(out, marker->Level);
        out.append(char(marker->Reset ? 1 : 0));
        AppendInt(out, marker->StartFrom);
        AppendInt(out, marker->Counter);
    }
    return out;
}

} // namespace

TDVMarkerList::TDVMarkerList() = default;

TDVMarkerList::~TDVMarkerList()
{
    TDVNumberingWatch::Going(this, Count() > 0);
    if (FPendingFrom >= 0)
        TDVNumberingBatch::Withdraw(*this);
    SetPrevMarkerList(nullptr);
    // The pointers are cleared directly because SetPrevMarkerList would erase from FContinuedBy
    // while this loop walks it.
    for (TDVMarkerList* next : FContinuedBy)
        next->FPrevMarkerList = nullptr;
}

void TDVMarkerList::Changing(int Index)
{
    TDVNumberingWatch::Changing(*this, Index);
}

void TDVMarkerList::SetPrevMarkerList(TDVMarkerList* List)
{
    if (List == FPrevMarkerList)
        return;
    // The walk starts at List itself, so linking a list to itself is refused too. It runs before
    // either side is changed, so the exception leaves the old link whole. The recursions along the
    // chain rely on it having no cycle to come to an end.
    for (const TDVMarkerList* prev = List; prev; prev = prev->FPrevMarkerList)
        if (prev == this)
            throw EDocViewError("A marker list cannot continue its own numbering");
    if (FPrevMarkerList)
        std::erase(FPrevMarkerList->FContinuedBy, this);
    FPrevMarkerList = List;
    if (List)
        List->FContinuedBy.push_back(this);
}

void TDVMarkerList::RecalcCounters(int StartFrom, const TDVStyle* DVStyle)
{
    if (StartFrom < 0 || StartFrom >= Count() || Items(StartFrom)->ListNo < 0) {
        CountContinuing(DVStyle);
        return;
    }
    const int listNo = Items(StartFrom)->ListNo;
    DVCountNumberingWork(Count() - StartFrom);
    for (int j = StartFrom; j < Count(); ++j) {
        TDVMarkerItemInfo* marker = Items(j);
        if (marker->ListNo != listNo)
            continue;
        const TDVListLevel* levelInfo = marker->GetLevelInfo(DVStyle);
        if (marker->Reset) {
            marker->Counter = marker->StartFrom;
        } else if (!levelInfo) {
            marker->Counter = 0;
        } else {
            int counter = levelInfo->StartFrom;
            // Looks back for the nearest marker that decides the number. With levels 0, 1, 0, 1
            // and a level 1 that restarts, the last marker meets the level 0 before it first and
            // gets StartFrom; without dvloLevelReset it passes over that one and goes on from the
            // earlier level 1.
            for (int k = j - 1; k >= 0; --k) {
                const TDVMarkerItemInfo* before = Items(k);
                if (before->ListNo != listNo)
                    continue;
                if (before->Level == marker->Level) {
                    counter = DVNextCounter(before->Counter);
                    break;
                }
                if (before->Level < marker->Level) {
                    if (levelInfo->Options.Contains(dvloLevelReset)) {
                        counter = levelInfo->StartFrom;
                        break;
                    }
                    continue;
                }
                // Set afresh from StartFrom rather than stepped up, so several deeper markers in a
                // row advance the number just once. The search goes on, as a marker of the same
                // level further back still overrides this.
                counter = DVNextCounter(levelInfo->StartFrom);
            }
            marker->Counter = counter;
        }
        // The text is made after the counter is set, and the parents it shows stand earlier in the
        // list, so they are already renewed.
        marker->DisplayString = marker->MakeDisplayString(DVStyle, this, j);
    }
    CountContinuing(DVStyle);
}

namespace {

// What the markers of one list style before a position say to the next one: per level the
// position and counter of the last marker there, and the deepest level met.
struct TListCounting
{
    struct TLast
    {
        int Position;
        int Counter;
    };
    // Ordered by level, which lets CounterAt stop its search for shallower levels at the first key
    // that is not below its own.
    std::map<int, TLast> Last;
    bool Any = false;
    int Deepest = 0;

    void Take(int Position, const TDVMarkerItemInfo& Marker)
    {
        Last[Marker.Level] = {Position, Marker.Counter};
        Deepest = Any ? std::max(Deepest, Marker.Level) : Marker.Level;
        Any = true;
    }

    // The counter of a marker of Level at a level with LevelInfo, as looking back from it finds:
    // the marker of its level before it continues, unless (a level that restarts) a marker of a
    // shallower level comes after that one; a level met first goes from its start, or on from it
    // after deeper markers.
    int CounterAt(int Level, const TDVListLevel& LevelInfo) const
    {
        // Must give the same numbers as the backward search in RecalcCounters. For levels 0, 1, 0,
        // 1 at positions 0 to 3, the last marker finds its own level at 1 and a shallower one at
        // 2; 2 > 1, so a level that restarts begins again.
        const auto same = Last.find(Level);
        if (LevelInfo.Options.Contains(dvloLevelReset)) {
            int shallower = -1;
            for (auto it = Last.begin(); it != Last.end() && it->first < Level; ++it)
                shallower = std::max(shallower, it->second.Position);
            if (shallower >= 0 && (same == Last.end() || shallower > same->second.Position))
                return LevelInfo.StartFrom;
        }
        if (same != Last.end())
            return DVNextCounter(same->second.Counter);
        return Any && Deepest > Level ? DVNextCounter(LevelInfo.StartFrom) : LevelInfo.StartFrom;
    }
};

} // namespace

void TDVMarkerList::RecalcCountersOf(int StartFrom, const std::set<int>& ListNos, const TDVStyle* DVStyle)
{
    StartFrom = std::max(StartFrom, 0);
    std::map<int, TListCounting> lists;
    // Makes an empty tally for each style to count; the pass below skips markers whose style has
    // none. Negative numbers mean no list and are dropped.
    for (const int listNo : ListNos)
        if (listNo >= 0)
            lists[listNo];
    if (lists.empty()) {
        CountContinuing(DVStyle);
        return;
    }
    DVCountNumberingWork(Count());
    // Starts at 0 even when StartFrom is later: the earlier markers keep their counters but must
    // feed the tallies that the later ones continue from.
    for (int j = 0; j < Count(); ++j) {
        TDVMarkerItemInfo* marker = FItems[size_t(j)];
        const auto counting = lists.find(marker->ListNo);
        if (counting == lists.end())
            continue;
        if (j >= StartFrom) {
            const TDVListLevel* levelInfo = marker->GetLevelInfo(DVStyle);
            if (marker->Reset)
                marker->Counter = marker->StartFrom;
            else if (!levelInfo)
                marker->Counter = 0;
            else
                marker->Counter = counting->second.CounterAt(marker->Level, *levelInfo);
            marker->DisplayString = marker->MakeDisplayString(DVStyle, this, j);
        }
        // Taken after the counter is set, so that the next marker continues from the new number
        // and not the old one.
        counting->second.Take(j, *marker);
    }
    CountContinuing(DVStyle);
}

void TDVMarkerList::PutOffCounting(int StartFrom, int ListNo, const TDVStyle* DVStyle)
{
    if (ListNo < 0)
        return;
    StartFrom = std::max(StartFrom, 0);
    // A negative FPendingFrom means that nothing waits, so the list enlists once, before the next
    // line sets the position.
    if (FPendingFrom < 0)
        TDVNumberingBatch::Enlist(*this);
    // One position serves all styles noted: 5 for one style and then 2 for another recounts both
    // from 2.
    FPendingFrom = FPendingFrom < 0 ? StartFrom : std::min(FPendingFrom, StartFrom);
    FPendingLists.insert(ListNo);
    if (DVStyle)
        FPendingStyle = DVStyle;
}

void TDVMarkerList::CountPending()
{
    if (FPendingFrom < 0)
        return;
    // The texts here show numbers of the lists this one continues: the nearest of them that waits
    // counts first (after those it continues in turn), and adds what it changed to the counting
    // that waits here.
    for (TDVMarkerList* prev = FPrevMarkerList; prev; prev = prev->FPrevMarkerList)
        if (prev->FPendingFrom >= 0) {
            // This call deals with the lists further back itself, hence the break. Its
            // CountContinuing may lower FPendingFrom here to 0 and add styles, so the pending
            // values are read only afterwards.
            prev->CountPending();
            break;
        }
    const int from = FPendingFrom;
    std::set<int> lists;
    // The notes are taken over and cleared before counting, so the list no longer passes for a
    // waiting one and a later PutOffCounting enlists it again.
    lists.swap(FPendingLists);
    FPendingFrom = -1;
    RecalcCountersOf(from, lists, FPendingStyle);
    FPendingStyle = nullptr;
}

void TDVMarkerList::CountContinuing(const TDVStyle* DVStyle)
{
    for (size_t i = 0; i < FContinuedBy.size(); ++i) {
        TDVMarkerList* next = FContinuedBy[i];
        std::set<int> listNos;
        for (const TDVMarkerItemInfo* marker : next->FItems)
            if (marker->ListNo >= 0)
                listNos.insert(marker->ListNo);
        // A list that already waits is added to even when no batch is active; counting it now
        // would be repeated when its own turn comes. Otherwise RecalcCountersOf counts it at once
        // and carries on to the lists after it.
        if (listNos.empty()) {
            // Nothing to count there, but the lists continuing that one look through it to this one.
            next->CountContinuing(DVStyle);
        } else if (TDVNumberingBatch::Active() || next->FPendingFrom >= 0) {
            for (const int listNo : listNos)
                next->PutOffCounting(0, listNo, DVStyle);
        } else {
            next->RecalcCountersOf(0, listNos, DVStyle);
        }
    }
}

// Leaves the counters as they are and does not reach the lists that continue this one.
void TDVMarkerList::RecalcDisplayStrings(const TDVStyle* DVStyle)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->DisplayString = Items(i)->MakeDisplayString(DVStyle, this, i);
}

bool TDVMarkerList::FindParentMarker(
    int Index, const TDVMarkerItemInfo* Marker, TDVMarkerList*& ParentList, int& ParentIndex) const
{
    if (!Marker && Index >= 0 && Index < Count())
        Marker = Items(Index);
    ParentList = nullptr;
    ParentIndex = -1;
    if (!Marker)
        return false;
    // An Index past the end starts at the last marker. A marker at level 0 finds no parent, since
    // a candidate needs a level of at least 0 and below its own.
    for (int i = std::min(Index, Count()) - 1; i >= 0; --i) {
        const TDVMarkerItemInfo* candidate = Items(i);
        if (candidate->ListNo == Marker->ListNo && candidate->Level >= 0 && candidate->Level < Marker->Level) {
            ParentList = const_cast<TDVMarkerList*>(this);
            ParentIndex = i;
            return true;
        }
    }
    // Marker is passed on because Index means nothing in the other list; passing that list's Count
    // makes the search begin at its last marker.
    return FPrevMarkerList && FPrevMarkerList->FindParentMarker(FPrevMarkerList->Count(), Marker, ParentList, ParentIndex);
}

void TDVMarkerList::SaveToStream(QIODevice& Stream, int Count, bool IncludeSize) const
{
    const QByteArray state = StoredState(*this, Count);
    if (IncludeSize) {
        QByteArray size;
        // The size does not include its own four bytes: two markers give 42, with 46 bytes written
        // in all.
        AppendInt(size, qint32(state.size()));
        Stream.write(size);
    }
    Stream.write(state);
}

void TDVMarkerList::SaveTextToStream(QIODevice& Stream, int Count) const
{
    DVFWriteLine(Stream, DVFBytesToHex(StoredState(*this, Count)));
}

bool TDVMarkerList::LoadFromStream(QIODevice& Stream, TCustomDVData* DVData, bool IncludeSize)
{
    const qint64 start = Stream.pos();
    // Puts a seekable device back where it was, so the caller can read the data in another way;
    // from a sequential one the bytes read are gone.
    const auto fail = [&] {
        if (!Stream.isSequential())
            Stream.seek(start);
        return false;
    };
    const int headerSize = (IncludeSize ? 4 : 0) + StoredHeaderSize;
    const QByteArray header = Stream.read(headerSize);
    if (header.size() != headerSize)
        return fail();
    // The count is the last field of the header with or without the size before it. Held in 64
    // bits, its product with the marker size cannot overflow, and the comparison with the bytes at
    // hand keeps a bogus count from asking for a huge read.
    const qint64 count = IntAt(header, headerSize - 4);
    if (count < 0 || count * StoredMarkerSize > Stream.bytesAvailable())
        return fail();
    if (IncludeSize && IntAt(header, 0) != StoredHeaderSize + count * StoredMarkerSize)
        return fail();
    const QByteArray markers = Stream.read(count * StoredMarkerSize);
    const QByteArray state = header.mid(headerSize - StoredHeaderSize) + markers;
    if (markers.size() != count * StoredMarkerSize || !LoadBinary(state, DVData))
        return fail();
    return true;
}

bool TDVMarkerList::LoadText(const QByteArray& s, TCustomDVData* DVData)
{
    const QByteArray bytes = DVFHexToBytes(s);
    // Two digits make one byte, so an odd number of digits can never match and is refused.
    if (bytes.size() * 2 != s.size())
        return false;
    return LoadBinary(bytes, DVData);
}

bool TDVMarkerList::LoadBinary(const QByteArray& s, TCustomDVData* DVData)
{
    if (s.size() < StoredHeaderSize)
        return false;
    // The leading 32-bit value is skipped unchecked. The size must then fit exactly, so trailing
    // bytes are refused as well: 42 bytes hold (42 - 8) / 17 = 2 markers, 43 fail.
    const qint64 count = IntAt(s, 4);
    if (count < 0 || count > (s.size() - StoredHeaderSize) / StoredMarkerSize
        || s.size() != StoredHeaderSize + count * StoredMarkerSize)
        return false;
    std::vector<std::unique_ptr<TDVMarkerItemInfo>> markers;
    markers.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const qsizetype p = StoredHeaderSize + i * StoredMarkerSize;
        // Offsets within a marker: 0 ListNo, 4 Level, 8 Reset, 9 StartFrom, 13 Counter, in step
        // with StoredState.
        auto marker = std::make_unique<TDVMarkerItemInfo>(
            DVData, IntAt(s, p), IntAt(s, p + 4), IntAt(s, p + 9), s[p + 8] != 0);
        marker->Counter = IntAt(s, p + 13);
        markers.push_back(std::move(marker));
    }
    // The list holds plain pointers, so it is emptied before the assignment destroys the markers
    // of an earlier load.
    Clear();
    FOwnMarkers = std::move(markers);
    for (const auto& marker : FOwnMarkers)
        Insert(Count(), marker.get());
    return true;
}
