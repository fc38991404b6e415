// The cursor over the sentences of one run of the timed test (training or main), in block order.
#pragma once

#include <QString>

#include <vector>

class TMain_DataModule;

// One row of the SENTENCES table.
struct TSentenceRow
{
    QString Sent;
    int Block = 0;
    int NumSent = 0;
    bool IsSuicSent = false;
    bool IsWrong = false;
};

class TSentence
{
public:
    // Reads the run's rows through the data module's sentence query (closed again afterwards).
    TSentence(TMain_DataModule& dataModule, bool IsTreaning);
    // A run of the given rows.
    explicit TSentence(std::vector<TSentenceRow> rows);

    // Raises ETestContentError unless the rows make whole blocks: at least one, each of
    // sentences 1, 2 and 3 in that order.
    static void CheckRows(const std::vector<TSentenceRow>& rows);

    void FirstSentence();
    void NextSentence();
    QString GetSentence() const { return Row().Sent; }
    bool IsLastSentence() const { return RecordCount == FNumRec; }
    bool IsSuecSent() const { return Row().IsSuicSent; }
    bool IsWrong() const { return Row().IsWrong; }
    int NumBlock() const { return FNumBlock; }
    int NumSentence() const { return FNumSentence; }

    int FNumBlock = 0;
    int FNumSentence = 0;
    int FNumRec = 0;
    int RecordCount = 0;

private:
    const TSentenceRow& Row() const { return FRows.at(static_cast<std::size_t>(FNumRec - 1)); }
    void ReadRow();

    std::vector<TSentenceRow> FRows;
};
