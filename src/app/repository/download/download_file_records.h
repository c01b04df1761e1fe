#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/download_file.h"
#include "data/local/model/download_task.h"
#include "repository/download/download_file_check.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class DownloadFileDao;

// The download engine's records of the files it made, and the one place that says, before each
// act, whether the file a task names is one of them. The queue file only names paths: a file is
// written or deleted only when it is the engine's own, and played or shown when it is its own or
// taken in (a finished download whose record was lost: an earlier version kept none, or the
// database was lost). Anything else is left alone.
//
// The engine's own file is known by what a faithful copy keeps, so a backup put back or a disk
// mounted again does not lose it: the recorded path, a regular file with one link, with the
// recorded size and modification time (to the file system's precision), reached through no link.
// The same inode as recorded proves it too, and then a partial file may be longer than recorded
// (the record follows a transfer at its start and end; a process killed between leaves more).
//
// Used on the engine's thread; the static checks also on the transfer thread.
class DownloadFileRecords : public QObject
{
public:
    // What lies at a task's path.
    enum class Verdict {
        none,    // nothing
        ours,    // the file the engine made for the task, as it left it: every act
        takenIn, // a finished file taken in without a record of its making: played and shown only
        foreign, // anything else: no act at all
    };

    // Ends the wait of a read when the records close first: the waiting coroutine gets none and must
    // leave its owner alone.
    template <typename T>
    class Answer
    {
    public:
        bool await_ready() const noexcept { return m_state->settled; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { m_state->waiting = waiting; }
        std::optional<T> await_resume() { return std::move(m_state->value); }

    private:
        friend class DownloadFileRecords;
        struct State
        {
            bool settled = false;
            std::optional<T> value;
            std::coroutine_handle<> waiting;
            void settle(std::optional<T> v)
            {
                if (settled)
                    return;
                settled = true;
                value = std::move(v);
                if (const auto handle = std::exchange(waiting, {}))
                    handle.resume();
            }
        };
        explicit Answer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    // `dao` may be empty: nothing is then known as the engine's, and nothing is stored.
    explicit DownloadFileRecords(std::shared_ptr<DownloadFileDao> dao, QObject *parent = nullptr);
    ~DownloadFileRecords() override;

    bool hasStore() const { return m_dao != nullptr; }

    // Reads every stored record; none once closed first.
    Answer<DbResult<QList<DownloadFile>>> readStored();
    // Why downloads may have no record (the database's mark); none once closed first.
    Answer<DbResult<DownloadFileMark>> readMark();
    // Stores a record before its first use; none once closed first.
    Answer<DbResult<void>> storeAndWait(const DownloadFile &record);

    // Gives every repeated task id but one an id of its own (`newId`), so that each act concerns
    // exactly one entry: the entry its stored record names keeps the id, else the first. An entry
    // given a new id has no record, and so no file of the engine's. Returns how many.
    static int giveRepeatedIdsTheirOwn(QList<DownloadTask> &tasks, const QList<DownloadFile> &stored,
                                       const std::function<QString()> &newId);
    // Takes the stored records of the tasks; those of tasks no longer listed (their entries lost)
    // are dropped, and their files left to the user.
    void load(const QList<DownloadFile> &stored, const QList<DownloadTask> &tasks);
    // True when a task names a file on disk that has no record: the records were lost with the
    // database, or an earlier version kept none.
    bool filesWithoutRecord(const QList<DownloadTask> &tasks) const;
    // Takes in the finished downloads without a record whose file looks exactly as the task says:
    // the only entry naming the path, a regular file with one link, reached through no link,
    // directly in one of `folders`, as long as the task's byte counts. Returns how many.
    int takeIn(const QList<DownloadTask> &tasks, const QStringList &folders);
    void clearMark();

    bool contains(const QString &taskId) const { return m_records.contains(taskId); }
    std::optional<DownloadFile> record(const QString &taskId) const;
    // Keeps the record in memory and stores it (in the order of the changes).
    void put(const DownloadFile &record);
    // Keeps it in memory only; stored with storeAndWait().
    void putUnstored(const DownloadFile &record);
    // Forgets the task's record; the file stays as it is.
    void forget(const QString &taskId);

    // Looks at the task's path now. A faithful copy of the engine's file (new device, inode or birth
    // time) is renewed in its record.
    Verdict look(const QString &taskId, const QString &path);
    // Played in the program's player.
    bool mayPlay(const QString &taskId, const QString &path);
    // Shown in the file manager: the file of some task, its own or taken in.
    bool mayShow(const QString &path);
    // Written into (resumed) and deleted: the engine's own, never one taken in. The record to hand to
    // the transfer thread, which checks again on the file itself.
    std::optional<DownloadFile> mayWrite(const QString &taskId, const QString &path);
    std::optional<DownloadFile> mayDelete(const QString &taskId, const QString &path);

    // The checks of the transfer thread, just before it acts, against the record it was handed (the
    // engine renewed it a moment ago, so it is the same inode).
    static bool mayWriteOpened(const DownloadFileCheck::Found &found, const DownloadFile &record);
    static bool mayRemoveFound(const DownloadFileCheck::Found &found, const DownloadFile &record);

    // The pieces of the verdict, for the tests of its rules.
    static bool sameInode(const FileIdentity &found, const FileIdentity &recorded);
    // Equal, or one of them the other cut to a coarser precision (microseconds to two seconds).
    static bool sameModificationTime(qint64 found, qint64 recorded);
    static Verdict judge(const std::optional<DownloadFileCheck::Found> &found, bool exists,
                         const DownloadFile *record, const QString &path, bool linkFreePath);

    // Lets every write issued so far reach the database and ends every read still awaited (with
    // none). Called by the engine on its way out; the records are empty afterwards.
    void close();

private:
    // A new answer, ended with none by close() unless the database answers first; `done` is what
    // hands the database's answer to it.
    template <typename T>
    Answer<T> open(std::function<void(std::function<void(T)>)> ask);

    std::shared_ptr<DownloadFileDao> m_dao;
    QHash<QString, DownloadFile> m_records; // task id -> its file
    QHash<quint64, std::function<void()>> m_openAnswers; // each ends one read still awaited
    quint64 m_lastAnswer = 0;
    bool m_closed = false;
};
