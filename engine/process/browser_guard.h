// Under Wine the browser is a Linux process, which a Windows process cannot
// end and which does not end with it. A bash guard starts it and connects
// back to a socket the starting process listens on; when that connection
// closes (the process ends it, or the system does because the process ended
// in any way) the guard ends the browser. The guard proves itself with a
// token only the two of them know.
#pragma once
#include <winsock2.h>

#include <string>
#include <vector>

#include "base/win_handles.h"

namespace engine {

class GuardListener {
 public:
  GuardListener();
  GuardListener(const GuardListener&) = delete;
  GuardListener& operator=(const GuardListener&) = delete;

  // The port on 127.0.0.1; 0 when no socket could listen.
  int Port() const { return port_; }
  // The guard's connection once it has sent `token`; invalid after `ms`.
  base::UniqueSocket Accept(const std::string& token, unsigned ms);

 private:
  base::UniqueSocket socket_;
  int port_ = 0;
};

// A token for one guard, not guessable by other programs of the machine.
std::string RandomToken();

// The Windows command line that starts the guard of `browser` (a Linux
// program) with `arguments`. After the browser the guard removes
// `unixUserDataDir`, which a program that was killed could not.
std::string GuardCommandLine(int port, const std::string& token, const std::string& browser,
                             const std::vector<std::string>& arguments, const std::string& unixUserDataDir);

// True once the guard has closed its connection: the browser has ended.
bool GuardEnded(SOCKET guard);

// One Windows command-line argument that CommandLineToArgvW reads back as `text`.
std::string WindowsQuote(const std::string& text);

}  // namespace engine
