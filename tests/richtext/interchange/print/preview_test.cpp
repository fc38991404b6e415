// A page previewed at 100 percent, by MakePreview and by the preview control, is the printed page pixel for pixel: paragraphs before, in and after numbered and bulleted lists.
#include "print_fixture.h"

#include "richtext/interchange/print/print_preview.h"

#include <QApplication>

namespace {

// The pixels in which two images of one size differ (colour only).
int DifferentPixels(const QImage& A, const QImage& B)
{
    int count = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            count += (A.pixel(x, y) & 0xFFFFFF) != (B.pixel(x, y) & 0xFFFFFF);
    return count;
}

} // namespace

class PreviewTest : public PrintTest
{
protected:
    // A one-level list of the given type; its number.
    int AddList(TDVListType Type)
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = Type;
        level.FormatString = Type == dvlstDecimal ? QStringLiteral("%0:s.") : QStringLiteral("*");
        level.LeftIndent = 30;
        return Sheet.ListStyles().Count() - 1;
    }
};

TEST_F(PreviewTest, APageWithAListPreviewsAsItPrints)
{
    for (const TDVListType type : {dvlstDecimal, dvlstBullet}) {
        SCOPED_TRACE(type == dvlstDecimal ? "numbered" : "bulleted");
        View->Clear();
        const int list = AddList(type);
        View->AddNL(QStringLiteral("first words"), 0, 0);
        for (int i = 1; i <= 2; ++i) {
            View->SetListMarkerInfo(-1, list, 0, 1, 0, false);
            View->AddNL(QStringLiteral("item %1").arg(i), 0, -1);
        }
        View->AddNL(QStringLiteral("last words"), 0, 0);
        ASSERT_EQ(Format(), 1);
        const QImage printed = PrintAll()[0];
        QImage preview;
        Print->MakePreview(1, preview);
        ASSERT_EQ(preview.size(), printed.size());
        EXPECT_EQ(DifferentPixels(preview, printed), 0);

        // The preview control at 100 percent draws the same page inside its paper (whose border
        // covers the outermost two pixels).
        TDVPrintPreview control;
        control.resize(printed.width() + 80, printed.height() + 80);
        control.SetDVPrint(Print.get());
        control.SetZoom(100);
        control.show();
        QApplication::processEvents();
        const QImage shown = control.grab().toImage();
        const QRect page = control.PageRect().translated(control.viewport()->pos());
        ASSERT_EQ(page.size(), printed.size());
        const QRect inside = QRect(QPoint(0, 0), printed.size()).adjusted(2, 2, -2, -2);
        EXPECT_EQ(DifferentPixels(shown.copy(page).copy(inside), printed.copy(inside)), 0);
        if (const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS"); !keep.isEmpty()) {
            const QString name = type == dvlstDecimal ? QStringLiteral("numbered") : QStringLiteral("bulleted");
            printed.save(keep + QStringLiteral("/list_printed_%1.png").arg(name));
            shown.save(keep + QStringLiteral("/list_preview_control_%1.png").arg(name));
        }
    }
}

TEST_F(PreviewTest, OnAFinerPrinterThePreviewIsThePrintedPageScaledDown)
{
    // The printer has four times the screen's resolution: the preview shows each of its pixels for
    // four by four of the printed page's. Compared in blocks of ten preview pixels, the ink agrees.
    auto fine = std::make_unique<TRecordingPrintDevice>(4 * 127);
    TRecordingPrintDevice* device = fine.get();
    std::unique_ptr<TPrinter> coarse = SetPrinter(std::make_unique<TPrinter>(std::move(fine)));
    Printer().SetTextBackend(Backend);
    Printer().SetPageSize(QPageSize(QSizeF(60, 100), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    const int list = AddList(dvlstDecimal);
    View->AddNL(QStringLiteral("first words"), 0, 0);
    for (int i = 1; i <= 2; ++i) {
        View->SetListMarkerInfo(-1, list, 0, 1, 0, false);
        View->AddNL(QStringLiteral("item %1").arg(i), 0, -1);
    }
    for (int i = 0; i < 10; ++i)
        View->AddNL(QStringLiteral("words after the list"), 0, 0);
    ASSERT_EQ(Format(), 1);
    Print->Print(QStringLiteral("fine"), 1, false);
    ASSERT_EQ(device->Pages.size(), 1u);
    const QImage printed = device->Pages[0];
    QImage preview;
    Print->MakePreview(1, preview);
    ASSERT_EQ(preview.size() * 4, printed.size());
    const auto ink = [](const QImage& Image, const QRect& Block) {
        int sum = 0;
        for (int y = Block.top(); y <= Block.bottom(); ++y)
            for (int x = Block.left(); x <= Block.right(); ++x)
                sum += 255 - qGray(Image.pixel(x, y));
        return sum / (Block.width() * Block.height());
    };
    int blocksWithInk = 0, differing = 0;
    for (int y = 0; y + 10 <= preview.height(); y += 10)
        for (int x = 0; x + 10 <= preview.width(); x += 10) {
            const int shown = ink(preview, QRect(x, y, 10, 10));
            const int made = ink(printed, QRect(4 * x, 4 * y, 40, 40));
            blocksWithInk += made > 0;
            differing += std::abs(shown - made) > 40;
        }
    EXPECT_GT(blocksWithInk, 50);
    EXPECT_EQ(differing, 0);
    SetPrinter(std::move(coarse));
}
