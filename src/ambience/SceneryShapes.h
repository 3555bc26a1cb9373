#pragma once
// The pieces the backdrop tiles are drawn from: hills, ranges, mesas and dunes, houses and a
// church, agaves, nopales, saguaros, trees and reeds, papel picado and stars. Each piece draws
// into the brushes it is given, in the tile's space (SceneryKit.h): x across, y up, z away from
// the camera, sizes in world units.
#include "ambience/SceneryKit.h"

#include <glm/glm.hpp>

#include <vector>

namespace ZP::Ambience::Scenery {

// A height along the tile that repeats with the tile: a base plus sines whose periods divide
// the tile's width, so the height at one edge is the height at the other.
struct Ridge {
    struct Wave {
        int Harmonic = 1;
        float Amplitude = 0;
        float Phase = 0;
    };
    float Base = 0;
    std::vector<Wave> Waves;

    float At(float x, float width) const;
};

// A band of hills across the whole tile: the crest follows `ridge` at depth `zTop`, a faceted
// slope falls toward the camera by about `drop` to `zFront`, and a face goes straight down to
// `bottom` from there.
void Hills(Brush& brush, float width, const Ridge& ridge, float zTop, float zFront, float bottom, int segments, float drop,
           Dice& dice);
// Where something standing on those hills at depth z rests (a little below the slope).
float HillFoot(float width, const Ridge& ridge, float x, float z, float zTop, float zFront, float drop);

// A faceted peak: apex at (x, top), foot from x - left to x + right at height `foot` and depth z,
// its front ridge reaching `depth` toward the camera.
struct Peak {
    float X = 0, Top = 0, Left = 0, Right = 0, Foot = 0, Z = 0, Depth = 0;
};
// How peaks are coloured. Lit brushes shade themselves; for flat ones (haze) the faces turned
// from the sun take `Shade`, the sun being on the right for a `SunSide` of +1, on the left for -1.
// With a snow brush, the faces above `SnowLine` are capped.
struct RangePaint {
    Brush* Lit = nullptr;
    Brush* Shade = nullptr;
    float SunSide = 1;
    Brush* Snow = nullptr;
    Brush* SnowShade = nullptr;
    float SnowLine = 0;
};
void Mountain(const RangePaint& paint, const Peak& peak, Dice& dice);

// A flat-topped rock: a talus from the foot to a sheer cap. `bands` (optional) stripes its face.
struct MesaShape {
    float X = 0, Foot = 0, Top = 0, HalfFoot = 0, HalfTop = 0, Z = 0;
};
void Mesa(Brush& rock, Brush* bands, const MesaShape& mesa, Dice& dice);

enum class RoofKind { Tiles, Flat };

struct HousePaint {
    Brush* Wall = nullptr;
    Brush* Roof = nullptr;     // tiles, or the parapet's cap on a flat roof
    Brush* RoofLine = nullptr; // the tiles' grooves and the eave
    Brush* Trim = nullptr;     // window and door frames, cornices
    Brush* Window = nullptr;
    Brush* Door = nullptr; // also the beams of a flat roof
};

struct House {
    float X = 0, Foot = 0, Z = 0;
    float Width = 3, Height = 2.8f, Depth = 1.4f;
    RoofKind Roof = RoofKind::Tiles;
    int Windows = 1;
    bool Door = true;
};
// The top of the house's front wall at its left and right corners (for strings hung from it).
struct Eaves {
    glm::vec2 Left, Right;
};
Eaves DrawHouse(const House& house, const HousePaint& paint);

struct ChurchPaint {
    Brush* Stone = nullptr;
    Brush* Trim = nullptr;
    Brush* Dome = nullptr;
    Brush* Opening = nullptr;
    Brush* Cross = nullptr;
};
// A colonial church with two bell towers, facing the camera, about 9.5 x scale tall.
void Church(const ChurchPaint& paint, float x, float foot, float z, float scale);

void Agave(Brush& leaves, glm::vec3 base, float size, Dice& dice);
// A prickly pear: flat pads grown one on another, red fruit on the top ones when given a brush.
void Nopal(Brush& pads, Brush* fruit, glm::vec3 base, float size, Dice& dice);
void Saguaro(Brush& body, glm::vec3 base, float height, Dice& dice);
void Tree(Brush& leaves, Brush& trunk, glm::vec3 base, float size, Dice& dice);
void Cypress(Brush& leaves, glm::vec3 base, float height);
void Reeds(Brush& stems, Brush* heads, glm::vec3 base, float spread, float height, Dice& dice);
// A faceted boulder resting on `base`.
void Rock(Brush& stone, glm::vec3 base, float size, Dice& dice);
void Fence(Brush& wood, float from, float to, float foot, float z, float height);
// A string of cut-paper flags hung from `from` to `to`, sagging by `sag`; flag colours cycle.
// With `bulbs`, small lights hang between the flags.
void PapelPicado(const std::vector<Brush*>& flags, Brush& string, glm::vec2 from, glm::vec2 to, float z, float sag, float size,
                 Brush* bulbs = nullptr);
// Stars over the tile, thicker toward the top.
void Stars(Brush& bright, Brush& dim, float width, float low, float high, float z, int count, Dice& dice);
// An upright rectangle facing the camera.
void Panel(Brush& brush, float left, float bottom, float right, float top, float z);

} // namespace ZP::Ambience::Scenery
