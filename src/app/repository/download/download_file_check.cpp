/*
 * Asks the kernel what lies at a path or behind an open descriptor, never following a symbolic
 * link at the last step, and turns the answer into a FileIdentity plus a hard-link count. ofPath
 * and ofDescriptor both go through one probe, which uses statx on Linux (for the birth time) and
 * fstatat elsewhere. probe also reports through `exists` whether anything at all was there.
 * createNew makes a file exclusively and reads its identity from the still-open descriptor. The
 * open helpers open with O_NONBLOCK and then clear it, so a FIFO at the path cannot hold the open
 * up.
 */
#include "repository/download/download_file_check.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

qint64 nanoseconds(qint64 seconds, qint64 nanos)
{
    // Folds a timestamp into one nanosecond count: 3 s and 250 ns give 3000000250.
    return seconds * 1000000000 + nanos;
}

#if defined(__linux__)
// statx: the only call that gives the birth time on Linux.
std::optional<DownloadFileCheck::Found> probe(int dirfd, const char *path, int flags, bool *exists)
{
    struct statx st {};
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        // Only a missing entry or a non-folder on the way counts as nothing there; any other
        // failure (permission denied, say) reports that something exists.
        if (exists)
            *exists = errno != ENOENT && errno != ENOTDIR;
        return std::nullopt;
    }
    if (exists)
        *exists = true;
    // A link (not followed), a FIFO or a folder exists but yields no identity.
    if (!S_ISREG(st.stx_mode))
        return std::nullopt;
    DownloadFileCheck::Found found;
    FileIdentity &id = found.identity;
    // Rebuilt into a single number from its major and minor halves, the form st_dev has.
    id.device = qint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    id.inode = qint64(st.stx_ino);
    // Without STATX_BTIME in the answer the birth time keeps FileIdentity's default.
    if (st.stx_mask & STATX_BTIME)
        id.birthTime = nanoseconds(st.stx_btime.tv_sec, st.stx_btime.tv_nsec);
    id.size = qint64(st.stx_size);
    id.modifiedAt = nanoseconds(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    found.links = quint64(st.stx_nlink);
    return found;
}
#else
std::optional<DownloadFileCheck::Found> probe(int dirfd, const char *path, int flags, bool *exists)
{
    struct stat st {};
    if (::fstatat(dirfd, path, &st, flags) != 0) {
        if (exists)
            *exists = errno != ENOENT && errno != ENOTDIR;
        return std::nullopt;
    }
    if (exists)
        *exists = true;
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    // No birth time is read on this branch; it keeps FileIdentity's default.
    DownloadFileCheck::Found found;
    FileIdentity &id = found.identity;
    id.device = qint64(st.st_dev);
    id.inode = qint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedAt = nanoseconds(st.st_mtimespec.tv_sec, st.st_mtimespec.tv_nsec);
    found.links = quint64(st.st_nlink);
    return found;
}
#endif

} // namespace

namespace DownloadFileCheck {

std::optional<Found> ofPath(const QString &path, bool *exists)
{
    if (exists)
        *exists = false;
    // An empty path names nothing: reported as absent.
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // AT_SYMLINK_NOFOLLOW covers only the last component; links earlier in the path are followed,
    // which reachedThroughNoLink checks on its own.
    return probe(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, exists);
}

std::optional<Found> ofDescriptor(int fd)
{
    if (fd < 0)
        return std::nullopt;
    // AT_EMPTY_PATH with an empty name describes the descriptor itself.
    return probe(fd, "", AT_EMPTY_PATH, nullptr);
}

bool reachedThroughNoLink(const QString &path)
{
    // A relative path would resolve against the working folder, so it is refused.
    if (!QDir::isAbsolutePath(path))
        return false;
    QString prefix;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // "link/.." would leave the link only as the kernel reads it.
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        // Each growing prefix is checked in turn, e.g. /home, /home/u, /home/u/a.mp4; one that
        // cannot be read or is a link fails the whole path.
        prefix += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(prefix);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return false;
    }
    return true;
}

std::optional<FileIdentity> createNew(const QString &path, bool *taken)
{
    if (taken)
        *taken = false;
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL with O_CREAT fails on anything already there, a symbolic link included.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (taken)
            *taken = errno == EEXIST;
        return std::nullopt;
    }
    // Read from the descriptor, not the name, so it is the file just created even if the name is
    // replaced meanwhile.
    const auto found = ofDescriptor(fd);
    ::close(fd);
    if (!found)
        return std::nullopt;
    return found->identity;
}

namespace {

int openWithoutWaiting(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps open from waiting for a FIFO's other end; O_NOFOLLOW fails on a link as the
    // last component.
    const int fd = ::open(name.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    const int current = ::fcntl(fd, F_GETFL);
    // Blocking is restored for the later reads and writes; errno is saved across close so the
    // caller sees the fcntl error.
    if (current == -1 || ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK) == -1) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

int openForWriting(const QString &path, bool append)
{
    return openWithoutWaiting(path, O_WRONLY | (append ? O_APPEND : 0));
}

int openForReading(const QString &path)
{
    return openWithoutWaiting(path, O_RDONLY);
}

} // namespace DownloadFileCheck
