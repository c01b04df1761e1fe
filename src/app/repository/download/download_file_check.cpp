#include "repository/download/download_file_check.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

qint64 nanoseconds(qint64 seconds, qint64 nanos)
{
    return seconds * 1000000000 + nanos;
}

#if defined(__linux__)
// statx: the only call that gives the birth time on Linux.
std::optional<FileIdentity> probe(int dirfd, const char *path, int flags, bool *exists)
{
    struct statx st {};
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        if (exists)
            *exists = errno != ENOENT && errno != ENOTDIR;
        return std::nullopt;
    }
    if (exists)
        *exists = true;
    if (!S_ISREG(st.stx_mode))
        return std::nullopt;
    FileIdentity id;
    id.device = qint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    id.inode = qint64(st.stx_ino);
    if (st.stx_mask & STATX_BTIME)
        id.birthTime = nanoseconds(st.stx_btime.tv_sec, st.stx_btime.tv_nsec);
    id.size = qint64(st.stx_size);
    id.modifiedAt = nanoseconds(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    return id;
}
#else
std::optional<FileIdentity> probe(int dirfd, const char *path, int flags, bool *exists)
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
    FileIdentity id;
    id.device = qint64(st.st_dev);
    id.inode = qint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedAt = nanoseconds(st.st_mtimespec.tv_sec, st.st_mtimespec.tv_nsec);
    return id;
}
#endif

} // namespace

namespace DownloadFileCheck {

std::optional<FileIdentity> ofPath(const QString &path, bool *exists)
{
    if (exists)
        *exists = false;
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    return probe(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, exists);
}

std::optional<FileIdentity> ofDescriptor(int fd)
{
    if (fd < 0)
        return std::nullopt;
    return probe(fd, "", AT_EMPTY_PATH, nullptr);
}

bool sameFile(const FileIdentity &found, const FileIdentity &recorded)
{
    // A birth time only one side knows (the file system gained it since) does not count against it.
    const bool bothBorn = found.birthTime != 0 && recorded.birthTime != 0;
    return found.device == recorded.device && found.inode == recorded.inode
           && (!bothBorn || found.birthTime == recorded.birthTime);
}

bool isRecordedFile(const FileIdentity &found, const DownloadFile &record)
{
    if (!sameFile(found, record.identity))
        return false;
    return !record.complete
           || (found.size == record.identity.size && found.modifiedAt == record.identity.modifiedAt);
}

bool matches(const FileIdentity &found, const DownloadFile &record)
{
    return isRecordedFile(found, record) && found.size >= record.identity.size;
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
    auto identity = ofDescriptor(fd);
    ::close(fd);
    return identity;
}

} // namespace DownloadFileCheck
