// Many numbered paragraphs of RTF inserted in front of a long list: the lists are counted once for the insertion, the paragraphs read go in together, and every marker shows the number of its place in its list.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/numbering/marker_list.h"
#include "support/linear_growth.h"

#include <QBuffer>

#include <map>

namespace {

class RtfPasteNumbering : public KeyTest
{
protected:
    RtfPasteNumbering()
    {
        DVRegisterRTFImport();
        // Numbered paragraphs come in as list paragraphs only when styles are added as needed.
        auto* properties = dynamic_cast<TDVRTFReaderProperties*>(Data().GetRTFReadProperties());
        properties->TextStyleMode = properties->ParaStyleMode = dvrsAddIfNeeded;
    }
    ~RtfPasteNumbering() override { DVSetRTFReadPropertiesFactory(nullptr); }

    void AddListParagraphs(int List, int Count)
    {
        for (int i = 0; i < Count; ++i) {
            Edit->SetListMarkerInfo(-1, List, 0, 1, 0, false);
            AddText(QStringLiteral("x"));
        }
    }
    // Makes the document n paragraphs of List and inserts their own RTF after the first one's
    // marker; what Counter counted over the insertion.
    std::uint64_t InsertOwnRtfAfterTheFirst(int List, int n, std::uint64_t (*Counter)())
    {
        Edit->Clear();
        AddListParagraphs(List, n);
        Format();
        QBuffer rtf;
        rtf.open(QIODevice::ReadWrite);
        EXPECT_TRUE(Edit->SaveRTFToStream(rtf, false));
        rtf.seek(0);
        PlaceCaret(1, 2);
        const std::uint64_t before = Counter();
        EXPECT_TRUE(Edit->InsertRTFFromStreamEd(rtf));
        return Counter() - before;
    }
    // Per list style, the texts its markers show in list order.
    std::map<int, QStringList> ShownByList() const
    {
        std::map<int, QStringList> out;
        const TDVMarkerList* list = Data().GetMarkers(false);
        for (int i = 0; list && i < list->Count(); ++i)
            out[list->Items(i)->ListNo] << list->Items(i)->DisplayString;
        return out;
    }
    static QStringList Numbered(int Count)
    {
        QStringList out;
        for (int i = 1; i <= Count; ++i)
            out << QStringLiteral("%1.").arg(i);
        return out;
    }
};

} // namespace

// The RTF of n numbered paragraphs inserted after the first of n others: a list work that grows
// linearly (for n = 100, 200 and 400), and each list numbered 1, 2, 3 ... in order.
TEST_F(RtfPasteNumbering, InsertingManyNumberedParagraphsCountsEachListOnce)
{
    const int list = AddNumberedList();
    const auto inserting = [&](int n) {
        const std::uint64_t work = InsertOwnRtfAfterTheFirst(list, n, DVNumberingWork);
        int markers = 0;
        for (const auto& [listNo, texts] : ShownByList()) {
            EXPECT_EQ(texts, Numbered(int(texts.size()))) << "list " << listNo << " at " << n;
            markers += int(texts.size());
        }
        EXPECT_EQ(markers, 2 * n);
        return work;
    };
    EXPECT_TRUE(GrowsLinearly(inserting, {100, 200, 400}, 20));
}

// The RTF of n numbered paragraphs inserted after the first of n others moves the document's
// items a number of places that grows linearly (for n = 100, 200 and 400): the paragraphs read go
// in together, not one at a time in front of the rest.
TEST_F(RtfPasteNumbering, InsertingInFrontOfALongDocumentMovesItsItemsOnce)
{
    const int list = AddNumberedList();
    const auto inserting = [&](int n) {
        const std::uint64_t moved = InsertOwnRtfAfterTheFirst(list, n, DVItemListEntriesMoved);
        EXPECT_EQ(Data().GetMarkers(false)->Count(), 2 * n);
        return moved;
    };
    EXPECT_TRUE(GrowsLinearly(inserting, {100, 200, 400}, 20));
}
