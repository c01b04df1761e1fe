#pragma once

#include "data/remote/model/user/dashboard.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// Opens the device-limit dialog over the window of `context`. A choice closes the dialog first, then
// runs onSelected with the device's position or -1 for all; a click outside reports nothing. The task
// completes when the dialog has closed (at once without a window).
QCoro::Task<void> showDevicesAlert(QQuickItem *context, const QList<Device> &devices,
                                   std::function<void(int)> onSelected);

// Carries the dialog's QML signals to C++.
class DevicesAlertRelay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    std::function<void(int)> onSelected;

public Q_SLOTS:
    void select(int index)
    {
        if (onSelected)
            onSelected(index);
    }
    void close() { Q_EMIT closed(); }

Q_SIGNALS:
    void closed();
};
