// The watch-status shelves: shelf choice, removal of a title (and what becomes of a removal that
// answers after the shelf changed), the shared delete confirmation, and the page in the main layout.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "core/widgets/post_card.h"
#include "repository/user_repository.h"
#include "support/effect_log.h"
#include "support/confirm_look.h"
#include "support/items.h"
#include "support/test_app.h"
#include "support/titles.h"
#include "screen/watch_status/watch_status_routes.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using Shelf = WatchStatusFilter;

QJsonObject title(int id, const QString &faTitle = {})
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("T%1").arg(id)},
            {QStringLiteral("fa_title"), faTitle}};
}

// Tells the test when an answer to a removal arrived, whether or not the bloc then uses it.
class Probe : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};

class ObservedShelves : public WatchStatusBloc
{
public:
    ObservedShelves(std::shared_ptr<UserRepository> users, Probe *probe) : WatchStatusBloc(std::move(users)), m_probe(probe) {}

protected:
    QCoro::Task<DataState<>> deleteEntry(qint64 id) override { return observed(WatchStatusBloc::deleteEntry(id), m_probe); }

private:
    static QCoro::Task<DataState<>> observed(QCoro::Task<DataState<>> task, Probe *probe)
    {
        DataState<> answer = co_await std::move(task);
        Q_EMIT probe->answered();
        co_return answer;
    }
    Probe *m_probe;
};

} // namespace

class TestWatchStatus : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;

    // The fixture's repository, for the blocs (the fixture owns it).
    std::shared_ptr<UserRepository> users() const { return m_app->get<UserRepository>(); }

    QStringList pathsAsked(const QString &prefix) const { return m_service->pathsAsked(prefix); }

    Probe m_probe;

    std::unique_ptr<WatchStatusBloc> loaded(Shelf shelf, const QJsonArray &page)
    {
        auto bloc = std::make_unique<ObservedShelves>(users(), &m_probe);
        m_service->answerNext(QStringLiteral("user_watch_status_posts"), page);
        bloc->loadShelf(int(shelf));
        if (!QTest::qWaitFor([&] { return bloc->state().isSuccess(); }, 20000))
            return nullptr;
        return bloc;
    }

    QQuickItem *find(const QString &name) const { return m_ui->find(name); }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
    }

    void init()
    {
        m_app->beforeEach();
        m_app->get<TempDb>()->apiKey = QStringLiteral("demo-token");
    }

    void cleanupTestCase()
    {
        Router::instance().go(QStringLiteral("/main"));
        // The pages of this test are gone before the window goes.
        QTRY_VERIFY(!m_ui->find(QStringLiteral("watchStatusScreen")) && !m_ui->find(QStringLiteral("userListPostsScreen")));
        m_app.reset();
    }

    // The route's shelf is loaded first (none keeps the first shelf); the selected tab again does
    // nothing once loaded, but loads again after an error; another tab loads its shelf.
    void shelfChoice()
    {
        WatchStatusBloc bloc(users());
        QAbstractItemModelTester tester(bloc.itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(bloc.state().filter, Shelf::notWatched);
        m_service->answerNext(QStringLiteral("user_watch_status_posts"), titlePage(range(1, 20)));
        bloc.loadShelf(int(Shelf::watched));
        QCOMPARE(bloc.state().filter, Shelf::watched);
        QVERIFY(bloc.state().isLoading());
        QTRY_VERIFY(bloc.state().isSuccess());
        QVERIFY(bloc.state().hasMore); // a page of 20 leaves more to load
        QCOMPARE(pathsAsked(QStringLiteral("/api/watch_status_posts/")),
                 QStringList{QStringLiteral("/api/watch_status_posts/watched")});

        bloc.selectFilter(int(Shelf::watched));
        QVERIFY(bloc.state().isSuccess());

        m_service->refuseNext(QStringLiteral("user_watch_status_posts"), QString::fromUtf8("قفسه در دسترس نیست"));
        bloc.selectFilter(int(Shelf::watching));
        QTRY_VERIFY(bloc.state().isError());
        QCOMPARE(bloc.state().filter, Shelf::watching);
        QCOMPARE(bloc.state().message, QString::fromUtf8("قفسه در دسترس نیست"));

        m_service->answerNext(QStringLiteral("user_watch_status_posts"), titlePage(range(30, 48)));
        bloc.selectFilter(int(Shelf::watching));
        QTRY_VERIFY(bloc.state().isSuccess());
        QCOMPARE(keysOf(bloc).size(), 19);
        QVERIFY(!bloc.state().hasMore); // 19 end the shelf
        QCOMPARE(pathsAsked(QStringLiteral("/api/watch_status_posts/")).mid(1),
                 (QStringList{QStringLiteral("/api/watch_status_posts/watching"),
                              QStringLiteral("/api/watch_status_posts/watching")}));

        // Load without a shelf reloads the selected one.
        m_service->answerNext(QStringLiteral("user_watch_status_posts"), titlePage(range(1, 2)));
        bloc.load();
        QTRY_VERIFY(bloc.state().isSuccess());
        QCOMPARE(pathsAsked(QStringLiteral("/api/watch_status_posts/")).last(),
                 QStringLiteral("/api/watch_status_posts/watching"));
    }

    // Removal against the service: the title goes, or stays with the service's message.
    void removal_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("removed") << false;
        QTest::newRow("refused") << true;
    }
    void removal()
    {
        QFETCH(bool, refused);
        auto bloc = loaded(Shelf::watching, titlePage(range(103, 104)));
        QVERIFY(bloc);
        EffectLog effects(bloc.get());
        if (refused)
            m_service->refuseNext(QStringLiteral("user_watch_status_delete"), QString::fromUtf8("حذف ممکن نشد"));
        bloc->remove(103);
        QVERIFY(bloc->state().deletingId == 103);
        bloc->remove(104); // one at a time
        QTRY_VERIFY(!bloc->state().isDeleting());
        QCOMPARE(keysOf(*bloc), refused ? (QList<int>{103, 104}) : QList<int>{104});
        QCOMPARE(effects.all(), refused ? QList<BlocEffect>{BlocEffect::message(QString::fromUtf8("حذف ممکن نشد"), true)}
                                        : QList<BlocEffect>{});
        QCOMPARE(pathsAsked(QStringLiteral("/api/watch_status_posts/watching/")),
                 QStringList{QStringLiteral("/api/watch_status_posts/watching/103/delete")});
    }

    // Mended: a removal that answers after the user moved to another shelf changes nothing in the
    // new shelf's view (neither its failure, which would put the old shelf back, nor its success).
    void removalAnsweredAfterTheShelfChanged_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("removed") << false;
        QTest::newRow("refused") << true;
    }
    void removalAnsweredAfterTheShelfChanged()
    {
        QFETCH(bool, refused);
        auto bloc = loaded(Shelf::notWatched, titlePage(range(1, 5)));
        QVERIFY(bloc);
        if (refused)
            m_service->refuseNext(QStringLiteral("user_watch_status_delete"), QString::fromUtf8("خطا"), QStringLiteral("del"));
        else
            m_service->answerNext(QStringLiteral("user_watch_status_delete"), QJsonValue(), QStringLiteral("del"));
        bloc->remove(3);
        QTRY_COMPARE(pathsAsked(QStringLiteral("/api/watch_status_posts/not_watched/3")).size(), 1);

        m_service->answerNext(QStringLiteral("user_watch_status_posts"), titlePage(range(3, 4)));
        bloc->selectFilter(int(Shelf::watched));
        QTRY_VERIFY(bloc->state().isSuccess());
        QCOMPARE(keysOf(*bloc), (QList<int>{3, 4}));

        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        EffectLog effects(bloc.get());
        QSignalSpy answered(&m_probe, &Probe::answered);
        m_service->release(QStringLiteral("del"));
        // The answer may arrive while release() waits for the service.
        QVERIFY(!answered.isEmpty() || answered.wait(20000));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(keysOf(*bloc), (QList<int>{3, 4}));
        QCOMPARE(bloc->state().filter, Shelf::watched);
        QVERIFY(!bloc->state().isDeleting());
        QVERIFY(effects.all().isEmpty());
    }

    // The route's shelf as C++ and QML hand it: a WatchStatusFilter, or the script engine's number.
    void shelfArgument_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QVariant>("shelf");
        QTest::newRow("filter") << QVariant::fromValue(Shelf::watched) << QVariant(2);
        QTest::newRow("int") << QVariant(1) << QVariant(1);
        QTest::newRow("number") << QVariant(0.0) << QVariant(0);
        QTest::newRow("out of range") << QVariant(3) << QVariant();
        QTest::newRow("fraction") << QVariant(1.5) << QVariant();
        QTest::newRow("text") << QVariant(QStringLiteral("1")) << QVariant();
        QTest::newRow("none") << QVariant() << QVariant();
    }
    void shelfArgument()
    {
        QFETCH(QVariant, extra);
        QFETCH(QVariant, shelf);
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(RoutePath::kWatchStatusPosts, extra);
        QCOMPARE(Router::instance().top()->argument(), shelf);
        // The page's first load is asked before the next case (or test) counts its own.
        QTRY_VERIFY(!pathsAsked(QStringLiteral("/api/watch_status_posts/")).isEmpty());
        Router::instance().go(QStringLiteral("/main"));
        m_service->clearRequests();
    }

    // The page: the route's shelf selected, the grid right to left, the confirmation with the
    // title's name, a dismissal that sends nothing and a yes that removes the title.
    void page()
    {
        m_service->answerNext(QStringLiteral("user_watch_status_posts"),
                              QJsonArray{title(105, QString::fromUtf8("مدار سکوت")), title(106),
                                         QJsonObject{{QStringLiteral("id"), 107}, {QStringLiteral("title"), QString()}}});
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(RoutePath::kWatchStatusPosts, QVariant::fromValue(Shelf::watched));
        QTRY_VERIFY(find(QStringLiteral("watchStatusScreen")));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("gridCard")).size(), 3);
        QCOMPARE(pathsAsked(QStringLiteral("/api/watch_status_posts/")),
                 QStringList{QStringLiteral("/api/watch_status_posts/watched")});
        QQuickItem *watchedTab = find(QStringLiteral("shelfTab2"));
        QQuickItem *firstTab = find(QStringLiteral("shelfTab0"));
        QCOMPARE(watchedTab->property("selected").toBool(), true);
        QCOMPARE(firstTab->property("selected").toBool(), false);
        // Right to left: the first tab stands right of the last, the heading rightmost.
        QVERIFY(AppWindow::sceneRect(firstTab).left() > AppWindow::sceneRect(watchedTab).left());
        QVERIFY(AppWindow::sceneRect(find(QStringLiteral("shelfHeading"))).left()
                > AppWindow::sceneRect(firstTab).left());
        m_ui->grab(QStringLiteral("watch_status.png"));

        // The first card asks by its Persian name; dismissing sends nothing.
        auto *card = qobject_cast<PostCardBase *>(m_ui->findAll(QStringLiteral("gridCard")).at(0));
        QVERIFY(card);
        card->requestRemove();
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = m_ui->shown(QStringLiteral("shelfDeleteMessage"))));
        QCOMPARE(message->property("text").toString(),
                 QString::fromUtf8("آیا می‌خواهید «مدار سکوت» را از قفسه حذف کنید؟"));
        // "پاکش کن" filled red at the right, "نه ولش کن!" faint at the left, the question dimmed.
        QTRY_COMPARE(ConfirmLook::read(m_ui->window->contentItem(), QStringLiteral("shelfDelete")), ConfirmLook::deletion());
        m_ui->grab(QStringLiteral("watch_status_confirm.png"));
        // Escape dismisses it: nothing is sent.
        QTest::keyClick(m_ui->window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_ui->shown(QStringLiteral("shelfDeleteMessage")));

        // A title without names gets the nameless question; yes removes it.
        qobject_cast<PostCardBase *>(m_ui->findAll(QStringLiteral("gridCard")).at(2))->requestRemove();
        QTRY_VERIFY((message = m_ui->shown(QStringLiteral("shelfDeleteMessage"))));
        QCOMPARE(message->property("text").toString(),
                 QString::fromUtf8("آیا می‌خواهید این مورد را از قفسه حذف کنید؟"));
        m_service->answerNext(QStringLiteral("user_watch_status_delete"), QJsonValue());
        QQuickItem *yes = m_ui->shown(QStringLiteral("shelfDeleteYes"));
        QVERIFY(clickCentre(yes));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("gridCard")).size(), 2);
        QCOMPARE(pathsAsked(QStringLiteral("/api/watch_status_posts/watched/")),
                 QStringList{QStringLiteral("/api/watch_status_posts/watched/107/delete")});
    }
};

QTEST_MAIN(TestWatchStatus)
#include "tst_watch_status.moc"
