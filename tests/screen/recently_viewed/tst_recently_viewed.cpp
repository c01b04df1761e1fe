// Recently viewed: the card's remaining-time line, the grid's columns, and the page in the main
// layout with one entry removed and the whole history cleared against the fake service.
#include "core/router.h"
#include "repository/video_repository.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "support/items.h"
#include "support/test_app.h"
#include "screen/recently_viewed/recently_viewed_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

// One TestApp serves every slot. It is built once in initTestCase and reset for each test through
// beforeEach.
class TestRecentlyViewed : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // These point into m_app and are only valid until m_app.reset() in cleanupTestCase.
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;

    QStringList pathsAsked(const QString &prefix) const { return m_service->pathsAsked(prefix); }

    // A failing QVERIFY here returns only from this helper, so the calling test carries on after
    // the failed click.
    void click(QQuickItem *item)
    {
        QVERIFY(clickCentre(item));
    }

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
        // The screens' QML says nothing in the log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    }

    void cleanupTestCase()
    {
        Router::instance().go(QStringLiteral("/main"));
        // The pages of this test are gone before the window goes.
        QTRY_VERIFY(!m_ui->find(QStringLiteral("recentlyViewedScreen")) && !m_ui->find(QStringLiteral("userListPostsScreen")));
        m_app.reset();
    }

    // Trimmed time text gets the "remaining" suffix. Text that already carries it, in the
    // half-space spelling of the second row, passes unchanged, and blank text yields an empty
    // string.
    void remainingLine_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a time") << QString::fromUtf8(" 12 دقیقه ") << QString::fromUtf8("12 دقیقه باقی مانده");
        QTest::newRow("already says so") << QString::fromUtf8("۵ دقیقه باقی‌مانده") << QString::fromUtf8("۵ دقیقه باقی‌مانده");
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
    }
    void remainingLine()
    {
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        QCOMPARE(RecentlyViewedBloc::remainingLabel(sent), shown);
    }

    // 1400 and up gives four columns and 699 gives one. The rows pin those two borders from both
    // sides, while the border between two and three columns lies somewhere above 700 and at or
    // below 1000.
    void columns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1400") << qreal(1400) << 4;
        QTest::newRow("1399") << qreal(1399) << 3;
        QTest::newRow("1000") << qreal(1000) << 3;
        QTest::newRow("700") << qreal(700) << 2;
        QTest::newRow("699") << qreal(699) << 1;
    }
    void columns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(RecentlyViewedBloc::columnsFor(width), columns);
    }

    // The service's own history: its cards, one removed after a yes, then everything cleared.
    void page()
    {
        // Going to /main first makes the recently viewed page open on top of the main layout.
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(RoutePath::kRecentlyViewed);
        QTRY_VERIFY(m_ui->find(QStringLiteral("recentlyViewedScreen")));
        // The fake service's history holds two entries.
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("recentlyViewedCard")).size(), 2);
        QQuickItem *heading = m_ui->shown(QStringLiteral("recentlyViewedHeading"));
        QQuickItem *clear = m_ui->shown(QStringLiteral("recentlyViewedClearAll"));
        // The heading's left edge lies right of the clear button's right edge, so the heading sits
        // at the right as the page lays out right to left.
        QVERIFY(AppWindow::sceneRect(heading).left() > AppWindow::sceneRect(clear).right());
        // The grid asks for the next page at once; deleting waits until that empty page ended the list.
        auto *bloc = qobject_cast<RecentlyViewedBloc *>(Router::instance().top()->bloc());
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(!bloc->state().hasMore && clear->isEnabled(), 20000);
        m_ui->grab(QStringLiteral("recently_viewed.png"));

        // The first card's delete button is matched by ancestry, not by its position in the
        // findAll list.
        QQuickItem *card = m_ui->findAll(QStringLiteral("recentlyViewedCard")).at(0);
        const QString name = m_ui->findAll(QStringLiteral("recentlyViewedTitle")).at(0)->property("text").toString();
        QQuickItem *trash = nullptr;
        for (QQuickItem *item : m_ui->findAll(QStringLiteral("recentlyViewedDelete"))) {
            if (card->isAncestorOf(item))
                trash = item;
        }
        click(trash);
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = m_ui->shown(QStringLiteral("shelfDeleteMessage"))));
        // The confirmation quotes the title of the card being removed.
        QCOMPARE(message->property("text").toString(),
                 QString::fromUtf8("آیا می‌خواهید «") + name + QString::fromUtf8("» را از مشاهده‌های اخیر حذف کنید؟"));
        click(m_ui->shown(QStringLiteral("shelfDeleteYes")));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("recentlyViewedCard")).size(), 1);

        click(clear);
        QTRY_VERIFY((message = m_ui->shown(QStringLiteral("shelfDeleteMessage"))));
        QCOMPARE(message->property("text").toString(),
                 QString::fromUtf8("آیا می‌خواهید تمامی مشاهده‌های اخیر خود را پاک کنید؟"));
        click(m_ui->shown(QStringLiteral("shelfDeleteYes")));
        QTRY_VERIFY(m_ui->shown(QStringLiteral("emptyStateMessage")));
        // Clearing everything calls this path exactly once.
        QCOMPARE(pathsAsked(QStringLiteral("/api/recently_viewed/0/delete")).size(), 1);
        m_ui->grab(QStringLiteral("recently_viewed_cleared.png"));
    }
};

QTEST_MAIN(TestRecentlyViewed)
#include "tst_recently_viewed.moc"
