#pragma once

#include <QByteArray>
#include <QFile>
#include <QQmlEngine>
#include <QQuickView>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// A QML scene written into `dir` and shown in a view that imports the application's modules.
// Null, with the reason in `error`, when it does not load or its window is not exposed.
inline std::unique_ptr<QQuickView> showScene(const QTemporaryDir &dir, const QByteArray &qml, QString &error)
{
    const QString path = dir.filePath(QStringLiteral("scene.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return nullptr;
    }
    file.write(qml);
    file.close();
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setSource(QUrl::fromLocalFile(path));
    if (view->status() != QQuickView::Ready) {
        error = view->errors().value(0).toString();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        error = QStringLiteral("the scene's window was not exposed");
        return nullptr;
    }
    return view;
}
