// update-server: serves a folder on 127.0.0.1 as an update server does,
// until standard input ends.
//   update-server FOLDER [PORT] [MODE]   MODE: normal 404 garbage cutoff slow
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "server.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: update-server FOLDER [PORT] [normal|404|garbage|cutoff|slow]\n", stderr);
    return 2;
  }
  testserver::UpdateServer server(argv[1]);
  if (argc > 3) {
    const char* mode = argv[3];
    if (!std::strcmp(mode, "404"))
      server.SetMode(testserver::Mode::NotFound);
    else if (!std::strcmp(mode, "garbage"))
      server.SetMode(testserver::Mode::Garbage);
    else if (!std::strcmp(mode, "cutoff"))
      server.SetMode(testserver::Mode::CutOff);
    else if (!std::strcmp(mode, "slow"))
      server.SetMode(testserver::Mode::Slow);
  }
  if (!server.Start(argc > 2 ? std::atoi(argv[2]) : 0)) {
    std::fputs("update-server: cannot listen\n", stderr);
    return 1;
  }
  std::printf("port=%d\n", server.Port());
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
