/*
 * Runs SQL statements against named Qt connections and keeps the whole result in memory, so a
 * cursor can walk it after the database has finished. Open() goes through Run(), which sends the
 * statement either to a started TDataTransaction or to a fresh QSqlQuery, and both ways hand their
 * rows to Keep(). First, Next, Prior, Last and Locate then move only FIndex and the two end flags
 * over FRows. Failures leave as EDataError, and a query becomes active only after its rows have
 * arrived.
 */
#include "app/data/data_query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

QString DriverErrorText(const QSqlError& error)
{
    // The server's own text is preferred; the general text stands in when the driver supplied
    // none.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

[[noreturn]] void Fail(const QString& text) { throw EDataError(text); }

[[noreturn]] void FailNotStarted(const QString& transaction)
{
    Fail(QStringLiteral("Транзакция %1 не начата.").arg(transaction));
}

QSqlDatabase Connection(const QString& name)
{
    // Passing false stops Qt from opening a closed connection on lookup, so a lost or unopened one
    // is reported here instead of being silently reopened.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid() || !db.isOpen())
        Fail(NotConnectedText);
    return db;
}

// The named placeholders of a statement, in order of appearance.
QStringList Placeholders(const QString& sql)
{
    QStringList names = PositionalStatement(sql).second;
    // A name used twice in the statement needs only one bindValue() call, because Qt fills each
    // occurrence of a named placeholder.
    names.removeDuplicates();
    return names;
}

} // namespace

TDataTransaction::TDataTransaction(QString name, QString connectionName, QStringList params)
    : FName(std::move(name)), FConnectionName(std::move(connectionName)), FParams(std::move(params))
{
}

TDataTransaction::~TDataTransaction() = default;

void TDataTransaction::StartTransaction()
{
    if (FClient)
        Fail(QStringLiteral("Транзакция %1 уже начата.").arg(FName));
    // If the constructor throws, FClient stays null, so InTransaction() stays false and a later
    // start is still possible.
    FClient = std::make_unique<TClientTransaction>(Connection(FConnectionName), FParams);
}

void TDataTransaction::Commit()
{
    if (!FClient)
        FailNotStarted(FName);
    // FClient is released only after a successful commit. When Commit() throws, the transaction
    // still counts as started and the caller can call Rollback().
    FClient->Commit();
    FClient.reset();
}

// InTransaction() is false afterwards whether the rollback succeeds or throws, so the next
// StartTransaction() is not refused.
void TDataTransaction::Rollback()
{
    // The transaction ends even when the database cannot be told: freeing it rolls it back.
    const std::unique_ptr<TClientTransaction> client = std::move(FClient);
    if (!client)
        FailNotStarted(FName);
    client->Rollback();
}

TClientRows TDataTransaction::Execute(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params,
                                      bool fetch)
{
    if (!FClient)
        FailNotStarted(FName);
    return FClient->Execute(sql, params, fetch);
}

TDataQuery::TDataQuery(QString name, QString connectionName, QString sql)
    : FName(std::move(name)), FConnectionName(std::move(connectionName)), FSQL(std::move(sql))
{
}

void TDataQuery::SetSQL(const QString& sql)
{
    Close();
    FSQL = sql;
    // Values belong to the old text, so parameters have to be set after SetSQL(), not before it.
    FParams.clear();
}

void TDataQuery::ClearParams() { FParams.clear(); }

void TDataQuery::SetParam(const QString& name, const QVariant& value)
{
    // Names match without regard to case: setting "DB_ID" and then "db_id" leaves one entry
    // holding the second value.
    for (auto& param : FParams)
        if (param.first.compare(name, Qt::CaseInsensitive) == 0) {
            param.second = value;
            return;
        }
    FParams.emplace_back(name, value);
}

void TDataQuery::Run(bool fetch)
{
    // A transaction that is assigned but not started is passed over, and the statement runs
    // directly on the connection.
    if (FTransaction && FTransaction->InTransaction()) {
        TClientRows answer = FTransaction->Execute(FSQL, FParams, fetch);
        if (fetch)
            Keep(answer.Fields, std::move(answer.Rows));
        return;
    }
    QSqlQuery q(Connection(FConnectionName));
    // The rows are copied out once from start to end, so the driver need not cache them for moving
    // backwards.
    q.setForwardOnly(true);
    if (!q.prepare(FSQL))
        Fail(DriverErrorText(q.lastError()));
    // The search goes from the statement to the parameters: a placeholder without a value is an
    // error, while a surplus parameter is ignored on this path.
    for (const QString& name : Placeholders(FSQL)) {
        auto it = std::find_if(FParams.begin(), FParams.end(), [&](const auto& param) {
            return param.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == FParams.end())
            Fail(NoParamValueText.arg(name));
        q.bindValue(':' + name, it->second);
    }
    if (!q.exec())
        Fail(DriverErrorText(q.lastError()));
    if (!fetch)
        return;
    // Rows gather in a local vector, so an error halfway through fetching leaves the query without
    // partial results.
    std::vector<std::vector<QVariant>> rows;
    QSqlRecord fields = q.record();
    const int count = fields.count();
    while (q.next()) {
        std::vector<QVariant>& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            row.push_back(q.value(i));
    }
    // A selectable procedure runs while its rows are fetched: its errors show here.
    if (q.lastError().isValid())
        Fail(DriverErrorText(q.lastError()));
    Keep(fields, std::move(rows));
}

void TDataQuery::Keep(const QSqlRecord& fields, std::vector<std::vector<QVariant>> rows)
{
    FFields = fields;
    FFieldIndex.clear();
    // Inserting into the hash overwrites, so counting down lets the lowest column win: GROUP_ID in
    // columns 5 and 0 ends up as 0.
    for (int i = fields.count() - 1; i >= 0; --i) // of two equal names the first counts
        FFieldIndex.insert(fields.fieldName(i).toUpper(), i);
    FRows = std::move(rows);
}

void TDataQuery::Open()
{
    // Closing first and setting FActive last means that an exception from Run() leaves a closed,
    // empty query.
    Close();
    Run(true);
    FActive = true;
    First();
}

void TDataQuery::ExecSQL()
{
    Close();
    Run(false);
}

// The SQL text and the parameters survive, so a following Open() repeats the same statement.
void TDataQuery::Close()
{
    FActive = false;
    FRows.clear();
    FFields = QSqlRecord();
    FFieldIndex.clear();
    FIndex = -1;
    FEof = FBof = true;
}

void TDataQuery::First()
{
    FIndex = FRows.empty() ? -1 : 0;
    FBof = true;
    FEof = FRows.empty();
}

void TDataQuery::Next()
{
    // Stepping past the end sets FEof but leaves FIndex on the last row. With 2 rows, the first
    // Next() moves to index 1 and the second only raises FEof, so FieldByName() still reads the
    // last row.
    if (FIndex + 1 < RecordCount()) {
        ++FIndex;
        FBof = false;
    } else {
        FEof = true;
    }
}

void TDataQuery::Prior()
{
    if (FIndex > 0) {
        --FIndex;
        FEof = false;
    } else {
        FBof = true;
    }
}

void TDataQuery::Last()
{
    // Without rows this gives -1, the same "no current row" value that First() and Close() use.
    FIndex = RecordCount() - 1;
    FEof = true;
    FBof = FRows.empty();
}

bool TDataQuery::Locate(const QString& field, const QVariant& value)
{
    const int column = FieldIndex(field);
    if (column < 0)
        return false;
    for (int i = 0; i < RecordCount(); ++i) {
        const QVariant& stored = FRows[i][static_cast<std::size_t>(column)];
        // NULL matches nothing, not even a NULL that is searched for.
        if (stored.isNull() || value.isNull())
            continue;
        // The text comparison lets values of different types meet, such as a number 5 and the
        // string "5".
        if (stored == value || stored.toString() == value.toString()) {
            FIndex = i;
            FEof = FBof = false;
            return true;
        }
    }
    return false;
}

QVariant TDataQuery::FieldByName(const QString& field) const
{
    if (FIndex < 0 || FIndex >= RecordCount())
        return {};
    const int column = FieldIndex(field);
    return column < 0 ? QVariant() : FRows[FIndex][static_cast<std::size_t>(column)];
}

int TDataQuery::FieldIndex(const QString& field) const
{
    // The hash covers names in any case; the record's own lookup is the fallback and gives -1 for
    // an unknown name.
    const auto it = FFieldIndex.constFind(field.toUpper());
    return it == FFieldIndex.cend() ? FFields.indexOf(field) : it.value();
}
