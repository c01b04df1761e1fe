/*
 * Plain value that the report dialog binds to. Its getters turn each std::optional into a has-flag
 * plus a plain value, with an empty text when there is no error, because QML reads them as
 * properties.
 */
#pragma once

#include "data/remote/model/app/department.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the report dialog shows: the categories, the chosen one, and the loading and sending flags.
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

public:
    QList<Department> departments;
    std::optional<int> selectedDepartmentId;
    // A fresh state counts as loading, so the dialog shows its loading look before the first
    // answer about categories arrives.
    bool isLoadingDepartments = true;
    std::optional<QString> departmentsError;
    bool isSubmitting = false;

    int selectedDepartmentIdOrNone() const { return selectedDepartmentId.value_or(-1); }
    bool hasSelectedDepartment() const { return selectedDepartmentId.has_value(); }
    QString departmentsErrorText() const { return departmentsError.value_or(QString()); }
    bool hasDepartmentsError() const { return departmentsError.has_value(); }
};
