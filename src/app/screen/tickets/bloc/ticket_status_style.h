#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How a ticket's status pill looks: answered in green, closed in grey, anything else in blue with
// the service's own words.
class TicketStatusStyle
{
    Q_GADGET
    QML_VALUE_TYPE(ticketStatusStyle)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor fillColor MEMBER fillColor)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)

public:
    QString label;
    QColor textColor;
    QColor fillColor;
    QColor borderColor;

    // The list's pill; `other` is the colour of a status that is neither answered nor closed.
    static TicketStatusStyle fromName(const QString &statusName, QColor other = QColor(0xFF38BDF8));

    bool operator==(const TicketStatusStyle &) const = default;
};
