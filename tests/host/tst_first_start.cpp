// The real program, started against the fake service on a fresh profile: it must fetch the remote
// configuration, make its start-up call with the API headers, and keep running.
#include "support/fake_service.h"
#include "support/test_home.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestFirstStart : public QObject
{
    Q_OBJECT

    // The probe's lines on standard output (see RunningProgram); true once "route /main" came.
    static bool reportedMain(QProcess &app)
    {
        static QByteArray seen;
        seen += app.readAllStandardOutput();
        return seen.contains("route /main\n");
    }

    static int count(const QJsonArray &log, const QString &path)
    {
        int n = 0;
        for (const auto &entry : log)
            n += entry.toObject().value(QStringLiteral("path")).toString() == path ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void fetchesConfigurationThenStartsUp()
    {
        TestHome home;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FakeService service;
        QVERIFY(service.isRunning());

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("ZELMORA_UI_PROBE"), QStringLiteral("1"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmora"), {});
        QVERIFY(app.waitForStarted());

        QTRY_VERIFY_WITH_TIMEOUT(count(service.requests(), QStringLiteral("/api/startup")) == 1, 30000);
        const QJsonArray log = service.requests();
        QCOMPARE(count(log, QStringLiteral("/config/zelmora.txt")), 1);
        for (const auto &entry : log) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("path")).toString() != QStringLiteral("/api/startup"))
                continue;
            const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
            QCOMPARE(headers.value(QStringLiteral("zelmora-api-key")).toString(), QStringLiteral("Bearer "));
            QCOMPARE(headers.value(QStringLiteral("zelmora-desktop")).toString(), QStringLiteral("macOS"));
        }
        // Nothing fell over once the answers came back: the splash handed over to the main layout.
        QTRY_VERIFY_WITH_TIMEOUT(reportedMain(app), 30000);
        QCOMPARE(app.state(), QProcess::Running);
        // The player's library is opened only once playing is in sight: the start-up and the main
        // screen neither wait for it nor carry its memory.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libmpv"));
        app.terminate();
        QVERIFY(app.waitForFinished(60000));
    }
};

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_first_start.moc"
