// Printing real PDF files with real fonts and reading them back with pdftotext: footnotes numbered on every page, the header's page numbers, an endnote page, a picture over three pages and mirrored margins, tables with every cell's text and a tall table cut over two pages under its repeated heading row. The files are kept in PELMAR_SCREENSHOTS when it names a folder, to be rendered and looked at.
#include "actions_fixture.h"

#include "support/temp_dir.h"

#include "platform/text/qt_text_backend.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The pages' texts as pdftotext reads them (none when the program is missing).
QStringList PdfPages(const QString& File)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return {};
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    process.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class PdfTest : public ActionsTest
{
protected:
    PdfTest()
    {
        const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        Folder = keep.isEmpty() ? Tmp.Path() : keep;
        auto device = std::make_unique<TQtPrintDevice>(PdfPrinterName);
        Pdf = device.get();
        SetPrinter(std::make_unique<TPrinter>(std::move(device)));
        Printer().SetPageSize(QPageSize(QPageSize::A5));
        auto backend = std::make_shared<TQtTextBackend>(false);
        View->SetTextBackend(backend);
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
            Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Serif");
            Sheet.TextStyles()[i].Size = 11;
        }
        // Note numbers stand raised, as in the conclusions.
        TFontInfo& raised = Sheet.TextStyles().Add();
        raised.Assign(Sheet.TextStyles()[0]);
        raised.SubSuperScriptType = dvsssSuperScript;
        Raised = Sheet.TextStyles().Count() - 1;
        Print->SetLeftMarginMM(20);
        Print->SetRightMarginMM(15);
        Print->SetTopMarginMM(20);
        Print->SetBottomMarginMM(20);
        Print->OnPagePrepaint = [this](TDVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview,
                                   const QRect& PageRect, const QRect& PrintAreaRect) {
            Header.PagePrepaint(Sender, PageNo, Canvas, Preview, PageRect, PrintAreaRect);
        };
    }
    // Prints the viewer's document into Name.pdf; its pages' texts.
    QStringList PrintToPdf(const QString& Name)
    {
        const QString file = Folder + u'/' + Name + QStringLiteral(".pdf");
        Pdf->SetOutputFileName(file);
        Print->AssignSource(View.get());
        EXPECT_GT(Print->FormatPages(), 0);
        Print->Print(Name, 1, false);
        EXPECT_TRUE(QFileInfo::exists(file));
        return PdfPages(file);
    }
    void AddText(int Paragraphs)
    {
        for (int i = 0; i < Paragraphs; ++i)
            View->AddNL(QStringLiteral("Абзац %1: испытуемый отвечал спокойно и обдуманно, без заметных колебаний.").arg(i + 1),
                0, 0);
    }

    TTempDir Tmp;
    QString Folder;
    int Raised = 0;
    TQtPrintDevice* Pdf = nullptr;
    // Draws the header setting ("- &p -") as the print commands do.
    TdvActionPrint Header{&Form};
};

TEST_F(PdfTest, FootnotesAreNumberedFromOneOnEveryPageAndTheHeaderCountsPages)
{
    AddText(1);
    AddNote<TDVFootnoteItemInfo>(0, Raised)->Document()->AddNL(QStringLiteral(" alpha note"), 0, -1);
    AddText(1);
    AddNote<TDVFootnoteItemInfo>(0, Raised)->Document()->AddNL(QStringLiteral(" beta note"), 0, -1);
    AddText(30);
    AddNote<TDVFootnoteItemInfo>(0, Raised)->Document()->AddNL(QStringLiteral(" gamma note"), 0, -1);
    const QStringList pages = PrintToPdf(QStringLiteral("footnotes_per_page"));
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(pages.size(), 2);
    // pdftotext leaves out the spaces of the header "- 1 -".
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("-\\s*1\\s*-"))));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("-\\s*2\\s*-"))));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("1\\s*alpha note"))));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("2\\s*beta note"))));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("1\\s*gamma note"))));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("3 gamma")));
}

TEST_F(PdfTest, AnEndnotePageIsPrintedAfterTheText)
{
    AddText(25);
    TDVEndnoteItemInfo* note = AddNote<TDVEndnoteItemInfo>(0, Raised);
    for (int i = 0; i < 12; ++i)
        note->Document()->AddNL(QStringLiteral("Примечание %1 в конце документа.").arg(i + 1), 0, 0);
    const QStringList pages = PrintToPdf(QStringLiteral("endnote_page"));
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(Print->PagesCount(), pages.size());
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages.back().contains(QStringLiteral("Примечание 12")));
    EXPECT_TRUE(pages.back().contains(QRegularExpression(QStringLiteral("-\\s*%1\\s*-").arg(pages.size()))));
    // The endnote's reference in its own text shows its number.
    EXPECT_TRUE(pages.back().contains(QRegularExpression(QStringLiteral("(?m)^\\s*i\\s*$"))));
}

TEST_F(PdfTest, APictureOverThreePagesAndMirroredMargins)
{
    Print->SetLeftMarginMM(30);
    Print->SetRightMarginMM(10);
    Print->SetMirrorMargins(true);
    AddText(2);
    AddPicture(200, 2400, 40, QColor(40, 120, 200));
    AddText(20);
    const QStringList pages = PrintToPdf(QStringLiteral("picture_and_mirrored_margins"));
    EXPECT_GE(Print->PagesCount(), 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(Print->MainData()->Pages->Items(p - 1).StartPart, p == 1 ? 0 : p);
    if (!pages.isEmpty()) {
        EXPECT_EQ(pages.size(), Print->PagesCount());
    }
}

namespace {

// A table of Rows by Cols added to Viewer's document, cell (r, c) holding "Name r.c".
TDVTableItemInfo& AddTextTable(TDocView& Viewer, int Rows, int Cols, const QString& Name)
{
    auto made = std::make_unique<TDVTableItemInfo>(Rows, Cols, Viewer.DVData());
    TDVTableItemInfo& table = *made;
    Viewer.AddItem(QString(), std::move(made));
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            TDVTableCellData* cell = table.Cells(r, c);
            cell->Clear();
            cell->AddNL(QStringLiteral("%1 %2.%3").arg(Name).arg(r).arg(c), 0, 0);
        }
    return table;
}

} // namespace

TEST_F(PdfTest, EveryCellOfAPrintedTableShowsItsText)
{
    AddText(1);
    AddTextTable(*View, 3, 3, QStringLiteral("Ячейка"));
    AddText(1);
    const QStringList pages = PrintToPdf(QStringLiteral("table_cells"));
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(pages.size(), 1);
    for (int r = 0; r < 3; ++r) {
        // The cells of a row stand on one line, left to right.
        const QRegularExpression line(QStringLiteral("Ячейка %1\\.0\\s+Ячейка %1\\.1\\s+Ячейка %1\\.2").arg(r));
        EXPECT_TRUE(pages[0].contains(line)) << r << "\n" << pages[0].toStdString();
    }
    EXPECT_LT(pages[0].indexOf(QStringLiteral("Абзац 1")), pages[0].indexOf(QStringLiteral("Ячейка 0.0")));
}

TEST_F(PdfTest, ATallTableOnTwoPagesRepeatsItsHeadingRowAndLosesNoRow)
{
    TDVTableItemInfo& table = AddTextTable(*View, 40, 2, QStringLiteral("Строка"));
    table.WriteHeadingRowCount(1);
    const QStringList pages = PrintToPdf(QStringLiteral("table_two_pages"));
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
        const QString heading = QStringLiteral("Строка 0.0");
        ASSERT_TRUE(page.contains(heading));
        // The heading row is the first text of the page (the header "- n -" stands above it).
        EXPECT_LT(page.indexOf(heading), page.indexOf(QStringLiteral("Строка 1.0")) < 0 ? page.size() : page.indexOf(QStringLiteral("Строка 1.0")));
    }
    // Every body row once over both pages, in order, both of its cells on one line.
    int last = 0;
    for (int r = 1; r < 40; ++r) {
        const QRegularExpression row(QStringLiteral("Строка %1\\.0\\s+Строка %1\\.1\\b").arg(r));
        const int on = int(pages[0].contains(row)) + int(pages[1].contains(row));
        EXPECT_EQ(on, 1) << "row " << r;
        const int page = pages[0].contains(row) ? 0 : 1;
        EXPECT_GE(page, last) << "row " << r;
        last = page;
    }
    EXPECT_EQ(last, 1);
}
