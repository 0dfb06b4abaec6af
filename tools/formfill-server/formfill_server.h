// The form-fill server: WebSocket on 127.0.0.1 only, path "/echo". Linked
// pages get the scripts sent (all of them, or those named); every text
// message of a page is handed to the caller (ClassifyPageMessage tells
// announcements, heartbeats and answers apart). Each connection is served
// by a thread of its own that reads its socket in blocks and hands
// messages over as they arrive.
//
// A page runs whatever the server sends it, and any page on this machine
// can reach the port: only requests naming this server and, when listed,
// of the settings' origins link. Connections, messages and held bytes are
// bounded (ServerSettings) and silent connections are dropped, so no page
// can hold the server, and nothing a connection does ends another one.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server_options.h"
#include "upgrade_request.h"

namespace formfill {

class FormFillServer {
 public:
  // Called on the connection's own thread (the acceptor's for `dropped`
  // of refused connections) with no lock held; they may send.
  struct Events {
    std::function<void(int link, const std::string& origin)> linked;  // a page completed the handshake
    std::function<void(int link, const std::string& message)> message;
    std::function<void(int link)> closed;  // a linked page's connection ended
    // The server refused or ended the connection itself; `why` ("refused:
    // ...", "closed: ...", "failed: ...") is a line for the operator.
    std::function<void(int link, const std::string& why)> dropped;
  };

  explicit FormFillServer(Events events, ServerSettings settings = {});
  FormFillServer(const FormFillServer&) = delete;
  FormFillServer& operator=(const FormFillServer&) = delete;
  ~FormFillServer();

  // Listens on 127.0.0.1 at `port` (0: any free port). False when the port
  // cannot be had or the server already runs.
  bool Start(int port);
  // Ends every link and stops listening; Start may follow.
  void Stop();
  int Port() const { return port_; }

  // To the linked pages `targets` names (link numbers or identifiers, as
  // NamesLink takes them; none: every linked page): one text message, or a
  // script (UTF-8) as the page expects it (ScriptMessages). The number of
  // pages it was sent to.
  int SendText(const std::string& message, const std::vector<std::string>& targets = {});
  int SendScript(const std::string& utf8Script, int pieces = 1, const std::vector<std::string>& targets = {});
  int LinkedPages();
  // Bytes held for frames and messages still incomplete, over all connections.
  std::size_t HeldBytes() const { return buffered_; }

 private:
  struct Link;
  void AcceptLoop(SOCKET listener);
  void Accept(SOCKET client);
  void Serve(Link& link);
  std::string ServeLink(Link& link);
  bool Account(Link& link, std::size_t held);
  int SendFrames(const std::string& frames, const std::vector<std::string>& targets);
  void JoinFinishedLinks();
  void Tell(const std::function<void()>& event);

  Events events_;
  const ServerSettings settings_;
  LinkAccess access_;  // set by Start (the port), read by the connections' threads
  std::atomic<int> port_{0};
  SOCKET listener_ = INVALID_SOCKET;  // used by Start and Stop only
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::atomic<std::size_t> buffered_{0};  // HeldBytes over all connections
  std::atomic<std::size_t> live_{0};      // connections with their socket open
  std::mutex linksMutex_;                 // guards links_ and nextLink_
  std::list<std::unique_ptr<Link>> links_;
  int nextLink_ = 0;
};

}  // namespace formfill
