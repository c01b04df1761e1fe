#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DownloadTaskModel;

// The downloads page's play button (QML: DownloadPlayback). Playing is the view's: the player opens
// over the page that asked, or that page's snack bar says the file is gone; the shared downloads
// bloc, which every page reads, opens nothing.
class DownloadPlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The finished task `id` of `tasks`, played for `view`; nothing for an unknown id.
    Q_INVOKABLE static void play(DownloadTaskModel *tasks, const QString &id, QObject *view);
};
