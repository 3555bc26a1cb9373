#pragma once
// A fresh world for every scene test: the runtime, scenes and templates are reset before and
// after, and the frame loop runs headless at a fixed step.
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"

#include <gtest/gtest.h>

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
};

} // namespace ZP::Testing
