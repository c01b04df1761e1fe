#include "config/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QThread>

#include <memory>

namespace {

QString g_family;
QString g_subtitleFamily;
// startLoading()'s thread and the number of files it registered (read once it has ended).
std::unique_ptr<QThread> g_loader;
int g_loadedAhead = 0;

const QStringList &applicationFontFiles()
{
    static const QStringList patterns{QStringLiteral("Vazirmatn-*.ttf")};
    return patterns;
}

const QStringList &subtitleFontFiles()
{
    static const QStringList patterns{QStringLiteral("Sahel.ttf"), QStringLiteral("Sahel-Bold.ttf")};
    return patterns;
}

// The files of one font from the first folder that has any; the family of the first file goes to
// `family`. Answers the number of files loaded.
int loadFont(const QStringList &paths, const QStringList &patterns, QString *family)
{
    int loaded = 0;
    for (const QString &path : paths) {
        const QDir dir(path);
        const QStringList files = dir.entryList(patterns, QDir::Files);
        for (const QString &file : files) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            if (id < 0)
                continue;
            ++loaded;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (family->isEmpty() && !families.isEmpty())
                *family = families.constFirst();
        }
        if (loaded > 0)
            break;
    }
    return loaded;
}

} // namespace

namespace AppFonts {

QStringList searchPaths()
{
    QStringList paths;
    if (const QByteArray fromEnv = qgetenv("ZELMORA_FONTS_DIR"); !fromEnv.isEmpty())
        paths << QString::fromLocal8Bit(fromEnv);
    const QString appDir = QCoreApplication::applicationDirPath();
    // The build tree keeps them next to the programs, an installed program under share/.
    paths << appDir + QStringLiteral("/fonts") << appDir + QStringLiteral("/../share/zelmora/fonts");
    return paths;
}

void startLoading()
{
    if (g_loader || !g_family.isEmpty())
        return;
    g_loader.reset(QThread::create(
        [paths = searchPaths()] { g_loadedAhead = loadFont(paths, applicationFontFiles(), &g_family); }));
    g_loader->start();
}

void waitForLoading()
{
    if (g_loader)
        g_loader->wait();
}

int load()
{
    int loaded = 0;
    if (g_loader) {
        g_loader->wait();
        g_loader.reset();
        loaded = g_loadedAhead;
    } else if (!g_family.isEmpty()) {
        return 0;
    } else {
        loaded = loadFont(searchPaths(), applicationFontFiles(), &g_family);
    }
    // Always on this thread: a font added here also renews the fonts this thread resolved before,
    // which fonts added on another thread do not.
    loaded += loadFont(searchPaths(), subtitleFontFiles(), &g_subtitleFamily);
    QStringList substitutes;
    if (!g_family.isEmpty())
        substitutes << g_family;
    substitutes << QStringLiteral("Noto Sans Arabic");
    for (const QString &alias : {QStringLiteral("dana"), QStringLiteral("vazir")}) {
        QFont::removeSubstitutions(alias);
        QFont::insertSubstitutions(alias, substitutes);
    }
    // The subtitles' other two faces: "iransans" is Sahel, then Noto Naskh Arabic (installed with
    // the system's Noto fonts); each falls back to the application's font when missing.
    QStringList iransans;
    if (!g_subtitleFamily.isEmpty())
        iransans << g_subtitleFamily;
    iransans << substitutes;
    QFont::removeSubstitutions(QStringLiteral("iransans"));
    QFont::insertSubstitutions(QStringLiteral("iransans"), iransans);
    QFont::removeSubstitutions(QStringLiteral("Noto Naskh Arabic"));
    QFont::insertSubstitutions(QStringLiteral("Noto Naskh Arabic"), substitutes);
    return loaded;
}

QString loadedFamily()
{
    return g_family;
}

QString subtitleFamily(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("vazir");
    case 2:
        return QStringLiteral("Noto Naskh Arabic");
    default:
        return QStringLiteral("iransans");
    }
}

} // namespace AppFonts
