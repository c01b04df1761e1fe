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

PostDownloadsWatch::~PostDownloadsWatch() = default;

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
    connect(downloads, &BlocBase::stateChanged, this, [this] {
        if (!m_downloads)
            return;
        const int tick = m_downloads->state().enqueueTick;
        const bool grew = tick > m_lastTick;
        m_lastTick = tick;
        if (grew)
            Q_EMIT enqueued();
    });
}
