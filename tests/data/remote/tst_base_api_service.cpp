/*
 * Drives BaseApiService against a local FakeService to pin down how each HTTP outcome becomes an
 * ApiResponse with a status, a message and an optional result. Most slots arm the service with
 * failNext for one named operation (startup, echo_get, echo_post and so on) and a spec for the
 * answer: status, body, JSON, content type, a drop, a delay or a stream. They then wait on the
 * coroutine with waitOrThrow and inspect the service's request log. init resets the service and
 * the shared TempDb's API key before every slot and row. initTestCase forces the connectivity gate
 * online, so only offlineGateSendsNothing sees it closed. The last slots call the static helpers
 * messageFromData, errorMessage and parseResponse directly, with no network.
 */
#include "data/remote/api_service/base_api_service.h"
#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/json_reader.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// JSON written with single quotes, which keeps the test tables readable.
QByteArray quoted(const char *json) { return QByteArray(json).replace('\'', '"'); }
// QJsonDocument::object() gives an empty object when the text is not a JSON object, so a malformed
// spec yields an empty failure spec.
QJsonObject specOf(const char *json) { return QJsonDocument::fromJson(quoted(json)).object(); }

// An answer whose body is this JSON text, sent as it is (the control channel could not carry it as
// JSON: its own reader stops at a thousand levels).
QJsonObject jsonText(int status, const QString &text)
{
    // The content_type makes the client treat the raw text as JSON even though the control channel
    // carries it as a string.
    return {{QStringLiteral("status"), status}, {QStringLiteral("body"), text},
            {QStringLiteral("content_type"), QStringLiteral("application/json")}};
}

// {"message":{"message":…"x"…}} with `depth` objects.
QString nestedMessages(int depth)
{
    // For a depth of 2 this gives {"message":{"message":"x"}}.
    return QStringLiteral("{\"message\":").repeated(depth) + QStringLiteral("\"x\"") + QStringLiteral("}").repeated(depth);
}

// {"status":true,"result":[[…[1]…]]} nested `depth` levels deep in all.
QString nestedResult(int depth)
{
    // The outer object counts as one level, so depth must be at least 1. A depth of 3 gives
    // {"status":true,"result":[[1]]}: the object plus two arrays.
    return QStringLiteral("{\"status\":true,\"result\":") + QStringLiteral("[").repeated(depth - 1) + QStringLiteral("1")
        + QStringLiteral("]").repeated(depth - 1) + QStringLiteral("}");
}

// An answer of `bytes` blanks, with or without a Content-Length.
QJsonObject streamed(qint64 bytes, bool length)
{
    return {{QStringLiteral("stream"), QJsonObject{{QStringLiteral("bytes"), bytes}, {QStringLiteral("length"), length}}}};
}

// Selects which write method aWriteGoesOutOnceWhenTheConnectionDrops calls; QTest rows carry it as
// an int.
enum WriteCall { PostForm, PostFile, PostEmpty, Put, DeleteJson, DeleteEmpty };

} // namespace

class TestBaseApiService : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    // Created in initTestCase, so a service that cannot start fails the QVERIFY there.
    std::unique_ptr<FakeService> m_service;
    // Shared with m_helper; init clears its apiKey so a key set by one slot never reaches the
    // next.
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    // Each api() call wraps this one helper. timeout() builds its own helper with a 300 ms limit
    // instead.
    std::shared_ptr<NetworkHelper> m_helper = std::make_shared<NetworkHelper>(m_tempDb);

    BaseApiService api() const { return BaseApiService(m_helper); }

    // Returns the single logged request. If the count is not one, it warns but still returns the
    // first, and it returns an empty object when nothing was logged, so the caller fails at its
    // later field check rather than here.
    QJsonObject onlyRequest()
    {
        const QJsonArray log = m_service->requests();
        if (log.size() != 1)
            qWarning("expected one request, got %lld", qlonglong(log.size()));
        return log.isEmpty() ? QJsonObject() : log.first().toObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // The machine's own connectivity must not decide these tests; the gate has its own test.
        ConnectionChecker::setOfflineOverride(false);
    }

    // Runs before each slot and each data row, so failNext settings and the request log never
    // carry over.
    void init()
    {
        m_service->reset();
        m_service->useAsApi();
        m_tempDb->apiKey.clear();
    }

    // Hands the gate back to real connectivity detection once all slots are done.
    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    // With the gate forced offline, GET and POST both return status false with the same offline
    // text and nothing reaches the service. The override is lifted before the checks, so a failing
    // QVERIFY cannot leave it set for later slots.
    void offlineGateSendsNothing()
    {
        ConnectionChecker::setOfflineOverride(true);
        const auto response = waitOrThrow(api().get(QStringLiteral("/startup"), asJson));
        const auto posted = waitOrThrow(api().post(QStringLiteral("/test/echo"), asJson, FormData{}));
        ConnectionChecker::setOfflineOverride(false);
        QVERIFY(!response.status);
        QCOMPARE(response.message, QString::fromUtf8("لطفا اتصال اینترنت خود را بررسی نمائید"));
        QCOMPARE(posted.message, response.message);
        QCOMPARE(m_service->requests().size(), 0);
    }

    void failureRows_data()
    {
        QTest::addColumn<QJsonObject>("failure");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QString>("message"); // empty: the HTTP client's own description is expected
        const QString invalid = QString::fromUtf8("پاسخ سرور نامعتبر است");
        // A 4xx with a JSON message shows that message, with its blanks and newline trimmed.
        QTest::newRow("4xx message trimmed")
            << specOf("{'status': 422, 'json': {'status': false, 'message': '  نام کاربری تکراری است \\n'}}")
            << false << QString::fromUtf8("نام کاربری تکراری است");
        // A numeric message is shown as its text.
        QTest::newRow("5xx numeric message") << specOf("{'status': 500, 'json': {'message': 42}}") << false
                                            << QStringLiteral("42");
        // Only the service's own JSON messages are shown; any other failure gets a general text.
        const QString serverError = BaseApiService::serverErrorText();
        QTest::newRow("4xx text body") << specOf("{'status': 404, 'body': '  gone away  '}") << false << serverError;
        QTest::newRow("5xx empty message") << specOf("{'status': 500, 'json': {'message': ''}}") << false
                                           << serverError;
        QTest::newRow("5xx empty body") << specOf("{'status': 503, 'body': ''}") << false << serverError;
        // A 2xx whose body is not a JSON object, is broken JSON or is empty, or whose status or
        // message has the wrong type, gets the invalid-response text.
        QTest::newRow("2xx list") << specOf("{'status': 200, 'json': [1, 2]}") << false << invalid;
        QTest::newRow("2xx text") << specOf("{'status': 200, 'body': '<html>hi</html>'}") << false << invalid;
        QTest::newRow("2xx JSON type with broken JSON")
            << specOf("{'status': 200, 'body': '{\\'status\\': tr', 'content_type': 'application/json'}") << false
            << invalid;
        QTest::newRow("2xx empty JSON body")
            << specOf("{'status': 200, 'body': '', 'content_type': 'application/json'}") << false << invalid;
        QTest::newRow("status not boolean") << specOf("{'status': 200, 'json': {'status': 'true'}}") << false
                                            << invalid;
        QTest::newRow("message not text") << specOf("{'status': 200, 'json': {'status': true, 'message': 5}}")
                                          << false << invalid;
        // A well-formed envelope with status false passes its own message through.
        QTest::newRow("status false") << specOf("{'status': 200, 'json': {'status': false, 'message': 'دسترسی ندارید'}}")
                                      << false << QString::fromUtf8("دسترسی ندارید");
        // "\x01empty" is a marker that the slot reads as "the message must be an empty QString".
        // It is kept apart from the empty column value, which the column comment gives another
        // meaning.
        QTest::newRow("status false without message") << specOf("{'status': 200, 'json': {'status': false}}")
                                                      << false << QStringLiteral("\x01empty");
        // Null message and null result still give status true, with an empty message and no
        // result.
        QTest::newRow("nulls") << specOf("{'status': 200, 'json': {'status': true, 'message': null, 'result': null}}")
                               << true << QStringLiteral("\x01empty");
        // A +json content type counts as JSON, and 201 counts as success.
        QTest::newRow("+json type, 201")
            << specOf("{'status': 201, 'json': {'status': true, 'message': 'ok'}, 'content_type': 'application/problem+json'}")
            << true << QStringLiteral("ok");
        // A connection closed partway through the answer gets the fixed connection text.
        QTest::newRow("connection dropped mid-answer") << specOf("{'drop': true}") << false
                                                       << BaseApiService::connectionErrorText();
    }

    void failureRows()
    {
        QFETCH(QJsonObject, failure);
        QFETCH(bool, status);
        QFETCH(QString, message);
        m_service->failNext(QStringLiteral("startup"), failure);
        // Counts calls to the result reader. No row has a readable result, so it must stay 0 and
        // result stay empty, even in the rows where status is true.
        int parserCalls = 0;
        const auto response = waitOrThrow(api().get(QStringLiteral("/startup"), [&parserCalls](const nlohmann::json &j) {
            ++parserCalls;
            return j;
        }));
        QCOMPARE(response.status, status);
        QCOMPARE(parserCalls, 0);
        QVERIFY(!response.result);
        if (message == QStringLiteral("\x01empty")) {
            QCOMPARE(response.message, QString());
        } else if (message.isEmpty()) {
            // The client's description: not empty and none of the fixed texts.
            QVERIFY(!response.message.isEmpty());
            QVERIFY(response.message != BaseApiService::connectionErrorText());
            QVERIFY(response.message != BaseApiService::serverErrorText());
        } else {
            QCOMPARE(response.message, message);
        }
    }

    void hostileAnswersFailCleanly_data()
    {
        QTest::addColumn<QJsonObject>("failure");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QString>("message");
        // The client's reasons are logged; the user reads a general text.
        const QString tooDeep = BaseApiService::connectionErrorText();
        const QString tooLarge = BaseApiService::connectionErrorText();
        const qint64 limit = HttpClient::kMaxBodySize;
        QTest::newRow("error message nested 20,000 deep") << jsonText(422, nestedMessages(20000)) << false << tooDeep;
        QTest::newRow("result nested 20,000 deep") << jsonText(200, nestedResult(20000)) << false << tooDeep;
        // 64 levels are read and 65 are refused, counting the outer object as one level (see
        // nestedResult).
        QTest::newRow("65 levels") << jsonText(200, nestedResult(65)) << false << tooDeep;
        QTest::newRow("64 levels are read") << jsonText(200, nestedResult(64)) << true << QString();
        // The message string holds a quote and then 100 unclosed "[{" pairs. If the 200 brackets
        // were counted as nesting, the body would be refused, yet the message comes back whole.
        QTest::newRow("brackets inside a text do not count")
            << jsonText(200, QStringLiteral("{\"status\":true,\"message\":\"\\\"") + QStringLiteral("[{").repeated(100)
                                 + QStringLiteral("\"}"))
            << true << QStringLiteral("\"") + QStringLiteral("[{").repeated(100);
        // A declared length of limit + 1 fails. Four times the limit with no length fails while
        // streaming. Exactly the limit is read in full and then fails as a non-envelope.
        QTest::newRow("declared length above the limit") << streamed(limit + 1, true) << false << tooLarge;
        QTest::newRow("four times the limit without a length") << streamed(4 * limit, false) << false << tooLarge;
        // Read in full, and then it is no envelope.
        QTest::newRow("at the limit") << streamed(limit, true) << false << BaseApiService::invalidResponseText();
    }

    void hostileAnswersFailCleanly()
    {
        QFETCH(QJsonObject, failure);
        QFETCH(bool, status);
        QFETCH(QString, message);
        m_service->failNext(QStringLiteral("startup"), failure);
        const auto response = waitOrThrow(api().get(QStringLiteral("/startup"), asJson));
        QCOMPARE(response.status, status);
        QCOMPARE(response.message, message);
        // Rows without a stream give 0 here, which skips the size check below.
        const qint64 sent = failure.value(QStringLiteral("stream")).toObject().value(QStringLiteral("bytes")).toInteger();
        if (sent > HttpClient::kMaxBodySize) {
            // The client stopped reading once past the limit, not at the end of the answer.
            qint64 streamedBytes = -1;
            // QTRY_VERIFY keeps polling, because the service may log the streamed count after the
            // response arrives. toInteger(-1) keeps the loop going until the field exists.
            QTRY_VERIFY((streamedBytes = onlyRequest().value(QStringLiteral("streamed")).toInteger(-1)) >= 0);
            // Staying under twice the limit shows that the client aborted early instead of
            // draining four times the limit.
            QVERIFY2(streamedBytes < 2 * HttpClient::kMaxBodySize, qPrintable(QString::number(streamedBytes)));
        }
    }

    // What the user reads is the service's own JSON message or one of the Persian general texts:
    // never a page, a library's text or the client's description.
    void rawTextNeverReachesTheUser_data()
    {
        QTest::addColumn<QJsonObject>("failure");
        QTest::addColumn<QString>("message");
        const QString server = BaseApiService::serverErrorText();
        const QString invalid = BaseApiService::invalidResponseText();
        const QString connection = BaseApiService::connectionErrorText();
        // A status of 400 or above with a page, proxy text or JSON lacking a message maps to the
        // server text. A 2xx page, even one typed as JSON, maps to the invalid-response text.
        QTest::newRow("500 HTML page")
            << specOf("{'status': 500, 'body': '<html><body><h1>500</h1></body></html>', 'content_type': 'text/html'}")
            << server;
        QTest::newRow("502 proxy text") << specOf("{'status': 502, 'body': 'Bad Gateway'}") << server;
        QTest::newRow("captive portal sign-in page")
            << specOf("{'status': 200, 'body': '<html><form>Sign in to the Wi-Fi</form></html>', 'content_type': 'text/html'}")
            << invalid;
        QTest::newRow("portal page sent as JSON type")
            << specOf("{'status': 200, 'body': '<html>portal</html>', 'content_type': 'application/json'}") << invalid;
        QTest::newRow("403 portal page") << specOf("{'status': 403, 'body': '<html>portal</html>', 'content_type': 'text/html'}")
                                         << server;
        QTest::newRow("connection closed") << specOf("{'drop': true}") << connection;
        QTest::newRow("500 JSON without message") << specOf("{'status': 500, 'json': {'error': 'Traceback ...'}}")
                                                  << server;
        // A JSON message from the service is shown even on a 500.
        QTest::newRow("service message kept") << specOf("{'status': 500, 'json': {'message': 'سرور در حال به روز رسانی است'}}")
                                              << QString::fromUtf8("سرور در حال به روز رسانی است");
    }

    void rawTextNeverReachesTheUser()
    {
        QFETCH(QJsonObject, failure);
        QFETCH(QString, message);
        m_service->failNext(QStringLiteral("startup"), failure);
        const auto response = waitOrThrow(api().get(QStringLiteral("/startup"), asJson));
        QVERIFY(!response.status);
        QCOMPARE(response.message, message);
    }

    // A result the reader cannot take ("result": expected array, got object) is logged, not shown.
    void readerErrorsAreNotShown()
    {
        m_service->failNext(QStringLiteral("startup"), specOf("{'status': 200, 'json': {'status': true, 'result': {'a': 1}}}"));
        // The thrown text describes the mismatch, but the user sees only the general invalid text.
        const auto response = waitOrThrow(api().get(QStringLiteral("/startup"), [](const nlohmann::json &j) {
            if (!j.is_array())
                throw std::runtime_error("\"result\": expected array, got object");
            return j;
        }));
        QVERIFY(!response.status);
        QCOMPARE(response.message, BaseApiService::invalidResponseText());
    }

    void readerFailureBecomesMessage()
    {
        // No failNext is armed, so /startup answers normally; the thrown Persian text still
        // becomes the invalid-response text.
        const auto response = waitOrThrow(api().get(QStringLiteral("/startup"), [](const nlohmann::json &) -> int {
            throw std::runtime_error("رکورد نامعتبر");
        }));
        QVERIFY(!response.status);
        QCOMPARE(response.message, BaseApiService::invalidResponseText());

        // The same answer read by a reader that takes support_link succeeds and returns its value.
        const auto read = waitOrThrow(api().get(QStringLiteral("/startup"), [](const nlohmann::json &j) {
            return QString::fromStdString(j.at("support_link").get<std::string>());
        }));
        QVERIFY(read.status);
        QVERIFY(read.result && read.result->startsWith(QStringLiteral("https://")));
    }

    void timeout()
    {
        m_service->failNext(QStringLiteral("startup"), specOf("{'delay': 3, 'status': 200, 'json': {'status': true}}"));
        // This helper's 300 ms limit is far below the 3-second delay armed above, so the call must
        // end early.
        const BaseApiService quick(std::make_shared<NetworkHelper>(m_tempDb, std::chrono::milliseconds(300)));
        // The service would answer status true after its delay: a false status means the wait ended.
        const auto response = waitOrThrow(quick.get(QStringLiteral("/startup"), asJson));
        QVERIFY(!response.status);
        QVERIFY(!response.message.isEmpty());
    }

    void cancelToken()
    {
        m_service->failNext(QStringLiteral("echo_get"), specOf("{'delay': 3, 'status': 200, 'json': {'status': true}}"));
        auto token = CancelToken::create();
        const BaseApiService service = api();
        auto getting = service.get(QStringLiteral("/test/echo"), asJson, {}, token);
        // Cancelled once the request is with the service. At least once: Qt sends a GET again when a
        // pooled connection it picked was closed by the other side, and between two looks both may land.
        QTRY_VERIFY_WITH_TIMEOUT(m_service->requests().size() >= 1, 10000);
        token->cancel();
        const auto response = waitOrThrow(std::move(getting));
        QVERIFY(!response.status);
        QVERIFY(!response.message.isEmpty());

        // A token cancelled beforehand sends nothing.
        m_service->clearRequests();
        // The token stays cancelled, so a second call with it fails before anything is sent.
        const auto again = waitOrThrow(api().get(QStringLiteral("/test/echo"), asJson, {}, token));
        QVERIFY(!again.status);
        QCOMPARE(m_service->requests().size(), 0);
    }

    void queryValuesArePercentEncoded()
    {
        // The value mixes query-significant characters (+, space, &, =, /, ?, #, %) with a
        // non-ASCII letter, and it must arrive at the service decoded to the same text.
        const QString value = QString::fromUtf8("a+b c&d=é/?#%");
        const auto response = waitOrThrow(api().get(QStringLiteral("/test/echo"), asJson,
                                             {{QStringLiteral("q"), value}, {QStringLiteral("page"), QStringLiteral("2")}}));
        QVERIFY2(response.status, qPrintable(response.message));
        const QJsonObject query = onlyRequest().value(QStringLiteral("query")).toObject();
        // The service logs each query key as a list of values, hence the first().
        QCOMPARE(query.value(QStringLiteral("q")).toArray().first().toString(), value);
        QCOMPARE(query.value(QStringLiteral("page")).toArray().first().toString(), QStringLiteral("2"));
    }

    void putAndDeleteMethodParameters_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // PUT adds _method=put to the query and DELETE adds method=delete, with or without a body.
        // A path that already holds ?x=1 still gets the parameter.
        QTest::newRow("PUT") << QByteArray("PUT") << QStringLiteral("/test/echo") << true << QStringLiteral("_method")
                             << QStringLiteral("put");
        QTest::newRow("DELETE with body") << QByteArray("DELETE") << QStringLiteral("/test/echo") << true
                                          << QStringLiteral("method") << QStringLiteral("delete");
        QTest::newRow("DELETE without body") << QByteArray("DELETE") << QStringLiteral("/test/echo") << false
                                             << QStringLiteral("method") << QStringLiteral("delete");
        QTest::newRow("PUT on a path with a query") << QByteArray("PUT") << QStringLiteral("/test/echo?x=1") << true
                                                    << QStringLiteral("_method") << QStringLiteral("put");
    }

    void putAndDeleteMethodParameters()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, withBody);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The body holds its own _method of delete, so the checks below show that the query value
        // comes from the verb and not from the body.
        const nlohmann::json body = {{"_method", "delete"}, {"ids", {1, 2}}, {"name", "فیلم"}};
        const auto response = method == "PUT"
            ? waitOrThrow(api().put(path, asJson, body))
            : waitOrThrow(api().del(path, asJson, withBody ? std::optional<nlohmann::json>(body) : std::nullopt));
        QVERIFY2(response.status, qPrintable(response.message));
        const QJsonObject request = onlyRequest();
        QCOMPARE(request.value(QStringLiteral("method")).toString(), QString::fromLatin1(method));
        const QJsonObject query = request.value(QStringLiteral("query")).toObject();
        QCOMPARE(query.value(key).toArray().first().toString(), value);
        // Exactly one of the two keys is in the query: the body's _method entry is not copied into
        // it.
        QCOMPARE(query.contains(QStringLiteral("method")) + query.contains(QStringLiteral("_method")), 1);
        const QJsonValue sent = request.value(QStringLiteral("body"));
        if (withBody) {
            const QJsonObject json = sent.toObject().value(QStringLiteral("json")).toObject();
            QCOMPARE(json.value(QStringLiteral("name")).toString(), QString::fromUtf8("فیلم"));
            QCOMPARE(json.value(QStringLiteral("ids")).toArray().size(), 2);
        } else {
            QVERIFY(sent.isNull());
        }
    }

    void multipartForm()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("avatar.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(70000, 'x'));
        file.close();
        // The monostate value is sent as an empty field rather than dropped, which is why four
        // fields arrive in the given order. The file part takes its filename from the path and its
        // content type from the FilePart, and all 70000 bytes arrive.
        const FormData form{{QStringLiteral("content"), QString::fromUtf8("متن گزارش")},
                            {QStringLiteral("discount_code"), std::monostate{}},
                            {QStringLiteral("avatar"), FilePart{path, {}, QStringLiteral("image/png")}},
                            {QStringLiteral("plan_id"), QStringLiteral("7")}};
        const auto response = waitOrThrow(api().post(QStringLiteral("/test/echo"), asJson, form));
        QVERIFY2(response.status, qPrintable(response.message));
        const QJsonArray fields =
            onlyRequest().value(QStringLiteral("body")).toObject().value(QStringLiteral("form")).toArray();
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("content"));
        QCOMPARE(fields[0].toObject().value(QStringLiteral("value")).toString(), QString::fromUtf8("متن گزارش"));
        QCOMPARE(fields[1].toObject().value(QStringLiteral("value")).toString(), QString());
        QCOMPARE(fields[2].toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("avatar.png"));
        QCOMPARE(fields[2].toObject().value(QStringLiteral("content_type")).toString(), QStringLiteral("image/png"));
        QCOMPARE(fields[2].toObject().value(QStringLiteral("size")).toInt(), 70000);
        QCOMPARE(fields[3].toObject().value(QStringLiteral("value")).toString(), QStringLiteral("7"));

        // A missing file fails the call, it does not throw.
        const auto missing = waitOrThrow(api().post(QStringLiteral("/test/echo"), asJson,
                                             FormData{{QStringLiteral("f"), FilePart{dir.filePath(QStringLiteral("none")), {}, {}}}}));
        QVERIFY(!missing.status);
        QVERIFY(!missing.message.isEmpty());
    }

    void postWithoutData()
    {
        // A POST with no FormData sends no body at all, which the service logs as null.
        const auto response = waitOrThrow(api().post(QStringLiteral("/test/echo"), asJson));
        QVERIFY2(response.status, qPrintable(response.message));
        QVERIFY(onlyRequest().value(QStringLiteral("body")).isNull());
    }

    void aWriteGoesOutOnceWhenTheConnectionDrops_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("call");
        QTest::newRow("POST form") << QStringLiteral("echo_post") << int(PostForm);
        QTest::newRow("POST file") << QStringLiteral("echo_post") << int(PostFile);
        QTest::newRow("POST without data") << QStringLiteral("echo_post") << int(PostEmpty);
        QTest::newRow("PUT") << QStringLiteral("echo_put") << int(Put);
        QTest::newRow("DELETE with body") << QStringLiteral("echo_delete") << int(DeleteJson);
        QTest::newRow("DELETE without body") << QStringLiteral("echo_delete") << int(DeleteEmpty);
    }

    // A request that the connection drops before any answer is the call's failure: it is never sent
    // again behind the caller's back (a comment, a ticket or a payment would be made twice).
    void aWriteGoesOutOnceWhenTheConnectionDrops()
    {
        QFETCH(QString, operation);
        QFETCH(int, call);
        // The same drop makes Qt send a GET again by itself: the fixture provokes the re-send.
        m_service->failNext(QStringLiteral("echo_get"), specOf("{'drop_before_answer': true, 'times': -1}"));
        const auto read = waitOrThrow(api().get(QStringLiteral("/test/echo"), asJson));
        QVERIFY(!read.status);
        // More than one logged GET shows that the fixture does provoke Qt's own resend, which
        // makes the single logged write below meaningful.
        QVERIFY2(m_service->requests().size() > 1, "a dropped GET was not sent again");
        m_service->reset();
        m_service->useAsApi();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("avatar.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(70000, 'x'));
        file.close();
        // The same drop spec, now armed on the write operation under test.
        m_service->failNext(operation, specOf("{'drop_before_answer': true, 'times': -1}"));
        const nlohmann::json body = {{"_method", "delete"}, {"ids", {1, 2}}};
        const QString echo = QStringLiteral("/test/echo");
        ApiResponse<nlohmann::json> response;
        switch (WriteCall(call)) {
        case PostForm:
            response = waitOrThrow(api().post(echo, asJson, FormData{{QStringLiteral("content"), QStringLiteral("x")}}));
            break;
        case PostFile:
            response = waitOrThrow(api().post(echo, asJson, FormData{{QStringLiteral("avatar"), FilePart{path, {}, {}}}}));
            break;
        case PostEmpty:
            response = waitOrThrow(api().post(echo, asJson));
            break;
        case Put:
            response = waitOrThrow(api().put(echo, asJson, body));
            break;
        case DeleteJson:
            response = waitOrThrow(api().del(echo, asJson, body));
            break;
        case DeleteEmpty:
            response = waitOrThrow(api().del(echo, asJson));
            break;
        }
        QVERIFY(!response.status);
        // The dropped connection is told in the general Persian text; the client's words go to the log.
        QCOMPARE(response.message, BaseApiService::connectionErrorText());
        // Exactly one logged request: the write was not repeated after the drop.
        QCOMPARE(m_service->requests().size(), 1);

        // Once the service answers again, the next call goes through as usual.
        m_service->reset();
        m_service->useAsApi();
        const auto again = waitOrThrow(api().put(echo, asJson, body));
        QVERIFY2(again.status, qPrintable(again.message));
    }

    void messageFromData_data()
    {
        QTest::addColumn<int>("kind"); // 0 none, 1 text, 2 JSON
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no body") << 0 << QString() << QString() << false << QString();
        QTest::newRow("text never passed on") << 1 << QStringLiteral("  down \n") << QString() << false << QString();
        QTest::newRow("a page never passed on") << 1 << QStringLiteral("<html><body><h1>500</h1></body></html>")
                                                << QString() << false << QString();
        QTest::newRow("blank text") << 1 << QStringLiteral(" \t\n") << QString() << false << QString();
        // A non-blank message is trimmed, but a blank one comes back untouched. Numbers, reals and
        // booleans become their text. Null, an absent key, a non-object or any text body give no
        // message.
        QTest::newRow("message trimmed") << 2 << QString() << QStringLiteral("{'message': ' x '}") << true
                                         << QStringLiteral("x");
        QTest::newRow("blank message untrimmed") << 2 << QString() << QStringLiteral("{'message': '  '}") << true
                                                 << QStringLiteral("  ");
        QTest::newRow("number") << 2 << QString() << QStringLiteral("{'message': 404}") << true << QStringLiteral("404");
        QTest::newRow("real") << 2 << QString() << QStringLiteral("{'message': 1.5}") << true << QStringLiteral("1.5");
        QTest::newRow("boolean") << 2 << QString() << QStringLiteral("{'message': false}") << true
                                 << QStringLiteral("false");
        QTest::newRow("null") << 2 << QString() << QStringLiteral("{'message': null}") << false << QString();
        QTest::newRow("absent") << 2 << QString() << QStringLiteral("{'error': 'x'}") << false << QString();
        QTest::newRow("list") << 2 << QString() << QStringLiteral("['message']") << false << QString();
    }

    void messageFromData()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, json);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        // Single-quoted JSON rows go through quoted() before nlohmann parses them.
        const ResponseBody body = kind == 0 ? ResponseBody::none()
            : kind == 1                     ? ResponseBody::fromText(text)
                                            : ResponseBody::fromJson(nlohmann::json::parse(quoted(json.toUtf8().constData()).toStdString()));
        const std::optional<QString> message = BaseApiService::messageFromData(body);
        QCOMPARE(message.has_value(), present);
        if (present)
            QCOMPARE(*message, expected);
    }

    void errorMessage()
    {
        // An HttpError's own text is not shown. A JSON message in its response wins. An empty
        // message gives the server text. No response gives the connection text, and any other
        // exception also gives the connection text.
        const HttpResponse withMessage{500, ResponseBody::fromJson({{"message", "از سرور"}})};
        const HttpResponse withoutMessage{500, ResponseBody::fromJson({{"message", ""}})};
        QCOMPARE(BaseApiService::errorMessage(HttpError{QStringLiteral("own"), withMessage}), QString::fromUtf8("از سرور"));
        QCOMPARE(BaseApiService::errorMessage(HttpError{QStringLiteral(" own "), withoutMessage}),
                 BaseApiService::serverErrorText());
        QCOMPARE(BaseApiService::errorMessage(HttpError{QStringLiteral("Connection closed"), std::nullopt}),
                 BaseApiService::connectionErrorText());
        const QString offline = QString::fromUtf8("لطفا اتصال اینترنت خود را بررسی نمائید");
        // The error built with a third argument of true keeps its own offline text.
        QCOMPARE(BaseApiService::errorMessage(HttpError{offline, HttpResponse{std::nullopt, ResponseBody::fromText(offline)}, true}),
                 offline);
        // A blank own text with no response still yields a fixed Persian text, never the blanks.
        QCOMPARE(BaseApiService::errorMessage(HttpError{QStringLiteral("  "), std::nullopt}),
                 QString::fromUtf8("مشکلی در اتصال به سرور رخ داده است"));
        QCOMPARE(BaseApiService::errorMessage(std::runtime_error(" boom ")), BaseApiService::connectionErrorText());
    }

    void responseWithoutStatusCode()
    {
        auto parser = asJson;
        // A response with no status code gets a fixed server text. A 302 carrying a valid envelope
        // counts as success, and a 400 with no body gets that same server text.
        const auto response = BaseApiService::parseResponse(HttpResponse{std::nullopt, ResponseBody::none()}, parser);
        QVERIFY(!response.status);
        QCOMPARE(response.message, QString::fromUtf8("در سرور خطایی رخ داده است"));
        const auto redirect = BaseApiService::parseResponse(
            HttpResponse{302, ResponseBody::fromJson({{"status", true}, {"message", "m"}})}, parser);
        QVERIFY(redirect.status);
        const auto serverError = BaseApiService::parseResponse(HttpResponse{400, ResponseBody::none()}, parser);
        QCOMPARE(serverError.message, QString::fromUtf8("در سرور خطایی رخ داده است"));
    }
};

// Runs the slots without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestBaseApiService)
#include "tst_base_api_service.moc"
