/*
 * Puts together the credits' backdrop from primitive parts and one shared flag mesh, once, in
 * Awake. The plaza depth places the ground, the houses and the flag strings, while the sun and the
 * hills keep fixed depths of their own. The four build steps use none of each other's results;
 * they share only the component's object, below which their parts hang directly or through a named
 * node. No reference to the parts is kept and nothing runs per frame, so changing the fields after
 * Awake moves nothing.
 */
#include "credits/CreditsScenery.h"

#include "characters/ModelKit.h"
#include "characters/PlazaKit.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace ZP::Credits {

namespace {

namespace CK = Characters;
using Characters::BuildHouse;
using Characters::FLAG_COLORS;
using Characters::FlagOutline;
using Characters::HouseShape;
using Characters::WALL_COLORS;
using P = Engine::PrimitiveType;
using Engine::Color;

} // namespace

void CreditsScenery::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_ambient", _ambient);
    r.Field("_plazaZ", _plazaZ);
}

void CreditsScenery::Awake()
{
    // Set through the render settings rather than on a child object, so it is not undone by
    // removing what is built below.
    Engine::RenderSettings::SetAmbientLight(_ambient);
    BuildGround();
    BuildHouses();
    BuildPapelPicado();
    BuildHorizon();
}

// The discs of the square share one centre at ground level, so half of each thickness shows. The
// smaller the disc, the thicker it is: the tops lie at 0.02, 0.03, 0.04 and 0.05. Keep that order,
// or a wide disc covers or flickers against a narrower one.
void CreditsScenery::BuildGround()
{
    Engine::GameObject& root = GetGameObject();
    CK::Part(root, "Ground", P::Cylinder, {90.0f, 0.2f, 90.0f}, {0, -0.1f, _plazaZ}, CK::Hex("#E9C99A"), CK::Finish::Matte, {}, 32);
    // The square: a terracotta ring, a lighter inner circle and a border of stone.
    CK::Part(root, "PlazaBorder", P::Cylinder, {21.0f, 0.04f, 21.0f}, {0, 0.0f, _plazaZ}, CK::Hex("#C9B79C"), CK::Finish::Matte, {}, 40);
    CK::Part(root, "Plaza", P::Cylinder, {20.0f, 0.06f, 20.0f}, {0, 0.0f, _plazaZ}, CK::Hex("#D9825B"), CK::Finish::Matte, {}, 40);
    CK::Part(root, "PlazaRing", P::Cylinder, {14.0f, 0.08f, 14.0f}, {0, 0.0f, _plazaZ}, CK::Hex("#F0B27A"), CK::Finish::Matte, {}, 40);
    CK::Part(root, "PlazaInner", P::Cylinder, {12.4f, 0.1f, 12.4f}, {0, 0.0f, _plazaZ}, CK::Hex("#E29467"), CK::Finish::Matte, {}, 40);
    // Tiles of the ring, as a star of lighter stripes.
    for (int i = 0; i < 16; ++i) {
        // Each stripe runs through the centre and shows on both sides, so half a turn is enough:
        // 16 stripes, 11.25 degrees apart, give 32 rays. Their tops at 0.055 lie just above the
        // inner circle, and 13.6 keeps the ends within the 14-wide ring.
        const float angle = 180.0f * static_cast<float>(i) / 16.0f;
        CK::Part(root, "Stripe" + std::to_string(i), P::Box, {0.16f, 0.11f, 13.6f}, {0, 0.0f, _plazaZ}, CK::Hex("#F6C99B"),
                 CK::Finish::Matte, {0, angle, 0});
    }
}

void CreditsScenery::BuildHouses()
{
    Engine::GameObject& houses = CK::Node(GetGameObject(), "Houses");
    const HouseShape back[] = {{4.6f, 5.2f, 0}, {3.6f, 3.8f, 1}, {5.0f, 6.0f, 2}, {3.8f, 4.0f, 3}, {4.4f, 5.0f, 4},
                              {3.4f, 3.6f, 5}, {5.2f, 5.6f, 6}, {3.8f, 4.4f, 1}, {4.6f, 3.8f, 3}, {4.0f, 5.4f, 0}};
    // Left edge of the next house, not its centre. The first house, 4.6 wide, is centred at -19.7
    // and the next one starts at -17.3; the ten widths and gaps carry the row to about 21.3, so it
    // stays roughly centred on the square.
    float x = -22.0f;
    int n = 0;
    for (const HouseShape& shape : back) {
        BuildHouse(houses, "Back" + std::to_string(n++), {x + shape.Width * 0.5f, 0.0f, _plazaZ + 12.5f}, 0.0f, shape);
        x += shape.Width + 0.1f;
    }
    // The two sides of the square, facing in.
    const HouseShape sides[] = {{4.4f, 4.6f, 4}, {3.8f, 5.6f, 6}, {4.8f, 4.0f, 2}, {4.0f, 5.0f, 5}, {4.6f, 4.4f, 0}};
    for (int side = -1; side <= 1; side += 2) {
        // Here the houses are laid from the back towards the camera, so z falls. With the default
        // depth the first one starts at 14.5 and is centred at 12.3.
        float z = _plazaZ + 10.0f;
        int m = 0;
        for (const HouseShape& shape : sides) {
            HouseShape turned = shape;
            // Both sides use the same list; the shift by three gives facing houses different
            // colour indices, such as 4 and 7. The largest index passed on is 9.
            turned.Color = shape.Color + (side > 0 ? 3 : 0);
            BuildHouse(houses, (side < 0 ? "Left" : "Right") + std::to_string(m++),
                       {static_cast<float>(side) * 12.5f, 0.0f, z - shape.Width * 0.5f}, side < 0 ? -90.0f : 90.0f, turned);
            z -= shape.Width + 0.1f;
        }
    }
    // Round trees in front of the houses.
    for (int i = 0; i < 6; ++i) {
        const float tx = -15.0f + 6.0f * static_cast<float>(i);
        // Leaves the middle open: of the places -15, -9, -3, 3, 9 and 15 the two at -3 and 3 are
        // skipped.
        if (std::abs(tx) < 4.0f) continue;
        Engine::GameObject& tree = CK::Node(houses, "Tree" + std::to_string(i), {tx, 0.0f, _plazaZ + 9.5f});
        CK::Part(tree, "Trunk", P::Cylinder, {0.3f, 2.2f, 0.3f}, {0, 1.1f, 0}, CK::Hex("#7A5230"), CK::Finish::Matte, {}, 8);
        CK::Part(tree, "Crown", P::Sphere, {2.4f, 2.1f, 2.4f}, {0, 2.9f, 0}, CK::Hex(i % 2 ? "#3FA34D" : "#58B85C"),
                 CK::Finish::Matte, {}, 10);
    }
}

void CreditsScenery::BuildPapelPicado()
{
    Engine::GameObject& strings = CK::Node(GetGameObject(), "PapelPicado");
    const auto flag = Engine::Primitives::Shared(P::Extrusion, {1.0f, 1.0f, 0.012f}, 0, FlagOutline(0.42f, 0.56f));
    struct Line {
        float Z, Height, Sag, HalfSpan;
    };
    const Line lines[] = {{_plazaZ + 3.5f, 6.4f, 1.0f, 12.0f}, {_plazaZ + 6.5f, 6.8f, 1.1f, 12.0f}, {_plazaZ + 9.5f, 7.2f, 1.2f, 12.0f}};
    int n = 0;
    for (const Line& line : lines) {
        constexpr float STEP = 0.55f;
        // Rounded down: 24 / 0.55 gives 43 steps, hence 44 flags, the last at x = 11.65 rather
        // than exactly at 12.
        const int count = static_cast<int>(line.HalfSpan * 2.0f / STEP);
        // A parabola that reaches the full height at both ends and hangs lowest in the middle: the
        // first string is at 6.4 for x = -12 and at 5.4 for x = 0.
        auto heightAt = [&](float x) { return line.Height - line.Sag * (1.0f - (x * x) / (line.HalfSpan * line.HalfSpan)); };
        for (int i = 0; i <= count; ++i) {
            const float x = -line.HalfSpan + STEP * static_cast<float>(i);
            const float y = heightAt(x);
            const Color color = CK::Hex(FLAG_COLORS[static_cast<size_t>(i + n) % FLAG_COLORS.size()]);
            CK::MeshPart(strings, "Flag" + std::to_string(n) + "_" + std::to_string(i), flag, {x, y, line.Z}, color,
                         CK::Finish::Matte, {0, 0, static_cast<float>(i % 3 - 1) * 4.0f});
            // The last flag has no neighbour, so there is one cord fewer than flags.
            if (i == count) break;
            // The cord to the next flag.
            const float nx = x + STEP, ny = heightAt(nx);
            const float length = std::sqrt(STEP * STEP + (ny - y) * (ny - y));
            // Each cord is a straight box between two points of the curve, centred halfway and
            // turned by the slope in degrees. At the left end of the first string the drop is
            // about 0.09 over 0.55, a tilt of about -9 degrees.
            const float tilt = std::atan2(ny - y, STEP) * 57.29578f;
            CK::Part(strings, "Cord" + std::to_string(n) + "_" + std::to_string(i), P::Box, {length, 0.025f, 0.025f},
                     {x + STEP * 0.5f, (y + ny) * 0.5f + 0.01f, line.Z}, CK::Hex("#FFF6E0"), CK::Finish::Matte, {0, 0, tilt});
        }
        ++n;
    }
}

void CreditsScenery::BuildHorizon()
{
    Engine::GameObject& horizon = CK::Node(GetGameObject(), "Horizon");
    // The evening sun, low on the left behind the camera's shoulder.
    Engine::GameObject& sunlight = CK::Node(horizon, "SunLight", {}, {42.0f, 28.0f, 0.0f});
    auto* light = sunlight.AddComponent<Engine::Light>();
    light->Color = CK::Hex("#FFEBD2");
    light->Intensity = 1.0f;
    CK::Part(horizon, "Sun", P::Sphere, {9.0f, 9.0f, 1.0f}, {-16.0f, 11.0f, 70.0f}, CK::Hex("#FFE6A0"), CK::Finish::Glow, {}, 24);
    // The hills' centres lie below the ground so that only their upper parts rise as ridges; this
    // one is 22 high around -2 and peaks at 9. They stand at depths 66, 58 and 54, in front of the
    // sun at 70.
    CK::Part(horizon, "HillBack", P::Sphere, {90.0f, 22.0f, 12.0f}, {10.0f, -2.0f, 66.0f}, CK::Hex("#C27A8E"), CK::Finish::Matte, {}, 24);
    CK::Part(horizon, "HillLeft", P::Sphere, {60.0f, 18.0f, 12.0f}, {-30.0f, -2.5f, 58.0f}, CK::Hex("#A8658A"), CK::Finish::Matte, {}, 24);
    CK::Part(horizon, "HillRight", P::Sphere, {50.0f, 14.0f, 12.0f}, {32.0f, -2.5f, 54.0f}, CK::Hex("#B46E88"), CK::Finish::Matte, {}, 24);
}

} // namespace ZP::Credits

ZP_DEFINE_COMPONENT(ZP::Credits::CreditsScenery, "CreditsScenery")
