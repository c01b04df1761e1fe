// What the real program writes under the user's folders is readable by the user alone: its folders
// 0700, its files 0600, while it runs (the database's log files exist then) and after it ended. The
// image cache has its own check with the cache's test (the start-up draws no network image).
#include "support/fake_service.h"
#include "support/running_program.h"
#include "support/test_home.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QTest>

namespace {

constexpr QFileDevice::Permissions kFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

} // namespace

class TestPrivateFiles : public QObject
{
    Q_OBJECT

    TestHome m_home;

    // The application's own folders under the test home.
    QStringList ownFolders() const
    {
        return {m_home.path() + QStringLiteral("/data/zelmora"), m_home.path() + QStringLiteral("/cache/zelmora")};
    }

    // Every entry of the application's folders whose mode is not private, with its mode.
    QStringList notPrivate() const
    {
        QStringList found;
        for (const QString &root : ownFolders()) {
            if (!QFileInfo::exists(root))
                continue;
            QStringList entries{root};
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                entries << it.next();
            for (const QString &entry : std::as_const(entries)) {
                const QFileInfo info(entry);
                const QFileDevice::Permissions mode = QFile::permissions(entry);
                if (mode != (info.isDir() ? kFolder : kFile))
                    found << QStringLiteral("%1 %2").arg(entry).arg(int(mode), 0, 16);
            }
        }
        return found;
    }

    QHash<QString, QFileDevice::Permissions> m_seen; // relative path -> mode, while the program ran
    QStringList m_wrong;

private Q_SLOTS:
    // One run of the program serves every row: its files are looked at while it runs, then again
    // once it has ended.
    void initTestCase()
    {
        FakeService service;
        QVERIFY(service.isRunning());
        RunningProgram program;
        QVERIFY(program.start());
        QVERIFY2(!program.waitForLine(QStringLiteral("route /main"), 60000).isEmpty(),
                 qPrintable(program.lines().join(QLatin1Char('\n'))));
        QDirIterator it(m_home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            m_seen.insert(QDir(m_home.path()).relativeFilePath(entry), QFile::permissions(entry));
        }
        m_wrong = notPrivate();
        program.process().terminate();
        QVERIFY(program.waitForFinished(30000));
        m_wrong += notPrivate();
    }

    void whatTheProgramWritesIsTheUsersAlone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("folder");
        QTest::newRow("support folder") << QStringLiteral("data/zelmora") << true;
        QTest::newRow("watch database") << QStringLiteral("data/zelmora/zelmora.db") << false;
        QTest::newRow("database log") << QStringLiteral("data/zelmora/zelmora.db-wal") << false;
        QTest::newRow("database shared memory") << QStringLiteral("data/zelmora/zelmora.db-shm") << false;
        QTest::newRow("preferences") << QStringLiteral("data/zelmora/preferences.json") << false;
        QTest::newRow("download queue") << QStringLiteral("data/zelmora/download_queue.json") << false;
        QTest::newRow("cache folder") << QStringLiteral("cache/zelmora") << true;
        QTest::newRow("temporary folder") << QStringLiteral("cache/zelmora/tmp") << true;
    }

    void whatTheProgramWritesIsTheUsersAlone()
    {
        QFETCH(QString, path);
        QFETCH(bool, folder);
        QVERIFY2(m_seen.contains(path), qPrintable(QStringList(m_seen.keys()).join(QLatin1Char('\n'))));
        QCOMPARE(m_seen.value(path), folder ? kFolder : kFile);
    }

    // Nothing else in the application's folders is open to others either.
    void nothingElseIsOpen() { QVERIFY2(m_wrong.isEmpty(), qPrintable(m_wrong.join(QLatin1Char('\n')))); }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
