#pragma once
// One horizontal run of like cells found by the grid builder, and its dressing: surface pieces
// along the top, fillers down to the grid's bottom, slope tiles, platforms, walls where the
// terrain drops away, joints where it meets higher ground, and the colliders the runner
// stands on. Reads the grid back through IBuilder.
#include "creator/BlocksTheme.h"
#include "creator/Quadrant.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine

namespace ZP::Creator {

class IBuilder;

// Surface colliders are on the scenario layer, this deep.
inline constexpr int SURFACE_LAYER = 8;
inline constexpr float SURFACE_DEPTH = 2.0f;
// The tilt of a slope's collider, degrees (rising; negated for a falling slope).
inline constexpr float SLOPE_TILT_DEGREES = 20.3333f;

class AssetSchematic {
public:
    using Piece = Engine::GameObject*;

    AssetSchematic(const glm::vec3& origin, std::shared_ptr<const Quadrant> block, Engine::Transform& parent,
                   const IBuilder& manager);

    // Width in cells (x) and, for slopes, height in cells (y); z is 0.
    glm::vec3 Size() const { return {_size.x, _size.y, 0.0f}; }
    void SetSize(const glm::vec3& size) { _size = {size.x, size.y}; }
    const glm::vec3& Origin() const { return _origin; }
    const Quadrant& FirstCell() const { return *_quad; }
    // The run's root ("horizontal: X_Y") once rendered.
    Engine::GameObject* RunObject() const { return _run.Get(); }

    void Render();

    // A missing template (null) draws nothing.
    static Engine::GameObject* DrawGroundFiller(Piece filler, const glm::vec3& position, const glm::vec3& scale,
                                                Engine::Transform& parent);
    static Engine::GameObject* DrawAsset(Piece asset, Engine::Transform& parent, const glm::vec3& position, float width,
                                         bool isFlipped);
    // Tiles `length` with [small, medium, large] pieces of `width`s, from one small width in.
    void DrawAssetGroup(const std::array<Piece, 3>& assets, const std::array<float, 3>& width, float length,
                        const glm::vec3& position, Engine::Transform& parent, bool isHorizontal, bool isFlipped,
                        bool specialCase) const;
    Engine::GameObject* CreateSurfaceCollider(Engine::Transform& parent, bool isRotated) const;
    void CheckVerticalAsset(bool isFront, Engine::Transform& parent);
    void MeasureVerticalAsset(int x, int y, int mod, bool isFront);
    // The wall's "visuals", or null for a negative height.
    Engine::Transform* DrawVerticalAsset(int height, bool isFront);

private:
    bool IsSlopeRun() const;
    // The end is the slope's low end (the left of a rising slope, the right of a falling one).
    bool LowEndAt(bool isFront) const;
    int SlopeHeight() const;
    void RenderSlope(Engine::Transform& visuals);
    void RenderFlat(Engine::Transform& visuals);
    void RenderPlatform(Engine::Transform& visuals);
    void DrawJoint(const Quadrant& neighbour, bool isFront, Engine::Transform& visuals);
    // The theme's piece, or null when the theme or the piece is missing.
    Piece Get(Engine::Ref<Engine::GameObject> BlocksTheme::*piece) const;

    glm::vec3 _origin;
    glm::vec2 _size{1.0f, 1.0f};
    Engine::Transform* _parent;
    std::shared_ptr<const Quadrant> _quad;
    const IBuilder* _manager;
    Engine::Ref<Engine::GameObject> _run;
};

} // namespace ZP::Creator
