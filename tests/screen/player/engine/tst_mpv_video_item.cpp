#include "media_fixture.h"
#include "screen/player/engine/media_engine_init.h"
#include "screen/player/engine/mpv_media_engine.h"
#include "screen/player/engine/mpv_video_item.h"
#include "support/gl_test_main.h"
#include "support/pixels.h"
#include "support/test_home.h"
#include "support/wait.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

class TestMpvVideoItem : public QObject
{
    Q_OBJECT
public:
    explicit TestMpvVideoItem(bool haveDisplay) : m_haveDisplay(haveDisplay) {}

private Q_SLOTS:
    void initTestCase();
    void showsVideoFrames();
    void itemsAboveStayVisible();
    void effectSourceIsUpright();
    void smallerItemKeepsItsPlace();
    void fitModes_data();
    void fitModes();
    void itemOrEngineGoesFirst_data();
    void itemOrEngineGoesFirst();
    void openedBeforeItsPicture_data();
    void openedBeforeItsPicture();

private:
    struct Player
    {
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<MpvMediaEngine> engine;
        MpvVideoItem *item = nullptr;
    };
    Player makePlayer(QSize size, QColor background = Qt::black);

    bool m_haveDisplay;
    std::unique_ptr<TestHome> m_home;
    QTemporaryDir m_media;
    QString m_clip;
    QString m_silentClip;
};

void TestMpvVideoItem::initTestCase()
{
    if (!m_haveDisplay)
        QSKIP("needs an X display with GLX for an OpenGL context (run under scripts/with-session.sh)");
    QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
    m_home = std::make_unique<TestHome>();
    QVERIFY(!MediaEngineInit::ensureInitialized().has_value());
    const QString srt = m_media.filePath(QStringLiteral("subs.srt"));
    QVERIFY(media_fixture::writeFile(srt, "1\n00:00:00,500 --> 00:00:02,000\nline\n\n"));
    m_clip = m_media.filePath(QStringLiteral("clip.mp4"));
    const QString error = media_fixture::makeClip(m_clip, 5, srt, QStringLiteral("320x180"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_silentClip = m_media.filePath(QStringLiteral("silent.mp4"));
    const QString silentError = media_fixture::makeSilentClip(m_silentClip, 5);
    QVERIFY2(silentError.isEmpty(), qPrintable(silentError));
}

TestMpvVideoItem::Player TestMpvVideoItem::makePlayer(QSize size, QColor background)
{
    Player player;
    MpvEngineOptions options;
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    options.cacheDir = m_home->path();
    player.engine = std::make_unique<MpvMediaEngine>(options);
    player.window = std::make_unique<QQuickWindow>();
    player.window->setColor(background);
    player.window->resize(size);
    player.item = new MpvVideoItem(player.window->contentItem());
    player.item->setSize(size);
    player.item->setEngine(player.engine.get());
    player.window->show();
    return player;
}

void TestMpvVideoItem::showsVideoFrames()
{
    Player player = makePlayer(QSize(320, 180));
    QSignalSpy firstFrame(player.item, &MpvVideoItem::firstFrameRendered);
    QVERIFY(QTest::qWaitForWindowExposed(player.window.get()));

    // Opened before the render context exists: the load waits for it.
    auto opening = player.engine->open(QUrl::fromLocalFile(m_clip), 1s, true);
    QTRY_VERIFY_WITH_TIMEOUT(player.item->hasRenderContext(), 10000);
    QCOMPARE(waitOrThrow(std::move(opening)), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(!firstFrame.isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(player.engine->position() > 1200ms, 10000);

    const QRect whole(0, 0, 320, 180);
    QImage frame;
    QTRY_VERIFY_WITH_TIMEOUT((frame = player.window->grabWindow(), litShare(frame, whole) > 0.5), 10000);
    // Upright: testsrc2 draws its clock on a dark box in the top left corner.
    const double topLeft = litShare(frame, QRect(4, 4, 90, 26), 240);
    const double bottomLeft = litShare(frame, QRect(4, 150, 90, 26), 240);
    QVERIFY2(topLeft < 0.5 && bottomLeft > 0.8,
             qPrintable(QStringLiteral("upside down? bright share top %1, bottom %2").arg(topLeft).arg(bottomLeft)));

    // Moving picture: a later frame differs.
    QTRY_VERIFY_WITH_TIMEOUT(player.window->grabWindow() != frame, 10000);
}

void TestMpvVideoItem::itemsAboveStayVisible()
{
    // The video fills the window; a control drawn after it must not be painted over.
    Player player = makePlayer(QSize(320, 180));
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nRectangle { x: 240; y: 120; width: 60; height: 40; color: \"#ff00ff\" }", QUrl());
    std::unique_ptr<QQuickItem> overlay(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(overlay, qPrintable(component.errorString()));
    overlay->setParentItem(player.window->contentItem());
    QVERIFY(QTest::qWaitForWindowExposed(player.window.get()));
    QSignalSpy firstFrame(player.item, &MpvVideoItem::firstFrameRendered);
    QCOMPARE(waitOrThrow(player.engine->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(!firstFrame.isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(player.engine->position() > 500ms, 10000);

    const QImage frame = player.window->grabWindow();
    QVERIFY(litShare(frame, QRect(0, 0, 200, 100)) > 0.5);
    QCOMPARE(frame.pixel(270, 140), qRgb(255, 0, 255));
    QCOMPARE(frame.pixel(241, 121), qRgb(255, 0, 255));
    QCOMPARE(frame.pixel(298, 158), qRgb(255, 0, 255));
}

void TestMpvVideoItem::effectSourceIsUpright()
{
    // An effect that takes the full-window video as its source (a blurred backdrop, say) gets the
    // picture the right way up.
    Player player = makePlayer(QSize(320, 180));
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nShaderEffectSource { x: 160; y: 90; width: 160; height: 90; live: true }", QUrl());
    std::unique_ptr<QQuickItem> effect(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(effect, qPrintable(component.errorString()));
    effect->setProperty("sourceItem", QVariant::fromValue<QQuickItem *>(player.item));
    effect->setParentItem(player.window->contentItem());
    QVERIFY(QTest::qWaitForWindowExposed(player.window.get()));
    QCOMPARE(waitOrThrow(player.engine->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(player.engine->position() > 500ms, 10000);

    QImage frame;
    QTRY_VERIFY_WITH_TIMEOUT((frame = player.window->grabWindow(), litShare(frame, QRect(160, 90, 160, 90)) > 0.5), 10000);
    const double topLeft = litShare(frame, QRect(162, 92, 45, 13), 240);
    const double bottomLeft = litShare(frame, QRect(162, 165, 45, 13), 240);
    QVERIFY2(topLeft < 0.5 && bottomLeft > 0.8,
             qPrintable(QStringLiteral("upside down? bright share top %1, bottom %2").arg(topLeft).arg(bottomLeft)));
}

void TestMpvVideoItem::smallerItemKeepsItsPlace()
{
    // An item smaller than its window shows the picture in its own place only; it may grow to fill
    // the window and shrink again while the video plays on.
    const QColor blue(0, 0, 160);
    Player player = makePlayer(QSize(400, 260), blue);
    player.item->setPosition(QPointF(40, 40));
    player.item->setSize(QSizeF(320, 180));
    QVERIFY(QTest::qWaitForWindowExposed(player.window.get()));
    QCOMPARE(waitOrThrow(player.engine->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(player.engine->position() > 500ms, 10000);

    const auto checkSmall = [&] {
        QImage frame;
        QTRY_VERIFY_WITH_TIMEOUT((frame = player.window->grabWindow(), litShare(frame, QRect(40, 40, 320, 180)) > 0.5),
                                 10000);
        // The window's colour around the item is untouched.
        for (const QPoint &outside : {QPoint(10, 10), QPoint(380, 130), QPoint(200, 245), QPoint(20, 200)})
            QCOMPARE(frame.pixel(outside), blue.rgb());
        // Upright, in the item's place.
        const double topLeft = litShare(frame, QRect(44, 44, 90, 26), 240);
        const double bottomLeft = litShare(frame, QRect(44, 190, 90, 26), 240);
        QVERIFY2(topLeft < 0.5 && bottomLeft > 0.8,
                 qPrintable(QStringLiteral("bright share top %1, bottom %2").arg(topLeft).arg(bottomLeft)));
        QTRY_VERIFY_WITH_TIMEOUT(player.window->grabWindow() != frame, 10000);
    };
    checkSmall();
    if (QTest::currentTestFailed())
        return;

    player.item->setPosition(QPointF(0, 0));
    player.item->setSize(QSizeF(400, 260));
    QImage whole;
    // Letterboxed 16:9 in 400x260: the middle rows carry the picture, and it keeps moving.
    QTRY_VERIFY_WITH_TIMEOUT((whole = player.window->grabWindow(), litShare(whole, QRect(0, 60, 400, 140)) > 0.5), 10000);
    QCOMPARE(whole.pixel(200, 2), qRgb(0, 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(player.window->grabWindow() != whole, 10000);

    player.item->setPosition(QPointF(40, 40));
    player.item->setSize(QSizeF(320, 180));
    checkSmall();
}

void TestMpvVideoItem::fitModes_data()
{
    QTest::addColumn<VideoFitMode>("mode");
    QTest::addColumn<bool>("fillsSquare");
    // A 16:9 picture in a square area.
    QTest::newRow("contain") << VideoFitMode::Contain << false;
    QTest::newRow("cover") << VideoFitMode::Cover << true;
    QTest::newRow("fill") << VideoFitMode::Fill << true;
    QTest::newRow("fit height") << VideoFitMode::FitHeight << true;
    QTest::newRow("fit width") << VideoFitMode::FitWidth << false;
}

void TestMpvVideoItem::fitModes()
{
    QFETCH(VideoFitMode, mode);
    QFETCH(bool, fillsSquare);
    Player player = makePlayer(QSize(240, 240));
    QVERIFY(QTest::qWaitForWindowExposed(player.window.get()));
    player.engine->setFitMode(mode);
    QCOMPARE(waitOrThrow(player.engine->open(QUrl::fromLocalFile(m_clip), 1s, false)), MediaOpenResult::Accepted);
    const QRect middle(20, 110, 200, 20);
    const QRect top(20, 4, 200, 20);
    QTRY_VERIFY_WITH_TIMEOUT(litShare(player.window->grabWindow(), middle) > 0.5, 10000);
    if (fillsSquare)
        QTRY_VERIFY_WITH_TIMEOUT(litShare(player.window->grabWindow(), top) > 0.5, 10000);
    else
        QCOMPARE(litShare(player.window->grabWindow(), top), 0.0);
}

void TestMpvVideoItem::itemOrEngineGoesFirst_data()
{
    QTest::addColumn<bool>("engineFirst");
    QTest::newRow("item first") << false;
    QTest::newRow("engine first") << true;
}

void TestMpvVideoItem::itemOrEngineGoesFirst()
{
    QFETCH(bool, engineFirst);
    Player player = makePlayer(QSize(160, 90));
    QVERIFY(QTest::qWaitForWindowExposed(player.window.get()));
    QCOMPARE(waitOrThrow(player.engine->open(QUrl::fromLocalFile(m_clip))), MediaOpenResult::Accepted);
    QTRY_VERIFY_WITH_TIMEOUT(player.engine->position() > 300ms, 10000);

    if (engineFirst) {
        // The render context still holds the core; the window keeps rendering.
        player.engine.reset();
        QVERIFY(player.item->engine() == nullptr);
        QSignalSpy frames(player.window.get(), &QQuickWindow::frameSwapped);
        player.item->update();
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 1, 10000);
        player.item->update();
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 2, 10000);
        player.window.reset();
    } else {
        // The render context goes on the render thread; the engine still works afterwards.
        delete player.item;
        // A frame drawn without the item: the render thread has let its context go.
        QSignalSpy frames(player.window.get(), &QQuickWindow::frameSwapped);
        player.window->update();
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 1, 10000);
        player.window.reset();
        player.engine->seek(2s);
        QTRY_VERIFY_WITH_TIMEOUT(player.engine->position() > 2s, 10000);
        player.engine->dispose();
    }
}

void TestMpvVideoItem::openedBeforeItsPicture_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("play");
    QTest::newRow("paused") << false << false;
    QTest::newRow("playing") << false << true;
    // mpv refuses it while the video is off (nothing else to play): loaded again with the context.
    QTest::newRow("without sound") << true << true;
}

void TestMpvVideoItem::openedBeforeItsPicture()
{
    QFETCH(bool, silent);
    QFETCH(bool, play);
    MpvEngineOptions options;
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    options.cacheDir = m_home->path();
    MpvMediaEngine engine(options);
    QSignalSpy buffering(&engine, &MediaEngine::bufferingChanged);
    QSignalSpy errors(&engine, &MediaEngine::errorOccurred);
    QCOMPARE(waitOrThrow(engine.open(QUrl::fromLocalFile(silent ? m_silentClip : m_clip), 0s, play)),
             MediaOpenResult::Accepted);
    // The file is opened (or refused) with no picture item anywhere.
    QTRY_VERIFY_WITH_TIMEOUT(buffering.contains(QVariantList{true}), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isBuffering(), 10000);
    if (!silent)
        QVERIFY(engine.duration() > 4s);

    // Only now is there a picture to draw into: the video starts with the render context.
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(160, 90);
    auto *item = new MpvVideoItem(window.contentItem());
    item->setSize(QSizeF(160, 90));
    QSignalSpy firstFrame(item, &MpvVideoItem::firstFrameRendered);
    QSignalSpy contextReady(item, &MpvVideoItem::renderContextReady);
    item->setEngine(&engine);
    window.show();
    // A grab before the window draws would draw the item in a context of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!contextReady.isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(litShare(window.grabWindow(), QRect(0, 0, 160, 90)) > 0.5, 10000);
    if (play) {
        // Paused, the picture is all there is to wait for: mpv hands over a frame the window did not
        // draw in time as one already shown, and sends no other until something changes.
        QTRY_VERIFY_WITH_TIMEOUT(!firstFrame.isEmpty(), 10000);
        const QImage frame = window.grabWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window.grabWindow() != frame, 10000);
    }
    QCOMPARE(errors.size(), 0);
    delete item;
    engine.dispose();
}

ZELMORA_OPENGL_TEST_MAIN(TestMpvVideoItem)

#include "tst_mpv_video_item.moc"
