/*
 * Keeps the properties common to all styles, and the ordered collection that owns the styles,
 * creates them through a factory and refers to them by index. Styles travel to and from INI keys
 * built from a pattern, and between collections by copying or merging. A merge first decides a
 * target for every incoming style and records it in a mapping, then uses the finished mapping to
 * renumber the references of the styles it added. The comparisons here are neutral defaults that a
 * merge relies on derived styles to replace.
 */
#include "richtext/model/styles/custom_info.h"

#include "platform/ini_file.h"
#include "richtext/model/styles/style_ini.h"

#include <algorithm>
#include <set>
#include <stdexcept>

// Leaves a placeholder for the property name: prefix "T" and index 3 give "T%s3", which DVKey
// turns into "TStyleName3".
QString DVStyleKeyPattern(const QString& prefix, int index)
{
    return prefix + QStringLiteral("%s") + QString::number(index);
}

QString DVKey(const QString& pattern, const QString& name)
{
    QString key = pattern;
    const qsizetype at = key.indexOf(QLatin1String("%s"));
    // Only the first placeholder is replaced, and a pattern without one is returned unchanged.
    return at < 0 ? key : key.replace(at, 2, name);
}

QString DVKey(const QString& pattern, const char* name)
{
    return DVKey(pattern, QString::fromLatin1(name));
}

TCustomDVInfo::TCustomDVInfo(TCustomDVInfos* Collection)
    : FCollection(Collection)
{
}

TCustomDVInfo::~TCustomDVInfo() = default;

int TCustomDVInfo::Index() const
{
    // A style outside any collection has the index -1.
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCustomDVInfo::Assign(const TCustomDVInfo& Source)
{
    // FCollection is not copied: the style stays in its own collection and takes over only the
    // values.
    FBaseStyleNo = Source.FBaseStyleNo;
    FStyleName = Source.FStyleName;
    FStandard = Source.FStandard;
    FStyleTemplateId = Source.FStyleTemplateId;
}

bool TCustomDVInfo::IsSimpleEqual(const TCustomDVInfo&, bool, bool) const
{
    // By default no style equals another, so a smart merge appends every style whose class does
    // not override the comparison.
    return false;
}

bool TCustomDVInfo::IsSimpleEqualEx(const TCustomDVInfo&, const TDVIntegerList&)
{
    return false;
}

int TCustomDVInfo::SimilarityValue(const TCustomDVInfo&) const
{
    return 0;
}

void TCustomDVInfo::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    Ini.WriteString(Section, DVKey(KeyPattern, QStringLiteral("StyleName")), FStyleName);
    // The defaults -1 and 1 must agree with those in LoadFromINI.
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("BaseStyleNo")), FBaseStyleNo, -1);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Standard")), FStandard ? 1 : 0, 1);
}

void TCustomDVInfo::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    // A missing name keeps the current one, while a missing base or standard key resets to -1 and
    // true.
    FStyleName = Ini.ReadString(Section, DVKey(KeyPattern, QStringLiteral("StyleName")), FStyleName);
    FBaseStyleNo = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("BaseStyleNo")), -1);
    FStandard = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Standard")), 1) != 0;
}

TCustomDVInfos::TCustomDVInfos(TItemFactory Factory, TDVStyle* Owner)
    : FFactory(std::move(Factory))
    , FOwner(Owner)
{
}

TCustomDVInfos::~TCustomDVInfos() = default;

TCustomDVInfo& TCustomDVInfos::Item(int Index) const
{
    return FItems.At(Index);
}

TCustomDVInfo& TCustomDVInfos::AddItem()
{
    return InsertItem(Count());
}

TCustomDVInfo& TCustomDVInfos::InsertItem(int Index)
{
    auto item = FFactory(this);
    // Set here whatever the factory did, since Index() depends on it.
    item->FCollection = this;
    return FItems.Insert(Index, std::move(item));
}

void TCustomDVInfos::Delete(int Index)
{
    FItems.Delete(Index);
}

void TCustomDVInfos::Clear()
{
    FItems.Clear();
}

int TCustomDVInfos::IndexOf(const TCustomDVInfo* Item) const
{
    return FItems.IndexOf(Item);
}

void TCustomDVInfos::Assign(const TCustomDVInfos& Source)
{
    // Clearing would otherwise empty the source before it is copied.
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        AddItem().Assign(Source.Item(i));
}

QStringList TCustomDVInfos::StyleNames() const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Item(i).StyleName());
    return names;
}

int DVMappedReference(const TDVIntegerList* mapping, int reference)
{
    if (reference < 0 || mapping == nullptr)
        return reference;
    // With the mapping {4, 0}, reference 1 becomes 0 and reference 2, which has no entry, becomes
    // -1. Negative references mean no style and pass through.
    return reference < mapping->Count() ? mapping->Get(reference) : -1;
}

void TCustomDVInfos::RemapReferences(TCustomDVInfo& Added, const TDVIntegerList& Mapping, const TDVIntegerList*) const
{
    Added.SetBaseStyleNo(DVMappedReference(&Mapping, Added.BaseStyleNo()));
}

std::vector<std::vector<int>> TCustomDVInfos::MapCandidates(const TCustomDVInfo&) const
{
    // A single group with every style. MergeWith looks only at the first group that is not empty,
    // so an override can list preferred candidates first.
    std::vector<int> all;
    for (int i = 0; i < Count(); ++i)
        all.push_back(i);
    return std::vector<std::vector<int>>{all};
}

void TCustomDVInfos::MergeWith(TCustomDVInfos& Styles, TDVStyleMergeMode Mode, TDVIntegerList& Mapping,
    const TDVIntegerList* TextStyleMapping, const TAfterAddStyle& AfterAddStyle)
{
    Mapping.Clear();
    Mapping.SetCapacity(Styles.Count());
    // Styles from this index on are the ones the merge added; only they are changed at the end.
    const int oldCount = Count();
    const auto append = [&](TCustomDVInfo& incoming) {
        TCustomDVInfo& added = AddItem();
        added.Assign(incoming);
        AfterAppendFrom(added, incoming);
        // The callback sees the added style with the references of its source; they are renumbered
        // only after all styles are mapped.
        if (AfterAddStyle)
            AfterAddStyle(added);
        return Count() - 1;
    };
    switch (Mode) {
    case dvs_merge_SmartMerge: {
        std::set<int> taken;
        for (int i = 0; i < Styles.Count(); ++i) {
            TCustomDVInfo& incoming = Styles.Item(i);
            int result = -1;
            // The same position is tried first, then the lowest matching index. Mapping holds only
            // the styles before i at this point. Count() grows with each append, so a later style
            // can also match one that was just added.
            if (i < Count() && !taken.count(i) && incoming.IsSimpleEqualEx(Item(i), Mapping))
                result = i;
            for (int j = 0; result < 0 && j < Count(); ++j)
                if (!taken.count(j) && incoming.IsSimpleEqualEx(Item(j), Mapping))
                    result = j;
            if (result < 0)
                result = append(incoming);
            Mapping.Add(result);
            // Keeps a target from being given to a second incoming style when the class asks for
            // that.
            if (TakesTargetOnce(incoming))
                taken.insert(result);
        }
        break;
    }
    case dvs_merge_Map:
        for (int i = 0; i < Styles.Count(); ++i) {
            const TCustomDVInfo& incoming = Styles.Item(i);
            int best = -1;
            int bestScore = 0;
            for (const std::vector<int>& group : MapCandidates(incoming)) {
                if (group.empty())
                    continue;
                for (int j : group) {
                    const int score = incoming.SimilarityValue(Item(j));
                    // Only a higher score wins, so the first of equally similar styles is kept.
                    // Nothing is appended in this mode; without candidates the result is -1.
                    if (best < 0 || score > bestScore) {
                        best = j;
                        bestScore = score;
                    }
                }
                break;
            }
            Mapping.Add(best);
        }
        break;
    case dvs_merge_Append:
        for (int i = 0; i < Styles.Count(); ++i)
            Mapping.Add(append(Styles.Item(i)));
        break;
    }
    // Done last because a style may refer to one that comes after it. Appending two styles to a
    // collection of two gives the mapping {2, 3}; if the first is based on the second, its base 1
    // becomes 3.
    for (int i = oldCount; i < Count(); ++i) {
        TCustomDVInfo& added = Item(i);
        added.SetStandard(false);
        RemapReferences(added, Mapping, TextStyleMapping);
    }
}

void TCustomDVInfos::SaveStylesToINI(TIniFile& Ini, const QString& Section, const QString& Prefix) const
{
    for (int i = 0; i < Count(); ++i)
        Item(i).SaveToINI(Ini, Section, DVStyleKeyPattern(Prefix, i));
}

void TCustomDVInfos::LoadStylesFromINI(const TIniFile& Ini, const QString& Section, const QString& Prefix, int Count)
{
    // Checked before clearing, so a bad count leaves the present styles untouched.
    if (Count < 0 || Count > DVMaxStylesInINI)
        throw std::out_of_range("Range check error");
    Clear();
    for (int i = 0; i < Count; ++i)
        AddItem();
    for (int i = 0; i < Count; ++i)
        Item(i).LoadFromINI(Ini, Section, DVStyleKeyPattern(Prefix, i));
}
