// The form-fill server: WebSocket on 127.0.0.1 only, path "/echo". Every
// linked page gets the scripts sent; every text message of a page is handed
// to the caller (ClassifyPageMessage tells announcements, heartbeats and
// answers apart). Each page is served by a thread of its own that reads
// its socket in blocks and hands messages over as they arrive.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace formfill {

class FormFillServer {
 public:
  // Called on the page's own thread with no lock held; they may send.
  struct Events {
    std::function<void(int link)> linked;  // a page completed the handshake
    std::function<void(int link, const std::string& message)> message;
    std::function<void(int link)> closed;  // a linked page's connection ended
  };

  explicit FormFillServer(Events events);
  FormFillServer(const FormFillServer&) = delete;
  FormFillServer& operator=(const FormFillServer&) = delete;
  ~FormFillServer();

  // Listens on 127.0.0.1 at `port` (0: any free port). False when the port
  // cannot be had or the server already runs.
  bool Start(int port);
  // Ends every link and stops listening; Start may follow.
  void Stop();
  int Port() const { return port_; }

  // To every linked page: one text message, or a script (UTF-8) as the
  // page expects it (ScriptMessages). The number of pages it was sent to.
  int SendText(const std::string& message);
  int SendScript(const std::string& utf8Script, int pieces = 1);
  int LinkedPages();

 private:
  struct Link;
  void AcceptLoop(SOCKET listener);
  void Serve(Link& link);
  int SendFrames(const std::string& frames);
  void JoinFinishedLinks();

  Events events_;
  std::atomic<int> port_{0};
  SOCKET listener_ = INVALID_SOCKET;  // used by Start and Stop only
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex linksMutex_;  // guards links_ and nextLink_
  std::list<std::unique_ptr<Link>> links_;
  int nextLink_ = 0;
};

}  // namespace formfill
