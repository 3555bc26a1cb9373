#pragma once
// The plaza's buildings, shared by every scene set in the town square (the menu, the credits):
// the house colours and papel picado colours, a flag's outline and a house with its door,
// windows and balconies, all from the model kit's parts.
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace ZP::Characters {

inline constexpr std::array<const char*, 7> WALL_COLORS = {"#F28AB2", "#FFD166", "#5BC0EB", "#F79D5C",
                                                           "#9BE564", "#C3A6FF", "#FF6F61"};
inline constexpr std::array<const char*, 6> FLAG_COLORS = {"#FF4FA3", "#FFD23F", "#3BCEAC", "#FF7F11", "#7B5CFF", "#EE4266"};

// A papel picado flag: a sheet hanging from its top edge with a zigzag cut along the bottom.
std::vector<glm::vec2> FlagOutline(float width, float height);

struct HouseShape {
    float Width, Height;
    int Color; // an index into WALL_COLORS
};

// One house facing -z in its own frame, the front at z = 0.
void BuildHouse(Engine::GameObject& parent, const std::string& name, glm::vec3 at, float yaw, const HouseShape& shape);

} // namespace ZP::Characters
