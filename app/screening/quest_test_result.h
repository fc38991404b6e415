// Questionnaire scoring: six motive-scale means with ranks, the overall mean, and the conclusion document.
#pragma once

#include "app/data/records.h"
#include "app/screening/answers_array.h"

#include <QString>

#include <array>

class TResultContent;

// One scale's score: its mean and its rank (1 for the highest mean).
struct TScalePoint
{
    double Value = 0;
    double Rank = 0;
};

using TPoints = std::array<TScalePoint, 6>;
using TScaleMeans = std::array<double, 6>;
using TScaleRanks = std::array<int, 6>;

inline constexpr int QuestScaleCount = 6;

// The plain name of a scale, as the conclusion writes it.
QString QuestScaleName(int Scale);
// The chart label of a scale: the name broken into lines by carriage returns.
QString QuestScaleChartName(int Scale);
// The scale's mean in the norm sample (A) and among people who attempted suicide (B).
double QuestNormMean(int Scale);
double QuestSuicideMean(int Scale);

inline constexpr double QuestGoodLevelBound = 4.26;
inline constexpr double QuestLowLevelBound = 3.97;

// Ranks from means by the fixed exchange procedure: scale i against scales
// 5 down to 0, exchanged when the lower mean holds the smaller rank or the
// higher mean the larger one. Equal means are never exchanged, so ties keep
// whatever order the walk leaves (not the order of a stable sort).
TScaleRanks RankScaleMeans(const TScaleMeans& Means);

// The level of a middle scale against its norms: "хорошая норма", "средняя норма", or empty (not listed).
QString MiddleMotiveLevel(int Scale, double Mean);
// The level of the overall mean: "хорошая норма", "средняя норма" or "низкая".
QString MotivesLevel(double AvgValue);

class TQuestTestResult
{
public:
    explicit TQuestTestResult(TResultContent& content);

    // Scores AUser.TestData. False, with a message, when there is nothing to
    // score or the answers or the statements cannot be scored; the values are
    // then left as they were.
    bool DoCalculation(const TUser& AUser);

    const TPoints& Points() const { return FPoints; }
    double AvgValue() const { return FAvgValue; }
    const TAnswersArray& Answers() const { return FAnswers; }

    // The conclusion document of the last successful scoring. ChartFolder ends
    // with a path delimiter. Raises EConclusionError when there are no scores
    // or a table template is broken.
    QString CreateConcusionFile(const TUser& AUser, const QString& ChartFolder, bool IsShowDetail);

private:
    TAnswersArray ParseAnswers(const QString& TestData) const;
    TPoints CalcPoints(const TAnswersArray& Answers) const;
    static double CalcAvgValue(const TPoints& Points);

    QString CreateConclusion();
    QString CreateDetails(const QString& ChartFolder);
    QString CreateResultTable();
    QString CreateAvgValuesTable();

    TResultContent& FContent;
    double FAvgValue = 0;
    TAnswersArray FAnswers{};
    TPoints FPoints{};
    bool FIsCalculated = false;
};
