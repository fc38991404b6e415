// The results window's three charts: their data from the scores, and their pictures drawn off-screen for the conclusion.
#pragma once

#include "app/core/workstation_error.h"
#include "app/screening/pelmar_test_result.h"
#include "app/screening/quest_test_result.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <memory>

class QChart;
class QGraphicsScene;
class QPainter;

// The size of every chart picture in screen pixels (at 96 pixels per inch).
inline constexpr QSize ChartBitmapSize(720, 400);
// The pictures hold this many pixels for each of those in either direction, at as many times
// the screen's pixels per inch, so that they show at the same size and print sharp on paper.
inline constexpr int ChartPixelRatio = 3;

// One point or bar of a chart with its label on the bottom axis.
struct TChartPoint
{
    double X = 0;
    double Y = 0;
    QString Label;
    bool operator==(const TChartPoint&) const = default;
};
using TChartSeries = QList<TChartPoint>;

// The questionnaire's three series: the testee, the norm sample, the suicide sample.
enum TQuestSeries { qsTestee, qsNorm, qsSuicide };
using TQuestChartData = std::array<TChartSeries, 3>;

// The timed test's reaction time of each block: x the block index from 0, labels "1" to "20",
// the special blocks starred ("5*").
TChartSeries PelmarChartPoints(const TIntData& AvgTimes);
// The questionnaire's scales in scale order: the testee's means rounded to hundredths, the norm
// and suicide-sample means, labelled with the scales' chart names.
TQuestChartData QuestChartPoints(const TPoints& Points);
// The same three values as bars in rank order: bar i is the scale of rank i + 1.
TQuestChartData QuestDiagramBars(const TPoints& Points);

// Where the questionnaire chart's legend stands in a picture of Size: its frame and the left
// edge of each item's mark. Item 1 starts 125 pixels right of the frame's left edge.
struct TChartLegendLayout
{
    QRect Frame;
    std::array<int, 3> ItemLeft{};
    int MarkWidth = 0;
};
TChartLegendLayout QuestLegendLayout(QSize Size);

// The three charts. Each Fill replaces the points of the charts it fills.
class TResultCharts
{
public:
    TResultCharts();
    ~TResultCharts();
    TResultCharts(const TResultCharts&) = delete;
    TResultCharts& operator=(const TResultCharts&) = delete;

    QChart& AvgTimeAns_Chart() const { return *FAvgTimeAns_Chart; }
    QChart& Result_Chart() const { return *FResult_Chart; }
    QChart& Result_Diagram() const { return *FResult_Diagram; }

    void FillPelmarChart(const TIntData& AvgTimes);
    void FillQuestCharts(const TPoints& Points);

    // The chart drawn on white into a picture of ChartBitmapSize × ChartPixelRatio pixels (RGB32),
    // marked with ChartPixelRatio × 96 pixels per inch.
    QImage Render(QChart& Chart) const;
    // Render saved as a BMP file; raises EChartError when the file cannot be written.
    void SaveChartToBitmap(const QString& FileName, QChart& Chart) const;

private:
    void DrawQuestLegend(QPainter& Painter) const;
    void DrawBarShadows(QPainter& Painter) const;

    // One scene per chart, which owns it.
    std::array<std::unique_ptr<QGraphicsScene>, 3> FScenes;
    QChart* FAvgTimeAns_Chart = nullptr;
    QChart* FResult_Chart = nullptr;
    QChart* FResult_Diagram = nullptr;
};

// A chart picture that could not be written.
class EChartError : public EWorkstationError
{
public:
    using EWorkstationError::EWorkstationError;
};
