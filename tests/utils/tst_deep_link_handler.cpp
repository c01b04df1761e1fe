/*
 * Tests DeepLinkHandler. A fake receiver supplies the start-up link and later links. The handler
 * runs an injected refresh for a payment-verification link only after markReady and while signed
 * in, then reports the VIP state through a message sink. A link that arrives too early is kept as
 * pending. Links that arrive during processing collapse into one pending link for the next
 * trigger. Failures of the receiver or of the refresh are printed or swallowed and never stop the
 * handler.
 */
#include "core/widgets/zelmora_snackbar.h"
#include "data/local/temp_db.h"
#include "main/start_steps.h"
#include "support/gate.h"
#include "support/wait.h"
#include "utils/deep_link_handler.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTest>

#include <stdexcept>

namespace {

// The Success text for zero days. Other counts use the prefix, the number and the suffix.
const QString kVipActive = QString::fromUtf8("اشتراک شما با موفقیت فعال شد");
const QString kVipActivePrefix = QString::fromUtf8("اشتراک شما با موفقیت فعال شد · ");
const QString kDaysLeftSuffix = QString::fromUtf8(" روز باقی‌مانده");
const QString kNotYetActive = QString::fromUtf8("پرداخت ثبت شد؛ وضعیت اشتراک هنوز به‌روز نشده است. کمی بعد دوباره بررسی کنید");
const QString kRefreshFailed = QString::fromUtf8("خطا در دریافت اطلاعات اشتراک");

// Links of the test: an initial one (or a failure to read it) and later ones pushed by hand.
class FakeReceiver : public DeepLinkReceiver
{
public:
    QString initial;
    bool initialFails = false;
    int subscriptions = 0;

    QCoro::Task<QString> initialLink() override
    {
        if (initialFails)
            throw std::runtime_error("no link service");
        co_return initial;
    }
    void subscribe() override { ++subscriptions; }
    void push(const QString &link) { Q_EMIT linkReceived(link); }
    void fail(const QString &error) { Q_EMIT streamError(error); }
};

const QString kVerify = QStringLiteral("zelmora://payment.verify?status=ok");

} // namespace

class TestDeepLinkHandler : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<TempDb> m_tempDb;
    std::unique_ptr<DeepLinkHandler> m_handler;
    FakeReceiver *m_receiver = nullptr;
    QStringList m_messages;
    QList<DeepLinkMessageKind> m_kinds;
    int m_refreshes = 0;
    bool m_refreshOk = true;
    bool m_refreshThrows = false;
    DeepLinkVipStatus m_vip{true, 12};

    // A fresh handler is wired like the start-up: the handler owns the receiver, and m_receiver is
    // a borrowed pointer that is valid until m_handler is reset.
    void makeHandler()
    {
        m_handler = std::make_unique<DeepLinkHandler>();
        auto receiver = std::make_unique<FakeReceiver>();
        m_receiver = receiver.get();
        m_handler->setReceiver(std::move(receiver));
        // Sign-in state is read from, and observed on, the TempDb value that the tests set.
        m_handler->setSignedIn(&m_tempDb->isLoggedIn);
        // Each refresh is counted. It may throw, and otherwise it returns m_refreshOk after
        // yielding to the event loop.
        m_handler->setRefreshUserData([this]() -> QCoro::Task<bool> {
            ++m_refreshes;
            // The refresh ends on a later turn of the event loop, as a request would.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (m_refreshThrows)
                throw std::runtime_error("refresh blew up");
            co_return m_refreshOk;
        });
        m_handler->setVipReader([this] { return m_vip; });
        m_handler->setMessageSink([this](const QString &message, DeepLinkMessageKind kind) {
            m_messages << message;
            m_kinds << kind;
        });
    }

private Q_SLOTS:
    void init()
    {
        // Every test starts signed out, with a VIP that is active for 12 days and a successful
        // refresh.
        m_tempDb = std::make_shared<TempDb>();
        m_messages.clear();
        m_kinds.clear();
        m_refreshes = 0;
        m_refreshOk = true;
        m_refreshThrows = false;
        m_vip = {true, 12};
        makeHandler();
    }

    // Destroys the handler, and with it the receiver, before the next init builds new ones.
    void cleanup() { m_handler.reset(); }

    void recognisesPaymentVerification_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("verify");
        // A zelmora link, scheme and host case-insensitive, counts as verification when its host
        // is payment.verify, when its host is payment and a path segment is verify, or when its
        // path ends in payment.verify or contains payment/verify.
        QTest::newRow("host") << "zelmora://payment.verify" << true;
        QTest::newRow("host mixed case") << "zelmora://Payment.VERIFY?id=3" << true;
        QTest::newRow("scheme in capitals") << "ZELMORA://payment.verify" << true;
        QTest::newRow("host payment, path verify") << "zelmora://payment/verify" << true;
        QTest::newRow("host payment, verify deeper") << "zelmora://payment/x/Verify/y" << true;
        QTest::newRow("host payment, other path") << "zelmora://payment/cancel" << false;
        QTest::newRow("path /payment.verify") << "zelmora:///payment.verify" << true;
        QTest::newRow("path ending in payment.verify") << "zelmora://app/x/payment.verify" << true;
        QTest::newRow("path containing payment/verify") << "zelmora://app/payment/verify/42" << true;
        QTest::newRow("other host and path") << "zelmora://app/home" << false;
        QTest::newRow("bare scheme") << "zelmora:" << false;
        QTest::newRow("other scheme, same host") << "https://payment.verify" << false;
        QTest::newRow("other scheme, same path") << "https://example.com/x/payment.verify" << false;
        QTest::newRow("similar scheme") << "zelmorax://payment.verify" << false;
        QTest::newRow("not an address") << "payment.verify" << false;
    }

    void recognisesPaymentVerification()
    {
        QFETCH(QString, link);
        QFETCH(bool, verify);
        QCOMPARE(DeepLinkHandler::isPaymentVerify(QUrl(link)), verify);
    }

    void linkFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        // The first argument is the program. The first later argument that is a zelmora link is
        // returned, options are skipped and a plain word gives nothing.
        QTest::newRow("none") << QStringList{QStringLiteral("zelmora")} << QString();
        QTest::newRow("link") << QStringList{QStringLiteral("zelmora"), kVerify} << kVerify;
        QTest::newRow("after options") << QStringList{QStringLiteral("zelmora"), QStringLiteral("--platform"),
                                                      QStringLiteral("-x"), kVerify}
                                       << kVerify;
        QTest::newRow("plain word") << QStringList{QStringLiteral("zelmora"), QStringLiteral("hello")} << QString();
    }

    void linkFromCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        QCOMPARE(CommandLineLinkReceiver::linkFromArguments(arguments), link);
    }

    void startedByLinkWaitsForMainLayout()
    {
        m_tempDb->isLoggedIn.set(true);
        m_receiver->initial = kVerify;
        // init reads the start-up link and subscribes, but keeps the link pending until the layout
        // is ready.
        waitOrThrow(m_handler->init());
        QCOMPARE(m_receiver->subscriptions, 1);
        QVERIFY(m_handler->pendingPaymentVerify());
        QCOMPARE(m_refreshes, 0);

        m_handler->markReady();
        QTRY_COMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first(), kVipActivePrefix + QStringLiteral("12") + kDaysLeftSuffix);
        QVERIFY(!m_handler->pendingPaymentVerify());
        QVERIFY(!m_handler->isProcessing());
    }

    // Ready but signed out: the pushed link is held without a refresh until sign-in.
    void signedOutWaitsForSignIn()
    {
        waitOrThrow(m_handler->init());
        m_handler->markReady();
        m_receiver->push(kVerify);
        // A link is handled as it arrives: had it been processed, the refresh would have begun.
        QCOMPARE(m_refreshes, 0);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_handler->pendingPaymentVerify());

        m_tempDb->isLoggedIn.set(true);
        QTRY_COMPARE(m_messages.size(), 1);
        // A later sign-out and sign-in has nothing pending.
        m_tempDb->isLoggedIn.set(false);
        m_tempDb->isLoggedIn.set(true);
        QCOMPARE(m_refreshes, 1);
        runQueuedEvents();
        QCOMPARE(m_messages.size(), 1);
    }

    // Links that are not verification links start nothing and leave nothing pending.
    void otherLinksAreIgnored()
    {
        m_tempDb->isLoggedIn.set(true);
        waitOrThrow(m_handler->init());
        m_handler->markReady();
        m_receiver->push(QStringLiteral("zelmora://app/home"));
        m_receiver->push(QStringLiteral("https://payment.verify"));
        QCOMPARE(m_refreshes, 0);
        runQueuedEvents();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!m_handler->pendingPaymentVerify());
    }

    void messageFollowsRefresh_data()
    {
        QTest::addColumn<bool>("refreshOk");
        QTest::addColumn<bool>("haveVip");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("message");
        QTest::addColumn<DeepLinkMessageKind>("kind");
        // A failed refresh gives the Error text whatever the VIP state. After a successful one, an
        // active VIP gives Success, with the day count only above zero, and an inactive one gives
        // Info.
        QTest::newRow("active, days left") << true << true << 30 << kVipActivePrefix + QStringLiteral("30") + kDaysLeftSuffix
                                           << DeepLinkMessageKind::Success;
        QTest::newRow("active, zero days") << true << true << 0 << kVipActive << DeepLinkMessageKind::Success;
        QTest::newRow("not active yet") << true << false << 5 << kNotYetActive << DeepLinkMessageKind::Info;
        QTest::newRow("refresh failed") << false << true << 30 << kRefreshFailed << DeepLinkMessageKind::Error;
    }

    void messageFollowsRefresh()
    {
        QFETCH(bool, refreshOk);
        QFETCH(bool, haveVip);
        QFETCH(int, days);
        QFETCH(QString, message);
        QFETCH(DeepLinkMessageKind, kind);
        m_refreshOk = refreshOk;
        m_vip = {haveVip, days};
        m_tempDb->isLoggedIn.set(true);
        waitOrThrow(m_handler->init());
        m_handler->markReady();
        m_receiver->push(kVerify);
        QTRY_COMPARE(m_messages, QStringList{message});
        QCOMPARE(m_kinds, QList<DeepLinkMessageKind>{kind});
    }

    // A refresh that throws shows no message and ends processing, and the next link is handled
    // normally.
    void refreshThatThrowsShowsNothing()
    {
        m_refreshThrows = true;
        m_tempDb->isLoggedIn.set(true);
        waitOrThrow(m_handler->init());
        m_handler->markReady();
        m_receiver->push(kVerify);
        QTRY_COMPARE(m_refreshes, 1);
        QTRY_VERIFY(!m_handler->isProcessing());
        QVERIFY(m_messages.isEmpty());

        // The handler keeps working.
        m_refreshThrows = false;
        m_receiver->push(kVerify);
        QTRY_COMPARE(m_messages.size(), 1);
    }

    void linksDuringProcessingWaitForNextTrigger()
    {
        Gate gate;
        // The refresh waits on the gate, so the test can push links while the first one is still
        // processing.
        m_handler->setRefreshUserData([&]() -> QCoro::Task<bool> {
            ++m_refreshes;
            co_await qCoro(&gate, &Gate::opened);
            co_return true;
        });
        m_tempDb->isLoggedIn.set(true);
        waitOrThrow(m_handler->init());
        m_handler->markReady();
        m_receiver->push(kVerify);
        QVERIFY(m_handler->isProcessing());
        m_receiver->push(kVerify);
        m_receiver->push(kVerify);
        // The two links pushed during processing do not start refreshes of their own.
        QCOMPARE(m_refreshes, 1);
        gate.open();
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY(!m_handler->isProcessing());
        // Both later links collapse into one, handled at the next trigger.
        QVERIFY(m_handler->pendingPaymentVerify());
        // markReady is the next trigger for the collapsed link. Its refresh waits on the gate too,
        // so the gate is opened again.
        m_handler->markReady();
        QTRY_COMPARE(m_refreshes, 2);
        gate.open();
        QTRY_COMPARE(m_messages.size(), 2);
    }

    void receiverFailuresAreOnlyPrinted()
    {
        m_tempDb->isLoggedIn.set(true);
        m_receiver->initialFails = true;
        // The category is quiet by default; its debug lines show once turned on.
        QLoggingCategory::setFilterRules(QStringLiteral("zelmora.deeplink.debug=true"));
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        QTest::ignoreMessage(QtDebugMsg, "DeepLink initial error: no link service");
        waitOrThrow(m_handler->init());
        // A failed start-up link still subscribes to later links.
        QCOMPARE(m_receiver->subscriptions, 1);

        QTest::ignoreMessage(QtDebugMsg, "DeepLink stream error: broken pipe");
        // A stream error is only logged: the link pushed after it is still handled.
        m_receiver->fail(QStringLiteral("broken pipe"));
        m_handler->markReady();
        m_receiver->push(kVerify);
        QTRY_COMPARE(m_messages.size(), 1);
    }

    void initTwiceListensOnce()
    {
        waitOrThrow(m_handler->init());
        waitOrThrow(m_handler->init());
        // Each init subscribes, yet one link gives only one refresh. runQueuedEvents rules out a
        // second one that comes late.
        QCOMPARE(m_receiver->subscriptions, 2);
        m_handler->markReady();
        m_receiver->push(kVerify);
        m_tempDb->isLoggedIn.set(true);
        QTRY_COMPARE(m_messages.size(), 1);
        runQueuedEvents();
        QCOMPARE(m_refreshes, 1);
    }

    void startUpSinkIsTheGlobalSnackbar()
    {
        // Start-up wiring: showDeepLinkMessage goes to the global messenger. With zero days it
        // shows the plain active text, and Success maps to SnackbarKinds::Success.
        SnackbarMessenger messenger;
        messenger.setGlobal(true);
        m_handler->setMessageSink(showDeepLinkMessage); // as the start-up wires it
        m_vip = {true, 0};
        m_tempDb->isLoggedIn.set(true);
        waitOrThrow(m_handler->init());
        m_handler->markReady();
        m_receiver->push(kVerify);
        QTRY_COMPARE(messenger.message(), kVipActive);
        QCOMPARE(messenger.kind(), SnackbarKinds::Success);
    }
};

QTEST_GUILESS_MAIN(TestDeepLinkHandler)
#include "tst_deep_link_handler.moc"
