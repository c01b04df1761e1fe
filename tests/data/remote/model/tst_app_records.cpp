/*
 * Checks how the JSON records read the fake service's sample payloads and small hand-written
 * objects. fixture loads a sample file, parse turns bytes into nlohmann::json, and readError turns
 * a thrown JsonReadError into its text, or into a null string when the read succeeds. Data-driven
 * rows pair an input with the expected field value, using -1 to mean the read must fail. Together
 * they pin down which JSON kinds each field accepts (text versus number, integral versus decimal)
 * and what absent or null keys default to. For startup records, the tests also check that an error
 * starts with the quoted key name.
 */
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/startup_data.h"
#include "data/remote/model/app/subscription.h"
#include "data/remote/model/comment/comment.h"
#include "record_test_utils.h"

#include <QTest>

using namespace record_test;

class TestAppRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startupSample()
    {
        // Reads the whole startup sample and spot-checks fields from each nested record.
        const StartupData s = StartupData::fromJson(fixture(QStringLiteral("startup.json")));
        QCOMPARE(s.genres.size(), 6);
        QCOMPARE(s.version.version, 1);
        QCOMPARE(s.version.requiresVersion, 1);
        QCOMPARE(s.version.updateAvailable, false);
        QCOMPARE(s.version.updateRequired, false);
        QCOMPARE(s.vipInfo, (VipInfo{true, 24, 80}));
        QCOMPARE(s.promotions.size(), 2);
        QCOMPARE(s.supportLink, QStringLiteral("https://t.example/zelmora_support"));
        QVERIFY(s.isAuth);
        QVERIFY(s.haveUnreadNotif);
        QCOMPARE(s.aboutUs.telegramChannel, QStringLiteral("https://t.example/zelmora"));
    }

    void startupDefaults()
    {
        // Every key but new_token is absent and new_token is null: the read still succeeds and
        // every field keeps its default.
        const StartupData s = StartupData::fromJson(parse(R"({"new_token": null})"));
        QCOMPARE(s.version, AppVersion{});
        QCOMPARE(s.aboutUs, AboutUs{});
        QCOMPARE(s.vipInfo, (VipInfo{false, 0, 0}));
        QVERIFY(s.genres.isEmpty());
        QVERIFY(!s.isAuth);
    }

    // Keys that are read and dropped still fail on a wrong kind, nested records fail the whole.
    void startupFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        // Keys not kept by the record are still type-checked, so a number where text belongs
        // fails.
        QTest::newRow("new_token number") << QByteArray(R"({"new_token": 5})") << QStringLiteral("new_token");
        QTest::newRow("url_hash number") << QByteArray(R"({"url_hash": 5})") << QStringLiteral("url_hash");
        QTest::newRow("app_type bool") << QByteArray(R"({"app_type": true})") << QStringLiteral("app_type");
        QTest::newRow("version list") << QByteArray(R"({"version": []})") << QStringLiteral("version");
        // An integral value written as a decimal is rejected for an integer field.
        QTest::newRow("version number decimal") << QByteArray(R"({"version": {"version": 3.0}})") << QStringLiteral("version");
        // A failure inside a nested record fails the whole startup read, and the error names the
        // inner key, not "vip_info".
        QTest::newRow("vip days decimal") << QByteArray(R"({"vip_info": {"days": 12.0}})") << QStringLiteral("days");
        QTest::newRow("genre element not object") << QByteArray(R"({"genres": [1]})") << QStringLiteral("genres");
        QTest::newRow("promotion rate list") << QByteArray(R"({"promotions": [{"id": "1"}]})") << QStringLiteral("id");
        QTest::newRow("is_auth text") << QByteArray(R"({"is_auth": "true"})") << QStringLiteral("is_auth");
    }

    void startupFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        // Null means no exception was thrown; the row expects one.
        const QString error = readError([&] { StartupData::fromJson(parse(json)); });
        QVERIFY(!error.isNull());
        // The message must begin with the key in double quotes, e.g. "\"days\"".
        QVERIFY2(error.startsWith(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(error));
    }

    void plan_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("days"); // -1: the read fails
        // The day count is read from text holding digits, e.g. "30" gives 30, and absent or null
        // gives 0.
        QTest::newRow("time text") << QByteArray(R"({"time": "30"})") << 30;
        QTest::newRow("time absent") << QByteArray("{}") << 0;
        QTest::newRow("time null") << QByteArray(R"({"time": null})") << 0;
        // A bare number or text without digits fails, naming the "time" key.
        QTest::newRow("time number") << QByteArray(R"({"time": 30})") << -1;
        QTest::newRow("time letters") << QByteArray(R"({"time": "ماه"})") << -1;
    }

    void plan()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, days);
        Plan plan;
        // plan is assigned only when the read succeeds.
        const QString error = readError([&] { plan = Plan::fromJson(parse(json)); });
        if (days < 0) {
            QVERIFY(error.contains(QLatin1String("\"time\"")));
        } else {
            QVERIFY2(error.isNull(), qPrintable(error));
            QCOMPARE(plan.days, days);
        }
    }

    void samplesOfPlansGatewaysDepartments()
    {
        const auto plans = json_reader::arrayOf<Plan>(fixture(QStringLiteral("plans.json")), "result");
        QCOMPARE(plans.size(), 2);
        QCOMPARE(plans[1].days, 90);
        QCOMPARE(plans[1].discountPrice, 349000);
        QVERIFY(plans[1].isDefault);
        const auto gateways = json_reader::arrayOf<Gateway>(fixture(QStringLiteral("gateways.json")), "result");
        QCOMPARE(gateways[1].id, 2);
        QCOMPARE(gateways[1].type, QStringLiteral("usd"));
        const auto departments = json_reader::arrayOf<Department>(fixture(QStringLiteral("departments.json")), "result");
        QCOMPARE(departments.size(), 3);
        QCOMPARE(departments[2].id, 3);
        const auto prices = json_reader::arrayOf<PlanDiscountPrice>(fixture(QStringLiteral("discount_prices.json")), "result");
        QCOMPARE(prices[0].price, 119200);
        QCOMPARE(prices[1].id, 2);
        QCOMPARE(prices[1].price, 319200);
    }

    void departmentAndGateway_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("isDepartment");
        QTest::addColumn<int>("id"); // -1: the read fails
        // A department's ID must be text holding a number: a bare number, letters or a missing key
        // all fail.
        QTest::newRow("department text 7") << QByteArray(R"({"ID": "7"})") << true << 7;
        QTest::newRow("department number 7") << QByteArray(R"({"ID": 7})") << true << -1;
        QTest::newRow("department letters") << QByteArray(R"({"ID": "هفت"})") << true << -1;
        QTest::newRow("department no ID") << QByteArray(R"({"name": "مالی"})") << true << -1;
        QTest::newRow("gateway text") << QByteArray(R"({"id": "4"})") << false << 4;
        // A gateway's id is more lenient with letters, giving 0 rather than failing, but a missing
        // key or a bare number still fails.
        QTest::newRow("gateway letters") << QByteArray(R"({"id": "zarin"})") << false << 0;
        QTest::newRow("gateway absent") << QByteArray("{}") << false << -1;
        QTest::newRow("gateway number") << QByteArray(R"({"id": 4})") << false << -1;
    }

    void departmentAndGateway()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, isDepartment);
        QFETCH(int, id);
        // Stays -1 when the read throws; failing rows check only that an error was produced.
        int got = -1;
        const QString error = readError([&] {
            got = isDepartment ? Department::fromJson(parse(json)).id : Gateway::fromJson(parse(json)).id;
        });
        if (id < 0)
            QVERIFY(!error.isNull());
        else
            QCOMPARE(got, id);
    }

    void discountPrice_data()
    {
        QTest::addColumn<QByteArray>("price");
        QTest::addColumn<int>("expected");
        // Price never fails: a decimal is truncated (12000.9 gives 12000), digit text is parsed,
        // and decimal text, null or an object all give 0.
        QTest::newRow("decimal") << QByteArray("12000.9") << 12000;
        QTest::newRow("text") << QByteArray(R"("12000")") << 12000;
        QTest::newRow("text decimal") << QByteArray(R"("12.5")") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("object") << QByteArray("{}") << 0;
    }

    void discountPrice()
    {
        QFETCH(QByteArray, price);
        QFETCH(int, expected);
        // Each row's value is spliced into {"price": ...} before reading.
        QCOMPARE(PlanDiscountPrice::fromJson(parse("{\"price\": " + price + "}")).price, expected);
    }

    void notification()
    {
        const auto list = json_reader::arrayOf<Notification>(fixture(QStringLiteral("notifications.json")), "result");
        QCOMPARE(list[0].diffTime, 42);
        QCOMPARE(list[1].diffTime, 1440);
        // A numeric diff_time is truncated, 3.7 giving 3, while the same value as text fails, the
        // reverse of Plan's time.
        QCOMPARE(Notification::fromJson(parse(R"({"diff_time": 3.7})")).diffTime, 3);
        QVERIFY(!readError([] { Notification::fromJson(parse(R"({"diff_time": "3"})")); }).isNull());
    }

    void comment_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("parentId"); // -1: the read fails
        // A missing parent_id defaults to 0; as text it is parsed.
        QTest::newRow("no parent") << QByteArray(R"({"id": "5"})") << 0;
        QTest::newRow("parent text") << QByteArray(R"({"id": "5", "parent_id": "3"})") << 3;
        // An empty text, a bare number, a numeric avatar, a list for like_info or text for
        // hasSpoil all fail the read.
        QTest::newRow("parent empty text") << QByteArray(R"({"parent_id": ""})") << -1;
        QTest::newRow("parent number") << QByteArray(R"({"parent_id": 3})") << -1;
        QTest::newRow("avatar number") << QByteArray(R"({"avatar": 3})") << -1;
        QTest::newRow("like_info list") << QByteArray(R"({"like_info": []})") << -1;
        QTest::newRow("spoiler text") << QByteArray(R"({"hasSpoil": "no"})") << -1;
    }

    void comment()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, parentId);
        Comment c;
        const QString error = readError([&] { c = Comment::fromJson(parse(json)); });
        if (parentId < 0) {
            QVERIFY(!error.isNull());
        } else {
            QVERIFY2(error.isNull(), qPrintable(error));
            QCOMPARE(c.parentId, parentId);
            // Rows without like_info keep the default LikeInfo.
            QCOMPARE(c.likeInfo, LikeInfo{});
        }
    }

    void commentSample()
    {
        const auto comments = json_reader::arrayOf<Comment>(fixture(QStringLiteral("comments.json")), "result");
        // The sample holds a top-level comment and a reply whose parent_id points at it.
        QCOMPARE(comments.size(), 2);
        QCOMPARE(comments[0].id, 9001);
        QCOMPARE(comments[0].parentId, 0);
        QCOMPARE(comments[1].parentId, 9001);
        QVERIFY(comments[1].hasSpoil);
        QCOMPARE(comments[1].likeInfo.likePercent, 100.0);
    }
};

QTEST_GUILESS_MAIN(TestAppRecords)
#include "tst_app_records.moc"
