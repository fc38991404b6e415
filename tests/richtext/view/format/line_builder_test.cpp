#include "format_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/graphics/graphic.h"

#include <QImage>

#include <map>

namespace {

std::unique_ptr<TDVGraphic> LineGraphic(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return std::make_unique<TDVBitmapGraphic>(image);
}

} // namespace

TEST_F(FormatTest, OneLineSitsOnTheTopMarginAndTheHeightAddsTheBottomOne)
{
    Doc.AddNL(QStringLiteral("abc"), 0, 0);
    Format(Doc);
    EXPECT_EQ(Dump(Doc), "[0 1 3 5 5 30 10]");
    EXPECT_EQ(Doc.DocumentHeight(), 20);
    ASSERT_EQ(Doc.AreaSizes.size(), 1u);
    EXPECT_EQ(Doc.AreaSizes[0], QSize(Doc.DocumentWidth() + 10, 20));
}

TEST_F(FormatTest, LongWordIsCutUnderAMaximumWidthAndWidensTheDocumentWithout)
{
    Doc.AddNL(QString(30, QLatin1Char('w')), 0, 0);
    Doc.MaxTextWidth = 100;
    Doc.AreaWidth = 400;
    Format(Doc);
    EXPECT_EQ(Dump(Doc), "[0 1 10 5 5 100 10]|[0 11 10 5 15 100 10]|[0 21 10 5 25 100 10]");

    Doc.MaxTextWidth = 0;
    Doc.AreaWidth = 110;
    Format(Doc);
    EXPECT_EQ(Doc.DocumentWidth(), 300);
    EXPECT_EQ(Dump(Doc), "[0 1 30 5 5 300 10]");
}

TEST_F(FormatTest, LinesBreakAtSpacesThatTheTrimmedLayoutSwallows)
{
    Doc.AddNL(QStringLiteral("aaaa bbbb cccc"), 0, 0);
    Format(Doc);
    EXPECT_EQ(Dump(Doc), "[0 1 9 5 5 90 10]|[0 11 4 5 15 40 10]");
    int no = -1, offs = -1;
    Doc.Item2DrawItem(0, 10, no, offs);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(offs, 10);
    // An offset beyond an item's last draw item (its space swallowed at the break) maps to the
    // start of the next draw item.
    Doc.Clear();
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    Doc.AddNL(QStringLiteral("dd "), 0, -1);
    Doc.AddNL(QStringLiteral("eeeeeeeee"), 0, -1);
    Format(Doc);
    EXPECT_EQ(Dump(Doc), "[0 1 1 5 5 10 10][1 1 2 15 5 20 10]|[2 1 9 5 15 90 10]");
    Doc.Item2DrawItem(1, 4, no, offs);
    EXPECT_EQ(no, 2);
    EXPECT_EQ(offs, 1);
}

// An item that starts on a new line with its leading space swallowed still knows its first draw
// item (edits map their items to draw items through it), left-aligned and justified.
TEST_F(FormatTest, ItemStartingWithASpaceSwallowedAtTheLineStartKnowsItsFirstDrawItem)
{
    const int justified = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Alignment = dvaJustify;
    for (const int paraNo : {0, justified}) {
        SCOPED_TRACE(paraNo);
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AddNL(QStringLiteral("aaaaaaaaa"), 0, paraNo);
        doc.AddNL(QStringLiteral(" bb cc"), 0, -1);
        doc.AddNL(QStringLiteral("dd"), 0, paraNo);
        doc.Format(false);
        const TDVDrawLines& items = doc.DrawItems();
        ASSERT_GE(items.Count(), 2);
        EXPECT_EQ(items[1]->ItemNo, 1);
        EXPECT_EQ(items[1]->Offs, 2);
        for (int i = 0; i < items.Count(); ++i)
            if (i == 0 || items[i - 1]->ItemNo != items[i]->ItemNo) {
                EXPECT_EQ(doc.GetItem(items[i]->ItemNo)->DrawItemNo, i) << items[i]->ItemNo;
            }
    }
}

TEST_F(FormatTest, LoneSurrogateAtTheEndOfANarrowLineEndsThePass)
{
    Doc.AreaWidth = 10;
    Doc.AddNL(QStringLiteral("ab") + QChar(0xD83D), 0, 0);
    Format(Doc);
    int chars = 0;
    for (int i = 0; i < Doc.DrawItems().Count(); ++i)
        chars += Doc.DrawItems()[i]->Length;
    EXPECT_EQ(chars, 3);
}

TEST_F(FormatTest, LineSpacingAddsOrTakesSpaceBelowTheLine)
{
    struct Case
    {
        TDVLineSpacingType Type;
        int Spacing;
        int SecondTop;
    };
    const Case cases[] = {
        {dvlsPercent, 150, 5 + 20 + 10},
        {dvlsPercent, 80, 5 + 20 - 4},
        {dvlsPercent, 40, 5 + 20},
        {dvlsLineHeightExact, 3, -8 + 4},
        {dvlsLineHeightAtLeast, 30, 5 + 24 + 6 + 24 - 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Spacing);
        TParaInfo& para = AddPara();
        para.LineSpacingType = c.Type;
        para.LineSpacing = c.Spacing;
        TTestDocument doc(&Sheet);
        doc.SetBackend(std::make_shared<TFixedTextBackend>(10, 16, 4));
        doc.AreaWidth = 40;
        doc.AddNL(QStringLiteral("aa bb"), 0, ParaNo);
        doc.Format(false);
        ASSERT_EQ(doc.DrawItems().Count(), 2);
        EXPECT_EQ(doc.DrawItems()[1]->Top, c.SecondTop);
    }
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    Doc.AddBreak();
    Format(Doc);
    EXPECT_EQ(Doc.DrawItems()[1]->Height, 11);
}

TEST_F(FormatTest, JustifiedLinesShareTheFreeSpaceOverTheirGaps)
{
    AddPara().Alignment = dvaJustify;
    // "aa bb cc" is 70 px (spaces 5 px) on a line of 90: 20 free over two gaps.
    Doc.Backend->SetCharWidth(QLatin1Char(' '), 5);
    struct Case
    {
        int Width;
        std::vector<int> Spaces;
    };
    const Case cases[] = {{90, {10, 10}}, {91, {10, 11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AreaWidth = c.Width + 10;
        doc.AddNL(QStringLiteral("aa bb cc ddddddd"), 0, ParaNo);
        doc.Format(false);
        const TDVDrawLines& items = doc.DrawItems();
        ASSERT_GE(items.Count(), 4);
        EXPECT_EQ(items[1]->GetSpaceBefore(), c.Spaces[0]);
        EXPECT_EQ(items[2]->GetSpaceBefore(), c.Spaces[1]);
        EXPECT_EQ(items[2]->Left + items[2]->Width, 5 + c.Width);
        // The last line stays as it is.
        EXPECT_EQ(items[items.Count() - 1]->Left, 5);
    }
    // An empty item continuing a justified line is skipped.
    Doc.AreaWidth = 105;
    Doc.AddNL(QStringLiteral("aa bb"), 0, ParaNo);
    Doc.AddNL(QString(), 0, -1);
    Doc.AddNL(QStringLiteral(" cc ddddddddd"), 0, -1);
    EXPECT_NO_THROW(Format(Doc));
}

TEST_F(FormatTest, OverWideRightAlignedLineShiftsLeftACentredOneStays)
{
    AddPara().Alignment = dvaRight;
    const int right = ParaNo;
    AddPara().Alignment = dvaCenter;
    const int centre = ParaNo;
    Doc.AreaWidth = 300;
    Doc.MaxTextWidth = 100;
    Doc.AddPictureEx("r", LineGraphic(148, 8), right, dvvaBaseline);
    Doc.AddPictureEx("c", LineGraphic(148, 8), centre, dvvaBaseline);
    Format(Doc);
    // The pictures need 150 pixels, more than the maximum text width of 100.
    EXPECT_EQ(Doc.DrawItems()[0]->Left, 5 - 50);
    EXPECT_EQ(Doc.DrawItems()[1]->Left, 5);
}

TEST_F(FormatTest, RightAndCentreTabsPlaceTheTextAfterThem)
{
    TParaInfo& para = AddPara();
    struct Case
    {
        TDVTabAlign Align;
        int Chars;
        int WordLeft;
    };
    const Case cases[] = {{dvtaRight, 5, 5 + 200 - 50}, {dvtaCenter, 5, 5 + 200 - 25}, {dvtaRight, 25, 5 + 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Align));
        para.Tabs.Clear();
        TDVTabInfo& tab = para.Tabs.Add();
        tab.SetPosition(200);
        tab.Align = c.Align;
        TTestDocument doc(&Sheet);
        doc.AreaWidth = 410;
        doc.AddNL(QStringLiteral("ab"), 0, ParaNo);
        doc.AddTab(0, -1);
        doc.AddNL(QString(c.Chars, QLatin1Char('w')), 0, -1);
        doc.Format(false);
        ASSERT_EQ(doc.DrawItems().Count(), 3);
        EXPECT_EQ(doc.DrawItems()[2]->Left, c.WordLeft);
    }
}

TEST_F(FormatTest, LeftToRightParagraphShowsRightToLeftRunsInVisualOrder)
{
    AddPara().BiDiMode = dvbdLeftToRight;
    Doc.AreaWidth = 500;
    Doc.AddNL(QStringLiteral("abc"), 0, ParaNo);
    Doc.AddNL(QString::fromUtf8("אב"), 0, -1);
    Doc.AddNL(QString::fromUtf8("גד"), 0, -1);
    Doc.AddNL(QStringLiteral("xyz"), 0, -1);
    Format(Doc);
    const TDVDrawLines& items = Doc.DrawItems();
    EXPECT_EQ(items[0]->Left, 5);
    EXPECT_EQ(items[2]->Left, 35);
    EXPECT_EQ(items[1]->Left, 55);
    EXPECT_EQ(items[3]->Left, 75);
}

TEST_F(FormatTest, PicturesWrapAndAbsoluteBottomOnesLowerTheNextLine)
{
    Doc.AreaWidth = 110;
    Doc.AddNL(QStringLiteral("aaaaaaaa"), 0, 0);
    Doc.AddPictureEx("p", LineGraphic(28, 8), -1, dvvaBaseline); // 30 x 10 with its spacing
    Format(Doc);
    EXPECT_TRUE(Doc.DrawItems()[1]->FromNewLine);

    Doc.Clear();
    Doc.AddNL(QStringLiteral("aa"), 0, 0);
    Doc.AddPictureEx("p", LineGraphic(8, 38), -1, dvvaAbsBottom); // 40 high
    Doc.AddNL(QStringLiteral("b"), 0, 0);
    Format(Doc);
    // The line box is 10 high (top 5): the picture ends at its bottom and hangs 30 above, so the line moves down by 30.
    EXPECT_EQ(Doc.DrawItems()[1]->Top, 5);
    EXPECT_EQ(Doc.DrawItems()[0]->Top, 35);
    EXPECT_EQ(Doc.DrawItems()[2]->Top, 45);
}

TEST_F(FormatTest, HugeStoredPicturesSaturateTheDocumentHeight)
{
    Doc.AddPictureEx("p", LineGraphic(1, 1), 0, dvvaBaseline);
    Doc.AddPictureEx("q", LineGraphic(1, 1), 0, dvvaBaseline);
    for (int i = 0; i < 2; ++i)
        Doc.SetItemExtraIntProperty(i, dvepImageHeight, 2000000000);
    Format(Doc);
    EXPECT_GT(Doc.DocumentHeight(), 0);
    EXPECT_LE(Doc.DocumentHeight(), DVMaxDocumentHeight);
    EXPECT_GT(Doc.DrawItems()[1]->Top, Doc.DrawItems()[0]->Top);
}

TEST_F(FormatTest, MinimumWidthsHoldTheWidestWordAndIndents)
{
    TParaInfo& para = AddPara();
    para.LeftIndent = 20;
    para.RightIndent = 10;
    Doc.AddNL(QString(25, QLatin1Char('w')), 0, ParaNo);
    EXPECT_EQ(Doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), 280);
    para.FirstIndent = 15;
    EXPECT_EQ(Doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), 295);
    para.FirstIndent = -15;
    EXPECT_EQ(Doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), 280);
    Format(Doc);
    EXPECT_EQ(Doc.DocumentWidth(), 280);
}

// A negative indent counts in the minimum width only as far as the lines hold it (no line starts
// left of the document's edge), so that the widest word is never cut; blanks with no word after
// them need no width.
TEST_F(FormatTest, MinimumWidthsHoldIndentsAsTheLinesDoAndNoBlanks)
{
    TParaInfo& para = AddPara();
    struct Case
    {
        int LeftIndent, DocumentWidth;
    };
    // An area of 200 with margins of 5 and a word of 250 pixels.
    for (const Case& c : {Case{0, 250}, Case{-5, 245}, Case{-80, 245}, Case{-2000, 245}}) {
        SCOPED_TRACE("left indent " + std::to_string(c.LeftIndent));
        para.LeftIndent = c.LeftIndent;
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AreaWidth = 200;
        doc.AddNL(QString(25, QLatin1Char('w')), 0, ParaNo);
        EXPECT_EQ(doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), c.DocumentWidth);
        Format(doc);
        EXPECT_EQ(doc.DocumentWidth(), c.DocumentWidth);
        EXPECT_EQ(doc.DrawItems().Count(), 1) << Dump(doc);
    }
    // A paragraph of blanks in an area no wider than its margins.
    for (const QString& blanks : {QStringLiteral(" "), QStringLiteral("   ")}) {
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AreaWidth = 10;
        doc.AddNL(blanks, 0, 0);
        EXPECT_EQ(doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), 0);
        Format(doc);
        EXPECT_EQ(doc.DocumentWidth(), 0);
    }
    // Blanks that begin a line part it from the word after them, which alone needs room.
    Doc.AddNL(QStringLiteral("  ww"), 0, 0);
    EXPECT_EQ(Doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), 20);
}

// A draw item of a justified line whose width changes takes the room from the line's gaps, or
// gives it to them, as justifying spread it over them (the remainder to the later ones), none
// giving more than it holds; the line keeps its end. The paragraph's last line keeps its gaps.
TEST_F(FormatTest, AnItemOfAJustifiedLineThatChangesItsWidthMovesTheGapsEvenly)
{
    AddPara().Alignment = dvaJustify;
    Doc.Backend->SetCharWidth(QLatin1Char(' '), 5);
    // "aa bb cc dd" is 95 pixels on a line of 125: gaps of 10 on the three spaces. How much wider
    // (or narrower) the first item becomes, and the gaps left.
    const std::map<int, std::vector<int>> cases{{9, {7, 7, 7}}, {10, {7, 7, 6}}, {25, {2, 2, 1}}, {40, {0, 0, 0}},
        {-9, {13, 13, 13}}, {-10, {13, 13, 14}}};
    for (const auto& [wider, gaps] : cases) {
        SCOPED_TRACE("wider by " + std::to_string(wider));
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AreaWidth = 135;
        doc.AddNL(QStringLiteral("aa bb cc dd eeeeeeeeeeee"), 0, ParaNo);
        doc.Format(false);
        TDVDrawLines& items = doc.DrawItems();
        ASSERT_GE(items.Count(), 5);
        ASSERT_EQ(items[1]->GetSpaceBefore(), 10) << Dump(doc);
        const int end = items[3]->Left + items[3]->Width;
        doc.ChangeDItemWidth(0, items[0]->Width + wider);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(items[i]->GetSpaceBefore(), gaps[size_t(i - 1)]) << i;
            EXPECT_EQ(items[i]->Left, items[i - 1]->Left + items[i - 1]->Width) << i;
        }
        // Room the gaps do not hold moves the line's end.
        EXPECT_EQ(items[3]->Left + items[3]->Width, end + std::max(0, wider - 30));
    }
    // The paragraph's last line "ff gg" and the line "ff gg" before a line break are not justified:
    // a narrower "ff" leaves its gap and moves "gg".
    for (const bool lineBreak : {false, true}) {
        SCOPED_TRACE(lineBreak ? "before a line break" : "the last line");
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AreaWidth = 135;
        doc.AddNL(QStringLiteral("aa bb cc dd eeeeeeeeeeee ff gg"), 0, ParaNo);
        if (lineBreak) {
            doc.AddNL(QStringLiteral("hh"), 0, -1);
            doc.GetItem(1)->SetBR(true);
        }
        doc.Format(false);
        TDVDrawLines& items = doc.DrawItems();
        ASSERT_EQ(items.Count(), lineBreak ? 8 : 7) << Dump(doc);
        const std::string before = Dump(doc);
        doc.ChangeDItemWidth(5, items[5]->Width - 9);
        EXPECT_EQ(items[6]->GetSpaceBefore(), 0);
        EXPECT_EQ(Dump(doc), lineBreak
                ? "[0 1 2 5 5 20 10][0 3 3 25 5 35 10][0 6 3 60 5 35 10][0 9 3 95 5 35 10]|[0 13 12 5 15 120 10]|"
                  "[0 26 2 5 25 11 10][0 28 3 16 25 25 10]|[1 1 2 5 35 20 10]"
                : "[0 1 2 5 5 20 10][0 3 3 25 5 35 10][0 6 3 60 5 35 10][0 9 3 95 5 35 10]|[0 13 12 5 15 120 10]|"
                  "[0 26 2 5 25 11 10][0 28 3 16 25 25 10]")
            << before;
    }
}

TEST_F(FormatTest, ScrollBarAppearingFormatsAgainAndKeepsTheTopItemAndSelection)
{
    Doc.AreaHeight = 50;
    for (int i = 0; i < 10; ++i)
        Doc.AddNL(QStringLiteral("aaaa bbbb cccc"), 0, 0);
    Doc.AreaWidth = 160;
    Format(Doc);
    // The view starts 3 pixels into item 5: item 6 is the first line shown whole, 7 pixels below.
    Doc.VOffs = Doc.DrawItems()[Doc.GetItem(5)->DrawItemNo]->Top + 3;
    Doc.SetSelection({Doc.GetItem(6)->DrawItemNo, Doc.GetItem(6)->DrawItemNo, 2, 4});
    Doc.AreaWidth = 110;
    Doc.ScrollBarWidth = 10;
    Doc.AreaSizes.clear();
    Doc.Format_(true, false, false, 0, nullptr, false, false, false);
    EXPECT_EQ(Doc.AreaSizes.size(), 2u);
    EXPECT_EQ(Doc.TextWidth(), 90);
    EXPECT_EQ(Doc.VOffs, Doc.DrawItems()[Doc.GetItem(6)->DrawItemNo]->Top - 7);
    int startNo, endNo, startOffs, endOffs;
    Doc.StoreSelBounds(startNo, endNo, startOffs, endOffs, true);
    EXPECT_EQ(startNo, 6);
    EXPECT_EQ(startOffs, 2);
    EXPECT_EQ(endOffs, 4);
}

TEST_F(FormatTest, HitTestsFindTheNearestCharacterBoundary)
{
    AddPara().SpaceBefore = 10;
    Doc.AreaWidth = 200;
    Doc.AddNL(QStringLiteral("abcde"), 0, 0);
    Doc.AddNL(QStringLiteral("fg"), 0, ParaNo);
    Format(Doc);
    struct Case
    {
        int X, Y;
        bool Strict;
        int DrawItemNo, Offs;
    };
    const Case cases[] = {
        {19, 8, false, 0, 2},
        {20, 8, false, 0, 3},
        {0, 8, false, 0, 1},
        {150, 8, false, 0, 6},
        {150, 28, false, 1, 3},
        {7, 20, true, -1, -1},
        {7, 20, false, 0, 1},
        {7, -20, false, 0, 1},
        {7, 500, false, 1, 1},
        {150, 8, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        int no = -2, offs = -2;
        Doc.FindDrawItemAtPos(c.X, c.Y, no, offs, c.Strict);
        EXPECT_EQ(no, c.DrawItemNo);
        EXPECT_EQ(offs, c.Offs);
    }
}

TEST_F(FormatTest, LinkOverThreeLinesGivesThreeAreasWithOneId)
{
    Sheet.TextStyles()[4].Size = 8;
    Doc.Flags = TDVFlags{dvflTrim, dvflUseJumps};
    Doc.AddNL(QStringLiteral("aaaa bbbb cccc dddd eeee ffff"), Sheet.TextStyles()[4].Jump ? 4 : 0, 0);
    Doc.AddNL(QStringLiteral("gg"), 5, -1);
    ASSERT_TRUE(Sheet.TextStyles()[4].Jump);
    Format(Doc);
    ASSERT_EQ(Doc.Jumps().size(), 4u);
    EXPECT_EQ(Doc.Jumps()[0]->id, 0);
    EXPECT_EQ(Doc.Jumps()[2]->id, 0);
    EXPECT_EQ(Doc.Jumps()[2]->t, 25);
    EXPECT_EQ(Doc.Jumps()[3]->id, 1);
    EXPECT_EQ(Doc.GetJumpPointY(1), Doc.Jumps()[3]->t);
    EXPECT_EQ(Doc.GetJumpPointItemNo(1), 1);
    EXPECT_EQ(Doc.GetJumpPointItemNo(7), -1);
}

TEST_F(FormatTest, ShowRectangleScrollsByTheViewAndStep)
{
    Doc.AreaHeight = 100;
    Doc.VOffs = 200;
    struct Case
    {
        int Top, Height;
        int Scrolled;
    };
    const Case cases[] = {{150, 10, 150}, {330, 10, 250}, {195, 120, -1}, {220, 20, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Top);
        Doc.VOffs = 200;
        Doc.ScrollCalls.clear();
        Doc.ShowRectangle(0, c.Top, 10, c.Height);
        EXPECT_EQ(Doc.ScrollCalls.empty() ? -1 : Doc.ScrollCalls.back(), c.Scrolled);
    }
}

TEST_F(FormatTest, CheckpointPositionsNeedALayout)
{
    Doc.AddNL(QStringLiteral("abc"), 0, 0);
    Doc.AddNamedCheckpointExTag(QStringLiteral("end"), false, 0);
    Doc.AddNL(QStringLiteral("def"), 0, 0);
    int x = -1, y = -1;
    EXPECT_THROW(Doc.GetCheckpointXY(nullptr, x, y), EDocViewError);
    EXPECT_THROW(Doc.GetCheckpointXY(Doc.GetFirstCheckpoint(), x, y), EDocViewError);
    Format(Doc);
    Doc.GetCheckpointXY(Doc.GetFirstCheckpoint(), x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 15);
    Doc.AddNamedCheckpointExTag(QStringLiteral("tail"), false, 0);
    Doc.GetCheckpointXY(Doc.NotAddedCP.get(), x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, Doc.DocumentHeight());
}

TEST_F(FormatTest, ListMarkersHangAndKeepTheWordAfterThemOnTheirLine)
{
    const int list = AddDecimalList(30, 10);
    Doc.AreaWidth = 80;
    Doc.AddNL(QString(3, QLatin1Char('w')), 0, 0);
    Doc.SetListMarkerInfo(0, list, 0, 1, 0, false);
    ASSERT_EQ(Doc.GetItem(0)->StyleNo, dvsListMarker);
    EXPECT_EQ(Doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), 30 + 30 + 20);
    Doc.MaxTextWidth = 50;
    Format(Doc);
    // The marker starts at its indent and ends where the text starts; the word is cut after it.
    EXPECT_EQ(Dump(Doc), "[0 0 0 15 5 20 10][1 1 2 35 5 20 10]|[1 3 1 35 15 10 10]");
    // A click on the marker puts the position before the text; the marker as the last draw item keeps it.
    int no = -1, offs = -1;
    Doc.FindDrawItemAtPos(16, 8, no, offs, false);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(offs, 1);
    Doc.DeleteItems(1, 1);
    Format(Doc);
    Doc.FindDrawItemAtPos(16, 8, no, offs, false);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(offs, 0);
}

// A marker aligned to the right of its position ends there, a centred one stands across it; the
// text after it starts at the level's left indent whatever the alignment.
TEST_F(FormatTest, AListMarkerStandsByItsAlignmentAtItsPositionAndTheTextAtTheLevelsIndent)
{
    const int list = AddDecimalList(60, 30);
    // "1." is 20 pixels: where it stands after the margin of 5, by alignment.
    for (const auto& [alignment, left] : {std::pair{dvmaLeft, 35}, std::pair{dvmaRight, 15}, std::pair{dvmaCenter, 25}}) {
        SCOPED_TRACE("alignment " + std::to_string(alignment));
        Sheet.ListStyles()[list].Levels[0].MarkerAlignment = alignment;
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AddNL(QStringLiteral("www"), 0, 0);
        doc.SetListMarkerInfo(0, list, 0, 1, 0, false);
        Format(doc);
        const TDVDrawLines& items = doc.DrawItems();
        ASSERT_EQ(items.Count(), 2) << Dump(doc);
        EXPECT_EQ(items[0]->Left, left) << Dump(doc);
        EXPECT_EQ(items[1]->Left, 65) << Dump(doc);
    }
}

TEST_F(FormatTest, AnItemWhoseLeadingSpaceGoesAtABreakKnowsItsFirstDrawItem)
{
    // The space that starts the second item is swallowed by the break, so the item's first draw
    // item starts at its second character; it still is the item's first draw item.
    Doc.AddNL(QString(10, QLatin1Char('a')), 0, 0);
    Doc.AddNL(QStringLiteral(" bbb"), 0, -1);
    Format(Doc);
    ASSERT_EQ(Dump(Doc), "[0 1 10 5 5 100 10]|[1 2 3 5 15 30 10]");
    EXPECT_EQ(Doc.GetItem(1)->DrawItemNo, 1);
}

// The trailing-space rule at a break takes the space off the line before; the items after it keep
// their own draw item numbers and their own style.
TEST_F(FormatTest, TheTrailingSpaceRuleLeavesTheNextItemItsFirstDrawItemAndStyle)
{
    ASSERT_GE(Sheet.TextStyles().Count(), 2);
    Sheet.TextStyles()[1].Size = 16; // 19-pixel characters, 19 pixels high
    Sheet.TextStyles()[1].Style = TFontStyles();
    const int spacedNo = Sheet.ParaStyles().Count();
    TParaInfo& spaced = Sheet.ParaStyles().Add();
    spaced.LineSpacingType = dvlsPercent;
    spaced.LineSpacing = 150;
    const int justified = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Alignment = dvaJustify;
    struct TCase
    {
        const char* What;
        int ParaNo;
        std::vector<std::pair<QString, int>> Items; // text and style, one paragraph
        const char* Dump;
        int Height;
    };
    const TCase cases[] = {
        // The space is a draw item of its own that goes: the next item's first draw item moves up.
        {"justified, space deleted", justified, {{"aa ", 0}, {"bbbbbbbbb", 0}},
            "[0 1 2 5 5 20 10]|[1 1 9 5 15 90 10]", 30},
        // The deleted space was the one swallowed at the break: the next item keeps its own.
        {"justified, the next item's own space", justified, {{"aa ", 0}, {" bbbbbbbbb", 0}},
            "[0 1 2 5 5 20 10]|[1 1 9 5 15 90 10]|[1 10 1 5 25 10 10]", 40},
        // The space measured again in the 16-point style: the wrapped word keeps its 10-pixel line.
        {"another style measured", spacedNo, {{"xx", 0}, {"aaa ", 1}, {"bbbbbbbb", 0}},
            "[0 1 2 5 12 20 10][1 1 3 25 5 57 19]|[2 1 8 5 33 80 10]", 53},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AreaWidth = 100;
        for (size_t i = 0; i < c.Items.size(); ++i)
            doc.AddNL(c.Items[i].first, c.Items[i].second, i == 0 ? c.ParaNo : -1);
        doc.Format(false);
        EXPECT_EQ(Dump(doc), c.Dump);
        EXPECT_EQ(doc.DocumentHeight(), c.Height);
        ExpectItemsPointAtTheirDrawItems(doc);
    }
}

// A line that holds only empty items is a fresh line: a word of which nothing fits is cut there
// (one character), as a word that partly fits is; no empty line is left behind.
TEST_F(FormatTest, ALineOfEmptyItemsIsFreshForAWordThatDoesNotFit)
{
    ASSERT_GE(Sheet.TextStyles().Count(), 2);
    Sheet.TextStyles()[1].Size = 16;
    Sheet.TextStyles()[1].Style = TFontStyles();
    Doc.AreaWidth = 200;
    Doc.MaxTextWidth = 15;
    Doc.AddNL(QString(), 0, 0);
    Doc.AddNL(QStringLiteral("a"), 1, -1);
    Doc.AddNL(QString(), 0, 0);
    Doc.AddNL(QStringLiteral("aa"), 0, -1);
    Format(Doc);
    EXPECT_EQ(Dump(Doc), "[0 1 0 5 12 0 10][1 1 1 5 5 19 19]|[2 1 0 5 24 0 10][3 1 1 5 24 10 10]|[3 2 1 5 34 10 10]");
}

// A draw item of no characters (a space the rule took from the line's end) gets no share of a
// justified line's free space, so that line keeps its words where they are.
TEST_F(FormatTest, AnEmptyDrawItemTakesNoShareOfAJustifiedLine)
{
    AddPara().Alignment = dvaJustify;
    Doc.AreaWidth = 100;
    Doc.AddNL(QStringLiteral("aa"), 0, ParaNo);
    Doc.AddNL(QStringLiteral(" "), 0, -1);
    Doc.AddNL(QStringLiteral("bbbbbbbbb"), 0, -1);
    Format(Doc);
    EXPECT_EQ(Dump(Doc), "[0 1 2 5 5 20 10][1 1 0 25 5 0 10]|[2 1 9 5 15 90 10]");
    EXPECT_EQ(Doc.DrawItems()[1]->GetSpaceBefore(), 0);
}

// A tab in a paragraph of a minimum line height keeps its own part below the baseline: the next
// line starts under it, in a full layout and in a partial one alike.
TEST_F(FormatTest, ATabInAnAtLeastLineKeepsItsDescentInsideTheLine)
{
    TParaInfo& para = AddPara();
    para.LineSpacingType = dvlsLineHeightAtLeast;
    para.LineSpacing = 33; // 26 above the baseline, 7 below
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
        Sheet.TextStyles()[i].Size = 12;
    Doc.SetBackend(std::make_shared<TFixedTextBackend>(9, 3, 6)); // 12 pt: 4 above, 9 below
    Doc.AddTab(0, ParaNo);
    Doc.AddNL(QStringLiteral("b"), 0, 0);
    Format(Doc);
    const TDVDrawLineInfo* tab = Doc.DrawItems()[0];
    const TDVDrawLineInfo* next = Doc.DrawItems()[1];
    EXPECT_EQ(tab->Top, 5 + 26 - 4);
    EXPECT_EQ(tab->Height, 13);
    EXPECT_EQ(next->Top, tab->Top + tab->Height);
    const std::string full = Dump(Doc) + " " + std::to_string(Doc.DocumentHeight());
    Doc.FormatParas(1, 1, 0, false);
    EXPECT_EQ(Dump(Doc) + " " + std::to_string(Doc.DocumentHeight()), full);
}

// A picture aligned to the box of a line of a minimum height reaches below it when it is taller:
// the next line starts under the picture, in a full layout and in a partial one alike.
TEST_F(FormatTest, APictureAlignedToAnAtLeastLinePushesTheNextLineDown)
{
    TParaInfo& para = AddPara();
    para.LineSpacingType = dvlsLineHeightAtLeast;
    para.LineSpacing = 17; // 14 above the baseline, 3 below: the line box is 5..22
    struct TCase
    {
        TDVVAlign VAlign;
        int PictureSize; // with its spacing of 1 on each side
        int PictureTop, NextTop;
    };
    const TCase cases[] = {
        // 30 pixels high: the line box grows to 5..35, the next line's text sits 6 below its top.
        {dvvaAbsTop, 28, 5, 35 + 6},
        {dvvaAbsBottom, 28, 5, 35 + 6},
        {dvvaAbsMiddle, 28, 5, 35 + 6},
        // 10 pixels high: inside the line box.
        {dvvaAbsTop, 8, 5, 22 + 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.VAlign)) + " " + std::to_string(c.PictureSize));
        TTestDocument doc(&Sheet);
        doc.AddNL(QStringLiteral("a"), 0, ParaNo);
        doc.AddPictureEx("p", LineGraphic(c.PictureSize, c.PictureSize), -1, c.VAlign);
        doc.AddNL(QStringLiteral("b"), 0, ParaNo);
        doc.Format(false);
        ASSERT_EQ(doc.DrawItems().Count(), 3);
        EXPECT_EQ(doc.DrawItems()[1]->Top, c.PictureTop);
        EXPECT_EQ(doc.DrawItems()[2]->Top, c.NextTop);
        const std::string full = Dump(doc) + " " + std::to_string(doc.DocumentHeight());
        doc.FormatParas(2, 2, 0, false);
        EXPECT_EQ(Dump(doc) + " " + std::to_string(doc.DocumentHeight()), full);
    }
}

