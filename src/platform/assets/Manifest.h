#pragma once
// The content manifest (`catalog.json` in the content root): every asset the loader can serve,
// by key, with its type, labels, file, size and SHA-256. Keys are only ever looked up here;
// the file path comes from the manifest and is checked before it is used.
//
// {"version":1,"assets":[{"key":"load_complete","type":"audio","labels":["audio","boot"],
//   "file":"audio/load_complete.ogg","size":1234,"sha256":"<64 hex digits>"}, ...]}
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Assets {

inline constexpr int MANIFEST_VERSION = 1;
inline constexpr std::string_view MANIFEST_FILE_NAME = "catalog.json";
// Bounds on what an untrusted manifest may ask the loader to hold in memory.
inline constexpr uint64_t MAX_MANIFEST_BYTES = 8ull * 1024 * 1024;
inline constexpr uint64_t MAX_ASSET_BYTES = 256ull * 1024 * 1024;

struct ManifestEntry {
    std::string Key;
    std::string Type;
    std::vector<std::string> Labels;
    std::string File;   // relative to the content root, '/'-separated, checked by IsSafeContentPath
    uint64_t Size = 0;
    std::string Sha256; // lowercase hex

    bool HasLabel(std::string_view label) const;
};

class Manifest {
public:
    // Reads a manifest; `origin` names it in log lines. An entry with a bad field is logged and
    // skipped; a document that is not a manifest at all is logged and gives nullopt.
    static std::optional<Manifest> Parse(std::string_view json, std::string_view origin);

    const ManifestEntry* Find(std::string_view key) const;
    std::vector<const ManifestEntry*> WithLabel(std::string_view label) const;
    const std::vector<ManifestEntry>& Entries() const { return _entries; }

private:
    std::vector<ManifestEntry> _entries;
};

// True for a relative path of plain '/'-separated segments: no "." or "..", no empty segment,
// no leading '/', no backslash or control character.
bool IsSafeContentPath(std::string_view file);

// What the content build says about one asset; WriteManifest adds size and hash.
struct ManifestEntrySource {
    std::string Key;
    std::string Type;
    std::vector<std::string> Labels;
    std::string File; // relative to `folder`
};

struct FileDigest {
    uint64_t Size = 0;
    std::string Sha256; // lowercase hex
};

// Size and SHA-256 of a file, read in chunks. Gives nullopt with `error` set when the path is
// not a readable regular file or holds more than `maxBytes`; with `contents` the bytes are kept.
std::optional<FileDigest> DigestFile(const std::filesystem::path& file, std::string& error,
                                     std::vector<uint8_t>* contents = nullptr, uint64_t maxBytes = MAX_ASSET_BYTES);

// Hashes each file under `folder` and writes folder/catalog.json (through a temporary file, so a
// failed build never leaves half a manifest). Returns false and logs if a path is unsafe, a key
// repeats or a file cannot be read; nothing is written then.
bool WriteManifest(const std::filesystem::path& folder, const std::vector<ManifestEntrySource>& entries);

} // namespace Engine::Assets
