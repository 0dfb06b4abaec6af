// The program's exit routine: registered once at start, run once when the
// program ends through EndProgram, whatever ends it.
#pragma once
#include <functional>

namespace toolkit {

void SetExitRoutine(std::function<void()> routine);
// Runs the exit routine (once) and ends the process with `exitCode`.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace toolkit
