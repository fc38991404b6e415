/*
 * Builds and owns the one set of image lists and cursors that the program's trees share.
 * TreeResources creates it on first use: bitmap strips are loaded and cut into square images, then
 * the current style draws the system check images, which borrow some pictures from the loaded
 * lists. FinalizeTreeResources frees the set, and a later TreeResources call builds it anew.
 * Panning pictures are drawn with QPainter instead of loaded, and their cursors are cached in the
 * set.
 */
#include "treegrid/tree_resources.h"

#include "platform/colors.h"
#include "platform/system_metrics.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStringList>
#include <memory>
#include <mutex>

namespace {

std::mutex& ImageLock()
{
    static std::mutex lock;
    return lock;
}

// The sole owner of the set, null before initialisation and after finalisation.
std::unique_ptr<TTreeResources>& Resources()
{
    static std::unique_ptr<TTreeResources> r;
    return r;
}

} // namespace

QImage TreeBitmapResource(const QString& name)
{
    static const QStringList names{"LT_CHECK_LIGHT", "LT_CHECK_DARK", "LT_TICK_LIGHT", "LT_TICK_DARK", "LT_FLAT",
                                   "LT_XP", "LT_UTILITIES", "LT_XPBUTTONPLUS", "LT_XPBUTTONMINUS"};
    if (!names.contains(name))
        return QImage();
    // The file name is the lower-case resource name: "LT_XP" is read from ":/treegrid/lt_xp.png".
    return QImage(QStringLiteral(":/treegrid/%1.png").arg(name.toLower())).convertToFormat(QImage::Format_ARGB32);
}

void LoadImageStrip(TImageList& imageList, const QImage& source, bool mapColours)
{
    // The lock is not recursive, so the overload that takes a name leaves the locking to this one.
    std::lock_guard<std::mutex> guard(ImageLock());
    // An empty source leaves the list as it was and keeps a zero height out of the division below.
    if (source.isNull() || source.height() == 0)
        return;
    QImage strip = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = strip.pixel(0, 0);
    if (mapColours) {
        auto rgbOf = [](TColor c) {
            const TColor v = ColorToRGB(c);
            return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
        };
        const QRgb window = rgbOf(clWindow);
        const QRgb face = rgbOf(clBtnFace);
        const QRgb shadow = rgbOf(clBtnShadow);
        for (int y = 0; y < strip.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
            for (int x = 0; x < strip.width(); ++x) {
                // Mask pixels keep their colour; recoloured, they would no longer match the mask
                // given to AddMasked.
                if (row[x] == mask)
                    continue;
                // The alpha byte is left out of the comparison, and only exact matches are
                // replaced.
                switch (row[x] & 0xFFFFFF) {
                case 0xFFFFFF: row[x] = window; break;
                case 0xC0C0C0: row[x] = face; break;
                case 0x808080: row[x] = shadow; break;
                default: break;
                }
            }
        }
    }
    const int size = strip.height();
    imageList.Clear();
    imageList.SetSize(size, size);
    const TColor maskColor = RGBColor(qRed(mask), qGreen(mask), qBlue(mask));
    // A strip of 400 x 16 gives 25 images; columns left over at the end that don't fill a square
    // are dropped.
    for (int i = 0; i < strip.width() / size; ++i)
        imageList.AddMasked(strip.copy(i * size, 0, size, size), maskColor);
}

void LoadImageStrip(TImageList& imageList, const QString& resourceName, bool mapColours)
{
    LoadImageStrip(imageList, TreeBitmapResource(resourceName), mapColours);
}

void BuildSystemCheckImages(TImageList& imageList, bool flat)
{
    const int size = SystemMetrics().CheckMarkSize + 3;
    imageList.Clear();
    imageList.SetSize(size, size);
    // Without a QApplication there is no style, and images 1 to 20 stay plain red, which means
    // fully transparent.
    QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    const QColor red(255, 0, 0);
    // Image 0 stays blank, 1 to 20 come from the style and 21 to 24 from a loaded list. With i =
    // image - 1, i % 4 picks normal, hot, pressed or disabled. Image 11 has i = 10: a check box as
    // i is at least 8, pressed as 10 % 4 is 2, and unchecked as 10 is outside 4..7 and 12..15.
    for (int image = 0; image < 25; ++image) {
        QImage work(size, size, QImage::Format_ARGB32);
        work.fill(red);
        QPainter p(&work);
        if (image >= 1 && image <= 20 && style) {
            const int i = image - 1;
            QStyleOptionButton opt;
            // At a size of 16 this is a 13 x 13 box with one free column on the left, two on the
            // right, two rows above and one below.
            opt.rect = QRect(1, 2, size - 3, size - 3);
            opt.state = QStyle::State_None;
            if (i % 4 != 3)
                opt.state |= QStyle::State_Enabled;
            if (i % 4 == 1)
                opt.state |= QStyle::State_MouseOver;
            if (i % 4 == 2)
                opt.state |= QStyle::State_Sunken;
            if (i >= 16)
                opt.state |= QStyle::State_NoChange;
            else if ((i >= 4 && i <= 7) || (i >= 12 && i <= 15))
                opt.state |= QStyle::State_On;
            else
                opt.state |= QStyle::State_Off;
            if (flat)
                opt.features |= QStyleOptionButton::Flat;
            style->drawPrimitive(i < 8 ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &opt, &p);
        } else if (image >= 21) {
            const TImageList& source = flat ? TreeResources().FlatImages : TreeResources().DarkCheckImages;
            const QImage img = source.Image(image);
            if (!img.isNull())
                p.drawImage(QPoint((size - img.width()) / 2, (size - img.height()) / 2), img);
        }
        // The painter has to finish before the image it draws on is handed over.
        p.end();
        imageList.AddMasked(work, clRed);
    }
}

namespace {

// A panning picture: arrows from the centre in the directions the name ends with (after "LT_MOVE": "ALL", "EW",
// "NS", or one compass point), on a round plate or, for a cursor, outlined in white so that they show on any ground.
QPixmap PanningPicture(const QString& name, bool plate)
{
    // "LT_MOVE" has 7 characters, so "LT_MOVENE" leaves "NE" and gives the arrow (1, -1); y grows
    // downwards, so north is negative.
    const QString directions = name.mid(7);
    QList<QPointF> arrows;
    if (directions == QLatin1String("ALL"))
        arrows = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    else if (directions == QLatin1String("EW"))
        arrows = {{1, 0}, {-1, 0}};
    else if (directions == QLatin1String("NS"))
        arrows = {{0, -1}, {0, 1}};
    else
        arrows = {QPointF((directions.contains('E') ? 1 : 0) - (directions.contains('W') ? 1 : 0),
                          (directions.contains('S') ? 1 : 0) - (directions.contains('N') ? 1 : 0))};
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(plate ? Qt::black : Qt::white, 1));
    if (plate) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    }
    painter.setBrush(Qt::black);
    const QPointF centre(16, 16);
    for (QPointF arrow : arrows) {
        if (arrow.x() != 0 && arrow.y() != 0)
            arrow *= 0.70710678; // a diagonal arrow as long as the others
        // A right angle to the arrow, for the base of its head. The arrow (0, -1) has its tip at
        // (16, 4) and its base from (20, 9) to (12, 9).
        const QPointF across(-arrow.y(), arrow.x());
        painter.drawPolygon(
            QPolygonF({centre + 12 * arrow, centre + 7 * arrow + 4 * across, centre + 7 * arrow - 4 * across}));
    }
    painter.drawEllipse(QRectF(14, 14, 4, 4));
    return picture;
}

void Fill(TTreeResources& r)
{
    LoadImageStrip(r.LightCheckImages, QStringLiteral("LT_CHECK_LIGHT"), true);
    LoadImageStrip(r.DarkCheckImages, QStringLiteral("LT_CHECK_DARK"), true);
    LoadImageStrip(r.LightTickImages, QStringLiteral("LT_TICK_LIGHT"), true);
    LoadImageStrip(r.DarkTickImages, QStringLiteral("LT_TICK_DARK"), true);
    LoadImageStrip(r.FlatImages, QStringLiteral("LT_FLAT"), true);
    // This strip keeps its own colours; the others follow the system's.
    LoadImageStrip(r.XPImages, QStringLiteral("LT_XP"), false);
    LoadImageStrip(r.UtilityImages, QStringLiteral("LT_UTILITIES"), true);
}

} // namespace

void InitializeTreeResources()
{
    if (Resources())
        return;
    // Stored before it is filled, because BuildSystemCheckImages calls TreeResources, which would
    // otherwise start the initialisation again. Fill must also come first, since images 21 to 24
    // are copied from its lists.
    Resources() = std::make_unique<TTreeResources>();
    Fill(*Resources());
    BuildSystemCheckImages(Resources()->SystemCheckImages, false);
    BuildSystemCheckImages(Resources()->SystemFlatCheckImages, true);
    RegisterCursor(crHeaderSplitCursor, QCursor(Qt::SplitHCursor));
    RegisterCursor(crVertSplitCursor, QCursor(Qt::SplitVCursor));
}

// References obtained from TreeResources are invalid after this.
void FinalizeTreeResources()
{
    Resources().reset();
}

// Asks without creating the set, unlike TreeResources.
bool TreeResourcesInitialized()
{
    return Resources() != nullptr;
}

TTreeResources& TreeResources()
{
    InitializeTreeResources();
    return *Resources();
}

// Drawn anew on each call and not cached, so it does not need the set.
QPixmap PanningImageResource(const QString& name)
{
    return PanningPicture(name, true);
}

QCursor PanningCursorResource(const QString& name)
{
    // The cache is part of the set, so finalising drops the cursors and the next request draws
    // them again.
    QHash<QString, QCursor>& cursors = TreeResources().PanningCursors;
    auto it = cursors.constFind(name);
    if (it == cursors.constEnd())
        it = cursors.insert(name, QCursor(PanningPicture(name, false), 16, 16));
    return it.value();
}
