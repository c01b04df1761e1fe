#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// Starts tests/fake_service/server.py (HTTPS API + plain-HTTP configuration file and control) and
// points the ZELMORA_CONFIG_* environment variables at it. Stops it when destroyed.
class FakeService
{
public:
    static constexpr const char *kAesKey = "k3y-for-tests-only-0123456789abc"; // 32 bytes
    static constexpr const char *kAesIv = "iv-for-tests-016";                  // 16 bytes
    static constexpr const char *kFileId = "TestFileId0123456789abcdefghijklm"; // 33 characters

    explicit FakeService(const QStringList &extraArguments = {});
    ~FakeService();
    FakeService(const FakeService &) = delete;
    FakeService &operator=(const FakeService &) = delete;

    bool isRunning() const { return m_ready; }
    QString baseUrl() const { return m_info.value(QStringLiteral("base_url")).toString(); }
    QString configUrl() const { return m_info.value(QStringLiteral("config_url")).toString(); }
    QString pin() const { return m_info.value(QStringLiteral("pin")).toString(); }
    QString socketUrl() const { return m_info.value(QStringLiteral("socket_url")).toString(); }
    QString configText() const { return m_info.value(QStringLiteral("config_text")).toString(); }
    QByteArray certificatePem() const { return m_info.value(QStringLiteral("cert_pem")).toString().toLatin1(); }
    int apiPort() const { return m_info.value(QStringLiteral("api_port")).toInt(); }

    // The request log: objects with method, path, raw_query, query, headers (lower-case names), body.
    QJsonArray requests() const;
    // The paths of the logged requests that start with `prefix`, in the log's order.
    QStringList pathsAsked(const QString &prefix) const;
    // The raw queries of the logged requests to exactly this path, in the log's order.
    QStringList queriesAsked(const QString &path) const;
    // How many logged requests went to exactly this path, by this method when one is named.
    int timesAsked(const QString &path, const QString &method = {}) const;
    // The multipart fields of one logged request, "name=value|name=value…"; "<none>" when it had no
    // body, "<not a form>" when its body was something else.
    static QString formOf(const QJsonObject &request);
    // The form bodies sent to one path, in the log's order, each as "name=value&name=value…".
    static QStringList sentForms(const QJsonArray &log, const QString &path);
    void clearRequests();
    // Points the API client (UrlHelper's address and pin) at this service.
    void useAsApi() const;
    // Forgets scripted failures, the configuration override and the log.
    void reset();

    // Scripts the next answers of an API operation (see OPERATIONS in server.py). `failure` may hold
    // status, body, json, content_type, delay (seconds), drop (bool: cut the answer short),
    // drop_before_answer (bool: close without answering), times (default 1, -1 = always).
    void failNext(const QString &operation, QJsonObject failure);
    // Scripts the next answer of an API operation as a success envelope holding `result`. With a
    // `hold` name the answer waits until release(hold); hold names are used once.
    void answerNext(const QString &operation, const QJsonValue &result, const QString &hold = {});
    // Scripts the next answer of an API operation as a failure envelope ("status" false) with this
    // message, held like answerNext.
    void refuseNext(const QString &operation, const QString &message, const QString &hold = {});
    // Holds the operation's next real answer until release(name).
    void holdNext(const QString &operation, const QString &name);
    void release(const QString &name);
    // Scripts the next answers of the configuration file, in order.
    void failConfig(QJsonObject failure);
    // Serves the configuration file with this plain text enciphered; answers the enciphered text.
    QString setConfigPlainText(const QString &plain);
    // Serves this text as the configuration file, as is.
    void setConfigRawText(const QString &text);

private:
    QJsonValue control(const QString &action, const QJsonObject &body = {}) const;

    QProcess m_process;
    QJsonObject m_info;
    bool m_ready = false;
};
