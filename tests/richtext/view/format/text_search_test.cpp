/*
 * Checks text search and word lookup at a point on formatted documents. Most tests fill a
 * document, format it, run searches and compare the selection each match leaves, converted from
 * draw items to item positions. That selection is also where a search not started afresh goes on
 * from, so the order of searches within a test matters. A match inside a table cell is selected in
 * the cell's own document, not in the outer one.
 */
#include "format_fixture.h"
#include "test_table_item.h"

#include "richtext/model/numbering/note_items.h"
#include "richtext/model/text/unicode_text.h"

#include <tuple>

namespace {

// A document with the viewer's word delimiters that counts selection events.
class TSearchDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;
    QString GetDelimiters() const override { return QStringLiteral(" .;,:(){}\"/\\<>!?[]-+*="); }
    void DoSelect() override { ++SelectEvents; }
    int SelectEvents = 0;
};

class SearchTest : public FormatTest
{
protected:
    // The selection as item positions: anchor item and offset, moving end item and offset.
    std::tuple<int, int, int, int> Sel(const TCustomDVFormattedData& D) const
    {
        // Start is the anchor and End the moving end, and they are not sorted: after a backward
        // match the end lies before the start. Draw item numbers depend on how lines wrap, so they
        // are mapped to items before comparing.
        const TDVDrawSelection s = D.Selection();
        int a = -1, ao = 0, e = -1, eo = 0;
        D.DrawItem2Item(s.StartNo, s.StartOffs, a, ao);
        D.DrawItem2Item(s.EndNo, s.EndOffs, e, eo);
        return {a, ao, e, eo};
    }
    bool Find(
        const QString& s, bool Down = true, bool FromStart = false, bool WholeWord = false, bool MatchCase = false)
    {
        // The fifth argument says that the string is raw UTF-16, matching DVUWideToRaw; an 8-bit
        // string has to be passed with false.
        return Doc.SearchTextR(Down, MatchCase, WholeWord, FromStart, true, DVUWideToRaw(s));
    }
    using T = std::tuple<int, int, int, int>;

    // Hides the base fixture's Doc, so the tests here work on the document that counts selections.
    TSearchDocument Doc{&Sheet};
};

} // namespace

TEST_F(SearchTest, WholeWordSkipsGluedOccurrencesAndMatchCaseKeepsTheCase)
{
    Doc.AreaWidth = 400;
    Doc.AddNL(QStringLiteral("xcat cat"), 0, 0);
    Doc.AddNL(QStringLiteral("catcat"), 0, 0);
    Doc.AddNL(QStringLiteral("Cat"), 0, 0);
    Format(Doc);
    EXPECT_TRUE(Find(QStringLiteral("cat"), true, true, true));
    // The "cat" at offset 2 is glued to "x", so the match starts at 6; the end offset lies one
    // past the last letter, 6 + 3 = 9.
    EXPECT_EQ(Sel(Doc), T(0, 6, 0, 9));
    // "catcat" holds the word twice without a delimiter: the next whole word is "Cat".
    EXPECT_TRUE(Find(QStringLiteral("cat"), true, false, true));
    EXPECT_EQ(Sel(Doc), T(2, 1, 2, 4));
    // Finding the lower-case word in item 0 is fine here; only a match on "Cat" in item 2 would
    // fail the check.
    EXPECT_FALSE(Find(QStringLiteral("cat"), true, true, true, true) && std::get<0>(Sel(Doc)) == 2);
    EXPECT_TRUE(Find(QStringLiteral("cat"), true, true, false, true));
    EXPECT_EQ(Sel(Doc), T(0, 2, 0, 5));
    EXPECT_FALSE(Find(QStringLiteral("CAT"), true, true, false, true));
    EXPECT_GE(Doc.SelectEvents, 3);
}

TEST_F(SearchTest, RepeatedSearchesGoOnFromTheMovingEndInTheirDirection)
{
    Doc.AreaWidth = 400;
    Doc.AddNL(QStringLiteral("cat cat cat"), 0, 0);
    Doc.AddNL(QStringLiteral("a cat"), 0, 0);
    Format(Doc);
    // Backwards from the end: the last, then the third of the first text, then the second; the
    // moving end lies before each match.
    const std::vector<T> up = {T(1, 6, 1, 3), T(0, 12, 0, 9), T(0, 8, 0, 5), T(0, 4, 0, 1)};
    for (size_t i = 0; i < up.size(); ++i) {
        // Only the first pass starts afresh, which for a backward search means from the document's
        // end; later passes rely on the selection left by the one before.
        EXPECT_TRUE(Find(QStringLiteral("cat"), false, i == 0)) << i;
        EXPECT_EQ(Sel(Doc), up[i]) << i;
    }
    // The search does not wrap round once the first match has been passed.
    EXPECT_FALSE(Find(QStringLiteral("cat"), false));
    // Forwards the moving end lies after each match.
    const std::vector<T> down = {T(0, 1, 0, 4), T(0, 5, 0, 8), T(0, 9, 0, 12), T(1, 3, 1, 6)};
    for (size_t i = 0; i < down.size(); ++i) {
        EXPECT_TRUE(Find(QStringLiteral("cat"), true, i == 0)) << i;
        EXPECT_EQ(Sel(Doc), down[i]) << i;
    }
    EXPECT_FALSE(Find(QStringLiteral("cat")));
    EXPECT_FALSE(Find(QString(), true, true));
}

TEST_F(SearchTest, ATabFindsTabItemsOnceEach)
{
    Doc.AreaWidth = 400;
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    Doc.AddTab(0, -1);
    Doc.AddNL(QStringLiteral("b"), 0, -1);
    Doc.AddTab(0, -1);
    Format(Doc);
    EXPECT_TRUE(Find(QStringLiteral("\t"), true, true));
    // A tab item has no characters to count from 1: offset 0 is before it and 1 after it.
    EXPECT_EQ(Sel(Doc), T(1, 0, 1, 1));
    EXPECT_TRUE(Find(QStringLiteral("\t")));
    EXPECT_EQ(Sel(Doc), T(3, 0, 3, 1));
    EXPECT_FALSE(Find(QStringLiteral("\t")));
    EXPECT_TRUE(Find(QStringLiteral("\t"), false, true));
    EXPECT_EQ(Sel(Doc), T(3, 1, 3, 0));
    EXPECT_TRUE(Find(QStringLiteral("\t"), false));
    EXPECT_EQ(Sel(Doc), T(1, 1, 1, 0));
    EXPECT_FALSE(Find(QStringLiteral("\t"), false));
}

TEST_F(SearchTest, UpperCasingKeepsPositionsAndEightBitTextMapsBack)
{
    Doc.AreaWidth = 400;
    // Upper-casing "ß" would make two letters of one and move every later match.
    Doc.AddNL(QStringLiteral("Maße gut"), 0, 0);
    Sheet.TextStyles()[1].Unicode = false;
    Doc.AddNL(QStringLiteral("plain text"), 1, 0);
    Format(Doc);
    // The 8-bit style must have reached the item, or the searches below would not exercise the
    // conversion between UTF-16 and 8-bit text.
    ASSERT_FALSE(Doc.GetItem(1)->ItemOptions.Contains(dvioUnicode));
    EXPECT_TRUE(Find(QStringLiteral("GUT"), true, true));
    // "gut" is at 6 in "Maße gut"; with "ß" widened to two letters it would be reported at 7.
    EXPECT_EQ(Sel(Doc), T(0, 6, 0, 9));
    EXPECT_TRUE(Find(QStringLiteral("TEXT")));
    EXPECT_EQ(Sel(Doc), T(1, 7, 1, 11));
    // An 8-bit search string.
    EXPECT_TRUE(Doc.SearchTextR(true, true, false, true, false, QByteArray("ext")));
    EXPECT_EQ(Sel(Doc), T(1, 8, 1, 11));
}

TEST_F(SearchTest, SearchGoesIntoTableCellsAndPassesOverNotes)
{
    Doc.AreaWidth = 400;
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    auto note = std::make_unique<TDVFootnoteItemInfo>(&Doc, 0, 0, false);
    // AddItem takes over the note, so a plain pointer is kept to fill its document afterwards.
    TCustomDVNoteItemInfo* notePtr = note.get();
    Doc.AddItem(QString(), std::move(note));
    notePtr->Document()->AddNL(QStringLiteral("needle in a note"), 0, 0);
    auto table = std::make_unique<TTestTableItem>(&Doc);
    TTestTableItem* tablePtr = table.get();
    tablePtr->Cell().AddNL(QStringLiteral("a needle needle"), 0, 0);
    Doc.AddItem(QString(), std::move(table));
    Doc.AddNL(QStringLiteral("needle after"), 0, 0);
    Format(Doc);
    EXPECT_TRUE(Find(QStringLiteral("needle"), true, true));
    // The table was asked once to choose its cell; the outer document keeps no selection of its
    // own, hence the -1 below.
    EXPECT_EQ(tablePtr->Chosen, 1);
    EXPECT_EQ(Sel(tablePtr->Cell()), T(0, 3, 0, 9));
    EXPECT_EQ(Doc.Selection().StartNo, -1);
    // Going on from inside the cell: its next match, then the document after the table.
    Doc.SetPartialSelectedItem(tablePtr);
    EXPECT_TRUE(Find(QStringLiteral("needle")));
    EXPECT_EQ(Sel(tablePtr->Cell()), T(0, 10, 0, 16));
    EXPECT_TRUE(Find(QStringLiteral("needle")));
    EXPECT_EQ(Sel(Doc), T(3, 1, 3, 7));
    EXPECT_EQ(Doc.PartialSelectedItem(), nullptr);
    EXPECT_TRUE(Find(QStringLiteral("needle"), false, true));
    EXPECT_EQ(Sel(Doc), T(3, 7, 3, 1));
}

TEST_F(SearchTest, WordsAtAPoint)
{
    Doc.AreaWidth = 400;
    Doc.AddNL(QStringLiteral("hello world"), 0, 0);
    Doc.AddTab(0, -1);
    Format(Doc);
    struct TCase
    {
        int X, Y;
        bool Found;
        QString Word;
        // Offs is where the word starts, not the character hit: x 102 falls on the tenth
        // character, (102 - 5) / 10 = 9.7, yet "world" is reported at 7.
        int StyleNo, ItemNo, Offs;
    };
    // Characters are 10 pixels wide from x 5; the line is 10 pixels high from y 5.
    const TCase cases[] = {
        {72, 10, true, QStringLiteral("world"), 0, 0, 7},
        {102, 10, true, QStringLiteral("world"), 0, 0, 7},
        {18, 10, true, QStringLiteral("hello"), 0, 0, 1},
        {57, 10, true, QString(), 0, 0, 6},
        {121, 10, true, QString(), dvsTab, 1, 0},
        {60, 200, false, QString(), 0, -1, 0},
    };
    for (const TCase& c : cases) {
        // The outputs start with values no found case expects together, so a call that leaves them
        // untouched is noticed.
        TDVRawByteString word = "x";
        int styleNo = 99, itemNo = -1, offs = 0;
        TCustomDVFormattedData* data = nullptr;
        const bool found = Doc.FindWordAtR(word, c.X, c.Y, styleNo, itemNo, offs, data, false);
        EXPECT_EQ(found, c.Found) << c.X;
        if (!found)
            continue;
        EXPECT_EQ(DVURawToWide(word), c.Word) << c.X;
        EXPECT_EQ(styleNo, c.StyleNo) << c.X;
        EXPECT_EQ(itemNo, c.ItemNo) << c.X;
        if (c.StyleNo >= 0) {
            EXPECT_EQ(offs, c.Offs) << c.X;
        }
        EXPECT_EQ(data, &Doc);
    }
    // Client coordinates add the scroll offsets.
    Doc.VOffs = 100;
    TCustomDVFormattedData* data = nullptr;
    int itemNo = 0;
    TDVRawByteString word;
    // Client y -90 plus the scroll offset 100 gives 10, on the line.
    Doc.GetWordAtR(72, 10 - 100, data, itemNo, word);
    EXPECT_EQ(DVURawToWide(word), QStringLiteral("world"));
    // Here y becomes 110, below the only line; the word left from the previous call must be
    // emptied as well.
    Doc.GetWordAtR(72, 10, data, itemNo, word);
    EXPECT_EQ(itemNo, -1);
    EXPECT_TRUE(word.isEmpty());
}

TEST_F(SearchTest, AWholeWordSearchFromInsideAWordSeesTheLettersBeforeIt)
{
    Doc.AreaWidth = 400;
    Doc.AddNL(QStringLiteral("catcat cat"), 0, 0);
    Format(Doc);
    // The selection ends after the first "cat": the second one is glued to it, the third stands alone.
    Doc.SetSelection({0, 0, 1, 4});
    // SetSelection takes both draw items first, then both offsets. The search resumes at 4, where
    // "cat" follows directly, but the "t" at 3 rules it out.
    EXPECT_TRUE(Find(QStringLiteral("cat"), true, false, true));
    EXPECT_EQ(Sel(Doc), T(0, 8, 0, 11));
}
