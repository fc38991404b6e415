// Marker lists that continue the numbering of another document's list: their markers show the numbers of the list they continue after every change to either list, in batches and along chains of lists.
#include "numbering_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/support/doc_view_error.h"

#include <QRandomGenerator>

#include <functional>
#include <vector>

namespace {

// A document owned by no item whose list numbering continues that of Earlier, as a printed page
// continues the pages before it.
class TContinuingData : public TDVSubData
{
public:
    TContinuingData(TCustomDVData& Main, TCustomDVData& Earlier) : TDVSubData(nullptr, &Main), FEarlier(Earlier) { }
    TDVMarkerList* GetPrevMarkers() override { return FEarlier.GetMarkers(true); }

private:
    TCustomDVData& FEarlier;
};

// One paragraph: its marker, when it has one.
struct TParagraph
{
    bool Marker = false;
    int ListNo = 0;
    int Level = 0;
    int StartFrom = 1;
    bool Reset = false;
};

class ContinuedLists : public NumberingTest
{
protected:
    // "1." with "1.a" and "1.a.1" below it; "1)" with one level.
    int Outline = AddList({{dvlstDecimal, "%0:s."}, {dvlstLowerAlpha, "%0:s.%1:s"}, {dvlstDecimal, "%0:s.%1:s.%2:s"}});
    int Other = AddList({{dvlstDecimal, "%0:s)"}});

    // Each marker of a document in document order as "counter text".
    static QStringList Numbers(const TCustomDVData& Data)
    {
        QStringList out;
        for (int i = 0; i < Data.ItemCount(); ++i)
            if (const auto* m = dynamic_cast<const TDVMarkerItemInfo*>(Data.GetItem(i)))
                out << QStringLiteral("%1 %2").arg(m->Counter).arg(m->DisplayString);
        return out;
    }
    static void Add(TCustomDVData& Data, const TParagraph& Paragraph)
    {
        if (Paragraph.Marker)
            Data.SetListMarkerInfo(-1, Paragraph.ListNo, Paragraph.Level, Paragraph.StartFrom, 0, Paragraph.Reset);
        Data.AddNL(QStringLiteral("x"), 0, Paragraph.Marker ? -1 : 0);
    }
    // The paragraphs of a document, and where each starts.
    static std::vector<TParagraph> Paragraphs(const TCustomDVData& Data, std::vector<int>* Starts = nullptr)
    {
        std::vector<TParagraph> out;
        for (int i = 0; i < Data.ItemCount(); ++i) {
            if (Data.GetItem(i)->SameAsPrev())
                continue;
            TParagraph paragraph;
            if (const auto* m = dynamic_cast<const TDVMarkerItemInfo*>(Data.GetItem(i)))
                paragraph = {true, m->ListNo, m->Level, m->StartFrom, m->Reset};
            out.push_back(paragraph);
            if (Starts)
                Starts->push_back(i);
        }
        return out;
    }

    // Paragraphs 1., 2., a plain one and 3. in the main document; Pages continues it with 3.a and
    // 3.b, Notes continues Pages with 3.b.1 and 3.b.2.
    void FillChain(TCustomDVData& Main, TCustomDVData& Pages, TCustomDVData& Notes)
    {
        AddListParagraph(Main, Outline, 0);
        AddListParagraph(Main, Outline, 0);
        Add(Main, {});
        AddListParagraph(Main, Outline, 0);
        for (int i = 0; i < 2; ++i)
            AddListParagraph(Pages, Outline, 1);
        for (int i = 0; i < 2; ++i)
            AddListParagraph(Notes, Outline, 2);
    }
};

} // namespace

// Whatever changes the numbers of the main document's list (a paragraph added, a marker given to
// a paragraph in the middle, a paragraph deleted, a marker removed, moved to another list or
// restarted, all paragraphs deleted or cleared away, with or without new ones), the lists that
// continue it, directly or through another, show the new numbers of its last marker.
TEST_F(ContinuedLists, ShowTheNumbersOfTheListsTheyContinueAfterEveryChange)
{
    const struct
    {
        const char* Name;
        std::function<void(TCustomDVData&)> Change;
        const char* Last;
    } changes[] = {
        {"a paragraph added", [&](TCustomDVData& main) { AddListParagraph(main, Outline, 0); }, "4"},
        {"a marker given to the plain paragraph", [&](TCustomDVData& main) { main.SetListMarkerInfo(4, Outline, 0, 1, 0, false); }, "4"},
        {"a paragraph in the middle deleted", [&](TCustomDVData& main) { main.DeleteItems(2, 2); }, "2"},
        {"the last paragraph deleted", [&](TCustomDVData& main) { main.DeleteItems(5, 2); }, "2"},
        {"the last marker removed", [&](TCustomDVData& main) { main.RemoveListMarker(5); }, "2"},
        {"the last paragraph moved to another list", [&](TCustomDVData& main) { main.SetListMarkerInfo(5, Other, 0, 1, 0, false); }, "2"},
        {"the last paragraph restarted at 7", [&](TCustomDVData& main) { main.SetListMarkerInfo(5, Outline, 0, 7, 0, true); }, "7"},
        {"the first paragraph restarted at 5", [&](TCustomDVData& main) { main.SetListMarkerInfo(0, Outline, 0, 5, 0, true); }, "7"},
        {"all deleted", [&](TCustomDVData& main) { main.DeleteItems(0, main.ItemCount()); }, "1"},
        {"all deleted, two added",
            [&](TCustomDVData& main) {
                main.DeleteItems(0, main.ItemCount());
                AddListParagraph(main, Outline, 0);
                AddListParagraph(main, Outline, 0);
            },
            "2"},
        {"cleared, two added",
            [&](TCustomDVData& main) {
                main.Clear();
                AddListParagraph(main, Outline, 0);
                AddListParagraph(main, Outline, 0);
            },
            "2"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.Name);
        TDVRootData main(&Sheet);
        TContinuingData pages(main, main);
        TContinuingData notes(main, pages);
        FillChain(main, pages, notes);
        ASSERT_EQ(Shown(pages), (QStringList{"3.a", "3.b"}));
        ASSERT_EQ(Shown(notes), (QStringList{"3.b.1", "3.b.2"}));
        c.Change(main);
        const QString last = QString::fromLatin1(c.Last);
        EXPECT_EQ(Shown(pages), (QStringList{last + ".a", last + ".b"}));
        EXPECT_EQ(Shown(notes), (QStringList{last + ".b.1", last + ".b.2"}));
    }
}

// Added to in one batch, the lists are counted in the order in which they continue one another,
// whichever was changed first.
TEST_F(ContinuedLists, ABatchCountsTheListsTheyContinueFirst)
{
    TContinuingData pages(Doc, Doc);
    TContinuingData notes(Doc, pages);
    FillChain(Doc, pages, notes);
    {
        const TDVNumberingBatch numbering;
        AddListParagraph(notes, Outline, 2);
        AddListParagraph(pages, Outline, 1);
        AddListParagraph(Doc, Outline, 0);
    }
    EXPECT_EQ(Shown(), (QStringList{"1.", "2.", "3.", "4."}));
    EXPECT_EQ(Shown(pages), (QStringList{"4.a", "4.b", "4.c"}));
    EXPECT_EQ(Shown(notes), (QStringList{"4.c.1", "4.c.2", "4.c.3"}));

    // The middle list alone waits for the batch; the main one is changed in it after.
    {
        const TDVNumberingBatch numbering;
        AddListParagraph(pages, Outline, 1);
        Doc.DeleteItems(0, 2);
    }
    EXPECT_EQ(Shown(pages), (QStringList{"3.a", "3.b", "3.c", "3.d"}));
    EXPECT_EQ(Shown(notes), (QStringList{"3.d.1", "3.d.2", "3.d.3"}));
}

// Random paragraphs added, given markers, stripped of them and deleted in the three documents, a
// few at a time inside a batch: after every step each document numbers as the same paragraphs
// do when written afresh into new documents one after another.
TEST_F(ContinuedLists, RandomEditsNumberAsTheDocumentsWrittenAfresh)
{
    for (const quint32 seed : {1u, 2u, 3u, 4u}) {
        TDVRootData main(&Sheet);
        TContinuingData pages(main, main);
        TContinuingData notes(main, pages);
        TCustomDVData* docs[] = {&main, &pages, &notes};
        QRandomGenerator random(seed);
        const auto randomParagraph = [&] {
            const int lists[] = {Outline, Other};
            return TParagraph{random.bounded(5) != 0, lists[random.bounded(2)], int(random.bounded(3)), int(random.bounded(1, 9)),
                random.bounded(8) == 0};
        };
        const auto edit = [&](TCustomDVData& data) {
            std::vector<int> starts;
            const std::vector<TParagraph> paragraphs = Paragraphs(data, &starts);
            const int n = int(paragraphs.size());
            const int p = n > 0 ? int(random.bounded(n)) : 0;
            switch (n > 0 ? random.bounded(4) : 0) {
            case 0: Add(data, randomParagraph()); break;
            case 1: {
                const TParagraph marker = randomParagraph();
                data.SetListMarkerInfo(starts[size_t(p)], marker.ListNo, marker.Level, marker.StartFrom, 0, marker.Reset);
                break;
            }
            case 2: data.RemoveListMarker(starts[size_t(p)]); break;
            default: {
                const int end = p + 1 < n ? starts[size_t(p) + 1] : data.ItemCount();
                data.DeleteItems(starts[size_t(p)], end - starts[size_t(p)]);
            }
            }
        };
        for (int step = 0; step < 150; ++step) {
            if (random.bounded(3) == 0) {
                const TDVNumberingBatch numbering;
                for (int k = int(random.bounded(1, 5)); k > 0; --k)
                    edit(*docs[random.bounded(3)]);
            } else {
                edit(*docs[random.bounded(3)]);
            }
            TDVRootData freshMain(&Sheet);
            TContinuingData freshPages(freshMain, freshMain);
            TContinuingData freshNotes(freshMain, freshPages);
            TCustomDVData* fresh[] = {&freshMain, &freshPages, &freshNotes};
            for (int d = 0; d < 3; ++d)
                for (const TParagraph& paragraph : Paragraphs(*docs[d]))
                    Add(*fresh[d], paragraph);
            for (int d = 0; d < 3; ++d)
                ASSERT_EQ(Numbers(*docs[d]), Numbers(*fresh[d])) << "seed " << seed << " step " << step << " document " << d;
        }
    }
}

// A list knows the lists that continue it until either goes, and may not continue a list that
// continues it.
TEST_F(ContinuedLists, ALinkLastsAsLongAsBothListsAndMayNotCloseACircle)
{
    auto earlier = std::make_unique<TDVMarkerList>();
    TDVMarkerList later;
    later.SetPrevMarkerList(earlier.get());
    EXPECT_TRUE(earlier->Continued());
    EXPECT_THROW(earlier->SetPrevMarkerList(&later), EDocViewError);
    EXPECT_THROW(later.SetPrevMarkerList(&later), EDocViewError);
    EXPECT_EQ(later.PrevMarkerList(), earlier.get());
    {
        TDVMarkerList last;
        last.SetPrevMarkerList(&later);
        EXPECT_TRUE(later.Continued());
    }
    EXPECT_FALSE(later.Continued());
    earlier.reset();
    EXPECT_EQ(later.PrevMarkerList(), nullptr);
}
