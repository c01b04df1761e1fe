#pragma once

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// Mesa unloads its software driver when the display closes, before LeakSanitizer looks at exit: the
// blocks the driver still holds then look lost, and with its code gone no suppression can name
// them. Kept loaded to the end, they stay reachable from the driver's own data.
inline void keepGlDriverLoaded()
{
    QByteArray dir = qgetenv("LIBGL_DRIVERS_PATH").split(':').constFirst();
    if (dir.isEmpty())
        dir = "/usr/lib/x86_64-linux-gnu/dri";
    const QByteArray path = dir + "/swrast_dri.so";
    dlopen(path.constData(), RTLD_LAZY | RTLD_NODELETE);
}
#endif

// ctest runs every test offscreen with the software renderer; a test that needs OpenGL on X switches
// before the application object exists. Answers whether there is a display to switch to.
inline bool useOpenGlDisplay()
{
    const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (haveDisplay) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("QT_QUICK_BACKEND");
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
#if defined(__SANITIZE_ADDRESS__)
    if (haveDisplay)
        keepGlDriverLoaded();
#endif
    return haveDisplay;
}

// main() of such a test; the test class takes whether a display is there (it skips without one).
#define ZELMORA_OPENGL_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        const bool haveDisplay = useOpenGlDisplay();                                                   \
        QGuiApplication app(argc, argv);                                                               \
        TestClass test(haveDisplay);                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&test, argc, argv);                                                        \
    }
