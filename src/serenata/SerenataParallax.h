#pragma once
// The serenata's scrolling scenery: three lanes of three copies each under this object, the
// ambience's foreground (z 10) and background (z 12) and a front lane of 12-unit blocks (z 0)
// that the mariachi runs on in place. While moving, the lanes drift left at their own speeds
// and wrap around so they always cover the view. SerenataVisuals rebuilds it for every wave.
//
// Lane templates follow the backdrop's tile contract (ParallaxController): the root's mesh
// spans the tile's width in x, centred on x = 0. Front blocks are always 12 wide.
#include "ambience/ParallaxController.h"
#include "platform/scene/Component.h"

#include <vector>

namespace ZP::Serenata {

class SerenataParallax : public Engine::Behaviour {
    ZP_COMPONENT(SerenataParallax, Engine::Behaviour)
public:
    static constexpr float FOREGROUND_Z = 10.0f;
    static constexpr float BACKGROUND_Z = 12.0f;
    static constexpr float FRONT_BLOCKS_Z = 0.0f;
    static constexpr float FRONT_BLOCKS_WIDTH = 12.0f;

    // Remembers the templates (any may be null: that lane stays empty), measures them and
    // rebuilds the lanes.
    void CreateScenario(Engine::GameObject* fg, Engine::GameObject* bg, Engine::GameObject* blocks);
    void ToggleScenarioMovement(bool on) { _isMoving = on; }
    // Destroys every copy of the previous lanes and lays each lane out again at -width, 0, +width.
    void ResetParallax();

    bool IsMoving() const { return _isMoving; }
    Engine::GameObject* ForegroundTemplate() const { return _fg.Get(); }
    Engine::GameObject* BackgroundTemplate() const { return _bg.Get(); }
    Engine::GameObject* FrontBlocksTemplate() const { return _blocks.Get(); }
    float Speed() const { return _speed; }
    float ForegroundWidth() const { return _fgWidth; }
    float BackgroundWidth() const { return _bgWidth; }
    float FrontBlocksWidth() const { return _blocksWidth; }
    // Left to right.
    std::vector<Engine::Transform*> ForegroundCopies() const { return Lane::Tiles(_foreground); }
    std::vector<Engine::Transform*> BackgroundCopies() const { return Lane::Tiles(_background); }
    std::vector<Engine::Transform*> FrontBlockCopies() const { return Lane::Tiles(_frontBlocks); }

    void Reflect(Engine::Reflector& r) override;
    void LateUpdate() override;

private:
    using Lane = Ambience::ParallaxController;
    using Copies = Ambience::ParallaxController::Lane;

    void BuildLane(Copies& lane, const Engine::GameObject* tile, float width, float z, const char* name);
    static void Move(Copies& lane, float width, float halvedWidth, float distance);

    float _speed = 5.0f; // units per second
    bool _isMoving = false;
    Engine::Ref<Engine::GameObject> _blocks;
    Engine::Ref<Engine::GameObject> _fg;
    Engine::Ref<Engine::GameObject> _bg;
    float _deltaX = 0.0f;
    float _fgWidth = 0.0f;
    float _fgHalvedWidth = 0.0f;
    float _bgWidth = 0.0f;
    float _bgHalvedWidth = 0.0f;
    float _blocksWidth = FRONT_BLOCKS_WIDTH;
    float _blocksHalvedWidth = FRONT_BLOCKS_WIDTH * 0.5f;
    Copies _foreground;
    Copies _background;
    Copies _frontBlocks;
};

} // namespace ZP::Serenata
