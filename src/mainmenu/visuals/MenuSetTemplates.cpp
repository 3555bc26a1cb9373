// The pieces of the menu's set drawn by code, registered as templates: the plaza itself
// ("Menu/Plaza": the paved square, the houses around it, the bandstand, the fountain, trees and
// lamps), a string of papel picado ("Menu/PapelPicado"), the rose by the mariachi
// ("Menu/Rose"), the banner the intro raises ("Menu/Banner"), what screens wider than 2.1:1 see
// at the sides of the square ("Menu/ExtraContent") and the night's and dawn's vignette
// ("Menu/Vignette").
// content/resources/Menu/Set.json puts them together with the camera, the light and the
// effects. The ground draws with "menu_ground", the one material the ambience tints.
//
// The set's space: the mariachi stands at the origin facing -z, the camera looks down +z from
// behind negative z, the houses close the square at z = 12 and the backdrop stands beyond.
#include "characters/ModelKit.h"
#include "characters/PlazaKit.h"
#include "core/Boot.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace ZP::Mainmenu {

namespace {

namespace CK = Characters;
using Characters::BuildHouse;
using Characters::FLAG_COLORS;
using Characters::FlagOutline;
using Characters::HouseShape;
using Characters::WALL_COLORS;
using P = Engine::PrimitiveType;
using Engine::Color;

constexpr const char* GROUND_MATERIAL = "menu_ground";
constexpr const char* VIGNETTE_MATERIAL = "menu_vignette";


// Returns the registered material if there is one and otherwise makes and registers it, so the
// paving parts share a single object and a tint on it reaches them together.
std::shared_ptr<Engine::Material> GroundMaterial()
{
    if (auto found = Engine::Materials::Find(GROUND_MATERIAL)) return found;
    auto material = std::make_shared<Engine::Material>("Toon", GROUND_MATERIAL);
    material->SetColor("_ShadowColor", Color(0.78f, 0.68f, 0.84f));
    Engine::Materials::Register(GROUND_MATERIAL, material);
    return material;
}

// A part of the paving, drawn with the tinted ground material.
void Paving(Engine::GameObject& parent, std::string name, P type, glm::vec3 size, glm::vec3 position, const Color& color,
            glm::vec3 euler = glm::vec3(0.0f), int segments = 0)
{
    CK::Part(parent, std::move(name), type, size, position, color, CK::Finish::Matte, euler, segments)
        .SetSharedMaterial(GroundMaterial());
}

// A row of houses side by side from `left`, fronts at depth z.
void HouseRow(Engine::GameObject& parent, const std::string& prefix, float left, float z, std::span<const HouseShape> shapes)
{
    // x is the left edge of the next house, while BuildHouse is given the centre. From a left edge
    // of 0, widths of 4 and 3 put the centres at 2 and 5.6, with a gap of 0.1 between the houses.
    float x = left;
    int n = 0;
    for (const HouseShape& shape : shapes) {
        BuildHouse(parent, prefix + std::to_string(n++), {x + shape.Width * 0.5f, 0.0f, z}, 0.0f, shape);
        x += shape.Width + 0.1f;
    }
}

// Dimensions and offsets are multiplied by size, so a tree keeps its proportions and its foot
// stays at y = 0. At size 1 the trunk ends at 2.2 and the crown starts at 1.85, so they overlap
// without a gap. The light flag picks the paler pair of greens.
void BuildTree(Engine::GameObject& parent, const std::string& name, glm::vec3 at, float size, bool light)
{
    Engine::GameObject& tree = CK::Node(parent, name, at);
    CK::Part(tree, "Trunk", P::Cylinder, {0.3f * size, 2.2f * size, 0.3f * size}, {0, 1.1f * size, 0}, CK::Hex("#7A5230"),
             CK::Finish::Matte, {}, 8);
    CK::Part(tree, "Crown", P::Sphere, {2.4f * size, 2.1f * size, 2.4f * size}, {0, 2.9f * size, 0},
             CK::Hex(light ? "#58B85C" : "#3FA34D"), CK::Finish::Matte, {}, 10);
    CK::Part(tree, "CrownTop", P::Sphere, {1.5f * size, 1.3f * size, 1.5f * size}, {0.3f * size, 3.8f * size, -0.2f * size},
             CK::Hex(light ? "#6CC96A" : "#4DB257"), CK::Finish::Matte, {}, 8);
}

void BuildLamp(Engine::GameObject& parent, const std::string& name, glm::vec3 at)
{
    Engine::GameObject& lamp = CK::Node(parent, name, at);
    const Color iron = CK::Hex("#2E2633");
    CK::Part(lamp, "Foot", P::Cylinder, {0.32f, 0.3f, 0.32f}, {0, 0.15f, 0}, iron, CK::Finish::Matte, {}, 8);
    CK::Part(lamp, "Post", P::Cylinder, {0.1f, 2.6f, 0.1f}, {0, 1.4f, 0}, iron, CK::Finish::Matte, {}, 8);
    CK::Part(lamp, "Cap", P::Cone, {0.5f, 0.3f, 0.5f}, {0, 3.05f, 0}, iron, CK::Finish::Matte, {}, 8);
    CK::Part(lamp, "Light", P::Sphere, {0.34f, 0.42f, 0.34f}, {0, 2.78f, 0}, CK::Hex("#FFE7A3"), CK::Finish::Glow, {}, 10);
}

void BuildBench(Engine::GameObject& parent, const std::string& name, glm::vec3 at, float yaw)
{
    Engine::GameObject& bench = CK::Node(parent, name, at, {0, yaw, 0});
    const Color wood = CK::Hex("#B5703F");
    const Color iron = CK::Hex("#2E2633");
    CK::Part(bench, "Seat", P::Box, {1.8f, 0.1f, 0.5f}, {0, 0.45f, 0}, wood);
    // The back stands at positive z, so at yaw 0 the bench faces -z.
    CK::Part(bench, "Back", P::Box, {1.8f, 0.45f, 0.08f}, {0, 0.8f, 0.24f}, wood);
    for (int side = -1; side <= 1; side += 2)
        CK::Part(bench, side < 0 ? "LegLeft" : "LegRight", P::Box, {0.08f, 0.45f, 0.5f},
                 {0.8f * static_cast<float>(side), 0.22f, 0}, iron);
}

void BuildBandstand(Engine::GameObject& parent, glm::vec3 at)
{
    Engine::GameObject& stand = CK::Node(parent, "Bandstand", at);
    const Color stone = CK::Hex("#EAD8BD");
    const Color red = CK::Hex("#D8394A");
    // Eight segments make the round parts octagonal. The wider, lower Step shows as a ledge 0.2
    // wide around this base.
    CK::Part(stand, "Base", P::Cylinder, {5.0f, 0.6f, 5.0f}, {0, 0.3f, 0}, stone, CK::Finish::Matte, {}, 8);
    CK::Part(stand, "Step", P::Cylinder, {5.4f, 0.25f, 5.4f}, {0, 0.12f, 0}, CK::Mix(stone, Color::Black(), 0.12f),
             CK::Finish::Matte, {}, 8);
    constexpr int PILLARS = 6;
    for (int i = 0; i < PILLARS; ++i) {
        // The six pillars stand 60 degrees apart, and the extra 0.3 radians turns the ring by
        // about 17 degrees. A radius of 2.1 keeps them on the base, whose radius is 2.5. They run
        // from 0.6, the top of the base, to 3.2, inside the eave.
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / PILLARS + 0.3f;
        CK::Part(stand, "Pillar" + std::to_string(i), P::Cylinder, {0.16f, 2.6f, 0.16f},
                 {2.1f * std::cos(angle), 1.9f, 2.1f * std::sin(angle)}, CK::Hex("#FFF3DF"), CK::Finish::Matte, {}, 8);
    }
    CK::Part(stand, "Rail", P::Cylinder, {4.4f, 0.12f, 4.4f}, {0, 1.1f, 0}, CK::Hex("#FFF3DF"), CK::Finish::Matte, {}, 8);
    CK::Part(stand, "Eave", P::Cylinder, {5.2f, 0.2f, 5.2f}, {0, 3.25f, 0}, CK::Hex("#FFF3DF"), CK::Finish::Matte, {}, 8);
    CK::Part(stand, "Roof", P::Cone, {5.4f, 1.6f, 5.4f}, {0, 4.15f, 0}, red, CK::Finish::Matte, {}, 8);
    CK::Part(stand, "Finial", P::Sphere, {0.35f, 0.35f, 0.35f}, {0, 5.05f, 0}, CK::Hex("#FFD23F"), CK::Finish::Shiny, {}, 8);
}

void BuildFountain(Engine::GameObject& parent, glm::vec3 at)
{
    Engine::GameObject& fountain = CK::Node(parent, "Fountain", at);
    const Color stone = CK::Hex("#D9B38C");
    const Color water = CK::Hex("#7FD1E8");
    CK::Part(fountain, "Basin", P::Cylinder, {3.4f, 0.7f, 3.4f}, {0, 0.35f, 0}, stone, CK::Finish::Matte, {}, 16);
    CK::Part(fountain, "Water", P::Cylinder, {3.0f, 0.08f, 3.0f}, {0, 0.66f, 0}, water, CK::Finish::Shiny, {}, 16);
    // The column runs from 0.35, inside the basin, to 2.05, inside the bowl (1.9 to 2.2), so
    // neither end shows a gap.
    CK::Part(fountain, "Column", P::Cylinder, {0.5f, 1.7f, 0.5f}, {0, 1.2f, 0}, CK::Hex("#E8CBA8"), CK::Finish::Matte, {}, 10);
    CK::Part(fountain, "Bowl", P::Cylinder, {1.4f, 0.3f, 1.4f}, {0, 2.05f, 0}, stone, CK::Finish::Matte, {}, 12);
    CK::Part(fountain, "BowlWater", P::Cylinder, {1.2f, 0.06f, 1.2f}, {0, 2.2f, 0}, water, CK::Finish::Shiny, {}, 12);
    CK::Part(fountain, "Spout", P::Sphere, {0.35f, 0.5f, 0.35f}, {0, 2.45f, 0}, CK::Hex("#BDEBF5"), CK::Finish::Glass, {}, 8);
}

void BuildGround(Engine::GameObject& root)
{
    // Centred 0.1 below zero with a thickness of 0.2, its top lies at y = 0, the level the rest of
    // the set stands on.
    Paving(root, "Ground", P::Cylinder, {80.0f, 0.2f, 80.0f}, {0, -0.1f, 6.0f}, CK::Hex("#E9C99A"), {}, 32);
    // The square: a stone border, a terracotta ring, a lighter circle and the star of tiles
    // the mariachi stands in the middle of.
    Paving(root, "SquareBorder", P::Cylinder, {19.0f, 0.04f, 19.0f}, {0, 0.0f, 3.0f}, CK::Hex("#C9B79C"), {}, 40);
    // The discs are centred at the same height, so thickness decides which one is seen: the tops
    // lie at 0.02 for the border, 0.03 here, then 0.04 and 0.05 further in. With equal thickness
    // the overlapping surfaces would flicker against one another.
    Paving(root, "Square", P::Cylinder, {18.0f, 0.06f, 18.0f}, {0, 0.0f, 3.0f}, CK::Hex("#D9825B"), {}, 40);
    Paving(root, "SquareRing", P::Cylinder, {11.0f, 0.08f, 11.0f}, {0, 0.0f, 3.0f}, CK::Hex("#F0B27A"), {}, 40);
    Paving(root, "SquareInner", P::Cylinder, {9.6f, 0.1f, 9.6f}, {0, 0.0f, 3.0f}, CK::Hex("#E29467"), {}, 40);
    // A stripe runs through the centre and shows on both sides of it, so 12 steps of 15 degrees
    // over half a turn make 24 rays. Their tops at 0.055 lie above the inner circle and below the
    // medallion at 0.06.
    for (int i = 0; i < 12; ++i) {
        const float angle = 180.0f * static_cast<float>(i) / 12.0f;
        Paving(root, "Stripe" + std::to_string(i), P::Box, {0.14f, 0.11f, 10.6f}, {0, 0.0f, 3.0f}, CK::Hex("#F6C99B"),
               {0, angle, 0});
    }
    // Centred on the origin, where the mariachi stands, while the circles of the square are
    // centred at z = 3.
    Paving(root, "Medallion", P::Cylinder, {2.2f, 0.12f, 2.2f}, {0, 0.0f, 0.0f}, CK::Hex("#F6C99B"), {}, 24);
}

void BuildPlaza(Engine::GameObject& root)
{
    BuildGround(root);
    Engine::GameObject& houses = CK::Node(root, "Houses");
    // The back of the square stays open in the middle, onto the country beyond.
    const HouseShape backLeft[] = {{4.6f, 5.2f, 0}, {3.6f, 3.8f, 1}, {5.0f, 6.0f, 2}, {3.8f, 4.0f, 3}};
    const HouseShape backRight[] = {{4.4f, 4.2f, 4}, {3.4f, 3.6f, 5}, {5.2f, 5.6f, 6}, {3.8f, 4.4f, 1}};
    HouseRow(houses, "BackLeft", -26.0f, 13.0f, backLeft);
    HouseRow(houses, "BackRight", 9.0f, 13.0f, backRight);
    // The sides of the square, turned in towards it.
    const HouseShape sides[] = {{4.4f, 4.6f, 4}, {3.8f, 5.6f, 6}, {4.8f, 4.0f, 2}, {4.0f, 5.0f, 5}};
    for (int side = -1; side <= 1; side += 2) {
        // z is the far edge of the next house and moves towards the camera; a house's centre lies
        // half its width nearer than that edge. The gap of 0.1 is the same as in HouseRow.
        float z = 12.3f;
        int m = 0;
        for (const HouseShape& shape : sides) {
            HouseShape turned = shape;
            // Both sides are built from the same list. Raising the colour index by 3 on the right,
            // from 2 to 5 for example, keeps houses facing each other from using the same index.
            turned.Color = shape.Color + (side > 0 ? 3 : 0);
            BuildHouse(houses, (side < 0 ? "Left" : "Right") + std::to_string(m++),
                       {static_cast<float>(side) * 15.5f, 0.0f, z - shape.Width * 0.5f}, side < 0 ? -70.0f : 70.0f, turned);
            z -= shape.Width + 0.1f;
        }
    }
    BuildBandstand(root, {7.5f, 0.0f, 8.0f});
    BuildFountain(root, {-6.0f, 0.0f, 6.5f});
    Engine::GameObject& trees = CK::Node(root, "Trees");
    // Differing sizes and greens keep the four trees from looking like copies; a size of 1.1 makes
    // this one about 4.9 tall.
    BuildTree(trees, "TreeLeft", {-11.0f, 0.0f, 9.5f}, 1.1f, false);
    BuildTree(trees, "TreeBack", {-1.8f, 0.0f, 10.5f}, 1.0f, true);
    BuildTree(trees, "TreeRight", {12.0f, 0.0f, 10.0f}, 1.2f, true);
    BuildTree(trees, "TreeFar", {2.6f, 0.0f, 11.2f}, 0.8f, false);
    Engine::GameObject& lamps = CK::Node(root, "Lamps");
    BuildLamp(lamps, "LampLeft", {-3.6f, 0.0f, 3.2f});
    BuildLamp(lamps, "LampRight", {3.8f, 0.0f, 4.0f});
    BuildLamp(lamps, "LampFar", {-9.0f, 0.0f, 4.5f});
    BuildBench(root, "BenchLeft", {-4.6f, 0.0f, 4.6f}, -20.0f);
    BuildBench(root, "BenchRight", {3.6f, 0.0f, 6.2f}, 15.0f);
}

void BuildPapelPicado(Engine::GameObject& root)
{
    // One string across the square, sagging in the middle, hung from y = 0 at its ends.
    constexpr float HALF_SPAN = 12.0f;
    constexpr float SAG = 0.8f;
    constexpr float STEP = 0.55f;
    const auto flag = Engine::Primitives::Shared(P::Extrusion, {1.0f, 1.0f, 0.012f}, 0, FlagOutline(0.42f, 0.56f));
    // A parabola: 0 at x = -12 and x = 12, -0.8 in the middle and -0.6 at x = 6.
    auto heightAt = [](float x) { return -SAG * (1.0f - (x * x) / (HALF_SPAN * HALF_SPAN)); };
    // 24 / 0.55 is about 43.6 and is cut to 43, so the flags are numbered 0 to 43 and the last one
    // hangs at x = 11.65, slightly short of the end.
    const int count = static_cast<int>(HALF_SPAN * 2.0f / STEP);
    for (int i = 0; i <= count; ++i) {
        const float x = -HALF_SPAN + STEP * static_cast<float>(i);
        const float y = heightAt(x);
        const Color color = CK::Hex(FLAG_COLORS[static_cast<size_t>(i) % FLAG_COLORS.size()]);
        CK::MeshPart(root, "Flag" + std::to_string(i), flag, {x, y, 0.0f}, color, CK::Finish::Matte,
                     {0, 0, static_cast<float>(i % 3 - 1) * 4.0f});
        // A cord joins a flag to the next one, so the last flag has none: 44 flags, 43 cords.
        if (i == count) break;
        const float nx = x + STEP, ny = heightAt(nx);
        // The cord is a straight box laid along the slope between two flags, so it needs the
        // slanted length. The first one drops by about 0.072 over 0.55, which gives a length of
        // about 0.555 and a tilt of about -7.4 degrees.
        const float length = std::sqrt(STEP * STEP + (ny - y) * (ny - y));
        const float tilt = std::atan2(ny - y, STEP) * 57.29578f;
        CK::Part(root, "Cord" + std::to_string(i), P::Box, {length, 0.025f, 0.025f}, {x + STEP * 0.5f, (y + ny) * 0.5f + 0.01f, 0},
                 CK::Hex("#FFF6E0"), CK::Finish::Matte, {0, 0, tilt});
    }
}

void BuildRose(Engine::GameObject& root)
{
    const Color green = CK::Hex("#3E9B4F");
    CK::Part(root, "Pot", P::Cylinder, {0.5f, 0.5f, 0.5f}, {0, 0.25f, 0}, CK::Hex("#C8663C"), CK::Finish::Matte, {}, 12);
    CK::Part(root, "Rim", P::Cylinder, {0.58f, 0.1f, 0.58f}, {0, 0.5f, 0}, CK::Hex("#D97A4E"), CK::Finish::Matte, {}, 12);
    CK::Part(root, "Soil", P::Cylinder, {0.46f, 0.04f, 0.46f}, {0, 0.53f, 0}, CK::Hex("#5A3A26"), CK::Finish::Matte, {}, 12);
    // The stem spans 0.53 to 1.13, starting in the soil and ending inside the bloom, which begins
    // at 1.07.
    CK::Part(root, "Stem", P::Cylinder, {0.04f, 0.6f, 0.04f}, {0, 0.83f, 0}, green, CK::Finish::Matte, {}, 6);
    CK::Part(root, "LeafLeft", P::Sphere, {0.2f, 0.05f, 0.1f}, {-0.1f, 0.8f, 0}, green, CK::Finish::Matte, {0, 0, 25}, 6);
    CK::Part(root, "LeafRight", P::Sphere, {0.2f, 0.05f, 0.1f}, {0.1f, 0.95f, 0}, green, CK::Finish::Matte, {0, 0, -25}, 6);
    CK::Part(root, "Bloom", P::Sphere, {0.26f, 0.22f, 0.26f}, {0, 1.18f, 0}, CK::Hex("#E3123B"), CK::Finish::Shiny, {}, 10);
    CK::Part(root, "Bud", P::Cone, {0.18f, 0.16f, 0.18f}, {0, 1.3f, 0}, CK::Hex("#B80D30"), CK::Finish::Matte, {}, 8);
}

void BuildBanner(Engine::GameObject& root)
{
    // Five big flags on a cord, each with a star cut out of the middle (drawn as a lighter star).
    const auto sheet = Engine::Primitives::Shared(P::Extrusion, {1.0f, 1.0f, 0.02f}, 0, FlagOutline(1.3f, 1.7f));
    const auto star = Engine::Primitives::Shared(P::Extrusion, {1.0f, 1.0f, 0.03f}, 0, CK::StarOutline(0.32f, 0.14f));
    CK::Part(root, "Cord", P::Box, {8.4f, 0.05f, 0.05f}, {0, 0.02f, 0}, CK::Hex("#FFF6E0"));
    for (int i = 0; i < 5; ++i) {
        const float x = -3.4f + 1.7f * static_cast<float>(i);
        const Color color = CK::Hex(FLAG_COLORS[static_cast<size_t>(i + 1) % FLAG_COLORS.size()]);
        // A node for the flag carries the tilt of 3 degrees, alternating in sign, so sheet and
        // star lean together.
        Engine::GameObject& flag = CK::Node(root, "BigFlag" + std::to_string(i), {x, 0, 0}, {0, 0, static_cast<float>(i % 2 ? 3 : -3)});
        CK::MeshPart(flag, "Sheet", sheet, {0, 0, 0}, color, CK::Finish::Matte);
        // The star is moved towards -z and is thicker than the sheet, so it stands out of the
        // sheet's surface on that side.
        CK::MeshPart(flag, "Star", star, {0, -0.8f, -0.02f}, CK::Mix(color, Color::White(), 0.6f), CK::Finish::Matte);
    }
}

void BuildStall(Engine::GameObject& parent, glm::vec3 at, float yaw)
{
    Engine::GameObject& stall = CK::Node(parent, "Stall", at, {0, yaw, 0});
    const Color wood = CK::Hex("#A8643A");
    CK::Part(stall, "Counter", P::Box, {2.2f, 0.9f, 0.9f}, {0, 0.45f, 0}, wood);
    CK::Part(stall, "Top", P::Box, {2.3f, 0.08f, 1.0f}, {0, 0.94f, 0}, CK::Mix(wood, Color::White(), 0.25f));
    // Both posts stand towards the back of the counter and end at 2.3, the height at which the
    // awning is centred. The awning's six stripes are 0.4 wide and 0.4 apart, so they join into
    // one sheet 2.4 wide.
    for (int side = -1; side <= 1; side += 2)
        CK::Part(stall, side < 0 ? "PostLeft" : "PostRight", P::Box, {0.08f, 2.3f, 0.08f},
                 {1.05f * static_cast<float>(side), 1.15f, 0.4f}, wood);
    // A striped awning and a heap of fruit on the counter.
    for (int i = 0; i < 6; ++i)
        CK::Part(stall, "Stripe" + std::to_string(i), P::Box, {0.4f, 0.06f, 1.2f},
                 {-1.0f + 0.4f * static_cast<float>(i), 2.3f, 0.05f}, CK::Hex(i % 2 ? "#FFF3DF" : "#E3123B"),
                 CK::Finish::Matte, {-12, 0, 0});
    // The loop below runs five times and indexes this list directly, so the two counts must agree.
    // With its centre at 1.1 and a radius of 0.12 the fruit rests on the counter's top at 0.98.
    const char* fruit[] = {"#FF7F11", "#FFD23F", "#9BE564", "#EE4266", "#FF7F11"};
    for (int i = 0; i < 5; ++i)
        CK::Part(stall, "Fruit" + std::to_string(i), P::Sphere, {0.24f, 0.24f, 0.24f},
                 {-0.6f + 0.3f * static_cast<float>(i), 1.1f, -0.15f + 0.1f * static_cast<float>(i % 2)}, CK::Hex(fruit[i]),
                 CK::Finish::Matte, {}, 8);
}

void BuildExtraContent(Engine::GameObject& root)
{
    // Just past the edges of a 16:9 view of the square, inside a wider one.
    BuildStall(root, {-6.4f, 0.0f, 2.2f}, 25.0f);
    // The pieces here come from the same builders as the plaza's, so a change to a tree, lamp or
    // bench shows in both templates.
    BuildTree(root, "TreeLeft", {-7.8f, 0.0f, 5.0f}, 0.9f, true);
    BuildLamp(root, "LampRight", {6.6f, 0.0f, 1.8f});
    BuildBench(root, "BenchRight", {7.6f, 0.0f, 3.4f}, -35.0f);
    BuildTree(root, "TreeRight", {8.6f, 0.0f, 6.0f}, 1.0f, false);
}

std::shared_ptr<Engine::Material> VignetteMaterial()
{
    if (auto found = Engine::Materials::Find(VIGNETTE_MATERIAL)) return found;
    // Clear in the middle, darkening towards the corners.
    auto texture = std::make_shared<Engine::UI::Texture2D>();
    texture->Name = VIGNETTE_MATERIAL;
    texture->Width = texture->Height = 64;
    texture->Rgba.resize(64 * 64 * 4);
    texture->Version = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixel centres are mapped into -1 ... 1: column 0 gives -0.984 and column 63 gives
            // 0.984, which keeps the shade symmetrical.
            const float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
            // The shade starts at a distance of 0.55 from the middle and would be full at 1.4.
            // Squared below for a soft start, it gives a corner pixel, at 1.39, an alpha of 250
            // and the middle of a side, at 0.98, an alpha of 66.
            const float edge = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.55f) / 0.85f, 0.0f, 1.0f);
            uint8_t* pixel = &texture->Rgba[static_cast<size_t>(y * 64 + x) * 4];
            // The texture is white and holds the shade in its alpha alone; the dark blue is set on
            // the renderer in BuildVignette.
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<uint8_t>(edge * edge * 255.0f);
        }
    auto material = std::make_shared<Engine::Material>("Unlit/Transparent", VIGNETTE_MATERIAL);
    material->SetTexture("_MainTex", texture);
    Engine::Materials::Register(VIGNETTE_MATERIAL, material);
    return material;
}

void BuildVignette(Engine::GameObject& root)
{
    // Just past the camera's near plane, wide enough for its widest pose on the widest screen.
    Engine::GameObject& quad = CK::Node(root, "Shade", {0, 0, 0.35f});
    auto* renderer = quad.AddComponent<Engine::MeshRenderer>();
    renderer->SetPrimitive(P::Quad, {1.3f, 0.55f, 1.0f});
    renderer->SetSharedMaterial(VignetteMaterial());
    renderer->SetColor(CK::Hex("#0E1440"));
}

void RegisterMenuSetTemplates()
{
    // Made up front so that both materials can be found by name before a template using them is
    // built.
    GroundMaterial();
    VignetteMaterial();
    // Set.json refers to the pieces by these names, so a name changed here must change there too.
    Engine::Resources::RegisterBuilder("Menu/Plaza", &BuildPlaza);
    Engine::Resources::RegisterBuilder("Menu/PapelPicado", &BuildPapelPicado);
    Engine::Resources::RegisterBuilder("Menu/Rose", &BuildRose);
    Engine::Resources::RegisterBuilder("Menu/Banner", &BuildBanner);
    Engine::Resources::RegisterBuilder("Menu/ExtraContent", &BuildExtraContent);
    Engine::Resources::RegisterBuilder("Menu/Vignette", &BuildVignette);
}

// After the models' materials and the ambience's parts.
const StartupRegistration REGISTER_MENU_SET{3, &RegisterMenuSetTemplates};

} // namespace

} // namespace ZP::Mainmenu
