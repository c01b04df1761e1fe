/*
 * Tests DownloadPathGuard on a temporary tree built once for the whole class: a download folder
 * two levels down, a sub folder, a file, links pointing out of it, within it and up to the root,
 * and a second name for its parent folder. The rows show that a path is accepted only when it
 * names a direct child of the folder that is not a symbolic link, whether or not it exists yet. It
 * must be written without "." or ".." parts, and the folder may be reached through a linked
 * parent. liesInAnyFolder must agree when the folder is one of several.
 */
#include "repository/download/download_path_guard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDownloadPathGuard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Absolute path of the download folder, set in initTestCase and shared by every test.
    QString m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_folder = m_root.filePath(QStringLiteral("Documents/zelmora"));
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/sub")));
        // A file outside the download folder, the target of the link that points out.
        QFile secret(m_root.filePath(QStringLiteral(".bashrc")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        QFile inside(m_folder + QStringLiteral("/film.mkv"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(secret.fileName(), m_folder + QStringLiteral("/out.mkv")));
        QVERIFY(QFile::link(m_folder + QStringLiteral("/film.mkv"), m_folder + QStringLiteral("/in.mkv")));
        // A link inside the folder to the root above it, so a path through it leaves the folder.
        QVERIFY(QFile::link(m_root.path(), m_folder + QStringLiteral("/up")));
        // The folder reached through a link of its own: the same folder once resolved.
        QVERIFY(QFile::link(m_root.filePath(QStringLiteral("Documents")), m_root.filePath(QStringLiteral("Docs"))));
    }

    void liesInFolder_data()
    {
        // "@" is replaced first, then "~", in liesInFolder.
        QTest::addColumn<QString>("path"); // "@" stands for the folder, "~" for the root above it
        QTest::addColumn<bool>("inside");
        QTest::newRow("a file in it") << QStringLiteral("@/film.mkv") << true;
        QTest::newRow("a file not made yet") << QStringLiteral("@/new film.mkv") << true;
        QTest::newRow("the folder through a link") << QStringLiteral("~/Docs/zelmora/film.mkv") << true;
        QTest::newRow("dot-dot out") << QStringLiteral("@/../../.bashrc") << false;
        // Rejected although it resolves to the same file: ".." parts are refused outright.
        QTest::newRow("dot-dot back in") << QStringLiteral("@/../zelmora/film.mkv") << false;
        QTest::newRow("a dot part") << QStringLiteral("@/./film.mkv") << false;
        QTest::newRow("absolute elsewhere") << QStringLiteral("~/.bashrc") << false;
        QTest::newRow("system file") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("symbolic link out") << QStringLiteral("@/out.mkv") << false;
        // Even a link to a file inside the folder is refused.
        QTest::newRow("symbolic link within") << QStringLiteral("@/in.mkv") << false;
        QTest::newRow("through a linked folder") << QStringLiteral("@/up/.bashrc") << false;
        QTest::newRow("the folder itself") << QStringLiteral("@") << false;
        QTest::newRow("the folder with a slash") << QStringLiteral("@/") << false;
        QTest::newRow("a folder in it") << QStringLiteral("@/sub") << false;
        QTest::newRow("a file further down") << QStringLiteral("@/sub/film.mkv") << false;
        QTest::newRow("empty") << QStringLiteral("") << false;
        QTest::newRow("relative") << QStringLiteral("zelmora/film.mkv") << false;
        // The folder's path is a prefix of this one, yet the sibling must not count as inside.
        QTest::newRow("a sibling folder's name") << QStringLiteral("~/Documents/zelmora2/film.mkv") << false;
    }

    void liesInFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        path.replace(QLatin1Char('@'), m_folder).replace(QLatin1Char('~'), m_root.path());
        QCOMPARE(DownloadPathGuard::liesInFolder(path, m_folder), inside);
        // A folder that does not exist comes first in the list, so the answer rests on m_folder
        // alone.
        QCOMPARE(DownloadPathGuard::liesInAnyFolder(path, {m_root.filePath(QStringLiteral("other")), m_folder}), inside);
    }

    void folderThatDoesNotExistYet()
    {
        const QString later = m_root.filePath(QStringLiteral("later/zelmora"));
        // The check works on a folder not made yet, where nothing can be resolved on disk.
        QVERIFY(DownloadPathGuard::liesInFolder(later + QStringLiteral("/a.mkv"), later));
        QVERIFY(!DownloadPathGuard::liesInFolder(later + QStringLiteral("/../a.mkv"), later));
        // An empty folder or an empty list of folders holds nothing.
        QVERIFY(!DownloadPathGuard::liesInFolder(later + QStringLiteral("/a.mkv"), QString()));
        QVERIFY(!DownloadPathGuard::liesInAnyFolder(later + QStringLiteral("/a.mkv"), {}));
    }
};

QTEST_GUILESS_MAIN(TestDownloadPathGuard)
#include "tst_download_path_guard.moc"
