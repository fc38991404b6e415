// The layout of a document as one line of text, to compare the layout an edit left with a full one.
#pragma once

#include "richtext/model/document/inner_items.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/view/format/formatted_data.h"

#include <string>

// Every draw item (item, offset+length, left,top, width x height, "n" when it starts a line), the
// first draw item of every item and the document's height and width; then, for every item that
// holds documents (a table's cells, at any depth), where each lies and its own layout.
inline std::string EditLayoutDump(const TCustomDVFormattedData& D, int ShiftX = 0, int ShiftY = 0)
{
    std::string s;
    const TDVDrawLines& items = D.DrawItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TDVDrawLineInfo* d = items[i];
        s += "[" + std::to_string(d->ItemNo) + " " + std::to_string(d->Offs) + "+" + std::to_string(d->Length) + " "
            + std::to_string(d->Left + ShiftX) + "," + std::to_string(d->Top + ShiftY) + " " + std::to_string(d->Width) + "x"
            + std::to_string(d->Height) + (d->FromNewLine ? " n]" : "]");
    }
    s += " first draw items:";
    for (int i = 0; i < D.ItemCount(); ++i)
        s += " " + std::to_string(D.GetItem(i)->DrawItemNo);
    // An editor's document counts the cell's padding above and below into its height.
    s += " height " + std::to_string(D.DocumentHeight() + 2 * ShiftY) + " width " + std::to_string(D.DocumentWidth());
    for (int i = 0; i < D.ItemCount(); ++i)
        ForEachSubDocument(*D.GetItem(i), [&](TCustomDVData& Sub) {
            if (const auto* inner = dynamic_cast<const TCustomDVFormattedData*>(Sub.GetDVData())) {
                // A cell open in an editor is read from the editor's document, whose lines stand
                // at the cell's place less the cell's padding; a cell's place is taken through
                // the editors its table lies in.
                const auto* place = dynamic_cast<const TCustomDVFormattedData*>(&Sub);
                int left = 0, top = 0, shiftX = 0, shiftY = 0;
                (place ? place : inner)->GetOriginEx(left, top);
                if (place && place != inner) {
                    int cellLeft = 0, cellTop = 0, editorLeft = 0, editorTop = 0;
                    place->GetOriginEx(cellLeft, cellTop);
                    inner->GetOriginEx(editorLeft, editorTop);
                    shiftX = editorLeft - cellLeft;
                    shiftY = editorTop - cellTop;
                }
                s += " {item " + std::to_string(i) + " at " + std::to_string(left) + "," + std::to_string(top) + ": "
                    + EditLayoutDump(*inner, shiftX, shiftY) + "}";
            }
            return true;
        });
    return s;
}
