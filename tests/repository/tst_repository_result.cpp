#include "repository/repository_result.h"

#include <QTest>

class TestRepositoryResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardOutcome()
    {
        ApiResponse<int> ok;
        ok.status = true;
        ok.message = QStringLiteral("ignored on success");
        ok.result = 7;
        const DataState<int> success = toDataState(ok);
        QVERIFY(success.isSuccess());
        QCOMPARE(success.message, QString());
        QCOMPARE(success.data, std::optional<int>(7));

        const DataState<int> error = toDataState(ApiResponse<int>::failure(QStringLiteral("رد شد")));
        QVERIFY(error.isError());
        QCOMPARE(error.message, QStringLiteral("رد شد"));
        QVERIFY(!error.data);
    }
};

QTEST_GUILESS_MAIN(TestRepositoryResult)
#include "tst_repository_result.moc"
