/*
 * Reads, queries and writes the content manifest. Parse gives up on a document whose top level is
 * wrong but skips single bad entries, so the Manifest it returns holds entries that passed
 * ReadEntry and have distinct keys; Find and WithLabel scan that list. WriteManifest goes the
 * other way: it digests the files and puts the new manifest in place with a rename. Both
 * directions test file paths with IsSafeContentPath.
 */
#include "platform/assets/Manifest.h"

#include "platform/core/Log.h"
#include "platform/services/Crypto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <unistd.h>

namespace Engine::Assets {
namespace {

using Json = nlohmann::json;

bool IsLowerHexDigest(const std::string& text)
{
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsNonEmptyString(const Json& value) { return value.is_string() && !value.get_ref<const std::string&>().empty(); }

// Reads one entry; on a bad field returns its name in `badField` and nothing else.
std::optional<ManifestEntry> ReadEntry(const Json& item, std::string& badField)
{
    if (!item.is_object()) return std::nullopt; // no field to name: the entry itself is wrong
    // Records the field name and yields nullopt, which converts to the function's return type, so
    // a check can fail in a single statement.
    auto bad = [&](const char* name) {
        badField = name;
        return std::nullopt;
    };
    ManifestEntry entry;
    // Null means the field is absent; otherwise the pointer refers into `item` and copies nothing.
    auto field = [&](const char* name) -> const Json* {
        auto found = item.find(name);
        return found == item.end() ? nullptr : &*found;
    };

    const Json* key = field("key");
    if (!key || !IsNonEmptyString(*key)) return bad("key");
    entry.Key = key->get<std::string>();

    const Json* type = field("type");
    if (!type || !IsNonEmptyString(*type)) return bad("type");
    entry.Type = type->get<std::string>();

    // Labels are optional: an absent field leaves the list empty, but one label that is not a
    // non-empty string rejects the whole entry.
    if (const Json* labels = field("labels")) {
        if (!labels->is_array()) return bad("labels");
        for (const Json& label : *labels) {
            if (!IsNonEmptyString(label)) return bad("labels");
            entry.Labels.push_back(label.get<std::string>());
        }
    }

    const Json* file = field("file");
    if (!file || !file->is_string() || !IsSafeContentPath(file->get_ref<const std::string&>()))
        return bad("file");
    entry.File = file->get<std::string>();

    const Json* size = field("size");
    // The parser stores -1 as signed and 12.0 as floating point, so both fail here before a
    // conversion could turn them into a plausible size. The upper bound matters later too, since a
    // download reserves this many bytes up front.
    if (!size || !size->is_number_unsigned() || size->get<uint64_t>() > MAX_ASSET_BYTES)
        return bad("size");
    entry.Size = size->get<uint64_t>();

    const Json* sha = field("sha256");
    if (!sha || !sha->is_string()) return bad("sha256");
    entry.Sha256 = sha->get<std::string>();
    // Digests are compared as text against lowercase hex, so uppercase digits are folded before
    // the check; "3AF" becomes "3af".
    std::transform(entry.Sha256.begin(), entry.Sha256.end(), entry.Sha256.begin(),
                   [](char c) { return (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c; });
    if (!IsLowerHexDigest(entry.Sha256)) return bad("sha256");

    return entry;
}

} // namespace

bool ManifestEntry::HasLabel(std::string_view label) const
{
    return std::find(Labels.begin(), Labels.end(), label) != Labels.end();
}

std::optional<Manifest> Manifest::Parse(std::string_view json, std::string_view origin)
{
    Json document;
    try {
        document = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& error) {
        const size_t offset = std::min<size_t>(error.byte > 0 ? error.byte - 1 : 0, json.size());
        const auto line = 1 + std::count(json.begin(), json.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
        Log::Error("Manifest {}: not valid JSON (line {}, byte {}); no assets available", origin, line, error.byte);
        return std::nullopt;
    }
    if (!document.is_object()) {
        Log::Error("Manifest {}: the document is not an object; no assets available", origin);
        return std::nullopt;
    }
    auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || version->get<int64_t>() != MANIFEST_VERSION) {
        Log::Error("Manifest {}: field 'version' must be {}; no assets available", origin, MANIFEST_VERSION);
        return std::nullopt;
    }
    auto assets = document.find("assets");
    if (assets == document.end() || !assets->is_array()) {
        Log::Error("Manifest {}: field 'assets' must be an array; no assets available", origin);
        return std::nullopt;
    }

    Manifest manifest;
    std::set<std::string, std::less<>> keys;
    for (size_t index = 0; index < assets->size(); ++index) {
        std::string badField;
        std::optional<ManifestEntry> entry = ReadEntry((*assets)[index], badField);
        if (!entry) {
            // badField is still empty when the entry is not an object, and the message then names
            // just the index, as in assets[3] instead of assets[3].size.
            Log::Error("Manifest {}: assets[{}]{}{} is missing or invalid; entry skipped", origin, index,
                       badField.empty() ? "" : ".", badField);
            continue;
        }
        // insert reports false for a key it already holds, so the first entry with a key wins.
        if (!keys.insert(entry->Key).second) {
            Log::Error("Manifest {}: assets[{}].key '{}' repeats an earlier entry; entry skipped", origin, index,
                       entry->Key);
            continue;
        }
        manifest._entries.push_back(std::move(*entry));
    }
    return manifest;
}

const ManifestEntry* Manifest::Find(std::string_view key) const
{
    auto found = std::find_if(_entries.begin(), _entries.end(), [&](const ManifestEntry& e) { return e.Key == key; });
    return found == _entries.end() ? nullptr : &*found;
}

// The pointers refer into this manifest's own list, in manifest order, and must not be kept after
// the manifest is replaced. The same holds for the one from Find.
std::vector<const ManifestEntry*> Manifest::WithLabel(std::string_view label) const
{
    std::vector<const ManifestEntry*> found;
    for (const ManifestEntry& entry : _entries)
        if (entry.HasLabel(label)) found.push_back(&entry);
    return found;
}

bool IsSafeContentPath(std::string_view file)
{
    if (file.empty() || file.front() == '/') return false;
    // The cast keeps bytes of 0x80 and up, as found in UTF-8 names, from comparing as negative and
    // being refused as control characters.
    for (char c : file)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    // The `<=` gives a trailing slash one more round: for "audio/" start reaches 6, the size, and
    // the empty segment found there is refused. Without a trailing slash the last start is size +
    // 1, which ends the loop.
    while (start <= file.size()) {
        size_t end = file.find('/', start);
        if (end == std::string_view::npos) end = file.size();
        std::string_view segment = file.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<FileDigest> DigestFile(const std::filesystem::path& file, std::string& error,
                                     std::vector<uint8_t>* contents, uint64_t maxBytes)
{
    std::error_code status;
    if (!std::filesystem::is_regular_file(file, status)) {
        error = fmt::format("{} is not a readable file", file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open {}", file.string());
        return std::nullopt;
    }
    Crypto::Sha256 hash;
    FileDigest digest;
    if (contents) contents->clear();
    std::array<char, 64 * 1024> buffer{};
    // A short last read puts the stream in a failed state but still delivers bytes, so the pass
    // works on gcount and the loop ends at the next test. A file of 100,000 bytes takes one pass
    // of 65,536 and one of 34,464.
    while (in) {
        in.read(buffer.data(), buffer.size());
        const auto got = static_cast<size_t>(in.gcount());
        // Tested before the chunk is hashed or kept, so `contents` does not grow past maxBytes.
        // After a failure it may still hold earlier chunks, and callers must not use them.
        if (digest.Size + got > maxBytes) {
            error = fmt::format("{} holds more than {} bytes", file.string(), maxBytes);
            return std::nullopt;
        }
        const std::span<const uint8_t> chunk(reinterpret_cast<const uint8_t*>(buffer.data()), got);
        hash.Update(chunk);
        if (contents) contents->insert(contents->end(), chunk.begin(), chunk.end());
        digest.Size += got;
    }
    // Reaching the end sets the eof and fail bits; the bad bit stands for a real read error, so it
    // is tested by itself.
    if (in.bad()) {
        error = fmt::format("cannot read {}", file.string());
        return std::nullopt;
    }
    digest.Sha256 = hash.FinishHex();
    return digest;
}

bool WriteManifest(const std::filesystem::path& folder, const std::vector<ManifestEntrySource>& entries)
{
    // The ordered variant writes fields in the order they are assigned below instead of sorting
    // them by name.
    nlohmann::ordered_json assets = nlohmann::ordered_json::array();
    std::set<std::string, std::less<>> keys;
    for (const ManifestEntrySource& source : entries) {
        if (source.Key.empty() || !keys.insert(source.Key).second) {
            Log::Error("Manifest for {}: key '{}' is empty or repeated", folder.string(), source.Key);
            return false;
        }
        if (!IsSafeContentPath(source.File)) {
            Log::Error("Manifest for {}: asset '{}' has an unsafe file path '{}'", folder.string(), source.Key,
                       source.File);
            return false;
        }
        std::string error;
        std::optional<FileDigest> digest = DigestFile(folder / source.File, error);
        if (!digest) {
            Log::Error("Manifest for {}: asset '{}': {}", folder.string(), source.Key, error);
            return false;
        }
        nlohmann::ordered_json item;
        item["key"] = source.Key;
        item["type"] = source.Type;
        item["labels"] = source.Labels;
        item["file"] = source.File;
        item["size"] = digest->Size;
        item["sha256"] = digest->Sha256;
        assets.push_back(std::move(item));
    }
    nlohmann::ordered_json document;
    document["version"] = MANIFEST_VERSION;
    document["assets"] = std::move(assets);

    std::filesystem::path target = folder / MANIFEST_FILE_NAME;
    // The process id keeps two builds of the same folder from sharing a temporary file, and
    // placing it beside the target keeps the rename within one directory.
    std::filesystem::path temporary = folder / (std::string(MANIFEST_FILE_NAME) + "." + std::to_string(getpid()) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << document.dump(2) << '\n';
        // Flushing brings out a write error while the old manifest is still in place. The
        // enclosing block then closes the stream before the rename.
        if (!out.flush()) {
            Log::Error("Manifest for {}: cannot write {}", folder.string(), temporary.string());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, target, renamed);
    if (renamed) {
        Log::Error("Manifest for {}: cannot replace {}: {}", folder.string(), target.string(), renamed.message());
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    Log::Info("Manifest {} written with {} assets", target.string(), entries.size());
    return true;
}

} // namespace Engine::Assets
