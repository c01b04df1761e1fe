/*
 * Checks that core record types wrapped in QVariant can be read by QML through a property typed
 * with the record's QML name, including nested records, optional members and lists of records.
 * Each data row pairs a type name, a record, a JavaScript expression over that record and the
 * expected result. The test function builds a small QtObject from inline source, with the record
 * set as a context property, and compares the evaluated expression with the expected result.
 * Series data comes from a JSON fixture of the fake service; the other records are built by hand.
 */
#include "core/qml_records.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

// If the fixture cannot be opened, this yields a default PostDetails, and the checks in the data
// function then fail before any row is built. nlohmann::json::parse throws on malformed JSON.
PostDetails sampleSeries()
{
    QFile file(QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/data/post_details_series.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return PostDetails::fromJson(nlohmann::json::parse(file.readAll().toStdString()));
}

} // namespace

class TestQmlRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A view types a property with the record's QML name and reads it whole, nested records and
    // lists of records included, without converting it to a map.
    void viewsReadRecordsWhole_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");

        const PostDetails series = sampleSeries();
        // Rows index the second season and the first agent, subtitle group and episode, so the
        // fixture must hold at least that much.
        QVERIFY(series.seriesDlbox && series.seriesDlbox->size() > 1);
        const Season &season = series.seriesDlbox->at(1);
        QVERIFY(!season.items.subtitle.isEmpty() && !series.agents.isEmpty());
        // One QVariant is shared by every row that reads the whole series.
        const QVariant details = QVariant::fromValue(series);
        QTest::newRow("title details") << QStringLiteral("postDetails") << details << QStringLiteral("r.faTitle")
                                       << QVariant(series.faTitle);
        QTest::newRow("seasons") << QStringLiteral("postDetails") << details << QStringLiteral("r.seriesDlbox.length")
                                 << QVariant(int(series.seriesDlbox->size()));
        QTest::newRow("a season's name") << QStringLiteral("postDetails") << details
                                         << QStringLiteral("r.seriesDlbox[1].name") << QVariant(season.name);
        QTest::newRow("an episode's link")
            << QStringLiteral("postDetails") << details
            << QStringLiteral("r.seriesDlbox[1].items.subtitle[0].episodes[0].link")
            << QVariant(season.items.subtitle.at(0).episodes.value(0).link);
        // Compared with has_value, so the row holds however the fixture sets it; QML sees presence
        // through a has-prefixed property.
        QTest::newRow("no film sources") << QStringLiteral("postDetails") << details << QStringLiteral("r.hasMoviesDlbox")
                                         << QVariant(series.moviesDlbox.has_value());
        QTest::newRow("cast") << QStringLiteral("postDetails") << details << QStringLiteral("r.agents[0].name")
                              << QVariant(series.agents.at(0).name);
        QTest::newRow("a season typed") << QStringLiteral("season") << QVariant::fromValue(season)
                                        << QStringLiteral("r.items.subtitle[0].quality")
                                        << QVariant(season.items.subtitle.at(0).quality);

        Comment comment;
        comment.author = QStringLiteral("سارا");
        comment.likeInfo.likes = 3;
        QTest::newRow("comment votes") << QStringLiteral("comment") << QVariant::fromValue(comment)
                                       << QStringLiteral("r.likeInfo.likes") << QVariant(3);

        UserList list;
        list.thumbnails = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
        QTest::newRow("list posters") << QStringLiteral("userList") << QVariant::fromValue(list)
                                      << QStringLiteral("r.thumbnails[1]") << QVariant(QStringLiteral("b.jpg"));

        TicketDetails ticket;
        ticket.ticket.title = QStringLiteral("مشکل پخش");
        // The fourth field is what QML reads as name: the first reply leaves it as nullopt and is
        // expected to read as an empty string.
        ticket.replies = {TicketReply{QStringLiteral("سلام"), QStringLiteral("user"), std::nullopt, std::nullopt},
                          TicketReply{QStringLiteral("بررسی شد"), QStringLiteral("admin"), std::nullopt,
                                      QStringLiteral("پشتیبانی")}};
        QTest::newRow("ticket title") << QStringLiteral("ticketDetails") << QVariant::fromValue(ticket)
                                      << QStringLiteral("r.ticket.title") << QVariant(QStringLiteral("مشکل پخش"));
        QTest::newRow("a reply's author") << QStringLiteral("ticketDetails") << QVariant::fromValue(ticket)
                                          << QStringLiteral("r.replies[1].name") << QVariant(QStringLiteral("پشتیبانی"));
        QTest::newRow("a reply without author") << QStringLiteral("ticketDetails") << QVariant::fromValue(ticket)
                                                << QStringLiteral("r.replies[0].name") << QVariant(QString());

        UserData user;
        user.vipInfo = VipInfo{true, 12, 40};
        QTest::newRow("subscription days") << QStringLiteral("userData") << QVariant::fromValue(user)
                                           << QStringLiteral("r.hasVipInfo ? r.vipInfo.days : -1") << QVariant(12);

        // Designated initializers leave the plan's other fields at their defaults.
        QTest::newRow("plan price") << QStringLiteral("plan") << QVariant::fromValue(Plan{.id = 2, .discountPrice = 90000})
                                    << QStringLiteral("r.discountPrice") << QVariant(90000);
        QTest::newRow("this device") << QStringLiteral("device")
                                     << QVariant::fromValue(Device{QStringLiteral("Mac"), QStringLiteral("desktop"), true})
                                     << QStringLiteral("r.isCurrent") << QVariant(true);
        QTest::newRow("unread notice") << QStringLiteral("notification")
                                       << QVariant::fromValue(Notification{QStringLiteral("اعلان"), QString(), 5, true})
                                       << QStringLiteral("r.isNew && r.diffTime === 5") << QVariant(true);
    }
    void viewsReadRecordsWhole()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, record);
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);

        QQmlEngine engine;
        // The record enters as an untyped context property; the typed property r then converts it,
        // which is what each row exercises.
        engine.rootContext()->setContextProperty(QStringLiteral("record"), record);
        QQmlComponent component(&engine);
        // %1 becomes the record's QML type and %2 the expression; Zelmora.core is imported so that
        // QML knows the record types.
        component.setData(QStringLiteral("import QtQml\nimport Zelmora.core\nQtObject { property %1 r: record;"
                                         " property var value: %2 }")
                              .arg(type, expression)
                              .toUtf8(),
                          QUrl());
        // create returns null on any error; errorString then carries the QML error text for the
        // failure message.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("value"), expected);
    }
};

QTEST_GUILESS_MAIN(TestQmlRecords)
#include "tst_qml_records.moc"
