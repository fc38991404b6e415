/*
 * Paints small formatted documents into white images and checks the result, either as colour
 * letters read from single pixels or as logs of the text runs, page breaks, checkpoints and word
 * marks drawn. A test fills Doc and calls Format before painting, because painting works from the
 * draw items that Format lays out, and Item(n) reads the same ones. Tests that paint several times
 * reset the selection, options, log or recorded runs they depend on. Characters are 10 pixels wide
 * and the first line starts at 5, so expected positions can be worked out by hand.
 */
#include "paint_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/items/word_painters.h"
#include "richtext/view/format/soft_page_breaks.h"

namespace {

std::unique_ptr<TDVGraphic> PainterGraphic(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return std::make_unique<TDVBitmapGraphic>(image);
}

} // namespace

// Sets selection, complete-selection state and focus again for each case, so none inherits from
// the one before. Text offsets are 1-based and sit before a character: 2 to 5 takes in characters
// 2, 3 and 4 of "abcde" and gives TSSST, and 6 is the place after the last one.
TEST_F(PaintTest, TextSelectionColoursExactlyTheSelectedCharacters)
{
    Doc.AddNL(QStringLiteral("abcde"), 0, 0);
    Doc.Format(false);
    struct TCase
    {
        const char* Name;
        TDVDrawSelection Selection;
        bool Completely;
        bool Focused;
        bool Print;
        const char* Expected;
    };
    // Selections are written as start item, end item, start offset, end offset. A backwards range
    // selects the same characters as a forward one. Complete selection needs no range, hence the
    // -1 items, and print mode drops even a selection of the whole text.
    const TCase cases[] = {
        {"none", {-1, -1, 0, 0}, false, true, false, "TTTTT"},
        {"whole draw item", {0, 0, 1, 6}, false, true, false, "SSSSS"},
        {"offsets 2 to 5", {0, 0, 2, 5}, false, true, false, "TSSST"},
        {"backwards", {0, 0, 5, 2}, false, true, false, "TSSST"},
        {"empty", {0, 0, 3, 3}, false, true, false, "TTTTT"},
        {"to the end", {0, 0, 4, 6}, false, true, false, "TTTSS"},
        {"not focused", {0, 0, 2, 5}, false, false, false, "TIIIT"},
        {"completely selected", {-1, -1, 0, 0}, true, true, false, "SSSSS"},
        {"print mode", {0, 0, 1, 6}, false, true, true, "TTTTT"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.SetSelection(c.Selection);
        Doc.State.Set(dvstCompletelySelected, c.Completely);
        Doc.Focused = c.Focused;
        TPaintFlags flags;
        flags.PrintMode = c.Print;
        const QImage image = Paint({}, flags);
        EXPECT_EQ(Cells(image, Item(0).Left, Item(0).Top + 5, 5), c.Expected);
    }
}

TEST_F(PaintTest, SelectionByLinesFillsTheLineWithItsSpacingsAndOnePixelBeyondTheText)
{
    TParaInfo& para = Sheet.ParaStyles().Add();
    para.SpaceBefore = 4;
    para.SpaceAfter = 6;
    const int paraNo = Sheet.ParaStyles().Count() - 1;
    Doc.AddNL(QStringLiteral("abc"), 0, paraNo);
    Doc.Format(false);
    const TDVDrawLineInfo& d = Item(0);
    Select(0, 1, 0, 4);

    // The comparison case: here the fill stops at the text box, so the pixel to its left and the
    // space before it stay white.
    Sheet.SelectionStyle = dvssItems;
    QImage image = Paint();
    EXPECT_EQ(At(image, d.Left - 1, d.Top + 5), '.');
    EXPECT_EQ(At(image, d.Left + 5, d.Top - 2), '.');

    Sheet.SelectionStyle = dvssLines;
    image = Paint();
    // Columns: one pixel left of the text, the first character, one pixel right of the text, and
    // one more on each side; rows: the space before, the text, the space after, and beyond each.
    const int xs[] = {d.Left - 2, d.Left - 1, d.Left + 5, d.Left + d.Width, d.Left + d.Width + 1};
    // With 4 pixels of space before, the fill begins at Top - 4 and leaves Top - 5 white; with 6
    // after, its last row is Top + Height + 5. The text row reads .sSs. because its middle column
    // hits a selected character and the columns beside it only the fill.
    const int ys[] = {d.Top - 5, d.Top - 4, d.Top + 5, d.Top + d.Height + 5, d.Top + d.Height + 6};
    std::string rows;
    for (int y : ys) {
        for (int x : xs)
            rows += At(image, x, y);
        rows += '|';
    }
    EXPECT_EQ(rows, ".....|.sss.|.sSs.|.sss.|.....|");
}

TEST_F(PaintTest, SelectionByLinesLeavesListMarkersAlone)
{
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.LeftIndent = 40;
    level.MarkerIndent = 0;
    level.Font().SetSize(8);
    TParaInfo& para = Sheet.ParaStyles().Add();
    para.SpaceBefore = 4;
    const int paraNo = Sheet.ParaStyles().Count() - 1;
    Doc.AddNL(QStringLiteral("abc"), 0, paraNo);
    // Puts a marker item in front of the text, which moves the text to draw item 1. The two
    // assertions below stop the test if that layout does not hold, since the pixel checks rely on
    // it.
    Doc.SetListMarkerInfo(0, Sheet.ListStyles().Count() - 1, 0, 1, paraNo, false);
    Doc.Format(false);
    ASSERT_EQ(Doc.DrawItems().Count(), 2);
    ASSERT_EQ(Doc.GetItem(Item(0).ItemNo)->StyleNo, dvsListMarker);
    Sheet.SelectionStyle = dvssLines;
    // The selection starts before the marker, so the white space above the marker is not white
    // merely because it is unselected.
    Select(0, 0, 1, 4);
    const QImage image = Paint();
    // In the space before the line: the marker's part stays white, the text's is filled.
    EXPECT_EQ(At(image, Item(0).Left + 2, Item(0).Top - 2), '.');
    EXPECT_EQ(At(image, Item(1).Left + 5, Item(1).Top - 2), 's');
}

// A non-text item has position 0 before it and 1 after it. It counts as selected when the
// selection begins no later than its 0 and ends no earlier than its 1.
TEST_F(PaintTest, NonTextItemIsSelectedOnlyWhenTheSelectionCoversIt)
{
    Doc.AddNL(QStringLiteral("ab"), 0, 0);
    Doc.AddPictureEx("p", PainterGraphic(8, 8), -1, dvvaBaseline);
    Doc.AddNL(QStringLiteral("cd"), 0, -1);
    Doc.Format(false);
    ASSERT_EQ(Doc.DrawItems().Count(), 3);
    struct TCase
    {
        TDVDrawSelection Selection;
        bool Selected;
    };
    const TCase cases[] = {
        {{0, 2, 3, 1}, true},  // from the end of "ab" to the start of "cd"
        {{1, 1, 0, 1}, true},  // the picture alone
        {{1, 2, 1, 2}, false}, // starts after it
        {{0, 1, 1, 0}, false}, // ends before it
    };
    const TDVDrawLineInfo& d = Item(1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Selection.StartNo << ":" << c.Selection.StartOffs << "-"
                                        << c.Selection.EndNo << ":" << c.Selection.EndOffs);
        Doc.SetSelection(c.Selection);
        const QImage image = Paint();
        // The picture is white, so red in its box or in the one-pixel ring around it comes from
        // the selection. Searching the whole area keeps the test independent of where the mark is
        // drawn.
        bool red = false;
        for (int x = d.Left - 1; x <= d.Left + d.Width; ++x)
            for (int y = d.Top - 1; y <= d.Top + d.Height; ++y)
                red = red || At(image, x, y) == 's';
        EXPECT_EQ(red, c.Selected);
    }
}

TEST_F(PaintTest, StrictEdgesLeaveOutLinesCutByTheClip)
{
    Doc.AddNL(QStringLiteral("aaa"), 0, 0);
    Doc.AddNL(QStringLiteral("bbb"), 0, 0);
    Doc.AddNL(QStringLiteral("ccc"), 0, 0);
    Doc.Format(false);
    // Lines are 10 high, so they take rows 5 to 14, 15 to 24 and 25 to 34; the clip and the sample
    // rows rest on that.
    ASSERT_EQ(Item(1).Top, 15);
    // The clip shows y 10 .. 29: the first line is cut at the top, the third at the bottom.
    const QRect clip(0, 10, Doc.AreaWidth, 20);
    struct TCase
    {
        bool StrictTop;
        bool StrictBottom;
        const char* Expected;
    };
    const TCase cases[] = {{false, false, "TTT"}, {true, false, ".TT"}, {false, true, "TT."}, {true, true, ".T."}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.StrictTop << c.StrictBottom);
        TPaintFlags flags;
        flags.StrictTop = c.StrictTop;
        flags.StrictBottom = c.StrictBottom;
        const QImage image = Paint(clip, flags);
        std::string lines;
        // One row from the visible part of each line. The image starts at the clip's top, so
        // document row 22 is image row 12.
        for (int y : {12, 22, 27})
            lines += At(image, 10, y - clip.top());
        EXPECT_EQ(lines, c.Expected);
    }
}

// Guards the choice of the first draw item to paint. "ab" and "cd" share the line that the clip
// cuts, and starting at "cd" would leave the left half of that line blank.
TEST_F(PaintTest, ClipStartingInsideTheFirstLinePaintsAllItsItems)
{
    Doc.AddNL(QStringLiteral("ab"), 0, 0);
    Doc.AddNL(QStringLiteral("cd"), 0, -1);
    Doc.AddNL(QStringLiteral("ef"), 0, 0);
    Doc.Format(false);
    ASSERT_EQ(Doc.DrawItems().Count(), 3);
    const QRect clip(0, 8, Doc.AreaWidth, 20);
    const QImage image = Paint(clip);
    EXPECT_EQ(Cells(image, Item(0).Left, 2, 4), "TTTT");
    EXPECT_EQ(Cells(image, Item(2).Left, Item(2).Top + 2 - clip.top(), 2), "TT");
}

TEST_F(PaintTest, ParagraphMarksFollowParagraphsAndLineBreaks)
{
    const int symbol = Sheet.AddTextStyle();
    // The last paragraph uses a symbol font, yet its mark is expected in Arial. Such a font shows
    // pictures in place of ordinary characters, so the mark must not take over the font of the
    // text.
    Sheet.TextStyles()[symbol].FontName = QStringLiteral("Wingdings");
    Sheet.TextStyles()[symbol].Size = 8;
    Doc.AddNL(QStringLiteral("ab"), 0, 0);
    Doc.AddNL(QStringLiteral("cd"), 0, -1);
    // Makes "cd" start a new line within the same paragraph, so the line of "ab" ends with a break
    // mark instead of a paragraph mark.
    Doc.GetItem(1)->SetBR(true);
    Doc.AddNL(QStringLiteral("ef"), symbol, 0);
    Doc.Options.Include(dvoShowSpecialCharacters);
    Doc.Format(false);
    ASSERT_EQ(Doc.DrawItems().Count(), 3);

    // Picks the two kinds of mark out of the recorded runs and then empties Runs, so each call
    // reports only what was painted since the last one.
    const auto marks = [&] {
        std::vector<std::string> found;
        for (const TRecordingBackend::TRun& run : Backend->Runs)
            if (run.Text == QString(QChar(0x00B6)) || run.Text == QString(QChar(0x21B5)))
                found.push_back((run.Text == QString(QChar(0x00B6)) ? "P " : "BR ") + run.FontName.toStdString()
                    + " " + std::to_string(run.TopLeft.x()) + "," + std::to_string(run.TopLeft.y()));
        Backend->Runs.clear();
        return found;
    };
    Backend->Runs.clear();
    Paint();
    const TDVDrawLineInfo& ab = Item(0);
    const TDVDrawLineInfo& cd = Item(1);
    const TDVDrawLineInfo& ef = Item(2);
    const auto at = [](const TDVDrawLineInfo& d) {
        return std::to_string(d.Left + d.Width) + "," + std::to_string(d.Top);
    };
    EXPECT_EQ(marks(), (std::vector<std::string>{"BR Arial " + at(ab), "P Arial " + at(cd), "P Arial " + at(ef)}));

    TPaintFlags print;
    print.PrintMode = true;
    Paint({}, print);
    EXPECT_TRUE(marks().empty());
}

TEST_F(PaintTest, ParagraphBackgroundFillsTheParagraphWidth)
{
    TParaInfo& para = Sheet.ParaStyles().Add();
    para.Background.Color = clAqua;
    const int paraNo = Sheet.ParaStyles().Count() - 1;
    Doc.AddNL(QStringLiteral("ab"), 0, paraNo);
    Doc.AddNL(QStringLiteral("cd"), 0, 0);
    Doc.Format(false);
    const QImage image = Paint();
    // The first two cells are text, the next two the paragraph colour beside it. The point 100
    // pixels along shows that the fill does not end with the text.
    EXPECT_EQ(Cells(image, Item(0).Left, Item(0).Top + 5, 4), "TTyy");
    EXPECT_EQ(std::string(1, At(image, Item(0).Left + 100, Item(0).Top + 5)), "y");
    // The background's right edge is drawn too.
    EXPECT_EQ(std::string(1, At(image, Doc.AreaWidth - Doc.Margin, Item(0).Top + 5)), "y");
    EXPECT_EQ(std::string(1, At(image, Doc.AreaWidth - Doc.Margin + 1, Item(0).Top + 5)), ".");
    EXPECT_EQ(Cells(image, Item(1).Left, Item(1).Top + 5, 4), "TT..");
}

// Between a text change and the next Format, a draw item still holds the offsets of the old text,
// here five characters where one is left. Such an item is skipped as a whole, selection included,
// so even the remaining "d" does not appear. The untouched first item is painted as usual.
TEST_F(PaintTest, DrawItemsOfChangedTextAreNotPaintedBeforeTheNextFormat)
{
    Doc.AddNL(QStringLiteral("abc"), 0, 0);
    Doc.AddNL(QStringLiteral("defgh"), 0, 0);
    Doc.Format(false);
    Select(0, 1, 1, 6);
    // The second item lost characters that its draw item still shows.
    Doc.SetItemText(1, QStringLiteral("d"));
    const QImage image = Paint();
    EXPECT_EQ(Cells(image, Item(0).Left, Item(0).Top + 5, 3), "SSS");
    EXPECT_EQ(Cells(image, Item(1).Left, Item(1).Top + 5, 5), ".....");
}

TEST_F(PaintTest, RightToLeftParagraphIsPaintedInVisualOrder)
{
    // "a" (10 px), a space (5 px) and gimel (20 px): the paragraph's direction orders the two runs.
    Backend->SetCharWidth(QChar(0x05D2), 20);
    TParaInfo& rtl = Sheet.ParaStyles().Add();
    rtl.BiDiMode = dvbdRightToLeft;
    const int rtlNo = Sheet.ParaStyles().Count() - 1;
    Doc.AddNL(QString::fromUtf8("a ג"), 0, rtlNo);
    Doc.AddNL(QString::fromUtf8("a ג"), 0, 0);
    Doc.Format(false);
    ASSERT_EQ(Doc.DrawItems().Count(), 2);
    const QImage image = Paint();
    // The sample points tell the two orders apart. Right to left, the gimel takes 0 to 19, the
    // space 20 to 24 and the "a" 25 to 34, so only 22 is white. Left to right, the "a" takes 0 to
    // 9, the space 10 to 14 and the gimel 15 to 34, so only 12 is.
    const auto row = [&](const TDVDrawLineInfo& d) {
        std::string s;
        for (int x : {2, 12, 22, 30})
            s += At(image, d.Left + x, d.Top + 5);
        return s;
    };
    // Right to left: the gimel at the left, then the space and the "a".
    EXPECT_EQ(row(Item(0)), "TT.T");
    EXPECT_EQ(row(Item(1)), "T.TT");
}

namespace {

// Records where it was asked to mark a word.
class TRecordingPainter : public TDVWordPainter
{
public:
    TRecordingPainter(int StartOffs, int Length, std::vector<std::string>& Log)
        : TDVWordPainter(StartOffs, Length)
        , FLog(Log)
    {
    }
    // Logs left, top, width and height and draws nothing. The log is held by reference, so it has
    // to be alive whenever this is called.
    void Draw(TCanvas&, TDVDrawLineInfo*, const TDVStyle&, const QRect& r, int) override
    {
        FLog.push_back("word " + std::to_string(r.left()) + " " + std::to_string(r.top()) + " "
            + std::to_string(r.width()) + " " + std::to_string(r.height()));
    }

private:
    std::vector<std::string>& FLog;
};

} // namespace

TEST_F(PaintTest, PageBreaksCheckpointsAndWordMarksFollowTheOptions)
{
    std::vector<std::string> log;
    // The two handlers and the word painter write to one log, so it checks the order of drawing as
    // well as the positions.
    Sheet.OnDrawPageBreak = [&](TDVStyle&, TCanvas&, int Y, int, TDVPageBreakType Type, QObject*, bool& DoDefault) {
        log.push_back((Type == dvpbPageBreak ? "break " : "soft break ") + std::to_string(Y));
        DoDefault = false;
    };
    Sheet.OnDrawCheckpoint = [&](TDVStyle&, TCanvas&, int X, int Y, int ItemNo, int, bool RaiseEvent, QObject*,
                                 bool& DoDefault) {
        log.push_back("cp " + std::to_string(X) + " " + std::to_string(Y) + " " + std::to_string(ItemNo) + " "
            + std::to_string(RaiseEvent));
        DoDefault = false;
    };
    Doc.AddNL(QStringLiteral("aaaa"), 0, 0);
    // Added before "bbb", so it is reported with item number 1. The checkpoint named "end" has no
    // item after it and is reported with -1 for X and item number, at 25, the bottom of the last
    // line.
    Doc.AddNamedCheckpointExTag(QStringLiteral("cp"), true, 0);
    Doc.AddNL(QStringLiteral("bbb"), 0, 0);
    Doc.GetItem(1)->SetPageBreakBefore(true);
    Doc.AddNamedCheckpointExTag(QStringLiteral("end"), false, 0);
    Doc.GetItem(0)->WordPaintList = std::make_unique<TDVWordPainterList>();
    Doc.GetItem(0)->WordPaintList->Add(std::make_unique<TRecordingPainter>(2, 2, log));
    Doc.Format(false);
    ASSERT_EQ(Item(1).Top, 15);
    ASSERT_EQ(Doc.DocumentHeight(), 30);

    struct TCase
    {
        bool Show;
        bool Print;
        std::vector<std::string> Expected;
    };
    // The break sits one pixel above its line, 15 - 1. The word mark starts at character 2 and
    // covers two: left 5 + 10 = 15, width 20. Print mode keeps the break but drops checkpoints and
    // word marks, and the word mark does not depend on the two options.
    const TCase cases[] = {
        {true, false, {"break 14", "cp 5 15 1 1", "word 15 5 20 10", "cp -1 25 -1 0"}},
        {true, true, {"break 14"}},
        {false, false, {"word 15 5 20 10"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Show << c.Print);
        Doc.Options.Set(dvoShowPageBreaks, c.Show);
        Doc.Options.Set(dvoShowCheckpoints, c.Show);
        log.clear();
        TPaintFlags flags;
        flags.PrintMode = c.Print;
        Paint({}, flags);
        EXPECT_EQ(log, c.Expected);
    }
}

namespace {

// A print job whose page N begins at item N - 1 - Shift (ExtraData -1: at its line) or at a point
// inside it.
class TPagesAtItems : public IDVPrintLayout
{
public:
    TPagesAtItems(int APages, int AShift, int AExtraData) : Pages(APages), Shift(AShift), ExtraData(AExtraData) { }
    int Pages;
    int Shift;
    int ExtraData;
    int PageCount() const override { return Pages; }
    bool IsComplexSoftPageBreak(int) const override { return false; }
    void AssignComplexSoftPageBreakToItem(int, TCustomDVFormattedData&) override { }
    // Page 2 begins at item 1 when Shift is 0 and at item 0 when Shift is 1. The offset is a
    // constant 1, so the cases vary only the item and the extra value.
    void GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& Extra) const override
    {
        ItemNo = PageNo - 1 - Shift;
        OffsetInItem = 1;
        Extra = ExtraData;
    }
};

} // namespace

TEST_F(PaintTest, SoftPageBreaksAreDrawnAtTheLineTheirPageBeginsWith)
{
    std::vector<std::string> log;
    Sheet.OnDrawPageBreak = [&](TDVStyle&, TCanvas&, int Y, int, TDVPageBreakType Type, QObject*, bool& DoDefault) {
        log.push_back((Type == dvpbPageBreak ? "break " : "soft break ") + std::to_string(Y));
        DoDefault = false;
    };
    for (const char* text : {"aaaa", "bbb", "cc"})
        Doc.AddNL(QString::fromLatin1(text), 0, 0);
    Doc.Format(false);
    ASSERT_EQ(Item(1).Top, 15);
    ASSERT_EQ(Item(2).Top, 25);

    struct TCase
    {
        int Pages;
        int Shift;
        int ExtraData;
        bool Show;
        std::vector<std::string> Expected;
    };
    // A break's position is the item's top, plus the extra value unless that is -1, minus 1: 15 +
    // 3 - 1 = 17 for the second line and 5 + 3 - 1 = 7 for the first.
    const TCase cases[] = {
        // Pages 2 and 3 begin with the second and third lines; the first page has no break.
        {3, 0, -1, true, {"soft break 14", "soft break 24"}},
        {3, 0, -1, false, {}},
        // A break inside an item's own layout sits its offset below the draw item's top.
        {2, 0, 3, true, {"soft break 17"}},
        // A page beginning at the very first line is no break, unless it begins inside the item.
        {2, 1, -1, true, {}},
        {2, 1, 3, true, {"soft break 7"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pages << " " << c.Shift << " " << c.ExtraData << " " << c.Show);
        Doc.Options.Set(dvoShowPageBreaks, c.Show);
        TPagesAtItems layout(c.Pages, c.Shift, c.ExtraData);
        // Replaces the breaks of the case before, so the third case expects one entry and not
        // three. The breaks are assigned in the hidden case too, which leaves the option as the
        // reason for its empty log.
        Doc.AssignSoftPageBreaks(layout);
        log.clear();
        Paint({}, {});
        EXPECT_EQ(log, c.Expected);
    }
}

TEST_F(PaintTest, AStripPaintedAloneShowsWhatTheWholePaintShowsThereAndDrawsOnlyTheTextNearIt)
{
    // Short lines and one long one, in both directions, with styles, a picture, a break across the
    // width, a paragraph background, the paragraph marks shown and a selection over several items.
    Backend->SetCharWidth(QChar(0x05D2), 20);
    TParaInfo& rtl = Sheet.ParaStyles().Add();
    rtl.BiDiMode = dvbdRightToLeft;
    const int rtlNo = Sheet.ParaStyles().Count() - 1;
    TParaInfo& shaded = Sheet.ParaStyles().Add();
    shaded.Background.Color = clAqua;
    const int shadedNo = Sheet.ParaStyles().Count() - 1;
    Sheet.TextStyles()[1].Style = TFontStyles{TFontStyle::fsItalic};
    Doc.AddNL(QStringLiteral("ab cd"), 0, 0);
    Doc.AddNL(QStringLiteral("ef"), 1, -1);
    Doc.AddPictureEx("p", PainterGraphic(8, 8), -1, dvvaBaseline);
    Doc.AddNL(QString::fromUtf8("a ג b"), 0, rtlNo);
    Doc.AddBreak();
    Doc.AddNL(QStringLiteral("gh"), 0, shadedNo);
    Doc.AddNL(QString(18, QLatin1Char('w')), 0, 0);
    Doc.AddNL(QStringLiteral("ij"), 1, 0);
    Doc.Options.Include(dvoShowSpecialCharacters);
    Doc.Format(false);
    // Runs from the "b" of the first item, across the picture and the right-to-left line, to just
    // after the "g", so strips meet both selected and unselected text.
    Select(0, 2, 5, 2);
    const int height = Doc.DocumentHeight();
    const QImage whole = Paint(QRect(0, 0, Doc.AreaWidth, height));
    // The widths lie below and above the 10 pixels of a character, and the strip moves one pixel
    // at a time, so its edges fall inside characters as well as between them.
    for (const int width : {1, 3, 12})
        for (int x = 0; x + width <= Doc.AreaWidth; ++x) {
            const QImage strip = Paint(QRect(x, 0, width, height));
            ASSERT_EQ(strip, whole.copy(x, 0, width, height)) << "a strip " << width << " wide at " << x;
        }

    // A strip at the right edge, which only the long line reaches of the left-to-right ones, draws
    // that line's text; the short lines' text lies wholly to its left and is not drawn.
    Backend->Runs.clear();
    // Covers x 188 to 190. The long line's 18 characters take 180 of the 200 pixels and so come
    // close to it. The right-to-left line is left out of the checks below because its text sits at
    // this edge too.
    Paint(QRect(Doc.AreaWidth - 12, 0, 3, height));
    QStringList drawn;
    for (const TRecordingBackend::TRun& run : Backend->Runs)
        drawn.append(run.Text);
    EXPECT_TRUE(drawn.contains(QString(18, QLatin1Char('w')))) << drawn.join(QLatin1Char('|')).toStdString();
    for (const char* shortLine : {"ab cd", "ef", "gh", "ij"})
        EXPECT_FALSE(drawn.contains(QString::fromLatin1(shortLine))) << shortLine;

    // A clip region of a strip at the right edge and a band across the last line (what a sideways
    // scroll uncovers and the line a key changed): within it the pixels of the whole paint; the
    // short lines above the band, between the two, are not drawn.
    const TDVDrawLineInfo& lastLine = Item(Doc.DrawItems().Count() - 1);
    // The bounding rectangle of this region is the whole area, so a painter that went by the
    // rectangle alone would draw the short lines as well. The check that they are missing shows
    // that the canvas's clip region counts.
    const QRegion region = QRegion(Doc.AreaWidth - 12, 0, 3, height) + QRegion(0, lastLine.Top, Doc.AreaWidth, lastLine.Height);
    QImage clipped(whole.size(), QImage::Format_ARGB32);
    clipped.fill(Qt::white);
    Backend->Runs.clear();
    {
        TCanvas canvas(&clipped);
        canvas.SetTextBackend(Doc.Backend);
        canvas.SetClipRegion(region);
        Doc.PaintTo(canvas, region.boundingRect(), false, false, false, false, 0, 0);
    }
    const QRect bounds = region.boundingRect();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < Doc.AreaWidth; ++x) {
            if (region.contains(QPoint(x, y))) {
                // Pixels outside the region are not compared. Subtracting the bounds maps a
                // document point to the image, whose origin is the top left of the painted
                // rectangle.
                ASSERT_EQ(clipped.pixel(x - bounds.left(), y - bounds.top()), whole.pixel(x, y)) << x << "," << y;
            }
        }
    drawn.clear();
    for (const TRecordingBackend::TRun& run : Backend->Runs)
        drawn.append(run.Text);
    EXPECT_TRUE(drawn.contains(QString(18, QLatin1Char('w')))) << drawn.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("ij"))) << drawn.join(QLatin1Char('|')).toStdString();
    for (const char* shortLine : {"ab cd", "ef", "gh"})
        EXPECT_FALSE(drawn.contains(QString::fromLatin1(shortLine))) << shortLine;
}
