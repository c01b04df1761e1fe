#include "core/widgets/devices_alert.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoro/QCoroSignal>

QCoro::Task<void> showDevicesAlert(QQuickItem *context, const QList<Device> &devices,
                                   std::function<void(int)> onSelected)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        co_return;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/widgets/DevicesAlert.qml")));
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(context->window()->contentItem())},
         {QStringLiteral("devices"), QVariant::fromValue(devices)}},
        qmlContext(context));
    if (!dialog)
        co_return;
    dialog->setParent(context->window()->contentItem());
    QPointer<DevicesAlertRelay> relay = new DevicesAlertRelay;
    relay->onSelected = std::move(onSelected);
    QObject::connect(dialog, SIGNAL(selected(int)), relay.data(), SLOT(select(int)));
    QObject::connect(dialog, SIGNAL(closed()), relay.data(), SLOT(close()));
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    // Made over the window, it goes with the page that asked: the page may be left while it is open.
    QObject::connect(context, &QObject::destroyed, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "close"); });
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(relay.data(), &DevicesAlertRelay::closed);
    // The choice, if any, comes right after the close: let it reach the relay first.
    if (relay)
        relay->deleteLater();
}
