// Gives text items of an edit document new text styles: whole items, or the part of a text item that a selection edge cuts off, then joins equal neighbours; the selection's edges follow.
#pragma once

#include "richtext/edit/styles/style_conversion.h"

class TDVEditDVData;

// An item position (item number, offset in the item) that follows the items being split and joined.
struct TDVItemEdge
{
    int ItemNo = -1;
    int Offs = 0;
};

class TDVTextStyleConverter
{
public:
    // ClearTags: an item whose style changes loses its tag.
    TDVTextStyleConverter(TDVEditDVData& Data, int UserData, bool ToWholeParas, bool ClearTags);

    // The normalised selection (Start before End); after the calls below it names the same text.
    TDVItemEdge Start;
    TDVItemEdge End;
    // Items inserted minus items removed so far.
    int ItemsAdded = 0;

    // Converts the items between Start and End: text items by the handler (cut at the edges unless
    // their style forbids splitting), other items through their own conversion.
    void ConvertSelection();
    // Joins every pair of neighbours in First..Last that may become one, from the end backwards.
    void JoinNeighbours(int First, int Last);
    // Converts one text item whole; false when the handler leaves its style as it is.
    bool ConvertItem(int ItemNo);

private:
    int NewStyleOf(int ItemNo) const;
    void ConvertWhole(int ItemNo, int NewStyleNo);
    // Cuts the text of ItemNo from character Offs on into a new item of the same style after it.
    void SplitAfter(int ItemNo, int Offs);

    TDVEditDVData& FData;
    int FUserData;
    bool FToWholeParas;
    bool FClearTags;
};
