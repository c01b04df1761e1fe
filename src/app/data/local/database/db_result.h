#pragma once

#include <QString>

#include <optional>
#include <utility>

// What a failed statement reports: SQLite's extended result code and its message.
struct DbError
{
    int code = 0;
    QString message;
};

inline const DbError &noError()
{
    static const DbError none;
    return none;
}

// The outcome of one database operation, handed back to the awaiting caller instead of an
// exception. A default-constructed result is a failure, so a result that was never filled in
// can not pass for a success.
template <typename T>
class DbResult
{
public:
    DbResult() : m_error(DbError{-1, QStringLiteral("no result")}) {}
    DbResult(T value) : m_value(std::move(value)) {}
    DbResult(DbError error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    // An empty error for a success.
    const DbError &error() const { return m_error ? *m_error : noError(); }

    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }

private:
    std::optional<T> m_value;
    std::optional<DbError> m_error;
};

template <>
class DbResult<void>
{
public:
    DbResult() : m_error(DbError{-1, QStringLiteral("no result")}) {}
    DbResult(DbError error) : m_error(std::move(error)) {}
    static DbResult success()
    {
        DbResult result;
        result.m_error.reset();
        return result;
    }

    bool ok() const { return !m_error.has_value(); }
    // An empty error for a success.
    const DbError &error() const { return m_error ? *m_error : noError(); }

private:
    std::optional<DbError> m_error;
};
