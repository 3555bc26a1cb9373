#pragma once
// The pool of background tracks for serenata and endless: numbered tracks fetched from the
// remote-asset loader, handed out at random without repeating the last one, also across
// scenes. One process-wide object (Instance()); each scene's GameplayMusic starts it and asks
// it for tracks.
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Object.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace ZP::Audio {

class GameplayMusic;

struct Track {
    std::string TrackId;
    std::shared_ptr<Engine::Audio::AudioClip> TrackClip; // null when it could not be had
};

class TracksManager {
public:
    static constexpr int32_t POOL_SIZE = 11;
    // Decoded tracks kept, most recent first: only the one playing, which its music source holds
    // anyway. A decoded track is tens of megabytes and a long run goes through the whole pool,
    // so a track that comes back is decoded again.
    static constexpr size_t CACHED_TRACKS = 1;

    static TracksManager& Instance();
    // "s_{0}_run" for pool number {0}.
    static std::string TrackId(int32_t number);

    // A new scene's player: the pool size, an empty clip cache and `audio` to hand tracks to.
    // The current track is kept, so the next one differs from the last of the previous scene.
    void StartUp(GameplayMusic& audio);
    // Picks a track other than the current one and hands it to the player, at once when its
    // clip is cached, else once fetched. Ignored while the player's previous request is in flight.
    void RequestTrack();
    void SetTrack(const std::string& id, std::shared_ptr<Engine::Audio::AudioClip> clip);
    // A fetch finished: a clip that could not be fetched or decoded is logged and handed out as
    // none, so the game goes on silent.
    void RequestTrackComplete(const Engine::Assets::AssetRequest& handle, const std::string& trackId);

    // True while a request of the current player is in flight. A request whose player has gone
    // with its scene keeps nothing busy.
    bool IsBusy() const;
    size_t CachedTracks() const { return _tracks.size(); }
    const std::optional<Track>& CurrentTrack() const { return _currentTrack; }

    // Forgets everything, the current track too (tests only).
    static void ResetForTesting();

private:
    TracksManager() = default;
    void Remember(const std::string& id, std::shared_ptr<Engine::Audio::AudioClip> clip);

    bool _busy = false;
    int32_t _totalTracks = 0;
    std::unordered_map<std::string, std::shared_ptr<Engine::Audio::AudioClip>> _tracks;
    std::deque<std::string> _cacheOrder;
    std::optional<Track> _currentTrack;
    // Weak: the player lives with its scene, this object for the whole run.
    Engine::Ref<GameplayMusic> _audio;

    // The player whose request is in flight, and which request that is: a completion that
    // belongs to no live request is dropped.
    Engine::Ref<GameplayMusic> _requester;
    uint64_t _requestSerial = 0;
};

} // namespace ZP::Audio
