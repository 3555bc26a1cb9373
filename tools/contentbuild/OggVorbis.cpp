/*
 * Converts between the separate left and right channels of a StereoBuffer and the interleaved
 * samples of the engine's codec, taking mono or stereo out and giving two channels back.
 */
#include "OggVorbis.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggEncoder.h"

namespace ZP::Tools {

// The game's own codec, so what the build measures is what the game decodes.
std::vector<uint8_t> EncodeOggVorbis(const StereoBuffer& buffer, float quality, const std::string& title, bool mono)
{
    std::string error;
    if (mono) return Engine::Audio::EncodeOggVorbis(buffer.Left, 1, SAMPLE_RATE, quality, error, title);
    std::vector<float> interleaved(buffer.Left.size() * 2);
    for (size_t i = 0; i < buffer.Left.size(); ++i) {
        interleaved[2 * i] = buffer.Left[i];
        interleaved[2 * i + 1] = buffer.Right[i];
    }
    return Engine::Audio::EncodeOggVorbis(interleaved, 2, SAMPLE_RATE, quality, error, title);
}

std::optional<StereoBuffer> DecodeOggVorbis(const std::vector<uint8_t>& bytes, std::string& error)
{
    const auto clip = Engine::Audio::AudioClip::DecodeOgg("decoded", bytes, error);
    if (!clip) return std::nullopt;
    // Nothing here resamples, and the build's frame counts and loudness filters assume
    // SAMPLE_RATE, so a stream at another rate is refused rather than measured wrongly.
    if (clip->Frequency() != SAMPLE_RATE) {
        error = "not a 48 kHz stream";
        return std::nullopt;
    }
    StereoBuffer buffer(clip->FrameCount());
    const auto samples = clip->Samples();
    const size_t step = static_cast<size_t>(clip->Channels());
    for (size_t i = 0; i < buffer.Left.size(); ++i) {
        buffer.Left[i] = samples[step * i];
        // The last channel of the frame serves as the right one: frame 3 reads sample 7 in stereo,
        // but sample 3 again in mono, where step is 1.
        buffer.Right[i] = samples[step * i + step - 1];
    }
    return buffer;
}

} // namespace ZP::Tools
