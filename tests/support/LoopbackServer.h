#pragma once
// An HTTP (or HTTPS) server on 127.0.0.1 and a free port, serving on its own
// thread for one test. Handlers that wait (a stall, a slow body) end when it
// stops.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace engine::test {

template <class Server>
class BasicLoopbackServer {
 public:
  template <class... Args>
  explicit BasicLoopbackServer(Args&&... args) : server(std::forward<Args>(args)...) {
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BasicLoopbackServer() {
    stopping = true;
    server.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return std::string(std::is_same_v<Server, httplib::Server> ? "http" : "https") + "://127.0.0.1:" +
           std::to_string(port_) + path;
  }

  // Waits in small steps so a handler ends soon after the server stops.
  void Nap(std::chrono::milliseconds total) const {
    auto end = std::chrono::steady_clock::now() + total;
    while (!stopping && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  Server server;
  std::atomic<bool> stopping{false};

 private:
  int port_ = 0;
  std::thread thread_;
};

using LoopbackServer = BasicLoopbackServer<httplib::Server>;
// Over TLS, with the certificate and key given (httplib::SSLServer's arguments).
using TlsLoopbackServer = BasicLoopbackServer<httplib::SSLServer>;

// A port on which nothing listens: bound once, then released.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace engine::test
