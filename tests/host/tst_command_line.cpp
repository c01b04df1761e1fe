// `zelmora --help` and `--version` answer and end at once: no display is needed, no window is made,
// and a running instance is never handed the option.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void informationOptionsPrintAndExit_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // The expected line is built from the same version and build number the test build
        // defines, so it follows them without edits.
        const QString version = QStringLiteral("zelmora %1 (build %2)\n")
                                    .arg(QStringLiteral(ZELMORA_TEST_VERSION), QStringLiteral(ZELMORA_TEST_BUILD_NUMBER));
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version;
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QStringLiteral("Usage: zelmora [zelmora://LINK]\n");
        // The option still counts when it is not the first argument, and a link given with it does
        // not stop the answer.
        QTest::newRow("-h after a link") << QStringList{QStringLiteral("zelmora://payment.verify"), QStringLiteral("-h")}
                                         << QStringLiteral("Usage: zelmora [zelmora://LINK]\n");
    }

    void informationOptionsPrintAndExit()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // Gives the program an empty runtime folder of its own, deleted when the test ends.
        QTemporaryDir runtime;
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display at all: making the application object or a window would fail the run.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Asks for the X11 platform while no display is set, so creating the application object
        // would fail; exit code 0 shows the program answered before that point.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        app.setProcessEnvironment(env);
        app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmora"), arguments);
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        // Compared as a prefix, so more lines may follow the expected one; on failure the whole
        // output is printed.
        QVERIFY2(out.startsWith(expected), qPrintable(out));
        // An empty error stream also rules out warnings, for example from the platform plugin.
        QCOMPARE(app.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
