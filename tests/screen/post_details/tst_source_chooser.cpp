// The choosers' shared rules (kinds, filters, options, seasons, open cards), the online chooser's
// preselection, marks and results, and what the download chooser sends or copies.
#include "data/local/temp_db.h"
#include "screen/post_details/post_download_chooser.h"
#include "screen/post_details/post_online_play_chooser.h"
#include "screen/post_details/source_chooser.h"
#include "support/effect_log.h"
#include "support/run_handler.h"
#include "support/wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace SourceChooserRules;
using namespace Qt::StringLiterals;

namespace {

// Builds one film source; the quality field falls back to the main quality when left empty, so
// only tests that need the label and the quality field to differ (such as "720p" against "720p
// HD") pass both.
MovieInfo file(const QString &main, const QString &link = u"http://m/x"_s, const QString &quality = {},
               const QString &encoder = {})
{
    MovieInfo m;
    m.mainQuality = main;
    m.quality = quality.isEmpty() ? main : quality;
    m.link = link;
    m.encoder = encoder;
    return m;
}

// Sets only the name and the link, leaving quality, encoder and size empty, so the download tests
// can show which of those fields get filled from the surrounding quality.
MovieInfo episode(const QString &name, const QString &link)
{
    MovieInfo m;
    m.name = name;
    m.link = link;
    return m;
}

// The quality field mirrors the main quality and the code is derived from it by appending "c", so
// two qualities built here never share a code unless they share a main quality.
QualityInfo quality(const QString &main, QList<MovieInfo> episodes, const QString &encoders = {},
                    const QString &size = {})
{
    QualityInfo q;
    q.mainQuality = main;
    q.quality = main;
    q.qualityCode = main + u"c"_s;
    q.encoders = encoders;
    q.size = size;
    q.episodes = std::move(episodes);
    return q;
}

// Takes the kinds in the order dubbed, subtitle, native, screen, which is not the order the
// chooser displays them in (screen before native); most callers pass only the first one or two
// lists.
Season season(const QString &name, QList<QualityInfo> dubbed, QList<QualityInfo> subtitle = {},
              QList<QualityInfo> native = {}, QList<QualityInfo> screen = {})
{
    Season s;
    s.name = name;
    s.items.dubbed = std::move(dubbed);
    s.items.subtitle = std::move(subtitle);
    s.items.native = std::move(native);
    s.items.screen = std::move(screen);
    return s;
}

// A film with every kind: dubbed 720p; subtitle 1080p, 720p; screen CAM; native 4K.
MovieDownloadBox everyKind()
{
    MovieDownloadBox box;
    box.dubbed = {file(u"720p"_s, u"http://m/d720"_s)};
    box.subtitle = {file(u"1080p"_s, u"http://m/s1080"_s), file(u"720p"_s, u"http://m/s720"_s)};
    box.screen = {file(u"CAM"_s, u"http://m/cam"_s)};
    box.native = {file(u"4K"_s, u"http://m/n4k"_s)};
    return box;
}

// A film source has the series flag off, carries the download box and no seasons; `series` below
// is the reverse, with no box at all.
ChooserSources film(MovieDownloadBox box)
{
    return ChooserSources{false, std::move(box), {}};
}

ChooserSources series(QList<Season> seasons)
{
    return ChooserSources{true, std::nullopt, std::move(seasons)};
}

// Flattens sections to their titles so a whole view can be checked with one QCOMPARE and a
// readable diff on failure.
QStringList titles(const QList<ChooserSection> &sections)
{
    QStringList out;
    for (const ChooserSection &s : sections)
        out << s.title;
    return out;
}

QStringList labels(const QList<ChooserEpisode> &episodes)
{
    QStringList out;
    for (const ChooserEpisode &e : episodes)
        out << e.label;
    return out;
}

// Flattens sources to their links; used to check which cards a section shows.
QStringList links(const QList<MovieInfo> &items)
{
    QStringList out;
    for (const MovieInfo &m : items)
        out << m.link;
    return out;
}

// Expected section titles for the four kinds, compared verbatim against what the chooser renders;
// any change to the chooser's wording has to be mirrored here.
const QString kDubbed = u"نسخه دوبله فارسی"_s;
const QString kSubtitle = u"نسخه زیرنویس چسبیده"_s;
const QString kScreen = u"نسخه پرده"_s;
const QString kNative = u"نسخه اصلی"_s;
// Pill texts shown when no quality or no season is chosen; the all-seasons text is also the first
// entry of the season options.
const QString kAllQualities = u"همه کیفیت\u200cها"_s;
const QString kAllSeasons = u"همه\u200cی فصل\u200cها"_s;

// Login and VIP are always set together, so a guard in the chooser sees access either fully
// granted or fully refused.
void allowMedia(TempDb &tempDb, bool allowed)
{
    tempDb.isLoggedIn.set(allowed);
    VipInfo vip;
    vip.haveVip = allowed;
    tempDb.vipInfo.set(vip);
}

// Answers every question `piece` asks with `value`, as its view would.
void answerQuestions(PostPiece &piece, const QVariant &value)
{
    // The piece itself is the connection's context, so the lambda is dropped with it; the answer
    // is given inside the effect's emission, before the asking code resumes. Only Ask effects are
    // answered, leaving Navigate and others for the EffectLog to count.
    QObject::connect(&piece, &BlocBase::effect, &piece, [&piece, value](const BlocEffect &effect) {
        if (effect.kind == BlocEffectKinds::Ask)
            piece.answer(effect.id, value);
    });
}

} // namespace

// Each private slot is a test function run by QtTest, and each `_data` slot feeds rows to the slot
// of the same name without the suffix; the choosers are built straight from hand-made sources, so
// no server or view is involved.
class TestSourceChooser : public QObject
{
    Q_OBJECT

    std::shared_ptr<TempDb> m_tempDb;

private Q_SLOTS:
    // QtTest calls init before every test function, so each one starts from a fresh database and
    // no login, VIP or stored state leaks between tests.
    void init() { m_tempDb = std::make_shared<TempDb>(); }

    // Kinds show in the fixed order (screen before native), only with sources, and the toggles
    // narrow them; a film of one kind empties as soon as a toggle hides it.
    void kindsFollowOrderAndToggles_data()
    {
        // Each row gives a box, whether the subtitle and dub toggles get flipped once, and the
        // section titles expected afterwards in display order.
        QTest::addColumn<MovieDownloadBox>("box");
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<bool>("dub");
        QTest::addColumn<QStringList>("expected");
        const MovieDownloadBox all = everyKind();
        MovieDownloadBox nativeOnly;
        nativeOnly.native = {file(u"1080p"_s)};
        // A copy of the full box with the dubbed kind removed, to show the dub toggle hiding
        // everything once there is nothing dubbed left.
        MovieDownloadBox noDub = all;
        noDub.dubbed.clear();
        // With no toggle, all four kinds appear, and screen comes before native although the box
        // holds them in a different order.
        QTest::newRow("none on") << all << false << false << QStringList{kDubbed, kSubtitle, kScreen, kNative};
        QTest::newRow("subtitle") << all << true << false << QStringList{kSubtitle};
        QTest::newRow("dub") << all << false << true << QStringList{kDubbed};
        // Both toggles on show the union of dubbed and subtitle, not an intersection.
        QTest::newRow("both") << all << true << true << QStringList{kDubbed, kSubtitle};
        QTest::newRow("missing dubbed") << noDub << false << false << QStringList{kSubtitle, kScreen, kNative};
        QTest::newRow("missing dubbed, dub on") << noDub << false << true << QStringList{};
        QTest::newRow("native only") << nativeOnly << false << false << QStringList{kNative};
        QTest::newRow("native only, subtitle on") << nativeOnly << true << false << QStringList{};
    }
    void kindsFollowOrderAndToggles()
    {
        QFETCH(MovieDownloadBox, box);
        QFETCH(bool, subtitle);
        QFETCH(bool, dub);
        QFETCH(QStringList, expected);
        // Each toggle is called at most once here, so a single call is taken to switch its filter
        // on.
        SourceChooser chooser(film(box));
        if (subtitle)
            chooser.togglePersianSubtitle();
        if (dub)
            chooser.togglePersianDub();
        QCOMPARE(titles(chooser.view().movieSections), expected);
        // The empty flag must track the section list exactly: true when no section survives the
        // toggles, false otherwise.
        QCOMPARE(chooser.view().empty, expected.isEmpty());
        // Only the dubbed and subtitle sections carry the accent; screen and native never do.
        for (const ChooserSection &s : chooser.view().movieSections)
            QCOMPARE(s.accent, s.title == kDubbed || s.title == kSubtitle);
    }

    // Options: labels of the sources in view, each once, largest first number first; a blank main
    // quality falls back to the quality; no digit sorts last; equal numbers keep their order.
    void qualityOptionsOrder_data()
    {
        QTest::addColumn<QList<MovieInfo>>("subtitle");
        QTest::addColumn<QStringList>("expected");
        // Sorted by the first number in each label: 1080, 720, 480, then "4K" with first number 4,
        // then "HD", which has no digit and sorts last.
        QTest::newRow("uneven")
            << QList<MovieInfo>{file(u"480p"_s), file(u"1080p"_s), file(u"4K"_s), file(u"HD"_s), file(u"720p"_s)}
            << QStringList{u"1080p"_s, u"720p"_s, u"480p"_s, u"4K"_s, u"HD"_s};
        // The first source's blank main quality falls back to " 720p ", which by the expectation
        // matches the later "720p" and is listed once; "1080p x265" precedes "1080p" because equal
        // numbers keep input order; the all-blank source adds no option.
        QTest::newRow("blank main, repeats, ties")
            << QList<MovieInfo>{file(u" "_s, {}, u" 720p "_s), file(u"1080p x265"_s), file(u"720p"_s),
                                file(u"1080p"_s), file(u""_s, {}, u""_s)}
            << QStringList{u"1080p x265"_s, u"1080p"_s, u"720p"_s};
    }
    void qualityOptionsOrder()
    {
        QFETCH(QList<MovieInfo>, subtitle);
        QFETCH(QStringList, expected);
        MovieDownloadBox box;
        box.subtitle = subtitle;
        // The options are computed straight from the sources, without a chooser, from the subtitle
        // sources only.
        QCOMPARE(qualityOptions(film(box), {}), expected);
    }

    // A selection outside the options counts as none and comes back with them.
    void selectionLeavesAndReturns()
    {
        MovieDownloadBox box = everyKind();
        // Subtitle is cut to 1080p so that 720p exists only in the dubbed kind; screen is CAM and
        // native is 4K.
        box.subtitle = {file(u"1080p"_s, u"http://m/s1080"_s)};
        SourceChooser chooser(film(box));
        // Choosing 720p leaves dubbed as the only section holding a 720p source.
        chooser.chooseQuality(u"720p"_s);
        // The label sits between Unicode directional isolate marks so the Latin text keeps its
        // order inside the right-to-left pill.
        QCOMPARE(chooser.view().qualityPill, u"کیفیت \u2066720p\u2069"_s);
        QCOMPARE(titles(chooser.view().movieSections), QStringList{kDubbed});
        // Subtitle alone offers only 1080p, so the 720p choice falls outside the options: the pill
        // reads as no choice and the 1080p card shows.
        chooser.togglePersianSubtitle();
        QCOMPARE(chooser.view().qualityPill, kAllQualities);
        QCOMPARE(titles(chooser.view().movieSections), QStringList{kSubtitle});
        QCOMPARE(links(chooser.view().movieSections.first().items), QStringList{u"http://m/s1080"_s});
        // Turning the toggle off brings 720p back into the options, and the stored choice applies
        // again without being re-chosen.
        chooser.togglePersianSubtitle();
        QCOMPARE(chooser.view().qualityPill, u"کیفیت \u2066720p\u2069"_s);
        QCOMPARE(titles(chooser.view().movieSections), QStringList{kDubbed});
        // "__all__" clears the choice, after which all four sections are back.
        chooser.chooseQuality(u"__all__"_s);
        QCOMPARE(chooser.view().qualityPill, kAllQualities);
        QCOMPARE(chooser.view().movieSections.size(), 4);
    }

    // A series section: every quality's episodes merged while no quality is chosen, the chosen
    // quality's own list otherwise; labels count from 1; indexes follow the canonical names.
    void seriesEpisodesMergedOrSingle_data()
    {
        // Each row: the dubbed qualities of a single season, an optional chosen quality, and the
        // expected labels, canonical indexes and links of the episodes shown.
        QTest::addColumn<QList<QualityInfo>>("dubbed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QStringList>("links");
        const QualityInfo q720 = quality(u"720p"_s, {episode(u"E1"_s, u"a1"_s), episode(u"E2"_s, u"a2"_s),
                                                     episode(u"E3"_s, u"a3"_s)});
        const QualityInfo q1080 = quality(u"1080p"_s, {episode(u"E1"_s, u"b1"_s), episode(u"E2"_s, u"b2"_s)});
        // Merging keeps one row per name: E1 and E2 take the 1080p links, while E3, present only
        // in 720p, keeps its 720p link.
        QTest::newRow("merged") << QList<QualityInfo>{q720, q1080} << QString() << QStringList{u"قسمت E1"_s, u"قسمت E2"_s, u"قسمت E3"_s}
                                << QList<int>{0, 1, 2} << QStringList{u"b1"_s, u"b2"_s, u"a3"_s};
        QTest::newRow("720p chosen") << QList<QualityInfo>{q720, q1080} << u"720p"_s
                                     << QStringList{u"قسمت E1"_s, u"قسمت E2"_s, u"قسمت E3"_s} << QList<int>{0, 1, 2}
                                     << QStringList{u"a1"_s, u"a2"_s, u"a3"_s};
        // With 1080p chosen, only its own two episodes show, even though 720p has a third.
        QTest::newRow("1080p chosen") << QList<QualityInfo>{q720, q1080} << u"1080p"_s
                                      << QStringList{u"قسمت E1"_s, u"قسمت E2"_s} << QList<int>{0, 1}
                                      << QStringList{u"b1"_s, u"b2"_s};
        // Listed in reverse by the server: a single quality shows as it came, each episode keeps
        // its canonical index.
        const QualityInfo reversed = quality(u"720p"_s, {episode(u"قسمت 10"_s, u"r10"_s), episode(u"قسمت 2"_s, u"r2"_s),
                                                         episode(u"قسمت 1"_s, u"r1"_s)});
        // Server order is kept for a single quality, but the index comes from the number in the
        // name: 1 gives 0, 2 gives 1, 10 gives 2, hence 2, 1, 0. The name already holds the
        // prefix, so the label repeats it, showing the name is used verbatim.
        QTest::newRow("reversed season") << QList<QualityInfo>{reversed} << QString()
                                         << QStringList{u"قسمت قسمت 10"_s, u"قسمت قسمت 2"_s, u"قسمت قسمت 1"_s}
                                         << QList<int>{2, 1, 0} << QStringList{u"r10"_s, u"r2"_s, u"r1"_s};
        // Merged across two qualities, names in reverse come out in number order.
        const QualityInfo reversedHigh = quality(u"1080p"_s, {episode(u"قسمت 2"_s, u"h2"_s), episode(u"قسمت 1"_s, u"h1"_s)});
        // Merged, rows come out in number order 1, 2, 10; the 1080p list supplies the links for 1
        // and 2, and 10 exists only in 720p.
        QTest::newRow("reversed, merged") << QList<QualityInfo>{reversed, reversedHigh} << QString()
                                          << QStringList{u"قسمت قسمت 1"_s, u"قسمت قسمت 2"_s, u"قسمت قسمت 10"_s}
                                          << QList<int>{0, 1, 2} << QStringList{u"h1"_s, u"h2"_s, u"r10"_s};
        // Unnamed episodes: labelled and indexed by position.
        const QualityInfo unnamed = quality(u"480p"_s, {episode(u""_s, u"u1"_s), episode(u"  "_s, u"u2"_s),
                                                        episode(u""_s, u"u3"_s)});
        // Empty and whitespace-only names both fall back to position, so labels run 1 to 3 and
        // indexes 0 to 2.
        QTest::newRow("unnamed") << QList<QualityInfo>{unnamed} << QString()
                                 << QStringList{u"قسمت 1"_s, u"قسمت 2"_s, u"قسمت 3"_s} << QList<int>{0, 1, 2}
                                 << QStringList{u"u1"_s, u"u2"_s, u"u3"_s};
    }
    void seriesEpisodesMergedOrSingle()
    {
        QFETCH(QList<QualityInfo>, dubbed);
        QFETCH(QString, chosen);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, indexes);
        QFETCH(QStringList, links);
        // One season holding only dubbed qualities, so the section read below is the dubbed one.
        SourceChooser chooser(series({season(u"1"_s, dubbed)}));
        // A null chosen string means no quality is picked, so the merged list is shown.
        if (!chosen.isEmpty())
            chooser.chooseQuality(chosen);
        // Opens the season and then its first section before reading the episodes.
        chooser.toggleSeason(0);
        chooser.toggleSection(seasonKey(0), 0);
        // `value` returns an empty default for a missing season or section, so a missing body
        // fails the comparison instead of crashing.
        const QList<ChooserEpisode> shown = chooser.view().seasons.value(0).sections.value(0).episodes;
        // The global scope is named because the fetched `labels` list shadows the helper.
        QCOMPARE(::labels(shown), labels);
        QList<int> gotIndexes;
        QStringList gotLinks;
        for (const ChooserEpisode &e : shown) {
            gotIndexes << e.episodeIndex;
            gotLinks << e.item.link;
        }
        QCOMPARE(gotIndexes, indexes);
        QCOMPARE(gotLinks, links);
    }

    // Seasons: options, wrapping steps, picking opens the season; seasons left without a section
    // drop out, and with none left the body is empty.
    void seasonsPickCycleAndDrop()
    {
        const QualityInfo dub = quality(u"720p"_s, {episode(u"E1"_s, u"a"_s)});
        const QualityInfo sub = quality(u"1080p"_s, {episode(u"E1"_s, u"b"_s)});
        SourceChooser one(series({season(u"1"_s, {dub})}));
        // The options are the all-seasons entry followed by one per season, and the menu has the
        // same count.
        QCOMPARE(seasonOptions(one.sources().seasons), (QStringList{kAllSeasons, u"فصل 1"_s}));
        QCOMPARE(one.seasonMenu().size(), 2);
        // Stepping forward goes from all seasons to season 1, then wraps back to all; stepping
        // back from all wraps to the last season.
        one.cycleSeason(1);
        QCOMPARE(one.view().seasonPill, u"فصل 1"_s);
        one.cycleSeason(1);
        QCOMPARE(one.view().seasonPill, kAllSeasons);
        one.cycleSeason(-1);
        QCOMPARE(one.view().seasonPill, u"فصل 1"_s);

        SourceChooser chooser(series({season(u"1"_s, {dub}), season(u"2"_s, {dub}, {sub})}));
        // Option index 2 is season 2, since index 0 is all seasons; picking a season shows only it
        // and opens it.
        chooser.selectSeason(2);
        QCOMPARE(chooser.view().seasons.size(), 1);
        QCOMPARE(chooser.view().seasons.first().title, u"فصل 2"_s);
        QVERIFY(chooser.view().seasons.first().open);
        // Returning to all seasons shows both again, and season 2 keeps the open state it got when
        // picked.
        chooser.selectSeason(0);
        QCOMPARE(chooser.view().seasons.size(), 2);
        QVERIFY(!chooser.view().seasons.at(0).open);
        QVERIFY(chooser.view().seasons.at(1).open);
        // Only season 2 has subtitles.
        chooser.togglePersianSubtitle();
        // Season 1 has no subtitle section, so it drops out; the survivor keeps index 1, its place
        // in the full list.
        QCOMPARE(chooser.view().seasons.size(), 1);
        QCOMPARE(chooser.view().seasons.first().index, 1);
        // Option 1 is season 1, which has nothing under the subtitle filter, so the body is empty.
        chooser.selectSeason(1);
        QVERIFY(chooser.view().empty);
        // The options follow the season in view.
        chooser.togglePersianSubtitle();
        // With the filter off and season 1 in view, only its 720p is offered; all seasons add
        // season 2's 1080p, sorted first.
        QCOMPARE(chooser.qualityOptions(), QStringList{u"720p"_s});
        chooser.selectSeason(0);
        QCOMPARE(chooser.qualityOptions(), (QStringList{u"1080p"_s, u"720p"_s}));

        // With no seasons, stepping has only the all-seasons option to land on, so the pill stays
        // put.
        SourceChooser none(series({}));
        QVERIFY(none.view().empty);
        none.cycleSeason(1);
        QCOMPARE(none.view().seasonPill, kAllSeasons);
    }

    // One open section per body: a second closes the first, the open one closes on a tap, and
    // bodies of different seasons are independent.
    void oneOpenSectionPerBody()
    {
        SourceChooser filmChooser(film(everyKind()));
        // Film sections are addressed by the "movie" key and their position among the shown
        // sections.
        filmChooser.toggleSection(u"movie"_s, 1);
        filmChooser.toggleSection(u"movie"_s, 2);
        QList<bool> open;
        for (const ChooserSection &s : filmChooser.view().movieSections)
            open << s.open;
        // Opening the section at position 2 closed the one at position 1.
        QCOMPARE(open, (QList<bool>{false, false, true, false}));
        // Tapping the open section again closes it, leaving none open.
        filmChooser.toggleSection(u"movie"_s, 2);
        for (const ChooserSection &s : filmChooser.view().movieSections)
            QVERIFY(!s.open);

        const QualityInfo dub = quality(u"720p"_s, {episode(u"E1"_s, u"a"_s)});
        SourceChooser chooser(series({season(u"1"_s, {dub}, {dub}), season(u"2"_s, {dub}, {dub})}));
        // Opening season 1's body closes season 0's, as the open checks below show.
        chooser.toggleSeason(0);
        chooser.toggleSeason(1);
        QVERIFY(!chooser.view().seasons[0].open);
        QVERIFY(chooser.view().seasons[1].open);
        // Each season body keeps its own open section, stored under its key ("s0", "s1"), so
        // opening a section in season 1 leaves season 0's choice alone.
        chooser.toggleSection(seasonKey(0), 1);
        chooser.toggleSection(seasonKey(1), 0);
        QCOMPARE(chooser.state().expandedSections.value(u"s0"_s), 1);
        QCOMPARE(chooser.state().expandedSections.value(u"s1"_s), 0);
        QVERIFY(chooser.view().seasons[1].sections[0].open);
        QVERIFY(!chooser.view().seasons[1].sections[1].open);
    }

    // The preference's height picks the first option containing it; 3 and unknown values none.
    void preselection_data()
    {
        QTest::addColumn<int>("preference");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        // Options stay in the given order; the search takes the first match, not the best.
        const QStringList options{u"2160p"_s, u"1080p x265"_s, u"1080p"_s, u"720p"_s};
        // Preference 1 stands for 1080, and "1080p x265" is the first option containing it.
        QTest::newRow("1080 first containing") << 1 << options << u"1080p x265"_s;
        // Preference 0 stands for 720 and 2 for 480, which is absent here.
        QTest::newRow("720") << 0 << options << u"720p"_s;
        QTest::newRow("480 missing") << 2 << options << QString();
        // Preference 3 and values beyond it select nothing.
        QTest::newRow("all") << 3 << options << QString();
        QTest::newRow("out of range") << 7 << options << QString();
        QTest::newRow("no 720") << 0 << QStringList{u"1080p"_s, u"480p"_s} << QString();
    }
    void preselection()
    {
        QFETCH(int, preference);
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        // An empty optional becomes a null string, so the rows expecting no preselection compare
        // against QString().
        QCOMPARE(OnlinePlayChoice::preselectedQuality(options, preference).value_or(QString()), expected);
    }

    // The online chooser: the stored preference preselects once loaded, watched rows mark the
    // episode in every kind, and a film's source returns its place in the whole list.
    void onlineChooserLoadsAndReturns()
    {
        // Access is granted up front so opening the player passes its guard without a question.
        allowMedia(*m_tempDb, true);
        PostDetails details;
        details.id = 77;
        details.type = u"series"_s;
        const QualityInfo dub = quality(u"1080p x265"_s, {episode(u"E1"_s, u"d1"_s), episode(u"E2"_s, u"d2"_s),
                                                          episode(u"E3"_s, u"d3"_s), episode(u"E4"_s, u"d4"_s)});
        const QualityInfo sub = quality(u"720p"_s, {episode(u"E4"_s, u"s4"_s), episode(u"E3"_s, u"s3"_s),
                                                    episode(u"E2"_s, u"s2"_s), episode(u"E1"_s, u"s1"_s)});
        PostOnlinePlayChooser::Loaders loaders;
        // The stored preference is 1, so once loaded it preselects the only option containing
        // 1080, "1080p x265".
        loaders.defaultQuality = []() -> QCoro::Task<int> { co_return 1; };
        QList<qint64> asked;
        // Records each post id asked about; of the two pairs returned, only the one for season 0,
        // episode index 3 ends up marking an episode (E4).
        loaders.watchedEpisodes = [&asked](qint64 id) -> QCoro::Task<QList<QPair<qint64, qint64>>> {
            asked << id;
            co_return QList<QPair<qint64, qint64>>{{0, 3}, {1, 0}};
        };
        // A series with no film box; one season whose dubbed list runs E1 to E4 and whose subtitle
        // list runs E4 to E1.
        PostOnlinePlayChooser chooser(details, true, std::nullopt, {season(u"1"_s, {dub}, {sub})}, m_tempDb, loaders);
        waitOrThrow(chooser.loadDefaultQualityFilter());
        QCOMPARE(chooser.chooser()->view().qualityPill, u"کیفیت \u20661080p\u2069 \u2066x265\u2069"_s);
        // The preselection is cleared so the marks are read from the merged lists.
        chooser.chooser()->chooseQuality(u"__all__"_s);
        waitOrThrow(chooser.loadWatchedEpisodes());
        QCOMPARE(asked, QList<qint64>{77});
        chooser.chooser()->toggleSeason(0);
        // E4 is marked in both kinds although it is last in the dubbed list and first in the
        // subtitle list, because marks follow the canonical index, not the position.
        for (int kind = 0; kind < 2; ++kind) {
            chooser.chooser()->toggleSection(seasonKey(0), kind);
            const QList<ChooserEpisode> shown = chooser.chooser()->view().seasons[0].sections[kind].episodes;
            QStringList watched;
            for (const ChooserEpisode &e : shown)
                if (e.watched)
                    watched << e.item.name;
            QCOMPARE(watched, QStringList{u"E4"_s});
        }

        QSignalSpy closed(&chooser, &PostOnlinePlayChooser::closed);
        // Passes the episode index, the link, the season index and the kind; opening the player
        // closes the chooser once and records where to play.
        waitOrThrow(chooser.openPlayer(3, u"s4"_s, 0, MovieType::subtitle));
        QCOMPARE(closed.size(), 1);
        QVERIFY(chooser.result());
        QCOMPARE(chooser.result()->post.id, 77);
        QCOMPARE(chooser.result()->type, MovieType::subtitle);
        QCOMPARE(chooser.result()->seasonIndex, 0);
        QCOMPARE(chooser.result()->episodeIndex, 3);
        // A chooser-started play neither resumes automatically nor points at a downloaded file.
        QVERIFY(!chooser.result()->autoResume);
        QVERIFY(!chooser.result()->filePath);

        // A film: 720p chosen shows only that card, which returns its place in the whole list.
        MovieDownloadBox box;
        // The 720p card is second in the full list, so its index is 1 even when it is the only
        // card shown.
        box.subtitle = {file(u"1080p"_s, u"http://m/1080"_s), file(u"720p"_s, u"http://m/720"_s)};
        PostDetails filmDetails;
        filmDetails.id = 5;
        PostOnlinePlayChooser filmChooser(filmDetails, false, box, {}, m_tempDb, loaders);
        filmChooser.chooser()->chooseQuality(u"720p"_s);
        const ChooserSection section = filmChooser.chooser()->view().movieSections.first();
        QCOMPARE(links(section.items), QStringList{u"http://m/720"_s});
        // The shown cards carry their indexes in the unfiltered list, which is what the player
        // needs.
        QCOMPARE(section.itemIndexes, QList<int>{1});
        // Nothing is loaded for a film's marks (asked while the chooser is open: a closed one runs nothing).
        asked.clear();
        waitOrThrow(filmChooser.loadWatchedEpisodes());
        QVERIFY(asked.isEmpty());
        // For a film the episode index is -1, and the card's index travels in the third argument,
        // coming back as the result's season index, 1 here.
        waitOrThrow(filmChooser.openPlayer(-1, section.items.first().link, section.itemIndexes.first(),
                                           movieTypeFromIndex(section.type)));
        QCOMPARE(filmChooser.result()->seasonIndex, 1);
        QCOMPARE(filmChooser.result()->episodeIndex, -1);
    }

    // A refused guard or a source without a link returns nothing and keeps the chooser open; loads
    // that end after it closed change nothing.
    void onlineChooserStopsWithoutAccessOrLink()
    {
        PostDetails details;
        details.id = 3;
        MovieDownloadBox box;
        // A dubbed source with an empty link, for the second half of the test.
        box.dubbed = {file(u"720p"_s, u""_s)};
        PostOnlinePlayChooser::Loaders loaders;
        loaders.defaultQuality = []() -> QCoro::Task<int> { co_return 0; };
        loaders.watchedEpisodes = [](qint64) -> QCoro::Task<QList<QPair<qint64, qint64>>> { co_return {}; };
        PostOnlinePlayChooser chooser(details, false, box, {}, m_tempDb, loaders);
        // Access is refused only after construction, since the guard is consulted when opening,
        // not when building.
        allowMedia(*m_tempDb, false);
        // The guard asks; "انصراف" goes nowhere.
        EffectLog effects(&chooser);
        // Every guard question gets false, the answer that leads to no navigation.
        answerQuestions(chooser, false);
        waitOrThrow(chooser.openPlayer(-1, u"http://m/x"_s, 0, MovieType::dubbed));
        // Exactly one question and no navigation: the refusal stops the flow and the chooser stays
        // shown.
        QCOMPARE(effects.count(BlocEffectKinds::Ask), 1);
        QCOMPARE(effects.count(BlocEffectKinds::Navigate), 0);
        QVERIFY(chooser.isShown());
        allowMedia(*m_tempDb, true);
        // With access granted, an empty link still opens nothing and leaves no result.
        waitOrThrow(chooser.openPlayer(-1, QString(), 0, MovieType::dubbed));
        QVERIFY(chooser.isShown());
        QVERIFY(!chooser.result());
        chooser.close();
        // Closed, the load ends at its wait.
        {
            // The task is created and destroyed without being awaited; the stored 0 would
            // otherwise preselect 720p, so the unchanged pill shows the closed chooser dropped the
            // load.
            [[maybe_unused]] auto load = chooser.loadDefaultQualityFilter();
        }
        QCOMPARE(chooser.chooser()->view().qualityPill, kAllQualities);
    }

    // The pills' menus are the chooser's questions: the menu's rows, the row chosen sets the pill; a
    // dismissed menu, or one answered after the chooser closed, changes nothing.
    void pillMenusAreQuestions()
    {
        PostDetails details;
        details.id = 9;
        const QList<Season> seasons{season(u"1"_s, {quality(u"720p"_s, {episode(u"E1"_s, u"a1"_s)})}),
                                    season(u"2"_s, {quality(u"1080p"_s, {episode(u"E1"_s, u"b1"_s)})})};
        // No loaders are passed here, since neither the preference nor the marks are loaded in
        // this test.
        PostOnlinePlayChooser chooser(details, true, std::nullopt, seasons, m_tempDb);
        EffectLog effects(&chooser);

        chooser.pickSeason();
        // Opening the season menu emits exactly one effect: an Ask whose question is a Menu
        // listing the chooser's own season menu rows.
        QCOMPARE(effects.all().size(), 1);
        const BlocEffect seasonAsk = effects.all().last();
        QCOMPARE(seasonAsk.kind, BlocEffectKinds::Ask);
        QCOMPARE(seasonAsk.extra.value<PostQuestion>().kind, PostQuestionKinds::Menu);
        QCOMPARE(seasonAsk.extra.value<PostQuestion>().choices, chooser.chooser()->seasonMenu());
        // The answer is the row's value; queued events are run before checking, so an answer
        // delivered through the event loop has landed.
        chooser.answer(seasonAsk.id, u"2"_s);
        runQueuedEvents();
        QCOMPARE(chooser.chooser()->view().seasonPill, u"فصل 2"_s);

        chooser.pickQuality();
        QCOMPARE(effects.all().size(), 2);
        const BlocEffect qualityAsk = effects.all().last();
        QCOMPARE(qualityAsk.extra.value<PostQuestion>().choices, chooser.chooser()->qualityMenu());
        // A null answer stands for a dismissed menu and leaves the quality unset.
        chooser.answer(qualityAsk.id, QVariant());
        runQueuedEvents();
        QCOMPARE(chooser.chooser()->view().qualityPill, kAllQualities);

        chooser.pickQuality();
        const qint64 late = effects.all().last().id;
        // Closing before answering makes the later answer a no-op, even though it names a real
        // option.
        chooser.close();
        chooser.answer(late, u"1080p"_s);
        runQueuedEvents();
        QCOMPARE(chooser.chooser()->view().qualityPill, kAllQualities);
    }

    void titlesOfRequests_data()
    {
        QTest::addColumn<QString>("season");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        // A blank name with no season and no number gives just the title; a named film appends the
        // trimmed name after the episode word.
        QTest::newRow("film, blank name") << QString() << u"  "_s << -1 << u"سریال"_s;
        QTest::newRow("film, named") << QString() << u" نسخه کامل "_s << -1 << u"سریال - قسمت نسخه کامل"_s;
        // A blank name falls back to the episode number; a name, when present, wins over the
        // number.
        QTest::newRow("episode, blank name") << u"1"_s << QString() << 3 << u"سریال - فصل 1 - قسمت 3"_s;
        QTest::newRow("episode, named") << u"2"_s << u"E07"_s << 3 << u"سریال - فصل 2 - قسمت E07"_s;
        // With no season, the season part is omitted and only the number follows the title.
        QTest::newRow("empty season name") << QString() << QString() << 4 << u"سریال - قسمت 4"_s;
    }
    void titlesOfRequests()
    {
        QFETCH(QString, season);
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, expected);
        MovieInfo item = file(u"720p"_s);
        item.name = name;
        // Null strings and negative numbers become empty optionals, the way a film or an unnamed
        // item reaches the function.
        const std::optional<QString> seasonName = season.isNull() ? std::nullopt : std::optional<QString>(season);
        const std::optional<int> episodeNumber = number < 0 ? std::nullopt : std::optional<int>(number);
        QCOMPARE(DownloadChoice::composeTitle(u"سریال"_s, seasonName, item, episodeNumber), expected);
    }

    // The request's quality is the quality field with the encoder, never the label.
    void requestCarriesQualityAndEncoder()
    {
        // The label is "720p" but the quality field is "720p HD", to show the request uses the
        // field.
        MovieInfo a = file(u"720p"_s, u"http://m/a"_s, u"720p HD"_s, u"x264"_s);
        a.size = u"700MB"_s;
        const DownloadRequest request = DownloadChoice::requestFor(u"T"_s, 9, u"http://p"_s, a, std::nullopt, std::nullopt);
        QCOMPARE(request.url, u"http://m/a"_s);
        QCOMPARE(request.title, u"T"_s);
        QCOMPARE(request.postId, qint64(9));
        QCOMPARE(request.posterUrl, u"http://p"_s);
        // Quality and encoder are joined with " - "; without an encoder the quality stands alone.
        QCOMPARE(request.quality, u"720p HD - x264"_s);
        QCOMPARE(request.sizeLabel, u"700MB"_s);
        MovieInfo b = a;
        b.encoder.clear();
        QCOMPARE(DownloadChoice::requestFor(u"T"_s, 9, {}, b, 1, std::nullopt).quality, u"720p HD"_s);
    }

    // A whole season: one request per episode with a link, in list order, numbered by position,
    // each filled from its quality where its own value is empty.
    void seasonDownloadComposition()
    {
        // Four episodes: unnamed with a link, named without one, whitespace-named with a link, and
        // named with a link; the quality supplies x265 and 400MB for episodes that lack them.
        QualityInfo q = quality(u"1080p"_s, {episode(u""_s, u"l1"_s), episode(u"E2"_s, u""_s), episode(u" "_s, u"l3"_s),
                                             episode(u"E4"_s, u"l4"_s)},
                                u"x265"_s, u"400MB"_s);
        // The last episode carries its own encoder and size, which must win over the quality's.
        q.episodes[3].encoder = u"x264"_s;
        q.episodes[3].size = u"1GB"_s;
        const QList<DownloadRequest> requests = DownloadChoice::seasonRequests(q, u"خزر"_s, 104, u"p.png"_s, u"1"_s);
        QStringList urls, titles, qualities, sizes;
        for (const DownloadRequest &r : requests) {
            urls << r.url;
            titles << r.title;
            qualities << r.quality;
            sizes << r.sizeLabel;
            QCOMPARE(r.postId, qint64(104));
            QCOMPARE(r.posterUrl, u"p.png"_s);
        }
        // The linkless E2 is skipped, and nothing else is reordered.
        QCOMPARE(urls, (QStringList{u"l1"_s, u"l3"_s, u"l4"_s}));
        // Numbers count position in the full list, so the third episode is 3 even though one
        // before it was skipped; the named E4 uses its name.
        QCOMPARE(titles, (QStringList{u"خزر - فصل 1 - قسمت 1"_s, u"خزر - فصل 1 - قسمت 3"_s, u"خزر - فصل 1 - قسمت E4"_s}));
        QCOMPARE(qualities, (QStringList{u"1080p - x265"_s, u"1080p - x265"_s, u"1080p - x264"_s}));
        QCOMPARE(sizes, (QStringList{u"400MB"_s, u"400MB"_s, u"1GB"_s}));
        // Empty entries are dropped and the rest joined with newlines, with no trailing newline.
        QCOMPARE(DownloadChoice::linksText({u"a"_s, QString(), u"b"_s, QString()}), u"a\nb"_s);
    }

    // Which qualities an episode or a whole season can be taken in, and their menu labels.
    void episodeAndBulkChoices()
    {
        // 720p has names E1, blank, E3, with encoder and size; 1080p has " E1 " with spaces and a
        // blank, linkless second episode; 480p has one linkless E9.
        const QualityInfo q720 = quality(u"720p"_s, {episode(u"E1"_s, u"a1"_s), episode(u""_s, u"a2"_s),
                                                     episode(u"E3"_s, u"a3"_s)},
                                         u"x264"_s, u"300MB"_s);
        const QualityInfo q1080 = quality(u"1080p"_s, {episode(u" E1 "_s, u"b1"_s), episode(u""_s, u""_s)}, u"x265"_s);
        const QualityInfo q480 = quality(u"480p"_s, {episode(u"E9"_s, u""_s)});
        SeriesDownloadBox box;
        box.dubbed = {q720, q480, q1080};
        // Given in the order 720, 480, 1080, the qualities come back sorted by number, largest
        // first.
        const QList<QualityInfo> all = DownloadChoice::allQualitiesForType(box, MovieType::dubbed, std::nullopt);
        QStringList order;
        for (const QualityInfo &q : all)
            order << q.mainQuality;
        QCOMPARE(order, (QStringList{u"1080p"_s, u"720p"_s, u"480p"_s}));
        // With a quality selected, only that one is returned; a kind with no qualities gives an
        // empty list.
        QCOMPARE(DownloadChoice::allQualitiesForType(box, MovieType::dubbed, u"720p"_s).size(), 1);
        QVERIFY(DownloadChoice::allQualitiesForType(box, MovieType::screen, std::nullopt).isEmpty());

        // The merged quality is what a multi-quality list shows, and the choices below are asked
        // for its rows.
        const QualityInfo merged = SeriesDownloadBox::mergeEpisodesAcrossQualities(all);
        // By name: E1 in 1080p and 720p, best first.
        auto choices = DownloadChoice::episodeChoices(merged, 1, episode(u"E1"_s, u"b1"_s), all, false);
        // E1 is matched by name, the spaces around 1080p's " E1 " notwithstanding; 1080p comes
        // first, and its episode borrows the quality's encoder.
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[0].episode.link, u"b1"_s);
        QCOMPARE(choices[0].episode.encoder, u"x265"_s);
        // Label parts are joined with a middle dot and each is isolated; size appears only where
        // the quality has one, so 1080p's label stops at the encoder.
        QCOMPARE(choices[0].label, u"کیفیت \u20661080p\u2069 · \u2066x265\u2069"_s);
        QCOMPARE(choices[1].label, u"کیفیت \u2066720p\u2069 · \u2066x264\u2069 · \u2066300MB\u2069"_s);
        // Only one quality carries E3.
        QCOMPARE(DownloadChoice::episodeChoices(merged, 3, episode(u"E3"_s, u"a3"_s), all, false).size(), 1);
        // Unnamed at position 2: 1080p's has no link, so only 720p's.
        choices = DownloadChoice::episodeChoices(merged, 2, episode(u""_s, u"a2"_s), all, false);
        // An unnamed episode is matched by position 2; 1080p's second episode has no link, so only
        // 720p is offered.
        QCOMPARE(choices.size(), 1);
        QCOMPARE(choices[0].episode.link, u"a2"_s);
        // No counterpart with a link: nothing.
        QVERIFY(DownloadChoice::episodeChoices(merged, 1, episode(u"E9"_s, u""_s), all, false).isEmpty());
        // A selected quality: the shown entry's own episode, enriched, no menu.
        choices = DownloadChoice::episodeChoices(q720, 1, q720.episodes[0], {q720}, true);
        // With a selected quality, the shown episode is returned alone, its empty size filled from
        // the quality.
        QCOMPARE(choices.size(), 1);
        QCOMPARE(choices[0].episode.size, u"300MB"_s);

        const auto bulk = DownloadChoice::bulkChoices(merged, all, false);
        // Bulk choices skip qualities with no linked episode at all, so 480p is absent.
        QCOMPARE(bulk.size(), 2); // 480p has no link at all
        QCOMPARE(bulk[0].label, u"کیفیت \u20661080p\u2069 · \u2066x265\u2069"_s);
        QCOMPARE(bulk[1].label, u"کیفیت \u2066720p\u2069 · \u2066x264\u2069 · \u2066300MB\u2069"_s);
        // A selected quality gives its own single bulk choice.
        QCOMPARE(DownloadChoice::bulkChoices(q720, {q720}, true).size(), 1);
    }

    // The chooser's flows without menus: one quality downloads a whole season in episode order;
    // copy-all joins the links; nothing without access.
    void downloadFlowsSendInOrder()
    {
        QList<DownloadRequest> sent;
        // Episodes are listed E2, E1, E3, and E3 has no link.
        const QualityInfo q = quality(u"720p"_s, {episode(u"E2"_s, u"l2"_s), episode(u"E1"_s, u"l1"_s),
                                                  episode(u"E3"_s, u""_s)});
        PostDownloadChooser::Input input;
        input.isSeries = true;
        input.title = u"خزر"_s;
        input.postId = 104;
        input.seasons = {season(u"1"_s, {q})};
        // The sink collects every request the chooser sends instead of starting downloads.
        PostDownloadChooser chooser(input, m_tempDb, [&sent](DownloadRequest r) { sent << r; });

        // Refused, the way to sign in taken: the sheet's view leaves for it, nothing is sent.
        allowMedia(*m_tempDb, false);
        EffectLog effects(&chooser);
        // Answering true takes the way to sign in, so the flow navigates to the auth route and
        // sends nothing.
        answerQuestions(chooser, true);
        waitOrThrow(chooser.downloadAllFlow(0, MovieType::dubbed));
        QVERIFY(sent.isEmpty());
        QCOMPARE(effects.of(BlocEffectKinds::Navigate).size(), 1);
        QCOMPARE(effects.of(BlocEffectKinds::Navigate).first().route, u"/auth"_s);

        allowMedia(*m_tempDb, true);
        // One quality, so no menu: the season goes out in list order (l2 then l1), and the
        // linkless E3 is left out.
        waitOrThrow(chooser.downloadAllFlow(0, MovieType::dubbed));
        QStringList urls;
        for (const DownloadRequest &r : sent)
            urls << r.url;
        QCOMPARE(urls, (QStringList{u"l2"_s, u"l1"_s}));
        // The title uses the episode's name, E1, not its position.
        QCOMPARE(sent[1].title, u"خزر - فصل 1 - قسمت E1"_s);

        // One episode, by its position in the shown list (one quality: as the server listed it).
        sent.clear();
        // Position 1 in the shown list, which for a single quality is server order, so it is E1
        // with link l1.
        waitOrThrow(chooser.episodeFlow(0, MovieType::dubbed, 1, false));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].url, u"l1"_s);
        QCOMPARE(sent[0].title, u"خزر - فصل 1 - قسمت E1"_s);
        // An episode whose counterparts all lack a link does nothing.
        sent.clear();
        // Position 2 is E3, which has no linked counterpart, so nothing is sent.
        waitOrThrow(chooser.episodeFlow(0, MovieType::dubbed, 2, false));
        QVERIFY(sent.isEmpty());

        // The clipboard is seeded first so that each check proves the flow overwrote it.
        QGuiApplication::clipboard()->setText(u"before"_s);
        // Copy-all writes the same links the season download sent, joined with newlines.
        waitOrThrow(chooser.copyAllFlow(0, MovieType::dubbed));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"l2\nl1"_s);
        // With copy on, a single episode's link goes to the clipboard instead of being sent.
        waitOrThrow(chooser.episodeFlow(0, MovieType::dubbed, 0, true));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"l2"_s);
        allowMedia(*m_tempDb, false);
    }
};

// The application object QtTest creates here provides the clipboard used above.
QTEST_MAIN(TestSourceChooser)
#include "tst_source_chooser.moc"
