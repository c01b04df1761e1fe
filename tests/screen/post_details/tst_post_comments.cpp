// The title page's comments: how comments become threads, rows that keep their cards across
// changes, the composer's initial, and the section on the page against the fake service: replies,
// spoiler covers, vote counts, further pages and posting.
#include "core/router.h"
#include "core/widgets/zelmora_snackbar.h"
#include "data/local/temp_db.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/comments/comment_threads.h"
#include "support/bloc_wait.h"
#include "support/effect_log.h"
#include "support/items.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Plain description of one comment. The fields are listed in positional order, so `{1, 0, 6, 5,
// true}` is id 1, top-level, 6 likes, 5 dislikes, spoiler; a parent of 0 makes the comment
// top-level.
struct CommentRow
{
    int id = 0;
    int parent = 0;
    int likes = 0;
    int dislikes = 0;
    bool spoil = false;
};

// Fills only what the grouping and model tests look at; content and author are derived from the
// id, so id 3 gives "c3" and "a3".
Comment commentOf(const CommentRow &s)
{
    Comment c;
    c.id = s.id;
    c.parentId = s.parent;
    c.content = u"c%1"_s.arg(s.id);
    c.author = u"a%1"_s.arg(s.id);
    c.likeInfo.likes = s.likes;
    c.likeInfo.dislikes = s.dislikes;
    c.hasSpoil = s.spoil;
    return c;
}

QList<Comment> commentsOf(const QList<CommentRow> &rows)
{
    QList<Comment> out;
    for (const CommentRow &s : rows)
        out.append(commentOf(s));
    return out;
}

// Builds one comment as the fake service returns it for getComments: ids as strings, votes nested
// under like_info, and parent_id as JSON null when the parent is 0. The content is given by the
// caller so page tests can match exact text on cards.
QJsonObject jsonOf(const CommentRow &s, const QString &content)
{
    return {{u"id"_s, QString::number(s.id)},
            {u"content"_s, content},
            {u"author"_s, u"نویسنده %1"_s.arg(s.id)},
            {u"like_info"_s, QJsonObject{{u"likes"_s, s.likes}, {u"dislikes"_s, s.dislikes}}},
            {u"hasSpoil"_s, s.spoil},
            {u"parent_id"_s, s.parent ? QJsonValue(QString::number(s.parent)) : QJsonValue()},
            {u"converted_created_at"_s, u"۲ روز پیش"_s}};
}

// "A:B,C|C:" — each thread's id and its replies' ids.
QString shapeOf(const QList<CommentThread> &threads)
{
    QStringList out;
    for (const CommentThread &t : threads) {
        QStringList replies;
        for (const Comment &r : t.replies)
            replies.append(QString::number(r.id));
        // Thread 1 with reply 2 gives "1:2"; a thread without replies keeps the colon, as in "3:".
        // An empty list joins to an empty string.
        out.append(QString::number(t.comment.id) + u':' + replies.join(u','));
    }
    return out.join(u'|');
}

} // namespace

// Lets the data columns carry `QList<CommentRow>` through QFETCH.
Q_DECLARE_METATYPE(CommentRow)

class TestPostComments : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Borrowed from m_app, and valid only between initTestCase and cleanupTestCase.
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;

    QQuickItem *find(const QString &name) const { return m_ui->find(name); }
    QQuickWindow *window() const { return m_ui->window.get(); }

    // Returns null when the page's bloc is not a PostDetailsBloc or loading never settles, so
    // callers QVERIFY the result. The Post carries only an id and a title.
    PostDetailsBloc *openPage(int id)
    {
        // Starting from /main each time makes the push below open the page from the same route in
        // every test.
        Router::instance().go(u"/main"_s);
        Post post;
        post.id = id;
        post.title = u"T%1"_s.arg(id);
        RoutePage *page = Router::instance().push(u"/post-details"_s, QVariant::fromValue(post));
        auto *bloc = qobject_cast<PostDetailsBloc *>(page->bloc());
        if (!bloc)
            return nullptr;
        // Settled means a view exists and both the details load and the first comments load have
        // finished.
        const auto settled = [bloc] {
            return bloc->state().view && !bloc->state().view->isDetailsLoading && !bloc->state().view->isCommentsLoading;
        };
        if (!waitUntil(*bloc, settled))
            return nullptr;
        // The bloc's state is final here, but queued events still have to run before the QML items
        // can be inspected.
        runQueuedEvents();
        return bloc;
    }

    // Scrolls the page so that the item is on screen, near the top.
    void bringIntoView(QQuickItem *item)
    {
        QQuickItem *scroller = find(u"postDetailsScroller"_s);
        // Position of the item inside the scroller's viewport. Adding the current contentY turns
        // it into a content position; 80 is left above it as a margin.
        const qreal offset = item->mapToItem(scroller, QPointF(0, 0)).y();
        const qreal top = scroller->property("contentY").toReal() + offset - 80;
        // Example: with a contentHeight of 700 and a height of 600 the largest contentY is 100, so
        // a target of 620 is clamped to 100. qMax keeps the bound at 0 when the content is shorter
        // than the scroller.
        const qreal bottom = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", qBound(0.0, top, qMax(0.0, bottom)));
        runQueuedEvents();
    }

    void click(QQuickItem *item)
    {
        bringIntoView(item);
        // The click is sent to the window at a scene point, so the item must be scrolled into view
        // first or the press would land elsewhere.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        runQueuedEvents();
    }

    // Only cards on screen count, sorted top to bottom by scene position, so index 0 is the
    // highest visible card.
    QList<QQuickItem *> cards() const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *card : m_ui->findAll(u"commentCard"_s)) {
            if (AppWindow::onScreen(card))
                out.append(card);
        }
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            return AppWindow::sceneRect(a).top() < AppWindow::sceneRect(b).top();
        });
        return out;
    }

    SnackbarMessenger *messenger() const
    {
        // The snackbar messenger is reached through the "messenger" property of the messengerHost
        // item.
        return qobject_cast<SnackbarMessenger *>(find(u"messengerHost"_s)->property("messenger").value<QObject *>());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One app serves every test; init resets it before each one.
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
    }

    void init()
    {
        m_app->beforeEach();
        // Clearing the username and avatar makes every test start with an empty composer account.
        m_app->get<TempDb>()->username.set(QString());
        m_app->get<TempDb>()->avatar.set(QString());
        // Hides any snackbar left by an earlier test, so message checks only see the current one.
        messenger()->hideCurrentSnackBar();
    }

    void cleanupTestCase()
    {
        // Leaves the post page before the app is destroyed.
        Router::instance().go(u"/main"_s);
        m_app.reset();
    }

    void threadsGroupRepliesUnderLoadedParents_data()
    {
        QTest::addColumn<QList<CommentRow>>("comments");
        QTest::addColumn<QString>("shape");
        // 2 replies to 1 and joins its thread. 4 replies to 2, which is itself a reply, and 5
        // replies to 99, which is not loaded, so both are dropped.
        QTest::newRow("reply, reply to a reply, reply to one not loaded")
            << QList<CommentRow>{{1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 99}} << u"1:2|3:"_s;
        // 7 comes before its parent 3 and still joins it, and 3's replies stay in list order, 7
        // then 8.
        QTest::newRow("replies keep list order, before or after their parent")
            << QList<CommentRow>{{7, 3}, {3, 0}, {8, 3}, {9, 0}, {6, 9}} << u"3:7,8|9:6"_s;
        QTest::newRow("only replies") << QList<CommentRow>{{2, 1}, {4, 3}} << QString();
        QTest::newRow("none") << QList<CommentRow>{} << QString();
    }
    void threadsGroupRepliesUnderLoadedParents()
    {
        QFETCH(QList<CommentRow>, comments);
        QFETCH(QString, shape);
        QCOMPARE(shapeOf(CommentThread::group(commentsOf(comments))), shape);
    }

    void likePillStandsOutOnlyWithMoreLikes_data()
    {
        QTest::addColumn<int>("likes");
        QTest::addColumn<int>("dislikes");
        QTest::addColumn<bool>("highlighted");
        // Only strictly more likes highlight the pill; a tie, including 0 to 0, does not.
        QTest::newRow("6 to 5") << 6 << 5 << true;
        QTest::newRow("5 to 5") << 5 << 5 << false;
        QTest::newRow("0 to 0") << 0 << 0 << false;
        QTest::newRow("1 to 4") << 1 << 4 << false;
    }
    void likePillStandsOutOnlyWithMoreLikes()
    {
        QFETCH(int, likes);
        QFETCH(int, dislikes);
        QFETCH(bool, highlighted);
        const auto threads = CommentThread::group({commentOf({1, 0, likes, dislikes})});
        // value(0) gives a default thread if grouping returned none, so a failure shows as a
        // mismatch instead of a crash.
        QCOMPARE(threads.value(0).likeHighlighted(), highlighted);
    }

    // A new list moves, inserts, updates and removes rows, never resetting them, so the cards of the
    // comments that stay keep their own state.
    void rowsFollowCommentsByIdWithoutReset()
    {
        CommentThreadModel model;
        // The tester fails the test on any inconsistent row signals while the model changes.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setComments(commentsOf({{1, 0}, {2, 0}, {3, 0}}));
        QCOMPARE(shapeOf(model.items()), u"1:|2:|3:"_s);
        // Persistent indexes move with their rows, so they show whether rows were moved or
        // recreated.
        const QPersistentModelIndex third = model.index(2);
        const QPersistentModelIndex first = model.index(0);

        // A new comment on top (after posting), a vote count changed, a reply arrived, one gone.
        model.setComments(commentsOf({{9, 0}, {3, 0, 4, 1}, {1, 0}, {5, 1}}));
        // 9 is inserted, 2 is removed, 3 moves from row 2 to row 1 and 1 moves from row 0 to row
        // 2. 5 joins 1 as a reply instead of taking its own row.
        QCOMPARE(shapeOf(model.items()), u"9:|3:|1:5"_s);
        QCOMPARE(third.row(), 1);
        QCOMPARE(first.row(), 2);
        QCOMPARE(model.items().at(1).comment.likeInfo.likes, 4);

        // The same list again changes nothing.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setComments(commentsOf({{9, 0}, {3, 0, 4, 1}, {1, 0}, {5, 1}}));
        // Setting an identical list emits no dataChanged at all.
        QCOMPARE(changed.count(), 0);

        model.setComments({});
        QCOMPARE(model.count(), 0);
        // Even clearing the whole list removes rows instead of resetting the model.
        QCOMPARE(resets.count(), 0);
    }

    void composerInitialIsTheFirstGrapheme_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        // An empty name falls back to this letter.
        QTest::newRow("empty") << QString() << u"ک"_s;
        QTest::newRow("Persian") << u"سارا"_s << u"س"_s;
        QTest::newRow("Latin") << u"sara_m"_s << u"s"_s;
        // The thumbs-up and its skin-tone modifier are two code points but one grapheme, so both
        // are kept.
        QTest::newRow("emoji with a skin tone") << u"\U0001F44D\U0001F3FDx"_s << u"\U0001F44D\U0001F3FD"_s;
        // The combining acute accent stays with its base letter.
        QTest::newRow("letter with a combining mark") << u"e\u0301va"_s << u"e\u0301"_s;
    }
    void composerInitialIsTheFirstGrapheme()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        // The initial is checked both directly and through an account reading the username from
        // TempDb.
        QCOMPARE(ComposerAccount::initialOf(name), initial);
        const auto tempDb = std::make_shared<TempDb>();
        tempDb->username.set(name);
        ComposerAccount account(tempDb);
        QCOMPARE(account.initial(), initial);
    }

    // On the page: two threads; the spoiler's cover until clicked (its reply shown at once), the
    // counts; "بیشتر" brings the next page below and the uncovered spoiler stays uncovered; an
    // empty page ends the paging.
    void threadsCoversAndFurtherPages()
    {
        // This username gives the composer initial "س", checked below.
        m_app->get<TempDb>()->username.set(u"سارا"_s);
        // Grouped as in the first test, these become two threads: 1 with reply 2, and 3. Comments
        // 4 and 5 are dropped. Both 1 and its reply are flagged as spoilers.
        m_service->answerNext(u"getComments"_s,
                              QJsonArray{jsonOf({1, 0, 6, 5, true}, u"پایان فیلم را لو می‌دهد"_s),
                                         jsonOf({2, 1, 0, 0, true}, u"پاسخی که اسپویل دارد ولی دیده می‌شود"_s),
                                         jsonOf({3, 0, 5, 5}, u"بازی‌ها عالی بود"_s),
                                         jsonOf({4, 2, 1, 0}, u"پاسخ به پاسخ"_s),
                                         jsonOf({5, 99, 1, 0}, u"پاسخ به نظری که نیامده"_s)});
        PostDetailsBloc *bloc = openPage(101);
        QVERIFY(bloc);
        QTRY_COMPARE(cards().size(), 2);
        QList<QQuickItem *> shown = cards();
        QQuickItem *spoiler = shown[0];
        // The top card is the spoiler: its cover is shown and its content hidden.
        QVERIFY(AppWindow::onScreen(findItem(spoiler, u"spoilerCover"_s)));
        QVERIFY(!AppWindow::onScreen(findItem(spoiler, u"commentContent"_s)));
        QCOMPARE(findItem(spoiler, u"replyContent"_s)->property("text").toString(), u"پاسخی که اسپویل دارد ولی دیده می‌شود"_s);
        // The reply is shown at once even though it has its own spoiler flag.
        QVERIFY(AppWindow::onScreen(findItem(spoiler, u"replyContent"_s)));
        // The count is 1 because only the direct reply 2 is counted, not 4.
        QCOMPARE(findItem(spoiler, u"replyCount"_s)->property("text").toString(), u"1 پاسخ"_s);
        QCOMPARE(findItem(shown[1], u"replyCount"_s)->property("text").toString(), u"0 پاسخ"_s);
        // 6 likes to 5 highlights the pill; 5 to 5 on the second card does not.
        QCOMPARE(findItem(spoiler, u"commentLikes"_s)->property("highlighted").toBool(), true);
        QCOMPARE(findItem(shown[1], u"commentLikes"_s)->property("highlighted").toBool(), false);
        QCOMPARE(m_ui->findAll(u"commentReply"_s).size(), 1);
        QCOMPARE(find(u"composerInitial"_s)->property("text").toString(), u"س"_s);

        bringIntoView(find(u"commentsSection"_s));
        // Saves a screenshot for inspection and asserts nothing.
        m_ui->grab(u"post_comments_covered.png"_s);

        // Clicking the cover reveals the content on the same card.
        click(findItem(spoiler, u"spoilerCover"_s));
        QVERIFY(!AppWindow::onScreen(findItem(spoiler, u"spoilerCover"_s)));
        QCOMPARE(findItem(spoiler, u"commentContent"_s)->property("text").toString(), u"پایان فیلم را لو می‌دهد"_s);
        QVERIFY(AppWindow::onScreen(findItem(spoiler, u"commentContent"_s)));

        QQuickItem *more = find(u"moreComments"_s);
        QVERIFY(AppWindow::onScreen(more));
        // The second page is tagged "page2" and held until it is released below, so the loading
        // state can be observed.
        m_service->answerNext(u"getComments"_s, QJsonArray{jsonOf({6, 0, 2, 0}, u"صفحه‌ی دوم"_s)}, u"page2"_s);
        click(more);
        QTRY_VERIFY(bloc->state().view->isLoadingMoreComments);
        QTRY_VERIFY(AppWindow::onScreen(find(u"moreCommentsSpinner"_s)));
        // While more comments load, the button cannot be pressed again.
        QVERIFY(!more->isEnabled());
        m_service->release(u"page2"_s);
        QTRY_COMPARE(cards().size(), 3);
        QVERIFY(!bloc->state().view->isLoadingMoreComments);
        // The same card, still uncovered.
        QCOMPARE(cards().first(), spoiler);
        QVERIFY(AppWindow::onScreen(findItem(spoiler, u"commentContent"_s)));
        bringIntoView(find(u"commentsSection"_s));
        m_ui->grab(u"post_comments_revealed.png"_s);

        // An empty page turns off hasMoreComments, hides the button and leaves the three cards as
        // they are.
        m_service->answerNext(u"getComments"_s, QJsonArray());
        click(find(u"moreComments"_s));
        QTRY_VERIFY(!bloc->state().view->hasMoreComments);
        QTRY_VERIFY(!AppWindow::onScreen(find(u"moreComments"_s)));
        QCOMPARE(cards().size(), 3);
    }

    // The first page decides between cards, placeholders and the empty text.
    void firstPageStates_data()
    {
        QTest::addColumn<QString>("answer"); // "fail", "replies", "empty", "absent", "null"
        QTest::newRow("failed first page") << u"fail"_s;
        QTest::newRow("only replies, more may come") << u"replies"_s;
        QTest::newRow("empty page") << u"empty"_s;
        // A success without "result" is a title without comments, not a failure.
        QTest::newRow("result absent") << u"absent"_s;
        QTest::newRow("result null") << u"null"_s;
    }
    void firstPageStates()
    {
        QFETCH(QString, answer);
        // Every answer is held under "first" so the loading placeholders can be checked before it
        // is released.
        if (answer == u"fail")
            m_service->failNext(u"getComments"_s, {{u"status"_s, 500}, {u"hold"_s, u"first"_s}});
        else if (answer == u"absent")
            m_service->failNext(u"getComments"_s,
                                {{u"json"_s, QJsonObject{{u"status"_s, true}}}, {u"hold"_s, u"first"_s}});
        else if (answer == u"null")
            m_service->failNext(u"getComments"_s,
                                {{u"json"_s, QJsonObject{{u"status"_s, true},
                                                         {u"message"_s, u""_s},
                                                         {u"result"_s, QJsonValue()}}},
                                 {u"hold"_s, u"first"_s}});
        else if (answer == u"replies")
            m_service->answerNext(u"getComments"_s, QJsonArray{jsonOf({2, 1}, u"x"_s), jsonOf({4, 3}, u"y"_s)}, u"first"_s);
        else
            m_service->answerNext(u"getComments"_s, QJsonArray(), u"first"_s);

        // openPage is not used because it waits for loading to finish, and loading is held here.
        Router::instance().go(u"/main"_s);
        Post post;
        post.id = 101;
        Router::instance().push(u"/post-details"_s, QVariant::fromValue(post));
        // While the first page loads: three placeholders, whatever else there is.
        QTRY_COMPARE(m_ui->findAll(u"commentShimmerCard"_s).size(), 3);
        QTRY_VERIFY(AppWindow::onScreen(find(u"commentShimmers"_s)));
        QVERIFY(!AppWindow::onScreen(find(u"noComments"_s)));
        // Releasing "first" lets the held answer end the first load.
        m_service->release(u"first"_s);

        if (answer == u"fail") {
            // A failure is not "no comments yet": it is told, with a retry.
            QTRY_VERIFY(AppWindow::onScreen(find(u"commentsError"_s)));
            QVERIFY(!AppWindow::onScreen(find(u"noComments"_s)));
        } else {
            // Only replies, an empty page, an absent result and a null result all end in the same
            // empty text.
            QTRY_VERIFY(AppWindow::onScreen(find(u"noComments"_s)));
            QCOMPARE(find(u"noComments"_s)->property("text").toString(), u"هنوز نظری ثبت نشده است"_s);
            QVERIFY(!AppWindow::onScreen(find(u"commentsError"_s)));
        }
        // Whatever the answer, no more button, no placeholders and no cards remain.
        QVERIFY(!AppWindow::onScreen(find(u"moreComments"_s)));
        QVERIFY(!AppWindow::onScreen(find(u"commentShimmers"_s)));
        QCOMPARE(cards().size(), 0);
    }

    // Posting: blank text is not sent and stays; a refused comment keeps the text and tells the
    // message once; while one is being sent the button and Enter do nothing; an accepted one is
    // sent trimmed, empties the field and shows in the reloaded list.
    void postingKeepsTextUntilAccepted()
    {
        m_service->answerNext(u"getComments"_s, QJsonArray{jsonOf({1, 0}, u"اولی"_s)});
        PostDetailsBloc *bloc = openPage(101);
        QVERIFY(bloc);
        QQuickItem *field = find(u"commentField"_s);
        QQuickItem *send = find(u"commentSend"_s);
        const QString addPath = u"/api/comment/101/add"_s;

        // Whitespace-only text is not sent: the field keeps it and no submission starts.
        field->setProperty("text", u"   "_s);
        click(send);
        QCOMPARE(field->property("text").toString(), u"   "_s);
        QVERIFY(!bloc->state().view->isSubmittingComment);

        // EffectLog records the bloc's effects from here on, after the blank attempt.
        EffectLog effects(bloc);
        m_service->refuseNext(u"addComment"_s, u"ثبت دیدگاه ممکن نشد"_s);
        field->setProperty("text", u"  نظر من  "_s);
        click(send);
        // The refusal must produce exactly one message.
        QTRY_COMPARE_WITH_TIMEOUT(effects.messages().size(), 1, 20000);
        QTRY_VERIFY(!bloc->state().view->isSubmittingComment);
        QCOMPARE(field->property("text").toString(), u"  نظر من  "_s);
        QCOMPARE(messenger()->message(), u"ثبت دیدگاه ممکن نشد"_s);
        // Nothing is queued behind the shown snackbar, so the message was told once.
        QCOMPARE(messenger()->queuedCount(), 0);

        // Held: the spinner shows; another click and Enter send nothing more.
        m_service->holdNext(u"addComment"_s, u"add"_s);
        // Sends the same untrimmed text again, this time held under "add".
        click(send);
        QTRY_VERIFY(bloc->state().view->isSubmittingComment);
        QVERIFY(AppWindow::onScreen(find(u"commentSendSpinner"_s)));
        // The second click and Enter come while submitting; the field stays unchanged, and the
        // form count below shows nothing extra was sent.
        click(send);
        field->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Return);
        runQueuedEvents();
        QCOMPARE(field->property("text").toString(), u"  نظر من  "_s);
        m_service->release(u"add"_s);
        // The accepted post gives one Done effect, after which the field is empty.
        QTRY_COMPARE_WITH_TIMEOUT(effects.count(BlocEffectKinds::Done), 1, 20000);
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_VERIFY(!bloc->state().view->isSubmittingComment);

        // Two forms reached the add path, the refused one and the accepted one; the blank attempt
        // never did.
        const QStringList forms = FakeService::sentForms(m_service->requests(), addPath);
        QCOMPARE(forms.size(), 2);
        // The accepted text is sent trimmed, with spoil_comment and comment_id both 0.
        QCOMPARE(forms.last(), u"comment=نظر من&spoil_comment=0&comment_id=0"_s);
        // Acceptance added no second message.
        QCOMPARE(effects.messages().size(), 1);
        // The list came again with the new comment in it, shown on its own card.
        const auto hasCard = [this](const QString &text) {
            const QList<QQuickItem *> shownCards = cards();
            return std::any_of(shownCards.cbegin(), shownCards.cend(), [&](QQuickItem *card) {
                QQuickItem *content = findItem(card, u"commentContent"_s);
                return content && content->property("text").toString() == text;
            });
        };
        // Waits for the reloaded list to show the trimmed text on a card.
        QTRY_VERIFY(hasCard(u"نظر من"_s));
    }
};

// Generates a main that runs every private slot above in order.
QTEST_MAIN(TestPostComments)
#include "tst_post_comments.moc"
