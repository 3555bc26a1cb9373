/*
 * Makes the plaza's shapes: a flag's outline as a list of points, and a house put together from
 * coloured boxes and a disc. A house hangs under one node that carries its place and turn, so its
 * parts are laid out in a plain frame with the front at z = 0 and the body reaching back along +z.
 * Details on the front sit at small negative z, each layer further out than the one it covers.
 */
#include "characters/PlazaKit.h"

#include "characters/ModelKit.h"
#include "platform/scene/GameObject.h"

#include <cmath>

namespace ZP::Characters {

using P = Engine::PrimitiveType;
using Engine::Color;

// Goes round from the top left corner, then along the bottom from right to left. Odd steps are
// raised by 0.07, which cuts four notches, so the height must be greater than that.
std::vector<glm::vec2> FlagOutline(float width, float height)
{
    std::vector<glm::vec2> outline = {{-width * 0.5f, 0.0f}, {width * 0.5f, 0.0f}, {width * 0.5f, -height}};
    constexpr int TEETH = 4;
    for (int i = 1; i < TEETH * 2; ++i) {
        const float x = width * 0.5f - width * static_cast<float>(i) / (TEETH * 2.0f);
        outline.push_back({x, i % 2 ? -height + 0.07f : -height});
    }
    outline.push_back({-width * 0.5f, -height});
    return outline;
}

void BuildHouse(Engine::GameObject& parent, const std::string& name, glm::vec3 at, float yaw, const HouseShape& shape)
{
    constexpr float DEPTH = 4.0f;
    Engine::GameObject& house = Node(parent, name, at, {0, yaw, 0});
    // The remainder keeps any colour number inside the list; 9, for instance, gives entry 2.
    const Color wall = Hex(WALL_COLORS[static_cast<size_t>(shape.Color) % WALL_COLORS.size()]);
    const Color trim = Mix(wall, Color::White(), 0.55f);
    const Color dark = Hex("#3A2A4D");
    Part(house, "Walls", P::Box, {shape.Width, shape.Height, DEPTH}, {0, shape.Height * 0.5f, DEPTH * 0.5f}, wall);
    Part(house, "Parapet", P::Box, {shape.Width + 0.2f, 0.28f, DEPTH + 0.2f}, {0, shape.Height + 0.1f, DEPTH * 0.5f}, trim);
    Part(house, "Plinth", P::Box, {shape.Width + 0.04f, 0.5f, DEPTH + 0.04f}, {0, 0.25f, DEPTH * 0.5f},
             Mix(wall, dark, 0.35f));
    // A door under an arch in the middle, windows with their frames on either side and above.
    Part(house, "DoorFrame", P::Box, {1.3f, 2.3f, 0.08f}, {0, 1.15f, -0.03f}, trim);
    Part(house, "Door", P::Box, {1.0f, 2.05f, 0.1f}, {0, 1.03f, -0.05f}, Hex("#7A4A2A"));
    // The disc is centred near the door's top edge, so its upper half rounds the door off.
    Part(house, "Arch", P::Cylinder, {1.0f, 0.1f, 1.0f}, {0, 2.05f, -0.05f}, Hex("#7A4A2A"), Finish::Matte,
             {90, 0, 0}, 12);
    const int columns = shape.Width > 4.0f ? 2 : 1;
    for (int side = -1; side <= 1; side += 2)
        for (int c = 0; c < columns; ++c) {
            const float x = static_cast<float>(side) * (1.35f + static_cast<float>(c) * 1.2f);
            // Drops a window that would pass the wall's edge. A width of 5 keeps x = 1.35 but not
            // 2.55, which needs at least 6.1.
            if (std::abs(x) + 0.5f > shape.Width * 0.5f) continue;
            const std::string id = std::to_string(side + 1) + std::to_string(c);
            Part(house, "Frame" + id, P::Box, {0.82f, 1.12f, 0.06f}, {x, 1.55f, -0.03f}, trim);
            Part(house, "Window" + id, P::Box, {0.62f, 0.92f, 0.08f}, {x, 1.55f, -0.05f}, dark, Finish::Shiny);
        }
    if (shape.Height > 4.2f)
        for (int w = -1; w <= 1; ++w) {
            const float x = static_cast<float>(w) * 1.25f;
            if (std::abs(x) + 0.5f > shape.Width * 0.5f) continue;
            // Adding 1 turns -1, 0 and 1 into the name endings 0, 1 and 2.
            const std::string id = "Up" + std::to_string(w + 1);
            Part(house, "Frame" + id, P::Box, {0.8f, 1.0f, 0.06f}, {x, shape.Height - 1.3f, -0.03f}, trim);
            Part(house, "Window" + id, P::Box, {0.6f, 0.8f, 0.08f}, {x, shape.Height - 1.3f, -0.05f}, dark,
                     Finish::Shiny);
            Part(house, "Balcony" + id, P::Box, {0.95f, 0.12f, 0.4f}, {x, shape.Height - 1.85f, -0.2f}, Hex("#2B2B2B"));
        }
}


} // namespace ZP::Characters
