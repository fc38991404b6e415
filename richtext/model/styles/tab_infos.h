// Tab stops of a paragraph style, kept ordered by position.
#pragma once

#include "richtext/model/support/integer_list.h"
#include "richtext/model/styles/style_types.h"
#include "richtext/model/support/owned_items.h"

#include <QString>

#include <memory>
#include <vector>

class TDVTabInfos;
class TIniFile;

class TDVTabInfo
{
public:
    explicit TDVTabInfo(TDVTabInfos* Collection = nullptr) : FCollection(Collection) { }

    int Position() const { return FPosition; }
    // A new position re-sorts the owning collection.
    void SetPosition(int Value);
    QString Leader;
    TDVTabAlign Align = dvtaLeft;

    void Assign(const TDVTabInfo& Source);
    bool IsEqual(const TDVTabInfo& Value) const;
    int SimilarityValue(const TDVTabInfo& Value) const;
    // "left at 96 (......)".
    QString GetDisplayName() const;
    int Index() const;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);

private:
    friend class TDVTabInfos;
    TDVTabInfos* FCollection;
    int FPosition = 0;
};

class TDVTabInfos
{
public:
    TDVTabInfos() = default;
    TDVTabInfos(const TDVTabInfos& Source) { Assign(Source); }
    TDVTabInfos& operator=(const TDVTabInfos& Source)
    {
        Assign(Source);
        return *this;
    }

    int Count() const { return FItems.Count(); }
    TDVTabInfo& Items(int Index) const { return FItems.At(Index); }
    TDVTabInfo& operator[](int Index) const { return Items(Index); }
    TDVTabInfo& Add();
    void Delete(int Index);
    void Clear() { FItems.Clear(); }
    void Assign(const TDVTabInfos& Source);

    void SortTabs();
    // Index of the tab at Position, or -1.
    int Find(int Position) const;
    bool IsEqual(const TDVTabInfos& Value) const;
    // Deletes every own tab that Value has no equal tab for at the same position.
    void Intersect(const TDVTabInfos& Value);
    // Each source tab replaces the own tab at its position, or is appended.
    void AddFrom(const TDVTabInfos& Source);
    void DeleteList(const TDVIntegerList& Positions);
    int SimilarityValue(const TDVTabInfos& Value) const;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);

private:
    // Appends a copy of a tab without sorting.
    void Place(const TDVTabInfo& Source);

    TDVOwnedItems<TDVTabInfo> FItems;
};
