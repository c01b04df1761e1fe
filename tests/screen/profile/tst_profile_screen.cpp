// The account page in the main layout against the fake service: each tab as it shows (screenshots),
// and what its controls send.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/download_repository.h"
#include "repository/user_repository.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "support/confirm_look.h"
#include "support/items.h"
#include "support/legibility.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "utils/bidi_text.h"
#include "support/utf8.h"
#include "support/wait.h"
#include "screen/home/home_routes.h"
#include "screen/profile/profile_routes.h"
#include "screen/watch_status/watch_status_routes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Drives the profile screen of one TestApp that every test function shares. initTestCase builds
// the app once, and init resets it and seeds a signed-in account before each function. Each test
// then routes to the profile page and acts on items found by objectName. It checks what the fake
// service recorded, what the bloc state holds, or what the repositories now return. Grabs are
// taken at chosen moments as screenshots.
class TestProfileScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Set from m_app in initTestCase and points into it, so it is used only while m_app is alive;
    // cleanupTestCase drops m_app last.
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    // Kept across test functions so playback settings can be read back and restored without
    // fetching the repository each time.
    std::shared_ptr<AppRepository> m_appRepository;
    // The download engine, initialised once in initTestCase; tests read maxConcurrent and the
    // downloads folder from it and write the starting values back after changing them.
    std::shared_ptr<DownloadRepository> m_engine;
    // Holds the avatar picture and the chosen downloads folder for the whole run; QTemporaryDir
    // removes it when the test object goes.
    QTemporaryDir m_files;

    // Looks the item up by objectName whether or not it is visible; used for profilePage, whose
    // scroll position tests set directly.
    QQuickItem *find(const QString &name) const { return m_ui->find(name); }
    QQuickItem *shown(const QString &name) const { return m_ui->shown(name); }
    // Keeps only the items that AppWindow::onScreen accepts, in findAll's order, so counts such as
    // the six stat cards or three device rows leave out hidden copies and tests can index into the
    // result.
    QList<QQuickItem *> shownAll(const QString &name) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : m_ui->findAll(name)) {
            if (AppWindow::onScreen(item))
                out << item;
        }
        return out;
    }
    // Scrolls the page so that the item stands in view.
    void reveal(QQuickItem *item)
    {
        // The page is a scrolling view; its contentItem holds everything that scrolls with it.
        QQuickItem *page = find(u"profilePage"_s);
        auto *content = page->property("contentItem").value<QQuickItem *>();
        // Items outside the page's content, such as dialogs drawn over the window, are left where
        // they are; scrolling would not move them.
        if (!content || !content->isAncestorOf(item))
            return;
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        // The largest valid scroll offset, never below 0 even when the content is shorter than the
        // page.
        const qreal most = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
        // Puts the item 120 px below the page's top where possible. Example: item at y 900,
        // contentHeight 2000, page height 800 gives most 1200 and contentY clamp(780, 0, 1200) =
        // 780; an item at y 50 clamps to 0.
        page->setProperty("contentY", std::clamp<qreal>(y - 120, 0, most));
    }
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        reveal(item);
        // Mapped to the scene only after reveal, because scrolling moves the item and an earlier
        // centre would miss it.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    ProfileBloc *bloc() const
    {
        // The bloc comes from the top route; it is null when no page is open or the top page is
        // not the profile, so QTRY conditions keep waiting instead of dereferencing.
        RoutePage *page = Router::instance().top();
        return page ? qobject_cast<ProfileBloc *>(page->bloc()) : nullptr;
    }
    QQuickItem *screen() const { return find(u"profileScreen"_s); }
    QString snackbar() const
    {
        // An empty string when no snackbar is visible, so waits compare against it safely.
        QQuickItem *bar = m_ui->shown(u"snackbarMessage"_s);
        return bar ? bar->property("text").toString() : QString();
    }
    QStringList paths() const
    {
        // The request paths the fake service recorded; used to prove a declined question sent
        // nothing.
        return m_service->pathsAsked({});
    }

    // The page freshly opened and loaded.
    void openPage()
    {
        // Going to the main route first means the profile route builds a new page and bloc, not a
        // leftover one.
        Router::instance().go(RoutePath::kMain);
        Router::instance().go(RoutePath::kProfile);
        QTRY_VERIFY(screen() && bloc());
        // The device list loads apart from the summary, and the settings tab counts its rows, so
        // both must be finished; the long timeout covers slow loads.
        QTRY_VERIFY_WITH_TIMEOUT(bloc()->state().isLoaded() && !bloc()->state().isDevicesLoading, 10000);
    }
    void openTab(int index)
    {
        const auto tabs = shownAll(u"profileTab"_s);
        // The tabs are, by index, overview 0, edit 1, settings 2, playback 3 and TV 4; exactly
        // five must be visible or the index would pick the wrong one.
        QCOMPARE(tabs.size(), 5);
        click(tabs.at(index));
        // Waits until the screen's own tab property follows the click, so later lookups see the
        // new tab.
        QTRY_COMPARE(screen()->property("tab").toInt(), index);
    }
    // Whether the keyboard focus is on the named item or inside it.
    bool focusIn(const QString &name) const
    {
        // Walks from the focused item up its parents; with nothing focused the loop never runs and
        // the result is false.
        for (QQuickItem *item = m_ui->window->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName() == name)
                return true;
        }
        return false;
    }
    void tabUntil(const QString &name)
    {
        // At most 80 presses, checking before each, so a broken focus chain fails the test with
        // the name instead of looping forever.
        for (int i = 0; i < 80 && !focusIn(name); ++i)
            QTest::keyClick(m_ui->window.get(), Qt::Key_Tab);
        QVERIFY2(focusIn(name), qPrintable(name));
    }
    void waitForSnackbar(const QString &text)
    {
        // Ten seconds, because some snackbars follow a request that the fake service answers
        // later.
        QTRY_COMPARE_WITH_TIMEOUT(snackbar(), text, 10000);
    }

    // Types ASCII text key by key into the focused item.
    void keyClicks(const QString &text)
    {
        // QTest::keyClick takes a char here, and QChar::toLatin1 gives 0 for characters outside
        // Latin-1, so only plain text can be typed this way.
        for (const QChar c : text)
            QTest::keyClick(m_ui->window.get(), c.toLatin1());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One app serves every test; it must report ready before any pointer or repository is
        // taken from it.
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_appRepository = m_app->get<AppRepository>();
        m_engine = m_app->get<DownloadRepository>();
        // The engine's init is awaited before any test reads its limits or folder.
        QVERIFY(waitOrThrow(m_engine->init()));
    }

    void init()
    {
        // beforeEach runs first so the seeded account below is not wiped by the reset.
        m_app->beforeEach();
        // A token, the logged-in flag and the username make the page treat the user as signed in;
        // isLoggedIn is what the sign-out tests later check.
        m_app->get<TempDb>()->apiKey = u"demo-token"_s;
        m_app->get<TempDb>()->isLoggedIn.set(true);
        m_app->get<TempDb>()->username.set(u"sara_m"_s);
        auto &prefs = *m_app->get<SharedPreferenceHelper>();
        // Each write is awaited so the page reads these values when it opens. editTab expects the
        // first name, city and description, and the stored last name is what the hero name is
        // built from.
        waitOrThrow(prefs.setUsername(u"sara_m"_s));
        waitOrThrow(prefs.setEmail(u"sara@example.com"_s));
        waitOrThrow(prefs.setFirstName(u("سارا")));
        waitOrThrow(prefs.setLastName(u("محمدی")));
        waitOrThrow(prefs.setNickname(u("سارا")));
        waitOrThrow(prefs.setPhone(u"09120000000"_s));
        waitOrThrow(prefs.setCity(u("شیراز")));
        waitOrThrow(prefs.setDescription(u("عاشق فیلم‌های کلاسیک")));
    }

    void cleanupTestCase()
    {
        // Leaves the profile route before teardown so no page or bloc outlives the app.
        Router::instance().go(RoutePath::kMain);
        // The test's share of the engine is dropped before the app that provides it.
        m_engine.reset();
        m_app.reset();
    }

    void placeholdersWhileTheSummaryLoads()
    {
        // Holds the next dashboard request under the tag "summary" so the page stays in its
        // loading state until release.
        m_service->holdNext(u"user_dashboard"_s, u"summary"_s);
        Router::instance().go(RoutePath::kMain);
        Router::instance().go(RoutePath::kProfile);
        QTRY_VERIFY(screen() && bloc() && bloc()->state().isLoaded());
        QTRY_COMPARE(shownAll(u"counterShimmer"_s).size(), 6);
        QVERIFY(shown(u"heroShimmer"_s) && shown(u"vipShimmer"_s));
        // Sign-out is not offered while the summary is still loading.
        QVERIFY(!shown(u"heroLogout"_s));
        m_ui->grab(u"profile_loading.png"_s);
        // Letting the held request finish must turn the placeholders into six cards.
        m_service->release(u"summary"_s);
        QTRY_COMPARE(shownAll(u"statCard"_s).size(), 6);
    }

    void overviewTab()
    {
        openPage();
        QTRY_COMPARE(shownAll(u"statCard"_s).size(), 6);
        const auto numbers = shownAll(u"statNumber"_s);
        const auto labels = shownAll(u"statLabel"_s);
        // The first label and number, and the fourth label, come from the fake service's default
        // summary.
        QCOMPARE(labels.first()->property("text").toString(), u("دیدمش رفت"));
        QCOMPARE(numbers.first()->property("text").toString(), u"31"_s);
        QCOMPARE(labels.at(3)->property("text").toString(), u("علاقه\u200cمندی\u200cها"));
        // Right to left: the first counter stands at the right.
        const auto cards = shownAll(u"statCard"_s);
        QVERIFY(AppWindow::sceneRect(cards.at(0)).x() > AppWindow::sceneRect(cards.at(1)).x());
        // 80.5 % used: 20 left (19.5, halves upward); 2073600 s = 24 days.
        // Numbers are left-to-right runs inside the Persian lines.
        QCOMPARE(shown(u"vipPercent"_s)->property("text").toString(), BidiText::isolated(u"\u066A20"_s));
        // Three countdown cells, minutes at index 0 and days at index 2. Since 2073600 is exactly
        // 24 × 86400, the minutes read 00.
        const auto countdown = shownAll(u"countdownValue"_s);
        QCOMPARE(countdown.size(), 3);
        QCOMPARE(countdown.at(0)->property("text").toString(), BidiText::isolated(u"00"_s)); // minutes
        QCOMPARE(countdown.at(2)->property("text").toString(), BidiText::isolated(u"24"_s)); // days
        // Each number is isolated separately so the Persian sentence around them keeps its
        // right-to-left order.
        QCOMPARE(shown(u"vipDevices"_s)->property("text").toString(),
                 BidiText::isolated(u"2"_s) + u(" از ") + BidiText::isolated(u"4"_s) + u(" دستگاه فعال"));
        // Days stand leftmost.
        QVERIFY(AppWindow::sceneRect(countdown.at(2)).x() < AppWindow::sceneRect(countdown.at(0)).x());
        QCOMPARE(shown(u"heroVipPill"_s)->property("text").toString(), u("اشتراک حرفه\u200cای فعال"));
        QCOMPARE(shown(u"heroName"_s)->property("text").toString(), u("سارا محمدی"));
        QCOMPARE(shown(u"domainText"_s)->property("text").toString(), u"sara.zelmora.example"_s);
        // The watching cards arrive after the page opens, hence the wait; at most four are shown.
        QTRY_VERIFY(!shownAll(u"watchingCard"_s).isEmpty());
        QVERIFY(shownAll(u"watchingCard"_s).size() <= 4);
        m_ui->grab(u"profile_overview.png"_s);
        QQuickItem *page = find(u"profilePage"_s);
        // Scrolls to the very bottom for the second screenshot, then back to 0 so the click below
        // finds the top cards.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        m_ui->grab(u"profile_overview_bottom.png"_s);
        page->setProperty("contentY", 0);

        // A counter opens its shelf: the first, "watched", is shelf 2.
        click(shownAll(u"statCard"_s).at(0));
        QTRY_COMPARE(Router::instance().path(), RoutePath::kWatchStatusPosts);
        QCOMPARE(Router::instance().top()->argument(), QVariant(2));
        // Pops the shelf so the next test starts from the profile route, not the watch-status one.
        Router::instance().pop();
    }

    void editTab()
    {
        openPage();
        openTab(1);
        QTRY_VERIFY(shown(u"profileEditTab"_s));
        QCOMPARE(shown(u"fieldFirstName"_s)->property("text").toString(), u("سارا"));
        QCOMPARE(shown(u"fieldDescription"_s)->property("text").toString(), u("عاشق فیلم‌های کلاسیک"));
        m_ui->grab(u"profile_edit.png"_s);

        // Cancel puts the stored values back.
        shown(u"fieldCity"_s)->setProperty("text", u"  "_s);
        click(shown(u"editCancel"_s));
        QCOMPARE(shown(u"fieldCity"_s)->property("text").toString(), u("شیراز"));

        // Save sends the seven values trimmed.
        shown(u"fieldFirstName"_s)->setProperty("text", u(" نیلوفر "));
        shown(u"fieldEmail"_s)->setProperty("text", QString());
        // Cleared so the count of update_profile forms is only this save.
        m_service->clearRequests();
        click(shown(u"editSave"_s));
        waitForSnackbar(ProfileBloc::profileSavedText());
        const QStringList forms = FakeService::sentForms(m_service->requests(), u"/api/user/update_profile"_s);
        QCOMPARE(forms.size(), 1);
        // Only the start of the form is compared; the fields after city are not pinned here.
        QVERIFY2(forms.first().startsWith(u("first_name=نیلوفر&last_name=محمدی&nickname=سارا&email=&city=شیراز")),
                 qPrintable(forms.first()));
        // The hero name joins the new first name with the stored last name.
        QCOMPARE(shown(u"heroName"_s)->property("text").toString(), u("نیلوفر محمدی"));

        // A chosen picture shows at once, then the uploaded address takes its place.
        const QString picture = m_files.filePath(u"me.jpg"_s);
        // A real image file on disk, because avatarChosen takes a path.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(0xE0, 0x60, 0x30));
        QVERIFY(image.save(picture));
        // The upload is held so the preview and the busy state can be checked before the server's
        // answer arrives.
        m_service->holdNext(u"user_update_avatar"_s, u"upload"_s);
        // Calls the tab's handler directly, skipping the file dialog.
        QMetaObject::invokeMethod(shown(u"profileEditTab"_s), "avatarChosen", Q_ARG(QVariant, picture));
        // The preview path is set at once, before any reply.
        QCOMPARE(shown(u"profileEditTab"_s)->property("previewPath").toString(), picture);
        QTRY_VERIFY(bloc()->state().isBusy());
        m_service->release(u"upload"_s);
        waitForSnackbar(ProfileBloc::avatarUpdatedText());
        // After the upload the preview is cleared and the dashboard's avatar takes over; its
        // address ends with the file's name.
        QCOMPARE(shown(u"profileEditTab"_s)->property("previewPath").toString(), QString());
        QVERIFY(bloc()->state().dashboard->avatar.endsWith(u"-me.jpg"_s));
        QQuickItem *avatar = shown(u"editAvatar"_s);
        // Waits for the picture to finish loading so the screenshot shows it.
        QTRY_VERIFY(avatar->findChild<QQuickItem *>(u"avatarPicture"_s)->property("ready").toBool());
        m_ui->grab(u"profile_edit_avatar.png"_s);
    }

    // The circle opens the avatar's file dialog; on a folder holding "avatar.png" (and a text file the
    // filter leaves out) the picture's row, the path, the filter and the buttons all read on the
    // dialog's dark ground, and the one type group is named in Persian with its six patterns, all shown.
    void avatarDialogReadable()
    {
        openPage();
        openTab(1);
        QQuickItem *tab = nullptr;
        QTRY_VERIFY((tab = shown(u"profileEditTab"_s)));
        auto *dialog = tab->findChild<QObject *>(u"avatarDialog"_s);
        QVERIFY(dialog);
        QTemporaryDir folder;
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(folder.filePath(u"avatar.png"_s)));
        QFile notes(folder.filePath(u"notes.txt"_s));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        // The folder is set before the dialog opens so its list shows the two prepared files.
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));

        click(shown(u"editAvatar"_s));
        QTRY_VERIFY(dialog->property("visible").toBool());
        const QObject *filter = dialog->property("selectedNameFilter").value<QObject *>();
        QVERIFY(filter);
        const QString name = filter->property("name").toString();
        // The group name must contain the Persian word and no Latin letter at all.
        QVERIFY2(name.contains(u("تصاویر")) && !name.contains(QRegularExpression(u"[A-Za-z]"_s)), qPrintable(name));
        QCOMPARE(filter->property("globs").toStringList(),
                 (QStringList{u"*.jpg"_s, u"*.jpeg"_s, u"*.png"_s, u"*.gif"_s, u"*.webp"_s, u"*.bmp"_s}));

        QQuickItem *popupItem = nullptr;
        // The dialog's popup is found by class among the window's children. The parent of its
        // content item is taken so the frame is measured too; if several match, the last one wins.
        for (QObject *child : m_ui->window->children()) {
            if (child->inherits("QQuickFileDialogImpl"))
                popupItem = child->property("contentItem").value<QQuickItem *>()->parentItem();
        }
        QVERIFY(popupItem);
        QQuickItem *list = findItem(popupItem, u"fileDialogListView"_s);
        QVERIFY(list);
        // One entry, because the image filter leaves notes.txt out.
        QTRY_COMPARE(list->property("count").toInt(), 1);
        // Texts are read against the grabbed image, so legibility is judged on what was actually
        // drawn.
        const QList<TextOnGround> texts = textsOnGrounds(popupItem, m_ui->grab(u"profile_avatar_dialog.png"_s));
        QVERIFY(hasText(texts, u"avatar.png"_s));
        QVERIFY(std::any_of(texts.cbegin(), texts.cend(),
                            [](const TextOnGround &text) { return text.text.startsWith(u("تصاویر")); }));
        QVERIFY2(illegibleText(texts).isEmpty(), qPrintable(illegibleText(texts)));
        QVERIFY2(textOnLightGround(texts).isEmpty(), qPrintable(textOnLightGround(texts)));
        // The filter shows whole: its name and all six patterns.
        QVERIFY2(cutText(texts).isEmpty(), qPrintable(cutText(texts)));

        // Closed by reject so nothing is chosen and no later test finds it open.
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    // The edit card reads from the right like every other card: its title, the avatar and its hint
    // start at the card's right edge; the e-mail and mobile fields take a click and run left to right.
    void editCardReadsFromTheRight()
    {
        openPage();
        openTab(1);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = shown(u"profileEditTab"_s)));
        // Positions are compared in scene coordinates, and 24 is the card's inner margin.
        const QRectF cardRect = AppWindow::sceneRect(card);
        QQuickItem *title = shown(u"editTitle"_s);
        QVERIFY(title);
        // The title's text ends at the right edge, less the card's margin.
        QVERIFY2(qAbs(AppWindow::sceneRect(title).right() - (cardRect.right() - 24)) < 1,
                 qPrintable(QString::number(cardRect.right() - AppWindow::sceneRect(title).right())));
        QCOMPARE(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        const QRectF avatar = AppWindow::sceneRect(shown(u"editAvatar"_s));
        QVERIFY2(qAbs(avatar.right() - (cardRect.right() - 24)) < 1, qPrintable(QString::number(cardRect.right() - avatar.right())));
        // The hint lies wholly to the left of the avatar, since the row runs from the right.
        QVERIFY(AppWindow::sceneRect(shown(u"editHint"_s)).right() < avatar.left());
        // The save button's right edge reaches within 25 px of the card's edge.
        QVERIFY(AppWindow::sceneRect(shown(u"editSave"_s)).right() > cardRect.right() - 25);

        // Both fields must take focus from a click and accept typed Latin text left to right.
        for (const QString &name : {u"fieldEmail"_s, u"fieldPhone"_s}) {
            QQuickItem *field = shown(name);
            QQuickItem *input = field->findChild<QQuickItem *>(u"fieldInput"_s);
            // A real input of usable width must exist inside the field wrapper.
            QVERIFY(input && input->width() > 100);
            input->setProperty("text", QString());
            click(input);
            QTRY_VERIFY(input->hasActiveFocus());
            keyClicks(u"a1@b.cd"_s);
            QCOMPARE(input->property("text").toString(), u"a1@b.cd"_s);
            QRectF first;
            // positionToRectangle(0) is the cursor rectangle before the first character; mapped to
            // the scene, it shows where the text begins.
            QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
            // Left to right: the text starts at the box's left edge.
            QVERIFY(input->mapToScene(first.topLeft()).x() < AppWindow::sceneRect(input).left() + 24);
        }
        m_ui->grab(u"profile_edit_layout.png"_s);
    }

    // A summary that cannot be had shows what failed with a retry instead of placeholders (or an
    // invented account); the local settings work meanwhile, sign-out is there, and the retry loads it.
    void summaryFailureOffersARetry_data()
    {
        // True refuses the request with a reason; false answers it with an empty JSON value, so no
        // summary arrives.
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("answered without a summary") << false;
    }
    void summaryFailureOffersARetry()
    {
        QFETCH(bool, refused);
        // Only the next dashboard request is affected; the retry at 407 gets the default summary.
        if (refused)
            m_service->refuseNext(u"user_dashboard"_s, u("سرویس در دسترس نیست"));
        else
            m_service->answerNext(u"user_dashboard"_s, QJsonValue());
        Router::instance().go(RoutePath::kMain);
        Router::instance().go(RoutePath::kProfile);
        QTRY_VERIFY(screen() && bloc());
        QTRY_VERIFY(shown(u"heroFailure"_s));
        // Device loading must finish too, so the settings tab used below is not half loaded.
        QTRY_VERIFY(!bloc()->state().isDevicesLoading);
        QVERIFY(!shown(u"heroShimmer"_s) && !shown(u"vipShimmer"_s) && !shown(u"vipCard"_s));
        QCOMPARE(shownAll(u"counterShimmer"_s).size(), 0);
        QCOMPARE(shownAll(u"statCard"_s).size(), 0);
        QVERIFY(!shown(u"heroVipPill"_s));
        if (refused)
            QCOMPARE(shown(u"heroFailureReason"_s)->property("text").toString(), u("سرویس در دسترس نیست"));
        QVERIFY(shown(u"heroLogout"_s));
        m_ui->grab(refused ? u"profile_summary_failed.png"_s : u"profile_summary_missing.png"_s);

        // The local settings work without it.
        openTab(3);
        QQuickItem *fast = nullptr;
        QTRY_VERIFY(!shownAll(u"playbackChip"_s).isEmpty());
        for (QQuickItem *chip : shownAll(u"playbackChip"_s)) {
            // The chip is picked by its model text, not its position.
            if (chip->property("modelData").toString() == u"1.5x"_s)
                fast = chip;
        }
        click(fast);
        QTRY_VERIFY(fast->property("marked").toBool());
        // The repository stores 3 for this chip; the value is written back to 1 afterwards so
        // later tests start the same way.
        QCOMPARE(waitOrThrow(m_appRepository->getVideoSpeed()), 3);
        waitOrThrow(m_appRepository->setVideoSpeed(1));
        openTab(2);
        // The start value is read from the bloc so the engine's limit can be put back afterwards.
        const int start = bloc()->state().maxConcurrentDownloads;
        click(shown(u"concurrencyMinus"_s));
        QTRY_COMPARE(m_engine->maxConcurrent(), start - 1);
        waitOrThrow(m_engine->setMaxConcurrentDownloads(start));

        openTab(0);
        QQuickItem *page = find(u"profilePage"_s);
        // Back at the top, where the retry button sits in the hero.
        page->setProperty("contentY", 0);
        click(shown(u"heroRetry"_s));
        QTRY_COMPARE(shownAll(u"statCard"_s).size(), 6);
        // The failure panel must go once the summary loads, and the subscription pill comes back.
        QVERIFY(!shown(u"heroFailure"_s));
        QCOMPARE(shown(u"heroVipPill"_s)->property("text").toString(), u("اشتراک حرفه\u200cای فعال"));
    }

    // A folder where nothing can be written is refused with its reason, and nothing changes.
    void unwritableFolderSaysSo()
    {
        openPage();
        openTab(2);
        QTRY_VERIFY(shown(u"folderPath"_s));
        // Kept so the path shown after the refusal can be compared with the one before.
        const QString before = shown(u"folderPath"_s)->property("text").toString();
        // The process file system takes no new file, not even from the superuser.
        QMetaObject::invokeMethod(screen(), "folderChosen", Q_ARG(QVariant, u"/proc/self"_s));
        waitForSnackbar(ProfileBloc::folderNotWritableText());
        QCOMPARE(shown(u"folderPath"_s)->property("text").toString(), before);
        m_ui->grab(u"profile_folder_refused.png"_s);
    }

    // The page by keyboard alone: Tab reaches the tabs, Enter opens one; the password form's fields
    // go on with Enter and the last sends it; the confirmation dialog closes with Escape.
    void keyboardAlone()
    {
        openPage();
        tabUntil(u"profileTab"_s);
        // Two Tab presses from the first tab reach the third, index 2, which Enter opens.
        QTest::keyClick(m_ui->window.get(), Qt::Key_Tab);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Tab);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QTRY_COMPARE(screen()->property("tab").toInt(), 2);
        tabUntil(u"passwordCurrent"_s);
        // Each Return in a password field moves focus to the next one; on the confirm field it
        // sends the form.
        keyClicks(u"demo1234"_s);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QVERIFY(focusIn(u"passwordNew"_s));
        keyClicks(u"n3w pass"_s);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QVERIFY(focusIn(u"passwordConfirm"_s));
        keyClicks(u"n3w pass"_s);
        // Cleared just before the final Return so exactly one update_password form is counted.
        m_service->clearRequests();
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        waitForSnackbar(ProfileBloc::passwordUpdatedText());
        QCOMPARE(FakeService::sentForms(m_service->requests(), u"/api/user/update_password"_s).size(), 1);

        // "خروج از همه دستگاه‌ها" by keyboard; Escape closes its question, nothing is sent.
        tabUntil(u"cardAction"_s);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QTRY_VERIFY(shown(u"confirmMessage"_s));
        // The dialog opens with focus on the answer that changes nothing, so Enter alone could not
        // confirm.
        QTRY_VERIFY(focusIn(u"confirmNo"_s));
        m_ui->grab(u"profile_keyboard_confirm.png"_s);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!shown(u"confirmMessage"_s));
        // Queued events run before the check so any request the dialog might still send would
        // already be recorded.
        runQueuedEvents();
        // Position -1 is every device, so this path is the request a confirmation would send.
        QVERIFY(!paths().contains(u"/api/devices/-1"_s));
        QVERIFY(m_app->get<TempDb>()->isLoggedIn.value());
    }

    // A question of the page, made over the window, goes when the page is left while it is open (a
    // link from outside, the sign-in running out): nothing of it stays over the next page.
    void questionGoesWithThePage()
    {
        openPage();
        // Opens the question directly rather than by clicking, so it is surely open when the route
        // changes.
        QVERIFY(QMetaObject::invokeMethod(screen(), "confirmLogout"));
        QTRY_VERIFY(shown(u"confirmMessage"_s));
        // Leaving the route must take the dialog with it.
        Router::instance().go(RoutePath::kMain);
        QTRY_VERIFY(!shown(u"confirmMessage"_s));
    }

    // Sign-out and leaving one or every device draw the answer that changes nothing first: "خیر"
    // filled blue at the right, "بله" as red text at the left, the keyboard on "خیر"; "خیر" sends
    // nothing.
    void questionsPutTheSafeAnswerFirst_data()
    {
        QTest::addColumn<QString>("ask");
        // The device position passed to confirmDeleteDevice; the sign-out row ignores it.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        // The request path that a "yes" would send, checked to be absent after "no".
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-out") << u"confirmLogout"_s << 0 << u("آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟")
                                  << u"/api/logout"_s;
        QTest::newRow("one device") << u"confirmDeleteDevice"_s << 1
                                    << u("آیا می\u200cخواهید از این دستگاه خارج شوید؟") << u"/api/devices/1"_s;
        QTest::newRow("every device") << u"confirmDeleteDevice"_s << -1
                                      << u("آیا می\u200cخواهید از همه دستگاه\u200cها خارج شوید؟") << u"/api/devices/-1"_s;
    }
    void questionsPutTheSafeAnswerFirst()
    {
        QFETCH(QString, ask);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QString, path);
        openPage();
        m_service->clearRequests();
        if (ask == u"confirmLogout"_s)
            QVERIFY(QMetaObject::invokeMethod(screen(), "confirmLogout"));
        else
            QVERIFY(QMetaObject::invokeMethod(screen(), "confirmDeleteDevice", Q_ARG(QVariant, position)));
        // Waits until the "no" button exists and holds the focus; the dialog may animate in.
        QTRY_VERIFY(shown(u"confirmNo"_s) && shown(u"confirmNo"_s)->hasActiveFocus());
        QCOMPARE(shown(u"confirmMessage"_s)->property("text").toString(), text);
        // ConfirmLook reads the dialog's buttons from the window's content and compares them with
        // the safe-first look.
        QTRY_COMPARE(ConfirmLook::read(m_ui->window->contentItem(), u"confirm"_s), ConfirmLook::safeFirst());
        // The data tag names the screenshot, with spaces as underscores; "one device" gives
        // profile_question_one_device.png.
        m_ui->grab(u"profile_question_%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')));
        click(shown(u"confirmNo"_s));
        QTRY_VERIFY(!shown(u"confirmMessage"_s));
        runQueuedEvents();
        QVERIFY(!paths().contains(path));
        QVERIFY(m_app->get<TempDb>()->isLoggedIn.value());
    }

    void settingsTab()
    {
        // Three devices: the current one, a named phone and a TV with an empty name, which must
        // show the fallback label.
        m_service->answerNext(u"user_devices"_s, QJsonArray{
            QJsonObject{{u"name"_s, u"MacBook Air"_s}, {u"type"_s, u"macOS"_s}, {u"is_current"_s, true}},
            QJsonObject{{u"name"_s, u("گوشی سارا")}, {u"type"_s, u"android"_s}, {u"is_current"_s, false}},
            QJsonObject{{u"name"_s, QString()}, {u"type"_s, u"tv"_s}, {u"is_current"_s, false}}});
        openPage();
        openTab(2);
        QTRY_VERIFY(shown(u"profileSettingsTab"_s));
        const auto rows = shownAll(u"deviceRow"_s);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(shownAll(u"deviceName"_s).at(2)->property("text").toString(), u("دستگاه"));
        // Only the current device is marked, and only the other two get an exit button.
        QCOMPARE(shownAll(u"deviceCurrent"_s).size(), 1);
        QCOMPARE(shownAll(u"deviceExit"_s).size(), 2);
        // The folder shown is the one in the bloc's state.
        QCOMPARE(shown(u"folderPath"_s)->property("text").toString(), bloc()->state().downloadDirectory);
        m_ui->grab(u"profile_settings.png"_s);
        QQuickItem *page = find(u"profilePage"_s);
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        m_ui->grab(u"profile_settings_bottom.png"_s);

        // The stepper: each step reaches the engine; at 20 the plus does nothing.
        const int start = bloc()->state().maxConcurrentDownloads;
        click(shown(u"concurrencyPlus"_s));
        // One plus moves both the shown value and the engine's limit by one.
        QTRY_COMPARE(shown(u"concurrencyValue"_s)->property("text").toString(), QString::number(start + 1));
        QCOMPARE(m_engine->maxConcurrent(), start + 1);
        // Set through the bloc to reach the top of the range quickly.
        bloc()->updateMaxConcurrentDownloads(20);
        QTRY_COMPARE(shown(u"concurrencyValue"_s)->property("text").toString(), u"20"_s);
        click(shown(u"concurrencyPlus"_s));
        // Nothing should change at 20, so queued events are run and the value is compared once,
        // not awaited.
        runQueuedEvents();
        QCOMPARE(m_engine->maxConcurrent(), 20);
        click(shown(u"concurrencyMinus"_s));
        QTRY_COMPARE(m_engine->maxConcurrent(), 19);
        // The start value goes back so later tests see the same limit.
        bloc()->updateMaxConcurrentDownloads(start);
        QTRY_COMPARE(m_engine->maxConcurrent(), start);

        // A folder chosen in the dialog reaches the engine.
        const QString folder = m_files.filePath(u"downloads"_s);
        QMetaObject::invokeMethod(screen(), "folderChosen", Q_ARG(QVariant, folder));
        waitForSnackbar(ProfileBloc::folderUpdatedText());
        QCOMPARE(waitOrThrow(m_engine->getDownloadsDirectoryPath()), folder);
        QCOMPARE(shown(u"folderPath"_s)->property("text").toString(), folder);
        // Written back with an empty path afterwards so this choice does not carry into later
        // tests.
        waitOrThrow(m_engine->setDownloadsDirectory(QString()));

        // The password form's own checks.
        click(shown(u"passwordSubmit"_s));
        waitForSnackbar(u("لطفا همه فیلد\u200cهای رمز عبور را پر کنید"));

        // Removing the device at position 1 asks first; "خیر" sends nothing, "بله" sends it.
        m_service->clearRequests();
        // The first exit button belongs to the device at position 1, since the current device at 0
        // has none.
        click(shownAll(u"deviceExit"_s).at(0));
        QTRY_VERIFY(shown(u"confirmMessage"_s));
        QCOMPARE(shown(u"confirmMessage"_s)->property("text").toString(), u("آیا می\u200cخواهید از این دستگاه خارج شوید؟"));
        m_ui->grab(u"profile_settings_confirm.png"_s);
        click(shown(u"confirmNo"_s));
        QTRY_VERIFY(!shown(u"confirmMessage"_s));
        runQueuedEvents();
        QVERIFY(!paths().contains(u"/api/devices/1"_s));

        // The next delete is answered with an empty value, which the page takes as success.
        m_service->answerNext(u"user_delete_device"_s, QJsonValue());
        click(shownAll(u"deviceExit"_s).at(0));
        QTRY_VERIFY(shown(u"confirmYes"_s));
        click(shown(u"confirmYes"_s));
        waitForSnackbar(ProfileBloc::deviceRemovedText());
        // The last recorded path names position 1, and the list drops to two rows.
        QCOMPARE(paths().last(), u"/api/devices/1"_s);
        QCOMPARE(shownAll(u"deviceRow"_s).size(), 2);
    }

    void playbackTab()
    {
        openPage();
        openTab(3);
        // Seven settings cards on the playback tab once it has loaded.
        QTRY_COMPARE(shownAll(u"playbackCard"_s).size(), 7);
        m_ui->grab(u"profile_playback.png"_s);
        QQuickItem *all = nullptr;
        for (QQuickItem *chip : shownAll(u"playbackChip"_s)) {
            if (chip->property("modelData").toString() == u("همه"))
                all = chip;
        }
        QVERIFY(all);
        click(all);
        // The repository stores 3 for this chip; it is awaited because the write may finish after
        // the click.
        QTRY_COMPARE(waitOrThrow(m_appRepository->getDefaultPlaybackQuality()), 3);
        QTRY_VERIFY(all->property("marked").toBool());
        QQuickItem *toggle = shown(u"autoplayToggle"_s);
        QQuickItem *knob = toggle->findChild<QQuickItem *>(u"autoplayKnob"_s);
        // The switch ends the row (the left), clear of its texts.
        QVERIFY(AppWindow::sceneRect(toggle).right() < m_ui->window->width() / 2);
        // On, the knob stands at the right; off, at the left.
        const auto knobCentre = [&] { return knob->x() + knob->width() / 2; };
        // Autoplay starts on for this account, so the knob's centre is past the middle of the
        // switch.
        QVERIFY(knobCentre() > toggle->width() / 2);
        click(toggle);
        // One click turns it off and moves the knob past the middle to the left.
        QTRY_VERIFY(knobCentre() < toggle->width() / 2);
        QQuickItem *page = find(u"profilePage"_s);
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        m_ui->grab(u"profile_playback_bottom.png"_s);
    }

    void tvTab()
    {
        openPage();
        openTab(4);
        QQuickItem *code = nullptr;
        QTRY_VERIFY((code = shown(u"tvCode"_s)));
        // Spaces and the line break are stripped on entry, so the field reads the bare code.
        code->setProperty("text", u" TV-24\n68 "_s);
        QCOMPARE(code->property("text").toString(), u"TV-2468"_s);
        m_ui->grab(u"profile_tv.png"_s);
        click(shown(u"tvSubmit"_s));
        waitForSnackbar(ProfileBloc::tvSignedInText());
        // A successful sign-in clears the code.
        QCOMPARE(code->property("text").toString(), QString());

        // A refusal for the device limit keeps the code.
        m_service->answerNext(u"user_tv_remote_login"_s,
                              QJsonObject{{u"api_key"_s, u"k"_s}, {u"device_limit"_s, true}});
        code->setProperty("text", u"TV-2468"_s);
        click(shown(u"tvSubmit"_s));
        waitForSnackbar(ProfileBloc::tvDeviceLimitText());
        // On that refusal the code stays, so the user can try again.
        QCOMPARE(code->property("text").toString(), u"TV-2468"_s);
        m_ui->grab(u"profile_tv_refused.png"_s);
    }

    // Sign-out asks first, shows the loading dialog while it runs, then leaves for the home page.
    void signOut()
    {
        openPage();
        // The logout request is held so the busy state can be seen and grabbed.
        m_service->holdNext(u"user_logout"_s, u"out"_s);
        click(shown(u"heroLogout"_s));
        QTRY_VERIFY(shown(u"confirmYes"_s));
        QCOMPARE(shown(u"confirmMessage"_s)->property("text").toString(),
                 u("آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟"));
        click(shown(u"confirmYes"_s));
        // The bloc is checked before its state, since the route may already be changing.
        QTRY_VERIFY(bloc() && bloc()->state().isBusy());
        m_ui->grab(u"profile_signing_out.png"_s);
        m_service->release(u"out"_s);
        // After release the app lands on the main route, signed out.
        QTRY_COMPARE(Router::instance().path(), RoutePath::kMain);
        QVERIFY(!m_app->get<TempDb>()->isLoggedIn.value());
    }
};

// QTEST_MAIN builds the main function that creates this object and runs its private slots in
// declaration order, with init before each and every data row in turn.
QTEST_MAIN(TestProfileScreen)
#include "tst_profile_screen.moc"
