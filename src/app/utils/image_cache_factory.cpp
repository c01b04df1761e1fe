/*
 * Builds network managers whose replies are cached on disk in an "images" folder under the user's
 * cache location; one factory object serves the whole process.
 */
#include "utils/image_cache_factory.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>

QString ImageCacheFactory::cacheDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
}

ImageCacheFactory *ImageCacheFactory::instance()
{
    // Allocated on the first call and never deleted, so the factory outlives every manager it
    // made.
    static auto *factory = new ImageCacheFactory;
    return factory;
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    // No redirect from https to http.
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The cache is a child of the manager and is destroyed with it; its size is capped at
    // kMaxCacheBytes.
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(cacheDirectory());
    cache->setMaximumCacheSize(kMaxCacheBytes);
    manager->setCache(cache);
    return manager;
}
