// The display kept awake through the desktop's screen saver service: a hold taken once, given back
// with its own cookie, also when given back before the service answered; no service is no error.
#include "utils/screen_saver_inhibitor.h"

#include "support/fake_screen_saver.h"

#include <QDBusConnection>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestScreenSaverInhibitor : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeScreenSaver> m_fake;

    // Without a session bus every test skips, in the test function itself: a skip inside a helper
    // would only leave the helper.
    static bool haveSessionBus() { return QDBusConnection::sessionBus().isConnected(); }

    bool startService()
    {
        m_fake = std::make_unique<FakeScreenSaver>();
        return m_fake->start();
    }

private Q_SLOTS:
    void cleanup() { m_fake.reset(); }

    void holdsAndReleasesWithItsCookie()
    {
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QVERIFY(startService());
        ScreenSaverInhibitor inhibitor;
        QSignalSpy changed(&inhibitor, &ScreenSaverInhibitor::holdChanged);
        inhibitor.setInhibited(true);
        inhibitor.setInhibited(true); // asked again while held: one hold
        QTRY_COMPARE(m_fake->held.size(), 1);
        QTRY_VERIFY(inhibitor.cookie().has_value());
        QCOMPARE(*inhibitor.cookie(), m_fake->held.first());
        QCOMPARE(m_fake->reasons.first().section(QLatin1Char('|'), 0, 0), QStringLiteral("Zelmora"));

        const uint cookie = *inhibitor.cookie();
        inhibitor.setInhibited(false);
        QVERIFY(!inhibitor.cookie());
        QTRY_COMPARE(m_fake->released, QList<uint>{cookie});
        QVERIFY(m_fake->held.isEmpty());

        // Held again: a new hold, released when the inhibitor goes.
        inhibitor.setInhibited(true);
        QTRY_COMPARE(m_fake->held.size(), 1);
        QTRY_VERIFY(inhibitor.cookie().has_value());
    }

    void releasedWhenItGoes()
    {
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QVERIFY(startService());
        {
            ScreenSaverInhibitor inhibitor;
            inhibitor.setInhibited(true);
            QTRY_VERIFY(inhibitor.cookie().has_value());
        }
        QTRY_VERIFY(m_fake->held.isEmpty());
        QCOMPARE(m_fake->released.size(), 1);
    }

    void releasedBeforeTheAnswerCame_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("given back") << false;
        QTest::newRow("inhibitor gone") << true;
    }

    void releasedBeforeTheAnswerCame()
    {
        QFETCH(bool, destroy);
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QVERIFY(startService());
        auto inhibitor = std::make_unique<ScreenSaverInhibitor>();
        // Both in one turn of the event loop: the hold's answer comes after the release.
        inhibitor->setInhibited(true);
        if (destroy)
            inhibitor.reset();
        else
            inhibitor->setInhibited(false);
        QTRY_COMPARE(m_fake->released.size(), 1);
        QVERIFY(m_fake->held.isEmpty());
        if (inhibitor)
            QVERIFY(!inhibitor->cookie());
    }

    void noServiceIsNoError()
    {
        // Nothing owns the name: asking fails quietly and nothing is held.
        if (!haveSessionBus())
            QSKIP("No D-Bus session bus");
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ScreenSaverInhibitor inhibitor;
        QSignalSpy changed(&inhibitor, &ScreenSaverInhibitor::holdChanged);
        QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
        inhibitor.setInhibited(true);
        QTRY_COMPARE(answered.count(), 1);
        QVERIFY(!inhibitor.cookie());
        QCOMPARE(changed.count(), 0);
        inhibitor.setInhibited(false);
    }
};

QTEST_GUILESS_MAIN(TestScreenSaverInhibitor)
#include "tst_screen_saver_inhibitor.moc"
