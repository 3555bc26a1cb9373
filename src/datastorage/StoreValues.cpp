/*
 * Moves enciphered text in and out of the settings store in two formats: a current text that is
 * handed back whole, and a legacy text whose comma-separated payload follows a full stop. The
 * DataStorage functions read the store directly but only append their writes and deletions to the
 * caller's batch, so nothing changes until CommitBatch runs. SaveStoreValue, LoadStoreValue and
 * RemoveOldStoreValue each fill a batch of their own through those functions and commit it before
 * returning.
 */
#include "datastorage/StoreValues.h"

#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "datastorage/Encryption.h"
#include "datastorage/Records.h"
#include "platform/core/Log.h"
#include "platform/services/DeviceId.h"

#include <algorithm>

namespace ZP::DataStorage {
namespace {

constexpr const char* MARKER_SUFFIX = "_x";
constexpr const char* VALID = "valid";
constexpr const char* FAILED = "failed";

std::vector<std::string> Failed(const std::string& key) { return {key, FAILED, ""}; }

// The value a batch leaves under `key` if it touches it, else what the store holds.
std::optional<std::string> ValueAfter(const StoreBatch& batch, const std::string& key)
{
    // Searched from the back so that the latest queued write for the key counts. A queued deletion
    // yields an empty optional, the same answer as a key the store lacks.
    auto queued = std::find_if(batch.rbegin(), batch.rend(), [&](const Engine::StoreWrite& w) { return w.Key == key; });
    if (queued != batch.rend()) return queued->Value;
    return Engine::Settings().GetString(key);
}

} // namespace

std::optional<std::string> ReadCurrentValue(const std::string& key, StoreBatch& batch)
{
    const auto stored = Engine::Settings().GetString(key);
    if (!stored) return std::nullopt;
    auto text = Security::Encryption::Decrypt(*stored, GlobalVariables::CRYPTO_KEY);
    // The damaged value also stays under its own key, so a caller that replaces it has to commit
    // this batch first or put the new value in the same one.
    if (!text) KeepUnreadableValue(key, *stored, "cannot be deciphered", batch);
    return text;
}

std::string LegacyPassPhrase(const std::string& key)
{
    // Only the marker's presence counts; its value is not read. It has to be deleted together with
    // the legacy value, or a value left behind would be tried with the device phrase.
    if (Engine::Settings().HasKey(key + MARKER_SUFFIX)) return GlobalVariables::CRYPTO_KEY;
    return GlobalVariables::CRYPTO_KEY + Engine::DeviceId();
}

std::vector<std::string> ReadLegacyValue(const std::string& key, StoreBatch& batch)
{
    const auto stored = Engine::Settings().GetString(key);
    if (!stored) {
        Engine::Log::Info("<color=red>Key: {} not found.</color>", key);
        return Failed(key);
    }
    const auto text = Security::Encryption::Decrypt(*stored, LegacyPassPhrase(key));
    // Without a full stop there is no payload to read, which is no better than noise.
    if (!text || text->find('.') == std::string::npos) {
        // Tested before the search for "ok", so a text with neither a full stop nor "ok" is kept
        // aside, not deleted.
        KeepUnreadableValue(key, *stored, text ? "has no payload" : "cannot be deciphered", batch);
        return Failed(key);
    }
    if (text->find("ok") == std::string::npos) {
        batch.push_back({key, std::nullopt});
        return Failed(key);
    }
    return GameUtilities::ParseStoreString(key, *text);
}

void KeepUnreadableValue(const std::string& key, const std::string& storedValue, const char* reason,
                         StoreBatch& batch)
{
    // The store is finite, so a free name always turns up.
    for (size_t copy = 1;; ++copy) {
        std::string name = key + CORRUPT_SUFFIX;
        if (copy > 1) name += "." + std::to_string(copy);
        const auto existing = ValueAfter(batch, name);
        // A name holding a different value is passed over. One holding this same value ends the
        // search, so reading a damaged value twice leaves one copy. With the plain name and ".2"
        // taken by other values, the copy goes to ".3".
        if (existing && *existing != storedValue) continue;
        Engine::Log::Error("Stored value of key {} {}; kept under {} and treated as missing", key, reason, name);
        if (!existing) batch.push_back({std::move(name), storedValue});
        return;
    }
}

void QueueRemoveOldValue(const std::string& key, StoreBatch& batch)
{
    batch.push_back({key + MARKER_SUFFIX, std::nullopt});
    batch.push_back({key, std::nullopt});
}

bool QueueStoreValue(const std::string& key, const std::string& rawData, StoreBatch& batch)
{
    auto enciphered = Security::Encryption::Encrypt(rawData, GlobalVariables::CRYPTO_KEY);
    if (!enciphered) {
        Engine::Log::Error("Record {} could not be enciphered; not written", key);
        return false;
    }
    batch.push_back({key, std::move(*enciphered)});
    return true;
}

bool CommitBatch(const StoreBatch& batch)
{
    if (batch.empty()) return true;
    // A lone deletion has no Value to hand to SetString, so it goes through Apply like the larger
    // batches.
    if (batch.size() == 1 && batch.front().Value) return Engine::Settings().SetString(batch.front().Key, *batch.front().Value);
    return Engine::Settings().Apply(batch);
}

} // namespace ZP::DataStorage

namespace ZP {

std::string GameUtilities::SaveStoreValue(const std::string& key, const std::string& rawData)
{
    DataStorage::StoreBatch batch;
    // When enciphering fails the batch stays empty and the stored value is left as it was. The
    // caller gets rawData back either way.
    if (DataStorage::QueueStoreValue(key, rawData, batch)) DataStorage::CommitBatch(batch);
    return rawData;
}

std::vector<std::string> GameUtilities::LoadStoreValue(const std::string& key, bool useJson)
{
    // Called on its own, the side effects of reading are committed at once: a caller that
    // goes on to overwrite an unreadable value finds it already kept aside.
    DataStorage::StoreBatch batch;
    std::vector<std::string> result;
    // The two forms report failure differently: this one returns an empty vector, the legacy one
    // three entries with "failed" in the second.
    if (useJson) {
        if (auto text = DataStorage::ReadCurrentValue(key, batch)) result.push_back(std::move(*text));
    } else {
        result = DataStorage::ReadLegacyValue(key, batch);
    }
    DataStorage::CommitBatch(batch);
    return result;
}

std::vector<std::string> GameUtilities::ParseStoreString(const std::string& key, const std::string& value)
{
    const size_t first = value.find('.');
    if (first == std::string::npos) {
        Engine::Log::Error("Legacy value of key {} has no payload", key);
        return DataStorage::Failed(key);
    }
    // In "ok.12,7.x" the stops are at 2 and 7, so the payload is the 4 characters "12,7" and the
    // result {key, "valid", "12", "7"}. Without a second stop the payload runs to the end of the
    // text.
    const size_t second = value.find('.', first + 1);
    const std::string_view payload =
        std::string_view(value).substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);

    std::vector<std::string> fields{key, DataStorage::VALID};
    // Runs at least once, so an empty payload still gives one empty field and a trailing comma
    // gives an empty last one.
    for (size_t start = 0;;) {
        const size_t comma = payload.find(',', start);
        fields.emplace_back(payload.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

void GameUtilities::RemoveOldStoreValue(const std::string& key)
{
    DataStorage::StoreBatch batch;
    DataStorage::QueueRemoveOldValue(key, batch);
    DataStorage::CommitBatch(batch);
}

} // namespace ZP
