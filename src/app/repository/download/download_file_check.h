#pragma once

#include "data/local/database/model/download_file.h"

#include <QString>

#include <optional>

// What the file system says of a path or an open file, for the download engine's checks
// (DownloadFileRecords decides from it which act a file allows).
namespace DownloadFileCheck {

struct Found
{
    FileIdentity identity;
    quint64 links = 0; // hard links to the inode: more than one is a file shared with another name
};

// The regular file at the path, not followed through a symbolic link; none when nothing is there or
// it is not a regular file. `exists` tells the two apart.
std::optional<Found> ofPath(const QString &path, bool *exists = nullptr);
std::optional<Found> ofDescriptor(int fd);

// True when no part of the absolute path, the file included, is a symbolic link.
bool reachedThroughNoLink(const QString &path);

// Creates a new empty file at the path (never one that is already there, a link included) and
// gives its identity; none when that failed, with `taken` set when something was in the way.
std::optional<FileIdentity> createNew(const QString &path, bool *taken = nullptr);

// Opens the file for writing without waiting (a FIFO put in its place blocks nothing) and without
// following a link in its place; -1 with errno set when that failed. The descriptor blocks again.
int openForWriting(const QString &path, bool append);
// The same for reading.
int openForReading(const QString &path);

} // namespace DownloadFileCheck
