#pragma once

#include "core/bloc_effect.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DownloadTaskModel;

// The downloads page's play button (QML: DownloadPlayback). Playing is the view's: it performs what
// this hands back (the player over the page, or its plain snack bar saying the file is gone); the
// shared downloads bloc, which every page reads, opens nothing.
class DownloadPlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // How long the plain bar of a missing file stays.
    Q_PROPERTY(int missingFileMs READ missingFileMs CONSTANT)

public:
    using QObject::QObject;

    static int missingFileMs();
    // What playing the finished task `id` of `tasks` asks of the view (a Navigate or a Message
    // effect); an empty message for an unknown id or a task that does not play.
    Q_INVOKABLE static BlocEffect play(DownloadTaskModel *tasks, const QString &id);
};
