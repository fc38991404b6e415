// The items an undone or redone group changed, from the item list before and after and from what its records touched: the part of the old layout to lay out again.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

class TCustomDVItemInfo;
class TDVEditDVData;
class TDVUndoInfo;

class TDVChangedItems
{
public:
    // Remembers the item list as it is before the first record.
    explicit TDVChangedItems(const TDVEditDVData& D);
    // The items Info touches now; asked before and after its undo, as a record names its items in
    // the list of either side.
    void Touch(TDVUndoInfo& Info, TDVEditDVData& D);
    // After the last record: widens the old draw items StartDrawItemNo..EndDrawItemNo to whole
    // paragraphs around every changed item. Items before the first changed one and after the last
    // are the same objects in both lists, so that their old draw items still describe them.
    void Widen(const TDVEditDVData& D, int& StartDrawItemNo, int& EndDrawItemNo) const;
    // The items added in all (negative: removed).
    int ItemsAdded(const TDVEditDVData& D) const;

private:
    // Where a touched item stands now (-1: it left the list); Then is where it stood when touched.
    int IndexNow(const TDVEditDVData& D, const TCustomDVItemInfo* Item, int Then) const;

    std::vector<const TCustomDVItemInfo*> FBefore;
    std::vector<std::pair<const TCustomDVItemInfo*, int>> FTouched;
    // Every item's place, made when an item is not where it is looked for first.
    mutable std::unordered_map<const TCustomDVItemInfo*, int> FPlaces;
};
