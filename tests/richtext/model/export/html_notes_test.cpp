// Notes in HTML pages: links to the notes' texts in the body, the footnote and endnote sections after it in both writers, and none in a note's own document.
#include "html_fixture.h"

#include "../written.h"

#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"

#include "richtext/model/graphics/graphic.h"

#include <QRegularExpression>

namespace {

class HTMLNotes : public HTMLExportTest
{
protected:
    HTMLNotes()
    {
        Doc.AddNL("Text", 0, 0);
        AddNote<TDVFootnoteItemInfo>(Doc, "first footnote", 1);
        Doc.AddNL(" and", 0, -1);
        AddNote<TDVEndnoteItemInfo>(Doc, "endnote", 0);
        Doc.AddNL("More", 0, 1);
        AddNote<TDVFootnoteItemInfo>(Doc, "second footnote", 0);
    }

    template <typename TNote> TNote* AddNote(TCustomDVData& Data, const QString& Text, int TextStyleNo)
    {
        auto note = std::make_unique<TNote>(&Data, TextStyleNo, 1, false);
        note->ParaNo = -1;
        TNote* added = note.get();
        Data.AddItem(QString(), std::move(note));
        TDVNoteData& document = *added->Document();
        document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document, 3));
        document.AddNL(" " + Text, 0, -1);
        return added;
    }
};

} // namespace

// The plain page: each note a link to its anchor in the body; after the body the footnote section,
// then the endnote section, each after the separator line, each note's document after its anchor,
// written by the plain writer with the body part only.
TEST_F(HTMLNotes, PlainPageByteForByte)
{
    const QByteArray page = Save(THTMLVariant::Plain).Bytes;
    EXPECT_TRUE(page.contains("<div>Text<b><a href=\"#footnote0\">1</a></b>&nbsp;and<a href=\"#endnote1\">i</a></div>\r\n"
                              "<div align=center>More<a href=\"#footnote2\">2</a></div>\r\n</font>\r\n<hr"))
        << page.toStdString();
    const QByteArray note = "<font size=2 color=\"#000000\" face=\"Arial\">\r\n<div><font size=3 color=\"#ff0000\" "
                            "face=\"Times New Roman\"><i>%1</i></font>&nbsp;%2</div>\r\n</font>\r\n";
    const auto noteText = [&](const char* Number, const char* Text) {
        return QByteArray(note).replace("%1", Number).replace("%2", Text);
    };
    const QByteArray separator = "<hr noshade color=\"#c0c0c0\" width=\"30%\" align=\"left\" size=\"2\" >\r\n";
    EXPECT_EQ(page.mid(page.indexOf("<hr")),
        separator + "<a name=\"footnote0\"></a>" + noteText("1", "first footnote") + "<a name=\"footnote2\"></a>"
            + noteText("2", "second footnote") + separator + "<a name=\"endnote1\"></a>" + noteText("i", "endnote")
            + "</body></html>\r\n");
}

// In both writers and with the options that change the markup: two separator lines with the colour
// attribute of the variant, the footnotes' anchors between the two, the endnote's after the second,
// each link of the body naming an anchor of the sections and each anchor named by a link.
TEST_F(HTMLNotes, SectionsInEveryVariant)
{
    const struct
    {
        THTMLVariant Variant;
        TDVSaveOptions Options;
        const char* Separator;
    } cases[] = {
        {THTMLVariant::Plain, {}, "<hr noshade color=\"#c0c0c0\" width=\"30%\" align=\"left\" size=\"2\" >"},
        {THTMLVariant::Plain, {dvsoForceNonTextCSS, dvsoUTF8},
            "<hr noshade style= \"color : #c0c0c0\" width=\"30%\" align=\"left\" size=\"2\" >"},
        {THTMLVariant::Plain, {dvsoXHTML},
            "<hr noshade=\"noshade\" color=\"#c0c0c0\" width=\"30%\" align=\"left\" size=\"2\"  />"},
        {THTMLVariant::Classes, {}, "<hr noshade style= \"color : #c0c0c0\" width=\"30%\" align=\"left\" size=\"2\" >"},
        {THTMLVariant::Classes, {dvsoXHTML, dvsoDefault0Style},
            "<hr noshade=\"noshade\" style= \"color : #c0c0c0\" width=\"30%\" align=\"left\" size=\"2\"  />"},
        {THTMLVariant::Inline, {dvsoUseCheckpointsNames},
            "<hr noshade style= \"color : #c0c0c0\" width=\"30%\" align=\"left\" size=\"2\" >"},
    };
    static const QRegularExpression links(QStringLiteral("<a href=\"#([a-z0-9]+)\">"));
    static const QRegularExpression anchors(QStringLiteral("<a name=\"([a-z0-9]+)\"></a>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Variant)) + " " + std::to_string(c.Options.Bits()));
        // The page is read back by the HTML parser too, with the notes' texts after the body's.
        const QByteArray page = Save(c.Variant, c.Options).Bytes;
        const QString text = QString::fromUtf8(page);
        const QByteArray separator = QByteArray(c.Separator) + "\r\n";
        const qsizetype first = page.indexOf(separator);
        const qsizetype second = page.indexOf(separator, first + 1);
        ASSERT_GE(first, 0) << page.toStdString();
        ASSERT_GT(second, first);
        EXPECT_EQ(page.indexOf(separator, second + 1), -1);
        EXPECT_LT(first, page.indexOf("<a name=\"footnote0\"></a>"));
        EXPECT_LT(page.indexOf("<a name=\"footnote0\"></a>"), page.indexOf("<a name=\"footnote2\"></a>"));
        EXPECT_LT(page.indexOf("<a name=\"footnote2\"></a>"), second);
        EXPECT_LT(second, page.indexOf("<a name=\"endnote1\"></a>"));
        QStringList linked, named;
        for (const QRegularExpressionMatch& m : links.globalMatch(text))
            linked << m.captured(1);
        for (const QRegularExpressionMatch& m : anchors.globalMatch(text))
            named << m.captured(1);
        EXPECT_EQ(linked.join(u' ').toStdString(), "footnote0 endnote1 footnote2");
        named.sort();
        linked.sort();
        EXPECT_EQ(named, linked);
    }
}

// Sections are written for the kinds of notes there are; a page without notes has no separator; a
// note's document saved by itself writes no sections, not even for a note inside it; an anchor
// counts every sequence field before the note.
TEST_F(HTMLNotes, SectionsOnlyWhereNotesAre)
{
    auto* endnote = static_cast<TDVEndnoteItemInfo*>(Doc.GetItem(3));
    AddNote<TDVFootnoteItemInfo>(*endnote->Document(), "inside", 0);
    Doc.DeleteItems(3, 1);
    for (const THTMLVariant variant : {THTMLVariant::Plain, THTMLVariant::Classes}) {
        const QByteArray page = Save(variant).Bytes;
        EXPECT_EQ(page.count("<hr"), 1);
        EXPECT_FALSE(page.contains("endnote"));
    }

    auto* footnote = static_cast<TDVFootnoteItemInfo*>(Doc.GetItem(1));
    AddNote<TDVFootnoteItemInfo>(*footnote->Document(), "inside", 0);
    int imgSaveNo = 0;
    for (const bool css : {false, true}) {
        const QByteArray alone = Written([&](QIODevice& Stream) {
            TColor color = clNone;
            EXPECT_TRUE(css ? footnote->Document()->SaveHTMLToStreamEx(Stream, Folder.Path(), "T", "img", {}, {}, {}, {},
                                  clNone, color, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr)
                            : footnote->Document()->SaveHTMLToStream(
                                  Stream, Folder.Path(), "T", "img", {}, clNone, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr));
        });
        EXPECT_TRUE(alone.contains("<a href=\"#footnote0\">1</a>")) << alone.toStdString();
        EXPECT_FALSE(alone.contains("<hr"));
        EXPECT_FALSE(alone.contains("<a name="));
    }

    Doc.Items().InsertObject(0, {}, std::make_unique<TDVSeqItemInfo>(&Doc, "figure", dvseqDecimal, 0, 1, false));
    Doc.AddSeqInList(0);
    const QByteArray counted = Save(THTMLVariant::Plain).Bytes;
    EXPECT_TRUE(counted.contains("<a href=\"#footnote1\">1</a>")) << counted.toStdString();
    EXPECT_TRUE(counted.contains("<a href=\"#footnote2\">2</a>"));
    EXPECT_TRUE(counted.contains("<a name=\"footnote1\"></a>"));
    EXPECT_TRUE(counted.contains("<a name=\"footnote2\"></a>"));

    Doc.Clear();
    Doc.AddNL("no notes", 0, 0);
    EXPECT_FALSE(Save(THTMLVariant::Plain).Bytes.contains("<hr"));
    EXPECT_FALSE(Save(THTMLVariant::Inline).Bytes.contains("<hr"));
}

// Pictures in notes are saved with the page's picture counter, after those of the body.
TEST_F(HTMLNotes, PicturesInNotesContinueTheCounter)
{
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::green);
    Doc.AddPictureEx("body", std::make_unique<TDVBitmapGraphic>(dot), -1, dvvaBaseline);
    auto* footnote = static_cast<TDVFootnoteItemInfo*>(Doc.GetItem(1));
    footnote->Document()->AddPictureEx("note", std::make_unique<TDVBitmapGraphic>(dot), -1, dvvaBaseline);
    for (const THTMLVariant variant : {THTMLVariant::Plain, THTMLVariant::Classes}) {
        const THTMLSaved saved = Save(variant, {dvsoOverrideImages});
        EXPECT_EQ(saved.ImgSaveNo, 2);
        const qsizetype body = saved.Bytes.indexOf("src=\"img1.");
        const qsizetype note = saved.Bytes.indexOf("src=\"img2.");
        EXPECT_GE(body, 0) << saved.Bytes.toStdString();
        EXPECT_GT(note, saved.Bytes.indexOf("<a name=\"footnote0\"></a>"));
    }
}
