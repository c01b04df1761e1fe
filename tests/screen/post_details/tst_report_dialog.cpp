// The report dialog: its cubit against the fake service (categories kept for the run or asked
// for, the checks before sending, the report's fields, failures, a dialog closed mid-send) and the
// dialog on a title's page, grabbed for a look.
#include "core/router.h"
#include "core/widgets/zelmora_snackbar.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "screen/post_details/bloc/report_cubit.h"
#include "support/effect_log.h"
#include "support/items.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Department department(int id, const QString &name)
{
    Department d;
    d.id = id;
    d.name = name;
    return d;
}

const QString kDepartments = u"/api/report/departments"_s;
const QString kCreate = u"/api/report/create"_s;

} // namespace

class TestReportDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    std::shared_ptr<AppRepository> m_appRepository;
    std::shared_ptr<TempDb> m_tempDb;

    int requestsTo(const QString &path) const
    {
        return m_service->timesAsked(path);
    }

    static bool settled(const ReportCubit &cubit) { return !cubit.state().isLoadingDepartments; }

    QQuickItem *shown(const QString &name) const { return m_ui->shown(name); }

    void click(QQuickItem *item)
    {
        QVERIFY(clickCentre(item));
        runQueuedEvents();
    }

    SnackbarMessenger *messengerOf(const QString &host) const
    {
        QQuickItem *item = m_ui->find(host);
        return item ? qobject_cast<SnackbarMessenger *>(item->property("messenger").value<QObject *>()) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_appRepository = m_app->get<AppRepository>();
        m_tempDb = m_app->get<TempDb>();
    }

    void init()
    {
        m_app->beforeEach();
        m_tempDb->departments.clear();
    }

    void cleanupTestCase()
    {
        Router::instance().go(u"/main"_s);
        m_app.reset();
    }

    // Categories already held for the run come at once without a request; otherwise the server's
    // list is kept for the run (even an empty one, which the next dialog asks for again); a refusal
    // keeps nothing and a retry asks again.
    void categoriesFromTheRunOrTheServer_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("answer"); // "real", "empty", "refused"
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("error");
        QTest::newRow("held for the run") << true << QString() << 2 << 2 << QString();
        QTest::newRow("from the server") << false << u"real"_s << 3 << 3 << QString();
        QTest::newRow("empty from the server") << false << u"empty"_s << 0 << 0 << QString();
        QTest::newRow("refused") << false << u"refused"_s << 0 << 0 << u"دسته‌ها در دسترس نیست"_s;
    }
    void categoriesFromTheRunOrTheServer()
    {
        QFETCH(bool, held);
        QFETCH(QString, answer);
        QFETCH(int, shown);
        QFETCH(int, kept);
        QFETCH(QString, error);
        if (held)
            m_tempDb->departments = {department(4, u"صدا"_s), department(5, u"تصویر"_s)};
        if (answer == u"empty")
            m_service->answerNext(u"report_departments"_s, QJsonArray());
        else if (answer == u"refused")
            m_service->refuseNext(u"report_departments"_s, error);

        ReportCubit cubit(m_appRepository, m_tempDb, 101);
        if (held)
            QVERIFY(settled(cubit)); // at once, before any event loop turn
        QTRY_VERIFY(settled(cubit));
        QCOMPARE(cubit.state().departments.size(), shown);
        QCOMPARE(m_tempDb->departments.size(), kept);
        QCOMPARE(cubit.state().departmentsErrorText(), error);
        QCOMPARE(requestsTo(kDepartments), held ? 0 : 1);

        // A second dialog asks again only when nothing useful is held.
        ReportCubit again(m_appRepository, m_tempDb, 101);
        QTRY_VERIFY(settled(again));
        QCOMPARE(requestsTo(kDepartments), kept > 0 ? (held ? 0 : 1) : 2);
        if (answer == u"refused") {
            QCOMPARE(again.state().departments.size(), 3);
            // The first one's retry finds the list the second one kept.
            cubit.loadDepartments();
            QTRY_VERIFY(!cubit.state().hasDepartmentsError());
            QCOMPARE(cubit.state().departments.size(), 3);
        }
    }

    // The checks before sending, in their order, each told every time; then the report's fields.
    void submitChecksThenSends()
    {
        m_tempDb->departments = {department(2, u"زیرنویس"_s)};
        ReportCubit cubit(m_appRepository, m_tempDb, 123);
        QTRY_VERIFY(settled(cubit));
        EffectLog effects(&cubit);

        const auto attempt = [&](const QString &text, const QString &expected) {
            const qsizetype before = effects.all().size();
            cubit.submit(text);
            QTRY_COMPARE(effects.all().size(), before + 1);
            QCOMPARE(effects.all().last(), BlocEffect::message(expected, true));
        };
        attempt(QString(), u"موضوع گزارش را انتخاب کنید"_s);
        attempt(QString(), u"موضوع گزارش را انتخاب کنید"_s);
        attempt(u"x"_s, u"موضوع گزارش را انتخاب کنید"_s);
        cubit.selectDepartment(2);
        attempt(u"  \n \t"_s, u"توضیحات گزارش را وارد کنید"_s);
        QCOMPARE(requestsTo(kCreate), 0);

        // Refused: the choice stays for another try.
        m_service->refuseNext(u"report_create"_s, u"گزارش ثبت نشد"_s);
        attempt(u" x "_s, u"گزارش ثبت نشد"_s);
        QCOMPARE(cubit.state().selectedDepartmentIdOrNone(), 2);
        QVERIFY(!cubit.state().isSubmitting);

        m_service->holdNext(u"report_create"_s, u"send"_s);
        cubit.submit(u"  نیمه‌ی دوم صدا ندارد\n"_s);
        QVERIFY(cubit.state().isSubmitting);
        // A second send while the first is on the way is ignored.
        cubit.submit(u"x"_s);
        const qsizetype before = effects.all().size();
        m_service->release(u"send"_s);
        QTRY_COMPARE(effects.all().size(), before + 1);
        QCOMPARE(effects.all().last(), BlocEffect::done(u"گزارش با موفقیت ارسال شد"_s));
        QVERIFY(!cubit.state().isSubmitting);
        const QStringList forms = FakeService::sentForms(m_service->requests(), kCreate);
        QCOMPARE(forms.size(), 2);
        QCOMPARE(forms.last(), u"department=2&content=نیمه‌ی دوم صدا ندارد&title=123"_s);
    }

    // Closed while its report is on the way: the report still goes, the cubit hears nothing more.
    void closedMidSendShowsNothing()
    {
        m_tempDb->departments = {department(1, u"مشکل پخش"_s)};
        ReportCubit cubit(m_appRepository, m_tempDb, 101);
        QTRY_VERIFY(settled(cubit));
        cubit.selectDepartment(1);
        m_service->holdNext(u"report_create"_s, u"send"_s);
        cubit.submit(u"x"_s);
        QTRY_COMPARE(requestsTo(kCreate), 1);
        QSignalSpy changed(&cubit, &BlocBase::stateChanged);
        EffectLog told(&cubit);
        cubit.close();
        m_service->release(u"send"_s);
        // A whole call after the held answer went out: by its end the answer has reached the client.
        QVERIFY(waitOrThrow(m_appRepository->getDepartments()).isSuccess());
        runQueuedEvents();
        QCOMPARE(changed.count(), 0);
        QVERIFY(told.all().isEmpty());
        QVERIFY(cubit.state().isSubmitting);
    }

    // On a title's page: the report button's signal opens the dialog with its form; a check's
    // message shows in the dialog; a sent report closes it and the page says so.
    void dialogOnThePage()
    {
        m_tempDb->departments = {department(1, u"مشکل پخش"_s), department(2, u"زیرنویس"_s),
                               department(3, u"مالی و اشتراک"_s)};
        Router::instance().go(u"/main"_s);
        Post post;
        post.id = 101;
        Router::instance().push(u"/post-details"_s, QVariant::fromValue(post));
        QTRY_VERIFY(m_ui->find(u"postDetailsScreen"_s));
        QQuickItem *screen = m_ui->find(u"postDetailsScreen"_s);
        QVERIFY(QMetaObject::invokeMethod(screen, "reportRequested", Q_ARG(int, 101)));
        QTRY_VERIFY(shown(u"reportForm"_s));
        QVERIFY(!shown(u"reportLoading"_s));
        m_ui->grab(u"report_dialog.png"_s);

        SnackbarMessenger *dialogMessages = messengerOf(u"dialogMessages"_s);
        QVERIFY(dialogMessages);
        click(shown(u"reportSend"_s));
        QTRY_COMPARE(dialogMessages->message(), u"موضوع گزارش را انتخاب کنید"_s);
        m_ui->grab(u"report_dialog_check.png"_s);
        dialogMessages->hideCurrentSnackBar();

        click(shown(u"departmentField"_s));
        QTRY_VERIFY(shown(u"dropdownOption:1"_s));
        m_ui->grab(u"report_dialog_menu.png"_s);
        click(shown(u"dropdownOption:1"_s));
        QTRY_VERIFY(!shown(u"dropdownOption:1"_s));
        shown(u"reportDescription"_s)->setProperty("text", u"زیرنویس قسمت دوم با صدا هماهنگ نیست"_s);
        m_ui->grab(u"report_dialog_filled.png"_s);

        SnackbarMessenger *page = messengerOf(u"messengerHost"_s);
        page->hideCurrentSnackBar();
        click(shown(u"reportSend"_s));
        QTRY_VERIFY(!shown(u"reportForm"_s));
        QTRY_COMPARE(page->message(), u"گزارش با موفقیت ارسال شد"_s);
        QCOMPARE(FakeService::sentForms(m_service->requests(), kCreate).last(),
                 u"department=2&content=زیرنویس قسمت دوم با صدا هماهنگ نیست&title=101"_s);
        m_ui->grab(u"report_sent_page.png"_s);

        // Opened with no categories held and the server refusing: the message and the retry.
        m_tempDb->departments.clear();
        m_service->refuseNext(u"report_departments"_s, u"دسته‌ها در دسترس نیست"_s);
        QVERIFY(QMetaObject::invokeMethod(screen, "reportRequested", Q_ARG(int, 101)));
        QTRY_VERIFY(shown(u"reportLoadError"_s));
        m_ui->grab(u"report_dialog_error.png"_s);
        click(shown(u"reportRetry"_s));
        QTRY_VERIFY(shown(u"reportForm"_s));
        click(shown(u"reportClose"_s));
        QTRY_VERIFY(!shown(u"reportForm"_s));
    }
};

QTEST_MAIN(TestReportDialog)
#include "tst_report_dialog.moc"
