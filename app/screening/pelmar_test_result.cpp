/*
 * Scores the stored lists of the timed test and fills the conclusion templates with the outcome.
 * DoCalculation parses the lists into one value per block, works out the reaction ratio and stores
 * the results together once each step has succeeded. Measures and CreateConcusionFile work from
 * those stored results, so a successful DoCalculation has to come first. Blocks 5, 10 and 15 are
 * summed apart from the other 17, for the ratio as well as for the detail table.
 */
#include "app/screening/pelmar_test_result.h"

#include "app/screening/calc_error.h"
#include "app/screening/conclusion_text.h"
#include "app/screening/result_content.h"
#include "app/screening/template_table.h"

#include <QStringList>

#include <limits>

namespace {

const char* const HighRiskText = "Выраженная фиксация внимания на информации суицидального характера. "
                                 "Высокий уровень риска суицидальных реакций";
const char* const MediumRiskText = "Склонность к фиксации внимания на информации суицидального характера. "
                                   "Средний уровень риска суицидальных реакций";
const char* const LowRiskText = "Отсутствие фиксации внимания на информации суицидального характера. "
                                "Низкий уровень риска суицидальных реакций";

// The first bound is exactly 0.75; the second is the extended value nearest
// to 0.89, compared in extended precision, so the double nearest to 0.89 lies
// above it. The ratio itself is also worked out in extended precision.
const float HighRiskBound = 0.75f;
const long double MediumRiskBound = 0.89L;
// Where long double is no wider than double, the bound would round to the double nearest to 0.89,
// and a ratio equal to that double would move from the low to the medium band. Such a build is
// refused.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the ratio and its bands need the 64-bit mantissa of extended precision");

const int OrdinaryBlockCount = PelmarBlockCount - 3;
const int SpecialBlockCount = 3;

// Items 1 to Count of a "/"-separated list of integers; reading stops at the
// first empty item, and a list that ends before Count items is incomplete.
QList<int> ParseList(const QString& List, int Count)
{
    // Items past Count are not looked at, so "12/7/" is a complete list for Count = 2, while
    // "12//7" for Count = 3 ends after one value and raises the error below.
    const QStringList items = List.split('/');
    QList<int> values;
    for (int i = 0; i < Count && i < items.size() && !items[i].isEmpty(); ++i) {
        bool ok = false;
        const int value = items[i].toInt(&ok, 10);
        if (!ok)
            throw ECalcError(QString("Значение \"%1\" в сохраненных результатах теста не является целым числом.")
                                 .arg(items[i]));
        values.append(value);
    }
    if (values.size() < Count)
        throw ECalcError(QString("Сохраненные результаты теста неполны: нужно %1 значений, найдено %2.")
                             .arg(Count)
                             .arg(values.size()));
    return values;
}

// Ordinary (17 blocks) and special (blocks 5, 10, 15) sums, accumulated in block order.
void SumBlocks(const TIntData& Values, double& Ordinary, double& Special)
{
    Ordinary = 0;
    Special = 0;
    // Both branches are double references, so the conditional itself is the target of the
    // addition. Twenty int values add up exactly in a double.
    for (int b = 0; b < PelmarBlockCount; ++b)
        (IsSpecialPelmarBlock(b) ? Special : Ordinary) += Values[b];
}

} // namespace

bool IsSpecialPelmarBlock(int Index) { return Index == 4 || Index == 9 || Index == 14; }

TPelmarTestResult::TPelmarTestResult(TResultContent& content) : FContent(content) {}

bool TPelmarTestResult::DoCalculation(const TUser& AUser)
{
    if (AUser.Pelmar_Pelmars.isEmpty() || AUser.Pelmar_Answers.isEmpty() || AUser.Pelmar_TimeAnswers.isEmpty()) {
        ShowCalcError(EmptyAnswersMessage);
        return false;
    }
    // The steps that can throw come before the first assignment to a member. A failure therefore
    // leaves the results of an earlier scoring, and FIsCalculated, as they were.
    return RunCalculation([&] {
        const TIntData avgTimes = ParseReactionTimes(AUser.Pelmar_Pelmars);
        const double psr = CalcPSR(avgTimes);
        const TIntData wrongAnswers = CountWrongAnswers(AUser.Pelmar_Answers);
        const TIntData blockTimes = ParseBlockTimes(AUser.Pelmar_TimeAnswers);
        double ordinary = 0;
        double special = 0;
        SumBlocks(blockTimes, ordinary, special);
        // CalcPSR makes the same check for the reaction times; this one is for the answer times,
        // whose special mean is the divisor of TimeVRate_N in Measures.
        if (special == 0)
            throw ECalcError("Время ответов в блоках 5, 10 и 15 равно нулю: отношение времени ответов не определено.");
        FAvgTimes = avgTimes;
        FPSR = psr;
        FWrongAnswers = wrongAnswers;
        FBlockTimes = blockTimes;
        FIsCalculated = true;
    });
}

TIntData TPelmarTestResult::ParseReactionTimes(const QString& Pelmars)
{
    const QList<int> values = ParseList(Pelmars, PelmarBlockCount);
    TIntData times{};
    for (int b = 0; b < PelmarBlockCount; ++b)
        times[b] = values[b];
    return times;
}

// Divides the mean of the ordinary blocks by the mean of the special ones, so slower reactions in
// the special blocks lower the result. Sums of 8500 and 1800 give means of 500 and 600 and a ratio
// of about 0.83, which GetConclusion puts in the medium band.
double TPelmarTestResult::CalcPSR(const TIntData& AvgTimes)
{
    double ordinary = 0;
    double special = 0;
    SumBlocks(AvgTimes, ordinary, special);
    if (special == 0)
        throw ECalcError("Время реакции на сигнал в блоках 5, 10 и 15 равно нулю: отношение времени реакции не определено.");
    // Both operands are widened before dividing, so rounding to double happens once, at the
    // return; earlier rounding could carry a ratio across a band edge.
    const long double ratio = (static_cast<long double>(ordinary) / OrdinaryBlockCount)
                              / (static_cast<long double>(special) / SpecialBlockCount);
    return static_cast<double>(ratio);
}

// Both bounds belong to the band below them, and the second test relies on the first having
// returned: 0.75 is high risk, 0.8 medium, 0.9 low.
QString TPelmarTestResult::GetConclusion(double psr)
{
    if (psr <= HighRiskBound)
        return HighRiskText;
    if (static_cast<long double>(psr) <= MediumRiskBound)
        return MediumRiskText;
    return LowRiskText;
}

// Compares answers and marks by position, so the content has to give its marks in the order in
// which the answers were stored.
TIntData TPelmarTestResult::CountWrongAnswers(const QString& Answers)
{
    const QList<int> answers = ParseList(Answers, PelmarSentenceCount);
    const QList<int> marks = FContent.MainSentenceMarks();
    // Checked before the loop, which reads marks up to index PelmarSentenceCount - 1. Marks beyond
    // that number are accepted and not used.
    if (marks.size() < PelmarSentenceCount)
        throw ECalcError(QString("В базе предложений %1 предложений основного теста, нужно %2.")
                             .arg(marks.size())
                             .arg(PelmarSentenceCount));
    TIntData wrong{};
    int count = 0;
    for (int p = 0; p < PelmarSentenceCount; ++p) {
        if (marks[p] != answers[p])
            ++count;
        // Every third sentence closes a block: p = 5 writes the count of sentences 3 to 5
        // (0-based) to index 1, which is block 2, and the count starts again from zero.
        if ((p + 1) % 3 == 0) {
            wrong[p / 3] = count;
            count = 0;
        }
    }
    return wrong;
}

TIntData TPelmarTestResult::ParseBlockTimes(const QString& TimeAnswers)
{
    const QList<int> values = ParseList(TimeAnswers, PelmarSentenceCount);
    TIntData sums{};
    for (int b = 0; b < PelmarBlockCount; ++b) {
        // Block index b owns values 3b to 3b + 2, so b = 4 adds up items 12, 13 and 14. Widening
        // the first term makes the whole sum 64-bit, so the range check sees the true total before
        // it is narrowed to int.
        const qint64 sum = qint64(values[3 * b]) + values[3 * b + 1] + values[3 * b + 2];
        if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
            throw ECalcError(QString("Время ответов в блоке %1 вне допустимого диапазона.").arg(b + 1));
        sums[b] = int(sum);
    }
    return sums;
}

// AUser supplies only the personal values and the test date; the scores are those of the last
// successful DoCalculation, so both calls need the same testee.
QString TPelmarTestResult::CreateConcusionFile(const TUser& AUser, const QString& ChartFolder, bool IsShowDetail)
{
    if (!FIsCalculated)
        throw EConclusionError("Нет рассчитанных результатов теста.");
    QString text = FContent.GetXMLTemplates("pelmar");
    FillTesteeValues(text, AUser, AUser.Pelmar_DateTest);
    FillValue(text, "$PSR$", FormatFloat00(FPSR));
    FillValue(text, "$Concl$", GetConclusion(FPSR));
    FillFragment(text, "$Details$", IsShowDetail ? BuildDetails(ChartFolder) : QString());
    return text;
}

QString TPelmarTestResult::BuildDetails(const QString& ChartFolder)
{
    QString text = FContent.GetXMLTemplates("pelmar_details");
    FillFragment(text, "$MeasuresTbl$", BuildMeasuresTable());
    FillFragment(text, "$ReactTbl$", BuildValuesTable(FAvgTimes));
    FillFragment(text, "$TimeViewTbl$", BuildValuesTable(FBlockTimes));
    FillFragment(text, "$MistakesTbl$", BuildValuesTable(FWrongAnswers));
    // Only the path goes into the document; the picture is not drawn here. The name is appended
    // without a separator, hence the rule that ChartFolder ends with one.
    FillValue(text, "$AllCh$", ChartFolder + "TmpPelmarPelmarCh.bmp");
    return text;
}

// Relies on a successful scoring, which has made sure that the special answer times do not add up
// to zero. Answer-time sums of 3400 and 750 give means of 200 and 250 and a TimeVRate_N of 0.8.
TPelmarMeasures TPelmarTestResult::Measures() const
{
    double rn = 0;
    double rs = 0;
    double vn = 0;
    double vs = 0;
    SumBlocks(FAvgTimes, rn, rs);
    SumBlocks(FBlockTimes, vn, vs);
    TPelmarMeasures m;
    m.AvgTimeR_N = rn / OrdinaryBlockCount;
    m.AvgTimeR_S = rs / SpecialBlockCount;
    m.AvgTimeV_N = vn / OrdinaryBlockCount;
    m.AvgTimeV_S = vs / SpecialBlockCount;
    m.TimeVRate_N = m.AvgTimeV_N / m.AvgTimeV_S;
    return m;
}

QString TPelmarTestResult::BuildMeasuresTable()
{
    const TPelmarMeasures m = Measures();
    QString text = FContent.GetXMLTemplates("pelmar_det_mtbl");
    FillValue(text, "$AvgTimeR_N$", FormatFloat00(m.AvgTimeR_N));
    FillValue(text, "$AvgTimeR_S$", FormatFloat00(m.AvgTimeR_S));
    FillValue(text, "$AvgTimeV_N$", FormatFloat00(m.AvgTimeV_N));
    FillValue(text, "$AvgTimeV_S$", FormatFloat00(m.AvgTimeV_S));
    FillValue(text, "$TimeVRate_N$", FormatFloat00(m.TimeVRate_N));
    return text;
}

// One template serves the reaction, answer-time and mistake tables; each call fills a fresh copy,
// with block order as the second cell index, 0 to 19.
QString TPelmarTestResult::BuildValuesTable(const TIntData& Values)
{
    TTemplateTable table("pelmar_det_tbl", FContent.GetXMLTemplates("pelmar_det_tbl"));
    for (int i = 0; i < PelmarBlockCount; ++i)
        table.SetCellText(1, i, QString::number(Values[i]));
    return table.Text();
}
