// The personal lists: posters completed from a list's titles, deletion against the fake service,
// and the lists page and a list's titles page in the main layout.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/video_repository.h"
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "repository/user_repository.h"
#include "support/effect_log.h"
#include "support/test_app.h"
#include "screen/user_lists/user_lists_routes.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

namespace {

// Builds a title with only its poster and backdrop set, the two fields the picture rows vary.
Post titled(const QString &thumbnail, const QString &background)
{
    Post p;
    p.thumbnail = thumbnail;
    p.bgThumbnail = background;
    return p;
}

} // namespace

class TestUserLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Set in initTestCase from the fixture and valid until cleanupTestCase resets m_app.
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    std::shared_ptr<VideoRepository> m_videos;

    // The fixture's repository, for the blocs (the fixture owns it).
    std::shared_ptr<UserRepository> users() const { return m_app->get<UserRepository>(); }

    // Gives the paths the service received that start with prefix.
    QStringList pathsAsked(const QString &prefix) const { return m_service->pathsAsked(prefix); }

private Q_SLOTS:
    void initTestCase()
    {
        // One app serves the class; all tests share its service, window and repositories.
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_videos = m_app->get<VideoRepository>();
    }

    void init()
    {
        // Runs before each test. The api key goes in after it, and the QML warning check below
        // holds only for the current test, so both are set again each time.
        m_app->beforeEach();
        m_app->get<TempDb>()->apiKey = QStringLiteral("demo-token");
        // The screens' QML says nothing in the log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    }

    void cleanupTestCase()
    {
        // Going to /main takes down the lists and titles pages the tests opened.
        Router::instance().go(QStringLiteral("/main"));
        // The pages of this test are gone before the window goes.
        QTRY_VERIFY(!m_ui->find(QStringLiteral("userListsScreen")) && !m_ui->find(QStringLiteral("userListPostsScreen")));
        // The app and its window go only after those pages are gone.
        m_app.reset();
    }

    void pictures_data()
    {
        // The list starts with the thumbnail "old" and the backdrop "oldBg"; each row gives the
        // titles and the pictures expected afterwards.
        QTest::addColumn<QList<Post>>("titles");
        QTest::addColumn<QStringList>("thumbnails");
        QTest::addColumn<QString>("background");
        const QStringList kept{QStringLiteral("old")};
        // With no titles, or with titles that have no picture, the list keeps its old pictures.
        QTest::newRow("no titles: unchanged") << QList<Post>{} << kept << QStringLiteral("oldBg");
        QTest::newRow("titles without pictures: unchanged")
            << QList<Post>{titled({}, {}), titled({}, {})} << kept << QStringLiteral("oldBg");
        // A title's picture is its poster, or else its backdrop, giving a, b, c, d; only the last
        // three are kept, and the backdrop comes from the last title.
        QTest::newRow("the last three pictures; the last title's backdrop")
            << QList<Post>{titled(QStringLiteral("a"), {}), titled({}, QStringLiteral("b")), titled(QStringLiteral("c"), {}),
                           titled(QStringLiteral("d"), QStringLiteral("dBg"))}
            << QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")} << QStringLiteral("dBg");
        // When the last title has no backdrop, its poster serves as the list's backdrop.
        QTest::newRow("the last title without a backdrop gives its poster")
            << QList<Post>{titled(QStringLiteral("a"), QStringLiteral("aBg")), titled(QStringLiteral("z"), {})}
            << QStringList{QStringLiteral("a"), QStringLiteral("z")} << QStringLiteral("z");
    }
    void pictures()
    {
        QFETCH(QList<Post>, titles);
        QFETCH(QStringList, thumbnails);
        QFETCH(QString, background);
        UserList list;
        list.id = 4;
        list.postsCount = 5;
        list.thumbnails = {QStringLiteral("old")};
        list.backgroundThumbnail = QStringLiteral("oldBg");
        const UserList done = UserListsBloc::withPictures(list, titles);
        QCOMPARE(done.thumbnails, thumbnails);
        QCOMPARE(done.backgroundThumbnail, background);
        // The count stays the list's own 5, not the four titles given.
        QCOMPARE(done.postsCount, 5);
    }

    // Only lists with titles and missing pictures ask for their titles; a failed request leaves
    // the list as it was.
    void pagesAreCompletedBeforeTheyShow()
    {
        UserListsBloc bloc(users(), m_videos);
        // Checks that the item model's signals and counts stay consistent through the load and the
        // completion.
        QAbstractItemModelTester tester(bloc.itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // List 1 has no titles, list 13 has two, and list 99 has three but its request fails.
        m_service->answerNext(QStringLiteral("user_lists"),
                              QJsonArray{QJsonObject{{QStringLiteral("ID"), 1}, {QStringLiteral("title"), QStringLiteral("none")},
                                                     {QStringLiteral("posts_count"), 0}},
                                         QJsonObject{{QStringLiteral("ID"), 13}, {QStringLiteral("title"), QStringLiteral("some")},
                                                     {QStringLiteral("posts_count"), 2}},
                                         QJsonObject{{QStringLiteral("ID"), 99}, {QStringLiteral("title"), QStringLiteral("gone")},
                                                     {QStringLiteral("posts_count"), 3}}});
        bloc.load();
        QTRY_VERIFY(bloc.state().isSuccess());
        const QList<UserList> lists = bloc.model().items();
        QCOMPARE(lists.size(), 3);
        QVERIFY(lists.at(0).thumbnails.isEmpty());
        QCOMPARE(lists.at(1).thumbnails.size(), 2); // list 13 of the fake service holds 101 and 104
        QVERIFY(!lists.at(1).backgroundThumbnail.isEmpty());
        QVERIFY(lists.at(2).thumbnails.isEmpty()); // 404
        // Two title requests are made, for 13 and 99. List 1 asks nothing, and the lists request
        // "/api/lists" has no trailing slash, so it does not match.
        QCOMPARE(pathsAsked(QStringLiteral("/api/lists/")).size(), 2);
        // All three lists arrived on one page.
        QVERIFY(!bloc.state().hasMore);
    }

    void deletion_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deletion()
    {
        QFETCH(bool, refused);
        UserListsBloc bloc(users(), m_videos);
        // Two lists, 30 and 31, are loaded; 30 is the one removed.
        m_service->answerNext(QStringLiteral("user_lists"),
                              QJsonArray{QJsonObject{{QStringLiteral("ID"), 30}, {QStringLiteral("title"), QStringLiteral("a")}},
                                         QJsonObject{{QStringLiteral("ID"), 31}, {QStringLiteral("title"), QStringLiteral("b")}}});
        bloc.load();
        QTRY_VERIFY(bloc.state().isSuccess());
        EffectLog effects(&bloc);
        if (refused)
            m_service->refuseNext(QStringLiteral("user_list_delete"), QString::fromUtf8("حذف ممکن نشد"));
        else
            m_service->answerNext(QStringLiteral("user_list_delete"), QJsonValue());
        bloc.remove(30);
        // The deleting id is set at once, before the answer arrives.
        QCOMPARE(bloc.state().deletingId.value_or(0), 30);
        QTRY_VERIFY(!bloc.state().isDeleting());
        // A refusal keeps both lists; a success drops one.
        QCOMPARE(bloc.model().count(), refused ? 2 : 1);
        const QString told = refused ? QString::fromUtf8("حذف ممکن نشد") : UserListsBloc::deletedText();
        // Exactly one effect results: the refusal text or the deleted text, with the flag set only
        // on refusal.
        QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(told, refused)});
    }

    // The lists page from the fake service's own lists, and a list's titles.
    void pages()
    {
        Router::instance().go(QStringLiteral("/main"));
        // Moves from /main to the lists page.
        Router::instance().go(RoutePath::kUserLists);
        QTRY_VERIFY(m_ui->find(QStringLiteral("userListsScreen")));
        QTRY_VERIFY(m_ui->findAll(QStringLiteral("userListCard")).size() >= 2);
        QQuickItem *heading = m_ui->shown(QStringLiteral("userListsHeading"));
        // Right to left: the heading lies to the right of the create button.
        QVERIFY(AppWindow::sceneRect(heading).left() > AppWindow::sceneRect(m_ui->find(QStringLiteral("userListsCreate"))).right());
        // The first card shows the list as named in the fake service.
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("userListTitle")).at(0)->property("text").toString(),
                     QString::fromUtf8("برای آخر هفته"));
        m_ui->grab(QStringLiteral("user_lists.png"));

        // The second list's view opens its titles page, with two cards and the list's own heading.
        QQuickItem *view = m_ui->findAll(QStringLiteral("userListView")).at(1);
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(view).center().toPoint());
        QTRY_VERIFY(m_ui->find(QStringLiteral("userListPostsScreen")));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("gridCard")).size(), 2);
        QCOMPARE(m_ui->shown(QStringLiteral("userListPostsHeading"))->property("text").toString(), QString::fromUtf8("جنایی‌ها"));
        m_ui->grab(QStringLiteral("user_list_posts.png"));
        // Returns to the lists.
        Router::instance().pop();

        // Delete asks with the list's name; no sends nothing.
        QQuickItem *trash = m_ui->findAll(QStringLiteral("userListDelete")).at(0);
        // The first card's trash asks with that list's name; this card is list 12, whose delete
        // path must stay unasked after no.
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(trash).center().toPoint());
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = m_ui->shown(QStringLiteral("shelfDeleteMessage"))));
        QCOMPARE(message->property("text").toString(), QString::fromUtf8("آیا می‌خواهید «برای آخر هفته» را حذف کنید؟"));
        QQuickItem *no = m_ui->shown(QStringLiteral("shelfDeleteNo"));
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(no).center().toPoint());
        QTRY_VERIFY(!m_ui->shown(QStringLiteral("shelfDeleteMessage")));
        QVERIFY(pathsAsked(QStringLiteral("/api/lists/12/delete")).isEmpty());

        // With the keyboard: it starts on no, so Enter at once keeps the list.
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(trash).center().toPoint());
        QTRY_VERIFY(m_ui->shown(QStringLiteral("shelfDeleteMessage")));
        // The dialog opens with focus on no.
        QTRY_VERIFY(m_ui->shown(QStringLiteral("shelfDeleteNo"))->hasActiveFocus());
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QTRY_VERIFY(!m_ui->shown(QStringLiteral("shelfDeleteMessage")));
        QVERIFY(pathsAsked(QStringLiteral("/api/lists/12/delete")).isEmpty());

        // Back-tab to yes and Enter: the card goes (mended: without a word in the log).
        const int cards = int(m_ui->findAll(QStringLiteral("userListCard")).size());
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(trash).center().toPoint());
        QTRY_VERIFY(m_ui->shown(QStringLiteral("shelfDeleteMessage")));
        QTRY_VERIFY(m_ui->shown(QStringLiteral("shelfDeleteNo"))->hasActiveFocus());
        // Shift+Backtab moves the focus to yes.
        QTest::keyClick(m_ui->window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(m_ui->shown(QStringLiteral("shelfDeleteYes"))->hasActiveFocus());
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QTRY_VERIFY(!m_ui->shown(QStringLiteral("shelfDeleteMessage")));
        // One delete request is sent, and the page shows one card fewer.
        QTRY_COMPARE(pathsAsked(QStringLiteral("/api/lists/12/delete")).size(), 1);
        QTRY_COMPARE(int(m_ui->findAll(QStringLiteral("userListCard")).size()), cards - 1);
        // The grid stays on screen after the removal.
        QTRY_VERIFY(m_ui->shown(QStringLiteral("userListsGrid")));
    }
};

QTEST_MAIN(TestUserLists)
#include "tst_user_lists.moc"
