/*
 * Tests the track list model from the outside. The data-driven case sets one list and then
 * another, and checks that only the difference is signalled: an insert, a remove, a change of one
 * row, a reset, or nothing. A SignalLog turns each notification into a line of text, so that a
 * whole sequence can be compared, order included. QAbstractItemModelTester checks the model's
 * consistency throughout and reports through QtTest. The second case reads every role of a row,
 * then moves the current row and counts the row changes and currentRowChanged signals this causes.
 */
#include "screen/player/track_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fields go in the order id, title, language, isDefault; track("3") leaves the title and language
// empty and isDefault false.
MediaTrack track(const QString &id, const QString &title = {}, const QString &language = {}, bool isDefault = false)
{
    return MediaTrack{id, title, language, isDefault};
}

// Parented to nothing and used only on the stack; the connections end with it, so a log records
// only what happens while its test runs.
class SignalLog : public QObject
{
public:
    explicit SignalLog(QAbstractItemModel &model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            lines.append(QStringLiteral("insert %1-%2").arg(first).arg(last));
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            lines.append(QStringLiteral("remove %1-%2").arg(first).arg(last));
        });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { lines.append(QStringLiteral("reset")); });
        // Roles are named through the model's roleNames, so a change of IsCurrentRole reads
        // "change 1-1 isCurrent"; an empty roles list would leave a trailing space and no names.
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                    QStringList names;
                    for (const int role : roles)
                        names.append(QString::fromLatin1(from.model()->roleNames().value(role)));
                    lines.append(QStringLiteral("change %1-%2 %3").arg(from.row()).arg(to.row()).arg(names.join(u',')));
                });
    }
    // Every notification in the order it arrived, one line each.
    QStringList lines;
};

using Tracks = QList<MediaTrack>;

} // namespace

class TestTrackListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The engine republishes its track list often; only what differs reaches the views.
    void newListsChangeOnlyWhatDiffers_data()
    {
        QTest::addColumn<Tracks>("before");
        QTest::addColumn<Tracks>("after");
        QTest::addColumn<QStringList>("told");

        const Tracks two{track(QStringLiteral("1"), QStringLiteral("English"), QStringLiteral("en")),
                         track(QStringLiteral("2"), QStringLiteral("فارسی"), QStringLiteral("fa"), true)};
        Tracks retitled = two;
        // Same ids and count, only row 1's title differs, so the expected outcome is one
        // dataChanged for row 1 rather than a reset; the expected line names every role but the id
        // that the model reports for that change.
        retitled[1].title = QStringLiteral("دوبله فارسی");

        QTest::newRow("same list") << two << two << QStringList{};
        // From an empty list, both rows arrive as a single insert of rows 0 to 1.
        QTest::newRow("first list") << Tracks{} << two << QStringList{QStringLiteral("insert 0-1")};
        QTest::newRow("tracks gone") << two << Tracks{} << QStringList{QStringLiteral("remove 0-1")};
        QTest::newRow("a title learnt") << two << retitled
                                        << QStringList{QStringLiteral("change 1-1 title,language,isDefault")};
        // A list whose ids are all different is expected to reset the model, not to remove and
        // insert.
        QTest::newRow("other tracks") << two << Tracks{track(QStringLiteral("3"))} << QStringList{QStringLiteral("reset")};
    }
    void newListsChangeOnlyWhatDiffers()
    {
        QFETCH(Tracks, before);
        QFETCH(Tracks, after);
        QFETCH(QStringList, told);
        TrackListModel model;
        model.setTracks(before);
        // Tester and log are attached after the first list is in place, so only the switch to the
        // second list is judged.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalLog log(model);
        model.setTracks(after);
        QCOMPARE(log.lines, told);
        // Whatever notification was chosen, the model must end holding exactly the new list.
        QCOMPARE(model.tracks(), after);
    }

    void rowsCarryTheTrackAndWhetherItPlays()
    {
        TrackListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTracks({track(QStringLiteral("1"), QStringLiteral("English"), QStringLiteral("en")),
                         track(QStringLiteral("2"), QStringLiteral("فارسی"), QStringLiteral("fa"), true)});
        const QModelIndex second = model.index(1);
        QCOMPARE(model.data(second, TrackListModel::TrackIdRole).toString(), QStringLiteral("2"));
        QCOMPARE(model.data(second, TrackListModel::TitleRole).toString(), QStringLiteral("فارسی"));
        QCOMPARE(model.data(second, TrackListModel::LanguageRole).toString(), QStringLiteral("fa"));
        QCOMPARE(model.data(second, TrackListModel::IsDefaultRole).toBool(), true);

        SignalLog log(model);
        // Counts currentRowChanged apart from the dataChanged lines the log keeps.
        QSignalSpy current(&model, &TrackListModel::currentRowChanged);
        // With no current row yet, only row 1 changes; moving to 0 changes the old row 1 and then
        // the new row 0; setting 0 again changes nothing. That gives two signals and three log
        // lines.
        model.setCurrentRow(1);
        model.setCurrentRow(0);
        model.setCurrentRow(0);
        QCOMPARE(model.currentRow(), 0);
        QCOMPARE(current.count(), 2);
        QCOMPARE(log.lines, (QStringList{QStringLiteral("change 1-1 isCurrent"), QStringLiteral("change 1-1 isCurrent"),
                                         QStringLiteral("change 0-0 isCurrent")}));
        QVERIFY(model.data(model.index(0), TrackListModel::IsCurrentRole).toBool());
        QVERIFY(!model.data(second, TrackListModel::IsCurrentRole).toBool());

        // A current row the list no longer has is none.
        model.setTracks({track(QStringLiteral("9"))});
        // The new list still has a row 0, so the earlier current row 0 stands.
        QCOMPARE(model.currentRow(), 0);
        // Row 5 does not exist in a one-row list, so it reads back as -1, no current row.
        model.setCurrentRow(5);
        QCOMPARE(model.currentRow(), -1);
    }
};

QTEST_GUILESS_MAIN(TestTrackListModel)
#include "tst_track_list_model.moc"
