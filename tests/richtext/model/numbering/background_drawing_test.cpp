#include "platform/canvas.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A 2 x 2 picture: red, lime / blue, yellow. Transparent, its bottom-left (blue) pixel is see-through.
std::unique_ptr<TDVGraphic> BackgroundGraphic(bool transparent)
{
    // Format_RGB32 carries no transparency of its own, so whether blue shows or is left out
    // depends on the Transparent flag set below. Four different colours make a mirrored, shifted
    // or swapped picture visible in the letters.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 0));
    auto bitmap = std::make_unique<TDVBitmapGraphic>(image);
    bitmap->Transparent = transparent;
    return bitmap;
}

// The pixels as letters: R, G (lime), B, Y, C (the grey fill), K (fuchsia), "." (white).
QStringList Rows(const QImage& image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, which pixel() returns as 0xFF for an RGB32 image;
            // with it left in, no case label would match.
            switch (image.pixel(x, y) & 0xFFFFFF) {
            case 0xFF0000: row += 'R'; break;
            case 0x00FF00: row += 'G'; break;
            case 0x0000FF: row += 'B'; break;
            case 0xFFFF00: row += 'Y'; break;
            case 0x808080: row += 'C'; break;
            case 0xFF00FF: row += 'K'; break;
            case 0xFFFFFF: row += '.'; break;
            // A colour outside the palette, such as one blended by smooth scaling, becomes a
            // letter that no expected map contains, so the comparison fails.
            default: row += '?'; break;
            }
        }
        rows << row;
    }
    return rows;
}

QImage WhiteImage(int width, int height)
{
    // A new QImage has uninitialised pixels; without the fill, untouched places would not read
    // reliably as ".".
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// pkNone and pkEmpty both assign no picture; they differ in the flag given to the TDVBackground
// constructor, which is true for pkEmpty alone.
enum TPictureKind { pkNone, pkEmpty, pkOpaque, pkTransparent };

std::unique_ptr<TDVBackground> Background(TBackgroundStyle style, TPictureKind kind)
{
    auto background = std::make_unique<TDVBackground>(kind == pkEmpty);
    background->Style = style;
    if (kind == pkOpaque || kind == pkTransparent)
        background->AssignImage(BackgroundGraphic(kind == pkTransparent));
    return background;
}

const QStringList Empty8x7 = {"........", "........", "........", "........", "........", "........", "........"};

} // namespace

// The colour fills the part unless an opaque picture covers the whole area; pictures are tiled from
// the area's corner (or moved with the text), stretched over it or placed in its middle or a corner;
// clipping keeps everything inside the part.
TEST(BackgroundDrawing, DrawsEveryStyleOnTheScreen)
{
    const struct
    {
        const char* Name;
        TBackgroundStyle Style;
        TPictureKind Kind;
        // QRect takes left, top, width and height, so {1, 1, 6, 5} covers columns 1 to 6 and rows
        // 1 to 5.
        QRect Part;
        // The offsets shift the pattern for bsTiledAndScrolled only: with 1 and 3, the pixel at
        // the area's corner shows picture pixel (1 mod 2, 3 mod 2) = (1, 1), yellow. The bsTiled
        // case with offsets 5, 5 still has its tiles starting at the odd columns 1, 3 and 5,
        // counted from the area and not from the part at column 4.
        int HOffs, VOffs, Width, Height;
        // clNone paints no colour, so the places a picture leaves free stay white.
        TColor Color;
        // Without clipping, tiles are painted whole: three rows of 2-pixel tiles need 6 rows in a
        // part of 5, so the last one spills into row 6. With clipping that row stays white. The
        // simulation cases expect the same pixels as their counterparts without it.
        bool Clipping, Simulation;
        // Seven strings of eight letters, top row first. For the centred case the picture starts
        // at column 1 + (6 - 2) / 2 = 3 and row 1 + (5 - 2) / 2 = 2, the odd pixel being rounded
        // down.
        QStringList Rows;
    } cases[] = {
        {"colour only", bsNoBitmap, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clGray, false, false,
            {"........", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", "........"}},
        {"nothing at all", bsNoBitmap, pkNone, {1, 1, 6, 5}, 0, 0, 6, 5, clNone, false, false, Empty8x7},
        {"tiled with an empty bitmap", bsTiled, pkEmpty, {1, 1, 6, 5}, 0, 0, 6, 5, clGray, false, false,
            {"........", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", "........"}},
        {"tiled, whole tiles", bsTiled, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clGray, false, false,
            {"........", ".RGRGRG.", ".BYBYBY.", ".RGRGRG.", ".BYBYBY.", ".RGRGRG.", ".BYBYBY."}},
        {"tiled, clipped", bsTiled, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clGray, true, false,
            {"........", ".RGRGRG.", ".BYBYBY.", ".RGRGRG.", ".BYBYBY.", ".RGRGRG.", "........"}},
        {"tiled, only tiles meeting the part", bsTiled, pkOpaque, {4, 2, 2, 2}, 5, 5, 6, 5, clGray, false, false,
            {"........", "...RGRG.", "...BYBY.", "...RGRG.", "...BYBY.", "........", "........"}},
        {"tiled and scrolled", bsTiledAndScrolled, pkOpaque, {1, 1, 6, 5}, 1, 3, 6, 5, clGray, true, false,
            {"........", ".YBYBYB.", ".GRGRGR.", ".YBYBYB.", ".GRGRGR.", ".YBYBYB.", "........"}},
        {"tiled, transparent", bsTiled, pkTransparent, {1, 1, 6, 5}, 0, 0, 6, 5, clGray, true, false,
            {"........", ".RGRGRG.", ".CYCYCY.", ".RGRGRG.", ".CYCYCY.", ".RGRGRG.", "........"}},
        {"tiled, print simulation", bsTiled, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clGray, true, true,
            {"........", ".RGRGRG.", ".BYBYBY.", ".RGRGRG.", ".BYBYBY.", ".RGRGRG.", "........"}},
        {"stretched", bsStretched, pkOpaque, {1, 1, 4, 4}, 0, 0, 4, 4, clGray, false, false,
            {"........", ".RRGG...", ".RRGG...", ".BBYY...", ".BBYY...", "........", "........"}},
        {"stretched, transparent", bsStretched, pkTransparent, {1, 1, 4, 4}, 0, 0, 4, 4, clGray, false, false,
            {"........", ".RRGG...", ".RRGG...", ".CCYY...", ".CCYY...", "........", "........"}},
        {"stretched, print simulation", bsStretched, pkOpaque, {1, 1, 4, 4}, 0, 0, 4, 4, clGray, false, true,
            {"........", ".RRGG...", ".RRGG...", ".BBYY...", ".BBYY...", "........", "........"}},
        {"centered", bsCentered, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clGray, false, false,
            {"........", ".CCCCCC.", ".CCRGCC.", ".CCBYCC.", ".CCCCCC.", ".CCCCCC.", "........"}},
        {"top left", bsTopLeft, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clNone, false, false,
            {"........", ".RG.....", ".BY.....", "........", "........", "........", "........"}},
        {"top right", bsTopRight, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clNone, false, false,
            {"........", ".....RG.", ".....BY.", "........", "........", "........", "........"}},
        {"bottom left", bsBottomLeft, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clNone, false, false,
            {"........", "........", "........", "........", ".RG.....", ".BY.....", "........"}},
        {"bottom right", bsBottomRight, pkOpaque, {1, 1, 6, 5}, 0, 0, 6, 5, clNone, false, false,
            {"........", "........", "........", "........", ".....RG.", ".....BY.", "........"}},
        {"top left, transparent", bsTopLeft, pkTransparent, {1, 1, 6, 5}, 0, 0, 6, 5, clNone, false, false,
            {"........", ".RG.....", "..Y.....", "........", "........", "........", "........"}},
    };
    for (const auto& c : cases) {
        // An 8 x 7 image leaves a white margin one pixel wide around the 6 x 5 area at (1, 1), so
        // painting outside it shows up.
        QImage image = WhiteImage(8, 7);
        {
            // The inner block destroys the canvas before the image is read.
            TCanvas canvas(&image);
            // The constant 1, 1 is the corner of the whole area, independent of the part; Width
            // and Height give its size.
            Background(c.Style, c.Kind)
                ->Draw(canvas, c.Part, c.HOffs, c.VOffs, 1, 1, c.Width, c.Height, c.Color, c.Clipping, c.Simulation);
        }
        // EXPECT_EQ lets the loop go on after a mismatch, and the name tells which case failed.
        EXPECT_EQ(Rows(image), c.Rows) << c.Name;
    }
}

namespace {

// A printed document stands in here: behind a transparent picture it draws fuchsia, noting where.
class TPrintedDocument : public TDVRootData
{
public:
    // Filling the whole bitmap, whatever its size, makes fuchsia appear exactly where the picture
    // lets its background through.
    void DrawBackToBitmap(int Left, int Top, QImage& bmp, const TDVScreenAndDevice&, int ItemBackgroundLayer, bool) override
    {
        Calls << QStringLiteral("%1,%2 layer %3").arg(Left).arg(Top).arg(ItemBackgroundLayer);
        bmp.fill(QColor(255, 0, 255));
    }
    // One entry for each call, in call order, so a missing, repeated or reordered request is
    // noticed.
    QStringList Calls;
};

// Printing at twice the screen's resolution: a 2 x 2 picture becomes 4 x 4 device pixels.
const TDVScreenAndDevice Sad{96, 96, 192, 192, 0, 0};

} // namespace

// The picture is laid out in the full area and cut at the edges of the printed part; the colour
// fills the part where the picture does not cover it, or lies under a transparent picture.
TEST(BackgroundDrawing, PrintsThePartOfAnAreaAtTheDevicesResolution)
{
    const struct
    {
        const char* Name;
        TBackgroundStyle Style;
        TPictureKind Kind;
        // Full fixes the layout and Part limits what is painted. With 4 x 4 tiles from (1, 1), a
        // part at (5, 3) starts at the second tile's column 0 and row 2, hence "BBYY" on both of
        // its rows. Print takes no scroll offsets, so the scrolled style is laid out from the same
        // corner.
        QRect Part, Full;
        // The colour fills Part, not Full: {2, 2, 3, 2} gives three columns on two rows inside the
        // 10 x 8 area. A part of height 0 paints nothing, even with a colour and a picture.
        TColor Color;
        QStringList Rows;
    } cases[] = {
        {"a tile cut at the part's edge", bsTiled, pkOpaque, {1, 1, 6, 8}, {1, 1, 10, 8}, clNone,
            {"............", ".RRGGRR.....", ".RRGGRR.....", ".BBYYBB.....", ".BBYYBB.....", ".RRGGRR.....",
                ".RRGGRR.....", ".BBYYBB.....", ".BBYYBB.....", "............"}},
        {"tiles of a part inside the area", bsTiledAndScrolled, pkOpaque, {5, 3, 4, 2}, {1, 1, 10, 8}, clNone,
            {"............", "............", "............", ".....BBYY...", ".....BBYY...", "............",
                "............", "............", "............", "............"}},
        {"centered on the colour", bsCentered, pkOpaque, {1, 1, 10, 8}, {1, 1, 10, 8}, clGray,
            {"............", ".CCCCCCCCCC.", ".CCCCCCCCCC.", ".CCCRRGGCCC.", ".CCCRRGGCCC.", ".CCCBBYYCCC.",
                ".CCCBBYYCCC.", ".CCCCCCCCCC.", ".CCCCCCCCCC.", "............"}},
        {"bottom right", bsBottomRight, pkOpaque, {1, 1, 10, 8}, {1, 1, 10, 8}, clNone,
            {"............", "............", "............", "............", "............", ".......RRGG.",
                ".......RRGG.", ".......BBYY.", ".......BBYY.", "............"}},
        {"stretched over the full area", bsStretched, pkOpaque, {1, 1, 8, 6}, {1, 1, 8, 6}, clGray,
            {"............", ".RRRRGGGG...", ".RRRRGGGG...", ".RRRRGGGG...", ".BBBBYYYY...", ".BBBBYYYY...",
                ".BBBBYYYY...", "............", "............", "............"}},
        {"transparent, on the colour", bsTopLeft, pkTransparent, {1, 1, 10, 8}, {1, 1, 10, 8}, clGray,
            {"............", ".RRGGCCCCCC.", ".RRGGCCCCCC.", ".CCYYCCCCCC.", ".CCYYCCCCCC.", ".CCCCCCCCCC.",
                ".CCCCCCCCCC.", ".CCCCCCCCCC.", ".CCCCCCCCCC.", "............"}},
        {"colour only", bsNoBitmap, pkOpaque, {2, 2, 3, 2}, {1, 1, 10, 8}, clGray,
            {"............", "............", "..CCC.......", "..CCC.......", "............", "............",
                "............", "............", "............", "............"}},
        {"a part without height", bsTiled, pkOpaque, {1, 1, 10, 0}, {1, 1, 10, 8}, clGray,
            {"............", "............", "............", "............", "............", "............",
                "............", "............", "............", "............"}},
    };
    for (const auto& c : cases) {
        // Sized to leave a one-pixel margin around the largest area, 10 x 8 at (1, 1).
        QImage image = WhiteImage(12, 10);
        {
            TCanvas canvas(&image);
            // No document is passed here, so a transparent picture has only the colour beneath it.
            Background(c.Style, c.Kind)->Print(canvas, c.Part, c.Full, Sad, c.Color, false, nullptr, nullptr, 0);
        }
        EXPECT_EQ(Rows(image), c.Rows) << c.Name;
    }
}

// Without a colour, a transparent picture lies over what the printed document draws behind each
// placement (at its position in screen pixels, for the layer asked).
TEST(BackgroundDrawing, PrintsATransparentPictureOverTheDocumentsOwnBackground)
{
    TPrintedDocument doc;
    QImage image = WhiteImage(12, 6);
    {
        TCanvas canvas(&image);
        // The 8 x 4 area holds two 4 x 4 placements, at device columns 1 and 5. The last argument
        // is the layer handed on to the document.
        Background(bsTiled, pkTransparent)->Print(canvas, {1, 1, 8, 4}, {1, 1, 8, 4}, Sad, clNone, false, nullptr, &doc, 2);
    }
    EXPECT_EQ(Rows(image),
        QStringList({"............", ".RRGGRRGG...", ".RRGGRRGG...", ".KKYYKKYY...", ".KKYYKKYY...", "............"}));
    // Halving the device positions gives 0.5 and 2.5, which arrive rounded up as columns 1 and 3.
    // The document is asked once for each tile, from left to right.
    EXPECT_EQ(doc.Calls, QStringList({"1,1 layer 2", "3,1 layer 2"}));

    // The image is replaced because fuchsia left from the first print would otherwise show through
    // the second.
    image = WhiteImage(12, 6);
    {
        TCanvas canvas(&image);
        // With neither a colour nor a document, the see-through pixels keep what is already on the
        // canvas, here white.
        Background(bsTiled, pkTransparent)->Print(canvas, {1, 1, 8, 4}, {1, 1, 8, 4}, Sad, clNone, false, nullptr, nullptr, 0);
    }
    EXPECT_EQ(Rows(image),
        QStringList({"............", ".RRGGRRGG...", ".RRGGRRGG...", "...YY..YY...", "...YY..YY...", "............"}));
}
