/*
 * media_server.py runs as a child process driven over its standard streams. start() launches it
 * and reads its one READY line, which names the HTTP port, the HTTPS port and the CA file. After
 * that, each scripting call writes one compact JSON command line to the script's input and reads
 * one reply line back. url() and sslConfiguration() rely on the ports and path that start()
 * captured, so they are meaningful only after it returned true.
 */
#include "support/media_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSslCertificate>

MediaServer::MediaServer() = default;

MediaServer::~MediaServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Closing the script's input comes first. Then terminate, and kill if it has not finished,
        // each followed by a wait of up to 3 s.
        m_process.closeWriteChannel();
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool MediaServer::start()
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments({QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/media_server.py")});
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    // Standard error is kept apart, so this line can only come from standard output. Each wait
    // lasts up to 20 s, and on failure whatever the script wrote to standard error becomes the
    // error text.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(20000)) {
            m_error = QStringLiteral("no ready line: ") + QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    // Example: "READY http=8001 https=8002 ca=/tmp/x/ca.pem" gives ports 8001 and 8002 and that
    // path. The path takes the rest of the line.
    static const QRegularExpression re(QStringLiteral(R"(^READY http=(\d+) https=(\d+) ca=(.+)$)"));
    const auto m = re.match(line);
    if (!m.hasMatch()) {
        m_error = QStringLiteral("unexpected: ") + line;
        return false;
    }
    m_httpPort = m.captured(1).toInt();
    m_httpsPort = m.captured(2).toInt();
    m_caFile = m.captured(3);
    return true;
}

QUrl MediaServer::url(const QString &path, bool tls) const
{
    QUrl u;
    u.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(tls ? m_httpsPort : m_httpPort);
    u.setPath(path);
    return u;
}

QSslConfiguration MediaServer::sslConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromPath(m_caFile));
    return config;
}

// One command gets one reply line. It answers an empty string when no full line arrives within 10
// s.
QString MediaServer::command(const QJsonObject &cmd)
{
    m_process.write(QJsonDocument(cmd).toJson(QJsonDocument::Compact) + '\n');
    m_process.waitForBytesWritten(5000);
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return {};
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void MediaServer::route(const QString &path, const QString &file, QJsonObject options)
{
    // These keys are inserted last, so they replace any "cmd", "path" or "file" the caller put in
    // `options`.
    options.insert(QStringLiteral("cmd"), QStringLiteral("route"));
    options.insert(QStringLiteral("path"), path);
    options.insert(QStringLiteral("file"), file);
    command(options);
}

void MediaServer::next(const QString &path, QJsonObject options)
{
    options.insert(QStringLiteral("cmd"), QStringLiteral("next"));
    options.insert(QStringLiteral("path"), path);
    command(options);
}

QJsonArray MediaServer::log()
{
    // The reply is "LOG " followed by a JSON array. Any other reply, including the empty one after
    // a timeout, gives an empty array.
    const QString reply = command({{QStringLiteral("cmd"), QStringLiteral("log")}});
    if (!reply.startsWith(QLatin1String("LOG ")))
        return {};
    return QJsonDocument::fromJson(reply.mid(4).toUtf8()).array();
}

void MediaServer::clearLog()
{
    command({{QStringLiteral("cmd"), QStringLiteral("clearlog")}});
}
