/*
 * Tests HomeSection::createFromJson, which turns a home-screen list into typed sections, along
 * with the ListSection and home post readers it uses. describe turns each section into a short tag
 * by kind, so a whole section order can be compared as a string list. The tables cover reordering,
 * skipped types, failures named by key, and the taxonomy filters of ListSection. samplePayload
 * runs a full fixture. The last two slots show that the single-post and home-post readers check
 * fields that Post::fromJson treats differently.
 */
#include "data/remote/model/videos/home_section.h"
#include "record_test_utils.h"

#include <QTest>

using namespace record_test;

namespace {

// "S2" for a slider named by its first slide's id, the section's name otherwise.
QString describe(const HomeSectionPtr &section)
{
    // After kind() names the section, a static_cast is used. Tags carry the name for list and
    // genres, the post id for single and the slide count for slider, so "slider:1" means one
    // slide, not slide id 1.
    switch (section->kind()) {
    case HomeSection::Kind::list: return QStringLiteral("list:") + static_cast<const ListSection &>(*section).name;
    case HomeSection::Kind::genres: return QStringLiteral("genres:") + static_cast<const GenresSection &>(*section).name;
    case HomeSection::Kind::single:
        return QStringLiteral("single:") + QString::number(static_cast<const SingleSection &>(*section).post.post.id);
    case HomeSection::Kind::slider:
        return QStringLiteral("slider:") + QString::number(static_cast<const SliderSection &>(*section).posts.size());
    case HomeSection::Kind::notices: return QStringLiteral("notices");
    }
    // Reached when kind() gives none of the cases above; the tag is then empty.
    return {};
}

QStringList describeAll(const HomeSectionList &sections)
{
    QStringList out;
    for (const HomeSectionPtr &s : sections)
        out.append(describe(s));
    return out;
}

// dynamic_cast on a reference throws std::bad_cast if the section is not a ListSection, so a wrong
// index fails loudly instead of being misread.
const ListSection &asList(const HomeSectionPtr &section)
{
    return dynamic_cast<const ListSection &>(*section);
}

} // namespace

class TestHomeSections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first row shows the reordering: one slider is kept, the last one with its single slide,
    // and it is moved first, followed by notices and genres. The other sections keep their input
    // order. Unknown types are skipped without error, including "List" with a capital, since type
    // matching is exact. A genres section without a name tags as "genres:".
    void order_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("last slider, notices and genres first")
            << QByteArray(R"([{"type": "list", "name": "A"}, {"type": "slider", "posts": []},
                              {"type": "genres", "name": "G"}, {"type": "list", "name": "B"},
                              {"type": "slider", "posts": [{"time": "", "summary": ""}]},
                              {"type": "single", "post": {"id": 5}}, {"type": "app_notices"}])")
            << QStringList{QStringLiteral("slider:1"), QStringLiteral("notices"), QStringLiteral("genres:G"),
                           QStringLiteral("list:A"), QStringLiteral("list:B"), QStringLiteral("single:5")};
        QTest::newRow("no special sections keeps order")
            << QByteArray(R"([{"type": "single", "post": {"id": 1}}, {"type": "list", "name": "A"}])")
            << QStringList{QStringLiteral("single:1"), QStringLiteral("list:A")};
        QTest::newRow("empty") << QByteArray("[]") << QStringList{};
        QTest::newRow("unknown types skipped")
            << QByteArray(R"([{"type": "banner", "image": 5}, {"type": "List"}, {"type": "genres"}])")
            << QStringList{QStringLiteral("genres:")};
    }

    void order()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QCOMPARE(describeAll(HomeSection::createFromJson(parse(json))), expected);
    }

    // A top level that is not a list, or an element that is not an object, fails under "sections".
    // type must be a present string. Home posts refuse a numeric imdb_rate. Slides need time and a
    // string summary. A single needs an object post whose nested fields are checked. The last row
    // shows that one bad section fails the whole read even after a good one, so no partial list
    // comes back.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("not a list") << QByteArray("{}") << QStringLiteral("sections");
        QTest::newRow("element not object") << QByteArray("[1]") << QStringLiteral("sections");
        QTest::newRow("no type") << QByteArray(R"([{"name": "A"}])") << QStringLiteral("type");
        QTest::newRow("null type") << QByteArray(R"([{"type": null}])") << QStringLiteral("type");
        QTest::newRow("number type") << QByteArray(R"([{"type": 1}])") << QStringLiteral("type");
        QTest::newRow("home rate number")
            << QByteArray(R"([{"type": "list", "posts": [{"imdb_rate": 7.5}]}])") << QStringLiteral("imdb_rate");
        QTest::newRow("slide without time")
            << QByteArray(R"([{"type": "slider", "posts": [{"summary": "s"}]}])") << QStringLiteral("time");
        QTest::newRow("slide null summary")
            << QByteArray(R"([{"type": "slider", "posts": [{"time": "t", "summary": null}]}])") << QStringLiteral("summary");
        QTest::newRow("single without post") << QByteArray(R"([{"type": "single"}])") << QStringLiteral("post");
        QTest::newRow("single post list") << QByteArray(R"([{"type": "single", "post": []}])") << QStringLiteral("post");
        QTest::newRow("single countries strings")
            << QByteArray(R"([{"type": "single", "post": {"countries": ["ایران"]}}])") << QStringLiteral("countries");
        QTest::newRow("single runtime number")
            << QByteArray(R"([{"type": "single", "post": {"runtime_movie": 90}}])") << QStringLiteral("runtime_movie");
        QTest::newRow("single bad film box")
            << QByteArray(R"([{"type": "single", "post": {"movies_dlbox": {"dubbed": [1]}}}])") << QStringLiteral("dubbed");
        QTest::newRow("notices content number")
            << QByteArray(R"([{"type": "app_notices", "app_notices": [{"content": 1}]}])") << QStringLiteral("content");
        QTest::newRow("mini_serial text without taxonomy")
            << QByteArray(R"([{"type": "list", "mini_serial": "1"}])") << QStringLiteral("mini_serial");
        QTest::newRow("genres name number") << QByteArray(R"([{"type": "genres", "name": 1}])") << QStringLiteral("name");
        QTest::newRow("failure after a good section")
            << QByteArray(R"([{"type": "list", "name": "A"}, {"type": "list", "free": "yes"}])") << QStringLiteral("free");
    }

    void failures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        // The error must open with the quoted key, as in "type": followed by the kinds.
        const QString error = readError([&] { HomeSection::createFromJson(parse(json)); });
        QVERIFY2(error.startsWith(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(error));
    }

    // "-" stands for nullopt in both text columns. Any non-null taxonomy key, even blank or empty,
    // forces miniSerial to false and skips reading mini_serial, so "yes" there raises no error. A
    // blank taxonomy still ends as nullopt. taxonomy_id 0, "0" or blanks give nullopt, " 7 " is
    // trimmed to "7", and a numeric taxonomy 5 reads as "5".
    void listSectionFilters_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("taxonomy"); // "-" for none
        QTest::addColumn<QString>("taxonomyId");
        QTest::addColumn<bool>("miniSerial");
        QTest::newRow("taxonomy hides mini serial")
            << QByteArray(R"({"taxonomy": "genres", "taxonomy_id": 12, "mini_serial": true})")
            << QStringLiteral("genres") << QStringLiteral("12") << false;
        QTest::newRow("empty taxonomy still hides it")
            << QByteArray(R"({"taxonomy": " ", "mini_serial": true})") << QStringLiteral("-") << QStringLiteral("-") << false;
        QTest::newRow("wrong-kind mini serial is not read under a taxonomy")
            << QByteArray(R"({"taxonomy": "", "mini_serial": "yes"})") << QStringLiteral("-") << QStringLiteral("-") << false;
        QTest::newRow("no taxonomy reads it")
            << QByteArray(R"({"mini_serial": true})") << QStringLiteral("-") << QStringLiteral("-") << true;
        QTest::newRow("null taxonomy reads it")
            << QByteArray(R"({"taxonomy": null, "mini_serial": true})") << QStringLiteral("-") << QStringLiteral("-") << true;
        QTest::newRow("id number 0") << QByteArray(R"({"taxonomy_id": 0})") << QStringLiteral("-") << QStringLiteral("-") << false;
        QTest::newRow("id text 0") << QByteArray(R"({"taxonomy_id": "0"})") << QStringLiteral("-") << QStringLiteral("-") << false;
        QTest::newRow("id blank") << QByteArray(R"({"taxonomy_id": "  "})") << QStringLiteral("-") << QStringLiteral("-") << false;
        QTest::newRow("id with blanks") << QByteArray(R"({"taxonomy_id": " 7 "})") << QStringLiteral("-") << QStringLiteral("7") << false;
        QTest::newRow("taxonomy number") << QByteArray(R"({"taxonomy": 5})") << QStringLiteral("5") << QStringLiteral("-") << false;
    }

    void listSectionFilters()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, taxonomy);
        QFETCH(QString, taxonomyId);
        QFETCH(bool, miniSerial);
        const ListSection s = ListSection::fromJson(parse(json));
        // value_or maps an empty optional to "-", so one string column covers both absent and
        // present values.
        QCOMPARE(s.taxonomy.value_or(QStringLiteral("-")), taxonomy);
        QCOMPARE(s.taxonomyId.value_or(QStringLiteral("-")), taxonomyId);
        QCOMPARE(s.miniSerial, miniSerial);
    }

    void samplePayload()
    {
        // The fixture holds seven sections. The expected list shows the slider, notices and genres
        // moved ahead of the lists and single in their input order.
        const HomeSectionList sections = HomeSection::createFromJson(fixture(QStringLiteral("home_sections.json")));
        QCOMPARE(describeAll(sections),
                 (QStringList{QStringLiteral("slider:2"), QStringLiteral("notices"), QStringLiteral("genres:ژانرها"),
                              QStringLiteral("list:تازه‌ترین فیلم‌ها"), QStringLiteral("list:سریال‌های دوبله"),
                              QStringLiteral("single:105"), QStringLiteral("list:رایگان ببینید")}));
        // The tag list has already confirmed that sections[0] is a slider, and QCOMPARE returns on
        // failure, so this static_cast is reached only for a slider.
        const auto &slider = static_cast<const SliderSection &>(*sections[0]);
        QCOMPARE(slider.posts[1].post.id, 103);
        QCOMPARE(slider.posts[1].post.imdbRate, QStringLiteral("8.1"));
        QVERIFY(!slider.posts[0].time.isEmpty());

        // A section with a taxonomy must report miniSerial false, and its status list is compared
        // as text, as in "2".
        const ListSection &dubbed = asList(sections[4]);
        QCOMPARE(dubbed.taxonomy, std::optional<QString>(QStringLiteral("genres")));
        QCOMPARE(dubbed.taxonomyId, std::optional<QString>(QStringLiteral("1")));
        QVERIFY(!dubbed.miniSerial);
        QCOMPARE(dubbed.broadcastStatus, (QStringList{QStringLiteral("ongoing"), QStringLiteral("2")}));
        QVERIFY(dubbed.shouldDubbed);
        QCOMPARE(dubbed.posts.size(), 2);
        QCOMPARE(dubbed.posts[0].summary.isEmpty(), false); // plot fall-back

        // Without a taxonomy, mini_serial is read and comes out true, and an absent taxonomy_id
        // stays nullopt.
        const ListSection &free = asList(sections[6]);
        QVERIFY(free.miniSerial);
        QVERIFY(free.free);
        QCOMPARE(free.taxonomyId, std::nullopt);

        // A single section keeps the fields of the single-post reader, such as titleMovie and
        // faPlotMovie, which Post does not expose.
        const auto &single = static_cast<const SingleSection &>(*sections[5]);
        QCOMPARE(single.post.titleMovie, QStringLiteral("مدار سکوت (۲۰۲۴)"));
        QVERIFY(single.post.faPlotMovie.startsWith(QStringLiteral("فضانورد")));
    }

    void singleSourcesAreCheckedThenDropped()
    {
        // A null series box lets the film box be read (and checked).
        QVERIFY(!readError([] {
            HomeSection::createFromJson(parse(R"([{"type": "single", "post": {"series_dlbox": null, "movies_dlbox": {"dubbed": "x"}}}])"));
        }).isNull());
        // A series box present means the film box is not looked at.
        QVERIFY(readError([] {
            HomeSection::createFromJson(parse(R"([{"type": "single", "post": {"series_dlbox": [], "movies_dlbox": 5}}])"));
        }).isNull());
    }

    // The same object reads through Post::fromJson, where the numeric imdb_rate becomes "7.5".
    // parseHomePost throws on it, so the two post readers must not be swapped.
    void samePostReadsElsewhere()
    {
        const auto json = parse(R"({"id": 3, "imdb_rate": 7.5})");
        QCOMPARE(Post::fromJson(json).imdbRate, QStringLiteral("7.5"));
        QVERIFY(!readError([&] { parseHomePost(json); }).isNull());
    }
};

QTEST_GUILESS_MAIN(TestHomeSections)
#include "tst_home_sections.moc"
