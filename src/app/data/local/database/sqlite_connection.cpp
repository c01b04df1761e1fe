/*
 * Wraps one SQLite connection whose statements are prepared once, cached by their text and reused,
 * with every call returning a DbResult instead of throwing. query is the core path: prepare finds
 * or compiles the statement and binds the arguments, each row is stepped and handed to a callback
 * as an SqlRow, and a guard resets the statement on every exit. execute and queryInteger are built
 * on query.
 */
#include "data/local/database/sqlite_connection.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// Leaves a cached statement ready for its next use, whatever happened to this one.
class StatementReset
{
public:
    explicit StatementReset(sqlite3_stmt *statement) : m_statement(statement) {}
    // Resetting alone would keep the old values. Clearing the bindings as well leaves every
    // parameter NULL until the next prepare binds it again.
    ~StatementReset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementReset(const StatementReset &) = delete;
    StatementReset &operator=(const StatementReset &) = delete;

private:
    sqlite3_stmt *m_statement;
};

const char *typeName(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return "integer";
    case SQLITE_FLOAT:
        return "real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "blob";
    default:
        return "null";
    }
}

} // namespace

// A linear search for the exact column name. A name that is not found records a "missing" failure
// and returns -1, and every reader checks for that before touching the statement.
int SqlRow::columnIndex(const char *column)
{
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        if (qstrcmp(sqlite3_column_name(m_statement, i), column) == 0)
            return i;
    }
    fail(column, "missing");
    return -1;
}

void SqlRow::fail(const char *column, const char *what)
{
    // Later failures in the same row return here and leave the first message, such as "column
    // time: null", untouched.
    if (m_error)
        return;
    m_error = DbError{SQLITE_MISMATCH,
                      QStringLiteral("column %1: %2")
                          .arg(QString::fromUtf8(column), QString::fromUtf8(what))};
}

qint64 SqlRow::integer(const char *column)
{
    const int index = columnIndex(column);
    if (index < 0)
        return 0;
    const int type = sqlite3_column_type(m_statement, index);
    if (type != SQLITE_INTEGER) {
        fail(column, typeName(type));
        return 0;
    }
    return sqlite3_column_int64(m_statement, index);
}

std::optional<qint64> SqlRow::optionalInteger(const char *column)
{
    const int index = columnIndex(column);
    if (index < 0)
        return std::nullopt;
    const int type = sqlite3_column_type(m_statement, index);
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type != SQLITE_INTEGER) {
        fail(column, typeName(type));
        return std::nullopt;
    }
    return sqlite3_column_int64(m_statement, index);
}

QString SqlRow::text(const char *column)
{
    const int index = columnIndex(column);
    if (index < 0)
        return {};
    const int type = sqlite3_column_type(m_statement, index);
    if (type != SQLITE_TEXT) {
        fail(column, typeName(type));
        return {};
    }
    // The text is fetched before its byte count, because fetching the text may convert the value
    // and change the count.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, index));
}

DbResult<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString &path)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still hand back a handle that carries the message. The handle is
        // closed either way, and sqlite3_close_v2 accepts a null one.
        DbError error{rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
        sqlite3_close_v2(db);
        return error;
    }
    // With extended codes on, DbError::code carries the detailed result and not only the primary
    // one.
    sqlite3_extended_result_codes(db, 1);
    // Another process (a second copy of the application) may hold the lock for a moment.
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::~SqliteConnection()
{
    // Cached statements are finalized before the close; otherwise sqlite3_close_v2 keeps the
    // connection alive for as long as they exist.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

DbError SqliteConnection::lastError(int code) const
{
    // sqlite3_errmsg describes the latest call on the connection, so this must be called right
    // after the call that failed.
    return DbError{code, QString::fromUtf8(sqlite3_errmsg(m_db))};
}

DbResult<void> SqliteConnection::exec(const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message that sqlite3_exec allocates is freed with sqlite3_free. When there is none,
        // the generic text for the code is used.
        DbError error{rc, QString::fromUtf8(message ? message : sqlite3_errstr(rc))};
        sqlite3_free(message);
        return error;
    }
    return DbResult<void>::success();
}

DbResult<sqlite3_stmt *> SqliteConnection::prepare(const char *sql,
                                                   std::initializer_list<SqlValue> args)
{
    // The lookup key wraps the caller's text without copying it. The key stored on insert is a
    // deep copy, so the cache never points into memory the caller owns.
    const QByteArray key = QByteArray::fromRawData(sql, int(qstrlen(sql)));
    sqlite3_stmt *statement = m_statements.value(key);
    if (!statement) {
        const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                          nullptr);
        if (rc != SQLITE_OK)
            return lastError(rc);
        m_statements.insert(QByteArray(sql), statement);
    }
    // Placeholders are counted on the statement itself, so a call with too few or too many
    // arguments fails with SQLITE_RANGE before anything runs.
    if (sqlite3_bind_parameter_count(statement) != int(args.size()))
        return DbError{SQLITE_RANGE, QStringLiteral("wrong number of parameters")};

    int index = 1;
    for (const SqlValue &arg : args) {
        int rc = SQLITE_OK;
        if (const auto *number = std::get_if<qint64>(&arg)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto *text = std::get_if<QString>(&arg)) {
            const QByteArray utf8 = text->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes. This is needed because utf8 is
            // destroyed at the end of this iteration.
            rc = sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK) {
            const DbError error = lastError(rc);
            sqlite3_clear_bindings(statement);
            return error;
        }
        ++index;
    }
    return statement;
}

DbResult<void> SqliteConnection::query(const char *sql, std::initializer_list<SqlValue> args,
                                       const std::function<bool(SqlRow &)> &onRow)
{
    const DbResult<sqlite3_stmt *> prepared = prepare(sql, args);
    if (!prepared.ok())
        return prepared.error();
    sqlite3_stmt *statement = prepared.value();
    // This is declared right after prepare so that the statement is reset on every return below,
    // including an early stop by onRow.
    const StatementReset reset(statement);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            return DbResult<void>::success();
        if (rc != SQLITE_ROW)
            return lastError(rc);
        SqlRow row(statement);
        // When onRow returns false, reading stops and the call still counts as a success. Any rows
        // left unread are dropped by the reset.
        if (!onRow(row))
            return DbResult<void>::success();
    }
}

DbResult<void> SqliteConnection::execute(const char *sql, std::initializer_list<SqlValue> args)
{
    return query(sql, args, [](SqlRow &) { return true; });
}

DbResult<qint64> SqliteConnection::queryInteger(const char *sql)
{
    qint64 value = 0;
    std::optional<DbError> rowError;
    // Only the first row is read. When there is no row, the 0 set above is kept; a NULL or text
    // value in the first column gives a mismatch error.
    const DbResult<void> done = query(sql, {}, [&](SqlRow &row) {
        const int type = sqlite3_column_type(row.statement(), 0);
        if (type == SQLITE_INTEGER)
            value = sqlite3_column_int64(row.statement(), 0);
        else
            rowError = DbError{SQLITE_MISMATCH, QStringLiteral("not an integer")};
        return false;
    });
    if (!done.ok())
        return done.error();
    if (rowError)
        return *rowError;
    return value;
}
