/*
 * Performs blocking GETs on a libcurl easy handle and streams each body to the caller's sink
 * instead of buffering it. Get configures the handle, then curl_easy_perform calls OnBody and
 * OnProgress on the same thread. Both callbacks share one Transfer on Get's stack, where OnBody
 * records why it refused data so that Get can turn libcurl's generic failure into a specific
 * message. The path helpers below build the URLs separately and use no client state.
 */
#include "platform/assets/HttpClient.h"

#include "platform/core/Application.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <mutex>

namespace Engine::Assets {
namespace {

struct Transfer {
    const HttpClient::Sink* Sink = nullptr;
    const std::atomic<bool>* Stop = nullptr;
    uint64_t MaxBytes = 0;
    uint64_t Received = 0;
    bool TooLarge = false;
    bool SinkRefused = false;
};

// Returning fewer bytes than were offered makes libcurl fail the transfer, so each return of 0
// here is an abort.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer.Stop->load()) return 0;
    // Counts the bytes that really arrive, which also covers a body sent without an announced
    // length. With a limit of 100 and 90 received, a chunk of 20 is refused whole (110 > 100),
    // while a chunk of 10 still fits.
    if (transfer.Received + bytes > transfer.MaxBytes) {
        transfer.TooLarge = true;
        return 0;
    }
    transfer.Received += bytes;
    if (!(*transfer.Sink)({reinterpret_cast<const uint8_t*>(data), bytes})) {
        transfer.SinkRefused = true;
        return 0;
    }
    return bytes;
}

// libcurl calls this regularly even while no data flows, so a stop is noticed within about a second.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->Stop->load() ? 1 : 0;
}

void InitializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "name/version" of the application; libcurl keeps its own copy.
std::string UserAgent()
{
    const ApplicationInfo& application = Application();
    return application.Version.empty() ? application.Name : application.Name + "/" + application.Version;
}

} // namespace

// The flag is held by reference, so it must outlive the client.
HttpClient::HttpClient(const std::atomic<bool>& stop) : _curl(nullptr), _stop(stop)
{
    InitializeCurlOnce();
    _curl = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (_curl) curl_easy_cleanup(static_cast<CURL*>(_curl));
}

bool HttpClient::Get(const std::string& url, uint64_t maxBytes, const Sink& sink, std::string& error)
{
    auto* curl = static_cast<CURL*>(_curl);
    if (!curl) {
        error = "the HTTP client could not be created";
        return false;
    }
    // Clears the options of the previous call but keeps live connections, so later requests to the
    // same host can reuse them. Every option must therefore be set again below.
    curl_easy_reset(curl);

    Transfer transfer;
    transfer.Sink = &sink;
    transfer.Stop = &_stop;
    transfer.MaxBytes = maxBytes;
    char curlError[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, STALL_BYTES_PER_SECOND);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, STALL_SECONDS);
    // Rejects an oversized body before any of it is transferred, when the server announces its
    // length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    // Signals are not ours to take in a game process; timeouts then rely on the threaded resolver.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent().c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) return true;

    // Order matters: a stop also surfaces as a write or callback error, so the flag is tested
    // before the more specific causes.
    if (_stop.load()) {
        error = "transfer aborted (loader shutting down)";
    } else if (transfer.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        error = fmt::format("the body is larger than the {} bytes allowed", maxBytes);
    } else if (transfer.SinkRefused) {
        error = "the received data could not be stored";
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        error = fmt::format("HTTP status {}", status);
    } else {
        error = curlError[0] ? fmt::format("{} ({})", curl_easy_strerror(code), curlError) : curl_easy_strerror(code);
    }
    return false;
}

std::string PercentEncodePath(std::string_view relativePath)
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(relativePath.size());
    for (char c : relativePath) {
        // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and
        // index outside DIGITS. Here it becomes "%C3".
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                          byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved || byte == '/') {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(DIGITS[byte >> 4]);
            encoded.push_back(DIGITS[byte & 0x0f]);
        }
    }
    return encoded;
}

// Only the relative path is encoded, so the base must already be a valid URL. A '%' in the path
// becomes "%25", so pass it unencoded.
std::string ContentUrl(std::string_view baseUrl, std::string_view relativePath)
{
    std::string url(baseUrl);
    if (url.empty() || url.back() != '/') url.push_back('/');
    return url + PercentEncodePath(relativePath);
}

} // namespace Engine::Assets
