// The preview's HTTP server: httplib's request handling, but each connection on a thread of its
// own up to a limit, and each request bounded in time and in bytes as it is read, so that clients
// that trickle their requests, or send bodies without end in any encoding, cannot hold the page's
// requests back nor fill the memory.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace vesparo::render {

struct ConnectionBounds {
  int mostConnections = 128;                    // beyond them a new connection is closed at once
  std::chrono::milliseconds requestTime{5000};  // to read one request, its line, headers and body
  std::size_t mostRequestBytes = 0;             // of one request as it comes, framing and all
  std::chrono::milliseconds idleTime{1000};     // between two requests of one connection
  std::chrono::milliseconds writeWait{10000};   // for the client to take more of an answer
};

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(ConnectionBounds bounds);

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionBounds m_bounds;
  std::atomic<int> m_open{0};
};

}  // namespace vesparo::render
