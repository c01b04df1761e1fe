#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class DownloadManagerBloc;
class DownloadRepository;

// Follows the download engine for the title page: `enqueued` fires whenever the engine took a
// download (from this page or anywhere else) after the page was built, which opens the downloads
// tray. The download list's bloc is lent to the page's views, never created or closed here.
class PostDownloadsWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QObject *downloads READ downloads CONSTANT)

public:
    // The locator's list and engine; given for tests.
    explicit PostDownloadsWatch(QObject *parent = nullptr);
    PostDownloadsWatch(DownloadManagerBloc *downloads, DownloadRepository *engine, QObject *parent = nullptr);
    ~PostDownloadsWatch() override;

    QObject *downloads() const;

Q_SIGNALS:
    void enqueued();

private:
    void follow(DownloadRepository *engine);

    QPointer<DownloadManagerBloc> m_downloads;
};
