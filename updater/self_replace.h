// The command line that puts the updater's new program file in place after
// the updater has ended. Pure code.
#pragma once
#include <string>
#include <string_view>

namespace updater {

inline constexpr std::string_view kReplacementSuffix = "t";  // update.exe -> update.exet

// "cmd /c ping 127.0.0.1 -n 3 &del "<run dir>\<program>"&ren update.exet
// <program>" and, when an after-update program is named, "&start <program>".
// Its relative names refer to the working directory it is started in.
std::string SelfReplaceCommand(std::string_view runDirectory, std::string_view programFileName, bool startAgain);

}  // namespace updater
