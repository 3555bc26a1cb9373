/*
 * Scrolls the serenata's scenery as three endless lanes: foreground, background and front blocks.
 * CreateScenario keeps the tiles and their widths and has ResetParallax rebuild the lanes as rows
 * of copies. While movement is on, LateUpdate shifts each lane at its own speed and sends copies
 * that have passed out on the left round to the right. A lane without a tile or a positive width
 * stays empty.
 */
#include "serenata/SerenataParallax.h"

#include "core/GlobalVariables.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <string>

namespace ZP::Serenata {

namespace {

constexpr int COPIES_PER_LANE = 3;

} // namespace

void SerenataParallax::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_speed", _speed);
}

// The foreground and background are measured from their tiles, while the blocks use a fixed width.
// The tiles are kept so ResetParallax can rebuild later without being given them again.
void SerenataParallax::CreateScenario(Engine::GameObject* fg, Engine::GameObject* bg, Engine::GameObject* blocks)
{
    _fg = fg;
    _bg = bg;
    _blocks = blocks;
    _fgWidth = Lane::TileWidth(fg, "foreground", 0.0f);
    _bgWidth = Lane::TileWidth(bg, "background", 0.0f);
    _fgHalvedWidth = _fgWidth * 0.5f;
    _bgHalvedWidth = _bgWidth * 0.5f;
    _blocksWidth = FRONT_BLOCKS_WIDTH;
    _blocksHalvedWidth = _blocksWidth * 0.5f;
    ResetParallax();
}

void SerenataParallax::ResetParallax()
{
    // Every copy left, whole lanes or not: a lane half destroyed elsewhere must not leak.
    Lane::DestroyLane(_foreground);
    Lane::DestroyLane(_background);
    Lane::DestroyLane(_frontBlocks);
    // BuildLane appends to its lane, so the old copies have to be gone by now.
    BuildLane(_foreground, _fg.Get(), _fgWidth, FOREGROUND_Z, "Foreground");
    BuildLane(_background, _bg.Get(), _bgWidth, BACKGROUND_Z, "Background");
    BuildLane(_frontBlocks, _blocks.Get(), _blocksWidth, FRONT_BLOCKS_Z, "FrontBlock");
    _deltaX = 0.0f;
}

void SerenataParallax::BuildLane(Copies& lane, const Engine::GameObject* tile, float width, float z, const char* name)
{
    if (!tile || width <= 0.0f) return;
    for (int i = 0; i < COPIES_PER_LANE; ++i) {
        Engine::GameObject* copy = Engine::Instantiate(*tile, &GetTransform());
        if (!copy) continue;
        copy->SetName(std::string(name) + " " + std::to_string(i));
        // The integer division gives 1, so a width of 10 places the copies at -10, 0 and 10,
        // centred on this object.
        copy->GetTransform().SetLocalPosition({static_cast<float>(i - COPIES_PER_LANE / 2) * width, 0.0f, z});
        lane.emplace_back(copy->GetTransform());
    }
}

void SerenataParallax::LateUpdate()
{
    if (!_isMoving) return;
    // The front blocks move by this full distance; the other two lanes scale it by their
    // multipliers.
    _deltaX = Engine::Time::DeltaTime() * _speed;
    if (_deltaX <= 0.0f) return; // paused
    Move(_foreground, _fgWidth, _fgHalvedWidth, _deltaX * GlobalVariables::PARALLAX_FG_SPEED_MULTIPLIER);
    Move(_background, _bgWidth, _bgHalvedWidth, _deltaX * GlobalVariables::PARALLAX_BG_SPEED_MULTIPLIER);
    Move(_frontBlocks, _blocksWidth, _blocksHalvedWidth, _deltaX);
}

void SerenataParallax::Move(Copies& lane, float width, float halvedWidth, float distance)
{
    if (width <= 0.0f) return;
    Lane::Drift(lane, width, distance);
    // Moving left, the leftmost copy goes round to the right once the rightmost is less than
    // half a width right of the centre.
    Lane::Wrap(lane, width, halvedWidth, distance, 1.0f);
}

} // namespace ZP::Serenata

ZP_DEFINE_COMPONENT(ZP::Serenata::SerenataParallax, "SerenataParallax")
