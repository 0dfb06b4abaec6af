#include "self_replace.h"

namespace updater {

std::string ReplacementFileName(std::string_view programFileName) { return std::string(programFileName) + "t"; }

std::string SelfReplaceCommand(std::string_view systemDirectory, std::string_view runDirectory,
                               std::string_view programFileName, bool startAgain) {
  const std::string system(systemDirectory);
  const std::string program(programFileName);
  std::string command = system + "\\cmd.exe /c " + system + "\\ping.exe 127.0.0.1 -n 3 ";
  command += "&del \"" + std::string(runDirectory) + "\\" + program + "\"";
  command += "&ren " + ReplacementFileName(program) + " " + program;
  if (startAgain) command += "&start " + program;
  return command;
}

}  // namespace updater
