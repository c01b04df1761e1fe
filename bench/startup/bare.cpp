// The anchor: a bare Qt Quick window made the way the application makes its own (OpenGL, one
// window, one QML item), printing "drawn window" once its first frame is presented.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1280, 720);
    window.setColor(Qt::black);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"black\" }", QUrl());
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item)
        return 1;
    item->setParentItem(window.contentItem());
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [] {
        std::fputs("drawn window\n", stdout);
        std::fflush(stdout);
    }, Qt::SingleShotConnection);
    window.show();
    return app.exec();
}
