/*
 * Loads assets by key or label from a folder or a URL, checks their size and hash, and completes
 * requests on the main thread. A request is posted, then Submit parks it until the manifest is
 * ready, Start resolves its key or label, and Fetch sends it through the transfer worker and, if
 * its type has a decoder, the decoding worker. Succeed or Fail ends it through Finish. Jobs work
 * on copies of the loader's settings and come back as posted steps with a weak pointer, which do
 * nothing once the loader is gone.
 */
#include "platform/assets/RemoteAssets.h"

#include "platform/assets/AssetWorker.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Crypto.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <thread>

namespace Engine::Assets {

// The loader's private access to a request's fields.
struct RequestAccess {
    static AssetRequestPtr Make(std::string key, bool isLabel, CompletionCallback onComplete)
    {
        return std::make_shared<AssetRequest>(AssetRequest::Passkey{}, std::move(key), isLabel, std::move(onComplete));
    }
    static AssetRequest& Of(const AssetRequestPtr& request) { return *request; }
};

AssetRequest::AssetRequest(Passkey, std::string key, bool isLabel, CompletionCallback onComplete)
    : _key(std::move(key)), _isLabel(isLabel), _onComplete(std::move(onComplete))
{
}

// A label request sums the counters of its children, which exist only after Start has resolved the
// label, so until then it adds nothing up. The counters are atomic because a worker may be raising
// them during this call.
DownloadStatus AssetRequest::Status() const
{
    DownloadStatus status;
    if (_isLabel) {
        for (const AssetRequestPtr& child : _children) {
            status.DownloadedBytes += child->_downloadedBytes.load();
            status.TotalBytes += child->_totalBytes.load();
        }
    } else {
        status.DownloadedBytes = _downloadedBytes.load();
        status.TotalBytes = _totalBytes.load();
    }
    // A finished success reports 1 whatever the counters say, so an empty asset with a total of 0
    // still completes. Otherwise 300 of 1200 bytes gives 0.25, and Percent keeps its default while
    // no total is known.
    if (_done && _succeeded) status.Percent = 1.0f;
    else if (status.TotalBytes > 0)
        status.Percent = std::min(1.0f, static_cast<float>(static_cast<double>(status.DownloadedBytes) /
                                                           static_cast<double>(status.TotalBytes)));
    return status;
}

// A view of the request's own bytes, not a copy, so it must not outlive the request.
std::string_view AssetRequest::Text() const
{
    return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()};
}

Source Source::LocalFolder(std::filesystem::path folder)
{
    Source source;
    source._folder = std::move(folder);
    return source;
}

Source Source::Url(std::string baseUrl)
{
    Source source;
    source._isUrl = true;
    // The manifest's address is made by appending its file name directly to the base, which
    // therefore has to end in a slash.
    if (baseUrl.empty() || baseUrl.back() != '/') baseUrl += '/';
    source._baseUrl = std::move(baseUrl);
    return source;
}

// Text containing "://" is taken as a URL and the rest as a folder path. The scheme is not
// examined here; HttpClient limits transfers to http and https.
Source Source::Parse(std::string_view argument)
{
    if (argument.find("://") != std::string_view::npos) return Url(std::string(argument));
    return LocalFolder(std::filesystem::path(argument));
}

std::string Source::Describe() const { return _isUrl ? _baseUrl : _folder.string(); }

namespace {

enum class ManifestState { Unread, Reading, Ready };

// A decoder whose result type is hidden behind a void pointer. ValueType travels with the decoded
// value into the request, so the type behind that pointer is not lost.
struct ErasedDecoder {
    std::type_index ValueType{typeid(void)};
    std::function<std::shared_ptr<void>(std::span<const uint8_t>, std::string&)> Decode;
};

// Enough to decode a stage's tracks side by side; more would only compete with the frame loop.
int DecodeThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 3u)); }

// What a finished fetch hands back to the main thread.
struct FetchResult {
    bool Ok = false;
    std::string Error;
    std::vector<uint8_t> Bytes;
    // Set when a decoder ran (on the worker, so a long track does not stall a frame).
    std::shared_ptr<void> Decoded;
    std::type_index DecodedType{typeid(void)};
};

bool Matches(const FileDigest& digest, const ManifestEntry& entry)
{
    return digest.Size == entry.Size && digest.Sha256 == entry.Sha256;
}

// Reads a cached or local file and checks it against the manifest entry.
FetchResult ReadVerified(const std::filesystem::path& file, const ManifestEntry& entry)
{
    FetchResult result;
    // Limiting the read to the entry's size makes a longer file fail during reading; a shorter one
    // gets as far as Matches and fails there.
    const auto digest = DigestFile(file, result.Error, &result.Bytes, std::min(entry.Size, MAX_ASSET_BYTES));
    if (!digest) return result;
    if (!Matches(*digest, entry)) {
        result.Error = fmt::format("{} does not match its manifest entry (size {} of {}, or its hash differs)",
                                   file.string(), digest->Size, entry.Size);
        result.Bytes.clear();
        return result;
    }
    result.Ok = true;
    return result;
}

// Stores a verified download under its hash; a cache that cannot be written only costs a refetch.
void WriteCache(const std::filesystem::path& dir, const ManifestEntry& entry, std::span<const uint8_t> bytes)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The hash as file name lets assets with equal content share one file, and a changed asset
    // gets a new name instead of meeting a stale copy. Renaming from the ".part" file means an
    // interrupted write does not appear under the final name.
    const auto file = dir / entry.Sha256;
    const auto temporary = dir / (entry.Sha256 + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A full disk may only show when the last buffer is written out on close.
        out.close();
        if (!out) {
            Log::Error("Cannot write the asset cache file {}", temporary.string());
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) Log::Error("Cannot store {} in the asset cache: {}", entry.Key, error.message());
}

} // namespace

// The loader's state, held by shared pointer so that posted steps can keep a weak one and notice
// that the loader is gone. The members have no lock: main-thread code changes them, and jobs
// receive copies. The two workers do their own locking.
struct RemoteAssetsImpl : std::enable_shared_from_this<RemoteAssetsImpl> {
    Source Source_ = Source::LocalFolder(Paths::ContentDir());
    std::optional<std::filesystem::path> CacheDirOverride;
    std::optional<Manifest> Manifest_;
    ManifestState State = ManifestState::Unread;
    uint64_t Generation = 0; // bumped by Configure, so a stale manifest read is ignored
    std::vector<std::function<void(bool)>> ReadyCallbacks;
    std::vector<AssetRequestPtr> Waiting; // requests made before the manifest was ready
    uint64_t Shutdowns = 0; // bumped by Shutdown, so a request asked for before it fails too
    std::map<std::string, ErasedDecoder, std::less<>> Decoders;
    AssetWorker Worker;
    // hardware_concurrency may return 0 when the count is unknown; the clamp in DecodeThreads
    // turns that into 1 thread, and 16 into 3.
    AssetWorker Decoding{DecodeThreads()};
    std::unique_ptr<Engine::FrameSystem> LockStep;

    std::filesystem::path CacheDir() const { return CacheDirOverride ? *CacheDirOverride : Paths::CacheDir() / "assets"; }

    void ReadManifest()
    {
        // Requests that arrive during a read share it, and a manifest that is already loaded is
        // not read again.
        if (State != ManifestState::Unread) return;
        State = ManifestState::Reading;
        // Configure can replace Source_ while the job runs, so the job gets a copy, along with the
        // generation that its result is compared with once it is back on the main thread.
        const uint64_t generation = Generation;
        const Source source = Source_;
        std::weak_ptr<RemoteAssetsImpl> weak = weak_from_this();
        // Called on the worker, finish just wraps the outcome in a step; ManifestDone runs when
        // the main thread executes that step.
        auto finish = [weak, generation](std::optional<Manifest> manifest, std::string error) -> AssetWorker::MainThreadStep {
            return [weak, generation, manifest = std::move(manifest), error = std::move(error)]() mutable {
                if (auto self = weak.lock(); self && self->Generation == generation)
                    self->ManifestDone(std::move(manifest), error);
            };
        };
        AssetWorker::Job job;
        job.Run = [source, finish](HttpClient& http) {
            std::string error;
            std::vector<uint8_t> bytes;
            std::string origin;
            if (source.IsUrl()) {
                origin = source.BaseUrl() + std::string(MANIFEST_FILE_NAME);
                const bool ok = http.Get(
                    origin, MAX_MANIFEST_BYTES,
                    [&bytes](std::span<const uint8_t> piece) {
                        bytes.insert(bytes.end(), piece.begin(), piece.end());
                        return true;
                    },
                    error);
                if (!ok) return finish(std::nullopt, error);
            } else {
                const auto file = source.Folder() / MANIFEST_FILE_NAME;
                origin = file.string();
                // DigestFile serves here for its size limit and its copy of the bytes; the digest
                // is not needed.
                if (!DigestFile(file, error, &bytes, MAX_MANIFEST_BYTES)) return finish(std::nullopt, error);
            }
            auto manifest = Manifest::Parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, origin);
            if (!manifest) return finish(std::nullopt, fmt::format("{} is not a content manifest", origin));
            return finish(std::move(manifest), {});
        };
        job.Dropped = [finish] { return finish(std::nullopt, "the loader was shut down"); };
        Worker.Enqueue(std::move(job));
    }

    void ManifestDone(std::optional<Manifest> manifest, const std::string& error)
    {
        const bool ok = manifest.has_value();
        if (ok) {
            Manifest_ = std::move(manifest);
            State = ManifestState::Ready;
        } else {
            Log::Error("Cannot read the content manifest from {}: {}", Source_.Describe(), error);
            State = ManifestState::Unread; // the next request tries again
        }
        // Both lists are taken out before a callback runs, because a callback may call Initialize,
        // which after a failed read appends to ReadyCallbacks and starts another read. Clearing
        // the members makes sure they are empty after the move.
        auto callbacks = std::move(ReadyCallbacks);
        ReadyCallbacks.clear();
        auto waiting = std::move(Waiting);
        Waiting.clear();
        for (auto& callback : callbacks)
            if (callback) callback(ok);
        for (const AssetRequestPtr& request : waiting) {
            if (ok) Start(request);
            else Fail(request, fmt::format("the content manifest could not be read: {}", error));
        }
    }

    void Submit(const AssetRequestPtr& request)
    {
        if (State == ManifestState::Ready) {
            Start(request);
            return;
        }
        // Parked before the read is started, so the request is in the list that ManifestDone
        // empties. ReadManifest returns at once if a read is already under way.
        Waiting.push_back(request);
        ReadManifest();
    }

    // Must be called with Manifest_ filled, since it is dereferenced without a check. A label
    // turns into one child request per matching entry; a single key goes on to Fetch.
    void Start(const AssetRequestPtr& request)
    {
        AssetRequest& r = RequestAccess::Of(request);
        if (r._isLabel) {
            const auto entries = Manifest_->WithLabel(r._key);
            if (entries.empty()) {
                Fail(request, fmt::format("no asset carries the label \"{}\"", r._key));
                return;
            }
            // The children are all linked before the first one starts, because Finish compares
            // _childrenDone with the size of _children. If they were started as they were added, a
            // label of three could look complete after its first child.
            for (const ManifestEntry* entry : entries) {
                auto child = RequestAccess::Make(entry->Key, false, {});
                RequestAccess::Of(child)._parent = request;
                r._children.push_back(child);
            }
            for (const AssetRequestPtr& child : std::vector(r._children)) Start(child);
            return;
        }
        const ManifestEntry* entry = Manifest_->Find(r._key);
        if (!entry) {
            Fail(request, fmt::format("no asset has the key \"{}\"", r._key));
            return;
        }
        r._type = entry->Type;
        // Set before the fetch begins, so Status can give a percentage from the first bytes on.
        r._totalBytes = entry->Size;
        Fetch(request, *entry);
    }

    // Passes through up to three stages: the transfer worker gets and checks the bytes, the
    // decoding worker runs the decoder for the entry's type, and a posted step calls Succeed or
    // Fail. A failure in an early stage skips the decoder.
    void Fetch(const AssetRequestPtr& request, const ManifestEntry& entry)
    {
        const Source source = Source_;
        const std::filesystem::path cacheDir = CacheDir();
        std::weak_ptr<RemoteAssetsImpl> weak = weak_from_this();
        // The request held here stays alive until its fetch has ended, even if the caller drops
        // it. The job's raw `counters` pointer depends on that.
        auto finish = [weak, request](FetchResult result) -> AssetWorker::MainThreadStep {
            return [weak, request, result = std::move(result)]() mutable {
                auto self = weak.lock();
                if (!self) return;
                if (result.Ok) self->Succeed(request, std::move(result));
                else self->Fail(request, result.Error);
            };
        };
        // Decoders are pure functions of the bytes, so they run off the main thread too, on
        // their own worker so that one long track does not hold up the next transfer.
        std::optional<ErasedDecoder> decoder;
        // Copied on the main thread, so the workers do not read the map while a registration
        // changes it. A type without a decoder delivers its bytes alone.
        if (auto found = Decoders.find(entry.Type); found != Decoders.end()) decoder = found->second;
        AssetWorker* decoding = &Decoding;
        auto decodeThenFinish = [finish, decoder, decoding, key = entry.Key,
                                 type = entry.Type](FetchResult result) -> AssetWorker::MainThreadStep {
            if (!result.Ok || !decoder) return finish(std::move(result));
            // std::function requires a copyable callable, and capturing the result by value would
            // duplicate the bytes with each copy of the job. Run moves the result out of the
            // shared object, so it can run just once.
            auto shared = std::make_shared<FetchResult>(std::move(result));
            AssetWorker::Job job;
            job.Run = [finish, decoder, decoding, key, type, shared](HttpClient&) {
                FetchResult done = std::move(*shared);
                std::string error;
                done.Decoded = decoder->Decode(done.Bytes, error);
                // A decoder is not interrupted by a stop, so one may finish after Stop was called.
                // Its result is replaced by the same error that dropped jobs report.
                if (decoding->Stopping()) {
                    done = FetchResult{};
                    done.Error = "the loader was shut down";
                } else if (!done.Decoded) {
                    done.Ok = false;
                    done.Bytes.clear();
                    done.Error = fmt::format("\"{}\" is not a valid {} asset: {}", key, type,
                                             error.empty() ? "it could not be decoded" : error);
                } else {
                    done.DecodedType = decoder->ValueType;
                }
                return finish(std::move(done));
            };
            job.Dropped = [finish] {
                FetchResult dropped;
                dropped.Error = "the loader was shut down";
                return finish(std::move(dropped));
            };
            decoding->Enqueue(std::move(job));
            // An empty step gives the transfer worker nothing to post; the decoding job queued
            // above posts the final one.
            return {};
        };
        AssetWorker::Job job;
        // The worker only touches the request's atomic counters.
        job.Run = [source, cacheDir, entry, finish = decodeThenFinish, counters = request.get()](HttpClient& http) {
            // Files from a local folder are checked against the manifest like downloads, but they
            // bypass the cache.
            if (!source.IsUrl()) {
                FetchResult result = ReadVerified(source.Folder() / entry.File, entry);
                if (result.Ok) counters->_downloadedBytes = result.Bytes.size();
                return finish(std::move(result));
            }
            std::error_code ignored;
            const auto cached = cacheDir / entry.Sha256;
            if (std::filesystem::is_regular_file(cached, ignored)) {
                // A cached file is hashed again on each use, so damage since it was stored shows
                // up here and leads to a new download.
                FetchResult result = ReadVerified(cached, entry);
                if (result.Ok) {
                    counters->_downloadedBytes = result.Bytes.size();
                    return finish(std::move(result));
                }
                // A damaged cache file is dropped and fetched again.
                std::filesystem::remove(cached, ignored);
            }
            FetchResult result;
            // ReadEntry refuses sizes over MAX_ASSET_BYTES, which bounds this reservation whatever
            // the manifest says.
            result.Bytes.reserve(entry.Size);
            const bool ok = http.Get(
                ContentUrl(source.BaseUrl(), entry.File), std::min(entry.Size, MAX_ASSET_BYTES),
                [&result, counters](std::span<const uint8_t> piece) {
                    result.Bytes.insert(result.Bytes.end(), piece.begin(), piece.end());
                    counters->_downloadedBytes = result.Bytes.size();
                    return true;
                },
                result.Error);
            if (!ok) {
                result.Bytes.clear();
                return finish(std::move(result));
            }
            const std::string hash = Crypto::Sha256Hex(result.Bytes);
            // The transfer limit already stops a body longer than the entry; this catches one that
            // ended early or has the right length but other content.
            if (result.Bytes.size() != entry.Size || hash != entry.Sha256) {
                result.Error = fmt::format("the download of {} does not match its manifest entry ({} bytes of {}, or "
                                           "its hash differs)",
                                           entry.File, result.Bytes.size(), entry.Size);
                result.Bytes.clear();
                return finish(std::move(result));
            }
            // Stored only after the check has passed, and on the worker, so the disk write does
            // not hold up a frame. A failed write leaves the result as it is.
            WriteCache(cacheDir, entry, result.Bytes);
            result.Ok = true;
            return finish(std::move(result));
        };
        // Uses finish directly, as a dropped transfer has nothing to decode.
        job.Dropped = [finish] {
            FetchResult result;
            result.Error = "the loader was shut down";
            return finish(std::move(result));
        };
        Worker.Enqueue(std::move(job));
    }

    void Succeed(const AssetRequestPtr& request, FetchResult result)
    {
        AssetRequest& r = RequestAccess::Of(request);
        // A request completes once; a result that arrives after it has ended is ignored, and its
        // callback does not run again.
        if (r._done) return;
        if (result.Decoded) {
            r._decoded = std::move(result.Decoded);
            r._decodedType = result.DecodedType;
        }
        r._bytes = std::move(result.Bytes);
        r._downloadedBytes = r._bytes.size();
        r._succeeded = true;
        Finish(request);
    }

    void Fail(const AssetRequestPtr& request, const std::string& error)
    {
        AssetRequest& r = RequestAccess::Of(request);
        if (r._done) return;
        Log::Error("Asset {}\"{}\" failed: {}", r._isLabel ? "label " : "", r._key, error);
        r._error = error;
        r._succeeded = false;
        Finish(request);
    }

    // Runs the request's callback, then reports to its label if it has one. The label fails with
    // its first failing child, while the others keep loading without further effect on it. With
    // three children _childrenDone goes 1, 2, 3, and the third success completes the label.
    void Finish(const AssetRequestPtr& request)
    {
        AssetRequest& r = RequestAccess::Of(request);
        r._done = true;
        if (r._onComplete) r._onComplete(r);
        // A label and its children own each other. Taking the pointer out breaks that cycle,
        // without which neither would be freed.
        AssetRequestPtr parent = std::move(r._parent);
        r._parent.reset();
        if (!parent) return;
        AssetRequest& p = RequestAccess::Of(parent);
        if (p._done) return;
        if (!r._succeeded) {
            p._error = fmt::format("\"{}\": {}", r._key, r._error);
            p._succeeded = false;
            p._done = true;
            Log::Error("Asset label \"{}\" failed: {}", p._key, p._error);
            if (p._onComplete) p._onComplete(p);
            return;
        }
        if (++p._childrenDone == p._children.size()) {
            p._succeeded = true;
            p._done = true;
            if (p._onComplete) p._onComplete(p);
        }
    }

};

RemoteAssets::RemoteAssets() : _impl(std::make_shared<Impl>())
{
    // The runtime is made first so it outlives a static loader that registered a frame system.
    Runtime::Get();
}

RemoteAssets::~RemoteAssets()
{
    // The runtime was given a raw pointer to the system, so it has to be removed before the
    // loader's state is destroyed.
    if (_impl->LockStep) Runtime::Get().RemoveSystem(_impl->LockStep.get());
    // The transfer worker goes first because its jobs queue work on the decoding worker, and an
    // Enqueue after that one had stopped would start its threads again.
    _impl->Worker.Stop(false);
    _impl->Decoding.Stop(false);
}

// Fetches already started keep the source they copied; requests that start later use the new one.
// Bumping the generation voids a manifest read in flight, so the state can return to Unread and a
// new read may begin without waiting for the old.
void RemoteAssets::Configure(Source source)
{
    _impl->Source_ = std::move(source);
    _impl->Manifest_.reset();
    _impl->State = ManifestState::Unread;
    ++_impl->Generation;
    // Requests waiting on the old source's manifest wait for the new one instead.
    if (!_impl->Waiting.empty() || !_impl->ReadyCallbacks.empty()) _impl->ReadManifest();
}

void RemoteAssets::SetCacheDir(std::filesystem::path dir) { _impl->CacheDirOverride = std::move(dir); }

void RemoteAssets::Initialize(std::function<void(bool ok)> onReady)
{
    if (_impl->State == ManifestState::Ready) {
        // Posted even though the manifest is ready, so onReady does not run inside this call. The
        // weak pointer drops the callback if the loader is destroyed first.
        if (onReady) MainThread::Post([weak = std::weak_ptr(_impl), onReady = std::move(onReady)] {
                if (weak.lock()) onReady(true);
            });
        return;
    }
    // An empty callback may be queued too; it is tested before it is called, so Initialize can
    // serve just to start the read.
    _impl->ReadyCallbacks.push_back(std::move(onReady));
    _impl->ReadManifest();
}

bool RemoteAssets::IsReady() const { return _impl->State == ManifestState::Ready; }

void RemoteAssets::RegisterErasedDecoder(std::string type, std::type_index valueType,
                                         std::function<std::shared_ptr<void>(std::span<const uint8_t>, std::string&)> decode)
{
    // Registering a type again replaces its decoder, while fetches already started keep the one
    // they copied.
    _impl->Decoders[std::move(type)] = ErasedDecoder{valueType, std::move(decode)};
}

namespace {

// Completions never run inside the call that asked, so callers see one order of events.
AssetRequestPtr SubmitLater(const std::shared_ptr<RemoteAssets::Impl>& impl, AssetRequestPtr request)
{
    // The shutdown count is taken when the caller asks. If Shutdown runs before this step does,
    // the counts differ, say 0 against 1, and the request fails instead of starting a new load.
    MainThread::Post([weak = std::weak_ptr(impl), request, shutdowns = impl->Shutdowns] {
        auto self = weak.lock();
        if (!self) return;
        if (self->Shutdowns != shutdowns) self->Fail(request, "the loader was shut down");
        else self->Submit(request);
    });
    return request;
}

} // namespace

AssetRequestPtr RemoteAssets::LoadAsset(std::string_view key, CompletionCallback onComplete)
{
    return SubmitLater(_impl, RequestAccess::Make(std::string(key), false, std::move(onComplete)));
}

AssetRequestPtr RemoteAssets::LoadAssetsByLabel(std::string_view label, CompletionCallback onComplete)
{
    return SubmitLater(_impl, RequestAccess::Make(std::string(label), true, std::move(onComplete)));
}

namespace {

// Holds up the start of a frame until both workers are idle or the budget is spent, so loads that
// fit the budget do not depend on thread timing. The loader's state owns this object, hence the
// weak pointer: a shared one would keep both alive for good.
class LockStepSystem final : public FrameSystem {
public:
    LockStepSystem(std::weak_ptr<RemoteAssetsImpl> impl, std::chrono::milliseconds budget)
        : _impl(std::move(impl)), _budget(budget)
    {
    }
    void SetBudget(std::chrono::milliseconds budget) { _budget = budget; }
    // Before the frame drains completions, so what the worker finished lands in this frame.
    void OnFrameStart() override
    {
        // A budget of zero or less turns the waiting off while the system stays registered.
        if (_budget.count() <= 0) return;
        auto impl = _impl.lock();
        if (!impl) return;
        // The transfer worker hands its bytes to the decoders before it counts as idle.
        const auto deadline = std::chrono::steady_clock::now() + _budget;
        impl->Worker.WaitIdle(_budget);
        // Both waits share one deadline: of a 50 ms budget, 30 ms spent on transfers leave 20 ms
        // for decoding. With nothing left, max gives zero, which tests for idleness without
        // waiting.
        impl->Decoding.WaitIdle(std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
    }

private:
    std::weak_ptr<RemoteAssetsImpl> _impl;
    std::chrono::milliseconds _budget;
};

} // namespace

void RemoteAssets::SetLockStep(std::chrono::milliseconds budget)
{
    // The system is created and registered on the first call; later calls change its budget alone.
    if (!_impl->LockStep) {
        _impl->LockStep = std::make_unique<LockStepSystem>(_impl, budget);
        Runtime::Get().AddSystem(_impl->LockStep.get());
    }
    static_cast<LockStepSystem&>(*_impl->LockStep).SetBudget(budget);
}

void RemoteAssets::Shutdown()
{
    // The aborted and dropped fetches post their failures; the rest is failed here, on the
    // same later drain, so no callback runs inside this call.
    _impl->Worker.Stop(true);
    _impl->Decoding.Stop(true);
    ++_impl->Shutdowns;
    if (_impl->State == ManifestState::Reading) {
        // Back to Unread, so a request made after the shutdown can read the manifest again. A
        // manifest that was already loaded is kept.
        _impl->State = ManifestState::Unread;
        ++_impl->Generation; // the aborted manifest read's result is ignored
    }
    auto callbacks = std::move(_impl->ReadyCallbacks);
    _impl->ReadyCallbacks.clear();
    auto waiting = std::move(_impl->Waiting);
    _impl->Waiting.clear();
    if (callbacks.empty() && waiting.empty()) return;
    // The lists move into the step, so requests made after this call gather in empty ones and are
    // not failed with the old.
    MainThread::Post([weak = std::weak_ptr(_impl), callbacks = std::move(callbacks), waiting = std::move(waiting)] {
        auto self = weak.lock();
        if (!self) return;
        for (const auto& callback : callbacks)
            if (callback) callback(false);
        for (const AssetRequestPtr& request : waiting) self->Fail(request, "the loader was shut down");
    });
}

RemoteAssets& Loader()
{
    // Made on the first call; its worker threads start later still, when the first job is queued.
    static RemoteAssets loader;
    return loader;
}

} // namespace Engine::Assets
