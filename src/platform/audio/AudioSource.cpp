/*
 * Turns play, pause and volume calls into voices: one for the current clip and one for each
 * overlapping one-shot. Pausing and being disabled are separate flags, and a voice runs only while
 * neither is set. At the end of a frame the mixer calls SyncVoices, applies the queued starts and
 * pauses, mixes, then calls AdvanceVoices and DropFinishedVoices, so a start or pause made during
 * a frame takes effect at its end.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {
namespace {

// NaN and infinity become 0, so a bad volume is silent rather than loud.
float Clamp01(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

} // namespace

AudioSource::AudioSource() { Detail::Mixer::Get().AddSource(*this); }

AudioSource::~AudioSource()
{
    // Destroying a voice takes it out of the mixer's queue and gives its channel back;
    // RemoveSource then drops the mixer's raw pointer to this source.
    _voice.reset();
    _oneShots.clear();
    Detail::Mixer::Get().RemoveSource(*this);
}

float AudioSource::Gain(float scale) const
{
    // Volume 0.5, scale 0.5 and group 0.8 give 0.2. The master volume is left out because the
    // mixer applies it to the whole output.
    return Clamp01(Clamp01(Volume) * Clamp01(scale) * Detail::Mixer::Get().GroupVolume(Group));
}

Detail::Voice* AudioSource::ClipVoice() const
{
    // A swapped clip counts as stopped at once, before SyncVoices drops its voice.
    if (!_voice || _voice->Clip() != Clip.get() || _voice->Finished()) return nullptr;
    return _voice.get();
}

void AudioSource::ApplyRunning()
{
    if (_voice) _voice->SetRunning(Running());
    for (auto& shot : _oneShots) shot.Voice->SetRunning(Running());
}

void AudioSource::Play()
{
    if (!Clip) return;
    // Play on a sounding clip restarts it at 0; otherwise the cue is used once. A cue past the end
    // of a shorter clip is clamped by Voice to its last frame.
    const uint32_t start = ClipVoice() ? 0 : _cueFrame;
    _cueFrame = 0;
    _paused = false;
    _voice = std::make_unique<Detail::Voice>(Clip, Loop, start, Gain(1.0f), Running());
    // Paused one-shots resume with the clip.
    ApplyRunning();
}

void AudioSource::Pause()
{
    // With nothing to hold, the flag stays clear, so a later one-shot is not born paused.
    if (!_voice && _oneShots.empty()) return;
    _paused = true;
    ApplyRunning();
}

void AudioSource::UnPause()
{
    if (!_paused) return;
    _paused = false;
    ApplyRunning();
}

void AudioSource::Stop()
{
    _voice.reset();
    _oneShots.clear();
    _paused = false;
    _cueFrame = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale)
{
    if (!clip || _held) return;
    const float scale = Clamp01(volumeScale);
    // The scale is kept beside the voice so that SyncVoices can work out the gain again when
    // Volume or the group volume changes.
    _oneShots.push_back({std::make_unique<Detail::Voice>(std::move(clip), false, 0, Gain(scale), Running()), scale});
}

bool AudioSource::IsPlaying() const
{
    if (!Running()) return false;
    if (ClipVoice()) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [](const OneShot& shot) { return !shot.Voice->Finished(); });
}

bool AudioSource::IsPaused() const { return _paused && (_voice || !_oneShots.empty()); }

uint32_t AudioSource::GetTimeSamples() const
{
    if (const Detail::Voice* voice = ClipVoice()) return voice->Frame();
    return Clip ? _cueFrame : 0;
}

float AudioSource::GetTime() const
{
    if (!Clip || Clip->Frequency() <= 0) return 0.0f;
    // Divided as doubles, since a float holds whole frame numbers exactly only up to 16,777,216,
    // about 350 s at 48 kHz.
    return static_cast<float>(static_cast<double>(GetTimeSamples()) / Clip->Frequency());
}

void AudioSource::SetTimeSamples(uint32_t frame)
{
    if (!Clip) return;
    const auto frames = static_cast<uint32_t>(std::min<size_t>(Clip->FrameCount(), UINT32_MAX));
    // The last valid position is one below the count: in a clip of 48000 frames, 50000 becomes
    // 47999.
    frame = frames == 0 ? 0 : std::min(frame, frames - 1);
    if (Detail::Voice* voice = ClipVoice()) voice->Seek(frame);
    else _cueFrame = frame;
}

void AudioSource::SetTime(float seconds)
{
    if (!Clip) return;
    if (!std::isfinite(seconds)) {
        Log::Error("{}: an audio source cannot move to time {}", GetGameObject().Name(), seconds);
        return;
    }
    // At 44100 Hz, 0.5 s is frame 22050. Negative times go to 0, and the upper limit comes before
    // the cast because converting a double too large for uint32_t is undefined.
    const double frame = std::round(std::max(0.0, static_cast<double>(seconds)) * Clip->Frequency());
    SetTimeSamples(static_cast<uint32_t>(std::min(frame, static_cast<double>(UINT32_MAX))));
}

void AudioSource::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("volume", Volume);
    r.Field("loop", Loop);
    r.Field("playOnAwake", PlayOnAwake);
    r.Field("group", Group);
}

void AudioSource::OnEnable()
{
    // Cleared before Play, which reads it to decide whether the new voice starts running.
    _held = false;
    // Held sounds win over PlayOnAwake, even if only a one-shot is left, and a source paused
    // earlier stays paused.
    if (_voice || !_oneShots.empty()) ApplyRunning();
    else if (PlayOnAwake && Clip) Play();
}

void AudioSource::OnDisable()
{
    _held = true;
    ApplyRunning();
}

void AudioSource::OnDestroy() { Stop(); }

// ---- The mixer's hooks ---------------------------------------------------------------------

void AudioSource::SyncVoices()
{
    // The clip was swapped under a playing voice: the old clip stops, as on a real player.
    if (_voice && _voice->Clip() != Clip.get()) _voice.reset();
    // A clip waiting on a source goes to the device now, so its first Play does not pay for it;
    // one still decoding goes there from the decoding thread.
    if (Clip && !_voice && Clip->IsDecoded()) Detail::Mixer::Get().BufferFor(Clip);
    if (_voice) {
        _voice->SetLoop(Loop);
        _voice->SetGain(Gain(1.0f));
    }
    for (auto& shot : _oneShots) shot.Voice->SetGain(Gain(shot.Scale));
}

void AudioSource::AdvanceVoices(uint64_t frames)
{
    if (_voice) _voice->Advance(frames);
    for (auto& shot : _oneShots) shot.Voice->Advance(frames);
}

void AudioSource::DropFinishedVoices()
{
    if (_voice && _voice->Finished()) _voice.reset();
    std::erase_if(_oneShots, [](const OneShot& shot) { return shot.Voice->Finished(); });
    // Without this, a pause would outlive its sounds, as when the clip is swapped while paused,
    // and hold the next one-shot.
    if (!_voice && _oneShots.empty()) _paused = false;
}

void AudioSource::BindVoices()
{
    // Bind skips voices that are finished or already have a channel; the others join the device at
    // their current frame.
    if (_voice) _voice->Bind();
    for (auto& shot : _oneShots) shot.Voice->Bind();
}

namespace {

constexpr auto MIXER_GROUPS =
    MakeEnumNames<MixerGroup>({{MixerGroup::Music, "Music"}, {MixerGroup::Effects, "Effects"}});

} // namespace

bool EnumFromName(std::string_view name, MixerGroup& value) { return MIXER_GROUPS.Parse(name, value); }
// Anything that is not music plays with the effects.
const char* EnumName(MixerGroup value) { return MIXER_GROUPS.Name(value, "Effects"); }

} // namespace Engine::Audio

ZP_DEFINE_COMPONENT(Engine::Audio::AudioSource, "AudioSource", ZP_METHOD(Engine::Audio::AudioSource, Play),
                    ZP_METHOD(Engine::Audio::AudioSource, Pause), ZP_METHOD(Engine::Audio::AudioSource, UnPause),
                    ZP_METHOD(Engine::Audio::AudioSource, Stop))
