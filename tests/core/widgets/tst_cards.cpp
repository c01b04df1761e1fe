#include "core/router.h"
#include "core/widgets/card_helpers.h"
#include "core/widgets/devices_alert.h"
#include "data/local/temp_db.h"
#include "screen/main/bloc/main_layout_logic.h"
#include "support/wait.h"
#include "support/test_home.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <memory>

using namespace MainLayoutLogic;

namespace {

QList<Genre> genres(std::initializer_list<std::pair<int, const char *>> list)
{
    QList<Genre> out;
    for (const auto &[id, name] : list) {
        Genre g;
        g.id = id;
        g.name = QString::fromUtf8(name);
        out.append(g);
    }
    return out;
}

const char *kScene = R"QML(
import QtQuick
import Zelmora

Rectangle {
    width: 800
    height: 600
    color: "#0B0B0D"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property var taps: []
    property var extras: []
    property var removes: 0
    property var events: []

    QtObject {
        id: fakeRouter
        function push(path, extra) { taps = taps.concat([path]); extras = extras.concat([extra]) }
    }

    Row {
        spacing: 12
        PostWidget {
            objectName: "plainCard"
            router: fakeRouter
            post: ({ id: 5, title: "Heat", faTitle: "", thumbnail: "", imdbRate: "", hasDubbed: false, genresId: [], years: [], summary: "" })
        }
        PostWidget {
            objectName: "removableCard"
            router: fakeRouter
            post: ({ id: 6, title: "A", faTitle: "\u0641\u06cc\u0644\u0645", imdbRate: "7.5", hasDubbed: true, genresId: [1], years: [2001], summary: "s" })
            showHoverDetails: true
            onRemove: function () { removes = removes + 1 }
        }
    }

    Filters {
        objectName: "filters"
        y: 300
        width: 700
        genreEnabled: false
        onPostTypeChosen: t => events = events.concat(["type " + t])
        onOrderByChosen: k => events = events.concat(["order '" + k + "'"])
    }
}
)QML";

// Searches the visual tree (Repeater rows are not QObject children of their row).
QQuickItem *child(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        if (QQuickItem *found = child(item, name))
            return found;
    }
    return root->findChild<QQuickItem *>(name);
}

void clickCentre(QQuickWindow *window, QQuickItem *item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

class TestCards : public QObject
{
    Q_OBJECT

    TestHome m_home;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void cleanup() { TempDb::genres.clear(); }

    void genreLine_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("line");
        QTest::newRow("missing id skipped") << QList<int>{7, 99, 3} << QString::fromUtf8("درام، اکشن");
        QTest::newRow("two at most") << QList<int>{1, 2, 3} << QString::fromUtf8("کمدی، جنایی");
        QTest::newRow("none") << QList<int>{} << QString();
        QTest::newRow("empty name skipped") << QList<int>{4, 3} << QString::fromUtf8("اکشن");
    }
    void genreLine()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QString, line);
        const auto list = genres({{1, "کمدی"}, {2, "جنایی"}, {3, "اکشن"}, {4, ""}, {7, "x"}, {7, "درام"}});
        QCOMPARE(MainLayoutLogic::genreLine(ids, list), line);
        // Genres not loaded yet: no line.
        QCOMPARE(MainLayoutLogic::genreLine(ids, {}), QString());
    }

    void cardTextsAndHoverLayer()
    {
        Post post;
        post.title = QStringLiteral("Heat");
        QCOMPARE(cardTitle(post), QStringLiteral("Heat"));
        post.faTitle = QString::fromUtf8("مخمصه");
        QCOMPARE(cardTitle(post), QString::fromUtf8("مخمصه"));
        QCOMPARE(cardTitle(Post{}), QString());
        QVERIFY(!hasHoverLayer(Post{}));
        Post zeroYear;
        zeroYear.years = {0};
        QVERIFY(!hasHoverLayer(zeroYear));
        Post summaryOnly;
        summaryOnly.summary = QStringLiteral("s");
        QVERIFY(hasHoverLayer(summaryOnly) && !releaseYearShown(summaryOnly));
        Post yearOnly;
        yearOnly.years = {1995, 2001};
        QVERIFY(hasHoverLayer(yearOnly) && releaseYearShown(yearOnly));
        QCOMPARE(watchProgress(135), 1.0);
        QCOMPARE(watchProgress(-5), 0.0);
        QCOMPARE(watchProgress(50), 0.5);
        QCOMPARE(remainingText(QString()), QString());
        QCOMPARE(remainingText(QString::fromUtf8("۲۰ دقیقه")), QString::fromUtf8("۲۰ دقیقه مانده"));
    }

    void filterLabels()
    {
        const auto list = genres({{1, "کمدی"}});
        QCOMPARE(genreValueLabel(0, list), QString::fromUtf8("همه ژانر‌ها"));
        QCOMPARE(genreValueLabel(1, list), QString::fromUtf8("کمدی"));
        QCOMPARE(genreValueLabel(9, list), QString::fromUtf8("ژانر"));
        QCOMPARE(genreValueLabel(1, {}), QString::fromUtf8("ژانر"));
        QCOMPARE(orderLabel(QString()), orderEntries().front().label);
        QCOMPARE(orderLabel(QStringLiteral("title")), orderEntries().front().label);
        QCOMPARE(orderLabel(QStringLiteral("release")), QString::fromUtf8("سال انتشار"));
        QVERIFY(orderEntries().front().key.isEmpty());
        QCOMPARE(imdbLabel(0), QString::fromUtf8("همه امتیاز‌ها"));
        QCOMPARE(imdbLabel(8), QString::fromUtf8("بالای ۸"));
        QCOMPARE(imdbLabel(4), QString::fromUtf8("امتیاز IMDb"));
        QCOMPARE(genreEntries({}).size(), 1);
        QCOMPARE(genreEntries(list).size(), 2);
        QCOMPARE(typeChips().size(), 5);
        QVERIFY(!typeChips().front().type.has_value());
    }

    void deviceIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("icon");
        QTest::newRow("unknown") << QString() << QStringLiteral("desktop") << int(DeviceIcon::Laptop);
        QTest::newRow("edge any case") << QStringLiteral("Microsoft EDGE") << QString() << int(DeviceIcon::Browser);
        QTest::newRow("tv before chrome") << QStringLiteral("Chrome on TV") << QString() << int(DeviceIcon::Television);
        QTest::newRow("type counts") << QStringLiteral("Living room") << QStringLiteral("AndroidTV") << int(DeviceIcon::Television);
        QTest::newRow("web") << QStringLiteral("x") << QStringLiteral("web") << int(DeviceIcon::Browser);
    }
    void deviceIcons()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(int, icon);
        QCOMPARE(int(iconForDevice(Device{name, type, false})), icon);
        if (name.isEmpty())
            QCOMPARE(deviceName(Device{name, type, false}), QString::fromUtf8("دستگاه"));
    }

    void postMapRoundTrip()
    {
        Post post;
        post.id = 3;
        post.title = QStringLiteral("t");
        post.genresId = {1, 2};
        post.years = {2001};
        post.hasDubbed = true;
        post.imdbRate = QStringLiteral("8.1");
        QCOMPARE(ZelmoraCards::postFromMap(ZelmoraCards::postToMap(post)), post);
    }

    void cardsAndFilterBarInQml()
    {
        TempDb::genres = genres({{1, "کمدی"}});
        const QString path = m_dir.filePath(QStringLiteral("cards.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kScene);
        file.close();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(path));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *root = view.rootObject();

        QQuickItem *plain = child(root, QStringLiteral("plainCard"));
        QQuickItem *removable = child(root, QStringLiteral("removableCard"));
        // Rating, dubbed badge and remove button only where asked for.
        QVERIFY(!child(plain, QStringLiteral("imdbRate"))->isVisible());
        QVERIFY(!child(plain, QStringLiteral("dubbedBadge"))->isVisible());
        QVERIFY(child(plain, QStringLiteral("subtitleBadge"))->isVisible());
        QVERIFY(!child(plain, QStringLiteral("removeButton"))->isVisible());
        QVERIFY(!child(plain, QStringLiteral("genreLine"))->isVisible());
        QVERIFY(child(removable, QStringLiteral("dubbedBadge"))->isVisible());
        QCOMPARE(child(removable, QStringLiteral("genreLine"))->property("text").toString(), QString::fromUtf8("کمدی"));
        QCOMPARE(child(plain, QStringLiteral("cardTitle"))->property("text").toString(), QStringLiteral("Heat"));

        clickCentre(&view, child(plain, QStringLiteral("poster")));
        QCOMPARE(root->property("taps").toStringList(), QStringList{QStringLiteral("/post-details")});
        // The title route takes the record itself.
        const QVariant extra = root->property("extras").toList().value(0);
        QCOMPARE(extra.metaType(), QMetaType::fromType<Post>());
        QCOMPARE(extra.value<Post>().id, 5);
        // Remove runs its action and does not open the title.
        clickCentre(&view, child(removable, QStringLiteral("removeButton")));
        QCOMPARE(root->property("removes").toInt(), 1);
        QCOMPARE(root->property("taps").toStringList().size(), 1);
        // A click on the title below the poster opens the title too.
        clickCentre(&view, child(plain, QStringLiteral("cardTitle")));
        QCOMPARE(root->property("taps").toStringList().size(), 2);

        // The hover layer's summary and year are made on hover only.
        QVERIFY(!child(removable, QStringLiteral("hoverSummary")));
        QQuickItem *removablePoster = child(removable, QStringLiteral("poster"));
        QTest::mouseMove(&view, removablePoster->mapToScene(QPointF(removablePoster->width() / 2, 120)).toPoint());
        QTRY_VERIFY(child(removable, QStringLiteral("hoverSummary")));
        QCOMPARE(child(removable, QStringLiteral("hoverSummary"))->property("text").toString(), QStringLiteral("s"));
        QCOMPARE(child(removable, QStringLiteral("hoverYear"))->property("text").toString(), QStringLiteral("2001"));
        QTRY_VERIFY(child(removable, QStringLiteral("hoverLayer"))->isVisible());
        QTest::mouseMove(&view, QPoint(view.width() - 2, view.height() - 2));
        QTRY_VERIFY(!child(removable, QStringLiteral("hoverLayer"))->isVisible());

        QQuickItem *filters = child(root, QStringLiteral("filters"));
        QCOMPARE(child(filters, QStringLiteral("typeChip:-1"))->property("selected").toBool(), true);
        QQuickItem *genre = child(filters, QStringLiteral("genreDropdown"));
        QCOMPARE(child(genre, QStringLiteral("dropdownValue"))->property("text").toString(), QString::fromUtf8("همه ژانر‌ها"));
        QVERIFY(!child(genre, QStringLiteral("dropdownArrow"))->isVisible());
        clickCentre(&view, genre);
        QVERIFY(!genre->property("menuOpen").toBool());
        // The selected chip emits again.
        clickCentre(&view, child(filters, QStringLiteral("typeChip:-1")));
        clickCentre(&view, child(filters, QStringLiteral("typeChip:1")));
        // The order placeholder entry emits the empty key and closes the menu first.
        QQuickItem *order = child(filters, QStringLiteral("orderDropdown"));
        clickCentre(&view, order);
        QTRY_VERIFY(order->property("menuOpen").toBool());
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = child(view.contentItem(), QStringLiteral("entry:0"))) && entry->isVisible());
        clickCentre(&view, entry);
        QTRY_VERIFY(!order->property("menuOpen").toBool());
        QCOMPARE(root->property("events").toStringList(),
                 (QStringList{QStringLiteral("type -1"), QStringLiteral("type 1"), QStringLiteral("order ''")}));
    }

    void watchingCardProgressFromTheRight()
    {
        const QString path = m_dir.filePath(QStringLiteral("watching.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"QML(
import QtQuick
import Zelmora
Row {
    spacing: 10
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    WatchingCard { objectName: "full"; item: ({ post: { title: "Heat", faTitle: "" }, remainingTime: "", watchPercentage: 135 }) }
    WatchingCard { objectName: "half"; item: ({ post: { title: "A", faTitle: "B" }, remainingTime: "20", watchPercentage: 50 }) }
    WatchingCard { objectName: "none"; item: ({ post: {}, remainingTime: "", watchPercentage: -5 }) }
}
)QML");
        file.close();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(path));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        QQuickItem *root = view.rootObject();
        const auto fill = [&](const char *card) {
            return child(child(root, QString::fromLatin1(card)), QStringLiteral("progressFill"));
        };
        QCOMPARE(fill("full")->width(), fill("full")->parentItem()->width());
        QCOMPARE(fill("none")->width(), 0.0);
        QQuickItem *half = fill("half");
        QCOMPARE(half->width(), half->parentItem()->width() / 2);
        // Mirrored: the filled part starts at the right edge.
        QCOMPARE(half->x() + half->width(), half->parentItem()->width());
        QQuickItem *full = child(root, QStringLiteral("full"));
        QCOMPARE(child(full, QStringLiteral("watchingTitle"))->property("text").toString(), QStringLiteral("Heat"));
        QVERIFY(!child(full, QStringLiteral("watchingRemaining"))->isVisible());
        QQuickItem *halfCard = child(root, QStringLiteral("half"));
        QCOMPARE(child(halfCard, QStringLiteral("watchingTitle"))->property("text").toString(), QStringLiteral("B"));
        QCOMPARE(child(halfCard, QStringLiteral("watchingRemaining"))->property("text").toString(),
                 QString::fromUtf8("20 مانده"));
    }

    void componentsLoad_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"core/widgets/WatchingCardShimmer.qml", "core/widgets/Shimmer.qml",
                                 "screen/main/widgets/LogoutConfirmDialog.qml", "screen/main/widgets/SubscriptionCard.qml",
                                 "screen/main/widgets/HeaderMenuItem.qml", "screen/main/widgets/HeaderAvatar.qml"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void componentsLoad()
    {
        QFETCH(QString, file);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/") + file));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
    }

    void devicesAlertReportsAfterClosing()
    {
        const QString path = m_dir.filePath(QStringLiteral("host.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("import QtQuick\nRectangle { width: 800; height: 700; color: \"black\" }\n");
        file.close();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(path));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QList<Device> devices{{QStringLiteral("Mac"), QStringLiteral("desktop"), false},
                                    {QString(), QStringLiteral("tv"), false},
                                    {QStringLiteral("Firefox"), QStringLiteral("web"), false}};

        for (const int pick : {2, -1}) {
            int chosen = -99;
            bool closedFirst = false;
            auto task = showDevicesAlert(view.rootObject(), devices, [&](int index) {
                chosen = index;
                QObject *dialog = view.contentItem()->findChild<QObject *>(QStringLiteral("devicesAlert"));
                closedFirst = !dialog || !dialog->property("visible").toBool();
            });
            QQuickItem *target = nullptr;
            const QString name = pick >= 0 ? QStringLiteral("deviceRow:%1").arg(pick) : QStringLiteral("allDevices");
            QTRY_VERIFY((target = child(view.contentItem(), name)) && target->isVisible()
                        && target->width() > 0);
            clickCentre(&view, target);
            QCoro::waitFor(task);
            QTRY_COMPARE(chosen, pick);
            QVERIFY(closedFirst);
        }

        // A click outside closes it and reports nothing.
        int calls = 0;
        auto task = showDevicesAlert(view.rootObject(), devices, [&](int) { ++calls; });
        QTRY_VERIFY(child(view.contentItem(), QStringLiteral("deviceRow:0")));
        // A popup closes on an outside click once it has opened.
        QTRY_VERIFY([&view] {
            QObject *dialog = view.contentItem()->findChild<QObject *>(QStringLiteral("devicesAlert"));
            return dialog && dialog->property("opened").toBool();
        }());
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
        QCoro::waitFor(task);
        runQueuedEvents();
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestCards)
#include "tst_cards.moc"
