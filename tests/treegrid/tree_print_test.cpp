// Printing a tree: pages recorded by a target that keeps their pictures, and real PDFs, on a full disk too.
#include "data_fixture.h"

#include "platform/printer.h"
#include "support/full_filesystem.h"
#include "support/temp_dir.h"
#include "treegrid/print/print_target.h"
#include "treegrid/print/printer_target.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>

#include <string>
#include <vector>

namespace {

// Keeps every page's picture; its text is Ratio times as high as the tree's 10 pixels on the screen.
class TRecordingTarget : public ILTPrintTarget
{
public:
    struct TPage
    {
        QRect Target;
        QImage Image;
    };
    TRecordingTarget(QSize page, double ratio) : FPage(page), FRatio(ratio) {}
    void BeginDoc() override { Log += "begin "; }
    void NewPage() override { Log += "new "; }
    void EndDoc() override { Log += "end"; }
    QSize PageSize() const override { return FPage; }
    int TextHeight(const QString&, const TFont&) override { return static_cast<int>(10 * FRatio); }
    void StretchDraw(const QRect& target, const QImage& image) override { Pages.push_back({target, image}); }

    std::string Log;
    std::vector<TPage> Pages;

private:
    QSize FPage;
    double FRatio;
};

// Rows of 10 pixels in a 200-pixel wide window; text 10 pixels high (the fixed metrics' own font).
struct TPrintTree : TTextTree
{
    explicit TPrintTree(int rows)
    {
        Tree.SetDefaultNodeHeight(10);
        for (int i = 0; i < rows; ++i)
            Add(nullptr, QString::number(i));
    }
};

TEST(TreePrint, PagesAreAsManyAsThePictureNeedsAtThePrintersScale)
{
    struct TCase
    {
        int Rows;
        QSize Page;
        double Ratio;
        int Pages;
    };
    // The picture is 200 pixels wide and 10 per row (at least the window's 100) high; a page holds
    // page size / scale screen pixels, the scale being the printer's text height over the screen's.
    const TCase cases[] = {
        {1000, QSize(600, 900), 3.0, 34},  // 200 x 300 per page: 10000 / 300 rounds up to 34 pages
        {1000, QSize(400, 1000), 2.0, 20}, // 200 x 500 exactly: no blank page at the end
        {1000, QSize(200, 1000), 2.0, 40}, // 100 wide: two page columns, 20 page rows
        {3, QSize(600, 900), 3.0, 1},      // smaller than a page
    };
    for (const TCase& c : cases) {
        TPrintTree t(c.Rows);
        TRecordingTarget target(c.Page, c.Ratio);
        t.Tree.Print(&target, false);
        ASSERT_EQ(static_cast<int>(target.Pages.size()), c.Pages) << c.Rows << " rows, page " << c.Page.width();
        const QSize part(static_cast<int>(c.Page.width() / c.Ratio), static_cast<int>(c.Page.height() / c.Ratio));
        for (const auto& page : target.Pages) {
            EXPECT_EQ(page.Target, QRect(0, 0, c.Page.width(), c.Page.height() - 1));
            EXPECT_EQ(page.Image.size(), part);
        }
        std::string log = "begin ";
        for (int i = 1; i < c.Pages; ++i)
            log += "new ";
        EXPECT_EQ(target.Log, log + "end");
    }
}

TEST(TreePrint, RowsFollowEachOtherAcrossPagesAndTheTreeIsAsBefore)
{
    TPrintTree t(100);
    t.Tree.SetColor(0x00FFFF);
    const QFont font = t.Tree.font();
    TRecordingTarget target(QSize(400, 1000), 2.0);
    t.Tree.Print(&target, true);
    // The header is hidden: no room is kept for it, so row 50 starts the second page.
    ASSERT_EQ(target.Pages.size(), 2u);
    const QImage& second = target.Pages[1].Image;
    EXPECT_EQ(second.pixel(0, second.height() - 1), qRgb(255, 255, 255));
    // The rows are painted on white, whatever the tree's colour.
    EXPECT_EQ(target.Pages[0].Image.pixel(150, 5), qRgb(255, 255, 255));
    EXPECT_EQ(t.Tree.Color(), 0x00FFFF);
    EXPECT_EQ(t.Tree.font(), font);
    EXPECT_EQ(t.Tree.UpdateCount(), 0);

    // With a visible header the picture is taller by the header's height.
    t.Tree.Header()->SetOptions(t.Tree.Header()->Options() + TLTHeaderOptions(hoVisible));
    t.AddColumn(200, "Numbers");
    TRecordingTarget withHeader(QSize(400, 1000), 2.0);
    t.Tree.Print(&withHeader, true);
    EXPECT_EQ(withHeader.Pages.size(), 3u);
}

TEST(TreePrint, AFontWithoutHeightPrintsAtScaleOne)
{
    TPrintTree t(30);
    TRecordingTarget target(QSize(200, 100), 0.0);
    t.Tree.Print(&target, false);
    EXPECT_EQ(target.Pages.size(), 3u);
    EXPECT_EQ(target.Pages[0].Image.size(), QSize(200, 100));
    t.Tree.Print(nullptr, false);
}

TEST(TreePrint, APdfThroughThePrinter)
{
    // The real text, grid lines and a header, as a user would print the tree.
    TPrintTree t(1000);
    t.Tree.SetTextBackend(nullptr);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    t.Tree.setFont(font);
    t.Tree.SetDefaultNodeHeight(18);
    for (PLazyNode n = t.Tree.GetFirst(); n; n = t.Tree.GetNextSibling(n))
        t.Tree.SetNodeHeight(n, 18);
    t.AddColumn(120, "Number");
    t.AddColumn(80, "Copy");
    t.Tree.Header()->SetOptions(t.Tree.Header()->Options() + TLTHeaderOptions(hoVisible));
    t.Tree.TreeOptions().SetPaintOptions(t.Tree.TreeOptions().PaintOptions() +
                                         TLTPaintOptions{toShowHorzGridLines, toShowVertGridLines});
    TTempDir dir;
    const QString file = qEnvironmentVariableIsSet("PELMAR_PRINT_PDF") ? qEnvironmentVariable("PELMAR_PRINT_PDF")
                                                                      : dir.FilePath("tree.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    TPrinterTarget target(printer);
    t.Tree.Print(&target, true);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

// The pages pdfinfo reads in a PDF file: 0 when it cannot read the file, -1 when it is not installed.
int PdfInfoPages(const QString& file)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return -1;
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return 0;
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(process.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

// A tree printed to a PDF file on a full disk fails with the file and the reason, leaves the file
// it was to replace as it was and nothing beside it; the same printer prints whole documents before
// and after.
TEST(TreePrint, APdfOnAFullDiskFailsKeepsTheFormerFileAndTheNextIsWhole)
{
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    // A short tree's document is written out as it ends; a long one's in parts, page by page.
    TPrintTree shortTree(100);
    TPrintTree longTree(3000);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    TPrinterTarget target(printer);
    TTempDir dir;
    // A whole document, read back as pdfinfo reads it.
    const auto printWhole = [&](const QString& name) {
        const QString file = dir.FilePath(name);
        printer.setOutputFileName(file);
        longTree.Tree.Print(&target, false);
        QFile pdf(file);
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.size() << " bytes";
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        return PdfInfoPages(file);
    };
    const int pages = printWhole("before.pdf");
    if (pages >= 0) {
        EXPECT_GT(pages, 1);
    }

    const QString former = full.KeepFile("tree.pdf", "former");
    struct TCase
    {
        const char* Name;
        qint64 Freed;
        TPrintTree& Tree;
    };
    // Nothing free: no byte is taken. A page more free: the document is refused part of the way.
    const TCase cases[] = {
        {"full, a short document", 0, shortTree},
        {"a page free, a short document", 4096, shortTree},
        {"two pages free, a long document", 4096, longTree},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Freed > 0)
            full.Free(c.Freed);
        printer.setOutputFileName(former);
        try {
            c.Tree.Tree.Print(&target, false);
            ADD_FAILURE() << "the print reported no failure";
        } catch (const EPrinterError& error) {
            EXPECT_EQ(error.what(), "Cannot write file \"" + former.toStdString() + "\". No space left on device");
            EXPECT_EQ(error.Fault, TPrinterFault::FileNotWritten);
            EXPECT_EQ(error.FileName, former);
            EXPECT_EQ(error.ErrorCode, ENOSPC);
        }
        QFile kept(former);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "former");
        EXPECT_EQ(full.Files(), QStringList{"tree.pdf"}) << "no part of a file";
        EXPECT_EQ(c.Tree.Tree.UpdateCount(), 0);
    }

    EXPECT_EQ(printWhole("after.pdf"), pages);
}

} // namespace
