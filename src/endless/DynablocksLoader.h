#pragma once
// Loads the block libraries: every block asset filed under a difficulty's label is fetched from
// the remote-asset loader, turned into a template, and the list handed to the shuffler. One
// broken block costs only itself; a label that yields no block at all is reported as failed.
#include "endless/DynablockData.h"

#include <vector>

namespace Engine {
class GameObject;
}

namespace Engine::Assets {
class AssetRequest;
}

namespace ZP::Dynablocks {

// The template a finished block asset stands for, built once (inactive, outside every scene)
// and kept for the process; null, with a log line, when the asset is not a usable block.
Engine::GameObject* BlockTemplateOf(const Engine::Assets::AssetRequest& asset);

class DynablocksLoader {
public:
    static void RequestBlocks(DynablockType blockType);
    // The label's load is over. Hands the shuffler every block that loaded, in delivery order;
    // when some failed it first waits for the rest of the label.
    static void RequestBlocksComplete(const Engine::Assets::AssetRequest& handle, DynablockType blockType);

private:
    static void Deliver(DynablockType blockType, const std::vector<Engine::GameObject*>& blocks, size_t failed);
};

} // namespace ZP::Dynablocks
