#pragma once
// The beat maps of the endless tracks: fetched by track id from the remote-asset loader,
// parsed once and kept for the rest of the run. One process-wide object (Instance()); the
// endless controller asks for the map of every track it plays.
#include "audio/Beat.h"
#include "platform/assets/RemoteAssets.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ZP::Audio {

class BeatLoader {
public:
    using Callback = std::function<void()>;

    // A track's map is the text asset keyed by the track id followed by this.
    static constexpr std::string_view BEATS_SUFFIX = "_beats";

    static BeatLoader& Instance();

    // The result of the last request; an empty array until one completes or when it failed.
    SharedBeats CurrentBeats = std::make_shared<BeatArray>();

    // Stores `cb` as the pending callback (a later request replaces it) and makes the map of
    // `beatId` current: at once when cached, else once fetched and parsed. The callback always
    // runs, with whatever could be read, and may run after the caller's scene is gone: capture
    // a Ref, not `this`.
    void RequestBeats(const std::string& beatId, Callback cb);
    // Makes `beat` current and runs the stored callback.
    void LoadBeat(SharedBeats beat);

    // Empties the cache and drops requests in flight (tests only: the game keeps it for the run).
    static void ResetForTesting();

private:
    BeatLoader() = default;
    void RequestBeatsComplete(const Engine::Assets::AssetRequest& request, const std::string& key);
    void CallBack();

    std::unordered_map<std::string, SharedBeats> _beatsDic;
    Callback _cb;
    uint64_t _generation = 0; // bumped by ResetForTesting, so an older fetch is ignored
};

} // namespace ZP::Audio
