#pragma once

#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>

#include <nlohmann/json.hpp>

// Runs tests/fake_service/socket_server.py (a python-socketio service on 127.0.0.1, free port) for
// the lifetime of the object and drives its control routes.
class SocketTestServer
{
public:
    using Json = nlohmann::json;

    // Ping interval and time-out in seconds, as the server announces them.
    explicit SocketTestServer(double pingInterval = 25.0, double pingTimeout = 20.0);
    ~SocketTestServer();
    SocketTestServer(const SocketTestServer &) = delete;
    SocketTestServer &operator=(const SocketTestServer &) = delete;

    // Starts the server and waits until it accepts connections; false (see error()) on failure.
    bool start();
    void stop();
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

    // http://127.0.0.1:<port><suffix>, e.g. suffix "/qr" for that namespace.
    QString address(const QString &suffix = QString()) const;

    // Control routes; a null Json when the call failed.
    Json get(const QString &route);
    Json post(const QString &route, const Json &body = Json::object());

    // Shortcuts over the control routes.
    Json events() { return get(QStringLiteral("log")).value("events", Json::array()); }
    Json eventsOfType(const std::string &type);
    // The events of one type that one client (by Socket.IO sid) caused.
    Json eventsOf(const std::string &type, const QString &sid);
    bool hasEvent(const std::string &type, const std::string &sid);
    Json connectedSids() { return get(QStringLiteral("state")).value("clients", Json::array()); }
    int pongsOf(const QString &sid);
    Json rawConnections()
    {
        return get(QStringLiteral("raw_log")).value("connections", Json::array());
    }

private:
    Json call(const QString &route, const QByteArray *body);

    double m_pingInterval;
    double m_pingTimeout;
    QProcess m_process;
    QNetworkAccessManager m_nam;
    quint16 m_port = 0;
    QString m_error;
};
