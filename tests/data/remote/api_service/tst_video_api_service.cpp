/*
 * Drives each VideoRepository operation through the real VideoApiService and NetworkHelper against
 * a FakeService that logs every request it receives. Each test checks both ends: the request the
 * fake recorded (method, path, decoded query, form fields, headers) and the DataState handed back,
 * reduced to an Outcome. calls() is the single table of operations. The data functions of the
 * refusal, network-failure, missing-result and wrong-shape tests each walk that table, so every
 * operation is covered by every failure mode. operationOf maps a row to the fake's operation name
 * for failNext. init runs before every data row, so onlyRequest sees only the current row's
 * traffic.
 */
#include "data/local/temp_db.h"
#include "data/remote/api_service/path_segment.h"
#include "data/remote/api_service/video_api_service.h"
#include "data/remote/url_helper.h"
#include "repository/video_repository.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <functional>
#include <map>

namespace {

// What a repository call answered, reduced to comparable text.
struct Outcome
{
    // Copied from DataState::isSuccess(); the row's digest is compared separately, so a success
    // with the wrong payload still fails.
    bool success = false;
    QString message;
    QString digest; // the payload in short, "-" for none
};

// Joins post ids in list order, so posts 103 then 101 give "103,101" and the ordering is checked
// too. An empty list gives "", which successWithoutResult accepts as a list without entries, as
// distinct from "-" for no data.
QString ids(const QList<Post> &posts)
{
    QStringList out;
    for (const Post &post : posts)
        out.append(QString::number(post.id));
    return out.join(QLatin1Char(','));
}

// The digest functor runs only when the state carries data. A state without data digests to "-",
// so "no payload" and "payload that digests to empty text" stay distinguishable.
template<typename T, typename Digest>
Outcome outcomeOf(const DataState<T> &state, Digest digest)
{
    return {state.isSuccess(), state.message, state.data ? digest(*state.data) : QStringLiteral("-")};
}

Outcome postsOutcome(const DataState<QList<Post>> &state) { return outcomeOf(state, ids); }
// For calls whose DataState holds std::monostate: holding the monostate digests to "data", holding
// nothing digests to "-". Every no-data row in operations_data expects "-".
Outcome noDataOutcome(const DataState<> &state)
{
    return outcomeOf(state, [](const std::monostate &) { return QStringLiteral("data"); });
}

using Call = std::function<Outcome(VideoRepository &)>;

const QString kSearchText = QString::fromUtf8("کویر");
// The '+' and '=' inside the comment must survive form encoding; the addComment row expects them
// back literally in the comment field, not as a space or an extra field.
const QString kComment = QString::fromUtf8("عالی بود + دیدنی = ۱۰");

// One call per operation (the two progress uploads go through savePlayStatus).
const std::map<QString, Call> &calls()
{
    // Built once and shared by every test. std::map orders by key, so the _data functions that
    // iterate it produce rows alphabetically, while operations_data lists its rows in its own
    // order.
    static const std::map<QString, Call> table{
        {QStringLiteral("getHomeSections"),
         [](VideoRepository &r) {
             // Digest is the number of sections, compared to "7" in operations and to "0" when the
             // result is missing.
             return outcomeOf(waitOrThrow(r.getHomeSections()),
                              [](const HomeSectionList &list) { return QString::number(list.size()); });
         }},
        {QStringLiteral("getPostWithTaxonomy"),
         [](VideoRepository &r) {
             // "genres" and 3 become the path /api/archive/genres/3, while "date", 7 and 1 show up
             // as order_by, imdb and page in the expected query.
             return postsOutcome(waitOrThrow(r.getPostWithTaxonomy(QStringLiteral("genres"), 3, 0, QString(),
                                                                   QStringLiteral("date"), 7, 1)));
         }},
        {QStringLiteral("getPosts"),
         [](VideoRepository &r) {
             return postsOutcome(waitOrThrow(r.getPosts(QStringLiteral("movies"), 1, 0, QStringLiteral("imdb"),
                                                        QString(), QString(), QStringLiteral("on"), QString(),
                                                        QString(), 1)));
         }},
        {QStringLiteral("getPostsAllKinds"),
         [](VideoRepository &r) {
             // An empty type yields the path "/api/archive/" with its trailing slash, and the
             // fake's answer is an empty list, so the expected digest is "".
             return postsOutcome(waitOrThrow(r.getPosts(QString(), 0, 0, QString(), QStringLiteral("ended"),
                                                        QStringLiteral("dubbed"), QString(), QStringLiteral("on"),
                                                        QStringLiteral("on"), 2)));
         }},
        {QStringLiteral("getTop250Movies"),
         [](VideoRepository &r) { return postsOutcome(waitOrThrow(r.getTop250Movies())); }},
        {QStringLiteral("getTop250Series"),
         [](VideoRepository &r) { return postsOutcome(waitOrThrow(r.getTop250Series())); }},
        {QStringLiteral("search"),
         [](VideoRepository &r) {
             // A fresh token that is never cancelled, so the search runs to completion.
             return postsOutcome(waitOrThrow(r.search(kSearchText, CancelToken::create(), 1)));
         }},
        {QStringLiteral("searchFiltered"),
         [](VideoRepository &r) {
             // Every filter is given a non-default value so that each one is seen in the query;
             // "a+b" checks that a plus sign arrives as a plus rather than a space.
             AdvancedSearchFilters filters;
             filters.type = QStringLiteral("movies");
             filters.genreId = 1;
             filters.imdb = 6.5;
             filters.orderBy = QStringLiteral("date");
             filters.country = 98;
             filters.language = 7;
             filters.ageRate = QStringLiteral("PG-13");
             filters.actor = QStringLiteral("a+b");
             filters.director = QString::fromUtf8("مجیدی");
             filters.isDubbed = true;
             filters.yearFrom = 2018;
             filters.yearTo = 2022;
             return postsOutcome(waitOrThrow(r.search(QString(), {}, 1, filters)));
         }},
        {QStringLiteral("getPostDetails"),
         [](VideoRepository &r) {
             // Digest is id and type, e.g. "104 series".
             return outcomeOf(waitOrThrow(r.getPostDetails(104)), [](const PostDetails &d) -> QString {
                 return QString::number(d.id) + QLatin1Char(' ') + d.type;
             });
         }},
        {QStringLiteral("getComments"),
         [](VideoRepository &r) {
             return outcomeOf(waitOrThrow(r.getComments(101, 1)), [](const QList<Comment> &list) {
                 QStringList out;
                 for (const Comment &c : list)
                     out.append(QString::number(c.id));
                 return out.join(QLatin1Char(','));
             });
         }},
        {QStringLiteral("addComment"),
         [](VideoRepository &r) { return noDataOutcome(waitOrThrow(r.addComment(101, kComment))); }},
        {QStringLiteral("likePost"),
         [](VideoRepository &r) {
             return outcomeOf(waitOrThrow(r.likePost(101, QStringLiteral("like"))), [](const LikeInfo &info) {
                 return QStringLiteral("%1/%2").arg(info.likes).arg(info.dislikes);
             });
         }},
        {QStringLiteral("getWatchList"),
         [](VideoRepository &r) { return postsOutcome(waitOrThrow(r.getWatchList(1))); }},
        {QStringLiteral("updateWatchList"),
         [](VideoRepository &r) { return noDataOutcome(waitOrThrow(r.updateWatchList(103, QStringLiteral("add")))); }},
        {QStringLiteral("saveWatchStatus"),
         [](VideoRepository &r) {
             return noDataOutcome(waitOrThrow(r.saveWatchStatus(104, QStringLiteral("watching"), 1, 3)));
         }},
        {QStringLiteral("getRecentlyViewed"),
         [](VideoRepository &r) {
             // Each entry becomes "post id:watch percentage", e.g. "101:61.5".
             return outcomeOf(waitOrThrow(r.getRecentlyViewed(1)), [](const QList<PlayStatus> &list) {
                 QStringList out;
                 for (const PlayStatus &s : list)
                     out.append(QStringLiteral("%1:%2").arg(s.post.id).arg(s.watchPercentage));
                 return out.join(QLatin1Char(','));
             });
         }},
        {QStringLiteral("deleteRecentlyViewed"),
         [](VideoRepository &r) { return noDataOutcome(waitOrThrow(r.deleteRecentlyViewed(0))); }},
        {QStringLiteral("getListPosts"),
         [](VideoRepository &r) { return postsOutcome(waitOrThrow(r.getListPosts(12, 1))); }},
        {QStringLiteral("saveWatchStatusRemotely"),
         [](VideoRepository &r) {
             // The returned state is discarded and the outcome is always success with "-". This
             // row therefore tests only the request sent and that waitOrThrow returns. That is why
             // refusal and networkFailure expect success for it.
             waitOrThrow(r.saveWatchStatusRemotely(101, 0, 4, 61, 300));
             return Outcome{true, QString(), QStringLiteral("-")};
         }},
    };
    return table;
}

// The fake service's name of the operation a call row exercises.
QString operationOf(const QString &row)
{
    // Both rows drive the same fake operation as another name: the filtered search hits "search",
    // and the remote save hits "savePlayStatus". failNext must be armed under that name or the
    // failure would never be served.
    if (row == QStringLiteral("searchFiltered"))
        return QStringLiteral("search");
    if (row == QStringLiteral("saveWatchStatusRemotely"))
        return QStringLiteral("savePlayStatus");
    return row;
}

// "k=v&k=v" with each key and value decoded, in the order sent.
QStringList decodedQuery(const QString &raw)
{
    // An empty raw query gives an empty list, matching split("") in the data rows, rather than one
    // empty pair.
    QStringList out;
    if (raw.isEmpty())
        return out;
    // Splitting happens before decoding, so an encoded '&' or '=' inside a value cannot create
    // extra pairs. Order is kept, so comparisons also check parameter order. A pair without '='
    // becomes "key=".
    for (const QString &pair : raw.split(QLatin1Char('&'))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        out.append(QUrl::fromPercentEncoding(key.toUtf8()) + QLatin1Char('=')
                   + QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return out;
}

// Reads body.form as an array of {name, value} objects, in the order the fake logged them. A
// missing or null body yields an empty list.
QStringList formFields(const QJsonObject &request)
{
    QStringList out;
    const QJsonValue body = request.value(QStringLiteral("body"));
    for (const QJsonValue &field : body.toObject().value(QStringLiteral("form")).toArray()) {
        const QJsonObject f = field.toObject();
        out.append(f.value(QStringLiteral("name")).toString() + QLatin1Char('=')
                   + f.value(QStringLiteral("value")).toString());
    }
    return out;
}

QStringList split(const char *text)
{
    const QString all = QString::fromUtf8(text);
    // QString::split on empty text would give one empty element, so "" is mapped to an empty list
    // to match requests without query or form.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('&'));
}

} // namespace

class TestVideoApiService : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    // Shared with NetworkHelper and the repository, so setting apiKey or homeSections here is what
    // the client reads and writes.
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    std::unique_ptr<VideoRepository> m_repository;

    // The one request the fake received since the last clear.
    QJsonObject onlyRequest()
    {
        // Anything other than exactly one logged request prints the log and returns an empty
        // object. The following comparisons then fail, with the log visible.
        const QJsonArray log = m_service->requests();
        if (log.size() != 1) {
            qWarning() << "requests:" << log;
            return {};
        }
        return log.first().toObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fake must already be running, or every later row would fail on the network instead
        // of on what it checks.
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Forces the connection gate open so calls reach the network; networkFailure flips this
        // per row and cleanupTestCase clears it.
        ConnectionChecker::setOfflineOverride(false);
        // Only the remote half is exercised here; the database objects are never reached.
        m_repository = std::make_unique<VideoRepository>(
            std::make_shared<VideoApiService>(std::make_shared<NetworkHelper>(m_tempDb)), nullptr, nullptr, nullptr,
            nullptr, m_tempDb);
    }

    void init()
    {
        // Runs before every data row: the fake is put in API mode, the token is restored after
        // signedOutSendsBareBearer clears it, and the request log is emptied.
        m_service->useAsApi();
        m_tempDb->apiKey = QStringLiteral("test-token");
        m_service->clearRequests();
    }

    void cleanupTestCase()
    {
        // nullopt removes the override entirely instead of leaving it forced to false for other
        // code.
        ConnectionChecker::setOfflineOverride(std::nullopt);
        m_tempDb->apiKey.clear();
    }

    // Each operation through the real client: the request as the fake received it, field by field,
    // and the DataState that came back. Rows run in order against the fake's demo state.
    void operations_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<QString>("digest");

        // Query and form are given as "k=v&k=v" text in decoded form and split into lists, to
        // match decodedQuery and formFields.
        const auto row = [](const char *name, const char *method, const char *path, const char *query,
                            const char *form, const char *digest) {
            QTest::newRow(name) << QString::fromLatin1(method) << QString::fromUtf8(path) << split(query)
                                << split(form) << QString::fromUtf8(digest);
        };
        // Seven sections in the fake's demo state.
        row("getHomeSections", "GET", "/api/home/sections", "", "", "7");
        // The query lists every parameter the client sends, empty ones like "type=" included, in
        // the order sent.
        row("getPostWithTaxonomy", "GET", "/api/archive/genres/3", "genre=0&type=&order_by=date&imdb=7&page=1", "",
            "101,104");
        row("getPosts", "GET", "/api/archive/movies",
            "genre=1&imdb=0&order_by=imdb&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=on&page=1", "",
            "103,101");
        row("getPostsAllKinds", "GET", "/api/archive/",
            "genre=0&imdb=0&order_by=&broadcast_status=ended&dlbox_type=dubbed&mini_serial=on&free=on&is_dubbed=&page=2",
            "", "");
        row("getTop250Movies", "GET", "/api/top-250-movies", "", "", "103,101,106,102,105");
        row("getTop250Series", "GET", "/api/top-250-series", "", "", "104");
        row("search", "GET", "/api/advanced_search",
            "s=کویر&type=&genre_id=0&imdb=0&orderby=&country=0&language=0&age_rate=&network=0&actor=&director="
            "&is_dubbed=&year_from=0&year_to=0&page=1",
            "", "101");
        // The decoded query shows each filter by its wire name, e.g. orderBy as "orderby" and
        // isDubbed true as "is_dubbed=on".
        row("searchFiltered", "GET", "/api/advanced_search",
            "s=&type=movies&genre_id=1&imdb=6.5&orderby=date&country=98&language=7&age_rate=PG-13&network=0"
            "&actor=a+b&director=مجیدی&is_dubbed=on&year_from=2018&year_to=2022&page=1",
            "", "101,103");
        row("getPostDetails", "GET", "/api/post/104", "", "", "104 series");
        row("getComments", "GET", "/api/post/101/comments", "page=1", "", "9001,9002");
        row("addComment", "POST", "/api/comment/101/add", "", "comment=عالی بود + دیدنی = ۱۰&spoil_comment=0&comment_id=0",
            "-");
        row("likePost", "GET", "/api/like_dislike/post/101/like", "", "", "932/54");
        row("getWatchList", "GET", "/api/watchlist/list", "page=1", "", "101,102");
        row("updateWatchList", "POST", "/api/watchlist/103/add", "", "", "-");
        row("saveWatchStatus", "POST", "/api/post/104/save-watch-status", "",
            "watch_status=watching&season_id=1&episode_id=3", "-");
        row("getRecentlyViewed", "GET", "/api/recently_viewed", "page=1", "", "101:61.5,104:88");
        // The DELETE also carries "method=delete" in its query.
        row("deleteRecentlyViewed", "DELETE", "/api/recently_viewed/0/delete", "method=delete", "", "-");
        row("getListPosts", "GET", "/api/lists/12/posts", "page=1", "", "103,106");
        row("saveWatchStatusRemotely", "POST", "/api/save-play-status-data", "",
            "post_id=101&season_id=1&episode_id=5&current_time=61&duration=300", "-");
    }

    void operations()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QStringList, query);
        QFETCH(QStringList, form);
        QFETCH(QString, digest);

        // The row tag is the key into calls(), so tags must match table keys exactly; a tag
        // missing from the table makes std::map::at throw.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const Outcome outcome = calls().at(name)(*m_repository);
        QVERIFY2(outcome.success, qPrintable(outcome.message));
        // A success must carry no message at all, not even an empty-looking one.
        QCOMPARE(outcome.message, QString());
        QCOMPARE(outcome.digest, digest);

        const QJsonObject request = onlyRequest();
        QCOMPARE(request.value(QStringLiteral("method")).toString(), method);
        QCOMPARE(request.value(QStringLiteral("path")).toString(), path);
        // Compared after decoding, so encoding choices such as %20 versus '+' are not pinned here,
        // but parameter order and values are.
        QCOMPARE(decodedQuery(request.value(QStringLiteral("raw_query")).toString()), query);
        QCOMPARE(formFields(request), form);
        // Requests without form fields must send a null body, not an empty form.
        if (form.isEmpty())
            QVERIFY(request.value(QStringLiteral("body")).isNull());
        const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
        // The key header is "Bearer " followed by m_tempDb->apiKey as set in init.
        QCOMPARE(headers.value(QStringLiteral("zelmora-api-key")).toString(), QStringLiteral("Bearer test-token"));
        QCOMPARE(headers.value(QStringLiteral("zelmora-desktop")).toString(), QStringLiteral("macOS"));
    }

    // The server's refusal comes back as a DataError carrying its message, for every operation.
    void refusal_data()
    {
        QTest::addColumn<int>("httpStatus");
        // Two rows per operation: status false inside an HTTP 200 answer, and the same envelope
        // under HTTP 403. Both must reach the caller as the server's message.
        for (const auto &[name, call] : calls()) {
            Q_UNUSED(call);
            QTest::newRow(qPrintable(name + QStringLiteral(" status false"))) << 200;
            QTest::newRow(qPrintable(name + QStringLiteral(" http 403"))) << 403;
        }
    }

    void refusal()
    {
        QFETCH(int, httpStatus);
        // The operation name is the tag up to its first space, e.g. "getPosts http 403" gives
        // "getPosts".
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
        const QString message = QString::fromUtf8("درخواست شما پذیرفته نشد");
        // Arms the fake so that the next request for this operation gets the given HTTP status and
        // envelope.
        m_service->failNext(operationOf(name),
                            {{QStringLiteral("status"), httpStatus},
                             {QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), false},
                                                                  {QStringLiteral("message"), message},
                                                                  {QStringLiteral("result"), QJsonValue()}}}});
        const Outcome outcome = calls().at(name)(*m_repository);
        if (name == QStringLiteral("saveWatchStatusRemotely")) {
            // Reports nothing: its caller never learns of the refusal.
            QVERIFY(outcome.success);
        } else {
            QVERIFY(!outcome.success);
            QCOMPARE(outcome.message, message);
            QCOMPARE(outcome.digest, QStringLiteral("-"));
        }
        // Exactly one request reached the fake: a refusal is not retried.
        QCOMPARE(m_service->requests().size(), 1);
    }

    // No service listening, and the offline gate: a DataError with a message, never an exception.
    void networkFailure_data()
    {
        QTest::addColumn<bool>("offline");
        // Two rows per operation: nothing listening at the base URL, and the offline gate forced
        // on.
        for (const auto &[name, call] : calls()) {
            Q_UNUSED(call);
            QTest::newRow(qPrintable(name + QStringLiteral(" unreachable"))) << false;
            QTest::newRow(qPrintable(name + QStringLiteral(" offline"))) << true;
        }
    }

    void networkFailure()
    {
        QFETCH(bool, offline);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
        // Binds a free local port and closes it again, so connecting there is refused rather than
        // timing out on a random address.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close(); // nothing listens on it any more
        // Global and not restored in this function; the request log stays empty because the fake
        // is no longer the target.
        UrlHelper::baseUrl = QStringLiteral("https://127.0.0.1:%1").arg(port);
        ConnectionChecker::setOfflineOverride(offline);
        const Outcome outcome = calls().at(name)(*m_repository);
        // Reset before any assertion, because a failing QVERIFY returns early and would leave the
        // gate forced offline for later rows.
        ConnectionChecker::setOfflineOverride(false);
        if (name == QStringLiteral("saveWatchStatusRemotely")) {
            QVERIFY(outcome.success);
            return;
        }
        QVERIFY(!outcome.success);
        // The offline gate answers with one fixed text; an unreachable server only needs some
        // non-blank message.
        if (offline)
            QCOMPARE(outcome.message, QString::fromUtf8("لطفا اتصال اینترنت خود را بررسی نمائید"));
        else
            QVERIFY(!outcome.message.trimmed().isEmpty());
        // Neither case may reach the fake.
        QCOMPARE(m_service->requests().size(), 0);
    }

    // A successful answer whose "result" is absent or null. A list is a list with nothing in it: a
    // success with no entries, so its screen shows its empty state or ends its paging. The home
    // sections are such a list, and the run's home empties with it. The title's details fail with
    // the general text, so the title page shows its failure and retry instead of empty defaults.
    // The other operations succeed without data.
    void successWithoutResult_data()
    {
        QTest::addColumn<QJsonObject>("envelope");
        QTest::addColumn<QString>("kind"); // "list", "home", "record", "operation"
        const QSet<QString> operations{QStringLiteral("addComment"), QStringLiteral("likePost"),
                                       QStringLiteral("updateWatchList"), QStringLiteral("saveWatchStatus"),
                                       QStringLiteral("deleteRecentlyViewed"),
                                       QStringLiteral("saveWatchStatusRemotely")};
        for (const auto &[name, call] : calls()) {
            Q_UNUSED(call);
            // Chooses the expectation per operation. Home sections and the post details get their
            // own kinds, the no-payload operations are "operation", and everything else is a list.
            const QString kind = name == QStringLiteral("getHomeSections") ? QStringLiteral("home")
                : name == QStringLiteral("getPostDetails")                ? QStringLiteral("record")
                : operations.contains(name)                               ? QStringLiteral("operation")
                                                                          : QStringLiteral("list");
            // Two envelopes per operation: "result" absent, and "result" null alongside a null
            // message.
            QTest::newRow(qPrintable(name + QStringLiteral(" absent")))
                << QJsonObject{{QStringLiteral("status"), true}} << kind;
            QTest::newRow(qPrintable(name + QStringLiteral(" null")))
                << QJsonObject{{QStringLiteral("status"), true},
                               {QStringLiteral("message"), QString()},
                               {QStringLiteral("result"), QJsonValue()}}
                << kind;
        }
    }

    void successWithoutResult()
    {
        QFETCH(QJsonObject, envelope);
        QFETCH(QString, kind);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
        // Seeds the cached home sections with one entry, so the test can tell whether a call
        // replaced them.
        const HomeSectionList held{std::make_shared<GenresSection>()};
        m_tempDb->homeSections.set(held);
        // failNext here serves a success envelope: status 200 with status true but no usable
        // result.
        m_service->failNext(operationOf(name), {{QStringLiteral("status"), 200}, {QStringLiteral("json"), envelope}});
        const Outcome outcome = calls().at(name)(*m_repository);
        QCOMPARE(m_service->requests().size(), 1);
        // Only the details record fails, with the general error text and no data.
        if (kind == QStringLiteral("record")) {
            QVERIFY(!outcome.success);
            QCOMPARE(outcome.message, QString::fromUtf8("خطایی رخ داده است"));
            QCOMPARE(outcome.digest, QStringLiteral("-"));
        } else {
            QVERIFY2(outcome.success, qPrintable(outcome.message));
            QCOMPARE(outcome.message, QString());
        }
        // A list may come back as no data ("-") or as an empty list (""); either means no entries.
        if (kind == QStringLiteral("list")) // no data, or a list without entries
            QVERIFY2(outcome.digest == QStringLiteral("-") || outcome.digest.isEmpty(), qPrintable(outcome.digest));
        if (kind == QStringLiteral("operation"))
            QCOMPARE(outcome.digest, QStringLiteral("-"));
        if (kind == QStringLiteral("home")) {
            // Home sections succeed with an empty list, and that empty list also replaces the
            // seeded cache.
            QCOMPARE(outcome.digest, QStringLiteral("0"));
            QVERIFY(m_tempDb->homeSections.value().isEmpty());
        } else {
            // Every other operation leaves the cache untouched.
            QCOMPARE(m_tempDb->homeSections.value(), held);
        }
    }

    // A "result" of the wrong shape fails the reading (lists want an array, records an object);
    // operations without a payload ignore it.
    void resultOfWrongShape_data()
    {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<bool>("success");
        const QSet<QString> objects{QStringLiteral("getPostDetails"), QStringLiteral("likePost")};
        const QSet<QString> noData{QStringLiteral("addComment"), QStringLiteral("updateWatchList"),
                                   QStringLiteral("saveWatchStatus"), QStringLiteral("deleteRecentlyViewed"),
                                   QStringLiteral("saveWatchStatusRemotely")};
        for (const auto &[name, call] : calls()) {
            Q_UNUSED(call);
            // Operations that read an object get an array, and all others get an object, so each
            // receives the shape it cannot read.
            const QJsonValue wrong = objects.contains(name) ? QJsonValue(QJsonArray{}) : QJsonValue(QJsonObject{});
            // Only the no-payload operations are expected to succeed.
            QTest::newRow(qPrintable(name)) << wrong << noData.contains(name);
        }
    }

    void resultOfWrongShape()
    {
        QFETCH(QJsonValue, result);
        QFETCH(bool, success);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // No status key is given, only the envelope, so the fake's default HTTP status applies.
        m_service->failNext(operationOf(name),
                            {{QStringLiteral("json"),
                              QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("result"), result}}}});
        const Outcome outcome = calls().at(name)(*m_repository);
        QCOMPARE(outcome.success, success);
        // A failed read must explain itself with a message.
        if (!success)
            QVERIFY(!outcome.message.isEmpty());
    }

    // Values placed in a path can not reach another operation: they stay one literal segment.
    void pathSegmentsStayLiteral_data()
    {
        QTest::addColumn<QString>("taxonomy");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("serverMessage");
        const QString unknown = QString::fromUtf8("طبقه‌بندی نامعتبر است");
        // '/' and '?' are percent-encoded, so the value cannot add segments or start a query.
        QTest::newRow("slash and query") << QStringLiteral("genres/1?page=9") << QStringLiteral("/api/archive/genres%2F1%3Fpage%3D9/5") << unknown;
        // Dots are encoded and the percent then encoded again as %25, so ".." arrives as a literal
        // segment rather than being resolved as a parent directory.
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("/api/archive/%252E%252E/5") << unknown;
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("/api/archive/%252E/5") << unknown;
        // A literal "%2F" has its percent encoded, so it is not read as an encoded slash.
        QTest::newRow("percent") << QStringLiteral("%2F") << QStringLiteral("/api/archive/%252F/5") << unknown;
        // '#' is encoded so the value cannot cut the URL short as a fragment.
        QTest::newRow("fragment") << QStringLiteral("actor#x") << QStringLiteral("/api/archive/actor%23x/5") << unknown;
        // Non-ASCII text is sent as percent-encoded UTF-8 bytes.
        QTest::newRow("persian") << QString::fromUtf8("ژانر") << QStringLiteral("/api/archive/%DA%98%D8%A7%D9%86%D8%B1/5") << unknown;
        // Dots inside an ordinary word are left alone.
        QTest::newRow("dotted word") << QStringLiteral("a.b") << QStringLiteral("/api/archive/a.b/5") << unknown;
    }

    void pathSegmentsStayLiteral()
    {
        QFETCH(QString, taxonomy);
        QFETCH(QString, path);
        QFETCH(QString, serverMessage);
        // The taxonomy becomes one path segment and 5 the next, hence the "/5" ending every
        // expected path.
        const auto state = waitOrThrow(m_repository->getPostWithTaxonomy(taxonomy, 5, 0, QString(), QString(), 0, 1));
        // The fake rejects the unknown taxonomy, and its message comes back unchanged.
        QVERIFY(state.isError());
        QCOMPARE(state.message, serverMessage);
        const QJsonObject request = onlyRequest();
        QCOMPARE(request.value(QStringLiteral("path")).toString(), path);
        // Whatever the segment holds, the query stays the default one.
        QCOMPARE(decodedQuery(request.value(QStringLiteral("raw_query")).toString()),
                 split("genre=0&type=&order_by=&imdb=0&page=1"));
    }

    void likeActionIsOneSegment()
    {
        // The action is placed in the path, so "../" sequences must not climb to another endpoint.
        const auto state = waitOrThrow(m_repository->likePost(101, QStringLiteral("like/../../../home/sections")));
        QVERIFY(state.isError());
        // Every slash is sent as %2F, keeping the whole action in one segment.
        QCOMPARE(onlyRequest().value(QStringLiteral("path")).toString(),
                 QStringLiteral("/api/like_dislike/post/101/like%2F..%2F..%2F..%2Fhome%2Fsections"));
    }

    void searchCanBeAbandoned()
    {
        // The service would answer with success after its delay: an error means the wait ended.
        m_service->failNext(QStringLiteral("search"), {{QStringLiteral("delay"), 20}});
        const auto token = CancelToken::create();
        auto searching = m_repository->search(kSearchText, token, 1);
        // Abandoned once the request is with the service.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requests().size(), 1, 10000);
        token->cancel();
        // Returning here, with an error, shows that cancelling ended the wait before the delayed
        // success arrived.
        const auto state = waitOrThrow(std::move(searching));
        QVERIFY(state.isError());
        QVERIFY(!state.message.isEmpty());
    }

    void signedOutSendsBareBearer()
    {
        // With no token the header still goes out, as "Bearer " with nothing after it.
        m_tempDb->apiKey.clear();
        const auto state = waitOrThrow(m_repository->getTop250Movies());
        QVERIFY(state.isSuccess());
        // The server may drop the trailing blank of "Bearer ".
        const QString key =
            onlyRequest().value(QStringLiteral("headers")).toObject().value(QStringLiteral("zelmora-api-key")).toString();
        // Both forms are accepted.
        QVERIFY2(key == QStringLiteral("Bearer ") || key == QStringLiteral("Bearer"), qPrintable(key));
    }
};

QTEST_GUILESS_MAIN(TestVideoApiService)
#include "tst_video_api_service.moc"
