/*
 * Steps through the statements query and keeps number, text and end flags in step with its current
 * row. Number is counted here and not read from the row, so the query must not be moved elsewhere
 * while the object lives.
 */
#include "app/screening/quest/questions.h"

#include "app/data/data_query.h"
#include "app/screening/common/test_content_error.h"

TQuestions::TQuestions(TDataQuery& Statements_IBQuery) : FQuery(Statements_IBQuery)
{
    if (!FQuery.Active())
        FQuery.Open();
    if (FQuery.RecordCount() != StatementCount) {
        const int found = FQuery.RecordCount();
        // A constructor that throws gets no destructor call, so the query has to be closed here;
        // the count for the message is taken beforehand.
        FQuery.Close();
        throw ETestContentError(
            QString("В базе данных содержания тестов %1 утверждений Опросника вместо %2. Тестирование невозможно.")
                .arg(found)
                .arg(StatementCount));
    }
    FQuery.First();
    ReadText();
}

TQuestions::~TQuestions()
{
    if (FQuery.Active())
        FQuery.Close();
}

void TQuestions::ReadText()
{
    Text = FQuery.FieldByName("Statement").toString();
}

bool TQuestions::Next()
{
    if (IsLast)
        return false;
    FQuery.Next();
    ++Number;
    ReadText();
    IsLast = Number == Count;
    IsFirst = false;
    return true;
}

bool TQuestions::Prev()
{
    if (IsFirst)
        return false;
    FQuery.Prior();
    --Number;
    ReadText();
    IsFirst = Number == 1;
    IsLast = false;
    return true;
}
