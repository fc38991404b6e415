#include "treegrid/tree_resources.h"

#include "platform/colors.h"
#include "platform/system_metrics.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <memory>
#include <mutex>

namespace {

std::mutex& ImageLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<TTreeResources>& Resources()
{
    static std::unique_ptr<TTreeResources> r;
    return r;
}

const QColor keyColor(255, 0, 255);

enum class TCheckLook { Light, Dark, LightTick, DarkTick, Flat, XP };

// One image of the 25-image check layout: 0 empty; 1-8 radio buttons, 9-16 check boxes,
// 17-20 mixed three-state boxes (each group: normal, hot, pressed, disabled; unchecked then
// checked); 21-24 plain buttons in the same four states.
void DrawCheckCell(QPainter& p, int cell, TCheckLook look)
{
    if (cell == 0)
        return;
    const QRect box(2, 2, 12, 12);
    const int state = (cell - 1) % 4;
    const bool radio = cell >= 1 && cell <= 8;
    const bool button = cell >= 21;
    const bool checked = (cell >= 5 && cell <= 8) || (cell >= 13 && cell <= 16);
    const bool mixed = cell >= 17 && cell <= 20;
    const bool dark = look == TCheckLook::Dark || look == TCheckLook::DarkTick;
    QColor fill = dark ? QColor(192, 192, 192) : QColor(255, 255, 255); // silver / white map to system colours
    if (state == 1)
        fill = QColor(255, 255, 255);
    if (state == 2)
        fill = QColor(192, 192, 192);
    QColor frame(128, 128, 128);
    if (look == TCheckLook::XP)
        frame = QColor(28, 81, 128);
    QColor mark = state == 3 ? QColor(128, 128, 128) : QColor(0, 0, 0);
    p.setPen(frame);
    p.setBrush(fill);
    if (radio) {
        p.drawEllipse(box.adjusted(0, 0, -1, -1));
        if (checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            p.drawEllipse(QRect(6, 6, 4, 4));
        }
        return;
    }
    if (button) {
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (look != TCheckLook::Flat) {
            p.setPen(state == 2 ? QColor(128, 128, 128) : QColor(255, 255, 255));
            p.drawLine(box.left() + 1, box.top() + 1, box.right() - 1, box.top() + 1);
        }
        return;
    }
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (mixed) {
        p.fillRect(QRect(5, 5, 6, 6), state == 3 ? QColor(128, 128, 128) : QColor(0, 0, 0));
        return;
    }
    if (!checked)
        return;
    p.setPen(QPen(mark, 2));
    const bool tick = look == TCheckLook::LightTick || look == TCheckLook::DarkTick;
    if (tick) {
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    } else {
        p.drawLine(5, 5, 10, 10);
        p.drawLine(10, 5, 5, 10);
    }
}

QImage CheckStrip(TCheckLook look)
{
    QImage strip(25 * 16, 16, QImage::Format_ARGB32);
    strip.fill(keyColor);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 25; ++i) {
        p.save();
        p.translate(i * 16, 0);
        DrawCheckCell(p, i, look);
        p.restore();
    }
    return strip;
}

// Utility glyphs: 0 and 1 the drop marks (arrow down, arrow up), 2 and 3 the sort glyphs
// (ascending, descending), 4 and 5 their themed forms, 6 to 8 arrows left, right and a dot.
QImage UtilityStrip()
{
    QImage strip(9 * 16, 16, QImage::Format_ARGB32);
    strip.fill(keyColor);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const QPolygon down({QPoint(3, 5), QPoint(12, 5), QPoint(8, 10)});
    const QPolygon up({QPoint(3, 10), QPoint(12, 10), QPoint(8, 5)});
    const QPolygon left({QPoint(10, 3), QPoint(10, 12), QPoint(5, 8)});
    const QPolygon right({QPoint(5, 3), QPoint(5, 12), QPoint(10, 8)});
    const QPolygon shapes[] = {down, up, up, down, up, down, left, right};
    for (int i = 0; i < 8; ++i) {
        p.setBrush(i >= 4 && i <= 5 ? QColor(128, 128, 128) : QColor(0, 0, 0));
        p.drawPolygon(shapes[i].translated(i * 16, 0));
    }
    p.setBrush(QColor(0, 0, 0));
    p.drawEllipse(QRect(8 * 16 + 6, 6, 4, 4));
    return strip;
}

QImage XpButton(bool plus)
{
    QImage img(9, 9, QImage::Format_ARGB32);
    img.fill(keyColor);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient shade(0, 0, 0, 9);
    shade.setColorAt(0, QColor(255, 255, 255));
    shade.setColorAt(1, QColor(198, 194, 178));
    p.setPen(QColor(122, 152, 175));
    p.setBrush(shade);
    p.drawRect(0, 0, 8, 8);
    p.fillRect(QRect(2, 4, 5, 1), Qt::black);
    if (plus)
        p.fillRect(QRect(4, 2, 1, 5), Qt::black);
    return img;
}

} // namespace

QImage TreeBitmapResource(const QString& name)
{
    if (name == QLatin1String("LT_CHECK_LIGHT"))
        return CheckStrip(TCheckLook::Light);
    if (name == QLatin1String("LT_CHECK_DARK"))
        return CheckStrip(TCheckLook::Dark);
    if (name == QLatin1String("LT_TICK_LIGHT"))
        return CheckStrip(TCheckLook::LightTick);
    if (name == QLatin1String("LT_TICK_DARK"))
        return CheckStrip(TCheckLook::DarkTick);
    if (name == QLatin1String("LT_FLAT"))
        return CheckStrip(TCheckLook::Flat);
    if (name == QLatin1String("LT_XP"))
        return CheckStrip(TCheckLook::XP);
    if (name == QLatin1String("LT_UTILITIES"))
        return UtilityStrip();
    if (name == QLatin1String("LT_XPBUTTONPLUS"))
        return XpButton(true);
    if (name == QLatin1String("LT_XPBUTTONMINUS"))
        return XpButton(false);
    return QImage();
}

void LoadImageStrip(TImageList& imageList, const QImage& source, bool mapColours)
{
    std::lock_guard<std::mutex> guard(ImageLock());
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
                if (row[x] == mask)
                    continue;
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
    QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    const QColor red(255, 0, 0);
    for (int image = 0; image < 25; ++image) {
        QImage work(size, size, QImage::Format_ARGB32);
        work.fill(red);
        QPainter p(&work);
        if (image >= 1 && image <= 20 && style) {
            const int i = image - 1;
            QStyleOptionButton opt;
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
        p.end();
        imageList.AddMasked(work, clRed);
    }
}

namespace {

void Fill(TTreeResources& r)
{
    LoadImageStrip(r.LightCheckImages, QStringLiteral("LT_CHECK_LIGHT"), true);
    LoadImageStrip(r.DarkCheckImages, QStringLiteral("LT_CHECK_DARK"), true);
    LoadImageStrip(r.LightTickImages, QStringLiteral("LT_TICK_LIGHT"), true);
    LoadImageStrip(r.DarkTickImages, QStringLiteral("LT_TICK_DARK"), true);
    LoadImageStrip(r.FlatImages, QStringLiteral("LT_FLAT"), true);
    LoadImageStrip(r.XPImages, QStringLiteral("LT_XP"), false);
    LoadImageStrip(r.UtilityImages, QStringLiteral("LT_UTILITIES"), true);
}

} // namespace

void InitializeTreeResources()
{
    if (Resources())
        return;
    Resources() = std::make_unique<TTreeResources>();
    Fill(*Resources());
    BuildSystemCheckImages(Resources()->SystemCheckImages, false);
    BuildSystemCheckImages(Resources()->SystemFlatCheckImages, true);
    RegisterCursor(crHeaderSplitCursor, QCursor(Qt::SplitHCursor));
    RegisterCursor(crVertSplitCursor, QCursor(Qt::SplitVCursor));
}

void FinalizeTreeResources()
{
    Resources().reset();
}

bool TreeResourcesInitialized()
{
    return Resources() != nullptr;
}

TTreeResources& TreeResources()
{
    InitializeTreeResources();
    return *Resources();
}
