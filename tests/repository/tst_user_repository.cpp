/*
 * Tests UserRepository against a FakeService that stands in for the API, checking what each
 * account operation returns, which requests it sends and where it leaves the account: TempDb, the
 * secure store, the preferences file and the watch-progress tables. init builds a new UserFixture
 * for every test and installs callbacks that log each secure-store write, VIP change and sign-in
 * change together with a snapshot of the rest of the account, so the order of writes can be
 * compared line by line. A row scripts the next reply of a named operation with failNext, runs one
 * repository call through waitOrThrow, and then checks the message, the request paths and the
 * stored state. cleanup must detach the callbacks before it drops the fixture.
 */
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/user_fixture.h"
#include "support/utf8.h"
#include "utils/connection_checker.h"
#include "../data/local/database/db_test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QJsonArray>
#include <QTest>
#include <QUrl>

namespace {

// The nine profile keys a complete sign-in stores in the preferences file; storedProfileValues
// counts how many of them are present, so 9 means the profile was stored in full and 0 means it
// was cleared.
const QStringList kProfileKeys{QStringLiteral("username"),   QStringLiteral("email"),    QStringLiteral("avatar"),
                               QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("nickname"),
                               QStringLiteral("phone"),      QStringLiteral("city"),      QStringLiteral("description")};

// Builds a scripted reply for failNext from an HTTP status, a JSON body and how many times it is
// served (once by default); for example answer(403, envelope(false, msg)) makes the next matching
// request get a 403 carrying a refusal.
QJsonObject answer(int status, const QJsonObject &envelope, int times = 1)
{
    return {{QStringLiteral("status"), status}, {QStringLiteral("json"), envelope}, {QStringLiteral("times"), times}};
}

// Builds the body shape the repository parses: a success flag, a message and a result. The result
// defaults to null, which the rows use to reach the repository's empty-result errors.
QJsonObject envelope(bool status, const QString &message, const QJsonValue &result = QJsonValue::Null)
{
    return {{QStringLiteral("status"), status}, {QStringLiteral("message"), message}, {QStringLiteral("result"), result}};
}

// A reply flagged drop; the rows use it for a connection that is lost instead of answered.
QJsonObject dropped() { return {{QStringLiteral("drop"), true}}; }

} // namespace

// Drives UserRepository through every sign-in route, sign-out, device removal, profile and avatar
// edits and list calls, with one fake service shared by the whole run and a new fixture for each
// test.
class TestUserRepository : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    // Created once in initTestCase and reset in init before every test; its request log feeds
    // paths().
    std::unique_ptr<FakeService> m_service;
    // A new fixture for each test: init creates it and cleanup destroys it, so no key, preference
    // or database row carries over between rows.
    std::unique_ptr<UserFixture> m_f;
    // Ordered observations appended by the three callbacks installed in init; tests compare the
    // whole list to prove the order of account writes.
    QStringList m_events;
    // Handle returned by listen, kept so cleanup can detach the callback before the fixture is
    // reset.
    int m_loggedInListener = 0;
    int m_vipListener = 0;
    // When false, storedProfileValues returns -1 instead of reading the preferences file again;
    // localFailuresTellTheGenericText clears it after it replaces the file with a folder.
    bool m_peekAtFile = true;

    UserRepository &repo() { return *m_f->repository; }

    // Called from inside the event callbacks as well as from assertions, so every logged event
    // shows how many profile values were on disk at that moment.
    int storedProfileValues() const
    {
        // Reading the file again would move a broken one aside.
        if (!m_peekAtFile)
            return -1;
        // Reads the file again instead of asking the repository, so the count reflects what was
        // written, not what is held in memory.
        const auto stored = m_f->reread();
        int count = 0;
        for (const QString &key : kProfileKeys)
            count += stored->getString(key).has_value() ? 1 : 0;
        return count;
    }

    // The paths of the requests the fake recorded, in order; signIn clears the log, so a test sees
    // only the requests its own call made.
    QStringList paths() const
    {
        return m_service->pathsAsked({});
    }

    // Sums the rows of the four watch-progress tables; fillProgress brings it to 4 and a complete
    // sign-out must bring it back to 0.
    qint64 progressRows() const
    {
        // Opens the database file directly by name instead of going through the DAOs, so the count
        // comes from the file itself.
        SqlPeek peek(m_f->dir.filePath(QStringLiteral("zelmora.db")));
        qint64 rows = 0;
        // Each table name is a fixed literal quoted with backticks in the COUNT query.
        for (const char *table : {"WatchData", "WatchedEpisode", "WatchedMovie", "WatchingEpisode"})
            rows += peek.value(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(QLatin1String(table))).toLongLong();
        return rows;
    }

    // Puts exactly one row into each progress table for title 7, so sign-out and device tests can
    // prove the local database was wiped, or kept.
    void fillProgress()
    {
        WatchData data;
        data.id = 7;
        data.type = QStringLiteral("dubbed");
        data.time = 1000;
        data.season = 1;
        data.episode = 2;
        // waitOrThrow blocks on the asynchronous DAO call; a failed QVERIFY here leaves only this
        // helper, and the final count check catches a partial fill.
        QVERIFY(waitOrThrow(m_f->db->watchDao()->saveOrUpdate(data)).ok());
        WatchedEpisode watched;
        watched.id = 7;
        watched.season = 1;
        watched.episode = 2;
        watched.type = QStringLiteral("dubbed");
        QVERIFY(waitOrThrow(m_f->db->watchedEpisodeDao()->insertWatchedEpisode(watched)).ok());
        WatchingEpisode watching;
        watching.id = 7;
        watching.season = 1;
        watching.episode = 2;
        watching.type = QStringLiteral("dubbed");
        QVERIFY(waitOrThrow(m_f->db->watchingEpisodeDao()->insertEpisode(watching)).ok());
        QVERIFY(waitOrThrow(m_f->db->watchedMovieDao()->insertWatchedMovie(WatchedMovie(7, 100))).ok());
        QCOMPARE(progressRows(), qint64(4));
    }

    // Signs sara in and checks the complete account, then forgets the events.
    void signIn()
    {
        // Credentials the fake accepts for the demo account.
        const auto result = waitOrThrow(repo().loginWithUsername(u("sara_m"), u("demo1234")));
        QVERIFY2(result.isSuccess(), qPrintable(result.message));
        QVERIFY(m_f->tempDb->isLoggedIn.value());
        // Clearing the event log, the secure-store log and the request log leaves the caller with
        // only what its own operation causes.
        m_events.clear();
        m_f->secure->log.clear();
        m_service->clearRequests();
    }

    // Checks every place the account lives: TempDb's in-memory fields, the nine stored profile
    // values, the preferences key, the secure-store key and the progress tables.
    void verifySignedOut()
    {
        QVERIFY(!m_f->tempDb->isLoggedIn.value());
        QCOMPARE(m_f->tempDb->apiKey, QString());
        QCOMPARE(m_f->tempDb->username.value(), QString());
        QCOMPARE(m_f->tempDb->avatar.value(), QString());
        // A default VipInfo is the cleared subscription.
        QCOMPARE(m_f->tempDb->vipInfo.value(), VipInfo{});
        QCOMPARE(storedProfileValues(), 0);
        QCOMPARE(m_f->preferences->getApiKey(), QString());
        QVERIFY(!waitOrThrow(m_f->secure->read(QStringLiteral("apiKey"))).has_value());
        QCOMPARE(progressRows(), qint64(0));
    }

private Q_SLOTS:
    // Starts the fake service once for the whole run.
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Pins the connection checker to online so requests go out to the fake; cleanupTestCase
        // passes nullopt to remove the override again.
        ConnectionChecker::setOfflineOverride(false);
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    // Runs before every test and every data row.
    void init()
    {
        m_service->reset();
        // Switches the fake back to acting as the API after reset.
        m_service->useAsApi();
        auto tempDb = std::make_shared<TempDb>();
        // The NetworkHelper and the fixture share one TempDb, so a key the repository puts in
        // TempDb is the key later requests carry, as the header check in
        // deviceLimitKeepsTheKeyInMemoryOnly shows.
        m_f = std::make_unique<UserFixture>(std::make_shared<NetworkHelper>(tempDb), tempDb);
        m_events.clear();
        // Turns peeking back on, since the previous test may have turned it off.
        m_peekAtFile = true;
        // Each account write is logged with what the rest of the account held at that moment.
        m_f->secure->onChange = [this](const QString &entry) {
            // The first arg call fills %1 and %2, and the later calls fill %3 and %4; the bool is
            // printed as 0 or 1.
            m_events.append(QStringLiteral("%1 | temp key %2, profile stored %3, logged in %4")
                                .arg(entry, m_f->tempDb->apiKey)
                                .arg(storedProfileValues())
                                .arg(m_f->tempDb->isLoggedIn.value()));
        };
        // Logs the subscription as haveVip/days with the username and stored profile count at that
        // moment; an empty username in this line proves the VIP value is set before the user data.
        m_vipListener = m_f->tempDb->vipInfo.listen([this](const VipInfo &vip) {
            m_events.append(QStringLiteral("vip %1/%2 | username %3, profile stored %4")
                                .arg(vip.haveVip)
                                .arg(vip.days)
                                .arg(m_f->tempDb->username.value())
                                .arg(storedProfileValues()));
        });
        // Logs every sign-in change with the username, avatar and stored profile count at that
        // moment, which shows whether the profile was complete before the state was published.
        m_loggedInListener = m_f->tempDb->isLoggedIn.listen([this](bool loggedIn) {
            m_events.append(QStringLiteral("logged in %1 | username %2, avatar %3, profile stored %4")
                                .arg(loggedIn)
                                .arg(m_f->tempDb->username.value(), m_f->tempDb->avatar.value())
                                .arg(storedProfileValues()));
        });
    }

    // The callbacks capture this and read the fixture, so they are detached before the fixture is
    // destroyed.
    void cleanup()
    {
        m_f->tempDb->vipInfo.unlisten(m_vipListener);
        m_f->tempDb->isLoggedIn.unlisten(m_loggedInListener);
        m_f.reset();
    }

    // Key first (TempDb, then the secure store), then the user data (TempDb, then the nine
    // preferences), and only then signed in.
    void signInWritesTheAccountInOrder_data()
    {
        // All five sign-in routes must produce the same three events and the same stored account.
        QTest::addColumn<QString>("kind");
        QTest::newRow("user name") << u("username");
        QTest::newRow("one-time code") << u("otp");
        QTest::newRow("google") << u("google");
        QTest::newRow("easy-login token") << u("token");
        QTest::newRow("registration") << u("register");
    }

    void signInWritesTheAccountInOrder()
    {
        QFETCH(QString, kind);
        bool ok = false;
        // Each route is called with values the fake accepts; registration passes an empty last
        // argument.
        if (kind == u("username"))
            ok = waitOrThrow(repo().loginWithUsername(u("sara_m"), u("demo1234"))).isSuccess();
        else if (kind == u("otp"))
            ok = waitOrThrow(repo().verifyOtp(u("09120000000"), u("123456"))).isSuccess();
        else if (kind == u("google"))
            ok = waitOrThrow(repo().loginWithGoogle(u("google-x"))).isSuccess();
        else if (kind == u("token"))
            ok = waitOrThrow(repo().loginWithToken(u("easy-x"))).isSuccess();
        else
            ok = waitOrThrow(repo().registerUser(u("n@example.com"), u("nima"), u("a"), u("a"), {})).isSuccess();
        QVERIFY(ok);

        // The key goes into TempDb before the secure write, while nothing is stored yet; the VIP
        // value follows with an empty username; only then is the user signed in with all nine
        // values stored. The avatar is the relative path resolved against the fake's address, for
        // example /media/avatars/... on the configured host.
        const QStringList expected{
            u("secure write apiKey=demo-token | temp key demo-token, profile stored 0, logged in 0"),
            u("vip 1/24 | username , profile stored 0"),
            u("logged in 1 | username sara_m, avatar %1, profile stored 9")
                .arg(QUrl(m_service->configUrl()).resolved(QUrl(u("/media/avatars/sara.jpg"))).toString()),
        };
        // Exactly these three events in this order; an extra write or a reordering fails the test.
        QCOMPARE(m_events, expected);
        QCOMPARE(m_f->preferences->getApiKey(), u("demo-token"));
        QCOMPARE(m_f->preferences->getCity(), u("شیراز"));
        QCOMPARE(repo().getDescription(), u("عاشق فیلم‌های کلاسیک"));
        // The user-data request is the last request, so the profile is loaded after the key is
        // accepted.
        QCOMPARE(paths().last(), u("/api/user/data"));
    }

    // The new key stays in memory only, for the device list and removal that follow.
    void deviceLimitKeepsTheKeyInMemoryOnly()
    {
        // This account is set up in the fake so that its sign-in reports the device limit.
        const auto result = waitOrThrow(repo().loginWithUsername(u("full_user"), u("demo1234")));
        QVERIFY(result.isError());
        QCOMPARE(result.message, u("device_limit"));
        // The key from the login reply is held in TempDb only: no secure-store write, no
        // preferences key, not signed in, and just the login request.
        QCOMPARE(m_f->tempDb->apiKey, u("test-token"));
        QVERIFY(!m_f->tempDb->isLoggedIn.value());
        QCOMPARE(m_f->secure->log, QStringList());
        QCOMPARE(m_f->preferences->getApiKey(), QString());
        QCOMPARE(paths(), QStringList{u("/api/login")});

        const auto devices = waitOrThrow(repo().getDevices());
        QVERIFY(devices.isSuccess());
        QCOMPARE(devices.data->size(), 3);
        // The device list request carries the in-memory key as a Bearer header, which is why the
        // key has to stay in TempDb.
        QCOMPARE(m_service->requests().last().toObject().value(QStringLiteral("headers")).toObject()
                     .value(QStringLiteral("zelmora-api-key")).toString(),
                 u("Bearer test-token"));

        // Removing one device lifts the limit; the repeated sign-in completes.
        QVERIFY(waitOrThrow(repo().deleteDevice(0)).isSuccess());
        // Removing a device does not sign in by itself; only the repeated sign-in stores the key.
        QVERIFY(!m_f->tempDb->isLoggedIn.value());
        QVERIFY(waitOrThrow(repo().loginWithUsername(u("full_user"), u("demo1234"))).isSuccess());
        QVERIFY(m_f->tempDb->isLoggedIn.value());
        QCOMPARE(m_f->preferences->getApiKey(), u("test-token"));
    }

    void tvLoginStoresNothing_data()
    {
        // Four replies to a TV code: device limit, accepted, empty result and refused. The outcome
        // column is the prefix ok or error plus the message, so a success with an empty message
        // reads "ok ".
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("device limit")
            << answer(200, envelope(true, {}, QJsonObject{{u("api_key"), u("k")}, {u("device_limit"), true}}))
            << u("error device_limit");
        QTest::newRow("accepted") << answer(200, envelope(true, {}, QJsonObject{{u("api_key"), u("k")}}))
                                  << u("ok ");
        QTest::newRow("no result") << answer(200, envelope(true, {})) << u("error پاسخ ورود خالی است");
        QTest::newRow("refused") << answer(200, envelope(false, u("کد منقضی شده"))) << u("error کد منقضی شده");
    }

    void tvLoginStoresNothing()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, outcome);
        // failNext overrides the next reply of this operation whether it reports success or
        // failure, so accepted replies are scripted here too.
        m_service->failNext(u("user_tv_remote_login"), reply);
        // A key that is already present must survive every outcome; the "k" in the reply never
        // replaces it.
        m_f->tempDb->apiKey = u("demo-token");
        const auto result = waitOrThrow(repo().tvRemoteLogin(u("TV-1")));
        QCOMPARE((result.isSuccess() ? u("ok ") : u("error ")) + result.message, outcome);
        QCOMPARE(m_f->tempDb->apiKey, u("demo-token"));
        // No events and no secure writes: a TV sign-in changes nothing in this account.
        QVERIFY(m_events.isEmpty());
        QCOMPARE(m_f->secure->log, QStringList());
    }

    // Failures before the key is accepted leave the account untouched; a failed user-data load
    // after it leaves the key stored, signed out.
    void signInFailures_data()
    {
        // keyStored is true only for failures of the user-data request, which come after the key
        // was accepted and stored.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keyStored");
        QTest::newRow("refused") << u("user_login") << answer(200, envelope(false, u("نام کاربری یا رمز عبور اشتباه است")))
                                 << u("نام کاربری یا رمز عبور اشتباه است") << false;
        QTest::newRow("refused with an error status")
            << u("user_login") << answer(403, envelope(false, u("حساب مسدود است"))) << u("حساب مسدود است") << false;
        QTest::newRow("no result") << u("user_login") << answer(200, envelope(true, {})) << u("پاسخ ورود خالی است")
                                   << false;
        QTest::newRow("connection dropped") << u("user_login") << dropped()
                                            << BaseApiService::connectionErrorText() << false;
        QTest::newRow("user data refused")
            << u("user_data") << answer(500, envelope(false, u("خطای داخلی"))) << u("خطای داخلی") << true;
        QTest::newRow("user data empty") << u("user_data") << answer(200, envelope(true, {}))
                                         << u("پاسخ اطلاعات کاربر خالی است") << true;
    }

    void signInFailures()
    {
        QFETCH(QString, operation);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, message);
        QFETCH(bool, keyStored);
        m_service->failNext(operation, reply);
        const auto result = waitOrThrow(repo().loginWithUsername(u("sara_m"), u("demo1234")));
        QVERIFY(result.isError());
        // The dropped connection's text is only required to be non-empty; the message column is
        // not compared for that row.
        if (operation == u("user_login") && reply.contains(u("drop")))
            QVERIFY(!result.message.isEmpty());
        else
            QCOMPARE(result.message, message);
        QVERIFY(!m_f->tempDb->isLoggedIn.value());
        // With the key stored, both the preferences file and TempDb keep it, yet nothing of the
        // profile is stored and the user stays signed out.
        QCOMPARE(m_f->preferences->getApiKey(), keyStored ? u("demo-token") : QString());
        QCOMPARE(m_f->tempDb->apiKey, keyStored ? u("demo-token") : QString());
        QCOMPARE(storedProfileValues(), 0);
    }

    void registrationFailures_data()
    {
        // The message "*" stands for any non-empty text other than the empty-reply text.
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty key") << answer(200, envelope(true, {}, QJsonObject{{u("api_key"), u("")}}))
                                   << u("پاسخ ورود خالی است");
        QTest::newRow("no result") << answer(200, envelope(true, {})) << u("پاسخ ورود خالی است");
        // A key that is not a text fails the reader; its text is the message.
        QTest::newRow("key of the wrong kind") << answer(200, envelope(true, {}, QJsonObject{{u("api_key"), 42}}))
                                               << u("*");
        QTest::newRow("refused") << answer(422, envelope(false, u("این ایمیل قبلا ثبت شده است")))
                                 << u("این ایمیل قبلا ثبت شده است");
    }

    void registrationFailures()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, message);
        m_service->failNext(u("user_register"), reply);
        const auto result = waitOrThrow(repo().registerUser(u("n@example.com"), u("nima"), u("a"), u("a"), u("0912")));
        QVERIFY(result.isError());
        if (message == u("*"))
            QVERIFY(!result.message.isEmpty() && result.message != u("پاسخ ورود خالی است"));
        else
            QCOMPARE(result.message, message);
        // A failed registration leaves no key anywhere.
        QCOMPARE(m_f->tempDb->apiKey, QString());
        QCOMPARE(m_f->secure->log, QStringList());
        // Only the registration request is sent; a failure never goes on to request user data.
        QCOMPARE(paths().size(), 1);
    }

    // A library's own failure (the keyring, the preferences file) is logged; the user is told the
    // generic text, never the library's words.
    void localFailuresTellTheGenericText_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failing"); // "keyring" or "preferences"
        QTest::newRow("sign-in, key not kept") << u("login") << u("keyring");
        QTest::newRow("sign-in, user data not kept") << u("login") << u("preferences");
        QTest::newRow("registration, key not kept") << u("register") << u("keyring");
        QTest::newRow("profile edit not kept") << u("edit") << u("preferences");
    }

    void localFailuresTellTheGenericText()
    {
        QFETCH(QString, operation);
        QFETCH(QString, failing);
        // A profile edit needs a signed-in account, and signIn must run before the stores are made
        // to fail.
        if (operation == u("edit"))
            signIn();
        if (failing == u("keyring")) {
            // Makes every secure-store write fail with this text, which the warning check below
            // matches.
            m_f->secure->failWrites = u("No such secret collection");
        } else {
            // A folder where the file should be: no write can replace it, whoever runs the test.
            m_peekAtFile = false;
            const QString file = m_f->store->filePath();
            QFile::remove(file);
            // mkpath creates a directory at the file's path, so the preferences file cannot be
            // written.
            QVERIFY(QDir().mkpath(file));
        }
        // ignoreMessage also fails the test if the warning never appears, which proves the
        // library's failure is logged and not only turned into the generic text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(failing == u("keyring") ? u("No such secret collection")
                                                                                       : u("cannot write the preferences file")));
        bool failed = false;
        QString message;
        if (operation == u("login")) {
            const auto result = waitOrThrow(repo().loginWithUsername(u("sara_m"), u("demo1234")));
            failed = result.isError();
            message = result.message;
        } else if (operation == u("register")) {
            const auto result =
                waitOrThrow(repo().registerUser(u("n@example.com"), u("nima"), u("a"), u("a"), u("0912")));
            failed = result.isError();
            message = result.message;
        } else {
            // The account's own values: the service keeps what it is sent for the later tests.
            const auto result = waitOrThrow(repo().editProfile(repo().getFirstName(), repo().getLastName(),
                                                               repo().getNickname(), repo().getEmail(), repo().getCity(),
                                                               repo().getPhone(), repo().getDescription()));
            failed = result.isError();
            message = result.message;
        }
        QVERIFY(failed);
        // Whatever the library reported, the caller sees only generalErrorText.
        QCOMPARE(message, UserRepository::generalErrorText());
    }

    // Sign-out always ends signed out locally, whatever happens to the request.
    void logoutClearsTheLocalAccount_data()
    {
        // Four request outcomes, all of which must end with the same local state.
        QTest::addColumn<QString>("server");
        QTest::newRow("answered") << u("answered");
        QTest::newRow("server error") << u("error");
        QTest::newRow("connection dropped") << u("dropped");
        QTest::newRow("unreachable") << u("unreachable");
    }

    void logoutClearsTheLocalAccount()
    {
        QFETCH(QString, server);
        signIn();
        // Gives the sign-out progress rows to wipe, so verifySignedOut's count of 0 means
        // something.
        fillProgress();
        if (server == u("error"))
            m_service->failNext(u("user_logout"), answer(500, envelope(false, u("x"))));
        else if (server == u("dropped"))
            m_service->failNext(u("user_logout"), dropped());
        else if (server == u("unreachable"))
            UrlHelper::baseUrl = u("https://127.0.0.1:1");

        // The result is ignored; only the local state is checked.
        waitOrThrow(repo().logout());
        verifySignedOut();
        // Sign-out removes the key from the secure store and writes nothing else there.
        QCOMPARE(m_f->secure->log, QStringList{u("secure remove apiKey")});
        // Signed out is published before the subscription is emptied.
        QCOMPARE(m_events.size(), 3);
        // Event 0 is the secure-store removal, event 1 signs out with every field already empty,
        // and event 2 clears the subscription.
        QVERIFY(m_events.at(1).startsWith(u("logged in 0 | username , avatar , profile stored 0")));
        QVERIFY(m_events.at(2).startsWith(u("vip 0/0")));
        QCOMPARE(paths(), server == u("unreachable") ? QStringList() : QStringList{u("/api/logout")});
    }

    void deleteDevice_data()
    {
        // An index of -1 asks for every device to be removed, and only that, when not refused,
        // signs out.
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("signedOut");
        // The fake keeps its device list between rows: removing all of them comes last.
        QTest::newRow("one device") << 1 << false << false;
        QTest::newRow("one device, refused") << 1 << true << false;
        QTest::newRow("all devices, refused") << -1 << true << false;
        QTest::newRow("all devices") << -1 << false << true;
    }

    void deleteDevice()
    {
        QFETCH(int, index);
        QFETCH(bool, refused);
        QFETCH(bool, signedOut);
        signIn();
        fillProgress();
        // A refusal is a 200 reply with a false status, so the failure comes from the body, not
        // the HTTP status.
        if (refused)
            m_service->failNext(u("user_delete_device"), answer(200, envelope(false, u("حذف نشد"))));
        const auto result = waitOrThrow(repo().deleteDevice(index));
        QCOMPARE(result.isSuccess(), !refused);
        QCOMPARE(result.message, refused ? u("حذف نشد") : QString());
        // Device removal returns no data in either outcome.
        QVERIFY(!result.data.has_value());
        // The index goes into the path as is, so -1 requests /api/devices/-1.
        QCOMPARE(paths(), QStringList{QStringLiteral("/api/devices/%1").arg(index)});
        if (signedOut) {
            verifySignedOut();
        } else {
            // Any other outcome keeps the key in both places, the nine profile values and the four
            // progress rows.
            QVERIFY(m_f->tempDb->isLoggedIn.value());
            QCOMPARE(m_f->tempDb->apiKey, u("demo-token"));
            QCOMPARE(m_f->preferences->getApiKey(), u("demo-token"));
            QCOMPARE(storedProfileValues(), 9);
            QCOMPARE(progressRows(), qint64(4));
        }
    }

    void refreshUserData_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<VipInfo>("vip");
        // Refused and offline refreshes keep the earlier value {false, 3, 0}, while a reply
        // without subscription data resets it to the default.
        QTest::newRow("answered") << u("answered") << true << VipInfo{true, 24, 80};
        QTest::newRow("without subscription") << u("no vip") << true << VipInfo{};
        QTest::newRow("refused") << u("refused") << false << VipInfo{false, 3, 0};
        QTest::newRow("offline") << u("unreachable") << false << VipInfo{false, 3, 0};
    }

    void refreshUserData()
    {
        QFETCH(QString, server);
        QFETCH(bool, expected);
        QFETCH(VipInfo, vip);
        // The key lets the request go out, and the preset subscription shows whether the refresh
        // replaced it.
        m_f->tempDb->apiKey = u("demo-token");
        m_f->tempDb->vipInfo.set(VipInfo{false, 3, 0});
        if (server == u("no vip"))
            m_service->failNext(u("user_data"), answer(200, envelope(true, {}, QJsonObject{{u("username"), u("sara_m")}})));
        else if (server == u("refused"))
            m_service->failNext(u("user_data"), answer(401, envelope(false, u("ابتدا وارد شوید"))));
        else if (server == u("unreachable"))
            UrlHelper::baseUrl = u("https://127.0.0.1:1");
        // refreshUserData returns a bool rather than a result with a message.
        QCOMPARE(waitOrThrow(repo().refreshUserData()), expected);
        QCOMPARE(m_f->tempDb->vipInfo.value(), vip);
        QCOMPARE(m_f->tempDb->username.value(), expected ? u("sara_m") : QString());
        // The getter matches TempDb, so a refresh stores the username, or leaves it empty on
        // failure.
        QCOMPARE(repo().getUsername(), expected ? u("sara_m") : QString());
        QVERIFY(!m_f->tempDb->isLoggedIn.value()); // a refresh never signs in
    }

    void editProfile()
    {
        signIn();
        // A refused edit must leave both the in-memory and the stored first name as signIn left
        // them.
        m_service->failNext(u("user_update_profile"), answer(200, envelope(false, u("ایمیل معتبر نیست"))));
        auto result = waitOrThrow(repo().editProfile(u("ف"), u("ل"), u("ن"), u("bad"), u("ش"), u("09"), u("د")));
        QCOMPARE(result.message, u("ایمیل معتبر نیست"));
        QCOMPARE(repo().getFirstName(), u("سارا"));
        QCOMPARE(m_f->reread()->getString(u("first_name")), std::optional<QString>(u("سارا")));

        // A successful edit must write all seven fields to the file, which the rereads below check
        // one by one.
        result = waitOrThrow(repo().editProfile(u("مینا"), u("رضایی"), u("مینو"), u("mina@example.com"), u("تبریز"),
                                                u("09125555555"), u("سلام")));
        QVERIFY(result.isSuccess());
        const auto stored = m_f->reread();
        QCOMPARE(stored->getString(u("first_name")), std::optional<QString>(u("مینا")));
        QCOMPARE(stored->getString(u("last_name")), std::optional<QString>(u("رضایی")));
        QCOMPARE(stored->getString(u("nickname")), std::optional<QString>(u("مینو")));
        QCOMPARE(stored->getString(u("email")), std::optional<QString>(u("mina@example.com")));
        QCOMPARE(stored->getString(u("city")), std::optional<QString>(u("تبریز")));
        QCOMPARE(stored->getString(u("phone")), std::optional<QString>(u("09125555555")));
        QCOMPARE(stored->getString(u("description")), std::optional<QString>(u("سلام")));
        // The username is not one of editProfile's arguments and stays as it was.
        QCOMPARE(m_f->tempDb->username.value(), u("sara_m")); // not a profile field here
        QCOMPARE(repo().getEmail(), u("mina@example.com"));
    }

    void updateAvatar_data()
    {
        // An empty reply means no scripted reply, so the fake gives its own answer. The avatar
        // column is a substring the final avatar must contain: an upload address on success and
        // the old value on failure.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("avatar");
        const QString avatarPath = u("/api/user/update_avatar");
        QTest::newRow("stored address") << u("face.jpg") << QJsonObject() << u("ok ") << QStringList{avatarPath}
                                        << u("/media/avatars/");
        QTest::newRow("empty address reloads the user data")
            << u("face.jpg") << answer(200, envelope(true, {}, QJsonObject{{u("url"), u("")}})) << u("ok ")
            << QStringList{avatarPath, u("/api/user/data")} << u("/media/avatars/");
        // With no file, nothing is sent and the preset old.jpg stays.
        QTest::newRow("missing file") << u("") << QJsonObject() << u("error فایل تصویر معتبر نیست") << QStringList()
                                      << u("old.jpg");
        QTest::newRow("refused") << u("face.jpg") << answer(413, envelope(false, u("حجم فایل زیاد است")))
                                 << u("error حجم فایل زیاد است") << QStringList{avatarPath} << u("old.jpg");
        // A numeric url fails the reader, so only the error prefix is fixed.
        QTest::newRow("address of the wrong kind")
            << u("face.jpg") << answer(200, envelope(true, {}, QJsonObject{{u("url"), 5}})) << u("error")
            << QStringList{avatarPath} << u("old.jpg");
    }

    void updateAvatar()
    {
        QFETCH(QString, file);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, outcome);
        QFETCH(QStringList, paths);
        QFETCH(QString, avatar);
        m_f->tempDb->apiKey = u("demo-token");
        // Presets the avatar so a failure can be seen to leave it unchanged.
        m_f->tempDb->avatar.set(u("old.jpg"));
        // Points at a file that is never created unless the row names one.
        QString path = m_f->dir.filePath(u("missing.jpg"));
        if (!file.isEmpty()) {
            path = m_f->dir.filePath(file);
            QFile image(path);
            QVERIFY(image.open(QIODevice::WriteOnly));
            // Any bytes will do; the fake does not check them as an image.
            image.write("jpeg bytes");
        }
        if (!reply.isEmpty())
            m_service->failNext(u("user_update_avatar"), reply);
        const auto result = waitOrThrow(repo().updateAvatar(path));
        // startsWith lets the wrong-kind row accept any error text.
        QVERIFY2(QString((result.isSuccess() ? u("ok ") : u("error ")) + result.message).startsWith(outcome),
                 qPrintable(result.message));
        // this-> is needed because the fetched local named paths hides the helper.
        QCOMPARE(this->paths(), paths);
        // An uploaded picture's address comes back whole, on the service's picture port.
        QVERIFY2(m_f->tempDb->avatar.value().contains(avatar), qPrintable(m_f->tempDb->avatar.value()));
        if (result.isSuccess()) {
            // On success the data is an empty string, not the address.
            QCOMPARE(result.data, std::optional<QString>(QString()));
            QCOMPARE(repo().getAvatar(), m_f->tempDb->avatar.value());
        }
    }

    // A failed reload after an empty address does not fail the upload.
    void updateAvatarIgnoresAFailedReload()
    {
        // A key is preset so the upload request goes out without signing in first.
        m_f->tempDb->apiKey = u("demo-token");
        const QString path = m_f->dir.filePath(u("face.png"));
        QFile image(path);
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write("png");
        image.close();
        // An empty result makes the repository reload the user data, and that reload is then
        // dropped.
        m_service->failNext(u("user_update_avatar"), answer(200, envelope(true, {})));
        m_service->failNext(u("user_data"), dropped());
        const auto result = waitOrThrow(repo().updateAvatar(path));
        QVERIFY(result.isSuccess());
        // Both requests were sent, yet the upload still reports success.
        QCOMPARE(paths(), (QStringList{u("/api/user/update_avatar"), u("/api/user/data")}));
    }

    void sendResetPasswordEmailPassesTheMessage_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("outcome");
        // With no scripted reply, the fake's own message reaches the caller unchanged; an empty
        // message stays empty.
        QTest::newRow("with message") << QJsonObject() << u("ok لینک بازیابی رمز عبور به ایمیل شما ارسال شد");
        QTest::newRow("empty message") << answer(200, envelope(true, {})) << u("ok ");
        QTest::newRow("refused") << answer(200, envelope(false, u("کاربری با این ایمیل نیست")))
                                 << u("error کاربری با این ایمیل نیست");
    }

    void sendResetPasswordEmailPassesTheMessage()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, outcome);
        if (!reply.isEmpty())
            m_service->failNext(u("user_forget"), reply);
        const auto result = waitOrThrow(repo().sendResetPasswordEmail(u("sara@example.com")));
        QCOMPARE((result.isSuccess() ? u("ok ") : u("error ")) + result.message, outcome);
    }

    // The lists, requests and shelves: refusal, network failure and a result of the wrong shape.
    void listOperationFailures_data()
    {
        // "*" accepts any non-empty message, for failures whose text comes from the reader or the
        // network.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("lists refused") << u("user_lists") << answer(200, envelope(false, u("خطا"))) << u("خطا");
        // An object where the lists expect an array must fail even though the status is true.
        QTest::newRow("lists not an array")
            << u("user_lists") << answer(200, envelope(true, {}, QJsonObject{{u("ID"), 1}})) << u("*");
        QTest::newRow("dashboard not an object")
            << u("user_dashboard") << answer(200, envelope(true, {}, QJsonArray{})) << u("*");
        QTest::newRow("create list dropped") << u("user_list_create") << dropped() << u("*");
        QTest::newRow("shelf delete refused")
            << u("user_watch_status_delete") << answer(404, envelope(false, u("این عنوان در قفسه نیست")))
            << u("این عنوان در قفسه نیست");
    }

    void listOperationFailures()
    {
        QFETCH(QString, operation);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, message);
        // A preset key lets the list calls go out without signing in.
        m_f->tempDb->apiKey = u("demo-token");
        m_service->failNext(operation, reply);
        QString got;
        bool error = false;
        if (operation == u("user_lists")) {
            const auto r = waitOrThrow(repo().getUserLists(1));
            // A failed list or dashboard call must also carry no data.
            error = r.isError() && !r.data;
            got = r.message;
        } else if (operation == u("user_dashboard")) {
            const auto r = waitOrThrow(repo().getDashboard());
            error = r.isError() && !r.data;
            got = r.message;
        } else if (operation == u("user_list_create")) {
            const auto r = waitOrThrow(repo().createList(u("a"), u("b")));
            error = r.isError();
            got = r.message;
        } else {
            // Title 999 is not on the watched shelf, which matches the scripted 404.
            const auto r = waitOrThrow(repo().deleteWatchStatusPost(u("watched"), 999));
            error = r.isError();
            got = r.message;
        }
        QVERIFY(error);
        if (message == u("*"))
            QVERIFY(!got.isEmpty());
        else
            QCOMPARE(got, message);
    }
};

// Runs the tests without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUserRepository)
#include "tst_user_repository.moc"
