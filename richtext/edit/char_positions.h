// The caret stops of the caret's screen line.
#pragma once

#include "richtext/model/support/dv_list.h"

#include <memory>

// One caret stop: its x in document coordinates, the draw item and the offset in it (1 .. length + 1
// for text, 0 or 1 for other items); the caret is drawn at X + MoveRightTo - 1.
class TDVCharPos
{
public:
    int X = 0;
    int DrawItemNo = -1;
    int Offset = -1;
    int MoveRightTo = 0;

    // Copies X, DrawItemNo and Offset.
    void Assign(const TDVCharPos& Source)
    {
        X = Source.X;
        DrawItemNo = Source.DrawItemNo;
        Offset = Source.Offset;
    }
};

class TDVCharPosCollection : public TDVList<TDVCharPos>
{
public:
    // Appends a new stop and answers it.
    TDVCharPos* Add()
    {
        auto pos = std::make_unique<TDVCharPos>();
        TDVCharPos* result = pos.get();
        TDVList<TDVCharPos>::Add(std::move(pos));
        return result;
    }
};
