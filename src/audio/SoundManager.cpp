/*
 * Keeps one optional clip per effect and a list of footsteps, and plays them through a single
 * audio source made on first use. The Play methods lead to PlayOnce, which holds the null check
 * for all of them. Clips arrive by name through AssignClip, which finds the member to fill with
 * ClipField.
 */
#include "audio/SoundManager.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace ZP::Audio {

Engine::Audio::AudioSource& SoundManager::SoundSource()
{
    if (auto* source = _soundSource.Get()) return *source;
    auto* source = GetGameObject().AddComponent<Engine::Audio::AudioSource>();
    source->PlayOnAwake = false;
    source->Loop = false;
    source->Group = Engine::Audio::MixerGroup::Effects;
    _soundSource = source;
    return *source;
}

void SoundManager::PauseSounds() { SoundSource().Pause(); }
// Resumes what PauseSounds held; it does not start a clip.
void SoundManager::PlaySounds() { SoundSource().UnPause(); }

void SoundManager::PlayIntro() { PlayOnce(_intro); }
void SoundManager::PlayJump() { PlayOnce(_jump); }
void SoundManager::PlayTrampoline() { PlayOnce(_trampoline); }
void SoundManager::PlayLanding() { PlayOnce(_landing); }
void SoundManager::PlayPickUp() { PlayOnce(_pickup); }
void SoundManager::PlayDead() { PlayOnce(_dead); }
void SoundManager::PlayDeadFall() { PlayOnce(_fall); }
void SoundManager::PlayMistake() { PlayOnce(_mistake); }
void SoundManager::PlayBell() { PlayOnce(_bellRing); }
void SoundManager::PlayCheckPoint() { PlayOnce(_checkPoint); }
void SoundManager::PlayPerfect() { PlayOnce(_perfect); }
void SoundManager::PlayWater() { PlayOnce(_water); }

void SoundManager::PlayStepSound()
{
    // An empty list has no valid index. The pick below relies on Range leaving out its upper
    // bound: four steps must give 0 to 3.
    if (_steps.empty()) return;
    PlayOnce(_steps[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(_steps.size())))]);
}

void SoundManager::PlayOnce(const ClipPtr& clip)
{
    // The check comes first, so an unassigned effect does not create the source either.
    if (clip) SoundSource().PlayOneShot(clip);
}

// Maps a name to its member through a table of member pointers, by exact match. A new clip member
// needs a row here before AssignClip can fill it. _steps is a list and has no row, so it goes
// through AssignSteps.
SoundManager::ClipPtr* SoundManager::ClipField(std::string_view field)
{
    struct Entry {
        std::string_view Name;
        ClipPtr SoundManager::*Field;
    };
    static constexpr Entry FIELDS[] = {
        {"_intro", &SoundManager::_intro},           {"_pickup", &SoundManager::_pickup},
        {"_jump", &SoundManager::_jump},             {"_trampoline", &SoundManager::_trampoline},
        {"_landing", &SoundManager::_landing},       {"_dead", &SoundManager::_dead},
        {"_fall", &SoundManager::_fall},             {"_mistake", &SoundManager::_mistake},
        {"_bellRing", &SoundManager::_bellRing},     {"_checkPoint", &SoundManager::_checkPoint},
        {"_perfect", &SoundManager::_perfect},       {"_water", &SoundManager::_water},
    };
    for (const Entry& entry : FIELDS)
        if (entry.Name == field) return &(this->*entry.Field);
    return nullptr;
}

// A null clip is accepted and silences that effect again.
bool SoundManager::AssignClip(std::string_view field, ClipPtr clip)
{
    ClipPtr* target = ClipField(field);
    if (!target) {
        Engine::Log::Info("SoundManager has no clip named {}", field);
        return false;
    }
    *target = std::move(clip);
    return true;
}

void SoundManager::AssignSteps(std::vector<ClipPtr> steps) { _steps = std::move(steps); }

} // namespace ZP::Audio

ZP_DEFINE_COMPONENT(ZP::Audio::SoundManager, "SoundManager")
