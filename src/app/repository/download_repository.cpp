#include "repository/download_repository.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/download_file_dao.h"
#include "data/local/database/zelmora_db.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/startup_notices.h"
#include "utils/log.h"
#include "repository/download/download_file_check.h"
#include "repository/download/download_path_guard.h"
#include "utils/app_paths.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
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
      m_files(std::make_unique<DownloadFileRecords>(m_options.fileRecords))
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
    config.beforeFileAct = m_options.beforeFileAct;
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
    // Record writes already issued reach the database, and every wait of a coroutine of the engine
    // ends (reads of the records, transfers, removals), so they finish and free their frames while
    // everything they hold is still here; they leave their tasks as they are.
    m_closing = true;
    m_files->close();
    auto watches = m_watches.values();
    m_watches.clear();
    watches += m_jobWatches.values();
    m_jobWatches.clear();
    for (TransferWatch *watch : watches)
        watch->abandon();
    // The last changes reach the file before anything stops.
    m_writer.reset();
    DownloadWorker *worker = m_worker;
    if (QCoreApplication::instance()) {
        QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    } else {
        // Gone with the application object (the locator outlives it): Qt drops events posted now, so
        // the thread's loop is ended directly and the worker deleted here, nothing running on it.
        m_thread.quit();
        m_thread.wait();
        delete worker;
    }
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
    const bool ran = co_await runInit();
    if (!self)
        co_return false; // the engine went away meanwhile
    // Closing: the calls waiting on this one are told it failed, so they end too.
    const bool ok = ran && !m_closing;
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
    if (!m_files->hasStore()) {
        // None handed in: the application's database, opened with the first statement.
        auto database = std::make_shared<DatabaseWorker>(ZelmoraDB::defaultPath(), &ZelmoraDB::configure);
        m_files = std::make_unique<DownloadFileRecords>(std::make_shared<DownloadFileDao>(std::move(database)));
    }
    // Awaited into named locals: g++ 12 miscompiles a temporary awaiter.
    auto storedAnswer = m_files->readStored();
    const auto stored = co_await storedAnswer;
    if (!stored)
        co_return false; // the engine is going away
    QList<DownloadFile> records;
    if (stored->ok())
        records = stored->value();
    else
        qCWarning(lcDownload) << "cannot read the download file records:" << stored->error().message;
    auto markAnswer = m_files->readMark();
    const auto mark = co_await markAnswer;
    if (!mark)
        co_return false;
    // The records were lost with the database (a new one, or none that can be read), unlike after
    // an upgrade from a version that kept none: the user is told which downloads that touches.
    const bool lost = !stored->ok() || !mark->ok() || mark->value() == DownloadFileMark::newDatabase;
    for (const auto &task : std::as_const(read.tasks)) {
        bool numeric = false;
        const qint64 value = task.id.toLongLong(&numeric);
        if (numeric)
            m_lastIdMicros = std::max(m_lastIdMicros, value);
    }
    const int renamed = DownloadFileRecords::giveRepeatedIdsTheirOwn(read.tasks, records,
                                                                     [this] { return newTaskId(m_lastIdMicros + 1); });
    if (renamed > 0)
        qCWarning(lcDownload) << renamed << "repeated download ids in the queue file were given their own";
    m_files->load(records, read.tasks);
    const bool recordsLost = lost && m_files->filesWithoutRecord(read.tasks);
    // Finished downloads among them still play; nothing else is done with their files.
    const int taken = m_files->takeIn(read.tasks, {m_downloadsDir, defaultDownloadsDir()});
    if (taken > 0)
        qCInfo(lcDownload) << "took in" << taken << "finished downloads without a record";
    if (mark->ok() && mark->value() != DownloadFileMark::none)
        m_files->clearMark();
    if (recordsLost)
        StartupNotices::add(StartupNotices::Item::downloadRecords);
    m_tasks.assign(read.tasks.cbegin(), read.tasks.cend());
    m_rowHints.clear();
    m_urlCounts.clear();
    m_pathCounts.clear();
    for (auto &task : m_tasks) {
        index(task, 1);
        if (task.status == DownloadTaskStatus::active || task.status == DownloadTaskStatus::queued)
            task = task.copyWith({.status = DownloadTaskStatus::paused});
        task = task.copyWith({.problem = fileProblem(task)});
    }
    persist();
    publishReset();
    m_startedUp = true;
    watchFolders();
    co_return true;
}

std::optional<DownloadFile> DownloadRepository::fileToWrite(const DownloadTask &task, const QString &path,
                                                            bool *damaged)
{
    *damaged = false;
    const DownloadFileRecords::Verdict verdict = m_files->look(task.id, path);
    if (verdict == DownloadFileRecords::Verdict::ours)
        return m_files->mayWrite(task.id, path);
    const auto record = m_files->record(task.id);
    if (verdict == DownloadFileRecords::Verdict::takenIn
        || (verdict == DownloadFileRecords::Verdict::foreign && record && record->path == path)) {
        // A file only taken in, or the one it made, replaced or changed since.
        *damaged = true;
        return std::nullopt;
    }
    // A new file. Where something that was never the task's lies, that stays as it is; a new file
    // goes where new downloads go, at the task's path only when that lies free there.
    QString target = path;
    const bool inNewFolder = DownloadPathGuard::liesInFolder(path, m_downloadsDir)
                             || DownloadPathGuard::liesInFolder(path, defaultDownloadsDir());
    if (verdict == DownloadFileRecords::Verdict::foreign || !inNewFolder || m_pathCounts.value(path) > 1)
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

DownloadTaskProblem DownloadRepository::fileProblem(const DownloadTask &task)
{
    using Verdict = DownloadFileRecords::Verdict;
    const Verdict verdict = task.filePath.isEmpty() ? Verdict::none : m_files->look(task.id, task.filePath);
    if (!task.filePath.isEmpty() && (!pathIsSafe(task.filePath) || verdict == Verdict::foreign))
        return DownloadTaskProblem::damagedPath;
    // A file taken in is only read: an entry that would write into it again stays as it is.
    if (verdict == Verdict::takenIn && task.status != DownloadTaskStatus::completed)
        return DownloadTaskProblem::damagedPath;
    if (task.status == DownloadTaskStatus::completed && verdict == Verdict::none)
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
        if (fileProblem(task) == DownloadTaskProblem::damagedPath) {
            // A damaged entry never acts again: a fresh download, with a fresh file, takes its place,
            // and whatever its path names stays as it is.
            cancelTransfer(task.id);
            m_cancelTokens.remove(task.id);
            m_lastPublishedAt.remove(task.id);
            m_speedSamples.remove(task.id);
            removeRow(existing);
            m_files->forget(task.id);
            const DownloadTask fresh = insertNewTask(request, existing);
            Q_EMIT enqueued(fresh);
            co_return fresh;
        }
        if (task.status == DownloadTaskStatus::completed || task.status == DownloadTaskStatus::active
            || task.status == DownloadTaskStatus::queued) {
            Q_EMIT enqueued(task);
            co_return task;
        }
        task = task.copyWith({.status = DownloadTaskStatus::queued});
        update(task);
        pumpQueue();
        Q_EMIT enqueued(task);
        co_return task;
    }
    const DownloadTask task = insertNewTask(request, 0);
    Q_EMIT enqueued(task);
    co_return task;
}

DownloadTask DownloadRepository::removeRow(int row)
{
    const DownloadTask gone = m_tasks.at(row);
    m_tasks.erase(m_tasks.begin() + row);
    index(gone, -1);
    m_rowHints.remove(gone.id);
    Q_EMIT tasksChanged({DownloadTaskChange::Kind::removed, row, gone});
    return gone;
}

DownloadTask DownloadRepository::insertNewTask(const DownloadRequest &request, int row)
{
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
    m_tasks.insert(m_tasks.begin() + row, task);
    index(task, 1);
    Q_EMIT tasksChanged({DownloadTaskChange::Kind::inserted, row, task});
    persist();
    pumpQueue();
    return task;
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
    if (m_files->record(id) != file) {
        m_files->putUnstored(*file);
        if (m_files->hasStore()) {
            // Stored before the first byte, so a process killed mid-transfer still finds the file its own.
            auto answer = m_files->storeAndWait(*file);
            const auto saved = co_await answer;
            if (!saved)
                co_return; // the engine is going away
            if (!saved->ok())
                qCWarning(lcDownload) << "cannot store the record of a download file:" << saved->error().message;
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
    request.file = m_files->record(id).value_or(*file);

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
            const auto record = m_files->record(id);
            if (result.identity && record && record->path == path) {
                DownloadFile left = *record;
                left.identity = *result.identity;
                left.complete = !stopped && result.outcome == TransferResult::Outcome::completed;
                if (left != *record)
                    m_files->put(left);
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
    const auto record = m_files->record(id);
    if (record && (record->identity.size != offset || record->complete)) {
        DownloadFile file = *record;
        file.identity.size = offset;
        file.complete = false;
        m_files->put(file);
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
    // Exactly the row asked for (ids are unique once the queue is read), and only its own file.
    const int i = indexOf(id);
    std::optional<DownloadFile> file;
    if (i >= 0) {
        const DownloadTask gone = removeRow(i);
        persist();
        // The file the engine made for the task, as it left it: whatever else its path names stays,
        // and so does a file only taken in.
        if (pathIsSafe(gone.filePath))
            file = m_files->mayDelete(id, gone.filePath);
    }
    m_files->forget(id);
    if (file) {
        // Removed on the worker, after the stop above, so no transfer writes it again.
        const DownloadFile made = *file;
        TransferWatch *removed = postToWorker([made](DownloadWorker *worker) { worker->removeFile(made); });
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
    if (!m_options.showInFileManager || path.isEmpty() || !pathIsSafe(path) || !m_files->mayShow(path))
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
