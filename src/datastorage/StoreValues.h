#pragma once
// The store operations under GameUtilities' save-store helpers, in a form the record loaders
// can batch: reading a current or legacy value queues its side effects (a copy of an
// unreadable value, the deletion of a legacy value) instead of committing them, so a loader
// commits them in the same transaction as the record that replaces the old value.
#include "platform/services/SettingsStore.h"

#include <optional>
#include <string>
#include <vector>

namespace ZP::DataStorage {

using StoreBatch = std::vector<Engine::StoreWrite>;

// The deciphered text of a current value. Empty when the key is missing, or when its value
// cannot be deciphered: that is logged and the value is queued to be kept aside.
std::optional<std::string> ReadCurrentValue(const std::string& key, StoreBatch& batch);

// A legacy value parsed to {key, "valid", fields...}, else {key, "failed", ""}. A text
// without "ok" is queued for deletion; an unreadable value (or one with no payload) is logged
// and queued to be kept aside.
std::vector<std::string> ReadLegacyValue(const std::string& key, StoreBatch& batch);

// Legacy values are keyed to the device unless their marker key says otherwise.
std::string LegacyPassPhrase(const std::string& key);

// Queues a copy of the unreadable `storedValue` of `key` under key + CORRUPT_SUFFIX, or under
// the first free numbered name after it, so an earlier copy is never overwritten. `reason`
// completes the log line ("cannot be deciphered").
void KeepUnreadableValue(const std::string& key, const std::string& storedValue, const char* reason,
                         StoreBatch& batch);

// Queues the deletion of a legacy key's marker (key + "_x") and of the key itself.
void QueueRemoveOldValue(const std::string& key, StoreBatch& batch);

// Queues the encipherment of `rawData` under `key`. False (logged) when it could not be
// enciphered; nothing is queued then.
bool QueueStoreValue(const std::string& key, const std::string& rawData, StoreBatch& batch);

// Commits the batch as one transaction. An empty batch commits trivially.
bool CommitBatch(const StoreBatch& batch);

} // namespace ZP::DataStorage
