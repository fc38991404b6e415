// A block of items moved into the item list at once, last item first: its order and texts at any place, the deferred move of first draw items on either side, and an index out of range.
#include "richtext/model/support/dv_list.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/text_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A list of items named Prefix0, Prefix1, ... whose first draw items are First, First + 10, ...
void Fill(TDVItemList& List, const std::string& Prefix, int Count, int First)
{
    for (int i = 0; i < Count; ++i) {
        auto item = std::make_unique<TDVTextItemInfo>(nullptr);
        item->DrawItemNo = First + i * 10;
        List.AddObject(TDVRawByteString::fromStdString(Prefix + std::to_string(i)), std::move(item));
    }
}

// Each item as "text:DrawItemNo".
std::string Described(const TDVItemList& List)
{
    std::string out;
    for (int i = 0; i < List.Count(); ++i)
        out += (i ? " " : "") + List.Get(i).toStdString() + ':' + std::to_string(List.GetObject(i)->DrawItemNo);
    return out;
}

} // namespace

// The block goes in reversed, with its texts, wherever it goes; a move kept for the tail of either
// list reaches the items it was meant for (the list's own from its place, the block's its own), never
// the others.
TEST(ItemListBlock, BlocksGoInWholeAtAnyPlace)
{
    struct TCase
    {
        const char* Name;
        int Count;
        int Index;
        // A move of the first draw items of the list from ShiftFrom on (none when Shift is 0), and
        // of the block's from its item 1 on.
        int ShiftFrom;
        int Shift;
        int BlockShift;
        const char* Expected;
    };
    const TCase cases[] = {
        {"into an empty list", 0, 0, 0, 0, 0, "b1:510 b0:500"},
        {"at the start", 3, 0, 0, 0, 0, "b1:510 b0:500 a0:100 a1:110 a2:120"},
        {"in the middle", 3, 2, 0, 0, 0, "a0:100 a1:110 b1:510 b0:500 a2:120"},
        {"at the end", 3, 3, 0, 0, 0, "a0:100 a1:110 a2:120 b1:510 b0:500"},
        {"before a moved tail", 3, 1, 1, 7, 0, "a0:100 b1:510 b0:500 a1:117 a2:127"},
        {"inside a moved tail", 4, 2, 1, 7, 0, "a0:100 a1:117 b1:510 b0:500 a2:127 a3:137"},
        {"after a moved tail", 3, 3, 1, -3, 0, "a0:100 a1:107 a2:117 b1:510 b0:500"},
        {"a block with a move of its own", 2, 1, 0, 0, 4, "a0:100 b1:514 b0:500 a1:110"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVItemList list, block;
        Fill(list, "a", c.Count, 100);
        Fill(block, "b", 2, 500);
        if (c.Shift)
            list.ShiftDrawItemNos(c.ShiftFrom, c.Shift);
        if (c.BlockShift)
            block.ShiftDrawItemNos(1, c.BlockShift);
        list.InsertReversedFrom(c.Index, block);
        EXPECT_EQ(block.Count(), 0);
        EXPECT_EQ(Described(list), c.Expected);
        // The items that came with the block take no move given to the list afterwards before them.
        list.ShiftDrawItemNos(c.Index + 2, 1000);
        list.ApplyAllShifts();
        EXPECT_EQ(list.GetObject(c.Index + 1)->DrawItemNo, 500);
    }
}

// An index outside 0 .. Count raises the list index error and moves nothing.
TEST(ItemListBlock, AnIndexOutOfRangeMovesNothing)
{
    for (const int index : {-1, 3}) {
        TDVItemList list, block;
        Fill(list, "a", 2, 100);
        Fill(block, "b", 2, 500);
        EXPECT_THROW(list.InsertReversedFrom(index, block), EListError);
        EXPECT_EQ(Described(list), "a0:100 a1:110");
        EXPECT_EQ(Described(block), "b0:500 b1:510");
    }
}
