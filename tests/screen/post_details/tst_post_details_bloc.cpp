/*
 * Drives PostDetailsBloc against the fake service and temporary database of one shared TestApp.
 * The tests check the order in which the title, watch row and comment loads are taken, how
 * failures are kept and retried, where comment paging ends, and that repeated or late events send
 * or emit nothing. Each test queues the service's next answer (holdNext/release, failNext,
 * refuseNext, answerNext) before the request goes out, builds a bloc through open or opened, then
 * waits on the bloc's state with waitUntil. Before each test, init resets the app and deletes the
 * stored rows of both titles, so no earlier row leaks in. Views are read through viewOf, which
 * stands in a default view while the bloc has none.
 */
#include "screen/post_details/bloc/post_details_bloc.h"

#include "data/local/temp_db.h"
#include "repository/video_repository.h"
#include "support/bloc_wait.h"
#include "support/effect_log.h"
#include "support/test_app.h"
#include "support/titles.h"
#include "support/wait.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Title ids the fake service answers for; request paths such as "/api/post/101" and
// "/api/post/104/comments" are built from them.
constexpr int kFilm = 101;
constexpr int kSeries = 104;

// Builds a comment page in the service's shape. For example, {1, 2} gives
// [{"id":"1","content":"c1"},{"id":"2","content":"c2"}].
QJsonArray commentPage(const QList<int> &ids)
{
    QJsonArray out;
    for (const int id : ids)
        out.append(QJsonObject{{QStringLiteral("id"), QString::number(id)},
                               {QStringLiteral("content"), QStringLiteral("c%1").arg(id)}});
    return out;
}

// Lets tests read flags before the bloc has a view: they then see a default-built view instead of
// dereferencing an empty value.
const PostDetailsViewState &viewOf(const PostDetailsBloc &bloc)
{
    // Function-local static, built once and shared by every call.
    static const PostDetailsViewState none;
    return bloc.state().view ? *bloc.state().view : none;
}

// The isView() check keeps the default view from viewOf from counting as settled before any view
// exists.
bool settled(const PostDetailsBloc &bloc)
{
    const auto &v = viewOf(bloc);
    return bloc.state().isView() && !v.isDetailsLoading && !v.isCommentsLoading;
}

// One emitted state, reduced to what the load order is about.
struct Step
{
    // True once the view holds a title record.
    bool details = false;
    // True once a continue-watch row is in the view.
    bool row = false;
    // True once comments stopped loading, whether they arrived or failed.
    bool comments = false;
    // The defaulted comparison lets QCOMPARE compare whole lists of steps.
    bool operator==(const Step &) const = default;
};

} // namespace

// Registers Step with Qt's meta-type system.
Q_DECLARE_METATYPE(Step)

namespace QTest {
// QTest calls this to print a Step when a QCOMPARE of steps fails. The text is copied with qstrdup
// because QTest frees it with delete[].
template <>
char *toString(const Step &s)
{
    return qstrdup(QStringLiteral("{details %1, row %2, comments %3}").arg(s.details).arg(s.row).arg(s.comments).toUtf8());
}
} // namespace QTest

class TestPostDetailsBloc : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and released in cleanupTestCase. It owns the service and the
    // repository used below.
    std::unique_ptr<TestApp> m_app;
    // Non-owning; points into m_app and is valid while m_app lives.
    FakeService *m_service = nullptr;
    // The same repository instance goes to every bloc the tests build and to storeRow.
    std::shared_ptr<VideoRepository> m_videos;

    // Returns right after adding the load event, so the caller still sees the loading flags.
    std::unique_ptr<PostDetailsBloc> open(int id)
    {
        auto bloc = std::make_unique<PostDetailsBloc>(m_videos, m_app->get<TempDb>());
        bloc->add(LoadPostDetailsEvent{titleRecord(id)});
        return bloc;
    }

    // Returns nullptr if the bloc never settles, which is why callers follow it with
    // QVERIFY(bloc).
    std::unique_ptr<PostDetailsBloc> opened(int id)
    {
        auto bloc = open(id);
        if (!waitUntil(*bloc, [&] { return settled(*bloc); }))
            return nullptr;
        return bloc;
    }

    // Tests call clearRequests before counting, so requests from the page's own loads do not add
    // to the number checked.
    int requestsTo(const QString &path, const QString &method = {}) const
    {
        return m_service->timesAsked(path, method);
    }

    // Waits until the service has received `count` requests to each path (the answers may be held).
    bool waitForRequests(const QStringList &paths, int count = 1) const
    {
        // Polls the service's counts for up to 20 s without running this thread's event loop,
        // returning as soon as every path has reached count.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            bool all = true;
            for (const QString &path : paths)
                all = all && requestsTo(path) >= count;
            if (all)
                return true;
        }
        return false;
    }

    // Films pass the default season and episode of -1. A QVERIFY failure here returns from this
    // helper only, but QTest still records the failure.
    void storeRow(qint64 id, qint64 time, qint64 season = -1, qint64 episode = -1)
    {
        WatchData row(std::nullopt, id, QStringLiteral("subtitle"), QStringLiteral("720p"), QStringLiteral("720x264"),
                      time, 60000, season, episode, -1, -1, 0);
        // Blocks until the repository's save finishes.
        const auto saved = waitOrThrow(m_videos->saveWatchData(row));
        QVERIFY(saved.ok());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One app serves every test in the class; per-test state is reset in init instead.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        // If initTestCase fails, QTest runs none of the tests.
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_videos = m_app->get<VideoRepository>();
    }

    void init()
    {
        // Runs first, so the deletes below act on the reset app.
        m_app->beforeEach();
        // Removes any row an earlier test stored; otherwise it would show up as continueWatchData.
        QVERIFY(waitOrThrow(m_videos->deleteWatchDataWithId(kFilm)).ok());
        QVERIFY(waitOrThrow(m_videos->deleteWatchDataWithId(kSeries)).ok());
    }

    void cleanupTestCase() { m_app.reset(); }

    // The three loads start together; whatever order the answers come in, the page takes them as
    // title, watch row, comments, so neither the row nor the comments show before the title.
    void loadsTakeAnswersInOrder_data()
    {
        // Each row crosses the order in which the held answers are released with whether a watch
        // row is stored.
        QTest::addColumn<QStringList>("releaseOrder");
        QTest::addColumn<bool>("withRow");
        QTest::newRow("title first") << QStringList{u"title"_s, u"comments"_s} << true;
        QTest::newRow("comments first") << QStringList{u"comments"_s, u"title"_s} << true;
        QTest::newRow("comments first, no row") << QStringList{u"comments"_s, u"title"_s} << false;
        QTest::newRow("title first, no row") << QStringList{u"title"_s, u"comments"_s} << false;
    }
    // The watch row is stored before the load starts, so the bloc can read it during loading. Its
    // time of 4000 is checked at the end.
    void loadsTakeAnswersInOrder()
    {
        QFETCH(QStringList, releaseOrder);
        QFETCH(bool, withRow);
        if (withRow)
            storeRow(kFilm, 4000);
        // The tags "title" and "comments" name the held answers, so release() can free them in the
        // row's order.
        m_service->holdNext(QStringLiteral("getPostDetails"), QStringLiteral("title"));
        m_service->holdNext(QStringLiteral("getComments"), QStringLiteral("comments"));

        // The bloc is built here instead of through open, so the spy is connected before the load
        // event and catches the very first emission.
        auto bloc = std::make_unique<PostDetailsBloc>(m_videos, m_app->get<TempDb>());
        QList<Step> steps;
        // Records each emitted state as a Step.
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] {
            const auto &v = viewOf(*bloc);
            steps.append({v.details != nullptr, v.continueWatchData.has_value(), !v.isCommentsLoading});
        });
        // The states checked next are already there right after add, before any answer comes back.
        bloc->add(LoadPostDetailsEvent{titleRecord(kFilm)});
        QVERIFY(viewOf(*bloc).isDetailsLoading);
        QVERIFY(viewOf(*bloc).isCommentsLoading);
        // The page count is 0 until the first comment page is taken, and 1 after it.
        QCOMPARE(viewOf(*bloc).commentsPage, 0);

        // Both requests are out before either is answered.
        QVERIFY(waitForRequests({QStringLiteral("/api/post/101"), QStringLiteral("/api/post/101/comments")}));
        // Releases the first held answer in the row's order.
        m_service->release(releaseOrder[0]);
        // The first answer alone (comments or title) is either not taken yet or taken alone.
        m_service->release(releaseOrder[1]);
        // Waits until neither the title nor the comments are loading.
        QVERIFY(waitUntil(*bloc, [&] { return settled(*bloc); }));

        // Four emissions whatever the release order: loading; title; row step (present even
        // without a row, with row false); comments done. For example, "comments first" still
        // yields {false,false,false},{true,false,false},...
        const QList<Step> expected{{false, false, false}, {true, false, false}, {true, withRow, false}, {true, withRow, true}};
        QCOMPARE(steps, expected);
        const auto &v = viewOf(*bloc);
        QCOMPARE(v.details->id, kFilm);
        QCOMPARE(v.commentsPage, 1);
        // The default page's contents decide whether more pages are announced.
        QCOMPARE(v.hasMoreComments, !v.comments.isEmpty());
        if (withRow)
            QCOMPARE(v.continueWatchData->time, 4000);
    }

    // A failed title still shows the comments and the row; the record-bound actions then do nothing.
    // A success that carries no record is such a failure too, not a title of empty defaults.
    void failedTitleKeepsCommentsAndIgnoresActions_data()
    {
        // Rows: an explicit refusal carrying a message, and two successes with no usable record.
        QTest::addColumn<QJsonObject>("envelope");
        QTest::addColumn<QString>("told");
        QTest::newRow("refused") << QJsonObject{{u"status"_s, false}, {u"message"_s, u"عنوان پیدا نشد"_s}}
                                 << u"عنوان پیدا نشد"_s;
        // A null result is told with the bloc's generic message, not the empty message that was
        // sent.
        QTest::newRow("result null") << QJsonObject{{u"status"_s, true}, {u"message"_s, u""_s}, {u"result"_s, QJsonValue()}}
                                     << u"خطایی رخ داده است"_s;
        QTest::newRow("no result") << QJsonObject{{u"status"_s, true}} << u"خطایی رخ داده است"_s;
    }
    // The title fails while the comments succeed, so the two loads are shown to be independent.
    void failedTitleKeepsCommentsAndIgnoresActions()
    {
        QFETCH(QJsonObject, envelope);
        QFETCH(QString, told);
        // HTTP status 200 with the row's envelope: the transport succeeds and only the envelope
        // fails.
        m_service->failNext(QStringLiteral("getPostDetails"), {{u"status"_s, 200}, {u"json"_s, envelope}});
        m_service->answerNext(QStringLiteral("getComments"), commentPage({1, 2}));
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        const auto &v = viewOf(*bloc);
        QVERIFY(!v.details);
        QCOMPARE(v.detailsError, std::optional<QString>(told));
        QCOMPARE(keysOf(v.comments), (QList<int>{1, 2}));

        // The spy starts after settling. The three actions need a record, so none of them emits a
        // state.
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        bloc->likePost(QStringLiteral("like"));
        bloc->toggleWatchlist();
        bloc->saveWatchStatus(QStringLiteral("watched"), 0, 0);
        QCOMPARE(changed.count(), 0);
    }

    // A first comment page that fails in any way is told as a failure, not as a title without
    // comments, and a retry asks for it again.
    void failedCommentsAreToldAndRetried_data()
    {
        // Failure shapes: error statuses, a connection dropped before any answer, and a success
        // whose result is an object instead of a list.
        QTest::addColumn<QJsonObject>("failure");
        const auto status = [](int code) {
            return QJsonObject{{u"status"_s, code}, {u"body"_s, u"server error"_s}, {u"times"_s, -1}};
        };
        QTest::newRow("500") << status(500);
        QTest::newRow("401") << status(401);
        QTest::newRow("404") << status(404);
        QTest::newRow("dropped") << QJsonObject{{u"drop_before_answer"_s, true}, {u"times"_s, -1}};
        QTest::newRow("wrong kind") << QJsonObject{
            {u"json"_s, QJsonObject{{u"status"_s, true}, {u"message"_s, u""_s}, {u"result"_s, QJsonObject{{u"a"_s, 1}}}}},
            {u"times"_s, -1}};
    }
    // Every row sets times to -1, and the test resets the service before it retries.
    void failedCommentsAreToldAndRetried()
    {
        QFETCH(QJsonObject, failure);
        m_service->failNext(QStringLiteral("getComments"), failure);
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        const auto &v = viewOf(*bloc);
        QVERIFY(v.comments.isEmpty());
        QVERIFY(!v.hasMoreComments);
        QVERIFY2(v.commentsError && !v.commentsError->isEmpty(), "the failure is kept for the section");

        // Clears the queued failure so the retry gets the page queued next.
        m_service->reset();
        m_service->answerNext(QStringLiteral("getComments"), commentPage({1, 2}));
        // The retry shows loading and clears the error at once, before any answer.
        bloc->retryComments();
        QVERIFY(viewOf(*bloc).isCommentsLoading);
        QVERIFY(!viewOf(*bloc).commentsError);
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isCommentsLoading; }));
        QCOMPARE(keysOf(viewOf(*bloc).comments), (QList<int>{1, 2}));
        // The retried first page counts as page 1.
        QCOMPARE(viewOf(*bloc).commentsPage, 1);
        QVERIFY(!viewOf(*bloc).commentsError);

        // Nothing failed: a retry asks for nothing.
        m_service->clearRequests();
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        bloc->retryComments();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(requestsTo(QStringLiteral("/api/post/101/comments")), 0);
    }

    // A comment page answered successfully without "result" (absent or null) holds no comments: a
    // first one is a title without comments, not a failure; a later one ends the paging quietly,
    // the loaded comments kept and no further page asked.
    void commentsWithoutResultAreAnEmptyPage_data()
    {
        // Rows cross "result" being absent or null with whether the empty answer comes on the
        // first page or on a later one.
        QTest::addColumn<QJsonObject>("envelope");
        QTest::addColumn<bool>("later");
        const QJsonObject absent{{u"status"_s, true}};
        const QJsonObject null{{u"status"_s, true}, {u"message"_s, u""_s}, {u"result"_s, QJsonValue()}};
        QTest::newRow("first page, result absent") << absent << false;
        QTest::newRow("first page, result null") << null << false;
        QTest::newRow("later page, result absent") << absent << true;
        QTest::newRow("later page, result null") << null << true;
    }
    void commentsWithoutResultAreAnEmptyPage()
    {
        QFETCH(QJsonObject, envelope);
        QFETCH(bool, later);
        // HTTP status 200 with an envelope that has no result.
        const QJsonObject answer{{u"status"_s, 200}, {u"json"_s, envelope}};
        // For later rows, the first page is a real two-comment page and the empty envelope is kept
        // for the second request; otherwise the first request gets the empty envelope.
        if (later)
            m_service->answerNext(QStringLiteral("getComments"), commentPage({1, 2}));
        else
            m_service->failNext(QStringLiteral("getComments"), answer);
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        // Logs effects only from this point, after opening; none are expected.
        EffectLog effects(bloc.get());
        if (later) {
            // Two comments leave hasMoreComments true, so loadMoreComments sends a request.
            QVERIFY(viewOf(*bloc).hasMoreComments);
            m_service->failNext(QStringLiteral("getComments"), answer);
            bloc->loadMoreComments();
            QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isLoadingMoreComments; }));
        }
        const auto &v = viewOf(*bloc);
        QVERIFY(!v.commentsError);
        QCOMPARE(keysOf(v.comments), later ? (QList<int>{1, 2}) : QList<int>{});
        // The page stays 1 in every row: an empty later page does not advance the count.
        QCOMPARE(v.commentsPage, 1);
        QVERIFY(!v.hasMoreComments);
        QVERIFY(effects.all().isEmpty());

        // The end is the end: neither a further trigger nor a retry asks again.
        m_service->clearRequests();
        // After the quiet end, neither action may emit a state or send a request.
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        bloc->loadMoreComments();
        bloc->retryComments();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(requestsTo(QStringLiteral("/api/post/101/comments")), 0);
    }

    // A further page that fails keeps what was loaded, tells the failure and asks for that page
    // again on retry.
    void failedFurtherPageIsRetried()
    {
        // A first page of two comments announces more, so the next loadMoreComments sends a
        // request.
        m_service->answerNext(QStringLiteral("getComments"), commentPage({1, 2}));
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        // Fails the second page; times is -1 and the service is reset before the retry.
        m_service->failNext(QStringLiteral("getComments"), QJsonObject{{u"status"_s, 500}, {u"times"_s, -1}});
        bloc->loadMoreComments();
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isLoadingMoreComments; }));
        QCOMPARE(keysOf(viewOf(*bloc).comments), (QList<int>{1, 2}));
        // While the failure stands, more pages are not announced.
        QVERIFY(!viewOf(*bloc).hasMoreComments);
        QVERIFY(viewOf(*bloc).commentsError);

        m_service->reset();
        m_service->answerNext(QStringLiteral("getComments"), commentPage({3}));
        bloc->retryComments();
        // After the retried page is added, the page count reaches 2.
        QVERIFY(waitUntil(*bloc, [&] { return viewOf(*bloc).commentsPage == 2 && !viewOf(*bloc).isLoadingMoreComments; }));
        QCOMPARE(keysOf(viewOf(*bloc).comments), (QList<int>{1, 2, 3}));
        QVERIFY(!viewOf(*bloc).commentsError);
        // The last request shows that the retry asked for page 2 again, not page 1.
        const QJsonObject asked = m_service->requests().last().toObject();
        QCOMPARE(asked.value(u"path"_s).toString(), u"/api/post/101/comments"_s);
        QCOMPARE(asked.value(u"raw_query"_s).toString(), u"page=2"_s);
    }

    // A failed title can be asked for again: loading shows at once, the record replaces the error;
    // a failed retry tells its own message; with a record the retry asks for nothing.
    void failedTitleIsReloaded()
    {
        // refuseNext makes the service refuse the title with the given message.
        m_service->refuseNext(QStringLiteral("getPostDetails"), QStringLiteral("عنوان پیدا نشد"));
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        QVERIFY(viewOf(*bloc).detailsError);

        // A second refusal with its own message, so the test can tell whether the error text was
        // replaced.
        m_service->refuseNext(QStringLiteral("getPostDetails"), QStringLiteral("خطای سرور"));
        bloc->reloadDetails();
        QVERIFY(viewOf(*bloc).isDetailsLoading);
        QVERIFY(!viewOf(*bloc).detailsError);
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isDetailsLoading; }));
        QCOMPARE(viewOf(*bloc).detailsError, std::optional<QString>(QStringLiteral("خطای سرور")));
        QVERIFY(!viewOf(*bloc).details);

        // Nothing is queued this time, so the service answers with its default record for 101.
        bloc->reloadDetails();
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isDetailsLoading; }));
        QVERIFY(viewOf(*bloc).details);
        QCOMPARE(viewOf(*bloc).details->id, kFilm);
        QVERIFY(!viewOf(*bloc).detailsError);

        // With a record present, reloadDetails must neither emit a state nor send a request.
        m_service->clearRequests();
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        bloc->reloadDetails();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(requestsTo(QStringLiteral("/api/post/101")), 0);
    }

    // Comment paging: an empty first page ends the list; a page of known ids still advances.
    void commentPaging()
    {
        // An empty first page: the count still becomes 1, but no further page is announced.
        m_service->answerNext(QStringLiteral("getComments"), QJsonArray());
        auto empty = opened(kFilm);
        QVERIFY(empty);
        QCOMPARE(viewOf(*empty).commentsPage, 1);
        QVERIFY(!viewOf(*empty).hasMoreComments);
        // The spy confirms that loadMoreComments does nothing after the list has ended.
        QSignalSpy ignored(empty.get(), &BlocBase::stateChanged);
        empty->loadMoreComments();
        QCOMPARE(ignored.count(), 0);

        m_service->answerNext(QStringLiteral("getComments"), commentPage({1, 2}));
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        // A second page holding only ids already shown: nothing is added, yet the page count moves
        // to 2 and more pages stay announced.
        m_service->answerNext(QStringLiteral("getComments"), commentPage({2, 1}));
        bloc->loadMoreComments();
        QVERIFY(viewOf(*bloc).isLoadingMoreComments);
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isLoadingMoreComments; }));
        QCOMPARE(keysOf(viewOf(*bloc).comments), (QList<int>{1, 2}));
        QCOMPARE(viewOf(*bloc).commentsPage, 2);
        QVERIFY(viewOf(*bloc).hasMoreComments);

        // Trace: 1 is already listed and is dropped; 3, 4 and 4 are appended in arrival order,
        // giving 1,2,3,4,4 and page 3.
        m_service->answerNext(QStringLiteral("getComments"), commentPage({3, 1, 4, 4}));
        bloc->loadMoreComments();
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isLoadingMoreComments; }));
        QCOMPARE(keysOf(viewOf(*bloc).comments), (QList<int>{1, 2, 3, 4, 4}));
        QCOMPARE(viewOf(*bloc).commentsPage, 3);

        // A failing fourth page stops the paging and leaves the page count at 3.
        m_service->failNext(QStringLiteral("getComments"), {{QStringLiteral("status"), 500}});
        bloc->loadMoreComments();
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isLoadingMoreComments; }));
        QVERIFY(!viewOf(*bloc).hasMoreComments);
        QCOMPARE(viewOf(*bloc).commentsPage, 3);
    }

    // A second event of a kind while the first one's request runs sends nothing.
    void secondEventWhileOneRunsIsIgnored_data()
    {
        // Each kind names one action that sends a request and keeps a busy flag while that request
        // runs.
        QTest::addColumn<QString>("kind");
        QTest::newRow("vote") << QStringLiteral("vote");
        QTest::newRow("watch list") << QStringLiteral("watchlist");
        QTest::newRow("watch status") << QStringLiteral("status");
        QTest::newRow("more comments") << QStringLiteral("more");
    }
    void secondEventWhileOneRunsIsIgnored()
    {
        QFETCH(QString, kind);
        m_service->answerNext(QStringLiteral("getComments"), commentPage({1}));
        // The series title is used because the watch-status path is
        // /api/post/104/save-watch-status.
        auto bloc = opened(kSeries);
        QVERIFY(bloc);
        QVERIFY(viewOf(*bloc).details);
        // Kept to work out the watch-list request path and the expected final flag.
        const bool wasInWatchlist = viewOf(*bloc).details->isInWatchlist;

        // Per kind: the service operation to hold, the path to count, how to send the action, and
        // how to read its busy flag.
        struct Wiring
        {
            QString operation;
            QString path;
            std::function<void()> send;
            std::function<bool()> busy;
        };
        // A raw pointer captured by the lambdas; bloc outlives the wiring map within this test.
        PostDetailsBloc *b = bloc.get();
        const std::map<QString, Wiring> wiring{
            {QStringLiteral("vote"),
             {QStringLiteral("likePost"), QString(), [b] { b->likePost(QStringLiteral("like")); },
              [b] { return viewOf(*b).likeActionLoading.has_value(); }}},
            {QStringLiteral("watchlist"),
             {QStringLiteral("updateWatchList"), QString(), [b] { b->toggleWatchlist(); },
              [b] { return viewOf(*b).isWatchlistLoading; }}},
            {QStringLiteral("status"),
             {QStringLiteral("saveWatchStatus"), QStringLiteral("/api/post/104/save-watch-status"),
              [b] { b->saveWatchStatus(QStringLiteral("watched"), 1, 2); },
              [b] { return viewOf(*b).isWatchStatusLoading; }}},
            {QStringLiteral("more"),
             {QStringLiteral("getComments"), QStringLiteral("/api/post/104/comments"), [b] { b->loadMoreComments(); },
              [b] { return viewOf(*b).isLoadingMoreComments; }}},
        };
        const Wiring &w = wiring.at(kind);
        // The vote and watch-list paths depend on the request itself. For example, a title already
        // in the watch list is counted at /api/watchlist/104/remove.
        const QString path = kind == QLatin1String("vote") ? QStringLiteral("/api/like_dislike/post/104/like")
                             : kind == QLatin1String("watchlist")
                                 ? (wasInWatchlist ? QStringLiteral("/api/watchlist/104/remove")
                                                   : QStringLiteral("/api/watchlist/104/add"))
                                 : w.path;
        // Requests from the page's loads are cleared, so only this action's requests are counted.
        m_service->clearRequests();
        EffectLog effects(bloc.get());
        // Holds the first request so the second send arrives while the first is still busy.
        m_service->holdNext(w.operation, QStringLiteral("first"));
        w.send();
        // The busy flag is set as soon as the action is sent.
        QVERIFY(w.busy());
        QVERIFY(waitForRequests({path}));
        // Sent while busy; it must be ignored.
        w.send();
        m_service->release(QStringLiteral("first"));
        QVERIFY(waitUntil(*bloc, [&] { return !w.busy(); }));
        // Flushes anything the second send may have queued before the count is read.
        runQueuedEvents();
        // Exactly one request means the second send was dropped.
        QCOMPARE(requestsTo(path), 1);

        const auto &v = viewOf(*bloc);
        if (kind == QLatin1String("vote")) {
            // The vote sent is the user's vote now, whatever it was before.
            QCOMPARE(v.details->userRate, std::optional<QString>(QStringLiteral("like")));
            QVERIFY(v.details->likeInfo);
        } else if (kind == QLatin1String("watchlist")) {
            QCOMPARE(v.details->isInWatchlist, !wasInWatchlist);
        } else if (kind == QLatin1String("status")) {
            QCOMPARE(v.details->watchStatus, QStringLiteral("watched"));
            QCOMPARE(v.details->watchSeasonId, 1);
            QCOMPARE(v.details->watchEpisodeId, 2);
        }
        // Only the saved watch status is told, once.
        const QList<BlocEffect> told = kind == QLatin1String("status")
                                           ? QList<BlocEffect>{BlocEffect::done(QStringLiteral("وضعیت تماشا ذخیره شد"))}
                                           : QList<BlocEffect>{};
        QCOMPARE(effects.all(), told);
    }

    // Failed votes and watch-list changes are told once each, the same text again included.
    void failuresAreToldOncePerFailure()
    {
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        EffectLog effects(bloc.get());
        // The starting watch-list flag; a refused toggle must leave it as it was.
        const bool in = viewOf(*bloc).details->isInWatchlist;
        const BlocEffect voteFailed = BlocEffect::message(QStringLiteral("رای ثبت نشد"), true);
        // Two rounds with the same refusal text: the log grows to 1 and then 2 identical entries,
        // so a repeated text is not merged into one.
        for (int round = 0; round < 2; ++round) {
            m_service->refuseNext(QStringLiteral("likePost"), QStringLiteral("رای ثبت نشد"));
            bloc->likePost(QStringLiteral("dislike"));
            QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).likeActionLoading; }));
            QCOMPARE(effects.all(), QList<BlocEffect>(round + 1, voteFailed));
        }
        // Starts the watch-list part with an empty log.
        effects.clear();
        m_service->refuseNext(QStringLiteral("updateWatchList"), QStringLiteral("خطا"));
        bloc->toggleWatchlist();
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isWatchlistLoading; }));
        QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(QStringLiteral("خطا"), true)});
        // Nothing changed before the service agreed, and nothing after it refused.
        QCOMPARE(viewOf(*bloc).details->isInWatchlist, in);
        QVERIFY(!viewOf(*bloc).details->userRate);
    }

    // A vote the service takes without sending the new counts keeps the counts shown instead of
    // dropping them to nothing; the vote itself counts.
    void voteWithoutCountsKeepsTheShownOnes()
    {
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        const std::optional<LikeInfo> shown = viewOf(*bloc).details->likeInfo;
        // The shown counts must be non-zero beforehand, so a drop to nothing would be caught.
        QVERIFY(shown && shown->likes > 0);
        EffectLog effects(bloc.get());
        // A successful vote answer with a null result, carrying no counts.
        m_service->answerNext(QStringLiteral("likePost"), QJsonValue());
        bloc->likePost(QStringLiteral("like"));
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).likeActionLoading; }));
        QCOMPARE(viewOf(*bloc).details->likeInfo, shown);
        QCOMPARE(viewOf(*bloc).details->userRate, std::optional<QString>(QStringLiteral("like")));
        QVERIFY(effects.all().isEmpty());
    }

    // A refused comment keeps the composer's text (no "posted") and is told once; an accepted one
    // lets the composer clear and reloads the first page.
    void commentIsClearedOnlyAfterSuccess()
    {
        m_service->answerNext(QStringLiteral("getComments"), commentPage({1}));
        auto bloc = opened(kFilm);
        QVERIFY(bloc);
        EffectLog effects(bloc.get());

        // The comment is refused with a message; the test then waits for submission to finish.
        m_service->refuseNext(QStringLiteral("addComment"), QStringLiteral("دیدگاه ثبت نشد"));
        bloc->submitComment(QStringLiteral("سلام"));
        // The submitting flag is set as soon as the comment is sent.
        QVERIFY(viewOf(*bloc).isSubmittingComment);
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isSubmittingComment; }));
        QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(QStringLiteral("دیدگاه ثبت نشد"), true)});
        effects.clear();

        // Only the comment page is queued, so the second submission gets the service's default
        // answer and succeeds. The new first page {7, 1} then replaces the list rather than being
        // appended.
        m_service->answerNext(QStringLiteral("getComments"), commentPage({7, 1}));
        bloc->submitComment(QStringLiteral("سلام"));
        QVERIFY(waitUntil(*bloc, [&] { return !viewOf(*bloc).isSubmittingComment; }));
        // Success is a done effect without text.
        QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::done()});
        QCOMPARE(keysOf(viewOf(*bloc).comments), (QList<int>{7, 1}));
        QCOMPARE(viewOf(*bloc).commentsPage, 1);
    }

    // Closing the page while its requests run emits nothing further.
    void closingMidRequestEmitsNothing()
    {
        // Only the title is held; the comments request is answered as usual.
        m_service->holdNext(QStringLiteral("getPostDetails"), QStringLiteral("title"));
        auto bloc = open(kFilm);
        QVERIFY(waitForRequests({QStringLiteral("/api/post/101"), QStringLiteral("/api/post/101/comments")}));
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        // Events added after close(), like the one below, must not change state.
        bloc->close();
        bloc->add(SetContinueWatchEvent{});
        m_service->release(QStringLiteral("title"));
        // A later round trip on the same client ends after the held answer came in.
        const auto after = waitOrThrow(m_videos->getPostDetails(kSeries));
        QVERIFY(after.isSuccess());
        // Flushes anything queued by the held answer before the spy is read.
        runQueuedEvents();
        QCOMPARE(changed.count(), 0);
        // The held title answer was never taken, so the view still shows details loading.
        QVERIFY(viewOf(*bloc).isDetailsLoading);
    }

    // Refresh: a stored row replaces the held one; without one the held (optimistic) row stays.
    void refreshKeepsOrReplacesRow()
    {
        auto bloc = opened(kSeries);
        QVERIFY(bloc);
        // init deleted every row for kSeries, so the page opens with none.
        QVERIFY(!viewOf(*bloc).continueWatchData);

        // An optimistic row for the series, set directly on the bloc rather than stored.
        WatchData optimistic(std::nullopt, kSeries, QStringLiteral("subtitle"), QStringLiteral("1080p"),
                             QStringLiteral("1080x265"), 1, 0, 0, 2, -1, -1, 0);
        bloc->add(SetContinueWatchEvent{optimistic});
        // The row is applied as soon as the event is added.
        QCOMPARE(viewOf(*bloc).continueWatchData, std::optional<WatchData>(optimistic));

        {
            QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
            // Nothing is stored yet, so the refresh emits but keeps the optimistic row.
            bloc->refreshContinueWatch();
            QVERIFY(changed.wait(20000));
            QCOMPARE(viewOf(*bloc).continueWatchData, std::optional<WatchData>(optimistic));
        }

        // Stores a row with time 9000, season 0 and episode 1, which the next refresh must take
        // over the optimistic row.
        storeRow(kSeries, 9000, 0, 1);
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        bloc->refreshContinueWatch();
        QVERIFY(changed.wait(20000));
        QCOMPARE(viewOf(*bloc).continueWatchData->time, 9000);
        QCOMPARE(viewOf(*bloc).continueWatchData->episode, 1);
    }
};

// Creates the application and runs the test slots. The moc include is needed because the test
// class is declared in this .cpp file.
QTEST_MAIN(TestPostDetailsBloc)
#include "tst_post_details_bloc.moc"
