/*
 * Tests the download-box models: height priority for a quality preference, the default stream
 * pick, numeric sort keys of episode names, and alignment and merging of episodes across qualities
 * in series boxes. Also covers movie-box accessors, movie-type name and index mapping, and season
 * reading from JSON. The helpers below build MovieInfo and QualityInfo values in memory; other
 * tests load the series and movie fixtures through PostDetails::fromJson. Each data-driven slot
 * pairs with its _data function, and the slots share no state.
 */
#include "data/remote/model/videos/playback_quality_prefs.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/post_details.h"
#include "record_test_utils.h"

#include <QTest>

#include <stdexcept>

using namespace record_test;

namespace {

// Builds a MovieInfo whose quality is the first space-separated word of mainQuality. For example,
// "1080p x265" gives quality "1080p" and qualityCode "1080p-code". An empty mainQuality leaves
// quality empty and makes the code just "-code".
MovieInfo item(const QString &name, const QString &link = QString(), const QString &mainQuality = QString())
{
    MovieInfo m;
    m.name = name;
    m.link = link;
    m.mainQuality = mainQuality;
    m.quality = mainQuality.section(QLatin1Char(' '), 0, 0);
    m.qualityCode = m.quality + QStringLiteral("-code");
    m.encoder = QStringLiteral("enc");
    return m;
}

// A non-empty plainQuality overrides quality, which lets a test give a blank mainQuality and still
// rank by height. Encoders are derived from mainQuality so the merge tests can tell which quality
// supplied them.
QualityInfo quality(const QString &mainQuality, const QList<MovieInfo> &episodes, const QString &plainQuality = QString())
{
    QualityInfo q;
    q.mainQuality = mainQuality;
    q.quality = plainQuality.isEmpty() ? mainQuality : plainQuality;
    q.encoders = mainQuality + QStringLiteral(" encoders");
    q.episodes = episodes;
    return q;
}

QStringList names(const QList<MovieInfo> &items)
{
    QStringList out;
    for (const MovieInfo &m : items)
        out.append(m.name);
    return out;
}

QStringList links(const QList<MovieInfo> &items)
{
    QStringList out;
    for (const MovieInfo &m : items)
        out.append(m.link);
    return out;
}

// One unnamed item per main quality, in input order, so an index returned by the pick maps
// straight back to a position in mainQualities.
QList<MovieInfo> mains(const QStringList &mainQualities)
{
    QList<MovieInfo> out;
    for (const QString &q : mainQualities)
        out.append(item(QString(), QStringLiteral("/v/") + q, q));
    return out;
}

} // namespace

class TestSourceBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Preferences 0 to 2 each put a different height first. Preference 3, the fourth option, and
    // the out-of-range values -1 and 7 all give the same order as 0.
    void priorityHeights_data()
    {
        QTest::addColumn<int>("preference");
        QTest::addColumn<QStringList>("heights");
        const QString h720 = QStringLiteral("720"), h1080 = QStringLiteral("1080"), h480 = QStringLiteral("480");
        QTest::newRow("0") << 0 << QStringList{h720, h1080, h480};
        QTest::newRow("1") << 1 << QStringList{h1080, h720, h480};
        QTest::newRow("2") << 2 << QStringList{h480, h720, h1080};
        QTest::newRow("3 all") << 3 << QStringList{h720, h1080, h480};
        QTest::newRow("-1") << -1 << QStringList{h720, h1080, h480};
        QTest::newRow("7") << 7 << QStringList{h720, h1080, h480};
    }

    void priorityHeights()
    {
        QFETCH(int, preference);
        QFETCH(QStringList, heights);
        QCOMPARE(PlaybackQualityPrefs::priorityHeights(preference), heights);
        QCOMPARE(PlaybackQualityPrefs::options().size(), 4);
        QCOMPARE(PlaybackQualityPrefs::options().at(3), QStringLiteral("همه"));
    }

    // A main quality containing lowercase "x264" is picked before the height order applies.
    // Otherwise the first entry of the preferred height wins, in list order, and 0 is the fallback
    // when nothing matches or the list is empty. For example, in "no x264, all", preference 3
    // orders 720 first, so the 720p entry at index 1 wins.
    void defaultStreamQuality_data()
    {
        QTest::addColumn<QStringList>("mainQualities");
        QTest::addColumn<int>("preference");
        QTest::addColumn<int>("expected");
        const QStringList three{QStringLiteral("1080p x265"), QStringLiteral("720p x265"), QStringLiteral("720p x264")};
        const QStringList two{QStringLiteral("1080p x265"), QStringLiteral("720p x265")};
        QTest::newRow("x264 wins, all") << three << 3 << 2;
        QTest::newRow("x264 wins over preferred height") << three << 1 << 2;
        QTest::newRow("no x264, all") << two << 3 << 1;
        QTest::newRow("no x264, 1080 first") << two << 1 << 0;
        QTest::newRow("4K only") << QStringList{QStringLiteral("4K")} << 3 << 0;
        QTest::newRow("empty") << QStringList{} << 3 << 0;
        QTest::newRow("capital X264 is not x264")
            << QStringList{QStringLiteral("1080p X264"), QStringLiteral("720p x265")} << 3 << 1;
        QTest::newRow("480 first among x264")
            << QStringList{QStringLiteral("720p x264"), QStringLiteral("480p x264")} << 2 << 1;
        QTest::newRow("first of a height in list order")
            << QStringList{QStringLiteral("480p"), QStringLiteral("720p a"), QStringLiteral("720p b")} << 3 << 1;
    }

    void defaultStreamQuality()
    {
        QFETCH(QStringList, mainQualities);
        QFETCH(int, preference);
        QFETCH(int, expected);
        // The free function and the MovieDownloadBox method must agree when given the same list as
        // the dubbed entries.
        QCOMPARE(defaultStreamQualityIndex(mains(mainQualities), preference), expected);
        MovieDownloadBox box;
        box.dubbed = mains(mainQualities);
        QCOMPARE(box.getDefaultQualityIndex(MovieType::dubbed, preference), expected);
    }

    // The key is the first run of ASCII digits in the text: "E05v2" gives 5. Persian digits do not
    // count and yield 0, as does text with no digit. A run too large for qint64 yields 0, while
    // qint64's maximum still parses.
    void sortKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("key");
        QTest::newRow("persian word") << QStringLiteral("قسمت 12") << qint64(12);
        QTest::newRow("first run") << QStringLiteral("E05v2") << qint64(5);
        QTest::newRow("1080p") << QStringLiteral("1080p") << qint64(1080);
        QTest::newRow("4K") << QStringLiteral("4K") << qint64(4);
        QTest::newRow("persian digits") << QStringLiteral("قسمت ۱۲") << qint64(0);
        QTest::newRow("no digit") << QStringLiteral("پایان") << qint64(0);
        QTest::newRow("overflow") << QStringLiteral("e99999999999999999999") << qint64(0);
        QTest::newRow("int64 max") << QStringLiteral("9223372036854775807") << qint64(9223372036854775807LL);
    }

    void sortKey()
    {
        QFETCH(QString, text);
        QFETCH(qint64, key);
        QCOMPARE(SeriesDownloadBox::episodeNameSortKey(text), key);
    }

    // Eight items collapse to six canonical names. Names are trimmed, so " E1 " and "E1" merge
    // into one. Blank names are dropped, and case is kept, so "E1" and "e1" stay distinct. Names
    // are ordered by numeric key: "پایان" has no digit, gets key 0 and comes first, and "قسمت 10"
    // comes after "قسمت 2".
    void canonicalNames()
    {
        SeriesDownloadBox box;
        box.subtitle = {quality(QStringLiteral("720p"), {item(QStringLiteral("قسمت 10")), item(QStringLiteral("قسمت 2")),
                                                        item(QStringLiteral(" E1 ")), item(QStringLiteral("e1"))}),
                        quality(QStringLiteral("480p"), {item(QStringLiteral("قسمت 1")), item(QStringLiteral("E1")),
                                                        item(QStringLiteral("پایان")), item(QStringLiteral("  "))})};
        const QStringList expected{QStringLiteral("پایان"), QStringLiteral("E1"), QStringLiteral("e1"),
                                   QStringLiteral("قسمت 1"), QStringLiteral("قسمت 2"), QStringLiteral("قسمت 10")};
        QCOMPARE(box.canonicalEpisodeNames(MovieType::subtitle), expected);
        // The lookup trims the item's name, so "E1 " finds index 1. Unknown names and blank names
        // both give -1.
        QCOMPARE(box.indexOfEpisode(MovieType::subtitle, item(QStringLiteral("E1 "))), 1);
        QCOMPARE(box.indexOfEpisode(MovieType::subtitle, item(QStringLiteral("E7"))), -1);
        QCOMPARE(box.indexOfEpisode(MovieType::subtitle, item(QStringLiteral(" "))), -1);
        // " E1 " and "E1" are one episode: one item per quality.
        QCOMPARE(names(box.getAllEpisodeItems(MovieType::subtitle, 1)),
                 (QStringList{QStringLiteral(" E1 "), QStringLiteral("E1")}));
        // The episode count here equals the six canonical names, not the eight stored items.
        QCOMPARE(box.getEpisodesCount(), 6);
    }

    // The sample series: season one's subtitled qualities have 6, 5 and 4 episodes, the 480 one
    // shuffled and padded with blanks.
    void alignmentOfUnevenQualities()
    {
        // Season 0 of the fixture holds the uneven, named episodes; season 1 is used by
        // unnamedSeasonWorksByPosition.
        const PostDetails d = PostDetails::fromJson(fixture(QStringLiteral("post_details_series.json")));
        const SeriesDownloadBox &box = d.seriesDlbox->at(0).items;
        const QStringList canon = box.canonicalEpisodeNames(MovieType::subtitle);
        QCOMPARE(canon.size(), 6);
        QCOMPARE(canon.first(), QStringLiteral("قسمت 1"));
        QCOMPARE(box.getEpisodesCount(), 6);

        // Episode 3 exists in all three; the 480 copy sits at another position.
        QCOMPARE(links(box.getAllEpisodeItems(MovieType::subtitle, 2)),
                 (QStringList{QStringLiteral("/media/video/caspian/s1/1080/e03.mkv"),
                              QStringLiteral("/media/video/caspian/s1/720/e03.mp4"),
                              QStringLiteral("/media/video/caspian/s1/480/e03.mp4")}));
        // The per-episode lists follow the stored quality order, 1080 then 720 then 480, whatever
        // position each copy holds within its own quality.
        QCOMPARE(box.getAllQualityCodes(MovieType::subtitle, 2),
                 (QStringList{QStringLiteral("1080x265"), QStringLiteral("720x264"), QStringLiteral("480x264")}));
        QCOMPARE(box.getAllQualities(MovieType::subtitle, 2).first(), QStringLiteral("1080p - PSA"));
        // The default pick takes the 720 x264 file; the name stays as stored.
        QCOMPARE(box.getLink(MovieType::subtitle, 2, -1), QStringLiteral("/media/video/caspian/s1/720/e03.mp4"));
        QCOMPARE(box.getName(MovieType::subtitle, 2), QStringLiteral("قسمت 3"));
        // The third argument is a quality index. Index 2 is the 480 copy, and the result is its
        // plain quality and code.
        QCOMPARE(box.getEpisodeInfo(MovieType::subtitle, 2, 2), (QStringList{QStringLiteral("480p"), QStringLiteral("480x264")}));
        // Here the third argument is a preference. With preference 2, both x264 copies qualify and
        // 480 is ranked first, so index 2 is chosen.
        QCOMPARE(box.getDefaultQualityIndex(MovieType::subtitle, 2, 2), 2);

        // Episode 6 only in 1080.
        QCOMPARE(box.getAllEpisodeItems(MovieType::subtitle, 5).size(), 1);
        QCOMPARE(box.getLink(MovieType::subtitle, 5, -1), QStringLiteral("/media/video/caspian/s1/1080/e06.mkv"));

        // The dubbed type has only two episodes: asking for the fifth gives nothing, not a crash.
        QVERIFY(box.getAllEpisodeItems(MovieType::dubbed, 4).isEmpty());
        QCOMPARE(box.getLink(MovieType::dubbed, 4, -1), QString());
        QCOMPARE(box.getLink(MovieType::dubbed, 4, 0), QString());
        QCOMPARE(box.getName(MovieType::dubbed, 4), QString());
        QCOMPARE(box.getEpisodeInfo(MovieType::dubbed, 4, 0), QStringList());
        // Dubbed episode 1 exists, but quality index 3 does not; an index of -1 for the episode
        // also gives an empty link.
        QCOMPARE(box.getLink(MovieType::dubbed, 1, 3), QString());
        QCOMPARE(box.getLink(MovieType::dubbed, -1, 0), QString());
        QCOMPARE(box.getDefaultQualityIndex(MovieType::screen, 0, 3), 0);
    }

    // Every name in season 1 is blank, so no canonical names exist and episodes line up by
    // position. The count of 3 follows the longest quality list. indexOfEpisode gives -1 for
    // unnamed items, so callers must go by position.
    void unnamedSeasonWorksByPosition()
    {
        const PostDetails d = PostDetails::fromJson(fixture(QStringLiteral("post_details_series.json")));
        const SeriesDownloadBox &box = d.seriesDlbox->at(1).items;
        QVERIFY(box.canonicalEpisodeNames(MovieType::subtitle).isEmpty());
        QCOMPARE(box.getEpisodesCount(), 3);
        // Episode 1 comes from the 720 and 1080 lists in their stored order; episode 2 exists in
        // only one of them.
        QCOMPARE(links(box.getAllEpisodeItems(MovieType::subtitle, 1)),
                 (QStringList{QStringLiteral("/media/video/caspian/s2/720/e02.mp4"),
                              QStringLiteral("/media/video/caspian/s2/1080/e02.mkv")}));
        QCOMPARE(box.getAllEpisodeItems(MovieType::subtitle, 2).size(), 1);
        for (const MovieInfo &m : box.subtitle[0].episodes)
            QCOMPARE(box.indexOfEpisode(MovieType::subtitle, m), -1);
        QCOMPARE(box.getEpisodeInfo(MovieType::subtitle, 3, 0), QStringList());
    }

    // With -1 and no x264 entry, the default height order 720, 1080, 480 is tried. No 720 entry
    // exists, so the 1080 entry wins even though 480 is listed first. An explicit quality index of
    // 0 simply returns the first stored quality.
    void linkFallsToNextHeight()
    {
        SeriesDownloadBox box;
        box.native = {quality(QStringLiteral("480p"), {item(QStringLiteral("E1"), QStringLiteral("/480"), QStringLiteral("480p x265"))}),
                      quality(QStringLiteral("1080p"), {item(QStringLiteral("E1"), QStringLiteral("/1080"), QStringLiteral("1080p x265"))})};
        QCOMPARE(box.getLink(MovieType::native_, 0, -1), QStringLiteral("/1080"));
        QCOMPARE(box.getLink(MovieType::native_, 0, 0), QStringLiteral("/480"));
    }

    // The count is the largest across types: dubbed has 2 named episodes, and the unnamed screen
    // items count by position in the longest list, which gives 3. An empty box gives 0.
    void episodeCountAcrossTypes()
    {
        SeriesDownloadBox box;
        box.dubbed = {quality(QStringLiteral("720p"), {item(QStringLiteral("E1")), item(QStringLiteral("E2"))})};
        box.screen = {quality(QStringLiteral("720p"), {item(QString()), item(QString()), item(QString())}),
                      quality(QStringLiteral("480p"), {item(QString())})};
        QCOMPARE(box.getEpisodesCount(), 3);
        QCOMPARE(SeriesDownloadBox{}.getEpisodesCount(), 0);
    }

    void merge_data()
    {
        QTest::addColumn<QList<QualityInfo>>("qualities");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("mainQuality");

        // 1080p ranks above 720p, so it supplies E1 and E2. E3 exists only in 720p and is still
        // kept. The merged mainQuality is taken from the best-ranked quality.
        QTest::newRow("best quality provides shared episodes")
            << QList<QualityInfo>{quality(QStringLiteral("720p"), {item(QStringLiteral("E1"), QStringLiteral("/720/1")),
                                                                  item(QStringLiteral("E2"), QStringLiteral("/720/2")),
                                                                  item(QStringLiteral("E3"), QStringLiteral("/720/3"))}),
                                  quality(QStringLiteral("1080p"), {item(QStringLiteral("E1"), QStringLiteral("/1080/1")),
                                                                   item(QStringLiteral("E2"), QStringLiteral("/1080/2"))})}
            << QStringList{QStringLiteral("/1080/1"), QStringLiteral("/1080/2"), QStringLiteral("/720/3")}
            << QStringLiteral("1080p");

        // Ranking uses the digits of mainQuality, and falls back to quality when mainQuality is
        // blank. The blank entry and "1080p x265" both rank 1080, and because equal ranks keep
        // input order, the blank one supplies E1. "HD" has no digit and ranks last, so it supplies
        // only E3, which no other quality has. The merged mainQuality is blank because it comes
        // from the best entry.
        QTest::newRow("blank main quality ranks by quality; no digit ranks last; equal ranks keep order")
            << QList<QualityInfo>{quality(QStringLiteral("HD"), {item(QStringLiteral("E1"), QStringLiteral("/hd"))}),
                                  quality(QString(), {item(QStringLiteral("E1"), QStringLiteral("/a1080"))}, QStringLiteral("1080p")),
                                  quality(QStringLiteral("1080p x265"), {item(QStringLiteral("E1"), QStringLiteral("/b1080")),
                                                                        item(QStringLiteral("E2"), QStringLiteral("/b1080/2"))}),
                                  quality(QStringLiteral("HD"), {item(QStringLiteral("E3"), QStringLiteral("/hd3"))})}
            << QStringList{QStringLiteral("/a1080"), QStringLiteral("/b1080/2"), QStringLiteral("/hd3")}
            << QString();

        // E1 takes the first lower-ranked link when the best has none; E2 has no link anywhere, so
        // it stays empty.
        QTest::newRow("empty best link replaced by next with a link")
            << QList<QualityInfo>{quality(QStringLiteral("1080p"), {item(QStringLiteral("E1")), item(QStringLiteral("E2"))}),
                                  quality(QStringLiteral("720p"), {item(QStringLiteral("E1"), QStringLiteral("/720/1")),
                                                                  item(QStringLiteral("E2"))})}
            << QStringList{QStringLiteral("/720/1"), QString()} << QStringLiteral("1080p");

        // A named episode and an unnamed item at the same position are not merged, so both are
        // listed. Unnamed positions take the 720p links, because 720p ranks above 480p.
        QTest::newRow("named and unnamed at one position listed twice")
            << QList<QualityInfo>{quality(QStringLiteral("1080p"), {item(QStringLiteral("E1"), QStringLiteral("/1080/1"))}),
                                  quality(QStringLiteral("720p"), {item(QString(), QStringLiteral("/720/0")),
                                                                  item(QString(), QStringLiteral("/720/1"))}),
                                  quality(QStringLiteral("480p"), {item(QString()), item(QString(), QStringLiteral("/480/1"))})}
            << QStringList{QStringLiteral("/1080/1"), QStringLiteral("/720/0"), QStringLiteral("/720/1")}
            << QStringLiteral("1080p");

        // Unnamed position 0 takes the 720p link because 1080p has none there. Position 1 exists
        // only in 1080p, so its link stays empty.
        QTest::newRow("unnamed prefers a link at its position")
            << QList<QualityInfo>{quality(QStringLiteral("1080p"), {item(QString()), item(QString())}),
                                  quality(QStringLiteral("720p"), {item(QString(), QStringLiteral("/720/0"))})}
            << QStringList{QStringLiteral("/720/0"), QString()} << QStringLiteral("1080p");

        // Names are merged and sorted by numeric key after trimming, giving 1, 2, 10. The
        // mainQuality is 720p, the best-ranked quality.
        QTest::newRow("names sort by number key across qualities")
            << QList<QualityInfo>{quality(QStringLiteral("720p"), {item(QStringLiteral("قسمت 10"), QStringLiteral("/10")),
                                                                  item(QStringLiteral(" قسمت 2 "), QStringLiteral("/2"))}),
                                  quality(QStringLiteral("480p"), {item(QStringLiteral("قسمت 1"), QStringLiteral("/1"))})}
            << QStringList{QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/10")} << QStringLiteral("720p");
    }

    void merge()
    {
        QFETCH(QList<QualityInfo>, qualities);
        QFETCH(QStringList, links);
        QFETCH(QString, mainQuality);
        const QualityInfo merged = SeriesDownloadBox::mergeEpisodesAcrossQualities(qualities);
        QCOMPARE(::links(merged.episodes), links);
        QCOMPARE(merged.mainQuality, mainQuality);
    }

    // Size, subtitle types and encoders come from the best-ranked quality, here 1080p even though
    // it is listed second. Names are kept untrimmed. A single input comes back equal to itself,
    // and an empty list throws std::invalid_argument.
    void mergeKeepsAttributesAndNames()
    {
        QualityInfo low = quality(QStringLiteral("720p"), {item(QStringLiteral(" E2 "), QStringLiteral("/720/2"))});
        QualityInfo high = quality(QStringLiteral("1080p"), {item(QStringLiteral("E1"), QStringLiteral("/1080/1"))});
        high.size = QStringLiteral("2 GB");
        high.subtitleTypes = QStringLiteral("soft");
        const QualityInfo merged = SeriesDownloadBox::mergeEpisodesAcrossQualities({low, high});
        QCOMPARE(merged.size, QStringLiteral("2 GB"));
        QCOMPARE(merged.subtitleTypes, QStringLiteral("soft"));
        QCOMPARE(merged.encoders, QStringLiteral("1080p encoders"));
        QCOMPARE(names(merged.episodes), (QStringList{QStringLiteral("E1"), QStringLiteral(" E2 ")}));
        QCOMPARE(SeriesDownloadBox::mergeEpisodesAcrossQualities({low}), low);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SeriesDownloadBox::mergeEpisodesAcrossQualities({}));
    }

    void filmBox()
    {
        const PostDetails d = PostDetails::fromJson(fixture(QStringLiteral("post_details_movie.json")));
        const MovieDownloadBox &box = *d.moviesDlbox;
        QCOMPARE(box.getQualities(MovieType::dubbed), (QStringList{QStringLiteral("720p - زلمورا"), QStringLiteral("1080p - زلمورا")}));
        QCOMPARE(box.getItemInfo(MovieType::subtitle, 1), (QStringList{QStringLiteral("720p"), QStringLiteral("720x264"), QStringLiteral("Pahe")}));
        QCOMPARE(box.getLink(MovieType::native_, 0), QStringLiteral("/media/video/salt-desert/native-1080.mkv"));
        // The second argument here is a preference: 3 picks index 1, and 2 picks index 2.
        QCOMPARE(box.getDefaultQualityIndex(MovieType::subtitle, 3), 1);
        QCOMPARE(box.getDefaultQualityIndex(MovieType::subtitle, 2), 2);
        QCOMPARE(box.getDefaultQualityIndex(MovieType::dubbed, 1), 1);
        QCOMPARE(box.getItemInfo(MovieType::screen, 0), QStringList());
        // Quality index 3 is past the end and -1 is before the start; both give an empty link.
        QCOMPARE(box.getLink(MovieType::subtitle, 3), QString());
        QCOMPARE(box.getLink(MovieType::subtitle, -1), QString());
    }

    void episodeLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        // A blank name falls back to the given number, 3. Otherwise the trimmed name follows the
        // same prefix.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("قسمت 3");
        QTest::newRow("word with blanks") << QStringLiteral(" پایان ") << QStringLiteral("قسمت پایان");
    }

    void episodeLabel()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(item(name).episodeLabel(3), label);
    }

    void movieTypeNames()
    {
        // The name keeps the enum identifier's trailing underscore. "native" without it is not
        // recognised and maps to subtitle, as does the out-of-range index 9, so subtitle is the
        // fallback for both lookups.
        QCOMPARE(movieTypeName(MovieType::native_), QStringLiteral("native_"));
        QCOMPARE(movieTypeFromName(QStringLiteral("dubbed")), MovieType::dubbed);
        QCOMPARE(movieTypeFromName(QStringLiteral("native")), MovieType::subtitle);
        QCOMPARE(movieTypeFromIndex(3), MovieType::screen);
        QCOMPARE(movieTypeFromIndex(9), MovieType::subtitle);
    }

    void seasonReading()
    {
        // A missing or null "items" gives an empty box. A wrong kind fails with a message that
        // starts with the quoted key. Wrong kinds nested in episodes, or an object where a list is
        // expected, also fail.
        QCOMPARE(Season::fromJson(parse(R"({"name": "فصل اول"})")).items, SeriesDownloadBox{});
        QCOMPARE(Season::fromJson(parse(R"({"items": null})")).items, SeriesDownloadBox{});
        QVERIFY(readError([] { Season::fromJson(parse(R"({"items": "x"})")); }).startsWith(QStringLiteral("\"items\"")));
        QVERIFY(!readError([] { QualityInfo::fromJson(parse(R"({"episodes": [{"link": 5}]})")); }).isNull());
        QVERIFY(!readError([] { MovieDownloadBox::fromJson(parse(R"({"dubbed": {}})")); }).isNull());
    }
};

QTEST_GUILESS_MAIN(TestSourceBoxes)
#include "tst_source_boxes.moc"
