// The notifications page: its wording of time, the header's unread mark, and the page in the main
// layout against the fake service in each of its states.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "screen/notifications/bloc/notifications_bloc.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

// One notice in the shape the fake service returns. diff_time is its age in minutes, and is_new
// decides whether the card shows the new badge.
QJsonObject notice(const QString &title, const QString &content, int minutes, bool isNew)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("content"), content},
            {QStringLiteral("diff_time"), minutes}, {QStringLiteral("is_new"), isNew}};
}

} // namespace

// One TestApp serves every test function; init calls beforeEach before each one. m_service answers
// the next request to a named endpoint with the data or the refusal queued for it.
class TestNotifications : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    std::shared_ptr<AppRepository> m_appRepository;

    QQuickItem *find(const QString &name) const { return m_ui->find(name); }
    // False for a null item, so an absent item and an off-screen one count alike.
    static bool shown(QQuickItem *item) { return item && AppWindow::onScreen(item); }

    // Going through /main each time lets the second call in emptyAndFailedPages open the page
    // afresh, so it loads the next queued answer.
    void openPage()
    {
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/notifications"));
        QTRY_VERIFY(find(QStringLiteral("notificationsScreen")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_appRepository = m_app->get<AppRepository>();
    }

    void init() { m_app->beforeEach(); }

    // Returns to /main before the app is destroyed.
    void cleanupTestCase()
    {
        Router::instance().go(QStringLiteral("/main"));
        m_app.reset();
    }

    // Under 1 minute, negative included, reads as "just now". Then come whole minutes below 60,
    // hours below 1440, days below 30 days, 30-day months below 360 days, and 360-day years. So
    // 1439 gives 23 hours, 359 days gives 11 months, and 800 days gives 2 years.
    void diffTimeWording_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, int minutes, const char *text) {
            QTest::newRow(name) << minutes << QString::fromUtf8(text);
        };
        row("negative", -3, "همین الان");
        row("zero", 0, "همین الان");
        row("one minute", 1, "1 دقیقه پیش");
        row("59 minutes", 59, "59 دقیقه پیش");
        row("an hour", 60, "1 ساعت پیش");
        row("just under a day", 1439, "23 ساعت پیش");
        row("a day", 1440, "1 روز پیش");
        row("29 days", 30 * 1440 - 1, "29 روز پیش");
        row("30 days", 30 * 1440, "1 ماه پیش");
        row("359 days", 359 * 1440, "11 ماه پیش");
        row("360 days", 360 * 1440, "1 سال پیش");
        row("800 days", 800 * 1440, "2 سال پیش");
    }
    void diffTimeWording()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(NotificationsBloc::formatDiffTime(minutes), text);
    }

    // The mark goes when a first page arrives, before the list shows; a failed first page and later
    // pages leave it alone.
    void unreadMarkGoesWithTheFirstPage()
    {
        // A TempDb of its own, so the mark under test is not the app's.
        const auto tempDb = std::make_shared<TempDb>();
        NotificationsBloc bloc(m_appRepository, tempDb);
        tempDb->haveUnreadNotif.set(true);
        m_service->refuseNext(QStringLiteral("notifications"), QString::fromUtf8("خطا"));
        bloc.load();
        QTRY_VERIFY(bloc.state().isError());
        QVERIFY(tempDb->haveUnreadNotif.value());

        // Captured at the success notification. It starts true, so the check below also fails when
        // no success state is ever reported.
        bool markAtSuccess = true;
        connect(&bloc, &NotificationsBloc::stateChanged, this, [&] {
            if (bloc.state().isSuccess())
                markAtSuccess = tempDb->haveUnreadNotif.value();
        });
        QJsonArray full;
        for (int i = 0; i < 10; ++i)
            full.append(notice(QStringLiteral("n%1").arg(i), QString(), i, i == 0));
        m_service->answerNext(QStringLiteral("notifications"), full);
        bloc.load();
        QTRY_VERIFY(bloc.state().isSuccess());
        QVERIFY(!markAtSuccess);
        QVERIFY(!tempDb->haveUnreadNotif.value());

        // Set again so the check after loadMore shows that a later page leaves the mark alone; the
        // count of 11 is the ten first items plus the one appended.
        tempDb->haveUnreadNotif.set(true);
        m_service->answerNext(QStringLiteral("notifications"), QJsonArray{notice(QStringLiteral("n10"), {}, 5, true)});
        bloc.loadMore();
        QTRY_COMPARE(bloc.model().count(), 11);
        QTRY_VERIFY(bloc.state().isSuccess());
        QVERIFY(tempDb->haveUnreadNotif.value());
        tempDb->haveUnreadNotif.set(false);
    }

    // The second notice has neither title nor content. Its card must fall back to the kind's label
    // and hide the content line.
    void pageShowsTheCards()
    {
        m_service->answerNext(QStringLiteral("notifications"),
                              QJsonArray{notice(QString::fromUtf8("قسمت تازه"), QString::fromUtf8("قسمت ششم منتشر شد."), 42, true),
                                         notice(QString(), QString(), 1440, false)});
        openPage();
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("noticeTitle")).size(), 2);
        const auto titles = m_ui->findAll(QStringLiteral("noticeTitle"));
        const auto badges = m_ui->findAll(QStringLiteral("noticeNewBadge"));
        const auto contents = m_ui->findAll(QStringLiteral("noticeContent"));
        const auto times = m_ui->findAll(QStringLiteral("noticeTime"));
        QCOMPARE(titles.at(0)->property("text").toString(), QString::fromUtf8("قسمت تازه"));
        // An untitled message is called by its kind.
        QCOMPARE(titles.at(1)->property("text").toString(), QString::fromUtf8("اعلان"));
        QVERIFY(shown(badges.at(0)));
        QVERIFY(!shown(badges.at(1)));
        QVERIFY(shown(contents.at(0)));
        QVERIFY(!shown(contents.at(1)));
        QCOMPARE(times.at(0)->property("text").toString(), QString::fromUtf8("42 دقیقه پیش"));
        QCOMPARE(times.at(1)->property("text").toString(), QString::fromUtf8("1 روز پیش"));

        // Right to left: the heading and each title start at the right, the time sits at the left.
        QTRY_VERIFY(m_ui->window->isExposed());
        const qreal middle = m_ui->window->width() / 2.0;
        QQuickItem *heading = find(QStringLiteral("notificationsHeading"));
        QVERIFY(heading->mapToScene(QPointF(heading->width(), 0)).x() > middle);
        QVERIFY(titles.at(0)->mapToScene(QPointF(titles.at(0)->width(), 0)).x() > middle);
        QVERIFY(badges.at(0)->mapToScene(QPointF()).x() < titles.at(0)->mapToScene(QPointF()).x());
        // The time label's effective alignment resolves to left under the right-to-left layout.
        QVERIFY(times.at(0)->property("effectiveHorizontalAlignment").toInt() == Qt::AlignLeft);
        saveScreenshot(m_ui->window->grabWindow(), QStringLiteral("notifications.png"));
    }

    void emptyAndFailedPages()
    {
        // An empty first page must show the empty-state message rather than the list.
        m_service->answerNext(QStringLiteral("notifications"), QJsonArray{});
        openPage();
        QTRY_VERIFY(shown(find(QStringLiteral("emptyStateMessage"))));
        QCOMPARE(find(QStringLiteral("emptyStateMessage"))->property("text").toString(),
                 QString::fromUtf8("اعلانی برای نمایش وجود ندارد"));
        saveScreenshot(m_ui->window->grabWindow(), QStringLiteral("notifications_empty.png"));

        m_service->refuseNext(QStringLiteral("notifications"), QString::fromUtf8("دسترسی ممکن نیست"));
        openPage();
        QTRY_VERIFY(shown(find(QStringLiteral("notificationsError"))));
        QVERIFY(!shown(find(QStringLiteral("notificationsList"))));
        saveScreenshot(m_ui->window->grabWindow(), QStringLiteral("notifications_error.png"));

        // "Try again" asks for the first page anew.
        m_service->answerNext(QStringLiteral("notifications"), QJsonArray{notice(QStringLiteral("x"), {}, 0, false)});
        QQuickItem *retry = find(QStringLiteral("notificationsRetry"));
        // Emits the retry button's clicked signal directly, so the check does not depend on where
        // the button is drawn.
        QVERIFY(QMetaObject::invokeMethod(retry, "clicked"));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("noticeTitle")).size(), 1);
        QVERIFY(!shown(find(QStringLiteral("notificationsError"))));
    }
};

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
