#include "config/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace {

QString g_family;

} // namespace

namespace AppFonts {

QStringList searchPaths()
{
    QStringList paths;
    if (const QByteArray fromEnv = qgetenv("ZELMORA_FONTS_DIR"); !fromEnv.isEmpty())
        paths << QString::fromLocal8Bit(fromEnv);
    const QString appDir = QCoreApplication::applicationDirPath();
    paths << appDir + QStringLiteral("/fonts") << appDir + QStringLiteral("/../share/zelmora/fonts");
#ifdef ZELMORA_SOURCE_DIR
    // Build tree: the setup script installs the fonts into the source tree.
    paths << QStringLiteral(ZELMORA_SOURCE_DIR "/third_party/fonts/node_modules/vazirmatn/fonts/ttf");
#endif
    return paths;
}

int load()
{
    if (!g_family.isEmpty())
        return 0;
    int loaded = 0;
    for (const QString &path : searchPaths()) {
        const QDir dir(path);
        const QStringList files = dir.entryList({QStringLiteral("Vazirmatn-*.ttf")}, QDir::Files);
        for (const QString &file : files) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            if (id < 0)
                continue;
            ++loaded;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (g_family.isEmpty() && !families.isEmpty())
                g_family = families.constFirst();
        }
        if (loaded > 0)
            break;
    }
    QStringList substitutes;
    if (!g_family.isEmpty())
        substitutes << g_family;
    substitutes << QStringLiteral("Noto Sans Arabic");
    for (const QString &alias : {QStringLiteral("dana"), QStringLiteral("vazir")}) {
        QFont::removeSubstitutions(alias);
        QFont::insertSubstitutions(alias, substitutes);
    }
    // The subtitle style's third family: Noto Sans Arabic (installed with the system's Noto fonts),
    // with the application's font behind it.
    QStringList iransans{QStringLiteral("Noto Sans Arabic")};
    if (!g_family.isEmpty())
        iransans << g_family;
    QFont::removeSubstitutions(QStringLiteral("iransans"));
    QFont::insertSubstitutions(QStringLiteral("iransans"), iransans);
    return loaded;
}

QString loadedFamily()
{
    return g_family;
}

} // namespace AppFonts
