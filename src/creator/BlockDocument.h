#pragma once
// The safe form of a terrain block: downloaded block documents are untrusted data, so before a
// block becomes a template its document is checked against a closed list of what a block may
// hold (the block components, the terrain, marker and stage pieces, plain meshes and colliders)
// with bounded sizes, counts and numbers. The "block" asset decoder runs Parse on the loader's
// worker; the endless mode's loader calls BuildTemplate on the main thread with what it kept.
//
// A refusal names the block (its root's name when it has one) and the rule it broke:
//   block "easy_03" breaks the rule "component": type "Script" is not allowed (at easy_03/Piece_2)
#include "core/Boot.h"
#include "platform/scene/Reflect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Engine {
class GameObject;
}

namespace ZP::Creator {

class BlockDocument {
public:
    // Larger files are refused unread.
    static constexpr size_t MAX_FILE_BYTES = 256 * 1024;
    // Nesting of JSON arrays and objects, counted over the raw text before it is parsed.
    static constexpr int MAX_JSON_DEPTH = 24;
    // Objects in the tree (the root, its children and theirs).
    static constexpr int MAX_NODES = 1024;
    static constexpr size_t MAX_ARRAY = 256;
    static constexpr size_t MAX_COMPONENTS = 12;
    static constexpr size_t MAX_STRING = 128;
    // Block space: a block is at most a few dozen units long; pieces span a few dozen cells.
    static constexpr double MAX_POSITION = 512.0;
    static constexpr double MAX_SCALE = 64.0;
    static constexpr double MAX_SIZE = 64.0;
    static constexpr int MAX_SEGMENTS = 48;

    // Checks the bytes and keeps the parsed document; null with `error` naming the rule otherwise.
    static std::shared_ptr<BlockAsset> Parse(std::span<const uint8_t> bytes, std::string& error);
    // The checks on a parsed document (Parse runs them).
    static bool Check(const Engine::Json& document, std::string& error);

    // The block's template: built from a checked document, kept inactive outside every scene
    // for the life of the process, like the built-in templates. Main thread only. Null (and a
    // "ZP-Error: " line) when the document does not build.
    static Engine::GameObject* BuildTemplate(const BlockAsset& asset);

    // The templates a block may copy with {"prefab": ...} or name with {"resource": ...}.
    static bool IsAllowedPrefab(std::string_view path);
    static bool IsAllowedResource(std::string_view path);
};

} // namespace ZP::Creator
