#pragma once

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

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
