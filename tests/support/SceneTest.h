#pragma once
// Game tests that load the real scenes: the scenes and asset decoders registered, the loader
// reading the built content through a cache of its own, in lock-step with the frames.
#include "support/GameTest.h"
#include "support/ScratchDir.h"

#include "core/Boot.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

#include <chrono>

namespace ZP::Testing {

class SceneTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Engine::Input::Reset();
        ZP::RegisterScenes();
        ZP::RegisterAssetDecoders();
        Engine::Assets::Loader().SetCacheDir(_cache.Path());
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(Engine::Paths::ContentDir()));
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(500));
    }
    void TearDown() override
    {
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(0));
        Engine::Assets::Loader().Shutdown();
        Engine::MainThread::Drain();
        // A test may have pointed the loader elsewhere; the next one starts from the content.
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(Engine::Paths::ContentDir()));
        Engine::Input::Reset();
        Engine::SceneManager::ClearRegistrations();
        GameTest::TearDown();
    }

    ScratchDir _cache{"zp-scene-cache"};
};

} // namespace ZP::Testing
