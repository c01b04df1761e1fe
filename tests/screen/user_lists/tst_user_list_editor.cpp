// The list editor: its argument record, what a save sends for the titles, how a new list's id is
// found, and saves against the fake service (creating — mended: never twice —, editing, failing on
// the way), the search's pause and the page itself.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/video_repository.h"
#include "screen/user_lists/bloc/user_list_editor_bloc.h"
#include "support/manual_ui_timers.h"
#include "repository/user_repository.h"
#include "support/effect_log.h"
#include "support/test_app.h"
#include "support/titles.h"
#include "screen/user_lists/user_lists_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

namespace {

using Ids = QList<qint64>;
using Plan = UserListEditorBloc::SyncPlan;

// Builds a UserList with only its id and title set, every other field left at the type's defaults;
// the rows use it both as an edited list and as lookup candidates.
UserList list(int id, const QString &title)
{
    UserList l;
    l.id = id;
    l.title = title;
    return l;
}

// One list in the shape the service sends, with the id under the upper-case key "ID"; it is queued
// as the "user_lists" answer that the bloc searches after a create.
QJsonObject listJson(int id, const QString &title)
{
    return {{QStringLiteral("ID"), id}, {QStringLiteral("title"), title}};
}

// Builds one title object per key, titled "T" plus the key, so {101, 104} gives T101 and T104; it
// is queued for "getListPosts", and the edit tests then see that order as initialPostIds.
QJsonArray titlesJson(const QList<int> &keys)
{
    QJsonArray out;
    for (const int key : keys)
        out.append(QJsonObject{{QStringLiteral("id"), key}, {QStringLiteral("title"), QStringLiteral("T%1").arg(key)}});
    return out;
}

} // namespace

// Registers SyncPlan with the meta-type system so it can be a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(Plan)

class TestUserListEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Points into the fixture and is set in initTestCase; it stays valid only until
    // cleanupTestCase resets m_app.
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    // Shared with the fixture and handed to every bloc that editor() builds.
    std::shared_ptr<VideoRepository> m_videos;

    // The fixture's repository, for the blocs (the fixture owns it).
    std::shared_ptr<UserRepository> users() const { return m_app->get<UserRepository>(); }

    // The list requests the service received, as "METHOD path body".
    QStringList listCalls() const
    {
        // Keeps the service's order of requests, so comparing against listCalls checks the
        // sequence and not just the set.
        QStringList out;
        for (const QJsonValue &value : m_service->requests()) {
            const QJsonObject request = value.toObject();
            const QString path = request.value(QStringLiteral("path")).toString();
            // Only list endpoints count; any other request a bloc or page makes is dropped.
            if (!path.startsWith(QStringLiteral("/api/lists")))
                continue;
            QString body;
            const QJsonObject sent = request.value(QStringLiteral("body")).toObject();
            // Only a JSON body is shown; a form or an empty body leaves it blank, which is why the
            // create appears as a bare "POST /api/lists/create".
            if (sent.contains(QStringLiteral("json")))
                body = QString::fromUtf8(QJsonDocument(sent.value(QStringLiteral("json")).toObject()).toJson(QJsonDocument::Compact));
            const QString call = request.value(QStringLiteral("method")).toString() + QLatin1Char(' ') + path + QLatin1Char(' ') + body;
            // Trimming drops the trailing space left when there is no body.
            out.append(call.trimmed());
        }
        return out;
    }

    std::unique_ptr<UserListEditorBloc> editor(const UserListEditorArgs &args)
    {
        // Builds a fresh bloc on each call, on the fixture's repositories and TempDb; the args
        // alone decide between create and edit.
        return std::make_unique<UserListEditorBloc>(users(), m_videos, m_app->get<TempDb>(), args);
    }

    // Runs a save to its end.
    static bool save(UserListEditorBloc &bloc)
    {
        bloc.submit();
        // Waits at most 20 s for the submit flag to drop; a timeout returns false, so the QVERIFY
        // around it fails instead of hanging. It says nothing of success, which the tests read
        // from the effects and the calls.
        return QTest::qWaitFor([&] { return !bloc.state().isSubmitting; }, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One app serves the whole class; every test shares its service, window and repositories.
        m_app = std::make_unique<TestApp>();
        // Nothing else can run unless the fixture came up.
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_videos = m_app->get<VideoRepository>();
    }

    void init()
    {
        // Runs before each test. The api key is set after it, so every test starts with this key
        // in TempDb whatever the per-test step leaves. The QML warning check that follows holds
        // only for the current test, so it is registered again each time.
        m_app->beforeEach();
        m_app->get<TempDb>()->apiKey = QStringLiteral("demo-token");
        // The screens' QML says nothing in the log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    }

    void cleanupTestCase()
    {
        // Going to /main takes down the editor and titles pages that the tests pushed.
        Router::instance().go(QStringLiteral("/main"));
        // The pages of this test are gone before the window goes.
        QTRY_VERIFY(!m_ui->find(QStringLiteral("userListEditorScreen")) && !m_ui->find(QStringLiteral("userListPostsScreen")));
        // The app, and with it the window and service, is destroyed only after those pages are
        // gone.
        m_app.reset();
    }

    void argsFromExtra_data()
    {
        // extra is what a route push carries; some is whether fromExtra yields args at all; edit
        // is whether those args are an edit carrying a list.
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("some");
        QTest::addColumn<bool>("edit");

        const UserList edited = list(7, QStringLiteral("L"));
        // A ready-made args record passes through unchanged as an edit.
        QTest::newRow("the record") << QVariant::fromValue(UserListEditorArgs::edit(edited)) << true << true;
        QTest::newRow("\"create\"") << QVariant(QStringLiteral("create")) << true << false;
        QTest::newRow("the create mode") << QVariant::fromValue(UserListEditorMode::create) << true << false;
        QTest::newRow("edit with a list") << QVariant(QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")},
                                                                 {QStringLiteral("list"), QVariant::fromValue(edited)}})
                                          << true << true;
        QTest::newRow("edit mode value with a list")
            << QVariant(QVariantMap{{QStringLiteral("mode"), QVariant::fromValue(UserListEditorMode::edit)},
                                    {QStringLiteral("list"), QVariant::fromValue(edited)}})
            << true << true;
        // An edit needs its list. Without one there are no args, and the same holds for the bare
        // string "edit" below.
        QTest::newRow("edit without a list") << QVariant(QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")}})
                                             << false << false;
        QTest::newRow("a map asking create") << QVariant(QVariantMap{{QStringLiteral("mode"), QStringLiteral("create")}})
                                             << true << false;
        QTest::newRow("\"edit\" alone") << QVariant(QStringLiteral("edit")) << false << false;
        // Neither a number nor a null variant is a usable extra.
        QTest::newRow("a number") << QVariant(3) << false << false;
        QTest::newRow("nothing") << QVariant() << false << false;
    }
    void argsFromExtra()
    {
        QFETCH(QVariant, extra);
        QFETCH(bool, some);
        QFETCH(bool, edit);
        const auto args = UserListEditorArgs::fromExtra(extra);
        QCOMPARE(args.has_value(), some);
        // For any args produced, edit mode and the presence of a list must agree: a create never
        // carries a list, and an edit always does.
        if (args) {
            QCOMPARE(args->mode == UserListEditorMode::edit, edit);
            QCOMPARE(args->list.has_value(), edit);
        }
    }

    void syncTable_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<Ids>("initial");
        QTest::addColumn<Plan>("plan");
        // A plan holds removals, then additions. Worked: selecting 2, 7, 6 against a loaded 3, 2,
        // 1 removes 3 and 1 (absent from the selection, in load order) and adds 7 and 6 (new, in
        // selection order); 2 is kept.
        QTest::newRow("a new list: every title added, in selection order")
            << QList<int>{5, 3, 9} << Ids{} << Plan{{}, {5, 3, 9}};
        QTest::newRow("unchanged: nothing") << QList<int>{1, 2} << Ids{1, 2} << Plan{};
        QTest::newRow("removals in load order first, then additions")
            << QList<int>{2, 7, 6} << Ids{3, 2, 1} << Plan{{3, 1}, {7, 6}};
        // Order alone is no change: the same ids in another order give an empty plan.
        QTest::newRow("removed and added back: nothing") << QList<int>{2, 1} << Ids{1, 2} << Plan{};
        QTest::newRow("everything removed") << QList<int>{} << Ids{4, 5} << Plan{{4, 5}, {}};
    }
    void syncTable()
    {
        QFETCH(QList<int>, selected);
        QFETCH(Ids, initial);
        QFETCH(Plan, plan);
        // The selection is given as title records built from the ids, and the starting set as bare
        // ids.
        QCOMPARE(UserListEditorBloc::planSync(titleRecords(selected), initial), plan);
    }

    void createdIdResolution_data()
    {
        QTest::addColumn<QList<UserList>>("lists");
        QTest::addColumn<qint64>("found"); // -1: none
        // This exact string is repeated in createdIdResolution; the rows match only if the two are
        // equal.
        const QString name = QString::fromUtf8("برای آخر هفته");
        QTest::newRow("the only match") << QList<UserList>{list(3, QStringLiteral("x")), list(8, name)} << qint64(8);
        // Only exact titles count and the highest id wins: 12 and 40 match, 41 differs by a
        // trailing space, so the result is 40.
        QTest::newRow("the highest id of that name")
            << QList<UserList>{list(12, name), list(40, name), list(41, name + QLatin1Char(' '))} << qint64(40);
        QTest::newRow("the exact title only") << QList<UserList>{list(5, name + QLatin1Char(' '))} << qint64(-1);
        QTest::newRow("no lists") << QList<UserList>{} << qint64(-1);
    }
    void createdIdResolution()
    {
        QFETCH(QList<UserList>, lists);
        QFETCH(qint64, found);
        const auto id = UserListEditorBloc::pickCreatedId(lists, QString::fromUtf8("برای آخر هفته"));
        // No match comes back empty, which value_or turns into -1.
        QCOMPARE(id.value_or(-1), found);
    }

    // A create with titles: the list, its id from the first page of lists, then one addition per
    // title; trimmed name and description.
    void createWithTitles()
    {
        // No answer is queued for the create itself, so it relies on the fake service's own reply.
        auto bloc = editor(UserListEditorArgs::create());
        EffectLog effects(bloc.get());
        bloc->changeTitle(QStringLiteral("  Weekend  "));
        bloc->changeContent(QStringLiteral(" calm films "));
        bloc->addPost(titleRecord(101));
        bloc->addPost(titleRecord(104));
        bloc->addPost(titleRecord(101)); // already there
        // The repeated addPost is ignored, so two titles remain and two additions are expected.
        QCOMPARE(bloc->state().selectedPosts.size(), 2);
        // Two lists carry the exact name, 60 and 61; the additions go to the higher id, 61.
        m_service->answerNext(QStringLiteral("user_lists"),
                              QJsonArray{listJson(60, QStringLiteral("Weekend")), listJson(61, QStringLiteral("Weekend")),
                                         listJson(62, QStringLiteral("Other"))});
        // One answer is queued per addition, in the order they are sent.
        m_service->answerNext(QStringLiteral("user_list_add_post"), QJsonValue());
        m_service->answerNext(QStringLiteral("user_list_add_post"), QJsonValue());
        QVERIFY(save(*bloc));
        QCOMPARE(effects.count(BlocEffectKinds::Done), 1);
        QCOMPARE(effects.of(BlocEffectKinds::Done).at(0).text, UserListEditorBloc::createdText());
        // The done effect is the only effect: a success adds no extra message.
        QCOMPARE(effects.all().size(), 1);
        QCOMPARE(listCalls(), (QStringList{QStringLiteral("POST /api/lists/create"), QStringLiteral("GET /api/lists"),
                                           QStringLiteral("PUT /api/lists/61/add_post {\"post_id\":101}"),
                                           QStringLiteral("PUT /api/lists/61/add_post {\"post_id\":104}")}));
        // The create goes as a form, not JSON, with the name and the description trimmed of their
        // outer spaces.
        QCOMPARE(FakeService::sentForms(m_service->requests(), QStringLiteral("/api/lists/create")),
                 QStringList{QStringLiteral("title=Weekend&content=calm films")});
    }

    // Mended: with no title selected the create ends at once, without looking its id up.
    void createWithoutTitles()
    {
        // Nothing is queued, because a create with no titles needs no lookup answer.
        auto bloc = editor(UserListEditorArgs::create());
        EffectLog effects(bloc.get());
        bloc->changeTitle(QStringLiteral("Empty one"));
        QVERIFY(save(*bloc));
        QCOMPARE(effects.count(BlocEffectKinds::Done), 1);
        // No GET follows the create, since there is no list to add titles to.
        QCOMPARE(listCalls(), QStringList{QStringLiteral("POST /api/lists/create")});
    }

    // Mended: once the list was created, a retry never creates a second one. Its id not found: the
    // retry only looks it up again; a title request refused: the retry edits the list it created.
    void retryAfterCreateNeverCreatesAgain()
    {
        auto bloc = editor(UserListEditorArgs::create());
        EffectLog effects(bloc.get());
        bloc->changeTitle(QStringLiteral("Late"));
        bloc->addPost(titleRecord(101));
        bloc->addPost(titleRecord(102));

        // First save: the lookup finds only "Other", so the list exists but its id is unknown; the
        // bloc reports createdWithoutTitlesText and no Done.
        m_service->answerNext(QStringLiteral("user_lists"), QJsonArray{listJson(5, QStringLiteral("Other"))});
        QVERIFY(save(*bloc));
        QCOMPARE(effects.messages().size(), 1);
        QCOMPARE(effects.messages().at(0).text, UserListEditorBloc::createdWithoutTitlesText());
        QCOMPARE(effects.count(BlocEffectKinds::Done), 0);

        // Found now; the second addition is refused.
        m_service->answerNext(QStringLiteral("user_lists"), QJsonArray{listJson(77, QStringLiteral("Late"))});
        // Second save: the lookup now finds 77. Adding 101 goes through, adding 102 is refused,
        // and the refusal text becomes the second message.
        m_service->answerNext(QStringLiteral("user_list_add_post"), QJsonValue());
        m_service->refuseNext(QStringLiteral("user_list_add_post"), QString::fromUtf8("افزودن ممکن نشد"));
        QVERIFY(save(*bloc));
        QCOMPARE(effects.messages().size(), 2);
        QCOMPARE(effects.messages().at(1).text, QString::fromUtf8("افزودن ممکن نشد"));

        // The retry edits list 77: its name, then (mended) only the title still missing.
        m_service->answerNext(QStringLiteral("user_list_update"), QJsonValue());
        // Third save: no create and no lookup. It sends an update of 77, with empty content since
        // none was given, and adds only 102, because 101 already went through.
        m_service->answerNext(QStringLiteral("user_list_add_post"), QJsonValue());
        QVERIFY(save(*bloc));
        QCOMPARE(effects.count(BlocEffectKinds::Done), 1);
        QCOMPARE(effects.of(BlocEffectKinds::Done).at(0).text, UserListEditorBloc::createdText());
        // Across the three saves exactly one POST create appears.
        QCOMPARE(listCalls(),
                 (QStringList{QStringLiteral("POST /api/lists/create"), QStringLiteral("GET /api/lists"),
                              QStringLiteral("GET /api/lists"), QStringLiteral("PUT /api/lists/77/add_post {\"post_id\":101}"),
                              QStringLiteral("PUT /api/lists/77/add_post {\"post_id\":102}"),
                              QStringLiteral("PUT /api/lists/77/update {\"content\":\"\",\"title\":\"Late\"}"),
                              QStringLiteral("PUT /api/lists/77/add_post {\"post_id\":102}")}));
    }

    // Mended: a new name given after a create whose list could not be found is never dropped: the
    // retry finds the list by the name it was created with and renames it, or says it could not.
    void renameAfterCreateWhoseListWasNotFound_data()
    {
        QTest::addColumn<bool>("keepTitles"); // the title chosen stays selected for the retry
        QTest::addColumn<bool>("foundNow");   // the retry finds the list
        QTest::addColumn<QStringList>("retryCalls");
        // The update goes to list 77 with the new name trimmed and the new description.
        const QString update = QStringLiteral("PUT /api/lists/77/update {\"content\":\"calm\",\"title\":\"Later\"}");
        // Found, with 101 kept: the lookup, the rename, then the missing addition.
        QTest::newRow("with its title") << true << true
                                        << QStringList{QStringLiteral("GET /api/lists"), update,
                                                       QStringLiteral("PUT /api/lists/77/add_post {\"post_id\":101}")};
        // Found, with 101 removed: the lookup and the rename only.
        QTest::newRow("its title removed") << false << true << QStringList{QStringLiteral("GET /api/lists"), update};
        // Not found: the lookup alone, followed by the same message as the first failure.
        QTest::newRow("still not found") << false << false << QStringList{QStringLiteral("GET /api/lists")};
    }
    void renameAfterCreateWhoseListWasNotFound()
    {
        QFETCH(bool, keepTitles);
        QFETCH(bool, foundNow);
        QFETCH(QStringList, retryCalls);
        auto bloc = editor(UserListEditorArgs::create());
        EffectLog effects(bloc.get());
        bloc->changeTitle(QStringLiteral("Late"));
        bloc->addPost(titleRecord(101));
        // First save: only "Other" comes back, so the list is created but not found.
        m_service->answerNext(QStringLiteral("user_lists"), QJsonArray{listJson(5, QStringLiteral("Other"))});
        QVERIFY(save(*bloc));
        QCOMPARE(effects.messages().size(), 1);
        // Marks where the retry's calls begin.
        const int callsBefore = int(listCalls().size());

        // Renames after the failed lookup; the retry must still search by the first name.
        bloc->changeTitle(QStringLiteral(" Later "));
        bloc->changeContent(QStringLiteral("calm"));
        if (!keepTitles)
            bloc->removePost(101);
        // When found, the match is titled "Late", the name the list was created with, not "Later".
        m_service->answerNext(QStringLiteral("user_lists"),
                              QJsonArray{listJson(foundNow ? 77 : 5, foundNow ? QStringLiteral("Late") : QStringLiteral("Other"))});
        // Answers are queued only for the calls that row expects.
        if (foundNow)
            m_service->answerNext(QStringLiteral("user_list_update"), QJsonValue());
        if (foundNow && keepTitles)
            m_service->answerNext(QStringLiteral("user_list_add_post"), QJsonValue());
        QVERIFY(save(*bloc));
        // No row shows a second create: the retry's calls start with the lookup.
        QCOMPARE(listCalls().mid(callsBefore), retryCalls);
        if (foundNow) {
            QCOMPARE(effects.count(BlocEffectKinds::Done), 1);
            QCOMPARE(effects.of(BlocEffectKinds::Done).at(0).text, UserListEditorBloc::createdText());
        } else {
            QCOMPARE(effects.count(BlocEffectKinds::Done), 0);
            QCOMPARE(effects.messages().size(), 2);
            QCOMPARE(effects.messages().at(1).text, UserListEditorBloc::createdWithoutTitlesText());
        }
    }

    // An edit: the list's first page of titles is the starting set; removals then additions; a
    // failure on the way keeps what went through, and (mended) a retry sends only what is missing.
    void editSyncsAgainstTheLoadedTitles()
    {
        UserList edited = list(13, QStringLiteral("Crime"));
        edited.content = QStringLiteral("c");
        auto bloc = editor(UserListEditorArgs::edit(edited));
        // Loading is flagged as soon as the bloc exists, before start() asks for the titles.
        QVERIFY(bloc->state().isLoading);
        EffectLog effects(bloc.get());
        // The list's first page of titles, 101, 104 and 105, becomes the starting set.
        m_service->answerNext(QStringLiteral("getListPosts"), titlesJson({101, 104, 105}));
        bloc->start();
        QTRY_VERIFY(!bloc->state().isLoading);
        QCOMPARE(bloc->state().initialPostIds, (Ids{101, 104, 105}));
        QCOMPARE(bloc->selectedModel()->count(), 3);

        // Gives a plan that removes 104 and 105 and adds 106.
        bloc->removePost(104);
        bloc->removePost(105);
        bloc->addPost(titleRecord(106));
        // First save: the update and the removal of 104 succeed, but removing 105 is refused, so
        // the addition of 106 is never sent.
        m_service->answerNext(QStringLiteral("user_list_update"), QJsonValue());
        m_service->answerNext(QStringLiteral("user_list_remove_post"), QJsonValue());
        m_service->refuseNext(QStringLiteral("user_list_remove_post"), QString::fromUtf8("حذف ممکن نشد"));
        QVERIFY(save(*bloc));
        QCOMPARE(effects.messages().size(), 1);
        // The service's refusal text is passed on unchanged as the message.
        QCOMPARE(effects.messages().at(0).text, QString::fromUtf8("حذف ممکن نشد"));

        // Second save: the update again, then only what is left, 105 out and 106 in.
        m_service->answerNext(QStringLiteral("user_list_update"), QJsonValue());
        m_service->answerNext(QStringLiteral("user_list_remove_post"), QJsonValue());
        m_service->answerNext(QStringLiteral("user_list_add_post"), QJsonValue());
        QVERIFY(save(*bloc));
        QCOMPARE(effects.count(BlocEffectKinds::Done), 1);
        QCOMPARE(effects.of(BlocEffectKinds::Done).at(0).text, UserListEditorBloc::editedText());
        // After a full save, the saved selection becomes the new starting set.
        QCOMPARE(bloc->state().initialPostIds, (Ids{101, 106}));
        const QString update = QStringLiteral("PUT /api/lists/13/update {\"content\":\"c\",\"title\":\"Crime\"}");
        // Shows the load's GET path, then both saves in sequence, with one update per save.
        QCOMPARE(listCalls(), (QStringList{QStringLiteral("GET /api/lists/13/posts"), update,
                                           QStringLiteral("PUT /api/lists/13/remove_post {\"post_id\":104}"),
                                           QStringLiteral("PUT /api/lists/13/remove_post {\"post_id\":105}"), update,
                                           QStringLiteral("PUT /api/lists/13/remove_post {\"post_id\":105}"),
                                           QStringLiteral("PUT /api/lists/13/add_post {\"post_id\":106}")}));
    }

    // A blank name is refused before anything is sent.
    void blankNameIsRefused()
    {
        auto bloc = editor(UserListEditorArgs::create());
        EffectLog effects(bloc.get());
        bloc->changeTitle(QStringLiteral("   "));
        // submit is called directly because the blank name is refused at once, so there is nothing
        // to wait for.
        bloc->submit();
        QCOMPARE(effects.messages().size(), 1);
        QCOMPARE(effects.messages().at(0).text, UserListEditorBloc::nameMissingText());
        // The refusal leaves the bloc not submitting.
        QVERIFY(!bloc->state().isSubmitting);
        QVERIFY(listCalls().isEmpty());
    }

    // The search waits 350 ms after the last change; a text of one character cancels it.
    void searchPause()
    {
        // From here, timers move only when the clock is advanced by hand.
        const auto clock = ManualUiTimers::install();
        auto bloc = editor(UserListEditorArgs::create());
        // After trimming this is one character, so no search starts and the panel stays hidden.
        bloc->changeSearchQuery(QStringLiteral(" a"));
        QVERIFY(!bloc->state().showSearchPanel());
        bloc->changeSearchQuery(QString::fromUtf8("باغ"));
        // Searching is flagged as soon as the query changes, before the pause has passed.
        QVERIFY(bloc->state().isSearching);
        clock->advance(349);
        // A change 349 ms in restarts the wait.
        bloc->changeSearchQuery(QString::fromUtf8("باغ ا"));
        clock->advance(349);
        // At 349 ms after the last change, 698 ms in all, nothing has been sent.
        QCOMPARE(int(m_service->requests().size()), 0);
        // The 350th ms since the last change fires the search, which sends one request.
        clock->advance(1);
        QTRY_VERIFY(!bloc->state().isSearching);
        QCOMPARE(bloc->resultsModel()->count(), 1); // "باغ انار"
        QCOMPARE(int(m_service->requests().size()), 1);
        // Taking a result closes the panel and puts that title into the selection.
        bloc->addPost(bloc->state().searchResults.first());
        QVERIFY(!bloc->state().showSearchPanel());
        QCOMPARE(bloc->state().selectedPosts.first().id, 103);
        // Restores the default timer source for the tests that follow.
        UiTimerSource::setCurrent(nullptr);
    }

    // The page for a new list and for an edited one, right to left, with the result panel.
    void page()
    {
        m_app->get<TempDb>()->genres = {};
        Router::instance().go(QStringLiteral("/main"));
        // The bare string "create" is the same extra as in argsFromExtra and opens a new list.
        Router::instance().push(RoutePath::kUserListItems, QStringLiteral("create"));
        QTRY_VERIFY(m_ui->find(QStringLiteral("userListEditorScreen")));
        QQuickItem *heading = nullptr;
        QTRY_VERIFY((heading = m_ui->shown(QStringLiteral("editorHeading"))));
        QCOMPARE(heading->property("text").toString(), QString::fromUtf8("ایجاد لیست جدید"));
        // Right to left: the heading lies wholly to the right of the back button.
        QVERIFY(AppWindow::sceneRect(heading).left() > AppWindow::sceneRect(m_ui->find(QStringLiteral("editorBack"))).right());
        // With nothing selected, the empty-selection title shows.
        QVERIFY(m_ui->shown(QStringLiteral("editorEmptyTitle")));
        // Saves a picture of the page.
        m_ui->grab(QStringLiteral("user_list_editor_create.png"));
        // Returns to the main page before the edit page opens.
        Router::instance().pop();

        UserList edited = list(12, QString::fromUtf8("برای آخر هفته"));
        edited.content = QString::fromUtf8("فیلم‌های سبک خانوادگی");
        // Three titles are queued for list 12, so three cards are expected.
        m_service->answerNext(QStringLiteral("getListPosts"), titlesJson({101, 103, 104}));
        // The map form of an edit extra, with mode "edit" and the list.
        Router::instance().push(RoutePath::kUserListItems,
                                QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")},
                                            {QStringLiteral("list"), QVariant::fromValue(edited)}});
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("editorPostCard")).size(), 3);
        QTRY_COMPARE(m_ui->shown(QStringLiteral("editorName"))->property("text").toString(), edited.title);
        QCOMPARE(m_ui->shown(QStringLiteral("editorHeading"))->property("text").toString(), QString::fromUtf8("ویرایش لیست"));
        m_ui->grab(QStringLiteral("user_list_editor_edit.png"));

        // Typing in the search field shows the panel with what was found.
        QQuickItem *search = m_ui->shown(QStringLiteral("editorSearch"));
        // The magnifier sits at the right and the text (placeholder included) starts clear of it.
        QQuickItem *icon = m_ui->shown(QStringLiteral("editorSearchIcon"));
        // The icon's left edge, in the search field's own coordinates.
        const qreal iconLeft = icon->mapToItem(search, QPointF(0, 0)).x();
        // The icon sits in the right half of the field.
        QVERIFY(iconLeft > search->width() / 2);
        // The right padding keeps text short of the icon: the text area ends at or before the
        // icon's left edge.
        QVERIFY(search->width() - search->property("rightPadding").toReal() <= iconLeft);
        search->forceActiveFocus();
        // Types "the" into the focused field one key at a time.
        for (const char key : {'t', 'h', 'e'})
            QTest::keyClick(m_ui->window.get(), key);
        // The search can take a while against the service, hence the 20 s wait for the results
        // row.
        QTRY_VERIFY_WITH_TIMEOUT(m_ui->shown(QStringLiteral("editorResultsRow")), 20000);
        // More than the three selected cards means the results are shown alongside them.
        QTRY_VERIFY(m_ui->findAll(QStringLiteral("editorPostCard")).size() > 3);
        m_ui->grab(QStringLiteral("user_list_editor_search.png"));

        // Mended: the labels sit at the right above their fields, and the fields read from the right.
        const QList<QPair<const char *, const char *>> labelled{
            {"editorNameLabel", "editorName"}, {"editorContentLabel", "editorContent"}, {"editorSearchLabel", "editorSearch"}};
        // For each pair, the label's drawn right edge must lie within a pixel of its field's right
        // edge.
        for (const auto &[labelName, fieldName] : labelled) {
            QQuickItem *label = m_ui->shown(QString::fromLatin1(labelName));
            QQuickItem *field = m_ui->shown(QString::fromLatin1(fieldName));
            QVERIFY2(label && field, labelName);
            const QRectF at = AppWindow::sceneRect(label);
            const bool right = label->property("effectiveHorizontalAlignment").toInt() == int(Qt::AlignRight);
            // A right-aligned label ends at its item's right edge; otherwise its text ends at its
            // left edge plus contentWidth.
            const qreal drawnRight = right ? at.right() : at.left() + label->property("contentWidth").toReal();
            QVERIFY2(qAbs(drawnRight - AppWindow::sceneRect(field).right()) < 1, labelName);
            // Each field must itself align its text to the right.
            QCOMPARE(field->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        }

        // A found title not chosen yet, taken with the keyboard: the results go (mended: without a
        // word in the log) and it joins the selection.
        QQuickItem *found = nullptr;
        // Looks for a result card not chosen yet: on screen, not removable as selected cards are,
        // and not highlighted. The last such card is the one taken.
        for (QQuickItem *card : m_ui->findAll(QStringLiteral("editorPostCard"))) {
            if (AppWindow::onScreen(card) && !card->property("removable").toBool() && !card->property("highlighted").toBool())
                found = card;
        }
        QVERIFY(found);
        found->forceActiveFocus();
        // Return on the focused card takes it.
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QTRY_VERIFY(!m_ui->shown(QStringLiteral("editorResults")));
        // The selection grows from three to four.
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("editorSelectedRow")).at(0)->property("count").toInt(), 4);

        // Enter in the name field saves; the page leaves.
        m_ui->shown(QStringLiteral("editorName"))->forceActiveFocus();
        // Return in the name field submits the save.
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        // The page closes once the save ends, within up to 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui->find(QStringLiteral("userListEditorScreen")), 20000);
        // Exactly one update is sent for list 12.
        QTRY_COMPARE(int(m_service->pathsAsked(QStringLiteral("/api/lists/12/update")).size()), 1);
    }
};

QTEST_MAIN(TestUserListEditor)
#include "tst_user_list_editor.moc"
