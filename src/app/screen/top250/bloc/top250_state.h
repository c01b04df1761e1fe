/*
 * Holds the ranking page's state: a status and an error message, exposed to QML as a value type.
 * The titles themselves live in the bloc's model, so a Success state carries no rows.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where the ranking stands: Initial, Loading, Success (the titles are the bloc's `items`) or Error.
class Top250State
{
    Q_GADGET
    QML_VALUE_TYPE(top250State)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isSuccess READ isSuccess)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(QString message MEMBER message)

public:
    enum class Status { Initial, Loading, Success, Error };

    Status status = Status::Initial;
    // The bloc fills it only together with the Error status; in every other state it is empty.
    QString message; // Error

    bool isInitial() const { return status == Status::Initial; }
    bool isLoading() const { return status == Status::Loading; }
    bool isSuccess() const { return status == Status::Success; }
    bool isError() const { return status == Status::Error; }

    bool operator==(const Top250State &) const = default;
};

// Lets the state be held in a QVariant, for example as the value of the bloc's state property.
Q_DECLARE_METATYPE(Top250State)
