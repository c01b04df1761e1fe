/*
 * Tests ItemListModel<Post> with records built from integer ids, whose titles read "T" plus the
 * id. It checks the exact row signals each change emits, while QAbstractItemModelTester checks the
 * model stays consistent. It also checks the item and itemId roles, and that fetching more is
 * delegated to hooks the owner sets.
 */
#include "core/item_list_model.h"
#include "support/titles.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// What the model told its views, one line per signal.
class SignalLog : public QObject
{
public:
    // Appends one line per signal in the order the model emits them, with first and last rows
    // inclusive.
    explicit SignalLog(QAbstractItemModel &model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { lines.append(QStringLiteral("insert %1-%2").arg(first).arg(last)); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { lines.append(QStringLiteral("remove %1-%2").arg(first).arg(last)); });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { lines.append(QStringLiteral("reset")); });
        connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            lines.append(QStringLiteral("change %1-%2").arg(from.row()).arg(to.row()));
        });
    }
    QStringList lines;
};

// Picks which model method a data row drives: replace, append, removeIf or set.
enum class Op { Replace, Append, RemoveId, Set };

} // namespace

class TestItemListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each change tells the views only about the rows it touches; an empty change tells nothing.
    void changesTouchOnlyTheirRows_data()
    {
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<Op>("op");
        QTest::addColumn<QList<int>>("argument");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QStringList>("told");

        const QList<int> none;
        QTest::newRow("empty page on an empty list") << none << Op::Replace << none << none << QStringList{};
        QTest::newRow("first page on an empty list") << none << Op::Replace << QList<int>{1, 2} << QList<int>{1, 2}
                                                     << QStringList{QStringLiteral("insert 0-1")};
        QTest::newRow("emptied") << QList<int>{1, 2} << Op::Replace << none << none
                                 << QStringList{QStringLiteral("remove 0-1")};
        // Replacing non-empty with non-empty resets. Empty to non-empty inserts, and non-empty to
        // empty removes.
        QTest::newRow("replaced") << QList<int>{1, 2} << Op::Replace << QList<int>{3} << QList<int>{3}
                                  << QStringList{QStringLiteral("reset")};
        QTest::newRow("empty page appended") << QList<int>{1} << Op::Append << none << QList<int>{1} << QStringList{};
        QTest::newRow("page appended") << QList<int>{1} << Op::Append << QList<int>{2, 3} << QList<int>{1, 2, 3}
                                       << QStringList{QStringLiteral("insert 1-2")};
        // Worked example: removing id 2 from {1,2,2,3,2} first removes row 4, then rows 1–2 as one
        // range. Removing from the end keeps earlier row numbers valid, and adjacent matches merge
        // into one signal.
        QTest::newRow("repeated entries removed") << QList<int>{1, 2, 2, 3, 2} << Op::RemoveId << QList<int>{2}
                                                  << QList<int>{1, 3}
                                                  << QStringList{QStringLiteral("remove 4-4"), QStringLiteral("remove 1-2")};
        QTest::newRow("nothing to remove") << QList<int>{1, 3} << Op::RemoveId << QList<int>{2} << QList<int>{1, 3}
                                           << QStringList{};
        // Argument {1, 9} puts the record with id 9 at row 1, which is reported as one dataChanged
        // on that row only.
        QTest::newRow("one row replaced") << QList<int>{1, 2, 3} << Op::Set << QList<int>{1, 9} << QList<int>{1, 9, 3}
                                          << QStringList{QStringLiteral("change 1-1")};
    }
    void changesTouchOnlyTheirRows()
    {
        QFETCH(QList<int>, start);
        QFETCH(Op, op);
        QFETCH(QList<int>, argument);
        QFETCH(QList<int>, expected);
        QFETCH(QStringList, told);

        ItemListModel<Post> model;
        model.replace(titleRecords(start));
        // The tester and log attach after the starting rows are in, so only the operation under
        // test is checked and logged.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalLog log(model);
        switch (op) {
        case Op::Replace:
            model.replace(titleRecords(argument));
            break;
        case Op::Append:
            model.append(titleRecords(argument));
            break;
        case Op::RemoveId:
            // The first argument is the id to drop. Every row with that id goes.
            model.removeIf([&](const Post &post) { return post.id == argument.constFirst(); });
            break;
        case Op::Set:
            model.set(argument.at(0), titleRecords({argument.at(1)}).constFirst());
            break;
        }
        QCOMPARE(keysOf(model.items()), expected);
        QCOMPARE(log.lines, told);
        // count() must agree with the rows the model reports.
        QCOMPARE(model.count(), expected.size());
    }

    void rowsCarryTheRecordAndItsId()
    {
        ItemListModel<Post> model;
        model.replace(titleRecords({7, 8}));
        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(roles.value(ListModelBase::ItemRole), QByteArrayLiteral("item"));
        QCOMPARE(roles.value(ListModelBase::ItemIdRole), QByteArrayLiteral("itemId"));
        const QModelIndex second = model.index(1);
        QCOMPARE(model.data(second, ListModelBase::ItemRole).value<Post>().title, QStringLiteral("T8"));
        QCOMPARE(model.data(second, ListModelBase::ItemIdRole).toLongLong(), 8);
        // Row 2 is past the end, so the data comes back invalid.
        QVERIFY(!model.data(model.index(2), ListModelBase::ItemRole).isValid());
    }

    void fetchingMoreGoesToTheOwner()
    {
        ItemListModel<Post> model;
        model.replace(titleRecords({1}));
        QVERIFY(!model.canFetchMore());
        model.fetchMore(); // no owner: nothing happens

        bool due = false;
        int asked = 0;
        // The first hook says whether more is due; the second does the fetching. fetchMore calls
        // the second only when the first says yes, while requestMore calls it regardless.
        model.setFetchHooks([&] { return due; }, [&] { ++asked; });
        QVERIFY(!model.canFetchMore());
        model.fetchMore(); // not while the owner says no
        QCOMPARE(asked, 0);
        model.requestMore(); // the owner decides
        QCOMPARE(asked, 1);
        due = true;
        QVERIFY(model.canFetchMore());
        // A valid parent index never has more to fetch, since a list has children only under the
        // root.
        QVERIFY(!model.canFetchMore(model.index(0)));
        model.fetchMore();
        QCOMPARE(asked, 2);
    }
};

QTEST_GUILESS_MAIN(TestItemListModel)
#include "tst_item_list_model.moc"
