/*
 * Drives the report dialog. The constructor makes submits droppable and adds the department load
 * at once. The load serves the TempDb list when it holds any, and otherwise fetches the list and
 * stores it there. Selecting only records the id. Submit checks the choice and the text before
 * sending, so it needs a department chosen through selectDepartment first.
 */
#include "screen/post_details/bloc/report_cubit.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"

Q_LOGGING_CATEGORY(lcReport, "zelmora.report")

ReportCubit::ReportCubit(std::shared_ptr<AppRepository> repository, std::shared_ptr<TempDb> tempDb, qint64 postId,
                         QObject *parent)
    : Bloc(ReportState{}, lcReport(), parent), m_repository(std::move(repository)), m_tempDb(std::move(tempDb)),
      m_postId(postId)
{
    // A second submit while one is being sent is ignored.
    setPolicy<ReportSubmitEvent>(HandlerPolicy::Droppable);
    // Adds the load event straight from the constructor.
    loadDepartments();
}

void ReportCubit::selectDepartment(int departmentId)
{
    // Any negative id becomes no choice, for example -1 gives nullopt, while 0 is kept as an id.
    add(ReportSelectDepartmentEvent{departmentId < 0 ? std::nullopt : std::optional<int>(departmentId)});
}

BlocTask<> ReportCubit::on(ReportLoadDepartmentsEvent)
{
    // A non-empty held list is served without a request. An empty one is fetched again.
    if (!m_tempDb->departments.isEmpty()) {
        ReportState held = state();
        held.departments = m_tempDb->departments;
        held.isLoadingDepartments = false;
        held.departmentsError.reset();
        emitState(std::move(held));
        co_return;
    }
    ReportState loading = state();
    loading.isLoadingDepartments = true;
    loading.departmentsError.reset();
    emitState(std::move(loading));
    const auto repository = m_repository;
    // The TempDb pointer is copied into the frame, because the list is written to it after the
    // await.
    const auto tempDb = m_tempDb;
    const DataState<QList<Department>> answer = co_await repository->getDepartments();
    ReportState next = state();
    next.isLoadingDepartments = false;
    if (answer.isError()) {
        // On failure the state's departments stay as they were and the TempDb list is not touched.
        next.departmentsError = answer.message;
        emitState(std::move(next));
        co_return;
    }
    const QList<Department> list = answer.data.value_or(QList<Department>());
    // Kept even when empty; an empty list is asked for again by the next dialog.
    tempDb->departments = list;
    next.departments = list;
    next.departmentsError.reset();
    emitState(std::move(next));
}

void ReportCubit::on(ReportSelectDepartmentEvent event)
{
    ReportState next = state();
    next.selectedDepartmentId = event.departmentId;
    emitState(std::move(next));
}

BlocTask<> ReportCubit::on(ReportSubmitEvent event)
{
    // The trimmed text is both checked and sent, so text that is only whitespace counts as empty.
    const QString text = event.text.trimmed();
    // The department is checked first, so when both are missing only the department message is
    // told.
    if (!state().selectedDepartmentId) {
        emitEffect(BlocEffect::message(QStringLiteral("موضوع گزارش را انتخاب کنید"), true));
        co_return;
    }
    if (text.isEmpty()) {
        emitEffect(BlocEffect::message(QStringLiteral("توضیحات گزارش را وارد کنید"), true));
        co_return;
    }
    // The id is read before sending, so changing the selection while the report is sent does not
    // change this report.
    const int departmentId = *state().selectedDepartmentId;
    ReportState sending = state();
    sending.isSubmitting = true;
    emitState(std::move(sending));

    const auto repository = m_repository;
    const DataState<> sent = co_await repository->saveReport(departmentId, text, m_postId);
    ReportState next = state();
    next.isSubmitting = false;
    // The flag clears in the state before either effect is told.
    emitState(std::move(next));
    if (sent.isError())
        emitEffect(BlocEffect::message(sent.message, true));
    else
        emitEffect(BlocEffect::done(QStringLiteral("گزارش با موفقیت ارسال شد")));
}
