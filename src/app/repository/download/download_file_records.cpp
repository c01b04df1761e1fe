/*
 * Holds, per task id, the DownloadFile record of the file the engine made, mirrors each change to
 * the DownloadFileDao, and decides from a fresh look at the file system which acts a task's path
 * allows. Database reads are wrapped in Answer objects that open() registers, so close() can end
 * every one still waiting with none. Stored records come in through load(), kept only for listed
 * task ids; takeIn() adds records for finished files that have none. look() runs judge() on what
 * DownloadFileCheck finds and, when a faithful copy stands in place of the recorded file, renews
 * the record's identity and stores it.
 */
#include "repository/download/download_file_records.h"

#include "data/local/database/download_file_dao.h"
#include "repository/download/download_path_guard.h"

namespace {

// Rounds toward negative infinity, unlike %: floorTo(2500, 1000) is 2000; floorTo(-2500, 1000) has
// rest -500 and gives -2500 + 500 - 1000 = -3000.
qint64 floorTo(qint64 value, qint64 unit)
{
    const qint64 rest = value % unit;
    return rest < 0 ? value - rest - unit : value - rest;
}

} // namespace

DownloadFileRecords::DownloadFileRecords(std::shared_ptr<DownloadFileDao> dao, QObject *parent)
    : QObject(parent), m_dao(std::move(dao))
{
}

DownloadFileRecords::~DownloadFileRecords()
{
    // Waits for issued writes and ends every awaited read before the object goes.
    close();
}

template <typename T>
DownloadFileRecords::Answer<T> DownloadFileRecords::open(std::function<void(std::function<void(T)>)> ask)
{
    // Shared by the Answer and whichever end comes first; settle ignores every call after the
    // first.
    auto state = std::make_shared<typename Answer<T>::State>();
    // Settled at once, so await_ready is true and the coroutine never suspends.
    if (m_closed || !m_dao) {
        state->settle(std::nullopt);
        return Answer<T>(state);
    }
    // A fresh key per read, so close() ends exactly the ones still waiting.
    const quint64 key = ++m_lastAnswer;
    m_openAnswers.insert(key, [state] { state->settle(std::nullopt); });
    // Called on this thread by the database's answer, never after close(): close() waits for every
    // statement issued, and the answers then still queued die with this object.
    ask([this, key, state](T value) {
        m_openAnswers.remove(key);
        state->settle(std::move(value));
    });
    return Answer<T>(state);
}

DownloadFileRecords::Answer<DbResult<QList<DownloadFile>>> DownloadFileRecords::readStored()
{
    return open<DbResult<QList<DownloadFile>>>([this](auto done) { m_dao->getAll(this, std::move(done)); });
}

DownloadFileRecords::Answer<DbResult<DownloadFileMark>> DownloadFileRecords::readMark()
{
    return open<DbResult<DownloadFileMark>>([this](auto done) { m_dao->mark(this, std::move(done)); });
}

DownloadFileRecords::Answer<DbResult<void>> DownloadFileRecords::storeAndWait(const DownloadFile &record)
{
    return open<DbResult<void>>([this, record](auto done) { m_dao->save(record, this, std::move(done)); });
}

void DownloadFileRecords::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Writes already issued reach the file before the engine is gone, whatever the database's owner
    // does next.
    if (m_dao)
        m_dao->waitForIssuedJobs();
    // The map is taken out first, so whatever the resumed coroutines do cannot change the map
    // being walked.
    const auto waiting = std::exchange(m_openAnswers, {});
    for (const auto &end : waiting)
        end();
    m_records.clear();
}

int DownloadFileRecords::giveRepeatedIdsTheirOwn(QList<DownloadTask> &tasks, const QList<DownloadFile> &stored,
                                                 const std::function<QString()> &newId)
{
    QHash<QString, int> uses;
    for (const auto &task : std::as_const(tasks))
        ++uses[task.id];
    // With two stored records for one id, the later one's path wins.
    QHash<QString, QString> recordedPath;
    for (const DownloadFile &record : stored)
        recordedPath.insert(record.taskId, record.path);
    QHash<QString, int> keeper; // repeated id -> the entry that keeps it
    // The first entry with a repeated id keeps it until a later entry whose path matches the
    // record replaces a keeper whose path does not. Example: id a on entry 0 (/x) and 2 (/y),
    // record /y: keeper 0, then 2; entry 0 gets a new id.
    for (int i = 0; i < tasks.size(); ++i) {
        const DownloadTask &task = tasks.at(i);
        if (uses.value(task.id) < 2)
            continue;
        const auto path = recordedPath.constFind(task.id);
        const bool named = path != recordedPath.constEnd() && *path == task.filePath;
        if (!keeper.contains(task.id) || (named && tasks.at(keeper.value(task.id)).filePath != *path))
            keeper.insert(task.id, i);
    }
    int given = 0;
    for (int i = 0; i < tasks.size(); ++i) {
        const auto kept = keeper.constFind(tasks.at(i).id);
        if (kept == keeper.constEnd() || *kept == i)
            continue;
        tasks[i].id = newId();
        ++given;
    }
    return given;
}

void DownloadFileRecords::load(const QList<DownloadFile> &stored, const QList<DownloadTask> &tasks)
{
    QSet<QString> listed;
    for (const auto &task : tasks)
        listed.insert(task.id);
    m_records.clear();
    // Records of unlisted tasks are deleted from the database, not kept in memory.
    for (const DownloadFile &record : stored) {
        if (listed.contains(record.taskId))
            m_records.insert(record.taskId, record);
        else if (m_dao && !m_closed)
            m_dao->deleteDetached(record.taskId); // the file stays the user's
    }
}

bool DownloadFileRecords::filesWithoutRecord(const QList<DownloadTask> &tasks) const
{
    for (const auto &task : tasks) {
        // Empty paths and tasks with a record are skipped.
        if (task.filePath.isEmpty() || m_records.contains(task.id))
            continue;
        bool exists = false;
        // Only `exists` matters: a link or folder at the path counts too.
        DownloadFileCheck::ofPath(task.filePath, &exists);
        if (exists)
            return true;
    }
    return false;
}

int DownloadFileRecords::takeIn(const QList<DownloadTask> &tasks, const QStringList &folders)
{
    QHash<QString, int> uses;
    // A path named by two tasks is never taken in.
    for (const auto &task : tasks)
        ++uses[task.filePath];
    int taken = 0;
    for (const auto &task : tasks) {
        if (task.status != DownloadTaskStatus::completed || task.filePath.isEmpty() || m_records.contains(task.id)
            || uses.value(task.filePath) != 1)
            continue;
        if (!DownloadPathGuard::liesInAnyFolder(task.filePath, folders)
            || !DownloadFileCheck::reachedThroughNoLink(task.filePath))
            continue;
        const auto found = DownloadFileCheck::ofPath(task.filePath);
        // The size must be positive and equal both byte counts: an empty or cut-short file stays
        // foreign.
        if (!found || found->links != 1 || found->identity.size <= 0 || found->identity.size != task.totalBytes
            || found->identity.size != task.receivedBytes)
            continue;
        DownloadFile file;
        file.taskId = task.id;
        file.path = task.filePath;
        file.identity = found->identity;
        file.complete = true;
        // adopted makes judge answer takenIn and mayWriteOpened refuse, whatever the file does
        // later.
        file.adopted = true;
        put(file);
        ++taken;
    }
    return taken;
}

void DownloadFileRecords::clearMark()
{
    if (m_dao && !m_closed)
        m_dao->clearMarkDetached();
}

std::optional<DownloadFile> DownloadFileRecords::record(const QString &taskId) const
{
    const auto it = m_records.constFind(taskId);
    if (it == m_records.constEnd())
        return std::nullopt;
    return *it;
}

void DownloadFileRecords::put(const DownloadFile &record)
{
    m_records.insert(record.taskId, record);
    // The memory copy changes even when closed or without a store; only the saving is skipped.
    if (m_dao && !m_closed)
        m_dao->saveDetached(record);
}

void DownloadFileRecords::putUnstored(const DownloadFile &record)
{
    m_records.insert(record.taskId, record);
}

void DownloadFileRecords::forget(const QString &taskId)
{
    // Deletes from the database only a record that was held in memory.
    if (m_records.remove(taskId) > 0 && m_dao && !m_closed)
        m_dao->deleteDetached(taskId);
}

bool DownloadFileRecords::sameInode(const FileIdentity &found, const FileIdentity &recorded)
{
    // A birth time only one side knows (the file system gained it since) does not count against it.
    const bool bothBorn = found.birthTime != 0 && recorded.birthTime != 0;
    return found.device == recorded.device && found.inode == recorded.inode
           && (!bothBorn || found.birthTime == recorded.birthTime);
}

bool DownloadFileRecords::sameModificationTime(qint64 found, qint64 recorded)
{
    if (found == recorded)
        return true;
    // A copy onto a coarser file system (FAT keeps two seconds, exFAT ten milliseconds, some network
    // folders whole seconds or microseconds) cuts the time down, or rounds it up, to its own step.
    static constexpr qint64 steps[] = {1000, 1000000, 10000000, 1000000000, 2000000000};
    for (const qint64 step : steps) {
        // Only the found time is taken as the coarse one; a found time off the step cannot have
        // been cut to it.
        if (found % step != 0)
            continue;
        const qint64 down = floorTo(recorded, step);
        // Rounding up counts only when recorded was off the step. Example: recorded 5123456789,
        // step 1e9: down 5e9; found 5e9 or 6e9 both match.
        if (found == down || (down != recorded && found == down + step))
            return true;
    }
    return false;
}

DownloadFileRecords::Verdict DownloadFileRecords::judge(const std::optional<DownloadFileCheck::Found> &found,
                                                        bool exists, const DownloadFile *record, const QString &path,
                                                        bool linkFreePath)
{
    if (!exists)
        return Verdict::none;
    // Not a regular file (a link, a FIFO, a folder), not the path recorded, or sharing its inode with
    // another name: never the engine's.
    if (!found || !record || record->path != path || found->links != 1)
        return Verdict::foreign;
    const FileIdentity &now = found->identity;
    const FileIdentity &then = record->identity;
    const bool sameFile = sameInode(now, then);
    // A copy keeps size and modification time, not the inode.
    const bool copyKept = now.size == then.size && sameModificationTime(now.modifiedAt, then.modifiedAt);
    bool ours;
    // A finished file needs a kept copy, reached through no link unless it is the same inode. A
    // partial one on its inode may have grown (recorded 1000, now 1500 bytes: ours); on another
    // inode it must match exactly.
    if (record->complete)
        ours = copyKept && (sameFile || linkFreePath);
    else
        ours = sameFile ? now.size >= then.size : copyKept && linkFreePath;
    if (!ours)
        return Verdict::foreign;
    return record->adopted ? Verdict::takenIn : Verdict::ours;
}

DownloadFileRecords::Verdict DownloadFileRecords::look(const QString &taskId, const QString &path)
{
    if (path.isEmpty())
        return Verdict::none;
    bool exists = false;
    const auto found = DownloadFileCheck::ofPath(path, &exists);
    const auto it = m_records.find(taskId);
    const DownloadFile *recorded = it == m_records.end() ? nullptr : &*it;
    const bool sameFile = found && recorded && sameInode(found->identity, recorded->identity);
    // Only needed when the inode differs, so the per-component lstat walk is skipped otherwise.
    const bool linkFree = exists && !sameFile && DownloadFileCheck::reachedThroughNoLink(path);
    const Verdict verdict = judge(found, exists, recorded, path, linkFree);
    // judge gives ours or takenIn only with a record, so recorded is non-null here; size is kept,
    // since another inode passes only with equal size.
    if ((verdict == Verdict::ours || verdict == Verdict::takenIn) && !sameFile) {
        // A faithful copy (a backup put back, a disk mounted again): the record follows it.
        DownloadFile renewed = *recorded;
        renewed.identity.device = found->identity.device;
        renewed.identity.inode = found->identity.inode;
        renewed.identity.birthTime = found->identity.birthTime;
        renewed.identity.modifiedAt = found->identity.modifiedAt;
        put(renewed);
    }
    return verdict;
}

bool DownloadFileRecords::mayPlay(const QString &taskId, const QString &path)
{
    const Verdict verdict = look(taskId, path);
    return verdict == Verdict::ours || verdict == Verdict::takenIn;
}

bool DownloadFileRecords::mayShow(const QString &path)
{
    // The first record naming the path decides.
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        if (it->path == path)
            return mayPlay(it.key(), path);
    }
    return false;
}

std::optional<DownloadFile> DownloadFileRecords::mayWrite(const QString &taskId, const QString &path)
{
    // takenIn is not enough to write or delete.
    if (look(taskId, path) != Verdict::ours)
        return std::nullopt;
    // Returns the record after look() may have renewed it.
    return record(taskId);
}

std::optional<DownloadFile> DownloadFileRecords::mayDelete(const QString &taskId, const QString &path)
{
    return mayWrite(taskId, path);
}

bool DownloadFileRecords::mayWriteOpened(const DownloadFileCheck::Found &found, const DownloadFile &record)
{
    // Stricter than judge: the same inode is required, and a finished file's time must match
    // exactly, with no coarse-precision allowance.
    if (record.adopted || found.links != 1 || !sameInode(found.identity, record.identity))
        return false;
    if (record.complete)
        return found.identity.size == record.identity.size
               && found.identity.modifiedAt == record.identity.modifiedAt;
    return found.identity.size >= record.identity.size;
}

bool DownloadFileRecords::mayRemoveFound(const DownloadFileCheck::Found &found, const DownloadFile &record)
{
    return mayWriteOpened(found, record);
}
