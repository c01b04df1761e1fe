#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

// tests/utils/update_server.py on a free loopback port: installer files, slow and failing answers for
// the self-update tests, over HTTPS with a certificate of its own.
class UpdateServer
{
public:
    UpdateServer() = default;
    UpdateServer(const UpdateServer &) = delete;
    UpdateServer &operator=(const UpdateServer &) = delete;
    ~UpdateServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // False when the server did not come up.
    bool start()
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/utils/update_server.py")});
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(10000))
            return false;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QJsonObject info = QJsonDocument::fromJson(m_process.readLine()).object();
        const int port = info.value(QStringLiteral("port")).toInt();
        m_certificate = QSslCertificate(info.value(QStringLiteral("cert_pem")).toString().toLatin1());
        if (port <= 0 || m_certificate.isNull())
            return false;
        m_base = QStringLiteral("https://127.0.0.1:") + QString::number(port);
        return true;
    }

    // Lets this test process validate the server's certificate the normal way, as if a certificate
    // authority had issued it. Nothing else is relaxed.
    void trustInThisProcess() const
    {
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(m_certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    // The certificate as PEM, for a program started by a test to trust (ZELMORA_EXTRA_CA_CERTS).
    QByteArray certificatePem() const { return m_certificate.toPem(); }

    // "https://127.0.0.1:<port>"
    QString base() const { return m_base; }

private:
    QProcess m_process;
    QString m_base;
    QSslCertificate m_certificate;
};
