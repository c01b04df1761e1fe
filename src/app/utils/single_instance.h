#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

// Keeps one running application per user. The first process listens on a local socket; a later
// process hands its command-line link to it and exits. Only peers of the same user are heard.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // serverName: a socket path or a bare name; defaults to defaultServerName().
    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "$XDG_RUNTIME_DIR/zelmora.sock" when that folder is usable, else a name holding the user id.
    static QString defaultServerName();

    // The process's listening instance, set once claimOrForward() made this process the first one.
    static SingleInstance *primary();

    // Hands `link` (may be empty: just "another start") to a running instance and returns true: the
    // caller should then exit with status 0. Otherwise this process becomes the listening one and
    // false is returned (also when listening is impossible: the application then runs alone).
    bool claimOrForward(const QString &link);

    bool isListening() const { return m_server.isListening(); }
    QString serverName() const { return m_serverName; }

    // Links that arrived while nobody was connected to linkReceived; handed over once.
    QStringList takePending();

    // Sends one link to the instance listening on `serverName`; false when none answers.
    static bool forward(const QString &serverName, const QString &link, int timeoutMs = 2000);

Q_SIGNALS:
    // A later process started with `link` (empty when it had none).
    void linkReceived(const QString &link);

private:
    bool listen();
    void onNewConnection();
    void deliver(const QString &link);

    QString m_serverName;
    QLocalServer m_server;
    QStringList m_pending;
};
