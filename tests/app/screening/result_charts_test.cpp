// The results window's charts: their data worked out from scores by hand, and the pictures probed pixel by pixel.
#include "app/screening/results/result_charts.h"

#include "app/screening/quest_test_result.h"
#include "platform/message_box.h"
#include "tests/app/screening/fake_result_content.h"
#include "tests/app/screening/qstring_printer.h"
#include "tests/support/temp_dir.h"

#include <QChart>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// Scores by the standard statement layout (scale sizes 24, 7, 3, 7, 3, 4 in scale order).
TPoints Scored(const QString& Answers)
{
    TFakeResultContent content;
    content.Categories = TFakeResultContent::StandardCategories();
    TQuestTestResult result(content);
    EXPECT_TRUE(result.DoCalculation([&] {
        TUser user;
        user.TestData = Answers;
        return user;
    }()));
    return result.Points();
}

// Means 3, 36/7, 5/3, 4, 17/3 and 9/4: ranked scale 4, 1, 3, 0, 5, 2.
const QString HandWorkedAnswers = QString(24, u'3') + "5555556" + "122" + "4444444" + "665" + "2223";

QList<double> Values(const TChartSeries& Series)
{
    QList<double> values;
    for (const TChartPoint& point : Series)
        values << point.Y;
    return values;
}

bool IsNearColour(QRgb Pixel, const QColor& Colour, int Tolerance = 12)
{
    return std::abs(qRed(Pixel) - Colour.red()) <= Tolerance && std::abs(qGreen(Pixel) - Colour.green()) <= Tolerance
           && std::abs(qBlue(Pixel) - Colour.blue()) <= Tolerance;
}

int CountColour(const QImage& Image, const QColor& Colour, const QRect& Area, int Tolerance = 0)
{
    int count = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            count += IsNearColour(Image.pixel(x, y), Colour, Tolerance);
    return count;
}

TEST(ResultChartData, TimedTestPointsAreTheBlocksReactionTimesWithStarredSpecialBlocks)
{
    TIntData times{};
    for (int i = 0; i < PelmarBlockCount; ++i)
        times[i] = 400 + 10 * i;
    const TChartSeries points = PelmarChartPoints(times);
    ASSERT_EQ(points.size(), 20);
    QStringList labels;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(points[i].X, i);
        EXPECT_EQ(points[i].Y, 400 + 10 * i);
        labels << points[i].Label;
    }
    EXPECT_EQ(labels, QStringList({"1", "2", "3", "4", "5*", "6", "7", "8", "9", "10*", "11", "12", "13", "14", "15*",
                                      "16", "17", "18", "19", "20"}));
}

TEST(ResultChartData, QuestionnaireLinesInScaleOrderAndBarsInRankOrder)
{
    const TPoints points = Scored(HandWorkedAnswers);
    const TQuestChartData lines = QuestChartPoints(points);
    // The testee's means rounded to hundredths, the norm samples' as they stand.
    EXPECT_EQ(Values(lines[qsTestee]), QList<double>({3.00, 5.14, 1.67, 4.00, 5.67, 2.25}));
    EXPECT_EQ(Values(lines[qsNorm]), QList<double>({5.36, 5.23, 5.67, 2.54, 3.43, 3.34}));
    EXPECT_EQ(Values(lines[qsSuicide]), QList<double>({4.31, 4.19, 4.10, 3.16, 4.42, 3.65}));
    for (const TChartSeries& series : lines) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(series[i].X, i);
            EXPECT_EQ(series[i].Label, QuestScaleChartName(i));
        }
    }

    const TQuestChartData bars = QuestDiagramBars(points);
    const int order[6] = {4, 1, 3, 0, 5, 2};
    EXPECT_EQ(Values(bars[qsTestee]), QList<double>({5.67, 5.14, 4.00, 3.00, 2.25, 1.67}));
    EXPECT_EQ(Values(bars[qsNorm]), QList<double>({3.43, 5.23, 2.54, 5.36, 3.34, 5.67}));
    EXPECT_EQ(Values(bars[qsSuicide]), QList<double>({4.42, 4.19, 3.16, 4.31, 3.65, 4.10}));
    for (const TChartSeries& series : bars)
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(series[i].X, i);
            EXPECT_EQ(series[i].Label, QuestScaleChartName(order[i]));
        }
}

class ResultChartPictures : public ::testing::Test
{
protected:
    // Saved, then read back as a reader of the file sees it: three pixels for each screen pixel
    // either way, at three times 96 pixels per inch, so that it shows at 720 x 400 screen pixels and
    // prints sharp. Answered as one pixel of each three by three (their middle one), so that the
    // probes below speak screen pixels.
    QImage Saved(QChart& Chart, const QString& Name)
    {
        const QString file = Folder.FilePath(Name + ".bmp");
        Charts.SaveChartToBitmap(file, Chart);
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), "bmp");
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(2160, 1200));
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 288, 0.5);
        EXPECT_NEAR(image.dotsPerMeterY() * 0.0254, 288, 0.5);
        const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        if (!keep.isEmpty()) {
            EXPECT_TRUE(image.save(keep + "/chart-" + Name + ".png"));
        }
        return image.scaled(QSize(720, 400), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    TTempDir Folder;
    TResultCharts Charts;
};

TEST_F(ResultChartPictures, QuestionnaireChartHasItsLinesAndTheNormItemOfItsLegendAtItsOffset)
{
    Charts.FillQuestCharts(Scored(HandWorkedAnswers));
    const QImage image = Saved(Charts.Result_Chart(), "questionnaire");
    ASSERT_EQ(image.size(), QSize(720, 400));
    for (QPoint corner : {QPoint(0, 0), QPoint(719, 0), QPoint(0, 399), QPoint(719, 399)})
        EXPECT_EQ(image.pixel(corner), qRgb(255, 255, 255)) << corner.x() << "," << corner.y();
    const TChartLegendLayout legend = QuestLegendLayout(image.size());
    EXPECT_EQ(legend.ItemLeft[1] - legend.Frame.left(), 125);
    // The lines are drawn above the legend; the testee's in fuchsia, the others in navy and yellow.
    const QRect plot(0, 0, 720, legend.Frame.top() - 1);
    EXPECT_GT(CountColour(image, QColor(255, 0, 255), plot), 300);
    EXPECT_GT(CountColour(image, QColor(0, 0, 128), plot), 300);
    EXPECT_GT(CountColour(image, QColor(255, 255, 0), plot), 300);
    // The legend marks: navy from 125 pixels right of the frame's left edge, and not before it.
    const int middle = legend.Frame.center().y();
    EXPECT_TRUE(IsNearColour(image.pixel(legend.ItemLeft[1], middle), QColor(0, 0, 128), 0));
    EXPECT_TRUE(IsNearColour(image.pixel(legend.ItemLeft[1] + legend.MarkWidth - 1, middle), QColor(0, 0, 128), 0));
    EXPECT_FALSE(IsNearColour(image.pixel(legend.ItemLeft[1] - 1, middle), QColor(0, 0, 128), 60));
    EXPECT_TRUE(IsNearColour(image.pixel(legend.ItemLeft[0] + 2, middle), QColor(255, 0, 255), 0));
    EXPECT_TRUE(IsNearColour(image.pixel(legend.ItemLeft[2] + 2, middle), QColor(255, 255, 0), 0));
    EXPECT_LT(legend.ItemLeft[0] + legend.MarkWidth, legend.ItemLeft[1]);
    EXPECT_LT(legend.ItemLeft[2] + legend.MarkWidth, legend.Frame.right());
}

TEST_F(ResultChartPictures, DiagramAndTimedTestChartAreDrawnInTheirColours)
{
    Charts.FillQuestCharts(Scored(HandWorkedAnswers));
    const QImage diagram = Saved(Charts.Result_Diagram(), "diagram");
    ASSERT_EQ(diagram.size(), QSize(720, 400));
    EXPECT_EQ(diagram.pixel(0, 0), qRgb(255, 255, 255));
    const QRect all(0, 0, 720, 400);
    // The highest bar, the testee's of rank 1 (5.67), runs from fuchsia at its top towards light
    // cyan at the bottom, with a grey shadow at its right.
    QPoint top(-1, -1);
    for (int y = 0; y < 400 && top.y() < 0; ++y)
        for (int x = 0; x < 360 && top.y() < 0; ++x)
            if (IsNearColour(diagram.pixel(x, y), QColor(255, 0, 255), 16))
                top = QPoint(x + 4, y + 2);
    ASSERT_GE(top.y(), 0);
    const QRgb below = diagram.pixel(top.x(), top.y() + 120);
    EXPECT_GT(qGreen(below), qGreen(diagram.pixel(top)) + 80);
    EXPECT_GT(qRed(below), 200);
    EXPECT_GT(qBlue(below), 200);
    EXPECT_GT(CountColour(diagram, QColor(128, 128, 128), all), 6 * 60);

    TIntData times{};
    times.fill(500);
    times[4] = times[9] = times[14] = 900;
    Charts.FillPelmarChart(times);
    const QImage timed = Saved(Charts.AvgTimeAns_Chart(), "timed-test");
    ASSERT_EQ(timed.size(), QSize(720, 400));
    EXPECT_EQ(timed.pixel(719, 399), qRgb(255, 255, 255));
    EXPECT_GT(CountColour(timed, QColor(255, 0, 0), all, 70), 300);
}

TEST_F(ResultChartPictures, EachFillReplacesThePointsOfTheLast)
{
    Charts.FillQuestCharts(Scored(QString(48, u'6')));
    Charts.FillQuestCharts(Scored(HandWorkedAnswers));
    TResultCharts fresh;
    fresh.FillQuestCharts(Scored(HandWorkedAnswers));
    EXPECT_EQ(fresh.Render(fresh.Result_Chart()), Charts.Render(Charts.Result_Chart()));
    EXPECT_EQ(fresh.Render(fresh.Result_Diagram()), Charts.Render(Charts.Result_Diagram()));
}

TEST_F(ResultChartPictures, AFileThatCannotBeWrittenRaises)
{
    Charts.FillQuestCharts(Scored(HandWorkedAnswers));
    EXPECT_THROW(Charts.SaveChartToBitmap(Folder.FilePath("missing/chart.bmp"), Charts.Result_Chart()), EChartError);
}

} // namespace
