#pragma once

#include "core/bloc.h"
#include "screen/post_details/bloc/report_state.h"

#include <QLoggingCategory>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

class AppRepository;

Q_DECLARE_LOGGING_CATEGORY(lcReport)

struct ReportLoadDepartmentsEvent {};
struct ReportSelectDepartmentEvent
{
    std::optional<int> departmentId;
};
struct ReportSubmitEvent
{
    QString text;
};
struct ReportClearFeedbackEvent {};
using ReportEvent =
    std::variant<ReportLoadDepartmentsEvent, ReportSelectDepartmentEvent, ReportSubmitEvent, ReportClearFeedbackEvent>;

// The report dialog's state holder: the report categories (kept for the run in TempDb once loaded),
// the chosen one, and the sending of one report about one title. Made and closed by its dialog;
// starts loading the categories as it is made.
class ReportCubit : public Bloc<ReportState, ReportEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its dialog")
    Q_PROPERTY(ReportState state READ state NOTIFY stateChanged)

public:
    ReportCubit(std::shared_ptr<AppRepository> repository, qint64 postId, QObject *parent = nullptr);

    qint64 postId() const { return m_postId; }

    Q_INVOKABLE void loadDepartments() { add(ReportLoadDepartmentsEvent{}); }
    // -1 clears the choice.
    Q_INVOKABLE void selectDepartment(int departmentId);
    Q_INVOKABLE void submit(const QString &text) { add(ReportSubmitEvent{text}); }
    Q_INVOKABLE void clearFeedback() { add(ReportClearFeedbackEvent{}); }

    BlocTask<> on(ReportLoadDepartmentsEvent);
    void on(ReportSelectDepartmentEvent event);
    BlocTask<> on(ReportSubmitEvent event);
    void on(ReportClearFeedbackEvent);

Q_SIGNALS:
    // A state arrived whose message is set and differs from the one before: the dialog shows it
    // once (an empty one not at all); with `submitted` it closes and the page shows it.
    void feedback(const QString &message, bool submitted);

protected:
    void dispatch(ReportEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

private:
    void publish(ReportState next);

    std::shared_ptr<AppRepository> m_repository;
    qint64 m_postId = 0;
};
