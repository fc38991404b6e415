// Cutting documents into pages: page breaks, keep rules, lines and pictures taller than a page, pictures over several pages and the ends of the page loop.
#include "print_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <utility>

TEST_F(PrintTest, TheFixtureLaysOutFortyLinesOfTwentyCharactersAPage)
{
    AddLines(41);
    ASSERT_EQ(Format(), 2);
    EXPECT_EQ(Print->MainData()->TextAreaWidth(), 200);
    EXPECT_EQ(Print->MainData()->TextAreaHeight(), 400);
    EXPECT_EQ(PageStarts(), "0.1 40.1");
    EXPECT_EQ(Page(1).DocumentHeight, 400);
    EXPECT_EQ(Page(2).StartY, 400);
    EXPECT_EQ(Page(2).DocumentHeight, 10);
}

TEST_F(PrintTest, PageBreaksStartPagesExceptBeforeAPagesFirstItem)
{
    struct Case
    {
        std::vector<int> Breaks;
        std::string Starts;
    };
    const std::vector<Case> cases = {
        {{10}, "0.1 10.1 50.1"},
        // Before the first item and before the item a page begins with anyway: no empty page.
        {{0}, "0.1 40.1"},
        {{40}, "0.1 40.1"},
        {{10, 11}, "0.1 10.1 11.1 51.1"},
    };
    for (const Case& c : cases) {
        View->Clear();
        AddLines(60);
        for (int item : c.Breaks)
            View->DVData()->GetItem(item)->SetPageBreakBefore(true);
        Format();
        EXPECT_EQ(PageStarts(), c.Starts) << "breaks before " << c.Breaks.front();
    }
}

TEST_F(PrintTest, KeepRulesMoveParagraphsAndGiveWayWhenTheyCannotFit)
{
    struct Case
    {
        const char* Name;
        int Lead; // single lines before the paragraphs
        std::vector<std::pair<int, TDVParaOptions>> Paragraphs; // lines and options
        std::string Starts;
    };
    const std::vector<Case> cases = {
        // Three lines kept together do not fit under 38 lines: they move whole.
        {"keep together", 38, {{3, {dvpaoKeepLinesTogether}}}, "0.1 38.1"},
        // Without the rule the paragraph breaks after its second line (the page's 40th).
        {"no rule", 38, {{3, {}}}, "0.1 38.41"},
        // Taller than a page: it moves once, then breaks at the line that does not fit.
        {"taller than a page", 38, {{45, {dvpaoKeepLinesTogether}}}, "0.1 38.1 38.801"},
        // A heading kept with the next paragraph moves with that paragraph's first line...
        {"keep with next", 39, {{1, {dvpaoKeepWithNext}}, {3, {}}}, "0.1 39.1"},
        // ...and stays when there is room for that line.
        {"room for the next line", 38, {{1, {dvpaoKeepWithNext}}, {3, {}}}, "0.1 39.21"},
        // At the top of a page with no room for both, the break falls at the next paragraph.
        {"heading taller than the page", 0, {{40, {dvpaoKeepWithNext}}, {3, {}}}, "0.1 1.1"},
    };
    for (const Case& c : cases) {
        Sheet.ParaStyles().Clear();
        Sheet.ParaStyles().Add();
        View->Clear();
        AddLines(c.Lead);
        for (const auto& [lines, options] : c.Paragraphs)
            AddParagraph(lines, AddParaStyle(options));
        Format();
        EXPECT_EQ(PageStarts(), c.Starts) << c.Name;
    }
}

TEST_F(PrintTest, ALineTallerThanAPageIsPlacedAndTheNextPageStartsAfterIt)
{
    // Text of 320 points: a line of 564 pixels on a page of 400.
    TFontInfo& huge = Sheet.TextStyles().Add();
    huge.Assign(Sheet.TextStyles()[0]);
    huge.Size = 320;
    AddLines(1);
    View->AddNL(QStringLiteral("W"), Sheet.TextStyles().Count() - 1, 0);
    AddLines(1);
    ASSERT_EQ(Format(), 3);
    EXPECT_EQ(PageStarts(), "0.1 1.1 2.1");
    EXPECT_EQ(Page(2).StartPart, 0);
}

TEST_F(PrintTest, APictureOverThreePagesGoesInSlicesOfOnePartAPage)
{
    AddPicture(100, 1000, 50);
    AddLines(1);
    ASSERT_EQ(Format(), 3);
    EXPECT_EQ(PageStarts(), "0.0 0.0 0.0");
    std::vector<int> parts, heights;
    for (int p = 1; p <= 3; ++p) {
        parts.push_back(Page(p).StartPart);
        heights.push_back(Page(p).DocumentHeight);
    }
    EXPECT_EQ(parts, (std::vector<int>{1, 2, 3}));
    // Two full pages (a 1-pixel frame around 398 rows each), then the rest (206) with the line after it.
    EXPECT_EQ(heights, (std::vector<int>{400, 400, 216}));
    auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(Print->MainData()->DrawItems()[0]);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->PartsList.Count(), 3);
    EXPECT_EQ(multi->PartsList[2]->Height, 206);
    // The line after the picture is placed below its last part.
    EXPECT_EQ(Print->MainData()->DrawItems()[1]->Top - Page(3).StartY2, 206);
}

TEST_F(PrintTest, ThePageLoopEndsWithNoPagesWhenThereIsNothingOrNoRoom)
{
    struct Case
    {
        const char* Name;
        int Lines;
        int TopMM;
        int BottomMM;
        bool Refused; // no room: the formatting says so
    };
    const std::vector<Case> cases = {
        {"no draw items", 0, 10, 10, false},
        {"margins meeting on the paper", 5, 50, 50, true},
        {"margins past the paper", 5, 60, 70, true},
    };
    for (const Case& c : cases) {
        View->Clear();
        AddLines(c.Lines);
        AddPicture(50, 900, 10);
        if (c.Lines == 0)
            View->Clear();
        Print->SetTopMarginMM(c.TopMM);
        Print->SetBottomMarginMM(c.BottomMM);
        if (c.Refused) {
            EXPECT_THROW(Format(), EDocViewError) << c.Name;
        } else {
            EXPECT_EQ(Format(), 0) << c.Name;
        }
        EXPECT_EQ(Print->PagesCount(), 0) << c.Name;
    }
}

TEST_F(PrintTest, AHeaderTallerThanThePageLeavesNoRoomAndNoPages)
{
    AddLines(3);
    TDocView header;
    header.SetTextBackend(Backend);
    header.SetStyle(&Sheet);
    for (int i = 0; i < 100; ++i)
        header.AddNL(QStringLiteral("header"), 0, 0);
    Print->AssignSource(View.get());
    Print->SetHeader(header.DVData());
    EXPECT_THROW(Print->FormatPages(), EDocViewError);
    EXPECT_EQ(Print->PagesCount(), 0);
}

TEST_F(PrintTest, APictureTallerThanThePageIsCutIntoSlicesThatFitEvenWhenItIsNotToBeSliced)
{
    struct Case
    {
        const char* Name;
        int Height;          // the picture's own rows
        int ShownHeight;     // rows as laid out (0: its own)
        int MinHeightOnPage; // 0: not to be sliced
        std::vector<int> Parts; // the slices' heights with the 1-pixel frame
    };
    const std::vector<Case> cases = {
        // Placed whole it would reach past the page's foot and lose 602 - 400 rows.
        {"not to be sliced", 1000, 0, 0, {400, 400, 206}},
        {"shown stretched", 250, 1000, 0, {400, 400, 206}},
        // Printed with all its pixels, a third of a pixel a row: it was placed whole, losing all
        // but its first page-height.
        {"three times the pixels it is shown with", 3000, 1000, 0, {400, 400, 206}},
        // The rest after two full slices would be 54 rows, less than the smallest slice: the second
        // slice gives up rows so that the third has 100, and no slice is taller than the page.
        {"rest shorter than the smallest slice", 850, 0, 100, {400, 354, 102}},
    };
    for (const Case& c : cases) {
        View->Clear();
        TDVGraphicItemInfo* picture = AddPicture(100, c.Height, c.MinHeightOnPage);
        if (c.ShownHeight > 0)
            picture->ImageHeight = c.ShownHeight;
        ASSERT_EQ(Format(), int(c.Parts.size())) << c.Name;
        auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(Print->MainData()->DrawItems()[0]);
        ASSERT_NE(multi, nullptr) << c.Name;
        std::vector<int> parts;
        for (int k = 0; k < multi->PartsList.Count(); ++k)
            parts.push_back(multi->PartsList[k]->Height);
        EXPECT_EQ(parts, c.Parts) << c.Name;
        // Every row of the picture is printed once, inside the text area (rows 50 .. 449).
        int rows = 0;
        for (const QImage& page : PrintAll())
            for (int y = 0; y < page.height(); ++y)
                if (page.pixel(60, y) == qRgb(0, 0, 255)) {
                    EXPECT_TRUE(y >= 50 && y < 450) << c.Name << " row " << y;
                    ++rows;
                }
        EXPECT_EQ(rows, c.ShownHeight > 0 ? c.ShownHeight : c.Height) << c.Name;
    }
}

TEST_F(PrintTest, TheWorkOfCuttingPagesGrowsWithTheDocument)
{
    // A block of paragraphs, a paragraph kept together, a sliced picture, a footnote and a table
    // with a heading row and a tall cell; the work for 40 blocks is twice that for 20, near enough.
    const int kept = AddParaStyle({dvpaoKeepLinesTogether});
    const auto work = [&](int Blocks) {
        View->Clear();
        for (int b = 0; b < Blocks; ++b) {
            AddLines(7);
            AddParagraph(12, kept);
            AddPicture(40, 300, 20);
            AddNote<TDVFootnoteItemInfo>(2);
            auto table = std::make_unique<TDVTableItemInfo>(4, 2, View->DVData());
            table->WriteHeadingRowCount(1);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 2; ++c)
                    for (int l = 0; l < (r == 2 ? 30 : 1); ++l)
                        table->Cells(r, c)->AddNL(QStringLiteral("cell"), 0, 0);
            View->AddItem(QString(), std::move(table));
        }
        const std::uint64_t before = DVPaginationSteps();
        Format();
        return DVPaginationSteps() - before;
    };
    const std::uint64_t single = work(20), twice = work(40);
    EXPECT_GT(single, 0u);
    EXPECT_LE(twice, single * 23 / 10);
}

TEST_F(PrintTest, APictureBegunLowOnAPageCountsItsSpaceBeforeOnce)
{
    // Thirty lines, then a picture whose paragraph has 20 pixels of space before: its first slice
    // takes the page's last 80 pixels, and the page's content ends at the foot of the text area.
    TParaInfo& spaced = Sheet.ParaStyles().Add();
    spaced.SpaceBefore = 20;
    AddLines(30);
    QImage image(100, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    View->AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), Sheet.ParaStyles().Count() - 1,
        dvvaBaseline, 0);
    static_cast<TDVGraphicItemInfo*>(View->DVData()->GetItem(View->ItemCount() - 1))->FMinHeightOnPage = 10;
    ASSERT_EQ(Format(), 2);
    EXPECT_EQ(Page(1).DocumentHeight, 400);
    auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(Print->MainData()->DrawItems()[30]);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->PartsList.Count(), 2);
    EXPECT_EQ(multi->PartsList[0]->Height, 80);
}

TEST_F(PrintTest, TheWorkOfCuttingAParagraphKeptTogetherGrowsWithItsLength)
{
    // A paragraph kept together over ten pages, then over twenty: twice the work, not four times.
    const int kept = AddParaStyle({dvpaoKeepLinesTogether});
    const auto work = [&](int Lines) {
        View->Clear();
        AddParagraph(Lines, kept);
        const std::uint64_t before = DVPaginationSteps();
        Format();
        return DVPaginationSteps() - before;
    };
    const std::uint64_t single = work(400), twice = work(800);
    EXPECT_GT(single, 0u);
    EXPECT_LE(twice, single * 23 / 10);
}
