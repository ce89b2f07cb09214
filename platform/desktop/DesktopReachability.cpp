/*
 * Probes a web host on a worker thread and posts STATUS when the answer changes. start() launches
 * pollLoop(), which probes, stores the result in two atomics and sleeps until the next poll or
 * until stop() wakes it. available() combines those atomics with the host's network setting, while
 * mutex_ guards stopping_.
 */
#include "platform/desktop/DesktopReachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/desktop/DesktopHost.h"

namespace desktop {

namespace {
constexpr int kProbeTimeoutMs = 3000;

struct HostAddress {
  std::string host;
  std::string port;
  bool https = false;
};

HostAddress parse(const std::string& webHost) {
  HostAddress a;
  std::string rest = webHost;
  if (rest.rfind("https://", 0) == 0) {
    a.https = true;
    rest = rest.substr(8);
  } else if (rest.rfind("http://", 0) == 0) {
    rest = rest.substr(7);
  }
  // The path goes first, so a colon in it is not taken for a port: "host:8080/a" gives port 8080,
  // and plain "host" gives 80.
  rest = rest.substr(0, rest.find('/'));
  auto colon = rest.find(':');
  a.host = rest.substr(0, colon);
  a.port = colon == std::string::npos ? (a.https ? "443" : "80") : rest.substr(colon + 1);
  return a;
}

bool waitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  // A timeout, a poll error or some other event counts as not ready.
  return ::poll(&p, 1, kProbeTimeoutMs) == 1 && (p.revents & events);
}

bool connectAndAsk(const HostAddress& a, const addrinfo* ai) {
  int fd = ::socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
  if (fd < 0) return false;
  bool ok = false;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // On a non-blocking socket connect usually returns EINPROGRESS, which lets waitFor() bound the
  // attempt.
  int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
  if (rc == 0 || (errno == EINPROGRESS && waitFor(fd, POLLOUT))) {
    // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err == 0) {
      if (a.https) {
        ok = true;  // no TLS here: that it takes the connection is the answer
      } else {
        std::string request = "HEAD / HTTP/1.0\r\nHost: " + a.host + "\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(request.size()) &&
            waitFor(fd, POLLIN)) {
          char buf[16] = {};
          ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
          // Any HTTP status counts as an answer, even an error such as 404.
          ok = n >= 5 && std::strncmp(buf, "HTTP/", 5) == 0;
        }
      }
    }
  }
  ::close(fd);
  return ok;
}
}  // namespace

bool DesktopReachability::probe(const std::string& webHost) {
  HostAddress a = parse(webHost);
  if (a.host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(a.host.c_str(), a.port.c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  // Addresses are tried in turn until one answers, so their timeouts add up.
  for (addrinfo* ai = found; ai && !ok; ai = ai->ai_next) ok = connectAndAsk(a, ai);
  ::freeaddrinfo(found);
  return ok;
}

DesktopReachability::DesktopReachability(std::shared_ptr<DesktopHost> host, std::string webHost,
                                         double pollMs)
    : host_(std::move(host)), webHost_(std::move(webHost)), pollMs_(pollMs) {}

DesktopReachability::~DesktopReachability() { stop(); }

void DesktopReachability::start() {
  // Assigning to a thread that is still joinable would end the program.
  if (webHost_.empty() || worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  worker_ = std::thread([this] { pollLoop(); });
}

void DesktopReachability::stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that the worker cannot miss the wake-up between testing the flag and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool DesktopReachability::available() const {
  if (!host_->networkAvailable()) return false;
  // Until the host has answered once, the setting is all there is to go by.
  return webHost_.empty() || !polled_ || reachable_;
}

void DesktopReachability::networkChanged() { postEvent(std::make_unique<engine::Event>(STATUS)); }

void DesktopReachability::pollLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    // Before the first poll the host counts as reachable, as in available(), so a first success
    // posts nothing and a first failure does.
    bool before = polled_ ? reachable_.load() : true;
    bool now = probe(webHost_);
    // Stored before polled_, or available() could briefly read the initial false as a real answer.
    reachable_ = now;
    polled_ = true;
    if (now != before) postEvent(std::make_unique<engine::Event>(STATUS));
    // The lock is free during the probe, so stop() can set its flag at once, though its join still
    // waits for the probe to finish.
    lock.lock();
    wake_.wait_for(lock, std::chrono::duration<double, std::milli>(pollMs_), [this] { return stopping_; });
  }
}

}  // namespace desktop
