// The requests page: the form's checks and submission against the fake service, the status pills,
// the link to an approved title, and the page as it shows.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/user_repository.h"
#include "screen/requests/bloc/requests_bloc.h"
#include "support/effect_log.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "support/utf8.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds one row as the service sends it: the ID as a string, a fixed created_at and an empty
// message.
QJsonObject requestJson(int id, const QString &title, const QString &postId, const QString &status)
{
    return {{QStringLiteral("ID"), QString::number(id)}, {QStringLiteral("title"), title},
            {QStringLiteral("post_id"), postId}, {QStringLiteral("status"), status},
            {QStringLiteral("message"), QString()}, {QStringLiteral("created_at"), QStringLiteral("1403/09/01")}};
}

} // namespace

class TestRequests : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    // Each bloc built in loadedBloc is given this repository.
    std::shared_ptr<UserRepository> m_users;

    QQuickItem *find(const QString &name) const { return m_ui->find(name); }
    // Accepts null, so a lookup that found nothing reads as not shown.
    static bool shown(QQuickItem *item) { return item && AppWindow::onScreen(item); }

    // A bloc with its list loaded.
    std::unique_ptr<RequestsBloc> loadedBloc()
    {
        // Returns nullptr if the list is not loaded within 60 s, which is why every caller
        // QVERIFYs the result.
        auto bloc = std::make_unique<RequestsBloc>(m_users);
        bloc->load();
        if (!QTest::qWaitFor([&] { return bloc->state().isLoaded(); }, 60000))
            return nullptr;
        return bloc;
    }

    // The forms posted to "/api/request", each as its fields.
    QList<QMap<QString, QString>> sentRequests() const
    {
        // Reads the service's request log, keeps POSTs to /api/request, and turns each body's form
        // array of name/value pairs into a map. A repeated name keeps its last value, because
        // QMap::insert replaces.
        QList<QMap<QString, QString>> sent;
        for (const QJsonValue &entry : m_service->requests()) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("method")).toString() != QLatin1String("POST")
                || request.value(QStringLiteral("path")).toString() != QLatin1String("/api/request"))
                continue;
            QMap<QString, QString> fields;
            const QJsonArray form = request.value(QStringLiteral("body")).toObject().value(QStringLiteral("form")).toArray();
            for (const QJsonValue &field : form)
                fields.insert(field[QStringLiteral("name")].toString(), field[QStringLiteral("value")].toString());
            sent.append(fields);
        }
        return sent;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_users = m_app->get<UserRepository>();
    }

    void init()
    {
        m_app->beforeEach();
        // Set after beforeEach, so every test starts with this key in the temporary store.
        m_app->get<TempDb>()->apiKey = u("demo-token");
    }

    void cleanupTestCase()
    {
        Router::instance().go(QStringLiteral("/main"));
        m_app.reset();
    }

    // Blank status shows the waiting label. Other words show trimmed, in blue. Approval, spaced or
    // not, shows green. Any text that also holds a refusal shows "رد شده" in red.
    void statusPill_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("text");
        // ARGB values with full opacity.
        const QRgb red = 0xFFF87171, green = 0xFF4ADE80, blue = 0xFF38BDF8;
        QTest::newRow("waiting") << u("در انتظار بررسی") << u("در انتظار بررسی") << blue;
        QTest::newRow("empty") << u("  ") << u("در انتظار بررسی") << blue;
        QTest::newRow("other words, trimmed") << u(" در صف ") << u("در صف") << blue;
        QTest::newRow("approved") << u("تایید شده") << u("تایید شده") << green;
        QTest::newRow("approved, spaced") << u(" تایید شده ") << u("تایید شده") << green;
        // A refusal wins over an approval named in the same text.
        QTest::newRow("refused and approved") << u("تایید نشد، رد شد") << u("رد شده") << red;
        QTest::newRow("refused") << u("رد") << u("رد شده") << red;
    }
    void statusPill()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QRgb, text);
        const RequestStatusStyle style = RequestsBloc::statusStyle(status);
        QCOMPARE(style.label, label);
        QCOMPARE(style.textColor.rgba(), text);
        // The pill's fill is kept faint, below a quarter opacity.
        QVERIFY(style.fillColor.alpha() < 0x40);
    }

    // The link to a title needs the exact approval text and a positive whole-number id.
    void viewLink_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("postId");
        QTest::addColumn<bool>("linked");
        // Spaces around the post id are allowed, but the status must match exactly, as the next
        // row shows.
        QTest::newRow("approved with an id") << u("تایید شده") << u(" 106 ") << true;
        QTest::newRow("approved, spaced status") << u(" تایید شده") << u("106") << false;
        QTest::newRow("waiting") << u("در انتظار") << u("106") << false;
        QTest::newRow("id zero") << u("تایید شده") << u("0") << false;
        QTest::newRow("negative id") << u("تایید شده") << u("-4") << false;
        QTest::newRow("letters") << u("تایید شده") << u("abc") << false;
    }
    void viewLink()
    {
        QFETCH(QString, status);
        QFETCH(QString, postId);
        QFETCH(bool, linked);
        Request request;
        request.id = 9;
        request.title = u("عنوان");
        request.status = status;
        request.postId = postId;
        // Both checks must pass: the exact approval text and a positive whole-number id; zero,
        // negatives and letters all fail.
        QCOMPARE(request.isSubmitted() && request.hasLinkedPost(), linked);
        if (linked) {
            // The linked post carries only the id and the request's title, with the Persian title
            // and genres left empty.
            const Post post = RequestsBloc::linkedPost(request);
            QCOMPARE(post.id, 106);
            QCOMPARE(post.title, u("عنوان"));
            QVERIFY(post.faTitle.isEmpty() && post.genresId.isEmpty());
        }
    }

    // One message per submission, in the order of the checks; none reaches the service, and the same
    // failed check told twice is told twice.
    void inputChecks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message");
        // Type is checked first, even when title and year are filled, then title (spaces count as
        // empty), then year.
        QTest::newRow("no type") << -1 << u("") << u("") << u("نوع درخواست را انتخاب کنید");
        QTest::newRow("no type, all typed") << -1 << u("Dune") << u("2021") << u("نوع درخواست را انتخاب کنید");
        QTest::newRow("title of spaces") << 0 << u("   ") << u("2021") << u("عنوان را وارد کنید");
        QTest::newRow("no year") << 1 << u("Dune") << u(" ") << u("سال انتشار را وارد کنید");
    }
    void inputChecks()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, message);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // -1 chooses nothing, so selectedType stays empty, as checked on each round below.
        bloc->chooseType(type);
        // The log starts after chooseType, so only the submit calls' effects are counted.
        EffectLog effects(bloc.get());
        // The second round must raise the same message again, which takes the count from 1 to 2; a
        // repeated failure is not swallowed, and the chosen type survives it.
        for (int round = 1; round <= 2; ++round) {
            bloc->submit(title, year);
            QTRY_COMPARE(effects.all().size(), round);
            QCOMPARE(effects.all().last(), BlocEffect::message(message, true));
            QCOMPARE(bloc->state().selectedType, type < 0 ? std::nullopt : std::optional(static_cast<RequestType>(type)));
        }
        // No failed check reaches the service.
        QVERIFY(sentRequests().isEmpty());
    }

    void submissionSendsTrimmedValuesAndReloads()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        const int before = bloc->model().count();
        bloc->chooseType(static_cast<int>(RequestType::series));
        EffectLog effects(bloc.get());
        // The log is emptied so that sentRequests sees only this submission.
        m_service->clearRequests();
        // A year of letters goes as typed.
        bloc->submit(u("  Dark  "), u(" dvd "));
        // isSubmitting is set as soon as submit returns, and it is cleared by the time the success
        // message arrives.
        QVERIFY(bloc->state().isSubmitting);
        QTRY_COMPARE(effects.all().size(), 1);
        QCOMPARE(effects.all().first(), BlocEffect::message(u("درخواست با موفقیت ثبت شد"), false));
        QVERIFY(!bloc->state().isSubmitting);
        // Success clears the chosen type and reloads the list. The new request comes first, with
        // its title trimmed.
        QVERIFY(!bloc->state().selectedType);
        QCOMPARE(bloc->model().count(), before + 1);
        QCOMPARE(bloc->model().items().first().title, u("Dark"));
        const auto sent = sentRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value(QStringLiteral("title")), u("Dark"));
        // The year goes out as the "release" field, trimmed; letters are not rejected.
        QCOMPARE(sent.first().value(QStringLiteral("release")), u("dvd"));
        QCOMPARE(sent.first().value(QStringLiteral("type")), QStringLiteral("series"));
    }

    // Refused: the service's words, the type kept. Accepted but the list cannot be had again: still a
    // success, with the earlier list.
    void refusalAndFailedReload()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        bloc->chooseType(static_cast<int>(RequestType::film));
        EffectLog effects(bloc.get());
        // When the service refuses, its own words become the error message, and the type stays
        // chosen so the user can retry.
        m_service->refuseNext(QStringLiteral("user_request_send"), u("سقف درخواست‌ها پر شده است"));
        bloc->submit(u("Dune"), u("2021"));
        QTRY_COMPARE(effects.all().size(), 1);
        QCOMPARE(effects.all().last(), BlocEffect::message(u("سقف درخواست‌ها پر شده است"), true));
        QCOMPARE(bloc->state().selectedType, std::optional(RequestType::film));
        QVERIFY(!bloc->state().isSubmitting);

        const QList<Request> earlier = bloc->model().items();
        // This time the send succeeds but the reload is refused. The result is still a success
        // message, the list items stay as they were, and the type is cleared.
        m_service->refuseNext(QStringLiteral("user_requests"), u("خطا"));
        bloc->submit(u("Dune"), u("2021"));
        QTRY_COMPARE(effects.all().size(), 2);
        QCOMPARE(effects.all().last(), BlocEffect::message(u("درخواست با موفقیت ثبت شد"), false));
        QCOMPARE(bloc->model().items(), earlier);
        QVERIFY(!bloc->state().selectedType);
    }

    void pageAsShown()
    {
        // The next list answer has three rows: one approved with post 106, one with an empty
        // status, and one refused with an empty title.
        m_service->answerNext(QStringLiteral("user_requests"),
                              QJsonArray{requestJson(31, u("سریال باغ‌های معلق"), u("106"), u("تایید شده")),
                                         requestJson(32, u("فیلم شب‌های تهران"), u(""), u("")),
                                         requestJson(33, u(""), u(""), u("رد شد"))});
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/requests"));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("requestRow")).size(), 3);
        const auto titles = m_ui->findAll(QStringLiteral("requestTitle"));
        const auto pills = m_ui->findAll(QStringLiteral("requestStatusText"));
        const auto views = m_ui->findAll(QStringLiteral("requestView"));
        // The form's title field shares the name; the rows' titles are Text items.
        QList<QQuickItem *> rowTitles;
        for (QQuickItem *item : titles) {
            if (item->inherits("QQuickText"))
                rowTitles.append(item);
        }
        QCOMPARE(rowTitles.size(), 3);
        // A row with an empty title shows the fallback text.
        QCOMPARE(rowTitles.at(2)->property("text").toString(), u("بدون عنوان"));
        QCOMPARE(pills.at(0)->property("text").toString(), u("تایید شده"));
        QCOMPARE(pills.at(1)->property("text").toString(), u("در انتظار بررسی"));
        QCOMPARE(pills.at(2)->property("text").toString(), u("رد شده"));
        // Only the approved row with a valid post id shows its view button.
        QVERIFY(shown(views.at(0)));
        QVERIFY(!shown(views.at(1)));
        // Date at the left, title at the right, whatever the text direction.
        const auto dates = m_ui->findAll(QStringLiteral("requestDate"));
        // Scene x positions run date, then pill, then title, from left to right.
        QVERIFY(dates.at(0)->mapToScene(QPointF()).x() < pills.at(0)->mapToScene(QPointF()).x());
        QVERIFY(pills.at(0)->mapToScene(QPointF()).x() < rowTitles.at(0)->mapToScene(QPointF()).x());
        saveScreenshot(m_ui->window->grabWindow(), QStringLiteral("requests.png"));

        // A failed check: the snack bar, the fields keep their text.
        QQuickItem *titleField = nullptr;
        for (QQuickItem *item : titles) {
            if (!item->inherits("QQuickText"))
                titleField = item;
        }
        QVERIFY(titleField);
        // A title is typed but no type is chosen, so the type check fails first.
        titleField->setProperty("text", u("Dune"));
        QQuickItem *submit = find(QStringLiteral("requestSubmit"));
        const QPointF centre = submit->mapToScene(QPointF(submit->width() / 2, submit->height() / 2));
        // The click lands at the button's centre in window coordinates, so it goes through the
        // scene as a user's tap would.
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(find(QStringLiteral("snackbarMessage")) && shown(find(QStringLiteral("snackbarMessage"))));
        QCOMPARE(find(QStringLiteral("snackbarMessage"))->property("text").toString(), u("نوع درخواست را انتخاب کنید"));
        QCOMPARE(titleField->property("text").toString(), u("Dune"));
        saveScreenshot(m_ui->window->grabWindow(), QStringLiteral("requests_check.png"));

        // The view button opens the title page with the linked title.
        QQuickItem *page = find(QStringLiteral("requestsPage"));
        // Setting contentY to contentHeight minus height scrolls the page to its bottom before the
        // view button is clicked.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        saveScreenshot(m_ui->window->grabWindow(), QStringLiteral("requests_list.png"));
        QQuickItem *view = views.at(0);
        const QPointF at = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, at.toPoint());
        // The router moves to the post details page with the linked Post, id 106, as its argument.
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/post-details"));
        QCOMPARE(Router::instance().top()->argument().value<Post>().id, 106);
    }
};

QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
