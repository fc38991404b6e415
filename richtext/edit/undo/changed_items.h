// The items an undone or redone group changed, followed record by record through what each one touches and where it adds or removes items: the part of the old layout to lay out again.
#pragma once

#include <climits>

class TDVEditDVData;
class TDVUndoInfo;

class TDVChangedItems
{
public:
    // Around the undo of each record: the items it names in the list of that moment (a record names
    // them in the list of either side), and the items its undo adds or removes at its first item.
    void Before(TDVUndoInfo& Info, TDVEditDVData& D);
    void After(TDVUndoInfo& Info, TDVEditDVData& D);
    // After the last record: widens the old draw items StartDrawItemNo..EndDrawItemNo to whole
    // paragraphs around every changed item. Items before the first changed one keep their places
    // and items after the last one only moved by the items added, so that their old draw items
    // still describe them.
    void Widen(const TDVEditDVData& D, int& StartDrawItemNo, int& EndDrawItemNo) const;
    // The items added in all (negative: removed).
    int ItemsAdded() const { return FAdded; }

private:
    // Adds the items Info names now; answers the first of them (-1: none), which may be the place
    // after the last item.
    int Touch(TDVUndoInfo& Info, TDVEditDVData& D);

    // The changed items in the list of the moment (none while FFirst > FLast).
    int FFirst = INT_MAX;
    int FLast = -1;
    // The first item of the record being undone and the items its undo adds.
    int FAt = -1;
    int FAdding = 0;
    int FAdded = 0;
};
