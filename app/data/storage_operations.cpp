// The read and write operations of TMain_DataModule.
#include "app/data/main_data_module.h"

#include "platform/message_box.h"
#include "platform/utf8_text.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

bool TMain_DataModule::RunWrite(const QString& sql, const std::function<void(TDataQuery&)>& bind,
                                const QString& resultField, int* result)
{
    // This stands outside the try block on purpose: if the start fails there is nothing to roll
    // back, and the error goes to the caller instead of the message box.
    Update_IBTransaction.StartTransaction();
    try {
        // SetSQL() also drops the parameters of the previous write, so bind begins with an empty
        // set.
        Update_IBQuery.SetSQL(sql);
        bind(Update_IBQuery);
        if (resultField.isEmpty()) {
            Update_IBQuery.ExecSQL();
        } else {
            // A procedure that answers with a row has to be fetched like a select. The identifier
            // is copied out before Close(), which discards the rows.
            Update_IBQuery.Open();
            const QVariant id = Update_IBQuery.FieldByName(resultField);
            Update_IBQuery.Close();
            // One test covers three cases: no row came back, the column is unknown, or its value
            // is NULL. Throwing here leads to the rollback below.
            if (id.isNull())
                throw EDataError(QStringLiteral("Процедура не вернула значение %1.").arg(resultField));
            *result = id.toInt();
        }
        // A failing commit also lands in the handler, where the transaction still counts as
        // started and can be rolled back. *result may already hold the new identifier by then, so
        // callers must go by the returned bool.
        Update_IBTransaction.Commit();
        return true;
    } catch (const std::exception& e) {
        Update_IBQuery.Close();
        try {
            Update_IBTransaction.Rollback();
        } catch (const std::exception&) {
            // The connection is gone; the message below says what failed first.
        }
        // The rollback comes before the message, and the text shown is that of the first error,
        // not of a failed rollback.
        ShowMessageBox(QStringLiteral("Error"), QString::fromUtf8(e.what()),
                       TMsgButtons::Ok, TMsgIcon::None);
        return false;
    }
}

namespace {

// -1 is the records' mark for "absent" and becomes a NULL that still carries the int type; 0 is
// stored as 0. IntOr() with a default of -1 reverses this on reading.
QVariant IntOrNull(int value)
{
    return value == -1 ? QVariant(QMetaType::fromType<int>()) : QVariant(value);
}

// An empty string is stored as NULL, so "not given" has one form in the table.
QVariant TextOrNull(const QString& value)
{
    return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

int IntOr(const QVariant& value, int defaultValue)
{
    return value.isNull() ? defaultValue : value.toInt();
}

QDateTime DateTimeOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    // A column that holds only a day becomes the first moment of that day in local time.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return value.toDateTime();
}

// The day of a date-time, without its time of day; NULL for none.
QVariant DateOf(const QDateTime& value)
{
    return value.isValid() ? QVariant(value.date()) : QVariant(QMetaType::fromType<QDate>());
}

// Text blobs may come back as raw UTF-8 bytes.
QString TextOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return Utf8ToText(value.toByteArray());
    return value.toString();
}

// Re-opens query with every row; for -1 answers false, else whether field = id was located.
bool Refresh(TDataQuery& query, const QString& field, int id)
{
    query.Close();
    // The query runs again with its present text and parameters and stands on the first row. It
    // stays there when id is -1 or is not found, since a failed Locate() does not move the cursor.
    query.Open();
    if (id == -1)
        return false;
    return query.Locate(field, id);
}

} // namespace

// Collections.

bool TMain_DataModule::RefreshDatabases(int ADB_ID)
{
    return Refresh(DB_IBQuery, "DB_ID", ADB_ID);
}

// Without a current row this yields 0 and empty strings. The password comes out as stored, still
// enciphered.
void TMain_DataModule::GetCurrentDatabase(int& ADB_ID, QString& ADB_Name, QString& ADB_Password)
{
    ADB_ID = DB_IBQuery.FieldByName("DB_ID").toInt();
    ADB_Name = DB_IBQuery.FieldByName("DB_NAME").toString();
    ADB_Password = DB_IBQuery.FieldByName("DB_PASSWORD").toString();
}

bool TMain_DataModule::GetDatabase(int ADB_ID, QString& ADB_Name, QString& ADB_Password)
{
    // The search covers only rows already fetched, so a closed query finds nothing. A hit moves
    // the cursor of the shared query.
    if (ADB_ID == -1 || !DB_IBQuery.Locate("DB_ID", ADB_ID))
        return false;
    int id = 0;
    GetCurrentDatabase(id, ADB_Name, ADB_Password);
    return true;
}

int TMain_DataModule::UpdateDatabase(int TypeAction, int ADB_ID, const QString& ADB_Name,
                                     const QString& ADB_Password)
{
    // The order must follow the action codes 0, 1 and 2, which index this array. Insert is a
    // select because its procedure returns the new identifier as a row.
    static const QString sql[] = {
        "SELECT * FROM DATABASES_INSERT (:DB_NAME, :DB_PASSWORD)",
        "EXECUTE PROCEDURE DATABASES_UPDATE (:DB_ID, :DB_NAME, :DB_PASSWORD)",
        "EXECUTE PROCEDURE DATABASES_DELETE (:DB_ID)"};
    // Keeps an unknown code from indexing outside the array.
    if (TypeAction < TypeActionInsert || TypeAction > TypeActionDelete)
        return -1;
    // Update and delete return no column, so the given identifier is the answer: updating
    // collection 7 gives 7, or -1 on failure. For an insert, RunWrite() replaces this value.
    int result = ADB_ID;
    const bool ok = RunWrite(
        sql[TypeAction],
        [&](TDataQuery& q) {
            if (TypeAction != TypeActionDelete) {
                q.SetParam("DB_NAME", ADB_Name);
                q.SetParam("DB_PASSWORD", ADB_Password);
            }
            // An insert has no identifier yet; update and delete need it to find their row.
            if (TypeAction != TypeActionInsert)
                q.SetParam("DB_ID", ADB_ID);
        },
        TypeAction == TypeActionInsert ? "DB_ID" : QString(), &result);
    return ok ? result : -1;
}

// Testees.

bool TMain_DataModule::RefreshUsers(int ADB_ID, int AUser_ID)
{
    // The left join keeps testees without a group, whose Group_Name then reads as empty.
    // Users_IBQuery has no text before this call, so it has to come before GetUser() or
    // GetCurrentUser().
    Users_IBQuery.SetSQL(
        "select users.user_id, users.db_id, users.fio, users.sex, users.age, users.group_id, "
        "users.date_test, users.data, groups.group_name, users.PELMAR_DATETEST, "
        "users.PELMAR_TIMEANSWERS, users.PELMAR_ANSWERS, users.PELMAR_PELMARS "
        "from users left join groups on (users.group_id = groups.group_id) "
        "where (users.db_id = :db_id)");
    // Matches :db_id in the text, since parameter names ignore case.
    Users_IBQuery.SetParam("DB_ID", ADB_ID);
    Users_IBQuery.Open();
    // The rows are loaded at this point too; false only says that no particular testee was
    // selected.
    if (AUser_ID == -1)
        return false;
    return Users_IBQuery.Locate("USER_ID", AUser_ID);
}

// Copies the current row into the record and leaves PelmarUser_ID untouched, as the query has no
// such column.
void TMain_DataModule::GetCurrentUser(TUser& user)
{
    const TDataQuery& q = Users_IBQuery;
    user.User_ID = q.FieldByName("user_id").toInt();
    user.DB_ID = q.FieldByName("db_id").toInt();
    user.Name = q.FieldByName("fio").toString();
    user.Sex = q.FieldByName("sex").toString();
    // A plain toInt() would turn NULL into 0, which the records treat as a real value; -1 keeps it
    // absent.
    user.Age = IntOr(q.FieldByName("age"), -1);
    user.Group_ID = IntOr(q.FieldByName("group_id"), -1);
    user.Group_Name = q.FieldByName("group_name").toString();
    user.DateTest = DateTimeOf(q.FieldByName("date_test"));
    user.TestData = q.FieldByName("data").toString();
    user.Pelmar_DateTest = DateTimeOf(q.FieldByName("PELMAR_DATETEST"));
    user.Pelmar_TimeAnswers = TextOf(q.FieldByName("PELMAR_TIMEANSWERS"));
    user.Pelmar_Answers = TextOf(q.FieldByName("PELMAR_ANSWERS"));
    user.Pelmar_Pelmars = TextOf(q.FieldByName("PELMAR_PELMARS"));
    // Each test stores its date and its answers in one call: the answers tell.
    user.IsQuestTested = !user.TestData.isEmpty();
    user.IsPelmarTested = !user.Pelmar_Pelmars.isEmpty();
}

bool TMain_DataModule::GetUser(TUser& user)
{
    // User_ID serves as the search key, so the caller sets it beforehand. On a miss the rest of
    // the record is unchanged.
    if (!Users_IBQuery.Locate("USER_ID", user.User_ID))
        return false;
    GetCurrentUser(user);
    return true;
}

// Works like UpdateDatabase(): the code picks the statement, and the answer is the new or given
// User_ID, or -1.
int TMain_DataModule::UpdateUser(int TypeAction, const TUser& user)
{
    static const QString sql[] = {
        "SELECT * FROM USERS_INSERT (:DB_ID, :FIO, :SEX, :AGE, :GROUP_ID)",
        "EXECUTE PROCEDURE USERS_UPDATE (:USER_ID, :DB_ID, :FIO, :SEX, :AGE, :GROUP_ID)",
        "EXECUTE PROCEDURE USERS_DELETE (:USER_ID)"};
    if (TypeAction < TypeActionInsert || TypeAction > TypeActionDelete)
        return -1;
    int result = user.User_ID;
    const bool ok = RunWrite(
        sql[TypeAction],
        [&](TDataQuery& q) {
            if (TypeAction != TypeActionDelete) {
                q.SetParam("DB_ID", user.DB_ID);
                q.SetParam("FIO", user.Name);
                // Sex, age and group are optional and go in as NULL when absent. An age of -1 is
                // stored as NULL and GetCurrentUser() reads it back as -1.
                q.SetParam("SEX", TextOrNull(user.Sex));
                q.SetParam("AGE", IntOrNull(user.Age));
                q.SetParam("GROUP_ID", IntOrNull(user.Group_ID));
            }
            if (TypeAction != TypeActionInsert)
                q.SetParam("USER_ID", user.User_ID);
        },
        TypeAction == TypeActionInsert ? "User_ID" : QString(), &result);
    return ok ? result : -1;
}

// Changes the table only; the testee remains among the fetched rows until RefreshUsers() runs
// again.
bool TMain_DataModule::UpdateUserDB(const TUser& user, int ADB_ID)
{
    return RunWrite("EXECUTE PROCEDURE USERS_DB_UPDATE (:USER_ID, :DB_ID)", [&](TDataQuery& q) {
        q.SetParam("USER_ID", user.User_ID);
        q.SetParam("DB_ID", ADB_ID);
    });
}

bool TMain_DataModule::UpdateTestData(const TUser& user)
{
    return RunWrite("EXECUTE PROCEDURE USERS_TESTDATA_UPDATE (:USER_ID, :DATE_TEST, :DATA)",
                    [&](TDataQuery& q) {
                        q.SetParam("USER_ID", user.User_ID);
                        // Only the day is bound: a test finished at 14:30 loses its time here.
                        q.SetParam("DATE_TEST", DateOf(user.DateTest));
                        // GetCurrentUser() derives IsQuestTested from this text alone, so an empty
                        // one reads back as a test not taken.
                        q.SetParam("DATA", user.TestData);
                    });
}

bool TMain_DataModule::UpdatePelmarTestData(const TUser& user)
{
    return RunWrite("execute procedure users_pelmartestdata_update (:pelmar_datetest, "
                    ":pelmar_timeanswers, :pelmar_answers, :pelmar_pelmars, :user_id)",
                    [&](TDataQuery& q) {
                        // Parameters are found by name, so they need not be set in the order the
                        // statement lists them.
                        q.SetParam("user_id", user.User_ID);
                        q.SetParam("pelmar_datetest", DateOf(user.Pelmar_DateTest));
                        q.SetParam("pelmar_timeanswers", user.Pelmar_TimeAnswers);
                        q.SetParam("pelmar_answers", user.Pelmar_Answers);
                        // This is the field that decides IsPelmarTested on reading.
                        q.SetParam("pelmar_pelmars", user.Pelmar_Pelmars);
                    });
}

// Groups.

bool TMain_DataModule::RefreshGroup(int AGroup_ID)
{
    return Refresh(Groups_IBQuery, "GROUP_ID", AGroup_ID);
}

void TMain_DataModule::GetCurrentGroup(TGroup& group)
{
    group.Group_ID = Groups_IBQuery.FieldByName("GROUP_ID").toInt();
    group.Group_Name = Groups_IBQuery.FieldByName("GROUP_NAME").toString();
}

bool TMain_DataModule::GetGroup(TGroup& group)
{
    // Looks among the fetched groups and moves their shared cursor; a group written since the last
    // refresh is not found.
    if (!Groups_IBQuery.Locate("GROUP_ID", group.Group_ID))
        return false;
    GetCurrentGroup(group);
    return true;
}

int TMain_DataModule::UpdateGroup(int TypeAction, const TGroup& group)
{
    // Indexed by action code, so the order insert, update, delete must be kept.
    static const QString sql[] = {"select * from groups_insert(:group_name)",
                                  "execute procedure groups_update (:group_id, :group_name)",
                                  "execute procedure groups_delete (:group_id)"};
    if (TypeAction < TypeActionInsert || TypeAction > TypeActionDelete)
        return -1;
    int result = group.Group_ID;
    const bool ok = RunWrite(
        sql[TypeAction],
        [&](TDataQuery& q) {
            // A delete names only the identifier, so the group's name is not bound for it.
            if (TypeAction != TypeActionDelete)
                q.SetParam("GROUP_NAME", group.Group_Name);
            if (TypeAction != TypeActionInsert)
                q.SetParam("GROUP_ID", group.Group_ID);
        },
        TypeAction == TypeActionInsert ? "GROUP_ID" : QString(), &result);
    return ok ? result : -1;
}

// Content and settings.

QString TMain_DataModule::GetCategoryIntepretation(int ID_Category)
{
    // The table is read at first use and the query then stays open, so later calls search memory
    // without going to the database.
    if (!Interpet_IBQuery.Active())
        Interpet_IBQuery.Open();
    // Callers count categories from 0 and the table from 1: category 0 looks for ID_CATEGORY 1.
    if (!Interpet_IBQuery.Locate("ID_CATEGORY", ID_Category + 1))
        return {};
    return TextOf(Interpet_IBQuery.FieldByName("Category_Interpretation"));
}

QString TMain_DataModule::GetXMLTemplates(const QString& Key)
{
    TDataQuery& q = XMLTemplates_IBQuery;
    if (!q.Active())
        q.Open();
    // A loop replaces Locate() because keys must match in any case, while Locate() compares text
    // exactly. First() restarts the scan wherever the previous call stopped.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName("ID").toString().compare(Key, Qt::CaseInsensitive) == 0)
            return TextOf(q.FieldByName("XML_TEMPLATE"));
    return {};
}

bool TMain_DataModule::GetParam(const QString& ParamName, QString& Value)
{
    Query_IBQuery.SetSQL("select param_value from settings where param_name = :Param_Name");
    Query_IBQuery.SetParam("Param_Name", ParamName);
    Query_IBQuery.Open();
    // Exactly one row counts as found. With none or several the answer is false and Value keeps
    // the caller's content, which can thus serve as a default.
    const bool found = Query_IBQuery.RecordCount() == 1;
    // The value is read before Close() discards the row. A stored NULL counts as found and gives
    // an empty string.
    if (found)
        Value = Query_IBQuery.FieldByName("param_value").toString();
    Query_IBQuery.Close();
    return found;
}

// Writes over the update connection and commits before returning true, so a following GetParam()
// on the user connection reads the new value.
bool TMain_DataModule::SetParam(const QString& ParamName, const QString& Value)
{
    return RunWrite("execute procedure SETTINGS_UPDATE (:PARAM_NAME, :PARAM_VALUE)",
                    [&](TDataQuery& q) {
                        q.SetParam("PARAM_NAME", ParamName);
                        q.SetParam("PARAM_VALUE", Value);
                    });
}
