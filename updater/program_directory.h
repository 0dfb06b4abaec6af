// Whether a running program's file lies in a given directory, for finding
// and closing the programs of the run directory. Pure code.
#pragma once
#include <string_view>

namespace updater {

// True when `programPath` begins with the whole of `directory` (given with
// or without its final "\") and a separator: the file lies in it or below
// it. Never a part of a longer name: "C:\run" matches neither "C:\run2\a.exe"
// nor "D:\old\C:\run\a.exe". Compared with regard to case, as both sides
// come from the system's own calls.
bool IsProgramInDirectory(std::string_view programPath, std::string_view directory);

}  // namespace updater
