#pragma once

#include "data/remote/network_helper.h"
#include "data/remote/api_response.h"
#include "data/remote/http_client.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include "utils/log.h"

// Generic request operations of the API services. Every operation answers an ApiResponse; no
// exception leaves them. A parser takes the JSON under "result" and returns the payload, throwing
// a std::exception whose what() is the text to show when it cannot read it.
class BaseApiService
{
public:
    explicit BaseApiService(std::shared_ptr<NetworkHelper> networkHelper);

    template<typename Parser>
    using Parsed = std::decay_t<std::invoke_result_t<Parser &, const nlohmann::json &>>;

    template<typename Parser>
    QCoro::Task<ApiResponse<Parsed<Parser>>> get(QString path, Parser parser, QueryParameters queryParameters = {},
                                                 std::shared_ptr<CancelToken> cancelToken = {}) const
    {
        HttpRequest request;
        request.method = "GET";
        request.path = std::move(path);
        request.query = std::move(queryParameters);
        request.cancelToken = std::move(cancelToken);
        // GCC 12 miscompiles some co_await operands nested in larger expressions: keep them alone.
        const Outcome outcome = co_await perform(std::move(request));
        co_return readOutcome(outcome, parser);
    }

    // Multipart form body; no data, no body.
    template<typename Parser>
    QCoro::Task<ApiResponse<Parsed<Parser>>> post(QString path, Parser parser,
                                                  std::optional<FormData> data = std::nullopt) const
    {
        HttpRequest request;
        request.method = "POST";
        request.path = std::move(path);
        request.form = std::move(data);
        const Outcome outcome = co_await perform(std::move(request));
        co_return readOutcome(outcome, parser);
    }

    // JSON body, with the query parameter "_method" = "put".
    template<typename Parser>
    QCoro::Task<ApiResponse<Parsed<Parser>>> put(QString path, Parser parser, nlohmann::json data) const
    {
        HttpRequest request;
        request.method = "PUT";
        request.path = std::move(path);
        request.query = {{QStringLiteral("_method"), QStringLiteral("put")}};
        request.jsonBody = std::move(data);
        const Outcome outcome = co_await perform(std::move(request));
        co_return readOutcome(outcome, parser);
    }

    // The API's "delete" operation (a C++ keyword, hence the name). JSON body when given, and the
    // query parameter "method" = "delete"; callers needing "_method" put it in the body.
    template<typename Parser>
    QCoro::Task<ApiResponse<Parsed<Parser>>> del(QString path, Parser parser,
                                                 std::optional<nlohmann::json> data = std::nullopt) const
    {
        HttpRequest request;
        request.method = "DELETE";
        request.path = std::move(path);
        request.query = {{QStringLiteral("method"), QStringLiteral("delete")}};
        request.jsonBody = std::move(data);
        const Outcome outcome = co_await perform(std::move(request));
        co_return readOutcome(outcome, parser);
    }

    // The envelope reader for an answer the client accepted (or any answer with a status).
    template<typename Parser>
    static ApiResponse<Parsed<Parser>> parseResponse(const HttpResponse &response, Parser &parser)
    {
        using Result = ApiResponse<Parsed<Parser>>;
        if (!response.statusCode)
            return Result::failure(serverErrorText());
        if (*response.statusCode < 400) {
            if (!response.body.isJson() || !response.body.json.is_object())
                return Result::failure(invalidResponseText());
            try {
                return Result::fromJson(response.body.json, parser);
            } catch (const std::exception &e) {
                // The reader's text is for the log; the user is told the answer was not understood.
                qCWarning(lcNetwork).noquote() << "response could not be read:" << QString::fromUtf8(e.what());
                return Result::failure(invalidResponseText());
            } catch (...) {
                qCWarning(lcNetwork) << "response could not be read: exception of unknown type";
                return Result::failure(connectionErrorText());
            }
        }
        return Result::failure(messageFromData(response.body).value_or(serverErrorText()));
    }

    static QString errorMessage(const HttpError &error);
    static QString errorMessage(const std::exception &error);
    static std::optional<QString> messageFromData(const ResponseBody &body);

    static QString serverErrorText();     // "در سرور خطایی رخ داده است"
    static QString invalidResponseText(); // "پاسخ سرور نامعتبر است"
    static QString connectionErrorText(); // "مشکلی در اتصال به سرور رخ داده است"

protected:
    std::shared_ptr<NetworkHelper> m_networkHelper;

private:
    // The response, or the failure's message already turned into the text to show.
    using Outcome = std::variant<HttpResponse, QString>;

    QCoro::Task<Outcome> perform(HttpRequest request) const;

    template<typename Parser>
    static ApiResponse<Parsed<Parser>> readOutcome(const Outcome &outcome, Parser &parser)
    {
        if (const auto *message = std::get_if<QString>(&outcome))
            return ApiResponse<Parsed<Parser>>::failure(*message);
        return parseResponse(std::get<HttpResponse>(outcome), parser);
    }
};
