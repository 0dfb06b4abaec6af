// Which names and directories of the update list the updater writes to. A
// server must not be able to name a file other than the one the text shows:
// an alternate stream of a file, a device, a drive-relative or network
// path, a level above the run directory, or a name Windows trims. Pure code.
#pragma once
#include <string_view>

namespace updater {

// A file name alone: code page 936 text without control characters, path
// or stream separators or wildcards; not "." or "..", not a device (CON,
// NUL, COM1, ...), not ending in a dot or a space.
bool IsPlainFileName(std::string_view name);

// A listed directory: empty (the run directory), a relative one below the
// run directory ("plugin\sub\"), or a drive-absolute one ("D:\data\"); each
// level a plain file name other than "..", and a final backslash.
bool IsSafeDirectory(std::string_view directory);

// Directory and name together, as a download address gives them back.
bool IsSafeListedPath(std::string_view path);

}  // namespace updater
