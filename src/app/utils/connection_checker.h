#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>

// Result of a connectivity query. ConnectionOK and ConnectionError add nothing to the layout, so
// either may be returned as a ConnectionStatus.
class ConnectionStatus
{
public:
    // Connected; only for holders that need a default value.
    ConnectionStatus() = default;

    bool isOk() const { return m_ok; }
    const QString &message() const { return m_message; }

protected:
    ConnectionStatus(bool ok, QString message)
        : m_ok(ok)
        , m_message(std::move(message))
    {
    }

private:
    bool m_ok = true;
    QString m_message;
};

class ConnectionOK : public ConnectionStatus
{
public:
    ConnectionOK()
        : ConnectionStatus(true, {})
    {
    }
};

class ConnectionError : public ConnectionStatus
{
public:
    explicit ConnectionError(QString message)
        : ConnectionStatus(false, std::move(message))
    {
    }
};

class ConnectionChecker
{
public:
    ConnectionChecker() = delete;

    // Asks the platform's connectivity service; with no service available, answers ConnectionOK.
    static QCoro::Task<ConnectionStatus> isConnect();

    // Test seam: true forces "offline", false forces "online", nullopt asks the platform again.
    static void setOfflineOverride(std::optional<bool> offline);

    static QString offlineMessage();
};
