#pragma once
// Dresses one endless wave: given the wave's root with its block instances laid out, it scans
// their terrain pieces into the grid, places "Start" and "Finish", moves the interactive
// objects under "Interactives", destroys the blocks and pieces (end of frame) and draws every
// run with the theme under "Blocks". All of it happens in the constructor.
#include "creator/BlockGrid.h"

namespace Engine {
class GameObject;
}

namespace ZP::Creator {
class BlocksTheme;
}

namespace ZP::Dynablocks {

class EndlessVisualBuilder : public Creator::BlockGrid {
public:
    static constexpr int MIN_VERTICAL_BLOCKS = 5;
    // The finish line stands this many cells before the last column, on the ending's flat.
    static constexpr float FINISH_COLUMNS_BACK = 17.0f;

    EndlessVisualBuilder(Engine::GameObject& target, const Creator::BlocksTheme& theme, int wave);

    void ApplyTheme();
    Engine::GameObject* BlocksRoot() const { return _blocks.Get(); }
    Engine::GameObject* InteractivesRoot() const { return _interactives.Get(); }

    // 6 before the first wave's start, 4 after.
    static int PreBlocksForWave(int wave) { return wave < 2 ? 6 : 4; }

private:
    Engine::GameObject* _target;
    Engine::Ref<Engine::GameObject> _blocks;
    Engine::Ref<Engine::GameObject> _interactives;
};

} // namespace ZP::Dynablocks
