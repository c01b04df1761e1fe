#include "repository/download_repository.h"

#include "data/local/database/download_file_dao.h"
#include "data/local/database/zelmora_db.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/startup_notices.h"
#include "utils/log.h"
#include "repository/download/download_file_check.h"
#include "repository/download/download_path_guard.h"
#include "utils/app_paths.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

#include <chrono>
#include <stdexcept>

namespace {

const QString kQueueFileName = QStringLiteral("download_queue.json");

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Percent-decodes a URI component ("+" stays "+"); none when a sequence is malformed or the
// bytes are not UTF-8.
std::optional<QString> decodeComponent(const QByteArray &encoded)
{
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) == '%') {
            if (i + 2 >= encoded.size() || !isHex(encoded.at(i + 1)) || !isHex(encoded.at(i + 2)))
                return std::nullopt;
            i += 2;
        }
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool hasControlCharacter(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            return true;
    }
    return false;
}

} // namespace

DownloadRepository::DownloadRepository(std::shared_ptr<SharedPreferenceHelper> preferences, Options options,
                                       QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_options(std::move(options)),
      m_fileRecords(m_options.fileRecords)
{
    qRegisterMetaType<TransferRequest>();
    qRegisterMetaType<TransferResult>();
    qRegisterMetaType<DownloadTaskChange>();
    m_writer = std::make_unique<DownloadQueueWriter>(
        [this] {
            // Copied into a list kept from one write to the next: its memory is already in place,
            // and the engine's own list stays unshared, so the next change does not copy it whole.
            const auto size = static_cast<qsizetype>(m_tasks.size());
            m_queueSnapshot.clear();
            if (m_queueSnapshot.capacity() < size)
                m_queueSnapshot.reserve(size + size / 2);
            for (const auto &task : std::as_const(m_tasks))
                m_queueSnapshot.append(task);
            return m_queueSnapshot;
        },
        m_options.queueFileWriter ? m_options.queueFileWriter : DownloadQueueWriter::WriteFunction(&DownloadQueueFile::write),
        m_options.queueWriteDelayMs);
    connect(m_writer.get(), &DownloadQueueWriter::written, this, &DownloadRepository::queueFileWritten);
    DownloadWorker::Config config;
    config.sslConfiguration = m_options.sslConfiguration;
    config.readBufferSize = m_options.readBufferSize;
    config.writeBufferSize = m_options.writeBufferSize;
    m_worker = DownloadWorker::create(config, m_options.transport);
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &DownloadWorker::began, this, &DownloadRepository::onBegan);
    connect(m_worker, &DownloadWorker::progress, this, &DownloadRepository::onProgress);
    connect(m_worker, &DownloadWorker::finished, this, &DownloadRepository::onFinished);
    m_thread.setObjectName(QStringLiteral("downloads"));
    m_thread.start();
}

DownloadRepository::~DownloadRepository()
{
    // Transfers still running end their waits first, so their coroutines finish (and free their
    // frames) while everything they hold is still here; they leave their tasks as they are.
    m_closing = true;
    auto watches = m_watches.values();
    m_watches.clear();
    watches += m_jobWatches.values();
    m_jobWatches.clear();
    for (TransferWatch *watch : watches)
        watch->abandon();
    // The last changes reach the file before anything stops.
    m_writer.reset();
    DownloadWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

qint64 DownloadRepository::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 DownloadRepository::nowMicros() const
{
    if (m_options.clockMicros)
        return m_options.clockMicros();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QCoro::Task<bool> DownloadRepository::init()
{
    if (m_startedUp)
        co_return true;
    if (m_initRunning) {
        // Overlapping calls share the one run.
        const bool ok = co_await qCoro(this, &DownloadRepository::initFinished);
        co_return ok;
    }
    m_initRunning = true;
    QPointer<DownloadRepository> self(this);
    const bool ok = co_await runInit();
    if (!self)
        co_return false; // the engine went away meanwhile
    m_initRunning = false;
    Q_EMIT initFinished(ok);
    co_return ok;
}

QCoro::Task<bool> DownloadRepository::runInit()
{
    const QString support = AppPaths::supportDir();
    if (support.isEmpty() || !QDir().mkpath(support))
        co_return false;
    m_queueFile = QDir(support).filePath(kQueueFileName);
    m_writer->setPath(m_queueFile);
    const QString dir = resolveDownloadsDir();
    if (dir.isEmpty())
        co_return false;
    m_downloadsDir = dir;
    try {
        m_earlierFolders = m_preferences ? m_preferences->getEarlierDownloadDirectories() : QStringList();
    } catch (const std::exception &) {
        m_earlierFolders.clear();
    }
    try {
        m_maxConcurrent = m_preferences ? m_preferences->getMaxConcurrentDownloads() : 2;
    } catch (const std::exception &) {
        m_maxConcurrent = 2;
    }
    auto read = DownloadQueueFile::read(m_queueFile);
    if (read.damaged) {
        const QString copy = DownloadQueueFile::keepBackup(m_queueFile);
        qCWarning(lcDownload) << "the download queue file could not be read whole; kept aside as" << copy;
        StartupNotices::add(StartupNotices::Item::downloadQueue);
    }
    QPointer<DownloadRepository> self(this);
    co_await loadFileRecords(read.tasks);
    if (!self)
        co_return false;
    m_tasks.assign(read.tasks.cbegin(), read.tasks.cend());
    m_rowHints.clear();
    m_urlCounts.clear();
    m_pathCounts.clear();
    for (auto &task : m_tasks) {
        index(task, 1);
        if (task.status == DownloadTaskStatus::active || task.status == DownloadTaskStatus::queued)
            task = task.copyWith({.status = DownloadTaskStatus::paused});
        task = task.copyWith({.problem = fileProblem(task)});
        bool numeric = false;
        const qint64 value = task.id.toLongLong(&numeric);
        if (numeric)
            m_lastIdMicros = std::max(m_lastIdMicros, value);
    }
    persist();
    publishReset();
    m_startedUp = true;
    watchFolders();
    co_return true;
}

QCoro::Task<void> DownloadRepository::loadFileRecords(QList<DownloadTask> tasks)
{
    QPointer<DownloadRepository> self(this);
    if (!m_fileRecords) {
        auto opened = co_await ZelmoraDB::databaseBuilder(ZelmoraDB::defaultPath()).build();
        if (!self)
            co_return;
        if (!opened.ok()) {
            // Nothing already on disk is then known as the engine's: it is all left alone.
            qCWarning(lcDownload) << "cannot open the download file records:" << opened.error().message;
            co_return;
        }
        m_ownDatabase = opened.value();
        m_fileRecords = m_ownDatabase->downloadFileDao();
    }
    const std::shared_ptr<DownloadFileDao> dao = m_fileRecords;
    const DbResult<QList<DownloadFile>> all = co_await dao->getAll();
    if (!self)
        co_return;
    if (!all.ok()) {
        qCWarning(lcDownload) << "cannot read the download file records:" << all.error().message;
        co_return;
    }
    QSet<QString> listed;
    for (const auto &task : tasks)
        listed.insert(task.id);
    m_records.clear();
    for (const DownloadFile &record : all.value()) {
        // A task no longer listed (its queue entry lost) leaves its file to the user.
        if (listed.contains(record.taskId))
            m_records.insert(record.taskId, record);
        else
            [[maybe_unused]] auto deleting = dao->deleteByTaskId(record.taskId);
    }
    const DbResult<bool> pending = co_await dao->adoptionPending();
    if (!self || !pending.ok() || !pending.value())
        co_return;
    const QList<DownloadFile> adopted = adoptableFiles(tasks);
    const DbResult<bool> taken = co_await dao->adoptOnce(adopted);
    if (!self || !taken.ok() || !taken.value())
        co_return;
    for (const DownloadFile &record : adopted)
        m_records.insert(record.taskId, record);
    qCInfo(lcDownload) << "took in" << adopted.size() << "finished downloads of an earlier version";
}

QList<DownloadFile> DownloadRepository::adoptableFiles(const QList<DownloadTask> &tasks) const
{
    // An earlier version kept no records. Its finished downloads are taken in once, at the first
    // start after the upgrade, and only those that look exactly as that version left them: one
    // entry per path, a regular file (no link) directly in the current or default folder (not in an
    // earlier one, which is only a list in the preferences), as long as the task says. Such a file
    // is played and shown, never written or deleted: a planted entry could name a file of the
    // user's, and reading it is all that can come of that.
    QHash<QString, int> uses;
    for (const auto &task : tasks)
        ++uses[task.filePath];
    const QString defaultDir = defaultDownloadsDir();
    QList<DownloadFile> files;
    for (const auto &task : tasks) {
        if (task.status != DownloadTaskStatus::completed || task.filePath.isEmpty() || m_records.contains(task.id)
            || uses.value(task.filePath) != 1)
            continue;
        if (!DownloadPathGuard::liesInFolder(task.filePath, m_downloadsDir)
            && !DownloadPathGuard::liesInFolder(task.filePath, defaultDir))
            continue;
        const auto found = DownloadFileCheck::ofPath(task.filePath);
        if (!found || found->size <= 0 || found->size != task.totalBytes || found->size != task.receivedBytes)
            continue;
        DownloadFile file;
        file.taskId = task.id;
        file.path = task.filePath;
        file.identity = *found;
        file.complete = true;
        file.adopted = true;
        files.append(file);
    }
    return files;
}

DownloadRepository::Ownership DownloadRepository::ownership(const QString &id, const QString &path) const
{
    bool exists = false;
    const auto found = DownloadFileCheck::ofPath(path, &exists);
    if (!exists)
        return Ownership::none;
    const auto record = m_records.constFind(id);
    if (found && record != m_records.constEnd() && record->path == path && DownloadFileCheck::matches(*found, *record))
        return Ownership::ours;
    return Ownership::foreign;
}

void DownloadRepository::storeRecord(const DownloadFile &record)
{
    m_records.insert(record.taskId, record);
    if (m_fileRecords)
        [[maybe_unused]] auto saving = m_fileRecords->save(record);
}

std::optional<DownloadFile> DownloadRepository::dropRecord(const QString &id)
{
    const auto it = m_records.find(id);
    if (it == m_records.end())
        return std::nullopt;
    DownloadFile record = *it;
    m_records.erase(it);
    if (m_fileRecords)
        [[maybe_unused]] auto deleting = m_fileRecords->deleteByTaskId(id);
    return record;
}

std::optional<DownloadFile> DownloadRepository::fileToWrite(const DownloadTask &task, const QString &path,
                                                            bool *damaged)
{
    *damaged = false;
    const Ownership own = ownership(task.id, path);
    if (own == Ownership::ours)
        return m_records.value(task.id);
    const auto record = m_records.constFind(task.id);
    if (own == Ownership::foreign && record != m_records.constEnd() && record->path == path) {
        // The file it made, replaced or changed since.
        *damaged = true;
        return std::nullopt;
    }
    // A new file. Where something that was never the task's lies, that stays as it is; a new file
    // goes where new downloads go, at the task's path only when that lies free there.
    QString target = path;
    const bool inNewFolder = DownloadPathGuard::liesInFolder(path, m_downloadsDir)
                             || DownloadPathGuard::liesInFolder(path, defaultDownloadsDir());
    if (own == Ownership::foreign || !inNewFolder || m_pathCounts.value(path) > 1)
        target = buildFilePath(task.url);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return std::nullopt;
        bool taken = false;
        if (const auto made = DownloadFileCheck::createNew(target, &taken)) {
            DownloadFile file;
            file.taskId = task.id;
            file.path = target;
            file.identity = *made;
            return file;
        }
        if (!taken)
            return std::nullopt;
        target = buildFilePath(task.url);
    }
    return std::nullopt;
}

QStringList DownloadRepository::downloadFolders() const
{
    QStringList folders{m_downloadsDir, defaultDownloadsDir()};
    folders.append(m_earlierFolders);
    folders.removeAll(QString());
    folders.removeDuplicates();
    return folders;
}

bool DownloadRepository::pathIsSafe(const QString &path) const
{
    return DownloadPathGuard::liesInAnyFolder(path, downloadFolders());
}

DownloadTaskProblem DownloadRepository::fileProblem(const DownloadTask &task) const
{
    const Ownership own = task.filePath.isEmpty() ? Ownership::none : ownership(task.id, task.filePath);
    if (!task.filePath.isEmpty() && (!pathIsSafe(task.filePath) || own == Ownership::foreign))
        return DownloadTaskProblem::damagedPath;
    if (task.status == DownloadTaskStatus::completed && own == Ownership::none)
        return DownloadTaskProblem::fileMissing;
    if (task.problem == DownloadTaskProblem::diskFull && task.status == DownloadTaskStatus::error)
        return DownloadTaskProblem::diskFull;
    return DownloadTaskProblem::none;
}

void DownloadRepository::recheckFiles()
{
    for (int i = 0; i < static_cast<int>(m_tasks.size()); ++i) {
        const DownloadTask &task = m_tasks.at(i);
        if (task.status != DownloadTaskStatus::completed)
            continue;
        const DownloadTaskProblem problem = fileProblem(task);
        if (problem != task.problem) {
            m_tasks[i] = task.copyWith({.problem = problem});
            publishChanged(i);
        }
    }
}

void DownloadRepository::watchFolders()
{
    // A file removed by hand (or put back) shows on its task without a restart.
    if (!m_folderWatcher) {
        m_folderWatcher = new QFileSystemWatcher(this);
        connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { recheckFiles(); });
    }
    const QStringList watched = m_folderWatcher->directories();
    for (const QString &folder : downloadFolders()) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            m_folderWatcher->addPath(folder);
    }
}

QCoro::Task<bool> DownloadRepository::ensureStarted()
{
    if (m_startedUp)
        co_return true;
    // Awaited on its own line: g++ 12 miscompiles "co_return co_await".
    const bool started = co_await init();
    co_return started;
}

QString DownloadRepository::defaultDownloadsDir()
{
    QString documents = AppPaths::documentsDir();
    if (documents.isEmpty()) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            home = qEnvironmentVariable("USERPROFILE");
        if (home.isEmpty())
            home = QStringLiteral(".");
        documents = QDir(home).filePath(QStringLiteral("Documents"));
    }
    return QDir(documents).filePath(QStringLiteral("zelmora"));
}

QString DownloadRepository::resolveDownloadsDir()
{
    QString configured;
    try {
        configured = m_preferences ? m_preferences->getDownloadDirectory().trimmed() : QString();
    } catch (const std::exception &) {
    }
    // Not made here: the folder appears with the first download that needs it.
    if (configured.isEmpty())
        return defaultDownloadsDir();
    return configured;
}

QString DownloadRepository::fileNameFromUrl(const QString &url)
{
    const QString fallback = QStringLiteral("download");
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return fallback;
    QByteArray path = parsed.path(QUrl::FullyEncoded).toLatin1();
    while (path.endsWith('/'))
        path.chop(1);
    const QByteArray segment = path.mid(path.lastIndexOf('/') + 1);
    if (segment.isEmpty() || segment == "/" || segment == ".")
        return fallback;
    const QString name = decodeComponent(segment).value_or(QString::fromLatin1(segment));
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || hasControlCharacter(name))
        return fallback;
    return name;
}

void DownloadRepository::index(const DownloadTask &task, int delta)
{
    const auto count = [delta](QHash<QString, int> &counts, const QString &key) {
        if (key.isEmpty())
            return;
        const int n = counts.value(key) + delta;
        if (n > 0)
            counts.insert(key, n);
        else
            counts.remove(key);
    };
    count(m_urlCounts, task.url);
    count(m_pathCounts, task.filePath);
}

QString DownloadRepository::buildFilePath(const QString &url)
{
    if (m_downloadsDir.isEmpty())
        m_downloadsDir = resolveDownloadsDir();
    const QDir dir(m_downloadsDir);
    const QString name = fileNameFromUrl(url);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    // Only tasks without a path of their own ask for one, so any task holding the name takes it.
    // Anything on disk counts, a dangling link included.
    const auto taken = [&](const QString &candidate) {
        bool exists = false;
        DownloadFileCheck::ofPath(candidate, &exists);
        return m_pathCounts.contains(candidate) || exists;
    };
    QString candidate = dir.filePath(name);
    for (int n = 1; taken(candidate); ++n)
        candidate = dir.filePath(stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + ext);
    return candidate;
}

void DownloadRepository::publishReset()
{
    Q_EMIT tasksChanged({DownloadTaskChange::Kind::reset, -1, {}});
}

void DownloadRepository::publishChanged(int row)
{
    Q_EMIT tasksChanged({DownloadTaskChange::Kind::changed, row, m_tasks.at(row)});
}

void DownloadRepository::persist()
{
    if (!m_queueFile.isEmpty())
        m_writer->markChanged();
}

bool DownloadRepository::flushQueueFile()
{
    return m_writer->flush();
}

int DownloadRepository::indexOf(const QString &id) const
{
    // Progress of every running transfer looks its task up; the row it had last time usually holds.
    const auto hint = m_rowHints.constFind(id);
    if (hint != m_rowHints.constEnd() && *hint < static_cast<int>(m_tasks.size()) && m_tasks.at(*hint).id == id)
        return *hint;
    for (int i = 0; i < static_cast<int>(m_tasks.size()); ++i) {
        if (m_tasks.at(i).id == id) {
            m_rowHints.insert(id, i);
            return i;
        }
    }
    m_rowHints.remove(id);
    return -1;
}

std::optional<DownloadTask> DownloadRepository::find(const QString &id) const
{
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    return m_tasks.at(i);
}

bool DownloadRepository::update(const DownloadTask &task)
{
    const int i = indexOf(task.id);
    if (i < 0)
        return false;
    index(m_tasks.at(i), -1);
    m_tasks[i] = task;
    index(task, 1);
    publishChanged(i);
    persist();
    return true;
}

QString DownloadRepository::newTaskId(qint64 micros)
{
    // The clock's reading, unless that is not above every id already given (several tasks within
    // one tick of the clock, or a clock set back): then the next number up.
    m_lastIdMicros = std::max(micros, m_lastIdMicros + 1);
    return QString::number(m_lastIdMicros);
}

QCoro::Task<std::optional<DownloadTask>> DownloadRepository::enqueue(DownloadRequest request)
{
    const bool started = co_await ensureStarted();
    if (!started)
        co_return std::nullopt;
    // The first (newest) task of the address. Most addresses are new: the count spares a walk
    // through a long queue.
    int existing = -1;
    if (m_urlCounts.contains(request.url)) {
        for (int i = 0; i < static_cast<int>(m_tasks.size()) && existing < 0; ++i)
            existing = m_tasks.at(i).url == request.url ? i : -1;
    }
    if (existing >= 0) {
        DownloadTask task = m_tasks.at(existing);
        if (request.postId >= 1 && task.postId <= 0) {
            task = task.copyWith({.postId = request.postId,
                                  .posterUrl = request.posterUrl.isEmpty() ? task.posterUrl : request.posterUrl});
            update(task);
        }
        if (task.status == DownloadTaskStatus::completed || task.status == DownloadTaskStatus::active
            || task.status == DownloadTaskStatus::queued || task.problem == DownloadTaskProblem::damagedPath) {
            Q_EMIT enqueued(task);
            co_return task;
        }
        task = task.copyWith({.status = DownloadTaskStatus::queued});
        update(task);
        pumpQueue();
        Q_EMIT enqueued(task);
        co_return task;
    }
    const qint64 micros = nowMicros();
    DownloadTask task;
    task.id = newTaskId(micros);
    task.url = request.url;
    task.title = request.title;
    task.postId = request.postId;
    task.posterUrl = request.posterUrl;
    task.quality = request.quality;
    task.sizeLabel = request.sizeLabel;
    task.filePath = buildFilePath(request.url);
    task.status = DownloadTaskStatus::queued;
    task.createdAt = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    task.createdAtMicros = static_cast<int>(micros % 1000);
    m_tasks.push_front(task);
    index(task, 1);
    Q_EMIT tasksChanged({DownloadTaskChange::Kind::inserted, 0, task});
    persist();
    pumpQueue();
    Q_EMIT enqueued(task);
    co_return task;
}

QCoro::Task<void> DownloadRepository::pumpQueue()
{
    // Awaited into a local: g++ 12 miscompiles a co_await inside a condition.
    const bool started = co_await ensureStarted();
    if (!started)
        co_return;
    int active = 0;
    for (const auto &task : std::as_const(m_tasks))
        active += task.status == DownloadTaskStatus::active ? 1 : 0;
    int free = m_maxConcurrent - active;
    if (free < 1)
        co_return;
    QStringList ids;
    for (const auto &task : std::as_const(m_tasks)) {
        if (ids.size() >= free)
            break;
        if (task.status == DownloadTaskStatus::queued)
            ids.append(task.id);
    }
    // Each transfer marks its task active before its first wait, so the count above stays true.
    for (const auto &id : ids)
        runDownload(id);
}

QCoro::Task<void> DownloadRepository::runDownload(QString id)
{
    auto found = find(id);
    if (!found || found->status != DownloadTaskStatus::queued)
        co_return;
    m_stopRequested.remove(id);
    const quint64 token = ++m_lastToken;
    m_cancelTokens.insert(id, token);
    m_tokenIds.insert(token, id);

    const auto fail = [&](DownloadTaskProblem problem) {
        m_cancelTokens.remove(id);
        m_tokenIds.remove(token);
        update(found->copyWith({.speedBytesPerSec = 0, .status = DownloadTaskStatus::error, .problem = problem}));
        pumpQueue();
    };
    QString path = found->filePath.isEmpty() ? buildFilePath(found->url) : found->filePath;
    // A stored path is only a string: nothing is written outside the download folders on its strength.
    if (!pathIsSafe(path)) {
        fail(DownloadTaskProblem::damagedPath);
        co_return;
    }
    // ...nor into any file but the one the engine made for this task.
    bool damaged = false;
    const std::optional<DownloadFile> file = fileToWrite(*found, path, &damaged);
    if (!file) {
        fail(damaged ? DownloadTaskProblem::damagedPath : DownloadTaskProblem::none);
        co_return;
    }
    path = file->path;
    watchFolders();
    update(found->copyWith({.filePath = path, .status = DownloadTaskStatus::active,
                            .problem = DownloadTaskProblem::none}));
    if (!m_records.contains(id) || m_records.value(id) != *file) {
        m_records.insert(id, *file);
        if (m_fileRecords) {
            // Stored before the first byte, so a process killed mid-transfer still finds the file its own.
            QPointer<DownloadRepository> self(this);
            const std::shared_ptr<DownloadFileDao> dao = m_fileRecords;
            const DbResult<void> saved = co_await dao->save(*file);
            if (!self)
                co_return;
            if (!saved.ok())
                qCWarning(lcDownload) << "cannot store the record of a download file:" << saved.error().message;
            if (m_cancelTokens.value(id) != token || m_stopRequested.contains(id)) {
                // Paused or deleted meanwhile: that has already settled the task.
                if (m_cancelTokens.value(id) == token)
                    m_cancelTokens.remove(id);
                m_tokenIds.remove(token);
                co_return;
            }
        }
    }

    TransferRequest request;
    request.token = token;
    request.url = QUrl(found->url);
    request.path = path;
    request.validator = found->validator;
    request.previousTotal = found->totalBytes;
    request.file = m_records.value(id);

    auto *watch = new TransferWatch(this);
    m_watches.insert(token, watch);
    DownloadWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, request] { worker->start(request); }, Qt::QueuedConnection);
    auto wait = watch->result();
    const std::optional<TransferResult> outcome = co_await wait;
    if (!outcome)
        co_return; // the engine is going away
    const TransferResult &result = *outcome;
    m_watches.remove(token);
    watch->deleteLater();
    m_tokenIds.remove(token);

    // A transfer replaced by a newer one (pause then resume) no longer speaks for the task.
    const bool current = m_cancelTokens.value(id) == token;
    if (current) {
        const bool stopped = m_stopRequested.contains(id) || result.outcome == TransferResult::Outcome::stopped;
        if (auto task = find(id)) {
            // The file as the transfer left it (a finished one must stay exactly so).
            const auto record = m_records.constFind(id);
            if (result.identity && record != m_records.constEnd() && record->path == path) {
                DownloadFile left = *record;
                left.identity = *result.identity;
                left.complete = !stopped && result.outcome == TransferResult::Outcome::completed;
                if (left != *record)
                    storeRecord(left);
            }
            if (result.notOurs) {
                update(task->copyWith({.speedBytesPerSec = 0,
                                       .status = DownloadTaskStatus::error,
                                       .problem = DownloadTaskProblem::damagedPath}));
            } else if (stopped) {
                update(task->copyWith({.receivedBytes = result.fileLength,
                                       .speedBytesPerSec = 0,
                                       .status = DownloadTaskStatus::paused,
                                       .validator = result.validator}));
            } else if (result.outcome == TransferResult::Outcome::completed) {
                update(task->copyWith({.filePath = path,
                                       .receivedBytes = result.fileLength,
                                       .speedBytesPerSec = 0,
                                       .status = DownloadTaskStatus::completed,
                                       .totalBytes = result.fileLength > 0 ? result.fileLength : result.total,
                                       .validator = result.validator}));
            } else {
                update(task->copyWith({.filePath = path,
                                       .receivedBytes = result.fileLength,
                                       .speedBytesPerSec = 0,
                                       .status = DownloadTaskStatus::error,
                                       .totalBytes = result.total > 0 ? result.total : task->totalBytes,
                                       .validator = result.validator,
                                       .problem = result.diskFull ? DownloadTaskProblem::diskFull
                                                                  : DownloadTaskProblem::none}));
            }
        }
        m_cancelTokens.remove(id);
        m_speedSamples.remove(id);
    }
    pumpQueue();
    persist();
}

void DownloadRepository::onBegan(quint64 token, qint64 offset, qint64 total, const QString &validator)
{
    const QString id = m_tokenIds.value(token);
    if (id.isEmpty() || m_cancelTokens.value(id) != token || m_stopRequested.contains(id))
        return;
    m_speedSamples[id] = SpeedSample{nowMs(), offset, 0};
    auto task = find(id);
    if (!task)
        return;
    // The file now holds `offset` bytes (fewer when it started over); it only grows from here.
    const auto record = m_records.constFind(id);
    if (record != m_records.constEnd() && (record->identity.size != offset || record->complete)) {
        DownloadFile file = *record;
        file.identity.size = offset;
        file.complete = false;
        storeRecord(file);
    }
    // Stored with the next write of the queue file, so a resume after a crash still checks it is
    // the same file.
    update(task->copyWith({.receivedBytes = offset,
                           .totalBytes = total > 0 ? total : task->totalBytes,
                           .validator = validator}));
    m_lastPublishedAt[id] = nowMs();
}

void DownloadRepository::onProgress(quint64 token, qint64 received, qint64 total)
{
    const QString id = m_tokenIds.value(token);
    if (id.isEmpty() || m_cancelTokens.value(id) != token || m_stopRequested.contains(id))
        return;
    const int i = indexOf(id);
    if (i < 0) {
        cancelTransfer(id);
        return;
    }
    const qint64 now = nowMs();
    auto &sample = m_speedSamples[id];
    const double speed = updateSpeed(sample, received, now);
    const DownloadTask &task = m_tasks.at(i);
    m_tasks[i] = task.copyWith({.receivedBytes = received,
                                .speedBytesPerSec = speed,
                                .status = DownloadTaskStatus::active,
                                .totalBytes = total > 0 ? total : task.totalBytes});
    const auto last = m_lastPublishedAt.constFind(id);
    if (last != m_lastPublishedAt.constEnd() && now - *last < 200)
        return;
    m_lastPublishedAt[id] = now;
    publishChanged(i);
}

void DownloadRepository::onFinished(quint64 token, const TransferResult &result)
{
    if (TransferWatch *watch = m_watches.value(token))
        Q_EMIT watch->done(result);
}

void DownloadRepository::cancelTransfer(const QString &id)
{
    const auto it = m_cancelTokens.constFind(id);
    if (it == m_cancelTokens.constEnd())
        return;
    const quint64 token = *it;
    DownloadWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, token] { worker->stop(token); }, Qt::QueuedConnection);
}

TransferWatch *DownloadRepository::postToWorker(std::function<void(DownloadWorker *)> job)
{
    auto *watch = new TransferWatch(this);
    m_jobWatches.insert(watch);
    QPointer<TransferWatch> guard(watch);
    DownloadWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, job = std::move(job), guard] {
            job(worker);
            QMetaObject::invokeMethod(
                guard.data(), [guard] { if (guard) Q_EMIT guard->done({}); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return watch;
}

QCoro::Task<void> DownloadRepository::pause(QString id)
{
    m_stopRequested.insert(id);
    cancelTransfer(id);
    m_speedSamples.remove(id);
    if (auto task = find(id)) {
        if (task->status == DownloadTaskStatus::active || task->status == DownloadTaskStatus::queued)
            update(task->copyWith({.speedBytesPerSec = 0, .status = DownloadTaskStatus::paused}));
    }
    pumpQueue();
    co_return;
}

QCoro::Task<void> DownloadRepository::resume(QString id)
{
    m_stopRequested.remove(id);
    if (auto task = find(id)) {
        // A task whose stored path lies outside the download folders is never written again.
        if (task->problem == DownloadTaskProblem::damagedPath
            || (!task->filePath.isEmpty() && !pathIsSafe(task->filePath)))
            co_return;
        if (task->status == DownloadTaskStatus::paused || task->status == DownloadTaskStatus::error) {
            update(task->copyWith({.status = DownloadTaskStatus::queued, .problem = DownloadTaskProblem::none}));
            pumpQueue();
        }
    }
    co_return;
}

QCoro::Task<void> DownloadRepository::deleteTask(QString id)
{
    m_stopRequested.insert(id);
    cancelTransfer(id);
    m_cancelTokens.remove(id);
    const auto task = find(id);
    for (int i = int(m_tasks.size()) - 1; i >= 0; --i) {
        if (m_tasks.at(i).id != id)
            continue;
        const DownloadTask gone = m_tasks.at(i);
        m_tasks.erase(m_tasks.begin() + i);
        index(gone, -1);
        Q_EMIT tasksChanged({DownloadTaskChange::Kind::removed, i, gone});
    }
    m_rowHints.remove(id);
    persist();
    const std::optional<DownloadFile> record = dropRecord(id);
    // Only the file the engine made for the task, as it left it: whatever else its path names stays,
    // and so does a finished file of an earlier version.
    const auto found = record ? DownloadFileCheck::ofPath(record->path) : std::nullopt;
    if (task && record && found && !record->adopted && record->path == task->filePath && pathIsSafe(record->path)
        && DownloadFileCheck::isRecordedFile(*found, *record)) {
        // Removed on the worker, after the stop above, so no transfer writes it again.
        const DownloadFile file = *record;
        TransferWatch *removed = postToWorker([file](DownloadWorker *worker) { worker->removeFile(file); });
        auto wait = removed->result();
        const std::optional<TransferResult> ran = co_await wait;
        if (!ran)
            co_return; // the engine is going away
        m_jobWatches.remove(removed);
        removed->deleteLater();
    }
    m_stopRequested.remove(id);
    m_lastPublishedAt.remove(id);
    m_speedSamples.remove(id);
    pumpQueue();
}

QCoro::Task<void> DownloadRepository::deleteMany(QStringList ids)
{
    const QStringList copy = ids;
    for (const auto &id : copy) {
        co_await deleteTask(id);
        if (m_closing)
            co_return;
    }
}

QCoro::Task<void> DownloadRepository::revealInFileManager(QString path)
{
    if (!m_options.showInFileManager || path.isEmpty() || !pathIsSafe(path))
        co_return;
    const auto found = DownloadFileCheck::ofPath(path);
    const auto made = std::find_if(m_records.cbegin(), m_records.cend(),
                                   [&path](const DownloadFile &record) { return record.path == path; });
    if (!found || made == m_records.cend() || !DownloadFileCheck::isRecordedFile(*found, *made))
        co_return;
    co_await m_options.showInFileManager(QFileInfo(path).absoluteFilePath());
}

std::optional<DownloadTask> DownloadRepository::recheck(const QString &id)
{
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    const DownloadTaskProblem problem = fileProblem(m_tasks.at(i));
    if (problem != m_tasks.at(i).problem) {
        m_tasks[i] = m_tasks.at(i).copyWith({.problem = problem});
        publishChanged(i);
    }
    return m_tasks.at(i);
}

QCoro::Task<void> DownloadRepository::setMaxConcurrentDownloads(int n)
{
    const bool started = co_await ensureStarted();
    if (!started)
        co_return;
    n = std::clamp(n, 1, 20);
    if (m_preferences) {
        try {
            co_await m_preferences->setMaxConcurrentDownloads(n);
        } catch (const std::exception &) {
        }
    }
    m_maxConcurrent = n;
    pumpQueue();
}

QCoro::Task<QString> DownloadRepository::getDownloadsDirectoryPath()
{
    // Awaited on its own line: g++ 12 leaks the frame of a task awaited inside a condition.
    const bool started = co_await ensureStarted();
    if (!started)
        co_return QString();
    if (m_downloadsDir.isEmpty())
        m_downloadsDir = resolveDownloadsDir();
    co_return m_downloadsDir;
}

QCoro::Task<void> DownloadRepository::setDownloadsDirectory(QString path)
{
    path = path.trimmed();
    // A folder that cannot be made is neither stored nor used: stored, it would stop the next start-up.
    if (!path.isEmpty() && !QDir().mkpath(path))
        throw std::runtime_error("cannot create the download folder");
    if (m_preferences) {
        try {
            co_await m_preferences->setDownloadDirectory(path);
        } catch (const std::exception &) {
        }
    }
    // Tasks made in the folder being left keep their files there, and may still touch them.
    const QString leaving = m_downloadsDir;
    if (!leaving.isEmpty() && !m_earlierFolders.contains(leaving) && leaving != defaultDownloadsDir()) {
        m_earlierFolders.append(leaving);
        if (m_preferences) {
            try {
                co_await m_preferences->addEarlierDownloadDirectory(leaving);
            } catch (const std::exception &) {
            }
        }
    }
    if (!path.isEmpty()) {
        m_downloadsDir = path;
    } else {
        m_downloadsDir = defaultDownloadsDir();
    }
    watchFolders();
}
