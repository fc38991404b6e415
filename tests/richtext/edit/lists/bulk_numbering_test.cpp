// Many list paragraphs deleted, brought back by undo or pasted in front of a list: each list is counted once per edit, and the paragraphs show the numbers counting them one by one gives.
#include "tests/richtext/edit/edit_fixture.h"

#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/styles/list_info.h"
#include "support/linear_growth.h"

#include <QBuffer>
#include <QStringList>

#include <map>

namespace {

class BulkNumberingTest : public EditTest
{
protected:
    BulkNumberingTest()
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        TDVListLevel& level = list.Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        List = Sheet.ListStyles().Count() - 1;
    }

    // Count list paragraphs "x" at the end of the editor's document.
    void AddListParagraphs(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            Edit->SetListMarkerInfo(-1, List, 0, 1, 0, false);
            AddText(QStringLiteral("x"));
        }
    }
    // "counter text" of the markers in list order.
    QStringList Numbers() const
    {
        QStringList out;
        const TDVMarkerList* list = Data().GetMarkers(false);
        for (int i = 0; list && i < list->Count(); ++i)
            out << QStringLiteral("%1 %2").arg(list->Items(i)->Counter).arg(list->Items(i)->DisplayString);
        return out;
    }
    static QStringList Expected(int Count)
    {
        QStringList out;
        for (int i = 1; i <= Count; ++i)
            out << QStringLiteral("%1 %1.").arg(i);
        return out;
    }
    // The list work Action does.
    static std::uint64_t WorkOf(const std::function<void()>& Action)
    {
        const std::uint64_t before = DVNumberingWork();
        Action();
        return DVNumberingWork() - before;
    }
    // The document's DVF.
    QByteArray Fragment(int Count)
    {
        Edit->Clear();
        AddListParagraphs(Count);
        Format();
        return DVF();
    }

    int List = 0;
};

} // namespace

// Deleting the first half of 2n list paragraphs and undoing it count the list once each time (a
// work that grows linearly, for n = 100, 200 and 400), and the markers left and brought back show
// 1, 2, 3 ... in order.
TEST_F(BulkNumberingTest, DeletingManyListParagraphsAndUndoingCountOnce)
{
    std::map<int, std::uint64_t> undoing;
    const auto deleting = [&](int n) {
        Edit->Clear();
        AddListParagraphs(2 * n);
        Format();
        // From the first paragraph's text to the start of paragraph n + 1's text: n markers go.
        Data().SetSelectionBounds(1, 1, 2 * n + 1, 1);
        const std::uint64_t work = WorkOf([&] { Edit->DeleteSelection(); });
        EXPECT_EQ(Numbers(), Expected(n)) << n;
        undoing[n] = WorkOf([&] { Edit->Undo(); });
        EXPECT_EQ(Numbers(), Expected(2 * n)) << n;
        return work;
    };
    EXPECT_TRUE(GrowsLinearly(deleting, {100, 200, 400}, 20));
    EXPECT_TRUE(GrowsLinearly([&](int n) { return undoing[n]; }, {100, 200, 400}, 20));
}

// n list paragraphs pasted as DVF after the first of n others join their list: the list is counted
// once (a work that grows linearly), and the 2n markers show 1 to 2n.
TEST_F(BulkNumberingTest, PastingManyListParagraphsInFrontOfAListCountsOnce)
{
    const auto pasting = [&](int n) {
        const QByteArray fragment = Fragment(n);
        Edit->Clear();
        AddListParagraphs(n);
        Format();
        // The caret after the first paragraph's text.
        Data().SetSelectionBounds(1, 2, 1, 2);
        QBuffer stream;
        stream.setData(fragment);
        stream.open(QIODevice::ReadOnly);
        const std::uint64_t work = WorkOf([&] { EXPECT_TRUE(Edit->InsertDVFFromStreamEd(stream)); });
        EXPECT_EQ(Numbers(), Expected(2 * n)) << n;
        return work;
    };
    EXPECT_TRUE(GrowsLinearly(pasting, {100, 200, 400}, 20));
}
