#pragma once
// What the music tests share: silent clips, and a scratch content folder with a manifest served
// through the game's loader in lock-step, so every fetch lands on the same frame every run.
#include "support/EngineTest.h"

#include "audio/BeatLoader.h"
#include "audio/TracksManager.h"
#include "core/Boot.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZP::Testing {

inline std::shared_ptr<Engine::Audio::AudioClip> SilentClip(float seconds)
{
    const auto frames = static_cast<size_t>(seconds * Engine::Audio::SAMPLE_RATE);
    return std::make_shared<Engine::Audio::AudioClip>("silence", 1, Engine::Audio::SAMPLE_RATE,
                                                      std::vector<float>(frames, 0.0f));
}

// Mono 16-bit PCM RIFF WAVE of silence at the game's rate.
inline std::string SilentWav(float seconds)
{
    const auto frames = static_cast<uint32_t>(seconds * Engine::Audio::SAMPLE_RATE);
    std::string bytes;
    auto put32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&bytes](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    bytes += "RIFF";
    put32(36 + frames * 2);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(Engine::Audio::SAMPLE_RATE);
    put32(Engine::Audio::SAMPLE_RATE * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(frames * 2);
    bytes.append(frames * 2, '\0');
    return bytes;
}

struct ContentFile {
    std::string Key;
    std::string Type; // "audio" or "text"
    std::string Bytes;
};

// The eleven pool tracks, short and silent.
inline std::vector<ContentFile> PoolTracks()
{
    std::vector<ContentFile> files;
    for (int32_t n = 0; n < ZP::Audio::TracksManager::POOL_SIZE; ++n)
        files.push_back({ZP::Audio::TracksManager::TrackId(n), "audio", SilentWav(0.25f)});
    return files;
}

class AudioContentTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ZP::RegisterAssetDecoders();
        ResetMusicSingletons();
        Engine::Assets::Loader().SetCacheDir(_scratch.Path() / "cache");
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(500));
    }
    void TearDown() override
    {
        // First, so what the shutdown fails below reaches no test object.
        ResetMusicSingletons();
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(0));
        Engine::Assets::Loader().Shutdown();
        Engine::MainThread::Drain();
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(Engine::Paths::ContentDir()));
        Engine::SceneManager::ClearRegistrations();
        EngineTest::TearDown();
    }

    static void ResetMusicSingletons()
    {
        ZP::Audio::TracksManager::ResetForTesting();
        ZP::Audio::BeatLoader::ResetForTesting();
    }

    // Writes the files and their manifest into a fresh content folder and serves it.
    void Publish(const std::vector<ContentFile>& files)
    {
        const auto folder = _scratch.Path() / ("content" + std::to_string(++_published));
        std::filesystem::create_directories(folder);
        std::vector<Engine::Assets::ManifestEntrySource> entries;
        for (const ContentFile& file : files) {
            const std::string name = "assets/" + file.Key + (file.Type == "audio" ? ".wav" : ".xml");
            WriteFile(folder / name, file.Bytes);
            entries.push_back({file.Key, file.Type, {file.Type}, name});
        }
        ASSERT_TRUE(Engine::Assets::WriteManifest(folder, entries));
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(folder));
    }

    // Runs frames until `done` holds; false if it never does within `maxFrames`.
    static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 120)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

private:
    ScratchDir _scratch;
    int _published = 0;
};

} // namespace ZP::Testing
