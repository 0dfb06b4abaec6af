#include "program_exit.h"

#include <windows.h>

namespace toolkit {
namespace {

std::function<void()>& ExitRoutine() {
  static std::function<void()> routine;
  return routine;
}

}  // namespace

void SetExitRoutine(std::function<void()> routine) { ExitRoutine() = std::move(routine); }

void EndProgram(int exitCode) {
  // Taken out first: a routine that ends the program again must not run twice.
  std::function<void()> routine = std::move(ExitRoutine());
  ExitRoutine() = nullptr;
  if (routine) routine();
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace toolkit
