#include "platform/canvas.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QImage TestImage(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 40 % 256, y * 30 % 256, (x + y) * 20 % 256, format == QImage::Format_ARGB32 ? 50 + x : 255));
    return image;
}

TDVScreenAndDevice SaD(int devicePpi)
{
    TDVScreenAndDevice sad;
    sad.ppixScreen = sad.ppiyScreen = 96;
    sad.ppixDevice = sad.ppiyDevice = devicePpi;
    return sad;
}

std::unique_ptr<TDVGraphicItemInfo> PictureItem(int w, int h)
{
    return std::make_unique<TDVGraphicItemInfo>(nullptr, std::make_unique<TDVBitmapGraphic>(TestImage(w, h)), dvvaBaseline);
}

// Reads a three-line DVF picture record (name, class, data) into an item of the document.
std::unique_ptr<TDVGraphicItemInfo> ReadPictureRecord(TDVRootData& doc, const QByteArray& className, const QByteArray& data, int readType)
{
    auto item = std::make_unique<TDVGraphicItemInfo>(&doc);
    TDVRawByteString name;
    TDVFReadMode mode = rmText;
    TDVFReadState state = rstHeader;
    bool assStyleNameUsed = false;
    const QByteArray lines[] = {"pic", className, data};
    for (int lineNo = 0; lineNo < 3; ++lineNo)
        item->ReadDVFLine(lines[lineNo], &doc, readType, lineNo, 3, name, mode, state, false, assStyleNameUsed);
    return item;
}

QImage InvalidMark()
{
    return DVInvalidPictureGraphic(nullptr)->ToImage();
}

} // namespace

// The displayed size is the set one, or the graphic's own; spacing surrounds it; printing scales
// it to the device.
TEST(Pictures, SizeFollowsTheSetSizeOrTheGraphic)
{
    auto item = PictureItem(40, 30);
    EXPECT_EQ(item->GetImageWidth(nullptr), 40);
    EXPECT_EQ(item->GetImageHeight(nullptr), 30);
    EXPECT_EQ(item->Width(), 42);
    EXPECT_EQ(item->Height(), 32);
    item->ImageWidth = 80;
    EXPECT_EQ(item->GetImageWidth(nullptr), 80);
    EXPECT_EQ(item->GetImageHeight(nullptr), 30);
    item->Spacing = 5;
    EXPECT_EQ(item->GetMinWidth(nullptr, nullptr, nullptr), 90);
    const TDVScreenAndDevice printer = SaD(192);
    EXPECT_EQ(item->GetMinWidth(&printer, nullptr, nullptr), 180);
    TDVGraphicItemInfo empty(nullptr);
    EXPECT_EQ(empty.GetImageWidth(nullptr), 0);
}

// A tall picture with MinHeightOnPage 20 is cut so that no slice is shorter than 20 screen
// pixels; page space arrives in device pixels.
TEST(Pictures, TallPicturesAreSlicedForPrinting)
{
    for (const int ppi : {96, 192}) {
        SCOPED_TRACE(ppi);
        const TDVScreenAndDevice sad = SaD(ppi);
        const auto dev = [&](int y) { return y * ppi / 96; };
        auto item = PictureItem(40, 100);
        item->SetMinHeightOnPage(20);
        std::unique_ptr<TDVDrawLineInfo> dli = item->CreatePrintingDrawItem(nullptr, sad);
        auto* info = dynamic_cast<TDVMultiImagePrintInfo*>(dli.get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Height, dev(102));
        EXPECT_TRUE(info->InitSplit(sad));
        ASSERT_EQ(info->PartsList.Count(), 1);

        // Room for the start of the item: at least spacing + 20, and either 20 left for later
        // pages or the whole item.
        EXPECT_FALSE(info->CanSplitFirst(dev(21), sad, false, false, false));
        EXPECT_TRUE(info->CanSplitFirst(dev(30), sad, false, false, false));
        EXPECT_FALSE(info->CanSplitFirst(dev(90), sad, false, false, false));
        EXPECT_TRUE(info->CanSplitFirst(dev(103), sad, false, false, false));

        TDVFootnoteRefList* notes = nullptr;
        int maxHeight = 0;
        EXPECT_TRUE(info->SplitAt(dev(50), sad, false, notes, maxHeight, false));
        // 38 rows would leave 14, less than 20: the slice gives up rows so that the rest has 20,
        // and no slice is taller than its room. The rest then fits in 30 and ends the picture.
        EXPECT_TRUE(info->SplitAt(dev(40), sad, false, notes, maxHeight, false));
        EXPECT_FALSE(info->SplitAt(dev(30), sad, false, notes, maxHeight, false));
        ASSERT_EQ(info->PartsList.Count(), 3);
        const int expected[3][3] = {{0, 48, 50}, {48, 32, 34}, {80, 20, 22}};
        for (int i = 0; i < 3; ++i) {
            const auto& part = static_cast<const TDVImagePrintPart&>(*info->PartsList[i]);
            EXPECT_EQ(part.ImgTop, expected[i][0]) << i;
            EXPECT_EQ(part.ImgHeight, expected[i][1]) << i;
            EXPECT_EQ(part.Height, dev(expected[i][2])) << i;
        }
    }
}

TEST(Pictures, PicturesWithoutMinimumHeightAreNotSliced)
{
    TDVScreenAndDevice sad = SaD(96);
    auto item = PictureItem(40, 100);
    // On a page that holds it, it prints whole with the standard draw item; on a lower page its
    // printing draw item is not cut on its own account, only when it is taller than the page.
    sad.PageWidth = 500;
    sad.PageHeight = 102;
    EXPECT_EQ(item->CreatePrintingDrawItem(nullptr, sad), nullptr);
    sad.PageHeight = 101;
    std::unique_ptr<TDVDrawLineInfo> plain = item->CreatePrintingDrawItem(nullptr, sad);
    auto* multi = dynamic_cast<TDVMultiImagePrintInfo*>(plain.get());
    ASSERT_NE(multi, nullptr);
    EXPECT_FALSE(multi->InitSplit(sad));
    EXPECT_TRUE(multi->InitSplitTooTall(sad));

    TDVMultiImagePrintInfo never(item.get());
    TDVFootnoteRefList* notes = nullptr;
    int maxHeight = 0;
    EXPECT_FALSE(never.InitSplit(sad));
    item->SetMinHeightOnPage(20);
    try {
        never.SplitAt(50, sad, false, notes, maxHeight, false);
        FAIL() << "no error";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Internal printing error");
    }
}

// A picture shown smaller than its own size prints at the size it was laid out at, the whole
// picture scaled into it; one at its own size still gets a bitmap large enough for it.
TEST(Pictures, APictureAtASetSizePrintsAtThatSize)
{
    // Red on the left half, blue on the right.
    QImage halves(72, 40, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(36, 0, 36, 40, Qt::blue);
    TDVGraphicItemInfo item(nullptr, std::make_unique<TDVBitmapGraphic>(halves), dvvaBaseline);
    item.ImageWidth = 36;
    item.ImageHeight = 20;
    QImage bitmap(36, 20, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    EXPECT_TRUE(item.PrintToBitmap(bitmap, false, nullptr, nullptr, -1, dvcmColor));
    EXPECT_EQ(bitmap.size(), QSize(36, 20));
    EXPECT_EQ(bitmap.pixel(0, 19), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(16, 10), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(19, 10), qRgb(0, 0, 255));
    EXPECT_EQ(bitmap.pixel(35, 19), qRgb(0, 0, 255));

    auto own = PictureItem(72, 40);
    QImage small(36, 20, QImage::Format_RGB32);
    small.fill(Qt::white);
    EXPECT_TRUE(own->PrintToBitmap(small, false, nullptr, nullptr, -1, dvcmColor));
    EXPECT_EQ(small.size(), QSize(72, 40));
}

// A chart drawn with three pixels for each one it is shown with came out with rows and columns
// missing on screen (the top line of labels, the bottom of a title) and blurred on paper, where it
// went through a bitmap of its shown size. On screen it is now scaled down by averaging its pixels;
// to a printer it goes whole, with every pixel; a transparent one still goes through the bitmap,
// to lie on what is behind it.
TEST(Pictures, APictureWithMorePixelsThanItShowsKeepsThemOnScreenAndOnPaper)
{
    // One-pixel black and white rows: any row dropped or doubled shows as a row that is not grey.
    QImage stripes(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, y % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    TDVGraphicItemInfo item(nullptr, std::make_unique<TDVBitmapGraphic>(stripes), dvvaBaseline);
    item.ImageWidth = 89;
    item.ImageHeight = 89;
    QImage screen(100, 100, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        TCanvas canvas(&screen);
        item.Paint(0, 0, canvas, {}, TDVStyle(), nullptr);
    }
    for (int y = 2; y < 88; ++y)
        EXPECT_NEAR(qGray(screen.pixel(40, y)), 128, 40) << "row " << y;
    EXPECT_FALSE(item.GetBoolValueEx(dvbpPrintToBMP, nullptr));

    // Onto a printer the picture goes as it is: a PDF file holds all its pixels.
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath("picture.pdf"));
    pdf.setResolution(600);
    {
        QPainter painter(&pdf);
        TCanvas canvas(&painter);
        item.Print(canvas, 0, 0, 0, false, false, SaD(600), nullptr, -1, dvcmColor, nullptr);
    }
    QFile written(folder.filePath("picture.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains("/Width 300")) << "the picture's own pixels";

    // At its own size, or transparent, a picture prints through the bitmap.
    EXPECT_TRUE(PictureItem(40, 30)->GetBoolValueEx(dvbpPrintToBMP, nullptr));
    auto transparent = std::make_unique<TDVBitmapGraphic>(TestImage(300, 300, QImage::Format_ARGB32));
    transparent->Transparent = true;
    TDVGraphicItemInfo see(nullptr, std::move(transparent), dvvaBaseline);
    see.ImageWidth = 89;
    see.ImageHeight = 89;
    EXPECT_TRUE(see.GetBoolValueEx(dvbpPrintToBMP, nullptr));
}

// A picture with more pixels than it is shown with, cut over pages, prints each slice from its own
// rows: the slices printed one under another show, row by row, the picture's own row at that
// height, for a whole number of its rows a shown row and for a fraction.
TEST(Pictures, TheSlicesOfAPictureWithMorePixelsPrintItsOwnRowsInOrder)
{
    TDVScreenAndDevice sad = SaD(192);
    // A page lower than the picture.
    sad.PageWidth = 1000;
    sad.PageHeight = 400;
    for (const int ownRows : {900, 700}) {
        SCOPED_TRACE(ownRows);
        // Each of its rows a colour that tells its number.
        QImage rows(30, ownRows, QImage::Format_RGB32);
        for (int y = 0; y < ownRows; ++y)
            for (int x = 0; x < rows.width(); ++x)
                rows.setPixel(x, y, qRgb(y % 256, y / 256 * 60, 90));
        TDVGraphicItemInfo item(nullptr, std::make_unique<TDVBitmapGraphic>(rows), dvvaBaseline);
        item.ImageWidth = 10;
        item.ImageHeight = 300;
        item.Spacing = 0;
        std::unique_ptr<TDVDrawLineInfo> dli = item.CreatePrintingDrawItem(nullptr, sad);
        auto* multi = dynamic_cast<TDVMultiImagePrintInfo*>(dli.get());
        ASSERT_NE(multi, nullptr);
        ASSERT_TRUE(multi->InitSplitTooTall(sad));
        TDVFootnoteRefList* notes = nullptr;
        int maxHeight = 0;
        for (const int room : {200, 274})
            ASSERT_TRUE(multi->SplitAt(room, sad, true, notes, maxHeight, false));
        ASSERT_EQ(multi->PartsList.Count(), 3);

        // Slices of 100, 137 and 63 shown rows, 600 device rows together.
        QImage sliced(20, 600, QImage::Format_RGB32);
        sliced.fill(Qt::white);
        int top = 0;
        for (int part = 0; part < 3; ++part) {
            TCanvas canvas(&sliced);
            item.Print(canvas, 0, top, 0, false, false, sad, multi, part, dvcmColor, nullptr);
            top += multi->PartsList[part]->Height;
        }
        EXPECT_EQ(top, 600);
        int misplaced = 0, before = -1, distinct = 0;
        for (int y = 0; y < 600; ++y) {
            const QRgb pixel = sliced.pixel(10, y);
            const int row = qRed(pixel) + qGreen(pixel) / 60 * 256;
            misplaced += qBlue(pixel) != 90 || std::abs(row - (2 * y + 1) * ownRows / 1200) > 1 || row < before;
            distinct += row != before;
            before = row;
        }
        EXPECT_EQ(misplaced, 0);
        // More of its own rows than the 300 shown.
        EXPECT_GT(distinct, 500);
    }
}

// Corrupt picture data of every kind gives the invalid picture and its warning; the next good
// picture of the same document still loads.
TEST(Pictures, CorruptPicturesBecomeTheInvalidPicture)
{
    const QByteArray bmp = DVWriteBMP(TestImage(7, 5));
    const QByteArray jpeg = DVEncodeJPEG(TestImage(16, 16));
    QByteArray lyingBmp = bmp;
    qToLittleEndian<qint32>(30000, lyingBmp.data() + 18);
    qToLittleEndian<qint32>(30000, lyingBmp.data() + 22);
    QByteArray hugeBmp = bmp;
    qToLittleEndian<qint32>(1 << 30, hugeBmp.data() + 18);
    QByteArray badDigit = bmp.toHex();
    badDigit[11] = 'g';
    const struct
    {
        const char* Name;
        QByteArray Class;
        QByteArray Data;
        int ReadType;
    } cases[] = {
        {"truncated JPEG", "TJPEGImage", jpeg.left(jpeg.size() / 2).toHex(), 0},
        {"JPEG without its end", "TJPEGImage", jpeg.left(jpeg.size() - 2), 2},
        {"garbage as JPEG", "TJPEGImage", QByteArray(300, '\x55').toHex(), 0},
        {"BMP header lying about the size", "TBitmap", lyingBmp.toHex(), 0},
        {"BMP beyond the size limits", "TBitmap", hugeBmp, 2},
        {"BMP cut short", "TBitmap", bmp.left(40), 2},
        {"odd hex", "TBitmap", bmp.toHex().chopped(1), 0},
        {"bad hex digit", "TBitmap", badDigit, 0},
        {"icon with entries outside", "TIcon", QByteArray::fromHex("0000010001001010000001002000" "28000000ff000000"), 2},
        {"not a metafile", "TMetafile", "0102030405060708", 0},
    };
    const QImage mark = InvalidMark();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVRootData doc;
        const auto bad = ReadPictureRecord(doc, c.Class, c.Data, c.ReadType);
        ASSERT_NE(bad->Image, nullptr);
        EXPECT_EQ(bad->Image->ToImage(), mark);
        EXPECT_EQ(doc.GetDVFWarnings(), TDVFWarnings{dvfwInvalidPicture});

        const auto good = ReadPictureRecord(doc, "TBitmap", bmp.toHex(), 0);
        ASSERT_NE(good->Image, nullptr);
        EXPECT_EQ(good->Image->ToImage(), TestImage(7, 5));
    }

    TDVRootData doc;
    const auto unknown = ReadPictureRecord(doc, "TPicture", bmp.toHex(), 0);
    EXPECT_EQ(unknown->Image, nullptr);
    EXPECT_EQ(doc.GetDVFWarnings(), TDVFWarnings{dvfwUnknownPicFmt});
}

// Our BMP files read back in Qt: odd widths padded to four bytes, opaque pictures in 24 bits,
// pictures with alpha in 32; and our reader reads them back unchanged.
TEST(Pictures, BitmapsWrittenByUsAreReadByQt)
{
    for (const QImage& image : {TestImage(1, 1), TestImage(7, 3), TestImage(5, 4, QImage::Format_ARGB32)}) {
        SCOPED_TRACE(image.width());
        const QByteArray bytes = DVWriteBMP(image);
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
        EXPECT_EQ(bytes.size(), 54 + DVBMPBytesPerScanLine(image) * image.height());
        EXPECT_EQ(DVBMPBytesPerScanLine(image) % 4, 0);
        const QImage qt = QImage::fromData(bytes, "BMP");
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(qt.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
        const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(DVReadBMP(bytes).convertToFormat(format), image);
    }
}

// A picture with alpha reads back with its alpha, a wholly transparent one too (its file names the
// alpha mask, which Qt reads as well), where 32-bit pixels of the plain header whose fourth byte is
// never set, as other programs write them, still read as opaque.
TEST(Pictures, BitmapsKeepTheirAlphaAWhollyTransparentOneToo)
{
    const auto filled = [](int Width, int Height, QRgb Color) {
        QImage image(Width, Height, QImage::Format_ARGB32);
        image.fill(Color);
        return image;
    };
    QImage mixed = filled(5, 3, qRgba(0, 100, 0, 0));
    mixed.setPixel(2, 1, qRgba(200, 10, 20, 128));
    const struct
    {
        const char* What;
        QImage Image;
        int HeaderSize;
    } cases[] = {
        {"wholly transparent", filled(16, 16, qRgba(0, 100, 0, 0)), 108},
        {"one pixel, transparent", filled(1, 1, qRgba(255, 255, 255, 0)), 108},
        {"partly transparent", mixed, 40},
        {"opaque with an alpha channel", filled(3, 2, qRgba(1, 2, 3, 255)), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray bytes = DVWriteBMP(c.Image);
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 14), quint32(c.HeaderSize));
        EXPECT_EQ(bytes.size(), DVBMPFileHeaderSize + c.HeaderSize + DVBMPBytesPerScanLine(c.Image) * c.Image.height());
        EXPECT_EQ(DVReadBMP(bytes).convertToFormat(QImage::Format_ARGB32), c.Image);
        if (c.HeaderSize == 108) {
            EXPECT_EQ(QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_ARGB32).pixel(0, 0), c.Image.pixel(0, 0));
        }
    }
    // Another program's plain 32-bit file, every fourth byte 0: opaque.
    QByteArray plain = DVWriteBMP(mixed);
    plain[54 + 20 * 1 + 4 * 2 + 3] = 0; // pixel (2, 1): the rows, 20 bytes each, are stored bottom-up
    const QImage read = DVReadBMP(plain);
    EXPECT_FALSE(read.hasAlphaChannel());
    EXPECT_EQ(read.pixel(0, 0), qRgb(0, 100, 0));
}

// JPEG pictures keep their bytes; a bitmap taken into a JPEG graphic is encoded; icons come
// through Qt; metafiles are kept as bytes and shown as the invalid mark.
TEST(Pictures, GraphicFamilyKeepsItsStreamForms)
{
    const QByteArray jpeg = DVEncodeJPEG(TestImage(16, 8), 90);
    TDVJPEGGraphic j;
    j.SetData(jpeg);
    EXPECT_EQ(j.Width(), 16);
    EXPECT_EQ(DVGraphicStreamForm(j), jpeg);
    EXPECT_FALSE(DVIsGraphicTransparent(j));
    TDVJPEGGraphic fromBitmap;
    EXPECT_TRUE(fromBitmap.Assign(TDVBitmapGraphic(TestImage(3, 2))));
    EXPECT_EQ(DVDecodeJPEG(fromBitmap.Data()).size(), QSize(3, 2));

    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    TestImage(16, 16, QImage::Format_ARGB32).save(&buffer, "ICO");
    TDVIconGraphic icon;
    icon.SetData(ico);
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_TRUE(DVIsGraphicTransparent(icon));

    for (const char* name : {"TBitmap", "TJPEGImage", "TIcon", "TMetafile"})
        EXPECT_EQ(DVCreateGraphic(name)->ClassName(), name);
    EXPECT_EQ(DVCreateGraphic("TPngImage"), nullptr);
    const std::unique_ptr<TDVGraphic> same = DVCreateGraphicOfClass(icon);
    EXPECT_EQ(same->ClassName(), "TIcon");
    EXPECT_TRUE(same->Empty());

    DVAfterImportGraphic(icon);
    const TDVGraphic* imported = nullptr;
    DVSetAfterImportGraphicHook([&](TDVGraphic& g) { imported = &g; });
    DVAfterImportGraphic(icon);
    DVSetAfterImportGraphicHook(nullptr);
    EXPECT_EQ(imported, &icon);
}
