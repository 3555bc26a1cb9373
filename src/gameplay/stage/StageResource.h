#pragma once
// The root component of a level resource ("Stages/<id>"): the stage's ambience (a named asset,
// {"resource": "Ambience/Dawn"}), its run music
// and run beat map, its rhythm backing track, the key prefix of its per-mariachi melodies and
// its rhythm beat map (audio and maps are remote-asset keys). On its first frame it applies the
// ambience, starts the backdrop hook, fetches music and maps, hands the beats to the beat
// tracker and the notes to the rhythm phase, gives the music manager its clips, tells the stage
// controller the level is ready and removes itself. A failed download is logged and the
// loading completes with whatever did arrive.
#include "core/StageAmbience.h"

#include "platform/scene/Component.h"

#include <memory>
#include <string>

namespace Engine::Audio {
class AudioClip;
}

namespace ZP::Stage {

class StageController;

class StageResource : public Engine::Behaviour {
    ZP_COMPONENT(StageResource, Engine::Behaviour)
public:
    // The melody played by a mariachi is this prefix followed by their name.
    static constexpr const char* DEFAULT_RHYTHM_TRACK_PREFIX = "_";

    // The named ambience; once started, a plain default look when the level names none.
    const StageAmbience* Ambience() const { return _ambience.Get(); }
    const std::string& RunTrack() const { return _runTrack; }
    const std::string& RunNotes() const { return _runNotes; }
    const std::string& RhythmBgTrack() const { return _rhythmBgTrack; }
    const std::string& RhythmTrackPrefix() const { return _rhythmTrackPrefix; }
    const std::string& RhythmNotes() const { return _rhythmNotes; }
    float RhythmNotesDuration() const { return _rhythmNotesDuration; }
    // The key of the active mariachi's melody.
    std::string MelodyKey() const;

    void Reflect(Engine::Reflector& r) override;
    void Start() override;

private:
    using ClipPtr = std::shared_ptr<Engine::Audio::AudioClip>;

    void StartAmbience(StageController& stage);
    void RequestContent();
    void RequestClip(const std::string& key, ClipPtr& into);
    void RequestText(const std::string& key, std::string& into);
    void RequestDone();
    void ApplyBeatMaps(StageController& stage);
    void ApplyMusic(StageController& stage);

    Engine::Ref<StageAmbience> _ambience;
    std::string _runTrack;
    std::string _runNotes;
    std::string _rhythmBgTrack;
    std::string _rhythmTrackPrefix = DEFAULT_RHYTHM_TRACK_PREFIX;
    std::string _rhythmNotes;
    float _rhythmNotesDuration = 1.7f;

    Engine::Ref<StageController> _stage;
    int _pendingRequests = 0;
    ClipPtr _runClip;
    ClipPtr _rhythmBgClip;
    ClipPtr _melodyClip;
    std::string _runNotesText;
    std::string _rhythmNotesText;
};

} // namespace ZP::Stage
