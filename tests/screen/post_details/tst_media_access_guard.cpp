// The access guard's three outcomes, the question it puts to the view, and what each answer answers.
#include "screen/post_details/post_piece.h"

#include "data/local/temp_db.h"
#include "support/effect_log.h"
#include "support/wait.h"

#include <QLoggingCategory>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcGuardTest, "zelmora.test.media_access")

void setAccount(TempDb &tempDb, bool signedIn, bool vip)
{
    tempDb.isLoggedIn.set(signedIn);
    VipInfo info;
    info.haveVip = vip;
    tempDb.vipInfo.set(info);
}

// Follows one run of the guard to its end: the answer, or whether it ended with its piece.
struct GuardRun
{
    std::optional<MediaAccessAnswer> answer;
    bool ended = false;
};

QCoro::Task<void> follow(BlocTask<MediaAccessAnswer> task, GuardRun &run)
{
    try {
        const MediaAccessAnswer answer = co_await task;
        run.answer = answer;
    } catch (const BlocClosed &) {
    }
    run.ended = true;
}

PostQuestion questionOf(const BlocEffect &effect)
{
    return effect.extra.value<PostQuestion>();
}

} // namespace

class TestMediaAccessGuard : public QObject
{
    Q_OBJECT

    std::shared_ptr<TempDb> m_tempDb;
    std::unique_ptr<PostPiece> m_piece;

private Q_SLOTS:
    void init()
    {
        m_tempDb = std::make_shared<TempDb>();
        m_piece = std::make_unique<PostPiece>(lcGuardTest(), m_tempDb);
    }

    void cleanup() { m_piece.reset(); }

    // Who may go on, what the question says to the others, and what each answer gives. A stale
    // subscription flag of a signed-out user still asks for sign-in. Only the way to what is missing
    // names a page; the guard itself navigates nowhere.
    void outcomes_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text"); // empty: allowed, nothing asked
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("route");
        QTest::newRow("subscribed") << true << true << u"پخش آنلاین"_s << QString() << QString() << QString();
        QTest::newRow("no subscription") << true << false << u"ادامه تماشا"_s
                                         << u"برای ادامه تماشا نیاز به اشتراک فعال دارید"_s << u"خرید اشتراک"_s
                                         << u"/subscription"_s;
        QTest::newRow("signed out") << false << false << u"دانلود"_s << u"برای دانلود ابتدا وارد حساب کاربری شوید"_s
                                    << u"ورود / ثبت\u200cنام"_s << u"/auth"_s;
        QTest::newRow("signed out, stale flag") << false << true << u"پخش آنلاین"_s
                                                << u"برای پخش آنلاین ابتدا وارد حساب کاربری شوید"_s
                                                << u"ورود / ثبت\u200cنام"_s << u"/auth"_s;
    }
    void outcomes()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, vip);
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, confirm);
        QFETCH(QString, route);
        setAccount(*m_tempDb, signedIn, vip);
        EffectLog effects(m_piece.get());

        if (text.isEmpty()) {
            GuardRun run;
            [[maybe_unused]] auto following = follow(m_piece->ensureMediaAccess(action), run);
            QVERIFY(run.ended);
            QVERIFY(run.answer && run.answer->allowed);
            QVERIFY(run.answer->leaveFor.isEmpty());
            QVERIFY(effects.all().isEmpty());
            return;
        }

        // The answers as the view gives them: no, the popup closed otherwise, and the way to what is
        // missing; none lets the user go on.
        const QList<std::pair<QVariant, QString>> answers{{false, QString()}, {QVariant(), QString()}, {true, route}};
        for (const auto &[reply, leaveFor] : answers) {
            effects.clear();
            GuardRun run;
            [[maybe_unused]] auto following = follow(m_piece->ensureMediaAccess(action), run);
            QVERIFY(!run.ended);
            QCOMPARE(effects.all().size(), 1);
            const BlocEffect asked = effects.all().first();
            QCOMPARE(asked.kind, BlocEffectKinds::Ask);
            const PostQuestion question = questionOf(asked);
            QCOMPARE(question.kind, PostQuestionKinds::MediaAccess);
            QCOMPARE(question.message, text);
            QCOMPARE(question.yesText, confirm);
            m_piece->answer(asked.id, reply);
            runQueuedEvents();
            QVERIFY(run.ended);
            QVERIFY(run.answer);
            QVERIFY(!run.answer->allowed);
            QCOMPARE(run.answer->leaveFor, leaveFor);
            QCOMPARE(effects.all().size(), 1);
        }
    }

    // The question's button texts of a refusal.
    void confirmTexts()
    {
        QCOMPARE(mediaAccessConfirmText(MediaAccess::NeedsSignIn), u"ورود / ثبت\u200cنام"_s);
        QCOMPARE(mediaAccessConfirmText(MediaAccess::NeedsSubscription), u"خرید اشتراک"_s);
        QCOMPARE(mediaAccessText(MediaAccess::Allowed, u"دانلود"_s), QString());
    }

    // Two questions open at once: each answer reaches only the question of its number.
    void answersGoToTheirQuestion()
    {
        setAccount(*m_tempDb, false, false);
        EffectLog effects(m_piece.get());
        GuardRun first;
        GuardRun second;
        [[maybe_unused]] auto followingFirst = follow(m_piece->ensureMediaAccess(u"دانلود"_s), first);
        [[maybe_unused]] auto followingSecond = follow(m_piece->ensureMediaAccess(u"پخش آنلاین"_s), second);
        QCOMPARE(effects.all().size(), 2);
        const qint64 firstId = effects.all().at(0).id;
        const qint64 secondId = effects.all().at(1).id;
        QVERIFY(firstId != secondId);

        m_piece->answer(secondId, true);
        runQueuedEvents();
        QVERIFY(second.ended);
        QCOMPARE(second.answer->leaveFor, u"/auth"_s);
        QVERIFY(!first.ended);
        // A number asked by nobody, and an answer given twice, change nothing.
        m_piece->answer(secondId + firstId + 7, true);
        runQueuedEvents();
        m_piece->answer(secondId, false);
        runQueuedEvents();
        QVERIFY(!first.ended);
        m_piece->answer(firstId, false);
        runQueuedEvents();
        QVERIFY(first.ended);
        QVERIFY(first.answer->leaveFor.isEmpty());
    }

    // The yes after the piece closed (its chooser or page gone): the step that asked ends at its
    // wait, going nowhere.
    void closedBeforeTheAnswer()
    {
        setAccount(*m_tempDb, false, false);
        EffectLog effects(m_piece.get());
        GuardRun run;
        [[maybe_unused]] auto following = follow(m_piece->ensureMediaAccess(u"دانلود"_s), run);
        QCOMPARE(effects.all().size(), 1);
        m_piece->close();
        m_piece->answer(effects.all().first().id, true);
        runQueuedEvents();
        QVERIFY(run.ended);
        QVERIFY(!run.answer);
        QCOMPARE(effects.all().size(), 1);
    }
};

QTEST_MAIN(TestMediaAccessGuard)
#include "tst_media_access_guard.moc"
