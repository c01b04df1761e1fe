#pragma once

#include "data/remote/model/app/department.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the report dialog shows: the categories, the chosen one, the loading and sending flags and a
// one-shot message for the user.
struct ReportState
{
    Q_GADGET
    QML_VALUE_TYPE(reportState)
    Q_PROPERTY(QList<Department> departments MEMBER departments)
    // -1 when no category is chosen.
    Q_PROPERTY(int selectedDepartmentId READ selectedDepartmentIdOrNone)
    Q_PROPERTY(bool hasSelectedDepartment READ hasSelectedDepartment)
    Q_PROPERTY(bool isLoadingDepartments MEMBER isLoadingDepartments)
    Q_PROPERTY(QString departmentsError READ departmentsErrorText)
    Q_PROPERTY(bool hasDepartmentsError READ hasDepartmentsError)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(bool submitted MEMBER submitted)

public:
    QList<Department> departments;
    std::optional<int> selectedDepartmentId;
    bool isLoadingDepartments = true;
    std::optional<QString> departmentsError;
    bool isSubmitting = false;
    std::optional<QString> feedbackMessage;
    bool feedbackIsError = false;
    bool submitted = false;

    // A given value replaces its field, an omitted one keeps it; a clear flag empties its field
    // whatever value is given beside it.
    struct Changes
    {
        std::optional<QList<Department>> departments;
        std::optional<int> selectedDepartmentId;
        std::optional<bool> isLoadingDepartments;
        std::optional<QString> departmentsError;
        std::optional<bool> isSubmitting;
        std::optional<QString> feedbackMessage;
        std::optional<bool> feedbackIsError;
        std::optional<bool> submitted;
        bool clearSelectedDepartment = false;
        bool clearDepartmentsError = false;
        bool clearFeedback = false;
    };

    ReportState copyWith(const Changes &changes) const
    {
        ReportState s = *this;
        if (changes.departments)
            s.departments = *changes.departments;
        if (changes.clearSelectedDepartment)
            s.selectedDepartmentId.reset();
        else if (changes.selectedDepartmentId)
            s.selectedDepartmentId = changes.selectedDepartmentId;
        if (changes.isLoadingDepartments)
            s.isLoadingDepartments = *changes.isLoadingDepartments;
        if (changes.clearDepartmentsError)
            s.departmentsError.reset();
        else if (changes.departmentsError)
            s.departmentsError = changes.departmentsError;
        if (changes.isSubmitting)
            s.isSubmitting = *changes.isSubmitting;
        if (changes.clearFeedback)
            s.feedbackMessage.reset();
        else if (changes.feedbackMessage)
            s.feedbackMessage = changes.feedbackMessage;
        if (changes.feedbackIsError)
            s.feedbackIsError = *changes.feedbackIsError;
        if (changes.submitted)
            s.submitted = *changes.submitted;
        return s;
    }

    int selectedDepartmentIdOrNone() const { return selectedDepartmentId.value_or(-1); }
    bool hasSelectedDepartment() const { return selectedDepartmentId.has_value(); }
    QString departmentsErrorText() const { return departmentsError.value_or(QString()); }
    bool hasDepartmentsError() const { return departmentsError.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
};
