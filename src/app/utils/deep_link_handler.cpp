/*
 * Receives links the application was opened with and acts on payment-verification links.
 * CommandLineLinkReceiver finds a link among the arguments and relays links passed on by
 * SingleInstance. DeepLinkHandler, one object for the whole run, marks a matching link pending.
 * processPending acts on it only once the app is ready, the user is signed in and no other run is
 * under way. It refreshes the user, reads the subscription status and hands a message to the sink.
 */
#include "utils/deep_link_handler.h"

#include "utils/error_text.h"
#include "utils/log.h"
#include "utils/single_instance.h"

#include <QCoreApplication>

#include <exception>

namespace {

const QString kVipActive = QStringLiteral("اشتراک شما با موفقیت فعال شد");
const QString kVipActivePrefix = QStringLiteral("اشتراک شما با موفقیت فعال شد · ");
const QString kDaysLeftSuffix = QStringLiteral(" روز باقی‌مانده");
const QString kNotYetActive = QStringLiteral("پرداخت ثبت شد؛ وضعیت اشتراک هنوز به‌روز نشده است. کمی بعد دوباره بررسی کنید");
const QString kRefreshFailed = QStringLiteral("خطا در دریافت اطلاعات اشتراک");

} // namespace

CommandLineLinkReceiver::CommandLineLinkReceiver(QStringList arguments, SingleInstance *instance, QObject *parent)
    : DeepLinkReceiver(parent), m_arguments(std::move(arguments)), m_instance(instance)
{
}

QString CommandLineLinkReceiver::linkFromArguments(const QStringList &arguments)
{
    // Index 0 is the program itself, and options starting with "-" are skipped. A Windows path
    // such as "C:/x" parses with the one-letter scheme "c", so it is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        // A one-letter scheme would be a drive letter, not an address.
        if (url.isValid() && url.scheme().size() > 1)
            return argument;
    }
    return {};
}

QCoro::Task<QString> CommandLineLinkReceiver::initialLink()
{
    co_return linkFromArguments(m_arguments);
}

void CommandLineLinkReceiver::subscribe()
{
    if (!m_instance)
        return;
    disconnect(m_connection);
    m_connection = connect(m_instance.data(), &SingleInstance::linkReceived, this, &DeepLinkReceiver::linkReceived);
    // Links handed over before anyone listened.
    const QStringList pending = m_instance->takePending();
    for (const QString &link : pending)
        Q_EMIT linkReceived(link);
}

DeepLinkHandler::DeepLinkHandler(QObject *parent) : QObject(parent) {}

DeepLinkHandler::~DeepLinkHandler()
{
    if (m_listening)
        m_signedIn->unlisten(m_loginListener);
}

DeepLinkHandler &DeepLinkHandler::instance()
{
    // Lives for the whole run; never destroyed, so it never outlives the sign-in state's listeners.
    static auto *handler = new DeepLinkHandler;
    return *handler;
}

void DeepLinkHandler::setReceiver(std::unique_ptr<DeepLinkReceiver> receiver)
{
    // A receiver set here is only connected by the next init().
    disconnect(m_linkConnection);
    disconnect(m_errorConnection);
    m_receiver = std::move(receiver);
}

QCoro::Task<void> DeepLinkHandler::init()
{
    registerScheme();
    // The login listener is added once, however often init runs, and only when a sign-in state was
    // given; the destructor removes it.
    if (!m_listening && m_signedIn) {
        m_loginListener = m_signedIn->listen([this](bool loggedIn) { onLoginChanged(loggedIn); });
        m_listening = true;
    }
    if (!m_receiver) {
        m_receiver = std::make_unique<CommandLineLinkReceiver>(QCoreApplication::arguments(),
                                                               SingleInstance::primary());
    }

    try {
        // A failure reading the initial link is only logged, and listening for later links still
        // goes ahead.
        const QString link = co_await m_receiver->initialLink();
        if (!link.isEmpty())
            handleUri(link);
    } catch (...) {
        qCDebug(lcDeepLink).noquote() << QStringLiteral("DeepLink initial error: ") + errorText(std::current_exception());
    }

    disconnect(m_linkConnection);
    disconnect(m_errorConnection);
    m_linkConnection = connect(m_receiver.get(), &DeepLinkReceiver::linkReceived, this, &DeepLinkHandler::handleUri);
    m_errorConnection = connect(m_receiver.get(), &DeepLinkReceiver::streamError, this, [](const QString &error) {
        qCDebug(lcDeepLink).noquote() << QStringLiteral("DeepLink stream error: ") + error;
    });
    // subscribe comes after the connections, so links SingleInstance held back reach handleUri.
    m_receiver->subscribe();
}

void DeepLinkHandler::markReady()
{
    m_ready = true;
    processPending();
}

bool DeepLinkHandler::isPaymentVerify(const QUrl &link)
{
    // Scheme and host are compared without case. Accepted forms: host "payment.verify"; host
    // "payment" with a "verify" path segment; or a path ending in "payment.verify" or containing
    // "payment/verify".
    if (!link.isValid() || link.scheme().toLower() != QLatin1String("zelmora"))
        return false;
    const QString host = link.host(QUrl::FullyDecoded).toLower();
    if (host == QLatin1String("payment.verify"))
        return true;
    const QString path = link.path(QUrl::FullyDecoded).toLower();
    if (host == QLatin1String("payment")) {
        const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (segments.contains(QLatin1String("verify")))
            return true;
    }
    return path == QLatin1String("/payment.verify") || path.endsWith(QLatin1String("payment.verify"))
        || path.contains(QLatin1String("payment/verify"));
}

void DeepLinkHandler::handleUri(const QString &link)
{
    if (!isPaymentVerify(QUrl(link)))
        return;
    // Only a flag is kept, so several links that arrive before processing lead to one run.
    m_pendingPaymentVerify = true;
    processPending();
}

void DeepLinkHandler::onLoginChanged(bool loggedIn)
{
    if (loggedIn)
        processPending();
}

QCoro::Task<void> DeepLinkHandler::processPending()
{
    // Each precondition that fails leaves the flag set, so a later markReady, sign-in or link
    // starts the run. m_processing blocks a second run while the refresh is awaited.
    if (!m_pendingPaymentVerify || !m_ready || m_processing || !m_signedIn || !m_signedIn->value())
        co_return;
    m_processing = true;
    // Cleared before the await: a link arriving during the refresh sets it again and waits for the
    // next trigger.
    m_pendingPaymentVerify = false;

    bool refreshed = false;
    bool threw = false;
    try {
        // Awaited on its own line: g++ 12 miscompiles an await inside a conditional expression.
        if (m_refresh) {
            const bool done = co_await m_refresh();
            refreshed = done;
        }
    } catch (...) {
        qCWarning(lcDeepLink).noquote() << "refreshing the user after payment failed:" << errorText(std::current_exception());
        threw = true;
    }
    // When the refresh throws, nothing is shown and the link is not retried.
    if (threw) {
        m_processing = false;
        co_return;
    }

    QString message;
    DeepLinkMessageKind kind = DeepLinkMessageKind::Error;
    if (!refreshed) {
        message = kRefreshFailed;
    } else {
        const DeepLinkVipStatus vip = m_vipReader ? m_vipReader() : DeepLinkVipStatus{};
        kind = vip.haveVip ? DeepLinkMessageKind::Success : DeepLinkMessageKind::Info;
        // Example: with a subscription and 12 days, the message is kVipActivePrefix, "12" and
        // kDaysLeftSuffix. With 0 days it is kVipActive alone, and with no subscription it is
        // kNotYetActive.
        if (!vip.haveVip)
            message = kNotYetActive;
        else if (vip.days < 1)
            message = kVipActive;
        else
            message = kVipActivePrefix + QString::number(vip.days) + kDaysLeftSuffix;
    }
    if (m_sink)
        m_sink(message, kind);
    else
        qCWarning(lcDeepLink).noquote() << "no place to show:" << message;
    m_processing = false;
}
