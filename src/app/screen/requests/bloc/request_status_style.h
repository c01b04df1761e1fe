#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How a request's status pill looks: refused in red, approved in green, anything else (waiting) in
// blue with the service's own words.
class RequestStatusStyle
{
    Q_GADGET
    QML_VALUE_TYPE(requestStatusStyle)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor fillColor MEMBER fillColor)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)

public:
    QString label;
    QColor textColor;
    QColor fillColor;
    QColor borderColor;

    static RequestStatusStyle fromStatus(const QString &status);

    bool operator==(const RequestStatusStyle &) const = default;
};
