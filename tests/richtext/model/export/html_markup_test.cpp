// Pages a reader takes as they stand: font tags nested inside paragraphs whatever style 0 is, lists holding only items, list numbers in XHTML, one code page for the whole page, no control characters, distinct anchor names.
#include "html_fixture.h"

#include "richtext/model/text/unicode_text.h"

#include <algorithm>

namespace {

constexpr THTMLVariant Variants[] = {THTMLVariant::Plain, THTMLVariant::Classes, THTMLVariant::Inline};

class HTMLMarkupTest : public HTMLExportTest
{
protected:
    // A whole page, read back by the HTML parser (in Save) and, in XHTML, by the XML parser.
    QByteArray Page(THTMLVariant Variant, TDVSaveOptions Options, const QString& Title = QStringLiteral("T"))
    {
        const THTMLSaved saved = Save(Variant, Options, Title);
        EXPECT_TRUE(saved.Result);
        if (Options.Contains(dvsoXHTML))
            DVCheckXML(saved.Bytes);
        return saved.Bytes;
    }
    // The body part alone.
    QByteArray Body(THTMLVariant Variant, TDVSaveOptions Options)
    {
        return Save(Variant, Options + dvsoMiddleOnly).Bytes;
    }
    // Adds a list style of the given level types (numbered levels "%n:s.") and answers its number.
    int AddList(std::initializer_list<TDVListType> Types)
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        int indent = 0;
        for (const TDVListType type : Types) {
            TDVListLevel& level = list.Levels.Add();
            level.ListType = type;
            level.FormatString = type == dvlstBullet ? QStringLiteral("\xB7") : "%" + QString::number(list.Levels.Count() - 1) + ":s.";
            indent += 24;
            level.LeftIndent = indent;
            level.MarkerIndent = indent - 24;
            level.FirstIndent = 0;
        }
        return Sheet.ListStyles().Count() - 1;
    }
    void ListPara(int ListNo, int Level, const QString& Text, bool Reset = false, int StartFrom = 1)
    {
        Doc.SetListMarkerInfo(-1, ListNo, Level, StartFrom, 0, Reset);
        Doc.AddNL(Text, 0, -1);
    }
};

} // namespace

// Text style 0 bold, italic, underlined and struck out: the page carries only style 0's font around
// its paragraphs, and every run opens and closes its own style tags inside its paragraph; under
// dvsoDefault0Style (style 0 is the page's default) style 0's runs have no tags and the others only
// add theirs.
TEST_F(HTMLMarkupTest, FontTagsNestInsideParagraphsWhenStyleZeroHasStyleTags)
{
    Sheet.TextStyles()[0].Style =
        TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
    Doc.AddNL("zero", 0, 0);
    Doc.AddNL("three", 3, -1);
    Doc.AddNL("bold", 1, 1);
    const struct
    {
        TDVSaveOptions Options;
        QByteArray Body;
    } cases[] = {
        {{},
            "<font size=2 color=\"#000000\" face=\"Arial\">\r\n<div><b><i><u><s>zero</s></u></i></b>"
            "<font size=3 color=\"#ff0000\" face=\"Times New Roman\"><i>three</i></font></div>\r\n"
            "<div align=center><b>bold</b></div>\r\n</font>\r\n"},
        {{dvsoDefault0Style},
            "<div>zero<font size=3 color=\"#ff0000\" face=\"Times New Roman\">three</font></div>\r\n"
            "<div align=center>bold</div>\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Body(THTMLVariant::Plain, c.Options).toStdString(), c.Body.toStdString());
        for (const TDVSaveOptions more : {TDVSaveOptions{}, TDVSaveOptions{dvsoXHTML}, TDVSaveOptions{dvsoMarkersAsText}})
            Page(THTMLVariant::Plain, c.Options + more);
    }
}

// A list level deeper than the open one opens inside an item of the level above: the open item, or
// an item without a marker when none is open (the first marker of a list on a deep level, a marker
// after a horizontal line). Numbered and bulleted levels mixed; every page read by the parsers.
TEST_F(HTMLMarkupTest, ListLevelsOpenInsideItemsOfTheLevelAbove)
{
    const int list = AddList({dvlstDecimal, dvlstBullet, dvlstDecimal});
    ListPara(list, 2, "deep");
    ListPara(list, 0, "one");
    ListPara(list, 1, "dot");
    Doc.AddBreakEx(1, dvbsLine, clRed);
    ListPara(list, 2, "after line");
    ListPara(list, 0, "two");
    Doc.AddNL("end", 0, 0);
    const QByteArray holder = "<li style=\"list-style-type: none\">";
    EXPECT_EQ(Body(THTMLVariant::Plain, {dvsoDefault0Style}).toStdString(),
        ("<ol>\r\n" + holder + "<ul>\r\n" + holder + "<ol>\r\n<li value=1>deep</li>\r\n</ol>\r\n</li>\r\n</ul>\r\n"
            "</li>\r\n<li value=2>one\r\n<ul>\r\n<li>dot</li>\r\n<hr noshade size=1 color=\"#ff0000\">\r\n"
            + holder + "<ol>\r\n<li value=1>after line</li>\r\n</ol>\r\n</li>\r\n</ul>\r\n</li>\r\n"
            "<li value=3>two</li>\r\n</ol>\r\n<div>end</div>\r\n")
            .toStdString());
    for (const THTMLVariant variant : Variants)
        for (const TDVSaveOptions options : {TDVSaveOptions{}, TDVSaveOptions{dvsoXHTML}})
            Page(variant, options);
}

// A restarted numbered list keeps its numbers in XHTML too, in quotes.
TEST_F(HTMLMarkupTest, XHTMLListItemsKeepTheirNumbers)
{
    const int list = AddList({dvlstLowerAlpha});
    ListPara(list, 0, "e", true, 5);
    ListPara(list, 0, "f");
    for (const THTMLVariant variant : Variants) {
        SCOPED_TRACE(int(variant));
        const QByteArray page = Page(variant, {dvsoXHTML});
        EXPECT_TRUE(page.contains("<li value=\"5\"")) << page.toStdString();
        EXPECT_TRUE(page.contains("<li value=\"6\"")) << page.toStdString();
    }
}

// An 8-bit page is written in the style sheet's default code page and says so, whatever the charset
// of text style 0: 8-bit text of another code page is converted into it, with references for the
// characters it lacks, as Unicode text, the title and the anchor names have them.
TEST_F(HTMLMarkupTest, EightBitPagesAreInOneDeclaredCodePage)
{
    Sheet.TextStyles()[0].Charset = 0;
    const auto ansiStyle = [&](int Charset) {
        TFontInfo& style = Sheet.TextStyles().Add();
        style.Assign(Sheet.TextStyles()[0]);
        style.Unicode = false;
        style.Charset = Charset;
        return Sheet.TextStyles().Count() - 1;
    };
    const int greek = ansiStyle(161);
    const int cyrillic = ansiStyle(204);
    Doc.AddNamedCheckpointExTag(QString::fromUtf8("Якорь α"), false, 0);
    Doc.AddNL(QString::fromUtf8("Юникод"), 0, 0);
    Doc.AddNL(QString::fromUtf8("Ελλάδα"), greek, 0);
    Doc.AddNL(QString::fromUtf8("Кириллица"), cyrillic, 0);
    const QByteArray cp1251 = DVUnicodeTo8Bit(QString::fromUtf8("Кириллица"), false, 1251);
    for (const THTMLVariant variant : Variants)
        for (const TDVSaveOptions options : {TDVSaveOptions{dvsoUseCheckpointsNames}, TDVSaveOptions{dvsoUseCheckpointsNames, dvsoXHTML}}) {
            SCOPED_TRACE(int(variant));
            const QByteArray page = Page(variant, options, QString::fromUtf8("Заголовок α"));
            EXPECT_TRUE(page.contains("charset=Windows-1251")) << page.toStdString();
            EXPECT_FALSE(page.contains("1252"));
            EXPECT_TRUE(page.contains("&#917;&#955;&#955;&#940;&#948;&#945;")) << page.toStdString();
            EXPECT_TRUE(page.contains(cp1251));
            EXPECT_TRUE(page.contains(DVUnicodeTo8Bit(QString::fromUtf8("Заголовок "), false, 1251) + "&#945;"));
            if (const std::optional<THTMLParsed> parsed = DVParseHTML(page)) {
                EXPECT_EQ(parsed->Title, QString::fromUtf8("Заголовок α"));
                EXPECT_TRUE(parsed->Attributes.contains(QString::fromUtf8("a@name=Якорь α")));
            }
        }
    // A default code page a page cannot name: ASCII, everything else as references.
    Sheet.DefCodePage = 37;
    const QByteArray page = Page(THTMLVariant::Plain, {});
    EXPECT_TRUE(page.contains("charset=US-ASCII"));
    EXPECT_TRUE(std::all_of(page.cbegin(), page.cend(), [](char c) { return uchar(c) < 0x80; }));
}

// Control characters of texts (other than tab, line feed and carriage return) are left out of
// every page, in UTF-8 and in a code page, in the text, the title, hints and anchor names.
TEST_F(HTMLMarkupTest, ControlCharactersAreLeftOut)
{
    TFontInfo& ansi = Sheet.TextStyles().Add();
    ansi.Assign(Sheet.TextStyles()[0]);
    ansi.Unicode = false;
    Doc.AddNamedCheckpointExTag(QStringLiteral("a\x05nchor"), false, 0);
    Doc.AddNL(QStringLiteral("u\x01ni\x1F"), 0, 0);
    Doc.AddNL(QStringLiteral("an\x02si"), 4, 0);
    Doc.AddNL(QStringLiteral("hint"), 0, 0);
    Doc.GetItem(Doc.ItemCount() - 1)->Hint = QStringLiteral("h\x04int");
    for (const THTMLVariant variant : Variants)
        for (const TDVSaveOptions options : {TDVSaveOptions{}, TDVSaveOptions{dvsoUTF8}, TDVSaveOptions{dvsoXHTML},
                 TDVSaveOptions{dvsoXHTML, dvsoUTF8}}) {
            SCOPED_TRACE(int(variant));
            const QByteArray page = Page(variant, options + dvsoUseCheckpointsNames, QStringLiteral("T\x03itle"));
            EXPECT_TRUE(std::none_of(page.cbegin(), page.cend(),
                [](char c) { return uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\n'; }))
                << page.toStdString();
            for (const char* text : {"uni", "ansi", "title=\"hint\"", "name=\"anchor\"", "<title>Title</title>"})
                EXPECT_TRUE(page.contains(text)) << text;
        }
}

// Checkpoint names that differ only in characters the page's code page lacks name distinct anchors.
TEST_F(HTMLMarkupTest, AnchorNamesStayDistinctOnEightBitPages)
{
    Doc.AddNamedCheckpointExTag(QString::fromUtf8("α"), false, 0);
    Doc.AddNL(QStringLiteral("one"), 0, 0);
    Doc.AddNamedCheckpointExTag(QString::fromUtf8("β"), false, 0);
    Doc.AddNL(QStringLiteral("two"), 0, 0);
    for (const THTMLVariant variant : Variants) {
        SCOPED_TRACE(int(variant));
        const QByteArray page = Page(variant, {dvsoUseCheckpointsNames});
        EXPECT_TRUE(page.contains("<a name=\"&#945;\"></a>"));
        EXPECT_TRUE(page.contains("<a name=\"&#946;\"></a>"));
        if (const std::optional<THTMLParsed> parsed = DVParseHTML(page)) {
            for (const char* name : {"α", "β"})
                EXPECT_TRUE(parsed->Attributes.contains(QString::fromUtf8("a@name=") + QString::fromUtf8(name)));
        }
    }
}
