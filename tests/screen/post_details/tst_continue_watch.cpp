// When the title page offers "ادامه تماشا", what it resumes, and the row it holds once a source
// was chosen; on the fake service's film and series records.
#include "screen/post_details/bloc/continue_watch.h"

#include "data/remote/model/record_test_utils.h"
#include "core/route_extras.h"
#include "screen/post_details/post_details_format.h"

#include <QTest>

using record_test::fixture;
using namespace Qt::StringLiterals;

namespace {

// Each call parses the fixture anew, so a case that edits its record leaves the others untouched.
PostDetails film() { return PostDetails::fromJson(fixture(QStringLiteral("post_details_movie.json"))); }
PostDetails series() { return PostDetails::fromJson(fixture(QStringLiteral("post_details_series.json"))); }

// Builds a stored row from the parts a case varies: type name, quality code, position, season and
// episode; every other argument is the same in all cases.
WatchData row(const char *type, const char *code, qint64 time, qint64 season, qint64 episode)
{
    return WatchData(1, 0, QString::fromLatin1(type), QString(), QString::fromLatin1(code), time, 60000, season, episode,
                     -1, -1, 0);
}

} // namespace

// What a test case expects: no arguments (-1 for both), or the season/source and episode.
struct Resume
{
    // Whether continue-watch is offered at all; Resume{} means not offered, and then no player
    // arguments are expected.
    bool offered = false;
    int type = -1;
    // For a film, the index into the chosen type's source list; for a series, the season index.
    // Either way it is compared with args->seasonIndex.
    int seasonIndex = -1;
    // -1 for films, which have no episodes.
    int episodeIndex = -1;
};
// Lets Resume be a QTest data column that QFETCH can read.
Q_DECLARE_METATYPE(Resume)

class TestContinueWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choiceFromStoredRow_data()
    {
        QTest::addColumn<bool>("isSeries");
        QTest::addColumn<WatchData>("stored");
        QTest::addColumn<bool>("dropDubbed"); // the record lost its dubbed files since the row was saved
        QTest::addColumn<Resume>("expected");

        // Expected types are stored as ints so they compare with int(args->type).
        const int sub = int(MovieType::subtitle);
        const int dub = int(MovieType::dubbed);
        // The stored code matches a subtitle source's code, so that source is resumed: index 1 of
        // the subtitle list.
        QTest::newRow("film, code found") << false << row("subtitle", "720x264", 5000, -1, -1) << false
                                          << Resume{true, sub, 1, -1};
        // "480p" matches no code but matches a source's quality, so it resolves to index 2.
        QTest::newRow("film, code only as a quality") << false << row("subtitle", "480p", 5000, -1, -1) << false
                                                      << Resume{true, sub, 2, -1};
        // Matches neither a code nor a quality, yet resume is still offered, falling back to index
        // 0.
        QTest::newRow("film, neither") << false << row("subtitle", "2160x265", 5000, -1, -1) << false
                                       << Resume{true, sub, 0, -1};
        // With the dubbed list cleared, a dubbed row has nothing to resume and is not offered.
        QTest::newRow("film, dubbed list gone") << false << row("dubbed", "720x264", 5000, -1, -1) << true
                                                << Resume{};
        QTest::newRow("film, dubbed") << false << row("dubbed", "1080x264", 5000, -1, -1) << false
                                      << Resume{true, dub, 1, -1};
        // A type name that is not known is read as subtitle, so it resolves like the first film
        // row.
        QTest::newRow("film, unknown type reads as subtitle") << false << row("bluray", "720x264", 5000, -1, -1)
                                                              << false << Resume{true, sub, 1, -1};
        QTest::newRow("film, no position") << false << row("subtitle", "720x264", 0, -1, -1) << false << Resume{};
        // The fixture's "screen" list is empty, so there is no source to resume.
        QTest::newRow("film, screen list empty") << false << row("screen", "720x264", 5000, -1, -1) << false
                                                 << Resume{};
        // Series rows carry season and episode indices straight through to the player arguments.
        QTest::newRow("series, episode found") << true << row("subtitle", "", 5000, 0, 3) << false
                                               << Resume{true, sub, 0, 3};
        QTest::newRow("series, second season") << true << row("subtitle", "", 5000, 1, 1) << false
                                               << Resume{true, sub, 1, 1};
        // Season 3 lies past the series' season list.
        QTest::newRow("series, season past the list") << true << row("subtitle", "", 5000, 3, 0) << false << Resume{};
        // Season 2 exists but has no sources, which also means no offer.
        QTest::newRow("series, season without sources") << true << row("subtitle", "", 5000, 2, 0) << false
                                                        << Resume{};
        QTest::newRow("series, episode past the season") << true << row("subtitle", "", 5000, 0, 6) << false
                                                         << Resume{};
        // The dubbed list lacks episode 4 of season 0, although the subtitle list has it.
        QTest::newRow("series, type without that episode") << true << row("dubbed", "", 5000, 0, 4) << false
                                                           << Resume{};
        QTest::newRow("series, negative episode") << true << row("subtitle", "", 5000, 0, -1) << false << Resume{};
    }
    void choiceFromStoredRow()
    {
        QFETCH(bool, isSeries);
        QFETCH(WatchData, stored);
        QFETCH(bool, dropDubbed);
        QFETCH(Resume, expected);
        // A mutable copy, so that the dubbed list can be cleared for the one row that needs it.
        PostDetails record = isSeries ? series() : film();
        // Guards against a fixture of the wrong kind, which would make every expectation of the
        // row meaningless.
        QCOMPARE(record.isSeries(), isSeries);
        if (dropDubbed)
            record.moviesDlbox->dubbed.clear();

        // canContinueWatch takes the record by pointer and playerArgsFor by reference; both must
        // agree with the expected offer.
        QCOMPARE(ContinueWatch::canContinueWatch(&record, stored, isSeries), expected.offered);
        // Rows without a position are checked only through canContinueWatch.
        if (stored.time <= 0)
            return;
        const std::optional<PlayerArgs> args = ContinueWatch::playerArgsFor(record, stored, isSeries);
        QCOMPARE(args.has_value(), expected.offered);
        if (!args)
            return;
        QCOMPARE(int(args->type), expected.type);
        QCOMPARE(args->seasonIndex, expected.seasonIndex);
        QCOMPARE(args->episodeIndex, expected.episodeIndex);
        // Arguments built from a stored row always ask the player to seek to the saved position,
        // never play a local file, and belong to the same record.
        QVERIFY(args->autoResume);
        QVERIFY(!args->isLocalPlayback());
        QCOMPARE(args->post.id, record.id);
    }

    void nothingToResumeWithoutRecordOrRow()
    {
        const PostDetails record = film();
        // A null record means nothing to resume, even with a valid row.
        QVERIFY(!ContinueWatch::canContinueWatch(nullptr, row("subtitle", "720x264", 5000, -1, -1), false));
        // A missing row means nothing to resume, even with a valid record.
        QVERIFY(!ContinueWatch::canContinueWatch(&record, std::nullopt, false));
    }

    // The row held once the chooser returned a source: position 1 ms, the source's quality.
    void optimisticRow_data()
    {
        QTest::addColumn<bool>("isSeries");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("seasonIndex");
        QTest::addColumn<int>("episodeIndex");
        QTest::addColumn<QStringList>("expected"); // quality, code, season, episode; empty for none

        // Subtitle source 1 of the film yields quality 720p and code 720x264; a film row keeps -1
        // for season and episode.
        QTest::newRow("film source") << false << int(MovieType::subtitle) << 1 << -1
                                     << QStringList{u"720p"_s, u"720x264"_s, u"-1"_s, u"-1"_s};
        // Index -1 leaves the pick to the player, so there is no concrete source to hold.
        QTest::newRow("film, player's default pick") << false << int(MovieType::subtitle) << -1 << -1 << QStringList{};
        // The native list has no source at index 1, so nothing is held.
        QTest::newRow("film, past the list") << false << int(MovieType::native_) << 1 << -1 << QStringList{};
        // Episode 2 of season 0, in subtitles, yields quality 1080p and code 1080x265.
        QTest::newRow("episode") << true << int(MovieType::subtitle) << 0 << 2
                                 << QStringList{u"1080p"_s, u"1080x265"_s, u"0"_s, u"2"_s};
        QTest::newRow("season past the list") << true << int(MovieType::subtitle) << 3 << 0 << QStringList{};
        QTest::newRow("episode the type lacks") << true << int(MovieType::dubbed) << 0 << 4 << QStringList{};
    }
    void optimisticRow()
    {
        QFETCH(bool, isSeries);
        QFETCH(int, type);
        QFETCH(int, seasonIndex);
        QFETCH(int, episodeIndex);
        QFETCH(QStringList, expected);
        // Starts from default arguments and sets only what the optimistic row reads.
        PlayerArgs args;
        args.post = isSeries ? series() : film();
        args.type = MovieType(type);
        args.seasonIndex = seasonIndex;
        args.episodeIndex = episodeIndex;
        const std::optional<WatchData> held = ContinueWatch::optimisticRowFor(args, isSeries);
        // An empty expectation stands for std::nullopt.
        QCOMPARE(held.has_value(), !expected.isEmpty());
        if (!held)
            return;
        QCOMPARE(held->id, args.post.id);
        QCOMPARE(held->type, movieTypeName(args.type));
        QCOMPARE(held->quality, expected[0]);
        QCOMPARE(held->qualityCode, expected[1]);
        // Season and episode are 64-bit in the row, so the expected text is read with toLongLong;
        // films give "-1".
        QCOMPARE(held->season, expected[2].toLongLong());
        QCOMPARE(held->episode, expected[3].toLongLong());
        // A position of 1 ms is above zero, so the held row counts as resumable, whereas a row at
        // 0 is not offered; the duration is left at 0.
        QCOMPARE(held->time, 1);
        QCOMPARE(held->duration, 0);
        // The held row has no pk and is not marked as saved remotely.
        QVERIFY(!held->pk);
        QVERIFY(!held->isSavedRemotely);
        // Held, it offers to resume exactly that source.
        const std::optional<PlayerArgs> resumed = ContinueWatch::playerArgsFor(args.post, *held, isSeries);
        QVERIFY(resumed);
        QCOMPARE(resumed->seasonIndex, seasonIndex);
        QCOMPARE(resumed->episodeIndex, episodeIndex);
        QVERIFY(resumed->autoResume);
    }

    // The hero's texts and the poster's file name.
    void formats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Counts below 1000 stay as they are.
        QTest::newRow("999") << u"votes"_s << u"999"_s << u"999"_s;
        QTest::newRow("1000") << u"votes"_s << u"1000"_s << u"1.0k"_s;
        // From 1000 to 9999 the count shows one decimal and a k, so 1540 gives 1.5k and 9999
        // rounds up to 10.0k.
        QTest::newRow("1540") << u"votes"_s << u"1540"_s << u"1.5k"_s;
        QTest::newRow("9999") << u"votes"_s << u"9999"_s << u"10.0k"_s;
        // From 10000 up the count shows whole thousands, rounded: 15500 gives 16k and 2345678
        // gives 2346k.
        QTest::newRow("10000") << u"votes"_s << u"10000"_s << u"10k"_s;
        QTest::newRow("15500") << u"votes"_s << u"15500"_s << u"16k"_s;
        QTest::newRow("2345678") << u"votes"_s << u"2345678"_s << u"2346k"_s;
        // With no votes only "/10" remains; with votes, two spaces and the formatted count in
        // parentheses follow.
        QTest::newRow("no votes") << u"suffix"_s << u"0"_s << u"/10"_s;
        QTest::newRow("votes") << u"suffix"_s << u"15500"_s << u"/10  (16k)"_s;
        // The query is dropped and the extension lowercased, and JPEG becomes jpg.
        QTest::newRow("JPEG with query") << u"ext"_s << u"https://x.example/a/b.JPEG?w=1"_s << u"jpg"_s;
        QTest::newRow("webp") << u"ext"_s << u"https://x.example/poster.webp"_s << u"webp"_s;
        // With no extension, or one outside the allowed set, the result is jpg.
        QTest::newRow("no dot") << u"ext"_s << u"https://x.example/images/poster"_s << u"jpg"_s;
        QTest::newRow("not allowed") << u"ext"_s << u"https://x.example/p.exe"_s << u"jpg"_s;
        QTest::newRow("colon and slash") << u"name"_s << u"A: B/C"_s << u"A_ B_C.jpg"_s;
        // An empty title falls back to the name "poster".
        QTest::newRow("empty title") << u"name"_s << u""_s << u"poster.jpg"_s;
        // Surrounding blanks are dropped and each forbidden character becomes an underscore: "  <>
        // " gives "__".
        QTest::newRow("only forbidden") << u"name"_s << u"  <>  "_s << u"__.jpg"_s;
        // Runs of blanks, tabs included, collapse to one space and the ends are trimmed.
        QTest::newRow("blanks joined") << u"name"_s << u" a \t b "_s << u"a b.jpg"_s;
        QTest::newRow("actor") << u"role"_s << u"actor"_s << u"بازیگر"_s;
        // Roles match regardless of case; a role without a translation comes back unchanged.
        QTest::newRow("Director") << u"role"_s << u"Director"_s << u"کارگردان"_s;
        QTest::newRow("writer") << u"role"_s << u"writer"_s << u"writer"_s;
        // 87.6 rounds to 88 before the percent sign and text are added.
        QTest::newRow("87.6") << u"percent"_s << u"87.6"_s << u"88% پسند"_s;
    }
    void formats()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString got;
        // The data column picks the formatter; any other kind falls through to likePercentText.
        if (kind == QLatin1String("votes"))
            got = PostDetailsFormat::formatVoteCount(input.toLongLong());
        else if (kind == QLatin1String("suffix"))
            got = PostDetailsFormat::imdbSuffix(input.toLongLong());
        else if (kind == QLatin1String("ext"))
            got = PostDetailsFormat::posterFileExtension(input);
        else if (kind == QLatin1String("name"))
            got = PostDetailsFormat::posterFileName(input, QStringLiteral("https://x.example/p.jpg"));
        else if (kind == QLatin1String("role"))
            got = PostDetailsFormat::localizedRole(input);
        else
            got = PostDetailsFormat::likePercentText(input.toDouble());
        QCOMPARE(got, expected);
    }

    // A cast member leads to its archive only with an id and a role.
    void castArchive()
    {
        // Id 0 gives an invalid QVariant, so the cast member leads nowhere.
        QVERIFY(!PostDetailsFormat::agentArchive(0, QStringLiteral("actor"), QStringLiteral("x")).isValid());
        // A role of only blanks is treated as no role.
        QVERIFY(!PostDetailsFormat::agentArchive(5, QStringLiteral("  "), QStringLiteral("x")).isValid());
        // The role is trimmed and lowercased into the taxonomy "director"; the id and title pass
        // through, and postTypes and orderBy stay empty.
        const QVariant archive = PostDetailsFormat::agentArchive(5, QStringLiteral(" Director "), QStringLiteral("ف"));
        const auto record = archive.value<RouteExtras::TaxonomyPostsArgs>();
        QCOMPARE(record.taxonomy, QStringLiteral("director"));
        QCOMPARE(record.id, 5);
        QCOMPARE(record.title, QStringLiteral("ف"));
        QVERIFY(record.postTypes.isEmpty() && record.orderBy.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestContinueWatch)
#include "tst_continue_watch.moc"
