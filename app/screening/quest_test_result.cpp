/*
 * Scores the answer string into six scale means, ranks and an overall mean, then writes them into
 * the conclusion templates. DoCalculation parses the digits, sums them by scale, divides, ranks
 * and averages, and stores the outcome in the members only when every step has succeeded.
 * CreateConcusionFile works from those members alone, so a scoring must have succeeded first. The
 * scale index 0 to 5 is shared by the tables here, the statement categories and the
 * interpretations, so their order must agree.
 */
#include "app/screening/quest_test_result.h"

#include "app/screening/calc_error.h"
#include "app/screening/conclusion_text.h"
#include "app/screening/result_content.h"
#include "app/screening/template_table.h"

#include <QList>

#include <utility>

namespace {

// Statements per scale, 48 in total. These are fixed and not counted from the categories read, so
// a statement moved to another scale needs a change here too, or the quotient stops being a mean.
// Three answers 6, 5 and 4 on scale 2 give 15 / 3 = 5.
const int ScaleDivisors[QuestScaleCount] = {24, 7, 3, 7, 3, 4};

const char* const ScaleNames[QuestScaleCount] = {
    "Выживание, умение справляться с ситуацией",
    "Ответственность перед семьей",
    "Мотивы, связанные с детьми",
    "Опасения относительно совершения самоубийства",
    "Опасения социального неодобрения",
    "Моральные установки, противоречащие совершению суицидальной попытки",
};

const char* const ScaleChartNames[QuestScaleCount] = {
    "Выживание,\rумение\rсправляться\rс ситуацией",
    "Ответствен-\rность перед\rсемьей",
    "Мотивы,\rсвязанные\rс детьми",
    "Опасения\rотносительно\rсовершения\rсамоубийства",
    "Опасения\rсоциального\rнеодобрения",
    "Моральные\rустановки,\rпротиворечащие\rсовершению\rсуицидальной\rпопытки",
};

// For scales 0 to 2 the norm mean is the higher of the pair, for scales 3 to 5 the lower;
// MiddleMotiveLevel has to handle both directions.
const double NormMeans[QuestScaleCount] = {5.36, 5.23, 5.67, 2.54, 3.43, 3.34};
const double SuicideMeans[QuestScaleCount] = {4.31, 4.19, 4.10, 3.16, 4.42, 3.65};

const char* const GoodLevel = "хорошая норма";
const char* const MiddleLevel = "средняя норма";
const char* const LowLevel = "низкая";
const char* const SuicideRiskLine = "Предрасположенность к суицидальному поведению.";
const char* const MiddleMotivesHeading =
    "<utext textstyleno=\"1\">Значимые </utext><utext textstyleno=\"0\" br=\"0\"> антисуицидальные мотивы:</utext>";
const char* const MiddleMotivesClosing = "<utext />";

// A middle scale is listed only above this mean.
const double MiddleMotiveThreshold = 3.5;

// Ranks are stored as doubles but hold whole numbers, so the exact comparison works.
// RankScaleMeans hands out each of 1 to 6 once, so after a scoring the search finds its scale and
// the final return is only a fallback.
int ScaleOfRank(const TPoints& Points, int Rank)
{
    for (int i = 0; i < QuestScaleCount; ++i)
        if (Points[i].Rank == Rank)
            return i;
    return 0;
}

} // namespace

QString QuestScaleName(int Scale) { return QString::fromUtf8(ScaleNames[Scale]); }

QString QuestScaleChartName(int Scale) { return QString::fromUtf8(ScaleChartNames[Scale]); }

double QuestNormMean(int Scale) { return NormMeans[Scale]; }

double QuestSuicideMean(int Scale) { return SuicideMeans[Scale]; }

// Starts from ranks 1 to 6 and only swaps them, so the result is a permutation even with ties.
// Means 4, 4, 5, 3, 2, 1: scale 0 meets scale 2 and trades rank 1 for 3, giving 3, 2, 1, 4, 5, 6.
// The tied scales 0 and 1 thus end in reverse order.
TScaleRanks RankScaleMeans(const TScaleMeans& Means)
{
    TScaleRanks ranks;
    for (int i = 0; i < QuestScaleCount; ++i)
        ranks[i] = i + 1;
    for (int i = 0; i < QuestScaleCount; ++i)
        for (int j = QuestScaleCount - 1; j >= 0; --j)
            if ((Means[i] < Means[j] && ranks[i] < ranks[j]) || (Means[i] > Means[j] && ranks[i] > ranks[j]))
                std::swap(ranks[i], ranks[j]);
    return ranks;
}

// Scale 0 has bounds 5.36 and 4.31: a mean of 5.40 is good, 5.00 is middle, and 4.31 or less gives
// an empty string. A mean exactly equal to the norm also gives an empty string, since the
// comparisons are strict.
QString MiddleMotiveLevel(int Scale, double Mean)
{
    const double a = NormMeans[Scale];
    const double b = SuicideMeans[Scale];
    // Can hold only where the norm mean is the lower one, as on scale 4 (3.43 and 4.42), where
    // 4.00 is middle and 4.50 falls through to good.
    if (Mean > a && Mean < b)
        return MiddleLevel;
    if (Mean > a)
        return GoodLevel;
    if (Mean < a && Mean > b)
        return MiddleLevel;
    return QString();
}

// Both bounds are inclusive: 4.26 is good, 3.97 is middle, 3.96 is low.
QString MotivesLevel(double AvgValue)
{
    if (AvgValue >= QuestGoodLevelBound)
        return GoodLevel;
    if (AvgValue >= QuestLowLevelBound)
        return MiddleLevel;
    return LowLevel;
}

TQuestTestResult::TQuestTestResult(TResultContent& content) : FContent(content) {}

bool TQuestTestResult::DoCalculation(const TUser& AUser)
{
    if (AUser.TestData.isEmpty()) {
        ShowCalcError(EmptyAnswersMessage);
        return false;
    }
    // The steps that can throw work on locals, and the members are assigned after them, so a
    // failure cannot leave new answers beside old scores. FIsCalculated stays set after a later
    // failure, so the return value tells whether the scores belong to this testee.
    return RunCalculation([&] {
        const TAnswersArray answers = ParseAnswers(AUser.TestData);
        const TPoints points = CalcPoints(answers);
        FAnswers = answers;
        FPoints = points;
        FAvgValue = CalcAvgValue(points);
        FIsCalculated = true;
    });
}

// Character i is the answer to statement i + 1, and characters beyond the array size are ignored.
// Messages count statements from 1.
TAnswersArray TQuestTestResult::ParseAnswers(const QString& TestData) const
{
    TAnswersArray answers{};
    if (TestData.size() < int(answers.size()))
        throw ECalcError(QString("Ответы опросника неполны: нужно %1, сохранено %2.")
                             .arg(answers.size())
                             .arg(TestData.size()));
    for (size_t i = 0; i < answers.size(); ++i) {
        const QChar c = TestData[qsizetype(i)];
        if (c < '0' || c > '9')
            throw ECalcError(QString("Ответ на утверждение %1 не является цифрой: \"%2\".").arg(i + 1).arg(c));
        answers[i] = c.unicode() - '0';
    }
    return answers;
}

TPoints TQuestTestResult::CalcPoints(const TAnswersArray& Answers) const
{
    double sums[QuestScaleCount] = {};
    const QList<int> categories = FContent.StatementCategories();
    // Answer j belongs to category j. More categories than answers would read past the array;
    // fewer are accepted, and the surplus answers are not counted.
    if (categories.size() > int(Answers.size()))
        throw ECalcError(QString("В базе утверждений %1 строк, а ответов %2.").arg(categories.size()).arg(Answers.size()));
    for (int j = 0; j < categories.size(); ++j) {
        const int category = categories[j];
        // Checked before use because the category indexes sums directly.
        if (category < 0 || category >= QuestScaleCount)
            throw ECalcError(QString("Утверждение %1 относится к неизвестной шкале %2.").arg(j + 1).arg(category));
        sums[category] += Answers[j];
    }
    TPoints points;
    TScaleMeans means;
    for (int i = 0; i < QuestScaleCount; ++i)
        means[i] = sums[i] / ScaleDivisors[i];
    const TScaleRanks ranks = RankScaleMeans(means);
    for (int i = 0; i < QuestScaleCount; ++i)
        points[i] = TScalePoint{means[i], double(ranks[i])};
    return points;
}

// Each scale weighs the same whatever its number of statements, so this differs from the mean of
// all answers.
double TQuestTestResult::CalcAvgValue(const TPoints& Points)
{
    double sum = 0;
    for (const TScalePoint& point : Points)
        sum += point.Value;
    return sum / QuestScaleCount;
}

QString TQuestTestResult::CreateConcusionFile(const TUser& AUser, const QString& ChartFolder, bool IsShowDetail)
{
    // AUser fills only the testee's details; the scores come from the last successful scoring, so
    // pass the same testee to both calls.
    if (!FIsCalculated)
        throw EConclusionError("Нет рассчитанных результатов опросника.");
    QString text = FContent.GetXMLTemplates("quest");
    FillTesteeValues(text, AUser, AUser.DateTest);
    FillFragment(text, "$Concl$", CreateConclusion());
    FillFragment(text, "$Details$", IsShowDetail ? CreateDetails(ChartFolder) : QString());
    return text;
}

QString TQuestTestResult::CreateConclusion()
{
    const int high = ScaleOfRank(FPoints, 1);
    const int low = ScaleOfRank(FPoints, QuestScaleCount);

    QString text = FContent.GetXMLTemplates("quest_concl");
    FillValue(text, "$HiMotive$", QuestScaleName(high));
    FillValue(text, "$HiMotive_Descr$", FContent.GetCategoryIntepretation(high));

    QString middle;
    bool isFirstListed = true;
    for (int i = 0; i < QuestScaleCount; ++i) {
        // The highest and lowest scales have their own places in the text. A mean of exactly 3.5
        // is left out.
        if (i == high || i == low || !(FPoints[i].Value > MiddleMotiveThreshold))
            continue;
        const QString level = MiddleMotiveLevel(i, FPoints[i].Value);
        if (level.isEmpty())
            continue;
        QString copy = FContent.GetXMLTemplates("quest_concl_md");
        if (isFirstListed)
            copy.prepend(MiddleMotivesHeading);
        isFirstListed = false;
        FillValue(copy, "$MidMotive$", QuestScaleName(i));
        FillValue(copy, "$MidMotive_Value$", level);
        FillValue(copy, "$MidMotive_Descr$", FContent.GetCategoryIntepretation(i));
        middle += copy;
    }
    // Appended even when no middle scale was listed; the heading, by contrast, appears only before
    // the first one listed.
    middle += MiddleMotivesClosing;
    FillFragment(text, "$MiddleMotives$", middle);

    FillValue(text, "$LowMotive$", QuestScaleName(low));
    FillValue(text, "$LowMotive_Descr$", FContent.GetCategoryIntepretation(low));
    FillValue(text, "$LevelMotives$", MotivesLevel(FAvgValue));
    // Uses the same bound as MotivesLevel, so the line appears exactly when the level is low.
    FillValue(text, "$IsSuicPerson$", FAvgValue < QuestLowLevelBound ? QString(SuicideRiskLine) : QString());
    return text;
}

QString TQuestTestResult::CreateDetails(const QString& ChartFolder)
{
    QString text = FContent.GetXMLTemplates("quest_details");
    FillFragment(text, "$ResultTbl$", CreateResultTable());
    FillFragment(text, "$AvgValuesTbl$", CreateAvgValuesTable());
    // Only the paths go into the text; the pictures are neither written nor checked here. The
    // folder is joined as it stands, with no delimiter added.
    FillValue(text, "$QuestCh$", ChartFolder + "TmpPelmarQuestCh.bmp");
    FillValue(text, "$QuestDiag$", ChartFolder + "TmpPelmarQuestDg.bmp");
    return text;
}

QString TQuestTestResult::CreateResultTable()
{
    TTemplateTable table("quest_det_mtbl", FContent.GetXMLTemplates("quest_det_mtbl"));
    for (int i = 0; i < QuestScaleCount; ++i) {
        // Rows and columns start at 1 here, leaving row 0 and column 0 as the template has them.
        table.SetCellText(i + 1, 1, QuestScaleName(i));
        table.SetCellText(i + 1, 2, FormatFloat00(RoundToHundredths(FPoints[i].Value)));
        table.SetCellText(i + 1, 3, QString::number(FPoints[i].Rank));
    }
    return table.Text();
}

QString TQuestTestResult::CreateAvgValuesTable()
{
    TTemplateTable table("quest_det_avtbl", FContent.GetXMLTemplates("quest_det_avtbl"));
    table.SetCellText(1, 0, FormatFloat00(RoundToHundredths(FAvgValue)));
    table.SetCellText(1, 1, FormatFloat00(QuestGoodLevelBound));
    table.SetCellText(1, 2, FormatFloat00(QuestLowLevelBound));
    return table.Text();
}
