#pragma once

#include <QString>

#include <optional>

// libmpv is opened on first use rather than with the application library: it brings some two hundred
// shared libraries (the whole of FFmpeg) that the first frame would otherwise wait for. The mpv_*
// functions the player calls are defined in mpv_library.cpp and forward to the opened library.
namespace MpvLibrary {

// Opens libmpv once; returns the loader's error when it cannot be opened, nothing when it is open.
std::optional<QString> load();

} // namespace MpvLibrary
