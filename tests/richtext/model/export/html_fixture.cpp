/*
 * Saves a document to HTML in memory and checks that a reader of the page would see the text the
 * document holds. The constructor first brings the style sheet to a known state, and Save then
 * runs the chosen variant. For a whole page it passes the bytes to an external parser and compares
 * the resulting body text with a text gathered straight from the items. Both texts go through the
 * same white space folding, so only differences in content count. Where the parser program is not
 * installed, these comparisons are skipped and the saved bytes are still returned.
 */
#include "html_fixture.h"

#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_search.h"
#include "richtext/model/text/unicode_text.h"
#include "../written.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

QString ParserProgram()
{
    // The search runs once per process and its result is kept. An empty string means the program
    // was not found, and the two functions that start it then return at once.
    static const QString program = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    return program;
}

} // namespace

// Brings two texts to one form so that line breaks and indentation do not matter: "a", a line
// break, two spaces and "b" become "a b".
QString DVCollapsedText(const QString& Text)
{
    QString s = Text;
    // Control characters other than white space have no place on a page and are left out.
    s.removeIf([](QChar c) { return c.unicode() < 0x20 && !c.isSpace(); });
    // The pattern below is used without Unicode properties, so its \s would not match a no-break
    // space.
    s.replace(QChar(0xA0), u' ');
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return s.replace(blanks, QStringLiteral(" ")).trimmed();
}

// Returns nothing when the parser is absent or does not finish in time, so callers test the result
// before using it. Errors the parser reports fail the running test, but the result is still built
// from what it could read.
std::optional<THTMLParsed> DVParseHTML(const QByteArray& Page)
{
    if (ParserProgram().isEmpty())
        return std::nullopt;
    // The parser writes what it read as XML, which is then walked here.
    QProcess parser;
    parser.start(ParserProgram(), {QStringLiteral("--html"), QStringLiteral("--nonet"), QStringLiteral("--xmlout"),
                                      QStringLiteral("--encode"), QStringLiteral("UTF-8"), QStringLiteral("-")});
    // The HTML parser does not take the encoding from an XML declaration (as browsers reading an
    // HTML page do not either); it reads the encoding from the meta line, as they do.
    QByteArray html = Page;
    if (html.startsWith("<?xml"))
        html.remove(0, html.indexOf("?>") + 2);
    parser.write(html);
    // The parser reads its standard input to the end. Until the channel is closed it would wait
    // for more and run into the timeout.
    parser.closeWriteChannel();
    if (!parser.waitForFinished(30000)) {
        ADD_FAILURE() << "the HTML parser did not finish";
        return std::nullopt;
    }
    const QByteArray errors = parser.readAllStandardError();
    EXPECT_TRUE(errors.isEmpty()) << "the HTML parser reports:\n" << errors.toStdString() << "\nfor the page:\n"
                                  << Page.toStdString();
    THTMLParsed parsed;
    QString body;
    // Counts the open elements from body inwards: body itself makes it 1, and its end tag brings
    // it back to 0. Text is collected only while it is above 0, so the head adds nothing to the
    // body text.
    int bodyDepth = 0;
    bool inTitle = false;
    // These elements add a line break at their start and end, so "a" and "b" in neighbouring
    // paragraphs do not join into "ab". The extra breaks vanish when the text is collapsed.
    static const QStringList blocks{"div", "p", "li", "ul", "ol", "hr", "br", "table", "tr", "td"};
    static const QStringList textAttributes{"name", "title", "alt", "href", "src"};
    QXmlStreamReader xml(parser.readAllStandardOutput());
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"body" || bodyDepth > 0)
                ++bodyDepth;
            inTitle = xml.name() == u"title";
            if (blocks.contains(xml.name().toString()))
                body += u'\n';
            // Entries have the form element@attribute=value, for example img@src=img1.jpg, with
            // entities already decoded. Attributes outside the list, such as class, are dropped.
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (textAttributes.contains(a.name().toString()))
                    parsed.Attributes << xml.name().toString() + u'@' + a.name().toString() + u'=' + a.value().toString();
            break;
        case QXmlStreamReader::EndElement:
            if (bodyDepth > 0)
                --bodyDepth;
            if (blocks.contains(xml.name().toString()))
                body += u'\n';
            inTitle = false;
            break;
        // The reader may deliver one run of text in several pieces, so they are appended.
        case QXmlStreamReader::Characters:
            if (inTitle)
                parsed.Title += xml.text();
            else if (bodyDepth > 0)
                body += xml.text();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    parsed.BodyText = DVCollapsedText(body);
    return parsed;
}

// Checks only that the page is well-formed XML. It says nothing about the text and does nothing
// when the parser is absent.
void DVCheckXML(const QByteArray& Page)
{
    if (ParserProgram().isEmpty())
        return;
    QProcess parser;
    parser.start(ParserProgram(), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("-")});
    // The one entity a page uses beyond those of XML is declared by the document type of XHTML,
    // which is not read from the network here.
    parser.write(QByteArray(Page).replace("&nbsp;", "&#160;"));
    parser.closeWriteChannel();
    if (!parser.waitForFinished(30000)) {
        ADD_FAILURE() << "the XML parser did not finish";
        return;
    }
    const QByteArray errors = parser.readAllStandardError();
    // Both conditions matter: a message without an error code fails the test, and so does an error
    // code without a message.
    EXPECT_TRUE(errors.isEmpty() && parser.exitCode() == 0)
        << "the XML parser reports:\n" << errors.toStdString() << "\nfor the page:\n" << Page.toStdString();
}

// Gives each test exactly four text styles and four paragraph styles, whatever number the sheet
// starts with. Tests refer to the styles by index, and a style added later gets number 4.
HTMLExportTest::HTMLExportTest()
{
    TFontInfos& texts = Sheet.TextStyles();
    while (texts.Count() < 4)
        texts.Add();
    while (texts.Count() > 4)
        texts.Delete(texts.Count() - 1);
    // Common values are set for all four styles first; the lines after the loop then change only
    // what makes styles 1, 2 and 3 differ.
    for (int i = 0; i < 4; ++i) {
        TFontInfo& f = texts[i];
        f.FontName = QStringLiteral("Arial");
        f.Size = 10;
        f.Color = clWindowText;
        f.Style = {};
        f.Jump = false;
        f.Unicode = true;
        f.Charset = 204;
    }
    texts[1].Style = TFontStyles{TFontStyle::fsBold};
    texts[2].Jump = true;
    texts[2].Color = clBlue;
    texts[2].Style = TFontStyles{TFontStyle::fsUnderline};
    texts[3].FontName = QStringLiteral("Times New Roman");
    texts[3].Size = 12;
    texts[3].Color = clRed;
    texts[3].Style = TFontStyles{TFontStyle::fsItalic};
    TParaInfos& paras = Sheet.ParaStyles();
    while (paras.Count() < 4)
        paras.Add();
    while (paras.Count() > 4)
        paras.Delete(paras.Count() - 1);
    // Paragraph style 0 and the fields not named here keep the values the sheet gave them.
    paras[1].Alignment = dvaCenter;
    paras[2].Alignment = dvaRight;
    paras[2].BiDiMode = dvbdRightToLeft;
    paras[3].Alignment = dvaJustify;
    // The code page that pages are written in when UTF-8 is not requested; a test may replace it
    // before saving.
    Sheet.DefCodePage = 1251;
    Sheet.SpacesInTab = 0;
}

THTMLSaved HTMLExportTest::Save(THTMLVariant Variant, TDVSaveOptions Options, const QString& Title, TColor Color,
    const TDVBackground* Background, const QString& Path)
{
    THTMLSaved saved;
    // The path is expected to end with a slash, so a caller giving its own has to include it.
    const QString path = Path.isEmpty() ? Folder.Path() + u'/' : Path;
    saved.Bytes = Written([&](QIODevice& Stream) {
        if (Variant == THTMLVariant::Plain) {
            saved.Result = Doc.SaveHTMLToStream(
                Stream, path, Title, QStringLiteral("img"), Options, Color, saved.ImgSaveNo, 0, 0, 0, 0, Background, nullptr);
        } else {
            // Options is this method's own copy, so the flag does not reach the caller. The lambda
            // holds it by reference, so the code after it sees the flag too.
            if (Variant == THTMLVariant::Inline)
                Options.Include(dvsoInlineCSS);
            TColor current = clNone;
            saved.Result = Doc.SaveHTMLToStreamEx(Stream, path, Title, QStringLiteral("img"), {}, {}, {}, Options, Color,
                current, saved.ImgSaveNo, 0, 0, 0, 0, Background, nullptr);
        }
    });
    // Pages cut to their first, middle or last part do not hold the whole text, so they are not
    // compared with the document.
    const bool wholePage = !Options.Contains(dvsoFirstOnly) && !Options.Contains(dvsoMiddleOnly)
        && !Options.Contains(dvsoLastOnly);
    if (saved.Result && wholePage) {
        if (const std::optional<THTMLParsed> parsed = DVParseHTML(saved.Bytes)) {
            EXPECT_EQ(parsed->BodyText.toStdString(), DVCollapsedText(DocumentText(Options)).toStdString())
                << saved.Bytes.toStdString();
        }
    }
    return saved;
}

namespace {

// The text of a document as a reader sees it; labels with the text they write, list markers with
// theirs when they go as text, and after the whole page's body the documents of its footnotes, then
// those of its endnotes.
QString TextOf(TCustomDVData& Data, TDVSaveOptions Options, bool NoteSections)
{
    QString text;
    for (int i = 0; i < Data.ItemCount(); ++i) {
        const TCustomDVItemInfo* item = Data.GetItem(i);
        // A new paragraph starts a line, except before the first item. Items that continue a
        // paragraph are joined without a gap, as on the page.
        if (i > 0 && !item->SameAsPrev())
            text += u'\n';
        // Items with a style number of 0 or more are text; negative numbers mark other kinds. A
        // kind without a branch here, such as a picture, adds nothing.
        if (item->StyleNo >= 0)
            text += Data.GetItemTextW(i);
        else if (item->StyleNo == dvsTab)
            text += u' ';
        else if (item->StyleNo == dvsNoteReference)
            text += Data.GetNoteText();
        else if (const auto* label = dynamic_cast<const TDVLabelItemInfo*>(item))
            text += label->Text;
        else if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(item); marker && Options.Contains(dvsoMarkersAsText))
            if (const TDVListLevel* level = marker->GetLevelInfo(Data.GetDVStyle()))
                text += (level->ListType == dvlstUnicodeBullet ? level->FormatStringW : marker->DisplayString) + u' ';
    }
    // The documents of notes are read with this flag off, so the recursion goes one level down and
    // does not append the notes of notes.
    if (NoteSections) {
        for (TDVFootnoteItemInfo* note = DVGetFirstFootnote(&Data); note; note = DVGetNextFootnote(&Data, note))
            text += u'\n' + TextOf(*note->Document(), Options, false);
        for (TDVEndnoteItemInfo* note = DVGetFirstEndnote(&Data); note; note = DVGetNextEndnote(&Data, note))
            text += u'\n' + TextOf(*note->Document(), Options, false);
    }
    return text;
}

} // namespace

QString HTMLExportTest::DocumentText(TDVSaveOptions Options)
{
    return TextOf(Doc, Options, true);
}
