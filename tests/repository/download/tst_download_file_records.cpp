/*
 * Tests the rules deciding what the download engine may do with the file at a task's path. Each
 * test builds real files under its own temporary folder and records a file's identity through
 * DownloadFileCheck::ofPath. It then changes the file as a copy, a link or an edit would, and puts
 * the record into a DownloadFileRecords made with nullptr. It checks the verdict from look and the
 * permissions that follow from it, adoption by takeIn, and the renaming of repeated queue ids. The
 * helpers stamp nanosecond modification times and mimic `cp -a` so that precision and inode
 * changes can be tested apart.
 */
#include "repository/download/download_file_records.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Verdict = DownloadFileRecords::Verdict;

namespace {

// Nanoseconds per second; every time in these tests is a qint64 count of nanoseconds since the
// epoch.
constexpr qint64 kSecond = 1000000000;

bool setModified(const QString &path, qint64 nanos)
{
    // UTIME_OMIT leaves the access time as it is; the modification time is split into whole
    // seconds and the rest, so 1700000000123456789 becomes 1700000000 s and 123456789 ns.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(nanos / kSecond), long(nanos % kSecond)}};
    // AT_SYMLINK_NOFOLLOW stamps a link itself rather than its target; a false return lets callers
    // QVERIFY the stamp.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// What `cp -a` leaves: the same bytes and modification time in a new file (a new inode) at the path.
bool copyBack(const QString &path, qint64 modified)
{
    // Reads all the bytes first, because the copy written next replaces this path.
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = original.readAll();
    original.close();
    const QString copy = path + QStringLiteral(".copy");
    // The steps short-circuit, so a failed write or stamp leaves the original in place; the rename
    // puts the copy's new inode at the path.
    return writeFile(copy, bytes) && setModified(copy, modified) && ::rename(QFile::encodeName(copy).constData(),
                                                                             QFile::encodeName(path).constData()) == 0;
}

// A completed task whose received and total bytes both equal the file's length, with a url unique
// to its id.
DownloadTask finishedTask(const QString &id, const QString &path, qint64 size)
{
    DownloadTask task;
    task.id = id;
    task.url = QStringLiteral("https://example.invalid/") + id;
    task.filePath = path;
    task.status = DownloadTaskStatus::completed;
    task.receivedBytes = size;
    task.totalBytes = size;
    return task;
}

} // namespace

// The rules that decide what the download engine may do with the file a task names.
class TestDownloadFileRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // found is the time read from disk and recorded the one kept in the record; the rows show that
    // found may be recorded cut to a coarser precision, but not finer, later or a whole unit off.
    void modificationTimesToTheFileSystemsPrecision_data()
    {
        QTest::addColumn<qint64>("found");
        QTest::addColumn<qint64>("recorded");
        QTest::addColumn<bool>("same");
        // t is 1700000000.123456789 s, so subtracting 789, 456789, 3456789 or 123456789 leaves its
        // time cut to micro-, milli-, ten-millisecond or whole-second precision.
        const qint64 t = 1700000000LL * kSecond + 123456789;
        QTest::newRow("equal") << t << t << true;
        QTest::newRow("cut to microseconds") << t - 789 << t << true;
        QTest::newRow("cut to milliseconds") << t - 456789 << t << true;
        QTest::newRow("cut to ten milliseconds (exFAT)") << t - 3456789 << t << true;
        QTest::newRow("cut to seconds") << t - 123456789 << t << true;
        // Found is 1700000001.000000000 against a recorded .123456789 of the second before, and
        // still counts as the same.
        QTest::newRow("rounded up to the next second") << t - 123456789 + kSecond << t << true;
        // 1700000001.5 s cut to an even second gives 1700000000 s, as FAT stores it.
        QTest::newRow("cut to two seconds (FAT)") << 1700000000LL * kSecond << 1700000001LL * kSecond + 500000000 << true;
        QTest::newRow("a second later") << t + kSecond << t << false;
        QTest::newRow("a whole second earlier") << t - 123456789 - kSecond << t << false;
        QTest::newRow("a nanosecond apart") << t + 1 << t << false;
        QTest::newRow("a microsecond apart, both fine") << t + 1000 << t << false;
        // -1.9999995 s floored to whole seconds is -2 s, so cutting works below zero by flooring
        // rather than by truncation toward zero.
        QTest::newRow("before 1970, cut to seconds") << -2 * kSecond << -2 * kSecond + 500 << true;
        // The recorded time is the coarse one and found is finer, which no cut of found can
        // produce.
        QTest::newRow("the coarse one recorded") << t << t - 123456789 << false;
    }

    void modificationTimesToTheFileSystemsPrecision()
    {
        QFETCH(qint64, found);
        QFETCH(qint64, recorded);
        QFETCH(bool, same);
        QCOMPARE(DownloadFileRecords::sameModificationTime(found, recorded), same);
    }

    // What lies at a task's path, against the record of the file the engine made for it, and what
    // that allows. Each row changes the file as a user, a backup or another program might.
    void verdictAndActs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("takenIn");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<bool>("renewed");
        // renewed and takenIn default to false; the verdict is stored as an int because the column
        // is declared int.
        const auto row = [](const char *name, const char *change, bool complete, Verdict verdict, bool renewed = false,
                            bool takenIn = false) {
            QTest::newRow(name) << QString::fromLatin1(change) << complete << takenIn << int(verdict) << renewed;
        };
        row("as the engine left it", "none", true, Verdict::ours);
        row("partial, as left", "none", false, Verdict::ours);
        row("partial, longer (killed mid-transfer)", "append", false, Verdict::ours);
        row("restored by cp -a", "copyBack", true, Verdict::ours, true);
        row("partial restored by cp -a", "copyBack", false, Verdict::ours, true);
        row("copied onto a file system keeping seconds", "copyBackSeconds", true, Verdict::ours, true);
        row("no birth time recorded", "noBirthTime", true, Verdict::ours);
        row("another device and inode recorded (disk mounted again)", "otherDevice", true, Verdict::ours, true);
        row("taken in, as found", "none", true, Verdict::takenIn, false, true);
        row("taken in, restored by cp -a", "copyBack", true, Verdict::takenIn, true, true);
        row("finished, appended to", "append", true, Verdict::foreign);
        row("finished, touched", "touch", true, Verdict::foreign);
        row("copy with another modification time", "copyBackTouched", true, Verdict::foreign);
        row("partial copy, longer", "copyBackLonger", false, Verdict::foreign);
        row("a second name (hard link) made for it", "hardLinkBeside", true, Verdict::foreign);
        row("replaced by a hard link to another file", "hardLinkInPlace", true, Verdict::foreign);
        row("replaced by a symbolic link to it", "symlink", true, Verdict::foreign);
        row("replaced by a FIFO", "fifo", true, Verdict::foreign);
        row("replaced by a folder", "folder", true, Verdict::foreign);
        row("copy reached through a linked folder", "copyThroughLink", true, Verdict::foreign);
        row("another path recorded", "otherPath", true, Verdict::foreign);
        row("no record", "noRecord", true, Verdict::foreign);
        row("removed", "remove", true, Verdict::none);
        row("removed, then another file saved there", "savedLater", true, Verdict::foreign);
    }

    void verdictAndActs()
    {
        QFETCH(QString, change);
        QFETCH(bool, complete);
        QFETCH(bool, takenIn);
        QFETCH(int, verdict);
        QFETCH(bool, renewed);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The file sits in a folder of its own so the copyThroughLink row can replace the whole
        // folder with a link.
        const QString folder = root.filePath(QStringLiteral("zelmora"));
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + QStringLiteral("/film.mp4");
        QVERIFY(writeFile(path, QByteArray(4096, 'v')));
        // A time with nanoseconds, so rows that lose precision have something to lose.
        QVERIFY(setModified(path, 1700000000LL * kSecond + 123456789));
        // The identity (device, inode, birth time, modification time) the record starts from,
        // taken as the engine would after writing.
        const auto made = DownloadFileCheck::ofPath(path);
        QVERIFY(made);

        // The record is built by hand; complete and adopted come from the row, so the same changes
        // are tried on finished, partial and taken-in files.
        DownloadFile record;
        record.taskId = QStringLiteral("1");
        record.path = path;
        record.identity = made->identity;
        record.complete = complete;
        record.adopted = takenIn;
        // Later stamps use the recorded time itself, so a copy matches it exactly unless the row
        // shifts it.
        const qint64 modified = made->identity.modifiedAt;
        // A longer partial file counts as ours, since a transfer killed midway leaves one; a
        // longer finished file does not.
        if (change == QLatin1String("append")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            QCOMPARE(file.write("more"), qint64(4));
        } else if (change == QLatin1String("touch")) {
            QVERIFY(setModified(path, modified + kSecond));
        } else if (change == QLatin1String("copyBack")) {
            QVERIFY(copyBack(path, modified));
        } else if (change == QLatin1String("copyBackSeconds")) {
            // Cuts the time to whole seconds, e.g. 1700000000123456789 becomes
            // 1700000000000000000.
            QVERIFY(copyBack(path, modified - modified % kSecond));
        } else if (change == QLatin1String("copyBackTouched")) {
            QVERIFY(copyBack(path, modified + 2 * kSecond));
        } else if (change == QLatin1String("copyBackLonger")) {
            // 5000 bytes against the recorded 4096, at the same time and on a new inode, which a
            // partial file may not be.
            QVERIFY(writeFile(path + QStringLiteral(".new"), QByteArray(5000, 'v')));
            QVERIFY(setModified(path + QStringLiteral(".new"), modified));
            QVERIFY(QFile::remove(path) && QFile::rename(path + QStringLiteral(".new"), path));
        } else if (change == QLatin1String("noBirthTime")) {
            // A zero birth time stands for a record taken where none was known; the verdict must
            // still be ours.
            record.identity.birthTime = 0;
        } else if (change == QLatin1String("otherDevice")) {
            // Shifting device and inode is what a disk mounted again shows; the record is expected
            // to take the new ones.
            record.identity.device += 1;
            record.identity.inode += 7;
        } else if (change == QLatin1String("hardLinkBeside")) {
            // The file itself is unchanged; only a second name outside the folder is added.
            QVERIFY(::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(root.filePath(QStringLiteral("kept.mp4"))).constData()) == 0);
        } else if (change == QLatin1String("hardLinkInPlace")) {
            // Another file of the same length and time, with a second name elsewhere.
            const QString other = root.filePath(QStringLiteral("profile"));
            // Same length and time as the download, so only the inode and its second name tell
            // them apart.
            QVERIFY(writeFile(other, QByteArray(4096, 'p')));
            QVERIFY(setModified(other, modified));
            QVERIFY(QFile::remove(path));
            QVERIFY(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        } else if (change == QLatin1String("symlink")) {
            QVERIFY(QFile::rename(path, path + QStringLiteral(".real")));
            QVERIFY(QFile::link(path + QStringLiteral(".real"), path));
        } else if (change == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(path));
            // The same name now refers to a FIFO, which the check must refuse without opening it
            // for a read that could block.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (change == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else if (change == QLatin1String("copyThroughLink")) {
            // The same name, size and time, but the folder on the way is a link to another one.
            const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(writeFile(elsewhere + QStringLiteral("/film.mp4"), QByteArray(4096, 'x')));
            QVERIFY(setModified(elsewhere + QStringLiteral("/film.mp4"), modified));
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (change == QLatin1String("otherPath")) {
            record.path = folder + QStringLiteral("/other.mp4");
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("savedLater")) {
            QVERIFY(QFile::remove(path));
            // A new file of the same length; its modification time is now, not the recorded one.
            QVERIFY(writeFile(path, QByteArray(4096, 'u')));
        }

        // With noRecord nothing is put, so look finds no record for task "1" at all.
        DownloadFileRecords records(nullptr);
        if (change != QLatin1String("noRecord"))
            records.putUnstored(record);
        QCOMPARE(int(records.look(record.taskId, path)), verdict);
        // Taken-in files may be played and shown, but only the engine's own may be written or
        // deleted.
        const bool readable = verdict == int(Verdict::ours) || verdict == int(Verdict::takenIn);
        const bool writable = verdict == int(Verdict::ours);
        QCOMPARE(records.mayPlay(record.taskId, path), readable);
        QCOMPARE(records.mayShow(path), readable);
        // mayWrite and mayDelete return optionals; only whether a value came back is checked.
        QCOMPARE(records.mayWrite(record.taskId, path).has_value(), writable);
        QCOMPARE(records.mayDelete(record.taskId, path).has_value(), writable);

        // A faithful copy renews the record, so the transfer thread's own check (same inode) holds.
        const auto now = DownloadFileCheck::ofPath(path);
        const auto kept = records.record(record.taskId);
        if (renewed) {
            QVERIFY(now && kept);
            QCOMPARE(kept->identity.inode, now->identity.inode);
            QCOMPARE(kept->identity.device, now->identity.device);
        }
        // mayWriteOpened compares a check taken of an open file with the record, and must agree
        // with the verdict wherever the path still matches.
        if (now && kept && kept->path == path)
            QCOMPARE(DownloadFileRecords::mayWriteOpened(*now, *kept), writable);
    }

    // Finished downloads without a record are taken in only when they look exactly as their entry
    // says; anything taken in is read, never written or deleted.
    void takingIn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("finished, as its entry says") << QStringLiteral("finished") << true;
        QTest::newRow("another length than its entry") << QStringLiteral("otherLength") << false;
        QTest::newRow("paused") << QStringLiteral("paused") << false;
        QTest::newRow("two entries naming it") << QStringLiteral("twoEntries") << false;
        QTest::newRow("a hard link to another file") << QStringLiteral("hardLink") << false;
        QTest::newRow("a symbolic link") << QStringLiteral("symlink") << false;
        QTest::newRow("through a linked folder") << QStringLiteral("linkedFolder") << false;
        QTest::newRow("outside the download folders") << QStringLiteral("outside") << false;
        QTest::newRow("in a folder below the download folder") << QStringLiteral("below") << false;
        QTest::newRow("already recorded") << QStringLiteral("recorded") << false;
    }

    void takingIn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("zelmora"));
        // The sub folder lets the "below" row put its file one level under the download folder.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        const QByteArray bytes(2000, 'f');
        QString path = folder + QStringLiteral("/film.mp4");
        if (kind == QLatin1String("outside"))
            path = root.filePath(QStringLiteral("notes.txt"));
        else if (kind == QLatin1String("below"))
            path = folder + QStringLiteral("/sub/film.mp4");
        // Both link rows point at a file outside the download folder that has exactly the task's
        // length.
        if (kind == QLatin1String("hardLink")) {
            QVERIFY(writeFile(root.filePath(QStringLiteral(".profile")), bytes));
            QVERIFY(::link(QFile::encodeName(root.filePath(QStringLiteral(".profile"))).constData(),
                           QFile::encodeName(path).constData()) == 0);
        } else if (kind == QLatin1String("symlink")) {
            QVERIFY(writeFile(root.filePath(QStringLiteral(".profile")), bytes));
            QVERIFY(QFile::link(root.filePath(QStringLiteral(".profile")), path));
        } else if (kind == QLatin1String("linkedFolder")) {
            // The download folder itself a link to another folder, holding a file of the user's.
            const QString real = root.filePath(QStringLiteral("real"));
            QVERIFY(QDir().mkpath(real));
            QVERIFY(writeFile(real + QStringLiteral("/film.mp4"), bytes));
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QFile::link(real, folder));
        } else {
            QVERIFY(writeFile(path, bytes));
        }
        // Task "7" names the path with a length equal to the file's, unless a row changes that
        // next.
        DownloadTask task = finishedTask(QStringLiteral("7"), path, bytes.size());
        if (kind == QLatin1String("otherLength"))
            task.totalBytes = task.receivedBytes = bytes.size() + 1;
        if (kind == QLatin1String("paused"))
            task.status = DownloadTaskStatus::paused;
        QList<DownloadTask> tasks{task};
        if (kind == QLatin1String("twoEntries"))
            tasks.append(finishedTask(QStringLiteral("8"), path, bytes.size()));
        DownloadFileRecords records(nullptr);
        // An existing record must be neither replaced nor counted: takeIn returns 0 and the record
        // still says ours.
        if (kind == QLatin1String("recorded")) {
            DownloadFile own;
            own.taskId = task.id;
            own.path = path;
            own.identity = DownloadFileCheck::ofPath(path)->identity;
            own.complete = true;
            records.putUnstored(own);
        }
        // takeIn returns how many files it adopted, here 1 or 0.
        QCOMPARE(records.takeIn(tasks, {folder}), taken ? 1 : 0);
        if (kind == QLatin1String("recorded")) {
            QCOMPARE(records.look(task.id, path), Verdict::ours);
            return;
        }
        QCOMPARE(records.mayPlay(task.id, path), taken);
        QCOMPARE(records.mayShow(path), taken);
        QVERIFY(!records.mayWrite(task.id, path));
        QVERIFY(!records.mayDelete(task.id, path));
        if (taken) {
            // Whatever its entry says later: paused, or its file put back by a backup.
            QCOMPARE(records.look(task.id, path), Verdict::takenIn);
            const auto kept = records.record(task.id);
            QVERIFY(kept && kept->adopted);
            // Even a freshly opened check of the adopted file gives no leave to write.
            QVERIFY(!DownloadFileRecords::mayWriteOpened(*DownloadFileCheck::ofPath(path), *kept));
        }
    }

    // Entries of the queue file sharing an id: the one its record names keeps it, the others get
    // their own, so that each act concerns one entry.
    void repeatedIds_data()
    {
        QTest::addColumn<QString>("joined");   // the entries' paths, all with id "5", comma-separated
        QTest::addColumn<QString>("recorded"); // the path of the record of "5"; "" for none
        QTest::addColumn<int>("keeper");
        const QString a = QStringLiteral("/d/a.mp4");
        QTest::newRow("one entry") << a << a << 0;
        QTest::newRow("the recorded one first") << QStringLiteral("/d/a.mp4,/h/.profile") << a << 0;
        QTest::newRow("the recorded one second") << QStringLiteral("/h/.profile,/d/a.mp4") << a << 1;
        QTest::newRow("three, the recorded one last") << QStringLiteral("/h/.profile,/h/.bashrc,/d/a.mp4") << a << 2;
        QTest::newRow("no record: the first") << QStringLiteral("/h/.profile,/d/a.mp4") << QString() << 0;
    }

    void repeatedIds()
    {
        QFETCH(QString, joined);
        QFETCH(QString, recorded);
        QFETCH(int, keeper);
        // Each path becomes an entry with id "5"; entry "6" is appended after them and must keep
        // its id.
        const QStringList paths = joined.split(QLatin1Char(','));
        QList<DownloadTask> tasks;
        for (const QString &path : paths)
            tasks.append(finishedTask(QStringLiteral("5"), path, 10));
        tasks.append(finishedTask(QStringLiteral("6"), QStringLiteral("/d/b.mp4"), 10));
        QList<DownloadFile> stored;
        if (!recorded.isEmpty())
            stored.append(DownloadFile{QStringLiteral("5"), recorded, {}, true, false});
        // New ids are handed out as 100, 101 and so on.
        int next = 100;
        const int given = DownloadFileRecords::giveRepeatedIdsTheirOwn(
            tasks, stored, [&next] { return QString::number(next++); });
        // Every entry with id "5" but the keeper gets a new id, so paths.size() - 1 are given.
        QCOMPARE(given, int(paths.size()) - 1);
        QSet<QString> ids;
        for (int i = 0; i < tasks.size(); ++i) {
            ids.insert(tasks.at(i).id);
            if (i == keeper)
                QCOMPARE(tasks.at(i).id, QStringLiteral("5"));
        }
        // All ids end up distinct, the new ones included.
        QCOMPARE(ids.size(), tasks.size());
        QCOMPARE(tasks.last().id, QStringLiteral("6"));
    }
};

QTEST_GUILESS_MAIN(TestDownloadFileRecords)
#include "tst_download_file_records.moc"
