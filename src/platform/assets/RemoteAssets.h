#pragma once
// The remote-asset loader: fetches assets named in the content manifest, one by key or all
// under a label, with download status and completion callbacks. Content comes from a local
// folder (the default: Paths::ContentDir()) or an HTTP(S) base URL (`--content URL`);
// downloaded files are verified against the manifest's SHA-256 and cached by hash under
// Paths::CacheDir()/assets, so a verified file is served again without the network.
//
// Game code calls Loader().LoadAsset(key, onComplete) and polls the returned request's
// Status() each frame; onComplete always runs on the main thread (MainThread::Drain), never
// inside the LoadAsset call, and a failure is reported there, never thrown.
#include "platform/assets/Manifest.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine::Assets {

struct DownloadStatus {
    uint64_t DownloadedBytes = 0;
    uint64_t TotalBytes = 0;
    float Percent = 0.0f; // fraction done, 0..1 (1 once the request succeeded)
};

class AssetRequest;
struct RemoteAssetsImpl;
using AssetRequestPtr = std::shared_ptr<AssetRequest>;
using CompletionCallback = std::function<void(const AssetRequest&)>;

// One running or finished request, shared between the caller and the loader. It is read on
// the main thread; Status() shows the byte counts the worker updates while the transfer runs.
class AssetRequest {
public:
    class Passkey {
        friend class RemoteAssets;
        friend struct RequestAccess;
        Passkey() = default;
    };
    AssetRequest(Passkey, std::string key, bool isLabel, CompletionCallback onComplete);

    bool IsDone() const { return _done; }
    bool Succeeded() const { return _succeeded; }
    const std::string& Error() const { return _error; }
    DownloadStatus Status() const;

    // The key, or the label of a label request.
    const std::string& Key() const { return _key; }
    // The manifest type ("audio", "text", ...); empty for a label request or before the manifest is read.
    const std::string& Type() const { return _type; }
    bool IsLabelRequest() const { return _isLabel; }

    // The verified content of a succeeded asset request (empty otherwise).
    std::span<const uint8_t> Bytes() const { return _bytes; }
    std::string_view Text() const;
    // The per-asset requests of a label request, in manifest order.
    const std::vector<AssetRequestPtr>& Children() const { return _children; }

    // The decoded value when a decoder for T was registered for this asset's type, else null.
    template <class T>
    std::shared_ptr<T> As() const
    {
        return _decodedType == std::type_index(typeid(T)) ? std::static_pointer_cast<T>(_decoded) : nullptr;
    }

private:
    friend struct RequestAccess;
    friend struct RemoteAssetsImpl;

    std::string _key;
    std::string _type;
    bool _isLabel;
    CompletionCallback _onComplete;
    bool _done = false;
    bool _succeeded = false;
    std::string _error;
    std::vector<uint8_t> _bytes;
    std::shared_ptr<void> _decoded;
    std::type_index _decodedType{typeid(void)};
    std::vector<AssetRequestPtr> _children;
    size_t _childrenDone = 0;
    AssetRequestPtr _parent; // kept until this child finishes, so a dropped label request still completes
    // Written by the worker thread while the transfer runs.
    std::atomic<uint64_t> _downloadedBytes{0};
    std::atomic<uint64_t> _totalBytes{0};
};

// Where content comes from.
class Source {
public:
    static Source LocalFolder(std::filesystem::path folder);
    // The manifest is BASE + "catalog.json"; a missing trailing '/' is added.
    static Source Url(std::string baseUrl);
    // A `--content` value: anything with a scheme ("://") is a URL, everything else a folder.
    static Source Parse(std::string_view argument);

    bool IsUrl() const { return _isUrl; }
    const std::filesystem::path& Folder() const { return _folder; }
    const std::string& BaseUrl() const { return _baseUrl; }
    std::string Describe() const;

private:
    bool _isUrl = false;
    std::filesystem::path _folder;
    std::string _baseUrl;
};

class RemoteAssets {
public:
    // Turns verified bytes into a value (an audio clip, a font); returns null and sets `error`
    // when the bytes are not what the type promises.
    template <class T>
    using Decoder = std::function<std::shared_ptr<T>(std::span<const uint8_t>, std::string& error)>;

    RemoteAssets();
    ~RemoteAssets(); // stops the worker; nothing more is posted to the main thread
    RemoteAssets(const RemoteAssets&) = delete;
    RemoteAssets& operator=(const RemoteAssets&) = delete;

    // Chooses the source; the manifest is (re)read on the next Initialize or request.
    void Configure(Source source);
    // Where verified downloads are cached (default Paths::CacheDir()/"assets"), read at each request.
    void SetCacheDir(std::filesystem::path dir);

    // Reads the manifest (on the worker thread); `onReady(ok)` runs on the main thread. Requests
    // made before the manifest is ready wait for it; a request also starts the read on its own.
    // A manifest that could not be fetched is fetched again by the next request.
    void Initialize(std::function<void(bool ok)> onReady = {});
    bool IsReady() const;

    // Decoded values for every later request of this type. The decoder runs on the loader's
    // worker thread, so it must not touch main-thread state.
    template <class T>
    void RegisterDecoder(std::string type, Decoder<T> decode)
    {
        RegisterErasedDecoder(std::move(type), std::type_index(typeid(T)),
                              [decode = std::move(decode)](std::span<const uint8_t> bytes, std::string& error) {
                                  return std::static_pointer_cast<void>(decode(bytes, error));
                              });
    }

    AssetRequestPtr LoadAsset(std::string_view key, CompletionCallback onComplete = {});
    // Every asset carrying `label`; completes once all have, and fails if any fails or none carries it.
    AssetRequestPtr LoadAssetsByLabel(std::string_view label, CompletionCallback onComplete = {});

    // Headless runs: each frame first waits up to `budget` for the worker to finish what it is
    // doing, so local content lands on the same frame every run and downloads advance in step
    // with game time. Zero turns it off (the default: a window never waits).
    void SetLockStep(std::chrono::milliseconds budget);

    // Aborts the running transfer and fails every unfinished request, including those asked for
    // but not yet started, on a later drain. Requests made afterwards start the loader again.
    void Shutdown();

    using Impl = RemoteAssetsImpl;

private:
    void RegisterErasedDecoder(std::string type, std::type_index valueType,
                               std::function<std::shared_ptr<void>(std::span<const uint8_t>, std::string&)> decode);

    std::shared_ptr<Impl> _impl;
};

// The process-wide loader the game uses.
RemoteAssets& Loader();

} // namespace Engine::Assets
