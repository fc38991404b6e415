// Build tool: draws the program's pictures (16 by 16 command pictures, the row marker, the table
// selection cursors, the protected-collection picture and the product picture of the About window) as PNG files.
//   draw_program_images FOLDER
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor Outline(0x33, 0x3d, 0x4d);
const QColor PersonFill(0x3f, 0x7f, 0xd0);
const QColor PersonLight(0x8c, 0xbc, 0xf0);
const QColor SkinFill(0xf2, 0xc8, 0x9e);
const QColor Green(0x2e, 0x9e, 0x3e);
const QColor Red(0xd0, 0x30, 0x30);
const QColor Gold(0xe8, 0xb0, 0x30);
const QColor GoldLight(0xfc, 0xe0, 0x8a);
const QColor Paper(0xfc, 0xfc, 0xfa);

QLinearGradient Vertical(double top, double bottom, const QColor& light, const QColor& dark)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    return g;
}

void Prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Outline, 1.0));
}

// A person seen from the front: head and shoulders within a box at (x, y), 10 wide, 14 high.
void Person(QPainter& p, double x, double y, const QColor& fill = PersonFill, const QColor& light = PersonLight)
{
    QPainterPath body;
    body.moveTo(x + 0.5, y + 13.5);
    body.lineTo(x + 0.5, y + 11.0);
    body.cubicTo(x + 0.5, y + 8.0, x + 2.5, y + 7.5, x + 5.0, y + 7.5);
    body.cubicTo(x + 7.5, y + 7.5, x + 9.5, y + 8.0, x + 9.5, y + 11.0);
    body.lineTo(x + 9.5, y + 13.5);
    body.closeSubpath();
    p.setBrush(Vertical(y + 7, y + 14, light, fill));
    p.drawPath(body);
    p.setBrush(Vertical(y, y + 7, SkinFill.lighter(110), SkinFill.darker(108)));
    p.drawEllipse(QRectF(x + 2.5, y + 0.5, 5.0, 6.0));
}

// A small round badge at centre (cx, cy) with a white sign drawn by sign.
void Badge(QPainter& p, double cx, double cy, const QColor& colour, const std::function<void()>& sign)
{
    p.setPen(QPen(colour.darker(150), 1.0));
    QRadialGradient g(cx - 1, cy - 1, 5);
    g.setColorAt(0, colour.lighter(140));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(QPointF(cx, cy), 3.6, 3.6);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    sign();
    p.setPen(QPen(Outline, 1.0));
}

void PlusBadge(QPainter& p, double cx, double cy)
{
    Badge(p, cx, cy, Green, [&] {
        p.drawLine(QPointF(cx - 1.8, cy), QPointF(cx + 1.8, cy));
        p.drawLine(QPointF(cx, cy - 1.8), QPointF(cx, cy + 1.8));
    });
}

void CrossBadge(QPainter& p, double cx, double cy)
{
    Badge(p, cx, cy, Red, [&] {
        p.drawLine(QPointF(cx - 1.4, cy - 1.4), QPointF(cx + 1.4, cy + 1.4));
        p.drawLine(QPointF(cx - 1.4, cy + 1.4), QPointF(cx + 1.4, cy - 1.4));
    });
}

void ArrowBadge(QPainter& p, double cx, double cy)
{
    Badge(p, cx, cy, QColor(0x2a, 0x7a, 0xd8), [&] {
        p.drawLine(QPointF(cx - 1.8, cy), QPointF(cx + 1.6, cy));
        p.drawLine(QPointF(cx + 0.2, cy - 1.6), QPointF(cx + 1.8, cy));
        p.drawLine(QPointF(cx + 0.2, cy + 1.6), QPointF(cx + 1.8, cy));
    });
}

// A database drum within the box (x, y, w, h).
void Drum(QPainter& p, double x, double y, double w, double h)
{
    const double lid = 3.0;
    QPainterPath side;
    side.moveTo(x, y + lid / 2);
    side.lineTo(x, y + h - lid / 2);
    side.arcTo(QRectF(x, y + h - lid, w, lid), 180, 180);
    side.lineTo(x + w, y + lid / 2);
    side.closeSubpath();
    QLinearGradient g(x, 0, x + w, 0);
    g.setColorAt(0, QColor(0x9a, 0xa8, 0xbc));
    g.setColorAt(0.4, QColor(0xe6, 0xec, 0xf4));
    g.setColorAt(1, QColor(0x7c, 0x8a, 0xa0));
    p.setBrush(g);
    p.drawPath(side);
    p.setBrush(QColor(0xd4, 0xdc, 0xe8));
    p.drawEllipse(QRectF(x, y, w, lid));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x6a, 0x78, 0x8c), 0.8));
    p.drawArc(QRectF(x, y + h / 2 - lid / 2, w, lid), 180 * 16, 180 * 16);
    p.setPen(QPen(Outline, 1.0));
}

void Pencil(QPainter& p)
{
    p.save();
    p.translate(12.2, 8.8);
    p.rotate(45);
    p.setBrush(Vertical(-1.6, 1.6, GoldLight, Gold));
    p.drawRect(QRectF(-4.5, -1.6, 8.0, 3.2));
    p.setBrush(QColor(0xe8, 0x8a, 0x8a));
    p.drawRect(QRectF(-6.0, -1.6, 1.5, 3.2));
    QPainterPath tip;
    tip.moveTo(3.5, -1.6);
    tip.lineTo(6.5, 0);
    tip.lineTo(3.5, 1.6);
    tip.closeSubpath();
    p.setBrush(QColor(0xf4, 0xdc, 0xb4));
    p.drawPath(tip);
    p.restore();
}

void Folder(QPainter& p, bool open)
{
    QPainterPath back;
    back.moveTo(0.5, 13.5);
    back.lineTo(0.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(6.5, 4.5);
    back.lineTo(13.5, 4.5);
    back.lineTo(13.5, 13.5);
    back.closeSubpath();
    p.setBrush(Vertical(3, 14, QColor(0xf0, 0xc8, 0x60), QColor(0xd0, 0x98, 0x28)));
    p.drawPath(back);
    if (open) {
        p.setBrush(Paper);
        p.drawRect(QRectF(2.5, 2.5, 9.0, 7.0));
    }
    QPainterPath front;
    if (open) {
        front.moveTo(0.5, 13.5);
        front.lineTo(3.0, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.5, 13.5);
    } else {
        front.moveTo(0.5, 13.5);
        front.lineTo(0.5, 6.5);
        front.lineTo(13.5, 6.5);
        front.lineTo(13.5, 13.5);
    }
    front.closeSubpath();
    p.setBrush(Vertical(7, 14, GoldLight, Gold));
    p.drawPath(front);
}

void Magnifier(QPainter& p, double cx, double cy, double r)
{
    p.setPen(QPen(QColor(0x50, 0x50, 0x58), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx + r * 0.72, cy + r * 0.72), QPointF(cx + r * 1.75, cy + r * 1.75));
    p.setPen(QPen(Outline, 1.2));
    QRadialGradient g(cx - r / 3, cy - r / 3, r * 1.4);
    g.setColorAt(0, QColor(0xff, 0xff, 0xff));
    g.setColorAt(1, QColor(0xa8, 0xd0, 0xf4));
    p.setBrush(g);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(QPen(Outline, 1.0));
}

void Sheet(QPainter& p, double x, double y, double w, double h)
{
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - 3, y);
    page.lineTo(x + w, y + 3);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    p.setBrush(Paper);
    p.drawPath(page);
    p.setBrush(QColor(0xdc, 0xdc, 0xd8));
    QPainterPath fold;
    fold.moveTo(x + w - 3, y);
    fold.lineTo(x + w - 3, y + 3);
    fold.lineTo(x + w, y + 3);
    p.drawPath(fold);
}

// A shaded ball filling the picture, lit from the upper left.
void Ball(QPainter& p, const QColor& light, const QColor& dark, const QColor& rim)
{
    QRadialGradient g(6, 5, 9);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setBrush(g);
    p.setPen(QPen(rim, 1.0));
    p.drawEllipse(QPointF(8, 8), 7.3, 7.3);
}

// A black arrow with a white rim pointing right, turned by Angle degrees about the picture's centre.
void SelectionArrow(QPainter& p, double Angle)
{
    p.translate(8, 8);
    p.rotate(Angle);
    p.translate(-8, -8);
    p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(15.5, 8), QPointF(9.5, 2.5), QPointF(9.5, 6), QPointF(0.5, 6), QPointF(0.5, 10),
        QPointF(9.5, 10), QPointF(9.5, 13.5)}));
}

using TPainter = std::function<void(QPainter&)>;

struct TPicture
{
    QString File;
    TPainter Draw;
};

const std::vector<TPicture>& Pictures()
{
    static const std::vector<TPicture> pictures = {
        {"00_new_collection.png", [](QPainter& p) { Drum(p, 1.5, 1.5, 10, 13); PlusBadge(p, 11.8, 11.8); }},
        {"01_open_collection.png", [](QPainter& p) { Folder(p, true); }},
        {"02_add_testee.png", [](QPainter& p) { Person(p, 0.5, 1.0); PlusBadge(p, 11.8, 11.8); }},
        {"03_edit_testee.png", [](QPainter& p) { Person(p, 0.5, 1.0); Pencil(p); }},
        {"04_delete_testee.png", [](QPainter& p) { Person(p, 0.5, 1.0); CrossBadge(p, 11.8, 11.8); }},
        {"05_find_testee.png", [](QPainter& p) { Magnifier(p, 6.5, 6.5, 4.5); }},
        {"06_move_testee.png", [](QPainter& p) { Person(p, 0.5, 1.0); ArrowBadge(p, 11.8, 11.8); }},
        {"07_tests.png",
         [](QPainter& p) {
             p.setBrush(Vertical(1, 15, QColor(0xc8, 0x9a, 0x60), QColor(0xa0, 0x70, 0x38)));
             p.drawRoundedRect(QRectF(1.5, 1.5, 12, 14), 1.2, 1.2);
             p.setBrush(Paper);
             p.drawRect(QRectF(3.5, 3.5, 8, 10.5));
             p.setBrush(QColor(0x9a, 0xa0, 0xa8));
             p.drawRoundedRect(QRectF(5.0, 0.5, 5, 3), 1, 1);
             p.setPen(QPen(Green, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             for (double y : {6.5, 10.5}) {
                 p.drawPolyline(QPolygonF({QPointF(4.8, y), QPointF(5.8, y + 1.2), QPointF(7.6, y - 1.2)}));
             }
             p.setPen(QPen(QColor(0x70, 0x78, 0x88), 1.0));
             p.drawLine(QPointF(8.5, 6.5), QPointF(10.5, 6.5));
             p.drawLine(QPointF(8.5, 10.5), QPointF(10.5, 10.5));
         }},
        {"08_answer_sheet.png",
         [](QPainter& p) {
             Sheet(p, 1.5, 0.5, 11, 15);
             p.setPen(QPen(QColor(0x70, 0x90, 0xc0), 1.0));
             for (double y : {4.5, 7.5, 10.5})
                 for (double x : {3.5, 6.5, 9.5})
                     p.drawRect(QRectF(x, y, 1.5, 1.5));
             p.setPen(QPen(Outline, 1.0));
             Pencil(p);
         }},
        {"09_results.png",
         [](QPainter& p) {
             p.setPen(QPen(Outline, 1.0));
             p.drawLine(QPointF(1.5, 0.5), QPointF(1.5, 14.5));
             p.drawLine(QPointF(1.5, 14.5), QPointF(15.5, 14.5));
             const struct { double X, Top; QColor C; } bars[] = {
                 {3.5, 8.5, QColor(0x3f, 0x7f, 0xd0)}, {7.0, 4.5, Green}, {10.5, 1.5, QColor(0xe0, 0x80, 0x20)}};
             for (const auto& b : bars) {
                 p.setBrush(Vertical(b.Top, 14, b.C.lighter(140), b.C));
                 p.setPen(QPen(b.C.darker(150), 1.0));
                 p.drawRect(QRectF(b.X, b.Top, 3, 14.5 - b.Top));
             }
         }},
        {"10_settings.png",
         [](QPainter& p) {
             QPainterPath gear;
             const QPointF c(8, 8);
             for (int i = 0; i < 8; ++i) {
                 QPainterPath tooth;
                 tooth.addRect(QRectF(-1.6, -7.3, 3.2, 3.5));
                 gear.addPath(QTransform().translate(c.x(), c.y()).rotate(i * 45).map(tooth));
             }
             gear.addEllipse(c, 5.2, 5.2);
             gear = gear.simplified();
             QPainterPath hole;
             hole.addEllipse(c, 2.0, 2.0);
             gear = gear.subtracted(hole);
             p.setBrush(Vertical(1, 15, QColor(0xc4, 0xcc, 0xd8), QColor(0x78, 0x84, 0x98)));
             p.setPen(QPen(QColor(0x44, 0x4c, 0x5c), 1.0));
             p.drawPath(gear);
         }},
        {"11_groups.png",
         [](QPainter& p) {
             Person(p, 5.5, 0.5, QColor(0x2e, 0x9e, 0x6e), QColor(0x8c, 0xe0, 0xb0));
             Person(p, 0.5, 2.0);
         }},
        {"12_help.png",
         [](QPainter& p) {
             Ball(p, QColor(0x7c, 0xb4, 0xf4), QColor(0x1c, 0x5c, 0xb8), QColor(0x16, 0x44, 0x88));
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(12);
             font.setBold(true);
             p.setFont(font);
             p.setPen(Qt::white);
             p.drawText(QRectF(0, 0.5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
         }},
        {"13_web_page.png",
         [](QPainter& p) {
             Ball(p, QColor(0x9c, 0xd8, 0xf8), QColor(0x28, 0x84, 0xc8), QColor(0x18, 0x5a, 0x90));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(0xff, 0xff, 0xff, 200), 0.9));
             p.drawEllipse(QPointF(8, 8), 3.0, 7.0);
             p.drawLine(QPointF(8, 0.9), QPointF(8, 15.1));
             p.drawLine(QPointF(0.9, 8), QPointF(15.1, 8));
             p.drawLine(QPointF(2.2, 4.5), QPointF(13.8, 4.5));
             p.drawLine(QPointF(2.2, 11.5), QPointF(13.8, 11.5));
         }},
        {"14_export.png",
         [](QPainter& p) {
             p.setBrush(Paper);
             p.drawRect(QRectF(0.5, 1.5, 12, 13));
             p.setBrush(QColor(0x2e, 0x8e, 0x4e));
             p.drawRect(QRectF(0.5, 1.5, 12, 3));
             p.setPen(QPen(QColor(0x9c, 0xb8, 0xa4), 1.0));
             for (double y : {7.5, 10.5})
                 p.drawLine(QPointF(1, y), QPointF(12, y));
             for (double x : {4.5, 8.5})
                 p.drawLine(QPointF(x, 5), QPointF(x, 14));
             p.setPen(QPen(Outline, 1.0));
             ArrowBadge(p, 11.8, 11.8);
         }},
        {"15_protected_collection.png",
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(0x6c, 0x74, 0x80), 1.8));
             p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
             p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
             p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
             p.setPen(QPen(QColor(0x8a, 0x60, 0x10), 1.0));
             p.setBrush(Vertical(7, 15, GoldLight, Gold));
             p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.2, 1.2);
             p.setBrush(QColor(0x5a, 0x40, 0x10));
             p.setPen(Qt::NoPen);
             p.drawEllipse(QPointF(8, 10.5), 1.2, 1.2);
             p.drawRect(QRectF(7.5, 10.5, 1, 2.5));
         }},
        // The cursors of a table's row and column selection: a thick arrow pointing right at the row
        // (hot spot at its tip, 15, 8) and one pointing down at the column (8, 15).
        {"20_select_row_cursor.png", [](QPainter& p) { SelectionArrow(p, 0); }},
        {"21_select_col_cursor.png", [](QPainter& p) { SelectionArrow(p, 90); }},
        {"19_row_marker.png",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x10, 0x10, 0x10));
             p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(11, 8), QPointF(7, 12)}));
         }},
    };
    return pictures;
}

// The product picture of the About window, 105 by 87: a testee's profile over a chart.
void DrawProduct(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient back(0, 0, 0, 87);
    back.setColorAt(0, QColor(0x4a, 0x8c, 0xe0));
    back.setColorAt(1, QColor(0x1c, 0x4a, 0x94));
    p.setPen(QPen(QColor(0x16, 0x3a, 0x78), 1.0));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0.5, 0.5, 104, 86), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xff, 0xff, 40));
    p.drawEllipse(QRectF(-20, -50, 120, 90));

    QPainterPath head;
    head.moveTo(30, 78);
    head.cubicTo(30, 66, 24, 62, 22, 52);
    head.cubicTo(18, 32, 32, 14, 52, 14);
    head.cubicTo(68, 14, 78, 26, 78, 38);
    head.lineTo(84, 48);
    head.lineTo(78, 50);
    head.lineTo(79, 58);
    head.cubicTo(79, 64, 74, 66, 66, 65);
    head.lineTo(66, 78);
    head.closeSubpath();
    p.setBrush(QColor(0xff, 0xff, 0xff, 230));
    p.drawPath(head);

    p.setPen(QPen(QColor(0x2e, 0xa0, 0x4e), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(30, 40), QPointF(40, 40), QPointF(45, 28), QPointF(52, 52), QPointF(58, 34),
                              QPointF(62, 40), QPointF(72, 40)}));
}

bool Save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const TPicture& picture : Pictures()) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        Prepare(p);
        picture.Draw(p);
        p.end();
        ok = Save(image, folder.filePath(picture.File)) && ok;
    }
    QImage product(105, 87, QImage::Format_ARGB32_Premultiplied);
    product.fill(Qt::transparent);
    QPainter p(&product);
    DrawProduct(p);
    p.end();
    ok = Save(product, folder.filePath(QStringLiteral("product.png"))) && ok;
    return ok ? 0 : 1;
}
