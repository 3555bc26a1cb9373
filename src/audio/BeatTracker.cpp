#include "audio/BeatTracker.h"

#include <algorithm>

namespace ZP::Audio {

BeatTracker& BeatTracker::SetRunBeats(SharedBeats beats)
{
    _runBeats = std::move(beats);
    return *this;
}

void BeatTracker::SetRhythmBeats(SharedBeats beats) { _rhythmBeats = std::move(beats); }

void BeatTracker::SetAudioSource(Engine::Audio::AudioSource* source, bool isRunPhase)
{
    _as = source;
    _beats = isRunPhase ? _runBeats : _rhythmBeats;
    _beatsSorted = _beats && std::is_sorted(_beats->begin(), _beats->end(),
                                            [](const Beat& a, const Beat& b) { return a.Time < b.Time; });
}

void BeatTracker::Awake() { _controller = GetComponent<IBeater>(); }

void BeatTracker::Update()
{
    Engine::Audio::AudioSource* source = _as.Get();
    if (!source || !source->IsPlaying() || !_beats) return;
    const float time = source->GetTime();
    // The music looped or was restarted: every beat may fire again.
    if (time < _currentTime)
        for (Beat& beat : *_beats) beat.Reset();
    _currentTime = time;
    // Held here: a receiver may point the tracker at another array in the middle of the walk.
    const SharedBeats beats = _beats;
    const bool sorted = _beatsSorted;
    for (Beat& beat : *beats) {
        if (beat.Time > time) {
            if (sorted) break;
            continue;
        }
        if (!beat.Pending) continue;
        beat.Mark();
        FireBeat();
    }
}

void BeatTracker::FireBeat()
{
    if (!_controller) _controller = GetComponent<IBeater>();
    IBeater* controller = _controller.Get();
    if (!controller) return;
    if (IBeatEffects* fx = controller->GetFxManager()) fx->BeatSignal();
    const auto& objects = controller->GetInteractiveObjects();
    // Re-reads the size: a receiver may change the list.
    for (size_t i = 0; i < objects.size(); ++i) {
        Engine::GameObject* object = objects[i].Get();
        if (object && !object->IsDestroying()) object->SendMessage(BEAT_SIGNAL);
    }
}

} // namespace ZP::Audio

ZP_DEFINE_COMPONENT(ZP::Audio::BeatTracker, "BeatTracker")
