// Helpers of the style and list tests: a conversion handler that answers its command's argument, and the selection as item positions.
#pragma once

#include "tests/richtext/edit/edit_fixture.h"

#include <array>

class StyleTest : public EditTest
{
protected:
    StyleTest()
    {
        // Every style met becomes the command's argument, as applying a fixed style does.
        Data().FCurStyleConversion = [](TCustomDocViewEdit*, int, int, int UserData, bool, int& NewStyleNo, bool) {
            NewStyleNo = UserData;
        };
    }
    // Start item, start offset, end item, end offset of the stored selection (Start may lie after End).
    std::array<int, 4> SelectionItems() const
    {
        const TDVDrawSelection sel = Data().Selection();
        std::array<int, 4> r{-1, 0, -1, 0};
        if (sel.StartNo >= 0) {
            Data().DrawItem2Item(sel.StartNo, sel.StartOffs, r[0], r[1]);
            Data().DrawItem2Item(sel.EndNo, sel.EndOffs, r[2], r[3]);
        }
        return r;
    }
};
