// The real program, started against the fake service with one of its own files damaged: the file is
// kept aside (readable by the user alone), a fresh one is used, the home page comes up and the user
// is told once what was set aside.
#include "support/fake_service.h"
#include "support/files.h"
#include "support/test_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestDamagedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithADamagedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage"); // "folder": a folder in its place; else the bytes written
        QTest::addColumn<QString>("told");
        // The notice names the damaged file by its kind in the user's language; the check at 199
        // makes sure no path is shown.
        const QString history = QString::fromUtf8("سابقه تماشا");
        QTest::newRow("database not a database") << QStringLiteral("zelmora.db")
                                                 << QStringLiteral("this is not a database at all") << history;
        // Only the SQLite file header, with nothing after it: a database cut short right after its
        // signature.
        QTest::newRow("database cut short") << QStringLiteral("zelmora.db") << QStringLiteral("SQLite format 3") << history;
        // The folder holds an entry, so it cannot be treated as an empty folder.
        QTest::newRow("database a folder") << QStringLiteral("zelmora.db") << QStringLiteral("folder") << history;
        QTest::newRow("preferences a folder") << QStringLiteral("preferences.json") << QStringLiteral("folder")
                                              << QString::fromUtf8("تنظیمات");
        QTest::newRow("preferences not JSON") << QStringLiteral("preferences.json") << QStringLiteral("{\"user")
                                              << QString::fromUtf8("تنظیمات");
        QTest::newRow("queue not JSON") << QStringLiteral("download_queue.json") << QStringLiteral("[{")
                                        << QString::fromUtf8("صف دانلود");
    }

    void startsWithADamagedFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(QString, told);
        TestHome home;
        QTemporaryDir runtime;
        // Gives the runtime folder mode 0700. Qt warns on standard error about a runtime folder
        // with other permissions, and that warning would mix with the error output read below.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FakeService service;
        QVERIFY(service.isRunning());

        const QString support = home.path() + QStringLiteral("/data/zelmora");
        QVERIFY(QDir().mkpath(support));
        const QString damaged = QDir(support).filePath(file);
        // "folder" puts a non-empty folder where the file should be; any other value is written as
        // the file's bytes.
        if (damage == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(damaged + QStringLiteral("/inside")));
        else
            QVERIFY(writeFile(damaged, damage.toUtf8()));

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        app.setProcessEnvironment(env);
        app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmora"), {});
        QVERIFY(app.waitForStarted());

        // The home page comes up, and with it the one notice.
        QByteArray errors;
        const QByteArray notice = "start-up notice:";
        // Each read empties the process's error buffer, so the text is added to errors on every
        // retry until the notice shows, for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT((errors += app.readAllStandardError()).contains(notice), 30000);
        // Shows that start-up went on to call the service rather than stopping at the damaged
        // file.
        QVERIFY(service.pathsAsked(QStringLiteral("/api/startup")).contains(QStringLiteral("/api/startup")));
        QCOMPARE(app.state(), QProcess::Running);
        // Only the text from the notice onward is checked, so earlier log lines cannot satisfy the
        // check.
        const QString said = QString::fromUtf8(errors.mid(errors.indexOf(notice)));
        QVERIFY2(said.contains(told), qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("/")));

        // The kept copy is named after the file plus ".damaged-" and a suffix; Hidden also matches
        // a name that starts with a dot.
        const QStringList kept = QDir(support).entryList({file + QStringLiteral(".damaged-*")},
                                                         QDir::AllEntries | QDir::Hidden);
        // On failure, lists the whole support folder to show what was made instead.
        QVERIFY2(!kept.isEmpty(), qPrintable(QDir(support).entryList().join(QLatin1Char(' '))));
        const QFileInfo aside(QDir(support).filePath(kept.first()));
        if (damage == QLatin1String("folder")) {
            QVERIFY(aside.isDir());
        } else {
            QFile keptFile(aside.filePath());
            QVERIFY(keptFile.open(QIODevice::ReadOnly));
            // The set-aside file keeps the damaged bytes unchanged.
            QCOMPARE(keptFile.readAll(), damage.toUtf8());
        }
        const auto groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Any group or other bit left on the kept copy makes this fail.
        QCOMPARE(aside.permissions() & groupOrOther, QFileDevice::Permissions());
        // A regular file now sits at the original name, even where a folder was before.
        QVERIFY(QFileInfo(damaged).isFile());

        app.terminate();
        QVERIFY(app.waitForFinished(60000));
        // Told once: the notice is not given twice in one run.
        errors += app.readAllStandardError();
        // Counts over the whole run, including output read after the process ended.
        QCOMPARE(errors.count(notice), 1);
    }
};

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damaged_files.moc"
