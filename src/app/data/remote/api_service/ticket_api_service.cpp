/*
 * Builds the support requests on BaseApiService, putting the kind and ids into the path through
 * pathSegment so that a value cannot add or leave path segments. Created-ticket ids come back in
 * several shapes, and the helpers here reduce a number or a decimal text to a qint64. They give
 * none when the value has no whole number that fits.
 */
#include "data/remote/api_service/ticket_api_service.h"

#include "data/remote/api_service/path_segment.h"
#include "data/remote/model/json_reader.h"

#include <cmath>
#include <limits>

namespace {

template<typename R>
QList<R> readList(const nlohmann::json &json)
{
    return json_reader::arrayOf<R>(json, "result");
}

TicketDetails readDetails(const nlohmann::json &json)
{
    return TicketDetails::fromJson(json);
}

// Truncates toward zero: 42.9 gives 42 and -3.7 gives -3, while NaN and infinities give none.
std::optional<qint64> wholePart(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // Outside what a qint64 holds there is no id to give.
    if (whole < -9.2e18 || whole > 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

// Surrounding spaces are dropped before parsing, so " 17 " gives 17, while "17.5" or "abc" fail
// toLongLong and give none.
std::optional<qint64> parseWhole(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Unsigned JSON numbers above the qint64 maximum, such as 18446744073709551615, give none. Signed
// integers pass as they are, floats go through wholePart, and anything that is not a number gives
// none.
std::optional<qint64> numberOrText(const nlohmann::json &value)
{
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(n);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float())
        return wholePart(value.get<double>());
    return std::nullopt;
}

} // namespace

QCoro::Task<ApiResponse<QList<Ticket>>> TicketApiService::getTickets(QString kind) const
{
    // Kind "ticket" gives "/ticket/list". A kind holding "/" is percent-encoded and stays one
    // segment.
    return get(QLatin1Char('/') + pathSegment(kind) + QStringLiteral("/list"), &readList<Ticket>);
}

QCoro::Task<ApiResponse<TicketDetails>> TicketApiService::getTicketDetails(QString kind, qint64 ticketId) const
{
    // Kind "report" and id 5 give "/report/5".
    return get(QLatin1Char('/') + pathSegment(kind) + QLatin1Char('/') + pathSegment(ticketId), &readDetails);
}

QCoro::Task<ApiResponse<std::monostate>> TicketApiService::replyTicket(QString kind, qint64 ticketId,
                                                                      QString content) const
{
    FormData form{{QStringLiteral("content"), std::move(content)}};
    // Kind "report" and id 5 give "/report/5/reply".
    return post(QLatin1Char('/') + pathSegment(kind) + QLatin1Char('/') + pathSegment(ticketId)
                    + QStringLiteral("/reply"),
                &ignoreResult, std::move(form));
}

QCoro::Task<ApiResponse<std::optional<qint64>>> TicketApiService::addTicket(QString title, int departmentId,
                                                                           QString content) const
{
    FormData form{
        {QStringLiteral("title"), std::move(title)},
        {QStringLiteral("department"), QString::number(departmentId)},
        {QStringLiteral("content"), std::move(content)},
    };
    // Unlike the other operations, this one has a fixed "/ticket" prefix and takes no kind.
    return post(QStringLiteral("/ticket/create"), &TicketApiService::_parseCreatedTicketId, std::move(form));
}

QCoro::Task<ApiResponse<QList<Department>>> TicketApiService::getDepartments() const
{
    return get(QStringLiteral("/ticket/departments"), &readList<Department>);
}

std::optional<qint64> TicketApiService::_parseCreatedTicketId(const nlohmann::json &result)
{
    // A null result never reaches here through ApiResponse::fromJson, but a direct call with null
    // still answers none.
    if (result.is_null())
        return std::nullopt;
    if (result.is_number())
        return numberOrText(result);
    if (result.is_string())
        return parseWhole(QString::fromStdString(result.get<std::string>()));
    if (result.is_object()) {
        const nlohmann::json *value = nullptr;
        // Keys are tried in this order and the first present one is used, so {"ID": 3, "id": 4}
        // gives 3.
        for (const char *key : {"ID", "id", "ticket_id"}) {
            value = json_reader::find(result, key);
            if (value)
                break;
        }
        if (!value)
            return std::nullopt;
        if (value->is_number())
            return numberOrText(*value);
        // A present value that is not a number is turned to text by json_reader::textForm and
        // parsed as a decimal whole number.
        return parseWhole(json_reader::textForm(*value));
    }
    // Booleans and arrays give none.
    return std::nullopt;
}
