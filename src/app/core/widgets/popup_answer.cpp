/*
 * Opens a popup from a QML file over the window of a given item and suspends until the relay
 * reports finished. It then returns the answer the relay holds, or nothing. The caller names the
 * popup's answer signal and the relay slot it reaches, in SIGNAL/SLOT string form. The popup's
 * dismissed() and its destruction are also routed to the relay, and finished deletes the popup.
 */
#include "core/widgets/popup_answer.h"

#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoro/QCoroSignal>

QCoro::Task<std::optional<QVariant>> openPopupForAnswer(QQuickItem *context, const QString &qmlFile,
                                                       QVariantMap properties, QByteArray answerSignal,
                                                       QByteArray answerSlot)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    // Without an engine or a window, nothing is made and the result is empty at once.
    if (!engine || !context->window())
        co_return std::nullopt;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/") + qmlFile));
    // Parented to the window's content item, so it lies over the whole window rather than over the
    // asking item.
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(context->window()->contentItem()));
    QObject *popup = component.createWithInitialProperties(properties, qmlContext(context));
    if (!popup) {
        qWarning().noquote() << component.errorString();
        co_return std::nullopt;
    }
    // The QObject parent deletes the popup with the content item if it never finishes.
    popup->setParent(context->window()->contentItem());
    QPointer<PopupAnswerRelay> relay = new PopupAnswerRelay;
    QObject::connect(popup, answerSignal.constData(), relay.data(), answerSlot.constData());
    QObject::connect(popup, SIGNAL(dismissed()), relay.data(), SLOT(dismissed()));
    QObject::connect(popup, &QObject::destroyed, relay.data(), &PopupAnswerRelay::dismissed);
    QObject::connect(relay.data(), &PopupAnswerRelay::finished, popup, &QObject::deleteLater);
    QMetaObject::invokeMethod(popup, "open");
    co_await qCoro(relay.data(), &PopupAnswerRelay::finished);
    std::optional<QVariant> answer;
    // The relay may already be gone; the answer then stays empty.
    if (relay) {
        answer = relay->answer;
        relay->deleteLater();
    }
    co_return answer;
}
