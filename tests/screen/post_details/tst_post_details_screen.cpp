// The title page as the application shows it, pushed from a card's entry over the main layout,
// against the fake service: a film's and a series' page, grabbed for a look by eye.
#include "core/app_host.h"
#include "core/route_extras.h"
#include "core/router.h"
#include "main/routes.h"
#include "data/local/temp_db.h"
#include "repository/video_repository.h"
#include "screen/categories/categories_routes.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/post_details_format.h"
#include "screen/post_details/post_online_play_chooser.h"
#include "screen/post_details/post_play_launcher.h"
#include "screen/player/player_args.h"
#include "support/player_placeholder.h"
#include "support/effect_log.h"
#include "support/items.h"
#include "support/legibility.h"
#include "support/run_handler.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Every Image under `root` that has a source has finished loading (or failed).
bool imagesSettled(QQuickItem *root)
{
    for (QQuickItem *item : root->childItems()) {
        if (item->inherits("QQuickImage") && item->isVisible()) {
            const QUrl source = item->property("source").toUrl();
            const int status = item->property("status").toInt();
            if (!source.isEmpty() && status == 2) // Loading
                return false;
        }
        if (!imagesSettled(item))
            return false;
    }
    return true;
}

} // namespace

class TestPostDetailsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    std::shared_ptr<VideoRepository> m_videos;
    QQuickWindow *m_window = nullptr;

    QQuickItem *find(const QString &name) const { return findItem(m_window->contentItem(), name); }

    // The card's entry of a title, as a list of the fake service hands it out.
    Post entryOf(int id, bool series)
    {
        const auto list = waitOrThrow(series ? m_videos->getTop250Series() : m_videos->getTop250Movies());
        for (const Post &post : list.data.value_or(QList<Post>()))
            if (post.id == id)
                return post;
        return {};
    }

    PostDetailsBloc *openPage(const Post &post)
    {
        Router::instance().go(QStringLiteral("/main"));
        RoutePage *page = Router::instance().push(QStringLiteral("/post-details"), QVariant::fromValue(post));
        return qobject_cast<PostDetailsBloc *>(page->bloc());
    }

    bool settled(PostDetailsBloc *bloc) const
    {
        const auto &view = bloc->state().view;
        return view && !view->isDetailsLoading && !view->isCommentsLoading;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_videos = m_app->get<VideoRepository>();
        Genre drama;
        drama.id = 1;
        drama.name = QStringLiteral("درام");
        Genre mystery;
        mystery.id = 3;
        mystery.name = QStringLiteral("معمایی");
        m_app->get<TempDb>()->genres = {drama, mystery};

        QVERIFY(m_app->openWindow());
        m_window = m_app->ui().window.get();
        m_window->resize(1280, 900);
    }

    // Each title page readies the player once, after it has shown, never while it is being made.
    void eachPageReadiesThePlayerOnceItShows()
    {
        int warmUps = 0;
        PostPlayLauncher::setPlayerWarmUp([&warmUps] { ++warmUps; });
        const auto restore = qScopeGuard([] { PostPlayLauncher::setPlayerWarmUp({}); });
        QVERIFY(openPage(entryOf(101, false)));
        QCOMPARE(warmUps, 0);
        QTRY_COMPARE_WITH_TIMEOUT(warmUps, 1, 20000);
        QVERIFY(Router::instance().push(QStringLiteral("/post-details"), QVariant::fromValue(entryOf(103, false))));
        QCOMPARE(warmUps, 1);
        QTRY_COMPARE_WITH_TIMEOUT(warmUps, 2, 20000);
    }

    // The play launch as a user goes through it: the online action holds the chosen source at once,
    // the player opens, and closing it re-reads the progress the player saved; then the primary action
    // resumes that source. Leaving the page while the player is open refreshes nothing.
    void playLaunchAndReturn()
    {
        m_app->get<TempDb>()->isLoggedIn.set(true);
        VipInfo vip;
        vip.haveVip = true;
        m_app->get<TempDb>()->vipInfo.set(vip);
        // The player's own page is not what this is about: "/player" shows a plain page here.
        routePlayerToPlaceholder();
        QVERIFY(waitOrThrow(m_videos->deleteWatchDataWithId(101)).ok());

        PostDetailsBloc *bloc = openPage(entryOf(101, false));
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("postDetailsScreen")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bloc), 20000);
        auto *launcher = find(QStringLiteral("postDetailsScreen"))->findChild<PostPlayLauncher *>();
        QVERIFY(launcher);
        QQuickItem *primary = find(QStringLiteral("primaryButton"));
        const auto primaryText = [primary] {
            return primary->findChild<QQuickItem *>()->childItems().constLast()->property("text").toString();
        };
        QCOMPARE(primaryText(), QStringLiteral("تماشای آنلاین"));

        // The chooser's own part is not what this is about: the first dubbed source is played.
        QSignalSpy opened(launcher, &PostPlayLauncher::onlinePlayOpened);
        QSignalSpy closed(launcher, &PostPlayLauncher::playerClosed);
        launcher->primaryAction(false);
        QCOMPARE(opened.size(), 1);
        auto *chooser = opened.first().first().value<PostOnlinePlayChooser *>();
        QVERIFY(chooser);
        const QString link = bloc->state().view->details->moviesDlbox->dubbed.first().link;
        waitOrThrow(chooser->openPlayer(-1, link, 0, MovieType::dubbed));
        QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/player"), 20000);
        const PlayerArgs chosen = Router::instance().top()->argument().value<PlayerArgs>();
        QCOMPARE(chosen.post.id, 101);
        QVERIFY(!chosen.autoResume);
        // Held at once, before the player has saved anything.
        QVERIFY(bloc->state().view->canContinueWatch());
        QTRY_COMPARE(primaryText(), QStringLiteral("ادامه تماشا"));

        // What the player saves while playing; closing it brings the page that row.
        WatchData saved(std::nullopt, 101, QStringLiteral("dubbed"), QStringLiteral("1080p"), QStringLiteral("1080x264"),
                        7000, 60000, -1, -1, -1, -1, 0);
        QVERIFY(waitOrThrow(m_videos->saveWatchData(saved)).ok());
        Router::instance().pop();
        QVERIFY(closed.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(bloc->state().view->continueWatchData->time, 7000, 20000);

        launcher->primaryAction(true);
        QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/player"), 20000);
        const PlayerArgs resumed = Router::instance().top()->argument().value<PlayerArgs>();
        QVERIFY(resumed.autoResume);
        QCOMPARE(resumed.type, MovieType::dubbed);
        QCOMPARE(resumed.seasonIndex, 1);
        QCOMPARE(resumed.episodeIndex, -1);

        // The page goes while the player is open: its bloc is closed and hears nothing more.
        QSignalSpy changed(bloc, &BlocBase::stateChanged);
        QPointer<PostDetailsBloc> watched(bloc);
        Router::instance().go(QStringLiteral("/main"));
        QVERIFY(closed.wait(20000));
        runQueuedEvents();
        QCOMPARE(changed.count(), 0);

        Router::instance().setRoutes(appRoutes());
        m_app->get<TempDb>()->isLoggedIn.set(false);
        m_app->get<TempDb>()->vipInfo.set(VipInfo{});
    }

    // Signed in, the heart changes the watch list and the watch-status button asks for its dialog;
    // signed out, both only ask to sign in.
    void heartAndWatchStatusFollowTheSignIn()
    {
        const auto signOut = qScopeGuard([this] {
            m_app->get<TempDb>()->isLoggedIn.set(false);
            m_app->get<TempDb>()->apiKey.clear();
        });
        m_app->get<TempDb>()->apiKey = QStringLiteral("test-token");
        m_app->get<TempDb>()->isLoggedIn.set(true);
        PostDetailsBloc *bloc = openPage(entryOf(103, false));
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("postDetailsScreen")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bloc), 20000);
        QQuickItem *row = find(QStringLiteral("heroActionRow"));
        QVERIFY(row);
        QObject *hero = row->property("hero").value<QObject *>();
        QVERIFY(hero);
        QSignalSpy statusAsked(hero, SIGNAL(watchStatusRequested()));

        const bool before = bloc->state().view->isInWatchlist();
        EffectLog effects(bloc);
        QVERIFY(QMetaObject::invokeMethod(row, "toggleWatchlist"));
        QTRY_COMPARE_WITH_TIMEOUT(bloc->state().view->isInWatchlist(), !before, 20000);
        QVERIFY(effects.all().isEmpty());
        QVERIFY(QMetaObject::invokeMethod(row, "openWatchStatus"));
        QCOMPARE(statusAsked.count(), 1);

        m_app->get<TempDb>()->isLoggedIn.set(false);
        QTRY_VERIFY(!find(QStringLiteral("heroActionRow"))->property("signedIn").toBool());
        QVERIFY(QMetaObject::invokeMethod(row, "openWatchStatus"));
        QCOMPARE(statusAsked.count(), 1);
        QVERIFY(QMetaObject::invokeMethod(row, "toggleWatchlist"));
        QVERIFY(!bloc->state().view->isWatchlistLoading);
        QCOMPARE(bloc->state().view->isInWatchlist(), !before);
    }

    // Saving the poster writes the picture's bytes; a failed download writes nothing and says so.
    void posterSaveWritesOrFails()
    {
        const Post entry = entryOf(101, false);
        QTemporaryDir dir;
        const QString saved = dir.filePath(PostDetailsFormat::posterFileName(entry.title, entry.thumbnail));
        QVERIFY(waitOrThrow(PostDetailsFormat::downloadTo(entry.thumbnail, saved)));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("\x89PNG"));

        const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
        QUrl gone(entry.thumbnail);
        gone.setPath(QStringLiteral("/media/none/x.jpg"));
        QVERIFY(!waitOrThrow(PostDetailsFormat::downloadTo(gone.toString(), missing)));
        QVERIFY(!QFile::exists(missing));
    }

    // A title whose record fails to load says so with a retry, instead of showing defaults (no
    // summary, no votes, "no similar titles") with the actions enabled: whether the service refused
    // or answered success without "result". Comments that fail say so with a retry too; comments
    // answered without "result" are a title without comments.
    void failuresAreToldWithRetry_data()
    {
        QTest::addColumn<QJsonObject>("details");
        QTest::addColumn<QJsonObject>("comments");
        QTest::addColumn<QString>("detailsTold");
        QTest::addColumn<bool>("commentsFail"); // told in the HTTP client's own words
        QTest::newRow("refused") << QJsonObject{{QStringLiteral("json"),
                                                 QJsonObject{{QStringLiteral("status"), false},
                                                             {QStringLiteral("message"), QStringLiteral("خطای سرور")}}}}
                                 << QJsonObject{{QStringLiteral("status"), 500}, {QStringLiteral("times"), -1}}
                                 << QStringLiteral("خطای سرور") << true;
        const QJsonObject null{{QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), true},
                                                                    {QStringLiteral("message"), QString()},
                                                                    {QStringLiteral("result"), QJsonValue()}}}};
        QTest::newRow("result null") << null << null << QStringLiteral("خطایی رخ داده است") << false;
        const QJsonObject absent{{QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), true}}}};
        QTest::newRow("result absent") << absent << absent << QStringLiteral("خطایی رخ داده است") << false;
    }

    void failuresAreToldWithRetry()
    {
        QFETCH(QJsonObject, details);
        QFETCH(QJsonObject, comments);
        QFETCH(QString, detailsTold);
        QFETCH(bool, commentsFail);
        m_app->beforeEach();
        m_service->failNext(QStringLiteral("getPostDetails"), details);
        m_service->failNext(QStringLiteral("getComments"), comments);
        PostDetailsBloc *bloc = openPage(entryOf(103, false));
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bloc), 20000);
        QTRY_VERIFY(find(QStringLiteral("detailsFailure")) && find(QStringLiteral("detailsFailure"))->isVisible());
        QVERIFY(!find(QStringLiteral("noSummary"))->isVisible());
        QVERIFY(!find(QStringLiteral("heroLikeRow"))->isVisible());
        QVERIFY(!find(QStringLiteral("heroActionRow"))->isEnabled());
        // A title that did not come cannot say it has no similar titles.
        QVERIFY(find(QStringLiteral("relatedSection"))->isVisible());
        QVERIFY(!find(QStringLiteral("noRelated"))->isVisible());
        // Each failure names its reason and offers "تلاش مجدد".
        const auto toldWithRetry = [&](QQuickItem *failure, const QString &told) {
            QQuickItem *message = findItem(failure, QStringLiteral("collectionErrorMessage"));
            QQuickItem *retry = findItem(failure, QStringLiteral("collectionRetry"));
            if (!message || !retry || !retry->isVisible())
                return false;
            const QString reason = message->property("text").toString().section(QLatin1Char('\n'), 1);
            return (told.isEmpty() ? !reason.trimmed().isEmpty() : reason == told)
                && retry->property("label").toString() == QStringLiteral("تلاش مجدد");
        };
        QVERIFY(toldWithRetry(find(QStringLiteral("detailsFailure")), detailsTold));
        QQuickItem *commentsError = find(QStringLiteral("commentsError"));
        QVERIFY(commentsError);
        QQuickItem *noComments = find(QStringLiteral("noComments"));
        if (commentsFail) {
            QVERIFY(commentsError->isVisible());
            QVERIFY(toldWithRetry(commentsError, QString()));
            QVERIFY(!noComments->isVisible());
        } else {
            QVERIFY(!commentsError->isVisible());
            QVERIFY(noComments->isVisible());
            QCOMPARE(noComments->property("text").toString(), QStringLiteral("هنوز نظری ثبت نشده است"));
        }
        runQueuedEvents();
        if (QByteArray(QTest::currentDataTag()) == "refused")
            QVERIFY(m_window->grabWindow().save(screenshotPath(QStringLiteral("post_details_failed.png"))));

        m_service->reset();
        QQuickItem *detailsRetry = findItem(find(QStringLiteral("detailsFailure")), QStringLiteral("collectionRetry"));
        QVERIFY(detailsRetry);
        QVERIFY(QMetaObject::invokeMethod(detailsRetry, "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(bloc->state().view->details, 20000);
        QTRY_VERIFY(!find(QStringLiteral("detailsFailure"))->isVisible());
        QVERIFY(find(QStringLiteral("heroActionRow"))->isEnabled());
        QVERIFY(find(QStringLiteral("heroLikeRow"))->isVisible());
        // The title that came tells its similar titles, or that it has none.
        const bool related = !bloc->state().view->details->relatedPosts.isEmpty();
        QTRY_COMPARE(find(QStringLiteral("relatedList"))->isVisible(), related);
        QCOMPARE(find(QStringLiteral("noRelated"))->isVisible(), !related);

        if (!commentsFail)
            return;
        QVERIFY(QMetaObject::invokeMethod(findItem(commentsError, QStringLiteral("collectionRetry")), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(!bloc->state().view->isCommentsLoading && !bloc->state().view->commentsError, 20000);
        QTRY_VERIFY(!find(QStringLiteral("commentsError"))->isVisible());
    }

    // The poster's menu opens towards the line's end (left of the pointer), right to left, and runs
    // from the keyboard; "ذخیره تصویر" opens the save dialog in the pictures folder with the title's
    // file name, built from the local path, and every text of the dialog (an earlier poster's row
    // among them) reads on its dark ground.
    void posterMenuAndSaveDialog()
    {
        m_app->beforeEach();
        PostDetailsBloc *bloc = openPage(entryOf(101, false));
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bloc), 20000);
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        const QString earlierName
            = QStringLiteral("earlier poster.") + PostDetailsFormat::posterFileExtension(bloc->state().view->posterUrl());
        QFile earlier(pictures + QLatin1Char('/') + earlierName);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        const auto removeEarlier = qScopeGuard([&] { earlier.remove(); });
        QQuickItem *hero = find(QStringLiteral("postDetailsHero"));
        QQuickItem *poster = find(QStringLiteral("heroPoster"));
        QVERIFY(hero && poster);
        QVariant opened;
        QVERIFY(QMetaObject::invokeMethod(hero, "openPosterMenu", Q_RETURN_ARG(QVariant, opened),
                                          Q_ARG(QVariant, 200.0), Q_ARG(QVariant, 100.0)));
        QVERIFY(opened.toBool());
        QObject *menu = poster->findChild<QObject *>(QStringLiteral("posterMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QQuickItem *row = find(QStringLiteral("posterMenuRow"));
        QVERIFY(row);
        const QPointF pointer = poster->mapToScene(QPointF(200, 100));
        QVERIFY(AppWindow::sceneRect(row).right() <= pointer.x() + 1);
        QVERIFY(AppWindow::sceneRect(row).left() < pointer.x() - 100);
        runQueuedEvents();
        QVERIFY(m_window->grabWindow().save(screenshotPath(QStringLiteral("post_details_poster_menu.png"))));

        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(!menu->property("opened").toBool());
        QObject *dialog = poster->findChild<QObject *>(QStringLiteral("posterSaveDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        const QString name = PostDetailsFormat::posterFileName(bloc->state().view->mainTitle(), bloc->state().view->posterUrl());
        QCOMPARE(dialog->property("selectedFile").toUrl().toLocalFile(), pictures + QLatin1Char('/') + name);
        QCOMPARE(dialog->property("currentFolder").toUrl().toLocalFile(), pictures);
        QQuickItem *popupItem = nullptr;
        for (QObject *child : m_window->children()) {
            if (child->inherits("QQuickFileDialogImpl"))
                popupItem = child->property("contentItem").value<QQuickItem *>()->parentItem();
        }
        QVERIFY(popupItem);
        QQuickItem *list = findItem(popupItem, QStringLiteral("fileDialogListView"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        runQueuedEvents();
        const QImage shot = m_window->grabWindow();
        QVERIFY(shot.save(screenshotPath(QStringLiteral("post_details_save_dialog.png"))));
        const QList<TextOnGround> texts = textsOnGrounds(popupItem, shot);
        QVERIFY(hasText(texts, earlierName));
        QVERIFY(hasText(texts, name));
        QVERIFY2(illegibleText(texts).isEmpty(), qPrintable(illegibleText(texts)));
        QVERIFY2(textOnLightGround(texts).isEmpty(), qPrintable(textOnLightGround(texts)));
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // A "#" or "?" in the name stays in the name.
        const QUrl target = PostDetailsFormat::posterSaveTarget(QStringLiteral("A#B?.jpg"));
        QCOMPARE(target.toLocalFile(), pictures + QStringLiteral("/A#B?.jpg"));
        QCOMPARE(target.fileName(), QStringLiteral("A#B?.jpg"));
    }

    // The service's texts break inside a word that does not fit a line, instead of running past the
    // window's edge.
    void longWordsWrap()
    {
        QQmlEngine *engine = m_app->ui().host->engine();
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport Zelmora.screen.post_details\nItem { width: 500; "
                          "ExpandableSummary { objectName: 'summary'; width: 500; summary: 'x'.repeat(5000) }\n"
                          "Column { width: 300; ChooserMetaLine { objectName: 'meta'; label: 'انکدر'; value: 'y'.repeat(400) } } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *summary = object->findChild<QQuickItem *>(QStringLiteral("summaryText"));
        QVERIFY(summary);
        QVERIFY2(summary->property("contentWidth").toReal() <= 501, "the long word stays within the summary");
        QVERIFY(summary->property("truncated").toBool());
        auto *meta = object->findChild<QQuickItem *>(QStringLiteral("meta"));
        QVERIFY(meta);
        QVERIFY(meta->property("contentWidth").toReal() <= 301);
    }

    // The summary's "ادامه" toggle is a stop of Tab, named for assistive technology, and Enter or Space
    // opens and closes the summary as a tap does.
    void summaryToggleByKeyboard()
    {
        QQmlEngine *engine = m_app->ui().host->engine();
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport Zelmora.core.widgets\nimport Zelmora.screen.post_details\n"
                          "Column { width: 500; z: 100\n"
                          "FocusableButton { objectName: 'before'; width: 20; height: 20 }\n"
                          "ExpandableSummary { objectName: 'summary'; width: 500; summary: 'واژه '.repeat(400) } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *column = qobject_cast<QQuickItem *>(object.get());
        column->setParentItem(m_window->contentItem());
        auto *summary = column->findChild<QQuickItem *>(QStringLiteral("summary"));
        auto *toggle = column->findChild<QQuickItem *>(QStringLiteral("summaryToggle"));
        QVERIFY(summary && toggle);
        QTRY_VERIFY(toggle->isVisible());
        column->findChild<QQuickItem *>(QStringLiteral("before"))->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(m_window->activeFocusItem(), toggle);
        QAccessible::setActive(true);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("ادامه"));
        QVERIFY(ringShown(toggle));
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(summary->property("expanded").toBool());
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("کمتر"));
        QTest::keyClick(m_window, Qt::Key_Space);
        QVERIFY(!summary->property("expanded").toBool());
    }

    // What the page opened over the window goes when the page is left while it is open (a link from
    // outside, the sign-in running out): nothing of it stays over the next page.
    void popupsGoWithTheirPage_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("popup");
        QTest::newRow("watch status") << QStringLiteral("openWatchStatus") << QStringLiteral("watchStatusDialog");
        QTest::newRow("online play") << QStringLiteral("openOnlinePlay") << QStringLiteral("postOnlinePlayOverlay");
        QTest::newRow("download") << QStringLiteral("openDownload") << QStringLiteral("postDownloadOverlay");
        QTest::newRow("report") << QString() << QStringLiteral("reportDialog");
    }
    void popupsGoWithTheirPage()
    {
        QFETCH(QString, open);
        QFETCH(QString, popup);
        const auto signOut = qScopeGuard([this] {
            m_app->get<TempDb>()->isLoggedIn.set(false);
            m_app->get<TempDb>()->apiKey.clear();
        });
        m_app->get<TempDb>()->apiKey = QStringLiteral("test-token");
        m_app->get<TempDb>()->isLoggedIn.set(true);
        PostDetailsBloc *bloc = openPage(entryOf(104, true));
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bloc), 20000);
        QObject *screen = find(QStringLiteral("postDetailsScreen"));
        auto *launcher = screen->findChild<PostPlayLauncher *>();
        QVERIFY(launcher);
        const auto shown = [&] {
            const QList<QObject *> found = m_window->findChildren<QObject *>(popup);
            return std::any_of(found.begin(), found.end(), [](QObject *o) { return o->property("opened").toBool(); });
        };
        // The report is asked for by the page itself, the rest through its play launcher.
        if (open.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(screen, "reportRequested", Q_ARG(int, 104)));
        else
            QVERIFY(QMetaObject::invokeMethod(launcher, open.toLatin1().constData()));
        QTRY_VERIFY(shown());

        Router::instance().go(QStringLiteral("/main"));
        QTRY_VERIFY(!shown());
    }

    // The chips name the title's genres the catalogue knows, in the title's order; one opens the
    // titles of its genre.
    void genreChipsOpenTheirGenre()
    {
        PostDetailsBloc *bloc = openPage(entryOf(101, false));
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bloc), 20000);
        QList<QQuickItem *> chips;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("genreChip") && item->isVisible())
                chips.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        QTRY_VERIFY_WITH_TIMEOUT((chips.clear(), collect(m_window->contentItem()), chips.size() == 2), 20000);
        QCOMPARE(chips[0]->property("accessibleName").toString(), QString::fromUtf8("درام"));
        QCOMPARE(chips[1]->property("accessibleName").toString(), QString::fromUtf8("معمایی"));

        QVERIFY(clickCentre(chips[1]));
        QTRY_COMPARE_WITH_TIMEOUT(Router::instance().top()->path(), RoutePath::kTaxonomyPosts, 20000);
        const auto args = Router::instance().top()->argument().value<RouteExtras::TaxonomyPostsArgs>();
        QCOMPARE(args.taxonomy, QStringLiteral("genres"));
        QCOMPARE(args.id, 3);
        QCOMPARE(args.title, QString::fromUtf8("معمایی"));
    }

    void cleanupTestCase() { m_app.reset(); }

    // Film and series, each drawn right to left with its artwork: the poster at the right, the
    // texts to its left; a film has no episode list, a series has one.
    void pageOfFilmAndSeries_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("series");
        QTest::addColumn<QString>("subTitle");
        QTest::newRow("film") << 101 << false << QStringLiteral("سایه‌های کویر نمک");
        QTest::newRow("series") << 104 << true << QStringLiteral("خانه‌ی کنار خزر");
    }
    void pageOfFilmAndSeries()
    {
        QFETCH(int, id);
        QFETCH(bool, series);
        QFETCH(QString, subTitle);
        const Post entry = entryOf(id, series);
        QCOMPARE(entry.id, id);
        QVERIFY(entry.thumbnail.startsWith(QLatin1String("http://127.0.0.1:")));

        PostDetailsBloc *bloc = openPage(entry);
        QVERIFY(bloc);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("postDetailsScreen")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bloc), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(m_window->contentItem()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("posterPicture"))->property("ready").toBool(), 20000);

        QQuickItem *poster = find(QStringLiteral("heroPoster"));
        QQuickItem *title = find(QStringLiteral("mainTitle"));
        QVERIFY(poster && title);
        QVERIFY(AppWindow::sceneRect(poster).left() > AppWindow::sceneRect(title).right());
        QCOMPARE(find(QStringLiteral("subTitle"))->property("text").toString(), subTitle);
        QCOMPARE(find(QStringLiteral("episodesButton"))->isVisible(), series);
        QCOMPARE(find(QStringLiteral("primaryButton"))->isVisible(), true);
        QVERIFY(find(QStringLiteral("heroBackground"))->property("status").toInt() == 1); // Ready

        runQueuedEvents();
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        const QString path = screenshotPath(series ? QStringLiteral("post_details_series.png")
                                                   : QStringLiteral("post_details_film.png"));
        QVERIFY(image.save(path));
        qInfo("screenshot: %s", qPrintable(path));

        // Below the hero: the cast and the related titles.
        QQuickItem *scroller = find(QStringLiteral("postDetailsScroller"));
        const qreal bottom = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", bottom);
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(m_window->contentItem()), 20000);
        QVERIFY(find(QStringLiteral("castList"))->isVisible());
        QVERIFY(find(QStringLiteral("relatedList"))->isVisible());
        runQueuedEvents();
        const QString lower = screenshotPath(series ? QStringLiteral("post_details_series_lower.png")
                                                    : QStringLiteral("post_details_film_lower.png"));
        QVERIFY(m_window->grabWindow().save(lower));
    }
};

QTEST_MAIN(TestPostDetailsScreen)
#include "tst_post_details_screen.moc"
