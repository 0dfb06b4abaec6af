#include "self_replace.h"

namespace updater {

std::string SelfReplaceCommand(std::string_view runDirectory, std::string_view programFileName, bool startAgain) {
  std::string command = "cmd /c ping 127.0.0.1 -n 3 ";
  command += "&del \"" + std::string(runDirectory) + "\\" + std::string(programFileName) + "\"";
  command += "&ren update.exet " + std::string(programFileName);
  if (startAgain) command += "&start " + std::string(programFileName);
  return command;
}

}  // namespace updater
