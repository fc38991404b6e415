// List styles: level defaults, equality with fonts and pictures, numbering tests, HTML list tags.
#include "../written.h"
#include "style_fixture.h"

#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>
#include <QByteArray>

using ListStyleTest = StyleTest;

// Checks list levels and list styles built in memory: the defaults of a new level, equality,
// searches in a collection, HTML tags and the text form of a marker font. The tests change levels
// through the references that Levels.Add returns. A list style also carries an identity number,
// which counts in equality unless the caller has it ignored; the searches here find a style in
// spite of a different one. The fixture draws random ids from a counter, so separate lists get
// different identities on each run.
TEST_F(ListStyleTest, NewLevelIsAContinuousBullet)
{
    TDVListInfo list;
    const TDVListLevel& level = list.Levels.Add();
    EXPECT_EQ(level.ListType, dvlstBullet);
    EXPECT_EQ(level.FormatString, QString(QChar(0x00B7)));
    EXPECT_EQ(level.FirstIndent, 10);
    EXPECT_EQ(level.StartFrom, 1);
    EXPECT_EQ(level.Options, TDVListLevelOptions({dvloContinuous, dvloLevelReset}));
    EXPECT_EQ(level.Picture(), nullptr);
    EXPECT_EQ(level.FontIfAssigned(), nullptr);
    EXPECT_EQ(level.GetDisplayName(), "bullet 0/0/10");
    EXPECT_EQ(list.StyleName(), "List Style");

    // With no levels, AllNumbered holds because nothing contradicts it, while HasNumbering needs a
    // numbered level.
    TDVListInfo empty;
    EXPECT_TRUE(empty.AllNumbered());
    EXPECT_FALSE(empty.HasNumbering());
    // The identity is drawn once, never zero.
    const int id = empty.ListID();
    EXPECT_NE(id, 0);
    EXPECT_EQ(empty.ListID(), id);
}

TEST_F(ListStyleTest, LevelEquality)
{
    TDVListLevel a, b;
    b.StartFrom = 5;
    EXPECT_TRUE(a.IsSimpleEqual(b)); // counting start matters only for numbered kinds
    a.ListType = b.ListType = dvlstDecimal;
    EXPECT_FALSE(a.IsSimpleEqual(b));
    b.StartFrom = 1;
    b.Font(); // a default font equals none
    EXPECT_TRUE(a.IsSimpleEqual(b));
    // 8 is already the default size, so the colour is the only real difference here.
    b.Font().SetSize(8);
    b.Font().SetColor(clRed);
    EXPECT_FALSE(a.IsSimpleEqual(b));
    a.Font().SetColor(clRed);
    EXPECT_TRUE(a.IsSimpleEqual(b));

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const TDVBitmapGraphic red(image);
    a.SetPicture(&red);
    EXPECT_TRUE(a.HasPicture());
    EXPECT_TRUE(a.Picture()->Transparent);
    EXPECT_FALSE(a.IsSimpleEqual(b));
    b.Assign(a);
    EXPECT_TRUE(a.IsSimpleEqual(b));
    // Same size and format as the red picture, so comparing dimensions alone would miss the
    // change.
    image.fill(Qt::blue);
    const TDVBitmapGraphic blue(image);
    b.SetPicture(&blue);
    EXPECT_FALSE(a.IsSimpleEqual(b));
    b.SetPicture(nullptr);
    EXPECT_FALSE(b.HasPicture());
}

TEST_F(ListStyleTest, ListIdentityMattersUnlessIgnored)
{
    TDVStyle sheet;
    TDVListInfos& lists = sheet.ListStyles();
    TDVListInfo& a = lists.Add();
    a.Levels.Add().ListType = dvlstDecimal;
    TDVListInfo incoming;
    // Assign copies the content, but a standalone list keeps its own identity; the last argument
    // of IsSimpleEqual decides whether that is ignored.
    incoming.Assign(a);
    EXPECT_NE(incoming.ListID(), a.ListID());
    EXPECT_TRUE(a.IsSimpleEqual(incoming, false, true));
    EXPECT_FALSE(a.IsSimpleEqual(incoming, false, false));
    EXPECT_EQ(lists.FindSuchStyle(incoming, false), 0);
    incoming.OneLevelPreview = true;
    EXPECT_EQ(lists.FindSuchStyle(incoming, false), -1);
    // With true, a style that is not found is appended and its new index returned. The reference
    // from the first Add is used again below, so adding must not move existing elements.
    EXPECT_EQ(lists.FindSuchStyle(incoming, true), 1);
    EXPECT_FALSE(lists[1].Standard());
    EXPECT_EQ(lists.FindStyleWithLevels(a.Levels, "Added", false), 0);
    TDVListLevelCollection bullets;
    bullets.Add();
    EXPECT_EQ(lists.FindStyleWithLevels(bullets, "Added", true), 2);
    EXPECT_EQ(lists[2].StyleName(), "Added");
    EXPECT_TRUE(lists[2].OneLevelPreview);

    // Copying into a collection that allows it keeps the identity.
    lists.DocViewAllowAssignListID = true;
    lists[2].Assign(incoming);
    EXPECT_EQ(lists[2].ListID(), incoming.ListID());
}

TEST_F(ListStyleTest, HTMLListTags)
{
    TDVListInfo list;
    TDVListLevel& first = list.Levels.Add();
    first.ListType = dvlstLowerRoman;
    first.LeftIndent = 24;
    TDVListLevel& second = list.Levels.Add();
    second.LeftIndent = 48;
    second.MarkerIndent = 60;
    struct Case
    {
        const TDVListLevel* Level;
        bool UseCSS;
        QByteArray Open, Close;
    };
    // The second level's margin is relative to the level above: 48 - 24 = 24. Its marker starts
    // right of the left indent, so it goes inside, with 60 - 48 = 12 as text indent. The first
    // level's marker lies left of its text, so it goes outside and the first indent of 10 is used.
    const Case cases[] = {
        {&first, false, "<ol type=\"i\">", "</ol>"},
        {&first, true,
            "<ol type=\"i\" style=\"text-indent: 10px; margin-left: 24px; list-style-position: outside;\">", "</ol>"},
        {&second, true, "<ul style=\"text-indent: 12px; margin-left: 24px; list-style-position: inside;\">",
            "</ul>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written([&](QIODevice& s) { c.Level->HTMLOpenTag(s, c.UseCSS); }), c.Open);
        EXPECT_EQ(Written([&](QIODevice& s) { c.Level->HTMLCloseTag(s, c.UseCSS); }), c.Close);
    }
    first.ListType = dvlstDecimal;
    EXPECT_EQ(Written([&](QIODevice& s) { first.HTMLOpenTag(s, false); }), "<ol>");
    EXPECT_EQ(first.GetHTMLOpenTagForCSS(), "ol");
    EXPECT_EQ(second.GetHTMLOpenTagForCSS(), "ul");
    // Here the margin is the full 48, not reduced by the level above. Where the marker hangs left
    // of the text, the indent is 0 - 24 = -24 and the padding takes the 24.
    EXPECT_EQ(second.GetIndentCSSForTextVersion(), "text-indent: 12px; margin-left: 48px;");
    EXPECT_EQ(first.GetIndentCSSForTextVersion(), "text-indent: -24px; padding-left: 24px; margin-left: 0px;");
    EXPECT_TRUE(list.HasNumbering());
    EXPECT_FALSE(list.AllNumbered());
}

TEST_F(ListStyleTest, MarkerFontText)
{
    TDVMarkerFont font;
    EXPECT_TRUE(font.IsDefault());
    font.SetName("Wingdings");
    font.SetStyle({TFontStyle::fsBold, TFontStyle::fsStrikeOut});
    font.SetColor(clRed);
    font.SetCharset(2);
    font.Pitch = 2;
    // The second field is a height: 8 points at the fixture's 96 pixels per inch are 8 * 96 / 72,
    // rounded to 11, and negative as in Windows font heights.
    EXPECT_EQ(font.ToIniText(), "Wingdings,-11,BS,2,clRed,2");
    TDVMarkerFont read;
    read.FromIniText(font.ToIniText());
    EXPECT_TRUE(read.IsEqual(font));
    EXPECT_EQ(read.Pitch, 2);
    read.SetColor(RGBColor(1, 2, 3));
    TDVMarkerFont again;
    again.FromIniText(read.ToIniText());
    EXPECT_EQ(again.Color(), RGBColor(1, 2, 3));
    // Fields beyond the text keep what the font had; bad numbers are ignored.
    TDVMarkerFont partial;
    partial.FromIniText("Symbol,x,ib");
    EXPECT_EQ(partial.Name(), "Symbol");
    EXPECT_EQ(partial.Size(), 8);
    EXPECT_EQ(partial.Style(), TFontStyles({TFontStyle::fsBold, TFontStyle::fsItalic}));
}
