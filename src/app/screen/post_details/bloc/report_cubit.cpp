#include "screen/post_details/bloc/report_cubit.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"

Q_LOGGING_CATEGORY(lcReport, "zelmora.report")

ReportCubit::ReportCubit(std::shared_ptr<AppRepository> repository, qint64 postId, QObject *parent)
    : Bloc(ReportState{}, lcReport(), parent), m_repository(std::move(repository)), m_postId(postId)
{
    // A second submit while one is being sent is ignored.
    setPolicy<ReportSubmitEvent>(HandlerPolicy::Droppable);
    loadDepartments();
}

void ReportCubit::selectDepartment(int departmentId)
{
    add(ReportSelectDepartmentEvent{departmentId < 0 ? std::nullopt : std::optional<int>(departmentId)});
}

BlocTask<> ReportCubit::on(ReportLoadDepartmentsEvent)
{
    if (!TempDb::departments.isEmpty()) {
        publish(state().copyWith(
            {.departments = TempDb::departments, .isLoadingDepartments = false, .clearDepartmentsError = true}));
        co_return;
    }
    publish(state().copyWith({.isLoadingDepartments = true, .clearDepartmentsError = true}));
    const auto repository = m_repository;
    const DataState<QList<Department>> answer = co_await repository->getDepartments();
    if (answer.isError()) {
        publish(state().copyWith({.isLoadingDepartments = false, .departmentsError = answer.message}));
        co_return;
    }
    const QList<Department> list = answer.data.value_or(QList<Department>());
    // Kept even when empty; an empty list is asked for again by the next dialog.
    TempDb::departments = list;
    publish(state().copyWith({.departments = list, .isLoadingDepartments = false, .clearDepartmentsError = true}));
}

void ReportCubit::on(ReportSelectDepartmentEvent event)
{
    publish(state().copyWith({.selectedDepartmentId = event.departmentId,
                              .clearSelectedDepartment = !event.departmentId,
                              .clearFeedback = true}));
}

BlocTask<> ReportCubit::on(ReportSubmitEvent event)
{
    const QString text = event.text.trimmed();
    if (!state().selectedDepartmentId) {
        publish(state().copyWith({.feedbackMessage = QStringLiteral("موضوع گزارش را انتخاب کنید"), .feedbackIsError = true}));
        co_return;
    }
    if (text.isEmpty()) {
        publish(state().copyWith({.feedbackMessage = QStringLiteral("توضیحات گزارش را وارد کنید"), .feedbackIsError = true}));
        co_return;
    }
    const int departmentId = *state().selectedDepartmentId;
    publish(state().copyWith({.isSubmitting = true, .clearFeedback = true}));

    const auto repository = m_repository;
    const DataState<> sent = co_await repository->saveReport(departmentId, text, m_postId);
    if (sent.isError()) {
        publish(state().copyWith({.isSubmitting = false, .feedbackMessage = sent.message, .feedbackIsError = true}));
        co_return;
    }
    publish(state().copyWith({.isSubmitting = false,
                              .feedbackMessage = QStringLiteral("گزارش با موفقیت ارسال شد"),
                              .feedbackIsError = false,
                              .submitted = true}));
}

void ReportCubit::on(ReportClearFeedbackEvent)
{
    publish(state().copyWith({.clearFeedback = true}));
}

void ReportCubit::publish(ReportState next)
{
    const bool tell = next.feedbackMessage && next.feedbackMessage != state().feedbackMessage;
    const QString message = next.feedbackText();
    const bool submitted = next.submitted;
    emitState(std::move(next));
    if (tell && !isClosed())
        Q_EMIT feedback(message, submitted);
}
