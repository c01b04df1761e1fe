/*
 * Checks FramePacing against a 16667 µs refresh period. Each row's frame gaps go through
 * afterFrame in order, and the test compares the waits it returns and the pacing flag at the end.
 */
#include "core/frame_pacer.h"

#include <QTest>

using std::chrono::microseconds;

class TestFramePacer : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the time between one presented frame and the next, in microseconds, and what the render
    // thread then waits; the screen refreshes every 16 667 µs.
    void waitsOnlyWhereNothingWaitsForTheScreen_data()
    {
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<bool>("pacing");

        QTest::newRow("frames at the screen's pace, with jitter")
            << QList<int>{16667, 16700, 13000, 20000, 16600, 16000}
            << QList<int>{0, 0, 0, 0, 0, 0} << false;
        // Worked example: the third 4000 µs gap waits 16667 − 4000 = 12667. The gap of 5000 waits
        // 11667, and 16000 waits 667.
        QTest::newRow("frames back to back: paced from the third on")
            << QList<int>{4000, 4000, 4000, 5000, 16000}
            << QList<int>{0, 0, 12667, 11667, 667} << true;
        QTest::newRow("two quick frames then one at pace start the count again")
            << QList<int>{4000, 4000, 17000, 4000, 4000}
            << QList<int>{0, 0, 0, 0, 0} << false;
        // A 250000 µs gap waits 0 but leaves pacing on, so the next 4000 µs gap waits 12667
        // straight away.
        QTest::newRow("paced, a frame after a pause waits nothing")
            << QList<int>{3000, 3000, 3000, 250000, 4000}
            << QList<int>{0, 0, 13667, 0, 12667} << true;
    }

    void waitsOnlyWhereNothingWaitsForTheScreen()
    {
        QFETCH(QList<int>, gaps);
        QFETCH(QList<int>, waits);
        QFETCH(bool, pacing);
        FramePacing pacer(microseconds(16667));
        QList<int> seen;
        for (const int gap : gaps)
            seen << static_cast<int>(pacer.afterFrame(microseconds(gap)).count());
        QCOMPARE(seen, waits);
        QCOMPARE(pacer.pacing(), pacing);
    }
};

QTEST_GUILESS_MAIN(TestFramePacer)
#include "tst_frame_pacer.moc"
