#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

// Runs tests/fake_service/media_server.py on loopback (plain HTTP and HTTPS on free ports) and
// scripts it per path. See the script's header for the route options.
class MediaServer
{
public:
    MediaServer();
    ~MediaServer();

    bool start();
    QString errorString() const { return m_error; }

    QUrl url(const QString &path, bool tls = false) const;
    // The server's self-signed certificate as the only trusted CA.
    QSslConfiguration sslConfiguration() const;
    QString caFile() const { return m_caFile; }

    // Serves `file` at `path` with the given options (replaces earlier ones).
    void route(const QString &path, const QString &file, QJsonObject options = {});
    // Options applied to the next request of `path` only.
    void next(const QString &path, QJsonObject options);
    // Requests seen so far: {"path","range","if_range","status"} each.
    QJsonArray log();
    void clearLog();

private:
    QString command(const QJsonObject &cmd);

    QProcess m_process;
    QString m_error;
    QString m_caFile;
    int m_httpPort = 0;
    int m_httpsPort = 0;
};
