// The access guard's three outcomes, and what each answer of its dialog answers.
#include "screen/post_details/media_access_guard.h"

#include "core/router.h"
#include "data/local/temp_db.h"
#include "support/items.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// The two flags are set independently, so a case can pair a signed-out user with a leftover
// subscription flag.
void setAccount(TempDb &tempDb, bool signedIn, bool vip)
{
    tempDb.isLoggedIn.set(signedIn);
    VipInfo info;
    info.haveVip = vip;
    tempDb.vipInfo.set(info);
}

} // namespace

class TestMediaAccessGuard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One view for the whole run; every dialog the guard opens is looked up under its content
    // item.
    std::unique_ptr<QQuickView> m_view;
    // Handed to the guard as a shared pointer; init replaces it for every test.
    std::shared_ptr<TempDb> m_tempDb;

    // Found by objectName; null means the guard never opened a dialog or it has since been
    // destroyed.
    QObject *dialog() const { return m_view->contentItem()->findChild<QObject *>(u"mediaAccessDialog"_s); }
    // True only while the dialog exists and reports that it is open.
    bool dialogOpened() const { return dialog() && dialog()->property("opened").toBool(); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString path = m_dir.filePath(u"host.qml"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A bare 900 by 600 host written to the temporary directory, so that the view loads no
        // application page.
        file.write("import QtQuick\nRectangle { width: 900; height: 600; color: \"#121216\" }\n");
        file.close();
        m_view = std::make_unique<QQuickView>();
        // Adds the qrc module path so that QML imports used by the guard's dialog resolve.
        m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
        m_view->setSource(QUrl::fromLocalFile(path));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void init()
    {
        // A fresh database for every test, so that account flags never carry over.
        m_tempDb = std::make_shared<TempDb>();
        // Puts the router on /post-details over /main, so tests can check that the guard did not
        // navigate away.
        Router::instance().go(u"/main"_s);
        Router::instance().push(u"/post-details"_s);
    }

    // Leaves the router's singleton empty for whatever runs after.
    void cleanupTestCase() { Router::instance().reset(); }

    // Who may go on, and what the dialog says to the others. A stale subscription flag of a signed-out
    // user still asks for sign-in.
    void outcomes_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text"); // empty: allowed, no dialog
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("route");
        // An empty text marks an allowed case: no dialog is shown and no route is given.
        QTest::newRow("subscribed") << true << true << u"پخش آنلاین"_s << QString() << QString() << QString();
        QTest::newRow("no subscription") << true << false << u"ادامه تماشا"_s
                                         << u"برای ادامه تماشا نیاز به اشتراک فعال دارید"_s << u"خرید اشتراک"_s
                                         << u"/subscription"_s;
        QTest::newRow("signed out") << false << false << u"دانلود"_s << u"برای دانلود ابتدا وارد حساب کاربری شوید"_s
                                    << u"ورود / ثبت\u200cنام"_s << u"/auth"_s;
        // Signed out wins over the subscription flag, so it asks for sign-in.
        QTest::newRow("signed out, stale flag") << false << true << u"پخش آنلاین"_s
                                                << u"برای پخش آنلاین ابتدا وارد حساب کاربری شوید"_s
                                                << u"ورود / ثبت\u200cنام"_s << u"/auth"_s;
    }
    void outcomes()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, vip);
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, confirm);
        QFETCH(QString, route);
        // Applied before each of the three asks below, all of which see the same account.
        setAccount(*m_tempDb, signedIn, vip);

        if (text.isEmpty()) {
            // waitOrThrow runs the guard's task to its result.
            const MediaAccessAnswer answer = waitOrThrow(ensureMediaAccess(m_tempDb, m_view->rootObject(), action));
            QVERIFY(answer.allowed);
            QVERIFY(answer.leaveFor.isEmpty());
            // Allowed access creates no dialog at all.
            QVERIFY(!dialog());
            QCOMPARE(Router::instance().path(), u"/post-details"_s);
            return;
        }

        // "انصراف": not allowed, nowhere to go.
        {
            // The task is kept alive while the dialog is answered, and only then awaited.
            auto task = ensureMediaAccess(m_tempDb, m_view->rootObject(), action);
            QTRY_VERIFY(dialogOpened());
            QCOMPARE(findItem(m_view->contentItem(), u"mediaAccessMessage"_s)->property("text").toString(), text);
            // The screenshot is taken for one row only.
            if (QTest::currentDataTag() == QByteArray("signed out"))
                QVERIFY(m_view->grabWindow().save(screenshotPath(u"media_access_guard.png"_s)));
            // Emits the button's clicked signal directly instead of clicking with the mouse.
            QMetaObject::invokeMethod(findItem(m_view->contentItem(), u"mediaAccessNo"_s), "clicked");
            const MediaAccessAnswer answer = waitOrThrow(std::move(task));
            QVERIFY(!answer.allowed);
            QVERIFY(answer.leaveFor.isEmpty());
            QCOMPARE(Router::instance().path(), u"/post-details"_s);
        }
        // A tap outside counts as no.
        {
            auto task = ensureMediaAccess(m_tempDb, m_view->rootObject(), action);
            QTRY_VERIFY(dialogOpened());
            // A point near the corner, outside the dialog.
            QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(5, 5));
            const MediaAccessAnswer answer = waitOrThrow(std::move(task));
            QVERIFY(!answer.allowed);
            QVERIFY(answer.leaveFor.isEmpty());
            QCOMPARE(Router::instance().path(), u"/post-details"_s);
        }
        // The first button: still not allowed, and the page of what is missing is named for the
        // caller's view to open; the guard itself navigates nowhere.
        {
            auto task = ensureMediaAccess(m_tempDb, m_view->rootObject(), action);
            QTRY_VERIFY(dialogOpened());
            QMetaObject::invokeMethod(findItem(m_view->contentItem(), u"mediaAccessYes"_s), "clicked");
            const MediaAccessAnswer answer = waitOrThrow(std::move(task));
            QVERIFY(!answer.allowed);
            // The answer names the route, but the path stays put.
            QCOMPARE(answer.leaveFor, route);
            QCOMPARE(Router::instance().path(), u"/post-details"_s);
        }
        // Once queued events have run, the dialog is gone, so none outlives the answers.
        runQueuedEvents();
        QVERIFY(!dialog());
    }

    // The dialog's buttons carry the texts of the refusal.
    void confirmTexts()
    {
        // Sign-in and subscription refusals carry different confirm texts.
        QCOMPARE(mediaAccessConfirmText(MediaAccess::NeedsSignIn), u"ورود / ثبت\u200cنام"_s);
        QCOMPARE(mediaAccessConfirmText(MediaAccess::NeedsSubscription), u"خرید اشتراک"_s);
        // Allowed has no text, whatever the action.
        QCOMPARE(mediaAccessText(MediaAccess::Allowed, u"دانلود"_s), QString());
    }

    // Yes after the caller's view has gone: nowhere to go, still not allowed.
    void callerGoneBeforeTheAnswer()
    {
        setAccount(*m_tempDb, false, false);
        // A caller item with the root's QML context stands in for the view that asked.
        auto *caller = new QQuickItem(m_view->rootObject());
        QQmlEngine::setContextForObject(caller, m_view->rootContext());
        auto task = ensureMediaAccess(m_tempDb, caller, u"دانلود"_s);
        QTRY_VERIFY(dialogOpened());
        // The caller is deleted while its dialog is open; Yes then gives no route, and access is
        // still refused.
        delete caller;
        QMetaObject::invokeMethod(findItem(m_view->contentItem(), u"mediaAccessYes"_s), "clicked");
        const MediaAccessAnswer answer = waitOrThrow(std::move(task));
        QVERIFY(!answer.allowed);
        QVERIFY(answer.leaveFor.isEmpty());
    }
};

QTEST_MAIN(TestMediaAccessGuard)
#include "tst_media_access_guard.moc"
