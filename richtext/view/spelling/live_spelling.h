// What a document tells the live spelling of its viewer about changes to its items.
#pragma once

#include <QChar>

class TCustomDVData;

class IDVLiveSpelling
{
public:
    // The worker goes on from character Offs of item ItemNo of DVData; ClearPainters: the item
    // loses its marks from there first.
    virtual void LaterSetBackLiveSpellingTo(TCustomDVData* DVData, int ItemNo, int Offs, bool ClearPainters) = 0;
    // ch was typed at Index of item ItemNo, or Count characters were deleted from Index: the
    // item's marks follow the text, and a marked word that changed is checked again.
    virtual void AdjustLiveSpellingOnKeyPress(TCustomDVData* DVData, int ItemNo, int Index, QChar ch) = 0;
    virtual void AdjustLiveSpellingOnDelete(TCustomDVData* DVData, int ItemNo, int Index, int Count) = 0;
    // The caret left a word changed since it was checked: item ItemNo is checked again.
    virtual void LiveSpellingCheckCurrentItem(TCustomDVData* DVData, int ItemNo) = 0;
    // The items of DVData are about to change from ItemNo on. A working worker stops until the
    // event loop runs again; while it is stopped so, every such change sends it back to the
    // change's item, which loses its marks. A worker stopped by an editor's change or a viewer's
    // entry is theirs to send back and let go on.
    virtual void PauseLiveSpellingForChange(TCustomDVData* DVData, int ItemNo) = 0;

protected:
    ~IDVLiveSpelling() = default;
};
