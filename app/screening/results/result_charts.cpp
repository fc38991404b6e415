/*
 * Builds three charts once, refills them for each result and paints them into bitmaps. The
 * constructor sets up series, axes and styles; FillPelmarChart and FillQuestCharts replace only
 * points and labels; SaveChartToBitmap renders whatever the chart then holds, so fill before
 * saving. The testee, norm and suicide series keep one order throughout, and that index picks the
 * name, colour, data and legend item. Bar shadows and the legend are not chart items but are
 * painted by hand around the scene's own drawing.
 */
#include "app/screening/results/result_charts.h"

#include "app/screening/common/workstation_form.h"
#include "app/screening/conclusion_text.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QValueAxis>

namespace {

const QColor TesteeColor(255, 0, 255);
const QColor NormColor(0, 0, 128);
const QColor SuicideColor(255, 255, 0);
const QColor GradientEndColor(223, 255, 255);
const char* const SeriesNames[3] = {"Обследуемый", "Норма", "Суициденты"};
const QColor SeriesColors[3] = {TesteeColor, NormColor, SuicideColor};
const QColor ShadowColor(128, 128, 128);
// The share of a category the diagram's three bars take, and how far their shadows fall.
constexpr double BarGroupWidth = 0.8;
constexpr int ShadowOffset = 4;

// Lines broken by carriage returns (a chart name) or given as a list, as the chart's rich text.
QString HtmlLines(const QStringList& Lines)
{
    // Each line is escaped before joining, so characters such as < in a label show as text while
    // the br tags stay markup.
    QStringList escaped;
    for (const QString& line : Lines)
        escaped << line.toHtmlEscaped();
    return escaped.join(QStringLiteral("<br>"));
}

QString HtmlLines(const QString& Text)
{
    QString lines = Text;
    // The pair \r\n is replaced first; otherwise it would become two line breaks and leave an
    // empty line in the label.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return HtmlLines(lines.split(u'\n'));
}

QChart* NewChart(QGraphicsScene& Scene, const QStringList& Title)
{
    auto* chart = new QChart;
    // The scene takes ownership of the chart, so the chart lives as long as its scene and must not
    // be deleted separately.
    Scene.addItem(chart);
    // No view sizes the chart, so its geometry is set here to match the area Render draws.
    chart->setGeometry(QRectF(QPointF(0, 0), ChartBitmapSize));
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundVisible(false);
    // A picture is taken right after filling, so an animated chart could be caught halfway to its
    // new values.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    if (!Title.isEmpty()) {
        chart->setTitleFont(ArialFont(12, true));
        chart->setTitleBrush(Qt::black);
        chart->setTitle(HtmlLines(Title));
    }
    return chart;
}

// A value axis over Min .. Max with a tick and label on every multiple of Step.
QValueAxis* FixedAxis(double Min, double Max, double Step)
{
    auto* axis = new QValueAxis;
    axis->setRange(Min, Max);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from 0 and not from Min: a range of -67.35 to 1055.15 with step 500 is
    // marked at 0, 500 and 1000.
    axis->setTickAnchor(0);
    axis->setTickInterval(Step);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setMinorTickCount(0);
    axis->setLabelsFont(ArialFont(11, false));
    return axis;
}

QCategoryAxis* LabelAxis(double Min, double Max)
{
    auto* axis = new QCategoryAxis;
    // Labels sit on their value, not in the middle of an interval, so each stands under its own
    // point.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(Min);
    axis->setRange(Min, Max);
    axis->setLabelsFont(ArialFont(11, false));
    axis->setGridLineVisible(false);
    axis->setTruncateLabels(false);
    return axis;
}

// Points must come with rising X and distinct labels, because QCategoryAxis ignores an append that
// breaks either rule. For the same reason the old labels are removed first. The loop walks a copy
// of the label list, so removing inside it is harmless.
void ReplaceLabels(QCategoryAxis& Axis, const TChartSeries& Points)
{
    for (const QString& label : Axis.categoriesLabels())
        Axis.remove(label);
    for (const TChartPoint& point : Points)
        Axis.append(HtmlLines(point.Label), point.X);
}

// The brush of a bar: the series colour at the top fading to light cyan at the bottom.
QBrush BarBrush(const QColor& Color)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // Makes 0 to 1 span the height of the bar being filled, so a short bar shows the whole fade as
    // a tall one does.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, Color);
    gradient.setColorAt(1, GradientEndColor);
    return QBrush(gradient);
}

} // namespace

// X counts blocks from 0 while labels count from 1, so the first block stands at X 0 as "1";
// special blocks get a star after the number.
TChartSeries PelmarChartPoints(const TIntData& AvgTimes)
{
    TChartSeries points;
    for (int i = 0; i < PelmarBlockCount; ++i) {
        QString label = QString::number(i + 1);
        if (IsSpecialPelmarBlock(i))
            label += u'*';
        points.append({double(i), double(AvgTimes[i]), label});
    }
    return points;
}

// X is the scale index, and all three series get the same X and label for a scale. Only the
// testee's means are rounded; the reference means are used as they are.
TQuestChartData QuestChartPoints(const TPoints& Points)
{
    TQuestChartData data;
    for (int i = 0; i < QuestScaleCount; ++i) {
        const QString label = QuestScaleChartName(i);
        data[qsTestee].append({double(i), double(RoundToHundredths(Points[i].Value)), label});
        data[qsNorm].append({double(i), QuestNormMean(i), label});
        data[qsSuicide].append({double(i), QuestSuicideMean(i), label});
    }
    return data;
}

// Orders the scales by the testee's rank, highest mean first, and puts the reference means in that
// same order. With ranks 3, 2, 1, 4, 5, 6 the groups run through scales 2, 1, 0, 3, 4, 5. Ranks
// must be a permutation of 1 to 6, since a scale with any other rank would be dropped.
TQuestChartData QuestDiagramBars(const TPoints& Points)
{
    TQuestChartData data;
    for (int rank = 1; rank <= QuestScaleCount; ++rank)
        for (int j = 0; j < QuestScaleCount; ++j) {
            if (Points[j].Rank != rank)
                continue;
            const QString label = QuestScaleChartName(j);
            // Taken before the append, so it is the position the new bar is about to get: 0 for
            // the first, 5 for the last.
            const double x = data[qsTestee].size();
            data[qsTestee].append({x, double(RoundToHundredths(Points[j].Value)), label});
            data[qsNorm].append({x, QuestNormMean(j), label});
            data[qsSuicide].append({x, QuestSuicideMean(j), label});
        }
    return data;
}

// Places the legend centred near the bottom edge. Item offsets are first measured from the frame's
// left side, which gives the width the centring needs. If the second name were 40 pixels wide,
// item 2 would start at 125 + 24 + 6 + 40 + 18 = 213.
TChartLegendLayout QuestLegendLayout(QSize Size)
{
    const QFontMetrics metrics(ArialFont(11, false));
    TChartLegendLayout layout;
    layout.MarkWidth = 24;
    const int gap = 6;
    const int height = 22;
    // Items 0 and 2 follow on from the item before; item 1 stands at a fixed offset.
    layout.ItemLeft[0] = 8;
    layout.ItemLeft[1] = 125;
    layout.ItemLeft[2] = layout.ItemLeft[1] + layout.MarkWidth + gap
                         + metrics.horizontalAdvance(QString::fromUtf8(SeriesNames[1])) + 3 * gap;
    const int width = layout.ItemLeft[2] + layout.MarkWidth + gap
                      + metrics.horizontalAdvance(QString::fromUtf8(SeriesNames[2])) + 8;
    // Height 22 plus the 6 pixels below it make 28, which fits in the bottom margin of 34 that the
    // constructor reserves on FResult_Chart.
    layout.Frame = QRect((Size.width() - width) / 2, Size.height() - height - 6, width, height);
    // Turns the offsets into picture coordinates, so it has to follow the calculation of the
    // frame.
    for (int& left : layout.ItemLeft)
        left += layout.Frame.left();
    return layout;
}

// Scenes come first because NewChart places each chart in one. The order in which series and axes
// are added matters later: the fill methods fetch them by position and cast them without a check.
TResultCharts::TResultCharts()
{
    for (auto& scene : FScenes)
        scene = std::make_unique<QGraphicsScene>();

    FAvgTimeAns_Chart = NewChart(*FScenes[0], {});
    auto* fastLine = new QLineSeries;
    fastLine->setObjectName(QStringLiteral("FastLineSeries1"));
    fastLine->setPen(QPen(Qt::red, 1));
    fastLine->setPointsVisible(false);
    FAvgTimeAns_Chart->addSeries(fastLine);
    // Half a category of room on either side keeps the first and last points off the plot's edges.
    auto* blocks = LabelAxis(-0.5, PelmarBlockCount - 0.5);
    FAvgTimeAns_Chart->addAxis(blocks, Qt::AlignBottom);
    FAvgTimeAns_Chart->addAxis(FixedAxis(-67.35, 1055.15, 500), Qt::AlignLeft);
    // Axes are attached after both they and the series belong to the chart, which attachAxis
    // requires. Without it the points would not follow the axis ranges.
    for (QAbstractAxis* axis : FAvgTimeAns_Chart->axes())
        fastLine->attachAxis(axis);

    FResult_Chart = NewChart(*FScenes[1], {QStringLiteral("Сравнение полученных результатов "),
                                              QStringLiteral("с данными нормативной выборки и выборки суицидентов")});
    // Room below the axis for the legend, which is drawn on the picture.
    FResult_Chart->setMargins(QMargins(10, 6, 18, 34));
    // Fits the six scales at X 0 to 5 with a quarter step to spare on each side.
    auto* scales = LabelAxis(-0.25, 5.25);
    FResult_Chart->addAxis(scales, Qt::AlignBottom);
    FResult_Chart->addAxis(FixedAxis(0, 6, 1), Qt::AlignLeft);
    for (int s = 0; s < 3; ++s) {
        auto* line = new QLineSeries;
        line->setObjectName(QStringLiteral("Series%1").arg(s + 1));
        line->setName(QString::fromUtf8(SeriesNames[s]));
        line->setPen(QPen(SeriesColors[s], 3));
        line->setPointsVisible(false);
        FResult_Chart->addSeries(line);
        for (QAbstractAxis* axis : FResult_Chart->axes())
            line->attachAxis(axis);
    }

    FResult_Diagram = NewChart(*FScenes[2], {QStringLiteral("Ранжированные значения выраженности мотивов"),
                                                QStringLiteral("у обследуемого в сравнении с "),
                                                QStringLiteral("данными нормативной выборки и выборки суицидентов")});
    // The bars are shadowed: the chart leaves its background to the picture, where the shadows
    // are drawn first.
    FResult_Diagram->setBackgroundBrush(Qt::NoBrush);
    auto* bars = new QBarSeries;
    bars->setBarWidth(BarGroupWidth);
    for (int s = 0; s < 3; ++s) {
        auto* set = new QBarSet(QString::fromUtf8(SeriesNames[s]));
        set->setObjectName(QStringLiteral("LineSeries%1").arg(s + 1));
        set->setBrush(BarBrush(SeriesColors[s]));
        set->setPen(QPen(SeriesColors[s].darker(130), 1));
        bars->append(set);
    }
    FResult_Diagram->addSeries(bars);
    auto* ranked = new QBarCategoryAxis;
    ranked->setLabelsFont(ArialFont(10, false));
    ranked->setGridLineVisible(false);
    ranked->setTruncateLabels(false);
    FResult_Diagram->addAxis(ranked, Qt::AlignBottom);
    FResult_Diagram->addAxis(FixedAxis(0, 6, 1), Qt::AlignLeft);
    bars->attachAxis(ranked);
    // The value axis is the only vertical one, so the first is the right one.
    bars->attachAxis(FResult_Diagram->axes(Qt::Vertical).first());
}

TResultCharts::~TResultCharts() = default;

// Replaces the whole line and its labels, so it can be called again for another testee without
// leaving old points.
void TResultCharts::FillPelmarChart(const TIntData& AvgTimes)
{
    const TChartSeries points = PelmarChartPoints(AvgTimes);
    auto* line = static_cast<QLineSeries*>(FAvgTimeAns_Chart->series().first());
    QList<QPointF> values;
    for (const TChartPoint& point : points)
        values.append(QPointF(point.X, point.Y));
    line->replace(values);
    ReplaceLabels(*static_cast<QCategoryAxis*>(FAvgTimeAns_Chart->axes(Qt::Horizontal).first()), points);
}

void TResultCharts::FillQuestCharts(const TPoints& Points)
{
    const TQuestChartData lines = QuestChartPoints(Points);
    for (int s = 0; s < 3; ++s) {
        QList<QPointF> values;
        for (const TChartPoint& point : lines[s])
            values.append(QPointF(point.X, point.Y));
        static_cast<QLineSeries*>(FResult_Chart->series()[s])->replace(values);
    }
    // The three series share X and labels, so the testee's are enough for the axis.
    ReplaceLabels(*static_cast<QCategoryAxis*>(FResult_Chart->axes(Qt::Horizontal).first()), lines[qsTestee]);

    const TQuestChartData bars = QuestDiagramBars(Points);
    auto* series = static_cast<QBarSeries*>(FResult_Diagram->series().first());
    const QList<QBarSet*> sets = series->barSets();
    for (int s = 0; s < 3; ++s) {
        QList<qreal> values;
        for (const TChartPoint& bar : bars[s])
            values.append(bar.Y);
        // Old values go first; appending alone would add a second set of groups after the existing
        // ones.
        sets[s]->remove(0, sets[s]->count());
        sets[s]->append(values);
    }
    QStringList labels;
    for (const TChartPoint& bar : bars[qsTestee])
        labels << HtmlLines(bar.Label);
    auto* axis = static_cast<QBarCategoryAxis*>(FResult_Diagram->axes(Qt::Horizontal).first());
    // Category k names the k-th bar of every set, so the labels must keep the rank order of the
    // values.
    axis->setCategories(labels);
}

QImage TResultCharts::Render(QChart& Chart) const
{
    // The chart lays itself out through posted events: they are handled before it is drawn.
    QCoreApplication::sendPostedEvents(&Chart);
    QCoreApplication::sendPostedEvents(Chart.scene());
    // Finishes any pending layout now, so the plot area is settled before the shadows ask where
    // the bars stand.
    if (Chart.layout())
        Chart.layout()->activate();
    QImage image(ChartBitmapSize * ChartPixelRatio, QImage::Format_RGB32);
    // Declares 96 dots per inch times the pixel ratio, so the picture keeps its nominal size
    // however dense it is. Ratio 1 gives 96 / 0.0254, rounded to 3780.
    const int dotsPerMeter = qRound(ChartPixelRatio * 96 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, and the diagram has no background of its own to cover
    // them.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn in screen pixels, each of which the picture holds ChartPixelRatio times over.
    painter.scale(ChartPixelRatio, ChartPixelRatio);
    const QRectF area(QPointF(0, 0), ChartBitmapSize);
    if (&Chart == FResult_Diagram)
        DrawBarShadows(painter);
    // Source and target areas are equal, so the enlargement comes from the painter's scale alone.
    // Shadows are painted before this and the bars cover them; the legend is painted after it, or
    // the chart's white background would hide it.
    Chart.scene()->render(&painter, area, area);
    if (&Chart == FResult_Chart)
        DrawQuestLegend(painter);
    return image;
}

void TResultCharts::DrawBarShadows(QPainter& Painter) const
{
    auto* series = static_cast<QBarSeries*>(FResult_Diagram->series().first());
    const QList<QBarSet*> sets = series->barSets();
    const double barWidth = BarGroupWidth / sets.size();
    for (int s = 0; s < sets.size(); ++s)
        for (int i = 0; i < sets[s]->count(); ++i) {
            const double left = i - BarGroupWidth / 2 + s * barWidth;
            const QPointF top = FResult_Diagram->mapToPosition(QPointF(left, sets[s]->at(i)), series);
            const QPointF bottom = FResult_Diagram->mapToPosition(QPointF(left + barWidth, 0), series);
            // The top corner moves right and up, the bottom only right, so the shadow shows above
            // and beside the bar yet still stands on the axis.
            Painter.fillRect(QRectF(top + QPointF(ShadowOffset, -ShadowOffset), bottom + QPointF(ShadowOffset, 0)),
                             ShadowColor);
        }
}

void TResultCharts::DrawQuestLegend(QPainter& Painter) const
{
    const TChartLegendLayout layout = QuestLegendLayout(ChartBitmapSize);
    // Saved and restored so that the pen, brush, font and antialiasing set here do not leak to the
    // caller's painter.
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(Qt::white);
    // An outline one pixel wide reaches one pixel beyond the rectangle's size, so the rectangle is
    // shrunk to stay inside the frame.
    Painter.drawRect(layout.Frame.adjusted(0, 0, -1, -1));
    Painter.setFont(ArialFont(11, false));
    const int middle = layout.Frame.center().y();
    for (int s = 0; s < 3; ++s) {
        const int left = layout.ItemLeft[s];
        // Three pixels high around the middle, matching the width of the chart lines it explains.
        Painter.fillRect(QRect(left, middle - 1, layout.MarkWidth, 3), SeriesColors[s]);
        Painter.setPen(Qt::black);
        // The 6 must equal the gap in QuestLegendLayout, which measures the frame with it. The
        // width of 200 is only an upper limit, as the text is aligned left.
        Painter.drawText(QRect(left + layout.MarkWidth + 6, layout.Frame.top(), 200, layout.Frame.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(SeriesNames[s]));
    }
    Painter.restore();
}

// The format is given explicitly, so the file is a BMP whatever its extension. A failed write
// raises EChartError.
void TResultCharts::SaveChartToBitmap(const QString& FileName, QChart& Chart) const
{
    if (!Render(Chart).save(FileName, "BMP"))
        throw EChartError(QStringLiteral("Не удалось записать рисунок диаграммы %1.").arg(FileName));
}
