/*
 * Checks how the user-side records are read from JSON. It covers lenient conversions (digits given
 * as text, whole decimals, truncated reals), fallbacks between alternative keys, and which
 * malformed inputs must raise a read error. Each slot builds records either from a named fixture
 * through fixture() or from an inline string through parse(). readError() runs a lambda and
 * returns the failure text, which the slots treat as null when nothing was thrown. The data-driven
 * slots (isFromSupport, request, userList) take their rows from the matching _data slot, and no
 * slot shares state with another.
 */
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/request.h"
#include "data/remote/model/user/ticket.h"
#include "data/remote/model/user/user_list.h"
#include "data/remote/model/user/vip_info.h"
#include "record_test_utils.h"

#include <QTest>

using namespace record_test;

// Lets std::optional<int> travel in a QVariant, which QTest::addColumn<std::optional<int>> in
// request_data needs.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestUserRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A missing vip_info key and an explicit null both leave vipInfo empty instead of producing a
    // default VipInfo.
    void userData()
    {
        const UserData user = UserData::fromJson(fixture(QStringLiteral("user.json")));
        QCOMPARE(user.firstName, QStringLiteral("سارا"));
        QCOMPARE(user.vipInfo, std::optional<VipInfo>(VipInfo{true, 24, 80}));
        QCOMPARE(UserData::fromJson(parse(R"({"username": "a"})")).vipInfo, std::nullopt);
        QCOMPARE(UserData::fromJson(parse(R"({"vip_info": null})")).vipInfo, std::nullopt);
    }

    // percentage is truncated from a real (66.6 reads as 66), but days rejects even a whole real
    // such as 12.0 and names the key in its error. A number where have_vip is expected also fails,
    // and that error surfaces through UserData's nested read.
    void vipInfo()
    {
        QCOMPARE(VipInfo::fromJson(parse(R"({"percentage": 66.6})")).percentage, 66);
        QVERIFY(readError([] { VipInfo::fromJson(parse(R"({"days": 12.0})")); }).contains(QLatin1String("days")));
        QVERIFY(!readError([] { UserData::fromJson(parse(R"({"vip_info": {"have_vip": 1}})")); }).isNull());
    }

    void dashboard()
    {
        const Dashboard d = Dashboard::fromJson(fixture(QStringLiteral("dashboard.json")));
        QCOMPARE(d.requestsCount, 3);   // digits as text
        QCOMPARE(d.favoritesCount, 9);
        QCOMPARE(d.watchedCount, 31);   // a whole decimal
        QCOMPARE(d.vipTime, 2073600);
        QCOMPARE(d.vipTimePercentage, 80.5);
        // Non-numeric text in a count falls back to 0 instead of failing, and vip_time truncates
        // 7.9 to 7.
        const Dashboard odd = Dashboard::fromJson(parse(R"({"lists_count": "چند", "vip_time": 7.9})"));
        QCOMPARE(odd.listsCount, 0);
        QCOMPARE(odd.vipTime, 7);
        // Unlike the counts, a wrongly typed avatar (a number) is a read error.
        QVERIFY(!readError([] { Dashboard::fromJson(parse(R"({"avatar": 1})")); }).isNull());
    }

    void playStatus()
    {
        // arrayOf reads the fixture's "result" array into one record per element, in order.
        const auto list = json_reader::arrayOf<PlayStatus>(fixture(QStringLiteral("play_status.json")), "result");
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].post.id, 101);
        QCOMPARE(list[0].watchPercentage, 61.5);
        QCOMPARE(list[1].watchPercentage, 88.0);
        QCOMPARE(list[1].remainingTime, QStringLiteral("۱۲ دقیقه"));
        // A number for remaining_time is kept as its text, 12 giving "12".
        QCOMPARE(PlayStatus::fromJson(parse(R"({"remaining_time": 12})")).remainingTime, QStringLiteral("12"));
    }

    // With no created_at key, the date value becomes createdAt, and the number 7 under author is
    // turned into the text "7" for name.
    void ticketReplyFields()
    {
        const TicketReply withDate = TicketReply::fromJson(parse(R"({"date": "dirooz", "time": "x", "author": 7})"));
        QCOMPARE(withDate.createdAt, std::optional<QString>(QStringLiteral("dirooz")));
        QCOMPARE(withDate.name, std::optional<QString>(QStringLiteral("7")));
        // A null created_at with no date leaves createdAt empty, no author leaves name empty, and
        // the number 3 under content becomes text.
        const TicketReply bare = TicketReply::fromJson(parse(R"({"created_at": null, "content": 3})"));
        QCOMPARE(bare.createdAt, std::nullopt);
        QCOMPARE(bare.name, std::nullopt);
        QCOMPARE(bare.content, QStringLiteral("3"));
    }

    // Each row holds a raw JSON value for the reply's type key. A type padded with blanks still
    // counts as support, the number 1 counts while 2 does not, and "staff_member" and a Persian
    // text count. "user", "Customer", blank text and null do not.
    void isFromSupport_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("support");
        QTest::newRow("admin reply blanks") << QByteArray(R"(" Admin_Reply ")") << true;
        QTest::newRow("user") << QByteArray(R"("user")") << false;
        QTest::newRow("Customer") << QByteArray(R"("Customer")") << false;
        QTest::newRow("number 2") << QByteArray("2") << false;
        QTest::newRow("number 1") << QByteArray("1") << true;
        QTest::newRow("staff member") << QByteArray(R"("staff_member")") << true;
        QTest::newRow("persian") << QByteArray(R"("پاسخ پشتیبان")") << true;
        QTest::newRow("empty") << QByteArray(R"("  ")") << false;
        QTest::newRow("absent") << QByteArray("null") << false;
    }

    void isFromSupport()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, support);
        // The raw value is spliced into a one-key object, so one column can carry a string, a
        // number or null.
        QCOMPARE(TicketReply::fromJson(parse("{\"type\": " + type + "}")).isFromSupport(), support);
    }

    void tickets()
    {
        // The details fixture holds a ticket and two replies: the first is not from support and
        // the second is.
        const TicketDetails d = TicketDetails::fromJson(fixture(QStringLiteral("ticket_details.json")));
        QCOMPARE(d.ticket.id, 7001);
        QCOMPARE(d.ticket.department, 2);
        QCOMPARE(d.replies.size(), 2);
        QVERIFY(!d.replies[0].isFromSupport());
        QVERIFY(d.replies[1].isFromSupport());
        QCOMPARE(d.replies[1].name, std::optional<QString>(QStringLiteral("پشتیبانی زلمورا")));
        const auto list = json_reader::arrayOf<Ticket>(fixture(QStringLiteral("tickets.json")), "result");
        // A ticket without a title reads as an empty optional instead of failing.
        QCOMPARE(list[1].title, std::nullopt);
        // A details answer without its ticket fails on the missing "ID".
        QVERIFY(readError([] { TicketDetails::fromJson(parse(R"({"replies": []})")); }).contains(QLatin1String("\"ID\"")));
        QVERIFY(!readError([] { Ticket::fromJson(parse(R"({"ID": "1"})")); }).isNull()); // no department
    }

    // linkedPostId trims postId and gives a value only for a positive whole number: 0, a negative,
    // letters and an empty string all give no link.
    void request_data()
    {
        QTest::addColumn<QString>("postId");
        QTest::addColumn<std::optional<int>>("linked");
        QTest::newRow("blanks") << QStringLiteral(" 15 ") << std::optional<int>(15);
        QTest::newRow("zero") << QStringLiteral("0") << std::optional<int>();
        QTest::newRow("letters") << QStringLiteral("abc") << std::optional<int>();
        QTest::newRow("negative") << QStringLiteral("-4") << std::optional<int>();
        QTest::newRow("empty") << QString() << std::optional<int>();
    }

    void request()
    {
        QFETCH(QString, postId);
        QFETCH(std::optional<int>, linked);
        // Only postId is set on a default Request, so linkedPostId is checked apart from any JSON
        // reading.
        Request r;
        r.postId = postId;
        QCOMPARE(r.linkedPostId(), linked);
    }

    void requestSample()
    {
        const auto list = json_reader::arrayOf<Request>(fixture(QStringLiteral("requests.json")), "result");
        QCOMPARE(list[0].id, 31);
        QCOMPARE(list[0].linkedPostId(), std::optional<int>(106));
        QVERIFY(list[0].isSubmitted());
        QVERIFY(!list[1].isSubmitted());
        // isSubmitted compares status exactly: one trailing blank on a submitted status makes it
        // false, so no trimming happens there.
        Request spaced = list[0];
        spaced.status += QLatin1Char(' ');
        QVERIFY(!spaced.isSubmitted());
        // A Request holding only an ID fails to read.
        QVERIFY(!readError([] { Request::fromJson(parse(R"({"ID": 31})")); }).isNull());
    }

    void userList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<int>>("itemIds");
        QTest::addColumn<QStringList>("thumbnails");
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("postsCount");
        // items_id keeps entries that read as positive whole numbers, whether numbers or digit
        // text, and drops "x", -1 and 0; the 3.0 after 3 adds nothing. With no posts_count key,
        // postsCount is the number of ids kept: 2 here.
        QTest::newRow("item ids")
            << QByteArray(R"({"items_id": [3, "4", "x", -1, 0, 3.0]})") << QList<int>{3, 4}
            << QStringList{} << QString() << 2;
        // Text entries are trimmed and object entries give their url, while null and "" are
        // dropped; an explicit posts_count of 5 is used as it stands.
        QTest::newRow("thumbnail shapes")
            << QByteArray(R"({"thumbnails": [" /a.jpg ", {"url": "/b.jpg"}, null, ""], "posts_count": 5})")
            << QList<int>{} << QStringList{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")} << QString() << 5;
        // In the first object, url is present but blank, so the entry is dropped even though src
        // holds a path. In the second, a blank thumbnail falls through to image. The bare number 7
        // becomes "7".
        QTest::newRow("first present key decides, then image")
            << QByteArray(R"({"thumbnails": [{"src": "/s.jpg", "url": " "}, {"thumbnail": " ", "image": "/i.jpg"}, 7]})")
            << QList<int>{} << QStringList{QStringLiteral("/i.jpg"), QStringLiteral("7")}
            << QString() << 0;
        // An empty thumbnails list is filled from the posts' thumbnail keys. The non-object 5 is
        // skipped, blanks are trimmed, and the last post's thumbnail becomes the background.
        QTest::newRow("from posts")
            << QByteArray(R"({"thumbnails": [], "posts": [{"thumbnail": "/p1.jpg"}, 5, {"thumbnail": " /p2.jpg "}]})")
            << QList<int>{} << QStringList{QStringLiteral("/p1.jpg"), QStringLiteral("/p2.jpg")}
            << QStringLiteral("/p2.jpg") << 0;
        // A post's bg_thumbnail sets the background, with the last post winning ("/b2.jpg").
        // Thumbnails come only from posts that have a thumbnail key.
        QTest::newRow("posts background")
            << QByteArray(R"({"posts": [{"thumbnail": "/p1.jpg", "bg_thumbnail": "/b1.jpg"}, {"bg_thumbnail": "/b2.jpg"}]})")
            << QList<int>{} << QStringList{QStringLiteral("/p1.jpg")} << QStringLiteral("/b2.jpg") << 0;
        // A blank background_thumbnail falls back to the trimmed bg_thumbnail, and thumbnails
        // given as a plain string yield an empty list rather than an error.
        QTest::newRow("blank background falls to bg_thumbnail")
            << QByteArray(R"({"background_thumbnail": "  ", "bg_thumbnail": " /bg.jpg", "thumbnails": "x"})")
            << QList<int>{} << QStringList{} << QStringLiteral("/bg.jpg") << 0;
    }

    void userList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<int>, itemIds);
        QFETCH(QStringList, thumbnails);
        QFETCH(QString, background);
        QFETCH(int, postsCount);
        const UserList l = UserList::fromJson(parse(json));
        QCOMPARE(l.itemIds, itemIds);
        QCOMPARE(l.thumbnails, thumbnails);
        QCOMPARE(l.backgroundThumbnail, background);
        QCOMPARE(l.postsCount, postsCount);
    }

    // ID accepts digit text with blanks and whole numbers, while 12.5 reads as 0 instead of
    // failing. items_id given as text is a read error naming the key, but a null items_id next to
    // a numeric title is accepted.
    void userListIdAndFailures()
    {
        QCOMPARE(UserList::fromJson(parse(R"({"ID": " 13 "})")).id, 13);
        QCOMPARE(UserList::fromJson(parse(R"({"ID": 12})")).id, 12);
        QCOMPARE(UserList::fromJson(parse(R"({"ID": 12.5})")).id, 0);
        QVERIFY(readError([] { UserList::fromJson(parse(R"({"items_id": "3,4"})")); }).contains(QLatin1String("items_id")));
        QVERIFY(readError([] { UserList::fromJson(parse(R"({"items_id": null, "title": 5})")); }).isNull());
    }

    void userListFetchAndCopy()
    {
        const auto lists = json_reader::arrayOf<UserList>(fixture(QStringLiteral("user_lists.json")), "result");
        QCOMPARE(lists[0].itemIds, (QList<int>{103, 106}));
        QCOMPARE(lists[0].thumbnails.size(), 2);
        QVERIFY(!lists[0].needsThumbnailFetch());
        QCOMPARE(lists[1].backgroundThumbnail, QStringLiteral("/media/backdrops/house-caspian.jpg"));
        QCOMPARE(lists[1].postsCount, 2);

        // A default list with five posts and one thumbnail needs a fetch. The copy from copyWith
        // also keeps postsCount 5 and one thumbnail, yet needs none, so the need is not a bare
        // count comparison. With no posts and no thumbnails, nothing is needed.
        UserList l;
        l.postsCount = 5;
        l.thumbnails = {QStringLiteral("/a.jpg")};
        QVERIFY(l.needsThumbnailFetch());
        const UserList filled = l.copyWith({QStringLiteral("/x.jpg")}, QStringLiteral("/bg.jpg"));
        QVERIFY(!filled.needsThumbnailFetch());
        QCOMPARE(filled.postsCount, 5);
        l.postsCount = 0;
        l.thumbnails.clear();
        QVERIFY(!l.needsThumbnailFetch());
    }

    void devicesAndAuth()
    {
        const auto devices = json_reader::arrayOf<Device>(fixture(QStringLiteral("devices.json")), "result");
        QCOMPARE(devices.size(), 2);
        QVERIFY(devices[0].isCurrent);
        const AuthResponse auth = AuthResponse::fromJson(fixture(QStringLiteral("auth.json")));
        QCOMPARE(auth.apiKey, QStringLiteral("demo-api-key-0001"));
        QVERIFY(!auth.deviceLimit);
        // device_limit must be a JSON boolean: the text "true" is a read error.
        QVERIFY(!readError([] { AuthResponse::fromJson(parse(R"({"device_limit": "true"})")); }).isNull());
    }
};

// Runs the slots without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestUserRecords)
#include "tst_user_records.moc"
