// The sign-in bloc against the fake service: what it refuses before asking, what each answer becomes,
// and the device-limit road.
#include "screen/auth/auth_harness.h"
#include "support/fake_service.h"
#include "support/test_app.h"
#include "support/utf8.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// The tail every sign-in form is expected to carry; the send-otp and reset-mail forms do not carry
// it.
QString device() { return QStringLiteral("&device_model=MacOS&android_version=1.0.0"); }

} // namespace

// One TestApp serves all tests; a new AuthHarness is built for each test, so recorded states and
// effects start empty.
class TestAuthBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Points into m_app and stays valid only while m_app exists; it is set in initTestCase.
    FakeService *m_service = nullptr;
    std::unique_ptr<AuthHarness> h;

    QStringList paths() const
    {
        // Paths of the requests the fake received, in order; an empty list proves no request was
        // made.
        return m_service->pathsAsked({});
    }

    // One event built from a row: kind and up to four texts.
    void sendRow(const QString &kind, const QStringList &a)
    {
        // Positions past the row's end give empty text. For example, ("sendOtp", {"09121234567"})
        // uses only at(0).
        const auto at = [&a](int i) { return i < a.size() ? a.at(i) : QString(); };
        // The delete kind reads its first text as a number, so "1" becomes device 1; any other
        // kind fails the row.
        if (kind == u("username"))
            h->send(AuthLoginWithUsernameEvent{at(0), at(1)});
        else if (kind == u("sendOtp"))
            h->send(AuthSendOtpEvent{at(0)});
        else if (kind == u("verifyOtp"))
            h->send(AuthVerifyOtpEvent{at(0), at(1)});
        else if (kind == u("google"))
            h->send(AuthLoginWithGoogleEvent{at(0)});
        else if (kind == u("token"))
            h->send(AuthLoginWithTokenEvent{at(0)});
        else if (kind == u("register"))
            h->send(AuthRegisterEvent{at(0), at(1), at(2), at(3)});
        else if (kind == u("forgot"))
            h->send(AuthForgotPasswordEvent{at(0)});
        else if (kind == u("delete"))
            h->send(AuthDeleteDeviceEvent{at(0).toInt()});
        else
            QFAIL("unknown kind");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The app is built once for the whole test case, and readiness is checked before any test
        // runs.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
    }

    void cleanupTestCase() { m_app.reset(); }

    // Each test starts signed out with nothing stored.
    void init()
    {
        // The harness is built last, after local data is forgotten and the session is signed out,
        // so its bloc starts from that state.
        m_app->beforeEach();
        m_app->forgetLocalData();
        m_app->signOut();
        h = std::make_unique<AuthHarness>(*m_app);
    }

    // The harness destructor also clears the current UI timer source, so no later test runs on
    // this test's manual clock.
    void cleanup() { h.reset(); }

    void validators_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A valid phone has exactly eleven ASCII digits starting with 09; surrounding spaces are
        // ignored.
        QTest::newRow("phone: eleven digits from 09") << u("phone") << u("09121234567") << true;
        QTest::newRow("phone: surrounding spaces") << u("phone") << u("  09121234567 ") << true;
        QTest::newRow("phone: without the leading 0") << u("phone") << u("9121234567") << false;
        QTest::newRow("phone: +98 in front") << u("phone") << u("+989121234567") << false;
        QTest::newRow("phone: one digit fewer") << u("phone") << u("0912123456") << false;
        QTest::newRow("phone: one digit more") << u("phone") << u("091212345678") << false;
        // Persian digits are refused even though they look the same as valid digits.
        QTest::newRow("phone: Persian digits") << u("phone") << u("۰۹۱۲۱۲۳۴۵۶۷") << false;
        // Text after a line break fails, so the whole string must match, not just its first line.
        QTest::newRow("phone: a line break before the end") << u("phone") << u("09121234567\nx") << false;
        QTest::newRow("otp: six digits") << u("otp") << u("123456") << true;
        QTest::newRow("otp: five digits") << u("otp") << u("12345") << false;
        QTest::newRow("otp: a letter among six") << u("otp") << u("12a456") << false;
        QTest::newRow("otp: Persian digits") << u("otp") << u("۱۲۳۴۵۶") << false;
        // An e-mail needs exactly one @, something before it, a dot after it, and no spaces.
        QTest::newRow("email: plain") << u("email") << u("sara@example.com") << true;
        QTest::newRow("email: no dot after @") << u("email") << u("sara@example") << false;
        QTest::newRow("email: two @") << u("email") << u("sa@ra@example.com") << false;
        QTest::newRow("email: a space inside") << u("email") << u("sa ra@example.com") << false;
        QTest::newRow("email: nothing before @") << u("email") << u("@example.com") << false;
    }
    void validators()
    {
        QFETCH(QString, validator);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The validators are static and need no bloc or request.
        if (validator == u("phone"))
            QCOMPARE(AuthBloc::isValidPhone(text), valid);
        else if (validator == u("otp"))
            QCOMPARE(AuthBloc::isValidOtp(text), valid);
        else
            QCOMPARE(AuthBloc::isValidEmail(text), valid);
    }

    // What the user typed is checked first: one error, no loading, no request.
    void inputChecksRefuseWithoutARequest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The texts are taken from AuthBloc, so each row checks which message appears, not its
        // wording.
        const QString credentials = AuthBloc::credentialsMissingText();
        const QString phone = AuthBloc::phoneInvalidText();
        // Fields made only of spaces count as missing, so input is trimmed before it is checked.
        QTest::newRow("user name only spaces") << u("username") << QStringList{u("   "), u("demo1234")} << credentials;
        QTest::newRow("password only spaces") << u("username") << QStringList{u("sara_m"), u("  ")} << credentials;
        QTest::newRow("code asked for a number without 0") << u("sendOtp") << QStringList{u("9121234567")} << phone;
        QTest::newRow("code asked for a number in Persian digits")
            << u("sendOtp") << QStringList{u("۰۹۱۲۱۲۳۴۵۶۷")} << phone;
        QTest::newRow("code of five digits") << u("verifyOtp") << QStringList{u("09121234567"), u("12345")}
                                             << AuthBloc::otpInvalidText();
        QTest::newRow("code with a letter") << u("verifyOtp") << QStringList{u("09121234567"), u("1234a6")}
                                            << AuthBloc::otpInvalidText();
        QTest::newRow("Google token blank") << u("google") << QStringList{u(" ")} << AuthBloc::googleTokenMissingText();
        QTest::newRow("easy-login token blank") << u("token") << QStringList{u("")} << AuthBloc::loginTokenInvalidText();
        // Register: email, username, password, phone.
        QTest::newRow("sign-up: user name first, before a bad e-mail")
            << u("register") << QStringList{u("not-mail"), u(" "), u("pw"), u("")} << AuthBloc::usernameMissingText();
        QTest::newRow("sign-up: e-mail blank") << u("register") << QStringList{u(" "), u("nima"), u("pw"), u("")}
                                               << AuthBloc::emailMissingText();
        QTest::newRow("sign-up: e-mail malformed") << u("register") << QStringList{u("nima@mail"), u("nima"), u("pw"), u("")}
                                                   << AuthBloc::emailInvalidText();
        // The mobile is optional but is checked when given; "0912" is too short.
        QTest::newRow("sign-up: mobile given and malformed")
            << u("register") << QStringList{u("nima@mail.com"), u("nima"), u("pw"), u("0912")} << phone;
        QTest::newRow("forgot: e-mail blank") << u("forgot") << QStringList{u("  ")} << AuthBloc::emailMissingText();
        QTest::newRow("forgot: e-mail malformed") << u("forgot") << QStringList{u("sara.example.com")}
                                                  << AuthBloc::emailInvalidText();
    }
    void inputChecksRefuseWithoutARequest()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        sendRow(kind, args);
        // Exactly one Error state, with no Loading before it.
        QCOMPARE(h->described(), QStringList{u("Error: ") + message});
        QCOMPARE(h->effects, QStringList{u("failed ") + message});
        // Refused input makes no request at all.
        QCOMPARE(paths(), QStringList());
    }

    // Accepted input reaches the service trimmed, and each answer becomes its state.
    void acceptedRequests_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("states");
        const QStringList signedIn{u("Loading"), u("Success")};
        // Both fields are sent trimmed, and the device tail follows them.
        QTest::newRow("password, spaces around both")
            << u("username") << QStringList{u(" sara_m "), u(" demo1234 ")} << u("/api/login")
            << u("username=sara_m&password=demo1234") + device() << signedIn;
        // The OtpSent state carries the trimmed number, and this form has no device tail.
        QTest::newRow("code asked for, number trimmed")
            << u("sendOtp") << QStringList{u(" 09121234567 ")} << u("/api/send-otp") << u("phone=09121234567")
            << QStringList{u("Loading"), u("OtpSent: 09121234567")};
        // Only the code is padded here; it reaches the service trimmed.
        QTest::newRow("code verified, number as received")
            << u("verifyOtp") << QStringList{u("09121234567"), u(" 123456 ")} << u("/api/verify-otp")
            << u("phone=09121234567&code=123456") + device() << signedIn;
        QTest::newRow("Google") << u("google") << QStringList{u(" google-id ")} << u("/api/login-google")
                                << u("token=google-id") + device() << signedIn;
        QTest::newRow("easy-login token") << u("token") << QStringList{u("easy-abc")} << u("/api/easy-login")
                                          << u("token=easy-abc") + device() << signedIn;
        // A mobile of only spaces leaves out the phone field, and the one password is sent as both
        // password and re_password.
        QTest::newRow("sign-up without mobile: one password twice, no phone field")
            << u("register") << QStringList{u(" nima@mail.com "), u(" nima "), u(" pw1 "), u("  ")} << u("/api/register")
            << u("email=nima@mail.com&username=nima&password=pw1&re_password=pw1") + device() << signedIn;
        // The phone field comes after the device tail.
        QTest::newRow("sign-up with mobile")
            << u("register") << QStringList{u("nima@mail.com"), u("nima"), u("pw1"), u("09121234567")} << u("/api/register")
            << u("email=nima@mail.com&username=nima&password=pw1&re_password=pw1") + device() + u("&phone=09121234567")
            << signedIn;
        // The state carries the message from the fake's answer.
        QTest::newRow("reset mail, the service's message")
            << u("forgot") << QStringList{u("sara@example.com")} << u("/api/forget") << u("email=sara@example.com")
            << QStringList{u("Loading"), u("ForgotPasswordSent: لینک بازیابی رمز عبور به ایمیل شما ارسال شد")};
    }
    void acceptedRequests()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        QFETCH(QString, form);
        QFETCH(QStringList, states);
        sendRow(kind, args);
        QCOMPARE(h->described(), states);
        // Exactly one form was sent to the row's path.
        const QStringList forms = FakeService::sentForms(m_service->requests(), path);
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms.first(), form);
        // Only rows ending in Success check the session flag and the single "signed in" effect.
        if (states.last() == u("Success")) {
            QVERIFY(h->tempDb->isLoggedIn.value());
            QCOMPARE(h->effects, QStringList{u("signed in")});
        }
    }

    // Refusals and failures become one error with the service's text, or the general text when blank.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("refusal"); // the service's message
        QTest::addColumn<QString>("shown");
        const QStringList login{u("sara_m"), u("demo1234")};
        // The service's message is shown trimmed.
        QTest::newRow("password refused") << u("username") << login << u("user_login") << u(" رمز اشتباه است ")
                                          << u("رمز اشتباه است");
        // A message of only spaces is replaced by the general error text.
        QTest::newRow("password refused, blank message") << u("username") << login << u("user_login") << u("  ")
                                                         << AuthBloc::generalErrorText();
        // A refused code request gives Error without OtpSent, so no resend countdown starts.
        QTest::newRow("code refused: no OtpSent, so no countdown")
            << u("sendOtp") << QStringList{u("09121234567")} << u("user_send_otp") << u("") << AuthBloc::generalErrorText();
        QTest::newRow("code verification refused") << u("verifyOtp") << QStringList{u("09121234567"), u("654321")}
                                                   << u("user_verify_otp") << u("کد اشتباه") << u("کد اشتباه");
        QTest::newRow("token refused") << u("token") << QStringList{u("easy-1")} << u("user_easy_login")
                                       << u("کد منقضی شده") << u("کد منقضی شده");
        QTest::newRow("sign-up refused") << u("register") << QStringList{u("a@b.co"), u("sara_m"), u("p"), u("")}
                                         << u("user_register") << u("تکراری") << u("تکراری");
        QTest::newRow("reset mail refused, blank") << u("forgot") << QStringList{u("a@b.co")} << u("user_forget") << u("")
                                                   << AuthBloc::generalErrorText();
        QTest::newRow("device removal refused") << u("delete") << QStringList{u("1")} << u("user_delete_device")
                                                << u("دستگاه پیدا نشد") << u("دستگاه پیدا نشد");
    }
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, args);
        QFETCH(QString, operation);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        // Scripts a refusal for the next call of the named operation only.
        m_service->refuseNext(operation, refusal);
        sendRow(kind, args);
        QCOMPARE(h->described(), (QStringList{u("Loading"), u("Error: ") + shown}));
        QCOMPARE(h->effects, QStringList{u("failed ") + shown});
        // No refusal may leave the session signed in.
        QVERIFY(!h->tempDb->isLoggedIn.value());
    }

    void transportFailureIsAnError()
    {
        // The fake closes the connection without answering, so there is no service message to
        // show.
        m_service->failNext(QStringLiteral("user_login"), {{QStringLiteral("drop_before_answer"), true}});
        h->send(AuthLoginWithUsernameEvent{u("sara_m"), u("demo1234")});
        QCOMPARE(h->states.size(), 2);
        QVERIFY(h->states.at(1).isError());
        // The exact text is not fixed, but it must not be blank.
        QVERIFY(!h->states.at(1).message.trimmed().isEmpty());
    }

    void resetMailWithBlankMessageShowsTheFixedText()
    {
        // A success whose message is only spaces.
        m_service->failNext(QStringLiteral("user_forget"),
                            {{QStringLiteral("status"), 200},
                             {QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), true},
                                                                  {QStringLiteral("message"), u("   ")}}}});
        h->send(AuthForgotPasswordEvent{u("sara@example.com")});
        // The blank message is replaced by the bloc's own reset-link text.
        QCOMPARE(h->described(),
                 (QStringList{u("Loading"), u("ForgotPasswordSent: ") + AuthBloc::resetLinkSentText()}));
    }

    void sameFailureTwiceIsShownTwice()
    {
        // Both events fail the same input check.
        h->send(AuthLoginWithUsernameEvent{u(""), u("")});
        h->send(AuthLoginWithUsernameEvent{u(""), u("")});
        // Effects are not merged, so the same error is raised again for the second event.
        QCOMPARE(h->effects.size(), 2);
        QCOMPARE(h->effects.at(0), h->effects.at(1));
    }

    // A sign-in refused for the device limit lists the devices with the refused sign-in's key.
    void deviceLimitListsTheDevices_data()
    {
        // An array or null is given as the devices answer, while a string means the devices call
        // is refused.
        QTest::addColumn<QJsonValue>("devices"); // scripted answer of "/devices"; null: refused
        QTest::addColumn<QStringList>("states");
        QJsonArray three;
        // The third device has an empty name and is still counted.
        for (const char *name : {"لپ‌تاپ", "تلویزیون", ""})
            three.append(QJsonObject{{QStringLiteral("name"), u(name)}, {QStringLiteral("type"), u("tv")}});
        QTest::newRow("three devices") << QJsonValue(three) << QStringList{u("Loading"), u("DeviceLimit: 3")};
        // An empty list and a missing list both give a device limit with no devices.
        QTest::newRow("an empty list") << QJsonValue(QJsonArray()) << QStringList{u("Loading"), u("DeviceLimit: 0")};
        QTest::newRow("no list at all") << QJsonValue(QJsonValue::Null) << QStringList{u("Loading"), u("DeviceLimit: 0")};
        // The refusal is sent with surrounding spaces and shown trimmed as the error.
        QTest::newRow("list refused") << QJsonValue(u("refuse"))
                                      << QStringList{u("Loading"), u("Error: دستگاه‌ها در دسترس نیست")};
    }
    void deviceLimitListsTheDevices()
    {
        QFETCH(QJsonValue, devices);
        QFETCH(QStringList, states);
        // The sign-in answers with a key and the device-limit flag, which the bloc must not treat
        // as a sign-in.
        m_service->answerNext(QStringLiteral("user_login"),
                              QJsonObject{{QStringLiteral("api_key"), u("limit-key")}, {QStringLiteral("device_limit"), true}});
        if (devices.isString())
            m_service->refuseNext(QStringLiteral("user_devices"), u(" دستگاه‌ها در دسترس نیست "));
        else
            m_service->answerNext(QStringLiteral("user_devices"), devices);
        h->send(AuthLoginWithUsernameEvent{u("sara_m"), u("demo1234")});
        QCOMPARE(h->described(), states);
        const QJsonArray log = m_service->requests();
        // Exactly two requests: the sign-in and then the device list.
        QCOMPARE(log.size(), 2);
        const QJsonObject list = log.at(1).toObject();
        QCOMPARE(list.value(QStringLiteral("path")).toString(), u("/api/devices"));
        // The device list is requested with the refused sign-in's key as a Bearer header.
        QCOMPARE(list.value(QStringLiteral("headers")).toObject().value(QStringLiteral("zelmora-api-key")).toString(),
                 u("Bearer limit-key"));
        // Still signed out, nothing stored.
        QVERIFY(!h->tempDb->isLoggedIn.value());
        // The key used for the device list is not saved.
        QCOMPARE(h->preferences->getApiKey(), QString());
        if (states.last().startsWith(u("DeviceLimit"))) {
            QVERIFY(h->effects.isEmpty()); // the view opens the dialog from the state
            if (devices.isArray() && !devices.toArray().isEmpty())
                QCOMPARE(h->bloc->state().devices.at(1).name, u("تلویزیون"));
        }
    }

    // The whole road on an account at its limit, as the window drives it: refused, devices listed, one
    // removed, and the same sign-in again with the fields as they are, without the user pressing anything.
    void deviceLimitRoadEndsSignedIn()
    {
        // The fields are set the way the window sets them; submitLogin builds the sign-in from
        // them.
        h->bloc->setUsername(u("full_user"));
        h->bloc->setPassword(u("demo1234"));
        // Only states from the submit onward are compared.
        h->states.clear();
        h->bloc->submitLogin();
        // Unlike send, submitLogin and add return before the handler ends, so the test waits in
        // the event loop.
        QTRY_VERIFY(h->bloc->state().isDeviceLimit());
        // The fake's account full_user has three devices.
        QCOMPARE(h->described(), (QStringList{u("Loading"), u("DeviceLimit: 3")}));
        QCOMPARE(h->bloc->state().devices.size(), 3);
        h->states.clear();
        // The dialog's choice.
        h->bloc->add(AuthDeleteDeviceEvent{1});
        QTRY_COMPARE(h->signedIn, 1);
        // After the deletion, the bloc signs in again with the same fields, giving a second
        // Loading and then Success.
        QCOMPARE(h->described(), (QStringList{u("Loading"), u("DeviceDeleted"), u("Loading"), u("Success")}));
        QVERIFY(h->tempDb->isLoggedIn.value());
        QCOMPARE(h->tempDb->username.value(), u("full_user"));
        // The removal goes to /api/devices/1, and the user's data is fetched after the successful
        // sign-in.
        QCOMPARE(paths(), (QStringList{u("/api/login"), u("/api/devices"), u("/api/devices/1"), u("/api/login"),
                                       u("/api/user/data")}));
    }

    // A handler whose answer comes after the route closed the bloc emits nothing more.
    void closedBlocStaysQuiet()
    {
        // Holds the next sign-in answer under the tag "late" until it is released.
        m_service->holdNext(QStringLiteral("user_login"), QStringLiteral("late"));
        // add, not send, so the handler is still waiting when the bloc is closed.
        h->bloc->add(AuthLoginWithUsernameEvent{u("sara_m"), u("demo1234")});
        QCOMPARE(h->described(), QStringList{u("Loading")});
        h->bloc->close();
        m_service->release(QStringLiteral("late"));
        // The repository ends the sign-in (it belongs to no window); the handler then resumes and ends.
        QTRY_VERIFY(h->tempDb->isLoggedIn.value());
        // Lets the resumed handler run to its end before the checks below.
        runQueuedEvents();
        // After close, the handler emits no state and no effect.
        QCOMPARE(h->described(), QStringList{u("Loading")});
        QVERIFY(h->effects.isEmpty());
    }
};

// Runs the tests with a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestAuthBloc)
#include "tst_auth_bloc.moc"
