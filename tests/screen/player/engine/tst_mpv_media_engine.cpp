/*
 * Exercises MpvMediaEngine against real clips. Each test builds its own engine with hardware
 * decoding off and a null audio output. It opens the clip as a file URL, a bare absolute path or
 * an HTTP address, then polls getters and signal spies with QTRY timeouts, because the engine
 * reports state asynchronously. initTestCase must run first: it sets up the home folder,
 * initialises the media engine, writes the subtitle files, renders both clips and starts the HTTP
 * server over the same temporary folder that every later test reads. Data-driven tests share rows
 * through addSourceRows, and source() maps a row's kind to an address. The last tests cover the
 * reserve of prepared cores, disposal, and destruction with requests still pending.
 */
#include "media_fixture.h"
#include "screen/player/engine/media_engine_init.h"
#include "screen/player/engine/mpv_engine_reserve.h"
#include "screen/player/engine/mpv_media_engine.h"
#include "support/test_home.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using Micros = std::chrono::microseconds;

namespace {

// Length of the main clip. Duration checks compare against it, and completesAtEnd opens at 4 s so
// that one second remains.
constexpr int kClipSeconds = 5;

// Inclusive window. With the 150 ms default, an expected 3500 ms accepts anything from 3350 ms to
// 3650 ms.
bool near(Micros actual, Micros expected, Micros tolerance = 150ms)
{
    return actual >= expected - tolerance && actual <= expected + tolerance;
}

// The first match wins, and nullptr means no track carries that title.
const MediaTrack *findTrack(const QList<MediaTrack> &tracks, const QString &title)
{
    for (const MediaTrack &track : tracks) {
        if (track.title == title)
            return &track;
    }
    return nullptr;
}

} // namespace

// A free toString overload that QCOMPARE uses for MediaTrack, so a failed comparison prints the
// track readably. For example, id 1 with an empty title, language eng and the default flag prints
// as 1 "" eng default.
char *toString(const MediaTrack &track)
{
    return QTest::toString(QStringLiteral("%1 \"%2\" %3%4").arg(track.id, track.title, track.language,
                                                                   track.isDefault ? QStringLiteral(" default") : QString()));
}

class TestMpvMediaEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void playsAndReportsTracks_data();
    void playsAndReportsTracks();
    void startsAtPositionThenSeeksAndSetsRateAndVolume_data();
    void startsAtPositionThenSeeksAndSetsRateAndVolume();
    void switchesAudioTrack_data();
    void switchesAudioTrack();
    void reportsSubtitleLines_data();
    void reportsSubtitleLines();
    void completesAtEnd_data();
    void completesAtEnd();
    void refusesOtherAddresses_data();
    void refusesOtherAddresses();
    void reportsUnplayableAddress_data();
    void reportsUnplayableAddress();
    void loadsWithVideoOffUntilRenderContext();
    void silentFileLoadsAgainWithRenderContext();
    void reserveHandsOverItsCore();
    void reserveGoesWithoutTaker_data();
    void reserveGoesWithoutTaker();
    void disposeMidPlayback();
    void destroyWhileOpenIsPending();

private:
    MpvEngineOptions engineOptions(bool render = false) const;
    std::unique_ptr<MpvMediaEngine> makeEngine(bool render = false);
    QUrl source(const QString &kind, const QString &fileName) const;
    void addSourceRows();

    // Created first in initTestCase, because engineOptions uses its path as every engine's cache
    // folder.
    std::unique_ptr<TestHome> m_home;
    // Holds the generated clips and subtitle files. The HTTP server serves this same folder, so
    // local and HTTP sources name the same bytes.
    QTemporaryDir m_media;
    std::unique_ptr<media_fixture::HttpServer> m_server;
    // Absolute paths set in initTestCase, used by the tests that open local files directly.
    QString m_clip;
    QString m_silentClip;
    QString m_externalSrt;
};

void TestMpvMediaEngine::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    // The test expects no value back; getting one stops the case before any media is made.
    QVERIFY(!MediaEngineInit::ensureInitialized().has_value());
    QVERIFY(m_media.isValid());
    const QString embedded = m_media.filePath(QStringLiteral("embedded.srt"));
    // One cue from 0.2 s to 4.8 s with two text lines. reportsSubtitleLines expects them back as a
    // two-item list.
    QVERIFY(media_fixture::writeFile(embedded, "1\n00:00:00,200 --> 00:00:04,800\nembedded line one\nembedded line two\n\n"));
    // Same base name as the clip: it must not be picked up by itself.
    m_externalSrt = m_media.filePath(QStringLiteral("clip one.srt"));
    // Its single cue covers the same span. reportsSubtitleLines builds its expected line from this
    // same text with fromUtf8.
    QVERIFY(media_fixture::writeFile(m_externalSrt,
                                     QStringLiteral("1\n00:00:00,200 --> 00:00:04,800\nخط بیرونی\n\n").toUtf8()));
    m_clip = m_media.filePath(QStringLiteral("clip one.mp4"));
    const QString error = media_fixture::makeClip(m_clip, kClipSeconds, embedded);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_silentClip = m_media.filePath(QStringLiteral("silent.mp4"));
    // Two seconds are enough, since the silent clip only has to load and be refused.
    const QString silentError = media_fixture::makeSilentClip(m_silentClip, 2);
    QVERIFY2(silentError.isEmpty(), qPrintable(silentError));
    // Started last, so it serves a folder that already holds every file.
    m_server = std::make_unique<media_fixture::HttpServer>(m_media.path());
    QVERIFY(m_server->isRunning());
}

void TestMpvMediaEngine::cleanupTestCase()
{
    // Stops the server process at the end of the case instead of waiting for the test object to be
    // destroyed.
    m_server.reset();
}

MpvEngineOptions TestMpvMediaEngine::engineOptions(bool render) const
{
    MpvEngineOptions options;
    // render is off by default, so most tests run with no render context at all.
    options.render = render;
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    // cacheDir takes part in the reserve's option matching. reserveHandsOverItsCore changes only
    // this field to get options that do not match.
    options.cacheDir = m_home->path();
    return options;
}

std::unique_ptr<MpvMediaEngine> TestMpvMediaEngine::makeEngine(bool render)
{
    auto engine = std::make_unique<MpvMediaEngine>(engineOptions(render));
    return engine;
}

QUrl TestMpvMediaEngine::source(const QString &kind, const QString &fileName) const
{
    // Any kind other than the two local spellings falls through to the HTTP server. The
    // absolute-path form is a URL with a path and no scheme, and the engine must still accept it.
    const QString path = m_media.filePath(fileName);
    if (kind == QLatin1String("file url"))
        return QUrl::fromLocalFile(path);
    if (kind == QLatin1String("absolute path")) {
        QUrl url;
        url.setPath(path);
        return url;
    }
    return m_server->url(fileName);
}

void TestMpvMediaEngine::addSourceRows()
{
    // These rows are shared by most data-driven tests. playsAndReportsTracks appends its
    // absolute-path row after them, which works because the column already exists.
    QTest::addColumn<QString>("kind");
    QTest::newRow("file url") << QStringLiteral("file url");
    QTest::newRow("http") << QStringLiteral("http");
}

void TestMpvMediaEngine::playsAndReportsTracks_data()
{
    addSourceRows();
    QTest::newRow("absolute path") << QStringLiteral("absolute path");
}

void TestMpvMediaEngine::playsAndReportsTracks()
{
    QFETCH(QString, kind);
    auto engine = makeEngine();
    QVERIFY(engine->isValid());
    QSignalSpy durations(engine.get(), &MediaEngine::durationChanged);
    QSignalSpy playing(engine.get(), &MediaEngine::playingChanged);

    // Accepted only means the address was taken. Duration, position and tracks arrive later, hence
    // the polling below.
    QCOMPARE(waitOrThrow(engine->open(source(kind, QStringLiteral("clip one.mp4")))), MediaOpenResult::Accepted);

    // The duration must be 5 s within 150 ms. Up to 10 s are allowed for loading over HTTP.
    QTRY_VERIFY_WITH_TIMEOUT(near(engine->duration(), Micros{kClipSeconds * 1s}), 10000);
    QVERIFY(!durations.isEmpty());
    // Moving past 300 ms shows that open without a start position also starts playback.
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() > 300ms, 10000);
    QVERIFY(engine->isPlaying());
    QVERIFY(!playing.isEmpty() && playing.last().at(0).toBool());
    QVERIFY(!engine->isCompleted());

    const MediaTracks tracks = engine->tracks();
    // The audio list starts with the entries auto and no, so two streams give four entries. In the
    // subtitle list, the one embedded track sits at index 2.
    QCOMPARE(tracks.audio.size(), 4);
    QCOMPARE(tracks.audio.at(0).id, QStringLiteral("auto"));
    QCOMPARE(tracks.audio.at(1).id, QStringLiteral("no"));
    // Track ids count from 1 within each type. Titles are empty because makeClip sets only
    // language metadata, and only the first audio stream has the default disposition.
    QCOMPARE(tracks.audio.at(2), (MediaTrack{QStringLiteral("1"), QString(), QStringLiteral("eng"), true}));
    QCOMPARE(tracks.audio.at(3), (MediaTrack{QStringLiteral("2"), QString(), QStringLiteral("per"), false}));
    // The embedded track only: the same-named .srt next to the clip is not loaded by itself.
    QCOMPARE(tracks.subtitle.size(), 3);
    QCOMPARE(tracks.subtitle.at(2).id, QStringLiteral("1"));
    QCOMPARE(tracks.subtitle.at(2).language, QStringLiteral("eng"));
    // Polled, since the selection may be reported after the track list.
    QTRY_COMPARE(engine->currentAudioTrack(), QStringLiteral("1"));
    engine->pause();
    QTRY_VERIFY(!engine->isPlaying());
}

void TestMpvMediaEngine::startsAtPositionThenSeeksAndSetsRateAndVolume_data()
{
    addSourceRows();
}

void TestMpvMediaEngine::startsAtPositionThenSeeksAndSetsRateAndVolume()
{
    QFETCH(QString, kind);
    auto engine = makeEngine();
    // Opened at 2 s with play false, so the clip loads paused at that point.
    QCOMPARE(waitOrThrow(engine->open(source(kind, QStringLiteral("clip one.mp4")), 2s, false)),
             MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(engine->duration() > 0s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(near(engine->position(), 2s), 10000);
    QVERIFY(!engine->isPlaying());

    QSignalSpy positions(engine.get(), &MediaEngine::positionChanged);
    // A seek while paused must still emit positionChanged and leave the engine paused.
    engine->seek(3500ms);
    QTRY_VERIFY_WITH_TIMEOUT(near(engine->position(), 3500ms), 10000);
    QVERIFY(!positions.isEmpty());
    // The buffering state set during the seek must clear even though nothing plays.
    QTRY_VERIFY(!engine->isBuffering());
    QVERIFY(!engine->isPlaying());

    QSignalSpy rates(engine.get(), &MediaEngine::rateChanged);
    engine->setRate(1.5);
    QTRY_COMPARE(engine->rate(), 1.5);
    // One rate change gives exactly one signal.
    QCOMPARE(rates.size(), 1);

    QSignalSpy volumes(engine.get(), &MediaEngine::volumeChanged);
    engine->setVolume(40);
    QTRY_COMPARE(engine->volume(), 40.0);
    engine->setVolume(250); // clamped to 100: mpv would amplify up to its own maximum
    QTRY_COMPARE(engine->volume(), 100.0);
    engine->setVolume(-3);
    QTRY_COMPARE(engine->volume(), 0.0);
    // Three signals for three distinct values, the clamped ones included: 250 ends at 100 and -3
    // ends at 0.
    QCOMPARE(volumes.size(), 3);

    // After the seek to 3.5 s, reaching beyond 3.7 s shows that playback really moved.
    engine->playOrPause();
    QTRY_VERIFY(engine->isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() > 3700ms, 10000);
    engine->playOrPause();
    QTRY_VERIFY(!engine->isPlaying());
    // Two toggles in a row, before mpv reports the first, leave it paused.
    engine->playOrPause();
    engine->playOrPause();
    engine->seek(3s); // a reply to wait for, behind both toggles
    QTRY_VERIFY_WITH_TIMEOUT(near(engine->position(), 3s), 10000);
    QVERIFY(!engine->isPlaying());
}

void TestMpvMediaEngine::switchesAudioTrack_data()
{
    addSourceRows();
}

void TestMpvMediaEngine::switchesAudioTrack()
{
    QFETCH(QString, kind);
    auto engine = makeEngine();
    QSignalSpy audio(engine.get(), &MediaEngine::currentAudioTrackChanged);
    QCOMPARE(waitOrThrow(engine->open(source(kind, QStringLiteral("clip one.mp4")))), MediaOpenResult::Accepted);
    // Track 1 is the default stream from makeClip, so it is selected without any request.
    QTRY_COMPARE_WITH_TIMEOUT(engine->currentAudioTrack(), QStringLiteral("1"), 10000);

    engine->selectAudioTrack(QStringLiteral("2"));
    QTRY_COMPARE(engine->currentAudioTrack(), QStringLiteral("2"));
    // The signal carries the new id as its argument.
    QCOMPARE(audio.last().at(0).toString(), QStringLiteral("2"));
    // no turns audio off and is reported back like any real id.
    engine->selectAudioTrack(QStringLiteral("no"));
    QTRY_COMPARE(engine->currentAudioTrack(), QStringLiteral("no"));
    engine->selectAudioTrack(QStringLiteral("1"));
    QTRY_COMPARE(engine->currentAudioTrack(), QStringLiteral("1"));
    // Switching tracks, even through no, does not pause playback.
    QVERIFY(engine->isPlaying());
}

void TestMpvMediaEngine::reportsSubtitleLines_data()
{
    addSourceRows();
}

void TestMpvMediaEngine::reportsSubtitleLines()
{
    QFETCH(QString, kind);
    auto engine = makeEngine();
    QSignalSpy lines(engine.get(), &MediaEngine::subtitleLinesChanged);
    QSignalSpy trackLists(engine.get(), &MediaEngine::tracksChanged);
    // Opened at 1 s, inside the cue's 0.2 s to 4.8 s span, so a selected subtitle has an active
    // cue right away.
    QCOMPARE(waitOrThrow(engine->open(source(kind, QStringLiteral("clip one.mp4")), 1s)), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(engine->duration() > 0s, 10000);

    // Drawing is off, the text still comes.
    engine->selectSubtitleTrack(QStringLiteral("1"));
    const QStringList embedded{QStringLiteral("embedded line one"), QStringLiteral("embedded line two")};
    // Each line of the cue comes back as its own list entry.
    QTRY_COMPARE_WITH_TIMEOUT(engine->subtitleLines(), embedded, 10000);
    QCOMPARE(lines.last().at(0).toStringList(), embedded);

    const QString title = QStringLiteral("زیرنویس افزوده");
    // The subtitle is added through the same kind of address as the clip, so in the HTTP row it is
    // fetched from the server too.
    const bool added = waitOrThrow(engine->addSubtitle(source(kind, QStringLiteral("clip one.srt")), title));
    QVERIFY(added);
    // The added file becomes track 2 and is selected without a separate request.
    QTRY_COMPARE_WITH_TIMEOUT(engine->currentSubtitleTrack(), QStringLiteral("2"), 10000);
    const MediaTrack *external = findTrack(engine->tracks().subtitle, title);
    QVERIFY(external);
    QCOMPARE(external->id, QStringLiteral("2"));
    QVERIFY(!trackLists.isEmpty());
    // The lines switch to the single cue of the external file.
    QTRY_COMPARE_WITH_TIMEOUT(engine->subtitleLines(), QStringList{QString::fromUtf8("خط بیرونی")}, 10000);

    engine->selectSubtitleTrack(QStringLiteral("no"));
    // Turning subtitles off must give an empty list, not the last lines shown.
    QTRY_COMPARE(engine->subtitleLines(), QStringList{});
}

void TestMpvMediaEngine::completesAtEnd_data()
{
    addSourceRows();
}

void TestMpvMediaEngine::completesAtEnd()
{
    QFETCH(QString, kind);
    auto engine = makeEngine();
    QSignalSpy completed(engine.get(), &MediaEngine::completedChanged);
    // Opened at 4 s, so one second of playback reaches the end well inside the 10 s wait.
    QCOMPARE(waitOrThrow(engine->open(source(kind, QStringLiteral("clip one.mp4")), 4s)), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(engine->isCompleted(), 10000);
    // completedChanged fires exactly once, carrying true.
    QCOMPARE(completed.size(), 1);
    QVERIFY(completed.at(0).at(0).toBool());
    // The file stays open at its end, paused.
    QTRY_VERIFY(!engine->isPlaying());
    // The file is still loaded, so its duration is kept rather than reset.
    QVERIFY(engine->duration() > 0s);

    // Playing again at the end starts over.
    engine->play();
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isCompleted(), 10000);
    QTRY_VERIFY(engine->isPlaying());
    // A position under 2 s shows that playback restarted from the beginning instead of staying
    // near the 5 s end.
    QVERIFY(engine->position() < 2s);
}

void TestMpvMediaEngine::refusesOtherAddresses_data()
{
    // Each row must be refused before it reaches mpv. The rows cover schemes mpv handles by
    // itself, a file URL on a remote host, http with no host, relative references (one of which
    // looks like a protocol) and an empty URL. The ftp row carries a password and a token so the
    // error text can be checked for them.
    QTest::addColumn<QUrl>("address");
    QTest::newRow("ytdl") << QUrl(QStringLiteral("ytdl://example.com/watch"));
    QTest::newRow("lavfi") << QUrl(QStringLiteral("lavfi://testsrc"));
    QTest::newRow("edl") << QUrl(QStringLiteral("edl://%2Fetc%2Fpasswd"));
    QTest::newRow("av") << QUrl(QStringLiteral("av://lavfi:testsrc"));
    QTest::newRow("memory") << QUrl(QStringLiteral("memory://hello"));
    QTest::newRow("ftp with a token") << QUrl(QStringLiteral("ftp://user:pw@127.0.0.1/clip.mp4?token=s3cr3t"));
    QTest::newRow("rtmp") << QUrl(QStringLiteral("rtmp://127.0.0.1/live"));
    QTest::newRow("data") << QUrl(QStringLiteral("data:video/mp4;base64,AAAA"));
    QTest::newRow("file on a host") << QUrl(QStringLiteral("file://remote/share/clip.mp4"));
    QTest::newRow("http without host") << QUrl(QStringLiteral("http:///clip.mp4"));
    QTest::newRow("relative path") << QUrl(QStringLiteral("clip.mp4"));
    QTest::newRow("relative protocol-like path") << QUrl(QStringLiteral("lavfi:testsrc"));
    QTest::newRow("empty") << QUrl();
}

void TestMpvMediaEngine::refusesOtherAddresses()
{
    QFETCH(QUrl, address);
    auto engine = makeEngine();
    QSignalSpy errors(engine.get(), &MediaEngine::errorOccurred);
    QSignalSpy buffering(engine.get(), &MediaEngine::bufferingChanged);

    // A refusal is reported twice: as the result and as one errorOccurred signal.
    QCOMPARE(waitOrThrow(engine->open(address)), MediaOpenResult::RefusedAddress);
    QCOMPARE(errors.size(), 1);
    // The message never repeats the link, which may carry credentials.
    const QString message = errors.at(0).at(0).toString();
    QVERIFY(!message.contains(QLatin1String("s3cr3t")) && !message.contains(QLatin1String("pw@")));
    // Subtitles pass the same address check. A refused one resolves to false and adds a second
    // error.
    QVERIFY(!waitOrThrow(engine->addSubtitle(address, QStringLiteral("x"))));
    QCOMPARE(errors.size(), 2);

    // Nothing reached mpv: a real open afterwards is the first load the engine sees.
    QCOMPARE(waitOrThrow(engine->open(QUrl::fromLocalFile(m_clip), 0s, false)), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(engine->duration() > 0s, 10000);
    QTRY_VERIFY(!engine->isBuffering());
    // The buffering signals can only come from this load, because the refused addresses never
    // started one.
    QVERIFY(!buffering.isEmpty());
    QCOMPARE(errors.size(), 2); // a refused address that reached mpv would have failed to load
}

void TestMpvMediaEngine::reportsUnplayableAddress_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << QStringLiteral("file url");
    QTest::newRow("http 404") << QStringLiteral("http");
}

void TestMpvMediaEngine::reportsUnplayableAddress()
{
    QFETCH(QString, kind);
    auto engine = makeEngine();
    QSignalSpy errors(engine.get(), &MediaEngine::errorOccurred);
    // A missing file or an HTTP 404 passes the address check, so open accepts it. The failure
    // appears later as a single errorOccurred.
    QCOMPARE(waitOrThrow(engine->open(source(kind, QStringLiteral("missing.mp4")))), MediaOpenResult::Accepted);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
    // After the failure, every state getter is back at its empty value.
    QCOMPARE(engine->duration(), 0s);
    QCOMPARE(engine->position(), 0s);
    QVERIFY(!engine->isPlaying());
    QVERIFY(!engine->isBuffering());
}

void TestMpvMediaEngine::loadsWithVideoOffUntilRenderContext()
{
    // No render context yet: the file opens at once with its video off (with it on, mpv would fail
    // the video output for good).
    auto engine = makeEngine(true);
    QVERIFY(engine->isValid());
    QSignalSpy errors(engine.get(), &MediaEngine::errorOccurred);
    QCOMPARE(waitOrThrow(engine->open(QUrl::fromLocalFile(m_clip), 1s, false)), MediaOpenResult::Accepted);
    // A duration over 4 s shows the file loaded even though video is off.
    QTRY_VERIFY_WITH_TIMEOUT(engine->duration() > 4s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isBuffering(), 10000);
    // Four audio entries show the tracks were read with the video off.
    QTRY_VERIFY_WITH_TIMEOUT(engine->tracks().audio.size() == 4, 10000);
    // Checked once rather than polled: by the time buffering has ended, the 1 s start position
    // must already be applied.
    QVERIFY(near(engine->position(), 1s));
    QCOMPARE(errors.size(), 0);
    // The picture then starts with the context: tst_mpv_video_item's openedBeforeItsPicture.
}

void TestMpvMediaEngine::silentFileLoadsAgainWithRenderContext()
{
    // A file without sound has nothing to play while its video is off: mpv refuses it, silently
    // for now, and the engine loads it again once the context exists.
    auto engine = makeEngine(true);
    QSignalSpy errors(engine.get(), &MediaEngine::errorOccurred);
    QSignalSpy buffering(engine.get(), &MediaEngine::bufferingChanged);
    QCOMPARE(waitOrThrow(engine->open(QUrl::fromLocalFile(m_silentClip))), MediaOpenResult::Accepted);
    // Started, then ended by mpv.
    QTRY_VERIFY_WITH_TIMEOUT(buffering.contains(QVariantList{true}), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isBuffering(), 10000);
    // A later request answered shows mpv has reported all it had to say about the refusal.
    QSignalSpy volumes(engine.get(), &MediaEngine::volumeChanged);
    // 37 is a value no earlier step used, so the spy matches only the reply to this request.
    engine->setVolume(37);
    QTRY_VERIFY_WITH_TIMEOUT(volumes.contains(QVariantList{37.0}), 10000);
    QCOMPARE(errors.size(), 0);

    // Loaded again with its video on (which fails here, with no real context): now it is an error.
    buffering.clear();
    // Called without any real context behind it; the engine then reloads the file with video on.
    engine->renderContextCreated();
    QTRY_VERIFY_WITH_TIMEOUT(buffering.contains(QVariantList{true}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
}

void TestMpvMediaEngine::reserveHandsOverItsCore()
{
    MpvEngineReserve reserve;
    const MpvEngineOptions options = engineOptions();
    // prepare may still be building the core when it returns, but holds is already true.
    reserve.prepare(options);
    QVERIFY(reserve.holds(options));
    // Taken while it may still be being made: the engine gets that very core, and the reserve is empty.
    std::unique_ptr<MpvMediaEngine> engine(reserve.take(options));
    QVERIFY(engine->isValid());
    // The engine reports the options its core was made for.
    QCOMPARE(engine->options(), options);
    QVERIFY(!reserve.holds(options));
    // Taking the core empties the reserve: both holds and hasReadyCore turn false.
    QVERIFY(!reserve.hasReadyCore());
    QCOMPARE(waitOrThrow(engine->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(engine->isPlaying(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() > 200ms, 10000);
    QCOMPARE(engine->tracks().audio.size(), 4);
    // Destroys the engine and its core before the reserve is used again.
    engine.reset();

    // A waiting core made for other options is dropped, and the engine gets a core of its own.
    reserve.prepare(options);
    MpvEngineOptions other = options;
    other.cacheDir = m_media.path();
    // The options differ only in cacheDir, and that is enough for the prepared core not to match.
    engine.reset(reserve.take(other));
    QVERIFY(engine->isValid());
    QCOMPARE(engine->options(), other);
    // Both are false: the mismatched core is dropped, not kept for a later take.
    QVERIFY(!reserve.holds(options));
    QVERIFY(!reserve.holds(other));
    QCOMPARE(waitOrThrow(engine->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(engine->isPlaying(), 10000);
}

void TestMpvMediaEngine::reserveGoesWithoutTaker_data()
{
    QTest::addColumn<bool>("waitForCore");
    QTest::newRow("while being made") << false;
    QTest::newRow("ready") << true;
}

void TestMpvMediaEngine::reserveGoesWithoutTaker()
{
    QFETCH(bool, waitForCore);
    const MpvEngineOptions options = engineOptions();
    auto reserve = std::make_unique<MpvEngineReserve>();
    reserve->prepare(options);
    if (waitForCore) {
        // The thread that made it has told the reserve.
        QTRY_VERIFY_WITH_TIMEOUT(reserve->hasReadyCore(), 10000);
    }
    // Its core goes with it: the thread making one is waited for, and nothing is left behind.
    reserve.reset();
    // Delivers anything the core-making thread queued for the deleted reserve. The test needs
    // these events to run without effect.
    runQueuedEvents();
    // A second preparation of the same options makes no second core.
    MpvEngineReserve again;
    again.prepare(options);
    again.prepare(options);
    QVERIFY(again.holds(options));
    // clear drops the held core, so holds turns false.
    again.clear();
    QVERIFY(!again.holds(options));
}

void TestMpvMediaEngine::disposeMidPlayback()
{
    auto engine = makeEngine();
    QCOMPARE(waitOrThrow(engine->open(m_server->url(QStringLiteral("clip one.mp4")))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() > 200ms, 10000);

    QSignalSpy positions(engine.get(), &MediaEngine::positionChanged);
    // Once disposed, the engine reports itself invalid. The calls below must neither reach mpv nor
    // emit signals.
    engine->dispose();
    QVERIFY(!engine->isValid());
    engine->play();
    engine->seek(1s);
    engine->setVolume(10);
    // Disposing a second time is allowed.
    engine->dispose();
    // open on a disposed engine resolves to Disposed rather than Accepted or RefusedAddress.
    QCOMPARE(waitOrThrow(engine->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Disposed);
    QVERIFY(!waitOrThrow(engine->addSubtitle(QUrl::fromLocalFile(m_externalSrt), QStringLiteral("x"))));
    // Whatever mpv had queued before the disposal has run by now.
    runQueuedEvents();
    // No position signals after the disposal, even from events mpv queued before it.
    QCOMPARE(positions.size(), 0);
    engine.reset();

    // A disposed engine deleted straight away, while its events are still queued.
    auto second = makeEngine();
    QCOMPARE(waitOrThrow(second->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(second->isPlaying(), 10000);
    // Deleted while still playing, without calling dispose first.
    second.reset();
    // Its queued events run against nothing.
    runQueuedEvents();
}

void TestMpvMediaEngine::destroyWhileOpenIsPending()
{
    auto engine = makeEngine(true);
    // With render on and no context yet, both requests are made before the engine is reset, which
    // is the pending state this test covers.
    auto opening = engine->open(QUrl::fromLocalFile(m_clip));
    auto subtitle = engine->addSubtitle(QUrl::fromLocalFile(m_externalSrt), QStringLiteral("x"));
    // Destroying the engine must resolve the open as Disposed and the subtitle as false, so the
    // waits below return.
    engine.reset();
    QCOMPARE(waitOrThrow(std::move(opening)), MediaOpenResult::Disposed);
    QVERIFY(!waitOrThrow(std::move(subtitle)));
}

// Runs under QCoreApplication, so the engine is tested without any GUI.
QTEST_GUILESS_MAIN(TestMpvMediaEngine)
#include "tst_mpv_media_engine.moc"
