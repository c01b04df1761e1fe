/*
 * Runs TicketRepository against the fake service. For each of its five operations, a server
 * refusal, an error status and an unreachable host must each end as a failure carrying a message.
 * After a refusal, the next call must succeed with nothing left over. Separate tests check how
 * createTicket reads the new ticket's id from a successful result. The call helper maps an
 * operation name to one repository call, so a single data table drives every operation through the
 * same steps.
 */
#include "repository/ticket_repository.h"
#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

namespace {

// Builds a fake-service answer spec of the form {"json": envelope}, with no HTTP status key.
// Passing QJsonValue::Undefined leaves "result" out entirely, which keeps "no result" apart from
// an explicit JSON null.
QJsonObject answer(const QJsonValue &result, bool status = true, const QString &message = {})
{
    QJsonObject envelope{{QStringLiteral("status"), status}, {QStringLiteral("message"), message}};
    if (!result.isUndefined())
        envelope.insert(QStringLiteral("result"), result);
    return {{QStringLiteral("json"), envelope}};
}

// Success flag and message of whichever repository operation `operation` names.
QCoro::Task<std::pair<bool, QString>> call(TicketRepository &repo, const QString &operation)
{
    // Any name other than the first four falls through to getDepartments, so a misspelt table
    // entry silently tests getDepartments.
    if (operation == QLatin1String("getTickets")) {
        // The "report" type pairs with the fake operation "report_list" in failures_data, which is
        // where this request is answered.
        const auto state = co_await repo.getTickets(QStringLiteral("report"));
        co_return std::pair{state.isSuccess(), state.message};
    }
    if (operation == QLatin1String("getTicketDetails")) {
        const auto state = co_await repo.getTicketDetails(QStringLiteral("ticket"), 7001);
        co_return std::pair{state.isSuccess(), state.message};
    }
    if (operation == QLatin1String("replyTicket")) {
        const auto state = co_await repo.replyTicket(QStringLiteral("ticket"), 7001, QStringLiteral("x"));
        co_return std::pair{state.isSuccess(), state.message};
    }
    if (operation == QLatin1String("createTicket")) {
        const auto state = co_await repo.createTicket(QStringLiteral("t"), 1, QStringLiteral("c"));
        co_return std::pair{state.isSuccess(), state.message};
    }
    const auto state = co_await repo.getDepartments();
    co_return std::pair{state.isSuccess(), state.message};
}

} // namespace

class TestTicketRepository : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<TicketRepository> m_repository;
    // Created at member initialisation, so it already exists when initTestCase hands it to the
    // NetworkHelper; init writes the api key into it before each row.
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Pins the connection checker to not-offline for the whole case; cleanupTestCase returns
        // it to nullopt.
        ConnectionChecker::setOfflineOverride(false);
        m_repository = std::make_unique<TicketRepository>(
            std::make_shared<TicketApiService>(std::make_shared<NetworkHelper>(m_tempDb)));
    }

    void cleanupTestCase()
    {
        ConnectionChecker::setOfflineOverride(std::nullopt);
        m_tempDb->apiKey.clear();
    }

    void init()
    {
        // The reset clears what earlier rows scripted, so each row starts from the service's
        // normal answers.
        m_service->reset();
        m_service->useAsApi();
        m_tempDb->apiKey = QStringLiteral("test-token");
    }

    // The two lists are parallel: index i pairs a repository operation with the fake service's
    // name for its request, so they must keep the same length and order.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fakeOperation");
        const QStringList operations{QStringLiteral("getTickets"), QStringLiteral("getTicketDetails"),
                                     QStringLiteral("replyTicket"), QStringLiteral("createTicket"),
                                     QStringLiteral("getDepartments")};
        const QStringList fake{QStringLiteral("report_list"), QStringLiteral("ticket_details"),
                               QStringLiteral("ticket_reply"), QStringLiteral("ticket_create"),
                               QStringLiteral("ticket_departments")};
        for (int i = 0; i < operations.size(); ++i)
            QTest::newRow(qPrintable(operations.at(i))) << operations.at(i) << fake.at(i);
    }

    // Runs three failure kinds in order within one row: a refusal, then an HTTP 500, then a closed
    // port.
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fakeOperation);

        // Refused by the server: its message, once; the next call succeeds (nothing cached).
        m_service->failNext(fakeOperation, answer(QJsonValue::Null, false, QString::fromUtf8("دسترسی ندارید")));
        auto refused = waitOrThrow(call(*m_repository, operation));
        QCOMPARE(refused, std::pair(false, QString::fromUtf8("دسترسی ندارید")));
        // Nothing is scripted for this second call, so its success shows the refusal was consumed
        // once and not kept by the repository.
        auto again = waitOrThrow(call(*m_repository, operation));
        QCOMPARE(again, std::pair(true, QString()));

        // An error status with a message in its body.
        m_service->failNext(fakeOperation, {{QStringLiteral("status"), 500},
                                            {QStringLiteral("json"), QJsonObject{{QStringLiteral("message"), QStringLiteral(" down ")}}}});
        auto failed = waitOrThrow(call(*m_repository, operation));
        // The body's message " down " comes back trimmed to "down".
        QCOMPARE(failed, std::pair(false, QStringLiteral("down")));

        // Nothing listening.
        QTcpServer probe;
        // Listening on port 0 takes a free port from the system. Closing it straight away leaves a
        // port that nothing answers on, so the next request cannot connect.
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        UrlHelper::baseUrl = QStringLiteral("https://127.0.0.1:%1").arg(port);
        auto unreachable = waitOrThrow(call(*m_repository, operation));
        QVERIFY(!unreachable.first);
        // Only a non-empty message is required here, because the exact text of a connection error
        // is not fixed.
        QVERIFY(!unreachable.second.isEmpty());
    }

    // Covers every result that is not an object with an id: missing, null, text, a list, and an
    // object lacking the key.
    void createdWithoutId_data()
    {
        QTest::addColumn<QJsonValue>("result");
        QTest::newRow("no result") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("text") << QJsonValue(QStringLiteral("ok"));
        QTest::newRow("list") << QJsonValue(QJsonArray{42});
        QTest::newRow("object without id") << QJsonValue(QJsonObject{{QStringLiteral("title"), QStringLiteral("t")}});
    }

    void createdWithoutId()
    {
        QFETCH(QJsonValue, result);
        m_service->failNext(QStringLiteral("ticket_create"), answer(result, true, QString::fromUtf8("ثبت شد")));
        const DataState<qint64> state =
            waitOrThrow(m_repository->createTicket(QStringLiteral("t"), 1, QStringLiteral("c")));
        // The creation still succeeds, and the envelope's message is dropped, because the message
        // is cleared on success.
        QVERIFY(state.isSuccess());
        QCOMPARE(state.message, QString());
        QVERIFY(!state.data);
    }

    void createdWithId()
    {
        m_service->failNext(QStringLiteral("ticket_create"),
                            answer(QJsonObject{{QStringLiteral("ID"), QJsonValue::Null}, {QStringLiteral("id"), 7}}));
        const DataState<qint64> state =
            waitOrThrow(m_repository->createTicket(QStringLiteral("t"), 1, QStringLiteral("c")));
        QVERIFY(state.isSuccess());
        QCOMPARE(state.data, std::optional<qint64>(7));
    }
};

QTEST_GUILESS_MAIN(TestTicketRepository)
#include "tst_ticket_repository.moc"
