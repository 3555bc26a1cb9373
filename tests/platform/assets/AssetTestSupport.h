#pragma once
// What the loader tests share: a scratch folder, a drain loop with a deadline, and a probe
// that records where and when completion callbacks ran.
#include "platform/assets/RemoteAssets.h"
#include "platform/core/MainThread.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace ZP::Testing {

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True while DrainUntil runs main-thread work, so a callback can tell it ran there.
inline bool& Draining()
{
    static bool draining = false;
    return draining;
}

// Runs main-thread work until `done` holds. The deadline only turns a hung loader into a
// failed test; nothing here measures speed.
template <class Predicate>
bool DrainUntil(Predicate done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        Draining() = true;
        Engine::MainThread::Drain();
        Draining() = false;
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline bool Finished(const Engine::Assets::AssetRequestPtr& request)
{
    return DrainUntil([&] { return request->IsDone(); });
}

// A completion callback that counts its calls and checks each ran on this thread inside a drain.
struct CompletionProbe {
    int Calls = 0;
    bool AlwaysOnMainThreadInDrain = true;
    std::thread::id MainThread = std::this_thread::get_id();

    Engine::Assets::CompletionCallback Callback()
    {
        return [this](const Engine::Assets::AssetRequest& request) {
            ++Calls;
            if (std::this_thread::get_id() != MainThread || !Draining() || !request.IsDone())
                AlwaysOnMainThreadInDrain = false;
        };
    }
};

} // namespace ZP::Testing
