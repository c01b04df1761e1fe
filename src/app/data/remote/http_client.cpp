#include "data/remote/http_client.h"

#include "data/local/temp_db.h"
#include "utils/certificate_pin.h"
#include "utils/connection_checker.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QUrl>

namespace {

const char *const kRefusedProperty = "zelmoraRefused";

QString cancelledMessage() { return QStringLiteral("The request was cancelled"); }
QString timeoutMessage() { return QStringLiteral("The connection timed out"); }
QString refusedMessage() { return QStringLiteral("The server certificate was refused"); }
QString tooLargeMessage() { return QStringLiteral("The server's answer is too large"); }
QString tooDeepMessage() { return QStringLiteral("The server's answer is nested too deeply"); }

// Quotes and line breaks would end the header value early.
QByteArray dispositionValue(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

QSslCertificate peerCertificate(QNetworkReply *reply, const QList<QSslError> &errors)
{
    const QSslCertificate fromConfig = reply->sslConfiguration().peerCertificate();
    if (!fromConfig.isNull())
        return fromConfig;
    for (const QSslError &error : errors) {
        if (!error.certificate().isNull())
            return error.certificate();
    }
    return QSslCertificate();
}

// Network-layer failures (no answer at all, or an answer cut short) carry no usable response.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::OperationCanceledError || (error > 0 && error < 200);
}

} // namespace

QString encodeQuery(const QueryParameters &query)
{
    QStringList pairs;
    pairs.reserve(query.size());
    for (const auto &[key, value] : query) {
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
                     + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    return pairs.join(QLatin1Char('&'));
}

HttpClient::HttpClient(HttpClientOptions options)
    : m_options(std::move(options))
    , m_manager(new QNetworkAccessManager)
{
    if (!m_options.apiClient)
        return;
    // Every API request carries the account's token: never let a redirect take it to another origin.
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    const QString apiHost = m_options.apiHost;
    const QString pin = m_options.pin;
    // Only certificates that fail normal validation reach this; the pin may accept them for the
    // API host alone.
    QObject::connect(m_manager.get(), &QNetworkAccessManager::sslErrors, m_manager.get(),
                     [apiHost, pin](QNetworkReply *reply, const QList<QSslError> &errors) {
                         const QSslCertificate certificate = peerCertificate(reply, errors);
                         if (CertificatePin::accepts(reply->url().host(), apiHost, certificate, pin))
                             reply->ignoreSslErrors(errors);
                     });
    // Checked again once the session is up, whatever way it was set up (a resumed session or a
    // redirect may skip sslErrors): a certificate that does not validate on its own must still
    // pass the pin for the host actually reached.
    QObject::connect(m_manager.get(), &QNetworkAccessManager::encrypted, m_manager.get(),
                     [apiHost, pin](QNetworkReply *reply) {
                         const QList<QSslCertificate> chain = reply->sslConfiguration().peerCertificateChain();
                         const QString host = reply->url().host();
                         if (chain.isEmpty()) {
                             reply->setProperty(kRefusedProperty, true);
                             reply->abort();
                             return;
                         }
                         if (QSslCertificate::verify(chain, host).isEmpty())
                             return;
                         if (!CertificatePin::accepts(host, apiHost, chain.first(), pin)) {
                             reply->setProperty(kRefusedProperty, true);
                             reply->abort();
                         }
                     });
}

HttpClient::~HttpClient() = default;

void HttpClient::DeleteLater::operator()(QNetworkAccessManager *manager) const
{
    manager->deleteLater();
}

QString HttpClient::joinedAddress(const QString &path) const
{
    QString joined = m_options.baseUrl + path;
    if (!m_options.apiClient)
        return joined;
    const qsizetype schemeEnd = joined.indexOf(QStringLiteral("://"));
    const qsizetype from = schemeEnd < 0 ? 0 : schemeEnd + 3;
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    return joined.left(from) + joined.mid(from).replace(slashes, QStringLiteral("/"));
}

QCoro::Task<HttpResult> HttpClient::send(HttpRequest request)
{
    if (m_options.apiClient) {
        const ConnectionStatus status = co_await ConnectionChecker::isConnect();
        if (!status.isOk()) {
            HttpResponse gateResponse{std::nullopt, ResponseBody::fromText(status.message())};
            co_return HttpResult{std::nullopt, HttpError{status.message(), std::move(gateResponse)}};
        }
    }
    if (request.cancelToken && request.cancelToken->isCancelled())
        co_return HttpResult{std::nullopt, HttpError{cancelledMessage(), std::nullopt}};

    QUrl url(joinedAddress(request.path));
    if (!request.query.isEmpty()) {
        const QString extra = encodeQuery(request.query);
        url.setQuery(url.hasQuery() ? url.query(QUrl::FullyEncoded) + QLatin1Char('&') + extra : extra,
                     QUrl::StrictMode);
    }

    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(int(m_options.timeout.count()));
    bool hasAuthorization = false;
    for (const auto &[name, value] : request.headers) {
        hasAuthorization = hasAuthorization || name.compare("Authorization", Qt::CaseInsensitive) == 0;
        networkRequest.setRawHeader(name, value);
    }
    if (m_options.apiClient && !hasAuthorization) {
        networkRequest.setRawHeader("ZELMORA-API-KEY", "Bearer " + TempDb::apiKey.toUtf8());
        networkRequest.setRawHeader("ZELMORA-DESKTOP", "macOS");
    }

    QNetworkReply *reply = nullptr;
    if (request.form) {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const FormField &field : *request.form) {
            QHttpPart part;
            QByteArray disposition = "form-data; name=\"" + dispositionValue(field.name) + '"';
            if (const auto *file = std::get_if<FilePart>(&field.value)) {
                auto *device = new QFile(file->path, multipart);
                if (!device->open(QIODevice::ReadOnly)) {
                    delete multipart;
                    co_return HttpResult{std::nullopt,
                                         HttpError{QStringLiteral("Cannot read file %1").arg(file->path), std::nullopt}};
                }
                const QString fileName = file->fileName.isEmpty() ? QFileInfo(file->path).fileName() : file->fileName;
                disposition += "; filename=\"" + dispositionValue(fileName) + '"';
                part.setHeader(QNetworkRequest::ContentTypeHeader,
                               file->contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                           : file->contentType);
                part.setBodyDevice(device);
            } else {
                const auto *text = std::get_if<QString>(&field.value);
                part.setBody(text ? text->toUtf8() : QByteArray());
            }
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            multipart->append(part);
        }
        reply = m_manager->sendCustomRequest(networkRequest, request.method, multipart);
        multipart->setParent(reply);
    } else if (request.jsonBody) {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QByteArray bytes = QByteArray::fromStdString(request.jsonBody->dump());
        reply = m_manager->sendCustomRequest(networkRequest, request.method, bytes);
    } else if (request.method == "GET") {
        reply = m_manager->get(networkRequest);
    } else {
        reply = m_manager->sendCustomRequest(networkRequest, request.method, QByteArray());
    }

    // Drain as data arrives so the bounded read buffer never stalls the transfer.
    reply->setReadBufferSize(kReadBufferSize);
    auto received = std::make_shared<QByteArray>();
    bool tooLarge = false;
    auto refuseIfTooLarge = [reply, received, &tooLarge] {
        if (received->size() <= kMaxBodySize
            && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() <= kMaxBodySize)
            return;
        tooLarge = true;
        received->clear();
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, refuseIfTooLarge);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received, refuseIfTooLarge] {
        received->append(reply->readAll());
        refuseIfTooLarge();
    });
    bool cancelled = false;
    QMetaObject::Connection cancelConnection;
    if (request.cancelToken) {
        cancelConnection = QObject::connect(request.cancelToken.get(), &CancelToken::cancelled, reply,
                                            [reply, &cancelled] {
                                                cancelled = true;
                                                reply->abort();
                                            });
    }

    co_await reply;

    QObject::disconnect(cancelConnection);
    if (reply->isOpen())
        received->append(reply->readAll());
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool refused = reply->property(kRefusedProperty).toBool();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QString errorString = reply->errorString();
    reply->deleteLater();

    if (cancelled)
        co_return HttpResult{std::nullopt, HttpError{cancelledMessage(), std::nullopt}};
    if (tooLarge)
        co_return HttpResult{std::nullopt, HttpError{tooLargeMessage(), std::nullopt}};
    if (refused)
        co_return HttpResult{std::nullopt, HttpError{refusedMessage(), std::nullopt}};
    if (error == QNetworkReply::OperationCanceledError)
        co_return HttpResult{std::nullopt, HttpError{timeoutMessage(), std::nullopt}};
    if (isTransportError(error) || !statusAttribute.isValid())
        co_return HttpResult{std::nullopt, HttpError{errorString, std::nullopt}};

    if (isRefusedJsonBody(contentType, *received))
        co_return HttpResult{std::nullopt, HttpError{tooDeepMessage(), std::nullopt}};
    HttpResponse response{statusAttribute.toInt(), decodeBody(contentType, *received)};
    if (*response.statusCode < 200 || *response.statusCode > 299)
        co_return HttpResult{std::nullopt, HttpError{errorString, std::move(response)}};
    if (error != QNetworkReply::NoError)
        co_return HttpResult{std::nullopt, HttpError{errorString, std::nullopt}};
    co_return HttpResult{std::move(response), std::nullopt};
}
