// The watch list: clearing it pass after pass (to the end, failing on the way, and — mended — a
// service that keeps listing what it removed), pages answered without "result" (the empty state,
// the end of the paging), and the page in the main layout with its confirmation (mended: drawn
// over the whole window).
#include "core/router.h"
#include "repository/video_repository.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "core/widgets/post_card.h"
#include "support/effect_log.h"
#include "support/items.h"
#include "support/test_app.h"
#include "support/titles.h"
#include "screen/watchlist/watchlist_routes.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

class TestWatchlist : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    std::shared_ptr<VideoRepository> m_videos;

    QStringList pathsAsked(const QString &prefix) const { return m_service->pathsAsked(prefix); }

    std::unique_ptr<WatchlistBloc> loaded(const Keys &first)
    {
        auto bloc = std::make_unique<WatchlistBloc>(m_videos);
        m_service->answerNext(QStringLiteral("getWatchList"), titlePage(first));
        bloc->load();
        if (!QTest::qWaitFor([&] { return bloc->state().isSuccess(); }, 20000))
            return nullptr;
        return bloc;
    }

    // Scripts the answers of one clear-all: each pass is the first page it gets, then its removals
    // (refused from `refuseAt`, counted over all removals, -1 for none).
    void script(const QList<Keys> &passes, int refuseAt = -1)
    {
        int removal = 0;
        for (const Keys &pass : passes) {
            m_service->answerNext(QStringLiteral("getWatchList"), titlePage(pass));
            for (int i = 0; i < pass.size(); ++i, ++removal) {
                if (removal == refuseAt) {
                    m_service->refuseNext(QStringLiteral("updateWatchList"), QString::fromUtf8("حذف نشد"));
                    return;
                }
                m_service->answerNext(QStringLiteral("updateWatchList"), QJsonValue());
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_videos = m_app->get<VideoRepository>();
    }

    void init()
    {
        m_app->beforeEach();
        // The screens' QML says nothing in the log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    }

    void cleanupTestCase()
    {
        Router::instance().go(QStringLiteral("/main"));
        // The pages of this test are gone before the window goes.
        QTRY_VERIFY(!m_ui->find(QStringLiteral("watchlistScreen")) && !m_ui->find(QStringLiteral("userListPostsScreen")));
        m_app.reset();
    }

    // What one clear-all comes to, from the list 1..5 on screen.
    void clearAll_data()
    {
        QTest::addColumn<QList<Keys>>("passes");   // the first page each pass gets
        QTest::addColumn<int>("refuseAt");        // the removal refused, -1 for none
        QTest::addColumn<bool>("pageRefused");    // the last page request is refused instead
        QTest::addColumn<Keys>("reloaded");        // the first page fetched again after a partial clear
        QTest::addColumn<Keys>("after");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<int>("removals");        // removal requests sent

        const QString cleared = WatchlistBloc::clearedText();
        QTest::newRow("several passes, then an empty page")
            << QList<Keys>{{1, 2, 3}, {4, 5}, {}} << -1 << false << Keys{} << Keys{} << cleared << false << 5;
        QTest::newRow("the first page request fails: the list stays")
            << QList<Keys>{} << -1 << true << Keys{} << Keys{1, 2, 3, 4, 5} << QString::fromUtf8("سرور پاسخ نداد") << true << 0;
        QTest::newRow("the third removal fails: the first page again")
            << QList<Keys>{{1, 2, 3, 4, 5}} << 2 << false << Keys{3, 4, 5} << Keys{3, 4, 5} << QString::fromUtf8("حذف نشد")
            << true << 3;
        QTest::newRow("mended: a pass with nothing new stops the clearing")
            << QList<Keys>{{1, 2}, {1, 2}} << -1 << false << Keys{1, 2} << Keys{1, 2} << WatchlistBloc::clearStalledText()
            << true << 2;
    }
    void clearAll()
    {
        QFETCH(QList<Keys>, passes);
        QFETCH(int, refuseAt);
        QFETCH(bool, pageRefused);
        QFETCH(Keys, reloaded);
        QFETCH(Keys, after);
        QFETCH(QString, message);
        QFETCH(bool, isError);
        QFETCH(int, removals);

        // No model tester here: it would ask for the next page, and take an answer scripted below.
        auto bloc = loaded({1, 2, 3, 4, 5});
        QVERIFY(bloc);
        QStringList told;
        connect(bloc.get(), &BlocBase::effect, this, [&](const BlocEffect &effect) {
            if (effect.kind == BlocEffectKinds::Message)
                told << effect.text + (effect.isError ? QStringLiteral(" !") : QString());
        });
        QList<PagedListState::Status> seen;
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] { seen.append(bloc->state().status); });

        script(passes, refuseAt);
        if (pageRefused)
            m_service->refuseNext(QStringLiteral("getWatchList"), QString::fromUtf8("سرور پاسخ نداد"));
        if (!reloaded.isEmpty() || (refuseAt >= 0))
            m_service->answerNext(QStringLiteral("getWatchList"), titlePage(reloaded));
        const int pageRequestsBefore = int(pathsAsked(QStringLiteral("/api/watchlist/list")).size());

        bloc->clearAll();
        QVERIFY(bloc->state().isClearingAll);
        bloc->remove(1); // busy: refused
        QVERIFY(!bloc->state().isDeleting());
        QTRY_VERIFY_WITH_TIMEOUT(!bloc->state().isClearingAll && keysOf(*bloc) == after, 20000);
        // A partial clear shows the page it fetched again once that answer arrived.
        QTRY_VERIFY(bloc->state().isSuccess());
        QCOMPARE(keysOf(*bloc), after);
        QCOMPARE(told, QStringList{message + (isError ? QStringLiteral(" !") : QString())});
        QVERIFY(!seen.contains(PagedListState::Status::Loading));
        QCOMPARE(int(pathsAsked(QStringLiteral("/api/watchlist/")).size())
                     - int(pathsAsked(QStringLiteral("/api/watchlist/list")).size()),
                 removals);
        if (!isError)
            QVERIFY(!bloc->state().hasMore);
        const int pagesAsked = int(pathsAsked(QStringLiteral("/api/watchlist/list")).size()) - pageRequestsBefore;
        QCOMPARE(pagesAsked, int(passes.size()) + (pageRefused ? 1 : 0) + ((!reloaded.isEmpty() || refuseAt >= 0) ? 1 : 0));
    }

    // A page answered successfully without "result" (absent or null) is a page without titles. A
    // later one ends the paging quietly: the titles stay, nothing is told, no further page is asked.
    void laterPageWithoutResultEndsThePaging_data()
    {
        QTest::addColumn<QJsonObject>("envelope");
        QTest::newRow("result absent") << QJsonObject{{QStringLiteral("status"), true}};
        QTest::newRow("result null") << QJsonObject{{QStringLiteral("status"), true},
                                                    {QStringLiteral("message"), QString()},
                                                    {QStringLiteral("result"), QJsonValue()}};
    }
    void laterPageWithoutResultEndsThePaging()
    {
        QFETCH(QJsonObject, envelope);
        auto bloc = loaded({1, 2, 3});
        QVERIFY(bloc);
        QVERIFY(bloc->state().hasMore);
        EffectLog effects(bloc.get());
        m_service->failNext(QStringLiteral("getWatchList"),
                            {{QStringLiteral("status"), 200}, {QStringLiteral("json"), envelope}});
        bloc->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(bloc->state().isSuccess(), 20000);
        QVERIFY(!bloc->state().hasMore);
        QCOMPARE(keysOf(*bloc), (Keys{1, 2, 3}));
        QVERIFY(effects.all().isEmpty());
        QCOMPARE(pathsAsked(QStringLiteral("/api/watchlist/list")).size(), 2);

        bloc->loadMore();
        QVERIFY(bloc->state().isSuccess());
        QCOMPARE(pathsAsked(QStringLiteral("/api/watchlist/list")).size(), 2);
    }

    // A first page without "result" is an empty watch list: the page shows its empty state, not an
    // error with a retry, and there is nothing to clear.
    void firstPageWithoutResultShowsTheEmptyState_data() { laterPageWithoutResultEndsThePaging_data(); }
    void firstPageWithoutResultShowsTheEmptyState()
    {
        QFETCH(QJsonObject, envelope);
        m_service->failNext(QStringLiteral("getWatchList"),
                            {{QStringLiteral("status"), 200}, {QStringLiteral("json"), envelope}});
        Router::instance().go(QStringLiteral("/main"));
        QTRY_VERIFY(!m_ui->find(QStringLiteral("watchlistScreen")));
        Router::instance().go(RoutePath::kWatchlist);
        QQuickItem *empty = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((empty = m_ui->shown(QStringLiteral("watchlistEmpty"))), 20000);
        QCOMPARE(findItem(empty, QStringLiteral("emptyStateMessage"))->property("text").toString(),
                 QString::fromUtf8("نتیجه ای برای علاقه مندی های شما پیدا نشد."));
        QVERIFY(!m_ui->shown(QStringLiteral("watchlistError")));
        QVERIFY(!m_ui->find(QStringLiteral("watchlistClearAll"))->isEnabled());
        QCOMPARE(m_ui->findAll(QStringLiteral("gridCard")).size(), 0);
        QCOMPARE(pathsAsked(QStringLiteral("/api/watchlist/list")).size(), 1);

        Router::instance().go(QStringLiteral("/main"));
        QTRY_VERIFY(!m_ui->find(QStringLiteral("watchlistScreen")));
    }

    // The page: its grid, the clear button's state, the confirmations' questions, right to left.
    void page()
    {
        m_service->answerNext(QStringLiteral("getWatchList"), titlePage({101, 102, 103}));
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(RoutePath::kWatchlist);
        QTRY_VERIFY(m_ui->find(QStringLiteral("watchlistScreen")));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("gridCard")).size(), 3);
        QQuickItem *clear = m_ui->find(QStringLiteral("watchlistClearAll"));
        // The grid asks for the next page at once; the button is off until that empty page ended the list.
        auto *bloc = qobject_cast<WatchlistBloc *>(Router::instance().top()->bloc());
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(!bloc->state().hasMore && clear->isEnabled(), 20000);
        QVERIFY(AppWindow::sceneRect(m_ui->find(QStringLiteral("watchlistHeading"))).left()
                > AppWindow::sceneRect(clear).right());
        m_ui->grab(QStringLiteral("watchlist.png"));

        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(clear).center().toPoint());
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = m_ui->shown(QStringLiteral("shelfDeleteMessage"))));
        QCOMPARE(message->property("text").toString(),
                 QString::fromUtf8("آیا می‌خواهید تمامی علاقه‌مندی‌های خود را پاک کنید؟"));
        m_ui->grab(QStringLiteral("watchlist_confirm.png"));
        // Mended: the veil blurs the whole window in its place (header and sidebar included), not
        // the page alone stretched over it.
        QQuickItem *blur = m_ui->find(QStringLiteral("shelfDeleteBackdrop"));
        QVERIFY(blur);
        auto *source = blur->property("source").value<QQuickItem *>();
        QVERIFY(source);
        auto *drawn = source->property("sourceItem").value<QQuickItem *>();
        QVERIFY(drawn && drawn->isAncestorOf(m_ui->find(QStringLiteral("shellFrame"))));
        QCOMPARE(AppWindow::sceneRect(blur), AppWindow::sceneRect(drawn));
        QCOMPARE(AppWindow::sceneRect(blur), QRectF(0, 0, m_ui->window->width(), m_ui->window->height()));
        QTest::keyClick(m_ui->window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_ui->shown(QStringLiteral("shelfDeleteMessage")));

        // One title, confirmed: it goes, and the clear button is off while it goes.
        m_service->answerNext(QStringLiteral("updateWatchList"), QJsonValue(), QStringLiteral("one"));
        qobject_cast<PostCardBase *>(m_ui->findAll(QStringLiteral("gridCard")).at(0))->requestRemove();
        QTRY_VERIFY((message = m_ui->shown(QStringLiteral("shelfDeleteMessage"))));
        QCOMPARE(message->property("text").toString(),
                 QString::fromUtf8("آیا می‌خواهید «عنوان 101» را از علاقه‌مندی‌ها حذف کنید؟"));
        QQuickItem *yes = m_ui->shown(QStringLiteral("shelfDeleteYes"));
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(yes).center().toPoint());
        QTRY_VERIFY(!clear->isEnabled());
        m_service->release(QStringLiteral("one"));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("gridCard")).size(), 2);
        QTRY_VERIFY(clear->isEnabled());
    }
};

QTEST_MAIN(TestWatchlist)
#include "tst_watchlist.moc"
