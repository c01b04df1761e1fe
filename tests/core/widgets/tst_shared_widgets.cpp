/*
 * Tests the shared widgets through a QML scene that is rebuilt for every test. init loads the
 * scene into a view, takes the snackbar host's messenger, and checks that the global messenger key
 * points at it. cleanup destroys the view and checks that the key is empty again. The tests call
 * the C++ helpers or QML functions and find objects by objectName. They check layout, colours and
 * timings through properties or by sampling pixels of a window grab, and some save the grab as a
 * screenshot. Every test needs the scene that init builds, so the test that destroys the view
 * early calls init again itself.
 */
#include "config/fonts.h"
#include "core/widgets/widget_helpers.h"
#include "support/scene_view.h"
#include "support/wait.h"
#include "core/widgets/zelmora_snackbar.h"
#include "screen/download_manager/play_downloaded_task.h"
#include "utils/persian_digits.h"
#include "support/screenshots.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Mirrored layout makes every row in the scene run right to left, and the host's 60000 ms display
// time keeps a bar up for the whole test unless a test hides it. fakeRouter records each call by
// assigning a new concatenated list, so the calls property really changes and can be read back.
// Several texts contain markup on purpose, for the plain-text check in screenshotRightToLeft.
const char *kScene = R"QML(
import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

Item {
    id: root
    width: 900
    height: 640
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property alias fakeRouter: fakeRouter

    QtObject {
        id: fakeRouter
        property bool poppable: false
        property var calls: []
        function canPop() { return poppable }
        function pop() { calls = calls.concat(["pop"]) }
        function go(path) { calls = calls.concat(["go " + path]) }
    }

    ZelmoraSnackbarHost {
        id: host
        objectName: "host"
        anchors.fill: parent
        global: true
        displayMs: 60000

        Rectangle {
            anchors.fill: parent
            color: "#141218"
        }

        Column {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.margins: 24
            spacing: 18

            Row {
                spacing: 12
                ZelmoraBackButton {
                    objectName: "back"
                    router: fakeRouter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "فیلم‌های <b>تازه</b>"
                    textFormat: Text.PlainText
                    color: "#F0F0F4"
                    font.pixelSize: 20
                }
            }

            FocusableButton {
                objectName: "viewAll"
                look: FocusableButton.Link
                label: "مشاهده همه"
                icon: ZelmoraAssets.image("arrow_left.svg")
            }

            LoadingWidget {
                showText: true
            }

            ZelmoraEmptyState {
                objectName: "empty"
                message: "<b>فهرست</b> دانلود خالی است"
            }

            Rectangle {
                width: 420
                height: 60
                color: "#5A6A7A"
                StrokeText {
                    objectName: "stroke"
                    anchors.centerIn: parent
                    width: 400
                    text: "<i>زیرنویس</i> نمونه " + ZelmoraFormat.toPersianDigits(12)
                    font.pixelSize: 28
                    strokeWidth: 3
                    strokeColor: "black"
                }
            }
        }

        MainPlaceholderPage {
            objectName: "placeholder"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 24
            width: 300
            height: 140
            title: "جزئیات <u>تیکت</u>"
        }
    }
}
)QML";

// Searches the whole object tree under root by objectName and returns null when nothing matches;
// callers dereference the result directly.
QQuickItem *child(QQuickItem *root, const char *name)
{
    return root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

// Returns the item's centre in scene coordinates, in logical pixels; pixel sampling must scale it
// by the grab's device pixel ratio.
QPointF sceneCenter(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

} // namespace

class TestSharedWidgets : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole test object, not for one test, and is handed to showScene;
    // missingDownloadShowsThePlainBarForFourSeconds also builds a path in it that is never
    // created.
    QTemporaryDir m_dir;
    // Owns the view and so the whole scene; resetting it destroys the host and with it the
    // messenger.
    std::unique_ptr<QQuickView> m_view;
    QQuickItem *m_root = nullptr;
    // Non-owning pointer to the host's messenger; it becomes invalid as soon as m_view is reset.
    SnackbarMessenger *m_messenger = nullptr;

private Q_SLOTS:
    // Fonts must be loaded before any test because backButtonToolTip compares the family actually
    // used for drawing against the loaded one.
    void initTestCase() { QVERIFY2(AppFonts::load() > 0, "Vazirmatn not found; run scripts/setup.sh"); }

    void init()
    {
        // A missing import, picture or property shows up as a warning: fail on any.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QString error;
        // On failure showScene leaves the view null and fills error, which the next check prints.
        m_view = showScene(m_dir, kScene, error);
        QVERIFY2(m_view, qPrintable(error));
        m_root = m_view->rootObject();
        // The messenger is reached through the host's QObject property and cast, so a host without
        // it makes the following check fail instead of crashing later.
        m_messenger = qobject_cast<SnackbarMessenger *>(child(m_root, "host")->property("messenger").value<QObject *>());
        QVERIFY(m_messenger);
        // The host is declared global, so building it must register its messenger as the
        // process-wide current state.
        QCOMPARE(zelmoraScaffoldMessengerKey().currentState(), m_messenger);
    }

    void cleanup()
    {
        // Destroying the view must also unregister the messenger; otherwise later global messages
        // would reach a deleted object.
        m_view.reset();
        QVERIFY(!zelmoraScaffoldMessengerKey().currentState());
    }

    void screenshotRightToLeft()
    {
        // Leading and trailing spaces and line breaks must be trimmed, while the markup inside is
        // kept as literal text.
        showZelmoraSnackbarMessage(QStringLiteral("  \n<b>پرداخت</b> با موفقیت انجام شد  \n"));
        auto *message = child(m_root, "snackbarMessage");
        QCOMPARE(message->property("text").toString(), QStringLiteral("<b>پرداخت</b> با موفقیت انجام شد"));
        // The bar fades in, so opacity is polled until it reaches 1 before anything is measured or
        // grabbed.
        QTRY_COMPARE(child(m_root, "snackbar")->opacity(), 1.0);

        // Right to left: the yellow mark at the bar's right end, before the message.
        auto *mark = child(m_root, "snackbarMark");
        // In the mirrored layout a larger scene x means further right, so the mark must lie to the
        // right of the message.
        QVERIFY(sceneCenter(mark).x() > sceneCenter(message).x());
        // The view-all arrow stays at the left end.
        auto *viewAll = child(m_root, "viewAll");
        QQuickItem *arrow = nullptr;
        QQuickItem *label = nullptr;
        // The button's image and text items are told apart by their C++ class names; with several
        // of a kind, the last one found wins.
        for (auto *item : viewAll->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickImage"))
                arrow = item;
            else if (item->inherits("QQuickText"))
                label = item;
        }
        QVERIFY(arrow && label);
        QVERIFY(sceneCenter(arrow).x() < sceneCenter(label).x());
        QCOMPARE(arrow->property("status").toInt(), 1); // Image.Ready: the picture was found

        // Text from the server or a user is never read as markup.
        int plainChecked = 0;
        // Every Text in the scene whose content contains a '<' must use textFormat 0, which is
        // Text.PlainText.
        for (auto *item : m_root->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickText") && item->property("text").toString().contains(QLatin1Char('<'))) {
                QVERIFY2(item->property("textFormat").toInt() == 0, qPrintable(item->property("text").toString()));
                ++plainChecked;
            }
        }
        // The title, empty state, stroke text, placeholder title and snackbar message all contain
        // markup, so fewer than five matches means the search missed items.
        QVERIFY(plainChecked >= 5);

        const QImage image = m_view->grabWindow();
        QVERIFY(!image.isNull());
        // grabWindow returns device pixels, so the logical centre is scaled by the image's pixel
        // ratio before sampling.
        const QPointF markAt = sceneCenter(mark) * image.devicePixelRatio();
        const QColor markColor = image.pixelColor(markAt.toPoint());
        // The thresholds accept a strong yellow such as 0xF5C518, whose channels are 245, 197 and
        // 24, and reject the dark background.
        QVERIFY2(markColor.red() > 200 && markColor.green() > 160 && markColor.blue() < 80,
                 qPrintable(markColor.name()));
        const QString out = screenshotPath(QStringLiteral("shared_widgets_rtl.png"));
        QVERIFY(image.save(out));
        qInfo("screenshot: %s", qPrintable(out));
    }

    void snackbarThroughNearestMessenger()
    {
        auto *empty = child(m_root, "empty");
        // Passing an item instead of text alone makes the helper look up the messenger of the
        // nearest host around that item.
        showZelmoraSnackbar(empty, QStringLiteral(" first "));
        showZelmoraSnackbar(empty, QStringLiteral("second"));
        // The first stays on screen; the second waits behind it.
        QCOMPARE(m_messenger->message(), QStringLiteral("first"));
        // Bars shown this way queue: the second waits while the first stays on screen.
        QCOMPARE(m_messenger->queuedCount(), 1);
        // Hiding the current bar brings up the next queued one at once.
        m_messenger->hideCurrentSnackBar();
        QCOMPARE(m_messenger->message(), QStringLiteral("second"));
        m_messenger->hideCurrentSnackBar();
        QVERIFY(!m_messenger->isShowing());

        // An item outside any host has no messenger: nothing happens.
        QQuickItem orphan;
        // An item with no parent is outside every host, so the call has to do nothing, and the
        // global messenger stays hidden as well.
        showZelmoraSnackbar(&orphan, QStringLiteral("lost"));
        QVERIFY(!m_messenger->isShowing());
    }

    void globalMessageReplacesTheBarOnScreen()
    {
        showZelmoraSnackbarMessage(QStringLiteral("one"));
        showZelmoraSnackbarMessage(QStringLiteral("two"));
        // Global messages replace the bar on screen instead of queuing, so "one" is gone without
        // ever waiting in the queue.
        QCOMPARE(m_messenger->message(), QStringLiteral("two"));
        QCOMPARE(m_messenger->queuedCount(), 0);

        // An empty message still shows the bar (mark and icon only).
        showZelmoraSnackbarMessage(QStringLiteral(" \n "));
        QVERIFY(m_messenger->isShowing());
        // Whitespace only is trimmed down to an empty message, not rejected.
        QCOMPARE(m_messenger->message(), QString());

        // The bar goes by itself after the display time.
        m_messenger->setDisplayMs(30);
        // setDisplayMs lasts only for this test, because init builds a new scene with the 60000 ms
        // default.
        showZelmoraSnackbarMessage(QStringLiteral("short"));
        // QTRY_VERIFY polls until its default timeout, which is far longer than the 30 ms display
        // time.
        QTRY_VERIFY(!m_messenger->isShowing());
    }

    // Success and information are told apart from an error by the mark's colour and the icon, through
    // both ways of showing a bar and from QML as from C++; a bar without a kind is an error.
    void snackbarKindsLookApart_data()
    {
        QTest::addColumn<int>("kind"); // -1: none given
        QTest::addColumn<bool>("fromQml");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRgb>("mark");
        // Expected mark colours in ARGB; the pixel check below compares only red, green and blue.
        const QRgb yellow = 0xFFF5C518;
        const QRgb green = 0xFF4ADE80;
        const QRgb blue = 0xFF29B6F6;
        QTest::newRow("no kind: the warning look") << -1 << false << QStringLiteral("ic_warning.svg") << yellow;
        QTest::newRow("error") << int(SnackbarKinds::Error) << false << QStringLiteral("ic_warning.svg") << yellow;
        QTest::newRow("success") << int(SnackbarKinds::Success) << false << QStringLiteral("ic_snack_success.svg") << green;
        QTest::newRow("information") << int(SnackbarKinds::Info) << false << QStringLiteral("ic_snack_info.svg") << blue;
        QTest::newRow("QML, no kind") << -1 << true << QStringLiteral("ic_warning.svg") << yellow;
        QTest::newRow("QML, success") << int(SnackbarKinds::Success) << true << QStringLiteral("ic_snack_success.svg") << green;
        QTest::newRow("QML, information") << int(SnackbarKinds::Info) << true << QStringLiteral("ic_snack_info.svg") << blue;
    }
    void snackbarKindsLookApart()
    {
        QFETCH(int, kind);
        QFETCH(bool, fromQml);
        QFETCH(QString, icon);
        QFETCH(QRgb, mark);
        const QString text = QStringLiteral("پروفایل ذخیره شد");
        if (fromQml) {
            // Builds the optional second argument in QML enum syntax; the rows with no kind call
            // show with the host and text only.
            const QString kindArgument = kind == int(SnackbarKinds::Success) ? QStringLiteral(", SnackbarKind.Success")
                                         : kind == int(SnackbarKinds::Info) ? QStringLiteral(", SnackbarKind.Info")
                                                                            : QString();
            // Evaluated in the root's QML context so that the id host inside the expression
            // resolves to the scene's snackbar host.
            QQmlExpression call(qmlContext(m_root), m_root,
                                QStringLiteral("ZelmoraSnackbar.show(host, \"%1\"%2)").arg(text, kindArgument));
            call.evaluate();
            QVERIFY2(!call.hasError(), qPrintable(call.error().toString()));
        } else if (kind < 0) {
            showZelmoraSnackbarMessage(text);
        } else {
            showZelmoraSnackbarMessage(text, SnackbarKind(kind));
        }
        QCOMPARE(m_messenger->message(), text);
        // A bar shown without a kind must report Error, which gives the yellow mark and the
        // warning icon.
        QCOMPARE(int(m_messenger->kind()), kind < 0 ? int(SnackbarKinds::Error) : kind);
        QTRY_COMPARE(child(m_root, "snackbar")->opacity(), 1.0);
        auto *iconItem = child(m_root, "snackbarIcon");
        QVERIFY(iconItem->property("source").toUrl().toString().endsWith(icon));
        QTRY_COMPARE(iconItem->property("status").toInt(), 1); // Image.Ready: the picture was found

        const QImage image = m_view->grabWindow();
        // Scaled by the device pixel ratio because the grab is in device pixels and the centre is
        // in logical ones.
        const QPoint markAt = (sceneCenter(child(m_root, "snackbarMark")) * image.devicePixelRatio()).toPoint();
        const QColor drawn = image.pixelColor(markAt);
        // Each channel may differ by less than 24, which allows for antialiasing and blending
        // without mistaking one kind's colour for another's.
        QVERIFY2(qAbs(drawn.red() - qRed(mark)) < 24 && qAbs(drawn.green() - qGreen(mark)) < 24
                     && qAbs(drawn.blue() - qBlue(mark)) < 24,
                 qPrintable(drawn.name()));
        // Only the C++ success row saves a screenshot, so the rows do not overwrite each other's
        // file.
        if (kind == int(SnackbarKinds::Success) && !fromQml)
            saveScreenshot(image, QStringLiteral("snackbar_success.png"));
    }

    void globalMessageBeforeAnyMessengerIsDropped()
    {
        // Destroying the scene first leaves no messenger registered at all.
        m_view.reset();
        QVERIFY(!zelmoraScaffoldMessengerKey().currentState());
        showZelmoraSnackbarMessage(QStringLiteral("nobody listens")); // must not crash
        // A messenger created afterwards must not pick up the earlier message: messages sent while
        // no messenger exists are not kept.
        SnackbarMessenger late;
        QVERIFY(!late.isShowing());
        // Rebuilds the scene and the global registration so that cleanup's checks have something
        // to tear down.
        init();
    }

    void backButton_data()
    {
        QTest::addColumn<bool>("poppable");
        QTest::addColumn<QString>("call");
        QTest::newRow("pushed page: pop") << true << "pop";
        QTest::newRow("replaced page: go to /main") << false << "go /main";
    }

    void backButton()
    {
        QFETCH(bool, poppable);
        QFETCH(QString, call);
        // The alias exposes the QML router object, so its properties can be set and read from C++.
        auto *router = m_root->property("fakeRouter").value<QObject *>();
        router->setProperty("poppable", poppable);
        auto *back = child(m_root, "back");
        // Tab passes it by; Escape does its work from the keyboard.
        QVERIFY(!back->activeFocusOnTab());
        // The click goes to the view at the button's centre, in logical coordinates.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, sceneCenter(back).toPoint());
        // Exactly one call must be recorded: pop when the router can pop, otherwise a jump to
        // /main, never both.
        QCOMPARE(router->property("calls").toStringList(), QStringList{call});
    }

    void backButtonToolTip()
    {
        auto *back = child(m_root, "back");
        auto *tip = back->property("toolTip").value<QObject *>();
        QVERIFY(tip);
        // The tooltip appears only after 400 ms of hovering, which is why the open state is
        // polled.
        QCOMPARE(tip->property("delay").toInt(), 400);
        // Moving to the far corner first makes sure the next move onto the button counts as a new
        // hover.
        QTest::mouseMove(m_view.get(), QPoint(m_view->width() - 5, m_view->height() - 5));
        QTest::mouseMove(m_view.get(), sceneCenter(back).toPoint());
        QTRY_VERIFY(back->property("hovered").toBool());
        QTRY_VERIFY(tip->property("opened").toBool());

        auto *box = tip->property("background").value<QQuickItem *>();
        auto *text = tip->property("contentItem").value<QQuickItem *>();
        QCOMPARE(box->property("color").value<QColor>(), QColor::fromRgba(0xFF2B2B2B));
        QCOMPARE(box->property("radius").toReal(), 4.0);
        QCOMPARE(text->property("text").toString(), QString::fromUtf8("بازگشت"));
        QCOMPARE(text->property("color").value<QColor>(), QColor(Qt::white));
        const QFont font = text->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 12);
        QCOMPARE(font.family(), QStringLiteral("dana"));
        // "dana" is drawn with the application's own font.
        QCOMPARE(QFontInfo(font).family(), AppFonts::loadedFamily());
        QCOMPARE(tip->property("leftPadding").toReal(), 10.0);
        QCOMPARE(tip->property("rightPadding").toReal(), 10.0);
        QCOMPARE(tip->property("topPadding").toReal(), 6.0);
        QCOMPARE(tip->property("bottomPadding").toReal(), 6.0);

        // On screen: the dark box in its padding, around the white word.
        const QRectF boxRect = box->mapRectToScene(box->boundingRect());
        // Three pixels in from the box's left edge at half its height lies inside the 10 px left
        // padding, so the sample hits the box colour and not the text.
        QTRY_VERIFY(m_view->grabWindow().pixelColor((boxRect.topLeft() + QPointF(3, boxRect.height() / 2)).toPoint())
                    == QColor::fromRgba(0xFF2B2B2B));
        saveScreenshot(m_view->grabWindow(), QStringLiteral("back_tooltip.png"));

        // Moving the pointer away must hide the tooltip again.
        QTest::mouseMove(m_view.get(), QPoint(m_view->width() - 5, m_view->height() - 5));
        QTRY_VERIFY(!tip->property("visible").toBool());
    }

    void missingDownloadShowsThePlainBarForFourSeconds()
    {
        DownloadTask task;
        task.status = DownloadTaskStatus::completed;
        // The file is never created, so playing the task has to report the missing file.
        task.filePath = m_dir.filePath(QStringLiteral("gone.mp4"));
        // As the downloads page shows what playing asks.
        const std::optional<BlocEffect> play = playDownloadedTask(task);
        // Playing a missing file must give an effect carrying the text to show.
        QVERIFY(play);
        ZelmoraSnackbar helper;
        // showPlain with the missing-file duration asks for the toolkit's plain bar instead of the
        // styled one.
        helper.showPlain(child(m_root, "empty"), play->text, kDownloadedFileMissingMs);

        QVERIFY(m_messenger->isShowing());
        QVERIFY(m_messenger->isPlain());
        QCOMPARE(m_messenger->message(), downloadedFileMissingText());
        // kDownloadedFileMissingMs must come out as 4000 ms in the messenger's current display
        // time.
        QCOMPARE(m_messenger->currentDisplayMs(), 4000);
        auto *plain = child(m_root, "plainSnackbar");
        QTRY_COMPARE(plain->opacity(), 1.0);
        QCOMPARE(child(m_root, "plainSnackbarMessage")->property("text").toString(), downloadedFileMissingText());
        // Not the application's styled bar: no mark, no icon.
        QCOMPARE(child(m_root, "snackbar")->opacity(), 0.0);
        // The toolkit's bar sits on the bottom edge, across the whole width.
        const QRectF bar = plain->mapRectToScene(plain->boundingRect());
        QCOMPARE(bar.left(), 0.0);
        // Spanning the whole width means the bar has no side margins inside the 900 px scene.
        QCOMPARE(bar.width(), m_root->width());
        QCOMPARE(bar.bottom(), m_root->height());
        saveScreenshot(m_view->grabWindow(), QStringLiteral("plain_snackbar.png"));

        // A styled bar asked for meanwhile follows it, styled and for the messenger's own time.
        showZelmoraSnackbar(child(m_root, "empty"), QStringLiteral("next"));
        // Hiding the plain bar brings up the queued styled one.
        m_messenger->hideCurrentSnackBar();
        QVERIFY(!m_messenger->isPlain());
        // The styled bar uses the host's own display time (60000 ms here), not the 4000 ms of the
        // bar before it.
        QCOMPARE(m_messenger->currentDisplayMs(), m_messenger->displayMs());
        QTRY_COMPARE(child(m_root, "snackbar")->opacity(), 1.0);
        QTRY_COMPARE(plain->opacity(), 0.0);
    }

    void loadingDialogIgnoresClicksOutside()
    {
        QObject *dialog = showLoadingDialog(child(m_root, "empty"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The press at (10, 10) is outside the dialog, on the scene's top-left corner.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        // Pending events run before the check, so a close caused by the click would already show.
        runQueuedEvents();
        QVERIFY(dialog->property("visible").toBool());

        // The guard becomes null once the dialog object is deleted.
        QPointer<QObject> guard(dialog);
        QMetaObject::invokeMethod(dialog, "close");
        // After closing, the dialog must delete itself and not just hide.
        QTRY_VERIFY(!guard);
    }

    void persianDigits_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Each ASCII digit 0 to 9 maps to the Persian digit in the same position.
        QTest::newRow("number") << "1402" << QString::fromUtf8("۱۴۰۲");
        QTest::newRow("all digits") << "0123456789" << QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹");
        // Only digits change; letters, dots, spaces and the percent sign stay as they are.
        QTest::newRow("mixed") << "v2.3 - 12%" << QString::fromUtf8("v۲.۳ - ۱۲%");
        QTest::newRow("already Persian") << QString::fromUtf8("۷") << QString::fromUtf8("۷");
    }

    void persianDigits()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(toPersianDigits(in), out);
    }

    void persianDigitsOfNumbers()
    {
        // The integer overload keeps the minus sign and converts only the digits.
        QCOMPARE(toPersianDigits(qint64(-305)), QString::fromUtf8("-۳۰۵"));
    }
};

QTEST_MAIN(TestSharedWidgets)
#include "tst_shared_widgets.moc"
