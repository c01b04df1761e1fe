// The player's episode chooser: each cell answers the episode's index among the season's episode
// names, also when the quality it shows skips episodes; the playing and watched marks use that
// index; the type and quality filters pick the one quality a section shows.
#include "screen/player/player_seasons_chooser.h"

#include <QTest>

namespace {

MovieInfo episode(const QString &name)
{
    MovieInfo info;
    info.name = name;
    info.link = QStringLiteral("https://cdn.test/") + name;
    return info;
}

QualityInfo quality(const QString &label, const QStringList &names)
{
    QualityInfo q;
    q.quality = label.section(QLatin1Char(' '), 0, 0);
    q.mainQuality = label;
    for (const QString &name : names)
        q.episodes.append(episode(name));
    return q;
}

// Season 1: subtitled in 720p (episodes 1, 2, 3) and 1080p (2 and 3 only), dubbed in 720p (1),
// screen in 480p. Season 2: subtitled 720p with two unnamed episodes.
QList<Season> seasons()
{
    Season first;
    first.name = QStringLiteral("1");
    first.items.subtitle = {quality(QStringLiteral("720p x264"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
                            quality(QStringLiteral("1080p x264"), {QStringLiteral("2"), QStringLiteral("3")})};
    first.items.dubbed = {quality(QStringLiteral("720p x264"), {QStringLiteral("1")})};
    first.items.screen = {quality(QStringLiteral("480p"), {QStringLiteral("1")})};
    Season second;
    second.name = QStringLiteral("2");
    second.items.subtitle = {quality(QStringLiteral("720p x264"), {QString(), QStringLiteral(" ")})};
    return {first, second};
}

SeasonCardSection sectionOf(const QList<SeasonCard> &shown, int season, MovieType type)
{
    for (const SeasonCard &s : shown) {
        if (s.season != season)
            continue;
        for (const SeasonCardSection &section : s.sections) {
            if (section.type == int(type))
                return section;
        }
    }
    return {};
}

// "label=episode[p][w]" per cell: p playing, w watched.
QStringList cells(const SeasonCardSection &section)
{
    QStringList out;
    for (const SeasonCardEpisode &c : section.episodes) {
        out.append(c.label + QLatin1Char('=') + QString::number(c.episode) + (c.playing ? QStringLiteral("p") : QString())
                   + (c.watched ? QStringLiteral("w") : QString()));
    }
    return out;
}

QStringList types(const PlayerSeasonsChooser &chooser, int season)
{
    QStringList out;
    for (const auto &section : chooser.filteredSections(season))
        out.append(movieTypeName(section.type) + QLatin1Char('@') + PlayerSeasonsChooser::qualityLabel(*section.quality));
    return out;
}

} // namespace

class TestPlayerSeasonsChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsAnswerTheEpisodeNamesIndex()
    {
        // Episode "2" of season 1 plays subtitled; "3" was watched.
        PlayerSeasonsChooser chooser;
        chooser.setup(seasons(), 0, 1, MovieType::subtitle,
                      [](int season, int episode) { return season == 0 && episode == 2; });
        const QList<SeasonCard> shown = chooser.seasons();

        // The 1080p list (the highest) starts at episode "2": its first cell is index 1, not 0.
        QCOMPARE(cells(sectionOf(shown, 0, MovieType::subtitle)),
                 (QStringList{QStringLiteral("قسمت 2=1p"), QStringLiteral("قسمت 3=2w")}));
        // The same episode in another type is not marked as playing.
        QCOMPARE(cells(sectionOf(shown, 0, MovieType::dubbed)), QStringList{QStringLiteral("قسمت 1=0")});
        // Unnamed episodes are labelled and answered by their position.
        QCOMPARE(cells(sectionOf(shown, 1, MovieType::subtitle)),
                 (QStringList{QStringLiteral("قسمت 1=0"), QStringLiteral("قسمت 2=1")}));

        // With 720p chosen the subtitled section lists all three, each at its own index.
        chooser.chooseQuality(QStringLiteral("720p x264"));
        QCOMPARE(cells(sectionOf(chooser.seasons(), 0, MovieType::subtitle)),
                 (QStringList{QStringLiteral("قسمت 1=0"), QStringLiteral("قسمت 2=1p"), QStringLiteral("قسمت 3=2w")}));
    }

    void opensWhatPlays()
    {
        PlayerSeasonsChooser chooser;
        chooser.setup(seasons(), 0, 0, MovieType::subtitle, {});
        const QList<SeasonCard> shown = chooser.seasons();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].open);
        QVERIFY(!shown[1].open);
        // Sections in the fixed order dubbed, subtitle, screen: the subtitled one (second) is open.
        QCOMPARE(types(chooser, 0), (QStringList{QStringLiteral("dubbed@720p x264"), QStringLiteral("subtitle@1080p x264"),
                                                 QStringLiteral("screen@480p")}));
        QVERIFY(!sectionOf(shown, 0, MovieType::dubbed).open);
        QVERIFY(sectionOf(shown, 0, MovieType::subtitle).open);

        // Another season opens with its first section.
        chooser.toggleSeasonCard(1);
        QVERIFY(sectionOf(chooser.seasons(), 1, MovieType::subtitle).open);
        QVERIFY(!chooser.seasons()[0].open);
    }

    void filters_data()
    {
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<bool>("dub");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QStringList>("firstSeason");
        QTest::addColumn<QString>("pill");
        QTest::newRow("subtitle only") << true << false << QString()
                                       << QStringList{QStringLiteral("subtitle@1080p x264")} << QStringLiteral("همه کیفیت‌ها");
        QTest::newRow("both toggles hide screen")
            << true << true << QString()
            << QStringList{QStringLiteral("dubbed@720p x264"), QStringLiteral("subtitle@1080p x264")}
            << QStringLiteral("همه کیفیت‌ها");
        QTest::newRow("quality 480p") << false << false << QStringLiteral("480p")
                                      << QStringList{QStringLiteral("screen@480p")} << QStringLiteral("کیفیت 480p");
        // 480p is no option with a toggle on: the filter does not count.
        QTest::newRow("quality out of the options") << true << false << QStringLiteral("480p")
                                                    << QStringList{QStringLiteral("subtitle@1080p x264")}
                                                    << QStringLiteral("همه کیفیت‌ها");
    }

    void filters()
    {
        QFETCH(bool, subtitle);
        QFETCH(bool, dub);
        QFETCH(QString, quality);
        QFETCH(QStringList, firstSeason);
        QFETCH(QString, pill);
        PlayerSeasonsChooser chooser;
        chooser.setup(seasons(), 0, 0, MovieType::subtitle, {});
        if (subtitle)
            chooser.toggleSubtitle();
        if (dub)
            chooser.toggleDub();
        if (!quality.isEmpty())
            chooser.chooseQuality(quality);
        QCOMPARE(types(chooser, 0), firstSeason);
        QCOMPARE(chooser.qualityPill(), pill);
    }

    void seasonFilterAndEmptyState()
    {
        PlayerSeasonsChooser chooser;
        chooser.setup(seasons(), 0, 0, MovieType::subtitle, {});
        QCOMPARE(chooser.seasonOptions(),
                 (QStringList{QStringLiteral("همه لینک ها"), QStringLiteral("فصل 1"), QStringLiteral("فصل 2")}));
        QCOMPARE(chooser.qualityOptions(),
                 (QStringList{QStringLiteral("1080p x264"), QStringLiteral("720p x264"), QStringLiteral("480p")}));
        chooser.cycleSeason(-1); // wraps to the last season
        QCOMPARE(chooser.seasonPill(), QStringLiteral("فصل 2"));
        QCOMPARE(chooser.visibleSeasons(), QList<int>{1});
        QVERIFY(chooser.seasons()[0].open);
        chooser.cycleSeason(1);
        QCOMPARE(chooser.seasonPill(), QStringLiteral("همه لینک ها"));
        QCOMPARE(chooser.visibleSeasons(), (QList<int>{0, 1}));
        // Season 2 has no dubbed episodes: with only the dub toggle it drops out.
        chooser.toggleDub();
        QCOMPARE(chooser.visibleSeasons(), QList<int>{0});
        chooser.selectSeason(2);
        QVERIFY(chooser.seasons().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlayerSeasonsChooser)
#include "tst_player_seasons_chooser.moc"
