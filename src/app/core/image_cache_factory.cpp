#include "core/image_cache_factory.h"

#include "utils/app_paths.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>

QString ImageCacheFactory::cacheDirectory()
{
    // The application's cache folder (named after the application), then its image folder.
    const QString cache = AppPaths::ensurePrivateDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    return AppPaths::ensurePrivateDir(QDir(cache).filePath(QStringLiteral("images")));
}

ImageCacheFactory *ImageCacheFactory::instance()
{
    static auto *factory = new ImageCacheFactory;
    return factory;
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    // No redirect from https to http.
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    auto *cache = new QNetworkDiskCache(manager);
    const QString folder = cacheDirectory();
    cache->setCacheDirectory(folder);
    // The cache lays out its own folders (with the default mode); its files are private already.
    AppPaths::makeFoldersPrivate(folder);
    cache->setMaximumCacheSize(kMaxCacheBytes);
    manager->setCache(cache);
    return manager;
}
