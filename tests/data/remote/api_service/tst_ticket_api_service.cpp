/*
 * Drives TicketRepository, built over the real TicketApiService and NetworkHelper, against a local
 * FakeService, and checks both the DataState each call returns and the one HTTP request the fake
 * logged for it. initTestCase starts the fake, forces online mode and builds the repository once.
 * init clears the fake's log, switches it to API mode and sets the token in the shared TempDb
 * before every row, so each row sees exactly one request. operations is table-driven: run maps a
 * string call to a repository method and outcomeOf flattens the result into one string.
 * createdTicketId calls the static id parser directly on JSON fragments, with no network involved.
 */
#include "data/local/temp_db.h"
#include "data/remote/api_service/ticket_api_service.h"
#include "data/remote/url_helper.h"
#include "repository/ticket_repository.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// Flattens a DataState into one comparable string with a fixed precedence: an error wins, then any
// non-empty message even on success, then the summarized data, and '-' when there is no data. The
// reply rows expect '-', which means those results carry no data; a present monostate would print
// 'data' instead.
template<typename T, typename F>
QString outcomeOf(const DataState<T> &state, F summary)
{
    if (state.isError())
        return QStringLiteral("error: ") + state.message;
    if (!state.message.isEmpty())
        return QStringLiteral("message: ") + state.message;
    return state.data ? QString(summary(*state.data)) : QStringLiteral("-");
}

// Joins ticket ids in list order with commas, so '7002,7001' also checks the order the service
// returned them in; an empty list gives an empty string, not '-'.
QString ticketsSummary(const QList<Ticket> &tickets)
{
    QStringList parts;
    for (const Ticket &t : tickets)
        parts << QString::number(t.id);
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestTicketApiService : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    // Shared with the NetworkHelper built in initTestCase, so setting apiKey in init reaches later
    // requests without rebuilding the repository; the rows expect this token in the api-key
    // header.
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    std::unique_ptr<TicketRepository> m_repository;

    // Dispatches on call[0] and reads the remaining arguments by position; missing entries come
    // back empty from QStringList::value, and numeric ones are converted with toLongLong or toInt,
    // which give 0 on bad text. Any other name aborts the whole test run through qFatal rather
    // than failing one row.
    QString run(const QStringList &call)
    {
        TicketRepository &repo = *m_repository;
        const QString op = call.value(0);
        if (op == QLatin1String("getTickets"))
            return outcomeOf(waitOrThrow(repo.getTickets(call.value(1))), ticketsSummary);
        if (op == QLatin1String("getTicketDetails")) {
            // The summary is the ticket id and its reply count, e.g. '7001 replies=2' for the
            // ticket details row.
            return outcomeOf(waitOrThrow(repo.getTicketDetails(call.value(1), call.value(2).toLongLong())),
                             [](const TicketDetails &d) -> QString {
                                 return QStringLiteral("%1 replies=%2").arg(d.ticket.id).arg(d.replies.size());
                             });
        }
        if (op == QLatin1String("replyTicket")) {
            return outcomeOf(waitOrThrow(repo.replyTicket(call.value(1), call.value(2).toLongLong(), call.value(3))),
                             [](const std::monostate &) { return QStringLiteral("data"); });
        }
        if (op == QLatin1String("createTicket")) {
            // The department argument is parsed with toInt, and the summary is the id of the new
            // ticket, e.g. '7101'.
            return outcomeOf(waitOrThrow(repo.createTicket(call.value(1), call.value(2).toInt(), call.value(3))),
                             [](qint64 id) { return QString::number(id); });
        }
        if (op == QLatin1String("getDepartments")) {
            // Each department becomes 'id:name', joined by commas in the order the service
            // returned.
            return outcomeOf(waitOrThrow(repo.getDepartments()), [](const QList<Department> &list) -> QString {
                QStringList names;
                for (const Department &d : list)
                    names << QString::number(d.id) + QLatin1Char(':') + d.name;
                return names.join(QLatin1Char(','));
            });
        }
        qFatal("unknown operation");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Forces the connectivity check to report online so requests reach the local fake;
        // cleanupTestCase clears the override with nullopt.
        ConnectionChecker::setOfflineOverride(false);
        // Built once for all rows; only the fake's state and the TempDb token are reset per row.
        m_repository = std::make_unique<TicketRepository>(
            std::make_shared<TicketApiService>(std::make_shared<NetworkHelper>(m_tempDb)));
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    void init()
    {
        // Clearing the log here is what lets operations expect exactly one logged request per row.
        m_service->reset();
        m_service->useAsApi();
        m_tempDb->apiKey = QStringLiteral("test-token");
    }

    void operations_data()
    {
        QTest::addColumn<QStringList>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("outcome");

        // Turns C string literals into a QStringList, decoding each as UTF-8 so the non-ASCII
        // arguments arrive intact.
        const auto call = [](std::initializer_list<const char *> parts) {
            QStringList list;
            for (const char *part : parts)
                list << QString::fromUtf8(part);
            return list;
        };
        QTest::newRow("tickets") << call({"getTickets", "ticket"}) << "GET" << "/api/ticket/list" << "<none>"
                                 << "7002,7001";
        QTest::newRow("reports") << call({"getTickets", "report"}) << "GET" << "/api/report/list" << "<none>"
                                 << "9102,9101";
        // The kind argument must be escaped as a single path segment: '/', '?', '=' and '#' appear
        // percent-encoded in the logged path and the query stays empty, so the fake answers not
        // found instead of reaching the create route.
        QTest::newRow("kind is one segment") << call({"getTickets", "ticket/create?x=1#"}) << "GET"
                                             << "/api/ticket%2Fcreate%3Fx%3D1%23/list" << "<none>"
                                             << "error: not found";
        // '..' must not act as a parent-directory step; the logged path keeps it as an escaped
        // segment between /api/ and /list.
        QTest::newRow("dot-dot kind stays a segment") << call({"getTickets", ".."}) << "GET" << "/api/%252E%252E/list"
                                                      << "<none>" << "error: not found";
        QTest::newRow("ticket details") << call({"getTicketDetails", "ticket", "7001"}) << "GET" << "/api/ticket/7001"
                                        << "<none>" << "7001 replies=2";
        QTest::newRow("report details") << call({"getTicketDetails", "report", "9101"}) << "GET" << "/api/report/9101"
                                        << "<none>" << "9101 replies=0";
        QTest::newRow("unknown ticket") << call({"getTicketDetails", "ticket", "1"}) << "GET" << "/api/ticket/1"
                                        << "<none>" << QString::fromUtf8("error: تیکت پیدا نشد");
        // Reply text is sent as one form field named content; in the form column, fields are
        // joined with '|' in the order they must appear.
        QTest::newRow("reply") << call({"replyTicket", "ticket", "7002", "هنوز پخش نمی‌شود"}) << "POST"
                               << "/api/ticket/7002/reply" << QString::fromUtf8("content=هنوز پخش نمی‌شود") << "-";
        QTest::newRow("reply to a report") << call({"replyTicket", "report", "9102", "ممنون"}) << "POST"
                                           << "/api/report/9102/reply" << QString::fromUtf8("content=ممنون") << "-";
        // The title keeps its leading and trailing spaces in the expected form, so nothing on the
        // way out may trim it.
        QTest::newRow("create") << call({"createTicket", " ورود با گوگل ", "3", "دکمه کار نمی‌کند"}) << "POST"
                                << "/api/ticket/create"
                                << QString::fromUtf8("title= ورود با گوگل |department=3|content=دکمه کار نمی‌کند")
                                << "7101";
        // A department id the fake rejects still sends the full form; the outcome carries the
        // service's error message text.
        QTest::newRow("create refused") << call({"createTicket", "عنوان", "99", "متن"}) << "POST" << "/api/ticket/create"
                                        << QString::fromUtf8("title=عنوان|department=99|content=متن")
                                        << QString::fromUtf8("error: دسته‌ی تیکت نامعتبر است");
        QTest::newRow("categories") << call({"getDepartments"}) << "GET" << "/api/ticket/departments" << "<none>"
                                    << QString::fromUtf8("1:مشکل پخش,2:زیرنویس,3:مالی و اشتراک");
    }

    void operations()
    {
        QFETCH(QStringList, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, form);
        QFETCH(QString, outcome);

        // Compares the flattened result first, then inspects the single logged request: method,
        // path, an empty raw query, the form fields, the api-key header (the TempDb token with a
        // 'Bearer ' prefix) and the desktop platform header.
        QCOMPARE(run(call), outcome);
        const QJsonArray log = m_service->requests();
        QCOMPARE(log.size(), 1);
        const QJsonObject request = log.at(0).toObject();
        QCOMPARE(request.value(QStringLiteral("method")).toString(), method);
        QCOMPARE(request.value(QStringLiteral("path")).toString(), path);
        QCOMPARE(request.value(QStringLiteral("raw_query")).toString(), QString());
        QCOMPARE(FakeService::formOf(request), form);
        const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
        QCOMPARE(headers.value(QStringLiteral("zelmora-api-key")).toString(), QStringLiteral("Bearer test-token"));
        QCOMPARE(headers.value(QStringLiteral("zelmora-desktop")).toString(), QStringLiteral("macOS"));
    }

    // Each row feeds a JSON document to the id parser, and -1 stands for an empty optional.
    // Accepted: bare numbers and numeric strings (blanks trimmed), reals cut toward zero (42.9
    // gives 42), values past 32-bit range such as 8000000000, and objects keyed ID, id or
    // ticket_id, where ID is tried before id and a null ID falls through to id. Booleans, lists,
    // non-numeric text, null and objects without these keys give nothing.
    void createdTicketId_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<qint64>("id"); // -1: none
        QTest::newRow("integer") << QByteArray("42") << qint64(42);
        QTest::newRow("real") << QByteArray("42.0") << qint64(42);
        QTest::newRow("real with fraction") << QByteArray("42.9") << qint64(42);
        QTest::newRow("text") << QByteArray("\"42\"") << qint64(42);
        QTest::newRow("text with blanks") << QByteArray("\" 42 \"") << qint64(42);
        QTest::newRow("beyond int") << QByteArray("8000000000") << qint64(8000000000);
        QTest::newRow("ID as text") << QByteArray("{\"ID\": \"42\"}") << qint64(42);
        QTest::newRow("id number") << QByteArray("{\"id\": 42}") << qint64(42);
        QTest::newRow("ticket_id real") << QByteArray("{\"ticket_id\": 42.9}") << qint64(42);
        QTest::newRow("null ID falls to id") << QByteArray("{\"ID\": null, \"id\": 7}") << qint64(7);
        QTest::newRow("ID before id") << QByteArray("{\"ID\": 5, \"id\": 7}") << qint64(5);
        QTest::newRow("ID boolean") << QByteArray("{\"ID\": true}") << qint64(-1);
        QTest::newRow("ID not a number") << QByteArray("{\"ID\": \"abc\"}") << qint64(-1);
        QTest::newRow("text not a number") << QByteArray("\"abc\"") << qint64(-1);
        QTest::newRow("list") << QByteArray("[42]") << qint64(-1);
        QTest::newRow("boolean") << QByteArray("true") << qint64(-1);
        QTest::newRow("object without keys") << QByteArray("{\"ticket\": 42}") << qint64(-1);
        QTest::newRow("null") << QByteArray("null") << qint64(-1);
    }

    void createdTicketId()
    {
        QFETCH(QByteArray, result);
        QFETCH(qint64, id);
        // Parses the bytes with nlohmann::json and calls the static parser with no repository or
        // network; value_or(-1) maps an empty result onto the table's marker.
        const auto parsed = TicketApiService::_parseCreatedTicketId(nlohmann::json::parse(result.toStdString()));
        QCOMPARE(parsed.value_or(-1), id);
    }
};

QTEST_GUILESS_MAIN(TestTicketApiService)
#include "tst_ticket_api_service.moc"
