/*
 * Collects startup notice items in a process-wide set guarded by a mutex, so files checked on any
 * thread can report into it; take() empties the set and builds a single user message from it.
 * setAside and keepCopy keep damaged or replaced file contents under a timestamped name that only
 * the owner can read.
 */
#include "data/local/startup_notices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <set>

namespace {

QMutex &noticesMutex()
{
    static QMutex mutex;
    return mutex;
}

std::set<StartupNotices::Item> &pending()
{
    // A set, so an item reported several times is mentioned only once.
    static std::set<StartupNotices::Item> items;
    return items;
}

QString asideName(const QString &path)
{
    // The stamp has millisecond precision; a second keepCopy of the same path within the same
    // millisecond fails because its NewOnly open finds the name taken.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return path + QStringLiteral(".damaged-") + stamp;
}

void makePrivate(const QString &path)
{
    // A folder also needs the owner execute bit, or its owner could not enter it.
    const bool folder = QFileInfo(path).isDir();
    QFile::setPermissions(path, folder ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

namespace StartupNotices {

void add(Item item)
{
    const QMutexLocker lock(&noticesMutex());
    pending().insert(item);
}

QString take()
{
    // Swapping under the lock lets the text be built without holding it; items added meanwhile go
    // to the next take().
    std::set<Item> items;
    {
        const QMutexLocker lock(&noticesMutex());
        items.swap(pending());
    }
    QStringList damaged;
    if (items.count(Item::database))
        damaged.append(QString::fromUtf8("سابقه تماشا"));
    if (items.count(Item::preferences))
        damaged.append(QString::fromUtf8("تنظیمات"));
    if (items.count(Item::downloadQueue))
        damaged.append(QString::fromUtf8("صف دانلود"));
    // The damaged-files sentence comes first, then the records notice, then the memory-only
    // notice, joined by spaces; an empty set answers "".
    QStringList parts;
    if (!damaged.isEmpty()) {
        parts.append(QString::fromUtf8("این فایل‌های برنامه آسیب دیده بود، کنار گذاشته شد و از نو ساخته شد: ")
                     + damaged.join(QString::fromUtf8("، ")) + QLatin1Char('.'));
    }
    if (items.count(Item::downloadRecords)) {
        parts.append(QString::fromUtf8("سابقه فایل‌های دانلود از دست رفته بود: دانلود‌های کامل‌شده پخش می‌شوند ولی با حذفشان "
                                       "فایلشان پاک نمی‌شود، و دانلود‌های ناتمام را باید دوباره دانلود کنید."));
    }
    if (items.count(Item::preferencesMemory))
        parts.append(QString::fromUtf8("تنظیمات ذخیره نمی‌شود و فقط تا بستن برنامه می‌ماند."));
    return parts.join(QLatin1Char(' '));
}

QString setAside(const QString &path)
{
    const QString aside = asideName(path);
    // QDir's rename moves a folder standing in a file's place too.
    if (!QDir().rename(path, aside))
        return {};
    makePrivate(aside);
    return aside;
}

QString keepCopy(const QString &path, const QByteArray &bytes)
{
    const QString copy = asideName(path);
    QFile file(copy);
    // Private before anything is written into it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    // A short write or a failed flush deletes the partial copy, so no incomplete copy is left
    // behind.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return {};
    }
    return copy;
}

} // namespace StartupNotices
