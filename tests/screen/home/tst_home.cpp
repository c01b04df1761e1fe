#include "core/route_extras.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "screen/home/home_layout.h"
#include "screen/home/home_sections_model.h"
#include "screen/home/home_slider_controller.h"
#include "support/manual_ui_timers.h"
#include "support/test_app.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using RouteExtras::TaxonomyPostsArgs;
using json = nlohmann::json;

namespace {

// The keyboard's ring of an item is drawn.
bool ringShown(QQuickItem *item)
{
    QQuickItem *ring = item ? item->findChild<QQuickItem *>(QStringLiteral("focusRing")) : nullptr;
    return ring && ring->isVisible();
}

TaxonomyPostsArgs kinds(const QString &title)
{
    TaxonomyPostsArgs args;
    args.taxonomy.clear();
    args.title = title;
    return args;
}

Genre genre(int id, const QString &name)
{
    Genre g;
    g.id = id;
    g.name = name;
    return g;
}

// The home sections of the fake service, with their pictures made local files.
json fakeHomeSections(const QString &pictures)
{
    QFile file(QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/data/home_sections.json"));
    if (!file.open(QIODevice::ReadOnly))
        return json::array();
    json sections = json::parse(file.readAll().toStdString());
    int n = 0;
    std::function<void(json &)> localise = [&](json &node) {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                if ((it.key() == "thumbnail" || it.key() == "bg_thumbnail") && it->is_string()) {
                    const bool poster = it.key() == "thumbnail";
                    QImage image(poster ? 176 : 640, poster ? 268 : 360, QImage::Format_RGB32);
                    image.fill(QColor::fromHsv((n * 47) % 360, 160, poster ? 200 : 120));
                    const QString path = QDir(pictures).filePath(QStringLiteral("p%1.png").arg(n++));
                    image.save(path);
                    *it = QUrl::fromLocalFile(path).toString().toStdString();
                } else {
                    localise(*it);
                }
            }
        } else if (node.is_array()) {
            for (json &item : node)
                localise(item);
        }
    };
    localise(sections);
    return sections;
}

} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;

private Q_SLOTS:
    // The window opens where a test function asks for it.
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
    }
    void cleanupTestCase() { m_app.reset(); }

    void cleanup()
    {
        UiTimerSource::setCurrent(nullptr);
        m_app->get<TempDb>()->homeSections.set({});
        m_app->get<TempDb>()->genres.clear();
    }

    // What a list section's view-all opens.
    void viewAllArguments_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<TaxonomyPostsArgs>("expected");

        QTest::newRow("a term with a positive id: that term, every other field empty")
            << R"({"name": "درام", "taxonomy": "genres", "taxonomy_id": "12", "post_type": ["movies"],
                  "free": true, "order_by": "imdb_rate", "posts": []})"
            << TaxonomyPostsArgs::genre(12, QString::fromUtf8("درام"));
        TaxonomyPostsArgs zero = kinds(QStringLiteral("Z"));
        zero.postTypes = QStringLiteral("series");
        QTest::newRow("genres with id 0: by title kind")
            << R"({"name": "Z", "taxonomy": "genres", "taxonomy_id": "0", "post_type": ["series"]})" << zero;
        TaxonomyPostsArgs full = kinds(QStringLiteral("F"));
        full.postTypes = QStringLiteral("movies,series");
        full.broadcastStatus = QStringLiteral("ongoing,ended");
        full.dlboxType = QStringLiteral("dubbed");
        full.miniSerial = QStringLiteral("on");
        full.free = QStringLiteral("on");
        full.dubbed = QStringLiteral("on");
        full.orderBy = QStringLiteral("popular");
        QTest::newRow("title kinds joined by one comma, flags as on")
            << R"({"name": "F", "post_type": ["movies", "series"], "broadcast_status": ["ongoing", "ended"],
                  "dlbox_type": "dubbed", "mini_serial": true, "free": true, "should_dubbed": true,
                  "order_by": "popular"})"
            << full;
        TaxonomyPostsArgs idWithoutTerm = kinds(QStringLiteral("N"));
        QTest::newRow("an id without a taxonomy: by title kind")
            << R"({"name": "N", "taxonomy_id": "5"})" << idWithoutTerm;
        TaxonomyPostsArgs badId = kinds(QStringLiteral("B"));
        QTest::newRow("an id that is no number: by title kind")
            << R"({"name": "B", "taxonomy": "actor", "taxonomy_id": "x"})" << badId;
        TaxonomyPostsArgs actor;
        actor.taxonomy = QStringLiteral("actor");
        actor.id = 77;
        actor.title = QStringLiteral("A");
        QTest::newRow("another taxonomy") << R"({"name": "A", "taxonomy": "actor", "taxonomy_id": "77"})" << actor;
    }
    void viewAllArguments()
    {
        QFETCH(QString, section);
        QFETCH(TaxonomyPostsArgs, expected);
        const ListSection list = ListSection::fromJson(json::parse(section.toStdString()));
        QCOMPARE(HomeLayout::viewAllArgs(list), expected);
    }

    // The page's rows and the view-all push through the router.
    void rowsFollowTheSharedSections()
    {
        const auto tempDb = m_app->get<TempDb>();
        tempDb->genres = {genre(1, QStringLiteral("g1")), genre(2, QStringLiteral("g2")), genre(3, QString()),
                          genre(4, QStringLiteral("g4")), genre(5, QStringLiteral("g5")), genre(6, QStringLiteral("g6"))};
        HomeSectionsModel model(tempDb);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.count(), 0);

        const json sections = json::parse(R"([
            {"type": "list", "name": "empty", "posts": []},
            {"type": "slider", "posts": [{"id": 9, "title": "Old", "time": "", "summary": ""}]},
            {"type": "banner", "posts": []},
            {"type": "genres", "name": "g"},
            {"type": "list", "name": "L", "taxonomy": "genres", "taxonomy_id": "4",
             "posts": [{"id": 1, "title": "A"}, {"id": 2, "title": "B"}]},
            {"type": "single", "post": {"id": 3, "fa_title": "سه", "genres_id": [1, 2, 3, 4, 5, 6], "summary": "s",
                                        "title_movie": "Third"}},
            {"type": "slider", "posts": [
                {"id": 4, "title": "", "fa_title": "چهار", "genres_id": [6, 5, 4, 2, 1], "has_dubbed": false,
                 "summary": "x", "time": ""},
                {"id": 5, "title": "Five", "fa_title": "پنج", "imdb_rate": "7.1", "years": [2020], "time": "120",
                 "has_dubbed": true, "summary": ""}]},
            {"type": "app_notices", "app_notices": []}
        ])");
        QSignalSpy counted(&model, &HomeSectionsModel::countChanged);
        tempDb->homeSections.set(HomeSection::createFromJson(sections));
        QCOMPARE(counted.count(), 1);

        QStringList kinds;
        for (int row = 0; row < model.count(); ++row)
            kinds.append(model.data(model.index(row), HomeSectionsModel::KindRole).toString());
        // The later slider first; the banner, genres, notices and the empty list make no row.
        QCOMPARE(kinds, (QStringList{QStringLiteral("slider"), QStringLiteral("list"), QStringLiteral("single")}));

        const QList<HomeSlide> slides =
            model.data(model.index(0), HomeSectionsModel::SectionRole).value<HomeSliderRow>().slides;
        QCOMPARE(slides.size(), 2);
        const HomeSlide &first = slides[0];
        QCOMPARE(first.mainTitle, QString::fromUtf8("چهار"));
        QCOMPARE(first.secondTitle, QString());
        QCOMPARE(first.genres, (QStringList{QStringLiteral("g6"), QStringLiteral("g5"), QStringLiteral("g4")}));
        const auto metaTexts = [](const HomeSlide &slide) {
            QStringList out;
            for (const HomeSlideMeta &item : slide.meta)
                out.append(item.kind + QLatin1Char(':') + item.text);
            return out;
        };
        // No years, no rating, not dubbed: the subtitle tag alone.
        QCOMPARE(metaTexts(first), QStringList{QString::fromUtf8("tag:زیرنویس فارسی")});
        const HomeSlide &second = slides[1];
        QCOMPARE(second.secondTitle, QString::fromUtf8("پنج"));
        QCOMPARE(metaTexts(second),
                 (QStringList{QStringLiteral("rating:7.1 /10"), QStringLiteral("text:2020"), QStringLiteral("text:120"),
                              QString::fromUtf8("tag:زیرنویس فارسی"), QString::fromUtf8("tag:دوبله فارسی")}));

        const HomeSingleRow single = model.data(model.index(2), HomeSectionsModel::SectionRole).value<HomeSingleRow>();
        QCOMPARE(single.title, QStringLiteral("Third"));
        // Genre 3 has no name and is left out; four at most.
        QCOMPARE(single.genres,
                 (QStringList{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g4"), QStringLiteral("g5")}));
        const HomeListRow list = model.data(model.index(1), HomeSectionsModel::SectionRole).value<HomeListRow>();
        QCOMPARE(list.name, QStringLiteral("L"));
        QCOMPARE(list.posts.size(), 2);

        // Only a list row has a view-all archive.
        QCOMPARE(model.viewAllArchive(1).value<TaxonomyPostsArgs>(), TaxonomyPostsArgs::genre(4, QStringLiteral("L")));
        QVERIFY(!model.viewAllArchive(0).isValid());
        QVERIFY(!model.viewAllArchive(2).isValid());
        QVERIFY(!model.viewAllArchive(model.count()).isValid());

        tempDb->homeSections.set({});
        QCOMPARE(model.count(), 0);
    }

    // One slide: no advance, no wrap, no arrows. Several: advance every 5 s, wrap both ways, a move
    // by arrow or dot starts the interval again, a held pointer pauses.
    void sliderWithOneSlide()
    {
        const auto clock = ManualUiTimers::install();
        HomeSliderController slider;
        QSignalSpy moves(&slider, &HomeSliderController::moveRequested);
        slider.setCount(1);
        QVERIFY(!slider.loops());
        clock->advance(20000);
        slider.next();
        slider.previous();
        QCOMPARE(slider.currentIndex(), 0);
        QCOMPARE(moves.count(), 0);
        QVERIFY(!slider.advancing());
    }

    void sliderWithSeveralSlides()
    {
        const auto clock = ManualUiTimers::install();
        HomeSliderController slider;
        QSignalSpy moves(&slider, &HomeSliderController::moveRequested);
        slider.setCount(3);
        QVERIFY(slider.loops());
        clock->advance(4999);
        QCOMPARE(slider.currentIndex(), 0);
        clock->advance(1);
        QCOMPARE(slider.currentIndex(), 1);
        QCOMPARE(moves.last(), (QVariantList{1, HomeSliderController::kAutoMoveMs, false}));
        clock->advance(5000);
        QCOMPARE(slider.currentIndex(), 2);
        clock->advance(5000);
        QCOMPARE(slider.currentIndex(), 0); // wraps forward

        slider.previous(); // wraps backward
        QCOMPARE(slider.currentIndex(), 2);
        QCOMPARE(moves.last(), (QVariantList{2, HomeSliderController::kArrowMoveMs, false}));
        // The arrow started the interval again.
        clock->advance(4000);
        slider.next();
        QCOMPARE(slider.currentIndex(), 0);
        clock->advance(4999);
        QCOMPARE(slider.currentIndex(), 0);
        clock->advance(1);
        QCOMPARE(slider.currentIndex(), 1);

        slider.goTo(2);
        QCOMPARE(moves.last(), (QVariantList{2, HomeSliderController::kDotMoveMs, true}));
        // A drag reports its page; a held pointer stops the advance until it lets go.
        slider.pageChanged(1);
        QCOMPARE(slider.currentIndex(), 1);
        slider.setHeld(true);
        clock->advance(20000);
        QCOMPARE(slider.currentIndex(), 1);
        slider.setHeld(false);
        clock->advance(5000);
        QCOMPARE(slider.currentIndex(), 2);
    }

    // Off screen the advance stops; back on screen it waits a whole interval again.
    void sliderPausesWhileNotShown()
    {
        const auto clock = ManualUiTimers::install();
        HomeSliderController slider;
        slider.setCount(3);
        clock->advance(3000);
        slider.setShown(false);
        QVERIFY(!slider.advancing());
        clock->advance(20000);
        QCOMPARE(slider.currentIndex(), 0);
        slider.setShown(true);
        QVERIFY(slider.advancing());
        clock->advance(4999);
        QCOMPARE(slider.currentIndex(), 0);
        clock->advance(1);
        QCOMPARE(slider.currentIndex(), 1);
        // Held and hidden: showing it again does not start it while the pointer is still held.
        slider.setHeld(true);
        slider.setShown(false);
        slider.setShown(true);
        QVERIFY(!slider.advancing());
    }

    // A slider stops while it is scrolled out of view, under another page or in a minimised or hidden
    // window.
    void sliderStopsWhenItCannotBeSeen()
    {
        QTemporaryDir pictures;
        m_app->get<TempDb>()->homeSections.set(HomeSection::createFromJson(fakeHomeSections(pictures.path())));
        const auto clock = ManualUiTimers::install();
        QVERIFY(m_app->openWindow(QStringLiteral("/main")));
        AppWindow &app = m_app->ui();
        QTRY_VERIFY(app.shown(QStringLiteral("homeSlider")));
        // The fake's slider that the page keeps has two slides.
        const auto sliderItem = [&app]() -> QQuickItem * {
            for (QQuickItem *item : app.findAll(QStringLiteral("homeSlider"))) {
                auto *controller = item->property("controller").value<HomeSliderController *>();
                if (controller && controller->loops())
                    return item;
            }
            return nullptr;
        };
        const auto slider = [&sliderItem] {
            return sliderItem()->property("controller").value<HomeSliderController *>();
        };
        auto *page = qobject_cast<QQuickItem *>(app.find(QStringLiteral("homeSections")));
        QVERIFY(page);
        QTRY_VERIFY(sliderItem());
        QTRY_VERIFY(slider()->advancing());
        // Scrolled out of view (its row kept in the cache buffer), it waits; back in view, it goes on.
        page->setProperty("contentY", 800);
        QTRY_VERIFY(!slider()->advancing());
        clock->advance(20000);
        QCOMPARE(slider()->currentIndex(), 0);
        page->setProperty("contentY", 0);
        QTRY_VERIFY(slider()->advancing());
        clock->advance(5000);
        QCOMPARE(slider()->currentIndex(), 1);

        app.window->showMinimized();
        QTRY_VERIFY(!slider()->advancing());
        clock->advance(20000);
        QCOMPARE(slider()->currentIndex(), 1);
        app.window->showNormal();
        QTRY_VERIFY(slider()->advancing());

        app.window->hide();
        QTRY_VERIFY(!slider()->advancing());
        app.window->show();
        QTRY_VERIFY(slider()->advancing());

        Post post;
        post.id = 105;
        Router::instance().push(QStringLiteral("/post-details"), QVariant::fromValue(post));
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/post-details"));
        QTRY_VERIFY(!slider()->advancing());
        clock->advance(20000);
        QCOMPARE(slider()->currentIndex(), 1);
        Router::instance().pop();
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
        QTRY_VERIFY(slider()->advancing());
        m_app->closeWindow();
    }

    // The slide's poster in both layouts, and the panel's room in a 590-high slide.
    void slideGeometry()
    {
        QCOMPARE(HomeLayout::panelInner(1200).height(), 478.0);
        const QSizeF compact = HomeLayout::posterSize(400, 478);
        QCOMPARE(compact.width(), 168.0);
        QVERIFY(qAbs(compact.height() - 255.8) < 0.05);
        const QSizeF wide = HomeLayout::posterSize(700, 478);
        QVERIFY(qAbs(wide.width() - 288.8) < 0.05);
        QVERIFY(qAbs(wide.height() - 439.8) < 0.05);
        // Too little height for a poster in the compact layout.
        QVERIFY(HomeLayout::posterSize(400, 250).isEmpty());
    }

    // The home page with the keyboard alone: the slider's arrows move it, a row's view-all and its
    // cards are stops of Tab, the row brought into view when reached, and Enter opens what has the keys.
    void homeByKeyboard()
    {
        QTemporaryDir pictures;
        m_app->get<TempDb>()->homeSections.set(HomeSection::createFromJson(fakeHomeSections(pictures.path())));
        const auto clock = ManualUiTimers::install();
        QVERIFY(m_app->openWindow(QStringLiteral("/main")));
        AppWindow &app = m_app->ui();
        QQuickWindow *window = app.window.get();
        const auto key = [window](Qt::Key k) { QTest::keyClick(window, k); };
        QTRY_VERIFY(app.shown(QStringLiteral("sliderNext")));

        // The forward arrow and Enter: the second slide; the back arrow and Space: the first again.
        QQuickItem *next = app.shown(QStringLiteral("sliderNext"));
        next->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(ringShown(next));
        key(Qt::Key_Return);
        QTRY_VERIFY(app.find(QStringLiteral("sliderDot:1"))->property("current").toBool());
        key(Qt::Key_Tab);
        QVERIFY(window->activeFocusItem());
        QCOMPARE(window->activeFocusItem()->objectName(), QStringLiteral("sliderPrevious"));
        key(Qt::Key_Space);
        QTRY_VERIFY(app.find(QStringLiteral("sliderDot:0"))->property("current").toBool());

        // A row's view-all, below the fold, comes into view when it takes the keys; its cards follow it
        // from the right.
        QTRY_VERIFY(app.find(QStringLiteral("viewAll")));
        QQuickItem *viewAll = app.find(QStringLiteral("viewAll"));
        viewAll->forceActiveFocus(Qt::TabFocusReason);
        const QRectF page = AppWindow::sceneRect(app.find(QStringLiteral("homeSections")));
        QTRY_VERIFY(page.contains(AppWindow::sceneRect(viewAll)));
        QVERIFY(ringShown(viewAll));
        QQuickItem *row = nullptr;
        for (QQuickItem *cards : app.findAll(QStringLiteral("homeListCards"))) {
            if (cards->parentItem() == viewAll->parentItem()->parentItem())
                row = cards;
        }
        QVERIFY(row);
        const int count = row->property("count").toInt();
        QVERIFY(count >= 2);
        qreal lastX = 1e9;
        for (int i = 0; i < count; ++i) {
            key(Qt::Key_Tab);
            QQuickItem *card = window->activeFocusItem();
            QVERIFY(card);
            QCOMPARE(card->objectName(), QStringLiteral("homeCard"));
            QVERIFY(card->findChild<QQuickItem *>(QStringLiteral("focusRing")));
            QTRY_VERIFY(page.contains(AppWindow::sceneRect(card)));
            QVERIFY(AppWindow::sceneRect(card).x() < lastX);
            lastX = AppWindow::sceneRect(card).x();
        }
        app.grab(QStringLiteral("home_keyboard_card.png"));
        const Post chosen = window->activeFocusItem()->property("post").value<Post>();
        key(Qt::Key_Return);
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/post-details"));
        QCOMPARE(Router::instance().top()->argument().value<Post>().id, chosen.id);

        // Back home, Enter on the row's view-all opens the row's archive.
        Router::instance().pop();
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
        QTRY_VERIFY(app.shown(QStringLiteral("viewAll")));
        app.shown(QStringLiteral("viewAll"))->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/taxonomy-posts"));
        QCOMPARE(Router::instance().top()->argument().metaType(), QMetaType::fromType<TaxonomyPostsArgs>());
        m_app->closeWindow();
    }

    // The page in the main layout, right to left, with the fake service's sections and pictures.
    void screenshot()
    {
        QTemporaryDir pictures;
        const auto tempDb = m_app->get<TempDb>();
        tempDb->genres = {genre(1, QString::fromUtf8("درام")), genre(2, QString::fromUtf8("کمدی")),
                          genre(3, QString::fromUtf8("جنایی")), genre(4, QString::fromUtf8("خانوادگی"))};
        tempDb->homeSections.set(HomeSection::createFromJson(fakeHomeSections(pictures.path())));

        // The slider stays on its first slide.
        const auto clock = ManualUiTimers::install();
        QVERIFY(m_app->openWindow(QStringLiteral("/main")));
        AppWindow &app = m_app->ui();
        QTRY_VERIFY(app.shown(QStringLiteral("shellFrame")));
        QTRY_VERIFY(app.shown(QStringLiteral("homeScreen")));
        QTRY_VERIFY(app.find(QStringLiteral("homeSlider")) && app.find(QStringLiteral("homeSlider"))->height() == 590);
        // The fake's slider has two slides: arrows at the bottom left, dots in the middle.
        QQuickItem *arrows = app.find(QStringLiteral("sliderArrows"));
        QVERIFY(arrows && arrows->isVisible());
        QVERIFY(AppWindow::sceneRect(arrows).left() < 200);
        QCOMPARE(app.findAll(QStringLiteral("sliderDot:1")).size(), 1);
        // The left arrow goes forward, the right one back.
        QVERIFY(AppWindow::sceneRect(app.shown(QStringLiteral("sliderNext"))).x()
                < AppWindow::sceneRect(app.shown(QStringLiteral("sliderPrevious"))).x());
        // The slide's title sits at the right.
        QImage image;
        QTRY_VERIFY((image = app.grab(QStringLiteral("home_slider.png")), inkIn(image, QRect(100, 100, 200, 200), 0xFF0B0B0D) > 1000));
        // The shown slide's title sits at the right.
        const auto titleAtRight = [&app] {
            for (QQuickItem *title : app.findAll(QStringLiteral("slideTitle"))) {
                const QRectF at = AppWindow::sceneRect(title);
                if (title->width() > 0 && at.right() > 900 && at.right() <= 1280)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(titleAtRight());

        // Scrolled down to the rows of cards.
        auto *page = qobject_cast<QQuickItem *>(app.find(QStringLiteral("homeSections")));
        QVERIFY(page);
        page->setProperty("contentY", 560);
        QTRY_VERIFY(app.shown(QStringLiteral("homeList")));
        QTRY_VERIFY(app.shown(QStringLiteral("thumbnail")));
        QQuickItem *card = app.shown(QStringLiteral("thumbnail"));
        QTRY_COMPARE(card->property("status").toInt(), 1); // Image.Ready
        // The first card of a row is the rightmost.
        QVERIFY(AppWindow::sceneRect(card).right() > 1000);
        app.grab(QStringLiteral("home_rows.png"));
        page->setProperty("contentY", 1400);
        QTRY_VERIFY(app.shown(QStringLiteral("homeSingle")));
        app.grab(QStringLiteral("home_single.png"));
        // Both buttons of a single title open its page; neither plays.
        for (const char *button : {"singlePlay", "singleMore"}) {
            QQuickItem *item = app.shown(QString::fromLatin1(button));
            QVERIFY(item);
            QTest::mouseClick(app.window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(item).center().toPoint());
            QTRY_COMPARE(Router::instance().path(), QStringLiteral("/post-details"));
            QCOMPARE(Router::instance().top()->argument().value<Post>().id, 105);
            Router::instance().pop();
            QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
        }
        m_app->closeWindow();
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home.moc"
