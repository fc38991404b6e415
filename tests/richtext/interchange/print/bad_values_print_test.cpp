// Documents with values a table or a line cannot be shown with, loaded into a viewer, laid out on screen and printed to a real PDF file read back by pdftotext: negative cell paddings, border widths and spacings lose no word of a 30 x 2 table on A5, and text sizes past what the text layer holds are refused by document XML and DVF with the document that was open kept, while the largest size accepted prints its word and everything after it.
#include "pdf_print_fixture.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/xml/xml_document.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QBuffer>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>

namespace {

// The words of a PDF file as pdftotext reads them, with how often each stands there; none when
// pdftotext is missing.
std::map<QString, int> PdfWordCounts(const QString& File)
{
    std::map<QString, int> counts;
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return counts;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {File, QStringLiteral("-")});
    process.waitForFinished(120000);
    for (const QString& word : QString::fromUtf8(process.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        ++counts[word];
    return counts;
}

// A word of each line of the 30 x 2 table: "r<row>c<column>l<line>".
QString CellWord(int Row, int Col, int Line)
{
    return QStringLiteral("r%1c%2l%3").arg(Row).arg(Col).arg(Line);
}

// A paragraph, a table of 30 rows of two cells of three lines each with the table attributes
// Attributes, and a paragraph.
QByteArray TableDocument(const QByteArray& Attributes)
{
    QByteArray rows;
    for (int r = 0; r < 30; ++r) {
        rows += "<row>";
        for (int c = 0; c < 2; ++c) {
            rows += "<cell>";
            for (int l = 0; l < 3; ++l)
                rows += "<utext>" + CellWord(r, c, l).toUtf8() + "</utext>";
            rows += "</cell>";
        }
        rows += "</row>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><document><utext>before</utext><table rows=\"30\" cols=\"2\" "
        + Attributes + ">" + rows + "</table><utext>after</utext></document></dvxml>";
}

// Two paragraphs of text style 0 around one of text style 1, whose size the attribute Size gives.
QByteArray SizedDocument(const QByteArray& Size)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><style><font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" />"
           "<font fontname=\"DejaVu Sans\" size=\""
        + Size
        + "\" unicode=\"1\" /><para /></style><document><utext textstyleno=\"0\">before</utext>"
          "<utext textstyleno=\"1\">Big</utext><utext textstyleno=\"0\">after</utext></document></dvxml>";
}

} // namespace

class BadValuesPrintTest : public PdfPrintTest
{
protected:
    BadValuesPrintTest() : PdfPrintTest(QPageSize::A5)
    {
        View->resize(500, 400);
        Xml.SetDocView(View.get());
        Xml.Encoding = QStringLiteral("UTF-8");
    }
    // Loads document XML into the viewer and lays it out.
    void Load(const QByteArray& Text)
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        Xml.LoadFromStream(buffer);
        View->Format();
    }
    // The viewer's document as DVF with its text styles.
    QByteArray ViewDVF() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        View->DVData()->SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
        return buffer.data();
    }
    // Lines on screen and printed never have a negative height, and each starts below the one
    // before it.
    void ExpectLinesInOrder(const TDVDrawLines& Lines, const std::string& Where) const
    {
        for (int i = 0; i < Lines.Count(); ++i) {
            EXPECT_GE(Lines[i]->Height, 0) << Where << ", line " << i;
            EXPECT_GE(Lines[i]->Width, 0) << Where << ", line " << i;
            if (i > 0 && Lines[i]->FromNewLine) {
                EXPECT_GE(Lines[i]->Top, Lines[i - 1]->Top + Lines[i - 1]->Height) << Where << ", line " << i;
            }
        }
    }

    TDocViewXML Xml;
};

TEST_F(BadValuesPrintTest, NegativePaddingsBordersAndSpacingsLoseNoWordOfATableOnScreenOrOnPaper)
{
    // Rows overprinted each other and letters were clipped (-10), a page split lost the third
    // line of a row, the table's height went negative and nothing of it printed (-100 and below),
    // and a column or all the table's words were missing.
    const char* const cases[] = {"cellpadding=\"-10\"", "cellpadding=\"-100\"", "cellvpadding=\"-100\"",
        "cellhpadding=\"-32767\"", "cellborderwidth=\"-100\"", "borderwidth=\"-100\"", "borderwidth=\"-32767\"",
        "cellvspacing=\"-100\"", "cellvspacing=\"-32767\" cellhspacing=\"-32767\"",
        "bordervspacing=\"-32767\" borderhspacing=\"-32767\"",
        "cellpadding=\"0\" cellborderwidth=\"3\" cellvspacing=\"-3\" cellhspacing=\"-3\" borderwidth=\"2\""};
    for (const char* const& attributes : cases) {
        SCOPED_TRACE(attributes);
        const QString name = QStringLiteral("table_%1").arg(&attributes - cases);
        Load(TableDocument(attributes));
        ASSERT_EQ(View->ItemCount(), 3);
        ExpectLinesInOrder(View->DVData()->DrawItems(), "screen");
        if (!qEnvironmentVariableIsEmpty("PELMAR_SCREENSHOTS"))
            View->grab().save(Folder + u'/' + name + QStringLiteral(".png"));
        const int pages = PrintTo(name);
        ExpectLinesInOrder(Print->MainData()->DrawItems(), "print");
        EXPECT_GE(pages, 3);
        const std::map<QString, int> words = PdfWordCounts(File(name));
        if (words.empty())
            GTEST_SKIP() << "pdftotext is not installed";
        int missing = 0;
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 2; ++c)
                for (int l = 0; l < 3; ++l) {
                    const auto found = words.find(CellWord(r, c, l));
                    missing += found == words.end();
                    EXPECT_TRUE(found == words.end() || found->second == 1) << CellWord(r, c, l).toStdString();
                }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(words.count(QStringLiteral("before")), 1u);
        EXPECT_EQ(words.count(QStringLiteral("after")), 1u);
    }
}

TEST_F(BadValuesPrintTest, TextSizesPastWhatALineHoldsAreRefusedAndTheLargestPrintsWithEverythingAfterIt)
{
    // The largest size, 720 points, prints as a line 12,000 device pixels high at 1,200 pixels an
    // inch; on A1 the line (and the word, 1,150 points wide) fits the page and the word reaches the PDF with the paragraph after it.
    Printer().SetPageSize(QPageSize(QPageSize::A1));
    for (const int size : {DVMaxFontSize, -DVMaxFontSize}) {
        SCOPED_TRACE(size);
        Load(SizedDocument(QByteArray::number(size)));
        ASSERT_EQ(Sheet.TextStyles()[1].Size, size);
        ExpectLinesInOrder(View->DVData()->DrawItems(), "screen");
        PrintTo(QStringLiteral("largest"));
        ExpectLinesInOrder(Print->MainData()->DrawItems(), "print");
        const std::map<QString, int> words = PdfWordCounts(File(QStringLiteral("largest")));
        if (words.empty())
            GTEST_SKIP() << "pdftotext is not installed";
        for (const char* word : {"before", "Big", "after"})
            EXPECT_EQ(words.count(QString::fromLatin1(word)), 1u) << word;
    }

    // A size past it is refused by document XML and by DVF, and the document that was open stays
    // as it was, styles and all.
    TDVFOptions options = View->DVData()->GetDVFOptions();
    options.Include(dvfoSaveTextStyles);
    options.Include(dvfoSaveParaStyles);
    View->DVData()->SetDVFOptions(options);
    Load(SizedDocument("12"));
    const QByteArray open = ViewDVF();
    for (const int size : {DVMaxFontSize + 1, 20000, 32767, -DVMaxFontSize - 1}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(Load(SizedDocument(QByteArray::number(size))), EDocViewXMLError);
        EXPECT_EQ(ViewDVF(), open);
    }
    for (const int size : {DVMaxFontSize + 1, 32768, 100000}) {
        SCOPED_TRACE(size);
        TDVStyle sheet;
        sheet.TextStyles()[0].Size = size;
        TDVRootData doc(&sheet);
        doc.DVFOptions = options;
        doc.AddNL(QStringLiteral("Big"), 0, 0);
        QBuffer dvf;
        dvf.open(QIODevice::ReadWrite);
        doc.SaveDVFToStream(dvf, false, clNone, nullptr, nullptr);
        dvf.seek(0);
        EXPECT_FALSE(View->LoadDVFFromStream(dvf));
        EXPECT_EQ(ViewDVF(), open);
    }
}
