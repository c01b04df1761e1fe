#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class DownloadManagerBloc;

// Follows the shared download queue for the title page: `enqueued` fires whenever a download was
// queued (from this page or anywhere else) after the page was built, which opens the downloads
// tray. The queue's bloc is lent to the page's views, never created or closed here.
class PostDownloadsWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QObject *downloads READ downloads CONSTANT)

public:
    // The locator's queue; `downloads` given for tests.
    explicit PostDownloadsWatch(QObject *parent = nullptr);
    explicit PostDownloadsWatch(DownloadManagerBloc *downloads, QObject *parent = nullptr);
    ~PostDownloadsWatch() override;

    QObject *downloads() const;

Q_SIGNALS:
    void enqueued();

private:
    void follow(DownloadManagerBloc *downloads);

    QPointer<DownloadManagerBloc> m_downloads;
    int m_lastTick = 0;
};
