#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

// An OAuth provider's token endpoint on loopback: answers every request with the answer set here and
// keeps the last form it got.
class FakeTokenServer : public QObject
{
public:
    FakeTokenServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(m_server.serverPort())); }
    QUrlQuery lastForm;
    int requests = 0;
    // The answer to give: status line, content type and body.
    QByteArray status = "200 OK";
    QByteArray contentType = "application/json";
    QByteArray body = R"({"access_token":"at-1","id_token":"id-1","refresh_token":"rt-1",)"
                      R"("expires_in":3600,"token_type":"Bearer"})";

private:
    void onData(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = m_buffer.left(end).toLower();
        const int at = head.indexOf("content-length:");
        const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        if (m_buffer.size() < end + 4 + length)
            return;
        lastForm = QUrlQuery(QString::fromUtf8(m_buffer.mid(end + 4, length)));
        m_buffer.clear();
        ++requests;
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + contentType
                      + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                      + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_buffer;
};

// What the browser does once the provider answered: follows the redirect back to the sign-in's
// loopback listener with that query.
inline QNetworkReply *callListener(const QUrl &redirect, const QUrlQuery &query)
{
    QUrl back = redirect;
    back.setQuery(query);
    auto *network = new QNetworkAccessManager;
    QNetworkReply *reply = network->get(QNetworkRequest(back));
    QObject::connect(reply, &QNetworkReply::finished, network, &QObject::deleteLater);
    return reply;
}
