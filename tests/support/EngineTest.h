#pragma once
// A fresh world for every scene test: the runtime, scenes and templates are reset before and
// after, and the frame loop runs headless at a fixed step.
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace ZP::Testing {

inline constexpr float FRAME = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override { ResetWorld(); }

    static void ResetWorld()
    {
        Engine::Resources::UnloadAll();
        Engine::SceneManager::ResetForTesting();
        Engine::Runtime::Get().Reset();
        Engine::Time::SetTimeScale(1.0f);
    }

    static void Frames(uint64_t count = 1, float seconds = FRAME) { Engine::Runtime::Get().RunFrames(count, seconds); }
    static void RunSeconds(double seconds) { Engine::Runtime::Get().RunFor(seconds, FRAME); }

    // Runs frames until `done` holds, for work finished on other threads (the asset loader).
    // The deadline only turns a hung loader into a failed test.
    static bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

} // namespace ZP::Testing
