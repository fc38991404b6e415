// Timed-test scoring: block reaction and answer times, errors, the reaction ratio, and the conclusion document.
#pragma once

#include "app/data/records.h"

#include <QString>

#include <array>

class TResultContent;

inline constexpr int PelmarBlockCount = 20;
inline constexpr int PelmarSentenceCount = 60;

// One integer per block in block order (index 0 is block 1).
using TIntData = std::array<int, PelmarBlockCount>;

// Whether block Index (0-based) is one of the special blocks 5, 10 and 15.
bool IsSpecialPelmarBlock(int Index);

// The measures of the detailed conclusion: mean reaction times and mean block answer-time sums of
// the 17 ordinary blocks (N) and of the special blocks (S), and the ratio of the answer times.
struct TPelmarMeasures
{
    double AvgTimeR_N = 0;
    double AvgTimeR_S = 0;
    double AvgTimeV_N = 0;
    double AvgTimeV_S = 0;
    double TimeVRate_N = 0;
};

class TPelmarTestResult
{
public:
    explicit TPelmarTestResult(TResultContent& content);

    // Scores the three stored lists of AUser. False, with a message, when a list
    // is empty, incomplete or not made of integers, when the content does not
    // hold the main run, or when the special blocks' times add up to zero; the
    // values are then left as they were.
    bool DoCalculation(const TUser& AUser);

    // The risk text of a reaction ratio.
    static QString GetConclusion(double psr);

    double PSR() const { return FPSR; }
    const TIntData& AvgTimes() const { return FAvgTimes; }
    const TIntData& BlockTimes() const { return FBlockTimes; }
    const TIntData& WrongAnswers() const { return FWrongAnswers; }
    // The measures of the last successful scoring (each block sum added up before dividing).
    TPelmarMeasures Measures() const;

    // The conclusion document of the last successful scoring. ChartFolder ends
    // with a path delimiter. Raises EConclusionError when there are no scores
    // or a table template is broken.
    QString CreateConcusionFile(const TUser& AUser, const QString& ChartFolder, bool IsShowDetail);

private:
    static TIntData ParseReactionTimes(const QString& Pelmars);
    static double CalcPSR(const TIntData& AvgTimes);
    TIntData CountWrongAnswers(const QString& Answers);
    static TIntData ParseBlockTimes(const QString& TimeAnswers);

    QString BuildDetails(const QString& ChartFolder);
    QString BuildMeasuresTable();
    QString BuildValuesTable(const TIntData& Values);

    TResultContent& FContent;
    double FPSR = 0;
    TIntData FAvgTimes{};
    TIntData FBlockTimes{};
    TIntData FWrongAnswers{};
    bool FIsCalculated = false;
};
