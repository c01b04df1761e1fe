/*
 * Checks the two conversions from an API envelope to a DataState. toDataState passes the status,
 * result and message through, and drops the message on success. toRequiredDataState also turns a
 * successful envelope that has no result into a failure with the general text. The data rows cover
 * a record, a zero record, no record, and refusals with and without a record.
 */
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

        // The refusal's message is carried over unchanged, and no data is kept.
        const DataState<int> error = toDataState(ApiResponse<int>::failure(QStringLiteral("رد شد")));
        QVERIFY(error.isError());
        QCOMPARE(error.message, QStringLiteral("رد شد"));
        QVERIFY(!error.data);
    }

    // A reader that needs its record: a success without one is a failure with the general text;
    // a refusal keeps the envelope's message, a record passes as in the standard outcome.
    void requiredOutcome_data()
    {
        QTest::addColumn<bool>("status");
        QTest::addColumn<std::optional<int>>("result");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("record") << true << std::optional<int>(7) << true << QString();
        // An optional holding 0 is still a record, so the presence of the value decides the
        // outcome, not its truthiness.
        QTest::newRow("record of zero") << true << std::optional<int>(0) << true << QString();
        QTest::newRow("no record") << true << std::optional<int>() << false << QStringLiteral("خطایی رخ داده است");
        QTest::newRow("refused") << false << std::optional<int>() << false << QStringLiteral("رد شد");
        // A false status wins over a present result: the state fails with the envelope's message
        // and drops the record.
        QTest::newRow("refused with a record") << false << std::optional<int>(7) << false << QStringLiteral("رد شد");
    }

    void requiredOutcome()
    {
        QFETCH(bool, status);
        QFETCH(std::optional<int>, result);
        QFETCH(bool, success);
        QFETCH(QString, message);
        ApiResponse<int> response;
        response.status = status;
        // A message is set only for refused rows, so each success row expects an empty message.
        response.message = status ? QString() : QStringLiteral("رد شد");
        response.result = result;
        const DataState<int> state = toRequiredDataState(response);
        QCOMPARE(state.isSuccess(), success);
        QCOMPARE(state.message, message);
        // Data is expected only on success; every failing row, including "refused with a record",
        // must end with no data.
        QCOMPARE(state.data, success ? result : std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestRepositoryResult)
#include "tst_repository_result.moc"
