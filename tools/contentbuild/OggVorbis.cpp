#include "OggVorbis.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggEncoder.h"

namespace ZP::Tools {

// The game's own codec, so what the build measures is what the game decodes.
std::vector<uint8_t> EncodeOggVorbis(const StereoBuffer& buffer, float quality, const std::string& title)
{
    std::vector<float> interleaved(buffer.Left.size() * 2);
    for (size_t i = 0; i < buffer.Left.size(); ++i) {
        interleaved[2 * i] = buffer.Left[i];
        interleaved[2 * i + 1] = buffer.Right[i];
    }
    std::string error;
    return Engine::Audio::EncodeOggVorbis(interleaved, 2, SAMPLE_RATE, quality, error, title);
}

std::optional<StereoBuffer> DecodeOggVorbis(const std::vector<uint8_t>& bytes, std::string& error)
{
    const auto clip = Engine::Audio::AudioClip::DecodeOgg("decoded", bytes, error);
    if (!clip) return std::nullopt;
    if (clip->Channels() != 2 || clip->Frequency() != SAMPLE_RATE) {
        error = "not a stereo 48 kHz stream";
        return std::nullopt;
    }
    StereoBuffer buffer(clip->FrameCount());
    const auto samples = clip->Samples();
    for (size_t i = 0; i < buffer.Left.size(); ++i) {
        buffer.Left[i] = samples[2 * i];
        buffer.Right[i] = samples[2 * i + 1];
    }
    return buffer;
}

} // namespace ZP::Tools
