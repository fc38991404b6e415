// Watching the numbering through an edit: the first place where the markers and fields count by other values than before, told without walking lists that nothing changed, and near the end of a long list without walking it all.
#include "numbering_fixture.h"

#include "richtext/model/numbering/numbering_watch.h"
#include "support/linear_growth.h"

#include <functional>
#include <optional>

namespace {

class NumberingWatchTest : public NumberingTest
{
protected:
    int List = AddList({{dvlstDecimal, "%0:s."}, {dvlstLowerAlpha, "%1:s)"}});

    // Count list paragraphs: a marker of List, "x" and a field of sequence "n" (items 3p, 3p + 1 and
    // 3p + 2 of paragraph p).
    void Build(int Count)
    {
        Doc.Clear();
        for (int p = 0; p < Count; ++p) {
            AddListParagraph(List, 0);
            InsertField(3 * p + 2, QStringLiteral("n"));
        }
    }
    // A field of sequence Name put at ItemNo, in the paragraph of the item before.
    void InsertField(int ItemNo, const QString& Name)
    {
        auto field = std::make_unique<TDVSeqItemInfo>(&Doc, Name, dvseqDecimal, 0, 1, false);
        field->SetSameAsPrev(true);
        Doc.Items().InsertObject(ItemNo, {}, std::move(field));
        Doc.AddSeqInList(ItemNo);
    }
};

struct TWatchCase
{
    const char* Name;
    std::function<void()> Change;
    // The first marker-list and sequence-list positions that count by other values (-1: none).
    int FirstMarker;
    int FirstField;
};

} // namespace

// Eight list paragraphs with a field each, changed while a watch exists: markers and fields taken
// off, put back as they were, given other values in place, lists emptied and made again. The watch
// tells the first position a change touched from which entries may count otherwise, and -1 where
// every position holds the values it held, though entries came and went.
TEST_F(NumberingWatchTest, TellsTheFirstPlaceWhereTheNumberingChanged)
{
    const TWatchCase cases[] = {
        {"nothing", [] {}, -1, -1},
        {"a text item deleted", [&] { Doc.DeleteItems(7, 1); }, -1, -1},
        {"the fifth marker taken off", [&] { Doc.RemoveListMarker(12); }, 4, -1},
        {"the fifth marker taken off and put back as it was",
            [&] {
                Doc.RemoveListMarker(12);
                Doc.SetListMarkerInfo(12, List, 0, 1, 0, false);
            },
            -1, -1},
        {"the third marker given another level in place", [&] { Doc.SetListMarkerInfo(6, List, 1, 1, 0, false); }, 2, -1},
        {"the third marker given a start value it does not use", [&] { Doc.SetListMarkerInfo(6, List, 0, 5, 0, false); }, -1, -1},
        {"the third marker made to restart", [&] { Doc.SetListMarkerInfo(6, List, 0, 1, 0, true); }, 2, -1},
        {"the fifth marker taken off, then the second",
            [&] {
                Doc.RemoveListMarker(12);
                Doc.RemoveListMarker(3);
            },
            1, -1},
        {"the fourth field deleted", [&] { Doc.DeleteItems(11, 1); }, -1, 3},
        {"the last field deleted and one of another sequence put in its place",
            [&] {
                Doc.DeleteItems(23, 1);
                InsertField(23, QStringLiteral("other"));
            },
            -1, 7},
        {"the last field deleted and one of the same sequence, in other case, put in its place",
            [&] {
                Doc.DeleteItems(23, 1);
                InsertField(23, QStringLiteral("N"));
            },
            -1, -1},
        {"a field added to the last paragraph", [&] { InsertField(24, QStringLiteral("n")); }, -1, 8},
        // The fields after it count on from it: their numbers change, though each position holds
        // the values it held up to the new last one.
        {"a field added to the first paragraph", [&] { InsertField(2, QStringLiteral("n")); }, -1, 0},
        {"every field deleted, the last first",
            [&] {
                for (int p = 7; p >= 0; --p)
                    Doc.DeleteItems(3 * p + 2, 1);
            },
            -1, 0},
        {"every field deleted and the first put back",
            [&] {
                for (int p = 0; p < 8; ++p)
                    Doc.DeleteItems(2 * p + 2, 1);
                InsertField(2, QStringLiteral("n"));
            },
            -1, 0},
        {"every marker taken off", [&] {
                for (int p = 0; p < 8; ++p)
                    Doc.RemoveListMarker(2 * p);
            },
            0, -1},
        {"a marker taken off and a field put where it was",
            [&] {
                Doc.RemoveListMarker(6);
                InsertField(6, QStringLiteral("n"));
            },
            2, 2},
    };
    for (const TWatchCase& c : cases) {
        Build(8);
        const TDVMarkerList* markers = Doc.GetMarkers(false);
        const TDVSeqList* fields = Doc.GetSeqList(false);
        const TDVNumberingWatch watch;
        c.Change();
        EXPECT_EQ(watch.FirstChange(markers, Doc.GetMarkers(false)), c.FirstMarker) << c.Name;
        EXPECT_EQ(watch.FirstChange(fields, Doc.GetSeqList(false)), c.FirstField) << c.Name;
    }
}

// A change under a watch to the last of 100, 200 and 400 list paragraphs, and the comparison after
// it, walk the lists no further whatever their length (beyond what the change itself walks); with
// nothing changed nothing is walked.
TEST_F(NumberingWatchTest, WalksTheListsOnlyFromWhereTheyChanged)
{
    // The list work of taking the last paragraph's field and marker off, with a watch or without.
    const auto work = [&](int Count, bool Watched) {
        Build(Count);
        const TDVMarkerList* markers = Doc.GetMarkers(false);
        const TDVSeqList* fields = Doc.GetSeqList(false);
        const std::uint64_t before = DVNumberingWork();
        std::optional<TDVNumberingWatch> watch;
        if (Watched)
            watch.emplace();
        Doc.DeleteItems(3 * Count - 1, 1);
        Doc.RemoveListMarker(3 * Count - 3);
        if (watch) {
            EXPECT_EQ(watch->FirstChange(markers, Doc.GetMarkers(false)), Count - 1);
            EXPECT_EQ(watch->FirstChange(fields, Doc.GetSeqList(false)), Count - 1);
        }
        return DVNumberingWork() - before;
    };
    EXPECT_TRUE(StaysFlat([&](int n) { return work(n, true) - work(n, false); }, {100, 200, 400}));
    Build(400);
    const std::uint64_t before = DVNumberingWork();
    const TDVNumberingWatch watch;
    EXPECT_EQ(watch.FirstChange(Doc.GetMarkers(false), Doc.GetMarkers(false)), -1);
    EXPECT_EQ(watch.FirstChange(Doc.GetSeqList(false), Doc.GetSeqList(false)), -1);
    EXPECT_EQ(DVNumberingWork(), before);
}
