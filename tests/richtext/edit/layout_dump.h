// The layout of a document as one line of text, to compare the layout an edit left with a full one.
#pragma once

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/view/format/formatted_data.h"

#include <string>

// Every draw item (item, offset+length, left,top, width x height, "n" when it starts a line), the
// first draw item of every item and the document's height and width.
inline std::string EditLayoutDump(const TCustomDVFormattedData& D)
{
    std::string s;
    const TDVDrawLines& items = D.DrawItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TDVDrawLineInfo* d = items[i];
        s += "[" + std::to_string(d->ItemNo) + " " + std::to_string(d->Offs) + "+" + std::to_string(d->Length) + " "
            + std::to_string(d->Left) + "," + std::to_string(d->Top) + " " + std::to_string(d->Width) + "x"
            + std::to_string(d->Height) + (d->FromNewLine ? " n]" : "]");
    }
    s += " first draw items:";
    for (int i = 0; i < D.ItemCount(); ++i)
        s += " " + std::to_string(D.GetItem(i)->DrawItemNo);
    return s + " height " + std::to_string(D.DocumentHeight()) + " width " + std::to_string(D.DocumentWidth());
}
