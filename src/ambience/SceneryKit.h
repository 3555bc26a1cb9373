#pragma once
// The drawing kit behind the backdrop tiles. A tile is drawn as flat-shaded facets gathered per
// colour ("brushes") in the tile's own space, x across the tile, y up, z away from the camera.
// When the tile is built every facet is repeated one tile width to either side and cut at the
// tile's edges, so whatever crosses one edge comes back in at the other and a lane of tiles
// shows no seam; each brush then becomes one mesh renderer, so a tile costs a few draws.
#include "platform/core/Color.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class GameObject;
class Material;
namespace UI {
struct Texture2D;
}
} // namespace Engine

namespace ZP::Ambience::Scenery {

// How a brush is shaded: by the ambience's sun and ambient (Toon), glowing in its own colour
// whatever the light (lit windows, lanterns), or flat and unlit (haze on far ranges, stars).
enum class Look { Toon, Glow, Flat };

std::shared_ptr<Engine::Material> MaterialFor(Look look);

// "#RRGGBB"; a malformed colour is logged and drawn white.
Engine::Color Hex(std::string_view hex);

// Deterministic random numbers, so a tile draws the same picture on every run.
class Dice {
public:
    explicit Dice(uint32_t seed) : _state(seed * 2654435761u + 0x9E3779B9u) {}
    // Uniform in [low, high].
    float Range(float low, float high);
    // 0 ... count - 1.
    int Below(int count);
    bool Chance(float probability) { return Range(0.0f, 1.0f) < probability; }

private:
    uint32_t Next();
    uint32_t _state;
};

// The triangles of one colour.
class Brush {
public:
    Brush(Engine::Color color, Look look) : _color(color), _look(look) {}

    Engine::Color Color() const { return _color; }
    Look Shading() const { return _look; }

    // A flat facet, turned to face `outward` (toward the camera unless told otherwise).
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward = {0, 0, -1});
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward = {0, 0, -1});
    // A flat shape at depth z facing the camera; any simple outline, either winding.
    void Outline(const std::vector<glm::vec2>& outline, float z);
    // A convex shape raised toward the camera: its rim bevels forward by `raise` over `inset`,
    // so its sides catch the sun on one side and the shade on the other.
    void Relief(const std::vector<glm::vec2>& convex, float z, float raise, float inset);
    // A mesh made elsewhere (a primitive), moved into place and flat-shaded. Faces turned away
    // from the camera are left out: nobody ever sees the back of the scenery.
    void Shape(const Engine::Mesh& mesh, const glm::mat4& placement);

    struct Facet {
        glm::vec3 A, B, C, Normal;
    };
    const std::vector<Facet>& Facets() const { return _facets; }

private:
    void Add(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward);

    Engine::Color _color;
    Look _look;
    std::vector<Facet> _facets;
};

// A vertical sky gradient: colours at heights in the tile's space, lowest first.
struct SkyStop {
    float Height;
    Engine::Color Color;
};

// Everything one tile draws.
class Canvas {
public:
    explicit Canvas(float width) : _width(width) {}
    float Width() const { return _width; }
    float Half() const { return _width * 0.5f; }

    // The brush of that colour and look (one per pair).
    Brush& Paint(std::string_view hex, Look look = Look::Toon);
    Brush& Paint(const Engine::Color& color, Look look = Look::Toon);
    // Lit colours painted from now on lean `amount` toward `air`: distance fades them into the
    // sky, and keeps the backdrop quieter than the level in front of it.
    void SetHaze(const Engine::Color& air, float amount)
    {
        _air = air;
        _haze = amount;
    }

    // An opaque gradient quad at depth z from `bottom` to `top`, wider than the tile by `spill`
    // on each side (a sky is the same all along, so neighbours may overlap).
    void Sky(std::vector<SkyStop> stops, float z, float bottom, float top, float spill, std::string name);

    // Fills `root`: its own renderer draws the first brush painted (the ground, which must span
    // the tile's width), and each other brush (and the sky) is a child with one renderer.
    // Brushes with nothing drawn are skipped.
    void Build(Engine::GameObject& root, std::string_view name) const;

private:
    std::shared_ptr<Engine::Mesh> Wrapped(const Brush& brush, std::string name) const;

    float _width;
    Engine::Color _air;
    float _haze = 0.0f;
    std::vector<std::unique_ptr<Brush>> _brushes;
    struct SkyQuad {
        std::vector<SkyStop> Stops;
        float Z = 0, Bottom = 0, Top = 0, Spill = 0;
        std::string Name;
    };
    std::vector<SkyQuad> _skies;
};

// A gradient picture for a sky, one pixel wide per column and `rows` tall, top row first, from
// stops over [bottom, top].
std::shared_ptr<Engine::UI::Texture2D> SkyTexture(const std::vector<SkyStop>& stops, float bottom, float top, int rows,
                                                  std::string name);

} // namespace ZP::Ambience::Scenery
