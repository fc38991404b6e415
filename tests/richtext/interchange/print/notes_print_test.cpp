// Footnotes and endnotes in print: footnotes stacked at the foot of their page and numbered on it, moved with their line, endnote pages with their records and separator lines.
#include "print_fixture.h"

#include "richtext/interchange/print/printable_notes.h"

namespace {

bool IsGrey(const QImage& Image, int X, int Y)
{
    return Image.pixel(X, Y) == qRgb(0x80, 0x80, 0x80);
}

} // namespace

TEST_F(PrintTest, FootnotesStackUpFromTheFootOfTheirPageHighestNumberLowest)
{
    View->AddNL(QStringLiteral("a"), 0, 0);
    TDVFootnoteItemInfo* first = AddNote<TDVFootnoteItemInfo>(1);
    View->AddNL(QStringLiteral("b"), 0, 0);
    TDVFootnoteItemInfo* second = AddNote<TDVFootnoteItemInfo>(2);
    View->AddNL(QStringLiteral("c"), 0, 0);
    TDVFootnoteItemInfo* third = AddNote<TDVFootnoteItemInfo>(1);
    ASSERT_EQ(Format(), 1);
    const TDVFootnoteRefList* list = Page(1).FootnoteDVDataList.get();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    const auto doc = [&](TDVFootnoteItemInfo* note) { return Print->dv->GetFootnoteDVData(note); };
    // The text area ends 10 mm (50 pixels) above the paper's foot; the second note has two lines.
    EXPECT_EQ(doc(third)->Top + doc(third)->DocumentHeight(), 450);
    EXPECT_EQ(doc(second)->Top + doc(second)->DocumentHeight(), doc(third)->Top);
    EXPECT_EQ(doc(first)->Top + doc(first)->DocumentHeight(), doc(second)->Top);
    EXPECT_EQ(doc(second)->DocumentHeight() - doc(first)->DocumentHeight(), 10);
    EXPECT_EQ(doc(first)->IndexOnPage, 1);
    EXPECT_EQ(doc(second)->IndexOnPage, 2);
    EXPECT_EQ(doc(third)->IndexOnPage, 3);
    EXPECT_EQ(doc(first)->Left, 50);
}

TEST_F(PrintTest, AFootnoteThatDoesNotFitMovesToTheNextPageWithItsLine)
{
    AddLines(39);
    TDVFootnoteItemInfo* moved = AddNote<TDVFootnoteItemInfo>(1);
    AddLines(1);
    ASSERT_EQ(Format(), 2);
    EXPECT_EQ(PageStarts(), "0.1 38.1");
    EXPECT_EQ(Page(1).FootnoteDVDataList, nullptr);
    ASSERT_NE(Page(2).FootnoteDVDataList, nullptr);
    EXPECT_EQ(Page(2).FootnoteDVDataList->Items(0)->Footnote, moved);
    // Numbered on its own page from 1.
    EXPECT_EQ(Page(2).FootnoteDVDataList->Items(0)->IndexOnPage, 1);
}

TEST_F(PrintTest, FootnotesOnEveryPageAreNumberedFromOne)
{
    AddLines(1);
    AddNote<TDVFootnoteItemInfo>(1);
    AddLines(1);
    AddNote<TDVFootnoteItemInfo>(1);
    AddLines(45);
    AddNote<TDVFootnoteItemInfo>(1);
    ASSERT_EQ(Format(), 2);
    std::vector<int> numbers;
    for (int p = 1; p <= 2; ++p)
        for (int k = 0; k < Page(p).FootnoteDVDataList->Count(); ++k)
            numbers.push_back(Page(p).FootnoteDVDataList->Items(k)->IndexOnPage);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1}));
}

TEST_F(PrintTest, EndnotesFollowTheTextOrStartAPageOfTheirOwn)
{
    struct Case
    {
        const char* Name;
        int Lines; // after the line with the endnote's reference (12 pixels high)
        int NoteLines;
        std::vector<std::pair<int, int>> Records;
        int Pages;
    };
    const std::vector<Case> cases = {
        // Room under the main text: the record of the last main page names the endnote.
        {"under the text", 5, 3, {{0, 1}}, 1},
        // No room for its first line under 392 pixels of text: the last main page gets {-1, -1},
        // the endnote a page of its own.
        {"new page", 38, 3, {{-1, -1}, {0, 1}}, 2},
        // Longer than a page: a record for each of its pages.
        {"over pages", 5, 60, {{0, 1}, {0, 2}}, 2},
    };
    for (const Case& c : cases) {
        View->Clear();
        AddNote<TDVEndnoteItemInfo>(c.NoteLines);
        AddLines(c.Lines);
        Format();
        ASSERT_NE(Print->dv->FEndnotes, nullptr) << c.Name;
        std::vector<std::pair<int, int>> records;
        for (const TDVEndnotePage& page : Print->dv->FEndnotes->Pages)
            records.emplace_back(page.Index, page.Page);
        EXPECT_EQ(records, c.Records) << c.Name;
        EXPECT_EQ(Print->PagesCount(), c.Pages) << c.Name;
        EXPECT_EQ(Print->dv->FEndnotes->Items[0]->FromNewPage, std::string(c.Name) == "new page") << c.Name;
    }
}

TEST_F(PrintTest, WithoutEndnotesNothingIsAddedAndEndAtIsWhereTheTextEnds)
{
    AddLines(5);
    ASSERT_EQ(Format(), 1);
    EXPECT_EQ(Print->dv->FEndnotes, nullptr);
    EXPECT_EQ(Print->EndAt, 50);
    AddNote<TDVFootnoteItemInfo>(1);
    ASSERT_EQ(Format(), 1);
    // With footnotes on the last page the text is taken to fill it.
    EXPECT_EQ(Print->EndAt, 400);
}

TEST_F(PrintTest, SeparatorsAreAThirdUnderTheTextAndFullWidthOnEndnotePages)
{
    AddLines(5);
    AddNote<TDVEndnoteItemInfo>(60);
    ASSERT_EQ(Format(), 2);
    const std::vector<QImage> pages = PrintAll();
    ASSERT_EQ(pages.size(), 2u);
    const TDVEndnotePtblDVData& note = *Print->dv->FEndnotes->Items[0];
    const int band = Print->dv->NoteSeparatorHeight;
    // Page 1: under the text, in the middle of the band, from the text's left plus half the band
    // to a third of the width less the band.
    const int y1 = 50 + note.StartAt - band / 2;
    EXPECT_EQ(note.StartAt, band + Print->MainData()->Pages->Items(0).DocumentHeight);
    EXPECT_FALSE(IsGrey(pages[0], 50 + band / 2 - 1, y1));
    EXPECT_TRUE(IsGrey(pages[0], 50 + band / 2, y1));
    EXPECT_TRUE(IsGrey(pages[0], 50 + 200 / 3 - band - 1, y1));
    EXPECT_FALSE(IsGrey(pages[0], 50 + 200 / 3 - band, y1));
    // Page 2: the continued endnote under a line across the whole width.
    const int y2 = 50 + note.NextStartAt - band / 2;
    EXPECT_TRUE(IsGrey(pages[1], 50 + band / 2, y2));
    EXPECT_TRUE(IsGrey(pages[1], 50 + 200 - band - 1, y2));
    EXPECT_FALSE(IsGrey(pages[1], 50 + 200 - band, y2));
}

TEST_F(PrintTest, AFootnoteBesideLargerTextTakesItsRoomFromTheWholeLine)
{
    // A line of 24-point text ends with the number of a 6-point footnote, which reaches less low.
    // Whatever room is left for that line, the page takes it only when the line, the footnote and
    // the band above it all fit: the footnote never ends below the text area (row 450).
    TFontInfo& large = Sheet.TextStyles().Add();
    large.Assign(Sheet.TextStyles()[0]);
    large.Size = 24;
    const int largeStyle = Sheet.TextStyles().Count() - 1;
    for (int lead = 1; lead <= 24; ++lead) {
        SCOPED_TRACE(lead);
        View->Clear();
        AddPicture(50, lead);
        AddLines(34);
        View->AddNL(QStringLiteral("large"), largeStyle, 0);
        AddNote<TDVFootnoteItemInfo>(1);
        AddLines(3);
        ASSERT_EQ(Format(), 2);
        for (int p = 1; p <= 2; ++p) {
            const TDVFootnoteRefList* notes = Page(p).FootnoteDVDataList.get();
            if (!notes)
                continue;
            int used = Page(p).DocumentHeight + Print->dv->NoteSeparatorHeight;
            for (int k = 0; k < notes->Count(); ++k) {
                used += notes->Items(k)->DocumentHeight();
                EXPECT_LE(notes->Items(k)->Top + notes->Items(k)->DocumentHeight(), 450) << "page " << p;
            }
            EXPECT_LE(used, 400) << "page " << p;
        }
    }
}

TEST_F(PrintTest, TheFootnoteOfALineTallerThanThePageFollowsItOnTheNextPage)
{
    // A line of 481 pixels, its footnote's number beside it, fits on no page of 400: it is kept on
    // a page of its own (after the lines before it, which stay where they are); its footnote, for
    // which that page has no room left, prints on the next page, with the line after it.
    const int largeStyle = AddTallNarrowStyle();
    struct Case
    {
        int Lead;
        const char* Starts;
        int PageOfLine;
    };
    for (const Case& c : {Case{0, "0.1 2.1", 1}, Case{3, "0.1 3.1 5.1", 2}}) {
        SCOPED_TRACE(c.Lead);
        View->Clear();
        AddLines(c.Lead);
        View->AddNL(QStringLiteral("x"), largeStyle, 0);
        TDVFootnoteItemInfo* note = AddNote<TDVFootnoteItemInfo>(2);
        AddLines(1);
        const int pages = Format();
        ASSERT_EQ(pages, c.PageOfLine + 1);
        EXPECT_EQ(PageStarts(), c.Starts);
        EXPECT_EQ(Page(c.PageOfLine).DocumentHeight, 481);
        for (int p = 1; p <= pages; ++p) {
            const TDVFootnoteRefList* notes = Page(p).FootnoteDVDataList.get();
            if (p != c.PageOfLine + 1) {
                EXPECT_EQ(notes, nullptr) << "page " << p;
                continue;
            }
            ASSERT_NE(notes, nullptr);
            ASSERT_EQ(notes->Count(), 1);
            EXPECT_EQ(notes->Items(0)->Footnote, note);
            EXPECT_EQ(notes->Items(0)->DocumentHeight(), 22);
        }
    }
}
