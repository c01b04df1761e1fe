// The account page's state holder against the fake service: the load in its steps, actions that
// overlap it, each action's success and failure, the playback presets, and the download folder and
// concurrency reaching the running download engine.
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/download_repository.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "support/media_server.h"
#include "support/test_app.h"
#include "support/utf8.h"
#include "support/wait.h"
#include "screen/home/home_routes.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one entry of a devices answer as the fake service is given it, with name, type and
// is_current keys; an empty name is allowed and appears in the tests as an unnamed device.
QJsonObject device(const QString &name, const QString &type, bool current)
{
    return {{u"name"_s, name}, {u"type"_s, type}, {u"is_current"_s, current}};
}

// What one action told: its messages and whether the loading dialog came and went.
struct Outcome
{
    // Texts of Message effects whose isError is false, in the order they came.
    QStringList succeeded;
    // Texts of Message effects whose isError is true, in the order they came.
    QStringList failed;
    int loggedOut = 0;  // the home page to open
    int unexpected = 0; // any other effect
    QList<bool> busy;   // isBusy of every state emitted
};

// Records everything one bloc tells while the watcher lives: every effect is sorted into outcome,
// and every state change appends the bloc's busy flag. A watcher made after a load counts only
// what follows it, which is why the tests create it after loadedBloc().
class Watcher
{
public:
    // Both connections use m_context as their context object, so they end when the watcher is
    // destroyed even if the bloc lives on. The state lambda keeps a reference to the bloc, so the
    // bloc must outlive the watcher, as it does in each test here where the bloc is declared
    // first.
    explicit Watcher(ProfileBloc &bloc)
    {
        // A Message goes to failed or succeeded by its isError flag; a Navigate to the main route
        // counts as a sign-out; any other effect, including a Navigate elsewhere, counts as
        // unexpected, so a stray effect still shows up in told().
        QObject::connect(&bloc, &BlocBase::effect, &m_context, [this](const BlocEffect &effect) {
            if (effect.kind == BlocEffectKinds::Message)
                (effect.isError ? outcome.failed : outcome.succeeded) << effect.text;
            else if (effect.kind == BlocEffectKinds::Navigate && effect.route == RoutePath::kMain)
                ++outcome.loggedOut;
            else
                ++outcome.unexpected;
        });
        // The state is read when the signal fires, so busy holds isBusy after each change;
        // busy.contains(true) then tells whether the loading dialog's busy period ever opened.
        QObject::connect(&bloc, &ProfileBloc::stateChanged, &m_context,
                         [this, &bloc] { outcome.busy << bloc.state().isBusy(); });
    }
    // Counts every effect seen, of any kind, and no state changes; the tests wait on it with
    // QTRY_COMPARE for an exact count, so an extra or unexpected effect makes the count miss.
    int told() const
    {
        return int(outcome.succeeded.size() + outcome.failed.size()) + outcome.loggedOut + outcome.unexpected;
    }

    // Public so tests read the lists directly after waiting.
    Outcome outcome;

private:
    // Declared after outcome, so it is destroyed first and its connections are cut before outcome
    // goes away.
    QObject m_context;
};

} // namespace

// One TestApp serves every test function; init() resets it through beforeEach() and seeds the
// stored profile, and each test builds its own bloc over the same repositories.
class TestProfileBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Points into m_app and is valid only while m_app lives.
    FakeService *m_service = nullptr;
    std::shared_ptr<SharedPreferenceHelper> m_preferences;
    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<AppRepository> m_appRepository;
    // Taken from the app and initialised once in initTestCase; reset before the app in
    // cleanupTestCase.
    std::shared_ptr<DownloadRepository> m_engine;
    // Holds the image and clip files the tests write; removed with the test object.
    QTemporaryDir m_files;

    // A fresh bloc over the shared repositories and TempDb; nothing is asked of the service until
    // load() is called.
    std::unique_ptr<ProfileBloc> makeBloc()
    {
        return std::make_unique<ProfileBloc>(m_users, m_appRepository, m_engine, m_app->get<TempDb>());
    }

    // A bloc whose load has run to its end.
    std::unique_ptr<ProfileBloc> loadedBloc()
    {
        // Waits up to 60000 ms for the load to be loaded and for the devices step, the last one
        // asked, to finish; on timeout it returns nullptr, which each caller checks with QVERIFY.
        auto bloc = makeBloc();
        bloc->load();
        if (!QTest::qWaitFor([&] { return bloc->state().isLoaded() && !bloc->state().isDevicesLoading; }, 60000))
            return nullptr;
        return bloc;
    }

    QStringList requestedPaths() const
    {
        // The paths the fake service was asked for, in order; tests compare the whole list, so
        // they clear the requests first when only one action's paths should remain.
        return m_service->pathsAsked({});
    }

    // Writes a small solid 8x8 image under the given name; QImage::save picks the format from the
    // file's suffix, so "face.png" is written as PNG and the upload can be typed by its extension.
    QString imageFile(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The service, repositories and engine are taken once here and kept in fields for every
        // test.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_preferences = m_app->get<SharedPreferenceHelper>();
        m_users = m_app->get<UserRepository>();
        m_appRepository = m_app->get<AppRepository>();
        m_engine = m_app->get<DownloadRepository>();
        // The engine is started once for the whole run, so the concurrency and folder tests reach
        // a running engine.
        QVERIFY(waitOrThrow(m_engine->init()));
    }

    void init()
    {
        // Each test starts signed in, with a key and stored profile fields; loadSequence reads its
        // user name and display name from these values, and the empty nickname and description
        // leave the display name to the first and last names.
        m_app->beforeEach();
        m_app->get<TempDb>()->apiKey = u"demo-token"_s;
        m_app->get<TempDb>()->isLoggedIn.set(true);
        auto &prefs = *m_preferences;
        waitOrThrow(prefs.setUsername(u"sara_m"_s));
        waitOrThrow(prefs.setEmail(u"sara@example.com"_s));
        waitOrThrow(prefs.setFirstName(u("سارا")));
        waitOrThrow(prefs.setLastName(u("محمدی")));
        waitOrThrow(prefs.setNickname(QString()));
        waitOrThrow(prefs.setPhone(u"09120000000"_s));
        waitOrThrow(prefs.setCity(u("شیراز")));
        waitOrThrow(prefs.setDescription(QString()));
    }

    void cleanupTestCase()
    {
        // The engine's pointer is dropped before the app that made it.
        m_engine.reset();
        m_app.reset();
    }

    // The stored values first, then the summary, the titles being watched and the devices, one step
    // at a time.
    void loadSequence()
    {
        // Stored before the bloc exists, so the first loaded state must show them straight from
        // storage.
        waitOrThrow(m_appRepository->setSubSize(19));
        waitOrThrow(m_engine->setMaxConcurrentDownloads(4));
        // Summary and watching list are held under tags, to be let through one at a time with
        // release().
        m_service->holdNext(u"user_dashboard"_s, u"summary"_s);
        m_service->holdNext(u"user_play_status"_s, u"watching"_s);
        // Two devices are scripted, the second without a name; the test later reads its type back
        // from the model.
        m_service->answerNext(u"user_devices"_s, QJsonArray{device(u"Mac"_s, u"macOS"_s, true), device({}, u"android"_s, false)},
                              u"devices"_s);
        auto bloc = makeBloc();
        // With QtTest reporting, each tester checks its model's signals and data through every
        // change while it lives; both are declared after the bloc and are destroyed before it.
        QAbstractItemModelTester devicesTester(bloc->devicesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester watchingTester(bloc->playStatusModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(bloc->state().isInitial());
        bloc->load();
        // Loaded while all three requests are still held: the stored values come first and do not
        // wait for the service.
        QTRY_VERIFY(bloc->state().isLoaded());
        const ProfileState base = bloc->state();
        // All three steps are pending at once and no summary is invented meanwhile.
        QVERIFY(!base.hasDashboard() && base.isDashboardLoading && base.isPlayStatusLoading && base.isDevicesLoading);
        QCOMPARE(base.subtitleSize, 19);
        QCOMPARE(base.videoSpeed, 1);
        QCOMPARE(base.subtitleMargin, 69);
        QCOMPARE(base.maxConcurrentDownloads, 4);
        QCOMPARE(base.downloadDirectory, waitOrThrow(m_engine->getDownloadsDirectoryPath()));
        QCOMPARE(base.username, u"sara_m"_s);
        QCOMPARE(base.displayName(), u("سارا محمدی"));
        // The load's steps do not open the busy period; only actions do.
        QVERIFY(!base.isBusy());

        m_service->release(u"summary"_s);
        // Releasing only the summary ends its step and leaves the watching list loading: each step
        // ends on its own.
        QTRY_VERIFY(bloc->state().hasDashboard());
        QVERIFY(!bloc->state().isDashboardLoading);
        QCOMPARE(bloc->state().dashboard->specialDomain, u"sara.zelmora.example"_s);
        QVERIFY(bloc->state().isPlayStatusLoading);

        m_service->release(u"watching"_s);
        QTRY_VERIFY(!bloc->state().isPlayStatusLoading);
        QVERIFY(bloc->playStatusItems().count() > 0);
        QVERIFY(bloc->state().isDevicesLoading);

        m_service->release(u"devices"_s);
        QTRY_VERIFY(!bloc->state().isDevicesLoading);
        QCOMPARE(bloc->deviceItems().count(), 2);
        QCOMPARE(bloc->deviceItems().items().at(1).type, u"android"_s);
        // The three steps are asked in this order and each only once.
        QCOMPARE(requestedPaths(), (QStringList{u"/api/dashboard"_s, u"/api/play_status"_s, u"/api/devices"_s}));
        // Overwrites the values this test stored so later tests do not start from 19 and 4.
        waitOrThrow(m_appRepository->setSubSize(30));
        waitOrThrow(m_engine->setMaxConcurrentDownloads(2));
    }

    // An action started while the load runs leaves the load alone: the load's later steps keep the
    // action's result, the action's result keeps the load's steps, and the busy period ends, in
    // either order of their answers.
    void actionsInterleaveWithTheLoad_data()
    {
        // Chooses whether the edit's answer is released before or after the load's three answers.
        QTest::addColumn<bool>("actionFirst");
        QTest::newRow("the action's answer comes first") << true;
        QTest::newRow("the load's answers come first") << false;
    }
    void actionsInterleaveWithTheLoad()
    {
        QFETCH(bool, actionFirst);
        // All four answers are held, so the order of their arrival is decided only by the release
        // calls below.
        m_service->holdNext(u"user_dashboard"_s, u"summary"_s);
        m_service->holdNext(u"user_play_status"_s, u"watching"_s);
        m_service->holdNext(u"user_devices"_s, u"devices"_s);
        m_service->holdNext(u"user_update_profile"_s, u"edit"_s);
        auto bloc = makeBloc();
        Watcher watcher(*bloc);
        bloc->load();
        QTRY_VERIFY(bloc->state().isLoaded());
        // Arguments by position: first name, last name, nickname, email, city, phone, description;
        // the nickname is left empty.
        bloc->editProfile(u("نیما"), u("راد"), {}, u"n@example.com"_s, u("یزد"), u"0912"_s, u("سلام"));
        // The busy period opens at once, before the service answers.
        QVERIFY(bloc->state().isBusy());
        // A second action meanwhile: the busy period lasts until both have ended.
        bloc->updatePlaybackSetting(int(ProfilePlaybackSetting::videoSpeed), 3);
        // A playback preset does not wait for the service, so it reaches the state while the edit
        // is still held.
        QTRY_COMPARE(bloc->state().videoSpeed, 3);
        QVERIFY(bloc->state().isBusy());

        // A failed compare inside the lambda returns from the lambda only; the failure is still
        // recorded for the test function.
        const auto checkEdited = [&] {
            QCOMPARE(bloc->state().firstName, u("نیما"));
            QCOMPARE(bloc->state().city, u("یزد"));
            QCOMPARE(bloc->state().videoSpeed, 3);
        };
        if (actionFirst) {
            m_service->release(u"edit"_s);
            QTRY_VERIFY(!bloc->state().isBusy());
            checkEdited();
            // The edit's result did not clear the load's pending flags.
            QVERIFY(bloc->state().isDashboardLoading);
            m_service->release(u"summary"_s);
            m_service->release(u"watching"_s);
            m_service->release(u"devices"_s);
            QTRY_VERIFY(!bloc->state().isDevicesLoading);
        } else {
            m_service->release(u"summary"_s);
            m_service->release(u"watching"_s);
            m_service->release(u"devices"_s);
            QTRY_VERIFY(!bloc->state().isDevicesLoading);
            // The load finishing does not end the busy period while the edit is still held.
            QVERIFY(bloc->state().isBusy());
            m_service->release(u"edit"_s);
            QTRY_VERIFY(!bloc->state().isBusy());
        }
        // Checked in both orders: the load's later steps did not overwrite the edited fields.
        checkEdited();
        QVERIFY(bloc->state().hasDashboard() && !bloc->state().isPlayStatusLoading);
        QVERIFY(bloc->deviceItems().count() > 0);
        QVERIFY(bloc->state().isLoaded());
        // Exactly one success message: the preset change told nothing.
        QCOMPARE(watcher.outcome.succeeded, QStringList{ProfileBloc::profileSavedText()});
        QVERIFY(watcher.outcome.failed.isEmpty());
        // Puts back the speed this test stored.
        waitOrThrow(m_appRepository->setVideoSpeed(1));
    }

    // A summary that cannot be had (refused, or answered without its record) is a failure, never an
    // empty summary: the page keeps no invented account, says why, and the rest of the load goes on;
    // the page's actions are taken without it; a new load starts afresh.
    void failedSummary_data()
    {
        QTest::addColumn<QString>("how"); // "refuse", "null", "missing"
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << u"refuse"_s << u("سرویس در دسترس نیست");
        QTest::newRow("null result") << u"null"_s << ProfileBloc::summaryMissingText();
        QTest::newRow("no result at all") << u"missing"_s << ProfileBloc::summaryMissingText();
    }
    void failedSummary()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        // Three ways to miss the summary: a refusal with its own message, a null result, and an
        // answer that claims success but carries no result field; the last two must give the same
        // missing-summary text.
        if (how == u"refuse"_s)
            m_service->refuseNext(u"user_dashboard"_s, message);
        else if (how == u"null"_s)
            m_service->answerNext(u"user_dashboard"_s, QJsonValue());
        else
            m_service->failNext(u"user_dashboard"_s,
                                QJsonObject{{u"status"_s, 200},
                                            {u"json"_s, QJsonObject{{u"status"_s, true}, {u"message"_s, QString()}}}});
        auto bloc = makeBloc();
        Watcher watcher(*bloc);
        bloc->load();
        // Compared as a whole list, so the failure must be told exactly once.
        QTRY_COMPARE(watcher.outcome.failed, QStringList{message});
        // The load goes on past the failed summary to the devices step.
        QTRY_VERIFY(!bloc->state().isDevicesLoading);
        QCOMPARE(bloc->state().kind, ProfileState::Kind::SummaryFailed);
        QCOMPARE(bloc->state().summaryError, message);
        // The page still shows, with its actions, and offers no retry.
        QVERIFY(bloc->state().showsPage() && !bloc->state().showsRetry());
        QVERIFY(!bloc->state().hasDashboard());
        QVERIFY(!bloc->state().isPlayStatusLoading);
        // All three steps were asked even though the first failed.
        QCOMPARE(requestedPaths(), (QStringList{u"/api/dashboard"_s, u"/api/play_status"_s, u"/api/devices"_s}));

        // The local settings and the page's actions work without it.
        m_service->clearRequests();
        bloc->updatePlaybackSetting(int(ProfilePlaybackSetting::videoSpeed), 3);
        QTRY_COMPARE(bloc->state().videoSpeed, 3);
        QCOMPARE(waitOrThrow(m_appRepository->getVideoSpeed()), 3);
        const int limit = m_engine->maxConcurrent();
        // Picks a value different from the current one inside 1..20: a limit of 4 gives 5, while
        // at 20 one more would be held back at 20 and show no change, so 19 is used.
        bloc->updateMaxConcurrentDownloads(limit == 20 ? 19 : limit + 1);
        QTRY_COMPARE(bloc->state().maxConcurrentDownloads, limit == 20 ? 19 : limit + 1);
        // Only the first name is given; every other field is empty.
        bloc->editProfile(u("نیما"), {}, {}, {}, {}, {}, {});
        QTRY_COMPARE(watcher.outcome.succeeded, QStringList{ProfileBloc::profileSavedText()});
        QCOMPARE(bloc->state().firstName, u("نیما"));
        // A successful action does not lift the failed-summary kind.
        QCOMPARE(bloc->state().kind, ProfileState::Kind::SummaryFailed);
        QCOMPARE(requestedPaths(), QStringList{u"/api/user/update_profile"_s});
        waitOrThrow(m_engine->setMaxConcurrentDownloads(limit));
        waitOrThrow(m_appRepository->setVideoSpeed(1));

        // A new load starts afresh.
        bloc->load();
        QTRY_VERIFY(bloc->state().isLoaded() && !bloc->state().isDevicesLoading);
        QVERIFY(bloc->state().hasDashboard());
        QVERIFY(bloc->state().summaryError.isEmpty());
    }

    // Every action that waits for the service, with its outcome; the loading dialog's busy period
    // always ends, and checks that fail before any request never open it.
    void actionOutcomes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("script"); // "refuse:<op>:<message>", "answer:<op>:<json result>", or ""
        QTest::addColumn<QString>("succeeded");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<bool>("usesBusy");
        QTest::addColumn<QString>("request"); // the path the action sends, or "" for none

        // Rows give the action, an optional script for the service, the expected success or
        // failure text, whether the busy period opens, and the one path that must be asked.
        QTest::newRow("edit") << u"edit"_s << QString() << ProfileBloc::profileSavedText() << QString() << true
                              << u"/api/user/update_profile"_s;
        QTest::newRow("edit refused") << u"edit"_s << u("refuse:user_update_profile:ایمیل تکراری است") << QString()
                                      << u("ایمیل تکراری است") << true << u"/api/user/update_profile"_s;
        QTest::newRow("avatar") << u"avatar"_s << QString() << ProfileBloc::avatarUpdatedText() << QString() << true
                                << u"/api/user/update_avatar"_s;
        QTest::newRow("avatar refused") << u"avatar"_s << u("refuse:user_update_avatar:حجم فایل زیاد است") << QString()
                                        << u("حجم فایل زیاد است") << true << u"/api/user/update_avatar"_s;
        // The file does not exist: the busy period is expected to open and close, yet no request
        // is sent.
        QTest::newRow("avatar file gone") << u"avatar missing"_s << QString() << QString()
                                          << u("فایل تصویر معتبر نیست") << true << QString();
        QTest::newRow("password") << u"password"_s << QString() << ProfileBloc::passwordUpdatedText() << QString()
                                  << true << u"/api/user/update_password"_s;
        QTest::newRow("password, wrong current") << u"password wrong"_s << QString() << QString()
                                                 << u("رمز عبور فعلی اشتباه است") << true
                                                 << u"/api/user/update_password"_s;
        // The new passwords differ, so the check fails before any request and the busy period
        // never opens.
        QTest::newRow("password mismatch") << u"password mismatch"_s << QString() << QString()
                                           << ProfileBloc::passwordMismatchText() << false << QString();
        // Sign-in trims the password, so the change sends it trimmed too: a blank at either end
        // would otherwise make a password no sign-in can match.
        QTest::newRow("password with blanks at its ends")
            << u"password blanks"_s << QString() << ProfileBloc::passwordUpdatedText() << QString() << true
            << u"/api/user/update_password"_s;
        // Only blanks are given as the new password; after trimming nothing is left, and no
        // request is sent.
        QTest::newRow("password of blanks only") << u"password only blanks"_s << QString() << QString()
                                                 << ProfileBloc::passwordFieldsMissingText() << false << QString();
        QTest::newRow("tv") << u"tv"_s << QString() << ProfileBloc::tvSignedInText() << QString() << true
                            << u"/api/tv-remote-login"_s;
        // A code of blanks and a tab is refused before any request.
        QTest::newRow("tv, blank code") << u"tv blank"_s << QString() << QString() << ProfileBloc::tvCodeMissingText()
                                        << false << QString();
        QTest::newRow("tv, wrong code") << u"tv wrong"_s << QString() << QString() << u("کد تلویزیون معتبر نیست")
                                        << true << u"/api/tv-remote-login"_s;
        // The answer carries a key yet flags the device limit; it must be told as a failure with
        // its own text.
        QTest::newRow("tv, device limit")
            << u"tv"_s << u"answer:user_tv_remote_login:{\"api_key\":\"k\",\"device_limit\":true}"_s << QString()
            << ProfileBloc::tvDeviceLimitText() << true << u"/api/tv-remote-login"_s;
        // A success without its record still ends the busy period, with a message.
        QTest::newRow("tv, success without a record")
            << u"tv"_s << u"answer:user_tv_remote_login:null"_s << QString() << u"?"_s << true
            << u"/api/tv-remote-login"_s;
        // A null result counts as a success for a device removal; the path carries the argument 1.
        QTest::newRow("device") << u"device 1"_s << u"answer:user_delete_device:null"_s
                                << ProfileBloc::deviceRemovedText() << QString() << true << u"/api/devices/1"_s;
        QTest::newRow("device refused") << u"device 1"_s << u("refuse:user_delete_device:دستگاه پیدا نشد") << QString()
                                        << u("دستگاه پیدا نشد") << true << u"/api/devices/1"_s;
        // A folder of blanks only is refused before anything is stored or asked.
        QTest::newRow("download folder, blank") << u"folder blank"_s << QString() << QString()
                                                << ProfileBloc::invalidFolderText() << false << QString();
    }
    void actionOutcomes()
    {
        QFETCH(QString, action);
        QFETCH(QString, script);
        QFETCH(QString, succeeded);
        QFETCH(QString, failed);
        QFETCH(bool, usesBusy);
        QFETCH(QString, request);

        // Three devices are loaded so a removal has a second entry to take out and a rest to keep.
        m_service->answerNext(u"user_devices"_s, QJsonArray{device(u"Mac"_s, u"macOS"_s, true),
                                                           device(u("گوشی"), u"android"_s, false),
                                                           device(u("تلویزیون"), u"tv"_s, false)});
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // Snapshots taken after the load and before the action, so a failed action can be checked
        // to change nothing.
        const ProfileState before = bloc->state();
        const QList<Device> devicesBefore = bloc->deviceItems().items();
        m_service->clearRequests();
        if (!script.isEmpty()) {
            // The script is split at every colon and the remainder rejoined, so a message or JSON
            // holding colons survives: the device-limit script splits into several parts inside
            // its JSON, and joining from the third part on restores the object.
            const QStringList parts = script.split(u':');
            const QString op = parts.at(1);
            const QString rest = parts.mid(2).join(u':');
            if (parts.first() == u"refuse"_s)
                m_service->refuseNext(op, rest);
            else
                m_service->answerNext(op, QJsonDocument::fromJson(QString(u"["_s + rest + u"]"_s).toUtf8()).array().first());
        }
        // Made after the load and the script, so only the action's effects are counted.
        Watcher watcher(*bloc);

        if (action == u"edit"_s)
            bloc->editProfile(u("نیما"), u("راد"), u("نیم"), u"n@example.com"_s, u("یزد"), u"0935"_s, u("متن"));
        else if (action == u"avatar"_s)
            bloc->updateAvatar(imageFile(u"face.png"_s));
        else if (action == u"avatar missing"_s)
            bloc->updateAvatar(m_files.filePath(u"gone.png"_s));
        else if (action == u"password"_s)
            bloc->updatePassword(u"demo1234"_s, u"n3w pass"_s, u"n3w pass"_s);
        else if (action == u"password wrong"_s)
            bloc->updatePassword(u"nope"_s, u"n3w"_s, u"n3w"_s);
        else if (action == u"password mismatch"_s)
            bloc->updatePassword(u"demo1234"_s, u"n3w"_s, u"n3x"_s);
        else if (action == u"password blanks"_s)
            bloc->updatePassword(u" demo1234"_s, u" n3w pass "_s, u"n3w pass\t"_s);
        else if (action == u"password only blanks"_s)
            bloc->updatePassword(u"demo1234"_s, u"   "_s, u"   "_s);
        else if (action == u"tv"_s)
            bloc->tvRemoteLogin(u" TV-2468\n"_s);
        else if (action == u"tv blank"_s)
            bloc->tvRemoteLogin(u" \t "_s);
        else if (action == u"tv wrong"_s)
            bloc->tvRemoteLogin(u"TV-0000"_s);
        else if (action == u"device 1"_s)
            bloc->deleteDevice(1);
        else if (action == u"folder blank"_s)
            bloc->updateDownloadDirectory(u"   "_s);
        // Waits for exactly one effect of any kind; an unexpected effect would also end the wait
        // and then fail the checks below.
        QTRY_COMPARE(watcher.told(), 1);

        if (succeeded.isEmpty()) {
            QCOMPARE(watcher.outcome.succeeded, QStringList());
            // A failed text of "?" accepts any failure message, but there must still be exactly
            // one.
            if (failed != u"?"_s)
                QCOMPARE(watcher.outcome.failed, QStringList{failed});
            QCOMPARE(watcher.outcome.failed.size(), 1);
        } else {
            QCOMPARE(watcher.outcome.succeeded, QStringList{succeeded});
            QVERIFY(watcher.outcome.failed.isEmpty());
        }
        QVERIFY(!bloc->state().isBusy());
        // The busy period opened if and only if the row says it does.
        QCOMPARE(watcher.outcome.busy.contains(true), usesBusy);
        QVERIFY(bloc->state().isLoaded());
        // Either no request at all or exactly the row's path.
        QCOMPARE(requestedPaths(), request.isEmpty() ? QStringList() : QStringList{request});

        // What a success changes, and only then.
        const ProfileState &after = bloc->state();
        const bool ok = !succeeded.isEmpty();
        if (action == u"edit"_s) {
            QCOMPARE(after.firstName, ok ? u("نیما") : before.firstName);
            QCOMPARE(after.phone, ok ? u"0935"_s : before.phone);
            QCOMPARE(after.displayName(), ok ? u("نیما راد") : before.displayName());
            // The city is read back from the user repository, so a success must have stored it,
            // not just shown it.
            QCOMPARE(m_users->getCity(), ok ? u("یزد") : before.city);
        } else if (action.startsWith(u"avatar"_s)) {
            if (ok) {
                // The service keeps the uploaded file's name at the end of the stored avatar path;
                // QVERIFY2 prints the path on failure.
                QVERIFY2(after.dashboard->avatar.contains(u"/media/avatars/"_s) && after.dashboard->avatar.endsWith(u"-face.png"_s),
                         qPrintable(after.dashboard->avatar));
                QCOMPARE(m_app->get<TempDb>()->avatar.value(), after.dashboard->avatar);
                // The file part went typed by its name's extension.
                const QJsonObject part = m_service->requests().first()[u"body"_s][u"form"_s][0].toObject();
                QCOMPARE(part[u"content_type"_s].toString(), u"image/png"_s);
            } else {
                QCOMPARE(after.dashboard->avatar, before.dashboard->avatar);
            }
        } else if (action == u"password blanks"_s) {
            // The form sent carries every field trimmed, matching how sign-in trims the password.
            QCOMPARE(FakeService::sentForms(m_service->requests(), u"/api/user/update_password"_s),
                     QStringList{u"current_password=demo1234&password=n3w pass&re_password=n3w pass"_s});
        } else if (action == u"device 1"_s) {
            // On success the second listed device, and only it, is gone; on failure the list is as
            // before.
            QList<Device> expected = devicesBefore;
            if (ok)
                expected.removeAt(1);
            QCOMPARE(bloc->deviceItems().items(), expected);
        }
    }

    // Removing every device signs this machine out and ends there, with no loaded state after it.
    void removingEveryDeviceSignsOut()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // A null answer to removing the device with id -1 is taken as every device removed.
        m_service->answerNext(u"user_delete_device"_s, QJsonValue());
        Watcher watcher(*bloc);
        bloc->deleteDevice(-1);
        // The sign-out is told as one Navigate to the main route and no message.
        QTRY_COMPARE(watcher.outcome.loggedOut, 1);
        QCOMPARE(bloc->state().kind, ProfileState::Kind::LoggedOut);
        QVERIFY(!bloc->state().isBusy());
        QVERIFY(watcher.outcome.succeeded.isEmpty() && watcher.outcome.failed.isEmpty());
        QVERIFY(!m_app->get<TempDb>()->isLoggedIn.value());
        // Both the sign-in flag and the key are cleared locally.
        QVERIFY(m_app->get<TempDb>()->apiKey.isEmpty());
        QCOMPARE(requestedPaths().last(), u"/api/devices/-1"_s);
    }

    void signOut()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // Held so the state during the sign-out can be seen.
        m_service->holdNext(u"user_logout"_s, u"out"_s);
        Watcher watcher(*bloc);
        bloc->logout();
        // Set at once, before the service answers; the page stays shown while busy.
        QCOMPARE(bloc->state().kind, ProfileState::Kind::LoggingOut);
        QVERIFY(bloc->state().isBusy() && bloc->state().showsPage());
        m_service->release(u"out"_s);
        QTRY_COMPARE(watcher.outcome.loggedOut, 1);
        QCOMPARE(bloc->state().kind, ProfileState::Kind::LoggedOut);
        QVERIFY(!bloc->state().isBusy());
        QVERIFY(!m_app->get<TempDb>()->isLoggedIn.value());
        // The stored user name is cleared once signed out.
        QCOMPARE(m_users->getUsername(), QString());
    }

    // A bloc closed or destroyed while an action waits ends quietly when the answer comes.
    void endsQuietlyWhenGone()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // Held so the bloc can be destroyed while the change still waits.
        m_service->holdNext(u"user_update_password"_s, u"slow"_s);
        bloc->updatePassword(u"demo1234"_s, u"x"_s, u"x"_s);
        QVERIFY(bloc->state().isBusy());
        QTRY_VERIFY(requestedPaths().contains(u"/api/user/update_password"_s));
        // The bloc is destroyed with its request outstanding; no watcher is attached here.
        bloc.reset();
        m_service->release(u"slow"_s);
        // The request was sent once and not repeated after the bloc went away.
        QTRY_COMPARE(requestedPaths().count(u"/api/user/update_password"_s), 1);
        // Lets the answer's queued work run with the bloc gone; nothing further is checked, the
        // run must simply get through it.
        runQueuedEvents();
    }

    // Each preset is stored where the player reads it and shown at once; no busy period, no message.
    void playbackSettings_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("value");
        QTest::newRow("speed") << int(ProfilePlaybackSetting::videoSpeed) << 4;
        QTest::newRow("quality: all") << int(ProfilePlaybackSetting::defaultPlaybackQuality) << 3;
        QTest::newRow("size") << int(ProfilePlaybackSetting::subtitleSize) << 16;
        QTest::newRow("font") << int(ProfilePlaybackSetting::subtitleFont) << 2;
        QTest::newRow("background") << int(ProfilePlaybackSetting::subtitleBgColor) << 0;
        QTest::newRow("colour") << int(ProfilePlaybackSetting::subtitleTextColor) << 1;
        QTest::newRow("margin") << int(ProfilePlaybackSetting::subtitleMargin) << 8;
    }
    void playbackSettings()
    {
        QFETCH(int, setting);
        QFETCH(int, value);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        Watcher watcher(*bloc);
        bloc->updatePlaybackSetting(setting, value);
        // playbackValue reads the state field that belongs to the given preset.
        QTRY_COMPARE(bloc->state().playbackValue(ProfilePlaybackSetting(setting)), value);
        // No effect of any kind: presets tell nothing and open no busy period.
        QCOMPARE(watcher.told(), 0);
        QVERIFY(!watcher.outcome.busy.contains(true));
        // Starts at -1 so a preset the switch does not cover fails the compare below.
        int stored = -1;
        switch (ProfilePlaybackSetting(setting)) {
        case ProfilePlaybackSetting::videoSpeed: stored = waitOrThrow(m_appRepository->getVideoSpeed()); break;
        case ProfilePlaybackSetting::defaultPlaybackQuality: stored = waitOrThrow(m_appRepository->getDefaultPlaybackQuality()); break;
        case ProfilePlaybackSetting::subtitleSize: stored = waitOrThrow(m_appRepository->getSubSize()); break;
        case ProfilePlaybackSetting::subtitleFont: stored = waitOrThrow(m_appRepository->getSubFont()); break;
        case ProfilePlaybackSetting::subtitleBgColor: stored = waitOrThrow(m_appRepository->getSubBgColor()); break;
        case ProfilePlaybackSetting::subtitleTextColor: stored = waitOrThrow(m_appRepository->getSubTextColor()); break;
        case ProfilePlaybackSetting::subtitleMargin: stored = waitOrThrow(m_appRepository->getSubMargin()); break;
        }
        QCOMPARE(stored, value);
        // A new visit shows it.
        auto again = loadedBloc();
        QCOMPARE(again->state().playbackValue(ProfilePlaybackSetting(setting)), value);
    }

    // The limit reaches the running engine: kept within 1..20, stored, shown as the engine holds it.
    void concurrencyReachesTheEngine_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("kept");
        QTest::newRow("3") << 3 << 3;
        // Above the range: 25 is held to 20.
        QTest::newRow("25") << 25 << 20;
        // Below the range: 0 is raised to 1.
        QTest::newRow("0") << 0 << 1;
    }
    void concurrencyReachesTheEngine()
    {
        QFETCH(int, asked);
        QFETCH(int, kept);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        Watcher watcher(*bloc);
        bloc->updateMaxConcurrentDownloads(asked);
        QTRY_COMPARE(bloc->state().maxConcurrentDownloads, kept);
        // The running engine and the stored preference both hold the kept value, not the asked
        // one.
        QCOMPARE(m_engine->maxConcurrent(), kept);
        QCOMPARE(m_preferences->getMaxConcurrentDownloads(), kept);
        QCOMPARE(watcher.told(), 0);
    }

    // A chosen folder reaches the running engine: the next download lands there. A folder that cannot
    // be made changes nothing, is not stored, and says so.
    void downloadFolderReachesTheEngine()
    {
        // A local media server that serves the written file, so a real download can land in the
        // chosen folder.
        MediaServer media;
        QVERIFY2(media.start(), qPrintable(media.errorString()));
        QFile source(m_files.filePath(u"clip.bin"_s));
        QVERIFY(source.open(QIODevice::WriteOnly));
        // 4096 bytes, compared below to the size of the finished download.
        source.write(QByteArray(4096, 'z'));
        source.close();
        media.route(u"/v/clip.bin"_s, source.fileName());

        auto bloc = loadedBloc();
        QVERIFY(bloc);
        Watcher watcher(*bloc);
        // A folder that does not exist yet, with a non-ASCII name and a subfolder; the action must
        // create it.
        const QString chosen = m_files.filePath(u("دانلود‌ها/new"));
        // Blanks around the path are trimmed: the state, engine and preference all hold the path
        // without them.
        bloc->updateDownloadDirectory(u"  "_s + chosen + u" "_s);
        QTRY_COMPARE(watcher.outcome.succeeded, QStringList{ProfileBloc::folderUpdatedText()});
        QCOMPARE(bloc->state().downloadDirectory, chosen);
        // Changing the folder tells a message but opens no busy period.
        QVERIFY(!watcher.outcome.busy.contains(true));
        QCOMPARE(waitOrThrow(m_engine->getDownloadsDirectoryPath()), chosen);
        QCOMPARE(m_preferences->getDownloadDirectory(), chosen);

        const auto task = waitOrThrow(m_engine->enqueue({media.url(u"/v/clip.bin"_s).toString(), u"t"_s, 1, {}, {}, {}}));
        QVERIFY(task);
        // The engine names the file after the URL's last segment, inside the chosen folder.
        QCOMPARE(task->filePath, QDir(chosen).filePath(u"clip.bin"_s));
        // Waits up to 10 s for the whole file to be written.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(task->filePath).size() == 4096, 10000);

        // Under a plain file no folder can be made.
        QFile blocker(m_files.filePath(u"plain"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A path under a plain file, which no folder can be made at.
        bloc->updateDownloadDirectory(blocker.fileName() + u"/sub"_s);
        // Two effects in all: the earlier success and this failure.
        QTRY_COMPARE(watcher.told(), 2);
        QCOMPARE(watcher.outcome.failed, QStringList{ProfileBloc::folderNotCreatedText()});
        QCOMPARE(bloc->state().downloadDirectory, chosen);
        QCOMPARE(waitOrThrow(m_engine->getDownloadsDirectoryPath()), chosen);
        QCOMPARE(m_preferences->getDownloadDirectory(), chosen);
        // Removes the task and clears the folder chosen here before the next test.
        waitOrThrow(m_engine->deleteTask(task->id));
        waitOrThrow(m_engine->setDownloadsDirectory(QString()));
    }

    // A folder where no file can be written is refused with its reason before anything is stored:
    // no success message, the engine and the stored folder unchanged, nothing left behind.
    void unwritableFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only folder") << u"read-only"_s << ProfileBloc::folderNotWritableText();
        QTest::newRow("under a plain file") << u"under a file"_s << ProfileBloc::folderNotCreatedText();
        QTest::newRow("missing, under a read-only folder") << u"under read-only"_s
                                                           << ProfileBloc::folderNotCreatedText();
    }
    void unwritableFolderIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir scratch;
        const QString locked = scratch.filePath(u"locked"_s);
        QVERIFY(QDir().mkpath(locked));
        // Read and search rights only, for owner and group, so no entry can be made inside.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
        QString lockedFolder = locked;
        // Permissions do not stop the superuser: the process file system takes no new files from anyone.
        if (QFileInfo(locked).isWritable() || ::access(QFile::encodeName(locked).constData(), W_OK) == 0)
            lockedFolder = u"/proc/self"_s;
        // Three paths: the locked folder itself, a path under a plain file, and a missing folder
        // under the locked one.
        QString path;
        if (kind == u"read-only"_s) {
            path = lockedFolder;
        } else if (kind == u"under a file"_s) {
            QFile plain(scratch.filePath(u"plain"_s));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            path = plain.fileName() + u"/sub"_s;
        } else {
            path = lockedFolder + u"/new"_s;
        }

        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // Snapshots of the shown and stored folders, which a refusal must leave untouched.
        const QString before = bloc->state().downloadDirectory;
        const QString stored = m_preferences->getDownloadDirectory();
        Watcher watcher(*bloc);
        bloc->updateDownloadDirectory(path);
        // Exactly one effect: the refusal, with no success before it.
        QTRY_COMPARE(watcher.told(), 1);
        QCOMPARE(watcher.outcome.failed, QStringList{message});
        QVERIFY(watcher.outcome.succeeded.isEmpty());
        QCOMPARE(bloc->state().downloadDirectory, before);
        QCOMPARE(waitOrThrow(m_engine->getDownloadsDirectoryPath()), before);
        QCOMPARE(m_preferences->getDownloadDirectory(), stored);
        // Only when the real locked folder was used: nothing, not even a hidden entry, was left
        // inside it by the check.
        if (lockedFolder == locked)
            QCOMPARE(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // Gives write rights back so the temporary folder can be removed.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("expected");
        // Names are trimmed and joined by one space; the nickname is not used when names are
        // present.
        QTest::newRow("both names") << u(" سارا ") << u("محمدی ") << u("س") << u("سارا محمدی");
        QTest::newRow("last name only") << QString() << u(" محمدی") << QString() << u("محمدی");
        // First and last names of blanks only fall back to the trimmed nickname.
        QTest::newRow("spaces fall to the nickname") << u"  "_s << QString() << u(" سارا ") << u("سارا");
        // With no names and no nickname the user name is returned as it stands, its leading blank
        // kept.
        QTest::newRow("spaces fall to the user name") << u"  "_s << QString() << QString() << u" sara_m"_s;
    }
    void displayName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, nick);
        QFETCH(QString, expected);
        // A bare state, built without a bloc, so only displayName's own rules are tested.
        ProfileState state;
        state.username = u" sara_m"_s;
        state.firstName = first;
        state.lastName = last;
        state.nickname = nick;
        QCOMPARE(state.displayName(), expected);
    }
};

// Creates the application object and runs each private slot in turn, with init before each and the
// _data rows fed to their tests.
QTEST_MAIN(TestProfileBloc)
#include "tst_profile_bloc.moc"
