// The player's controls in a real window with OpenGL under an X display, over real libmpv playing a
// clip with two audio tracks and two subtitles from the disk; the session's timers run on a clock
// the test moves. Keys and auto-hide, lock, full screen, the anchored menus' rows, the settings
// panel restyling the drawn subtitle; screenshots of each.
#include "core/app_host.h"
#include "core/router.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/engine/media_engine_init.h"
#include "screen/player/player_args.h"
#include "screen/player/player_screen_host.h"
#include "screen/player/player_session.h"
#include "support/effect_log.h"
#include "support/fake_player_clock.h"
#include "support/gl_test_main.h"
#include "support/items.h"
#include "support/media_server.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "support/wait.h"

#include "screen/player/engine/media_fixture.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kClipSeconds = 40;

// 40 s with two audio tracks (a Persian dubbing, the English original by default) and two
// subtitles (Persian by default, English), each subtitle one line over the whole clip.
QString makeClip(const QString &dir, QString *path)
{
    const QString fa = dir + QStringLiteral("/fa.srt");
    const QString en = dir + QStringLiteral("/en.srt");
    if (!media_fixture::writeFile(fa, "1\n00:00:00,000 --> 00:00:40,000\nسلام، این یک زیرنویس است\n\n")
        || !media_fixture::writeFile(en, "1\n00:00:00,000 --> 00:00:40,000\nHello subtitle\n\n"))
        return QStringLiteral("cannot write the subtitles");
    *path = dir + QStringLiteral("/clip.mkv");
    const QByteArray seconds = QByteArray::number(kClipSeconds);
    const QList<QByteArray> args{
        "-hide_banner", "-loglevel", "error", "-y",
        "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=" + seconds,
        "-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds,
        "-f", "lavfi", "-i", "sine=frequency=880:duration=" + seconds,
        "-i", fa.toUtf8(), "-i", en.toUtf8(),
        "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-map", "4:s",
        "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt",
        "-metadata:s:a:0", "language=per", "-metadata:s:a:0", "title=Namava Dubbed",
        "-metadata:s:a:1", "language=eng", "-metadata:s:a:1", "title=English",
        "-metadata:s:s:0", "language=per", "-metadata:s:s:1", "language=eng",
        "-metadata:s:s:1", "title=English",
        "-disposition:a:0", "0", "-disposition:a:1", "default",
        "-disposition:s:0", "default", "-disposition:s:1", "0", path->toUtf8()};
    QStringList arguments;
    for (const QByteArray &arg : args)
        arguments.append(QString::fromUtf8(arg));
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return {};
}

void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            out.append(item);
        collect(item, name, out);
    }
}

bool drawn(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() <= 0)
            return false;
    }
    return true;
}

// Pixels near a colour in a rectangle of the image.
int pixelsNear(const QImage &image, const QRect &rect, QColor colour)
{
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestPlayerControls : public QObject
{
    Q_OBJECT
public:
    explicit TestPlayerControls(bool haveDisplay) : m_haveDisplay(haveDisplay) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void keysAndAutoHideOnTheClock();
    void lockLeavesOnlyUnlockAndFullScreen();
    void menusOfTwoAudioTracksAndTwoSubtitles();
    void settingsPanelRestylesTheSubtitle();
    void overlaysTakeTheKeys();
    void keyboardAloneReachesTheMenusAndPanel();
    void hoverLabelsStayInTheWindow();
    void episodeChooserPlaysTheChosenEpisode();

private:
    QQuickItem *item(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(m_window->contentItem(), name, found);
        for (QQuickItem *i : found) {
            if (drawn(i))
                return i;
        }
        return found.isEmpty() ? nullptr : found.first();
    }
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(m_window->contentItem(), name, found);
        return found;
    }
    void click(QQuickItem *target)
    {
        QVERIFY(clickCentre(target));
    }
    // Other windows on a shared X display may hold the activation: the key goes to the screen itself.
    void press(Qt::Key key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_screen, &down);
        QCoreApplication::sendEvent(m_screen, &up);
    }
    // Through the window, as a key from the keyboard comes: to the item that has the keys, then up
    // to its parents.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(m_window, &down);
        QCoreApplication::sendEvent(m_window, &up);
    }
    QString focusedName() const
    {
        QQuickItem *focused = m_window->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }
    // Tab until the item of that name has the keys; false when a whole round does not reach it.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 60; ++i) {
            if (focusedName() == name)
                return true;
            type(Qt::Key_Tab);
        }
        return focusedName() == name;
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    QImage grab(const QString &name)
    {
        // Frames are swapped on the render thread.
        auto swapped = std::make_shared<std::atomic<int>>(0);
        const auto connection = connect(m_window, &QQuickWindow::frameSwapped, m_window,
                                        [swapped] { ++*swapped; }, Qt::DirectConnection);
        m_window->update();
        const bool drew = QTest::qWaitFor([&] { return swapped->load() >= 2; }, 10000);
        Q_UNUSED(drew) // a grab without new frames still shows the window as it is
        disconnect(connection);
        const QImage image = m_window->grabWindow();
        saveScreenshot(image, name);
        return image;
    }
    void showControls()
    {
        m_session->controls()->onPointerActivity();
        QTRY_COMPARE(item(QStringLiteral("playerControls"))->opacity(), 1.0);
    }

    bool m_haveDisplay;
    std::unique_ptr<TestApp> m_app;
    QTemporaryDir m_media;
    QString m_clip;
    std::unique_ptr<MediaServer> m_mediaServer;
    std::shared_ptr<FakePlayerClock> m_clock;
    QQuickWindow *m_window = nullptr;
    AppHost *m_host = nullptr;
    QQuickItem *m_screen = nullptr;
    PlayerSession *m_session = nullptr;
};

void TestPlayerControls::initTestCase()
{
    if (!m_haveDisplay)
        QSKIP("needs an X display with GLX for an OpenGL context (run under scripts/with-session.sh)");
    // A downloaded file plays: nothing goes to the network.
    m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
    QVERIFY(m_app->ready());
    QVERIFY(!MediaEngineInit::ensureInitialized().has_value());
    MpvEngineOptions &options = PlayerScreenHost::engineOptions();
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    options.cacheDir = m_app->home();
    m_clock = std::make_shared<FakePlayerClock>();
    PlayerScreenHost::timerSource() = m_clock;
    const QString made = makeClip(m_media.path(), &m_clip);
    QVERIFY2(made.isEmpty(), qPrintable(made));

    QVERIFY(m_app->openWindow());
    m_window = m_app->ui().window.get();
    m_host = m_app->ui().host;

    Router::instance().push(QStringLiteral("/player"),
                            QVariant::fromValue(PlayerArgs::localFile(m_clip, QString(), QStringLiteral("Clip"))));
    QTRY_VERIFY_WITH_TIMEOUT((m_screen = m_host->rootItem()->findChild<QQuickItem *>(QStringLiteral("playerScreen")))
                                 && m_screen->isVisible(),
                             5000);
    m_session = m_screen->property("session").value<PlayerSession *>();
    QVERIFY(m_session);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->playing(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->tracksLoaded(), 5000);
    m_window->resize(1280, 720);
}

void TestPlayerControls::cleanupTestCase()
{
    if (!m_haveDisplay)
        return;
    m_app->closeWindow();
    m_host = nullptr;
    PlayerScreenHost::timerSource().reset();
    m_app.reset();
}

void TestPlayerControls::keysAndAutoHideOnTheClock()
{
    showControls();
    QVERIFY(m_session->controls()->shown());
    const QImage shot = grab(QStringLiteral("player-controls.png"));
    QVERIFY(!shot.isNull());
    QCOMPARE(item(QStringLiteral("playerTitle"))->property("text").toString(), QStringLiteral("Clip"));

    // Five seconds of playing without the pointer hide them.
    m_clock->advance(4999ms);
    QVERIFY(m_session->controls()->shown());
    m_clock->advance(1ms);
    QVERIFY(!m_session->controls()->shown());
    QTRY_VERIFY(!item(QStringLiteral("playerControls"))->isVisible());

    // Right jumps 10 s and shows them with the seek label for 3 s.
    const qint64 before = m_session->positionMs();
    press(Qt::Key_Right);
    QVERIFY(m_session->controls()->shown());
    QVERIFY(!m_session->controls()->seekLabel().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->positionMs() >= before + 9000, 5000);
    m_clock->advance(3000ms);
    QVERIFY(m_session->controls()->seekLabel().isEmpty());
    press(Qt::Key_Left);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->positionMs() < before + 5000, 5000);

    // Space pauses; paused playback keeps the controls.
    press(Qt::Key_Space);
    QTRY_VERIFY(!m_session->playing());
    m_clock->advance(10s);
    QVERIFY(m_session->controls()->shown());
    press(Qt::Key_Space);
    QTRY_VERIFY(m_session->playing());

    // Space while the settings panel is open only closes it.
    m_session->controls()->setSettingsPanelOpen(true);
    press(Qt::Key_Space);
    QVERIFY(!m_session->controls()->settingsPanelOpen());
    QVERIFY(m_session->playing());

    // Enter goes full screen through the window and back.
    press(Qt::Key_Return);
    QVERIFY(m_session->controls()->fullScreen());
    QTRY_VERIFY(m_window->windowStates() & Qt::WindowFullScreen);
    press(Qt::Key_Enter);
    QVERIFY(!m_session->controls()->fullScreen());
    QTRY_VERIFY(!(m_window->windowStates() & Qt::WindowFullScreen));

    // Escape in full screen only comes back to the window; the player stays.
    EffectLog closing(m_session);
    press(Qt::Key_Return);
    QVERIFY(m_session->controls()->fullScreen());
    press(Qt::Key_Escape);
    QVERIFY(!m_session->controls()->fullScreen());
    QTRY_VERIFY(!(m_window->windowStates() & Qt::WindowFullScreen));
    QCOMPARE(closing.count(BlocEffectKinds::Leave), 0);
}

void TestPlayerControls::lockLeavesOnlyUnlockAndFullScreen()
{
    showControls();
    click(item(QStringLiteral("playerLockButton")));
    QTRY_VERIFY(m_session->controls()->locked());
    QVERIFY(!m_session->controls()->shown());
    QTRY_VERIFY(!item(QStringLiteral("playerControls"))->isVisible());
    QVERIFY(drawn(item(QStringLiteral("playerUnlockButton"))));

    // Space and the arrows do nothing; pointer activity shows nothing.
    const qint64 position = m_session->positionMs();
    press(Qt::Key_Space);
    press(Qt::Key_Right);
    m_session->controls()->onPointerActivity();
    QVERIFY(m_session->playing());
    QVERIFY(!m_session->controls()->shown());
    QVERIFY(m_session->controls()->seekLabel().isEmpty());
    QVERIFY(m_session->positionMs() < position + 5000);
    grab(QStringLiteral("player-locked.png"));

    // Enter still goes full screen.
    press(Qt::Key_Return);
    QVERIFY(m_session->controls()->fullScreen());
    press(Qt::Key_Return);
    QVERIFY(!m_session->controls()->fullScreen());

    click(item(QStringLiteral("playerUnlockButton")));
    QTRY_VERIFY(!m_session->controls()->locked());
}

void TestPlayerControls::menusOfTwoAudioTracksAndTwoSubtitles()
{
    const auto rows = [this] {
        QStringList texts;
        for (QQuickItem *row : items(QStringLiteral("playerAnchorMenuRow")))
            texts.append(row->property("text").toString());
        return texts;
    };
    const auto selectedRow = [this] {
        const QList<QQuickItem *> all = items(QStringLiteral("playerAnchorMenuRow"));
        for (int i = 0; i < all.size(); ++i) {
            if (all[i]->property("selected").toBool())
                return i;
        }
        return -1;
    };
    QObject *menu = m_screen->property("anchorMenu").value<QObject *>();
    QVERIFY(menu);

    // The dubbing's title is marked Persian; the original names its language (not in the table).
    showControls();
    QTRY_VERIFY(drawn(item(QStringLiteral("playerAudioButton"))));
    click(item(QStringLiteral("playerAudioButton")));
    QTRY_VERIFY(menu->property("open").toBool());
    QTRY_VERIFY(!m_session->playing());
    QCOMPARE(rows(), (QStringList{QString::fromUtf8("Namava Dubbed - فارسی"), QString::fromUtf8("English - انگلیسی")}));
    // The default-flagged original plays.
    QCOMPARE(selectedRow(), 1);
    grab(QStringLiteral("player-audio-menu.png"));
    click(items(QStringLiteral("playerAnchorMenuRow")).at(0));
    QTRY_VERIFY(!menu->property("open").toBool());
    QTRY_VERIFY(m_session->playing());
    QTRY_COMPARE(m_session->menus()->audioSelected(), 0);

    // Subtitles: the Persian one was chosen by default; the footer loads one from the disk.
    showControls();
    click(item(QStringLiteral("playerSubtitleButton")));
    QTRY_VERIFY(menu->property("open").toBool());
    QCOMPARE(rows(), (QStringList{QString::fromUtf8("فارسی"), QString::fromUtf8("English - انگلیسی"),
                                  QString::fromUtf8("بدون زیرنویس")}));
    QCOMPARE(selectedRow(), 0);
    QCOMPARE(item(QStringLiteral("playerAnchorMenuFooter"))->isVisible(), true);
    grab(QStringLiteral("player-subtitle-menu.png"));
    // A tap outside closes it without a choice, and playing goes on.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(640, 200));
    QTRY_VERIFY(!menu->property("open").toBool());
    QTRY_VERIFY(m_session->playing());
    QCOMPARE(m_session->menus()->subtitleSelected(), 0);

    // Speed: the seven rates, 1.0x selected; 3.0x plays this visit only.
    showControls();
    click(item(QStringLiteral("playerSpeedButton")));
    QTRY_VERIFY(menu->property("open").toBool());
    QCOMPARE(rows(), (QStringList{QStringLiteral("0.5x"), QStringLiteral("0.75x"), QStringLiteral("1.0x"), QStringLiteral("1.25x"),
                                  QStringLiteral("1.5x"), QStringLiteral("2.0x"), QStringLiteral("3.0x")}));
    QCOMPARE(selectedRow(), 2);
    click(items(QStringLiteral("playerAnchorMenuRow")).at(6));
    QTRY_COMPARE(m_session->rate(), 3.0);
    QCOMPARE(m_session->settings()->speedIndex(), 1);
    m_session->settings()->chooseSpeed(1);
    QTRY_COMPARE(m_session->rate(), 1.0);
}

void TestPlayerControls::settingsPanelRestylesTheSubtitle()
{
    m_window->resize(1280, 720);
    QTRY_COMPARE(m_window->height(), 720);
    showControls();
    click(item(QStringLiteral("playerSettingsButton")));
    QTRY_VERIFY(m_session->controls()->settingsPanelOpen());
    QQuickItem *panel = item(QStringLiteral("playerSettingsPanel"));
    QTRY_COMPARE(panel->x(), m_window->width() - 433.0);
    click(item(QStringLiteral("playerColorChip1"))); // yellow
    click(item(QStringLiteral("playerBgChip0")));    // black
    QCOMPARE(m_session->settings()->style().textColor, 1);
    QCOMPARE(m_session->settings()->style().bgColor, 0);
    // The panel stays open: the controls stay too.
    m_clock->advance(10s);
    QVERIFY(m_session->controls()->shown());

    QQuickItem *text = item(QStringLiteral("playerSubtitleText"));
    QVERIFY(text);
    QTRY_VERIFY_WITH_TIMEOUT(!text->property("text").toString().isEmpty(), 10000);
    QCOMPARE(text->property("text").toString(), QString::fromUtf8("سلام، این یک زیرنویس است"));
    QCOMPARE(text->property("color").value<QColor>(), QColor(0xFF, 0xEB, 0x3B));
    // Smaller than 1920 x 1080: scaled by the square root of the area's share (two thirds at
    // 1280 x 720) from the style's 30 x 1.4 = 42.
    const qreal width = m_window->width();
    const qreal height = m_window->height();
    QCOMPARE(text->property("textScale").toReal(), std::sqrt(std::min(1.0, width * height / 2073600.0)));
    QCOMPARE(text->property("font").value<QFont>().pixelSize(), 42);
    grab(QStringLiteral("player-settings-panel.png"));

    // Close the panel; hide the controls: the subtitle goes down by 52 pixels.
    click(item(QStringLiteral("playerSettingsClose")));
    QTRY_VERIFY(!m_session->controls()->settingsPanelOpen());
    QQuickItem *box = item(QStringLiteral("playerSubtitleBox"));
    QTRY_COMPARE(box->y() + box->height(), height - 69 - 52);
    m_clock->advance(5s);
    QVERIFY(!m_session->controls()->shown());
    QTRY_COMPARE(box->y() + box->height(), height - 69);
    const QImage shot = grab(QStringLiteral("player-styled-subtitle.png"));
    const QRect area = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toAlignedRect();
    QVERIFY2(pixelsNear(shot, area, QColor(0xFF, 0xEB, 0x3B)) > 200, "no yellow text drawn");
    QVERIFY2(pixelsNear(shot, area, Qt::black) > 200, "no black box drawn");
}

void TestPlayerControls::overlaysTakeTheKeys()
{
    QObject *menu = m_screen->property("anchorMenu").value<QObject *>();
    EffectLog closing(m_session);
    QTRY_VERIFY(m_session->playing());

    // A menu: the arrows stay in it and seek nothing; Escape closes it alone.
    showControls();
    click(item(QStringLiteral("playerSpeedButton")));
    QTRY_VERIFY(menu->property("open").toBool());
    QTRY_VERIFY(!m_session->playing());
    QCOMPARE(focusedName(), QStringLiteral("playerAnchorMenu"));
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
        type(key);
        QVERIFY(menu->property("open").toBool());
        QVERIFY(m_session->controls()->seekLabel().isEmpty());
    }
    type(Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("open").toBool());
    QCOMPARE(closing.count(BlocEffectKinds::Leave), 0);
    QTRY_VERIFY(m_session->playing());
    QCOMPARE(m_session->rate(), 1.0);
    QCOMPARE(focusedName(), QStringLiteral("playerScreen"));

    // Space chooses the menu's row (here the playing speed) and plays on: it never reaches the
    // video's play and pause, nor Enter its full screen.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        showControls();
        click(item(QStringLiteral("playerSpeedButton")));
        QTRY_VERIFY(menu->property("open").toBool());
        type(key);
        QTRY_VERIFY(!menu->property("open").toBool());
        QTRY_VERIFY(m_session->playing());
        QVERIFY(!m_session->controls()->fullScreen());
        QCOMPARE(m_session->rate(), 1.0);
    }

    // The settings panel: the arrows and Enter do nothing to the video; Escape closes the panel.
    showControls();
    click(item(QStringLiteral("playerSettingsButton")));
    QTRY_VERIFY(m_session->controls()->settingsPanelOpen());
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}) {
        type(key);
        QVERIFY(m_session->controls()->settingsPanelOpen());
        QVERIFY(m_session->controls()->seekLabel().isEmpty());
        QVERIFY(!m_session->controls()->fullScreen());
    }
    QVERIFY(m_session->playing());
    type(Qt::Key_Escape);
    QVERIFY(!m_session->controls()->settingsPanelOpen());
    QCOMPARE(closing.count(BlocEffectKinds::Leave), 0);
    QTRY_COMPARE(focusedName(), QStringLiteral("playerScreen"));

    // With nothing open the keys are the player's again.
    type(Qt::Key_Space);
    QTRY_VERIFY(!m_session->playing());
    type(Qt::Key_Space);
    QTRY_VERIFY(m_session->playing());
}

void TestPlayerControls::keyboardAloneReachesTheMenusAndPanel()
{
    QObject *menu = m_screen->property("anchorMenu").value<QObject *>();
    m_screen->forceActiveFocus();
    // Tab finds the buttons, which name themselves by their labels, and shows the controls.
    m_clock->advance(6s);
    QVERIFY(!m_session->controls()->shown());
    type(Qt::Key_Tab);
    QVERIFY(m_session->controls()->shown());
    QVERIFY(tabTo(QStringLiteral("playerSpeedButton")));
    QQuickItem *speed = item(QStringLiteral("playerSpeedButton"));
    QCOMPARE(accessibleName(speed), QString::fromUtf8("سرعت"));
    QCOMPARE(accessibleName(item(QStringLiteral("playerFullScreenButton"))), QString::fromUtf8("تمام‌صفحه | Enter"));
    QCOMPARE(accessibleName(item(QStringLiteral("playerBackButton"))), QString::fromUtf8("بازگشت"));

    // Enter opens its menu; the arrows move, Enter chooses; the keys come back to the button.
    type(Qt::Key_Return);
    QTRY_VERIFY(menu->property("open").toBool());
    QVERIFY(!m_session->controls()->fullScreen());
    QCOMPARE(menu->property("keyRow").toInt(), 2); // "1.0x"
    type(Qt::Key_Down);
    type(Qt::Key_Down);
    grab(QStringLiteral("player-speed-menu-keys.png"));
    type(Qt::Key_Return);
    QTRY_VERIFY(!menu->property("open").toBool());
    QTRY_COMPARE(m_session->rate(), 1.5);
    QCOMPARE(focusedName(), QStringLiteral("playerSpeedButton"));
    m_session->settings()->chooseSpeed(1);

    // The subtitle menu's last row turns the subtitles off.
    QVERIFY(tabTo(QStringLiteral("playerSubtitleButton")));
    type(Qt::Key_Space);
    QTRY_VERIFY(menu->property("open").toBool());
    type(Qt::Key_Up); // from the Persian track, round to the footer
    type(Qt::Key_Up); // "بدون زیرنویس"
    type(Qt::Key_Return);
    QTRY_COMPARE(m_session->menus()->subtitleSelected(), 2);
    QTRY_VERIFY(m_session->subtitleLines().isEmpty());

    // The settings panel: Tab goes through its chips, Space chooses one, Escape closes it.
    QVERIFY(tabTo(QStringLiteral("playerSettingsButton")));
    type(Qt::Key_Return);
    QTRY_VERIFY(m_session->controls()->settingsPanelOpen());
    const auto chipOf = [](QQuickItem *at) {
        return at && at->parentItem() ? at->parentItem()->objectName() : QString();
    };
    QCOMPARE(focusedName(), QStringLiteral("playerSettingsPanel"));
    for (int i = 0; i < 40 && chipOf(m_window->activeFocusItem()) != QStringLiteral("playerFontChip2"); ++i)
        type(Qt::Key_Tab);
    QCOMPARE(chipOf(m_window->activeFocusItem()), QStringLiteral("playerFontChip2"));
    QCOMPARE(accessibleName(m_window->activeFocusItem()), QString::fromUtf8("دانا"));
    type(Qt::Key_Space);
    QCOMPARE(m_session->settings()->style().font, 2);
    grab(QStringLiteral("player-settings-keys.png"));
    type(Qt::Key_Escape);
    QVERIFY(!m_session->controls()->settingsPanelOpen());
    QTRY_COMPARE(focusedName(), QStringLiteral("playerScreen"));
    m_session->settings()->reset();
    m_session->menus()->chooseSubtitle(0);
}

void TestPlayerControls::hoverLabelsStayInTheWindow()
{
    showControls();
    QObject *menu = m_screen->property("anchorMenu").value<QObject *>();
    const auto tooltipOf = [](QQuickItem *button) -> QQuickItem * {
        for (QQuickItem *child : button->childItems())
            if (child->objectName() == QStringLiteral("playerButtonTooltip"))
                return child;
        return nullptr;
    };
    // The last button at the right edge and the first at the left: the whole label shows.
    for (const QString &name : {QStringLiteral("playerFullScreenButton"), QStringLiteral("playerLockButton")}) {
        QQuickItem *button = item(name);
        QVERIFY(button);
        QTest::mouseMove(m_window, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QQuickItem *tip = tooltipOf(button);
        QTRY_COMPARE(tip->opacity(), 1.0);
        const QRectF box = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
        QVERIFY2(box.left() >= 0 && box.right() <= m_window->width(), qPrintable(name));
    }
    grab(QStringLiteral("player-hover-label-edge.png"));

    // The label of a button goes when its menu opens over it.
    QQuickItem *speed = item(QStringLiteral("playerSpeedButton"));
    QTest::mouseMove(m_window, speed->mapToScene(QPointF(speed->width() / 2, speed->height() / 2)).toPoint());
    QTRY_COMPARE(tooltipOf(speed)->opacity(), 1.0);
    click(speed);
    QTRY_VERIFY(menu->property("open").toBool());
    QTRY_VERIFY(!tooltipOf(speed)->isVisible());
    type(Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("open").toBool());
    QTest::mouseMove(m_window, QPoint(640, 300));
}

void TestPlayerControls::episodeChooserPlaysTheChosenEpisode()
{
    m_mediaServer = std::make_unique<MediaServer>();
    QVERIFY2(m_mediaServer->start(), qPrintable(m_mediaServer->errorString()));
    const auto episodes = [this](const QString &height, const QStringList &names) {
        QualityInfo quality;
        quality.quality = height + QStringLiteral("p");
        quality.mainQuality = height + QStringLiteral("p x264");
        quality.qualityCode = height + QStringLiteral("x264");
        for (const QString &name : names) {
            MovieInfo item;
            item.name = name;
            item.quality = quality.quality;
            item.qualityCode = quality.qualityCode;
            item.encoder = QStringLiteral("x264");
            const QString path = QStringLiteral("/e%1-%2.mkv").arg(name, height);
            m_mediaServer->route(path, m_clip);
            item.link = m_mediaServer->url(path).toString();
            quality.episodes.append(item);
        }
        return quality;
    };
    // The 1080p list skips episode 1: its first cell is episode 2.
    Season season;
    season.name = QStringLiteral("1");
    season.items.subtitle = {episodes(QStringLiteral("720"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
                             episodes(QStringLiteral("1080"), {QStringLiteral("2"), QStringLiteral("3")})};
    PostDetails post;
    post.id = 77;
    post.title = QString::fromUtf8("Shogun شوگان");
    post.type = QStringLiteral("series");
    post.seriesDlbox = QList<Season>{season};
    Router::instance().push(QStringLiteral("/player"),
                            QVariant::fromValue(PlayerArgs{post, MovieType::subtitle, 0, 1, std::nullopt, false}));
    QQuickItem *screen = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((screen = [this]() -> QQuickItem * {
                                 for (QQuickItem *s : items(QStringLiteral("playerScreen")))
                                     if (s != m_screen && s->isVisible())
                                         return s;
                                 return nullptr;
                             }()),
                             5000);
    auto *session = screen->property("session").value<PlayerSession *>();
    QVERIFY(session);
    QTRY_VERIFY_WITH_TIMEOUT(session->playing(), 15000);
    QCOMPARE(session->displaySubtitle(), QString::fromUtf8("فصل 1 - قسمت 2"));
    QCOMPARE(session->displayTitle(), QStringLiteral("Shogun"));

    session->controls()->onPointerActivity();
    QQuickItem *button = nullptr;
    for (QQuickItem *b : items(QStringLiteral("playerEpisodesButton")))
        if (drawn(b))
            button = b;
    QVERIFY(button);
    click(button);
    QQuickItem *alert = nullptr;
    QTRY_VERIFY((alert = item(QStringLiteral("playerSeasonsAlert"))) && drawn(alert));
    QList<QQuickItem *> cells;
    QTRY_COMPARE((cells = items(QStringLiteral("playerEpisodeCell"))).size(), 2);
    QCOMPARE(cells[0]->property("label").toString(), QString::fromUtf8("قسمت 2"));
    QVERIFY(cells[0]->property("playing").toBool());
    QVERIFY(!cells[1]->property("playing").toBool());
    QTRY_COMPARE(alert->opacity(), 1.0);
    grab(QStringLiteral("player-episode-chooser.png"));

    // Its parts take Tab, and Space flips a toggle; Escape closes it alone.
    EffectLog closing(session);
    QVERIFY(tabTo(QStringLiteral("playerToggleKey_subtitle")));
    QCOMPARE(accessibleName(m_window->activeFocusItem()), QString::fromUtf8("زیرنویس فارسی"));
    type(Qt::Key_Space);
    QTRY_VERIFY(alert->property("chooser").value<QObject *>()->property("subtitleOn").toBool());
    type(Qt::Key_Right);
    QVERIFY(session->controls()->seekLabel().isEmpty());
    type(Qt::Key_Escape);
    QTRY_VERIFY(!item(QStringLiteral("playerSeasonsAlert")) || !drawn(item(QStringLiteral("playerSeasonsAlert"))));
    QCOMPARE(closing.count(BlocEffectKinds::Leave), 0);
    QVERIFY(session->playing());

    // By the keyboard alone: the episode cell "3" plays.
    session->controls()->onPointerActivity();
    QVERIFY(tabTo(QStringLiteral("playerEpisodesButton")));
    type(Qt::Key_Return);
    QTRY_VERIFY((alert = item(QStringLiteral("playerSeasonsAlert"))) && drawn(alert));
    QTRY_COMPARE((cells = items(QStringLiteral("playerEpisodeCell"))).size(), 2);

    // "3" is the second cell of its list and the third episode of the season.
    for (int i = 0; i < 40 && m_window->activeFocusItem() != cells[1]->findChild<QQuickItem *>(QStringLiteral("playerEpisodeCellKey")); ++i)
        type(Qt::Key_Tab);
    QCOMPARE(accessibleName(m_window->activeFocusItem()), QString::fromUtf8("قسمت 3"));
    type(Qt::Key_Return);
    QTRY_VERIFY(!item(QStringLiteral("playerSeasonsAlert")) || !drawn(item(QStringLiteral("playerSeasonsAlert"))));
    QTRY_COMPARE(session->episodeIndex(), 2);
    QCOMPARE(session->displaySubtitle(), QString::fromUtf8("فصل 1 - قسمت 3"));
    QTRY_VERIFY_WITH_TIMEOUT(session->playing(), 15000);
    // Leaving saves the progress; the engine goes once that save has ended, so the run ends with
    // nothing left in flight.
    QPointer<QObject> engine = item(QStringLiteral("playerVideo"))->property("engine").value<QObject *>();
    QVERIFY(engine);
    Router::instance().pop();
    QTRY_VERIFY_WITH_TIMEOUT(!engine, 10000);
    // A load still in flight when the engine went is answered "disposed" on the next turn of the
    // event loop: let that turn come, so its waiting step ends before the run does.
    runQueuedEvents();
}

ZELMORA_OPENGL_TEST_MAIN(TestPlayerControls)

#include "tst_player_controls.moc"
