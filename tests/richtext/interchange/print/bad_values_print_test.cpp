// Documents with values a table or a line cannot be shown with, loaded into a viewer, laid out on screen and printed to a real PDF file read back by pdftotext: negative cell paddings, border widths and spacings lose no word of a 30 x 2 table on A5, and text sizes past what the text layer holds are refused by document XML and DVF with the document that was open kept, while the largest size accepted prints its word and everything after it.
#include "xml_pdf_print_fixture.h"

#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/xml/xml_document.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QBuffer>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>
#include <map>
#include <vector>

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

// The words of a PDF file in the order its pages hold them, as pdftotext reads them; none when
// pdftotext is missing.
QStringList PdfWordsInOrder(const QString& File)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return {};
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), File, QStringLiteral("-")});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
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

// "before", an RTF table of 30 rows of two cells of one word each ("r<row>c<column>") whose rows
// take RowProperties, and "after".
QByteArray RtfTableDocument(const QByteArray& RowProperties)
{
    QByteArray rows;
    for (int r = 0; r < 30; ++r)
        rows += "\\trowd" + RowProperties + "\\cellx2000\\cellx4000\\pard\\intbl r" + QByteArray::number(r) + "c0\\cell r"
            + QByteArray::number(r) + "c1\\cell\\row ";
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs20 before\\par " + rows + "\\pard after\\par}";
}

} // namespace

class BadValuesPrintTest : public XmlPdfPrintTest
{
protected:
    void LoadRtf(const QByteArray& Text)
    {
        View->Clear();
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(View->LoadRTFFromStream(buffer));
        View->Format();
    }
    // Every word of Words in the PDF file Name, once each and in their order; with Row and Cell
    // (the row and column of a table word, -1 outside a table) as a table prints them: the words of
    // a cell in their order and every word of a row before the next row, those of the cells of a
    // row split over pages mixed page by page.
    void ExpectWordsInOrder(const QString& Name, const QStringList& Words,
        const std::function<std::pair<int, int>(const QString&)>& RowAndCell = nullptr) const
    {
        const QStringList printed = PdfWordsInOrder(File(Name));
        if (printed.isEmpty())
            return;
        std::map<QString, qsizetype> at;
        for (qsizetype i = 0; i < printed.size(); ++i)
            if (Words.contains(printed[i])) {
                EXPECT_EQ(at.count(printed[i]), 0u) << printed[i].toStdString() << " printed twice";
                at[printed[i]] = i;
            }
        const auto place = [&](const QString& Word) {
            const auto found = at.find(Word);
            return found == at.end() ? qsizetype(-1) : found->second;
        };
        // The group of a word (its cell, or the word alone) and the major step it belongs to (its
        // row, or the word).
        const auto key = [&](qsizetype Index) {
            const std::pair<int, int> rc = RowAndCell ? RowAndCell(Words[Index]) : std::pair{-1, -1};
            return rc.first < 0 ? std::pair<qsizetype, qsizetype>{Index, Index} : std::pair<qsizetype, qsizetype>{-1000000 + rc.first, rc.second};
        };
        qsizetype missing = 0;
        for (qsizetype i = 0; i < Words.size(); ++i) {
            if (place(Words[i]) < 0) {
                ++missing;
                ADD_FAILURE() << Words[i].toStdString() << " is not printed";
                continue;
            }
            for (qsizetype j = i + 1; j < Words.size() && j < i + 40; ++j) {
                if (place(Words[j]) < 0)
                    continue;
                const auto a = key(i), b = key(j);
                if (a.first != b.first || a.second == b.second) {
                    EXPECT_LT(place(Words[i]), place(Words[j])) << Words[i].toStdString() << " printed after " << Words[j].toStdString();
                    break;
                }
            }
        }
        EXPECT_EQ(missing, 0);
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
    // The writer writes no size past it: the file (binary) holds a size of its own put in place of
    // the size written (the style stream's "Size", an integer, and its four bytes).
    const auto sizeBytes = [](int Size) {
        QByteArray bytes("\x04Size\x02", 6);
        for (int i = 0; i < 4; ++i)
            bytes += char((unsigned(Size) >> (8 * i)) & 0xFF);
        return bytes;
    };
    for (const int size : {DVMaxFontSize + 1, 32768, 100000}) {
        SCOPED_TRACE(size);
        TDVStyle sheet;
        sheet.TextStyles()[0].Size = 713;
        TDVRootData doc(&sheet);
        doc.DVFOptions = options;
        doc.AddNL(QStringLiteral("Big"), 0, 0);
        QBuffer dvf;
        dvf.open(QIODevice::ReadWrite);
        doc.SaveDVFToStream(dvf, false, clNone, nullptr, nullptr);
        QByteArray bytes = dvf.data();
        ASSERT_TRUE(bytes.contains(sizeBytes(713)));
        bytes.replace(sizeBytes(713), sizeBytes(size));
        QBuffer patched(&bytes);
        patched.open(QIODevice::ReadOnly);
        EXPECT_FALSE(View->LoadDVFFromStream(patched));
        EXPECT_EQ(ViewDVF(), open);
    }
}

TEST_F(BadValuesPrintTest, PaddingsBordersSpacingsAndRulesFarBeyondWhatATableShowsLoseNoWordOfIt)
{
    // Each value made rows a page or more tall with their words off it, columns a letter wide, a
    // grey block over the words, or a last page of negative height and the paragraph after the
    // table lost. A table takes each as the widest it shows.
    QStringList tableWords{QStringLiteral("before")};
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 2; ++c)
            for (int l = 0; l < 3; ++l)
                tableWords << CellWord(r, c, l);
    tableWords << QStringLiteral("after");
    QStringList rtfWords{QStringLiteral("before")};
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 2; ++c)
            rtfWords << QStringLiteral("r%1c%2").arg(r).arg(c);
    rtfWords << QStringLiteral("after");
    const struct
    {
        const char* Name;
        QByteArray Xml, Rtf;
    } cases[] = {
        {"cellvpadding", "cellvpadding=\"32767\"", {}},
        {"cellhpadding", "cellhpadding=\"32767\"", {}},
        {"cellpadding", "cellpadding=\"32767\"", {}},
        {"cellborderwidth", "cellborderwidth=\"32767\"", {}},
        {"borderwidth", "borderwidth=\"32767\"", {}},
        {"bordervspacing", "bordervspacing=\"32767\"", {}},
        {"borderhspacing", "borderhspacing=\"32767\"", {}},
        {"cellvspacing", "cellvspacing=\"32767\"", {}},
        {"cellhspacing", "cellhspacing=\"32767\"", {}},
        {"rules", "hrulewidth=\"32767\" vrulewidth=\"32767\" cellhspacing=\"10\" cellvspacing=\"10\"", {}},
        {"RTF top padding", {}, "\\trpaddt32767\\trpaddft3"},
        {"RTF top spacing", {}, "\\trspdt32767\\trspdft3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Rtf.isEmpty())
            Load(TableDocument(c.Xml));
        else
            LoadRtf(RtfTableDocument(c.Rtf));
        ExpectLinesInOrder(View->DVData()->DrawItems(), "screen");
        EXPECT_GT(View->DVData()->DocumentHeight(), View->DVData()->DrawItems()[View->DVData()->DrawItems().Count() - 1]->Top);
        const QString name = QStringLiteral("huge_%1").arg(&c - cases);
        // A row with paddings, spacing and borders at their widest still takes less than a page.
        EXPECT_LE(PrintTo(name), 30);
        ExpectLinesInOrder(Print->MainData()->DrawItems(), "print");
        ExpectWordsInOrder(name, c.Rtf.isEmpty() ? tableWords : rtfWords, [](const QString& Word) {
            static const QRegularExpression cell(QStringLiteral("^r([0-9]+)c([0-9]+)"));
            const QRegularExpressionMatch m = cell.match(Word);
            return m.hasMatch() ? std::pair{m.captured(1).toInt(), m.captured(2).toInt()} : std::pair{-1, -1};
        });
    }

    // A file of a few bytes declaring a long table with such a value makes pages as a table of its
    // rows with paddings at their widest does: at most a page a row, not many pages a row.
    QByteArray rows;
    for (int r = 0; r < 2000; ++r)
        rows += "<row />";
    Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><document><table rows=\"2000\" cols=\"1\" cellvpadding=\"32767\">"
        + rows + "</table></document></dvxml>");
    Print->AssignSource(View.get());
    EXPECT_LE(Print->FormatPages(), 2000);
}

TEST_F(BadValuesPrintTest, NegativeParagraphSpacingKeepsEveryLineBelowTheOneBeforeIt)
{
    // Spacing of -100 and less laid lines above the page and made the document's height 0: up to
    // 10 of the 11 words were lost. A negative spacing is laid out as none.
    QStringList words{QStringLiteral("before")};
    QByteArray xmlParagraphs, rtfParagraphs;
    for (int p = 0; p < 3; ++p) {
        QByteArray text;
        for (int w = 0; w < 3; ++w) {
            words << QStringLiteral("p%1w%2").arg(p).arg(w);
            text += (w > 0 ? " " : "") + words.back().toLatin1();
        }
        xmlParagraphs += "<utext parastyleno=\"1\">" + text + "</utext>";
        rtfParagraphs += "\\pard\\sb-32767\\sa-32767 " + text + "\\par ";
    }
    words << QStringLiteral("after");
    const auto xml = [&](const QByteArray& Para) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><style><font fontname=\"DejaVu Sans\" size=\"10\" "
               "unicode=\"1\" /><para /><para "
            + Para + " /></style><document><utext>before</utext>" + xmlParagraphs + "<utext>after</utext></document></dvxml>";
    };
    const struct
    {
        const char* Name;
        QByteArray Xml, Rtf;
    } cases[] = {
        {"space before of -100", xml("spacebefore=\"-100\""), {}},
        {"space after of -100", xml("spaceafter=\"-100\""), {}},
        {"both at their least", xml("spacebefore=\"-32767\" spaceafter=\"-32767\""), {}},
        {"RTF", {}, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs20 before\\par " + rtfParagraphs + "\\pard after\\par}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Rtf.isEmpty())
            Load(c.Xml);
        else
            LoadRtf(c.Rtf);
        const TDVDrawLines& lines = View->DVData()->DrawItems();
        ASSERT_EQ(lines.Count(), 5);
        EXPECT_GE(lines[0]->Top, 0);
        for (int i = 1; i < lines.Count(); ++i)
            EXPECT_GE(lines[i]->Top, lines[i - 1]->Top + lines[i - 1]->Height) << i;
        EXPECT_GE(View->DVData()->DocumentHeight(), lines[4]->Top + lines[4]->Height);
        const QString name = QStringLiteral("spacing_%1").arg(&c - cases);
        PrintTo(name);
        ExpectLinesInOrder(Print->MainData()->DrawItems(), "print");
        ExpectWordsInOrder(name, words);
    }
}

TEST_F(BadValuesPrintTest, ATableTallerThanAMillionPixelsKeepsTheParagraphAfterIt)
{
    // The table's height was cut to a million pixels: the paragraph after it was laid over it on
    // screen, and on paper the last page had a negative height and the paragraph was lost.
    const auto document = [](int Rows, const QByteArray& CellAttributes) {
        QByteArray rows;
        for (int r = 0; r < Rows; ++r)
            rows += "<row><cell " + CellAttributes + "><utext>r" + QByteArray::number(r) + "</utext></cell></row>";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><document><utext>before</utext><table rows=\""
            + QByteArray::number(Rows) + "\" cols=\"1\">" + rows + "</table><utext>after</utext></document></dvxml>";
    };
    // On screen: 40 rows 32,767 pixels high.
    Load(document(40, "height=\"32767\""));
    const TDVDrawLines& lines = View->DVData()->DrawItems();
    ASSERT_EQ(lines.Count(), 3);
    const auto* table = dynamic_cast<const TDVTableItemInfo*>(View->DVData()->GetItem(1));
    ASSERT_TRUE(table);
    EXPECT_GT(table->Fmt().FHeight, 40 * 32767);
    EXPECT_EQ(lines[1]->Height, table->Fmt().FHeight);
    EXPECT_GE(lines[2]->Top, lines[1]->Top + lines[1]->Height);
    EXPECT_GE(View->DVData()->DocumentHeight(), lines[2]->Top + lines[2]->Height);

    // On paper: 4,500 rows on A4 are more than a million pixels of the PDF device.
    Printer().SetPageSize(QPageSize(QPageSize::A4));
    Load(document(4500, ""));
    QStringList words{QStringLiteral("before")};
    for (int r = 0; r < 4500; ++r)
        words << QStringLiteral("r%1").arg(r);
    words << QStringLiteral("after");
    EXPECT_GE(PrintTo(QStringLiteral("long_table")), 90);
    ExpectLinesInOrder(Print->MainData()->DrawItems(), "print");
    ExpectWordsInOrder(QStringLiteral("long_table"), words);
}
