/*
 * Keeps the tab stops of a paragraph style, compares and merges them, and stores them in INI
 * sections. A tab holds a pointer to its list, so changing its position sorts the list again; a
 * free tab has no list and just takes the value. Lookup is a binary search, which makes ascending
 * order a precondition for the merging and deleting methods. Bulk copying goes through an unsorted
 * append, so its callers either copy from a list already in order or sort afterwards.
 */
#include "richtext/model/styles/tab_infos.h"

#include "platform/ini_file.h"
#include "richtext/model/styles/similarity.h"
#include "richtext/model/styles/custom_info.h"
#include "richtext/model/styles/style_ini.h"

#include <algorithm>
#include <stdexcept>

void TDVTabInfo::SetPosition(int Value)
{
    // An unchanged position returns before the sort. When the position does change, the tab may
    // move within the list, so an index taken earlier has to be looked up again.
    if (FPosition == Value)
        return;
    FPosition = Value;
    if (FCollection)
        FCollection->SortTabs();
}

void TDVTabInfo::Assign(const TDVTabInfo& Source)
{
    // The position goes through the setter so that an owned tab is sorted into place. FCollection
    // is not copied: the tab stays in its own list.
    SetPosition(Source.FPosition);
    Align = Source.Align;
    Leader = Source.Leader;
}

bool TDVTabInfo::IsEqual(const TDVTabInfo& Value) const
{
    return FPosition == Value.FPosition && Align == Value.Align && Leader == Value.Leader;
}

int TDVTabInfo::SimilarityValue(const TDVTabInfo& Value) const
{
    // The two matches add 100 for the alignment and 50 for the leader on top of the position
    // score.
    return DVGetIntSimilarity(FPosition, Value.FPosition, 200) + (Align == Value.Align ? 100 : 0)
        + (Leader == Value.Leader ? 50 : 0);
}

QString TDVTabInfo::GetDisplayName() const
{
    // Indexed by Align, so the words must stay in the order of TDVTabAlign.
    static const char* const words[] = {"left", "right", "center"};
    QString name = QString::fromLatin1(words[Align]) + QStringLiteral(" at ") + QString::number(FPosition);
    if (!Leader.isEmpty())
        name += QStringLiteral(" (") + Leader.repeated(6) + QLatin1Char(')');
    return name;
}

int TDVTabInfo::Index() const
{
    if (!FCollection)
        return -1;
    // Compares addresses rather than contents, so another tab with the same values is not mistaken
    // for this one.
    for (int i = 0; i < FCollection->Count(); ++i)
        if (&FCollection->Items(i) == this)
            return i;
    return -1;
}

void TDVTabInfo::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    // The defaults 0 and dvtaLeft match those LoadFromINI reads with, so a missing key gives the
    // same value back.
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Pos")), FPosition, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Align")), Align, dvtaLeft);
    if (!Leader.isEmpty())
        Ini.WriteString(Section, DVKey(KeyPattern, QStringLiteral("Leader")), Leader);
}

void TDVTabInfo::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    SetPosition(DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Pos")), 0));
    Align = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, QStringLiteral("Align")), dvtaLeft, dvtaCenter);
    Leader = Ini.ReadString(Section, DVKey(KeyPattern, QStringLiteral("Leader")), QString());
}

TDVTabInfo& TDVTabInfos::Add()
{
    return FItems.Add(std::make_unique<TDVTabInfo>(this));
}

void TDVTabInfos::Delete(int Index)
{
    FItems.Delete(Index);
}

void TDVTabInfos::Assign(const TDVTabInfos& Source)
{
    // Without this test a self-assignment would clear the list before reading from it.
    if (&Source == this)
        return;
    FItems.Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Place(Source.Items(i));
}

void TDVTabInfos::Place(const TDVTabInfo& Source)
{
    // The new tab is built with this list as its owner, and only the values are copied. FPosition
    // is set directly to avoid a sort for each tab.
    TDVTabInfo& tab = FItems.Add(std::make_unique<TDVTabInfo>(this));
    tab.FPosition = Source.FPosition;
    tab.Align = Source.Align;
    tab.Leader = Source.Leader;
}

void TDVTabInfos::SortTabs()
{
    FItems.Sort([](const TDVTabInfo& a, const TDVTabInfo& b) { return a.FPosition < b.FPosition; });
}

int TDVTabInfos::Find(int Position) const
{
    // Needs ascending positions. With positions 10, 40, 90 a search for 90 tries index 1, moves
    // low to 2 and finds it there; an empty list starts with high at -1 and skips the loop.
    int low = 0, high = Count() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int p = FItems.At(mid).FPosition;
        if (p == Position)
            return mid;
        if (p < Position)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

bool TDVTabInfos::IsEqual(const TDVTabInfos& Value) const
{
    if (Count() != Value.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i).IsEqual(Value.Items(i)))
            return false;
    return true;
}

void TDVTabInfos::Intersect(const TDVTabInfos& Value)
{
    // Runs backwards so that a deletion shifts only tabs already checked.
    for (int i = Count() - 1; i >= 0; --i) {
        const int j = Value.Find(Items(i).FPosition);
        if (j < 0 || !Value.Items(j).IsEqual(Items(i)))
            Delete(i);
    }
}

void TDVTabInfos::AddFrom(const TDVTabInfos& Source)
{
    for (int i = 0; i < Source.Count(); ++i) {
        const TDVTabInfo& tab = Source.Items(i);
        const int j = Find(tab.Position());
        if (j >= 0)
            Items(j).Assign(tab);
        else
            Add().Assign(tab);
    }
}

void TDVTabInfos::DeleteList(const TDVIntegerList& Positions)
{
    // The list holds positions, not indexes. Positions without a tab are skipped, and deleting
    // leaves the rest in order for the next search.
    for (int i = 0; i < Positions.Count(); ++i) {
        const int j = Find(Positions[i]);
        if (j >= 0)
            Delete(j);
    }
}

int TDVTabInfos::SimilarityValue(const TDVTabInfos& Value) const
{
    const int common = std::min(Count(), Value.Count());
    int score = 0;
    for (int i = 0; i < common; ++i)
        score += Items(i).SimilarityValue(Value.Items(i));
    // Tabs are paired by index, and each tab without a partner costs 400: comparing three tabs
    // with one scores a single pair and subtracts 800.
    return score - 400 * (std::max(Count(), Value.Count()) - common);
}

void TDVTabInfos::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("TabCount")), Count(), 0);
    const QString owner = DVKey(KeyPattern, QString());
    for (int i = 0; i < Count(); ++i)
        Items(i).SaveToINI(Ini, Section, DVStyleKeyPattern(owner + QStringLiteral("Tab"), i));
}

void TDVTabInfos::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    const int count = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("TabCount")), 0);
    // Checked before Clear, so a count out of range throws and leaves the present tabs as they
    // were.
    if (count < 0 || count > DVMaxStylesInINI)
        throw std::out_of_range("Range check error");
    Clear();
    const QString owner = DVKey(KeyPattern, QString());
    // Read into a free tab, then placed: the list is sorted once at the end.
    for (int i = 0; i < count; ++i) {
        TDVTabInfo tab;
        tab.LoadFromINI(Ini, Section, DVStyleKeyPattern(owner + QStringLiteral("Tab"), i));
        Place(tab);
    }
    SortTabs();
}
