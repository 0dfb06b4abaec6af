/*
 * Builds one cmd.exe line from the run directory and the program's name; nothing is run or renamed
 * here. The steps joined by a single "&" run whatever the step before gave, while "&&" and "||"
 * depend on its result.
 */
#include "self_replace.h"

namespace updater {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::string ReplacementFileName(std::string_view programFileName) { return std::string(programFileName) + "t"; }

std::string SetAsideFileName(std::string_view programFileName) { return std::string(programFileName) + ".old"; }

std::string SelfReplaceCommand(std::string_view systemDirectory, std::string_view runDirectory,
                               std::string_view programFileName, bool startAgain) {
  const std::string system(systemDirectory);
  const std::string program(programFileName);
  const std::string running = Quoted(std::string(runDirectory) + "\\" + program);
  const std::string aside = SetAsideFileName(program);
  const std::string asidePath = Quoted(std::string(runDirectory) + "\\" + aside);
  // Three pings are sent about a second apart, which gives the updater some two seconds to end and
  // release its file.
  std::string command = system + "\\cmd.exe /c " + system + "\\ping.exe 127.0.0.1 -n 3 ";
  // A copy set aside by an earlier failed replacement would stop the rename.
  command += "&del " + asidePath + " 2>nul";
  // ren takes a path for the old name but a bare name for the new one.
  command += "&ren " + running + " " + Quoted(aside);
  command += "&&(ren " + Quoted(ReplacementFileName(program)) + " " + Quoted(program) + "&&del " + asidePath +
             "||ren " + asidePath + " " + Quoted(program) + ")";
  // The empty quotes are the window title; without them start would take the quoted program name
  // as the title.
  if (startAgain) command += "&start \"\" " + Quoted(program);
  return command;
}

}  // namespace updater
