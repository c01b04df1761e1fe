#include "data/remote/http_client.h"

#include "data/local/temp_db.h"
#include "utils/certificate_pin.h"
#include "utils/chain_validation.h"
#include "utils/connection_checker.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

const char *const kRefusedProperty = "zelmoraRefused";

QString cancelledMessage() { return QStringLiteral("The request was cancelled"); }
QString droppedMessage() { return QStringLiteral("The connection was closed before the answer arrived"); }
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

// A request body that can be read through once. When the connection drops before the answer, Qt's
// HTTP layer rewinds the body and sends the request again by itself; refusing the rewind turns that
// into the call's failure, so a write reaches the service at most once per call. Not a QBuffer:
// Qt reads a QBuffer's bytes directly and would rewind them without asking.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }
    bool seek(qint64 position) override
    {
        // Forward only: going back means reading the body out a second time.
        return position >= pos() && QIODevice::seek(position);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
};

// The multipart form body and its content type. Files are read whole: the body must be complete
// before it is sent, so that it is sent once.
struct EncodedForm
{
    QByteArray contentType;
    QByteArray body;
    QString error;
};

EncodedForm encodeForm(const FormData &form)
{
    const QByteArray boundary = "zelmora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    EncodedForm encoded;
    encoded.contentType = "multipart/form-data; boundary=\"" + boundary + '"';
    for (const FormField &field : form) {
        QByteArray headers = "Content-Disposition: form-data; name=\"" + dispositionValue(field.name) + '"';
        QByteArray content;
        if (const auto *file = std::get_if<FilePart>(&field.value)) {
            QFile device(file->path);
            if (!device.open(QIODevice::ReadOnly)) {
                encoded.error = QStringLiteral("Cannot read file %1").arg(file->path);
                return encoded;
            }
            content = device.readAll();
            if (device.error() != QFileDevice::NoError) {
                encoded.error = QStringLiteral("Cannot read file %1").arg(file->path);
                return encoded;
            }
            const QString fileName = file->fileName.isEmpty() ? QFileInfo(file->path).fileName() : file->fileName;
            headers += "; filename=\"" + dispositionValue(fileName) + '"';
            QByteArray type = file->contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                          : file->contentType.toUtf8();
            // A line break would start a header of the caller's making.
            type.replace('\r', "").replace('\n', "");
            headers += "\r\nContent-Type: " + type;
        } else if (const auto *text = std::get_if<QString>(&field.value)) {
            content = text->toUtf8();
        }
        encoded.body += "--" + boundary + "\r\n" + headers + "\r\n\r\n" + content + "\r\n";
    }
    encoded.body += "--" + boundary + "--\r\n";
    return encoded;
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
                         // Either suffices; the pin is a hash, the platform's check reads every
                         // system root the first time, so the pin is asked first.
                         if (CertificatePin::accepts(host, apiHost, chain.first(), pin))
                             return;
                         if (!ChainValidation::shared().validates(chain, host)) {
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
            co_return HttpResult{std::nullopt, HttpError{status.message(), std::move(gateResponse), true}};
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
        networkRequest.setRawHeader("ZELMORA-API-KEY", "Bearer " + m_options.tempDb->apiKey.toUtf8());
        networkRequest.setRawHeader("ZELMORA-DESKTOP", "macOS");
    }

    QNetworkReply *reply = nullptr;
    if (request.method == "GET" && !request.form && !request.jsonBody) {
        reply = m_manager->get(networkRequest);
    } else {
        // Every other method may change something on the service: its body goes out once (see
        // OneShotBody); a request without a body sends an empty one.
        QByteArray body;
        if (request.form) {
            EncodedForm encoded = encodeForm(*request.form);
            if (!encoded.error.isEmpty())
                co_return HttpResult{std::nullopt, HttpError{encoded.error, std::nullopt}};
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(encoded.contentType));
            body = std::move(encoded.body);
        } else if (request.jsonBody) {
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            body = QByteArray::fromStdString(request.jsonBody->dump());
        }
        auto *device = new OneShotBody(std::move(body), nullptr);
        reply = m_manager->sendCustomRequest(networkRequest, request.method, device);
        device->setParent(reply);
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
    // Only a refused rewind of the body (see OneShotBody) gives this: the connection dropped first.
    if (error == QNetworkReply::ContentReSendError)
        co_return HttpResult{std::nullopt, HttpError{droppedMessage(), std::nullopt}};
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
