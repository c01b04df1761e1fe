// The sign-in window as the application shows it on "/auth": its widths, each form, the dialogs, the
// QR panel, and a sign-in typed by the user that ends on "/main". Screenshots go to a temporary folder
// (ZELMORA_SCREENSHOT_DIR keeps them for a look).
#include "core/app_host.h"
#include "core/router.h"
#include "data/remote/url_helper.h"
#include "data/local/temp_db.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "support/account.h"
#include "support/items.h"
#include "support/screenshots.h"
#include "support/socket_test_server.h"
#include "support/test_app.h"
#include "support/utf8.h"
#include "utils/socket_helper.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

namespace {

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
    // How many popups of that name are open.
    int openPopups(const char *name) const
    {
        QSet<QObject *> open;
        for (QObject *root : {static_cast<QObject *>(m_window->contentItem()), static_cast<QObject *>(m_host->rootItem())}) {
            for (QObject *object : root->findChildren<QObject *>(QString::fromLatin1(name))) {
                if (object->property("visible").toBool())
                    open.insert(object);
            }
        }
        return int(open.size());
    }
    AuthBloc *bloc() const
    {
        QQuickItem *screen = find("authScreen");
        return screen ? screen->property("bloc").value<AuthBloc *>() : nullptr;
    }

    void grab(const QString &name)
    {
        runQueuedEvents();
        QVERIFY(m_window->grabWindow().save(screenshotPath(name)));
    }

    void click(QQuickItem *item)
    {
        QVERIFY(clickCentre(item));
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

    // The named item that holds the keyboard focus (the focused item or its nearest named parent).
    QString focusedName() const
    {
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return QString();
    }

    // What assistive technology reads for the item (its Accessible.name).
    static QString accessibleName(QObject *item)
    {
        for (QObject *child : item->children()) {
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
                return child->property("name").toString();
        }
        return QString();
    }

    void openAuth()
    {
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/auth"));
        QTRY_VERIFY(find("authScreen"));
        QTRY_VERIFY(bloc());
        // Laid out (the columns place their rows when the window is next drawn), so clicks land.
        QTRY_VERIFY(find("passwordForm") && find("passwordForm")->height() > 150);
    }

    // Types ASCII text key by key into the focused item.
    void keyClicks(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // A sign-in the service refuses for the device limit, up to its dialog.
    void signInUpToTheDeviceLimit()
    {
        openAuth();
        m_service->answerNext(QStringLiteral("user_login"),
                              QJsonObject{{QStringLiteral("api_key"), u("demo-token")}, {QStringLiteral("device_limit"), true}});
        type("signInUsername", u("sara_m"));
        type("signInPassword", u("demo1234"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(popup("devicesAlert"));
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
        signOutLocally(*m_app->get<TempDb>());
        UrlHelper::socketUrl = m_socketServer.address();
        m_window->resize(1280, 720);
    }

    void cleanup()
    {
        Router::instance().go(QStringLiteral("/main"));
        runQueuedEvents();
        signOutLocally(*m_app->get<TempDb>());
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
        bloc()->selectTab(AuthBloc::SignUpTab);
        QTRY_COMPARE(int(find("authColumn")->width()), signUp);
    }

    // Each form, right to left, with the QR panel's code from the socket service.
    void forms()
    {
        openAuth();
        QTRY_VERIFY(bloc()->state().hasQrData);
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
        QTRY_COMPARE(bloc()->state().countdown, 120);
        // The boxes run left to right: the first box is the leftmost.
        QVERIFY(find("otpBox0")->mapToScene(QPointF(0, 0)).x() < find("otpBox5")->mapToScene(QPointF(0, 0)).x());
        bloc()->setOtpDigit(0, u("1"));
        bloc()->setOtpDigit(1, u("2"));
        grab(u("auth_code.png"));

        bloc()->setQrExpanded(false);
        click(find("tabPill1"));
        QTRY_VERIFY(find("signupPanel"));
        QVERIFY(!bloc()->state().qrExpanded);
        grab(u("auth_signup.png"));
        click(find("termsRow"));
        QTRY_VERIFY(bloc()->state().termsAccepted);
        QVERIFY(find("signUpSubmit")->isEnabled());
        grab(u("auth_signup_terms.png"));

        click(find("tabPill0"));
        QTRY_VERIFY(find("loginPanel"));
        QVERIFY(bloc()->state().qrExpanded);
        QVERIFY(bloc()->state().hasQrData); // still there
        bloc()->setQrExpanded(false);
        QTRY_VERIFY(find("qrCollapsed"));
        click(find("methodChip0"));
        grab(u("auth_qr_folded.png"));
        bloc()->setQrExpanded(true);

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
        QCOMPARE(bloc()->state().otpDigits, (QStringList{u("1"), u("2"), u("3"), u("4"), u("5"), QString()}));
        QVERIFY(find("otpBox5")->hasActiveFocus());

        click(find("otpBox2"));
        QTest::keyClick(m_window, '9');
        QCOMPARE(bloc()->state().otpDigits.at(2), u("9"));
        QVERIFY(find("otpBox3")->hasActiveFocus());

        click(find("otpBox1"));
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QCOMPARE(bloc()->state().otpDigits.at(1), QString());
        QVERIFY(find("otpBox0")->hasActiveFocus());
        QTest::keyClick(m_window, '7');
        QCOMPARE(bloc()->state().otpDigits.at(0), u("7"));
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/verify-otp")).size(), 0);
    }

    // The device-limit dialog from a refused sign-in; a row's choice removes that device and the same
    // sign-in goes again; the window ends on "/main" with the account.
    void deviceLimitDialog()
    {
        signInUpToTheDeviceLimit();
        QTRY_COMPARE(popup("devicesAlert")->property("contentItem").value<QQuickItem *>()->width(), 380.0);
        grab(u("auth_devices.png"));
        // The form changing under the dialog (the QR panel folds) opens no second one.
        bloc()->setQrExpanded(false);
        runQueuedEvents();
        QCOMPARE(openPopups("devicesAlert"), 1);
        click(find("deviceRow:0"));
        QTRY_COMPARE(Router::instance().path(), u("/main"));
        QVERIFY(m_app->get<TempDb>()->isLoggedIn.value());
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/login")).size(), 2);
        QVERIFY(!SocketHelper::hasSocket()); // the window's channel closed with it
    }

    // The device-limit dialog, made over the window, goes when its page is left while it is open.
    void deviceLimitDialogGoesWithThePage()
    {
        signInUpToTheDeviceLimit();
        Router::instance().go(u("/main"));
        QTRY_VERIFY(!popup("devicesAlert"));
        QVERIFY(!m_app->get<TempDb>()->isLoggedIn.value());
    }

    // Every left-to-right field (e-mail, password, mobile number) takes a click and keeps its text
    // inside its box: typing after the click lands in that field and not in the one focused before,
    // the field is as wide as its box, and its text starts at the box's left edge.
    void leftToRightFieldsTakeClicks_data()
    {
        QTest::addColumn<QString>("where"); // "signIn", "mobile", "signUp", "forgot"
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("sign-up e-mail") << u("signUp") << u("signUpEmail") << u("sara@example.com");
        QTest::newRow("sign-up password") << u("signUp") << u("signUpPassword") << u("demo1234");
        QTest::newRow("sign-up mobile") << u("signUp") << u("signUpPhone") << u("09121234567");
        QTest::newRow("sign-in password") << u("signIn") << u("signInPassword") << u("demo1234");
        QTest::newRow("sign-in mobile") << u("mobile") << u("signInPhone") << u("09121234567");
        QTest::newRow("forgotten password's e-mail") << u("forgot") << u("forgotEmail") << u("sara@example.com");
    }
    void leftToRightFieldsTakeClicks()
    {
        QFETCH(QString, where);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        openAuth();
        QQuickItem *before = nullptr;
        if (where == u("signUp")) {
            click(find("tabPill1"));
            QTRY_VERIFY((before = find("signUpUsername")));
        } else if (where == u("mobile")) {
            click(find("methodChip1"));
            QTRY_VERIFY(find("mobileForm"));
        } else if (where == u("forgot")) {
            click(find("forgotPassword"));
            QTRY_VERIFY(popup("forgotPasswordDialog"));
        } else {
            before = find("signInUsername");
        }
        if (before) {
            click(before);

            QTRY_VERIFY(before->property("input").value<QQuickItem *>()->hasActiveFocus());
        }
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = find(field.toLatin1().constData())));
        auto *input = box->property("input").value<QQuickItem *>();
        QVERIFY(input);
        click(box);
        QTRY_VERIFY(input->hasActiveFocus());
        keyClicks(typed);
        QCOMPARE(input->property("text").toString(), typed);
        if (before)
            QCOMPARE(before->property("text").toString(), QString());

        const QRectF boxRect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        const QRectF inputRect = input->mapRectToScene(QRectF(0, 0, input->width(), input->height()));
        QVERIFY2(inputRect.width() > boxRect.width() / 2, qPrintable(QStringLiteral("%1 wide in a box %2 wide")
                                                                     .arg(inputRect.width()).arg(boxRect.width())));
        QVERIFY(boxRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inputRect));
        // The text runs from the left edge of its room (after the eye button, if any), and all of it
        // stands inside the box.
        QRectF first;
        QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        QRectF last;
        QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, last), Q_ARG(int, int(typed.size())));
        const qreal start = input->mapToScene(first.topLeft()).x();
        const qreal end = input->mapToScene(last.topLeft()).x();
        QVERIFY2(start >= inputRect.left() && start < inputRect.left() + 24,
                 qPrintable(QString::number(start - inputRect.left())));
        QVERIFY(end > start && end <= boxRect.right());
        grab(u("auth_ltr_") + field + u(".png"));
    }

    // The window by keyboard alone: Tab walks it in reading order (right to left, then down), Enter
    // sends a form, Escape closes the dialog; the icon-only buttons tell assistive technology what
    // they do.
    void keyboardAlone()
    {
        openAuth();
        QStringList chain;
        for (int i = 0; i < 14; ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            chain << focusedName();
        }
        const QStringList expected{u("routeBackButton"), u("tabPill0"), u("tabPill1"), u("methodChip0"),
                                   u("methodChip1"), u("signInUsername"), u("signInPassword"), u("signInEye"),
                                   u("forgotPassword"), u("signInSubmit"), u("googleSignIn")};
        QCOMPARE(chain.mid(0, expected.size()), expected);
        // Right to left: each pair's first stands at the right.
        QVERIFY(find("tabPill0")->mapToScene(QPointF(0, 0)).x() > find("tabPill1")->mapToScene(QPointF(0, 0)).x());
        QVERIFY(find("methodChip0")->mapToScene(QPointF(0, 0)).x() > find("methodChip1")->mapToScene(QPointF(0, 0)).x());

        QCOMPARE(accessibleName(find("routeBackButton")), u("بازگشت"));
        QCOMPARE(accessibleName(find("signInEye")), u("نمایش رمز عبور"));
        QCOMPARE(accessibleName(find("qrFold")), u("بستن"));
        QCOMPARE(accessibleName(find("signInUsername")->property("input").value<QObject *>()), u("نام کاربری"));

        // The forgot-password dialog: Enter opens it, Escape closes it without a request.
        while (focusedName() != u("forgotPassword"))
            QTest::keyClick(m_window, Qt::Key_Tab);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(popup("forgotPasswordDialog"));
        QTRY_VERIFY(find("forgotEmail")->property("input").value<QQuickItem *>()->hasActiveFocus());
        keyClicks(u("sara@example.com"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!popup("forgotPasswordDialog"));
        QTRY_COMPARE(focusedName(), u("forgotPassword")); // back where it was opened
        QCOMPARE(Router::instance().path(), u("/auth"));
        QCOMPARE(FakeService::sentForms(m_service->requests(), u("/api/forget")).size(), 0);
        // Again, and Enter sends it.
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(popup("forgotPasswordDialog"));
        keyClicks(u("sara@example.com"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(FakeService::sentForms(m_service->requests(), u("/api/forget")),
                     QStringList{u("email=sara@example.com")});
        QTRY_VERIFY(!popup("forgotPasswordDialog"));

        // The sign-up tab's terms by Space, its form sent by Enter in its last field.
        while (focusedName() != u("tabPill1"))
            QTest::keyClick(m_window, Qt::Key_Tab);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY(find("signupPanel"));
        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(focusedName(), u("signUpUsername"));
        keyClicks(u("new_user"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(focusedName(), u("signUpEmail"));
        keyClicks(u("new@example.com"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(focusedName(), u("signUpPassword"));
        keyClicks(u("secret99"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(focusedName(), u("signUpPhone"));
        while (focusedName() != u("termsRow"))
            QTest::keyClick(m_window, Qt::Key_Tab);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY(bloc()->state().termsAccepted);
        grab(u("auth_keyboard_terms.png"));
        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(focusedName(), u("signUpSubmit"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(FakeService::sentForms(m_service->requests(), u("/api/register")).size(), 1);
        QTRY_COMPARE(Router::instance().path(), u("/main"));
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
