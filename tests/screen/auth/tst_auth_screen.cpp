// The sign-in window as the application shows it on "/auth": its widths, each form, the dialogs, the
// QR panel, and a sign-in typed by the user that ends on "/main". Screenshots go to a temporary folder
// (ZELMORA_SCREENSHOT_DIR keeps them for a look).
#include "core/app_host.h"
#include "core/router.h"
#include "data/remote/url_helper.h"
#include "data/local/temp_db.h"
#include "screen/auth/auth_screen_model.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "support/screenshots.h"
#include "support/socket_test_server.h"
#include "support/test_app.h"
#include "utils/socket_helper.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

QString u(const char *text) { return QString::fromUtf8(text); }

QQuickItem *search(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name && item->isVisible())
            return item;
        if (QQuickItem *found = search(item, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestAuthScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    SocketTestServer m_socketServer;
    QQuickWindow *m_window = nullptr;
    AppHost *m_host = nullptr;

    QQuickItem *find(const char *name) const
    {
        // Popups live in the window's overlay, which is a child of the content item too.
        return search(m_window->contentItem(), QString::fromLatin1(name));
    }
    // A popup is a QObject, not an item: found by name among the window's objects, when open.
    QObject *popup(const char *name) const
    {
        for (QObject *root : {static_cast<QObject *>(m_window->contentItem()), static_cast<QObject *>(m_host->rootItem())}) {
            for (QObject *object : root->findChildren<QObject *>(QString::fromLatin1(name))) {
                if (object->property("visible").toBool())
                    return object;
            }
        }
        return nullptr;
    }
    AuthScreenModel *model() const
    {
        QQuickItem *screen = find("authScreen");
        return screen ? screen->property("model").value<AuthScreenModel *>() : nullptr;
    }

    void grab(const QString &name)
    {
        runQueuedEvents();
        QVERIFY(m_window->grabWindow().save(screenshotPath(name)));
    }

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }

    void type(const char *field, const QString &text)
    {
        QQuickItem *item = find(field);
        QVERIFY(item);
        auto *input = item->property("input").value<QQuickItem *>();
        QVERIFY(input);
        input->forceActiveFocus();
        for (const QChar c : text) // ASCII only
            QTest::keyClick(m_window, c.toLatin1());
    }

    void openAuth()
    {
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/auth"));
        QTRY_VERIFY(find("authScreen"));
        QTRY_VERIFY(model());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_socketServer.start(), qPrintable(m_socketServer.error()));
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_window = m_app->ui().window.get();
        m_host = m_app->ui().host;
    }

    void cleanupTestCase()
    {
        m_app->closeWindow();
        SocketHelper::disconnect();
        m_app.reset();
    }

    void init()
    {
        m_app->beforeEach();
        // Signed out.
        UserFixture::resetTempDb();
        UrlHelper::socketUrl = m_socketServer.address();
        m_window->resize(1280, 720);
    }

    void cleanup()
    {
        Router::instance().go(QStringLiteral("/main"));
        runQueuedEvents();
        UserFixture::resetTempDb();
    }

    // The column is 720 wide for sign-in, 420 for sign-up, and never wider than the window less 120.
    void widths_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("signIn");
        QTest::addColumn<int>("signUp");
        QTest::newRow("800 wide") << 800 << 680 << 420;
        QTest::newRow("1400 wide") << 1400 << 720 << 420;
    }
    void widths()
    {
        QFETCH(int, window);
        QFETCH(int, signIn);
        QFETCH(int, signUp);
        m_window->resize(window, 720);
        openAuth();
        QTRY_COMPARE(int(find("authColumn")->width()), signIn);
        model()->selectTab(AuthScreenModel::SignUpTab);
        QTRY_COMPARE(int(find("authColumn")->width()), signUp);
    }

    // Each form, right to left, with the QR panel's code from the socket service.
    void forms()
    {
        openAuth();
        QTRY_VERIFY(model()->hasQrData());
        QTRY_VERIFY(find("qrCode"));
        QVERIFY(find("qrCode")->property("modules").toInt() >= 21);
        // Right to left: the close button at the top right, the QR panel at the left of the form.
        const QRectF close = find("routeBackButton")->mapRectToScene(QRectF(0, 0, 40, 40));
        QCOMPARE(close.right(), 1280 - 16.0);
        QVERIFY(find("qrPanel")->mapToScene(QPointF(0, 0)).x() < find("loginPanel")->mapToScene(QPointF(0, 0)).x());
        grab(u("auth_password.png"));

        click(find("methodChip1"));
        QTRY_VERIFY(find("mobileForm"));
        type("signInPhone", u("09121234567"));
        click(find("sendCode"));
        QTRY_VERIFY(find("codeForm"));
        QTRY_COMPARE(model()->countdown(), 120);
        // The boxes run left to right: the first box is the leftmost.
        QVERIFY(find("otpBox0")->mapToScene(QPointF(0, 0)).x() < find("otpBox5")->mapToScene(QPointF(0, 0)).x());
        model()->setOtpDigit(0, u("1"));
        model()->setOtpDigit(1, u("2"));
        grab(u("auth_code.png"));

        model()->setQrExpanded(false);
        click(find("tabPill1"));
        QTRY_VERIFY(find("signupPanel"));
        QVERIFY(!model()->qrExpanded());
        grab(u("auth_signup.png"));
        click(find("termsRow"));
        QTRY_VERIFY(model()->termsAccepted());
        QVERIFY(find("signUpSubmit")->isEnabled());
        grab(u("auth_signup_terms.png"));

        click(find("tabPill0"));
        QTRY_VERIFY(find("loginPanel"));
        QVERIFY(model()->qrExpanded());
        QVERIFY(model()->hasQrData()); // still there
        model()->setQrExpanded(false);
        QTRY_VERIFY(find("qrCollapsed"));
        click(find("methodChip0"));
        grab(u("auth_qr_folded.png"));
        model()->setQrExpanded(true);

        click(find("forgotPassword"));
        QTRY_VERIFY(popup("forgotPasswordDialog"));
        type("forgotEmail", u("sara@example.com"));
        grab(u("auth_forgot.png"));
        click(find("forgotSend"));
        QTRY_COMPARE(FakeService::sentForms(m_service->requests(), u("/api/forget")), QStringList{u("email=sara@example.com")});
    }

    // A click into a filled box and a typed digit replace that digit; Backspace there empties it
    // and steps back, as the mouse and the keyboard are used together.
    void codeBoxesUnderMouseAndKeyboard()
    {
        openAuth();
        click(find("methodChip1"));
        QTRY_VERIFY(find("mobileForm"));
        type("signInPhone", u("09121234567"));
        click(find("sendCode"));
        QTRY_VERIFY(find("codeForm"));
        click(find("otpBox0"));
        for (const char c : QByteArrayLiteral("12345"))
            QTest::keyClick(m_window, c);
        QCOMPARE(model()->otpDigits(), (QStringList{u("1"), u("2"), u("3"), u("4"), u("5"), QString()}));
        QVERIFY(find("otpBox5")->hasActiveFocus());

        click(find("otpBox2"));
        QTest::keyClick(m_window, '9');
        QCOMPARE(model()->otpDigits().at(2), u("9"));
        QVERIFY(find("otpBox3")->hasActiveFocus());

        click(find("otpBox1"));
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QCOMPARE(model()->otpDigits().at(1), QString());
        QVERIFY(find("otpBox0")->hasActiveFocus());
        QTest::keyClick(m_window, '7');
        QCOMPARE(model()->otpDigits().at(0), u("7"));
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/verify-otp")).size(), 0);
    }

    // The device-limit dialog from a refused sign-in; a row's choice removes that device and the same
    // sign-in goes again; the window ends on "/main" with the account.
    void deviceLimitDialog()
    {
        openAuth();
        m_service->answerNext(QStringLiteral("user_login"),
                              QJsonObject{{QStringLiteral("api_key"), u("demo-token")}, {QStringLiteral("device_limit"), true}});
        type("signInUsername", u("sara_m"));
        type("signInPassword", u("demo1234"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(popup("devicesAlert"));
        QTRY_COMPARE(popup("devicesAlert")->property("contentItem").value<QQuickItem *>()->width(), 380.0);
        grab(u("auth_devices.png"));
        click(find("deviceRow:0"));
        QTRY_COMPARE(Router::instance().path(), u("/main"));
        QVERIFY(TempDb::isLoggedIn.value());
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/login")).size(), 2);
        QVERIFY(!SocketHelper::hasSocket()); // the window's channel closed with it
    }

    // A failed sign-in shows its message in the application's snack bar, and the window stays.
    void errorShowsASnackBar()
    {
        openAuth();
        click(find("signInSubmit"));
        auto *host = m_host->rootItem()->findChild<QObject *>(QStringLiteral("messengerHost"));
        QVERIFY(host);
        auto *messenger = host->property("messenger").value<QObject *>();
        QVERIFY(messenger);
        QTRY_COMPARE(messenger->property("message").toString(), AuthBloc::credentialsMissingText());
        grab(u("auth_error.png"));
        QCOMPARE(Router::instance().path(), u("/auth"));
    }
};

QTEST_MAIN(TestAuthScreen)
#include "tst_auth_screen.moc"
