#pragma once
// Fires the beats of a beat map as the music reaches them: follows one audio source's
// playback time and, for every beat passed, pulses the scene's effects manager and sends
// "BeatSignal" to each interactive object. Lives on the stage and endless controllers' objects;
// the music manager and the endless controller point it at their music.
#include "audio/Beat.h"
#include "audio/IBeater.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"

namespace ZP::Audio {

class BeatTracker : public Engine::Behaviour {
    ZP_COMPONENT(BeatTracker, Engine::Behaviour)
public:
    static constexpr const char* BEAT_SIGNAL = "BeatSignal";

    BeatTracker& SetRunBeats(SharedBeats beats);
    void SetRhythmBeats(SharedBeats beats);
    // Follows `source` (null stops following), tracking the run beats when `isRunPhase`, else
    // the rhythm beats.
    void SetAudioSource(Engine::Audio::AudioSource* source, bool isRunPhase);

    void Awake() override;
    void Update() override;

private:
    void FireBeat();

    float _currentTime = 0.0f;
    SharedBeats _beats;
    SharedBeats _runBeats;
    SharedBeats _rhythmBeats;
    Engine::Ref<Engine::Audio::AudioSource> _as;
    Engine::Ref<IBeater> _controller;
    // Maps from the reader are sorted, so the walk can stop at the first beat still ahead.
    bool _beatsSorted = false;
};

} // namespace ZP::Audio
