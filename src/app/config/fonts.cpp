#include "config/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace {

QString g_family;
QString g_subtitleFamily;

// The files of one font from the first folder that has any; the family of the first file goes to
// `family`. Answers the number of files loaded.
int loadFont(const QStringList &patterns, QString *family)
{
    int loaded = 0;
    for (const QString &path : AppFonts::searchPaths()) {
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

int load()
{
    if (!g_family.isEmpty())
        return 0;
    int loaded = loadFont({QStringLiteral("Vazirmatn-*.ttf")}, &g_family);
    loaded += loadFont({QStringLiteral("Sahel.ttf"), QStringLiteral("Sahel-Bold.ttf")}, &g_subtitleFamily);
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
