#pragma once

#include "utils/observable.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class SingleInstance;

// Where links of the "zelmora" scheme come from: the one that started the process and the ones that
// arrive later. Later links must not be lost before someone listens.
class DeepLinkReceiver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Empty when the process was started without a link. May throw.
    virtual QCoro::Task<QString> initialLink() = 0;
    // Starts delivering later links to linkReceived (and any held back so far).
    virtual void subscribe() = 0;

Q_SIGNALS:
    void linkReceived(const QString &link);
    void streamError(const QString &error);
};

// On Linux: the link comes as a command-line argument (the .desktop file's "%u"); later ones come
// from processes that hand theirs to the running instance (SingleInstance).
class CommandLineLinkReceiver : public DeepLinkReceiver
{
    Q_OBJECT

public:
    CommandLineLinkReceiver(QStringList arguments, SingleInstance *instance, QObject *parent = nullptr);

    // The first argument after the program that is not an option and reads as an address with a scheme.
    static QString linkFromArguments(const QStringList &arguments);

    QCoro::Task<QString> initialLink() override;
    void subscribe() override;

private:
    QStringList m_arguments;
    QPointer<SingleInstance> m_instance;
    QMetaObject::Connection m_connection;
};

// Subscription state as the deep-link messages need it; read after the account refresh.
struct DeepLinkVipStatus
{
    bool haveVip = false;
    int days = 0;
};

// How a message of the handler reads: a failure, a notice, or good news.
enum class DeepLinkMessageKind { Error, Info, Success };

// Receives links of the "zelmora" scheme, recognises the payment verifications and, once the
// application is past its splash and the user is signed in, refreshes the account and tells the
// user whether the subscription is active. Every other link is ignored.
class DeepLinkHandler : public QObject
{
    Q_OBJECT

public:
    using RefreshUserData = std::function<QCoro::Task<bool>()>;
    using VipReader = std::function<DeepLinkVipStatus()>;
    using MessageSink = std::function<void(const QString &, DeepLinkMessageKind)>;

    explicit DeepLinkHandler(QObject *parent = nullptr);
    ~DeepLinkHandler() override;

    // The run's one handler, created on first use.
    static DeepLinkHandler &instance();

    // Wiring, before init(): the sign-in state it waits for (TempDb::isLoggedIn; without one no link
    // is processed), the account refresh (UserRepository::refreshUserData), the reader of the
    // subscription state (without one there is none), the link source (defaults to the command line
    // and SingleInstance) and where messages go (the start-up sends them to the application's snack
    // bar).
    void setSignedIn(Observable<bool> *signedIn) { m_signedIn = signedIn; }
    void setRefreshUserData(RefreshUserData refresh) { m_refresh = std::move(refresh); }
    void setVipReader(VipReader reader) { m_vipReader = std::move(reader); }
    void setReceiver(std::unique_ptr<DeepLinkReceiver> receiver);
    void setMessageSink(MessageSink sink) { m_sink = std::move(sink); }

    QCoro::Task<void> init();
    void markReady();
    QCoro::Task<void> processPending();

    static bool isPaymentVerify(const QUrl &link);

    bool pendingPaymentVerify() const { return m_pendingPaymentVerify; }
    bool isReady() const { return m_ready; }
    bool isProcessing() const { return m_processing; }

private:
    void registerScheme() {}
    void handleUri(const QString &link);
    void onLoginChanged(bool loggedIn);

    std::unique_ptr<DeepLinkReceiver> m_receiver;
    QMetaObject::Connection m_linkConnection;
    QMetaObject::Connection m_errorConnection;
    bool m_pendingPaymentVerify = false;
    bool m_ready = false;
    bool m_processing = false;
    bool m_listening = false;
    int m_loginListener = 0;
    Observable<bool> *m_signedIn = nullptr;

    RefreshUserData m_refresh;
    VipReader m_vipReader;
    MessageSink m_sink;
};
