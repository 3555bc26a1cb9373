#pragma once
// A fresh world and a fresh, empty save store for every game test; the game master is created
// anew on first use.
#include "support/EngineTest.h"

#include "platform/services/DeviceId.h"
#include "platform/services/SettingsStore.h"

#include <memory>

namespace ZP::Testing {

inline constexpr const char* TEST_DEVICE_ID = "0123456789abcdef0123456789abcdef";

class GameTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Engine::SetSettings(std::make_unique<Engine::MemorySettingsStore>());
        Engine::SetDeviceIdForTesting(std::string(TEST_DEVICE_ID));
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Engine::SetDeviceIdForTesting(std::nullopt);
    }

    static Engine::SettingsStore& Store() { return Engine::Settings(); }
};

} // namespace ZP::Testing
