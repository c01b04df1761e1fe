// The downloads page over the shared download queue with the real engine and a loopback media
// server: its texts, its filters and statistics, the bulk actions and their question, pausing one
// download while another finishes, and the hand-off of a finished file to the player with the
// network cut.
#include "core/router.h"
#include "main/routes.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/download_format.h"
#include "screen/player/player_args.h"
#include "support/confirm_look.h"
#include "support/items.h"
#include "support/download_records.h"
#include "support/media_server.h"
#include "support/test_app.h"
#include "utils/connection_checker.h"
#include "screen/download_manager/download_manager_routes.h"
#include "screen/home/home_routes.h"
#include "screen/player/player_routes.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Status = DownloadTaskStatus;

namespace {

// Unicode LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE. The expected texts wrap each number
// in them so it keeps left-to-right order inside right-to-left text.
const QChar kLri(0x2066);
const QChar kPdi(0x2069);

// Builds the isolated form that the format functions are expected to produce for one number or
// size.
QString iso(const QString &text)
{
    return kLri + text + kPdi;
}

// A seeded task is 10 MiB, half received unless completed, with a post id parsed from its numeric
// id. minutesAgo moves createdAt back, so initTestCase's 14 (1 min) is newest and 11 (4 min) is
// oldest.
DownloadTask seeded(const QString &id, Status status, const QString &filePath = {}, qint64 minutesAgo = 0)
{
    DownloadTask t;
    t.id = id;
    t.url = QStringLiteral("http://127.0.0.1:9/") + id + QStringLiteral(".mp4");
    t.title = QString::fromUtf8("قسمت ") + id;
    t.status = status;
    t.filePath = filePath;
    t.postId = id.toInt();
    t.quality = QStringLiteral("720p");
    t.totalBytes = 10 * 1048576;
    t.receivedBytes = status == Status::completed ? t.totalBytes : 5 * 1048576;
    t.createdAt = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    return t;
}

} // namespace

// One application and queue serve every test, in declaration order. Each test before
// bulkActionsAndTwoDownloads leaves the four seeded tasks and the "all" filter in place, which the
// next test relies on; that last test empties the queue.
class TestDownloadManagerScreen : public QObject
{
    Q_OBJECT

    MediaServer m_media;
    std::unique_ptr<TestApp> m_app;
    // Taken from the application, so the tests read the same repository and bloc that the page
    // uses.
    std::shared_ptr<DownloadRepository> m_repo;
    std::shared_ptr<DownloadManagerBloc> m_bloc;
    // Set by the stub player route in initTestCase: the last argument it got and how many times it
    // opened.
    QVariant m_playerArgument;
    int m_playerOpened = 0;


    // The filtered model's ids in row order, which is the order the page lists them.
    QStringList listedIds() const
    {
        QStringList out;
        const auto *model = m_bloc->filteredTasksModel();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 0).data(DownloadTaskModel::IdRole).toString();
        return out;
    }

    // The next frame drawn: the page's layout has settled.
    void settle()
    {
        // Requests a repaint and waits for one frame swap, up to 5 s, so bindings and layout
        // reflect the latest state.
        QSignalSpy swapped(m_app->ui().window.get(), &QQuickWindow::frameSwapped);
        m_app->ui().window->update();
        QVERIFY(swapped.wait(5000));
    }

    // Before a click inside the downloads page, scrolls so the item is within contentY to contentY
    // plus page height, placing it 120 px below the top and never above 0. An item at y 900 with
    // top 0 and a 600-px page gives contentY 780. The click lands on the item's scene centre.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        settle();
        // Brought into the page's view first.
        QQuickItem *page = m_app->ui().find(QStringLiteral("downloadsPage"));
        if (page && page->isAncestorOf(item)) {
            const auto *content = page->property("contentItem").value<QQuickItem *>();
            const QPointF at = item->mapToItem(content, QPointF(0, 0));
            const qreal top = page->property("contentY").toReal();
            if (at.y() < top || at.y() + item->height() > top + page->height())
                page->setProperty("contentY", std::max<qreal>(0, at.y() - 120));
            QTRY_VERIFY(AppWindow::sceneRect(item).bottom() < m_app->ui().window->height());
            settle();
        }
        QTest::mouseClick(m_app->ui().window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(item).center().toPoint());
    }

    // Only tiles currently on screen count, so off-view delegates are not included.
    QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *tile : m_app->ui().findAll(QStringLiteral("downloadTile"))) {
            if (AppWindow::onScreen(tile))
                out.append(tile);
        }
        return out;
    }

    // Returns nullptr when no visible tile has that id. click() and findItem then receive null.
    QQuickItem *tileOf(const QString &id) const
    {
        for (QQuickItem *tile : tiles()) {
            if (tile->property("taskId").toString() == id)
                return tile;
        }
        return nullptr;
    }

    // The deletion question over the page, once it has opened and laid out its answers.
    QQuickItem *question() const
    {
        // The question counts as open only when the message and the "no" button are shown and the
        // button has been laid out with a nonzero width.
        QQuickItem *message = m_app->ui().shown(QStringLiteral("shelfDeleteMessage"));
        QQuickItem *no = m_app->ui().shown(QStringLiteral("shelfDeleteNo"));
        return message && no && no->width() > 0 ? message : nullptr;
    }

    // Answers the open question "yes" with a click.
    void confirmYes()
    {
        // Waits for the question, clicks "yes", then waits until it has closed.
        QTRY_VERIFY(question());
        click(m_app->ui().shown(QStringLiteral("shelfDeleteYes")));
        QTRY_VERIFY(!question());
    }

    void openPage()
    {
        // Visiting main first means a new downloads page is built even when it is already the
        // current route.
        Router::instance().go(RoutePath::kMain);
        Router::instance().go(RoutePath::kDownloadManager);
        // The page before has gone, so nothing found below is about to be deleted.
        QTRY_COMPARE(m_app->ui().findAll(QStringLiteral("downloadManagerScreen")).size(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The media server serves every transfer in this run; if it cannot start, nothing else
        // runs.
        QVERIFY2(m_media.start(), qPrintable(m_media.errorString()));
        // The queue as an earlier run left it, files in the download folder: a finished film whose
        // file is there, one whose file is gone, a paused and a failed download.
        bool seededQueue = false;
        TestApp::Options options;
        // The application starts on no route; openPage() chooses the page in each test.
        options.route.clear();
        // Runs on the new home before the application reads its queue. It writes a 4096-byte
        // 11.mp4 and records it for task 11. Task 12 names 12.mp4, which is never created, so its
        // file counts as gone.
        options.prepareHome = [&seededQueue](const QString &home) {
            const QString support = QDir(home).filePath(QStringLiteral("data/zelmora"));
            QDir().mkpath(support);
            const QString downloads = QDir(home).filePath(QStringLiteral("Documents/zelmora"));
            QDir().mkpath(downloads);
            QFile kept(downloads + QStringLiteral("/11.mp4"));
            if (!kept.open(QIODevice::WriteOnly))
                return;
            kept.write(QByteArray(4096, 'v'));
            kept.close();
            // seededQueue is true only if both the record and the queue write succeed;
            // initTestCase checks it.
            seededQueue = recordDownloadFile(QStringLiteral("11"), kept.fileName()) && DownloadQueueFile::write(
                support + QStringLiteral("/download_queue.json"),
                {seeded(QStringLiteral("14"), Status::error, {}, 1), seeded(QStringLiteral("13"), Status::paused, {}, 2),
                 seeded(QStringLiteral("12"), Status::completed, downloads + QStringLiteral("/12.mp4"), 3),
                 seeded(QStringLiteral("11"), Status::completed, kept.fileName(), 4)});
        };
        m_app = std::make_unique<TestApp>(options);
        QVERIFY(m_app->ready());
        QVERIFY(seededQueue);
        m_repo = m_app->get<DownloadRepository>();
        m_bloc = m_app->get<DownloadManagerBloc>();
        // Waits for the bloc to load the seeded queue before any route or window exists.
        QTRY_VERIFY(m_bloc->state().initialized);

        // The player's route records what it is opened with.
        std::vector<RouteDef> routes = appRoutes();
        // The player route's builder is replaced by one that records its argument and returns a
        // placeholder page, so playing never starts a real player.
        for (RouteDef &route : routes) {
            if (route.path == RoutePath::kPlayer) {
                route.build = [this](const QVariant &extra) -> std::optional<RouteBuild> {
                    m_playerArgument = extra;
                    ++m_playerOpened;
                    return RouteBuild{routePlaceholderPageSource(), QStringLiteral("player"), extra, {}, {}};
                };
            }
        }
        // The changed routes are installed before the window opens, so the first navigation
        // already uses them.
        Router::instance().setRoutes(std::move(routes));
        QVERIFY(m_app->openWindow());
    }

    void cleanupTestCase()
    {
        // Leaves the downloads page before releasing the bloc and repository it shows. The offline
        // override is cleared as well, in case a test stopped before clearing it.
        Router::instance().go(RoutePath::kMain);
        m_bloc.reset();
        m_repo.reset();
        m_app.reset();
        ConnectionChecker::setOfflineOverride(false);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const QString &got, const QString &expected) {
            QTest::newRow(name) << got << expected;
        };
        // 5242880 of 10485760 bytes gives 5/0MB of 10/0MB with 50%, using '/' as the decimal
        // separator and each number isolated.
        row("half of 10 MB", DownloadFormat::progressText(int(Status::active), 50, 5242880, 10485760, {}),
            iso(QStringLiteral("50%")) + QStringLiteral(" (") + iso(QStringLiteral("5/0MB")) + QString::fromUtf8(" از ")
                + iso(QStringLiteral("10/0MB")) + QStringLiteral(")"));
        // With a total of 0 and no size label, the total is shown as an isolated question mark.
        row("total unknown, no size label", DownloadFormat::progressText(int(Status::queued), 0, 0, 0, {}),
            iso(QStringLiteral("0%")) + QStringLiteral(" (") + iso(QStringLiteral("0MB")) + QString::fromUtf8(" از ")
                + iso(QString::fromUtf8("؟")) + QStringLiteral(")"));
        // A total of 0 falls back to the size label "1.2 GB" as given. The 2048 bytes received
        // give 2/0KB.
        row("total from the size label", DownloadFormat::progressText(int(Status::paused), 3, 2048, 0, QStringLiteral("1.2 GB")),
            iso(QStringLiteral("3%")) + QStringLiteral(" (") + iso(QStringLiteral("2/0KB")) + QString::fromUtf8(" از ")
                + iso(QStringLiteral("1.2 GB")) + QStringLiteral(")"));
        // A completed task shows 100% even with 99 passed in. left(6) keeps the isolate, the four
        // characters "100%" and the pop.
        row("completed shows 100", DownloadFormat::progressText(int(Status::completed), 99, 1, 1, {}).left(6),
            iso(QStringLiteral("100%")));
        // 1536 MiB gives 1/5GB; 512 bytes gives 0/5KB.
        row("size: gigabytes", DownloadFormat::sizeText(qint64(1536) * 1048576), QStringLiteral("1/5GB"));
        row("size: kilobytes", DownloadFormat::sizeText(512), QStringLiteral("0/5KB"));
        row("speed: 512 B/s", DownloadFormat::speedLabel(int(Status::active), 512), QStringLiteral("0/5KB/s"));
        row("speed: 1.5 MB/s", DownloadFormat::speedLabel(int(Status::active), 1572864), QStringLiteral("1/5MB/s"));
        // A speed of 1.5 MB/s is hidden for a queued task, leaving an empty label.
        row("speed: not shown when queued", DownloadFormat::speedLabel(int(Status::queued), 1572864), QString());
        row("0.4 s", DownloadFormat::timeText(0.4), QString::fromUtf8("چند ثانیه"));
        row("59 s", DownloadFormat::timeText(59), iso(QStringLiteral("59")) + QString::fromUtf8(" ثانیه"));
        // 90 s is expected as 2 minutes and 209 s as 3, while 3585 s still gives 59 minutes rather
        // than an hour.
        row("90 s", DownloadFormat::timeText(90), iso(QStringLiteral("2")) + QString::fromUtf8(" دقیقه"));
        row("3 min 29 s", DownloadFormat::timeText(209), iso(QStringLiteral("3")) + QString::fromUtf8(" دقیقه"));
        row("59 min 45 s", DownloadFormat::timeText(3585), iso(QStringLiteral("59")) + QString::fromUtf8(" دقیقه"));
        row("2 h", DownloadFormat::timeText(7200), iso(QStringLiteral("2")) + QString::fromUtf8(" ساعت"));
        // 7500 s gives 2 hours and 5 minutes, each number isolated.
        row("2 h 5 min", DownloadFormat::timeText(7500),
            iso(QStringLiteral("2")) + QString::fromUtf8(" ساعت و ") + iso(QStringLiteral("5")) + QString::fromUtf8(" دقیقه"));
        row("remaining label", DownloadFormat::remainingLabel(int(Status::active), 59),
            iso(QStringLiteral("59")) + QString::fromUtf8(" ثانیه مانده"));
        row("status: queued", DownloadFormat::statusText(int(Status::queued)), QString::fromUtf8("درحال دانلود ..."));
        row("status: error", DownloadFormat::statusText(int(Status::error)), QString::fromUtf8("مشکل در دانلود"));
    }
    // Each row carries the produced and expected text, so one comparison covers the whole table.
    void texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    // Filters list their group while the statistics count everything; an empty group shows the
    // empty state and no bulk actions; the filter is found unchanged when the page opens again.
    void filters()
    {
        openPage();
        QTRY_COMPARE(tiles().size(), 4);
        const auto stat = [&](const char *key) {
            return findItem(m_app->ui().find(QStringLiteral("downloadStat_") + QLatin1String(key)), QStringLiteral("statValue"))
                ->property("text").toString();
        };
        // The statistics count every task, whatever filter is chosen.
        QCOMPARE(stat("allCount"), QStringLiteral("4"));
        QCOMPARE(stat("completedCount"), QStringLiteral("2"));
        QCOMPARE(stat("pausedCount"), QStringLiteral("1"));
        QCOMPARE(stat("errorCount"), QStringLiteral("1"));
        QCOMPARE(stat("activeCount"), QStringLiteral("0"));
        // Newest first, right to left.
        QCOMPARE(tiles().first()->property("taskId").toString(), QStringLiteral("14"));
        // Filter 0 sits to the right of filter 4, so the row runs right to left.
        QVERIFY(AppWindow::sceneRect(m_app->ui().find(QStringLiteral("downloadFilter0"))).left()
                > AppWindow::sceneRect(m_app->ui().find(QStringLiteral("downloadFilter4"))).left());
        // The failed task: a full red bar, its status and the retry button.
        QQuickItem *failed = tileOf(QStringLiteral("14"));
        // The failed tile shows its status text and the retry button but no pause button, and its
        // bar is full width.
        QCOMPARE(findItem(failed, QStringLiteral("downloadStatus"))->property("text").toString(), QString::fromUtf8("مشکل در دانلود"));
        QVERIFY(AppWindow::onScreen(findItem(failed, QStringLiteral("downloadRetry"))));
        QVERIFY(!AppWindow::onScreen(findItem(failed, QStringLiteral("downloadPause"))));
        QCOMPARE(findItem(failed, QStringLiteral("downloadBarFill"))->width(), findItem(failed, QStringLiteral("downloadBar"))->width());
        // Saves a screenshot of the page in this state.
        m_app->ui().grab(QStringLiteral("download_manager.png"));

        // Filter 2 is the completed group, 12 then 11, and the bulk actions are visible over it.
        click(m_app->ui().find(QStringLiteral("downloadFilter2")));
        QTRY_COMPARE(tiles().size(), 2);
        QCOMPARE(listedIds(), (QStringList{QStringLiteral("12"), QStringLiteral("11")}));
        QVERIFY(AppWindow::onScreen(m_app->ui().find(QStringLiteral("downloadBulkActions"))));

        // Filter 1, the active group, is empty because nothing is transferring. The empty state
        // replaces the bulk actions, and the statistics still count all four.
        click(m_app->ui().find(QStringLiteral("downloadFilter1")));
        QTRY_VERIFY(m_app->ui().shown(QStringLiteral("downloadsEmpty")));
        QVERIFY(!m_app->ui().shown(QStringLiteral("downloadBulkActions")));
        QCOMPARE(stat("allCount"), QStringLiteral("4"));
        m_app->ui().grab(QStringLiteral("download_manager_empty.png"));

        // Leaving and coming back keeps the filter: the bloc is lent, not closed.
        openPage();
        // After leaving and reopening the page, the bloc keeps the active filter and is not
        // closed.
        QCOMPARE(m_bloc->state().filter, DownloadFilter::active);
        QVERIFY(!m_bloc->isClosed());
        QTRY_VERIFY(m_app->ui().shown(QStringLiteral("downloadsEmpty")));
        // Back to "all", the state the following tests start from.
        click(m_app->ui().find(QStringLiteral("downloadFilter0")));
        QTRY_COMPARE(tiles().size(), 4);
    }

    // A finished file plays in the player with the network cut; one whose file is gone does not.
    void playOffline()
    {
        // The offline override makes the connection checker report no network for this test.
        ConnectionChecker::setOfflineOverride(true);
        openPage();
        QTRY_COMPARE(tiles().size(), 4);
        const int before = m_playerOpened;
        // Its file is gone: the tile says so and offers no play.
        QCOMPARE(findItem(tileOf(QStringLiteral("12")), QStringLiteral("downloadStatus"))->property("text").toString(),
                 QString::fromUtf8("فایل دانلود شده پیدا نشد"));
        // Task 12's file never existed, so its tile hides play and reveal and the player is not
        // opened.
        QVERIFY(!findItem(tileOf(QStringLiteral("12")), QStringLiteral("downloadPlay"))->property("visible").toBool());
        QVERIFY(!findItem(tileOf(QStringLiteral("12")), QStringLiteral("downloadReveal"))->property("visible").toBool());
        QCOMPARE(m_playerOpened, before);
        click(findItem(tileOf(QStringLiteral("11")), QStringLiteral("downloadPlay")));
        QTRY_COMPARE(m_playerOpened, before + 1);
        const PlayerArgs args = m_playerArgument.value<PlayerArgs>();
        QVERIFY(args.isLocalPlayback());
        // Task 11 is last in the repository list, being the oldest, and its stored path is what
        // the player receives.
        QCOMPARE(args.filePath.value_or(QString()), m_repo->tasks().last().filePath);
        // Cleared here so later tests run with the network available.
        ConnectionChecker::setOfflineOverride(false);
    }

    // Both bulk deletions take every file they name, so they ask first, with the collections'
    // deletion question, the keyboard on the answer that keeps them: "نه ولش کن!", Escape, a tap
    // outside or Enter at once delete nothing and leave the selection as it was.
    void bulkDeletionsAskFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        const QString selected = QString::fromUtf8("آیا می\u200cخواهید دانلود\u200cهای انتخاب\u200cشده را همراه با فایل\u200cهایشان پاک کنید؟");
        const QString all = QString::fromUtf8("آیا می\u200cخواهید تمامی دانلود\u200cهای خود را همراه با فایل\u200cهایشان پاک کنید؟");
        // Four answers for each of the two bulk actions make eight rows.
        for (const char *answer : {"no", "escape", "outside", "enter"}) {
            QTest::addRow("selected, %s", answer) << QStringLiteral("downloadDeleteSelected") << selected << QString::fromLatin1(answer);
            QTest::addRow("all, %s", answer) << QStringLiteral("downloadDeleteAll") << all << QString::fromLatin1(answer);
        }
    }
    void bulkDeletionsAskFirst()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, answer);
        openPage();
        QTRY_COMPARE(tiles().size(), 4);
        // Enters selection mode and selects 13, so the test can show the selection survives a
        // refused question.
        click(m_app->ui().find(QStringLiteral("downloadSelectMany")));
        QTRY_VERIFY(m_bloc->state().selectionMode);
        click(tileOf(QStringLiteral("13")));
        QTRY_COMPARE(m_bloc->state().selectedIds.size(), 1);
        // Leaves selection mode on every exit, including a failed check, so the next test starts
        // on a normal page.
        const auto restore = qScopeGuard([this] {
            if (m_bloc->state().selectionMode)
                m_bloc->toggleSelectionMode();
            QTRY_VERIFY(!m_bloc->state().selectionMode);
        });

        click(m_app->ui().shown(action));
        QTRY_VERIFY(question());
        QCOMPARE(question()->property("text").toString(), text);
        // Focus starts on the "no" button, which is why Enter at once counts as a refusal.
        QTRY_VERIFY(m_app->ui().shown(QStringLiteral("shelfDeleteNo"))->hasActiveFocus());
        // The question uses the shared deletion look under the "shelfDelete" prefix.
        QTRY_COMPARE(ConfirmLook::read(m_app->ui().window->contentItem(), QStringLiteral("shelfDelete")),
                     ConfirmLook::deletion());
        // Only one of the eight rows saves a screenshot.
        if (answer == QLatin1String("no") && action == QLatin1String("downloadDeleteAll"))
            m_app->ui().grab(QStringLiteral("download_manager_delete_all_question.png"));
        if (answer == QLatin1String("no"))
            click(m_app->ui().shown(QStringLiteral("shelfDeleteNo")));
        else if (answer == QLatin1String("escape"))
            QTest::keyClick(m_app->ui().window.get(), Qt::Key_Escape);
        else if (answer == QLatin1String("enter"))
            QTest::keyClick(m_app->ui().window.get(), Qt::Key_Return);
        else
            QTest::mouseClick(m_app->ui().window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!question());
        // Runs pending queued events first, so any deletion that had been queued would show before
        // the checks.
        runQueuedEvents();
        // Nothing was deleted: all four tasks remain, 11's file is still there, and 13 is still
        // the only selection.
        QCOMPARE(m_repo->tasks().size(), 4);
        QVERIFY(QFile::exists(m_repo->tasks().last().filePath));
        QVERIFY(m_bloc->state().selectionMode);
        QCOMPARE(m_bloc->state().selectedIds, QSet<QString>{QStringLiteral("13")});
        QCOMPARE(tiles().size(), 4);
    }

    // Selection mode, deleting the selected tasks (nothing while none is selected) and deleting
    // everything, each once its question is answered "yes"; then two new downloads from the media server, one paused from its tile while the
    // other finishes.
    void bulkActionsAndTwoDownloads()
    {
        openPage();
        QTRY_COMPARE(tiles().size(), 4);
        click(m_app->ui().find(QStringLiteral("downloadSelectMany")));
        QTRY_VERIFY(m_bloc->state().selectionMode);
        // With nothing selected, deleting the selection leaves all four tasks.
        click(m_app->ui().shown(QStringLiteral("downloadDeleteSelected")));
        QCOMPARE(m_repo->tasks().size(), 4); // nothing selected: nothing happens
        click(tileOf(QStringLiteral("13")));
        click(tileOf(QStringLiteral("14")));
        QTRY_COMPARE(m_bloc->state().selectedIds.size(), 2);
        QTRY_VERIFY(AppWindow::onScreen(findItem(tileOf(QStringLiteral("13")), QStringLiteral("downloadCheck"))));
        // In selection mode the poster does not open the title page.
        const QString location = Router::instance().location();
        // In selection mode a tap on the poster adds 11 to the selection and leaves the route
        // unchanged.
        click(findItem(tileOf(QStringLiteral("11")), QStringLiteral("downloadPoster")));
        QCOMPARE(m_bloc->state().selectedIds.size(), 3);
        QCOMPARE(Router::instance().location(), location);
        // A second tap on 11 removes it, leaving 13 and 14 selected.
        click(tileOf(QStringLiteral("11")));
        QTRY_COMPARE(m_bloc->state().selectedIds.size(), 2);
        m_app->ui().grab(QStringLiteral("download_manager_selection.png"));
        click(m_app->ui().shown(QStringLiteral("downloadDeleteSelected")));
        // After "yes", 13 and 14 are gone and selection mode ends, with 12 and 11 left.
        confirmYes();
        QTRY_COMPARE(tiles().size(), 2);
        QVERIFY(!m_bloc->state().selectionMode);
        QCOMPARE(listedIds(), (QStringList{QStringLiteral("12"), QStringLiteral("11")}));

        // Delete-all runs with only the completed group shown. It still empties the whole queue
        // and removes 11's file.
        click(m_app->ui().find(QStringLiteral("downloadFilter2")));
        QTRY_COMPARE(m_bloc->state().filter, DownloadFilter::completed);
        const QString keptFile = m_repo->tasks().last().filePath;
        click(m_app->ui().find(QStringLiteral("downloadDeleteAll")));
        confirmYes();
        QTRY_VERIFY(m_repo->tasks().isEmpty());
        QTRY_VERIFY(!QFile::exists(keptFile));
        // With the queue empty, the "all" filter shows the empty state.
        click(m_app->ui().find(QStringLiteral("downloadFilter0")));
        QTRY_VERIFY(m_app->ui().shown(QStringLiteral("downloadsEmpty")));

        // Two episodes: one slow enough to pause from its tile, one that finishes.
        QTemporaryDir served;
        // Writes size bytes of filler and returns the path; the file closes when the lambda
        // returns.
        const auto file = [&](const QString &name, int size) {
            QFile f(served.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(size, 'e'));
            return f.fileName();
        };
        // e1 is 3 MiB and served with the "rate" option, slow enough to pause mid-transfer. e2 is
        // 64 KiB and served without it.
        m_media.route(QStringLiteral("/s1/e1.mp4"), file(QStringLiteral("e1"), 3 * 1024 * 1024),
                      QJsonObject{{QStringLiteral("rate"), 64 * 1024}});
        m_media.route(QStringLiteral("/s1/e2.mp4"), file(QStringLiteral("e2"), 64 * 1024));
        // Waiting for the first task before adding the second fixes their order: newest first, so
        // e1 ends up last and e2 first.
        m_bloc->add(DownloadEnqueued{m_media.url(QStringLiteral("/s1/e1.mp4")).toString(), QString::fromUtf8("قسمت ۱"), 104,
                                     {}, QStringLiteral("720p"), {}});
        QTRY_COMPARE(m_repo->tasks().size(), 1);
        m_bloc->add(DownloadEnqueued{m_media.url(QStringLiteral("/s1/e2.mp4")).toString(), QString::fromUtf8("قسمت ۲"), 104,
                                     {}, QStringLiteral("720p"), {}});
        QTRY_COMPARE(tiles().size(), 2);
        const QString slow = m_repo->tasks().last().id;
        const QString quick = m_repo->tasks().first().id;
        // The pause button and the rate label appear only once e1's transfer is running.
        QTRY_VERIFY_WITH_TIMEOUT(AppWindow::onScreen(findItem(tileOf(slow), QStringLiteral("downloadPause"))), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(tileOf(slow), QStringLiteral("downloadRate"))->isVisible(), 10000);
        m_app->ui().grab(QStringLiteral("download_manager_running.png"));
        click(findItem(tileOf(slow), QStringLiteral("downloadPause")));
        // Pausing e1 while e2 runs to completion: the paused tile then offers resume, and the
        // finished one offers play.
        QTRY_VERIFY_WITH_TIMEOUT(m_repo->tasks().last().status == Status::paused, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_repo->tasks().first().status == Status::completed, 10000);
        QTRY_VERIFY(AppWindow::onScreen(findItem(tileOf(slow), QStringLiteral("downloadResume"))));
        QTRY_VERIFY(AppWindow::onScreen(findItem(tileOf(quick), QStringLiteral("downloadPlay"))));
        QCOMPARE(findItem(tileOf(slow), QStringLiteral("downloadStatus"))->property("text").toString(), QString::fromUtf8("متوقف شده"));
        m_app->ui().grab(QStringLiteral("download_manager_paused.png"));

        // The finished one plays offline.
        ConnectionChecker::setOfflineOverride(true);
        const int before = m_playerOpened;
        click(findItem(tileOf(quick), QStringLiteral("downloadPlay")));
        QTRY_COMPARE(m_playerOpened, before + 1);
        QCOMPARE(m_playerArgument.value<PlayerArgs>().filePath.value_or(QString()), m_repo->tasks().first().filePath);
        ConnectionChecker::setOfflineOverride(false);
        // Reopens the page and deletes everything, leaving an empty queue at the end of the run.
        openPage();
        click(m_app->ui().find(QStringLiteral("downloadDeleteAll")));
        confirmYes();
        QTRY_VERIFY(m_repo->tasks().isEmpty());
    }
};

// The page is QML in a window, so a full GUI application is needed.
QTEST_MAIN(TestDownloadManagerScreen)
#include "tst_download_manager_screen.moc"
