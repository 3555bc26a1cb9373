#include "platform/audio/AudioClip.h"

#include <cstring>

namespace Engine::Audio {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate), _samples(std::move(samples))
{
}

namespace {

uint32_t ReadU32(const uint8_t* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24); }
uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

} // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::span<const uint8_t> bytes, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t at = 12;
    // Chunks are walked with bounds checks: the bytes come from outside.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = ReadU32(chunk + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            error = "a chunk runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = ReadU16(bytes.data() + body);
            channels = ReadU16(bytes.data() + body + 2);
            rate = ReadU32(bytes.data() + body + 4);
            bits = ReadU16(bytes.data() + body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return nullptr;
            }
            const bool pcm16 = format == 1 && bits == 16;
            const bool float32 = format == 3 && bits == 32;
            if ((!pcm16 && !float32) || channels < 1 || channels > 8 || rate < 8000 || rate > 192000) {
                error = "unsupported sample format (16-bit integer or 32-bit float PCM, 1-8 channels)";
                return nullptr;
            }
            const size_t sampleBytes = bits / 8;
            const size_t count = size / sampleBytes / channels * channels;
            std::vector<float> samples(count);
            const uint8_t* data = bytes.data() + body;
            for (size_t i = 0; i < count; ++i) {
                if (pcm16) {
                    samples[i] = static_cast<float>(static_cast<int16_t>(ReadU16(data + i * 2))) / 32768.0f;
                } else {
                    const uint32_t raw = ReadU32(data + i * 4);
                    std::memcpy(&samples[i], &raw, 4);
                }
            }
            return std::make_shared<AudioClip>(std::move(name), channels, static_cast<int>(rate), std::move(samples));
        }
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return nullptr;
}

} // namespace Engine::Audio
