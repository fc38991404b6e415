// The body of both pages: paragraphs and their attributes, line and page breaks, hyperlinks, anchors, spans, wrapped blocks, owner-supplied item text, lists and list markers as text.
#include "html_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/text/unicode_text.h"

#include <QBuffer>
#include <QDir>

namespace {

// An item that may not stand inside a "p" element, as a table.
class TBlockItem : public TCustomDVItemInfo
{
public:
    // The number is negative, away from the text style indices, which count from 0.
    explicit TBlockItem(TCustomDVData* DVData) : TCustomDVItemInfo(DVData) { StyleNo = -60; }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TBlockItem>(DVData);
    }
    bool GetBoolValue(TDVItemBoolProperty Prop) const override
    {
        // This one answer makes the writers choose "div" over "p" for the item; other properties
        // keep the base class's answers.
        return Prop == dvbpNoHTML_P || TCustomDVItemInfo::GetBoolValue(Prop);
    }
    // Writes a fixed table and ignores the options, so the expected strings can hold the same
    // bytes on every page variant. There is no line end after it: those in the expected text come
    // from the document writer.
    void SaveToHTML(QIODevice& Stream, TCustomDVData*, int, const TDVRawByteString&, const QString&, const QString&,
        int&, TColor, TDVSaveOptions, bool, TDVHTMLBulletList*) override
    {
        Stream.write("<table><tr><td></td></tr></table>");
    }
};

// A page variant, its options and the body it writes.
struct TBodyCase
{
    THTMLVariant Variant;
    TDVSaveOptions Options;
    QByteArray Body;
};

// Makes a new graphic on each call, since the caller hands the pointer over to the document with
// the item.
std::unique_ptr<TDVGraphic> DotGraphic()
{
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::green);
    return std::make_unique<TDVBitmapGraphic>(dot);
}

// Adds to the export fixture a way to get only the body of a page and a hyperlink owner with fixed
// answers. Tests fill Doc, change Sheet where needed, then compare Body() with literal bytes, so
// spaces, quotes and line ends all count.
class HTMLBodyTest : public HTMLExportTest
{
protected:
    // Returns what the writer gives for dvsoMiddleOnly, after checking that the first, middle and
    // last parts joined are byte for byte the whole page. One call therefore saves the document
    // five times, and handlers set on Doc run in more than one of these saves. A test that counts
    // handler calls has to use Save or look at the first calls only.
    QByteArray Body(THTMLVariant Variant, TDVSaveOptions Options = {})
    {
        // The whole page goes through the parser; the body is what this test looks at. Pictures
        // overwrite their files, so that every save names them alike.
        Options += dvsoOverrideImages;
        const QByteArray page = Save(Variant, Options).Bytes;
        // Each part is saved with just one of the three part options: the other two are taken out
        // for the first part, and the middle and last ones are added to the caller's options.
        // Callers must not pass a part option themselves.
        EXPECT_EQ(page, Save(Variant, Options - dvsoMiddleOnly - dvsoLastOnly + dvsoFirstOnly).Bytes
                + Save(Variant, Options + dvsoMiddleOnly).Bytes + Save(Variant, Options + dvsoLastOnly).Bytes);
        return Save(Variant, Options + dvsoMiddleOnly).Bytes;
    }
    void LinkTo(const QString& Target, const QString& Extras)
    {
        // Target and Extras are captured by value, as the handler runs long after LinkTo has
        // returned. A second LinkTo replaces the first handler.
        Doc.OnWriteHyperlink = [this, Target, Extras](int id, TCustomDVData*, int, TDVSaveFormat Format, QString& T, QString& E) {
            EXPECT_EQ(Format, dvsfHTML);
            Jumps << id;
            T = Target;
            E = Extras;
        };
    }
    // The numbers the owner was asked about, in order. They pile up over saves until a test clears
    // them.
    QList<int> Jumps;
};

} // namespace

TEST_F(HTMLBodyTest, ParagraphAttributesEmptyParagraphsAndBreaks)
{
    // The new style gets index 4, after the four that the sheet already has; the paragraph "l"
    // uses it.
    TParaInfo& ltr = Sheet.ParaStyles().Add();
    ltr.BiDiMode = dvbdLeftToRight;
    Doc.AddNL("", 0, 0);
    Doc.AddNL("c", 0, 1);
    Doc.AddNL("r", 0, 2);
    Doc.AddNL("j", 0, 3);
    Doc.AddNL("l", 0, 4);
    Doc.AddNL("", 0, 0);
    Doc.AddNL("after", 0, 0);
    // Turns the item from the start of a paragraph into a new line of the one before. The empty
    // item and "after" thus share one element, "<br>after", instead of making two.
    Doc.GetItem(Doc.ItemCount() - 1)->SetBR(true);
    Doc.AddBreakEx(2, dvbsLine, clRed);
    Doc.AddNL("p", 0, 0);
    // The plain page writes this break only with dvsoForceNonTextCSS, as the first two cases show;
    // the style-sheet page writes it in both of its cases.
    Doc.SetPageBreakBeforeItem(Doc.ItemCount() - 1, true);
    // Paragraph -1 continues the current paragraph, so this empty item adds nothing after "p". The
    // next one starts a paragraph of its own and needs a "<br>" to keep its height.
    Doc.AddNL("", 0, -1);
    Doc.AddNL("", 0, 0);
    // The cases pair up by page. XHTML quotes each attribute value and closes "br" and "hr";
    // dvsoNoDefCSSStyle makes the style-sheet page name the classes of style 0, dvps0 and dvts0,
    // which it otherwise leaves out.
    const TBodyCase cases[] = {
        {THTMLVariant::Plain, {dvsoDefault0Style},
            "<div><br></div>\r\n<div align=center>c</div>\r\n<div align=right dir=RTL>r</div>\r\n"
            "<div align=justify>j</div>\r\n<div dir=LTR>l</div>\r\n<div><br>after</div>\r\n"
            "<hr noshade size=2 color=\"#ff0000\">\r\n<div>p</div>\r\n<div><br></div>\r\n"},
        {THTMLVariant::Plain, {dvsoDefault0Style, dvsoXHTML, dvsoForceNonTextCSS},
            "<div><br /></div>\r\n<div align=\"center\">c</div>\r\n<div align=\"right\" dir=\"RTL\">r</div>\r\n"
            "<div align=\"justify\">j</div>\r\n<div dir=\"LTR\">l</div>\r\n<div><br />after</div>\r\n"
            "<hr noshade=\"noshade\" size=\"2\" style=\"color : #ff0000\" />\r\n"
            "<div style=\"page-break-before: always;\">p</div>\r\n<div><br /></div>\r\n"},
        {THTMLVariant::Classes, {},
            "\r\n<p><br></p>\r\n<p class=dvps1>c</p>\r\n<p class=dvps2>r</p>\r\n<p class=dvps3>j</p>\r\n"
            "<p class=dvps4>l</p>\r\n<p><br>after</p>\r\n<hr noshade size=2 style=\"color : #ff0000\">\r\n"
            "<p style=\"page-break-before: always;\">p</p>\r\n<p><br></p>\r\n"},
        {THTMLVariant::Classes, {dvsoNoDefCSSStyle, dvsoXHTML},
            "\r\n<p class=\"dvps0\"><span class=\"dvts0\"><br /></span></p>\r\n<p class=\"dvps1\"><span class=\"dvts0\">c</span></p>\r\n"
            "<p class=\"dvps2\"><span class=\"dvts0\">r</span></p>\r\n<p class=\"dvps3\"><span class=\"dvts0\">j</span></p>\r\n"
            "<p class=\"dvps4\"><span class=\"dvts0\">l</span></p>\r\n<p class=\"dvps0\"><span class=\"dvts0\"></span><br /><span class=\"dvts0\">after</span></p>\r\n"
            "<hr noshade=\"noshade\" size=\"2\" style=\"color : #ff0000\" />\r\n"
            "<p class=\"dvps0\" style=\"page-break-before: always;\"><span class=\"dvts0\">p</span></p>\r\n"
            "<p class=\"dvps0\"><span class=\"dvts0\"><br /></span></p>\r\n"},
    };
    for (const TBodyCase& c : cases) {
        SCOPED_TRACE(c.Body.toStdString());
        EXPECT_EQ(Body(c.Variant, c.Options), c.Body);
    }
}

TEST_F(HTMLBodyTest, HyperlinksWithTargetsAndExtras)
{
    // The document's first number is added to each JumpID: 10 + 3 = 13 for the text and 10 + 4 =
    // 14 for the picture.
    Doc.FFirstJumpNo = 10;
    Doc.AddNL("go", 2, 0);
    Doc.GetItem(0)->JumpID = 3;
    // The hint appears as a title only in the case without a link. Where an "a" element is
    // written, the expected text has no title.
    Doc.GetItem(0)->Hint = "tip";
    Doc.AddHotPicture("pic", DotGraphic(), -1, dvvaBaseline);
    Doc.GetItem(1)->JumpID = 4;
    struct TCase
    {
        QString Target, Extras;
        QByteArray Plain, Classes;
    };
    // The strings stop at "<img" because only the start of the body is compared, which keeps the
    // picture's file name and size out of the test. The last case shows that a target is escaped:
    // & becomes &amp; and a quote becomes &quot;.
    const TCase cases[] = {
        {"a.html#x", "", "<a href=\"a.html#x\"><font color=\"#0000ff\"><u>go</u></font></a><a href=\"a.html#x\"><img",
            "<a class=dvts2 href=\"a.html#x\">go</a><a href=\"a.html#x\"><img"},
        {"a.html", "target=\"_top\"",
            "<a href=\"a.html\" target=\"_top\"><font color=\"#0000ff\"><u>go</u></font></a><a href=\"a.html\" target=\"_top\"><img",
            "<a class=dvts2 href=\"a.html\" target=\"_top\">go</a><a href=\"a.html\" target=\"_top\"><img"},
        {"", "onclick=\"f()\"", "<a onclick=\"f()\"><font color=\"#0000ff\"><u>go</u></font></a><a onclick=\"f()\"><img",
            "<a class=dvts2 onclick=\"f()\">go</a><a onclick=\"f()\"><img"},
        // No target and no extras: no link, and the hint shows as a title.
        {"", "", "<span title=\"tip\"><font color=\"#0000ff\"><u>go</u></font></span><img",
            "<span class=dvts2><span title=\"tip\">go</span></span><img"},
        {"x?a=1&b=\"2\"", "", "<a href=\"x?a=1&amp;b=&quot;2&quot;\"><font", "<a class=dvts2 href=\"x?a=1&amp;b=&quot;2&quot;\">go"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Plain.toStdString());
        LinkTo(c.Target, c.Extras);
        // Needed for the check of the first two numbers below, which would otherwise see those of
        // the case before.
        Jumps.clear();
        const QByteArray plain = Body(THTMLVariant::Plain, {dvsoDefault0Style});
        EXPECT_TRUE(plain.startsWith("<div>" + c.Plain)) << plain.toStdString();
        // Each opened link is closed. In the case with neither target nor extras both counts are
        // zero.
        EXPECT_EQ(plain.count("</a>"), plain.count("<a "));
        EXPECT_TRUE(Body(THTMLVariant::Classes).startsWith("\r\n<p>" + c.Classes));
        // The owner is asked with the item's number after the document's first one.
        EXPECT_EQ(Jumps.mid(0, 2), (QList<int>{13, 14}));
    }
    // The page with inline styles puts the text style into the "a" element itself, before href,
    // with no span around it. The picture's link carries no style.
    LinkTo("t", "");
    const QByteArray inlined = Body(THTMLVariant::Inline);
    EXPECT_TRUE(inlined.contains("<a style=\"font-size: 10pt;")) << inlined.toStdString();
    EXPECT_TRUE(inlined.contains("text-decoration: underline;\" href=\"t\">go</a><a href=\"t\"><img"));
}

TEST_F(HTMLBodyTest, AnchorsNamedAndNumbered)
{
    // A checkpoint belongs to the item added after it: number 0 to "one", 1 to "three" and 2 to
    // "four". The last one, number 3, has no item after it and is written behind the final
    // paragraph.
    Doc.AddNamedCheckpointExTag("", false, 0);
    Doc.AddNL("one", 0, 0);
    Doc.AddNL("two", 0, -1);
    Doc.AddNamedCheckpointExTag("Named", false, 0);
    Doc.AddNL("three", 0, -1);
    Doc.AddNamedCheckpointExTag("", false, 0);
    Doc.AddNL("four", 0, 0);
    Doc.AddNamedCheckpointExTag("", false, 0);
    // The plain page puts the anchor of an item that starts a line on a line of its own, and writes
    // no line ends where no anchor is. Inside a line, line ends would part the words.
    EXPECT_EQ(Body(THTMLVariant::Plain, {dvsoDefault0Style}),
        "<div>\r\n<a name=\"DocViewCheckpoint0\"></a>\r\none"
        "two<a name=\"DocViewCheckpoint1\"></a>three</div>\r\n"
        "<div>\r\n<a name=\"DocViewCheckpoint2\"></a>\r\nfour</div>\r\n<a name=\"DocViewCheckpoint3\"></a>\r\n");
    // Names where they exist; the running number counts the named anchors too.
    EXPECT_EQ(Body(THTMLVariant::Classes, {dvsoUseCheckpointsNames}),
        "\r\n<p><a name=\"DocViewCheckpoint0\"></a>\r\nonetwo<a name=\"Named\"></a>three</p>\r\n"
        "<p><a name=\"DocViewCheckpoint2\"></a>\r\nfour</p>\r\n<a name=\"DocViewCheckpoint3\"></a>\r\n");
    // The style-sheet page names unnamed anchors with its own prefix.
    for (const auto& [prefix, name] : {std::pair{QString("cp"), QByteArray("cp")}, {QString(), "DocViewCheckpoint"},
             {QString("a\"b"), "a&quot;b"}}) {
        // Goes to the stream form directly, because Body() has no way to pass a prefix. An empty
        // prefix falls back to DocViewCheckpoint, and a quote in the prefix is escaped inside the
        // name attribute.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TColor current = clNone;
        int imgSaveNo = 0;
        // Asserted, not just expected: after a failed save the two checks below would only report
        // missing text.
        ASSERT_TRUE(Doc.SaveHTMLToStreamEx(buffer, Folder.Path() + "/", "T", "img", {}, {}, prefix, {dvsoMiddleOnly},
            clNone, current, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr));
        EXPECT_TRUE(bytes.contains("<p><a name=\"" + name + "0\"></a>\r\none")) << bytes.toStdString();
        // The last anchor is number 3 because "Named" has used up number 1.
        EXPECT_TRUE(bytes.endsWith("<a name=\"" + name + "3\"></a>\r\n"));
    }
}

TEST_F(HTMLBodyTest, SpansStayOpenOverRunsOfOneStyleAndCloseForHyperlinkStyles)
{
    // The first three items share style 1 and give one span, tab included. Style 3 opens its own,
    // "d" and "e" get one each though their style is the same, since style 2 is a hyperlink style,
    // and "f" and "g" of style 0 stand without a span.
    Doc.AddNL("a", 1, 0);
    Doc.AddTab(1, -1);
    Doc.AddNL("b", 1, -1);
    Doc.AddNL("c", 3, -1);
    Doc.AddNL("d", 2, -1);
    Doc.AddNL("e", 2, -1);
    Doc.AddNL("f", 0, -1);
    Doc.AddNL("g", 0, -1);
    Doc.AddNL("h", 1, -1);
    Doc.AddNL("i", 1, 0);
    // "h" and "i" share style 1, yet the span closes before the "<br>" and opens again after it.
    Doc.GetItem(Doc.ItemCount() - 1)->SetBR(true);
    EXPECT_EQ(Body(THTMLVariant::Classes),
        "\r\n<p><span class=dvts1>a &nbsp; &nbsp; &nbsp; &nbsp;b</span><span class=dvts3>c</span>"
        "<span class=dvts2>d</span><span class=dvts2>e</span>fg<span class=dvts1>h</span>"
        "<br><span class=dvts1>i</span></p>\r\n");
    // Inline styles give style 0 a span as well; a style-0 background colour too.
    const QByteArray inlined = Body(THTMLVariant::Inline);
    // Seven spans: a-tab-b, c, d, e, f-g, h and i. Counting the closing tags as well shows that
    // none is left open.
    EXPECT_EQ(inlined.count("<span "), 7);
    EXPECT_EQ(inlined.count("</span>"), 7);
    EXPECT_TRUE(inlined.contains(">fg</span>"));
    // Changed only after the checks above, which rely on style 0 having no background of its own.
    // With a colour set, the style-sheet page can no longer leave the span out.
    Sheet.TextStyles()[0].BackColor = clYellow;
    EXPECT_TRUE(Body(THTMLVariant::Classes).contains("<span class=dvts0>fg</span>"));
    // The plain page writes every run in its own tags.
    EXPECT_EQ(Body(THTMLVariant::Plain, {dvsoDefault0Style}),
        "<div><b>a</b><b> &nbsp; &nbsp; &nbsp; &nbsp;</b><b>b</b><font size=3 color=\"#ff0000\" face=\"Times New Roman\">"
        "<i>c</i></font><font color=\"#0000ff\"><u>d</u></font><font color=\"#0000ff\"><u>e</u></font>fg<b>h</b><br>"
        "<b>i</b></div>\r\n");
}

TEST_F(HTMLBodyTest, ItemsThatMayNotStandInAParagraphAreWrappedInDivs)
{
    // The paragraph styles run from right-aligned through centred to the default, so that the last
    // block shows the wrapper without attributes.
    for (const int para : {2, 1, 0}) {
        auto block = std::make_unique<TBlockItem>(&Doc);
        // Set before AddItem, which takes the item over and leaves the pointer empty.
        block->ParaNo = para;
        Doc.AddItem({}, std::move(block));
    }
    // A text paragraph right after the blocks shows that the choice is made per paragraph: on the
    // style-sheet page it is a "p" again, with the class dvps1 that the second block's "div" has.
    Doc.AddNL("x", 0, 1);
    const QByteArray table = "<table><tr><td></td></tr></table>";
    // On the style-sheet page the class goes to an outer "div" and the alignment to a second one
    // inside it; the default paragraph needs no inner one. The plain page puts alignment and
    // direction on a single "div".
    const TBodyCase cases[] = {
        {THTMLVariant::Classes, {},
            "\r\n<div class=dvps2><div align=right>" + table + "</div></div>\r\n<div class=dvps1><div align=center>" + table
                + "</div></div>\r\n<div>" + table + "</div>\r\n<p class=dvps1>x</p>\r\n"},
        // XHTML has no align attribute: only the outer element.
        {THTMLVariant::Classes, {dvsoXHTML},
            "\r\n<div class=\"dvps2\">" + table + "</div>\r\n<div class=\"dvps1\">" + table + "</div>\r\n<div>" + table
                + "</div>\r\n<p class=\"dvps1\">x</p>\r\n"},
        {THTMLVariant::Plain, {dvsoDefault0Style},
            "<div align=right dir=RTL>" + table + "</div>\r\n<div align=center>" + table + "</div>\r\n<div>" + table
                + "</div>\r\n<div align=center>x</div>\r\n"},
    };
    for (const TBodyCase& c : cases)
        EXPECT_EQ(Body(c.Variant, c.Options), c.Body);
}

TEST_F(HTMLBodyTest, StylesWithCodeInsteadOfTextAndTheSymbolFont)
{
    // The options are replaced as a whole, but the style's look stays: the code still goes out
    // inside the tags of style 1.
    Sheet.TextStyles()[1].Options = TDVTextOptions{dvteoHTMLCode};
    // Style 2 is the hyperlink style, so an item in it would normally make the writer ask the
    // owner for a target. That gives the check of Jumps at the end its meaning.
    Sheet.TextStyles()[2].Options = TDVTextOptions{dvteoRTFCode};
    // The lower-case name must be recognised too. On the style-sheet page a, b and g become
    // &alpha;, &beta; and &gamma;, while the plain page keeps the letters and names the font in
    // the face attribute.
    Sheet.TextStyles()[3].FontName = "symbol";
    Doc.AddNL("<i>x</i> ", 1, 0);
    Doc.AddNL("{\\b rtf}", 2, -1);
    Doc.AddNL("abg&", 3, -1);
    LinkTo("never", "");
    // HTML code goes out as it is; RTF code is not written at all, not even its hyperlink; Symbol
    // text becomes entities on the style-sheet page only.
    EXPECT_EQ(Save(THTMLVariant::Classes, dvsoMiddleOnly).Bytes,
        "\r\n<p><span class=dvts1><i>x</i> </span><span class=dvts3>&alpha;&beta;&gamma;&amp;</span></p>\r\n");
    EXPECT_EQ(Save(THTMLVariant::Plain, {dvsoMiddleOnly, dvsoDefault0Style}).Bytes,
        "<div><b><i>x</i> </b><font size=3 color=\"#ff0000\" face=\"symbol\"><i>abg&amp;</i></font></div>\r\n");
    // Covers both saves above: neither asked the owner about the item with RTF code.
    EXPECT_TRUE(Jumps.isEmpty());
}

TEST_F(HTMLBodyTest, TheOwnerMaySupplyTheHTMLOfAnItem)
{
    Doc.AddNL("text", 0, 0);
    Doc.AddPictureEx("pic", DotGraphic(), -1, dvvaBaseline);
    // Records which encoding the writer asked for, once per item and save.
    QList<bool> unicodeAsked;
    Doc.OnSaveItemToFile = [&](const QString& Path, TCustomDVData* DVData, int ItemNo, TDVSaveFormat Format,
                               bool Unicode, TDVRawByteString& Text) {
        EXPECT_EQ(Path, Folder.Path() + "/");
        EXPECT_EQ(DVData, &Doc);
        EXPECT_EQ(Format, dvsfHTML);
        unicodeAsked << Unicode;
        const QString html = ItemNo == 0 ? QString::fromUtf8("<b>жирный</b>") : QStringLiteral("[picture]");
        // The reply has to be in the form asked for: raw wide characters if Unicode is set,
        // otherwise bytes of code page 1251. In the first case the writer itself turns them into
        // the page's UTF-8.
        Text = Unicode ? DVUWideToRaw(html) : DVUnicodeTo8Bit(html, false, 1251);
        // True means that Text stands in for the item. The writer puts it out unescaped and
        // without the item's own tags, and saves no picture file.
        return true;
    };
    // Uses Save and not Body(), whose five saves would put more entries into unicodeAsked than the
    // four compared below.
    EXPECT_EQ(Save(THTMLVariant::Classes, {dvsoMiddleOnly, dvsoUTF8}).Bytes,
        QString::fromUtf8("\r\n<p><b>жирный</b>[picture]</p>\r\n").toUtf8());
    EXPECT_EQ(Save(THTMLVariant::Plain, {dvsoMiddleOnly, dvsoDefault0Style}).Bytes,
        DVUnicodeTo8Bit(QString::fromUtf8("<div><b>жирный</b>[picture]</div>\r\n"), false, 1251));
    // Two items in each of two saves: Unicode for the UTF-8 page, 8-bit for the other.
    EXPECT_EQ(unicodeAsked, (QList<bool>{true, true, false, false}));
    // Nothing was saved for the picture.
    EXPECT_TRUE(QDir(Folder.Path()).entryList(QDir::Files).isEmpty());
}

namespace {

// A document with lists: a numbered list of two levels and a bulleted one.
class HTMLListTest : public HTMLBodyTest
{
protected:
    // Builds list 0 with a decimal and a letter level, and list 1 with one bullet level. The
    // indents reappear in the expected styles as differences, so changing one here changes the
    // literals of both list tests.
    HTMLListTest()
    {
        TDVListInfo& numbers = Sheet.ListStyles().Add();
        TDVListLevel& decimal = numbers.Levels.Add();
        decimal.ListType = dvlstDecimal;
        // The number in the format picks the level whose counter is inserted: %0:s. gives "1." on
        // the first level, and %1:s) gives "a)" on the second.
        decimal.FormatString = "%0:s.";
        decimal.LeftIndent = 24;
        decimal.FirstIndent = 0;
        TDVListLevel& alpha = numbers.Levels.Add();
        alpha.ListType = dvlstLowerAlpha;
        alpha.FormatString = "%1:s)";
        // A nested list is indented relative to the list around it: 48 - 24 = 24, the same margin
        // as the first level. This is why one css0 string serves both "ol" elements in the tests.
        alpha.LeftIndent = 48;
        alpha.MarkerIndent = 24;
        alpha.FirstIndent = 0;
        alpha.Options = TDVListLevelOptions{dvloLevelReset};
        TDVListLevel& bullet = Sheet.ListStyles().Add().Levels.Add();
        bullet.LeftIndent = 24;
        // The marker stands to the right of the text's indent, by 30 - 24 = 6. That yields the
        // text-indent of 6px and the "inside" position of the "ul".
        bullet.MarkerIndent = 30;
        bullet.FirstIndent = 0;
    }
    // A list paragraph of text style 0.
    void ListPara(int ListNo, int Level, const QString& Text, int ParaNo = 0, bool Reset = false, int StartFrom = 1)
    {
        // Adds the marker at the end of the document as the start of a new paragraph, and the text
        // joins it through paragraph -1. Each call therefore adds two items, with the marker at
        // ItemCount() - 2 afterwards.
        Doc.SetListMarkerInfo(-1, ListNo, Level, StartFrom, ParaNo, Reset);
        Doc.AddNL(Text, 0, -1);
    }
};

} // namespace

// HTML lists: a list marker opens its list's levels down to its own and an item, the next one
// moves between levels (a deeper level inside the open item, which closes after it), a marker of
// another list closes the first list, a break leaves the list open, a paragraph outside lists (a
// marker without a list level too) closes every level, and the last item closes what is open.
// Numbered items carry their counters (in quotes in XHTML); the paragraph's attributes go to a
// "div" around the item on the plain page, into the item on the style-sheet page.
TEST_F(HTMLListTest, ListsOpenMoveAndCloseByteForByte)
{
    Doc.AddNL("intro", 0, 0);
    ListPara(0, 0, "one");
    ListPara(0, 1, "sub");
    ListPara(0, 1, "sub2");
    // The break falls between two items of list 0. It is written inside the inner "ol", and "two"
    // still gets the value 2, so neither the list nor its counter is ended by it.
    Doc.AddBreakEx(1, dvbsLine, clRed);
    ListPara(0, 0, "two", 1);
    // Set on the marker, as that is the item which starts the paragraph; the last item is only its
    // text.
    Doc.SetPageBreakBeforeItem(Doc.ItemCount() - 2, true);
    ListPara(1, 0, "dot");
    // The sheet has only lists 0 and 1, so this marker has no level and its text comes out as an
    // ordinary paragraph, "none".
    ListPara(7, 0, "none");
    // Restarts the counter at 5, hence value=5 in a newly opened "ol".
    ListPara(0, 0, "five", 0, true, 5);
    const QByteArray css0 = " style=\"text-indent: 0px; margin-left: 24px; list-style-position: outside;\"";
    const TBodyCase cases[] = {
        {THTMLVariant::Plain, {dvsoDefault0Style},
            "<div>intro</div>\r\n<ol>\r\n<li value=1>one\r\n<ol type=\"a\">\r\n<li value=1>sub</li>\r\n"
            "<li value=2>sub2</li>\r\n<hr noshade size=1 color=\"#ff0000\">\r\n</ol>\r\n</li>\r\n"
            "<div align=center><li value=2>two</li></div>\r\n</ol>\r\n<ul>\r\n<li>dot</li>\r\n</ul>\r\n"
            "<div>none</div>\r\n<ol>\r\n<li value=5>five</li>\r\n</ol>\r\n"},
        {THTMLVariant::Plain, {dvsoDefault0Style, dvsoForceNonTextCSS, dvsoXHTML},
            "<div>intro</div>\r\n<ol>\r\n<li value=\"1\">one\r\n<ol type=\"a\">\r\n<li value=\"1\">sub</li>\r\n"
            "<li value=\"2\">sub2</li>\r\n<hr noshade=\"noshade\" size=\"1\" style=\"color : #ff0000\" />\r\n"
            "</ol>\r\n</li>\r\n<div align=\"center\" style=\"page-break-before: always;\"><li value=\"2\" "
            "style=\"page-break-before: always;\">two</li></div>\r\n</ol>\r\n<ul>\r\n<li>dot</li>\r\n</ul>\r\n"
            "<div>none</div>\r\n<ol>\r\n<li value=\"5\">five</li>\r\n</ol>\r\n"},
        {THTMLVariant::Classes, {},
            "\r\n<p>intro</p>\r\n<ol" + css0 + ">\r\n<li value=1>one\r\n<ol type=\"a\"" + css0
                + ">\r\n<li value=1>sub</li>\r\n<li value=2>sub2</li>\r\n<hr noshade size=1 style=\"color : #ff0000\">"
                  "\r\n</ol>\r\n</li>\r\n<li value=2 class=dvps1 style=\"page-break-before: always;\">two</li>\r\n"
                  "</ol>\r\n<ul style=\"text-indent: 6px; margin-left: 24px; list-style-position: inside;\">\r\n"
                  "<li style=\"text-indent: 6px\">dot</li>\r\n</ul>\r\n<p>none</p>\r\n<ol"
                + css0 + ">\r\n<li value=5>five</li>\r\n</ol>\r\n"},
        {THTMLVariant::Classes, {dvsoXHTML},
            "\r\n<p>intro</p>\r\n<ol" + css0 + ">\r\n<li value=\"1\">one\r\n<ol type=\"a\"" + css0
                + ">\r\n<li value=\"1\">sub</li>\r\n<li value=\"2\">sub2</li>\r\n<hr noshade=\"noshade\" size=\"1\" "
                  "style=\"color : #ff0000\" />\r\n</ol>\r\n</li>\r\n<li value=\"2\" class=\"dvps1\" "
                  "style=\"page-break-before: always;\">two</li>\r\n</ol>\r\n"
                  "<ul style=\"text-indent: 6px; margin-left: 24px; list-style-position: inside;\">\r\n"
                  "<li style=\"text-indent: 6px\">dot</li>\r\n</ul>\r\n<p>none</p>\r\n<ol"
                + css0 + ">\r\n<li value=\"5\">five</li>\r\n</ol>\r\n"},
    };
    for (const TBodyCase& c : cases) {
        SCOPED_TRACE(c.Body.toStdString());
        // Compared as std::string, which the test library prints as readable text when a long
        // literal differs.
        EXPECT_EQ(Body(c.Variant, c.Options).toStdString(), c.Body.toStdString());
    }
}

// Markers as text: ordinary paragraphs with the level's indents (the style-sheet page in the
// paragraph's style attribute) and the marker's text in its font; no list is opened. Whatever joins
// the paragraph's style attribute (a page break, the level's indents, the list item's own style)
// goes into that one attribute: an element with two style attributes is not HTML.
TEST_F(HTMLListTest, MarkersAsTextAndOneStyleAttributePerElement)
{
    // The indent of a list item comes from its level. On the list pages the item of this paragraph
    // style therefore gets "margin-left: 0" to cancel the 10, and as text it gets the level's
    // 24px.
    Sheet.ParaStyles()[1].LeftIndent = 10;
    // The marker now stands exactly at the text's indent, 24 - 24 = 0. The "ul" gets a text-indent
    // of 0px but stays "inside", its item needs no style, and the marker written as text gets a
    // width of 0px.
    Sheet.ListStyles()[1].Levels[0].MarkerIndent = 24;
    ListPara(0, 0, "one");
    ListPara(0, 1, "sub", 1);
    Doc.SetPageBreakBeforeItem(Doc.ItemCount() - 2, true);
    ListPara(1, 0, "dot");
    // Left open on purpose, without the closing quote: the numbered markers end the attribute at
    // once, the bullet first adds its width.
    const QByteArray markerFont = "<span style=\"font-size: 8pt; font-family: 'Arial'; color: #000000;";
    // Stops before the left margin and the closing quote, since what follows in the same attribute
    // differs per case: indents, a page break, or nothing.
    const QByteArray paraInline = "padding: 0px 0px 0px 0px; margin-top: 0px; margin-right: 0px; margin-bottom: 0px;";
    const QByteArray textInline = "<span style=\"font-size: 10pt; font-family: 'Arial', 'Helvetica', sans-serif; "
                                  "font-style: normal; font-weight: normal; color: #000000; background-color: "
                                  "transparent; text-decoration: none;\">";
    const QByteArray css0 = " style=\"text-indent: 0px; margin-left: 24px; list-style-position: outside;\"";
    // As text, the indents are the marker's indent less the left one: 0 - 24 = -24 for "one" and
    // 24 - 48 = -24 for "sub". The padding makes up for that shift, and the margin is the marker's
    // indent, 0 and 24. Each added piece starts with a space, which is why a style attribute with
    // nothing before it begins with one.
    const TBodyCase cases[] = {
        {THTMLVariant::Plain, {dvsoDefault0Style, dvsoMarkersAsText},
            "<div><font size=1>1.</font>\r\none</div>\r\n<div align=center><font size=1>a)</font>\r\nsub</div>\r\n"
            "<div><font size=1>\xB7</font>\r\ndot</div>\r\n"},
        {THTMLVariant::Classes, {dvsoMarkersAsText},
            "\r\n<p style=\" text-indent: -24px; padding-left: 24px; margin-left: 0px;\">" + markerFont
                + "\">1.</span>\r\none</p>\r\n<p class=dvps1 style=\"page-break-before: always; text-indent: -24px; "
                  "padding-left: 24px; margin-left: 24px;\">"
                + markerFont + "\">a)</span>\r\nsub</p>\r\n<p style=\" text-indent: 0px; margin-left: 24px;\">" + markerFont
                + " width: 0px;\">\xB7</span>\r\ndot</p>\r\n"},
        {THTMLVariant::Inline, {dvsoMarkersAsText},
            "\r\n<p style=\"text-align: left; " + paraInline + " text-indent: -24px; padding-left: 24px; margin-left: 0px;\">"
                + markerFont + "\">1.</span>\r\n" + textInline + "one</span></p>\r\n<p style=\"text-align: center; "
                + paraInline + " page-break-before: always; text-indent: -24px; padding-left: 24px; margin-left: 24px;\">"
                + markerFont + "\">a)</span>\r\n" + textInline + "sub</span></p>\r\n<p style=\"text-align: left; "
                + paraInline + " text-indent: 0px; margin-left: 24px;\">" + markerFont + " width: 0px;\">\xB7</span>\r\n"
                + textInline + "dot</span></p>\r\n"},
        {THTMLVariant::Classes, {},
            "\r\n<ol" + css0 + ">\r\n<li value=1>one\r\n<ol type=\"a\"" + css0
                + ">\r\n<li value=1 class=dvps1 style=\"page-break-before: always; margin-left: 0\">sub</li>\r\n</ol>\r\n"
                  "</li>\r\n</ol>\r\n"
                  "<ul style=\"text-indent: 0px; margin-left: 24px; list-style-position: inside;\">\r\n<li>dot</li>\r\n"
                  "</ul>\r\n"},
        {THTMLVariant::Inline, {},
            "\r\n<ol" + css0 + ">\r\n<li value=1 style=\"text-align: left; " + paraInline + "\">" + textInline
                + "one</span>\r\n<ol type=\"a\"" + css0 + ">\r\n<li value=1 style=\"text-align: center; " + paraInline
                + " page-break-before: always; margin-left: 0\">" + textInline
                + "sub</span></li>\r\n</ol>\r\n</li>\r\n</ol>\r\n<ul style=\"text-indent: 0px; margin-left: 24px; "
                  "list-style-position: inside;\">\r\n<li style=\"text-align: left; "
                + paraInline + "\">" + textInline + "dot</span></li>\r\n</ul>\r\n"},
    };
    for (const TBodyCase& c : cases) {
        SCOPED_TRACE(c.Body.toStdString());
        EXPECT_EQ(Body(c.Variant, c.Options).toStdString(), c.Body.toStdString());
    }
}
