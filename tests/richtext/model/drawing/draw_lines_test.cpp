/*
 * Tests the list of draw items that a layout pass rewrites in place. A pass marks a range of
 * slots, fills them again with Insert, and removes those left over with DeleteMarked. The list may
 * also put off moves of its tail and hold plain draw items in a packed form, neither of which may
 * show in the values read. The small tests trace single passes with numbers, the random one
 * compares long mixed runs with a simple vector, and the last one fixes the limits of packing.
 */
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/text/unicode_text.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// A list of n draw items whose ItemNo is their index.
void Fill(TDVDrawLines& lines, int n)
{
    for (int i = 0; i < n; ++i)
        lines.Add(TDVDrawLineInfo::CreateEx(0, i * 10, 5, 10, i, true));
}

// Callers pass numbers from 100 up, which can't be confused with the indexes Fill stores.
std::unique_ptr<TDVDrawLineInfo> Fresh(int ItemNo)
{
    return TDVDrawLineInfo::CreateEx(1, 2, 3, 4, ItemNo, false);
}

} // namespace

// The base class has no room for spacing: it reads as 0 and accepts only 0. Each derived class
// stores some of the three values, and a nonzero value for one it lacks raises an error.
TEST(DrawLineInfo, SpacingStorageByClass)
{
    TDVDrawLineInfo plain;
    EXPECT_EQ(plain.GetSpaceBefore(), 0);
    EXPECT_EQ(plain.GetExtraSpaceAbove(), 0);
    EXPECT_EQ(plain.GetExtraSpaceBelow(), 0);
    EXPECT_NO_THROW(plain.SetSpaceBefore(0));
    EXPECT_NO_THROW(plain.SetExtraSpaceAbove(0));
    EXPECT_NO_THROW(plain.SetExtraSpaceBelow(0));
    try {
        plain.SetSpaceBefore(3);
        FAIL();
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign value to this undefined property");
    }

    // Keeps the space before the line, but not the extra space below it.
    TDVJustifyDrawLineInfo justify;
    justify.SetSpaceBefore(4);
    EXPECT_EQ(justify.GetSpaceBefore(), 4);
    EXPECT_THROW(justify.SetExtraSpaceBelow(1), EDocViewError);

    // Keeps only the extra space below and refuses the one above.
    TDVSimpleLineHeightDrawLineInfo simple;
    simple.SetExtraSpaceBelow(5);
    EXPECT_EQ(simple.GetExtraSpaceBelow(), 5);
    EXPECT_THROW(simple.SetExtraSpaceAbove(1), EDocViewError);

    TDVComplexLineHeightDrawLineInfo complex;
    complex.SetSpaceBefore(1);
    complex.SetExtraSpaceBelow(2);
    complex.SetExtraSpaceAbove(3);
    EXPECT_EQ(complex.GetSpaceBefore() + complex.GetExtraSpaceBelow() + complex.GetExtraSpaceAbove(), 6);

    const auto d = TDVDrawLineInfo::CreateEx<TDVJustifyDrawLineInfo>(1, 2, 3, 4, 5, true);
    EXPECT_EQ(std::tie(d->Left, d->Top, d->Width, d->Height, d->ItemNo, d->FromNewLine),
        std::make_tuple(1, 2, 3, 4, 5, true));
    // These draw items can't be split across pages, so all three calls answer false.
    TDVScreenAndDevice sd;
    TDVFootnoteRefList* notes = nullptr;
    int maxHeight = 0;
    EXPECT_FALSE(d->InitSplit(sd));
    EXPECT_FALSE(d->CanSplitFirst(10, sd, true, false, false));
    EXPECT_FALSE(d->SplitAt(10, sd, true, notes, maxHeight, false));
}

TEST(DrawLines, MarkedSlotsAreReusedAndTheRestRemoved)
{
    TDVDrawLines lines;
    Fill(lines, 10);
    // Both ends are included. The slots become null but stay in the list, so Count is still 10.
    lines.MarkForDelete(5, 7);
    EXPECT_EQ(lines.Count(), 10);
    EXPECT_EQ(lines[5], nullptr);
    EXPECT_EQ(lines[7], nullptr);
    // An insert at the start of the marked range takes over a slot instead of growing the list;
    // two of them leave slot 7 as the only marked one.
    lines.Insert(5, Fresh(100));
    lines.Insert(6, Fresh(101));
    EXPECT_EQ(lines.StartDeletedIndex(), 7);
    EXPECT_EQ(lines.DeletedCount(), 1);
    // Drops slot 7, which moves item 8 from index 8 to 7.
    lines.DeleteMarked();
    ASSERT_EQ(lines.Count(), 9);
    EXPECT_EQ(lines[5]->ItemNo, 100);
    EXPECT_EQ(lines[6]->ItemNo, 101);
    EXPECT_EQ(lines[7]->ItemNo, 8);
    EXPECT_EQ(lines.DeletedCount(), 0);
}

TEST(DrawLines, InsertsBeyondTheMarkedRangeGrowTheList)
{
    TDVDrawLines lines;
    Fill(lines, 8);
    lines.MarkForDelete(5, 6);
    lines.Insert(5, Fresh(100));
    lines.Insert(6, Fresh(101));
    // Slots 5 and 6 are used up, so this one shifts the tail: 8 - 2 + 3 = 9 items, with item 7 now
    // at index 8.
    lines.Insert(7, Fresh(102)); // a real insert
    lines.DeleteMarked();        // nothing left to remove
    ASSERT_EQ(lines.Count(), 9);
    EXPECT_EQ(lines[7]->ItemNo, 102);
    EXPECT_EQ(lines[8]->ItemNo, 7);
}

TEST(DrawLines, DeletingJustBeforeTheRangeJoinsIt)
{
    TDVDrawLines lines;
    Fill(lines, 6);
    lines.MarkForDelete(2, 3);
    lines.Insert(2, Fresh(100));
    // Slot 2 lies directly before the marked range, which starts at 3. Deleting it hands the slot
    // back to the range, 2..3 again, instead of closing the gap.
    lines.Delete(2); // the builder takes the draw item back again
    EXPECT_EQ(lines.StartDeletedIndex(), 2);
    EXPECT_EQ(lines.DeletedCount(), 2);
    lines.DeleteMarked();
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines[2]->ItemNo, 4);
    // Without a marked range a delete removes the slot.
    lines.Delete(0);
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0]->ItemNo, 1);
    EXPECT_THROW(lines.Items(3), EListError);
}

TEST(DrawLines, MarkingNothing)
{
    TDVDrawLines lines;
    Fill(lines, 3);
    // A last index below the first marks nothing, so the insert that follows grows the list at
    // once.
    lines.MarkForDelete(2, 1);
    EXPECT_EQ(lines.DeletedCount(), 0);
    lines.Insert(2, Fresh(100));
    lines.DeleteMarked();
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines[2]->ItemNo, 100);
    EXPECT_EQ(lines[3]->ItemNo, 2);
}

TEST(DrawLines, PiecesOfItemText)
{
    struct TFakeItem
    {
        TDVItemOptions ItemOptions;
    };
    // Offers just the two calls the string functions make on an item list, the raw text and the
    // item's options, so no document is needed.
    struct TFakeItems
    {
        QList<TDVRawByteString> Texts;
        QList<TFakeItem> Objects;
        TDVRawByteString Get(int i) const { return Texts[i]; }
        const TFakeItem* GetObject(int i) const { return &Objects[i]; }
    };
    TFakeItems items;
    items.Texts = {"Hello world", DVUWideToRaw(QString::fromUtf8("Привет мир"))};
    items.Objects = {TFakeItem{}, TFakeItem{{dvioUnicode}}};

    TDVDrawLines lines;
    for (int item = 0; item < 2; ++item) {
        auto d = TDVDrawLineInfo::CreateEx(0, 0, 10, 10, item, true);
        // Offs counts from 1: characters 3 to 7 of "Hello world" are "llo w".
        d->Offs = 3;
        d->Length = 5;
        lines.Add(std::move(d));
    }
    EXPECT_EQ(lines.GetString(0, items), "llo w");
    // Positions here count from 1 within the piece, not within the item: the third character of
    // "llo w" is "o".
    EXPECT_EQ(lines.GetRightString(0, items, 3), "o w");
    EXPECT_EQ(lines.GetSubString(0, items, 2, 2), "lo");
    // A length beyond the end of the piece is cut there and doesn't run on into the rest of the
    // item's text.
    EXPECT_EQ(lines.GetSubString(0, items, 4, 100), " w");
    // For the Unicode item, offsets and lengths count UTF-16 units, so the bytes taken are twice
    // as many.
    EXPECT_EQ(DVURawToWide(lines.GetString(1, items)), QString::fromUtf8("ивет "));
    EXPECT_EQ(DVURawToWide(lines.GetSubString(1, items, 4, 100)), QString::fromUtf8("т "));
}

// Moves of the tail, partial passes, packing, insertions and deletions in random order give the list
// an eager model gives: whether the moves were read before (Items) or only peeked at (TopAt). Item
// numbers go below 0 and around 65535, so packed draw items meet moves they cannot keep packed. The
// draw items that follow or set the width are counted as the model counts them, in the list and in
// any range of it.
TEST(DrawLines, DeferredMovesGiveWhatMovingAtOnceGives)
{
    // The plain counterpart of a draw item, changed at once with each step. Sets is the width the
    // item imposes, or 0 if it imposes none.
    struct TEntry
    {
        int Top, ItemNo;
        bool Follows = false;
        int Sets = 0;
    };
    // Each seed replays the same steps on every run, so the seed and the log in a failure message
    // are enough to repeat it.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // Gives 0 to n - 1, and 0 for an empty range, which avoids a division by zero.
        const auto below = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
        TDVDrawLines lines;
        std::vector<TEntry> model;
        // A draw item at Top for ItemNo, following or setting the width at random (a few widths
        // repeat), and its entry in the model.
        const auto make = [&](int Top, int ItemNo) {
            auto d = TDVDrawLineInfo::CreateEx(0, Top, 5, 10, ItemNo, true);
            d->FollowsWidth = below(3) == 0;
            d->SetsWidth = below(4) == 0 ? 400 + 10 * below(5) : 0;
            // Copied from the draw item before it is moved away in the return value.
            const TEntry entry{Top, ItemNo, d->FollowsWidth, d->SetsWidth};
            return std::make_pair(std::move(d), entry);
        };
        for (int i = 0; i < 30; ++i) {
            // The first 15 items are numbered 0 to 14 and the others from 65535, so a shift by one
            // or two soon crosses either end of the packed range.
            auto [d, entry] = make(i * 10, i < 15 ? i : 65520 + i);
            lines.Add(std::move(d));
            model.push_back(entry);
        }
        int fresh = 1000;
        std::string log;
        for (int step = 0; step < 200; ++step) {
            const int count = int(model.size());
            // Six equal chances: two for a shift, one each for a pass, a pack or insert, a delete
            // and a read.
            switch (below(6)) {
            case 0: case 1: {
                // The start may equal count, which moves nothing. Tops change by -10 to 10 and
                // item numbers by -2 to 2.
                const int from = below(count + 1), dt = below(21) - 10, di = below(5) - 2;
                log += " shift " + std::to_string(from);
                lines.ShiftTail(from, dt, di);
                for (int i = from; i < count; ++i) {
                    model[size_t(i)].Top += dt;
                    model[size_t(i)].ItemNo += di;
                }
                break;
            }
            case 2: { // a pass: some slots marked, filled, then more inserted or one taken back
                if (count == 0)
                    break;
                // Marks one to four slots, and last stays below count.
                const int first = below(count), last = first + below(std::min(4, count - first));
                const int fills = below(40);
                log += " pass " + std::to_string(first) + ".." + std::to_string(last) + " +" + std::to_string(fills);
                lines.MarkForDelete(first, last);
                // The model drops the marked entries now, while the list keeps their slots until
                // DeleteMarked; the two agree again only after that call.
                model.erase(model.begin() + first, model.begin() + last + 1);
                for (int k = 0; k < fills; ++k) {
                    auto [d, entry] = make(fresh, fresh);
                    // The inserts run upward from first without gaps: the early ones fill marked
                    // slots and the later ones grow the list.
                    lines.Insert(first + k, std::move(d));
                    model.insert(model.begin() + first + k, entry);
                    ++fresh;
                }
                if (fills > 0 && below(3) == 0) {
                    // Takes back the newest insert. Depending on how many marked slots are left,
                    // it rejoins the range or is removed, and the model loses one entry either
                    // way.
                    lines.Delete(first + fills - 1);
                    model.erase(model.begin() + first + fills - 1);
                }
                lines.DeleteMarked();
                break;
            }
            case 3: {
                if (below(2) == 0 && count > 0) { // the slots of a pass packed
                    const int first = below(count), last = first + below(count - first);
                    log += " pack " + std::to_string(first) + ".." + std::to_string(last);
                    // Packing must not change any value, so the model has no counterpart to this
                    // step.
                    lines.Pack(first, last);
                    break;
                }
                const int at = below(count + 1);
                log += " insert " + std::to_string(at);
                auto [d, entry] = make(fresh, fresh);
                lines.Insert(at, std::move(d));
                model.insert(model.begin() + at, entry);
                ++fresh;
                break;
            }
            case 4:
                if (count > 0) {
                    const int at = below(count);
                    log += " delete " + std::to_string(at);
                    lines.Delete(at);
                    model.erase(model.begin() + at);
                }
                break;
            default:
                if (count > 0) {
                    const int at = below(count);
                    log += " read " + std::to_string(at);
                    // Going through the object makes the list apply the moves it has put off for
                    // this item, unlike the TopAt calls below.
                    ASSERT_EQ(lines[at]->Top, model[size_t(at)].Top) << log;
                }
                break;
            }
            ASSERT_EQ(lines.Count(), int(model.size())) << "seed " << seed << log;
            // Every item is compared after every step, through calls that leave pending moves
            // pending, so that they can pile up over several steps.
            for (int i = 0; i < lines.Count(); ++i) {
                ASSERT_EQ(lines.TopAt(i), model[size_t(i)].Top) << "seed " << seed << " at " << i << log;
                ASSERT_EQ(lines.ItemNoAt(i), model[size_t(i)].ItemNo) << "seed " << seed << " at " << i << log;
            }
            // The range holds zero to five items and may reach past the end; with to = from - 1 it
            // is empty and everything counts as outside.
            const int from = below(int(model.size()) + 1), to = from + below(6) - 1;
            int follows = 0, followsIn = 0, widestOutside = 0;
            std::vector<int> followersOutside;
            for (int i = 0; i < int(model.size()); ++i) {
                const bool in = i >= from && i <= to;
                if (!in && model[size_t(i)].Follows)
                    followersOutside.push_back(i);
                follows += model[size_t(i)].Follows ? 1 : 0;
                followsIn += in && model[size_t(i)].Follows ? 1 : 0;
                if (!in)
                    widestOutside = std::max(widestOutside, model[size_t(i)].Sets);
            }
            ASSERT_EQ(lines.FollowsWidthCount(), follows) << "seed " << seed << log;
            ASSERT_EQ(lines.FollowsWidthCount(from, to), followsIn) << "seed " << seed << " in " << from << ".." << to << log;
            // Followers are expected as ascending indexes, not just as a number.
            ASSERT_EQ(lines.FollowersOutside(from, to), followersOutside)
                << "seed " << seed << " outside " << from << ".." << to << log;
            ASSERT_EQ(lines.WidestSetOutside(from, to), widestOutside)
                << "seed " << seed << " outside " << from << ".." << to << log;
        }
        // Only now is each object read, which makes packed items into objects again and applies
        // the remaining moves. The width values must have survived both.
        for (int i = 0; i < lines.Count(); ++i) {
            ASSERT_EQ(lines[i]->ItemNo, model[size_t(i)].ItemNo) << "seed " << seed << " at " << i << log;
            ASSERT_EQ(std::make_pair(lines[i]->FollowsWidth, lines[i]->SetsWidth),
                std::make_pair(model[size_t(i)].Follows, model[size_t(i)].Sets))
                << "seed " << seed << " at " << i << log;
        }
        lines.Clear();
        EXPECT_EQ(lines.FollowsWidthCount(), 0);
        // The range 0..-1 is empty, so this asks for the widest of the whole list.
        EXPECT_EQ(lines.WidestSetOutside(0, -1), 0);
    }
}

// Packing keeps every value of a plain draw item; what cannot be packed (values out of the packed
// ranges, the classes with values of their own) keeps its object, and so the pointer it had.
TEST(DrawLines, PackingKeepsTheValues)
{
    // One draw item and whether it is expected to fit the packed form.
    struct TCase
    {
        const char* Name;
        int Left, Top, Width, Height, ItemNo, Offs, Length;
        bool FromNewLine;
        bool Packed;
    };
    // The "edges" row sits on the limits: Left from -32768 to 32767, Width up to 65534, Height up
    // to 16383, and item number, offset and length up to 65535. Each row expected to stay unpacked
    // breaks one limit, mostly by one, as with a width of 65535.
    const TCase cases[] = {
        {"usual", 12, 340, 250, 17, 3, 41, 29, true, true},
        {"zeros", 0, 0, 0, 0, 0, 0, 0, false, true},
        {"edges", -32768, -2000000000, 65534, 16383, 65535, 65535, 65535, true, true},
        {"far right", 32767, 2000000000, 1, 1, 1, 1, 1, false, true},
        {"left below", -32769, 0, 1, 1, 0, 1, 1, true, false},
        {"left above", 32768, 0, 1, 1, 0, 1, 1, true, false},
        {"wide", 0, 0, 65535, 1, 0, 1, 1, true, false},
        {"negative width", 0, 0, -1, 1, 0, 1, 1, true, false},
        {"tall", 0, 0, 1, 16384, 0, 1, 1, true, false},
        {"negative height", 0, 0, 1, -1, 0, 1, 1, true, false},
        {"many items", 0, 0, 1, 1, 65536, 1, 1, true, false},
        {"negative item", 0, 0, 1, 1, -1, 1, 1, true, false},
        {"long text", 0, 0, 1, 1, 0, 65536, 1, true, false},
        {"long line", 0, 0, 1, 1, 0, 1, 65536, true, false},
        {"negative offset", 0, 0, 1, 1, 0, -1, 1, true, false},
    };
    TDVDrawLines lines;
    for (const TCase& c : cases) {
        auto d = TDVDrawLineInfo::CreateEx(c.Left, c.Top, c.Width, c.Height, c.ItemNo, c.FromNewLine);
        d->Offs = c.Offs;
        d->Length = c.Length;
        lines.Add(std::move(d));
    }
    // A class with a value of its own can't be packed without losing it, here the space of 7.
    lines.Add(TDVDrawLineInfo::CreateEx<TDVJustifyDrawLineInfo>(1, 2, 3, 4, 5, true));
    lines[lines.Count() - 1]->SetSpaceBefore(7);
    // Kept only to compare addresses: packing frees some of these objects, so they must not be
    // dereferenced afterwards.
    std::vector<const TDVDrawLineInfo*> objects;
    for (int i = 0; i < lines.Count(); ++i)
        objects.push_back(lines[i]);

    // A range that overshoots the list on both sides is cut to it.
    lines.Pack(-5, lines.Count() + 5);
    // The heap may hand a freed object's address to the object made again for its packed slot:
    // these take the addresses packing freed, so a packed slot's object is a new address.
    std::vector<std::unique_ptr<TDVDrawLineInfo>> freedAddresses;
    for (size_t i = 0; i < std::size(cases); ++i)
        freedAddresses.push_back(TDVDrawLineInfo::CreateEx(0, 0, 1, 1, 0, true));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const TCase& c = cases[i];
        // These three read the packed form directly, so they have to come before lines[i], which
        // turns the slot back into an object.
        EXPECT_EQ(lines.TopAt(i), c.Top) << c.Name;
        EXPECT_EQ(lines.ItemNoAt(i), c.ItemNo) << c.Name;
        EXPECT_EQ(lines.FromNewLineAt(i), c.FromNewLine) << c.Name;
        const TDVDrawLineInfo* d = lines[i];
        // A new address means the item had been packed; an unpacked one must still be the very
        // same object.
        EXPECT_EQ(d != objects[size_t(i)], c.Packed) << c.Name;
        EXPECT_EQ(std::tie(d->Left, d->Top, d->Width, d->Height, d->ItemNo, d->Offs, d->Length, d->FromNewLine),
            std::tie(c.Left, c.Top, c.Width, c.Height, c.ItemNo, c.Offs, c.Length, c.FromNewLine))
            << c.Name;
        // The remade object has to be of the plain class, the only one that is packed.
        EXPECT_EQ(typeid(*d), typeid(TDVDrawLineInfo)) << c.Name;
        // The object made for a packed draw item stays: changes through it hold.
        lines[i]->Width = 9;
        EXPECT_EQ(lines[i], d) << c.Name;
        EXPECT_EQ(lines[i]->Width, 9) << c.Name;
    }
    const TDVDrawLineInfo* justify = lines[lines.Count() - 1];
    // The last slot was inside the packed range too, yet its object and spacing are untouched.
    EXPECT_EQ(justify, objects.back());
    EXPECT_EQ(justify->GetSpaceBefore(), 7);
    EXPECT_TRUE(lines.FromNewLineAt(lines.Count() - 1));

    // Marked slots stay empty, and the list frees what it packed and what it made.
    lines.Pack(0, 2);
    // Slots 1 and 2 are packed at this moment, so marking has to release packed values as well as
    // objects.
    lines.MarkForDelete(1, 2);
    lines.Pack(0, lines.Count() - 1);
    // The second Pack runs over the marked slots and must leave them null; asking such a slot for
    // its top raises an error.
    EXPECT_EQ(lines[1], nullptr);
    EXPECT_THROW(lines.TopAt(1), EListError);
    EXPECT_EQ(lines[0]->Top, 340);
    lines.DeleteMarked();
    lines.ShrinkToFit();
    // One item per case plus the justified one, less the two marked slots. Shrinking the storage
    // doesn't alter the count.
    EXPECT_EQ(lines.Count(), int(std::size(cases)) - 1);
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
}
