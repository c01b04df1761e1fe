#include "screen/post_details/post_downloads_watch.h"

#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "utils/locator.h"

PostDownloadsWatch::PostDownloadsWatch(QObject *parent) : QObject(parent)
{
    if (locator().isRegistered<DownloadManagerBloc>())
        follow(&locator().get<DownloadManagerBloc>());
}

PostDownloadsWatch::PostDownloadsWatch(DownloadManagerBloc *downloads, QObject *parent) : QObject(parent)
{
    follow(downloads);
}

PostDownloadsWatch::~PostDownloadsWatch()
{
    if (m_downloads && m_listener)
        m_downloads->unlisten(m_listener);
}

QObject *PostDownloadsWatch::downloads() const
{
    return m_downloads.data();
}

void PostDownloadsWatch::follow(DownloadManagerBloc *downloads)
{
    if (!downloads)
        return;
    m_downloads = downloads;
    m_lastTick = downloads->state().enqueueTick;
    m_listener = downloads->listen([this](const DownloadManagerState &state) {
        const bool grew = state.enqueueTick > m_lastTick;
        m_lastTick = state.enqueueTick;
        if (grew)
            Q_EMIT enqueued();
    });
}
