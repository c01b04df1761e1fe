#pragma once

#include "data/local/database/db_result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// A statement parameter: NULL, an integer or a text. Every outside value reaches SQLite bound,
// never spliced into the statement text.
using SqlValue = std::variant<std::monostate, qint64, QString>;

inline SqlValue sqlValue(const std::optional<qint64> &value)
{
    return value ? SqlValue(*value) : SqlValue();
}

// One result row, read column by column by name. A column that is missing or holds a value of
// another type than the one asked for fails the row; the first failure is kept.
class SqlRow
{
public:
    explicit SqlRow(sqlite3_stmt *statement) : m_statement(statement) {}

    qint64 integer(const char *column);
    std::optional<qint64> optionalInteger(const char *column);
    QString text(const char *column);
    bool boolean(const char *column) { return integer(column) != 0; }

    const std::optional<DbError> &error() const { return m_error; }
    sqlite3_stmt *statement() const { return m_statement; }

private:
    int columnIndex(const char *column);
    void fail(const char *column, const char *what);

    sqlite3_stmt *m_statement;
    std::optional<DbError> m_error;
};

// The one open SQLite connection. Used only on the database worker's thread. Prepared
// statements are kept for the life of the connection.
class SqliteConnection
{
public:
    static DbResult<std::unique_ptr<SqliteConnection>> open(const QString &path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Runs statement text without parameters (pragmas, schema).
    DbResult<void> exec(const char *sql);
    // The first column of the first row as an integer (0 when there is no row).
    DbResult<qint64> queryInteger(const char *sql);
    DbResult<void> execute(const char *sql, std::initializer_list<SqlValue> args);
    // Calls onRow for each row until it returns false.
    DbResult<void> query(const char *sql, std::initializer_list<SqlValue> args,
                         const std::function<bool(SqlRow &)> &onRow);

    template <typename R, typename Reader>
    DbResult<std::optional<R>> queryOne(const char *sql, std::initializer_list<SqlValue> args,
                                        Reader read)
    {
        std::optional<R> found;
        std::optional<DbError> rowError;
        const DbResult<void> done = query(sql, args, [&](SqlRow &row) {
            R record = read(row);
            if (row.error())
                rowError = row.error();
            else
                found = std::move(record);
            return false;
        });
        if (!done.ok())
            return done.error();
        if (rowError)
            return *rowError;
        return found;
    }

    template <typename R, typename Reader>
    DbResult<QList<R>> queryAll(const char *sql, std::initializer_list<SqlValue> args, Reader read)
    {
        QList<R> rows;
        std::optional<DbError> rowError;
        const DbResult<void> done = query(sql, args, [&](SqlRow &row) {
            R record = read(row);
            if (row.error()) {
                rowError = row.error();
                return false;
            }
            rows.append(std::move(record));
            return true;
        });
        if (!done.ok())
            return done.error();
        if (rowError)
            return *rowError;
        return rows;
    }

    sqlite3 *handle() const { return m_db; }

private:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) {}
    DbResult<sqlite3_stmt *> prepare(const char *sql, std::initializer_list<SqlValue> args);
    DbError lastError(int code) const;

    sqlite3 *m_db;
    QHash<QByteArray, sqlite3_stmt *> m_statements;
};
