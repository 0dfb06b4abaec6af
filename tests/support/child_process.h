// Runs a program to its end and collects what it wrote to standard output.
#pragma once
#include <string>

namespace testing_support {

struct ProgramResult {
  bool started = false;
  unsigned long exitCode = 0;
  unsigned long processId = 0;
  std::string output;  // standard output, bytes as written
};

// `commandLine` is a whole Windows command line (program first, quoted as needed).
ProgramResult RunProgram(const std::wstring& commandLine, unsigned long timeoutMs = 60000);

// Runs a Unix shell command line (tests run under Wine), waits for it and
// gives its output (standard output and error); "" after `timeoutMs`.
std::string RunShell(const std::string& command, unsigned long timeoutMs = 30000);

}  // namespace testing_support
