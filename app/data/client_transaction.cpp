/*
 * Runs SQL with named parameters through the database client library, in a transaction begun on
 * the handle of an open Qt connection. Execute turns the names into question marks, prepares the
 * statement, binds the values in one descriptor area and describes the columns in another, then
 * executes and reads the rows into variants. Client calls report through a status vector, which
 * Check turns into an exception. The handle still belongs to the connection, which must stay open
 * while the transaction lives.
 */
#include "app/data/client_transaction.h"

#include "app/data/data_query.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>

#include <ibase.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <type_traits>

// The class keeps both handles as plain unsigned int, and their addresses go to the client library
// as handle pointers, so the types must be the same.
static_assert(std::is_same_v<isc_db_handle, unsigned int> && std::is_same_v<isc_tr_handle, unsigned int>);

namespace {

// Sent as the subtype of a text parameter, so that its bytes are taken as UTF-8.
constexpr short CharsetUtf8 = 4;

using TStatus = std::array<ISC_STATUS, ISC_STATUS_LENGTH>;

// The database's text of a failed call: its messages joined as the driver joins them.
[[noreturn]] void ThrowClientError(const TStatus& status)
{
    QString text;
    const ISC_STATUS* vector = status.data();
    std::array<char, 512> line{};
    // Each call writes one message and moves vector on to the next, until it answers 0. Messages
    // "A" and "B" give "A - B".
    while (fb_interpret(line.data(), static_cast<unsigned int>(line.size()), &vector)) {
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        text += QString::fromUtf8(line.data());
    }
    throw EDataError(text.isEmpty() ? QStringLiteral("База данных не выполнила запрос и не сообщила причину.")
                                    : text);
}

void Check(ISC_STATUS result, const TStatus& status)
{
    if (result != 0)
        ThrowClientError(status);
}

// Makes a version byte followed by one byte for each option, in the given order: "read_committed"
// and "nowait" give three bytes. The spelling must match in letter case too, and an unknown option
// throws before a transaction is started.
std::vector<char> TransactionBlock(const QStringList& params)
{
    static const std::pair<const char*, char> options[] = {
        {"read_committed", isc_tpb_read_committed}, {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version}, {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},       {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},                 {"read", isc_tpb_read},
        {"write", isc_tpb_write},
    };
    std::vector<char> block{isc_tpb_version3};
    for (const QString& param : params) {
        const auto* option = std::find_if(std::begin(options), std::end(options),
                                          [&](const auto& o) { return param == QLatin1String(o.first); });
        if (option == std::end(options))
            throw EDataError(QStringLiteral("Неизвестный параметр транзакции %1.").arg(param));
        block.push_back(option->second);
    }
    return block;
}

// A descriptor area for count variables, with a buffer for each variable's value.
class TDescriptors
{
public:
    // The area is counted in max_align_t units to align the structures laid over it; the division
    // rounds down and the + 1 makes up for that. A count of 0 still gets room for one variable.
    explicit TDescriptors(int count)
        : FArea(XSQLDA_LENGTH(std::max(count, 1)) / sizeof(std::max_align_t) + 1)
    {
        Area()->version = SQLDA_VERSION1;
        Area()->sqln = static_cast<ISC_SHORT>(std::max(count, 1));
        // The variables point into these: they never grow past count.
        FBuffers.reserve(static_cast<std::size_t>(count));
        FIndicators.reserve(static_cast<std::size_t>(count));
    }
    XSQLDA* Area() { return reinterpret_cast<XSQLDA*>(FArea.data()); }
    XSQLVAR& Var(int i) { return Area()->sqlvar[i]; }
    // Gives variable i a value buffer of its length (and two bytes for a varying text's length).
    char* Buffer(int i)
    {
        XSQLVAR& var = Var(i);
        // The low bit of sqltype only says that NULL is allowed, so it is masked off. A varying
        // text with sqllen 40 takes 42 bytes; an empty value still takes 1, so that sqldata points
        // at real storage. The caller must set sqllen first.
        const std::size_t size = static_cast<std::size_t>(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        FBuffers.emplace_back(std::max<std::size_t>(size, 1));
        FIndicators.push_back(0);
        var.sqldata = FBuffers.back().data();
        var.sqlind = &FIndicators.back();
        return var.sqldata;
    }

private:
    std::vector<std::max_align_t> FArea;
    std::vector<std::vector<char>> FBuffers;
    std::vector<ISC_SHORT> FIndicators;
};

// The buffer must already hold sizeof(T) bytes. Scale 0 replaces the described one: with a scale
// of -2 left in place, an integer 5 would be taken as 0.05.
template <typename T>
void Store(XSQLVAR& var, char* buffer, short type, T value)
{
    var.sqltype = static_cast<ISC_SHORT>(type | 1);
    var.sqlscale = 0;
    var.sqllen = sizeof(T);
    std::memcpy(buffer, &value, sizeof(T));
}

// Describes a value by its own type, not by the type the statement expects, and leaves the
// conversion to the database.
void Bind(TDescriptors& in, int i, const QString& name, const QVariant& value)
{
    XSQLVAR& var = in.Var(i);
    if (value.isNull()) {
        // A NULL keeps the described type and length; the indicator of -1 is what marks it.
        var.sqltype = static_cast<ISC_SHORT>(var.sqltype | 1);
        in.Buffer(i);
        *var.sqlind = -1;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        var.sqllen = sizeof(ISC_INT64);
        Store<ISC_INT64>(var, in.Buffer(i), SQL_INT64, value.toLongLong());
        return;
    case QMetaType::Double:
        var.sqllen = sizeof(double);
        Store<double>(var, in.Buffer(i), SQL_DOUBLE, value.toDouble());
        return;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        std::tm day{};
        // Years count from 1900 and months from 0: 5 March 2024 becomes 124, 2, 5.
        day.tm_year = date.year() - 1900;
        day.tm_mon = date.month() - 1;
        day.tm_mday = date.day();
        ISC_DATE encoded = 0;
        isc_encode_sql_date(&day, &encoded);
        var.sqllen = sizeof(ISC_DATE);
        Store<ISC_DATE>(var, in.Buffer(i), SQL_TYPE_DATE, encoded);
        return;
    }
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // sqllen is a signed 16-bit number, and the limit counts bytes, not letters: 16384
        // Cyrillic letters make 32768 bytes and are refused.
        if (text.size() > 0x7fff)
            throw EDataError(QStringLiteral("Значение параметра %1 слишком длинное.").arg(name));
        var.sqltype = SQL_TEXT | 1;
        var.sqlsubtype = CharsetUtf8;
        var.sqlscale = 0;
        var.sqllen = static_cast<ISC_SHORT>(text.size());
        std::memcpy(in.Buffer(i), text.constData(), static_cast<std::size_t>(text.size()));
        return;
    }
    // A type without a case, such as bool or QDateTime, is refused rather than converted.
    default:
        throw EDataError(QStringLiteral("Значение параметра %1 имеет тип, который база данных здесь не принимает.")
                             .arg(name));
    }
}

// Makes an output column arrive as the value read below; answers its field type.
QMetaType PrepareColumn(TDescriptors& out, int i)
{
    XSQLVAR& var = out.Var(i);
    const short type = static_cast<short>(var.sqltype & ~1);
    QMetaType field;
    // Whole numbers of any width are fetched as 64 bits; the field type remembers whether the
    // answer is an int or a qlonglong.
    if ((type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && var.sqlscale == 0) {
        field = type == SQL_INT64 ? QMetaType::fromType<qlonglong>() : QMetaType::fromType<int>();
        var.sqltype = SQL_INT64 | 1;
        var.sqllen = sizeof(ISC_INT64);
    } else if (type == SQL_TEXT || type == SQL_VARYING) {
        field = QMetaType::fromType<QString>();
        // Fixed text is asked for as varying too, so ColumnValue has a single text layout to read.
        var.sqltype = SQL_VARYING | 1;
    } else if (type == SQL_TYPE_DATE) {
        field = QMetaType::fromType<QDate>();
        var.sqltype = SQL_TYPE_DATE | 1;
    } else if (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_FLOAT || type == SQL_DOUBLE) {
        // Scaled integers land here, as the first branch takes scale 0 only: 1250 with scale -2
        // arrives as 12.5.
        field = QMetaType::fromType<double>();
        var.sqltype = SQL_DOUBLE | 1;
        var.sqlscale = 0;
        var.sqllen = sizeof(double);
    } else {
        // Thrown before Execute runs the statement, so an unreadable column stops it before it has
        // any effect.
        throw EDataError(QStringLiteral("Столбец %1 имеет тип, который здесь не читается.")
                             .arg(QString::fromUtf8(var.aliasname, var.aliasname_length)));
    }
    out.Buffer(i);
    return field;
}

QVariant ColumnValue(const XSQLVAR& var, QMetaType field)
{
    // The null variant still carries the column's type.
    if (*var.sqlind < 0)
        return QVariant(field);
    switch (var.sqltype & ~1) {
    case SQL_INT64: {
        ISC_INT64 value = 0;
        std::memcpy(&value, var.sqldata, sizeof value);
        // Nothing is lost by the narrowing: PrepareColumn chooses int only for 16-bit and 32-bit
        // columns.
        return field.id() == QMetaType::Int ? QVariant(static_cast<int>(value)) : QVariant(static_cast<qlonglong>(value));
    }
    case SQL_DOUBLE: {
        double value = 0;
        std::memcpy(&value, var.sqldata, sizeof value);
        return value;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE value = 0;
        std::memcpy(&value, var.sqldata, sizeof value);
        std::tm day{};
        isc_decode_sql_date(&value, &day);
        return QDate(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    }
    default: { // varying text
        // A varying text starts with its length in two bytes and has no closing zero, hence the +
        // 2 and the explicit length.
        unsigned short length = 0;
        std::memcpy(&length, var.sqldata, sizeof length);
        return QString::fromUtf8(var.sqldata + 2, length);
    }
    }
}

// A prepared statement, freed with its cursor when it goes.
class TStatement
{
public:
    explicit TStatement(isc_db_handle& db)
    {
        Check(isc_dsql_allocate_statement(FStatus.data(), &db, &FHandle), FStatus);
    }
    ~TStatement()
    {
        // A failure is ignored, as a destructor may run while another exception is on its way.
        TStatus status{};
        isc_dsql_free_statement(status.data(), &FHandle, DSQL_drop);
    }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    isc_stmt_handle* Handle() { return &FHandle; }
    TStatus& Status() { return FStatus; }

private:
    isc_stmt_handle FHandle = 0;
    TStatus FStatus{};
};

} // namespace

// Copies the text between the matches and puts a mark for each: "A = :ID or B = :ID" gives "A = ?
// or B = ?" with the names ID, ID. Repeated names stay, since the marks are bound by position.
std::pair<QByteArray, QStringList> PositionalStatement(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
    QString text;
    QStringList names;
    qsizetype from = 0;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const auto match = it.next();
        text += QStringView(sql).mid(from, match.capturedStart() - from);
        text += u'?';
        names << match.captured(1);
        from = match.capturedEnd();
    }
    text += QStringView(sql).mid(from);
    return {text.toUtf8(), names};
}

TClientTransaction::TClientTransaction(const QSqlDatabase& db, const QStringList& params)
{
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QIBASE"))
        throw EDataError(NotConnectedText);
    FDatabase = db.driver()->handle().value<isc_db_handle>();
    const std::vector<char> block = TransactionBlock(params);
    TStatus status{};
    // The 1 is the number of databases taking part; the handle, the block's length and the block
    // follow for that one.
    Check(isc_start_transaction(status.data(), &FTransaction, 1, &FDatabase, static_cast<unsigned short>(block.size()),
                                block.data()),
          status);
}

TClientTransaction::~TClientTransaction()
{
    // A successful Commit or Rollback sets the handle to zero, so only a transaction still open is
    // rolled back here, including one whose Commit failed.
    if (!FTransaction)
        return;
    TStatus status{};
    isc_rollback_transaction(status.data(), &FTransaction);
}

void TClientTransaction::Commit()
{
    TStatus status{};
    Check(isc_commit_transaction(status.data(), &FTransaction), status);
}

void TClientTransaction::Rollback()
{
    TStatus status{};
    Check(isc_rollback_transaction(status.data(), &FTransaction), status);
}

TClientRows TClientTransaction::Execute(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params,
                                        bool fetch)
{
    const auto [text, names] = PositionalStatement(sql);
    TStatement statement(FDatabase);
    TStatus& status = statement.Status();
    // Room for one column is enough: preparing sets sqld to the full number of columns even when
    // they do not fit, and rows is then made to that size.
    TDescriptors out(0);
    Check(isc_dsql_prepare(status.data(), &FTransaction, statement.Handle(), 0, text.constData(), SQL_DIALECT_CURRENT,
                           out.Area()),
          status);

    TDescriptors in(static_cast<int>(names.size()));
    if (!names.isEmpty()) {
        Check(isc_dsql_describe_bind(status.data(), statement.Handle(), SQLDA_VERSION1, in.Area()), status);
        // A statement with a "?" of its own beside the names has more parameters than names; it
        // stops here, before values are paired with marks by position.
        if (in.Area()->sqld != names.size())
            throw EDataError(QStringLiteral("Параметры запроса не соответствуют его тексту."));
        for (int i = 0; i < names.size(); ++i) {
            const QString& name = names[i];
            // Names match without regard to letter case and the first match counts; values the
            // statement does not name are ignored.
            auto it = std::find_if(params.begin(), params.end(), [&name](const auto& param) {
                return param.first.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == params.end())
                throw EDataError(NoParamValueText.arg(name));
            Bind(in, i, name, it->second);
        }
    }

    TClientRows answer;
    // Without fetch, or for a statement that has no columns, this is 0: the statement is executed
    // and the answer stays empty.
    const int columns = fetch ? out.Area()->sqld : 0;
    TDescriptors rows(columns);
    std::vector<QMetaType> types;
    if (columns > 0) {
        Check(isc_dsql_describe(status.data(), statement.Handle(), SQLDA_VERSION1, rows.Area()), status);
        for (int i = 0; i < columns; ++i) {
            types.push_back(PrepareColumn(rows, i));
            const XSQLVAR& var = rows.Var(i);
            answer.Fields.append(QSqlField(QString::fromUtf8(var.aliasname, var.aliasname_length), types.back()));
        }
    }
    Check(isc_dsql_execute(status.data(), &FTransaction, statement.Handle(), SQLDA_VERSION1,
                           names.isEmpty() ? nullptr : in.Area()),
          status);
    if (columns == 0)
        return answer;
    for (;;) {
        const ISC_STATUS result = isc_dsql_fetch(status.data(), statement.Handle(), SQLDA_VERSION1, rows.Area());
        // 100 means that there are no more rows. It must be tested before Check, which would throw
        // on it as on any code but 0.
        if (result == 100)
            break;
        Check(result, status);
        std::vector<QVariant>& row = answer.Rows.emplace_back();
        for (int i = 0; i < columns; ++i)
            row.push_back(ColumnValue(rows.Var(i), types[static_cast<std::size_t>(i)]));
    }
    return answer;
}
