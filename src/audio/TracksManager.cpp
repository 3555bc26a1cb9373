#include "audio/TracksManager.h"

#include "audio/GameplayMusic.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <fmt/format.h>

namespace ZP::Audio {

namespace {

std::shared_ptr<Engine::Audio::AudioClip> ClipOf(const Engine::Assets::AssetRequest& handle, const std::string& trackId)
{
    if (!handle.Succeeded()) {
        Engine::Log::Info("Track \"{}\" could not be fetched ({}); it plays silent", trackId, handle.Error());
        return nullptr;
    }
    auto clip = handle.As<Engine::Audio::AudioClip>();
    if (!clip) Engine::Log::Info("Track \"{}\" is not a decodable audio clip; it plays silent", trackId);
    return clip;
}

} // namespace

TracksManager& TracksManager::Instance()
{
    static TracksManager instance;
    return instance;
}

std::string TracksManager::TrackId(int32_t number) { return fmt::format("s_{}_run", number); }

void TracksManager::StartUp(GameplayMusic& audio)
{
    _totalTracks = POOL_SIZE;
    _tracks.clear();
    _cacheOrder.clear();
    _audio = &audio;
}

bool TracksManager::IsBusy() const { return _busy && _requester && _requester == _audio; }

void TracksManager::RequestTrack()
{
    if (IsBusy() || _totalTracks <= 0) return;
    _busy = true;
    _requester = _audio;
    const uint64_t serial = ++_requestSerial;

    std::string id = TrackId(Engine::Random::Range(0, _totalTracks));
    // With a pool of one there is nothing else to choose.
    if (_currentTrack && _totalTracks > 1)
        while (id == _currentTrack->TrackId) id = TrackId(Engine::Random::Range(0, _totalTracks));

    if (auto* audio = _audio.Get()) audio->SetCurrentTrackID(id);
    if (auto cached = _tracks.find(id); cached != _tracks.end()) {
        Remember(id, cached->second);
        SetTrack(id, cached->second);
        return;
    }
    // This object lives for the whole run, so the completion may safely come back to it; one
    // that a newer request (from the next scene) has replaced is dropped.
    Engine::Assets::Loader().LoadAsset(id, [this, id, serial](const Engine::Assets::AssetRequest& handle) {
        if (serial == _requestSerial && _busy) RequestTrackComplete(handle, id);
    });
}

void TracksManager::SetTrack(const std::string& id, std::shared_ptr<Engine::Audio::AudioClip> clip)
{
    _currentTrack = Track{id, clip};
    _busy = false;
    _requester.Reset();
    if (auto* audio = _audio.Get()) audio->TrackReady(std::move(clip));
}

void TracksManager::RequestTrackComplete(const Engine::Assets::AssetRequest& handle, const std::string& trackId)
{
    auto clip = ClipOf(handle, trackId);
    if (!_requester || _requester != _audio) {
        // The scene that asked is gone: free the pool and touch no player.
        _busy = false;
        _requester.Reset();
        return;
    }
    // A failed fetch is not cached, so a later request may try it again.
    if (clip) Remember(trackId, clip);
    SetTrack(trackId, std::move(clip));
}

void TracksManager::Remember(const std::string& id, std::shared_ptr<Engine::Audio::AudioClip> clip)
{
    std::erase(_cacheOrder, id);
    _cacheOrder.push_front(id);
    _tracks[id] = std::move(clip);
    while (_cacheOrder.size() > CACHED_TRACKS) {
        _tracks.erase(_cacheOrder.back());
        _cacheOrder.pop_back();
    }
}

void TracksManager::ResetForTesting()
{
    TracksManager& manager = Instance();
    manager._busy = false;
    manager._totalTracks = 0;
    manager._tracks.clear();
    manager._cacheOrder.clear();
    manager._currentTrack.reset();
    manager._audio.Reset();
    manager._requester.Reset();
    ++manager._requestSerial;
}

} // namespace ZP::Audio
