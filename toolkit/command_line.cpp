/*
 * Starts a program from one command line, and quotes single arguments that such a line can be
 * built from.
 */
#include "command_line.h"

#include <windows.h>

#include "codepage.h"

namespace toolkit {

bool RunCommandLine(std::string_view commandLine) {
  // CreateProcessW may write into the command line, so it gets a writable copy.
  std::wstring line = TextToWide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Closing the handles does not end the program.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string QuoteArgument(std::string_view argument) {
  // Worked on as UTF-16: a code-page-936 character's second byte may be a
  // backslash or a quote.
  const std::wstring wide = TextToWide(argument);
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, one backslash becomes three: two for itself, one for the quote.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Doubled so that a trailing backslash cannot escape the closing quote.
  out.append(backslashes * 2, L'\\');
  return WideToText(out + L"\"");
}

}  // namespace toolkit
