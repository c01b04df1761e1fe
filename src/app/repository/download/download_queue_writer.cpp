/*
 * Saves the download list in the background so the UI thread never waits on disk. markChanged
 * bumps a generation counter and arms a single-shot delay. When the delay fires, startWrite takes
 * a snapshot on the owner's thread and queues the write on m_context in m_thread. The thread
 * records success in a shared atomic and posts finished back, which rearms the delay if the
 * generation moved on. flush cancels the delay, waits out any running write, then writes
 * synchronously if the file is still behind.
 */
#include "repository/download/download_queue_writer.h"

#include <QPointer>

#include <algorithm>

DownloadQueueWriter::DownloadQueueWriter(Snapshot snapshot, WriteFunction write, int delayMs, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_write(std::move(write))
{
    // Created without a parent so it can move to m_thread; the destructor deletes it only after
    // the thread has stopped.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("download queue"));
    m_thread.start();
    m_delay.setSingleShot(true);
    m_delay.setInterval(std::max(0, delayMs));
    connect(&m_delay, &QTimer::timeout, this, &DownloadQueueWriter::startWrite);
}

DownloadQueueWriter::~DownloadQueueWriter()
{
    flush();
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

void DownloadQueueWriter::markChanged()
{
    ++m_generation;
    if (!m_writing && !m_delay.isActive())
        m_delay.start();
}

void DownloadQueueWriter::startWrite()
{
    // When the generation equals m_started, nothing has changed since the last write began.
    if (m_path.isEmpty() || m_writing || m_generation == m_started)
        return;
    m_writing = true;
    m_started = m_generation;
    const quint64 generation = m_generation;
    // The report is posted to the owner's event queue and could arrive after this object is gone.
    QPointer<DownloadQueueWriter> self(this);
    QMetaObject::invokeMethod(
        m_context,
        [self, generation, path = m_path, write = m_write, tasks = m_snapshot(), stored = m_storedByThread] {
            const bool ok = write(path, tasks);
            // max keeps a newer generation that flush stored first.
            if (ok)
                *stored = std::max(stored->load(), generation);
            QMetaObject::invokeMethod(
                self.data(), [self, generation, ok] { if (self) self->finished(generation, ok); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void DownloadQueueWriter::finished(quint64 generation, bool ok)
{
    m_writing = false;
    // A flush may have stored a newer list meanwhile.
    if (ok && generation > m_stored)
        m_stored = generation;
    Q_EMIT written(ok);
    if (m_generation != m_started && !m_delay.isActive())
        m_delay.start();
}

bool DownloadQueueWriter::flush()
{
    m_delay.stop();
    if (m_path.isEmpty())
        return false;
    const quint64 generation = m_generation;
    if (m_writing) {
        // Wait for the running write: it may hold the latest list already.
        QMetaObject::invokeMethod(m_context, [] {}, Qt::BlockingQueuedConnection);
        // finished() has not run yet, so the atomic is the only record of that write.
        m_stored = std::max(m_stored, m_storedByThread->load());
    }
    if (generation == m_stored)
        return true;
    // Queued behind any write still running, so the latest list is the last one to land.
    bool ok = false;
    QMetaObject::invokeMethod(
        m_context,
        [&ok, generation, path = m_path, write = m_write, tasks = m_snapshot(), stored = m_storedByThread] {
            ok = write(path, tasks);
            if (ok)
                *stored = std::max(stored->load(), generation);
        },
        Qt::BlockingQueuedConnection);
    // Stops a late finished() from rearming the delay for a generation that flush already wrote.
    m_started = std::max(m_started, generation);
    if (ok)
        m_stored = generation;
    Q_EMIT written(ok);
    return ok;
}
