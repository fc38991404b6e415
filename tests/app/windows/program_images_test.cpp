// The program's pictures: every place of the shared list drawn, the empty places empty, the
// product picture, and an enlarged strip of them for people to look at.
#include "tests/app/windows/windows_fixture.h"

#include "app/windows/support/program_images.h"
#include "platform/image_list.h"

#include <QLabel>
#include <QPainter>

namespace {

// How many pixels of an image are not fully transparent.
int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

TEST(ProgramImages, EveryPictureIsDrawnAndThePlacesBetweenAreEmpty)
{
    const TImageList& images = ProgramImages();
    EXPECT_EQ(&images, &ProgramImages());
    ASSERT_EQ(images.Count(), ProgramImageCount);
    EXPECT_EQ(images.Width(), 16);
    EXPECT_EQ(images.Height(), 16);
    for (int index = 0; index < ProgramImageCount; ++index) {
        const bool drawn = index <= piProtectedCollection || index == piRowMarker;
        const int opaque = OpaquePixels(images.Image(index));
        if (drawn) {
            EXPECT_GT(opaque, 10) << index;
            EXPECT_LT(opaque, 16 * 16) << index; // a picture, not a filled square
        } else {
            EXPECT_EQ(opaque, 0) << index;
        }
    }
    EXPECT_FALSE(ProgramIcon(piHelp).isNull());
    const QImage product = ProductImage();
    EXPECT_EQ(product.size(), QSize(105, 87));
    EXPECT_GT(OpaquePixels(product), 105 * 87 / 2);
}

TEST(ProgramImages, PictureOfTheStrip)
{
    // Each picture at its own size on a light and on a selected row, and four times enlarged.
    const TImageList& images = ProgramImages();
    constexpr int Cell = 72;
    QImage strip(Cell * ProgramImageCount, 110, QImage::Format_ARGB32);
    strip.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&strip);
    for (int index = 0; index < ProgramImageCount; ++index) {
        const int x = index * Cell + 4;
        const QImage image = images.Image(index);
        p.fillRect(x, 4, 64, 64, Qt::white);
        p.drawImage(QRect(x, 4, 64, 64), image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        p.drawImage(x + 4, 74, image);
        p.fillRect(x + 28, 74, 16, 16, QColor(0x33, 0x66, 0xcc));
        p.drawImage(x + 28, 74, image);
        p.drawText(QRect(x, 92, 64, 16), Qt::AlignCenter, QString::number(index));
    }
    p.end();
    QLabel view;
    view.setPixmap(QPixmap::fromImage(strip));
    view.resize(strip.size());
    SaveScreenshot(view, "picture_strip");
}
