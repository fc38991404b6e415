/*
 * Loads the sentences of one run into memory and steps a 1-based cursor over them. Both
 * constructors end in CheckRows, so an object that exists holds whole blocks of three. The cursor
 * starts at record 0, before the rows, so FirstSentence has to come before a getter that reads the
 * current row: at() throws until then.
 */
#include "app/screening/pelmar/sentence.h"

#include "app/data/main_data_module.h"
#include "app/screening/common/test_content_error.h"
#include "platform/event_guard.h"

#include <utility>

namespace {

std::vector<TSentenceRow> ReadRun(TMain_DataModule& dataModule, bool IsTreaning)
{
    TDataQuery& query = dataModule.Sentences_IBQuery;
    if (query.Active())
        query.Close();
    // Registered before Open, so the query is closed also when opening it or reading a field
    // throws.
    auto closer = OnScopeExit([&query] { query.Close(); });
    query.SetParam("IsTraining", IsTreaning ? 1 : 0);
    query.Open();
    std::vector<TSentenceRow> rows;
    for (query.First(); !query.IsEmpty() && !query.Eof(); query.Next()) {
        TSentenceRow row;
        row.Sent = query.FieldByName("Sent").toString();
        row.Block = query.FieldByName("Block").toInt();
        row.NumSent = query.FieldByName("NumSent").toInt();
        row.IsSuicSent = query.FieldByName("IsSuicSent").toInt() == 1;
        row.IsWrong = query.FieldByName("IsWrong").toInt() == 1;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TSentence::TSentence(TMain_DataModule& dataModule, bool IsTreaning) : TSentence(ReadRun(dataModule, IsTreaning)) {}

// RecordCount is declared before FRows and so initialised first; it takes the size before the rows
// are moved out of the parameter.
TSentence::TSentence(std::vector<TSentenceRow> rows) : RecordCount(static_cast<int>(rows.size())), FRows(std::move(rows))
{
    CheckRows(FRows);
}

void TSentence::CheckRows(const std::vector<TSentenceRow>& rows)
{
    if (rows.empty())
        throw ETestContentError(QStringLiteral("В базе данных содержания тестов нет предложений теста Pelmar. "
                                               "Тестирование невозможно."));
    // Row i has to carry number i % 3 + 1 and, unless it opens a block, the block of the row
    // before: i = 4 must be sentence 2 of the block of i = 3. The numbers of neighbouring blocks
    // are not compared.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].NumSent != static_cast<int>(i % 3) + 1 || (i % 3 != 0 && rows[i].Block != rows[i - 1].Block) ||
            rows.size() % 3 != 0)
            throw ETestContentError(QString("Предложения теста Pelmar не составляют блоков по три предложения "
                                            "(предложение %1). Тестирование невозможно.")
                                        .arg(i + 1));
}

void TSentence::ReadRow()
{
    FNumBlock = Row().Block;
    FNumSentence = Row().NumSent;
}

void TSentence::FirstSentence()
{
    FNumRec = 1;
    ReadRow();
}

void TSentence::NextSentence()
{
    // On the last row the call changes nothing, so the cursor stays on a row that exists.
    if (FNumRec >= RecordCount)
        return;
    ++FNumRec;
    ReadRow();
}
