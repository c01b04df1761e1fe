#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QUrl>

#include <memory>

// A popup of the application tried on its own: an empty 800 × 600 window, shown, that finds the
// application's QML modules.
inline std::unique_ptr<QQuickView> popupHostView()
{
    auto view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Item { width: 800; height: 600 }")));
    view->resize(800, 600);
    view->show();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    return view;
}

// The popup made from `source` over the view's content, which owns it; null, with the reason in
// `error`, when it cannot be made.
inline QObject *createPopup(QQuickView &view, const QUrl &source, QString &error)
{
    QQmlComponent component(view.engine(), source);
    QObject *popup = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(view.contentItem())}});
    if (!popup) {
        error = component.errorString();
        return nullptr;
    }
    popup->setParent(view.contentItem());
    return popup;
}
