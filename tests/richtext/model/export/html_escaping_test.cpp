// Markup characters and Cyrillic text in the text, the title, anchor names and hints, written in UTF-8 and in a code page.
#include "html_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/text/unicode_text.h"

namespace {

// The constants put the characters <, &, " and > next to Cyrillic letters, so one page shows both
// how markup is escaped and how letters are encoded. They are built from UTF-8 explicitly.
const QString Title = QString::fromUtf8("Заголовок <&\"> x");
const QString Text = QString::fromUtf8("Текст <&\"> ещё");
// This text goes into the style that is not Unicode, so it uses only characters that code page
// 1251 can hold.
const QString AnsiText = QString::fromUtf8("Привет & пока");
const QString Anchor = QString::fromUtf8("Якорь <&\">");
const QString Hint = QString::fromUtf8("Подсказка <&\">");
const QString Alt = QString::fromUtf8("Рисунок <&\">");

// Builds one document for both tests. The checkpoint takes no item number of its own, so the items
// are 0 for Text, 1 for AnsiText, 2 for " hint" and 3 for the picture. The calls that set hints
// and the alternative text rely on these numbers, so an item inserted earlier shifts them.
class HTMLEscapingTest : public HTMLExportTest
{
protected:
    HTMLEscapingTest()
    {
        // Style 4 keeps its text as bytes of code page 1251.
        TFontInfo& ansi = Sheet.TextStyles().Add();
        // The base fixture leaves exactly four text styles, 0 to 3, so the added one gets number
        // 4. Copying style 0 first means the two differ only in the Unicode flag.
        ansi.Assign(Sheet.TextStyles()[0]);
        ansi.Unicode = false;
        Doc.AddNamedCheckpointExTag(Anchor, false, 0);
        Doc.AddNL(Text, 0, 0);
        Doc.AddNL(AnsiText, 4, 0);
        Doc.AddNL(QStringLiteral(" hint"), 0, -1);
        Doc.GetItem(2)->Hint = Hint;
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        Doc.AddPictureEx("dot", std::make_unique<TDVBitmapGraphic>(dot), -1, dvvaBaseline);
        Doc.SetItemExtraStrProperty(3, dvespAlt, Alt);
        Doc.SetItemExtraStrProperty(3, dvespHint, Hint);
    }
};

} // namespace

// Saves the same document six times, in two encodings and three page variants, and looks for each
// escaped string in the raw bytes before reading the page back through the parser.
TEST_F(HTMLEscapingTest, MarkupCharactersAndCyrillicInUTF8AndInACodePage)
{
    // Markup characters in attribute values and in the title are entities; in the text only &, < and >
    // need to be. Without UTF-8 the text of Unicode styles is written as character references and
    // everything else in code page 1251.
    const auto cp1251 = [](const QString& s) { return DVUnicodeTo8Bit(s, false, 1251); };
    // Encode gives the expected bytes of the title, anchor, hints and non-Unicode text. The text
    // of the Unicode style has its own field because without UTF-8 it turns into character
    // references, which Encode does not produce.
    struct TCase
    {
        TDVSaveOptions Options;
        std::function<QByteArray(const QString&)> Encode;
        QByteArray UnicodeText;
        QByteArray Charset;
    };
    // In the second case each Cyrillic letter of the Unicode text is its decimal code point: the
    // first letter, U+0422, becomes &#1058;, while the spaces stay as they are.
    const TCase cases[] = {
        {TDVSaveOptions{dvsoUTF8}, [](const QString& s) { return s.toUtf8(); },
            QString::fromUtf8("Текст &lt;&amp;\"&gt; ещё").toUtf8(), "UTF-8"},
        {TDVSaveOptions{}, cp1251,
            "&#1058;&#1077;&#1082;&#1089;&#1090; &lt;&amp;\"&gt; &#1077;&#1097;&#1105;", "Windows-1251"},
    };
    for (const TCase& c : cases) {
        for (const THTMLVariant variant : {THTMLVariant::Plain, THTMLVariant::Classes, THTMLVariant::Inline}) {
            SCOPED_TRACE(c.Charset.toStdString() + " " + std::to_string(int(variant)));
            // The expected anchor below carries the checkpoint's own name, which is why this
            // option joins both cases.
            const TDVSaveOptions options = c.Options + dvsoUseCheckpointsNames;
            // These options ask for a whole page, so Save also compares the page's body text with
            // the document.
            const QByteArray page = Save(variant, options, Title).Bytes;
            EXPECT_TRUE(page.contains("<title>" + c.Encode(QString::fromUtf8("Заголовок &lt;&amp;&quot;&gt; x")) + "</title>\r\n"
                "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + c.Charset + "\">"))
                << page.toStdString();
            EXPECT_TRUE(page.contains("<a name=\"" + c.Encode(QString::fromUtf8("Якорь &lt;&amp;&quot;&gt;")) + "\"></a>"));
            EXPECT_TRUE(page.contains(c.UnicodeText));
            EXPECT_TRUE(page.contains(c.Encode(QString::fromUtf8("Привет &amp; пока")))) << page.toStdString();
            // A double quote in a hint is expected as an apostrophe, unlike in the title, the
            // anchor and the alternative text, where it becomes &quot;.
            const QByteArray hintAttr = "title=\"" + c.Encode(QString::fromUtf8("Подсказка &lt;&amp;'&gt;")) + "\"";
            EXPECT_TRUE(page.contains("<span " + hintAttr + ">"));
            EXPECT_TRUE(page.contains("alt=\"" + c.Encode(QString::fromUtf8("Рисунок &lt;&amp;&quot;&gt;")) + "\""));
            // One match is the span around item 2, the other the picture, item 3, which has the
            // same hint.
            EXPECT_EQ(page.count(hintAttr), 2);
            // A reader of the page gets back what the document holds.
            if (const std::optional<THTMLParsed> parsed = DVParseHTML(page)) {
                EXPECT_EQ(parsed->Title.toStdString(), Title.toStdString());
                // The apostrophe cannot be turned back into a quote, so the hint read from the
                // page is compared with this altered copy.
                const QString readHint = QString(Hint).replace(u'"', u'\'');
                for (const QString& attribute : {u"a@name="_qs + Anchor, u"span@title="_qs + readHint,
                         u"img@title="_qs + readHint, u"img@alt="_qs + Alt})
                    EXPECT_TRUE(parsed->Attributes.contains(attribute)) << attribute.toStdString();
            }
        }
    }
}

// The page declares the encoding it is written in: UTF-8, or the style sheet's default code page
// whatever the charset of text style 0; a code page a page cannot name makes an ASCII page.
TEST_F(HTMLEscapingTest, TheDeclaredEncodingFollowsTheOptionsAndTheDefaultCodePage)
{
    // The base fixture gave this style charset 204. With another value here, a page that took its
    // encoding from the style would miss the declarations expected below.
    Sheet.TextStyles()[0].Charset = 161;
    struct TCase
    {
        int CodePage;
        TDVSaveOptions Options;
        QByteArray Declaration;
        QByteArray Meta;
    };
    // Code page 37 appears twice: alone it leads to US-ASCII, but together with dvsoUTF8 the
    // option decides and the page is declared as UTF-8.
    const TCase cases[] = {
        {1251, {dvsoXHTML, dvsoUTF8}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\r\n"},
        {1251, {dvsoXHTML}, "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1251\" />\r\n"},
        {1252, {dvsoXHTML}, "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1252\" />\r\n"},
        {37, {dvsoXHTML}, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=US-ASCII\" />\r\n"},
        {37, {dvsoXHTML, dvsoUTF8}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\r\n"},
    };
    for (const TCase& c : cases) {
        Sheet.DefCodePage = c.CodePage;
        // dvsoFirstOnly ends the output right after the opening body tag, so the whole result can
        // be compared for equality and Save skips its comparison of the body text.
        const QByteArray plain = Save(THTMLVariant::Plain, c.Options + dvsoFirstOnly, "T").Bytes;
        EXPECT_EQ(plain, c.Declaration + "<html><head><title>T</title>\r\n" + c.Meta
                + "</head>\r\n<body leftmargin=\"0\" topmargin=\"0\" rightmargin=\"0\" bottommargin=\"0\">\r\n");
        // Only the start is compared here, because the style rules follow the opening style tag.
        const QByteArray css = Save(THTMLVariant::Inline, c.Options + dvsoFirstOnly, "T").Bytes;
        EXPECT_TRUE(css.startsWith(c.Declaration
            + "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
              "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head><title>T</title>\r\n"
            + c.Meta + "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\" />\r\n<style type=\"text/css\">\r\n"))
            << css.toStdString();
    }
}
