// Starting other programs without waiting for them.
#pragma once
#include <string>
#include <string_view>

namespace toolkit {

// Runs a whole command line (program first; code page 936) and returns at
// once; false when the program could not be started. Quoting is the
// caller's: a path with spaces must be quoted, or the system may start a
// different program ("C:\Program.exe" for "C:\Program Files\...").
bool RunCommandLine(std::string_view commandLine);

// `argument` as one command-line argument, always in quotes, with quotes
// and the backslashes before them escaped as the C runtime reads them back.
std::string QuoteArgument(std::string_view argument);

}  // namespace toolkit
