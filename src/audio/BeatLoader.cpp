#include "audio/BeatLoader.h"

#include "audio/StageUtilities.h"
#include "platform/core/Log.h"

namespace ZP::Audio {

BeatLoader& BeatLoader::Instance()
{
    static BeatLoader instance;
    return instance;
}

void BeatLoader::RequestBeats(const std::string& beatId, Callback cb)
{
    _cb = std::move(cb);
    std::string key = beatId + std::string(BEATS_SUFFIX);
    if (auto cached = _beatsDic.find(key); cached != _beatsDic.end()) {
        CurrentBeats = cached->second;
        CallBack();
        return;
    }
    // The loader outlives every request and this object lives for the whole run.
    Engine::Assets::Loader().LoadAsset(key, [this, key, generation = _generation](const Engine::Assets::AssetRequest& done) {
        if (generation == _generation) RequestBeatsComplete(done, key);
    });
}

void BeatLoader::RequestBeatsComplete(const Engine::Assets::AssetRequest& request, const std::string& key)
{
    if (!request.Succeeded()) {
        // Not cached, so a later request for the track tries the fetch again.
        Engine::Log::Info("Beat map \"{}\" could not be fetched ({}); the track plays without beats", key,
                          request.Error());
        CurrentBeats = std::make_shared<BeatArray>();
        CallBack();
        return;
    }
    const BeatMapDocument xml = StageUtilities::LoadSoundBeats(key, request.Text());
    SharedBeats beats = StageUtilities::BuildBeats(xml);
    _beatsDic[key] = beats;
    CurrentBeats = std::move(beats);
    CallBack();
}

void BeatLoader::LoadBeat(SharedBeats beat)
{
    CurrentBeats = beat ? std::move(beat) : std::make_shared<BeatArray>();
    CallBack();
}

void BeatLoader::CallBack()
{
    // A copy: the callback may issue the next request, which replaces the stored one.
    Callback cb = _cb;
    if (cb) cb();
}

void BeatLoader::ResetForTesting()
{
    BeatLoader& loader = Instance();
    loader._beatsDic.clear();
    loader._cb = nullptr;
    loader.CurrentBeats = std::make_shared<BeatArray>();
    ++loader._generation;
}

} // namespace ZP::Audio
