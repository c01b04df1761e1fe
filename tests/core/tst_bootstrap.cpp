/*
 * Tests the start-up sequence both on its own, through Bootstrap, and as the window shell that
 * drives it, through AppHost. A Recorder supplies the four steps, and each test swaps one of them
 * for a coroutine that throws or waits on a Gate so it controls when and how the sequence ends.
 * The tests check the order the steps ran in, the ready and failed flags, the logged failure text,
 * and which page the window shows. Some tests grab the window to check pixels. init and cleanup
 * reset the shared router, window and locator so every test starts from the same state.
 */
#include "core/app_host.h"
#include "core/bootstrap.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "support/gate.h"
#include "support/screenshots.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/locator.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

// What the application's shell reads once it shows, as the program's locator set-up leaves it.
void registerRunValues()
{
    // A step that sets up the locator calls this, so whatever the shell reads after start-up is
    // there; cleanup clears it again.
    locator().registerSingleton(std::make_shared<TempDb>());
}

// Holds the default steps, each of which records its own name in calls, so a test can read which
// steps ran and in what order.
struct Recorder
{
    QStringList calls;

    BootstrapSteps steps()
    {
        // The four lambdas fill the BootstrapSteps fields in declaration order; the tests replace
        // initMediaEngine, setupLocator and initCompletionNotifier by name.
        return {[this]() -> QCoro::Task<void> {
                    calls << QStringLiteral("media");
                    co_return;
                },
                [this]() -> QCoro::Task<void> {
                    calls << QStringLiteral("locator");
                    registerRunValues();
                    co_return;
                },
                [this]() -> QCoro::Task<void> {
                    calls << QStringLiteral("notifier");
                    co_return;
                },
                [this]() -> QCoro::Task<void> {
                    calls << QStringLiteral("deeplinks");
                    co_return;
                }};
    }
};

// The first QObject child of that name, visual or not.
QQuickItem *childNamed(QQuickItem *root, const char *name)
{
    // Searches the whole object tree below root, not only the visual children; a null root gives
    // null, so it works before the host has a root item.
    return root ? root->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

class TestBootstrap : public QObject
{
    Q_OBJECT

    TestHome m_home;
    std::unique_ptr<QQuickWindow> m_window;

private Q_SLOTS:
    // The router is a process-wide instance whose depth and path later tests check, so it is
    // cleared before each test.
    void init()
    {
        Router::instance().reset();
        m_window = std::make_unique<QQuickWindow>();
    }

    // Drops the window before clearing the locator, so the next test's steps register their values
    // afresh.
    void cleanup()
    {
        m_window.reset();
        locator().reset();
    }

    void failingMediaEngineShowsTheErrorPage()
    {
        Recorder recorder;
        BootstrapSteps steps = recorder.steps();
        // This replacement throws before recording a call, so an empty calls list shows that no
        // step after it ran.
        steps.initMediaEngine = []() -> QCoro::Task<void> {
            throw std::runtime_error("libmpv.so.2: cannot open shared object file");
            co_return;
        };
        auto *host = new AppHost(m_window.get(), steps);
        // The logged text starts with the thrown message, then a newline, then a step description
        // that ends in "media engine"; that is the same layout as the "\nat step: " pattern in the
        // test further down.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^Bootstrap failed: libmpv.so.2: cannot open shared "
                                                               "object file\\n.*media engine")));
        // start() finishes once the sequence has begun; the failure arrives later, hence the QTRY
        // checks below.
        waitOrThrow(host->start());

        QTRY_VERIFY(host->bootstrap()->failed());
        QVERIFY(m_window->isVisible());
        QVERIFY(!host->bootstrap()->ready());
        QTRY_VERIFY(childNamed(host->rootItem(), "bootstrapError"));
        QQuickItem *error = childNamed(host->rootItem(), "bootstrapError");
        // The page text is a fixed prefix followed by the exception's what() text, unchanged.
        const QString expected =
            QString::fromUtf8("خطا در اجرای برنامه:\n") + QStringLiteral("libmpv.so.2: cannot open shared object file");
        QCOMPARE(error->property("text").toString(), expected);
        QVERIFY(error->isVisible());
        // Drawn white in the middle of the window's background colour (kept for a look by eye).
        QTRY_VERIFY(m_window->isExposed());
        const QImage shot = m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
        shot.save(screenshotPath(QStringLiteral("bootstrap_error.png")));
        // A pixel near the corner lies outside any page content, so it must show the window's
        // background colour.
        QCOMPARE(shot.pixel(5, 5), QColor::fromRgba(0xFF121216).rgb());
        int white = 0;
        // The error item's bounds, mapped into window pixels; the count below only looks inside
        // this box.
        const QRect box = error->mapRectToScene(error->boundingRect()).toRect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                white += qGray(shot.pixel(x, y)) > 200 ? 1 : 0;
        // More than 50 near-white pixels (grey above 200) inside the box shows that the text was
        // actually drawn, not merely set.
        QVERIFY(white > 50);
        // Nothing after the failing step ran, and the application (its splash) never showed.
        QVERIFY(recorder.calls.isEmpty());
        QCOMPARE(Router::instance().depth(), 0);
        QVERIFY(!childNamed(host->rootItem(), "bootstrapSpinner"));
    }

    void failingLaterStepStopsTheSequence()
    {
        Recorder recorder;
        BootstrapSteps steps = recorder.steps();
        steps.initCompletionNotifier = []() -> QCoro::Task<void> {
            throw std::runtime_error("no notifications");
            co_return;
        };
        // A bare Bootstrap without a window, so the steps run without waiting for a frame.
        Bootstrap bootstrap(steps);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Bootstrap failed: no notifications")));
        waitOrThrow(bootstrap.start());
        // The notifier step threw, so only the two steps before it were recorded and deeplinks
        // never ran.
        QCOMPARE(recorder.calls, (QStringList{QStringLiteral("media"), QStringLiteral("locator")}));
        QCOMPARE(bootstrap.errorPageText(), QString::fromUtf8("خطا در اجرای برنامه:\n") + QStringLiteral("no notifications"));
        // Failed is final: starting again runs nothing.
        waitOrThrow(bootstrap.start());
        // Still two calls after the second start, so a failed sequence runs nothing again.
        QCOMPARE(recorder.calls.size(), 2);
    }

    // The engine's library opens alongside the other steps; the application waits for it before it is
    // ready, and its failure is the one shown even when a later step failed meanwhile.
    void mediaEngineRunsAlongsideTheOtherSteps_data()
    {
        QTest::addColumn<bool>("mediaFails");
        QTest::addColumn<bool>("locatorFails");
        QTest::addColumn<QString>("failure");
        QTest::newRow("both succeed") << false << false << QString();
        QTest::newRow("engine fails") << true << false << QStringLiteral("no libmpv");
        QTest::newRow("both fail") << true << true << QStringLiteral("no libmpv");
        QTest::newRow("locator fails") << false << true << QStringLiteral("no database");
    }
    void mediaEngineRunsAlongsideTheOtherSteps()
    {
        QFETCH(bool, mediaFails);
        QFETCH(bool, locatorFails);
        QFETCH(QString, failure);
        Gate gate;
        Recorder recorder;
        BootstrapSteps steps = recorder.steps();
        // The media step waits on the gate while the others go on, so the test can see them finish
        // first.
        steps.initMediaEngine = [&gate, &recorder, mediaFails]() -> QCoro::Task<void> {
            co_await qCoro(&gate, &Gate::opened);
            recorder.calls << QStringLiteral("media");
            if (mediaFails)
                throw std::runtime_error("no libmpv");
        };
        if (locatorFails) {
            steps.setupLocator = []() -> QCoro::Task<void> {
                throw std::runtime_error("no database");
                co_return;
            };
        }
        Bootstrap bootstrap(steps);
        auto running = bootstrap.start();
        // When the locator fails, notifier and deeplinks never run, yet the sequence is not failed
        // yet because the media step is still waiting.
        const QStringList before = locatorFails ? QStringList{}
                                                : QStringList{QStringLiteral("locator"), QStringLiteral("notifier"),
                                                              QStringLiteral("deeplinks")};
        QTRY_COMPARE(recorder.calls, before);
        QVERIFY(!bootstrap.ready());
        QVERIFY(!bootstrap.failed());
        if (!failure.isEmpty()) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Bootstrap failed: ") + failure
                                                                + QStringLiteral("\\nat step: ")
                                                                + (mediaFails ? QStringLiteral("media engine")
                                                                              : QStringLiteral("service locator"))));
        }
        // Only once the engine step ends is the result decided; in the "both fail" row the
        // engine's error wins over the locator's.
        gate.open();
        waitOrThrow(std::move(running));
        // Media is recorded after the gate opens, so it is always the last call, whatever the
        // other steps did.
        QCOMPARE(recorder.calls.last(), QStringLiteral("media"));
        QCOMPARE(bootstrap.ready(), failure.isEmpty());
        QCOMPARE(bootstrap.failed(), !failure.isEmpty());
        if (!failure.isEmpty())
            QCOMPARE(bootstrap.failure(), failure);
    }

    void startsAfterTheFirstFrameThenShowsTheApplication()
    {
        Recorder recorder;
        auto *host = new AppHost(m_window.get(), recorder.steps());
        // The steps only start after the first frame, so right after start() the spinner is there
        // and nothing has run yet.
        waitOrThrow(host->start());
        // The spinner page comes first; the sequence waits for its first frame.
        QVERIFY(childNamed(host->rootItem(), "bootstrapSpinner"));
        QVERIFY(recorder.calls.isEmpty());

        QTRY_VERIFY(host->bootstrap()->ready());
        QCOMPARE(recorder.calls, (QStringList{QStringLiteral("media"), QStringLiteral("locator"),
                                              QStringLiteral("notifier"), QStringLiteral("deeplinks")}));
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->title(), QStringLiteral("Zelmora"));
        // Once ready, the shell routes to the splash page, and the spinner page is replaced.
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/splash"));
        QTRY_VERIFY(!childNamed(host->rootItem(), "bootstrapSpinner"));
        QTRY_VERIFY(childNamed(host->rootItem(), "splashScreen"));
    }

    void spinnerPageShowsTheLoadingWidgetClearly()
    {
        Gate gate;
        Recorder recorder;
        BootstrapSteps steps = recorder.steps();
        // Holding the locator step on the gate keeps the spinner page up for as long as the checks
        // need.
        steps.setupLocator = [&gate]() -> QCoro::Task<void> {
            co_await qCoro(&gate, &Gate::opened);
            registerRunValues();
        };
        auto *host = new AppHost(m_window.get(), steps);
        waitOrThrow(host->start());
        QQuickItem *spinner = childNamed(host->rootItem(), "bootstrapSpinner");
        QVERIFY(spinner);
        // The shared spinner, without its text, in the middle of the window.
        QCOMPARE(spinner->property("showText").toBool(), false);
        QCOMPARE(spinner->height(), 50.0);
        QTRY_VERIFY(m_window->isExposed());
        QTRY_COMPARE(recorder.calls, QStringList{QStringLiteral("media")});
        QCOMPARE(m_window->size(), QSize(1280, 720));
        const QPointF centre = spinner->mapToScene(QPointF(spinner->width() / 2, spinner->height() / 2));
        // A 50-pixel spinner in the middle of a 1280x720 window has its centre at (640, 360).
        QCOMPARE(centre, QPointF(640, 360));

        // A white disc on the dark background, holding the blue arc.
        const QImage shot = m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
        saveScreenshot(shot, QStringLiteral("bootstrap_spinner.png"));
        QCOMPARE(shot.pixel(5, 5), QColor::fromRgba(0xFF121216).rgb());
        QCOMPARE(shot.pixel(centre.toPoint()), QColor(Qt::white).rgb());
        int blue = 0;
        // Scans the 50x50 square around the centre, 2500 pixels, and counts strongly blue, low-red
        // pixels as part of the arc.
        for (int y = -25; y < 25; ++y) {
            for (int x = -25; x < 25; ++x) {
                const QRgb p = shot.pixel(centre.toPoint() + QPoint(x, y));
                blue += qBlue(p) > 200 && qRed(p) < 120 ? 1 : 0;
            }
        }
        QVERIFY2(blue > 40, qPrintable(QString::number(blue)));
        // A start that takes long has the arc turning.
        QTRY_VERIFY(spinner->property("turning").toBool());
        gate.open();
        QTRY_VERIFY(host->bootstrap()->ready());
    }

    void afterNextFrameRunsOnceForFramesQueuedTogether()
    {
        QObject context;
        int runs = 0;
        // The callback must run once for the next frame, no matter how many frameSwapped signals
        // arrive before it is handled.
        afterNextFrame(m_window.get(), &context, [&runs] { ++runs; });
        // The render thread may swap several frames before the first queued call is handled.
        std::unique_ptr<QThread> renderer(QThread::create([window = m_window.get()] {
            Q_EMIT window->frameSwapped();
            Q_EMIT window->frameSwapped();
        }));
        renderer->start();
        QVERIFY(renderer->wait(5000));
        QTRY_COMPARE(runs, 1);
        // Lets any second queued call arrive; runs staying at 1 shows the duplicate was dropped.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    // A sequence that ends after its view left reaches no one; a failure is still printed.
    void failureAfterTheViewLeftOnlyPrints_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("fails") << true;
        QTest::newRow("succeeds") << false;
    }
    void failureAfterTheViewLeftOnlyPrints()
    {
        QFETCH(bool, fails);
        Gate gate;
        Recorder recorder;
        BootstrapSteps steps = recorder.steps();
        steps.setupLocator = [&gate, fails]() -> QCoro::Task<void> {
            co_await qCoro(&gate, &Gate::opened);
            if (fails)
                throw std::runtime_error("database is locked");
        };
        // Allocated on the heap so the test can delete it while the locator step is still waiting.
        auto *bootstrap = new Bootstrap(steps);
        QSignalSpy changed(bootstrap, &Bootstrap::changed);
        QSignalSpy finished(bootstrap, &Bootstrap::finished);
        auto running = bootstrap->start();
        delete bootstrap;
        if (fails)
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QStringLiteral("^Bootstrap failed: database is locked")));
        gate.open();
        // The task still runs to its end after its Bootstrap is gone; the spies keep their counts
        // after the object is deleted.
        QCoro::waitFor(running);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(finished.count(), 0);
    }

    // The window closed while a step waits (on the keyring, on the database): the application quits
    // only once that step has ended, so no part of the sequence is left suspended at the exit; the
    // steps after it never run and nothing is shown. A step that never ends holds the quit only
    // for the grace period.
    void closingTheWindowDuringStartUpQuitsAfterTheWaitingStep_data()
    {
        QTest::addColumn<bool>("stepEnds");
        QTest::newRow("waiting step ends") << true;
        QTest::newRow("waiting step hangs") << false;
    }
    void closingTheWindowDuringStartUpQuitsAfterTheWaitingStep()
    {
        QFETCH(bool, stepEnds);
        Gate gate;
        Recorder recorder;
        BootstrapSteps steps = recorder.steps();
        steps.setupLocator = [&gate, &recorder]() -> QCoro::Task<void> {
            recorder.calls << QStringLiteral("locator waits");
            co_await qCoro(&gate, &Gate::opened);
            registerRunValues();
            recorder.calls << QStringLiteral("locator");
        };
        auto *host = new AppHost(m_window.get(), steps);
        // A minute of grace lets the waiting step finish before quit; zero grace makes the hanging
        // row quit without waiting.
        host->bootstrap()->setStopGrace(stepEnds ? std::chrono::milliseconds(std::chrono::minutes(1))
                                                 : std::chrono::milliseconds(0));
        waitOrThrow(host->start());
        QTRY_COMPARE(recorder.calls, (QStringList{QStringLiteral("media"), QStringLiteral("locator waits")}));
        QVERIFY(m_window->isVisible());

        QObject context;
        // Records when the application quits, so the list shows whether the locator step ended
        // before or after it.
        connect(qGuiApp, &QCoreApplication::aboutToQuit, &context,
                [&recorder] { recorder.calls << QStringLiteral("quit"); });
        if (stepEnds) {
            // A few turns of the loop after the close: a quit nothing holds has ended the loop by then.
            connect(
                qGuiApp, &QGuiApplication::lastWindowClosed, &context,
                [&gate] { QTimer::singleShot(0, &gate, [&gate] { QTimer::singleShot(0, &gate, &Gate::open); }); },
                Qt::QueuedConnection);
        }
        QTimer::singleShot(0, m_window.get(), [this] { m_window->close(); });
        QTimer safety;
        safety.setSingleShot(true);
        // If the loop never ends, this exits with 2 after 20 seconds, so the compare fails instead
        // of the test hanging.
        connect(&safety, &QTimer::timeout, qGuiApp, [] { QCoreApplication::exit(2); });
        safety.start(20000);
        QCOMPARE(QGuiApplication::exec(), 0);

        QStringList ended{QStringLiteral("media"), QStringLiteral("locator waits"), QStringLiteral("locator"),
                          QStringLiteral("quit")};
        if (!stepEnds) {
            // Index 2 is "locator": with zero grace the step had not ended before quit, so it is
            // missing from the list.
            ended.removeAt(2);
            QCOMPARE(recorder.calls, ended);
            // The step ends after all: the sequence ends with it, quietly.
            gate.open();
            ended << QStringLiteral("locator");
            QTRY_COMPARE(recorder.calls, ended);
        }
        // Flushes anything left queued; the list staying the same shows that no later step ran.
        QCoreApplication::processEvents();
        QCOMPARE(recorder.calls, ended);
        QVERIFY(!host->bootstrap()->ready());
        QVERIFY(!host->bootstrap()->failed());
        QCOMPARE(Router::instance().depth(), 0);
    }
};

// A full GUI application is needed here because the tests create and draw a QQuickWindow.
QTEST_MAIN(TestBootstrap)
#include "tst_bootstrap.moc"
