// The command line that puts the updater's new program file in place after
// the updater has ended. Pure code.
#pragma once
#include <string>
#include <string_view>

namespace updater {

// The updater's new program file, written beside the running one:
// update.exe -> update.exet.
std::string ReplacementFileName(std::string_view programFileName);

// The old program file while the new one takes its name: update.exe ->
// update.exe.old.
std::string SetAsideFileName(std::string_view programFileName);

// "<system>\cmd.exe /c <system>\ping.exe 127.0.0.1 -n 3 ", then: the old
// program file is renamed aside, the new one renamed to its name, and only
// when that worked is the old one deleted; otherwise it gets its name back,
// so a failed rename never leaves the run directory without an updater.
// When an after-update program is named, "&start "" "<program>"" follows.
// Every name is quoted (a name with a space or "&" stays one name). The new
// file and the start refer to the working directory the line is started
// in, the run directory; the old file is named by its full path. The shell
// and the pause are named by their full paths in the system folder, so no
// program of that name placed in the run directory runs instead.
std::string SelfReplaceCommand(std::string_view systemDirectory, std::string_view runDirectory,
                               std::string_view programFileName, bool startAgain);

}  // namespace updater
