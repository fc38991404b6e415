// A document's share in live spelling: its changes go to the live spelling of its absolute root.
#include "richtext/view/format/formatted_data.h"
#include "richtext/view/spelling/live_spelling.h"

// Forwards item changes in a document, such as a table cell, to the live spelling found through
// its absolute root, and does nothing when there is none.
IDVLiveSpelling* TCustomDVFormattedData::GetLiveSpelling()
{
    auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData());
    // Comparing with this stops a document that is its own root from calling itself without end;
    // it gets null, as after a failed cast.
    return root && root != this ? root->GetLiveSpelling() : nullptr;
}

void TCustomDVFormattedData::LaterSetBackLiveSpellingTo(int ItemNo, int Offs, bool ClearPainters)
{
    // Passes this along because ItemNo counts within this document, not within the root.
    if (IDVLiveSpelling* spelling = GetLiveSpelling())
        spelling->LaterSetBackLiveSpellingTo(this, ItemNo, Offs, ClearPainters);
}

void TCustomDVFormattedData::AdjustLiveSpellingOnKeyPress(int ItemNo, int Index, QChar ch)
{
    if (IDVLiveSpelling* spelling = GetLiveSpelling())
        spelling->AdjustLiveSpellingOnKeyPress(this, ItemNo, Index, ch);
}

void TCustomDVFormattedData::AdjustLiveSpellingOnDelete(int ItemNo, int Index, int Count)
{
    if (IDVLiveSpelling* spelling = GetLiveSpelling())
        spelling->AdjustLiveSpellingOnDelete(this, ItemNo, Index, Count);
}

void TCustomDVFormattedData::BeforeItemsChange(int ItemNo)
{
    // Stands outside the null test below, so the root counts the change even without live
    // spelling.
    GetAbsoluteRootData()->CountContentChange();
    if (IDVLiveSpelling* spelling = GetLiveSpelling())
        spelling->PauseLiveSpellingForChange(this, ItemNo);
}
