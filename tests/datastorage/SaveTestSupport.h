#pragma once
// A save store and device id of the test's own for every save test, plus the few helpers
// that read and plant enciphered values the way the game and its older versions did.
#include "core/GlobalVariables.h"
#include "datastorage/Encryption.h"
#include "platform/core/Log.h"
#include "platform/services/DeviceId.h"
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ZP::Testing {

inline constexpr const char* TEST_DEVICE_ID = "5f0c9a2e7d3b41e8a6c2f19b0d4e7a31";

// Every store call that reached the store, so a test can see which writes went together.
// With RefuseWrites set it fails every write as a full or locked disk would, committing nothing.
class RecordingStore final : public Engine::SettingsStore {
public:
    std::vector<std::vector<Engine::StoreWrite>> Commits;
    bool RefuseWrites = false;

    bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    std::optional<std::string> GetString(std::string_view key) override { return _inner.GetString(key); }
    bool SetString(std::string_view key, std::string_view value) override
    {
        if (RefuseWrites) return false;
        Commits.push_back({{std::string(key), std::string(value)}});
        return _inner.SetString(key, value);
    }
    bool DeleteKey(std::string_view key) override
    {
        if (RefuseWrites) return false;
        Commits.push_back({{std::string(key), std::nullopt}});
        return _inner.DeleteKey(key);
    }
    std::vector<std::string> Keys() override { return _inner.Keys(); }
    bool Apply(const std::vector<Engine::StoreWrite>& writes) override
    {
        if (RefuseWrites) return false;
        Commits.push_back(writes);
        return _inner.Apply(writes);
    }

private:
    Engine::MemorySettingsStore _inner;
};

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto store = std::make_unique<RecordingStore>();
        _store = store.get();
        Engine::SetSettings(std::move(store));
        Engine::SetDeviceIdForTesting(std::string(TEST_DEVICE_ID));
    }
    void TearDown() override
    {
        Engine::SetSettings(nullptr);
        Engine::SetDeviceIdForTesting(std::nullopt);
    }

    // An empty store again, for tables of cases within one test.
    void FreshStore() { SetUp(); }

    static Engine::SettingsStore& Store() { return Engine::Settings(); }
    RecordingStore& Recorder() { return *_store; }

    // A value as the game enciphers it.
    static std::string Encipher(const std::string& text, const std::string& passPhrase = GlobalVariables::CRYPTO_KEY)
    {
        return Security::Encryption::Encrypt(text, passPhrase).value();
    }
    static void PutCurrent(const std::string& key, const std::string& json) { Store().SetString(key, Encipher(json)); }
    // A legacy value: keyed to this device, or to the bare pass phrase when it has a marker.
    static void PutLegacy(const std::string& key, const std::string& text, bool withMarker = false)
    {
        const std::string passPhrase = withMarker ? GlobalVariables::CRYPTO_KEY : GlobalVariables::CRYPTO_KEY + TEST_DEVICE_ID;
        Store().SetString(key, Encipher(text, passPhrase));
        if (withMarker) Store().SetString(key + "_x", "1");
    }
    // The deciphered text under `key`, or "<missing>" / "<unreadable>".
    static std::string StoredText(const std::string& key)
    {
        const auto value = Store().GetString(key);
        if (!value) return "<missing>";
        return Security::Encryption::Decrypt(*value, GlobalVariables::CRYPTO_KEY).value_or("<unreadable>");
    }

private:
    RecordingStore* _store = nullptr;
};

} // namespace ZP::Testing
