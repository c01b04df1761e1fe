/*
 * Tests how catalogue records (Post, PostDetails, LikeInfo, the download boxes, Genre, Taxonomy,
 * Country and SearchTaxonomies) are read from JSON and written back. Each data-driven slot pairs a
 * `_data` table with a body. The body parses a JSON literal or a fixture with the record_test
 * helpers, calls a record's fromJson and compares the fields. Failed reads are caught by
 * readError, whose text must begin with the quoted key that broke the read, so each row fixes
 * which field is checked. Fixtures supply full payloads for the helper methods and for the key
 * order that toJson writes.
 */
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"
#include "data/remote/model/videos/taxonomy.h"
#include "record_test_utils.h"

#include <QTest>

using namespace record_test;

class TestCatalogueRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the summary rule for Post. A summary key that holds a string is kept even when
    // empty, so the plot is ignored. A null summary falls back to fa_plot_movie, and a number
    // there reads as its text, 12 giving "12". imdb_rate numbers keep their written form, so 7.0
    // stays "7.0" and not "7". A bool summary reads as "true" rather than failing.
    void post_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("imdbRate");
        QTest::addColumn<QString>("summary");
        QTest::newRow("empty summary wins over plot")
            << QByteArray(R"({"summary": "", "fa_plot_movie": "plot"})") << QString() << QString();
        QTest::newRow("null summary falls back")
            << QByteArray(R"({"summary": null, "fa_plot_movie": "plot"})") << QString() << QStringLiteral("plot");
        QTest::newRow("plot as number")
            << QByteArray(R"({"fa_plot_movie": 12})") << QString() << QStringLiteral("12");
        QTest::newRow("rate as number") << QByteArray(R"({"imdb_rate": 7.5})") << QStringLiteral("7.5") << QString();
        QTest::newRow("rate as whole decimal") << QByteArray(R"({"imdb_rate": 7.0})") << QStringLiteral("7.0") << QString();
        QTest::newRow("rate as integer") << QByteArray(R"({"imdb_rate": 8})") << QStringLiteral("8") << QString();
        QTest::newRow("summary as bool") << QByteArray(R"({"summary": true})") << QString() << QStringLiteral("true");
    }

    void post()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, imdbRate);
        QFETCH(QString, summary);
        // No row sets id or genres_id, so the last two checks pin their defaults: 0 and an empty
        // list.
        const Post p = Post::fromJson(parse(json));
        QCOMPARE(p.imdbRate, imdbRate);
        QCOMPARE(p.summary, summary);
        QCOMPARE(p.id, 0);
        QVERIFY(p.genresId.isEmpty());
    }

    // Each row breaks exactly one field. id refuses both the text "101" and the whole decimal
    // 101.0, so it wants a JSON integer. title refuses a number, has_dubbed refuses text,
    // genres_id refuses text elements, and years refuses an object.
    void postWrongKinds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("id text") << QByteArray(R"({"id": "101"})") << QStringLiteral("id");
        QTest::newRow("id decimal") << QByteArray(R"({"id": 101.0})") << QStringLiteral("id");
        QTest::newRow("title number") << QByteArray(R"({"title": 1})") << QStringLiteral("title");
        QTest::newRow("dubbed text") << QByteArray(R"({"has_dubbed": "1"})") << QStringLiteral("has_dubbed");
        QTest::newRow("genre text") << QByteArray(R"({"genres_id": ["1"]})") << QStringLiteral("genres_id");
        QTest::newRow("years object") << QByteArray(R"({"years": {}})") << QStringLiteral("years");
    }

    void postWrongKinds()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        // readError gives the read's error text. The check wants it to open with the key in double
        // quotes, as in "id": followed by the kinds.
        const QString error = readError([&] { Post::fromJson(parse(json)); });
        QVERIFY2(error.startsWith(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(error));
    }

    void postHelpersAndToJson()
    {
        // The fixture's "result" array must hold six posts. The indexes below depend on that
        // order.
        const auto posts = json_reader::arrayOf<Post>(fixture(QStringLiteral("posts.json")), "result");
        QCOMPARE(posts.size(), 6);
        QCOMPARE(posts[2].imdbRate, QStringLiteral("8.1"));
        QCOMPARE(posts[2].releaseYear(), QStringLiteral("2022"));
        QCOMPARE(posts[5].releaseYear(), QStringLiteral("0"));
        QVERIFY(posts[3].summary.startsWith(QStringLiteral("خانواده")));

        // ordered_json keeps insertion order, so walking it yields the keys exactly as toJson
        // wrote them. The expected list fixes that order at ten keys.
        const nlohmann::ordered_json written = posts[3].toJson();
        std::vector<std::string> keys;
        for (auto it = written.begin(); it != written.end(); ++it)
            keys.push_back(it.key());
        const std::vector<std::string> expected{"id", "title", "fa_title", "thumbnail", "bg_thumbnail",
                                                "imdb_rate", "has_dubbed", "genres_id", "years", "summary"};
        QCOMPARE(keys, expected);
        // The plot read as fall-back is written back as the summary.
        QCOMPARE(QString::fromStdString(written["summary"].get<std::string>()), posts[3].summary);
        // Reading the written JSON back must give an equal Post, so toJson and fromJson round-trip
        // even when the summary came from the plot.
        QCOMPARE(Post::fromJson(written), posts[3]);
    }

    void movieDetails()
    {
        // A film payload must fill moviesDlbox, leave seriesDlbox empty and leave userRate unset.
        // watchSeasonId must default to 0 when the payload gives none usable.
        const PostDetails d = PostDetails::fromJson(fixture(QStringLiteral("post_details_movie.json")));
        QCOMPARE(d.id, 101);
        QVERIFY(!d.isSeries());
        QVERIFY(d.moviesDlbox.has_value());
        QCOMPARE(d.moviesDlbox->subtitle.size(), 3);
        QVERIFY(d.moviesDlbox->screen.isEmpty());
        QCOMPARE(d.seriesDlbox, std::nullopt);
        // like_info must read into a LikeInfo equal to one built from 931, 54 and 94.5, so all
        // three members are taken from the fixture.
        QCOMPARE(d.likeInfo, std::optional<LikeInfo>(LikeInfo{931, 54, 94.5}));
        QCOMPARE(d.agents.size(), 3);
        QCOMPARE(d.agents[2].type, QStringLiteral("director"));
        QCOMPARE(d.relatedPosts.size(), 2);
        QCOMPARE(d.userRate, std::nullopt);
        QCOMPARE(d.watchSeasonId, 0);
        // getTime gives whole minutes of time followed by a fixed word. The fixture's time must
        // give 108.
        QCOMPARE(d.getTime(), QStringLiteral("108 دقیقه"));
    }

    void seriesDetails()
    {
        const PostDetails d = PostDetails::fromJson(fixture(QStringLiteral("post_details_series.json")));
        QVERIFY(d.isSeries());
        QCOMPARE(d.moviesDlbox, std::nullopt);
        QVERIFY(d.seriesDlbox.has_value());
        QCOMPARE(d.seriesDlbox->size(), 3);
        // A season without "items" reads as a default SeriesDownloadBox rather than failing.
        QCOMPARE(d.seriesDlbox->at(2).items, SeriesDownloadBox{}); // a season without "items"
        QCOMPARE(d.likeInfo->likePercent, 96.0);
        QCOMPARE(d.watchSeasonId, 1);
        QCOMPARE(d.watchEpisodeId, 3);
        QCOMPARE(d.userRate, std::optional<QString>(QStringLiteral("like")));
    }

    // PostDetails is stricter than Post. A numeric imdb_rate fails here though Post accepts it,
    // and summary must be a string. years needs objects, not bare numbers. user_rate accepts null
    // but not a number. Nested failures name the innermost key (items, episodes, like_percent,
    // id), not the outer one. Keys such as trailer, is_free, message, countries, play_days and
    // collection_posts are still kind-checked: wrong kinds fail, while null messages and play_days
    // of mixed elements pass.
    void detailsRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failingKey"); // empty: the read succeeds
        QTest::newRow("rate number") << QByteArray(R"({"imdb_rate": 7.5})") << QStringLiteral("imdb_rate");
        QTest::newRow("years numbers") << QByteArray(R"({"years": [1999]})") << QStringLiteral("years");
        QTest::newRow("years objects") << QByteArray(R"({"years": [{"id": 1999, "name": "1999"}]})") << QString();
        QTest::newRow("user_rate null") << QByteArray(R"({"user_rate": null})") << QString();
        QTest::newRow("user_rate number") << QByteArray(R"({"user_rate": 1})") << QStringLiteral("user_rate");
        QTest::newRow("movies_dlbox list") << QByteArray(R"({"movies_dlbox": []})") << QStringLiteral("movies_dlbox");
        QTest::newRow("like_info list") << QByteArray(R"({"like_info": []})") << QStringLiteral("like_info");
        QTest::newRow("like_percent text") << QByteArray(R"({"like_info": {"like_percent": "50"}})") << QStringLiteral("like_percent");
        QTest::newRow("series_dlbox object") << QByteArray(R"({"series_dlbox": {}})") << QStringLiteral("series_dlbox");
        QTest::newRow("season items list") << QByteArray(R"({"series_dlbox": [{"items": []}]})") << QStringLiteral("items");
        QTest::newRow("episode element number")
            << QByteArray(R"({"series_dlbox": [{"items": {"dubbed": [{"episodes": [1]}]}}]})") << QStringLiteral("episodes");
        QTest::newRow("dropped trailer number") << QByteArray(R"({"trailer": 1})") << QStringLiteral("trailer");
        QTest::newRow("dropped is_free text") << QByteArray(R"({"is_free": "no"})") << QStringLiteral("is_free");
        QTest::newRow("dropped message null") << QByteArray(R"({"message": null})") << QString();
        QTest::newRow("dropped message number") << QByteArray(R"({"message": 0})") << QStringLiteral("message");
        QTest::newRow("dropped countries strings") << QByteArray(R"({"countries": ["ایران"]})") << QStringLiteral("countries");
        QTest::newRow("dropped play_days any") << QByteArray(R"({"play_days": [1, "شنبه", null]})") << QString();
        QTest::newRow("dropped play_days object") << QByteArray(R"({"play_days": {}})") << QStringLiteral("play_days");
        QTest::newRow("dropped collection rate list") << QByteArray(R"({"collection_posts": [{"imdb_rate": 7}]})") << QString();
        QTest::newRow("dropped collection id text") << QByteArray(R"({"collection_posts": [{"id": "7"}]})") << QStringLiteral("id");
        QTest::newRow("summary number") << QByteArray(R"({"summary": 1})") << QStringLiteral("summary");
    }

    void detailsRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, failingKey);
        const QString error = readError([&] { PostDetails::fromJson(parse(json)); });
        // An empty failingKey column means the read must succeed, which readError reports as a
        // null string.
        if (failingKey.isEmpty())
            QVERIFY2(error.isNull(), qPrintable(error));
        else
            QVERIFY2(error.startsWith(QLatin1Char('"') + failingKey + QLatin1Char('"')), qPrintable(error));
    }

    void detailsOptionalsAndLists()
    {
        // A null series_dlbox gives nullopt, but an empty list gives an engaged, empty list, so
        // "absent" and "no seasons" stay apart. A top-level like_percent does not create likeInfo.
        // LikeInfo::fromJson reads the integer 50 as the real 50.0.
        QCOMPARE(PostDetails::fromJson(parse(R"({"series_dlbox": null})")).seriesDlbox, std::nullopt);
        QCOMPARE(PostDetails::fromJson(parse(R"({"series_dlbox": []})")).seriesDlbox, std::optional<QList<Season>>(QList<Season>{}));
        QCOMPARE(PostDetails::fromJson(parse(R"({"like_percent": 1})")).likeInfo, std::nullopt);
        QCOMPARE(LikeInfo::fromJson(parse(R"({"like_percent": 50})")).likePercent, 50.0);
    }

    // The watch ids take an integer or text of decimal digits, with surrounding blanks trimmed.
    // Anything else gives 0 instead of an error: null, text "2.0", the number 2.0, non-digit text
    // or a list.
    void watchIds_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("text 2") << QByteArray(R"("2")") << 2;
        QTest::newRow("number 2") << QByteArray("2") << 2;
        QTest::newRow("text with blanks") << QByteArray(R"(" 2 ")") << 2;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("text 2.0") << QByteArray(R"("2.0")") << 0;
        QTest::newRow("number 2.0") << QByteArray("2.0") << 0;
        QTest::newRow("letters") << QByteArray(R"("دو")") << 0;
        QTest::newRow("list") << QByteArray("[2]") << 0;
    }

    void watchIds()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        // The value is spliced into a one-key object, and the same rows run for both keys, so both
        // ids must follow one rule.
        QCOMPARE(PostDetails::fromJson(parse("{\"watch_season_id\": " + value + "}")).watchSeasonId, expected);
        QCOMPARE(PostDetails::fromJson(parse("{\"watch_episode_id\": " + value + "}")).watchEpisodeId, expected);
    }

    // time is in seconds and cut to whole minutes: 5400/60 = 90, 5459/60 = 90.98 gives 90, and 59
    // gives 0. isSeries compares type exactly, so "Series" with a capital is not a series.
    void detailsHelpers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("time");
        QTest::addColumn<bool>("series");
        QTest::addColumn<QString>("label");
        QTest::newRow("series") << QStringLiteral("series") << 5400 << true << QStringLiteral("90 دقیقه");
        QTest::newRow("capital") << QStringLiteral("Series") << 5459 << false << QStringLiteral("90 دقیقه");
        QTest::newRow("film short") << QStringLiteral("movie") << 59 << false << QStringLiteral("0 دقیقه");
    }

    void detailsHelpers()
    {
        QFETCH(QString, type);
        QFETCH(int, time);
        QFETCH(bool, series);
        QFETCH(QString, label);
        // A default PostDetails with only type and time set shows that both helpers read nothing
        // else.
        PostDetails d;
        d.type = type;
        d.time = time;
        QCOMPARE(d.isSeries(), series);
        QCOMPARE(d.getTime(), label);
    }

    void lookups()
    {
        // Beyond the fixture counts, an empty object must read as a default SearchTaxonomies, and
        // a text id inside languages must fail.
        const SearchTaxonomies t = SearchTaxonomies::fromJson(fixture(QStringLiteral("search_taxonomies.json")));
        QCOMPARE(t.countries.size(), 4);
        QCOMPARE(t.ageRates.size(), 3);
        QCOMPARE(t.networks[0].id, 60);
        QCOMPARE(SearchTaxonomies::fromJson(parse("{}")), SearchTaxonomies{});
        QVERIFY(!readError([] { SearchTaxonomies::fromJson(parse(R"({"languages": [{"id": "1"}]})")); }).isNull());

        const auto genres = json_reader::arrayOf<Genre>(fixture(QStringLiteral("genres.json")), "result");
        QCOMPARE(genres.size(), 6);
        // The fixture's fifth genre lacks a background, which must read as a null QString.
        QCOMPARE(genres[4].backgroundUrl, QString());
        QCOMPARE(Genre::fromJson(genres[0].toJson()), genres[0]);
        // dump() without indent gives compact JSON, so this string fixes both toJson's key order
        // and its values.
        QCOMPARE(genres[0].toJson().dump(), std::string(R"({"id":1,"name":"درام","link":"/genre/drama","icon":"/media/icons/drama.svg","background_url":"/media/genres/drama.jpg","count":412})"));
        // Taxonomy writes only id then name, and Country writes name then link, in the order they
        // are built.
        QCOMPARE((Taxonomy{3, QStringLiteral("x")}).toJson().dump(), std::string(R"({"id":3,"name":"x"})"));
        QCOMPARE((Country{QStringLiteral("n"), QStringLiteral("l")}).toJson().dump(), std::string(R"({"name":"n","link":"l"})"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueRecords)
#include "tst_catalogue_records.moc"
