// The command line that puts the updater's new program file in place after
// the updater has ended. Pure code.
#pragma once
#include <string>
#include <string_view>

namespace updater {

// The updater's new program file, written beside the running one:
// update.exe -> update.exet.
std::string ReplacementFileName(std::string_view programFileName);

// "<system>\cmd.exe /c <system>\ping.exe 127.0.0.1 -n 3 &del "<run
// dir>\<program>"&ren <program>t <program>" and, when an after-update
// program is named, "&start <program>". Its relative names refer to the
// working directory it is started in, the run directory: the shell and the
// pause are named by their full paths in the system folder, so no program
// of that name placed in the run directory runs instead.
std::string SelfReplaceCommand(std::string_view systemDirectory, std::string_view runDirectory,
                               std::string_view programFileName, bool startAgain);

}  // namespace updater
