// Entry routine of the application library, run by the host program.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <clocale>

extern "C" Q_DECL_EXPORT int zelmora_app_main(int argc, char **argv)
{
    // The video item renders through OpenGL; this must be chosen before the application object exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zelmora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zelmora"));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // libmpv refuses to start under a locale whose decimal separator is not ".".
    std::setlocale(LC_NUMERIC, "C");

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/AppWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        window->show();
        window->requestActivate();
    }
    return app.exec();
}
