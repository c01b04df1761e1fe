#pragma once

#include "core/bloc.h"
#include "screen/post_details/bloc/report_state.h"

#include <QLoggingCategory>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

class AppRepository;
class TempDb;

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
using ReportEvent = std::variant<ReportLoadDepartmentsEvent, ReportSelectDepartmentEvent, ReportSubmitEvent>;

// The report dialog's state holder: the report categories (kept for the run in TempDb once loaded),
// the chosen one, and the sending of one report about one title. Made and closed by its dialog;
// starts loading the categories as it is made. Its effects: a message for the dialog (a failed check or
// sending), and Done with the confirmation once the report is sent (the dialog closes and the page
// shows it).
class ReportCubit : public Bloc<ReportState, ReportEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its dialog")
    Q_PROPERTY(ReportState state READ state NOTIFY stateChanged)

public:
    ReportCubit(std::shared_ptr<AppRepository> repository, std::shared_ptr<TempDb> tempDb, qint64 postId,
                QObject *parent = nullptr);

    qint64 postId() const { return m_postId; }

    Q_INVOKABLE void loadDepartments() { add(ReportLoadDepartmentsEvent{}); }
    // -1 clears the choice.
    Q_INVOKABLE void selectDepartment(int departmentId);
    Q_INVOKABLE void submit(const QString &text) { add(ReportSubmitEvent{text}); }

    BlocTask<> on(ReportLoadDepartmentsEvent);
    void on(ReportSelectDepartmentEvent event);
    BlocTask<> on(ReportSubmitEvent event);

protected:
    void dispatch(ReportEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

private:
    std::shared_ptr<AppRepository> m_repository;
    std::shared_ptr<TempDb> m_tempDb;
    qint64 m_postId = 0;
};
