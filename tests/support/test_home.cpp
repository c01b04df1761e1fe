/*
 * Gives each test a private home: it creates config, data and cache folders inside the temporary
 * directory and points HOME and the three XDG variables at them.
 */
#include "support/test_home.h"

#include <QDir>

TestHome::TestHome()
{
    const QString root = m_dir.path();
    for (const char *sub : {"config", "data", "cache"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
}
