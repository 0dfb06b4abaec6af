// Services around an update: start with Windows, finding and closing the
// programs of the run directory, and tidying the shell after a run.
#pragma once
#include <string>
#include <string_view>

namespace updater {

inline constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run value's name: `encipheredName` (the enciphered software name), or
// the program file name up to its first "." when that is empty.
std::string AutoStartValueName(std::string_view encipheredName, std::string_view programFileName);
// Writes or deletes the value under HKEY_LOCAL_MACHINE; false without rights.
bool SetAutoStart(bool enabled, const std::string& valueName, const std::string& programPath);

bool EnableDebugPrivilege();

// `names`: program file names separated by "/", matched without regard to
// case; `directory`: when not empty, the program file must lie in it
// (program_directory.h).
bool IsProgramRunning(std::string_view names, std::string_view directory);
void CloseRunningCopies(std::string_view names, std::string_view directory);

void SweepTrayIcons();
bool RefreshDesktop();

// Whether the manual download may hand `address` to the shell: only web
// addresses, never a program path or a file: address.
bool IsWebAddress(std::string_view address);

}  // namespace updater
