#pragma once
// Plain HTTP(S) GETs for the asset worker thread, over one libcurl handle that it reuses.
// Transfers (and redirects) are limited to http and https, fail on HTTP error statuses, give
// up when a connection cannot be made or the data stalls, refuse bodies over a byte limit, and
// abort as soon as the owner's stop flag is set.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Engine::Assets {

inline constexpr long CONNECT_TIMEOUT_SECONDS = 10;
// A transfer slower than this many bytes per second for STALL_SECONDS has stalled.
inline constexpr long STALL_BYTES_PER_SECOND = 1;
inline constexpr long STALL_SECONDS = 20;
inline constexpr long MAX_REDIRECTS = 5;

class HttpClient {
public:
    // Receives body bytes in arrival order; returns false to abort the transfer.
    using Sink = std::function<bool(std::span<const uint8_t>)>;

    explicit HttpClient(const std::atomic<bool>& stop);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Fetches `url` into `sink`. False with `error` set on any failure, including a body over
    // `maxBytes` and an abort by the stop flag or the sink.
    bool Get(const std::string& url, uint64_t maxBytes, const Sink& sink, std::string& error);

private:
    void* _curl;
    const std::atomic<bool>& _stop;
};

// Percent-encodes each '/'-separated segment of a relative path for use in a URL.
std::string PercentEncodePath(std::string_view relativePath);

// Joins a base URL (ending in '/') and a relative content path.
std::string ContentUrl(std::string_view baseUrl, std::string_view relativePath);

} // namespace Engine::Assets
