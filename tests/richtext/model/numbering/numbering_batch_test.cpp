// Counting lists once after items moved in bulk: the one-pass count agrees with counting each list style alone, and moving or deleting many items counts each list entry a bounded number of times.
#include "numbering_fixture.h"

#include "richtext/model/numbering/numbering_batch.h"
#include "support/linear_growth.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <functional>
#include <set>

namespace {

class NumberingBatchTest : public NumberingTest
{
protected:
    // Three list styles: levels that restart after a shallower one; levels that go on, starting
    // at 3; roman numbers with a legal-style second level.
    int Restarting = AddList({{dvlstDecimal, "%0:s."}, {dvlstDecimal, "%0:s.%1:s."}, {dvlstLowerAlpha, "%2:s)"}});
    int Continuing = AddList({{dvlstDecimal, "%0:s.", {dvloContinuous}, 3}, {dvlstUpperAlpha, "%0:s-%1:s", {dvloContinuous}, 3}});
    int Legal = AddList({{dvlstUpperRoman, "%0:s"}, {dvlstLowerRoman, "%0:s.%1:s", {dvloContinuous, dvloLevelReset, dvloLegalStyleNumbering}}});

    // Counters and texts of the markers, and of the fields, in list order.
    QStringList MarkerState()
    {
        QStringList out;
        const TDVMarkerList* list = Doc.GetMarkers(false);
        for (int i = 0; list && i < list->Count(); ++i)
            out << QStringLiteral("%1 %2").arg(list->Items(i)->Counter).arg(list->Items(i)->DisplayString);
        return out;
    }
    QStringList FieldState()
    {
        QStringList out;
        const TDVSeqList* list = Doc.GetSeqList(false);
        for (int i = 0; list && i < list->Count(); ++i)
            out << QStringLiteral("%1 %2").arg(list->Items(i)->Counter).arg(list->Items(i)->Text);
        return out;
    }

    // Paragraphs with markers of the three list styles at random levels (from none to one beyond
    // the last), some restarting, and fields of two sequences, some restarting; each registered
    // and counted as it is added.
    void AddMixedParagraphs(int Count, quint32 Seed)
    {
        QRandomGenerator random(Seed);
        const int lists[] = {Restarting, Continuing, Legal};
        for (int i = 0; i < Count; ++i) {
            if (random.bounded(4) == 0) {
                AddField(random.bounded(2) ? QStringLiteral("Table") : QStringLiteral("figure"), dvseqDecimal,
                    random.bounded(6) == 0, int(random.bounded(5)));
                continue;
            }
            AddListParagraph(lists[random.bounded(3)], int(random.bounded(5)) - 1, random.bounded(8) == 0,
                int(random.bounded(1, 9)));
        }
    }

    // Spoils the counters and texts from list position From on.
    void Spoil(int From)
    {
        TDVMarkerList* markers = Doc.GetMarkers(false);
        for (int i = From; i < markers->Count(); ++i) {
            markers->Items(i)->Counter = -77;
            markers->Items(i)->DisplayString = QStringLiteral("?");
        }
        TDVSeqList* fields = Doc.GetSeqList(false);
        for (int i = From / 4; i < fields->Count(); ++i) {
            fields->Items(i)->Counter = -77;
            fields->Items(i)->Text = QStringLiteral("?");
        }
    }

    // The list work of Operation on a document Build made for size n.
    std::uint64_t WorkAt(int n, const std::function<void(int)>& Build, const std::function<void(int)>& Operation)
    {
        Doc.Clear();
        Build(n);
        const std::uint64_t before = DVNumberingWork();
        Operation(n);
        return DVNumberingWork() - before;
    }

    // n list paragraphs and n fields of one sequence in a separate root document.
    void FillOther(TDVRootData& Other, int n)
    {
        for (int i = 0; i < n; ++i) {
            AddListParagraph(Other, Restarting, 0);
            Other.AddItem(QString(), std::make_unique<TDVSeqItemInfo>(&Other, QStringLiteral("n"), dvseqDecimal, 0, 1, false));
        }
    }
};

QStringList Numbered(int From, int To, const QString& Suffix)
{
    QStringList out;
    for (int i = From; i <= To; ++i)
        out << QString::number(i) + Suffix;
    return out;
}

} // namespace

// Counting every list style at once from a position gives each marker and field the counter and
// text that counting it as it was added gave, for documents of mixed lists, levels and restarts.
TEST_F(NumberingBatchTest, OnePassCountsAsEachListWasCountedAlone)
{
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        Doc.Clear();
        AddMixedParagraphs(300, seed);
        const QStringList markers = MarkerState();
        const QStringList fields = FieldState();
        for (const int from : {0, 1, 97, 250}) {
            Spoil(from);
            Doc.GetMarkers(false)->RecalcCountersOf(from, {Restarting, Continuing, Legal}, &Sheet);
            Doc.GetSeqList(false)->RecalcCountersOf(from / 4, {QStringLiteral("table"), QStringLiteral("figure")});
            EXPECT_EQ(MarkerState(), markers) << "seed " << seed << " from " << from;
            EXPECT_EQ(FieldState(), fields) << "seed " << seed << " from " << from;
        }
    }
}

// Inside a batch the lists wait; when it ends they hold the numbers that counting after every
// change gives, and a list that went in the meantime is not touched.
TEST_F(NumberingBatchTest, ABatchCountsWhenItEnds)
{
    AddMixedParagraphs(200, 11);
    const QStringList markers = MarkerState();
    const QStringList fields = FieldState();
    Doc.Clear();
    {
        const TDVNumberingBatch numbering;
        AddMixedParagraphs(200, 11);
        EXPECT_NE(MarkerState(), markers);
        TDVRootData other(&Sheet);
        FillOther(other, 3);
        other.Clear();
    }
    EXPECT_EQ(MarkerState(), markers);
    EXPECT_EQ(FieldState(), fields);
}

// Draining a document of n, 2n and 4n numbered paragraphs and fields into another, and deleting as
// many leading paragraphs of a document twice as long, count each list once (a work that grows
// linearly), and leave the numbers the paragraphs show.
TEST_F(NumberingBatchTest, MovingAndDeletingManyItemsCountsEachListOnce)
{
    const auto drain = [&](int n) {
        TDVRootData other(&Sheet);
        FillOther(other, n);
        Doc.DrainFrom(&other);
    };
    EXPECT_TRUE(GrowsLinearly([&](int n) { return WorkAt(n, [](int) {}, drain); }, {100, 200, 400}, 10));
    EXPECT_EQ(Shown(), Numbered(1, 400, "."));
    EXPECT_EQ(Fields(), Numbered(1, 400, ""));

    // Each paragraph is a marker, its text and a field.
    const auto fill = [&](int n) { FillOther(Doc, 2 * n); };
    const auto deleteFirstHalf = [&](int n) { Doc.DeleteItems(0, 3 * n); };
    EXPECT_TRUE(GrowsLinearly([&](int n) { return WorkAt(n, fill, deleteFirstHalf); }, {100, 200, 400}, 10));
    EXPECT_EQ(Shown(), Numbered(1, 400, "."));
    EXPECT_EQ(Fields(), Numbered(1, 400, ""));
}

// The DVF of n list paragraphs and fields read into a document after the first of n others: the
// lists are counted once for the read (a work that grows linearly), and number 1 to 2n.
TEST_F(NumberingBatchTest, ReadingManyParagraphsInFrontOfAListCountsEachListOnce)
{
    const auto read = [&](int n) {
        TDVRootData other(&Sheet);
        FillOther(other, n);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        other.SaveDVFToStream(stream, false, clNone, nullptr, nullptr);
        stream.seek(0);
        TColor color = clNone;
        EXPECT_TRUE(Doc.InsertDVFFromStream(stream, 3, color, nullptr, nullptr, false));
    };
    EXPECT_TRUE(GrowsLinearly([&](int n) { return WorkAt(n, [&](int n) { FillOther(Doc, n); }, read); }, {100, 200, 400}, 10));
    EXPECT_EQ(Shown(), Numbered(1, 800, "."));
    EXPECT_EQ(Fields(), Numbered(1, 800, ""));
}
