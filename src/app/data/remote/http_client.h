#pragma once

#include "data/remote/response_body.h"
#include "utils/cancel_token.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class TempDb;

struct HttpResponse
{
    std::optional<int> statusCode;
    ResponseBody body;
};

// A failure of the HTTP client itself: no connection, time-out, refused certificate, a status
// outside 200..299 (then `response` holds the answer), a cancelled request, the offline gate.
struct HttpError
{
    QString message; // the client's own description: logged, never shown
    std::optional<HttpResponse> response;
    bool forUser = false; // the message is already the text to show (the connectivity gate's)
};

struct HttpResult
{
    std::optional<HttpResponse> response; // set on success
    std::optional<HttpError> error;       // set on failure

    bool ok() const { return !error.has_value(); }
};

struct FilePart
{
    QString path;
    QString fileName;    // empty: the file's own name
    QString contentType; // empty: application/octet-stream
};

// One field of a multipart form. A value of none is sent as an empty text.
struct FormField
{
    QString name;
    std::variant<std::monostate, QString, FilePart> value;
};

using FormData = QList<FormField>;
using QueryParameters = QList<QPair<QString, QString>>;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method = "GET";
    QString path;
    QueryParameters query;
    HeaderList headers;
    std::optional<nlohmann::json> jsonBody;
    std::optional<FormData> form;
    std::shared_ptr<CancelToken> cancelToken;
};

struct HttpClientOptions
{
    QString baseUrl;
    // The API client: connectivity gate, API headers, pin check and "//" reduction.
    bool apiClient = false;
    QString apiHost;
    QString pin;
    std::chrono::milliseconds timeout{60000};
    // The API client's key is read from it as each request goes out.
    std::shared_ptr<const TempDb> tempDb;
};

// One client, one connection manager: between two clients nothing is shared but the platform's
// remembered verdict on the server's chain (ChainValidation).
class HttpClient
{
public:
    explicit HttpClient(HttpClientOptions options);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const HttpClientOptions &options() const { return m_options; }

    // The address a request for `path` goes to, before the query is added.
    QString joinedAddress(const QString &path) const;

    // Never throws: every failure comes back as HttpResult::error.
    QCoro::Task<HttpResult> send(HttpRequest request);

    static constexpr qint64 kReadBufferSize = 64 * 1024;
    // Far beyond any real answer: a longer one fails as soon as it crosses this, so memory stays bounded.
    static constexpr qint64 kMaxBodySize = 16 * 1024 * 1024;

private:
    // Deleted later: a reply may finish (and resume the awaiting coroutine, which then drops this
    // client) from inside one of its own calls, such as abort().
    struct DeleteLater
    {
        void operator()(QNetworkAccessManager *manager) const;
    };

    HttpClientOptions m_options;
    std::unique_ptr<QNetworkAccessManager, DeleteLater> m_manager;
};

// "a=b&c=d" with keys and values percent-encoded ("+" included, which servers read as a space).
QString encodeQuery(const QueryParameters &query);
