// A small HTTP server on 127.0.0.1 for the web pane's tests: one thread answers each request from
// a table of routes. A route may also never answer, to exercise time limits; such connections
// are held open until the server stops.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

struct Route {
    std::string status = "200 OK";
    std::string headers;  // extra header lines, each ending in "\r\n"
    std::string body;
    bool silent = false;    // read the request and never answer
    bool noLength = false;  // no Content-Length: the body ends when the connection closes
};

class LoopbackServer {
public:
    LoopbackServer() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(listen_, 16);
        if (pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        if (write(stop_[1], "x", 1) < 0) {
        }
        thread_.join();
        for (int fd : held_) close(fd);
        close(listen_);
        close(stop_[0]);
        close(stop_[1]);
    }

    void Add(const std::string& path, Route route) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(route);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The paths requested so far, in order.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        for (;;) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            int conn = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn >= 0) Answer(conn);
        }
    }
    void Answer(int conn) {
        std::string request;
        char buf[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd fds[2] = {{conn, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, 2000) <= 0 || fds[1].revents) break;
            ssize_t n = read(conn, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
        std::string path = sp1 == std::string::npos || sp2 == std::string::npos
                               ? ""
                               : request.substr(sp1 + 1, sp2 - sp1 - 1);
        Route route;
        route.status = "404 Not Found";
        route.body = "<html><body><h1>Not Found</h1></body></html>";
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(path);
            auto it = routes_.find(path);
            if (it != routes_.end()) route = it->second;
        }
        if (route.silent) {
            held_.push_back(conn);
            return;
        }
        std::string reply = "HTTP/1.1 " + route.status + "\r\n";
        if (!route.noLength) reply += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
        reply += "Connection: close\r\n" + route.headers + "\r\n" + route.body;
        size_t off = 0;
        while (off < reply.size()) {
            ssize_t n = send(conn, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
            if (n <= 0) break;
            off += size_t(n);
        }
        close(conn);
    }

    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::vector<int> held_;  // silent connections, touched only by the server thread until it ends
};

// Routes that several tests use.
inline Route Html(const std::string& body, const std::string& contentType = "text/html; charset=utf-8") {
    Route r;
    r.headers = "Content-Type: " + contentType + "\r\n";
    r.body = body;
    return r;
}

}  // namespace webtest
