// The title page's choosers as a user goes through them, by mouse, against the fake service: the
// online chooser of a film and of a series ending in the player with the chosen source, and the
// download chooser queueing an episode and a whole season into the real download engine, after which
// the page's tray lists them. Each step is grabbed for a look by eye.
#include "core/router.h"
#include "main/routes.h"
#include "data/local/temp_db.h"
#include "repository/download_repository.h"
#include "repository/video_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/player/player_args.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "support/confirm_look.h"
#include "support/player_placeholder.h"
#include "support/run_handler.h"
#include "support/test_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

} // namespace

class TestPostChoosersScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    std::shared_ptr<DownloadManagerBloc> m_downloads;

    QQuickItem *find(const QString &name) const { return m_ui->shown(name); }

    // Clicks the middle of an item as laid out for the next frame (positioners settle on polish).
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QSignalSpy swapped(m_ui->window.get(), &QQuickWindow::frameSwapped);
        m_ui->window->update();
        QVERIFY(swapped.wait(5000));
        const QPoint at = AppWindow::sceneRect(item).center().toPoint();
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, at);
    }

    // The first item of that name on screen whose `text` (or a child's) is `text`.
    QQuickItem *withText(const QString &name, const QString &text)
    {
        for (QQuickItem *item : m_ui->findAll(name)) {
            if (!AppWindow::onScreen(item))
                continue;
            if (textOf(item) == text)
                return item;
            for (QQuickItem *child : item->findChildren<QQuickItem *>())
                if (textOf(child) == text)
                    return item;
        }
        return nullptr;
    }

    // The header of the card of that name and title, or null.
    QQuickItem *headerOf(const QString &name, const QString &title)
    {
        QQuickItem *card = withText(name, title);
        return card ? card->findChild<QQuickItem *>(u"cardHeader"_s) : nullptr;
    }

    QObject *popup(const QString &name) const
    {
        for (QObject *object : m_ui->window->contentItem()->findChildren<QObject *>())
            if (object->objectName() == name && object->property("opened").toBool())
                return object;
        return nullptr;
    }

    PostDetailsBloc *openPage(int id)
    {
        Post entry;
        entry.id = id;
        Router::instance().go(u"/main"_s);
        RoutePage *page = Router::instance().push(u"/post-details"_s, QVariant::fromValue(entry));
        auto *bloc = qobject_cast<PostDetailsBloc *>(page->bloc());
        const auto settled = [bloc] {
            const auto &view = bloc->state().view;
            return view && view->details && !view->isDetailsLoading;
        };
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
            QTRY_VERIFY(find(u"primaryButton"_s));
        }();
        return bloc;
    }

    // Waits for the chooser's panel to settle after its entrance.
    QQuickItem *panel(const QString &overlay)
    {
        [&] { QTRY_VERIFY_WITH_TIMEOUT(popup(overlay), 10000); }();
        return find(u"sourceChooserPanel"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>(TestApp::Options{{u"--demo-media"_s}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_downloads = m_app->get<DownloadManagerBloc>();
        QTRY_VERIFY(m_downloads->state().initialized);

        m_app->get<TempDb>()->isLoggedIn.set(true);
        VipInfo vip;
        vip.haveVip = true;
        m_app->get<TempDb>()->vipInfo.set(vip);

        QVERIFY(m_app->openWindow());
        m_ui = &m_app->ui();
        m_ui->window->resize(1280, 900);
        // The player's own page is not what this is about.
        routePlayerToPlaceholder();
    }

    // A failed step leaves nothing open for the next test.
    void cleanup()
    {
        for (QObject *object : m_ui->window->contentItem()->findChildren<QObject *>()) {
            if (object->property("opened").toBool())
                QMetaObject::invokeMethod(object, "close");
        }
        runQueuedEvents();
    }

    void cleanupTestCase()
    {
        for (const DownloadTask &task : m_downloads->tasks())
            runHandler(*m_downloads, DownloadPaused{task.id});
        Router::instance().setRoutes(appRoutes());
        m_downloads.reset();
        m_app.reset();
    }

    // A film: "تماشای آنلاین" opens the chooser; the quality menu narrows the subtitle sources to
    // 720p, whose "پخش" opens the player with its place in the whole subtitle list.
    void filmPlaysTheChosenSource()
    {
        openPage(101);
        click(find(u"primaryButton"_s));
        QQuickItem *chooser = panel(u"postOnlinePlayOverlay"_s);
        QVERIFY(chooser);
        QCOMPARE(textOf(find(u"chooserTitle"_s)), u"پخش آنلاین"_s);
        QCOMPARE(m_ui->findAll(u"kindCard"_s).size(), 3);
        m_ui->grab(u"online_chooser_film_closed.png"_s);

        click(find(u"qualityPill"_s));
        QTRY_VERIFY(popup(u"darkMenuSheet"_s));
        const QList<QQuickItem *> rows = m_ui->findAll(u"darkMenuRow"_s);
        QStringList values;
        for (QQuickItem *row : rows)
            values << row->property("value").toString();
        // Largest number first; equal numbers in the order first met (dubbed, subtitle, native).
        QCOMPARE(values, (QStringList{u"__all__"_s, u"1080p x264"_s, u"1080p x265"_s, u"1080p x265 10bit"_s,
                                      u"720p x264"_s, u"480p x264"_s}));
        m_ui->grab(u"online_chooser_quality_menu.png"_s);
        click(rows[4]);
        QTRY_COMPARE(textOf(find(u"qualityPill"_s)->findChild<QQuickItem *>(u"pillText"_s)), u"کیفیت \u2066720p\u2069 \u2066x264\u2069"_s);
        QTRY_VERIFY(!popup(u"darkMenuSheet"_s));

        // Dubbed and subtitle keep a 720p source; open the subtitle one.
        QCOMPARE(m_ui->findAll(u"kindCard"_s).size(), 2);
        click(headerOf(u"kindCard"_s, u"نسخه زیرنویس چسبیده"_s));
        QTRY_COMPARE(m_ui->findAll(u"moviePlayQualityItem"_s).size(), 1);
        m_ui->grab(u"online_chooser_film_open.png"_s);
        click(find(u"moviePlayQualityItem"_s)->findChild<QQuickItem *>(u"playButton"_s));
        QTRY_COMPARE(Router::instance().path(), u"/player"_s);
        const PlayerArgs args = Router::instance().top()->argument().value<PlayerArgs>();
        QCOMPARE(args.post.id, 101);
        QCOMPARE(args.type, MovieType::subtitle);
        QCOMPARE(args.seasonIndex, 1);
        QCOMPARE(args.episodeIndex, -1);
        QVERIFY(!popup(u"postOnlinePlayOverlay"_s));
        Router::instance().pop();
    }

    // Every title of the catalogue loads its record, so "تماشای آنلاین" offers its sources: the
    // cards give some ratings as numbers and years as numbers, which a title's record never does.
    void everyTitleOffersItsSources_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("rating as a number on its card") << 103;
        QTest::newRow("years as numbers on its card") << 102;
        QTest::newRow("no rating") << 105;
        QTest::newRow("no years") << 106;
    }
    void everyTitleOffersItsSources()
    {
        QFETCH(int, id);
        PostDetailsBloc *bloc = openPage(id);
        QVERIFY(bloc->state().view->details);
        QVERIFY(!bloc->state().view->detailsError);
        click(find(u"primaryButton"_s));
        panel(u"postOnlinePlayOverlay"_s);
        QVERIFY(!m_ui->findAll(u"kindCard"_s).isEmpty());
        QVERIFY(!find(u"chooserEmpty"_s));
        click(find(u"chooserClose"_s));
        QTRY_VERIFY(!popup(u"postOnlinePlayOverlay"_s));
    }

    // A series: the episode list opens the chooser; stepping to the second season opens it; an
    // unnamed episode plays with its position; the close button and the backdrop close it.
    void seriesPlaysTheChosenEpisode()
    {
        openPage(104);
        click(find(u"episodesButton"_s));
        panel(u"postOnlinePlayOverlay"_s);
        QCOMPARE(textOf(find(u"chooserTitle"_s)), u"انتخاب قسمت"_s);
        QCOMPARE(textOf(find(u"seasonPill"_s)->findChild<QQuickItem *>(u"pillText"_s)), u"همه\u200cی فصل\u200cها"_s);
        click(find(u"seasonNext"_s));
        click(find(u"seasonNext"_s));
        QTRY_COMPARE(textOf(find(u"seasonPill"_s)->findChild<QQuickItem *>(u"pillText"_s)), u"فصل فصل دوم"_s);
        QCOMPARE(m_ui->findAll(u"seasonCard"_s).size(), 1);
        click(headerOf(u"kindCard"_s, u"نسخه زیرنویس چسبیده"_s));
        QTRY_COMPARE(m_ui->findAll(u"episodePlayButton"_s).size(), 3);
        QVERIFY(withText(u"episodePlayButton"_s, u"قسمت 3"_s));
        m_ui->grab(u"online_chooser_series.png"_s);
        click(withText(u"episodePlayButton"_s, u"قسمت 3"_s));
        QTRY_COMPARE(Router::instance().path(), u"/player"_s);
        const PlayerArgs args = Router::instance().top()->argument().value<PlayerArgs>();
        QCOMPARE(args.type, MovieType::subtitle);
        QCOMPARE(args.seasonIndex, 1);
        QCOMPARE(args.episodeIndex, 2);
        Router::instance().pop();

        // The page now offers to continue; the episode list still opens the chooser, and both ways
        // of closing it return nothing.
        QTRY_COMPARE(Router::instance().path(), u"/post-details"_s);
        click(find(u"episodesButton"_s));
        panel(u"postOnlinePlayOverlay"_s);
        click(find(u"chooserClose"_s));
        QTRY_VERIFY(!popup(u"postOnlinePlayOverlay"_s));
        click(find(u"episodesButton"_s));
        panel(u"postOnlinePlayOverlay"_s);
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!popup(u"postOnlinePlayOverlay"_s));
        QCOMPARE(Router::instance().path(), u"/post-details"_s);
    }

    // The download chooser of a series: one episode in a chosen quality, then the whole first
    // season's subtitles in 720p; the page's tray shows the newest downloads.
    void seriesDownloadsFillTheTray()
    {
        PostDetailsBloc *bloc = openPage(104);
        const QString title = bloc->state().view->mainTitle();
        QVERIFY(!find(u"postDownloadsTray"_s));
        click(find(u"downloadButton"_s));
        panel(u"postDownloadOverlay"_s);
        QCOMPARE(textOf(find(u"chooserTitle"_s)), u"باکس دانلود"_s);
        click(headerOf(u"seasonCard"_s, u"فصل فصل اول"_s));
        click(headerOf(u"kindCard"_s, u"نسخه زیرنویس چسبیده"_s));
        // Every episode any quality has: six.
        QTRY_COMPARE(m_ui->findAll(u"episodeDownloadButton"_s).size(), 6);
        m_ui->grab(u"download_chooser_series.png"_s);

        QSignalSpy taken(m_app->get<DownloadRepository>().get(), &DownloadRepository::enqueued);
        // Episode 4: three qualities carry it, so a menu asks which.
        click(withText(u"episodeDownloadButton"_s, u"قسمت قسمت 4"_s));
        QTRY_VERIFY(popup(u"darkMenuSheet"_s));
        QCOMPARE(m_ui->findAll(u"darkMenuRow"_s).size(), 3);
        m_ui->grab(u"download_chooser_episode_menu.png"_s);
        click(m_ui->findAll(u"darkMenuRow"_s).at(1));
        QTRY_COMPARE(taken.size(), 1);
        QTRY_COMPARE(m_downloads->tasks().first().title, title + u" - فصل فصل اول - قسمت قسمت 4"_s);
        QVERIFY(m_downloads->tasks().first().url.endsWith(u"/s1/720/e04.mp4"_s));
        QVERIFY(m_downloads->tasks().first().quality.startsWith(u"720"_s));
        QCOMPARE(m_downloads->tasks().first().postId, qint64(104));

        // The whole season in the quality the menu offers second (720p): five episodes.
        click(find(u"downloadAllButton"_s));
        QTRY_VERIFY(popup(u"darkMenuSheet"_s));
        click(m_ui->findAll(u"darkMenuRow"_s).at(1));
        QTRY_COMPARE(taken.size(), 6);
        QTRY_COMPARE(textOf(find(u"plainSnackbarMessage"_s)), u"5 قسمت به دانلود اضافه شد"_s);
        m_ui->grab(u"download_chooser_season_queued.png"_s);

        // Copy all in 480p: the links, one per line.
        click(find(u"copyAllButton"_s));
        QTRY_VERIFY(popup(u"darkMenuSheet"_s));
        click(m_ui->findAll(u"darkMenuRow"_s).at(2));
        QTRY_VERIFY(QGuiApplication::clipboard()->text().split(u'\n').size() == 4);

        click(find(u"chooserClose"_s));
        QTRY_VERIFY(!popup(u"postDownloadOverlay"_s));
        QTRY_VERIFY(find(u"postDownloadsTray"_s));
        QCOMPARE(m_ui->findAll(u"trayRow"_s).size(), 4);
        m_ui->grab(u"title_page_with_tray.png"_s);
        click(find(u"trayClose"_s));
        QTRY_VERIFY(!find(u"postDownloadsTray"_s));
    }

    // The download chooser of a film: a source's "دانلود" asks download or copy.
    void filmDownloadOrCopy()
    {
        PostDetailsBloc *bloc = openPage(101);
        const QString title = bloc->state().view->mainTitle();
        click(find(u"downloadButton"_s));
        panel(u"postDownloadOverlay"_s);
        click(headerOf(u"kindCard"_s, u"نسخه اصلی"_s));
        QTRY_COMPARE(m_ui->findAll(u"movieQualityItem"_s).size(), 1);
        m_ui->grab(u"download_chooser_film.png"_s);
        click(find(u"movieQualityItem"_s)->findChild<QQuickItem *>(u"downloadItemButton"_s));
        QTRY_VERIFY(find(u"copyButton"_s));
        m_ui->grab(u"download_or_copy_dialog.png"_s);
        // Mended: the veil blurs the whole window where it stands (header and sidebar included) and
        // the chooser sheet over it in its place, not the sheet's panel stretched over the window.
        {
            const QList<QQuickItem *> blurs = m_ui->findAll(u"downloadOrCopyBackdrop"_s);
            QCOMPARE(blurs.size(), 2);
            const auto drawnBy = [](QQuickItem *blur) {
                auto *source = blur->property("source").value<QQuickItem *>();
                return source ? source->property("sourceItem").value<QQuickItem *>() : nullptr;
            };
            QQuickItem *window = drawnBy(blurs.at(0));
            QVERIFY(window && window->isAncestorOf(m_ui->find(u"shellFrame"_s)));
            QCOMPARE(AppWindow::sceneRect(blurs.at(0)), QRectF(0, 0, m_ui->window->width(), m_ui->window->height()));
            QQuickItem *sheet = drawnBy(blurs.at(1));
            QVERIFY(sheet && sheet->isAncestorOf(find(u"sourceChooserPanel"_s)));
            QCOMPARE(AppWindow::sceneRect(blurs.at(1)), AppWindow::sceneRect(sheet));
        }
        click(find(u"copyButton"_s));
        QTRY_VERIFY(QGuiApplication::clipboard()->text().endsWith(u"/salt-desert/native-1080.mkv"_s));
        QSignalSpy taken(m_app->get<DownloadRepository>().get(), &DownloadRepository::enqueued);
        click(find(u"movieQualityItem"_s)->findChild<QQuickItem *>(u"downloadItemButton"_s));
        QTRY_VERIFY(find(u"copyButton"_s));
        // The dialog's own "دانلود", over the page's.
        click(m_ui->findAll(u"downloadButton"_s).constLast());
        QTRY_COMPARE(taken.size(), 1);
        QTRY_COMPARE(m_downloads->tasks().first().title, title);
        QCOMPARE(m_downloads->tasks().first().quality, u"1080p - RARBG"_s);
        QCOMPARE(m_downloads->tasks().first().sizeLabel, u"2.4 GB"_s);
        QCOMPARE(m_downloads->tasks().first().postId, qint64(101));
        click(find(u"chooserClose"_s));
        QTRY_VERIFY(find(u"postDownloadsTray"_s));
    }

    // Signed out, a source's "پخش" asks over the page what is missing, the keyboard on the way to
    // it: "انصراف" leaves the chooser open, that way closes it and leaves the page for the sign-in.
    void accessQuestionOverThePage()
    {
        const std::shared_ptr<TempDb> tempDb = m_app->get<TempDb>();
        tempDb->isLoggedIn.set(false);
        const auto signBackIn = qScopeGuard([tempDb] { tempDb->isLoggedIn.set(true); });
        openPage(101);
        click(find(u"primaryButton"_s));
        panel(u"postOnlinePlayOverlay"_s);
        click(headerOf(u"kindCard"_s, u"نسخه اصلی"_s));
        QTRY_COMPARE(m_ui->findAll(u"moviePlayQualityItem"_s).size(), 1);
        click(find(u"moviePlayQualityItem"_s)->findChild<QQuickItem *>(u"playButton"_s));
        QTRY_VERIFY(popup(u"mediaAccessDialog"_s));
        QCOMPARE(textOf(find(u"mediaAccessMessage"_s)), u"برای پخش آنلاین ابتدا وارد حساب کاربری شوید"_s);
        QTRY_VERIFY(find(u"mediaAccessYes"_s)->hasActiveFocus());
        // The way in filled blue at the right, "انصراف" as dimmed text, on a plain dark grey panel.
        QTRY_COMPARE(ConfirmLook::read(m_ui->window->contentItem(), u"mediaAccess"_s), ConfirmLook::offer());
        m_ui->grab(u"media_access_guard.png"_s);
        click(find(u"mediaAccessNo"_s));
        QTRY_VERIFY(!popup(u"mediaAccessDialog"_s));
        QVERIFY(popup(u"postOnlinePlayOverlay"_s));
        QCOMPARE(Router::instance().path(), u"/post-details"_s);

        click(find(u"moviePlayQualityItem"_s)->findChild<QQuickItem *>(u"playButton"_s));
        QTRY_VERIFY(popup(u"mediaAccessDialog"_s));
        click(find(u"mediaAccessYes"_s));
        QTRY_COMPARE(Router::instance().path(), u"/auth"_s);
        QVERIFY(!popup(u"mediaAccessDialog"_s));
        // The chooser does not stay over the sign-in page.
        QTRY_VERIFY(!popup(u"postOnlinePlayOverlay"_s));
    }
};

QTEST_MAIN(TestPostChoosersScreen)
#include "tst_post_choosers_screen.moc"
