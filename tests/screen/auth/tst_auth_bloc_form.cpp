// The sign-in bloc's form: the code boxes and resend countdown, the terms, the repetition of a refused
// sign-in after a device was removed, the QR channel against a real Socket.IO service, and the Google
// browser flow against a fake provider.
#include "data/remote/google_auth_config.h"
#include "data/local/secure_store.h"
#include "data/remote/url_helper.h"
#include "screen/auth/auth_harness.h"
#include "support/fake_service.h"
#include "support/fake_token_server.h"
#include "support/socket_test_server.h"
#include "support/test_app.h"
#include "support/utf8.h"
#include "utils/socket_helper.h"
#include "utils/socket_io_client.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

using Json = nlohmann::json;

// The provider's token endpoint answering with the given identity token (none when empty), or
// refusing the code ("!refuse").
void answerWithIdToken(FakeTokenServer &tokens, const QByteArray &idToken)
{
    if (idToken == "!refuse") {
        tokens.status = "400 Bad Request";
        tokens.body = R"({"error":"invalid_grant"})";
        return;
    }
    tokens.body = R"({"access_token":"at-1","expires_in":3600,"token_type":"Bearer")";
    if (!idToken.isEmpty())
        tokens.body += R"(,"id_token":")" + idToken + '"';
    tokens.body += '}';
}

// The browser's part: back to the loopback listener with the sign-in's own state and a code, or
// with the provider's refusal.
void answerBrowser(const QUrl &opened, bool agree)
{
    const QUrlQuery asked(opened);
    QUrl back(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    QUrlQuery query;
    if (agree)
        query.addQueryItem(QStringLiteral("code"), QStringLiteral("4-code"));
    else
        query.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    query.addQueryItem(QStringLiteral("state"),
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded))));
    callListener(back, query);
}

} // namespace

class TestAuthBlocForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    SocketTestServer m_socketServer;
    std::unique_ptr<AuthHarness> h;
    AuthBloc *bloc = nullptr;

    QStringList paths() const
    {
        return m_service->pathsAsked({});
    }

    // Waits until the bloc's request ended.
    void settle()
    {
        QTRY_VERIFY(!h->states.isEmpty() && !h->bloc->state().isLoading());
    }

    QStringList checkTokens()
    {
        QStringList out;
        for (const Json &event : m_socketServer.eventsOfType("event")) {
            if (event.value("event", "") == "check_token")
                out.append(QString::fromStdString(event["args"][0].get<std::string>()));
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        QVERIFY2(m_socketServer.start(), qPrintable(m_socketServer.error()));
    }

    void cleanupTestCase() { m_app.reset(); }

    // Each test starts signed out with nothing stored.
    void init()
    {
        m_app->beforeEach();
        m_app->forgetLocalData();
        m_app->signOut();
        m_socketServer.post(QStringLiteral("reset"));
        UrlHelper::socketUrl.reset();
        h = std::make_unique<AuthHarness>(*m_app);
        bloc = h->bloc.get();
    }

    void cleanup()
    {
        bloc = nullptr;
        h.reset();
        SocketHelper::disconnect();
    }

    void resendLabel_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("stopped") << 0 << u("ارسال دوباره کد");
        QTest::newRow("start") << 120 << u("ارسال دوباره کد (02:00)");
        QTest::newRow("under a minute") << 59 << u("ارسال دوباره کد (00:59)");
        QTest::newRow("between") << 97 << u("ارسال دوباره کد (01:37)");
    }
    void resendLabel()
    {
        QFETCH(int, seconds);
        QFETCH(QString, label);
        QCOMPARE(AuthState::resendLabelFor(seconds), label);
    }

    void loginCode_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("code");
        QTest::newRow("trailing slash") << u("p/q/") << u("q");
        QTest::newRow("address") << u(" https://zelmora.test/easy-login/Ab3dE9 ") << u("Ab3dE9");
        QTest::newRow("no slash: the whole trimmed text") << u("  xyz ") << u("xyz");
        QTest::newRow("only slashes: none") << u("///") << QString();
    }
    void loginCode()
    {
        QFETCH(QString, data);
        QFETCH(QString, code);
        QCOMPARE(AuthState::loginCodeOf(data), code);
    }

    void payload_data()
    {
        QTest::addColumn<QString>("args"); // the event's arguments as JSON
        QTest::addColumn<QString>("text"); // "-" for none
        QTest::newRow("a map") << u(R"([{"data":"a/b"}])") << u("a/b");
        QTest::newRow("a list holding the map") << u(R"([[{"data":"a/b"}]])") << u("a/b");
        QTest::newRow("a bare text") << u(R"(["a/b"])") << u("-");
        QTest::newRow("key missing") << u(R"([{"other":"x"}])") << u("-");
        QTest::newRow("empty text") << u(R"([{"data":""}])") << u("-");
        QTest::newRow("null") << u(R"([{"data":null}])") << u("-");
        QTest::newRow("a number as text") << u(R"([{"data":42}])") << u("42");
        QTest::newRow("no arguments") << u("[]") << u("-");
    }
    void payload()
    {
        QFETCH(QString, args);
        QFETCH(QString, text);
        const auto got = AuthBloc::payloadText(Json::parse(args.toStdString()), "data");
        QCOMPARE(got.value_or(u("-")), text);
    }

    void tokensAreSixCharactersOfTheAlphabet()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString token = AuthBloc::randomToken();
            QCOMPARE(token.size(), 6);
            for (const QChar c : token)
                QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
            seen.insert(token);
        }
        QVERIFY(seen.size() > 190);
    }

    // Boxes take one ASCII digit each, move the focus, and the last digit submits the code.
    void codeBoxes()
    {
        bloc->selectMethod(AuthBloc::MobileMethod);
        bloc->setMobile(u("09121234567"));
        bloc->submitSendOtp();
        settle();
        QVERIFY(bloc->state().codeSent);
        QCOMPARE(bloc->state().codeNumber, u("09121234567"));

        QCOMPARE(bloc->setOtpDigit(0, u("1")), 1);
        QCOMPARE(bloc->setOtpDigit(1, u("x")), -1); // a letter leaves the box as it was
        QCOMPARE(bloc->state().otpDigits.at(1), QString());
        QCOMPARE(bloc->setOtpDigit(1, u("29")), 2); // a paste keeps one digit
        QCOMPARE(bloc->state().otpDigits.at(1), u("2"));
        QCOMPARE(bloc->setOtpDigit(1, QString()), 0); // emptied: focus back
        bloc->setOtpDigit(1, u("2"));
        bloc->setOtpDigit(2, u("3"));
        bloc->setOtpDigit(3, u("4"));
        bloc->setOtpDigit(4, u("5"));
        m_service->clearRequests();
        h->states.clear();
        QCOMPARE(bloc->setOtpDigit(5, u("6")), -1);
        settle();
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/verify-otp")),
                 QStringList{u("phone=09121234567&code=123456&device_model=MacOS&android_version=1.0.0")});
        QCOMPARE(h->signedIn, 1);
    }

    // Every code sent starts 120 s before another may be asked for; the countdown survives changes
    // of method.
    void resendCountdown()
    {
        bloc->selectMethod(AuthBloc::MobileMethod);
        bloc->setMobile(u(" 09121234567 "));
        bloc->submitSendOtp();
        settle();
        QCOMPARE(bloc->state().mobile, u("09121234567")); // the field shows the number the code went to
        QCOMPARE(bloc->state().countdown, 120);
        h->clock->advance(23 * 1000);
        QCOMPARE(bloc->state().resendLabel(), u("ارسال دوباره کد (01:37)"));
        m_service->clearRequests();
        bloc->submitSendOtp(); // nothing while it runs
        runQueuedEvents();
        QCOMPARE(paths(), QStringList());

        bloc->selectMethod(AuthBloc::PasswordMethod);
        bloc->selectMethod(AuthBloc::MobileMethod);
        QVERIFY(!bloc->state().codeSent);
        QCOMPARE(bloc->state().countdown, 97);
        h->clock->advance(97 * 1000);
        QCOMPARE(bloc->state().countdown, 0);
        QCOMPARE(bloc->state().resendLabel(), u("ارسال دوباره کد"));
        bloc->submitSendOtp();
        settle();
        QCOMPARE(paths(), QStringList{u("/api/send-otp")});
        QCOMPARE(bloc->state().countdown, 120);
        // A refused code starts nothing.
        h->clock->advance(120 * 1000);
        QCOMPARE(bloc->state().countdown, 0);
        QCOMPARE(h->clock->activeCount(), 0); // the countdown's timer stopped at zero
        m_service->refuseNext(QStringLiteral("user_send_otp"), u("بعدا تلاش کنید"));
        h->states.clear();
        bloc->submitSendOtp();
        settle();
        QCOMPARE(bloc->state().countdown, 0);
    }

    void termsGateTheSignUp()
    {
        bloc->selectTab(AuthBloc::SignUpTab);
        QVERIFY(!bloc->state().qrExpanded);
        bloc->setSignUp(u("nima"), u("nima@mail.com"), u("pw"), QString());
        bloc->submitRegister();
        runQueuedEvents();
        QCOMPARE(paths(), QStringList());
        bloc->toggleTerms();
        bloc->toggleTerms();
        QVERIFY(!bloc->state().termsAccepted);
        bloc->toggleTerms();
        bloc->submitRegister();
        settle();
        QCOMPARE(paths().first(), u("/api/register"));
        bloc->selectTab(AuthBloc::SignInTab);
        QVERIFY(bloc->state().qrExpanded);
    }

    // After a device was removed the refused attempt is sent again, chosen by the first rule that fits.
    void retryAfterDeviceRemoval_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("form");
        const QString device = u("&device_model=MacOS&android_version=1.0.0");
        QTest::newRow("password method: the fields as they are now")
            << u("password") << u("/api/login") << u("username=sara_m&password=demo1234") + device;
        QTest::newRow("mobile method before a code was sent: the password form")
            << u("mobile") << u("/api/login") << u("username=sara_m&password=demo1234") + device;
        QTest::newRow("code sent: the code again")
            << u("code") << u("/api/verify-otp") << u("phone=09121234567&code=123456") + device;
    }
    void retryAfterDeviceRemoval()
    {
        QFETCH(QString, setup);
        QFETCH(QString, path);
        QFETCH(QString, form);
        bloc->setUsername(u("sara_m"));
        bloc->setPassword(u("demo1234"));
        if (setup != u("password"))
            bloc->selectMethod(AuthBloc::MobileMethod);
        if (setup == u("code")) {
            bloc->setMobile(u("09121234567"));
            bloc->submitSendOtp();
            settle();
            h->states.clear();
            for (int i = 0; i < 6; ++i) // the last digit submits once
                bloc->setOtpDigit(i, QString::number(i + 1));
            settle();
            bloc->setMobile(u("09350000000")); // the number the code went to counts, not the field
        }
        m_service->clearRequests();
        h->states.clear();
        bloc->retryAfterDeviceDeleted();
        settle();
        QCOMPARE(FakeService::sentForms(m_service->requests(), path), QStringList{form});
    }

    // The QR channel against a Socket.IO service: token announced, code shown, token renewed, lost and
    // back, approved, signed in.
    void qrFlowEndToEnd()
    {
        UrlHelper::socketUrl = m_socketServer.address();
        bloc->connectSocket();
        QTRY_VERIFY(bloc->state().hasQrData);
        const QString first = bloc->state().qrToken;
        QCOMPARE(first.size(), 6);
        QCOMPARE(checkTokens(), QStringList{first});
        QCOMPARE(bloc->state().qrData, u("https://zelmora.test/easy-login/") + first);
        QCOMPARE(bloc->state().loginCode(), first);

        bloc->copyLoginCode();
        QCOMPARE(QGuiApplication::clipboard()->text(), first);

        // The service asks for a new token.
        bloc->setQrExpanded(false);
        m_socketServer.post(QStringLiteral("emit"), {{"event", "new_token"}, {"args", Json::array()}});
        QTRY_COMPARE(checkTokens().size(), 2);
        const QString second = bloc->state().qrToken;
        QVERIFY(second != first);
        QCOMPARE(checkTokens().last(), second);
        QTRY_COMPARE(bloc->state().loginCode(), second);
        QVERIFY(bloc->state().qrExpanded); // a new code opens the folded panel

        // The connection drops: the code goes; back again, the same token is announced.
        m_socketServer.post(QStringLiteral("drop"));
        QTRY_VERIFY(!bloc->state().hasQrData);
        QTRY_COMPARE(checkTokens().size(), 3);
        QCOMPARE(checkTokens().last(), second);
        QTRY_VERIFY(bloc->state().hasQrData);

        // The user asks for a new code: spinner, then a new token's code.
        bloc->refreshQr();
        QVERIFY(!bloc->state().hasQrData);
        const QString third = bloc->state().qrToken;
        QVERIFY(third != second);
        QTRY_COMPARE(bloc->state().loginCode(), third);

        // Malformed approvals change nothing; a real one signs in with its token.
        m_socketServer.post(QStringLiteral("emit"), {{"event", "api_key"}, {"args", Json::array({Json{{"easy_login_token", ""}}})}});
        m_socketServer.post(QStringLiteral("emit"), {{"event", "api_key"}, {"args", Json::array({"easy-bare"})}});
        m_socketServer.post(QStringLiteral("emit"),
                            {{"event", "api_key"}, {"args", Json::array({Json{{"easy_login_token", "easy-qr-1"}}})}});
        QTRY_COMPARE(h->signedIn, 1);
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/easy-login")),
                 QStringList{u("token=easy-qr-1&device_model=MacOS&android_version=1.0.0")});
        QVERIFY(h->tempDb->isLoggedIn.value());
        QCOMPARE(bloc->heldToken(), u("easy-qr-1"));

        // The window goes: the socket closes, and later events change nothing.
        bloc->dispose();
        QVERIFY(!SocketHelper::hasSocket());
        QTRY_VERIFY(!m_socketServer.eventsOfType("disconnect").empty());
    }

    // The service's own approval: the token it sends is the one for the code on screen.
    void qrApprovedByTheService()
    {
        UrlHelper::socketUrl = m_socketServer.address();
        bloc->connectSocket();
        QTRY_VERIFY(bloc->state().hasQrData);
        m_socketServer.post(QStringLiteral("approve"));
        QTRY_COMPARE(h->signedIn, 1);
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/easy-login")),
                 QStringList{u("token=easy-") + bloc->state().qrToken + u("&device_model=MacOS&android_version=1.0.0")});
    }

    // An approval refused for the device limit: the same token goes again once a device is removed.
    void qrDeviceLimitSendsTheHeldTokenAgain()
    {
        UrlHelper::socketUrl = m_socketServer.address();
        bloc->connectSocket();
        QTRY_VERIFY(bloc->state().hasQrData);
        // full_user's key, so the device list and the removal are the real ones.
        m_service->answerNext(QStringLiteral("user_easy_login"),
                              QJsonObject{{QStringLiteral("api_key"), u("test-token")}, {QStringLiteral("device_limit"), true}});
        m_socketServer.post(QStringLiteral("emit"),
                            {{"event", "api_key"}, {"args", Json::array({Json{{"easy_login_token", "easy-qr-2"}}})}});
        QTRY_VERIFY(h->bloc->state().isDeviceLimit());
        h->bloc->add(AuthDeleteDeviceEvent{0});
        QTRY_COMPARE(h->signedIn, 1);
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/easy-login")).size(), 2);
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/easy-login")).last(),
                 u("token=easy-qr-2&device_model=MacOS&android_version=1.0.0"));
    }

    // A window that goes closes only the socket it opened: a newer sign-in window keeps its own.
    void closingAnOlderWindowKeepsTheNewerSocket()
    {
        UrlHelper::socketUrl = m_socketServer.address();
        bloc->connectSocket();
        AuthBloc newer(h->users);
        newer.connectSocket();
        SocketIoClient *current = &SocketHelper::socket();
        bloc->dispose();
        QVERIFY(SocketHelper::hasSocket());
        QCOMPARE(&SocketHelper::socket(), current);
        QTRY_VERIFY(newer.state().hasQrData);
        newer.dispose();
        QVERIFY(!SocketHelper::hasSocket());
    }

    void noSocketAddressNoConnection()
    {
        UrlHelper::socketUrl = QString();
        bloc->connectSocket();
        QVERIFY(!SocketHelper::hasSocket());
        QVERIFY(!bloc->state().hasQrData);
        QVERIFY(bloc->state().qrExpanded);
        UrlHelper::socketUrl.reset();
        bloc->refreshQr();
        QVERIFY(!SocketHelper::hasSocket());
    }

    // The Google flow: the browser's answer carries the sign-in's state, the identity token goes to the
    // service; a missing token is said; every failure (a refusal in the browser, a refused code, no
    // way to the token endpoint) says "ورود با گوگل ناموفق بود" at once, long before the flow's
    // time-out, and frees the button; a removal after the device limit runs the browser flow again.
    void googleFlow_data()
    {
        QTest::addColumn<QByteArray>("idToken");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("message"); // snack bar, "-" for none
        QTest::addColumn<int>("signedIn");
        QTest::newRow("agreed") << QByteArray("google-id-1") << true << u("-") << 1;
        QTest::newRow("no identity token") << QByteArray() << true << AuthBloc::googleTokenMissingText() << 0;
        QTest::newRow("refused in the browser") << QByteArray("google-id-1") << false
                                                << AuthBloc::googleFailedText() << 0;
        QTest::newRow("code refused") << QByteArray("!refuse") << true << AuthBloc::googleFailedText() << 0;
        QTest::newRow("token endpoint unreachable") << QByteArray("!down") << true << AuthBloc::googleFailedText()
                                                    << 0;
    }
    void googleFlow()
    {
        QFETCH(QByteArray, idToken);
        QFETCH(bool, agree);
        QFETCH(QString, message);
        QFETCH(int, signedIn);
        FakeTokenServer tokens;
        answerWithIdToken(tokens, idToken);
        GoogleSignInClient::Config config = GoogleAuthConfig::defaultConfig();
        config.redirectPort = 0; // tests run side by side
        config.clientId = u("client-1");
        config.clientSecret = u("secret-1");
        config.authorizationUrl = QUrl(u("https://accounts.example.test/auth"));
        // Nothing listens on the discard port.
        config.tokenUrl = idToken == "!down" ? QUrl(u("http://127.0.0.1:9/token")) : tokens.url();
        config.timeout = std::chrono::hours(1);
        GoogleSignInClient client(config, std::make_shared<MemorySecureStore>());
        int opened = 0;
        client.setBrowserOpener([&opened, agree](const QUrl &url) {
            ++opened;
            answerBrowser(url, agree);
            return true;
        });
        AuthBloc::setGoogleClientSource([&client]() -> GoogleSignInClient & { return client; });
        QStringList messages;
        connect(bloc, &BlocBase::effect, this, [&messages](const BlocEffect &e) {
            if (e.kind == BlocEffectKinds::Message && e.isError)
                messages.append(e.text);
        });

        bloc->signInWithGoogle();
        bloc->signInWithGoogle(); // a second press while it runs does nothing
        QVERIFY(bloc->state().googleRunning);
        QTRY_VERIFY(!bloc->state().googleRunning);
        if (signedIn)
            QTRY_COMPARE(h->signedIn, signedIn);
        runQueuedEvents();
        QCOMPARE(opened, 1);
        QCOMPARE(h->signedIn, signedIn);
        QCOMPARE(messages, message == u("-") ? QStringList() : QStringList{message});
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/login-google")).size(), signedIn);
        if (signedIn) {
            QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/login-google")).first(),
                     u("token=google-id-1&device_model=MacOS&android_version=1.0.0"));
            // Last attempt was Google: a removal runs the browser flow again.
            QVERIFY(bloc->lastAttemptWasGoogle());
            bloc->retryAfterDeviceDeleted();
            QTRY_COMPARE(opened, 2);
            QTRY_COMPARE(h->signedIn, 2);
        }
        AuthBloc::setGoogleClientSource({});
    }
};

QTEST_MAIN(TestAuthBlocForm)
#include "tst_auth_bloc_form.moc"
