/*
 * Serves each accepted connection on its own detached thread and limits what a client can use up.
 * The task queue starts the threads and counts them; each runs process_and_close_socket, which
 * refuses connections over the limit and otherwise hands httplib one request after another through
 * a BoundedStream. That stream fails reads once the request's deadline or byte budget is spent,
 * which ends the request. Stopping relies on the listening socket becoming invalid, which the
 * connection loops poll for, and on the queue waiting until its count is zero.
 */
#include "tools/preview/preview_connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vesparo::render {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket can be read (or written) or the time is up; false then or on an error.
bool WaitFor(int sock, short events, Clock::time_point until) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wait{sock, events, 0};
    // Waits in slices of at most 100 ms and then works out the time left again, so an interrupted
    // or early poll neither shortens nor extends the whole wait.
    const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Leaves ip and port as they were when the call fails or the address is not IPv4.
void AddressOf(int sock, bool remote, std::string& ip, int& port) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  const int got = remote ? getpeername(sock, reinterpret_cast<sockaddr*>(&address), &size)
                         : getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
  char text[INET_ADDRSTRLEN] = {};
  if (got == 0 && address.sin_family == AF_INET && inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) {
    ip = text;
    port = ntohs(address.sin_port);
  }
}

// One connection's socket, read within the current request's deadline and byte budget.
class BoundedStream : public httplib::Stream {
 public:
  // Keeps a reference to the bounds, which must outlive the stream; here they belong to the
  // server.
  BoundedStream(int sock, const ConnectionBounds& bounds) : m_sock(sock), m_bounds(bounds) {}

  // Must come before each request: a new stream has no budget, so its reads fail until then. The
  // deadline covers the whole request and is not renewed by arriving bytes.
  void NextRequest() {
    m_deadline = Clock::now() + m_bounds.requestTime;
    m_budget = m_bounds.mostRequestBytes;
  }

  bool is_readable() const override { return m_budget > 0 && WaitFor(m_sock, POLLIN, m_deadline); }
  bool is_writable() const override { return WaitFor(m_sock, POLLOUT, Clock::now() + m_bounds.writeWait); }
  ssize_t read(char* ptr, size_t size) override {
    if (!is_readable()) return -1;
    // Never takes more than the budget: with 10 bytes left, a read of 4096 gets at most 10 and the
    // next one fails.
    const ssize_t got = recv(m_sock, ptr, std::min(size, m_budget), 0);
    if (got > 0) m_budget -= static_cast<std::size_t>(got);
    return got;
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    // MSG_NOSIGNAL turns a client that has gone into an error return instead of a SIGPIPE, which
    // would by default end the process. May send less than size.
    return send(m_sock, ptr, size, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(m_sock, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(m_sock, false, ip, port); }
  socket_t socket() const override { return m_sock; }

 private:
  int m_sock;
  const ConnectionBounds& m_bounds;
  Clock::time_point m_deadline{};
  std::size_t m_budget = 0;
};

// A thread for each connection, so that a slow one waits alone; the server's stop waits for all.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      // Counted before the thread starts, so that shutdown cannot see zero while a connection is
      // about to run.
      ++m_running;
    }
    std::thread([this, fn = std::move(fn)]() mutable {
      fn();
      // Destroys what the task captured before the count drops, as shutdown may return right after
      // that.
      fn = nullptr;
      const std::lock_guard<std::mutex> hold(m_lock);
      --m_running;
      // Notified while the lock is held, so that the waiter cannot go on, and the queue be
      // destroyed, before this call is done.
      m_done.notify_all();
    }).detach();
  }
  void shutdown() override {
    std::unique_lock<std::mutex> hold(m_lock);
    m_done.wait(hold, [&] { return m_running == 0; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_done;
  int m_running = 0;
};

}  // namespace

BoundedServer::BoundedServer(ConnectionBounds bounds) : m_bounds(bounds) {
  // httplib calls this when it starts listening and deletes the queue itself.
  new_task_queue = [] { return new ThreadPerConnection; };
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  bool served = false;
  // fetch_add gives the count before this connection: with a limit of 128, the one that sees 127
  // is served and the one that sees 128 is closed. Both are counted, so the decrement below runs
  // for both.
  if (m_open.fetch_add(1) < m_bounds.mostConnections) {
    BoundedStream stream(sock, m_bounds);
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
      // An idle connection waits for its next request a while, watching for the server's stop.
      const auto idleUntil = Clock::now() + m_bounds.idleTime;
      bool ready = false;
      while (!ready && Clock::now() < idleUntil && svr_sock_ != INVALID_SOCKET)
        ready = WaitFor(sock, POLLIN, std::min(idleUntil, Clock::now() + std::chrono::milliseconds(100)));
      if (!ready) break;
      stream.NextRequest();
      bool closed = false;
      // On the last request allowed, left == 1 tells httplib to close the connection after the
      // answer.
      served = process_request(stream, left == 1, closed, nullptr);
      if (!served || closed) break;
    }
  }
  --m_open;
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return served;
}

}  // namespace vesparo::render
