// The real program, started against the fake service with a preferences file that is valid JSON but
// holds a value of the wrong kind: it must read the value as absent, keep the file aside, and start.
#include "support/fake_service.h"
#include "support/test_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestDamagedPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithAWrongKindOfValue_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("user name a number") << QByteArray(R"({"username":5})");
        QTest::newRow("token a number") << QByteArray(R"({"apiKey":12})");
        QTest::newRow("configuration an object") << QByteArray(R"({"urlData":{}})");
    }

    void startsWithAWrongKindOfValue()
    {
        QFETCH(QByteArray, damaged);
        TestHome home;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FakeService service;
        QVERIFY(service.isRunning());

        const QString support = home.path() + QStringLiteral("/data/zelmora");
        QVERIFY(QDir().mkpath(support));
        const QString preferences = support + QStringLiteral("/preferences.json");
        {
            QFile file(preferences);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmora"), {});
        QVERIFY(app.waitForStarted());
        // A failed check below still ends the program before the test goes on.
        const auto stop = qScopeGuard([&app] {
            if (app.state() != QProcess::NotRunning) {
                app.terminate();
                if (!app.waitForFinished(60000)) {
                    app.kill();
                    app.waitForFinished();
                }
            }
        });

        // The start-up calls run to their end: the last one asks for the search taxonomies.
        QTRY_VERIFY_WITH_TIMEOUT(service.pathsAsked(QStringLiteral("/api/search_taxonomies")).contains(QStringLiteral("/api/search_taxonomies")), 30000);
        QVERIFY(service.pathsAsked(QStringLiteral("/api/startup")).contains(QStringLiteral("/api/startup")));
        QCOMPARE(app.state(), QProcess::Running);

        const QStringList kept = QDir(support).entryList({QStringLiteral("preferences.json.damaged-*")});
        QCOMPARE(kept.size(), 1);
        QFile aside(QDir(support).filePath(kept.first()));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);

        app.terminate();
        QVERIFY(app.waitForFinished(60000));
    }
};

QTEST_GUILESS_MAIN(TestDamagedPreferences)
#include "tst_damaged_preferences.moc"
