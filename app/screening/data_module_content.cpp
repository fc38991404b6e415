/*
 * Supplies statement categories and sentence marks by walking queries that belong to the data
 * module, and passes template and interpretation requests on to it. Both walks set up a
 * TQueryCloser before they touch the query, then collect one integer field through ReadColumn. The
 * queries are shared, so a walk moves and closes them for other users of the data module too.
 */
#include "app/screening/data_module_content.h"

#include "app/data/data_query.h"
#include "app/data/main_data_module.h"
#include "app/screening/calc_error.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace {

// Closes a query when the walk over it ends, also by an error.
class TQueryCloser
{
public:
    explicit TQueryCloser(TDataQuery& query) : FQuery(query) {}
    ~TQueryCloser() { FQuery.Close(); }
    TQueryCloser(const TQueryCloser&) = delete;
    TQueryCloser& operator=(const TQueryCloser&) = delete;

private:
    TDataQuery& FQuery;
};

// The integer field of every row from the first on.
QList<int> ReadColumn(TDataQuery& query, const QString& field)
{
    QList<int> values;
    for (query.First(); !query.Eof() && !query.IsEmpty(); query.Next()) {
        const QVariant value = query.FieldByName(field);
        bool ok = false;
        const int number = value.toInt(&ok);
        // One value that does not convert ends the walk with an exception, so the caller never
        // gets a partial list.
        if (!ok)
            throw ECalcError(QString("Поле %1 запроса %2 не является целым числом.").arg(field, query.Name()));
        values.append(number);
    }
    return values;
}

} // namespace

TDataModuleContent::TDataModuleContent(TMain_DataModule& dataModule) : FDataModule(dataModule) {}

QList<int> TDataModuleContent::StatementCategories()
{
    TDataQuery& query = FDataModule.Statements_IBQuery;
    TQueryCloser closer(query);
    // A query that is already open is walked with the rows it has; ReadColumn goes back to the
    // first one.
    if (!query.Active())
        query.Open();
    return ReadColumn(query, "Category");
}

QList<int> TDataModuleContent::MainSentenceMarks()
{
    TDataQuery& query = FDataModule.Sentences_IBQuery;
    TQueryCloser closer(query);
    // The parameter is set between closing and opening, so the rows walked come from an opening
    // made with IsTraining 0.
    query.Close();
    query.SetParam("IsTraining", 0);
    query.Open();
    return ReadColumn(query, "IsWrong");
}

QString TDataModuleContent::GetXMLTemplates(const QString& Key) { return FDataModule.GetXMLTemplates(Key); }

QString TDataModuleContent::GetCategoryIntepretation(int ID_Category)
{
    return FDataModule.GetCategoryIntepretation(ID_Category);
}
