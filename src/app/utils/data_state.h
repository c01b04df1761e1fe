#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Result of every repository operation that calls the API. DataSuccess and DataError add no
// fields, so either may be returned (and sliced) as a DataState. The payload-less form is
// DataState<> (std::monostate).
template<typename T = std::monostate>
class DataState
{
public:
    // An error without message; only for holders that need a default value (waiting helpers).
    DataState() = default;

    QString message;
    std::optional<T> data;

    bool isSuccess() const { return m_success; }
    bool isError() const { return !m_success; }

protected:
    DataState(bool success, QString msg, std::optional<T> payload)
        : message(std::move(msg))
        , data(std::move(payload))
        , m_success(success)
    {
    }

private:
    bool m_success = false;
};

template<typename T = std::monostate>
class DataSuccess : public DataState<T>
{
public:
    explicit DataSuccess(std::optional<T> payload = std::nullopt, QString msg = {})
        : DataState<T>(true, std::move(msg), std::move(payload))
    {
    }
};

template<typename T = std::monostate>
class DataError : public DataState<T>
{
public:
    explicit DataError(QString msg)
        : DataState<T>(false, std::move(msg), std::nullopt)
    {
    }
};
