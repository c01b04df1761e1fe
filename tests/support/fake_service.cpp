/*
 * Runs a Python fake backend as a child process and drives it over HTTP. The constructor starts
 * the script with fixed key, IV and file-id arguments, reads its first stdout line as a JSON
 * object describing its endpoints, and exports the config address and key material to the
 * environment. Every query and scripting call goes through control(), which posts JSON to the
 * server's control_url plus an action name and waits for the answer. The request log is fetched
 * anew on each query, so results reflect the server's state at that moment.
 */
#include "support/fake_service.h"

#include "data/remote/url_helper.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

FakeService::FakeService(const QStringList &extraArguments)
{
    // The script's folder is fixed at build time by a macro.
    const QString script = QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/server.py");
    QStringList arguments{script,
                          QStringLiteral("--aes-key"), QString::fromLatin1(kAesKey),
                          QStringLiteral("--aes-iv"), QString::fromLatin1(kAesIv),
                          QStringLiteral("--file-id"), QString::fromLatin1(kFileId)};
    arguments += extraArguments;
    // Separate channels keep stderr out of the line read below, so the first stdout line is the
    // JSON alone; stderr is kept for the warning when no line comes.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // If the interpreter does not start within 10 s, the constructor returns without setting
    // m_ready or the environment.
    if (!m_process.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(20000);
    // Up to 20 s in all for one whole line; a false waitForReadyRead (timeout or exit) ends the
    // wait early.
    while (!m_process.canReadLine() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    if (!m_process.canReadLine()) {
        qWarning("fake service did not start: %s", m_process.readAllStandardError().constData());
        return;
    }
    m_info = QJsonDocument::fromJson(m_process.readLine()).object();
    // Text that does not parse as a JSON object gives an empty object, so m_ready stays false.
    m_ready = !m_info.isEmpty();
    qputenv("ZELMORA_CONFIG_URL", configUrl().toUtf8());
    qputenv("ZELMORA_CONFIG_FILE_ID", kFileId);
    qputenv("ZELMORA_CONFIG_AES_KEY", kAesKey);
    qputenv("ZELMORA_CONFIG_AES_IV", kAesIv);
}

FakeService::~FakeService()
{
    // Nothing to stop when the start failed or the script already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The script first gets 5 s to exit on terminate(); only then is it killed, with 2 s more to
    // finish.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QJsonValue FakeService::control(const QString &action, const QJsonObject &body) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_info.value(QStringLiteral("control_url")).toString() + QLatin1Char('/') + action));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Goes with this call: a pending static single-shot would outlive it by ten seconds, and the
    // benchmarks count live objects between calls.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(10000);
    // Either the reply's finished signal or the 10 s limit quits the loop.
    if (!reply->isFinished())
        loop.exec();
    // On timeout the reply is aborted and ends in error: a warning is logged and the answer is
    // usually empty, which becomes an empty object below, so requests() then gives an empty array.
    if (!reply->isFinished())
        reply->abort();
    const QByteArray answer = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        qWarning("fake service control %s failed: %s", qPrintable(action), qPrintable(reply->errorString()));
    reply->deleteLater();
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    // An array answer, such as the request log, stays an array; anything else becomes an object,
    // empty when the body was empty or did not parse.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QJsonArray FakeService::requests() const { return control(QStringLiteral("requests")).toArray(); }
QStringList FakeService::pathsAsked(const QString &prefix) const
{
    QStringList out;
    for (const QJsonValue &value : requests()) {
        const QString path = value.toObject().value(QStringLiteral("path")).toString();
        if (path.startsWith(prefix))
            out.append(path);
    }
    return out;
}
QStringList FakeService::queriesAsked(const QString &path) const
{
    QStringList out;
    for (const QJsonValue &value : requests()) {
        const QJsonObject request = value.toObject();
        if (request.value(QStringLiteral("path")).toString() == path)
            out.append(request.value(QStringLiteral("raw_query")).toString());
    }
    return out;
}

// An empty method counts every method: two GETs and one POST to the same path give 3 for "" and 1
// for "POST".
int FakeService::timesAsked(const QString &path, const QString &method) const
{
    int count = 0;
    for (const QJsonValue &value : requests()) {
        const QJsonObject request = value.toObject();
        if (request.value(QStringLiteral("path")).toString() == path
            && (method.isEmpty() || request.value(QStringLiteral("method")).toString() == method))
            ++count;
    }
    return count;
}

QString FakeService::formOf(const QJsonObject &request)
{
    const QJsonObject body = request.value(QStringLiteral("body")).toObject();
    if (!body.contains(QStringLiteral("form")))
        return body.isEmpty() ? QStringLiteral("<none>") : QStringLiteral("<not a form>");
    QStringList fields;
    for (const QJsonValue &field : body.value(QStringLiteral("form")).toArray()) {
        const QJsonObject f = field.toObject();
        fields.append(f.value(QStringLiteral("name")).toString() + QLatin1Char('=') + f.value(QStringLiteral("value")).toString());
    }
    return fields.join(QLatin1Char('|'));
}

// Works on a log fetched once, so several paths can be read from one snapshot; a request without a
// form gives an empty string, and pairs are joined by '&'.
QStringList FakeService::sentForms(const QJsonArray &log, const QString &path)
{
    QStringList out;
    for (const QJsonValue &entry : log) {
        const QJsonObject request = entry.toObject();
        if (request.value(QStringLiteral("path")).toString() != path)
            continue;
        QStringList fields;
        const QJsonArray form = request.value(QStringLiteral("body")).toObject().value(QStringLiteral("form")).toArray();
        for (const QJsonValue &field : form) {
            const QJsonObject f = field.toObject();
            fields.append(f.value(QStringLiteral("name")).toString() + QLatin1Char('=')
                          + f.value(QStringLiteral("value")).toString());
        }
        out.append(fields.join(QLatin1Char('&')));
    }
    return out;
}

void FakeService::clearRequests() { control(QStringLiteral("clear")); }
void FakeService::reset() { control(QStringLiteral("reset")); }

void FakeService::failNext(const QString &operation, QJsonObject failure)
{
    // Taken by value so the operation can be added; it overwrites any operation key the failure
    // already had.
    failure.insert(QStringLiteral("operation"), operation);
    control(QStringLiteral("fail"), failure);
}

void FakeService::answerNext(const QString &operation, const QJsonValue &result, const QString &hold)
{
    // The API's answer envelope: HTTP 200 carrying status true, an empty message and the result. A
    // hold name is added only when given, and release() with that name is what lets it go.
    QJsonObject answer{{QStringLiteral("status"), 200},
                       {QStringLiteral("json"),
                        QJsonObject{{QStringLiteral("status"), true},
                                    {QStringLiteral("message"), QString()},
                                    {QStringLiteral("result"), result}}}};
    if (!hold.isEmpty())
        answer.insert(QStringLiteral("hold"), hold);
    failNext(operation, answer);
}

void FakeService::refuseNext(const QString &operation, const QString &message, const QString &hold)
{
    // The same envelope with status false, the refusal message and a null result.
    QJsonObject answer{{QStringLiteral("status"), 200},
                       {QStringLiteral("json"),
                        QJsonObject{{QStringLiteral("status"), false},
                                    {QStringLiteral("message"), message},
                                    {QStringLiteral("result"), QJsonValue()}}}};
    if (!hold.isEmpty())
        answer.insert(QStringLiteral("hold"), hold);
    failNext(operation, answer);
}

void FakeService::holdNext(const QString &operation, const QString &name)
{
    failNext(operation, {{QStringLiteral("hold"), name}});
}

void FakeService::release(const QString &name) { control(QStringLiteral("release"), {{QStringLiteral("name"), name}}); }

void FakeService::failConfig(QJsonObject failure) { control(QStringLiteral("config_fail"), failure); }

QString FakeService::setConfigPlainText(const QString &plain)
{
    // The server's "text" field for that plain text; an empty string when the call failed.
    return control(QStringLiteral("config_text"), {{QStringLiteral("plain"), plain}})
        .toObject()
        .value(QStringLiteral("text"))
        .toString();
}

void FakeService::setConfigRawText(const QString &text)
{
    control(QStringLiteral("config_text"), {{QStringLiteral("text"), text}});
}

void FakeService::useAsApi() const
{
    // Sets UrlHelper's static base URL and certificate pin, which keep these values after this
    // object is destroyed.
    UrlHelper::baseUrl = baseUrl();
    UrlHelper::certificatePin = pin();
}
