#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Gives every network image of the QML engine a disk cache and safe redirects. create() runs on the
// engine's loader threads, so each call makes its own manager and cache over the shared folder.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 kMaxCacheBytes = 200LL * 1024 * 1024;

    // The folder of the image cache under the user's cache location.
    static QString cacheDirectory();
    // The process-wide factory that the application's engine uses (never deleted).
    static ImageCacheFactory *instance();

    QNetworkAccessManager *create(QObject *parent) override;
};
