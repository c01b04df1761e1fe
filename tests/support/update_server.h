#pragma once

#include <QProcess>
#include <QString>

// tests/utils/update_server.py on a free loopback port: installer files, slow and failing answers for
// the self-update tests.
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
        const int port = m_process.readLine().trimmed().toInt();
        if (port <= 0)
            return false;
        m_base = QStringLiteral("http://127.0.0.1:") + QString::number(port);
        return true;
    }

    // "http://127.0.0.1:<port>"
    QString base() const { return m_base; }

private:
    QProcess m_process;
    QString m_base;
};
