/*
 * Underlines a misspelt word by collecting the corners of a zigzag and joining them with the pen.
 */
#include "richtext/model/items/word_painters.h"

#include "platform/canvas.h"
#include "richtext/model/styles/style_sheet.h"

#include <vector>

void TDVWordMisspellPainter::Draw(TCanvas& Canvas, TDVDrawLineInfo*, const TDVStyle& Style, const QRect& r, int)
{
    // Points every 2 pixels, alternately 2 pixels above the bottom and on it.
    std::vector<QPoint> points;
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    for (int x = r.left(); x < right && points.size() < 1024; x += 2)
        points.emplace_back(x, points.size() % 2 == 0 ? bottom - 2 : bottom);
    // A mark up to 2 pixels wide yields a single point, which makes no line.
    if (points.size() < 2)
        return;
    // Ends the line exactly at the edge: from 10 with width 7, the last point moves from 16 to 17.
    points.back().setX(right);
    const TPen saved = Canvas.Pen;
    Canvas.Pen.Color = Style.LiveSpellingColor;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.MoveTo(points.front().x(), points.front().y());
    for (size_t i = 1; i < points.size(); ++i)
        Canvas.LineTo(points[i].x(), points[i].y());
    Canvas.Pen = saved;
}
