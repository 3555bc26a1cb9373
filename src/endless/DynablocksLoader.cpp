#include "endless/DynablocksLoader.h"

#include "core/Boot.h"
#include "creator/BlockDocument.h"
#include "endless/EndlessShuffler.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

#include <map>
#include <memory>
#include <string>

namespace ZP::Dynablocks {

namespace {

// Built block templates by asset key: a block asked for again (the rest of a label that failed
// in part) is not built twice.
std::map<std::string, Engine::Ref<Engine::GameObject>, std::less<>>& BuiltBlocks()
{
    static std::map<std::string, Engine::Ref<Engine::GameObject>, std::less<>> built;
    return built;
}

// One pending label whose load failed in part: the blocks that loaded wait here, in manifest
// order, for the ones still on their way.
struct PartialLabel {
    DynablockType Type = DynablockType::easy;
    uint64_t Generation = 0;
    std::vector<Engine::Ref<Engine::GameObject>> Slots;
    size_t Pending = 0;
    size_t Failed = 0;
};

void SettleSlot(const std::shared_ptr<PartialLabel>& label, size_t slot, const Engine::Assets::AssetRequest& asset)
{
    Engine::GameObject* block = asset.Succeeded() ? BlockTemplateOf(asset) : nullptr;
    if (block) label->Slots[slot].Reset(block);
    else ++label->Failed;
    --label->Pending;
}

} // namespace

Engine::GameObject* BlockTemplateOf(const Engine::Assets::AssetRequest& asset)
{
    if (!asset.Succeeded()) return nullptr;
    auto& built = BuiltBlocks();
    if (auto found = built.find(asset.Key()); found != built.end() && found->second) return found->second.Get();
    // Only a document that passed the block checks on the loader's worker becomes a template.
    auto document = asset.As<BlockAsset>();
    if (!document) {
        Engine::Log::Error("block \"{}\" is not a checked block asset (type \"{}\"); left out of its library",
                           asset.Key(), asset.Type());
        return nullptr;
    }
    Engine::GameObject* block = Creator::BlockDocument::BuildTemplate(*document);
    if (!block) return nullptr;
    built[asset.Key()].Reset(block);
    return block;
}

void DynablocksLoader::RequestBlocks(DynablockType blockType)
{
    const uint64_t generation = Endless::EndlessShuffler::Instance().Generation();
    Engine::Assets::Loader().LoadAssetsByLabel(
        DynablockLabel(blockType), [blockType, generation](const Engine::Assets::AssetRequest& handle) {
            // A load from before a reset belongs to libraries that no longer exist.
            if (Endless::EndlessShuffler::Instance().Generation() != generation) return;
            RequestBlocksComplete(handle, blockType);
        });
}

void DynablocksLoader::RequestBlocksComplete(const Engine::Assets::AssetRequest& handle, DynablockType blockType)
{
    const auto& children = handle.Children();
    if (children.empty()) {
        Endless::EndlessShuffler::Instance().GetBlocksFailed(
            blockType, handle.Error().empty() ? "no block carries the label" : handle.Error());
        return;
    }
    if (handle.Succeeded()) {
        std::vector<Engine::GameObject*> blocks;
        size_t failed = 0;
        for (const auto& child : children) {
            if (Engine::GameObject* block = BlockTemplateOf(*child)) blocks.push_back(block);
            else ++failed;
        }
        Deliver(blockType, blocks, failed);
        return;
    }
    // The label fails as soon as one block does; the others may still be loading. They are
    // asked for again one by one (a finished transfer is served from the cache), and the library
    // is made of whatever loaded.
    auto label = std::make_shared<PartialLabel>();
    label->Type = blockType;
    label->Generation = Endless::EndlessShuffler::Instance().Generation();
    label->Slots.resize(children.size());
    label->Pending = children.size();
    auto finishIfSettled = [](const std::shared_ptr<PartialLabel>& settled) {
        if (settled->Pending > 0) return;
        if (Endless::EndlessShuffler::Instance().Generation() != settled->Generation) return;
        std::vector<Engine::GameObject*> blocks;
        for (const auto& slot : settled->Slots)
            if (Engine::GameObject* block = slot.Get()) blocks.push_back(block);
        Deliver(settled->Type, blocks, settled->Failed);
    };
    for (size_t slot = 0; slot < children.size(); ++slot) {
        const auto& child = children[slot];
        if (child->IsDone()) {
            SettleSlot(label, slot, *child);
            continue;
        }
        Engine::Assets::Loader().LoadAsset(child->Key(), [label, slot, finishIfSettled](const Engine::Assets::AssetRequest& asset) {
            SettleSlot(label, slot, asset);
            finishIfSettled(label);
        });
    }
    finishIfSettled(label);
}

void DynablocksLoader::Deliver(DynablockType blockType, const std::vector<Engine::GameObject*>& blocks, size_t failed)
{
    Endless::EndlessShuffler& shuffler = Endless::EndlessShuffler::Instance();
    if (blocks.empty()) {
        shuffler.GetBlocksFailed(blockType, fmt::format("none of its {} blocks could be loaded", failed));
        return;
    }
    if (failed > 0)
        Engine::Log::Error("{} of the \"{}\" blocks could not be loaded; the library keeps the other {}",
                           failed, DynablockLabel(blockType), blocks.size());
    shuffler.GetBlocksCallback(blockType, blocks);
}

} // namespace ZP::Dynablocks
