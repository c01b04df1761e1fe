// The title page's downloads tray: which downloads it lists, its texts, bars and actions, followed
// live against the real download engine and a loopback media server; and how it looks.
#include "core/router.h"
#include "main/routes.h"
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/download_format.h"
#include "screen/player/player_args.h"
#include "screen/post_details/download_or_copy_action.h"
#include "screen/post_details/post_download_chooser.h"
#include "screen/post_details/post_downloads_tray.h"
#include "screen/post_details/post_downloads_watch.h"
#include "support/player_placeholder.h"
#include "support/app_window.h"
#include "support/media_server.h"
#include "support/run_handler.h"
#include "support/test_home.h"
#include "core/widgets/widget_helpers.h"
#include "repository/download/download_completion_notifier.h"
#include "utils/locator.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Status = DownloadTaskStatus;
using namespace Qt::StringLiterals;

namespace {

DownloadTask task(const QString &id, Status status, qint64 received, qint64 total, int minutesAgo = 0)
{
    DownloadTask t;
    t.id = id;
    t.url = u"http://127.0.0.1:9/"_s + id;
    t.title = id;
    t.status = status;
    t.receivedBytes = received;
    t.totalBytes = total;
    t.createdAt = QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(-60 * minutesAgo);
    return t;
}

QStringList ids(const QList<DownloadTask> &tasks)
{
    QStringList out;
    for (const DownloadTask &t : tasks)
        out << t.id;
    return out;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The title page's download chooser of a film with one source at `url`, as signed in with a
// subscription; every "download or copy" is answered "download", as the user would.
std::unique_ptr<PostDownloadChooser> filmChooser(const QString &url, MovieInfo *item)
{
    const std::shared_ptr<TempDb> tempDb = locator().getShared<TempDb>();
    tempDb->isLoggedIn.set(true);
    VipInfo vip;
    vip.haveVip = true;
    tempDb->vipInfo.set(vip);
    item->link = url;
    item->quality = u"1080p"_s;
    item->mainQuality = u"1080p"_s;
    PostDownloadChooser::Input input;
    input.title = u"سایه‌های کویر نمک"_s;
    input.postId = 101;
    input.movieBox = MovieDownloadBox{};
    input.movieBox->native = {*item};
    // The engine in the locator takes what is chosen, as on the page.
    auto chooser = std::make_unique<PostDownloadChooser>(input, tempDb);
    PostDownloadChooser *piece = chooser.get();
    QObject::connect(piece, &BlocBase::effect, piece, [piece](const BlocEffect &effect) {
        if (effect.kind == BlocEffectKinds::Ask)
            piece->answer(effect.id, int(DownloadOrCopyAction::download));
    });
    return chooser;
}

} // namespace

class TestPostDownloadsTray : public QObject
{
    Q_OBJECT

    MediaServer m_server;
    QTemporaryDir m_served;
    std::unique_ptr<TestHome> m_home;
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    std::shared_ptr<DownloadRepository> m_repo;
    std::unique_ptr<DownloadCompletionNotifier> m_notifier;
    std::unique_ptr<DownloadManagerBloc> m_bloc;
    qint64 m_clock = 1'700'000'000'000'000;

    DownloadManagerBloc &startQueue()
    {
        auto store = std::make_shared<PreferencesStore>(m_home->path() + u"/prefs.json"_s);
        store->load();
        m_prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        DownloadRepository::Options options;
        // Each new task a second after the one before: creation order is unambiguous.
        options.clockMicros = [this] { return m_clock += 1'000'000; };
        m_repo = std::make_shared<DownloadRepository>(m_prefs, options);
        // As in the application: playing asks the engine to look at the file again first, and the
        // title page's choosers hand their requests to it.
        locator().registerSingleton(m_repo);
        m_notifier = std::make_unique<DownloadCompletionNotifier>(u"none"_s, [] {}); // no real sound in tests
        m_bloc = std::make_unique<DownloadManagerBloc>(m_repo.get(), m_notifier.get());
        runHandler(*m_bloc, DownloadManagerStarted{});
        return *m_bloc;
    }

    QString served(const QString &name, int bytes)
    {
        QFile f(m_served.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QByteArray(bytes, 'z'));
        return f.fileName();
    }

    static int rowOf(const PostDownloadsTrayModel &model, const QString &id)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row).data(PostDownloadsTrayModel::IdRole).toString() == id)
                return row;
        return -1;
    }
    static QVariant value(const PostDownloadsTrayModel &model, const QString &id, int role)
    {
        const int row = rowOf(model, id);
        return row < 0 ? QVariant() : model.index(row).data(role);
    }

    // The tray as the title page shows it, over the queue.
    static std::unique_ptr<QObject> trayView(AppWindow &app, DownloadManagerBloc &bloc)
    {
        QQmlComponent component(app.host->engine(),
                                QUrl(u"qrc:/qt/qml/Zelmora/screen/post_details/widgets/PostDownloadsTray.qml"_s));
        std::unique_ptr<QObject> tray(component.createWithInitialProperties(
            {{u"parent"_s, QVariant::fromValue(app.window->contentItem())}, {u"downloads"_s, QVariant::fromValue(&bloc)}}));
        if (!tray)
            qWarning() << component.errorString();
        return tray;
    }

    // Enqueues a download of `name` through the queue and waits for it to finish; its id, "" when
    // it did not.
    QString finish(DownloadManagerBloc &bloc, const QString &name)
    {
        m_server.route(u"/d/"_s + name + u".mp4"_s, served(name, 4000));
        runHandler(bloc, DownloadEnqueued{m_server.url(u"/d/"_s + name + u".mp4"_s).toString(), name, 7, {}, u"720p"_s, {}});
        const QString id = bloc.tasks().first().id;
        const auto done = [&] {
            const auto t = bloc.tasksModel()->find(id);
            return t && t->status == Status::completed;
        };
        return QTest::qWaitFor(done, 10000) ? id : QString();
    }

    // Spoils a finished download's file: another of the same length in its place (the engine's own
    // kept aside), or none; then has the engine look at it. The task as the engine then shows it.
    DownloadTask spoil(const QString &id, DownloadTaskProblem how)
    {
        const std::optional<DownloadTask> finished = m_repo->recheck(id);
        if (!finished)
            return {};
        const QString path = finished->filePath;
        if (how == DownloadTaskProblem::damagedPath) {
            if (!QFile::rename(path, path + u".aside"_s) || !writeFile(path, QByteArray(4000, 'u')))
                return {};
        } else if (!QFile::remove(path)) {
            return {};
        }
        return *m_repo->recheck(id);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }
    void init()
    {
        m_home = std::make_unique<TestHome>();
        // The shell of the window the player opens from reads the run's values from the locator.
        locator().registerSingleton(std::make_shared<TempDb>());
    }
    void cleanup()
    {
        locator().reset();
        m_bloc.reset();
        m_notifier.reset();
        m_repo.reset();
        m_prefs.reset();
        m_home.reset();
    }

    void statusTextsBarsAndActions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fill");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("icon");
        const QString pause = u"download/ic_pause_duotone.svg"_s;
        const QString download = u"download/ic_download_duotone.svg"_s;
        QTest::newRow("queued, size unknown") << int(Status::queued) << qint64(0) << qint64(0) << u"0%"_s << 0.0
                                              << u"توقف دانلود"_s << pause;
        QTest::newRow("active, half rounds up") << int(Status::active) << qint64(995) << qint64(1000) << u"100%"_s
                                                << 0.995 << u"توقف دانلود"_s << pause;
        QTest::newRow("active, just under") << int(Status::active) << qint64(994) << qint64(1000) << u"99%"_s << 0.994
                                            << u"توقف دانلود"_s << pause;
        QTest::newRow("paused") << int(Status::paused) << qint64(300) << qint64(1000) << u"توقف"_s << 0.3
                                << u"ادامه دانلود"_s << download;
        QTest::newRow("completed") << int(Status::completed) << qint64(10) << qint64(0) << u"تکمیل"_s << 1.0
                                   << u"پخش در پلیر برنامه"_s << u"download/ic_play_circle_duotone.svg"_s;
        QTest::newRow("error") << int(Status::error) << qint64(10) << qint64(1000) << u"خطا"_s << 1.0
                               << u"تلاش مجدد"_s << download;
    }
    void statusTextsBarsAndActions()
    {
        QFETCH(int, status);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QFETCH(double, fill);
        QFETCH(QString, tooltip);
        QFETCH(QString, icon);
        const DownloadTask t = task(u"t"_s, Status(status), received, total);
        QCOMPARE(DownloadsTray::statusText(t), text);
        QVERIFY(qFuzzyCompare(1.0 + DownloadsTray::barFill(t), 1.0 + fill));
        const DownloadsTray::Action action = DownloadsTray::actionFor(t.status);
        QCOMPARE(DownloadsTray::actionTooltip(action), tooltip);
        QCOMPARE(DownloadsTray::actionIcon(action), icon);
        const QUrl picture = zelmoraImageUrl(icon);
        QVERIFY(QFile::exists(picture.isLocalFile() ? picture.toLocalFile() : u":"_s + picture.path()));
    }

    // What stands in the way of a task reads as on the downloads page, and the row offers only what
    // that page offers: a finished download without its usable file plays nothing, a damaged one is
    // neither resumed nor retried; running ones still pause, a full disk is retried.
    void problemsAsOnTheDownloadsPage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("tooltip");
        using Problem = DownloadTaskProblem;
        QTest::newRow("completed, damaged path") << int(Status::completed) << int(Problem::damagedPath) << QString();
        QTest::newRow("completed, file missing") << int(Status::completed) << int(Problem::fileMissing) << QString();
        QTest::newRow("paused, damaged path") << int(Status::paused) << int(Problem::damagedPath) << QString();
        QTest::newRow("error, damaged path") << int(Status::error) << int(Problem::damagedPath) << QString();
        QTest::newRow("error, disk full") << int(Status::error) << int(Problem::diskFull) << u"تلاش مجدد"_s;
        QTest::newRow("active, damaged path") << int(Status::active) << int(Problem::damagedPath) << u"توقف دانلود"_s;
    }
    void problemsAsOnTheDownloadsPage()
    {
        QFETCH(int, status);
        QFETCH(int, problem);
        QFETCH(QString, tooltip);
        DownloadTask t = task(u"t"_s, Status(status), 300, 1000);
        t.problem = DownloadTaskProblem(problem);
        QVERIFY(!DownloadFormat::problemText(problem).isEmpty());
        QCOMPARE(DownloadsTray::statusText(t), DownloadFormat::problemText(problem));
        const std::optional<DownloadsTray::Action> action = DownloadsTray::actionFor(t);
        QCOMPARE(action ? DownloadsTray::actionTooltip(*action) : QString(), tooltip);
    }

    // The four newest by creation time, whatever their place in the list, status or title.
    void newestFourByCreationTime()
    {
        QList<DownloadTask> tasks{task(u"old"_s, Status::completed, 0, 0, 50), task(u"b"_s, Status::error, 0, 0, 2),
                                  task(u"a"_s, Status::paused, 0, 0, 1), task(u"other-title"_s, Status::active, 0, 0, 0),
                                  task(u"c"_s, Status::queued, 0, 0, 3), task(u"d"_s, Status::queued, 0, 0, 4)};
        tasks[3].postId = 999;
        QCOMPARE(ids(DownloadsTray::newest(tasks)),
                 (QStringList{u"other-title"_s, u"a"_s, u"b"_s, u"c"_s}));
        QCOMPARE(ids(DownloadsTray::newest(tasks.mid(0, 2))), (QStringList{u"b"_s, u"old"_s}));
        QVERIFY(DownloadsTray::newest({}).isEmpty());
    }

    // Live against the engine: new downloads come in at the top, five push the oldest out, a
    // request for a known address keeps its place, pause turns into resume, a failed one retried
    // shows a percentage again and completes, and a completed one asks for the player route.
    void followsTheEngine()
    {
        auto &bloc = startQueue();
        PostDownloadsTrayModel tray;
        QAbstractItemModelTester tester(&tray, QAbstractItemModelTester::FailureReportingMode::QtTest);
        tray.setDownloads(&bloc);
        QCOMPARE(tray.count(), 0);

        const QString small = served(u"small"_s, 4000);
        const QString slow = served(u"slow"_s, 2'000'000);
        for (const QString &name : {u"e1"_s, u"e2"_s, u"e3"_s})
            m_server.route(u"/t/"_s + name + u".mp4"_s, small);
        m_server.route(u"/t/slow.mp4"_s, slow, {{u"rate"_s, 20000}});
        m_server.route(u"/t/flaky.mp4"_s, small);
        m_server.next(u"/t/flaky.mp4"_s, {{u"status"_s, 404}});
        const auto enqueue = [&](const QString &name, qint64 postId) {
            runHandler(bloc, DownloadEnqueued{m_server.url(u"/t/"_s + name + u".mp4"_s).toString(), name, postId,
                                              {}, u"720p"_s, {}});
            return bloc.tasks().first().id;
        };
        const QString e1 = enqueue(u"e1"_s, 1);
        QTRY_COMPARE_WITH_TIMEOUT(value(tray, e1, PostDownloadsTrayModel::StatusTextRole).toString(), u"تکمیل"_s, 10000);
        const QString slowId = enqueue(u"slow"_s, 1);
        const QString flaky = enqueue(u"flaky"_s, 2);
        enqueue(u"e2"_s, 2);
        QCOMPARE(tray.count(), 4);
        const QString e3 = enqueue(u"e3"_s, 3);
        QCOMPARE(tray.count(), 4);
        QCOMPARE(rowOf(tray, e1), -1); // the oldest left
        QCOMPARE(rowOf(tray, e3), 0);
        // Asking again for a known address keeps the task and its time.
        enqueue(u"slow"_s, 1);
        QCOMPARE(rowOf(tray, slowId), 3);

        QTRY_COMPARE_WITH_TIMEOUT(value(tray, flaky, PostDownloadsTrayModel::StatusTextRole).toString(), u"خطا"_s, 10000);
        QCOMPARE(value(tray, flaky, PostDownloadsTrayModel::BarFillRole).toDouble(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(value(tray, slowId, PostDownloadsTrayModel::StatusRole).toInt(), int(Status::active), 10000);
        QVERIFY(value(tray, slowId, PostDownloadsTrayModel::StatusTextRole).toString().endsWith(u'%'));

        tray.act(slowId);
        QTRY_COMPARE_WITH_TIMEOUT(value(tray, slowId, PostDownloadsTrayModel::StatusTextRole).toString(), u"توقف"_s, 10000);
        QCOMPARE(value(tray, slowId, PostDownloadsTrayModel::ActionTooltipRole).toString(), u"ادامه دانلود"_s);
        tray.act(slowId);
        QTRY_VERIFY_WITH_TIMEOUT(value(tray, slowId, PostDownloadsTrayModel::StatusTextRole).toString().endsWith(u'%'), 10000);
        QCOMPARE(value(tray, slowId, PostDownloadsTrayModel::ActionTooltipRole).toString(), u"توقف دانلود"_s);

        // Retried, the failed one is queued again and this time completes.
        tray.act(flaky);
        QTRY_COMPARE_WITH_TIMEOUT(value(tray, flaky, PostDownloadsTrayModel::StatusTextRole).toString(), u"تکمیل"_s, 10000);
        QVERIFY(m_server.log().size() >= 2);

        // Play: the tray's view opens the player route with the downloaded file.
        QTRY_COMPARE_WITH_TIMEOUT(value(tray, e3, PostDownloadsTrayModel::StatusTextRole).toString(), u"تکمیل"_s, 10000);
        const BlocEffect play = tray.act(e3);
        QCOMPARE(play.kind, BlocEffectKinds::Navigate);
        QCOMPARE(play.route, u"/player"_s);
        const PlayerArgs args = play.extra.value<PlayerArgs>();
        QVERIFY(args.filePath);
        QVERIFY(QFile::exists(*args.filePath));
        QCOMPARE(args.post.title, u"e3"_s);
        tray.act(slowId); // leave nothing running
    }

    // A finished download whose file was replaced or removed shows, live, what the downloads page
    // says of it, in the danger colour, and no action: it does not claim "تکمیل" with a play button
    // that does nothing.
    void spoiledFinishedDownloadShowsItsProblem_data()
    {
        QTest::addColumn<int>("problem");
        QTest::newRow("damaged path") << int(DownloadTaskProblem::damagedPath);
        QTest::newRow("file missing") << int(DownloadTaskProblem::fileMissing);
    }
    void spoiledFinishedDownloadShowsItsProblem()
    {
        QFETCH(int, problem);
        auto &bloc = startQueue();
        AppWindow app;
        QTRY_VERIFY(app.ready());
        PostDownloadsTrayModel tray;
        tray.setDownloads(&bloc);
        std::unique_ptr<QObject> view = trayView(app, bloc);
        QVERIFY(view);
        auto *item = qobject_cast<QQuickItem *>(view.get());
        item->setZ(1000);
        item->setPosition({24, 720 - 24 - 120});

        const QString id = finish(bloc, u"spoiled"_s);
        QVERIFY(!id.isEmpty());
        QTRY_COMPARE(value(tray, id, PostDownloadsTrayModel::StatusTextRole).toString(), u"تکمیل"_s);
        QTRY_COMPARE(app.findAll(u"trayRow"_s).size(), 1);
        QQuickItem *row = app.findAll(u"trayRow"_s).constFirst();
        const auto textsOffset = [&] {
            return AppWindow::sceneRect(row).right() - AppWindow::sceneRect(app.findAll(u"trayTitle"_s).constFirst()).right();
        };
        const qreal offsetWithAction = textsOffset();

        const DownloadTask spoiled = spoil(id, DownloadTaskProblem(problem));
        QCOMPARE(int(spoiled.problem), problem);
        const QString text = DownloadFormat::problemText(problem);
        QTRY_COMPARE(value(tray, id, PostDownloadsTrayModel::StatusTextRole).toString(), text);
        QCOMPARE(value(tray, id, PostDownloadsTrayModel::ActionIconRole).toString(), QString());
        QCOMPARE(value(tray, id, PostDownloadsTrayModel::ActionTooltipRole).toString(), QString());
        const BlocEffect acted = tray.act(id);
        QCOMPARE(acted.kind, BlocEffectKinds::Message);
        QVERIFY(acted.text.isEmpty());

        QQuickItem *status = app.findAll(u"trayStatus"_s).constFirst();
        QTRY_COMPARE(status->property("text").toString(), text);
        QCOMPARE(status->property("color").value<QColor>(), QColor::fromRgba(0xFFEF4444));
        QVERIFY(!AppWindow::onScreen(app.findAll(u"trayAction"_s).constFirst()));
        // The action's place stays: the texts line up with those of rows that have one.
        QCOMPARE(textsOffset(), offsetWithAction);
        app.grab(u"post_downloads_tray_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".png"_s);
        // The damaged row's file is left as it was found.
        if (spoiled.problem == DownloadTaskProblem::damagedPath)
            QCOMPARE(contents(spoiled.filePath), QByteArray(4000, 'u'));
    }

    // Asking the title page again for a damaged download's address makes a fresh download in the
    // damaged row's place, which the tray follows to the end; the file at the damaged path keeps its
    // bytes, and the engine's first file, put aside, too.
    void downloadingADamagedAddressAgainMakesAFreshOne()
    {
        auto &bloc = startQueue();
        PostDownloadsTrayModel tray;
        QAbstractItemModelTester tester(&tray, QAbstractItemModelTester::FailureReportingMode::QtTest);
        tray.setDownloads(&bloc);
        PostDownloadsWatch watch(&bloc, m_repo.get());

        const QString source = served(u"film"_s, 4000);
        m_server.route(u"/f/film.mp4"_s, source);
        const QString url = m_server.url(u"/f/film.mp4"_s).toString();
        MovieInfo item;
        std::unique_ptr<PostDownloadChooser> chooser = filmChooser(url, &item);
        waitOrThrow(chooser->filmFlow(item));
        QTRY_COMPARE_WITH_TIMEOUT(bloc.tasks().size(), 1, 10000);
        const QString damagedId = bloc.tasks().first().id;
        QTRY_COMPARE_WITH_TIMEOUT(value(tray, damagedId, PostDownloadsTrayModel::StatusTextRole).toString(), u"تکمیل"_s, 10000);
        // A newer download above it: the damaged row is not the list's first.
        const QString newer = finish(bloc, u"newer"_s);
        QVERIFY(!newer.isEmpty());
        QCOMPARE(ids(bloc.tasks()), (QStringList{newer, damagedId}));

        const DownloadTask damaged = spoil(damagedId, DownloadTaskProblem::damagedPath);
        QCOMPARE(damaged.problem, DownloadTaskProblem::damagedPath);
        const QByteArray foreign = contents(damaged.filePath);
        QCOMPARE(foreign, QByteArray(4000, 'u'));
        QTRY_COMPARE(value(tray, damagedId, PostDownloadsTrayModel::StatusTextRole).toString(),
                     DownloadFormat::problemText(int(DownloadTaskProblem::damagedPath)));

        QSignalSpy opened(&watch, &PostDownloadsWatch::enqueued);
        waitOrThrow(chooser->filmFlow(item));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bloc.tasks().size() == 2 && bloc.tasks().at(1).id != damagedId, 10000);
        const QString freshId = bloc.tasks().at(1).id;
        QCOMPARE(bloc.tasks().at(1).url, url);
        QCOMPARE(bloc.tasks().first().id, newer);
        QCOMPARE(rowOf(tray, damagedId), -1);
        QVERIFY(rowOf(tray, freshId) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(value(tray, freshId, PostDownloadsTrayModel::StatusTextRole).toString(), u"تکمیل"_s, 10000);
        QCOMPARE(value(tray, freshId, PostDownloadsTrayModel::ActionTooltipRole).toString(), u"پخش در پلیر برنامه"_s);
        const DownloadTask fresh = *bloc.tasksModel()->find(freshId);
        QVERIFY(fresh.filePath != damaged.filePath);
        QCOMPARE(contents(fresh.filePath), contents(source));
        QCOMPARE(contents(damaged.filePath), foreign);
        QCOMPARE(contents(damaged.filePath + u".aside"_s), contents(source));
        const BlocEffect play = tray.act(freshId);
        QCOMPARE(play.kind, BlocEffectKinds::Navigate);
        QCOMPARE(*play.extra.value<PlayerArgs>().filePath, fresh.filePath);
    }

    // The tray as the page shows it: four rows of every kind, right to left, Persian texts; the
    // finished one plays from it.
    void looksRight()
    {
        auto &bloc = startQueue();
        AppWindow app;
        QTRY_VERIFY(app.ready());
        QQmlEngine *engine = app.host->engine();
        QVERIFY(engine);
        QQmlComponent component(engine, QUrl(u"qrc:/qt/qml/Zelmora/screen/post_details/widgets/PostDownloadsTray.qml"_s));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> tray(component.createWithInitialProperties(
            {{u"parent"_s, QVariant::fromValue(app.window->contentItem())}, {u"downloads"_s, QVariant::fromValue(&bloc)}}));
        QVERIFY2(tray, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(tray.get());
        item->setZ(1000);
        item->setPosition({24, 720 - 24 - 320});
        // Nothing queued: nothing drawn.
        QVERIFY(!item->isVisible());

        const QString small = served(u"look"_s, 4000);
        m_server.route(u"/l/done.mp4"_s, small);
        m_server.route(u"/l/slow.mp4"_s, served(u"lookslow"_s, 3'000'000), {{u"rate"_s, 30000}});
        m_server.route(u"/l/missing.mp4"_s, small);
        m_server.next(u"/l/missing.mp4"_s, {{u"status"_s, 404}});
        m_server.route(u"/l/paused.mp4"_s, served(u"lookpaused"_s, 3'000'000), {{u"rate"_s, 30000}});
        runHandler(bloc, DownloadEnqueued{m_server.url(u"/l/done.mp4"_s).toString(), u"سایه‌های کویر نمک"_s, 101, {}, u"1080p"_s, {}});
        runHandler(bloc, DownloadEnqueued{m_server.url(u"/l/missing.mp4"_s).toString(), u"خانه‌ی کنار خزر - فصل 1 - قسمت 2"_s, 104, {}, u"720p"_s, {}});
        runHandler(bloc, DownloadEnqueued{m_server.url(u"/l/paused.mp4"_s).toString(), u"خانه‌ی کنار خزر - فصل 1 - قسمت 3"_s, 104, {}, u"720p"_s, {}});
        const QString paused = bloc.tasks().first().id;
        runHandler(bloc, DownloadEnqueued{m_server.url(u"/l/slow.mp4"_s).toString(), u"خانه‌ی کنار خزر - فصل 1 - قسمت 4 با عنوانی بسیار بلند که بریده می‌شود"_s, 104, {}, u"720p"_s, {}});
        runHandler(bloc, DownloadPaused{paused});
        QTRY_VERIFY_WITH_TIMEOUT(item->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bloc.tasksModel()->completedCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bloc.tasksModel()->errorCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bloc.tasksModel()->pausedCount(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bloc.tasks().first().receivedBytes > 0, 10000);
        QCOMPARE(app.findAll(u"trayRow"_s).size(), 4);
        // Right to left: the action at the row's right, the poster box at its left.
        QQuickItem *row = app.findAll(u"trayRow"_s).first();
        QQuickItem *action = app.findAll(u"trayAction"_s).first();
        QVERIFY(AppWindow::sceneRect(action).center().x() > AppWindow::sceneRect(row).center().x());
        // Titles break between words over two lines rather than being cut inside a word.
        for (QQuickItem *title : app.findAll(u"trayTitle"_s)) {
            QVERIFY2(!title->property("truncated").toBool(), qPrintable(title->property("text").toString()));
            QVERIFY(title->property("lineCount").toInt() <= 2);
        }
        QCOMPARE(app.findAll(u"trayTitle"_s).first()->property("lineCount").toInt(), 2);
        const QImage shot = app.grab(u"post_downloads_tray.png"_s);
        QVERIFY(inkIn(shot, AppWindow::sceneRect(item).toRect(), qRgb(0x12, 0x12, 0x16)) > 1000);

        // The finished row's action (the oldest, last) plays it: the tray opens the player route with
        // the downloaded file.
        routePlayerToPlaceholder();
        Router::instance().go(u"/main"_s);
        QQuickItem *play = app.findAll(u"trayAction"_s).constLast();
        QTest::mouseClick(app.window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(play).center().toPoint());
        QTRY_COMPARE(Router::instance().path(), u"/player"_s);
        const PlayerArgs args = Router::instance().top()->argument().value<PlayerArgs>();
        QCOMPARE(args.post.title, u"سایه\u200cهای کویر نمک"_s);
        QVERIFY(args.filePath && QFile::exists(*args.filePath));
        Router::instance().setRoutes(appRoutes());
        Router::instance().reset();
        runHandler(bloc, DownloadPaused{bloc.tasks().first().id});
    }
};

QTEST_MAIN(TestPostDownloadsTray)
#include "tst_post_downloads_tray.moc"
