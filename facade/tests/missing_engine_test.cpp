// Without node.dll in its run directory the browser says which file is
// missing, in a box and on its standard error, and ends with a failing exit
// code before its window shows. The program is run from a folder of its own
// and its message box read from outside.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "facade/web_browser.h"
#include "tests/support/test_paths.h"
#include "webview/text_conversions.h"

namespace facade {
namespace {

using testing_support::ScratchFolder;

// The outcome of one pass over the top-level windows. The process id goes in, the other two come
// out; a new Look is used for each pass, otherwise otherVisible would add up over the polls.
struct Look {
  DWORD processId;
  HWND messageBox = nullptr;
  int otherVisible = 0;
};

// Called by EnumWindows for each top-level window. It returns TRUE even for windows it skips,
// because FALSE would end the enumeration before the box is found.
BOOL CALLBACK LookAt(HWND window, LPARAM param) {
  auto* look = reinterpret_cast<Look*>(param);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != look->processId || !IsWindowVisible(window)) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  // "#32770" is the system's window class for dialogs, message boxes included. Any other visible
  // window of the process counts against the program.
  if (std::wstring(name) == L"#32770")
    look->messageBox = window;
  else
    ++look->otherVisible;
  return TRUE;
}

std::string TextOf(HWND window) {
  // The zeroed buffer makes a failed read an empty text; more than 1023 characters would be cut.
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return webview::WideToText(text);
}

// The box's message: its static control with text (the icon's has none).
std::string MessageOf(HWND box) {
  for (HWND child = FindWindowExW(box, nullptr, L"Static", nullptr); child;
       child = FindWindowExW(box, child, L"Static", nullptr)) {
    const std::string text = TextOf(child);
    if (!text.empty()) return text;
  }
  return "";
}

// Lets unique_ptr close a Windows handle on every way out of the test, including a failed ASSERT.
struct Closer {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

TEST(MissingEngine, TheMessageNamesTheFileAndTheProgramFails) {
  ScratchFolder run;
  const std::string program = run.File("browser.exe");
  // The copy gets a folder to itself, so the program looks for node.dll where there is none.
  ASSERT_TRUE(CopyFileW(
      webview::TextToWideString(testing_support::RunDirectory() + "\\..\\tests\\facade_missing_engine_program.exe")
          .c_str(),
      webview::TextToWideString(program).c_str(), FALSE));
  const std::string output = run.File("out.txt");
  const std::string errors = run.File("err.txt");
  // The TRUE makes the two file handles inheritable; without it the child could not write to them,
  // even though CreateProcessW is told to pass handles on.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE outFile = CreateFileW(webview::TextToWideString(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &inherit, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(outFile, INVALID_HANDLE_VALUE);
  const HANDLE errFile = CreateFileW(webview::TextToWideString(errors).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &inherit, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(errFile, INVALID_HANDLE_VALUE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = outFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, so it needs a buffer of its own and not a
  // literal.
  std::wstring commandLine = L"\"" + webview::TextToWideString(program) + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             webview::TextToWideString(run.Path()).c_str(), &startup, &process));
  // The child has its inherited copies by now; the test's own are no longer needed.
  CloseHandle(outFile);
  CloseHandle(errFile);
  // Held to the end of the test: the wait and the exit code need it, and while it is open the
  // process id cannot pass to another process.
  std::unique_ptr<void, Closer> processHandle(process.hProcess);
  CloseHandle(process.hThread);

  Look look{process.dwProcessId};
  const DWORD start = GetTickCount();
  // Polls until the box has its text, the program ends or 30 seconds pass. The unsigned
  // subtraction stays right when the tick count wraps around.
  while (GetTickCount() - start < 30000 && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    look = Look{process.dwProcessId};
    EnumWindows(LookAt, reinterpret_cast<LPARAM>(&look));
    // The box can be found before its text is in place, so an empty message means another round.
    if (look.messageBox && !MessageOf(look.messageBox).empty()) break;
    Sleep(50);
  }
  ASSERT_NE(look.messageBox, nullptr) << "no message box; output: " << testing_support::ReadFileBytes(output);
  const std::string message = MessageOf(look.messageBox);
  EXPECT_EQ(message, std::string(kMissingEngineMessage) + run.Path() + "\\node.dll");
  EXPECT_EQ(look.otherVisible, 0) << "no window of the program shows while the box is up";

  // Stands for a press on OK. Posting returns at once, where sending would make the test wait on
  // the other process.
  PostMessageW(look.messageBox, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD exitCode = 99;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, kMissingEngineExitCode);
  EXPECT_NE(exitCode, 0u);
  // The program prints "started" after its window is created, so an empty file shows that it ended
  // inside Start.
  EXPECT_EQ(testing_support::ReadFileBytes(output), "") << "nothing after Start ran";
  EXPECT_EQ(testing_support::ReadFileBytes(errors), message + "\n");
}

}  // namespace
}  // namespace facade
