// The item list's deferred move of first draw items: in any order of moves, insertions, deletions and
// replacements, every item handed out carries what moving at once would have given it.
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/text_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Each call builds a new item, since the list takes ownership of what it is given and PutObject
// hands the replaced one back.
std::unique_ptr<TCustomDVItemInfo> ItemAt(int DrawItemNo)
{
    auto item = std::make_unique<TDVTextItemInfo>(nullptr);
    item->DrawItemNo = DrawItemNo;
    return item;
}

} // namespace

TEST(ItemListShift, DeferredMovesGiveWhatMovingAtOnceGives)
{
    // The seeds are fixed and mt19937 gives the same numbers for a seed on every platform, so the
    // seed and log printed on a failure are enough to repeat the run.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
        TDVItemList list;
        // The expected numbers, changed at once at each step; the index here is the item's index
        // in the list.
        std::vector<int> model;
        for (int i = 0; i < 30; ++i) {
            // Some items have no draw item (-1): they never move. The others stay far from 0.
            const int no = i % 7 == 3 ? -1 : 1000 + i * 2;
            list.AddObject({}, ItemAt(no));
            model.push_back(no);
        }
        std::string log;
        for (int step = 0; step < 200; ++step) {
            const int count = int(model.size());
            switch (below(6)) {
            case 0: case 1: {
                // The move starts anywhere from 0 to count, where count itself moves nothing, and
                // goes by -4 to 4. Even 200 steps of -4 take 1000 down only to 200, so a moved
                // number is never mistaken for -1.
                const int from = below(count + 1), delta = below(9) - 4;
                log += " shift " + std::to_string(from) + " by " + std::to_string(delta);
                list.ShiftDrawItemNos(from, delta);
                for (int i = from; i < count; ++i)
                    if (model[size_t(i)] >= 0)
                        model[size_t(i)] += delta;
                break;
            }
            case 2: {
                // The place may be count, which appends. The new item must keep its number through
                // moves given before it came and take only later ones.
                const int at = below(count + 1), no = below(2) == 0 ? -1 : 5000 + step;
                log += " insert " + std::to_string(at);
                list.InsertObject(at, {}, ItemAt(no));
                model.insert(model.begin() + at, no);
                break;
            }
            case 3:
                if (count > 0) {
                    // Deletes one to three items and never runs past the end: at the last index
                    // min gives 1, below(1) gives 0 and n is 1.
                    const int at = below(count), n = 1 + below(std::min(3, count - at));
                    log += " delete " + std::to_string(at) + "+" + std::to_string(n);
                    list.DeleteRange(at, n);
                    model.erase(model.begin() + at, model.begin() + at + n);
                }
                break;
            case 4:
                if (count > 0) {
                    // A replacement takes over the number of the item it replaces.
                    const int at = below(count);
                    log += " replace " + std::to_string(at);
                    std::unique_ptr<TCustomDVItemInfo> old = list.PutObject(at, ItemAt(0));
                    ASSERT_EQ(old->DrawItemNo, model[size_t(at)]) << "seed " << seed << log;
                    // The number is written through GetObject, so the model stays as it is; an
                    // earlier move reaching the new item after this would show as a difference.
                    list.GetObject(at)->DrawItemNo = old->DrawItemNo;
                }
                break;
            default:
                if (count > 0) {
                    const int at = below(count);
                    log += " read " + std::to_string(at);
                    ASSERT_EQ(list.GetObject(at)->DrawItemNo, model[size_t(at)]) << "seed " << seed << log;
                }
                break;
            }
            ASSERT_EQ(list.Count(), int(model.size()));
        }
        // Reads during the run touch only some items; this last pass compares them all.
        list.ApplyAllShifts();
        for (int i = 0; i < list.Count(); ++i)
            ASSERT_EQ(list.GetObject(i)->DrawItemNo, model[size_t(i)]) << "seed " << seed << " at " << i << log;
    }
}
