/*
 * Fills a set of named clip slots through the asset loader and plays them on demand. LoadClips
 * starts the requests; each callback for a named effect stores its clip through AssignClip, which
 * uses ClipField to turn the field name into a member, while the footsteps are gathered and stored
 * together. The Play methods hand their slot to PlayOnce, which ignores a null clip, so they can
 * be called before loading has finished. Everything sounds on the one source made by SoundSource,
 * so a pause holds all effects at once.
 */
#include "audio/SoundManager.h"

#include "platform/assets/RemoteAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace ZP::Audio {

namespace {

// The sound manager's clip fields and the content keys of their sounds.
constexpr std::pair<const char*, const char*> SOUND_CLIPS[] = {
    {"_intro", "sfx_intro"},         {"_pickup", "sfx_pickup"},   {"_jump", "sfx_jump"},
    {"_trampoline", "sfx_trampoline"}, {"_landing", "sfx_landing"}, {"_dead", "sfx_dead"},
    {"_fall", "sfx_fall"},           {"_mistake", "sfx_mistake"}, {"_bellRing", "sfx_bell"},
    {"_checkPoint", "sfx_checkpoint"}, {"_perfect", "sfx_perfect"}, {"_water", "sfx_water"},
};
// Kept apart from SOUND_CLIPS because these fill one list instead of named fields; LoadClips takes
// its slot and request counts from the array's size.
constexpr const char* STEP_SOUNDS[] = {"sfx_step_0", "sfx_step_1", "sfx_step_2", "sfx_step_3"};

} // namespace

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

// Goes through SoundSource, so a pause creates the source if no effect has played yet.
void SoundManager::PauseSounds() { SoundSource().Pause(); }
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
    // An empty list has no valid index to draw. LoadClips leaves the list untouched until its last
    // step request has finished.
    if (_steps.empty()) return;
    PlayOnce(_steps[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(_steps.size())))]);
}

void SoundManager::PlayOnce(const ClipPtr& clip)
{
    if (clip) SoundSource().PlayOneShot(clip);
}

SoundManager::ClipPtr* SoundManager::ClipField(std::string_view field)
{
    struct Entry {
        std::string_view Name;
        ClipPtr SoundManager::*Field;
    };
    // Pairs each name with a pointer to member, so one lookup serves all instances. The names must
    // match those in SOUND_CLIPS: a mismatch compiles, and shows only as AssignClip's log line
    // when the clip arrives.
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


void SoundManager::LoadClips()
{
    // The callbacks may run after this component is gone, so they capture a Ref and test it
    // instead of using a bare this.
    Engine::Ref<SoundManager> target(this);
    for (auto [field, key] : SOUND_CLIPS)
        Engine::Assets::Loader().LoadAsset(key, [target, field](const Engine::Assets::AssetRequest& request) {
            if (!target) return;
            if (request.Succeeded()) target->AssignClip(field, request.As<Engine::Audio::AudioClip>());
            else Engine::Log::Error("SoundManager: \"{}\" failed: {}", request.Key(), request.Error());
        });
    auto steps = std::make_shared<std::vector<ClipPtr>>(std::size(STEP_SOUNDS));
    // Holds the full count before the first request goes out, so a callback that runs early cannot
    // bring it to zero while others are still to be started.
    auto pending = std::make_shared<size_t>(std::size(STEP_SOUNDS));
    for (size_t i = 0; i < std::size(STEP_SOUNDS); ++i)
        Engine::Assets::Loader().LoadAsset(STEP_SOUNDS[i], [target, steps, pending, i](const Engine::Assets::AssetRequest& request) {
            // Each callback writes only its own slot, so the order of arrival does not matter. A
            // failure leaves the slot null.
            if (request.Succeeded()) (*steps)[i] = request.As<Engine::Audio::AudioClip>();
            // The decrement comes first so that failed requests count too; only the last callback
            // goes on to build the list.
            if (--*pending > 0 || !target) return;
            // Null slots are left out so that PlayStepSound never draws a silent step: if only the
            // second of the four fails, the list holds three clips.
            std::vector<ClipPtr> loaded;
            for (auto& clip : *steps)
                if (clip) loaded.push_back(clip);
            target->AssignSteps(std::move(loaded));
        });
}

} // namespace ZP::Audio

ZP_DEFINE_COMPONENT(ZP::Audio::SoundManager, "SoundManager")
