#include "config/fonts.h"
#include "core/desktop_window.h"
#include "support/wait.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <memory>

class TestDesktopWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setMainDesktopWindow(nullptr); }

    void setUpLeavesAnyStateAndCentres_data()
    {
        QTest::addColumn<int>("states");
        QTest::newRow("normal") << int(Qt::WindowNoState);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
    }

    void setUpLeavesAnyStateAndCentres()
    {
        QFETCH(int, states);
        auto window = std::make_unique<QQuickWindow>();
        window->setFlag(Qt::FramelessWindowHint);
        window->setWindowStates(Qt::WindowStates(states));
        window->resize(300, 200);
        setMainDesktopWindow(window.get());

        waitOrThrow(initDesktopWindow());
        // The rest of the set-up runs alongside, not before initDesktopWindow returns.
        QVERIFY(!window->isVisible());

        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(window->size(), QSize(1280, 720));
        const QRect area = window->screen()->availableGeometry();
        // Centred up to the frame the window manager adds once the window is shown.
        const QPoint offset = window->geometry().center() - area.center();
        QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        QCOMPARE(window->title(), QStringLiteral("Zelmora"));
        QCOMPARE(window->color(), QColor::fromRgba(0xFF121216));
        QVERIFY(!window->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window->flags().testFlag(Qt::Tool));
    }

    void ensureVisibleShowsAndNeverFails()
    {
        // No window at all: completes quietly.
        waitOrThrow(ensureDesktopWindowVisible());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitOrThrow(initDesktopWindow()));

        auto window = std::make_unique<QQuickWindow>();
        setMainDesktopWindow(window.get());
        waitOrThrow(ensureDesktopWindowVisible());
        QVERIFY(window->isVisible());
        // A window that went away is no error either.
        window.reset();
        waitOrThrow(ensureDesktopWindowVisible());
    }

    void persianFamiliesMapToTheBundledFont()
    {
        // As the program starts: its font is resolved before the files are in, and they are read on
        // another thread meanwhile.
        QGuiApplication::setFont(QFont(QStringLiteral("dana")));
        const QFont early = QGuiApplication::font();
        QVERIFY(QFontInfo(early).family() != QStringLiteral("Vazirmatn"));
        AppFonts::startLoading();
        QVERIFY2(AppFonts::load() > 0, "Vazirmatn not found; run scripts/setup.sh");
        // What was resolved before draws with them now, as everything resolved after.
        QCOMPARE(QFontInfo(early).family(), QStringLiteral("Vazirmatn"));
        QCOMPARE(AppFonts::loadedFamily(), QStringLiteral("Vazirmatn"));
        for (const char *family : {"dana", "vazir"})
            QCOMPARE(QFontInfo(QFont(QString::fromLatin1(family))).family(), QStringLiteral("Vazirmatn"));
        // The subtitles' three font choices draw three different faces, each as the setup installs it.
        const QStringList faces{QStringLiteral("Sahel"), QStringLiteral("Vazirmatn"), QStringLiteral("Noto Naskh Arabic")};
        for (int choice = 0; choice < 3; ++choice)
            QCOMPARE(QFontInfo(QFont(AppFonts::subtitleFamily(choice))).family(), faces[choice]);
        QCOMPARE(AppFonts::subtitleFamily(7), AppFonts::subtitleFamily(0));
        // Loading again changes nothing.
        QCOMPARE(AppFonts::load(), 0);
    }

    void themeReachesQml()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Zelmora.core\nQtObject {\n"
                          "  property color blue: Theme.blueColor\n"
                          "  property color surface: Theme.backgroundColor\n"
                          "  property string family: Theme.fontFamily\n"
                          "  property int tooltipDelay: Theme.tooltipDelay\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("blue").value<QColor>(), QColor::fromRgba(0xFF29B6F6));
        QCOMPARE(object->property("surface").value<QColor>(), QColor::fromRgba(0xFF141218));
        QCOMPARE(object->property("family").toString(), QStringLiteral("dana"));
        QCOMPARE(object->property("tooltipDelay").toInt(), 400);
    }
};

QTEST_MAIN(TestDesktopWindow)
#include "tst_desktop_window.moc"
