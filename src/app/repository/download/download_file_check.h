#pragma once

#include "data/local/database/model/download_file.h"

#include <QString>

#include <optional>

// Tells a file the download engine made (its record) from anything else that lies at the path: a
// file of the user's, one put in its place, or the same one changed since.
//
// Identity: device and inode, with the birth time where the file system keeps one (an inode number
// freed and given to a new file then differs too). A finished download must also keep its size and
// modification time. A partial one may be longer than recorded: the record is updated when a
// transfer begins and ends, and a process killed in between leaves more bytes than it says.
namespace DownloadFileCheck {

// The regular file at the path, not followed through a symbolic link; none when nothing is there or
// it is not a regular file. `exists` tells the two apart.
std::optional<FileIdentity> ofPath(const QString &path, bool *exists = nullptr);
std::optional<FileIdentity> ofDescriptor(int fd);

bool sameFile(const FileIdentity &found, const FileIdentity &recorded);
// The recorded file, and for a finished download unchanged: enough to show or delete it.
bool isRecordedFile(const FileIdentity &found, const DownloadFile &record);
// ...and for writing into or playing it: a partial file no shorter than recorded.
bool matches(const FileIdentity &found, const DownloadFile &record);

// Creates a new empty file at the path (never one that is already there, a link included) and
// gives its identity; none when that failed, with `taken` set when something was in the way.
std::optional<FileIdentity> createNew(const QString &path, bool *taken = nullptr);

} // namespace DownloadFileCheck
