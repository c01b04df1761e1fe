// The player's resume dialog on its own: its text and buttons, and that every way of closing it
// answers exactly once.
#include "screen/player/player_screen_host.h"
#include "support/popup_view.h"

#include <QColor>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Each test gets a fresh popup host view and a freshly created, opened alert. The test functions
// only read and click, so all setup order lives in init.
class TestPlayerResumeAlert : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> m_view;
    // A QPointer reads as null once the alert object is destroyed, instead of dangling.
    QPointer<QObject> m_alert;

    // Looks the name up among the children of the alert's contentItem. It returns null when that
    // item is unset or nothing has the name. Callers that dereference it directly rely on init
    // having already found both buttons.
    QQuickItem *child(const char *name) const
    {
        auto *content = m_alert->property("contentItem").value<QQuickItem *>();
        return content ? content->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
    }

    void clickAt(QPointF point) { QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, point.toPoint()); }

private Q_SLOTS:
    void initTestCase()
    {
        // Uses the application library, whose resources hold the QML module.
        QVERIFY(PlayerScreenHost::staticMetaObject.className());
    }

    void init()
    {
        // The pattern matches any text, so every warning printed during a test fails it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_view = popupHostView();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QString error;
        m_alert = createPopup(*m_view, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/player/widgets/PlayerResumeAlert.qml")),
                              error);
        QVERIFY2(m_alert, qPrintable(error));
        // The alert is reached only as a QObject, so its QML open method is called by name.
        QMetaObject::invokeMethod(m_alert, "open");
        QTRY_VERIFY(m_alert->property("opened").toBool());
        // A frame lays it out: side by side, the first ("go on") on the right.
        m_view->grabWindow();
        // The first button's left edge must be at or past the second's right edge; polling also
        // waits until layout has given both a width.
        QTRY_VERIFY(child("resumeYes")->mapToScene({0, 0}).x()
                    >= child("resumeNo")->mapToScene({child("resumeNo")->width(), 0}).x());
    }

    void cleanup() { m_view.reset(); }

    void showsTheOfferRightToLeft()
    {
        QCOMPARE(child("resumeText")->property("text").toString(),
                 QString::fromUtf8("قبلا در حال تماشای این ویدئو بوده اید. آیا ادامه می دهید؟"));
        QCOMPARE(child("resumeText")->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        QCOMPARE(child("resumeYes")->property("label").toString(), QString::fromUtf8("پخش از ادامه"));
        QCOMPARE(child("resumeNo")->property("label").toString(), QString::fromUtf8("پخش از ابتدا"));
        // "Go on" is the filled one, "from the start" is flat.
        QCOMPARE(child("resumeYes")->property("fill").value<QColor>().alpha(), 255);
        // An alpha of 0 is a fully transparent fill, 255 a fully opaque one.
        QCOMPARE(child("resumeNo")->property("fill").value<QColor>().alpha(), 0);
        // Equal scene y of the two top-left corners means the buttons share one row.
        QCOMPARE(child("resumeYes")->mapToScene({0, 0}).y(), child("resumeNo")->mapToScene({0, 0}).y());
        QVERIFY(m_alert->property("modal").toBool());
    }

    void answersOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("resume");
        QTest::newRow("go on") << QStringLiteral("resumeYes") << true;
        QTest::newRow("from the start") << QStringLiteral("resumeNo") << false;
        QTest::newRow("click outside") << QStringLiteral("outside") << false;
        QTest::newRow("escape") << QStringLiteral("escape") << false;
    }

    void answersOnce()
    {
        QFETCH(QString, how);
        QFETCH(bool, resume);
        QSignalSpy answered(m_alert.data(), SIGNAL(answered(bool)));
        if (how == QLatin1String("outside")) {
            // A point near the window's top-left corner; this row expects the answer false.
            clickAt({10, 10});
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
        } else {
            // The row's name doubles as the button's objectName.
            QQuickItem *button = child(how.toLatin1().constData());
            QVERIFY(button);
            clickAt(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)));
        }
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(answered.first().first().toBool(), resume);
        // It closes; nothing answers a second time.
        QTRY_VERIFY(!m_alert->property("visible").toBool());
        // Closing the already closed alert again must not answer again. qWait(0) lets queued
        // signal deliveries run before the count is checked once more.
        QMetaObject::invokeMethod(m_alert, "close");
        QTest::qWait(0);
        QCOMPARE(answered.size(), 1);
    }
};

QTEST_MAIN(TestPlayerResumeAlert)
#include "tst_player_resume_alert.moc"
