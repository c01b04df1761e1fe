/*
 * Checks how the download completion notifier decides which finished tasks to announce, by
 * exporting a fake desktop notification service over D-Bus and counting the notices it receives.
 * Each test builds a notifier from a connection name and a sound callback, primes it with a first
 * task list through onTasksUpdated, then feeds later lists or single-task completions and
 * removals. Notice text, hints, and their order relative to the sound callback are then compared.
 * Tests that need the bus skip when no session bus exists, and cleanup tears the service down so
 * each test starts without one.
 */
#include "repository/download/download_completion_notifier.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>

#include <QCoro/QCoroTask>

#include <atomic>
#include <memory>

namespace {

// The standard notification service name and object path; the fake registers under both so the
// notifier's calls reach it instead of a real desktop service.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Builds a task with only the fields these tests set; the default title "T" and quality "720p"
// appear verbatim in expected bodies such as «T» (720p - x265).
DownloadTask task(const QString &id, DownloadTaskStatus status, const QString &title = QStringLiteral("T"),
                  const QString &quality = QStringLiteral("720p"))
{
    DownloadTask t;
    t.id = id;
    t.title = title;
    t.quality = quality;
    t.status = status;
    return t;
}

// Tests hear no real sound.
void silent() {}

} // namespace

// One Notify call's captured arguments; the hints map carries the x-notification-id that tells
// which task was announced.
struct Notice
{
    QString app;
    QString summary;
    QString body;
    QVariantMap hints;
};

// Stands in for the desktop's notification service on a second bus connection.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Notices in arrival order; Notify returns the new size, so the first notice gets id 1.
    QList<Notice> notices;
    // Advertising body-markup is what makes the notifier escape title and quality;
    // titleIsEscapedForMarkup replaces this list before the notifier is built.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    QStringList *heard = nullptr; // where each notice is also written down, after any sound

public Q_SLOTS:
    // Exported under its own name by ExportAllSlots, so the name and argument types must match the
    // notification method the notifier calls.
    uint Notify(const QString &app, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId) Q_UNUSED(icon) Q_UNUSED(actions) Q_UNUSED(timeout)
        notices.append({app, summary, body, hints});
        // With a log attached, each notice lands in the same list as the sound callback's "sound"
        // entries, so their order can be compared.
        if (heard)
            heard->append(QStringLiteral("notice ") + hints.value(QStringLiteral("x-notification-id")).toString());
        return static_cast<uint>(notices.size());
    }
    QStringList GetCapabilities() { return capabilities; }
    // QtDBus turns the reference parameters into extra output arguments after the returned name.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
};

class TestDownloadCompletionNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeNotifications> m_fake;

    // Without a session bus every test skips, in the test function itself: a skip inside a helper
    // would only leave the helper.
    static bool haveSessionBus()
    {
        return QDBusConnection::sessionBus().isConnected();
    }

    // The fake notification service on a connection of its own; false when it cannot be offered.
    bool startService()
    {
        // A named connection separate from the default session connection the notifier uses, so
        // the fake is a different bus peer; cleanup finds it again by the same name.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notices"));
        if (!bus.isConnected())
            return false;
        m_fake = std::make_unique<FakeNotifications>();
        // The object path is registered before the service name, so the path already answers once
        // the name appears on the bus.
        return bus.registerObject(kPath, m_fake.get(), QDBusConnection::ExportAllSlots)
            && bus.registerService(kService);
    }

private Q_SLOTS:
    void cleanup()
    {
        // Constructing by name fetches the existing connection; the name is released before
        // disconnecting so the next test can register it again.
        QDBusConnection bus(QStringLiteral("notices"));
        if (bus.isConnected()) {
            bus.unregisterService(kService);
            bus.unregisterObject(kPath);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("notices"));
        m_fake.reset();
    }

    // a and b are already completed when the first list arrives, so they count as old; only c,
    // completed later, is announced, with its quality " 1080p " trimmed to (1080p).
    void announcesOnlyTasksCompletedAfterPriming()
    {
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QVERIFY(startService());
        DownloadCompletionNotifier notifier(QString(), silent);
        QCoro::waitFor(notifier.init());
        QVERIFY(notifier.isReady());
        const auto a = task(QStringLiteral("a"), DownloadTaskStatus::completed);
        const auto b = task(QStringLiteral("b"), DownloadTaskStatus::completed);
        auto c = task(QStringLiteral("c"), DownloadTaskStatus::active, QStringLiteral("Film"), QStringLiteral(" 1080p "));
        QCoro::waitFor(notifier.onTasksUpdated({c, b, a}));
        QVERIFY(notifier.isPrimed());
        QCOMPARE(m_fake->notices.size(), 0);

        c.status = DownloadTaskStatus::completed;
        QCoro::waitFor(notifier.onTasksUpdated({c, b, a}));
        QCOMPARE(m_fake->notices.size(), 1);
        const Notice n = m_fake->notices.first();
        QCOMPARE(n.app, QString::fromUtf8("زلمورا"));
        QCOMPARE(n.summary, QString::fromUtf8("دانلود کامل شد"));
        QCOMPARE(n.body, QString::fromUtf8("«Film» (1080p) با موفقیت دانلود شد"));
        // The sound is the program's own: the notice names none, and asks the desktop to add none.
        QVERIFY(!n.hints.contains(QStringLiteral("sound-name")));
        QCOMPARE(n.hints.value(QStringLiteral("suppress-sound")), QVariant(true));
        // The id is "download-done-" followed by the task id.
        QCOMPARE(n.hints.value(QStringLiteral("x-notification-id")).toString(), QStringLiteral("download-done-c"));

        // Same list again: nothing new.
        QCoro::waitFor(notifier.onTasksUpdated({c, b, a}));
        QCOMPARE(m_fake->notices.size(), 1);
        // A task that left the list is forgotten; if it comes back completed it is new again.
        QCoro::waitFor(notifier.onTasksUpdated({b, a}));
        // Dropping c from one list and bringing it back completed yields a second notice, for a
        // total of 2.
        QCoro::waitFor(notifier.onTasksUpdated({c, b, a}));
        QCOMPARE(m_fake->notices.size(), 2);
    }

    // The one-task forms follow the list rules. Steps: "prime a b:completed" hands a whole list
    // (status `active` unless given), "done a" reports a completed, "removed a" a removed task.
    void changesFollowTheListRules_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("completed after priming")
            << QStringList({QStringLiteral("prime a b:completed"), QStringLiteral("done a")}) << QStringList({QStringLiteral("a")});
        QTest::newRow("completed before priming is old")
            << QStringList({QStringLiteral("prime a:completed"), QStringLiteral("done a")}) << QStringList();
        QTest::newRow("reported twice, announced once")
            << QStringList({QStringLiteral("prime"), QStringLiteral("done a"), QStringLiteral("done a")})
            << QStringList({QStringLiteral("a")});
        QTest::newRow("removed, then back completed")
            << QStringList({QStringLiteral("prime a:completed"), QStringLiteral("removed a"), QStringLiteral("done a")})
            << QStringList({QStringLiteral("a")});
        // A completion reported before any list has primed the notifier is dropped; b, listed
        // active and then reported done, is announced.
        QTest::newRow("nothing before a first list")
            << QStringList({QStringLiteral("done a"), QStringLiteral("prime b"), QStringLiteral("done b")})
            << QStringList({QStringLiteral("b")});
    }
    void changesFollowTheListRules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, announced);
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QVERIFY(startService());
        DownloadCompletionNotifier notifier(QString(), silent);
        for (const auto &step : std::as_const(steps)) {
            // For "prime a b:completed" the verb is prime and the words are [a, b:completed].
            QStringList words = step.split(QLatin1Char(' '));
            const QString verb = words.takeFirst();
            if (verb == QLatin1String("prime")) {
                QList<DownloadTask> list;
                for (const auto &word : std::as_const(words)) {
                    const QStringList parts = word.split(QLatin1Char(':'));
                    // Any suffix after a colon makes the task completed, not only the word
                    // "completed".
                    list << task(parts.first(), parts.size() > 1 ? DownloadTaskStatus::completed : DownloadTaskStatus::active);
                }
                QCoro::waitFor(notifier.onTasksUpdated(list));
            } else if (verb == QLatin1String("done")) {
                QCoro::waitFor(notifier.onTaskCompleted(task(words.first(), DownloadTaskStatus::completed)));
            } else {
                // Every verb other than prime and done counts as a removal; onTaskRemoved is
                // called without awaiting anything.
                notifier.onTaskRemoved(words.first());
            }
        }
        QStringList ids;
        for (const auto &n : std::as_const(m_fake->notices))
            ids << n.hints.value(QStringLiteral("x-notification-id")).toString().mid(int(qstrlen("download-done-")));
        QCOMPARE(ids, announced);
    }

    void bodyText_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("body");
        QTest::newRow("quality") << QStringLiteral("720p - x265") << QString::fromUtf8("«T» (720p - x265) با موفقیت دانلود شد");
        // A blank or empty quality drops the parenthesised part altogether.
        QTest::newRow("blank quality") << QStringLiteral("  ") << QString::fromUtf8("«T» با موفقیت دانلود شد");
        QTest::newRow("empty quality") << QString() << QString::fromUtf8("«T» با موفقیت دانلود شد");
    }
    void bodyText()
    {
        QFETCH(QString, quality);
        QFETCH(QString, body);
        // bodyFor is static and needs no bus, so this test never skips.
        QCOMPARE(DownloadCompletionNotifier::bodyFor(task(QStringLiteral("x"), DownloadTaskStatus::completed,
                                                          QStringLiteral("T"), quality)),
                 body);
    }

    void titleIsEscapedForMarkup_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        // The title mixes tags, a quoted attribute and an ampersand so every escaped character
        // shows up.
        const QString title = QStringLiteral("<a href=\"https://x.test\">A</a> & <b>B</b><img src=x>");
        // With markup advertised, &, <, > and " are escaped in both the title and the quality; the
        // plain-text row expects them unchanged.
        QTest::newRow("markup")
            << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
            << QString::fromUtf8("«&lt;a href=&quot;https://x.test&quot;&gt;A&lt;/a&gt; &amp; &lt;b&gt;B&lt;/b&gt;"
                                 "&lt;img src=x&gt;» (&lt;i&gt;720p) با موفقیت دانلود شد");
        QTest::newRow("plain text only")
            << QStringList{QStringLiteral("body")}
            << QString::fromUtf8("«") + title + QString::fromUtf8("» (<i>720p) با موفقیت دانلود شد");
    }

    void titleIsEscapedForMarkup()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QVERIFY(startService());
        m_fake->capabilities = capabilities;
        DownloadCompletionNotifier notifier(QString(), silent);
        const QString title = QStringLiteral("<a href=\"https://x.test\">A</a> & <b>B</b><img src=x>");
        auto t = task(QStringLiteral("m"), DownloadTaskStatus::active, title, QStringLiteral("<i>720p"));
        // The task is listed active first so that its later completion counts as new.
        QCoro::waitFor(notifier.onTasksUpdated({t}));
        t.status = DownloadTaskStatus::completed;
        QCoro::waitFor(notifier.onTasksUpdated({t}));
        QCOMPARE(m_fake->notices.size(), 1);
        QCOMPARE(m_fake->notices.first().body, body);
    }

    void overlappingListsAnnounceOnce()
    {
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QVERIFY(startService());
        DownloadCompletionNotifier notifier(QString(), silent);
        QCoro::waitFor(notifier.onTasksUpdated({task(QStringLiteral("a"), DownloadTaskStatus::active)}));
        const QList<DownloadTask> done{task(QStringLiteral("a"), DownloadTaskStatus::completed)};
        // Both calls start before either is awaited; a single notice shows the second does not
        // announce a again while the first is still running.
        auto first = notifier.onTasksUpdated(done);
        auto second = notifier.onTasksUpdated(done);
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(m_fake->notices.size(), 1);
    }

    // The completion sound is asked for before each notice, whether or not a notification service
    // shows one; tasks completed before priming, or announced already, make none.
    void soundComesBeforeEachNotice_data()
    {
        QTest::addColumn<bool>("service");
        QTest::addColumn<QStringList>("heard");
        // With no service the sound is still requested once for a and once for b; the extra
        // completion of b and the repeated list add nothing.
        QTest::newRow("no notification service") << false << QStringList{QStringLiteral("sound"), QStringLiteral("sound")};
        QTest::newRow("notification service")
            << true
            << QStringList{QStringLiteral("sound"), QStringLiteral("notice download-done-a"), QStringLiteral("sound"),
                           QStringLiteral("notice download-done-b")};
    }
    void soundComesBeforeEachNotice()
    {
        QFETCH(bool, service);
        QFETCH(QStringList, heard);
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QStringList log;
        if (service) {
            QVERIFY(startService());
            m_fake->heard = &log;
        }
        // The sound callback writes to the same log as the fake's notices.
        DownloadCompletionNotifier notifier(QString(), [&log] { log.append(QStringLiteral("sound")); });
        const auto old = task(QStringLiteral("old"), DownloadTaskStatus::completed);
        QCoro::waitFor(notifier.onTasksUpdated({task(QStringLiteral("a"), DownloadTaskStatus::active),
                                                task(QStringLiteral("b"), DownloadTaskStatus::active), old}));
        const auto a = task(QStringLiteral("a"), DownloadTaskStatus::completed);
        const auto b = task(QStringLiteral("b"), DownloadTaskStatus::completed);
        QCoro::waitFor(notifier.onTasksUpdated({a, b, old}));
        // b was already announced through the list, so this call adds neither sound nor notice.
        QCoro::waitFor(notifier.onTaskCompleted(b));
        QCoro::waitFor(notifier.onTasksUpdated({a, b, old}));
        QCOMPARE(log, heard);
        // isReady follows whether a service was present during the test.
        QCOMPARE(notifier.isReady(), service);
    }

    // A sound server that never answers does not hold the way out: the notifier goes within the
    // bound, a sound not yet started is dropped, and the stuck call keeps what it uses until it
    // returns, then lets go of it.
    void stuckSoundDoesNotHoldTheTeardown()
    {
        // started is released when the sound call begins, release lets it return, gone is released
        // when the call's captured state is destroyed, and calls counts how often it ran.
        struct Probe
        {
            QSemaphore started;
            QSemaphore release;
            QSemaphore gone;
            std::atomic<int> calls{0};
        };
        // Goes with the player's call: tells when the sound thread let go of it.
        struct Held
        {
            explicit Held(std::shared_ptr<Probe> p) : probe(std::move(p)) {}
            ~Held() { probe->gone.release(); }
            Held(const Held &) = delete;
            Held &operator=(const Held &) = delete;
            std::shared_ptr<Probe> probe;
        };
        auto probe = std::make_shared<Probe>();
        // The Held instance is captured by shared pointer, so gone is released only when the last
        // copy of this callable is destroyed.
        auto stuck = [held = std::make_shared<Held>(probe)] {
            ++held->probe->calls;
            held->probe->started.release();
            // Until the test lets it go; the limit only turns a teardown that waits for it into a failure.
            held->probe->release.tryAcquire(1, 30000);
        };
        auto notifier = std::make_unique<DownloadCompletionNotifier>(
            QStringLiteral("not-connected"), DownloadCompletionNotifier::onSoundThread(std::move(stuck)));
        QCoro::waitFor(notifier->onTasksUpdated({task(QStringLiteral("a"), DownloadTaskStatus::active),
                                                 task(QStringLiteral("b"), DownloadTaskStatus::active)}));
        // This await returns while the stuck callback blocks, so the following acquire of started
        // can succeed; the callback runs off this thread.
        QCoro::waitFor(notifier->onTaskCompleted(task(QStringLiteral("a"), DownloadTaskStatus::completed)));
        QVERIFY(probe->started.tryAcquire(1, 30000));
        // b's sound is requested while a's is still blocked; calls ending at 1 shows it never
        // runs.
        QCoro::waitFor(notifier->onTaskCompleted(task(QStringLiteral("b"), DownloadTaskStatus::completed)));

        QElapsedTimer teardown;
        teardown.start();
        // Destroying the notifier has to return well within the 10-second bound even though the
        // sound call is still blocked.
        notifier.reset();
        QVERIFY2(teardown.elapsed() < 10000, qPrintable(QString::number(teardown.elapsed())));
        // gone is not yet released: the blocked call still holds its captured state after the
        // notifier is gone.
        QVERIFY(!probe->gone.tryAcquire());

        probe->release.release();
        // Once released, the call returns and its captured state is destroyed, releasing gone.
        QVERIFY(probe->gone.tryAcquire(1, 30000));
        QCOMPARE(probe->calls.load(), 1);
    }

    void missingServiceIsSwallowed()
    {
        // With "not-connected" as the connection name, init finishes without the notifier becoming
        // ready, and later updates complete quietly.
        DownloadCompletionNotifier notifier(QStringLiteral("not-connected"), silent);
        QCoro::waitFor(notifier.init());
        QVERIFY(!notifier.isReady());
        QCoro::waitFor(notifier.onTasksUpdated({task(QStringLiteral("a"), DownloadTaskStatus::active)}));
        QCoro::waitFor(notifier.onTasksUpdated({task(QStringLiteral("a"), DownloadTaskStatus::completed)}));
        QVERIFY(!notifier.isReady());

        // On the session bus without a service: set-up fails quietly, and a later service is used.
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        DownloadCompletionNotifier session(QString(), silent);
        QCoro::waitFor(session.init());
        QVERIFY(!session.isReady());
        // An empty list primes the notifier; the service started afterwards is found on the next
        // update, which announces b and makes the notifier ready.
        QCoro::waitFor(session.onTasksUpdated({}));
        QVERIFY(startService());
        QCoro::waitFor(session.onTasksUpdated({task(QStringLiteral("b"), DownloadTaskStatus::completed)}));
        QCOMPARE(m_fake->notices.size(), 1);
        QVERIFY(session.isReady());
    }
};

QTEST_GUILESS_MAIN(TestDownloadCompletionNotifier)
#include "tst_download_completion_notifier.moc"
