// The display kept awake through the desktop's screen saver service: a hold taken once, given back
// with its own cookie, also when given back before the service answered; no service is no error.
#include "utils/screen_saver_inhibitor.h"

#include "support/fake_screen_saver.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestScreenSaverInhibitor : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeScreenSaver> m_fake;

    void startService()
    {
        m_fake = std::make_unique<FakeScreenSaver>();
        if (!m_fake->start())
            QSKIP("No D-Bus session bus");
    }

private Q_SLOTS:
    void cleanup() { m_fake.reset(); }

    void holdsAndReleasesWithItsCookie()
    {
        startService();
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
        startService();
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
        startService();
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
