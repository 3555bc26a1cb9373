/*
 * Answers HTTP requests on a background thread from a table of bodies that a test may change while
 * the server runs. Run takes a connection, and Handle reads its path, counts it, copies the
 * matching route and sends the response, pausing on the condition variable if the body is held.
 * One mutex guards the table, the counts and both flags, and it is not held while bytes are sent.
 * Stop wakes a held response, joins the thread and then closes the listening socket; the
 * destructor calls it too.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port, its own thread) for the loader
// tests: serves byte bodies by path, answers 404 to every other path, can hold a body
// part-way until released, and counts the requests per path. One connection at a time, each
// closed after its response, which is all a loader with one worker thread needs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace ZP::Testing {

class TestHttpServer {
public:
    TestHttpServer()
    {
        _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_listener < 0) throw std::runtime_error("socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname below reads back which one, so
        // parallel test runs do not collide.
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(_listener, 16) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        _port = ntohs(address.sin_port);
        // The thread starts last because Run uses the listening socket. Clients may connect as
        // soon as the constructor returns, since the kernel queues them from listen on.
        _thread = std::thread([this] { Run(); });
    }

    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Closes the port; a client connecting afterwards is refused.
    void Stop()
    {
        {
            // Setting the flag under the mutex keeps Handle from missing the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _released.notify_all();
        // Run reads _listener without the lock, so the thread must have ended before the socket is
        // closed and the field reset. The joinable and -1 checks make a second call do nothing.
        if (_thread.joinable()) _thread.join();
        if (_listener >= 0) close(_listener);
        _listener = -1;
    }

    uint16_t Port() const { return _port; }
    std::string BaseUrl() const { return fmt::format("http://127.0.0.1:{}/", _port); }

    // Serves `body` at `path` ("/audio/a.ogg"). With `holdAfter` only that many bytes are sent
    // until Release(); the headers already promise the whole body.
    void Serve(std::string path, std::string body, std::optional<size_t> holdAfter = {})
    {
        std::lock_guard lock(_mutex);
        _routes[std::move(path)] = Route{std::move(body), holdAfter};
    }
    void Remove(const std::string& path)
    {
        std::lock_guard lock(_mutex);
        _routes.erase(path);
    }
    // Lets every held body (now and later) go on.
    void Release()
    {
        {
            std::lock_guard lock(_mutex);
            // The flag is not set back, so after one Release a later holdAfter no longer pauses
            // anything.
            _releasedFlag = true;
        }
        _released.notify_all();
    }

    // Paths are counted without their query and whether or not a route exists, so a 404 counts
    // too. The count rises before the response is sent, so a client that has its answer is already
    // included.
    int Requests(const std::string& path) const
    {
        std::lock_guard lock(_mutex);
        auto found = _counts.find(path);
        return found == _counts.end() ? 0 : found->second;
    }
    int TotalRequests() const
    {
        std::lock_guard lock(_mutex);
        int total = 0;
        for (const auto& [path, count] : _counts) total += count;
        return total;
    }

private:
    struct Route {
        std::string Body;
        std::optional<size_t> HoldAfter;
    };

    bool Stopping()
    {
        std::lock_guard lock(_mutex);
        return _stopping;
    }

    void Run()
    {
        while (!Stopping()) {
            pollfd waiting{_listener, POLLIN, 0};
            // The 20 ms limit brings the loop back to check for stopping; a plain accept would
            // block until another client came.
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            Handle(connection);
            close(connection);
        }
    }

    // The request line of one request, or empty when the client sends nothing usable.
    static std::string ReadRequestPath(int connection)
    {
        // The limit applies to each recv, so a client that connects and stays silent holds up the
        // single thread for about two seconds, then yields an empty path.
        timeval timeout{2, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 64 * 1024) {
            const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0) return {};
            request.append(buffer, static_cast<size_t>(got));
        }
        // "GET /path HTTP/1.1"
        const size_t start = request.find(' ');
        // For "GET /a?x=1 HTTP/1.1" start is 3 and end is 10, giving "/a?x=1", which is then cut
        // to "/a". A missing first space passes npos on to the check below.
        const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        if (end == std::string::npos) return {};
        std::string path = request.substr(start + 1, end - start - 1);
        return path.substr(0, path.find('?'));
    }

    static bool SendAll(int connection, std::string_view bytes)
    {
        while (!bytes.empty()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    void Handle(int connection)
    {
        const std::string path = ReadRequestPath(connection);
        if (path.empty()) return;
        std::optional<Route> route;
        {
            std::lock_guard lock(_mutex);
            ++_counts[path];
            // The route is copied so that Serve or Remove can change the table while this response
            // is still being sent or held.
            if (auto found = _routes.find(path); found != _routes.end()) route = found->second;
        }
        if (!route) {
            SendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            return;
        }
        const std::string_view body = route->Body;
        // With a 10-byte body, holdAfter 4 sends 4 bytes, waits and then sends 6; holdAfter 50 is
        // cut to 10 and does not wait; holdAfter 0 sends only the headers first.
        const size_t first = route->HoldAfter ? std::min(*route->HoldAfter, body.size()) : body.size();
        const std::string headers = fmt::format("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                                "Content-Length: {}\r\nConnection: close\r\n\r\n",
                                                body.size());
        if (!SendAll(connection, headers) || !SendAll(connection, body.substr(0, first))) return;
        if (first == body.size()) return;
        {
            std::unique_lock lock(_mutex);
            _released.wait(lock, [this] { return _releasedFlag || _stopping; });
            // Leaving here closes the connection with fewer bytes than Content-Length promised,
            // which the client sees as a broken download.
            if (_stopping) return;
        }
        SendAll(connection, body.substr(first));
    }

    int _listener = -1;
    uint16_t _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _releasedFlag = false;
    bool _stopping = false;
    std::map<std::string, Route> _routes;
    std::map<std::string, int> _counts;
};

} // namespace ZP::Testing
