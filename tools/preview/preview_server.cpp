#include "tools/preview/preview_server.h"

#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/preview/preview_access.h"
#include "tools/preview/preview_connections.h"
#include "tools/preview/preview_requests.h"
#include "tools/preview/preview_title_file.h"

namespace vesparo::render {

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// SIGINT and SIGTERM blocked in this thread and every thread it starts from now on, so that they
// wait for sigtimedwait here instead of interrupting a request.
class BlockedStopSignals {
 public:
  BlockedStopSignals() {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
  }
  ~BlockedStopSignals() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
  BlockedStopSignals(const BlockedStopSignals&) = delete;
  BlockedStopSignals& operator=(const BlockedStopSignals&) = delete;

  // Waits up to a tenth of a second for one of them; true when one came.
  bool Arrived() const {
    const timespec tenth{0, 100000000};
    return sigtimedwait(&m_signals, nullptr, &tenth) > 0;
  }

 private:
  sigset_t m_signals{};
  sigset_t m_previous{};
};

}  // namespace

Status ServePreview(PreviewInputs inputs, int port) {
  const std::filesystem::path titleFile = inputs.titleFile;
  if (const Result<std::string> text = ReadPreviewedFile(titleFile); !text) return text.Error();
  RemoveStaleTemporaries(titleFile);
  const std::optional<std::string> secret = NewPreviewSecret();
  if (!secret) return Failure::Failed("no random secret for the preview's address: the system's random source failed");
  BlockedStopSignals stopSignals;
  PreviewDocument document(std::move(inputs));
  std::mutex documentLock;  // one request at a time touches the document and draws
  ConnectionBounds bounds;
  // A whole edit even in small chunks, with its headers.
  bounds.mostRequestBytes = 2 * kMostEditBytes + (64u << 10);
  BoundedServer server(bounds);
  // httplib's own options add SO_REUSEPORT, which lets a second server listen on the same port and
  // take half of the first one's requests. SO_REUSEADDR alone lets a new server take the port of
  // one just stopped (its connections waiting out TIME_WAIT), while on Linux still no two sockets
  // listen on one address and port: a busy port fails to bind.
  server.set_socket_options([](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_keep_alive_timeout(1);  // as the bounds idle time: what the answers tell clients
  server.set_payload_max_length(kMostEditBytes + 1);
  PreviewAccess access{port, *secret};
  // Refusals go before any body is read.
  server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    return AnswerBeforeBody(access, request, response) ? httplib::Server::HandlerResponse::Handled
                                                       : httplib::Server::HandlerResponse::Unhandled;
  });
  const httplib::Server::Handler answer = [&](const httplib::Request& request, httplib::Response& response) {
    const std::lock_guard<std::mutex> hold(documentLock);
    AnswerPreviewRequest(document, access, request, response);
  };
  // An edit's body is read here, up to the most a title file may be, whatever its encoding (a
  // chunked body says no length before it comes). Every other method and path was refused above.
  const httplib::Server::HandlerWithContentReader edit =
      [&](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read) {
        httplib::Request whole = request;
        bool tooLong = false;
        const bool complete = read([&](const char* data, std::size_t length) {
          tooLong = whole.body.size() + length > kMostEditBytes;
          if (!tooLong) whole.body.append(data, length);
          return !tooLong;
        });
        if (tooLong) {
          response.status = 413;
          response.set_header("Connection", "close");
          response.set_content("a title file of at most " + std::to_string(kMostEditBytes) + " bytes\n",
                               "text/plain; charset=utf-8");
          return;
        }
        // A body cut short is no edit: the title file is not touched.
        if (!complete) {
          response.status = 400;
          response.set_header("Connection", "close");
          response.set_content("the edit's body did not come whole\n", "text/plain; charset=utf-8");
          return;
        }
        answer(whole, response);
      };
  server.Get(".*", answer);
  server.Post(".*", edit);

  int boundPort = port;
  if (port == 0) {
    boundPort = server.bind_to_any_port(kLoopback);
  } else if (!server.bind_to_port(kLoopback, port)) {
    boundPort = -1;
  }
  access.port = boundPort;
  if (boundPort <= 0)
    return Failure::Failed(std::string("cannot listen on ") + kLoopback + ":" + std::to_string(port) +
                           " (is it in use? choose another with --port)");
  {
    const std::lock_guard<std::mutex> hold(documentLock);
    document.Refresh();
  }
  std::atomic<bool> ended{false};  // the server stopped by itself
  std::thread listener([&] {
    server.listen_after_bind();
    ended = true;
  });
  // A stop before the server runs would be lost: the address is printed once it runs.
  while (!server.is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::cout << "vesparo-render: previewing " << titleFile.string() << " at http://" << kLoopback << ":" << boundPort
            << "/?token=" << access.secret << " (Ctrl+C stops; the token keeps other users of the machine out)"
            << std::endl;

  bool stopped = false;
  while (!stopped && !ended) stopped = stopSignals.Arrived();
  server.stop();
  listener.join();
  if (!stopped)
    return Failure::Failed(std::string("the server on ") + kLoopback + ":" + std::to_string(boundPort) +
                           " stopped by itself");
  std::cout << "vesparo-render: stopped" << std::endl;
  return {};
}

}  // namespace vesparo::render
