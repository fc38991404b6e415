// Single character indices over documents: reading ranges, selecting by indices and back, pictures, tabs, notes and documents inside items.
#include "selection_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/note_data.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/view/format/linear_positions.h"

#include <QImage>

#include <algorithm>
#include <climits>

namespace {

// A break that holds two laid-out documents, as a table holds its cells.
class TTwoCellItem : public TDVBreakItemInfo
{
public:
    // The cells are kept as plain pointers and not owned, so the caller's documents must live as
    // long as the item is used.
    TTwoCellItem(TCustomDVData* DVData, TCustomDVData* A, TCustomDVData* B) : TDVBreakItemInfo(DVData), Cells{A, B} { }

    class TCellNo : public TDVStoreSubDVData
    {
    public:
        explicit TCellNo(int ANo) : No(ANo) { }
        int No;
    };

    // dvdNext goes one past the number kept in StoreState; any other position starts again at cell
    // 0. Past cell 1 the result is null and StoreState stays as it was. StoreState is cast without
    // a check, so an earlier call must have filled it before dvdNext.
    TCustomDVData* GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position) override
    {
        int no = 0;
        if (Position == dvdNext)
            no = static_cast<TCellNo*>(StoreState.get())->No + 1;
        if (no > 1)
            return nullptr;
        StoreState = std::make_unique<TCellNo>(no);
        return Cells[no];
    }

    TCustomDVData* Cells[2];
};

class LinearPositions : public SelectionTest
{
protected:
    LinearPositions() { D.AreaWidth = 400; }
    // DVLinearBreakChars is global, so a value of 2 would reach the tests that run later.
    // Resetting it here also covers a test that a failed ASSERT ends early.
    ~LinearPositions() override { DVLinearBreakChars = 1; }

    std::unique_ptr<TDVGraphic> Picture()
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return std::make_unique<TDVBitmapGraphic>(image);
    }
    // Every index maps to a position that maps back to it (but those between CR and LF).
    void ExpectRoundTrip(const std::vector<int>& InsideBreaks = {})
    {
        // The length counts one break after the last paragraph that a full read does not return.
        // For "ab" and "cd" it is 6, and the valid indices are 0 to 5, with 5 after the d.
        const int length = DVGetLinearTextLength(D) - DVLinearBreakChars;
        for (int p = 0; p <= length; ++p) {
            if (std::find(InsideBreaks.begin(), InsideBreaks.end(), p) != InsideBreaks.end())
                continue;
            int pos = p, offs = 0, itemNo = -1;
            TCustomDVData* found = nullptr;
            ASSERT_TRUE(LinearToDocView(D, pos, offs, itemNo, found)) << p;
            int back = 0;
            ASSERT_TRUE(DocViewToLinear(D, found, itemNo, offs, back));
            // DocViewToLinear gives a number one break higher than the index: 0 comes back as 1,
            // or as 2 in CR LF mode.
            EXPECT_EQ(back - DVLinearBreakChars, p);
        }
        int pos = length + 1, offs = 0, itemNo = -1;
        TCustomDVData* found = nullptr;
        EXPECT_FALSE(LinearToDocView(D, pos, offs, itemNo, found));
    }
};

} // namespace

TEST_F(LinearPositions, TwoParagraphsReadAsTextWithABreakAndSelectByIndices)
{
    D.AddNL(QStringLiteral("ab"), 0, 0);
    D.AddNL(QStringLiteral("cd"), 0, 0);
    Lay(D);
    EXPECT_EQ(DVGetLinearTextRange(D, 0, -1), QStringLiteral("ab\rcd"));
    // The arguments are a start and a length: b is at 1, the break at 2, c at 3. A length of -1
    // reads to the end.
    EXPECT_EQ(DVGetLinearTextRange(D, 1, 3), QStringLiteral("b\rc"));
    EXPECT_EQ(DVGetLinearTextRange(D, 4, 10), QStringLiteral("d"));
    EXPECT_EQ(DVGetLinearTextRange(D, 2, 0), QString());
    ExpectRoundTrip();

    // Text offsets start at 1, so index 3, before the c, is 1:1 and index 5, after the d, is 1:3.
    DVSetLinearSelectionBounds(D, 3, 5);
    EXPECT_EQ(Sel(), "1:1-1:3");
    int lower = -1, upper = -1;
    DVGetLinearSelectionBounds(D, lower, upper);
    EXPECT_EQ(lower, 3);
    EXPECT_EQ(upper, 5);
    // A selection made backwards keeps its direction and still gives the lower bound first.
    DVSetLinearSelectionBounds(D, 4, 1);
    int start = 0, length = 0;
    DVGetLinearSelection(D, start, length);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, -3);
    DVGetLinearSelectionBounds(D, lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 4);

    // An end of -1 stands for the end of the document, while a start of -1 removes the selection.
    DVSetLinearSelectionBounds(D, 0, -1);
    EXPECT_EQ(Sel(), "0:1-1:3");
    DVSetLinearSelectionBounds(D, -1, 3);
    EXPECT_EQ(Sel(), "none");
    // Indices far outside the text change nothing and read nothing.
    DVSetLinearSelectionBounds(D, INT_MAX, INT_MIN);
    DVSetLinearSelectionBounds(D, INT_MIN + 1, INT_MAX);
    EXPECT_EQ(Sel(), "none");
    EXPECT_EQ(DVGetLinearTextRange(D, INT_MAX, 5), QString());
    // 3 + INT_MAX does not fit an int, yet the read has to stop at the end of the text.
    EXPECT_EQ(DVGetLinearTextRange(D, 3, INT_MAX), QStringLiteral("cd"));
    DVGetLinearSelection(D, start, length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
}

TEST_F(LinearPositions, PicturesNotesAndTabsAreOneCharacter)
{
    D.AddNL(QStringLiteral("ab"), 0, 0);
    D.AddPictureEx("", Picture(), -1, dvvaBaseline);
    D.AddTab(0, -1);
    auto note = std::make_unique<TDVFootnoteItemInfo>(&D, 0, 1, false);
    note->Document()->AddNL(QStringLiteral("not counted"), 0, 0);
    D.AddItem(QString(), std::move(note));
    D.GetItem(D.ItemCount() - 1)->SetSameAsPrev(true);
    D.AddNL(QStringLiteral("c"), 0, 0);
    D.AddPictureEx("", Picture(), 0, dvvaBaseline);
    Lay(D);
    EXPECT_EQ(DVGetLinearTextRange(D, 0, -1), QStringLiteral("ab \t \rc\r "));
    EXPECT_EQ(DVGetLinearTextLength(D) - 1, 9);
    ExpectRoundTrip();
    // An index between two items is the end of the first.
    DVSetLinearSelectionBounds(D, 2, 3);
    // Index 2 could be 0:3 or 1:0, and the first wins. Index 8 below follows a break, so it is the
    // picture's own start, 5:0.
    EXPECT_EQ(Sel(), "0:3-1:1");
    DVSetLinearSelectionBounds(D, 8, 9);
    EXPECT_EQ(Sel(), "5:0-5:1");
}

TEST_F(LinearPositions, BreaksCountTwoCharactersInCrLfMode)
{
    DVLinearBreakChars = 2;
    D.AddNL(QStringLiteral("ab"), 0, 0);
    D.AddNL(QStringLiteral("cd"), 0, 0);
    Lay(D);
    EXPECT_EQ(DVGetLinearTextRange(D, 0, -1), QStringLiteral("ab\r\ncd"));
    // The text is a, b, CR, LF, c, d. Index 3 maps to the same place as index 4, so it cannot come
    // back as 3.
    ExpectRoundTrip({3});
    // An index between CR and LF is the start of the next paragraph.
    int pos = 3, offs = 0, itemNo = -1;
    TCustomDVData* found = nullptr;
    ASSERT_TRUE(LinearToDocView(D, pos, offs, itemNo, found));
    EXPECT_EQ(itemNo, 1);
    EXPECT_EQ(offs, 1);
    DVSetLinearSelectionBounds(D, 4, 6);
    EXPECT_EQ(Sel(), "1:1-1:3");
}

TEST_F(LinearPositions, DocumentsInsideAnItemReadABreakBeforeEachAndAfterTheLast)
{
    TSelectionDocument cellA(&Sheet), cellB(&Sheet);
    cellA.AddNL(QStringLiteral("x"), 0, 0);
    cellB.AddNL(QStringLiteral("yz"), 0, 0);
    cellA.Format(false);
    cellB.Format(false);
    D.AddNL(QStringLiteral("ab"), 0, 0);
    D.AddItem(QString(), std::make_unique<TTwoCellItem>(&D, &cellA, &cellB));
    D.AddNL(QStringLiteral("c"), 0, 0);
    // The breaks in order: the end of "ab" at 2, one before each cell at 3 and 5, one after the
    // last cell at 8, and the end of the item's own paragraph at 9.
    EXPECT_EQ(DVGetLinearTextRange(D, 0, -1), QStringLiteral("ab\r\rx\ryz\r\rc"));
    EXPECT_EQ(DVGetLinearTextRange(D, 3, 4), QStringLiteral("\rx\ry"));
    ExpectRoundTrip();
    int pos = 7, offs = 0, itemNo = -1;
    TCustomDVData* found = nullptr;
    ASSERT_TRUE(LinearToDocView(D, pos, offs, itemNo, found));
    EXPECT_EQ(found, &cellB);
    EXPECT_EQ(offs, 2);
    // Both ends in one cell select there; ends in two cells change nothing.
    DVSetLinearSelection(D, 6, 2);
    EXPECT_EQ(cellB.Selection().StartOffs, 1);
    EXPECT_EQ(cellB.Selection().EndOffs, 3);
    DVSetLinearSelection(D, 4, 3);
    EXPECT_EQ(cellA.Selection().StartNo, -1);
    EXPECT_EQ(cellB.Selection().EndOffs, 3);
}
