/*
 * Checks PlayerArgs on its own. localFile fills a minimal film record around a downloaded file,
 * and isLocalPlayback is true only for a present, non-empty path. The arguments also come back
 * intact from a QVariant, the form in which a route carries them.
 */
#include "screen/player/player_args.h"

#include <QTest>
#include <QVariant>

#include <optional>

// Registers std::optional<QString> with the meta-type system so it can be a column in
// isLocalPlayback_data.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPlayerArgs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localFileIsAMinimalFilmRecord()
    {
        // Mixed Latin and Persian, to show the title is copied unchanged into both title and
        // faTitle.
        const QString title = QString::fromUtf8("Arrival ورود");
        const PlayerArgs args = PlayerArgs::localFile(QStringLiteral("/downloads/arrival.mp4"),
                                                      QStringLiteral("https://img.example/arrival.jpg"), title);
        QVERIFY(args.isLocalPlayback());
        QCOMPARE(args.filePath, std::optional<QString>(QStringLiteral("/downloads/arrival.mp4")));
        QCOMPARE(args.type, MovieType::subtitle);
        QCOMPARE(args.seasonIndex, 0);
        QCOMPARE(args.episodeIndex, 0);
        QCOMPARE(args.autoResume, false);

        const PostDetails &post = args.post;
        // Id 0: a downloaded file has no service id.
        QCOMPARE(post.id, 0);
        QCOMPARE(post.title, title);
        QCOMPARE(post.faTitle, title);
        QCOMPARE(post.bgThumbnail, QStringLiteral("https://img.example/arrival.jpg"));
        QCOMPARE(post.type, QStringLiteral("movies"));
        QCOMPARE(post.postType, QStringLiteral("movies"));
        QVERIFY(!post.isSeries());
        QVERIFY(!post.moviesDlbox.has_value());
        QVERIFY(!post.seriesDlbox.has_value());
        QVERIFY(!post.likeInfo.has_value());
        QVERIFY(!post.userRate.has_value());
        // The watch season and episode ids start at 1 here, not 0.
        QCOMPARE(post.watchSeasonId, 1);
        QCOMPARE(post.watchEpisodeId, 1);
        QCOMPARE(post.imdbVotes, 0);
        QCOMPARE(post.time, 0);
        QVERIFY(post.link.isEmpty() && post.imdbRate.isEmpty() && post.summary.isEmpty()
                && post.watchStatus.isEmpty());
        QVERIFY(post.agents.isEmpty() && post.relatedPosts.isEmpty() && post.genresId.isEmpty());
    }

    void isLocalPlayback_data()
    {
        QTest::addColumn<std::optional<QString>>("filePath");
        QTest::addColumn<bool>("local");
        QTest::newRow("no path") << std::optional<QString>() << false;
        // An engaged optional holding an empty string still does not count as local playback.
        QTest::newRow("empty path") << std::optional<QString>(QString()) << false;
        QTest::newRow("path") << std::optional<QString>(QStringLiteral("/tmp/a.mkv")) << true;
    }

    void isLocalPlayback()
    {
        QFETCH(std::optional<QString>, filePath);
        QFETCH(bool, local);
        PlayerArgs args;
        args.filePath = filePath;
        QCOMPARE(args.isLocalPlayback(), local);
    }

    void travelsAsAVariant()
    {
        PlayerArgs args;
        args.post.id = 42;
        args.type = MovieType::dubbed;
        args.seasonIndex = 1;
        args.episodeIndex = 3;
        args.autoResume = true;
        const QVariant extra = QVariant::fromValue(args);
        QVERIFY(extra.canConvert<PlayerArgs>());
        const PlayerArgs back = extra.value<PlayerArgs>();
        QCOMPARE(back.post.id, 42);
        QCOMPARE(back.type, MovieType::dubbed);
        QCOMPARE(back.seasonIndex, 1);
        QCOMPARE(back.episodeIndex, 3);
        QVERIFY(back.autoResume);
        // A QVariant holding a string does not convert to PlayerArgs, so another argument type
        // cannot pass as one.
        QVERIFY(!QVariant::fromValue(QStringLiteral("x")).canConvert<PlayerArgs>());
    }
};

QTEST_GUILESS_MAIN(TestPlayerArgs)
#include "tst_player_args.moc"
