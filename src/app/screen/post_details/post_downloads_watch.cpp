/*
 * Relays the download engine's enqueued signal as this object's own and keeps a guarded pointer to
 * the download list's bloc for the page's views. The default constructor takes both from the
 * locator when they are registered, while the other constructor takes the ones given.
 */
#include "screen/post_details/post_downloads_watch.h"

#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "utils/locator.h"

PostDownloadsWatch::PostDownloadsWatch(QObject *parent) : QObject(parent)
{
    if (locator().isRegistered<DownloadManagerBloc>())
        m_downloads = &locator().get<DownloadManagerBloc>();
    if (locator().isRegistered<DownloadRepository>())
        follow(&locator().get<DownloadRepository>());
}

PostDownloadsWatch::PostDownloadsWatch(DownloadManagerBloc *downloads, DownloadRepository *engine, QObject *parent)
    : QObject(parent), m_downloads(downloads)
{
    follow(engine);
}

PostDownloadsWatch::~PostDownloadsWatch() = default;

QObject *PostDownloadsWatch::downloads() const
{
    return m_downloads.data();
}

void PostDownloadsWatch::follow(DownloadRepository *engine)
{
    // With a null engine, enqueued never fires.
    if (engine)
        connect(engine, &DownloadRepository::enqueued, this, &PostDownloadsWatch::enqueued);
}
