// The watch-status dialog: where its choice starts and how it moves (a table over the title's
// seasons and saved status), and the dialog on a series' page against the fake service: a save
// that succeeds closes it with the page's message, a save that fails keeps it with the message.
#include "core/router.h"
#include "core/widgets/zelmora_snackbar.h"
#include "data/local/temp_db.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/watch_status_choice.h"
#include "support/bloc_wait.h"
#include "support/effect_log.h"
#include "support/items.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A record with one season per count, each with that many episodes (of one quality, unnamed).
PostDetails recordOf(const QList<int> &episodesPerSeason, const QString &status, int season, int episode)
{
    PostDetails details;
    QList<Season> seasons;
    for (int count : episodesPerSeason) {
        QualityInfo quality;
        quality.quality = u"1080p"_s;
        for (int e = 0; e < count; ++e) {
            MovieInfo item;
            item.link = u"/media/video/e%1.mp4"_s.arg(e);
            quality.episodes.append(item);
        }
        Season s;
        s.name = u"فصل"_s;
        s.items.dubbed = {quality};
        seasons.append(s);
    }
    if (!episodesPerSeason.isEmpty())
        details.seriesDlbox = seasons;
    details.watchStatus = status;
    details.watchSeasonId = season;
    details.watchEpisodeId = episode;
    return details;
}

// "status season/episode needs sends season/episode"
QString shapeOf(const WatchStatusChoice &c)
{
    return u"%1 %2/%3 %4 %5/%6"_s.arg(c.status())
        .arg(c.seasonNumber())
        .arg(c.episodeNumber())
        .arg(c.needsSeasonEpisode() ? u"asks"_s : u"-"_s)
        .arg(c.seasonToSend())
        .arg(c.episodeToSend());
}

} // namespace

class TestWatchStatusDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;

    QQuickItem *shown(const QString &name) const { return m_ui->shown(name); }

    void click(QQuickItem *item)
    {
        QVERIFY(clickCentre(item));
        runQueuedEvents();
    }

    // Opens the field's list and picks a row.
    // The option lies whole inside its list: the list takes its height from its rows once they are
    // laid out, and a click before that lands outside it.
    static bool wholeInList(QQuickItem *option)
    {
        QQuickItem *list = option ? option->parentItem() : nullptr;
        while (list && !list->inherits("QQuickListView"))
            list = list->parentItem();
        if (!list)
            return false;
        const QRectF inList = option->mapRectToItem(list, QRectF(0, 0, option->width(), option->height()));
        return inList.top() >= 0 && inList.bottom() <= list->height() + 0.5;
    }

    void choose(const QString &field, int row)
    {
        // A row just shown moves the fields below it at the next frame: click where they are then.
        QSignalSpy drawn(m_ui->window.get(), &QQuickWindow::frameSwapped);
        m_ui->window->update();
        QTRY_VERIFY(drawn.count() > 0);
        click(shown(field));
        QTRY_VERIFY(shown(u"dropdownOption:%1"_s.arg(row)));
        QTRY_VERIFY(shown(field)->property("isOpen").toBool());
        QTRY_VERIFY(wholeInList(shown(u"dropdownOption:%1"_s.arg(row))));
        click(shown(u"dropdownOption:%1"_s.arg(row)));
        QTRY_VERIFY(!shown(u"dropdownOption:%1"_s.arg(row)));
    }

    QString textOf(const QString &field) const
    {
        // The field's first text is what it shows.
        for (QQuickItem *child : shown(field)->childItems()) {
            if (child->inherits("QQuickText"))
                return child->property("text").toString();
        }
        return {};
    }

    SnackbarMessenger *messengerOf(const QString &host) const
    {
        QQuickItem *item = m_ui->find(host);
        return item ? qobject_cast<SnackbarMessenger *>(item->property("messenger").value<QObject *>()) : nullptr;
    }

    PostDetailsBloc *openSeries()
    {
        Router::instance().go(u"/main"_s);
        Post post;
        post.id = 104;
        RoutePage *page = Router::instance().push(u"/post-details"_s, QVariant::fromValue(post));
        auto *bloc = qobject_cast<PostDetailsBloc *>(page->bloc());
        if (!bloc || !waitUntil(*bloc, [bloc] { return bloc->state().view && bloc->state().view->details; }))
            return nullptr;
        runQueuedEvents();
        return bloc;
    }

    void openDialog()
    {
        QQuickItem *screen = m_ui->find(u"postDetailsScreen"_s);
        QVERIFY(QMetaObject::invokeMethod(screen, "watchStatusRequested"));
        QTRY_VERIFY(shown(u"watchStatusField"_s));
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
        m_app->get<TempDb>()->isLoggedIn.set(true);
    }

    void cleanupTestCase()
    {
        Router::instance().go(u"/main"_s);
        m_app.reset();
    }

    void choiceStartsFromTheRecord_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<QList<int>>("seasons");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("shape");
        QTest::newRow("film watching: no numbers") << false << QList<int>{} << u"watching"_s << 2 << 3
                                                   << u"watching 0/0 - 0/0"_s;
        QTest::newRow("no status") << true << QList<int>{5} << QString() << 0 << 0 << u"not_watched 1/1 - 0/0"_s;
        QTest::newRow("unknown status") << true << QList<int>{5} << u"WATCHING"_s << 1 << 2
                                        << u"not_watched 1/2 - 0/0"_s;
        QTest::newRow("season beyond the last, episode 0") << true << QList<int>{10, 8, 6} << u"watching"_s << 5 << 0
                                                           << u"watching 3/1 asks 3/1"_s;
        QTest::newRow("episode beyond the season") << true << QList<int>{10, 4} << u"watching"_s << 2 << 9
                                                   << u"watching 2/4 asks 2/4"_s;
        QTest::newRow("season without episodes") << true << QList<int>{0} << u"watching"_s << 1 << 4
                                                 << u"watching 1/1 asks 1/1"_s;
        QTest::newRow("series watched keeps its numbers, sends none") << true << QList<int>{6, 6} << u"watched"_s << 2
                                                                     << 3 << u"watched 2/3 - 0/0"_s;
        QTest::newRow("series without seasons") << true << QList<int>{} << u"watching"_s << 2 << 3
                                                << u"watching 0/0 - 0/0"_s;
    }
    void choiceStartsFromTheRecord()
    {
        QFETCH(bool, series);
        QFETCH(QList<int>, seasons);
        QFETCH(QString, status);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, shape);
        const WatchStatusChoice choice(recordOf(seasons, status, season, episode), series);
        QCOMPARE(shapeOf(choice), shape);
    }

    // Seasons with 10, 4 and 12 episodes: a shorter season lowers the episode, a longer one keeps
    // it; leaving "watching" hides and sends no numbers, coming back finds them as they were.
    void choiceMovesWithinTheSeasons()
    {
        WatchStatusChoice choice(recordOf({10, 4, 12}, u"watching"_s, 1, 9), true);
        QCOMPARE(shapeOf(choice), u"watching 1/9 asks 1/9"_s);
        QCOMPARE(choice.statusLabel(), u"دارم می‌بینم"_s);
        choice.chooseSeason(2);
        QCOMPARE(shapeOf(choice), u"watching 2/4 asks 2/4"_s);
        QCOMPARE(choice.episodeCount(), 4);
        choice.chooseSeason(3);
        QCOMPARE(shapeOf(choice), u"watching 3/4 asks 3/4"_s);
        choice.chooseEpisode(11);
        choice.chooseStatus(u"watched"_s);
        QCOMPARE(shapeOf(choice), u"watched 3/11 - 0/0"_s);
        QCOMPARE(choice.statusLabel(), u"دیدمش رفت"_s);
        choice.chooseStatus(u"watching"_s);
        QCOMPARE(shapeOf(choice), u"watching 3/11 asks 3/11"_s);
        QCOMPARE(WatchStatusChoice::labelOf(u"other"_s), u"می‌خوام ببینم"_s);
        // Closed with its dialog: what comes after changes nothing.
        choice.close();
        choice.chooseSeason(1);
        choice.chooseStatus(u"watched"_s);
        QCOMPARE(shapeOf(choice), u"watching 3/11 asks 3/11"_s);
    }

    // On the series' page: the dialog starts from the record, a failed save keeps it open with
    // the message (again on a second failure), a save that succeeds closes it and the page says so.
    void dialogSavesOrKeepsTheChoice()
    {
        PostDetailsBloc *bloc = openSeries();
        QVERIFY(bloc);
        QVERIFY(bloc->state().view->details->seriesDlbox->size() >= 2);
        // The record says: watching, season 1, episode 3.
        openDialog();
        QCOMPARE(textOf(u"watchStatusField"_s), u"دارم می‌بینم"_s);
        QVERIFY(shown(u"seasonEpisodeRow"_s));
        QCOMPARE(textOf(u"seasonField"_s), u"فصل 1"_s);
        QCOMPARE(textOf(u"episodeField"_s), u"قسمت 3"_s);
        choose(u"watchStatusField"_s, 0);
        QCOMPARE(textOf(u"watchStatusField"_s), u"می‌خوام ببینم"_s);
        QTRY_VERIFY(!shown(u"seasonEpisodeRow"_s));
        choose(u"watchStatusField"_s, 1);
        QTRY_VERIFY(shown(u"seasonEpisodeRow"_s));
        QCOMPARE(textOf(u"episodeField"_s), u"قسمت 3"_s);
        choose(u"seasonField"_s, 1);
        QCOMPARE(textOf(u"seasonField"_s), u"فصل 2"_s);
        QCOMPARE(textOf(u"episodeField"_s), u"قسمت 3"_s);
        choose(u"episodeField"_s, 1);
        QCOMPARE(textOf(u"episodeField"_s), u"قسمت 2"_s);
        // The list of a field, open, for a look.
        click(shown(u"episodeField"_s));
        QTRY_VERIFY(shown(u"dropdownOption:0"_s));
        m_ui->grab(u"watch_status_dialog_menu.png"_s);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!shown(u"dropdownOption:0"_s));
        QVERIFY(shown(u"watchStatusField"_s));

        SnackbarMessenger *dialogMessages = messengerOf(u"dialogMessages"_s);
        QVERIFY(dialogMessages);
        SnackbarMessenger *page = messengerOf(u"messengerHost"_s);
        EffectLog effects(bloc);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            m_service->refuseNext(u"saveWatchStatus"_s, u"ذخیره نشد"_s, u"save"_s);
            click(shown(u"watchStatusSave"_s));
            QTRY_VERIFY(shown(u"watchStatusSpinner"_s));
            m_service->release(u"save"_s);
            QTRY_COMPARE(effects.messages().size(), attempt);
            QTRY_VERIFY(!shown(u"watchStatusSpinner"_s));
            QCOMPARE(dialogMessages->message(), u"ذخیره نشد"_s);
            QVERIFY(dialogMessages->isShowing());
            if (attempt == 1)
                m_ui->grab(u"watch_status_dialog_failed.png"_s);
            dialogMessages->hideCurrentSnackBar();
            QVERIFY(shown(u"watchStatusField"_s));
            QCOMPARE(textOf(u"episodeField"_s), u"قسمت 2"_s);
        }
        QCOMPARE(effects.all(), QList<BlocEffect>(2, BlocEffect::message(u"ذخیره نشد"_s, true)));
        // Told in the dialog only, not again on the page behind it.
        QVERIFY(page->message() != u"ذخیره نشد"_s);

        page->hideCurrentSnackBar();
        effects.clear();
        click(shown(u"watchStatusSave"_s));
        QTRY_COMPARE_WITH_TIMEOUT(effects.count(BlocEffectKinds::Done), 1, 20000);
        QTRY_VERIFY(!shown(u"watchStatusField"_s));
        QCOMPARE(page->message(), u"وضعیت تماشا ذخیره شد"_s);
        const QStringList forms = FakeService::sentForms(m_service->requests(), u"/api/post/104/save-watch-status"_s);
        QCOMPARE(forms.last(), u"watch_status=watching&season_id=2&episode_id=2"_s);

        // Opened again, it starts from what was saved; "watched" sends no numbers.
        openDialog();
        QCOMPARE(textOf(u"seasonField"_s), u"فصل 2"_s);
        QCOMPARE(textOf(u"episodeField"_s), u"قسمت 2"_s);
        m_ui->grab(u"watch_status_dialog.png"_s);
        choose(u"watchStatusField"_s, 2);
        QTRY_VERIFY(!shown(u"seasonEpisodeRow"_s));
        click(shown(u"watchStatusSave"_s));
        QTRY_COMPARE_WITH_TIMEOUT(effects.count(BlocEffectKinds::Done), 2, 20000);
        QCOMPARE(FakeService::sentForms(m_service->requests(), u"/api/post/104/save-watch-status"_s).last(),
                 u"watch_status=watched&season_id=0&episode_id=0"_s);

        // A click on the veil closes it without saving.
        openDialog();
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!shown(u"watchStatusField"_s));
    }
};

QTEST_MAIN(TestWatchStatusDialog)
#include "tst_watch_status_dialog.moc"
