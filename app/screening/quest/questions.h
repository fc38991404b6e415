// The cursor over the questionnaire's 48 statements, in the order the test shows them.
#pragma once

#include <QString>

class TDataQuery;

class TQuestions
{
public:
    static constexpr int StatementCount = 48;

    // Opens the statements query when it is closed and goes to its first row. Raises
    // ETestContentError (the query closed again) when it does not hold exactly 48 statements.
    explicit TQuestions(TDataQuery& Statements_IBQuery);
    // Closes the statements query.
    ~TQuestions();
    TQuestions(const TQuestions&) = delete;
    TQuestions& operator=(const TQuestions&) = delete;

    // Whether the cursor moved.
    bool Next();
    bool Prev();

    int Number = 1;
    QString Text;
    bool IsFirst = true;
    bool IsLast = false;
    int Count = StatementCount;

private:
    void ReadText();

    TDataQuery& FQuery;
};
