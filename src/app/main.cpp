// Entry routine of the application library, run by the host program.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

extern "C" Q_DECL_EXPORT int zelmora_app_main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zelmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("zelmora"));

    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        Window {
            width: 1280; height: 720; visible: true; color: "#121216"; title: "Zelmora"
            BusyIndicator { anchors.centerIn: parent; running: true }
        }
    )");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
