// The collection pages on their one kit: each route's page, with its first page refused, shows the
// service's message and a retry; the retry asks again and, with an empty answer, the page shows its
// own empty text and nothing of the error or the grid.
#include "core/route_extras.h"
#include "core/route_paths.h"
#include "screen/categories/categories_routes.h"
#include "screen/home/home_routes.h"
#include "screen/recently_viewed/recently_viewed_routes.h"
#include "screen/user_lists/user_lists_routes.h"
#include "screen/watch_status/watch_status_routes.h"
#include "screen/watchlist/watchlist_routes.h"
#include "core/router.h"
#include "support/items.h"
#include "support/test_app.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

// Drives each collection page through the one shared TestApp: its first page request is refused,
// then the retry is answered with an empty list, and the test checks which of the page's named
// parts are shown at each step.
class TestCollectionPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;

private Q_SLOTS:
    void initTestCase()
    {
        // One app serves every row; each row's own state is set up again in init.
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
    }

    void init()
    {
        // Runs the app's per-test step before each row, so one row's pages and armed answers are
        // not left for the next.
        m_app->beforeEach();
        // Any warning whose text names a QML file and line fails the row, so a page that shows
        // correctly while logging binding errors still fails.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    }

    void cleanupTestCase()
    {
        // Leaves the collection page for the main route while the app still exists, before the app
        // is destroyed.
        Router::instance().go(RoutePath::kMain);
        m_app.reset();
    }

    // One row per collection route; `name` prefixes the object names the page's parts are found
    // under (for example "watchlist" gives watchlistError, watchlistShimmer, watchlistGrid and
    // watchlistEmpty).
    void errorRetryEmpty_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("operation"); // the service call of the first page
        QTest::addColumn<QString>("name");      // the page's parts are named after it
        QTest::addColumn<QString>("empty");

        QTest::newRow("watch list") << RoutePath::kWatchlist << QVariant() << QStringLiteral("getWatchList")
                                    << QStringLiteral("watchlist")
                                    << QString::fromUtf8("نتیجه ای برای علاقه مندی های شما پیدا نشد.");
        QTest::newRow("recently viewed") << RoutePath::kRecentlyViewed << QVariant() << QStringLiteral("getRecentlyViewed")
                                         << QStringLiteral("recentlyViewed")
                                         << QString::fromUtf8("نتیجه ای برای مشاهده های اخیر شما پیدا نشد.");
        QTest::newRow("lists") << RoutePath::kUserLists << QVariant() << QStringLiteral("user_lists")
                               << QStringLiteral("userLists")
                               << QString::fromUtf8("نتیجه ای برای لیست فیلم های شما پیدا نشد.");
        // The only route needing a map argument: the list's id 12 and its title.
        QTest::newRow("a list's titles")
            << RoutePath::kUserListPosts
            << QVariant(QVariantMap{{QStringLiteral("listId"), 12}, {QStringLiteral("title"), QString::fromUtf8("لیست")}})
            << QStringLiteral("getListPosts") << QStringLiteral("userListPosts")
            << QString::fromUtf8("هنوز موردی به این لیست اضافه نشده است.");
        QTest::newRow("shelves") << RoutePath::kWatchStatusPosts << QVariant() << QStringLiteral("user_watch_status_posts")
                                 << QStringLiteral("shelf") << QString::fromUtf8("نتیجه ای برای قفسه فیلم های شما پیدا نشد.");
        // The archive page takes a genre taxonomy argument (id 1) instead of an empty variant.
        QTest::newRow("archive")
            << RoutePath::kTaxonomyPosts
            << QVariant::fromValue(RouteExtras::TaxonomyPostsArgs::genre(1, QString::fromUtf8("اکشن")))
            << QStringLiteral("getPostWithTaxonomy") << QStringLiteral("archive")
            << QString::fromUtf8("محتوایی در این دسته پیدا نشد");
    }
    void errorRetryEmpty()
    {
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, empty);
        AppWindow &ui = m_app->ui();
        FakeService &service = m_app->service();
        const QString refused = QString::fromUtf8("سرویس در دسترس نیست");

        // Armed before navigating, so the page's first request for `operation` is the one refused
        // with `refused`.
        service.refuseNext(operation, refused);
        // Every row reaches its route from the main page, so the collection page under test is
        // entered by navigation.
        Router::instance().go(RoutePath::kMain);
        Router::instance().go(route, argument);
        QQuickItem *error = nullptr;
        // Polls until the error part appears; the doubled parentheses keep the assignment, and the
        // pointer is reused for the message and the retry button.
        QTRY_VERIFY((error = ui.shown(name + QStringLiteral("Error"))));
        QCOMPARE(findItem(error, QStringLiteral("collectionErrorMessage"))->property("text").toString(), refused);
        // While the error shows, none of the loading shimmer, the grid and the empty state may be
        // shown with it.
        QVERIFY(!ui.shown(name + QStringLiteral("Shimmer")) && !ui.shown(name + QStringLiteral("Grid"))
                && !ui.shown(name + QStringLiteral("Empty")));

        // The empty answer is queued before the click, so the request the retry sends receives an
        // empty array.
        service.answerNext(operation, QJsonArray());
        QVERIFY(clickCentre(findItem(error, QStringLiteral("collectionRetry"))));
        QQuickItem *shownEmpty = nullptr;
        // The empty state appears only after the retried request has answered, hence the poll.
        QTRY_VERIFY((shownEmpty = ui.shown(name + QStringLiteral("Empty"))));
        QCOMPARE(findItem(shownEmpty, QStringLiteral("emptyStateMessage"))->property("text").toString(), empty);
        // The error must be gone once the empty answer arrived, and an empty answer must not show
        // an empty grid.
        QVERIFY(!ui.shown(name + QStringLiteral("Error")) && !ui.shown(name + QStringLiteral("Grid")));
    }
};

QTEST_MAIN(TestCollectionPage)
#include "tst_collection_page.moc"
