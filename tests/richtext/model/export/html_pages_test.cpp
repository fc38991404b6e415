// Whole pages of one document in the three variants, byte for byte, and each part written alone.
#include "html_fixture.h"

#include "../written.h"

namespace {

// Expected text written with "\n" line ends; the pages end their lines with CR LF.
QByteArray Lines(const char* Text)
{
    // The text passed in must use bare line feeds: an existing CR LF would become CR CR LF. That
    // is why the pieces of the inline page joined outside this helper spell out their own CR LF.
    return QByteArray(Text).replace("\n", "\r\n");
}

// The inline styles of the sample's text and paragraph styles.
const QByteArray Text0 = "style=\"font-size: 10pt; font-family: 'Arial', 'Helvetica', sans-serif; font-style: normal; "
                         "font-weight: normal; color: #000000; background-color: transparent; text-decoration: none;\"";
// Differs from Text0 only in the bold weight. The inline variant repeats the full set of
// properties on each run instead of only the differences.
const QByteArray Text1 = "style=\"font-size: 10pt; font-family: 'Arial', 'Helvetica', sans-serif; font-style: normal; "
                         "font-weight: bold; color: #000000; background-color: transparent; text-decoration: none;\"";
// The hyperlink style: Text0 with blue and underline. It goes on the link's own tag, not on a span
// around it.
const QByteArray Text2 = "style=\"font-size: 10pt; font-family: 'Arial', 'Helvetica', sans-serif; font-style: normal; "
                         "font-weight: normal; color: #0000ff; background-color: transparent; text-decoration: underline;\"";
// Text style 3 differs from Text0 in size, font family, slant and colour, so its fallback fonts
// change to the serif ones too.
const QByteArray Text3 = "style=\"font-size: 12pt; font-family: 'Times New Roman', 'Times', serif; font-style: italic; "
                         "font-weight: normal; color: #ff0000; background-color: transparent; text-decoration: none;\"";
// Leaves the style attribute open, so the caller can add more properties, such as the page break,
// before closing the quote. Extra lands between the alignment and the indent, so it needs a
// leading blank and its own semicolon, as in " direction: rtl;".
QByteArray Para(const char* Alignment, const char* Extra = "")
{
    return QByteArray("style=\"text-align: ") + Alignment + ";" + Extra
        + " text-indent: 0px; padding: 0px 0px 0px 0px; margin: 0px 0px 0px 0px;";
}

class HTMLPageTest : public HTMLExportTest
{
protected:
    HTMLPageTest()
    {
        Doc.AddNL("Hello ", 0, 0);
        Doc.AddNL("bold", 1, -1);
        // Item 1 is the bold run just added. Its hint becomes a title span, outside the bold tag
        // in the plain page but inside the style span in the CSS pages.
        Doc.GetItem(1)->Hint = "a hint";
        Doc.AddNL(" world", 0, -1);
        Doc.AddNL("Centre", 3, 1);
        // An empty paragraph must still show as a line, so each variant writes a line break tag
        // inside it.
        Doc.AddNL("", 0, 0);
        Doc.AddNL("Right", 0, 2);
        Doc.AddNL("next line", 0, 2);
        // Added as a paragraph of its own, then turned into a line break, so both texts share one
        // paragraph with a break tag between them.
        Doc.GetItem(Doc.ItemCount() - 1)->SetBR(true);
        Doc.AddBreak();
        // Belongs to the item added next, so its anchor is written inside the Link paragraph,
        // directly before the link.
        Doc.AddNamedCheckpointExTag("link", false, 0);
        Doc.AddNL("Link", 2, 3);
        // Only the CSS variants show this, as page-break-before; the expected plain page has no
        // trace of it.
        Doc.SetPageBreakBeforeItem(Doc.ItemCount() - 1, true);
        // No item follows this checkpoint, so its anchor comes after the last paragraph, and in
        // the plain page after the closing font tag as well.
        Doc.AddNamedCheckpointExTag("end", false, 0);
        // The target is given with a raw ampersand, which the page must write as &amp;. The extras
        // go into the link tag as they are, quotes included.
        Doc.OnWriteHyperlink = [](int, TCustomDVData*, int, TDVSaveFormat, QString& Target, QString& Extras) {
            Target = "http://example.org/?a=1&b=2";
            Extras = "target=\"_blank\"";
        };
    }
};

} // namespace

TEST_F(HTMLPageTest, ThreeVariantsByteForByteAndEachPartAlone)
{
    TDVSaveCSSOptions cssOptions;
    // The expected rules come from the style sheet's own CSS writer, so this test checks that the
    // page embeds the same rules, not what they say.
    const QByteArray rules = Written([&](QIODevice& Stream) { Sheet.SaveCSSToStream(Stream, cssOptions); });
    // Shared by both CSS variants. The sheet's rules go between this and the end part for Classes,
    // while Inline joins the two directly because its styles sit on the tags.
    const QByteArray cssHeadStart = Lines("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                                          "<html><head><title>T</title>\n"
                                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1251\">\n"
                                          "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\n"
                                          "<style type=\"text/css\"><!--\n"
                                          "body {\n"
                                          "  margin: 0px 0px 0px 0px;\n"
                                          "}\n");
    const QByteArray cssHeadEnd = Lines("--></style>\n"
                                        "</head>\n"
                                        "<body>\n");
    // The page cut where the part options cut it, so one set of expected texts serves both the
    // whole page and each part saved alone.
    struct TCase
    {
        THTMLVariant Variant;
        QByteArray Head, Body, Closing;
    };
    const TCase cases[] = {
        {THTMLVariant::Plain,
            Lines("<html><head><title>T</title>\n"
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1251\">\n"
                  "</head>\n"
                  "<body leftmargin=0 topmargin=0 rightmargin=0 bottommargin=0>\n"),
            Lines("<font size=2 color=\"#000000\" face=\"Arial\">\n"
                  "<div>Hello&nbsp;<span title=\"a hint\"><b>bold</b></span>&nbsp;world</div>\n"
                  "<div align=center><font size=3 color=\"#ff0000\" face=\"Times New Roman\"><i>Centre</i></font></div>\n"
                  "<div><br></div>\n"
                  "<div align=right dir=RTL>Right<br>next line</div>\n"
                  "<hr noshade size=1>\n"
                  "<div align=justify>\n"
                  "<a name=\"link\"></a>\n"
                  "<a href=\"http://example.org/?a=1&amp;b=2\" target=\"_blank\"><font color=\"#0000ff\"><u>Link</u></font></a>"
                  "</div>\n"
                  "</font>\n"
                  "<a name=\"end\"></a>\n"),
            Lines("</body></html>\n")},
        {THTMLVariant::Classes, cssHeadStart + rules + cssHeadEnd,
            Lines("\n"
                  "<p>Hello&nbsp;<span class=dvts1><span title=\"a hint\">bold</span></span>&nbsp;world</p>\n"
                  "<p class=dvps1><span class=dvts3>Centre</span></p>\n"
                  "<p><br></p>\n"
                  "<p class=dvps2>Right<br>next line</p>\n"
                  "<hr noshade size=1>\n"
                  "<p class=dvps3 style=\"page-break-before: always;\"><a name=\"link\"></a>\n"
                  "<a class=dvts2 href=\"http://example.org/?a=1&amp;b=2\" target=\"_blank\">Link</a></p>\n"
                  "<a name=\"end\"></a>\n"),
            Lines("\n</body></html>\n")},
        {THTMLVariant::Inline, cssHeadStart + cssHeadEnd,
            Lines("\n<p ") + Para("left") + "\"><span " + Text0 + ">Hello&nbsp;</span><span " + Text1
                + "><span title=\"a hint\">bold</span></span><span " + Text0 + ">&nbsp;world</span></p>\r\n<p "
                + Para("center") + "\"><span " + Text3 + ">Centre</span></p>\r\n<p " + Para("left") + "\"><span "
                + Text0 + "><br></span></p>\r\n<p " + Para("right", " direction: rtl;") + "\"><span " + Text0
                + ">Right</span><br><span " + Text0 + ">next line</span></p>\r\n<hr noshade size=1>\r\n<p "
                + Para("justify") + " page-break-before: always;\"><a name=\"link\"></a>\r\n<a " + Text2
                + " href=\"http://example.org/?a=1&amp;b=2\" target=\"_blank\">Link</a></p>\r\n"
                + "<a name=\"end\"></a>\r\n",
            Lines("\n</body></html>\n")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Variant));
        // Without this option the anchors get generated names such as DocViewCheckpoint1 instead
        // of "link" and "end".
        const TDVSaveOptions names{dvsoUseCheckpointsNames};
        EXPECT_EQ(Save(c.Variant, names).Bytes, c.Head + c.Body + c.Closing);
        EXPECT_EQ(Save(c.Variant, names + dvsoFirstOnly).Bytes, c.Head);
        EXPECT_EQ(Save(c.Variant, names + dvsoMiddleOnly).Bytes, c.Body);
        EXPECT_EQ(Save(c.Variant, names + dvsoLastOnly).Bytes, c.Closing);
        // Two part options together leave out what either leaves out.
        EXPECT_EQ(Save(c.Variant, names + dvsoFirstOnly + dvsoLastOnly).Bytes, QByteArray());
    }
}

TEST_F(HTMLPageTest, ExtraCodeOfTheOwnerInItsFourAreasAndAtParagraphEnds)
{
    // The area serves as an index, so the strings must stay in the order of the enumeration's
    // values: head, attributes of the body tag, start of the body, end of the body.
    Doc.OnGetExtraHTMLCode = [](TDVHTMLSaveArea Area, bool CSS) {
        const char* names[] = {"[head]", "data-x=\"1\"", "[body]", "[end]"};
        return QString::fromLatin1(names[Area]) + (CSS ? "css" : "");
    };
    // Puts the item number into the page, with a brace for start or end and a "c" for CSS, so "}3"
    // is an end code called with item 3.
    Doc.OnGetParaHTMLCode = [](TCustomDVData*, int ItemNo, bool ParaStart, bool CSS) {
        return QStringLiteral("%1%2%3").arg(ParaStart ? "{" : "}").arg(ItemNo).arg(CSS ? "c" : "");
    };
    // First and last parts joined, leaving out the body, whose paragraph codes are checked
    // separately below.
    const QByteArray plain = Save(THTMLVariant::Plain, dvsoFirstOnly).Bytes + Save(THTMLVariant::Plain, dvsoLastOnly).Bytes;
    EXPECT_TRUE(plain.contains("</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                               "charset=Windows-1251\">\r\n[head]</head>\r\n<body data-x=\"1\" leftmargin=0 topmargin=0 "
                               "rightmargin=0 bottommargin=0>\r\n[body]"))
        << plain.toStdString();
    EXPECT_TRUE(plain.endsWith("[end]</body></html>\r\n"));
    const QByteArray css = Save(THTMLVariant::Classes, dvsoFirstOnly).Bytes + Save(THTMLVariant::Classes, dvsoLastOnly).Bytes;
    EXPECT_TRUE(css.contains("--></style>\r\n[head]css</head>\r\n<body data-x=\"1\"css>\r\n[body]css")) << css.toStdString();
    EXPECT_TRUE(css.endsWith("\r\n[end]css</body></html>\r\n"));

    // Each paragraph's end code comes with the next paragraph's number (the item count after the
    // last one); a line break or a break item opens no paragraph and asks for no start code.
    const QByteArray plainBody = Save(THTMLVariant::Plain, dvsoMiddleOnly).Bytes;
    EXPECT_TRUE(plainBody.contains("\r\n{0<div>Hello"));
    // The first paragraph holds items 0 to 2, so its end code and the next paragraph's start code
    // both carry 3.
    EXPECT_TRUE(plainBody.contains("</div>\r\n}3{3<div align=center>"));
    EXPECT_TRUE(plainBody.contains("next line</div>\r\n}7<hr noshade size=1>\r\n{8<div align=justify>"));
    // Link is item 8, the last one, so the end code gets the item count, 9.
    EXPECT_TRUE(plainBody.contains("</a></div>\r\n}9</font>"));
    const QByteArray cssBody = Save(THTMLVariant::Classes, dvsoMiddleOnly).Bytes;
    EXPECT_TRUE(cssBody.startsWith("\r\n{0c<p>Hello"));
    EXPECT_TRUE(cssBody.contains("next line</p>\r\n}7c<hr noshade size=1>\r\n{8c<p class=dvps3"));
    // Saved without the checkpoint names option, so the second checkpoint gets a generated name,
    // numbered from zero.
    EXPECT_TRUE(cssBody.endsWith("</a></p>\r\n}9c<a name=\"DocViewCheckpoint1\"></a>\r\n"));
}
