// Printing a tree: pages recorded by a target that keeps their pictures, and one real PDF.
#include "data_fixture.h"

#include "support/temp_dir.h"
#include "treegrid/print/print_target.h"
#include "treegrid/print/printer_target.h"

#include <QFile>
#include <QPrinter>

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

} // namespace
