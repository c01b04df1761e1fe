/*
 * Runs a Python socket server script as a child process and drives it over plain HTTP control
 * routes. start() launches the script with the ping settings and waits for its first output line,
 * a JSON object carrying the port. address() and every control call build their URLs from that
 * port, so they need a successful start() first. Each control call blocks in a local event loop
 * for up to ten seconds and answers a null Json on any failure. The event and client helpers
 * filter what the "log" and "state" routes return.
 */
#include "support/socket_test_server.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

SocketTestServer::SocketTestServer(double pingInterval, double pingTimeout)
    : m_pingInterval(pingInterval), m_pingTimeout(pingTimeout)
{
    m_nam.setProxy(QNetworkProxy::NoProxy);
}

SocketTestServer::~SocketTestServer()
{
    stop();
}

bool SocketTestServer::start()
{
    const QString script = QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/socket_server.py");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {script, QStringLiteral("--ping-interval"), QString::number(m_pingInterval),
                     QStringLiteral("--ping-timeout"), QString::number(m_pingTimeout)});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start the socket server: ") + m_process.errorString();
        return false;
    }
    // Polls in 100 ms steps for up to 20 s, and gives up early if the process exits.
    const QDeadlineTimer deadline(20000);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("the socket server did not report its port");
            stop();
            return false;
        }
        m_process.waitForReadyRead(100);
    }
    // Parsing without exceptions: a bad line gives a discarded value, which the next check rejects
    // just like a missing or non-unsigned port.
    const Json ready = Json::parse(m_process.readLine().toStdString(), nullptr, false);
    if (!ready.is_object() || !ready.contains("port") || !ready["port"].is_number_unsigned()) {
        m_error = QStringLiteral("unexpected first line from the socket server");
        stop();
        return false;
    }
    m_port = ready["port"].get<quint16>();
    return true;
}

void SocketTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the server exits when its stdin closes
    // Killed only if it has not ended within five seconds of its stdin closing.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString SocketTestServer::address(const QString &suffix) const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port) + suffix;
}

SocketTestServer::Json SocketTestServer::get(const QString &route)
{
    return call(route, nullptr);
}

SocketTestServer::Json SocketTestServer::post(const QString &route, const Json &body)
{
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    return call(route, &bytes);
}

SocketTestServer::Json SocketTestServer::call(const QString &route, const QByteArray *body)
{
    QNetworkRequest request(QUrl(address(QStringLiteral("/control/") + route)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = body ? m_nam.post(request, *body) : m_nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // After ten seconds the timer ends the wait, and a reply that is still unfinished then gives a
    // null Json.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Json result;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        result = Json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    // An HTTP error, a timeout and a body that is not JSON all answer a null Json, so callers
    // cannot tell them apart.
    return result.is_discarded() ? Json() : result;
}

SocketTestServer::Json SocketTestServer::eventsOfType(const std::string &type)
{
    Json out = Json::array();
    for (const Json &event : events()) {
        // An event with no type field falls back to an empty string, so it matches only an empty
        // type.
        if (event.value("type", std::string()) == type)
            out.push_back(event);
    }
    return out;
}

int SocketTestServer::pongsOf(const QString &sid)
{
    const Json pongs = get(QStringLiteral("state")).value("pongs", Json::object());
    // A client with no recorded pongs counts 0.
    return pongs.value(sid.toStdString(), 0);
}

bool SocketTestServer::hasEvent(const std::string &type, const std::string &sid)
{
    for (const Json &event : eventsOfType(type)) {
        if (event.value("sid", std::string()) == sid)
            return true;
    }
    return false;
}

SocketTestServer::Json SocketTestServer::eventsOf(const std::string &type, const QString &sid)
{
    Json out = Json::array();
    for (const Json &event : eventsOfType(type)) {
        if (event.value("sid", std::string()) == sid.toStdString())
            out.push_back(event);
    }
    return out;
}
