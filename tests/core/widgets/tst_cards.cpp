/*
 * Tests the card, filter and device-alert widgets in two ways: the WidgetRules functions and
 * CardArtProvider are called directly with prepared values, and the QML components are loaded into
 * QQuickView scenes and driven with mouse and keyboard events. load writes each scene to a new
 * file in a temporary folder, sets the root's properties before creation and waits for the window.
 * Tests then find items by objectName with child and check their properties, the Router
 * singleton's stack, or the lists the scene's root collects from signals. init registers a fresh
 * TempDb in the locator, where the cards read genres, and cleanup resets it. Pixel checks compare
 * grabbed windows within a tolerance, and PictureServer supplies posters over loopback.
 */
#include "config/theme.h"
#include "core/router.h"
#include "core/widgets/card_art.h"
#include "core/widgets/card_helpers.h"
#include "core/widgets/devices_alert.h"
#include "data/local/temp_db.h"
#include "core/widgets/widget_rules.h"
#include "support/wait.h"
#include "support/test_home.h"
#include "support/pixels.h"
#include "support/items.h"
#include "utils/locator.h"

#include <QAccessible>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <memory>

using namespace WidgetRules;

namespace {

// Keeps the given order and any duplicate ids, so a test can list id 7 twice and see which entry
// genreLine takes.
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

// Shared scene for cardsAndFilterBarInQml, laid out right to left. Each handler appends to a root
// list, so the C++ side can read back every tap, removal and filter choice in order. A plain card,
// a removable card with hover details, and a card sharing that post but handling taps itself
// (opensTitle false) sit in one row. The filter bar has its genre dropdown disabled.
const char *kScene = R"QML(
import QtQuick
import Zelmora.core
import Zelmora.core.widgets

Rectangle {
    width: 800
    height: 600
    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property post plainPost
    property post removablePost
    property var taps: []
    property var removes: []
    property var events: []

    Row {
        spacing: 12
        PostWidget {
            objectName: "plainCard"
            post: plainPost
            onTapped: p => taps = taps.concat(["plain " + p.id])
        }
        PostWidget {
            objectName: "removableCard"
            post: removablePost
            showHoverDetails: true
            // As a watch list does: no remove button on the card being removed.
            removable: removes.indexOf(post.id) < 0
            onTapped: p => taps = taps.concat(["removable " + p.id])
            onRemoveClicked: p => removes = removes.concat([p.id])
        }
        PostWidget {
            objectName: "ownActionCard"
            post: removablePost
            opensTitle: false
            onTapped: p => taps = taps.concat(["own " + p.faTitle])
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
    // A null root, as from a failed lookup one level up, gives null, so nested child(child(...))
    // calls just yield null.
    if (!root)
        return nullptr;
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        // Depth first: the first match in visual pre-order wins, so a name is only reliable when
        // it is unique within the subtree searched.
        if (QQuickItem *found = child(item, name))
            return found;
    }
    // Items that are QObject children but not part of the visual tree are found here.
    return root->findChild<QQuickItem *>(name);
}

// No picture under the item is still loading or has failed.
bool imagesLoaded(QQuickItem *item)
{
    for (QQuickItem *c : item->childItems()) {
        // Image.status values are 1 Ready, 2 Loading and 3 Error; an item that is not an image
        // counts as ready, and only its children matter.
        const int status = c->inherits("QQuickImage") ? c->property("status").toInt() : 1;
        if (status == 2 || status == 3 || !imagesLoaded(c))
            return false;
    }
    return true;
}

// Answers GET /ok.png with a picture, /missing.png with 404, /junk.png with text, and /huge.png with a
// length past the poster limit.
class PictureServer : public QObject
{
public:
    // Encodes one 64×80 mid-grey PNG up front and listens on loopback port 0, so the system picks
    // a free port that url reads back. Each socket deletes itself on disconnect and answers every
    // readyRead on its own.
    PictureServer()
    {
        QImage picture(64, 80, QImage::Format_RGB32);
        picture.fill(QColor(0x80, 0x80, 0x80));
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    // Only the start of the data received so far is matched. /huge.png declares a
                    // 40000000-byte body but sends 4096 bytes, and any other path gets an empty
                    // 404.
                    if (head.startsWith("GET /ok.png"))
                        answer(socket, "200 OK", m_png);
                    else if (head.startsWith("GET /junk.png"))
                        answer(socket, "200 OK", "not a picture");
                    else if (head.startsWith("GET /huge.png"))
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 40000000\r\n\r\n" + QByteArray(4096, 'x'));
                    else
                        answer(socket, "404 Not Found", {});
                });
            }
        });
    }
    // Uses the loopback address the server listens on, with the port it was given.
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }

private:
    // Content-Length is the body's size, so the client can find the end of the reply while the
    // connection stays open.
    static void answer(QTcpSocket *socket, const char *status, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + QByteArray(status) + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\n\r\n" + body);
    }

    QTcpServer m_server;
    // The encoded grey picture, sent for every /ok.png request.
    QByteArray m_png;
};

} // namespace

class TestCards : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Holds the scene files and test pictures for the whole run.
    QTemporaryDir m_dir;
    // Numbers the scene files, so each load writes a new one.
    int m_scenes = 0;
    std::shared_ptr<TempDb> m_tempDb;

    // Shows a scene written to a file, with its root's properties set first.
    bool load(QQuickView &view, const QByteArray &qml, const QVariantMap &properties = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("scene%1.qml").arg(++m_scenes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(qml);
        file.close();
        // The Zelmora modules that the scenes import are found in the program's resources under
        // this path.
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Set before setSource, so the root is created with its posts already in place.
        view.setInitialProperties(properties);
        view.setSource(QUrl::fromLocalFile(path));
        // A scene that fails to compile prints its errors and fails the caller's QVERIFY.
        if (view.status() != QQuickView::Ready) {
            qWarning() << view.errors();
            return false;
        }
        view.show();
        // Returns true only once the window is exposed, so later clicks and grabs reach it.
        return QTest::qWaitForWindowExposed(&view);
    }

private Q_SLOTS:
    // The cards reach the run's values where the program puts them: a fresh instance for each test.
    void init()
    {
        m_tempDb = std::make_shared<TempDb>();
        locator().registerSingleton(m_tempDb);
    }
    // Drops the TempDb, so the next test registers its own.
    void cleanup() { locator().reset(); }

    // Checked against the list in genreLine. Ids 7, 99, 3 give the later name listed for 7, then
    // 3's name; 99 is unknown and skipped. Ids 1, 2, 3 stop after two names. Id 4 has an empty
    // name and adds nothing, which leaves only 3's name.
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
        QCOMPARE(WidgetRules::genreLine(ids, list), line);
        // Genres not loaded yet: no line.
        QCOMPARE(WidgetRules::genreLine(ids, {}), QString());
    }

    // cardTitle prefers faTitle and falls back to title. A hover layer needs a summary or a
    // non-zero year: years {0} gives none, and a summary alone gives a layer without a year.
    // watchProgress clamps a percentage to 0..1, so 135 gives 1.0, -5 gives 0.0 and 50 gives 0.5.
    // remainingText adds its suffix only to a non-empty time.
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

    // For the genre label, 0 is the all-genres entry and a known id gives its name; an id that is
    // unknown, or not yet loaded, gives the generic label. An empty or unknown order key such as
    // title shows the first entry, whose key is empty. Rating 8 has its own label and 4 gets the
    // generic one. genreEntries is one fixed entry plus one per genre, and the first of the five
    // type chips has no type.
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

    // The name is compared without regard to case, and a TV word wins over a browser name in the
    // same string. When the name matches nothing, the type decides: AndroidTV gives a television
    // and web gives a browser. An empty name with type desktop gives a laptop.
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
        // Only the nameless device checks deviceName, which then falls back to a generic label.
        if (name.isEmpty())
            QCOMPARE(deviceName(Device{name, type, false}), QString::fromUtf8("دستگاه"));
    }

    // Genre 1 must be in the TempDb for the genre line, and the Router is reset because tap
    // results are read from its stack.
    void cardsAndFilterBarInQml()
    {
        m_tempDb->genres = genres({{1, "کمدی"}});
        Router &router = Router::instance();
        router.reset();
        Post plainPost;
        plainPost.id = 5;
        plainPost.title = QStringLiteral("Heat");
        Post removablePost;
        removablePost.id = 6;
        removablePost.title = QStringLiteral("A");
        removablePost.faTitle = QString::fromUtf8("فیلم");
        removablePost.imdbRate = QStringLiteral("7.5");
        removablePost.hasDubbed = true;
        removablePost.genresId = {1};
        removablePost.years = {2001};
        removablePost.summary = QStringLiteral("s");
        QQuickView view;
        QVERIFY(load(view, kScene, {{QStringLiteral("plainPost"), QVariant::fromValue(plainPost)},
                                   {QStringLiteral("removablePost"), QVariant::fromValue(removablePost)}}));
        QQuickItem *root = view.rootObject();

        QQuickItem *plain = child(root, QStringLiteral("plainCard"));
        QQuickItem *removable = child(root, QStringLiteral("removableCard"));
        // The poster's rating and badges are drawn with the post's (see posterFinish); genre line and
        // remove button only where the post or the screen asks.
        const QColor page = QColor::fromRgba(AppColors::desktopBgColor);
        // The two placeholder URLs, for the same 162×214 poster on the page colour, differ only in
        // the post's dubbed flag and rating; the plain post gets the bare finish.
        QCOMPARE(child(plain, QStringLiteral("placeholder"))->property("source").toUrl(),
                 CardArtProvider::placeholderUrl(PosterFinish{QSizeF(162, 214), page, false, QString()}));
        QCOMPARE(child(removable, QStringLiteral("placeholder"))->property("source").toUrl(),
                 CardArtProvider::placeholderUrl(PosterFinish{QSizeF(162, 214), page, true, QStringLiteral("7.5")}));
        QVERIFY(child(plain, QStringLiteral("placeholder"))->isVisible());
        // The plain card never sets removable, so it has no remove button at all, and its post has
        // no genres, so its genre line is hidden.
        QVERIFY(!child(plain, QStringLiteral("removeButton")));
        QVERIFY(child(removable, QStringLiteral("removeButton")));
        QVERIFY(!child(plain, QStringLiteral("genreLine"))->isVisible());
        QCOMPARE(child(removable, QStringLiteral("genreLine"))->property("text").toString(), QString::fromUtf8("کمدی"));
        QCOMPARE(child(plain, QStringLiteral("cardTitle"))->property("text").toString(), QStringLiteral("Heat"));
        QCOMPARE(child(removable, QStringLiteral("cardTitle"))->property("text").toString(), QString::fromUtf8("فیلم"));
        QCOMPARE(plain->cursor().shape(), Qt::PointingHandCursor);

        // A tap signals the post and opens the title page with the record itself.
        QVERIFY(clickCentre(child(plain, QStringLiteral("placeholder"))));
        QCOMPARE(root->property("taps").toStringList(), QStringList{QStringLiteral("plain 5")});
        QCOMPARE(router.path(), QStringLiteral("/post-details"));
        QCOMPARE(router.top()->argument().metaType(), QMetaType::fromType<Post>());
        QCOMPARE(router.top()->argument().value<Post>(), plainPost);
        // This depth is the reference for telling which later clicks push a page.
        const int depth = router.depth();
        // Remove signals its post and neither taps nor opens the title.
        QVERIFY(clickCentre(child(removable, QStringLiteral("removeButton"))));
        QCOMPARE(root->property("removes").toList(), QVariantList{6});
        QCOMPARE(root->property("taps").toStringList().size(), 1);
        QCOMPARE(router.depth(), depth);
        // The screen took the button away from within its own tap.
        QTRY_VERIFY(!child(removable, QStringLiteral("removeButton")));
        // A click on the title below the poster is a tap too.
        QVERIFY(clickCentre(child(plain, QStringLiteral("cardTitle"))));
        QCOMPARE(root->property("taps").toStringList().size(), 2);
        QCOMPARE(router.depth(), depth + 1);
        // A screen with its own action gets the tap and no title page.
        QVERIFY(clickCentre(child(root, QStringLiteral("ownActionCard"))));
        QCOMPARE(root->property("taps").toStringList().last(), QString::fromUtf8("own فیلم"));
        QCOMPARE(router.depth(), depth + 1);
        router.reset();

        // The hover layer's summary and year are made on hover only (the clicks above left the pointer
        // over a card).
        QTest::mouseMove(&view, QPoint(view.width() - 2, view.height() - 2));
        // Waits out the fade left over from the earlier clicks before checking that nothing is
        // made.
        QTRY_VERIFY(!child(removable, QStringLiteral("hoverSummary")));
        QVERIFY(!child(plain, QStringLiteral("hoverLayer")));
        QQuickItem *removablePoster = child(removable, QStringLiteral("placeholder"));
        // A point inside the removable poster, so that card counts as hovered.
        QTest::mouseMove(&view, removablePoster->mapToScene(QPointF(removablePoster->width() / 2, 120)).toPoint());
        QTRY_VERIFY(child(removable, QStringLiteral("hoverSummary")));
        QCOMPARE(child(removable, QStringLiteral("hoverSummary"))->property("text").toString(), QStringLiteral("s"));
        QCOMPARE(child(removable, QStringLiteral("hoverYear"))->property("text").toString(), QStringLiteral("2001"));
        QTest::mouseMove(&view, QPoint(view.width() - 2, view.height() - 2));
        // Gone once it has faded out.
        QTRY_VERIFY(!child(removable, QStringLiteral("hoverSummary")));
        // The plain card has nothing to reveal and shows no layer while hovered either.
        QTest::mouseMove(&view, child(plain, QStringLiteral("placeholder"))->mapToScene(QPointF(80, 100)).toPoint());
        // Once hovered is true the pointer is known to be on the plain card, so the missing layer
        // is down to its post.
        QTRY_VERIFY(plain->property("hovered").toBool());
        QVERIFY(!child(plain, QStringLiteral("hoverLayer")));

        // A card handed another post (a grid reusing it) shows the new one throughout.
        root->setProperty("plainPost", QVariant::fromValue(removablePost));
        QCOMPARE(child(plain, QStringLiteral("cardTitle"))->property("text").toString(), QString::fromUtf8("فیلم"));
        QCOMPARE(child(plain, QStringLiteral("placeholder"))->property("source").toUrl(),
                 CardArtProvider::placeholderUrl(PosterFinish{QSizeF(162, 214), page, true, QStringLiteral("7.5")}));
        QCOMPARE(child(plain, QStringLiteral("genreLine"))->property("text").toString(), QString::fromUtf8("کمدی"));

        QQuickItem *filters = child(root, QStringLiteral("filters"));
        // The chip with no type, named -1, starts selected.
        QCOMPARE(child(filters, QStringLiteral("typeChip:-1"))->property("selected").toBool(), true);
        QQuickItem *genre = child(filters, QStringLiteral("genreDropdown"));
        // With genre disabled, the value shows the all-genres label, the arrow is hidden and a
        // click leaves the menu shut.
        QCOMPARE(child(genre, QStringLiteral("dropdownValue"))->property("text").toString(), QString::fromUtf8("همه ژانر‌ها"));
        QVERIFY(!child(genre, QStringLiteral("dropdownArrow"))->isVisible());
        QVERIFY(clickCentre(genre));
        QVERIFY(!genre->property("menuOpen").toBool());
        // The selected chip emits again.
        QVERIFY(clickCentre(child(filters, QStringLiteral("typeChip:-1"))));
        // Choosing a new chip emits its type as well.
        QVERIFY(clickCentre(child(filters, QStringLiteral("typeChip:1"))));
        // The order placeholder entry emits the empty key and closes the menu first.
        QQuickItem *order = child(filters, QStringLiteral("orderDropdown"));
        QVERIFY(clickCentre(order));
        QTRY_VERIFY(order->property("menuOpen").toBool());
        QQuickItem *entry = nullptr;
        // The entry is looked up from the window's content item rather than from the dropdown, and
        // it must be visible before it can take the click.
        QTRY_VERIFY((entry = child(view.contentItem(), QStringLiteral("entry:0"))) && entry->isVisible());
        QVERIFY(clickCentre(entry));
        QTRY_VERIFY(!order->property("menuOpen").toBool());
        // There is no genre event, because the disabled dropdown never opened; the order entry
        // emitted its empty key.
        QCOMPARE(root->property("events").toStringList(),
                 (QStringList{QStringLiteral("type -1"), QStringLiteral("type 1"), QStringLiteral("order ''")}));
    }

    void watchingCardProgressFromTheRight()
    {
        // Every item uses post id 9; only the titles, the remaining time and the percentage vary.
        const auto status = [](const char *title, const char *faTitle, const char *remaining, double percentage) {
            PlayStatus item;
            item.post.id = 9;
            item.post.title = QString::fromUtf8(title);
            item.post.faTitle = QString::fromUtf8(faTitle);
            item.remainingTime = QString::fromUtf8(remaining);
            item.watchPercentage = percentage;
            return QVariant::fromValue(item);
        };
        QQuickView view;
        QVERIFY(load(view, R"QML(
import QtQuick
import Zelmora.core
import Zelmora.core.widgets
Row {
    spacing: 10
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property playStatus full
    property playStatus half
    property playStatus none
    WatchingCard { objectName: "full"; item: full }
    WatchingCard { objectName: "half"; item: half }
    WatchingCard { objectName: "none"; item: none }
}
)QML",
                     {{QStringLiteral("full"), status("Heat", "", "", 135)},
                      {QStringLiteral("half"), status("A", "B", "20", 50)},
                      {QStringLiteral("none"), status("", "", "", -5)}}));
        QQuickItem *root = view.rootObject();
        const auto fill = [&](const char *card) {
            return child(child(root, QString::fromLatin1(card)), QStringLiteral("progressFill"));
        };
        // 135% is clamped to the whole track and -5% to nothing.
        QCOMPARE(fill("full")->width(), fill("full")->parentItem()->width());
        QCOMPARE(fill("none")->width(), 0.0);
        QQuickItem *half = fill("half");
        QCOMPARE(half->width(), half->parentItem()->width() / 2);
        // Mirrored: the filled part starts at the right edge.
        QCOMPARE(half->x() + half->width(), half->parentItem()->width());
        QQuickItem *full = child(root, QStringLiteral("full"));
        QCOMPARE(child(full, QStringLiteral("watchingTitle"))->property("text").toString(), QStringLiteral("Heat"));
        // An empty remaining time hides its line; full has no faTitle, so its title falls back to
        // title.
        QVERIFY(!child(full, QStringLiteral("watchingRemaining"))->isVisible());
        QQuickItem *halfCard = child(root, QStringLiteral("half"));
        QCOMPARE(child(halfCard, QStringLiteral("watchingTitle"))->property("text").toString(), QStringLiteral("B"));
        QCOMPARE(child(halfCard, QStringLiteral("watchingRemaining"))->property("text").toString(),
                 QString::fromUtf8("20 مانده"));

        // The whole card opens the title page with the item's post.
        Router &router = Router::instance();
        router.reset();
        QVERIFY(clickCentre(halfCard));
        QCOMPARE(router.path(), QStringLiteral("/post-details"));
        QCOMPARE(router.top()->argument().value<Post>().faTitle, QStringLiteral("B"));
        router.reset();
    }

    // The title card, the continue-watching card and the view-all button with the keyboard alone:
    // Tab reaches each in turn with a ring drawn round it, assistive technology reads a button named
    // by its title, and Enter, Return or Space does what a tap does.
    void cardsTakeTheKeyboard()
    {
        QAccessible::setActive(true);
        Router &router = Router::instance();
        router.reset();
        Post title;
        title.id = 5;
        title.title = QStringLiteral("Heat");
        title.faTitle = QString::fromUtf8("مخمصه");
        PlayStatus watching;
        watching.post.id = 9;
        watching.post.title = QStringLiteral("Dune");
        watching.post.faTitle = QString::fromUtf8("تلماسه");
        watching.watchPercentage = 50;
        QQuickView view;
        QVERIFY(load(view, R"QML(
import QtQuick
import Zelmora.core
import Zelmora.core.widgets
Row {
    spacing: 12
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property post title
    property playStatus watching
    property int viewAlls: 0
    FocusableButton {
        objectName: "viewAll"
        look: FocusableButton.Link
        label: "مشاهده همه"
        icon: ZelmoraAssets.image("arrow_left.svg")
        onClicked: viewAlls++
    }
    PostWidget { objectName: "card"; post: title }
    WatchingCard { objectName: "watching"; item: watching }
}
)QML",
                     {{QStringLiteral("title"), QVariant::fromValue(title)},
                      {QStringLiteral("watching"), QVariant::fromValue(watching)}}));
        QQuickItem *root = view.rootObject();
        const auto focusedName = [&] { return view.activeFocusItem() ? view.activeFocusItem()->objectName() : QString(); };
        // False both when the ring item does not exist and when it is hidden.
        const auto ringShown = [&](const char *name) {
            QQuickItem *ring = child(child(root, QString::fromLatin1(name)), QStringLiteral("focusRing"));
            return ring && ring->isVisible();
        };

        // Tab order follows the Row's declaration, and each stop is read as a button named by its
        // label or, for a card, by its faTitle.
        const std::pair<const char *, QString> stops[] = {{"viewAll", QString::fromUtf8("مشاهده همه")},
                                                         {"card", QString::fromUtf8("مخمصه")},
                                                         {"watching", QString::fromUtf8("تلماسه")}};
        for (const auto &[name, spoken] : stops) {
            QTest::keyClick(&view, Qt::Key_Tab);
            QCOMPARE(focusedName(), QString::fromLatin1(name));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view.activeFocusItem());
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::Button);
            QCOMPARE(face->text(QAccessible::Name), spoken);
            QVERIFY2(ringShown(name), name);
        }
        // Only the card that has the keyboard shows its ring.
        QVERIFY(!ringShown("card"));
        QVERIFY(!ringShown("viewAll"));

        // Space on the continue-watching card, Return on the title card: the title page of each.
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(router.path(), QStringLiteral("/post-details"));
        // Focus was left on the last stop, the watching card, so its post id 9 is opened.
        QCOMPARE(router.top()->argument().value<Post>().id, 9);
        router.reset();
        // Backtab moves one stop back, from the watching card to the title card.
        QTest::keyClick(&view, Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("card"));
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(router.path(), QStringLiteral("/post-details"));
        QCOMPARE(router.top()->argument().value<Post>(), title);
        router.reset();
        // One more step back reaches the view-all button, which takes Enter as well.
        QTest::keyClick(&view, Qt::Key_Backtab);
        QTest::keyClick(&view, Qt::Key_Enter);
        QCOMPARE(root->property("viewAlls").toInt(), 1);
        // Once focus has left the card, its ring item is gone altogether, not just hidden.
        QTRY_VERIFY(!child(child(root, QStringLiteral("card")), QStringLiteral("focusRing")));
        router.reset();
    }

    // Rounded corners in the page colour and a thin light border, over a mid-grey picture.
    void cornersAndBorder_data()
    {
        // frameItem names the rounded box: the title card's thumbnail child, or the card itself
        // for the two watching variants.
        QTest::addColumn<QString>("cardQml");
        QTest::addColumn<QString>("frameItem");
        QTest::newRow("title card") << QStringLiteral("PostWidget { objectName: \"card\"; x: 20; y: 20; post: shown }")
                                    << QStringLiteral("thumbnail");
        QTest::newRow("watching card") << QStringLiteral("WatchingCard { objectName: \"card\"; x: 20; y: 20; item: status }")
                                       << QStringLiteral("card");
        QTest::newRow("watching placeholder") << QStringLiteral("WatchingCardShimmer { objectName: \"card\"; x: 20; y: 20 }")
                                              << QStringLiteral("card");
    }
    void cornersAndBorder()
    {
        QFETCH(QString, cardQml);
        QFETCH(QString, frameItem);
        // A 400×400 mid-grey file serves as the thumbnail, so the corners and border show against
        // a picture rather than the page colour.
        const QString picture = m_dir.filePath(QStringLiteral("grey.png"));
        QImage grey(400, 400, QImage::Format_RGB32);
        grey.fill(QColor(0x80, 0x80, 0x80));
        QVERIFY(grey.save(picture));
        PlayStatus status;
        status.post.thumbnail = QUrl::fromLocalFile(picture).toString();
        // The card's QML is inserted as written, with both shown and status declared on the root
        // so any of the three cards can bind to them.
        const QString scene = QStringLiteral("import QtQuick\nimport Zelmora.core\nimport Zelmora.core.widgets\nRectangle {\n width: 400; height: 400\n"
                                             " color: Theme.desktopBgColor\n property post shown\n"
                                             " property playStatus status\n %1\n}\n")
                                  .arg(cardQml);
        QQuickView view;
        QVERIFY(load(view, scene.toUtf8(), {{QStringLiteral("shown"), QVariant::fromValue(status.post)},
                                            {QStringLiteral("status"), QVariant::fromValue(status)}}));
        QQuickItem *card = child(view.rootObject(), QStringLiteral("card"));
        QVERIFY(card);
        // Every picture must finish loading before the grab, or the shot could catch a loading
        // state.
        QTRY_VERIFY(imagesLoaded(card));
        QQuickItem *box = frameItem == QLatin1String("card") ? card : child(card, frameItem);
        const QRect r = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toRect();
        const QImage shot = view.grabWindow();
        const QRgb page = QColor::fromRgba(AppColors::desktopBgColor).rgb();
        // Just inside each corner of the box, outside the rounding: the page colour.
        for (const QPoint corner : {r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1),
                                    r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1)})
            QVERIFY2(near(shot.pixel(corner), page, 4), qPrintable(QStringLiteral("corner %1,%2 is %3")
                                                                     .arg(corner.x()).arg(corner.y())
                                                                     .arg(QColor(shot.pixel(corner)).name())));
        // The edge is lighter than just inside it: the border.
        const QPoint top(r.center().x(), r.top());
        // Compares HSV value: the edge pixel must be at least 12 brighter than the pixel 3 inside
        // it, and the side check does the same 3 pixels to the right.
        QVERIFY2(QColor(shot.pixel(top)).value() >= QColor(shot.pixel(top + QPoint(0, 3))).value() + 12,
                 qPrintable(QColor(shot.pixel(top)).name() + QLatin1Char(' ') + QColor(shot.pixel(top + QPoint(0, 3))).name()));
        const QPoint side(r.left(), r.center().y());
        QVERIFY(QColor(shot.pixel(side)).value() >= QColor(shot.pixel(side + QPoint(3, 0))).value() + 12);
    }

    // A poster comes over the network, finished; anything else leaves the dark placeholder.
    void posterOverTheNetwork_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture") << QByteArray("ok.png") << true;
        QTest::newRow("not found") << QByteArray("missing.png") << false;
        QTest::newRow("not a picture") << QByteArray("junk.png") << false;
        QTest::newRow("past the size limit") << QByteArray("huge.png") << false;
    }
    void posterOverTheNetwork()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, shown);
        // A new server, on its own port, for each data row.
        PictureServer server;
        Post post;
        post.thumbnail = server.url(path.constData());
        QQuickView view;
        QVERIFY(load(view, "import QtQuick\nimport Zelmora.core\nimport Zelmora.core.widgets\nPostWidget { property post shown; post: shown }\n",
                     {{QStringLiteral("shown"), QVariant::fromValue(post)}}));
        QQuickItem *thumb = child(view.rootObject(), QStringLiteral("thumbnail"));
        // A 404, a text body and an oversize declared length must all end in status 3 (Error);
        // only the picture reaches 1 (Ready).
        QTRY_VERIFY(thumb->property("status").toInt() == (shown ? 1 : 3));
        // The placeholder shows exactly when the picture does not.
        QCOMPARE(child(view.rootObject(), QStringLiteral("placeholder"))->isVisible(), !shown);
        if (shown) {
            const QImage shot = view.grabWindow();
            // Grey under the lightest part of the shade, the page colour in the corner.
            QVERIFY(near(shot.pixel(81, 98), qRgb(0x7A, 0x7A, 0x7A), 9));
            // The root is the card itself at the window's origin, so 1,1 is just inside its
            // top-left corner.
            QVERIFY(near(shot.pixel(1, 1), QColor::fromRgba(AppColors::desktopBgColor).rgb(), 4));
        }
    }

    // The rating and the dubbed badge are drawn where the post has them, and nothing else moves.
    void posterFinish_data()
    {
        QTest::addColumn<bool>("dubbed");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("rateDrawn");
        QTest::addColumn<bool>("dubbedDrawn");
        QTest::newRow("rating") << false << QStringLiteral("7.5") << true << false;
        QTest::newRow("dubbed") << true << QString() << false << true;
        QTest::newRow("both") << true << QStringLiteral("10") << true << true;
    }
    void posterFinish()
    {
        QFETCH(bool, dubbed);
        QFETCH(QString, rate);
        QFETCH(bool, rateDrawn);
        QFETCH(bool, dubbedDrawn);
        const QColor page = QColor::fromRgba(AppColors::desktopBgColor);
        // Both images share size, colour and scale, and only shown draws the row's rating and
        // badges, so any differing pixel belongs to what was added.
        const QImage bare = CardArtProvider::placeholder(PosterFinish{QSizeF(162, 214), page, false, QString()}, 1);
        const QImage shown = CardArtProvider::placeholder(PosterFinish{QSizeF(162, 214), page, dubbed, rate}, 1);
        // An area counts as drawn once more than 10 of its pixels changed.
        const auto differs = [&](const QRect &area) {
            int changed = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    changed += bare.pixel(x, y) != shown.pixel(x, y) ? 1 : 0;
            return changed > 10;
        };
        // Rating from 10 from the left, 8 from the top. Badges 8 from the top, ending 5 from the right,
        // left to right: subtitle, then dubbed; a dubbed post moves the subtitle badge one place left.
        QCOMPARE(differs(QRect(10, 8, 40, 18)), rateDrawn);
        // Both slots follow dubbed. Without it, the subtitle badge sits at x 135 in both images.
        // With it, the dubbed badge takes 135 and the subtitle moves to 111, so both areas change.
        QCOMPARE(differs(QRect(162 - 5 - 46, 8, 22, 22)), dubbedDrawn);
        QCOMPARE(differs(QRect(162 - 5 - 22, 8, 22, 22)), dubbedDrawn);
        // From y 40 down, the poster is unchanged in every row.
        QVERIFY(!differs(QRect(0, 40, 162, 174)));
    }

    // Ids take the form placeholder/WIDTHxHEIGHT/colour/dubbed/rating or
    // frame/WIDTHxHEIGHT/radius/colour. A requested size is what gets drawn, for example 324×428
    // for a 162×214 poster; without one, the id's own size is used. Width 0 or 99999, colour zz,
    // dubbed flag yes, radius 6 on a 10×10 frame, an id cut short after the colour, and an unknown
    // kind all give a null image.
    void cardArtIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("size");
        QTest::newRow("placeholder at twice the pixels") << QStringLiteral("placeholder/162x214/ff0b0b0d/1/7.5") << QSize(324, 428) << QSize(324, 428);
        QTest::newRow("placeholder, no size asked") << QStringLiteral("placeholder/148x222/ff0b0b0d/0/") << QSize() << QSize(148, 222);
        QTest::newRow("frame") << QStringLiteral("frame/260x200/12/ff0b0b0d") << QSize(260, 200) << QSize(260, 200);
        QTest::newRow("empty size") << QStringLiteral("placeholder/0x214/ff0b0b0d/0/") << QSize() << QSize();
        QTest::newRow("huge size") << QStringLiteral("placeholder/99999x2/ff0b0b0d/0/") << QSize() << QSize();
        QTest::newRow("bad colour") << QStringLiteral("placeholder/162x214/zz/0/") << QSize() << QSize();
        QTest::newRow("bad dubbed flag") << QStringLiteral("placeholder/162x214/ff0b0b0d/yes/") << QSize() << QSize();
        QTest::newRow("radius over half") << QStringLiteral("frame/10x10/6/ff000000") << QSize() << QSize();
        QTest::newRow("missing part") << QStringLiteral("placeholder/162x214/ff0b0b0d") << QSize() << QSize();
        QTest::newRow("unknown kind") << QStringLiteral("nothing/1") << QSize() << QSize();
    }
    void cardArtIds()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, size);
        CardArtProvider provider;
        QSize reported;
        // The reported size is checked only for rows that should succeed; failing ids are checked
        // only for a null image.
        const QImage image = provider.requestImage(id, &reported, requested);
        QCOMPARE(image.isNull(), !size.isValid());
        if (size.isValid()) {
            QCOMPARE(image.size(), size);
            QCOMPARE(reported, size);
        }
    }

    // Each file must be created from the module's resources in a bare engine, without a window.
    void componentsLoad_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"core/widgets/WatchingCardShimmer.qml", "core/widgets/Shimmer.qml",
                                 "core/widgets/ConfirmDialog.qml", "screen/main/widgets/SubscriptionCard.qml",
                                 "screen/main/widgets/HeaderMenuItem.qml", "screen/main/widgets/HeaderAvatar.qml"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void componentsLoad()
    {
        QFETCH(QString, file);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/") + file));
        // unique_ptr deletes the created object at the end of the row; a null one fails with the
        // component's errors.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
    }

    void devicesAlertReportsAfterClosing()
    {
        // A plain host scene for the alert to open over.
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

        // A pick of 2 clicks the third device row and expects index 2; -1 clicks the all-devices
        // row, which reports -1.
        for (const int pick : {2, -1}) {
            // Starts at -99, which neither pick uses, so a callback that never ran shows up in the
            // compare.
            int chosen = -99;
            bool closedFirst = false;
            // The callback records whether the dialog was already gone or hidden when it ran, and
            // the test requires that it was.
            auto task = showDevicesAlert(view.rootObject(), devices, [&](int index) {
                chosen = index;
                QObject *dialog = view.contentItem()->findChild<QObject *>(QStringLiteral("devicesAlert"));
                closedFirst = !dialog || !dialog->property("visible").toBool();
            });
            QQuickItem *target = nullptr;
            const QString name = pick >= 0 ? QStringLiteral("deviceRow:%1").arg(pick) : QStringLiteral("allDevices");
            // Waits until the row exists, is visible and has a width, so the click at its centre
            // lands on it.
            QTRY_VERIFY((target = child(view.contentItem(), name)) && target->isVisible()
                        && target->width() > 0);
            QVERIFY(clickCentre(target));
            // The task finishes after the click; the reported index is then waited for separately.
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
        // Lets any queued callback run before calls is checked, so a late report would still be
        // counted.
        runQueuedEvents();
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestCards)
#include "tst_cards.moc"
