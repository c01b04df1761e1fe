// The support page and the ticket conversation: their blocs against the fake service (the form's
// checks, a new ticket with and without an id in the answer, list answers that come too late, a
// reply and its reload), the status pills, and both pages as they show.
#include "config/theme.h"
#include "core/route_extras.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/ticket_repository.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "support/effect_log.h"
#include "support/items.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "support/utf8.h"
#include "support/wait.h"
#include "utils/url_launcher.h"
#include "screen/tickets/bloc/tickets_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <functional>

namespace {

QJsonObject ticketJson(int id, const QJsonValue &title, const QString &status = QStringLiteral("باز"))
{
    // Shapes one entry the way the service lists tickets, with the id as a string, the title as
    // any JSON value and department "1", so the newTicket rows can stand in for a reloaded list.
    return {{QStringLiteral("ID"), QString::number(id)}, {QStringLiteral("title"), title},
            {QStringLiteral("department"), QStringLiteral("1")}, {QStringLiteral("status_name"), status},
            {QStringLiteral("created_at"), QStringLiteral("1405/09/20")}, {QStringLiteral("updated_at"), QString()}};
}

// Only the id and the optional title are set; every other field keeps its default, which is all
// findCreatedTicketId is given to match on. std::nullopt makes an untitled ticket.
Ticket ticket(int id, std::optional<QString> title)
{
    Ticket t;
    t.id = id;
    t.title = std::move(title);
    return t;
}

// Debug lines of the support page's bloc, caught for the test that waits for a dropped answer.
QStringList s_ticketLines;
// Holds the handler that was in place before catchTicketLines, so lines of other categories still
// reach it and it can be put back once the wait is over.
QtMessageHandler s_previousHandler = nullptr;
void catchTicketLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Matches only the exact category name. A message with no category, or from any other
    // category, is passed on to the previous handler, if there is one.
    if (context.category && QLatin1String(context.category) == QLatin1String("zelmora.tickets"))
        s_ticketLines << message;
    else if (s_previousHandler)
        s_previousHandler(type, context, message);
}

} // namespace

// One TestApp serves every test function. init() resets it before each one, so the service's
// queued answers, the user name and the opened URLs never carry over from one test to the next.
class TestTickets : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Both pointers point into m_app and are valid only while it lives; cleanupTestCase resets
    // m_app last among the app's users.
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    std::shared_ptr<TicketRepository> m_tickets;
    // Every URL handed to UrlLauncher while the tests run, caught by the opener set in
    // initTestCase instead of being opened; init() clears it.
    QList<QUrl> m_opened;

    QQuickItem *find(const QString &name) const { return m_ui->find(name); }

    // Builds a new bloc over the shared repository, so each test starts from a fresh load. It
    // waits up to a minute for either a loaded or an error state. It returns nullptr only on
    // timeout, so callers that need a list check isLoaded themselves.
    std::unique_ptr<TicketsBloc> loadedBloc()
    {
        auto bloc = std::make_unique<TicketsBloc>(m_tickets);
        bloc->load();
        if (!QTest::qWaitFor([&] { return bloc->state().isLoaded() || bloc->state().isError(); }, 60000))
            return nullptr;
        return bloc;
    }

    // Same wait as loadedBloc, for one conversation. The bloc also gets the app's TempDb, whose
    // user name the author lines read (see authorLines).
    std::unique_ptr<TicketDetailsBloc> detailsBloc(qint64 id, const QString &kind)
    {
        auto bloc = std::make_unique<TicketDetailsBloc>(m_tickets, m_app->get<TempDb>());
        bloc->add(TicketDetailsLoadEvent{id, kind});
        if (!QTest::qWaitFor([&] { return bloc->state().isLoaded() || bloc->state().isError(); }, 60000))
            return nullptr;
        return bloc;
    }

    // Callers compare the result as an absolute number; for example, it is 1 for the list path
    // right after one loadedBloc.
    int requestsTo(const QString &path) const
    {
        return m_service->timesAsked(path);
    }

    // QVERIFY inside this helper records the failure but returns only from click, so the calling
    // test goes on to its next check.
    void click(QQuickItem *item)
    {
        QVERIFY(clickCentre(item));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the app is built, so any URL opened from then on lands in m_opened.
        // Returning true reports the open as done.
        UrlLauncher::setOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_tickets = m_app->get<TicketRepository>();
    }

    // The demo key is set for each test and the user name is emptied. Tests that need a name, such
    // as the keyboard form and the conversation page, set it themselves after this.
    void init()
    {
        m_app->beforeEach();
        m_app->get<TempDb>()->apiKey = QStringLiteral("demo-token");
        m_app->get<TempDb>()->username.set(QString());
        m_opened.clear();
    }

    void cleanupTestCase()
    {
        // The router is sent back to /main before the app is destroyed, and the opener is cleared
        // only after, so no page outlives the app or the capture.
        Router::instance().go(QStringLiteral("/main"));
        m_app.reset();
        UrlLauncher::setOpener({});
    }

    // Each row gives a status as the service may send it, the pill label expected and the text
    // colour expected. Case and surrounding blanks do not matter ("DONE", " ... "). A blank status
    // gets the waiting label, and unknown words are kept as the label, both in blue. Grey is white
    // at alpha 153, that is 0x99FFFFFF.
    void statusPills_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("text");
        const QRgb green = 0xFF4ADE80, blue = 0xFF38BDF8, grey = qRgba(255, 255, 255, 153);
        QTest::newRow("answered, Persian") << u("پاسخ داده شد") << u("پاسخ داده شده") << green;
        QTest::newRow("resolved, closed") << u("Resolved, closed") << u("پاسخ داده شده") << green;
        QTest::newRow("answer and closed") << u("پاسخ داده شده - بسته") << u("پاسخ داده شده") << green;
        QTest::newRow("Closed") << u("Closed") << u("بسته شده") << grey;
        QTest::newRow("DONE") << u("DONE") << u("بسته شده") << grey;
        QTest::newRow("closed, Persian") << u(" بسته شده ") << u("بسته شده") << grey;
        QTest::newRow("empty") << u("  ") << u("در انتظار بررسی") << blue;
        QTest::newRow("other words") << u("در حال بررسی") << u("در حال بررسی") << blue;
    }
    // The same status goes through the list's pill and the conversation's chip. Their labels must
    // agree, and so must their colours, except in the blue rows.
    void statusPills()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QRgb, text);
        const TicketStatusStyle pill = TicketsBloc::statusStyle(status);
        QCOMPARE(pill.label, label);
        QCOMPARE(pill.textColor.rgba(), text);
        // The conversation's chip: the same, with the theme's blue for other statuses.
        const TicketStatusStyle chip = TicketDetailsBloc::statusChip(status);
        QCOMPARE(chip.label, label);
        // Blue rows are recognised by the expected colour itself. Only there does the chip use
        // AppColors::blueColor instead of the pill's blue.
        if (text == 0xFF38BDF8)
            QCOMPARE(chip.textColor.rgba(), AppColors::blueColor);
        else
            QCOMPARE(chip.textColor.rgba(), text);
    }

    // findCreatedTicketId returns an optional, and 0 stands for none in these rows. In the first
    // row, ids 7 and 9 both carry the title in some form, and the expected 9 is the larger one; 12
    // has another title. An untitled ticket is not matched even against an empty title.
    void createdTicketByTitle_data()
    {
        QTest::addColumn<QList<Ticket>>("tickets");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("found"); // 0: none
        QTest::newRow("largest id of the title")
            << QList<Ticket>{ticket(7, u(" Login ")), ticket(9, u("Login")), ticket(12, u("Other"))} << u("Login") << qint64(9);
        QTest::newRow("no such title") << QList<Ticket>{ticket(7, u("Other"))} << u("Login") << qint64(0);
        QTest::newRow("untitled never matches") << QList<Ticket>{ticket(7, std::nullopt)} << u("") << qint64(0);
        QTest::newRow("empty list") << QList<Ticket>{} << u("Login") << qint64(0);
    }
    void createdTicketByTitle()
    {
        QFETCH(QList<Ticket>, tickets);
        QFETCH(QString, title);
        QFETCH(qint64, found);
        // value_or(0) folds "no ticket" into the 0 that the rows expect.
        QCOMPARE(TicketsBloc::findCreatedTicketId(tickets, title).value_or(0), found);
    }

    // One message per submission, in the order department, title, content; nothing is sent.
    void formChecks_data()
    {
        QTest::addColumn<int>("department");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << -1 << u("") << u("") << u("موضوع تیکت را انتخاب کنید");
        QTest::newRow("no department") << -1 << u("t") << u("c") << u("موضوع تیکت را انتخاب کنید");
        QTest::newRow("title of blanks") << 1 << u("   ") << u("c") << u("عنوان تیکت را وارد کنید");
        QTest::newRow("no content") << 2 << u("t") << u(" \n ") << u("توضیحات تیکت را وارد کنید");
    }
    // Each row fails one check. Exactly one error message must come out, the chosen department
    // must survive the failed check, and no create request may reach the service.
    void formChecks()
    {
        QFETCH(int, department);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, message);
        auto bloc = loadedBloc();
        QVERIFY(bloc && bloc->state().isLoaded());
        // In these rows, -1 stands for no department; selectedDepartmentOrNone reports it back as
        // -1.
        bloc->selectDepartment(department);
        // The log is attached after the load and the selection, so it holds only what create()
        // emits.
        EffectLog effects(bloc.get());
        bloc->create(title, content);
        QCOMPARE(effects.all().size(), 1);
        QCOMPARE(effects.all().first(), BlocEffect::message(message, true));
        QCOMPARE(bloc->state().selectedDepartmentOrNone(), department);
        QCOMPARE(requestsTo(QStringLiteral("/api/ticket/create")), 0);
    }

    // A new ticket opens by the id in the answer; without one, by its title in the list loaded
    // again (or in the list held before when that reload fails); with neither, the page stays.
    void newTicket_data()
    {
        // "real" means that nothing is queued and the fake service answers as usual. A null create
        // answer is one without an id, and a null reload makes the next list request refused. In
        // the last row, the title is found in the list loaded before create, which gives 7001.
        QTest::addColumn<QJsonValue>("created");   // the create answer's result; "real": the service's own
        QTest::addColumn<QJsonValue>("reloaded");  // the reload's result; null: refused
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("opens");         // 0: none
        QTest::newRow("id in the answer") << QJsonValue(QStringLiteral("real")) << QJsonValue(QStringLiteral("real"))
                                          << u("پخش قطع می‌شود") << qint64(7101);
        QTest::newRow("no id: by title") << QJsonValue() << QJsonValue(QJsonArray{ticketJson(7, u(" Login ")), ticketJson(9, u("Login")),
                                                                                  ticketJson(12, u("Other"))})
                                         << u(" Login ") << qint64(9);
        QTest::newRow("no id, no such title") << QJsonValue() << QJsonValue(QJsonArray{ticketJson(12, u("Other"))}) << u("Login")
                                              << qint64(0);
        QTest::newRow("no id, reload failed: the held list") << QJsonValue() << QJsonValue() << u("مشکل پخش زیرنویس")
                                                             << qint64(7001);
    }
    void newTicket()
    {
        QFETCH(QJsonValue, created);
        QFETCH(QJsonValue, reloaded);
        QFETCH(QString, title);
        QFETCH(qint64, opens);
        auto bloc = loadedBloc();
        QVERIFY(bloc && bloc->state().isLoaded());
        bloc->selectDepartment(2);
        // Answers are queued before create() so that they meet the create request and the list
        // reload it triggers, in that order.
        if (created != QJsonValue(QStringLiteral("real")))
            m_service->answerNext(QStringLiteral("ticket_create"), created);
        if (reloaded.isNull())
            m_service->refuseNext(QStringLiteral("ticket_list"), u("خطا"));
        else if (reloaded != QJsonValue(QStringLiteral("real")))
            m_service->answerNext(QStringLiteral("ticket_list"), reloaded);
        EffectLog effects(bloc.get());
        bloc->create(title, u("جزئیات"));
        // isSubmitting is already true when create() returns, before any answer has come.
        QVERIFY(bloc->state().isSubmitting);
        // Only the message is waited for. The whole log is then compared at once, so a navigation,
        // when expected, must already be in the log by the time the message is.
        QTRY_COMPARE(effects.messages().size(), 1);
        // The message, then the conversation to open.
        QList<BlocEffect> expected{BlocEffect::message(u("تیکت با موفقیت ارسال شد"), false)};
        if (opens)
            expected << BlocEffect::navigate(RoutePath::kTicketDetails, opens, QStringLiteral("ticket"));
        QCOMPARE(effects.all(), expected);
        QVERIFY(!bloc->state().isSubmitting);
        // After success the department is cleared and the tab returns to tickets, whatever was
        // held before.
        QVERIFY(!bloc->state().selectedDepartmentId);
        QCOMPARE(bloc->state().listType, TicketsListType::ticket);
        const QStringList forms = FakeService::sentForms(m_service->requests(), QStringLiteral("/api/ticket/create"));
        QCOMPARE(forms.size(), 1);
        // The title is sent trimmed. For the " Login " row, the form begins
        // "title=Login&department=2&content=".
        QCOMPARE(forms.first(), QStringLiteral("title=") + title.trimmed() + QStringLiteral("&department=2&content=") + u("جزئیات"));
    }

    // A refused create gives one error message with the service's own text, and the department
    // stays chosen so the form can be sent again.
    void refusedTicketKeepsTheForm()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        bloc->selectDepartment(1);
        m_service->refuseNext(QStringLiteral("ticket_create"), u("سقف تیکت‌ها پر است"));
        EffectLog effects(bloc.get());
        bloc->create(u("t"), u("c"));
        QTRY_COMPARE(effects.all().size(), 1);
        QCOMPARE(effects.all().first(), BlocEffect::message(u("سقف تیکت‌ها پر است"), true));
        QCOMPARE(bloc->state().selectedDepartmentOrNone(), 1);
    }

    // The mend: a list answer for a kind the user has left is dropped, so the list always matches
    // its tab. Reports asked, tickets chosen again before they came: the reports never show.
    void lateListAnswerDropped()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        const QList<Ticket> tickets = bloc->ticketItems().items();
        QVERIFY(!tickets.isEmpty());
        // The tab already shown, with no list request running, asks nothing.
        bloc->selectListType(0);
        QCOMPARE(requestsTo(QStringLiteral("/api/ticket/list")), 1);

        // The next report list answer is held under the name "reports" until release() lets it
        // through.
        m_service->holdNext(QStringLiteral("report_list"), QStringLiteral("reports"));
        bloc->selectListType(1);
        QVERIFY(bloc->state().isListLoading);
        // The test waits until the request has reached the service, so the held answer really
        // belongs to this switch.
        QTRY_COMPARE(requestsTo(QStringLiteral("/api/report/list")), 1);
        // Going back to tickets ends the loading state at once, without waiting for the held
        // answer.
        bloc->selectListType(0);
        QTRY_VERIFY(!bloc->state().isListLoading);
        QCOMPARE(bloc->state().listType, TicketsListType::ticket);

        // The debug rule and the handler are both in place before release(), so the bloc's line
        // about the dropped answer is caught when it arrives.
        QLoggingCategory::setFilterRules(QStringLiteral("zelmora.tickets.debug=true"));
        s_ticketLines.clear();
        s_previousHandler = qInstallMessageHandler(catchTicketLines);
        // The spy starts counting at release. Zero signals afterwards means the late answer
        // changed nothing in the state.
        QSignalSpy states(bloc.get(), &TicketsBloc::stateChanged);
        m_service->release(QStringLiteral("reports"));
        QTRY_VERIFY(s_ticketLines.contains(QStringLiteral("list answer dropped: report")));
        // Handler and rules are put back before the remaining checks, so later tests log as usual.
        qInstallMessageHandler(s_previousHandler);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(states.size(), 0);
        QCOMPARE(bloc->state().listType, TicketsListType::ticket);
        QCOMPARE(bloc->ticketItems().items(), tickets);

        // Reports, asked and kept.
        bloc->selectListType(1);
        // The hold applied only to the request before, so this one is answered at once: two
        // reports, the first with id 9102.
        QTRY_VERIFY(!bloc->state().isListLoading);
        QCOMPARE(bloc->ticketItems().count(), 2);
        QCOMPARE(bloc->ticketItems().items().first().id, 9102);
    }

    // A list that cannot be had: the service's words, and the tab goes back to the list still shown.
    void failedListSwitch()
    {
        // A refused switch gives one error message with the service's words, the tab returns to
        // tickets and loading ends.
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        EffectLog effects(bloc.get());
        m_service->refuseNext(QStringLiteral("report_list"), u("گزارش‌ها در دسترس نیستند"));
        bloc->selectListType(1);
        QTRY_COMPARE(effects.all().size(), 1);
        QCOMPARE(effects.all().first(), BlocEffect::message(u("گزارش‌ها در دسترس نیستند"), true));
        QCOMPARE(bloc->state().listType, TicketsListType::ticket);
        QVERIFY(!bloc->state().isListLoading);
    }

    void supportChannels_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: nothing
        QTest::newRow("without a scheme") << "t.me/zelmora_support" << "https://t.me/zelmora_support";
        QTest::newRow("with a scheme") << " https://ble.ir/zelmora_support " << "https://ble.ir/zelmora_support";
        QTest::newRow("blank") << "   " << "";
    }
    void supportChannels()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        TicketsBloc::openUrl(address);
        QCOMPARE(m_opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(m_opened.first(), QUrl(opened));
    }

    void conversationLoads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("closed");
        // The kind picks the path, /api/ticket/<id> or /api/report/<id>. Report 9102 is closed in
        // the fake service's data.
        QTest::newRow("a ticket") << "ticket" << qint64(7001) << "/api/ticket/7001" << false;
        QTest::newRow("a closed report") << "report" << qint64(9102) << "/api/report/9102" << true;
    }
    void conversationLoads()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, id);
        QFETCH(QString, path);
        QFETCH(bool, closed);
        auto bloc = detailsBloc(id, kind);
        QVERIFY(bloc && bloc->state().isLoaded());
        QCOMPARE(bloc->kind(), kind);
        QCOMPARE(requestsTo(path), 1);
        QCOMPARE(bloc->state().ticketClosed(), closed);
        if (closed) {
            // No reply on a closed ticket.
            bloc->reply(u("سلام"));
            QVERIFY(!bloc->state().isSending);
            QCOMPARE(requestsTo(path + QStringLiteral("/reply")), 0);
        }
    }

    void missingOrFailedConversation()
    {
        // A null answer gives the bloc's own not-found message. A refusal gives the service's text
        // instead. Each case builds a separate bloc.
        m_service->answerNext(QStringLiteral("ticket_details"), QJsonValue());
        auto bloc = detailsBloc(5, QStringLiteral("ticket"));
        QVERIFY(bloc && bloc->state().isError());
        QCOMPARE(bloc->state().message, u("جزئیات تیکت یافت نشد"));
        m_service->refuseNext(QStringLiteral("ticket_details"), u("تیکت پیدا نشد"));
        auto missing = detailsBloc(5, QStringLiteral("ticket"));
        QVERIFY(missing && missing->state().isError());
        QCOMPARE(missing->state().message, u("تیکت پیدا نشد"));
    }

    void authorLines_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("author");
        // "admin_reply" gives the support label even with a name. A customer's name wins over the
        // user name. A blank name falls back to the trimmed user name, and when nothing is known
        // the fallback label is used.
        QTest::newRow("support, no name") << "admin_reply" << " " << "sara_m" << u("پشتیبانی");
        QTest::newRow("customer with a name") << "user" << "Sara" << "sara_m" << u("Sara");
        QTest::newRow("customer, blank name") << "user" << " " << " sara_m " << u("sara_m");
        QTest::newRow("customer, nobody known") << "" << "" << "" << u("شما");
    }
    void authorLines()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, user);
        QFETCH(QString, author);
        TicketReply reply;
        reply.type = type;
        // An empty column leaves name unset, unlike the " " row, which sets a blank name.
        if (!name.isEmpty())
            reply.name = name;
        // A TempDb of its own carries the user name, so the app's shared one is left alone. No
        // load event is sent, since authorLine needs none.
        const auto tempDb = std::make_shared<TempDb>();
        tempDb->username.set(user);
        const TicketDetailsBloc bloc(m_tickets, tempDb);
        QCOMPARE(bloc.authorLine(reply), author);
    }

    // Blank: a message, nothing sent. Accepted: the composer empties and the new reply is the last.
    // Refused: the service's words and the composer keeps its text. Accepted but the conversation
    // cannot be had again (the mend): it counts as sent, so it is not sent twice.
    void replies()
    {
        auto bloc = detailsBloc(7002, QStringLiteral("ticket"));
        QVERIFY(bloc && bloc->state().isLoaded());
        EffectLog effects(bloc.get());
        // Only Done effects count as sent. Error messages are in the same log but are counted
        // apart.
        const auto sent = [&] { return effects.count(BlocEffectKinds::Done); };
        // Blank text produces exactly one error and nothing else: no send and no Done.
        bloc->reply(QStringLiteral("   "));
        QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(u("متن پیام را وارد کنید"), true)});

        const int before = bloc->replyItems().count();
        // Blanks around the text are trimmed in the stored reply; the last item's content has
        // none.
        bloc->reply(u("  هنوز درست نشده  "));
        QVERIFY(bloc->state().isSending);
        QTRY_COMPARE(sent(), 1);
        QVERIFY(!bloc->state().isSending);
        QCOMPARE(bloc->replyItems().count(), before + 1);
        QCOMPARE(bloc->replyItems().items().last().content, u("هنوز درست نشده"));

        // The refusal is the second message, after the blank check. Done stays at 1.
        m_service->refuseNext(QStringLiteral("ticket_reply"), u("پاسخ ثبت نشد"));
        bloc->reply(u("دوباره"));
        QTRY_COMPARE(effects.messages().size(), 2);
        QCOMPARE(effects.messages().last(), BlocEffect::message(u("پاسخ ثبت نشد"), true));
        QCOMPARE(sent(), 1);
        QVERIFY(!bloc->state().isSending);

        // The reply is accepted but the reload is refused. It still counts as sent (Done 2), no
        // message is added and the list keeps its earlier state. Across this test, three forms
        // were posted: accepted, refused and accepted; the blank reply posted nothing.
        m_service->refuseNext(QStringLiteral("ticket_details"), u("خطا"));
        bloc->reply(u("سوم"));
        QTRY_COMPARE(sent(), 2);
        QVERIFY(!bloc->state().isSending);
        QCOMPARE(effects.messages().size(), 2);
        QCOMPARE(bloc->replyItems().count(), before + 1); // the conversation as it was
        QCOMPARE(FakeService::sentForms(m_service->requests(), QStringLiteral("/api/ticket/7002/reply")).size(), 3);
    }

    void supportPageAsShown()
    {
        // Going through /main first makes /tickets build a new page, not reuse one.
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/tickets"));
        QTRY_VERIFY(m_ui->findAll(QStringLiteral("ticketRow")).size() >= 2);
        const auto titles = m_ui->findAll(QStringLiteral("ticketRowTitle"));
        QVERIFY(titles.size() >= 2);
        QVERIFY(std::any_of(titles.cbegin(), titles.cend(),
                            [](QQuickItem *title) { return title->property("text").toString() == u("بدون عنوان"); }));
        const auto dates = m_ui->findAll(QStringLiteral("ticketDate"));
        // In the first row, the date lies to the left of the title.
        QVERIFY(AppWindow::sceneRect(dates.at(0)).x() < AppWindow::sceneRect(titles.at(0)).x());
        m_ui->grab(QStringLiteral("tickets.png"));

        // The Telegram card opens the support account.
        click(find(QStringLiteral("telegramCard")));
        QCOMPARE(m_opened.size(), 1);

        // A failed check shows in the snack bar.
        click(find(QStringLiteral("ticketSubmit")));
        QTRY_VERIFY(find(QStringLiteral("snackbarMessage")) && AppWindow::onScreen(find(QStringLiteral("snackbarMessage"))));
        QCOMPARE(find(QStringLiteral("snackbarMessage"))->property("text").toString(), u("موضوع تیکت را انتخاب کنید"));

        // The reports tab, further down the page; a report opens its conversation as a report.
        auto *page = qobject_cast<QQuickItem *>(find(QStringLiteral("ticketsPage")));
        // Scrolls to the very end: contentY = contentHeight - height.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        m_ui->grab(QStringLiteral("tickets_list.png"));
        click(find(QStringLiteral("ticketsTabReports")));
        // The reports must be shown and the empty placeholder hidden. Only then is the count of
        // exactly two rows checked.
        QTRY_VERIFY(m_ui->shown(QStringLiteral("ticketRow")) && !m_ui->shown(QStringLiteral("ticketsEmpty")));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("ticketRow")).size(), 2);
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        m_ui->grab(QStringLiteral("tickets_reports.png"));
        // The first report row opens /ticket-details with {9102, "report"}. As in
        // conversationLoads, report 9102 is closed, so the banner shows and the composer is
        // hidden.
        click(m_ui->findAll(QStringLiteral("ticketRow")).at(0));
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/ticket-details"));
        QCOMPARE(Router::instance().top()->argument().value<RouteExtras::TicketDetails>(),
                 (RouteExtras::TicketDetails{9102, QStringLiteral("report")}));
        QTRY_VERIFY(m_ui->shown(QStringLiteral("ticketClosedBanner")));
        QVERIFY(!m_ui->shown(QStringLiteral("composerBar")));
        m_ui->grab(QStringLiteral("ticket_closed.png"));
    }

    // The wheel over the description scrolls the page while the text fits the field, and the field
    // once its text runs past it.
    void wheelOverDescription_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pageMoves");
        // Empty text and two lines fit inside the field; fourteen lines run past it.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("two lines") << QStringLiteral("a\nb") << true;
        QTest::newRow("past the field") << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14") << false;
    }

    void wheelOverDescription()
    {
        QFETCH(QString, text);
        QFETCH(bool, pageMoves);
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/tickets"));
        // The page left before goes at the next turn of the loop: wait for this one alone.
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("ticketsPage")).size(), 1);
        QTRY_VERIFY(m_ui->shown(QStringLiteral("ticketBody")));
        auto *page = qobject_cast<QQuickItem *>(find(QStringLiteral("ticketsPage")));
        auto *body = qobject_cast<QQuickItem *>(find(QStringLiteral("ticketBody")));
        QVERIFY(page && body);
        // The text is set directly, and both scrollers start at 0, so any movement comes from the
        // wheel alone.
        body->setProperty("text", text);
        page->setProperty("contentY", 0);
        // The field's own scroller: the flickable that holds it.
        QQuickItem *field = body->parentItem() ? body->parentItem()->parentItem() : nullptr;
        QVERIFY(field && field->metaObject()->indexOfProperty("contentY") >= 0);
        field->setProperty("contentY", 0);
        QTRY_VERIFY(AppWindow::onScreen(body));

        // Exactly one of the two moves: the one expected has to leave 0, and the other has to stay
        // at 0.
        QVERIFY(wheelCentre(body, -3));
        if (pageMoves) {
            QTRY_VERIFY(page->property("contentY").toReal() > 0);
            QCOMPARE(field->property("contentY").toReal(), 0.0);
        } else {
            QTRY_VERIFY(field->property("contentY").toReal() > 0);
            QCOMPARE(page->property("contentY").toReal(), 0.0);
        }
    }

    // The new-ticket form with the keyboard alone: the arrows choose the department (in the bloc, as
    // a tap does), Tab walks title, description and the button and Shift+Tab walks back without a
    // tab typed, Enter in the open list chooses too, and Enter on the button sends the ticket.
    void newTicketFormByKeyboard()
    {
        // A user name is set, so the form is filled as a known user.
        m_app->get<TempDb>()->username.set(QStringLiteral("sara_m"));
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/tickets"));
        // The bloc is taken from the router's top entry, so the test drives the same bloc the page
        // shows.
        auto *bloc = qobject_cast<TicketsBloc *>(Router::instance().top()->bloc());
        QVERIFY(bloc);
        QTRY_VERIFY(bloc->state().isLoaded());
        QCOMPARE(bloc->departmentItems().count(), 3);
        // This page's items: the page it replaced may still be on its way out.
        QQuickItem *screen = nullptr;
        // The lambda is called inside QTRY_VERIFY, so it runs again on each retry. The screen
        // whose bloc property is this bloc is kept, even if another screen comes later in the
        // list.
        QTRY_VERIFY([&] {
            for (QQuickItem *item : m_ui->findAll(QStringLiteral("ticketsScreen")))
                screen = item->property("bloc").value<QObject *>() == bloc ? item : screen;
            return screen && screen->isVisible();
        }());
        const auto inPage = [&screen](const QString &name) {
            // A depth-first search limited to this screen, so same-named items of a page still on
            // its way out are not found. std::function lets the lambda call itself.
            std::function<QQuickItem *(QQuickItem *)> search = [&](QQuickItem *at) -> QQuickItem * {
                for (QQuickItem *child : at->childItems()) {
                    if (child->objectName() == name)
                        return child;
                    if (QQuickItem *found = search(child))
                        return found;
                }
                return nullptr;
            };
            return search(screen);
        };
        const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
            // Keys go to the window, so they reach whichever item has active focus.
            QTest::keyClick(m_ui->window.get(), k, modifiers);
        };
        const auto focusedName = [this] {
            QQuickItem *at = m_ui->window->activeFocusItem();
            return at ? at->objectName() : QString();
        };

        // Tab from the second messaging card reaches the drop-down; Down chooses the first department.
        inPage(QStringLiteral("baleCard"))->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("ticketDepartment"));
        // With nothing chosen, Down picks id 1, and a second Down picks id 2 at index 1. Here the
        // ids run one above the index.
        key(Qt::Key_Down);
        QTRY_COMPARE(bloc->state().selectedDepartmentId, std::optional<int>(1));
        key(Qt::Key_Down);
        QTRY_COMPARE(bloc->state().selectedDepartmentId, std::optional<int>(2));
        QTRY_COMPARE(inPage(QStringLiteral("ticketDepartment"))->property("currentIndex").toInt(), 1);
        // The open list: Down to the third and Enter.
        key(Qt::Key_Space);
        QObject *popup = inPage(QStringLiteral("ticketDepartment"))->property("popup").value<QObject *>();
        QTRY_VERIFY(popup->property("opened").toBool());
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTRY_COMPARE(bloc->state().selectedDepartmentId, std::optional<int>(3));
        QCOMPARE(focusedName(), QStringLiteral("ticketDepartment"));

        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("ticketTitle"));
        // Each character is typed as its own key click into the focused field.
        for (const char c : QByteArrayLiteral("pay")) QTest::keyClick(m_ui->window.get(), c);
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("ticketBody"));
        for (const char c : QByteArrayLiteral("late")) QTest::keyClick(m_ui->window.get(), c);
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("ticketSubmit"));
        // The body holds exactly "late", so Tab moved the focus and typed no tab character.
        QCOMPARE(inPage(QStringLiteral("ticketBody"))->property("text").toString(), QStringLiteral("late"));
        m_ui->grab(QStringLiteral("tickets_keyboard_submit.png"));
        key(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("ticketBody"));
        key(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("ticketTitle"));
        QCOMPARE(inPage(QStringLiteral("ticketBody"))->property("text").toString(), QStringLiteral("late"));
        QCOMPARE(inPage(QStringLiteral("ticketTitle"))->property("text").toString(), QStringLiteral("pay"));

        // Two Tabs from the title lead past the body to the button.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("ticketSubmit"));
        key(Qt::Key_Return);
        const QString create = QStringLiteral("/api/ticket/create");
        QTRY_COMPARE(FakeService::sentForms(m_service->requests(), create).size(), 1);
        // The sent form is parsed with QUrlQuery, so each field is checked by name and not by its
        // position in the string.
        const QUrlQuery sent(FakeService::sentForms(m_service->requests(), create).constFirst());
        QCOMPARE(sent.queryItemValue(QStringLiteral("department")), QStringLiteral("3"));
        QCOMPARE(sent.queryItemValue(QStringLiteral("title")), QStringLiteral("pay"));
        QCOMPARE(sent.queryItemValue(QStringLiteral("content")), QStringLiteral("late"));
    }

    void conversationAsShown()
    {
        m_app->get<TempDb>()->username.set(QStringLiteral("sara_m"));
        Router::instance().go(QStringLiteral("/main"));
        // The id is given as a string in a QVariantMap, not as RouteExtras::TicketDetails; the
        // page must accept this form too.
        Router::instance().go(QStringLiteral("/ticket-details"), QVariantMap{{QStringLiteral("id"), QStringLiteral("7001")}});
        QTRY_VERIFY(m_ui->findAll(QStringLiteral("messageBubble")).size() >= 2);
        QVERIFY(m_ui->shown(QStringLiteral("composerBar")));
        QCOMPARE(find(QStringLiteral("ticketStatusChip"))->property("text").toString(), u("پاسخ داده شده"));
        // Support's bubble at the left, the customer's at the right.
        QQuickItem *support = m_ui->shown(QStringLiteral("supportBubble"));
        QQuickItem *customer = m_ui->shown(QStringLiteral("customerBubble"));
        QVERIFY(support && customer);
        QVERIFY(AppWindow::sceneRect(support).left() < AppWindow::sceneRect(customer).left());
        QVERIFY(AppWindow::sceneRect(customer).top() < AppWindow::sceneRect(support).top()); // the later reply lower
        m_ui->grab(QStringLiteral("ticket_conversation.png"));

        // A reply typed and sent: the composer empties and the reply is the lowest bubble.
        QQuickItem *field = find(QStringLiteral("composerField"));
        field->forceActiveFocus();
        // Return in the composer sends the reply. Success shows as the field emptying and a third
        // bubble appearing.
        for (const char key : QByteArrayLiteral("ok")) QTest::keyClick(m_ui->window.get(), key);
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QTRY_COMPARE(field->property("text").toString(), QString());
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("messageBubble")).size(), 3);
        m_ui->grab(QStringLiteral("ticket_replied.png"));
    }
};

// QTEST_MAIN builds the application and runs the private slots in order: initTestCase once, init
// before each test, cleanupTestCase at the end. The moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_MAIN(TestTickets)
#include "tst_tickets.moc"
