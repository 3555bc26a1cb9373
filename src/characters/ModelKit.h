#pragma once
// Building blocks shared by the character, instrument, sombrero and effect builders: coloured
// parts from the renderer's primitives, turned (lathe) meshes and flat outlines, and the
// shared materials those parts draw with.
#include "platform/core/Color.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class GameObject;
class MeshRenderer;
class Material;
} // namespace Engine

namespace ZP::Characters {

// Shared materials of the models (registered once by RegisterTemplates).
enum class Finish { Matte, Shiny, Glow, Glass };
std::shared_ptr<Engine::Material> MaterialFor(Finish finish);
void RegisterModelMaterials();
// Soft particle discs, blended or added (fire, sparkles).
std::shared_ptr<Engine::Material> ParticleMaterial(bool additive);

Engine::Color Hex(std::string_view hex);
Engine::Color Mix(const Engine::Color& a, const Engine::Color& b, float t);

// An empty child object (a joint or a holder).
Engine::GameObject& Node(Engine::GameObject& parent, std::string name, glm::vec3 position = glm::vec3(0.0f),
                         glm::vec3 eulerDegrees = glm::vec3(0.0f));
// A child drawing a primitive with one colour.
Engine::MeshRenderer& Part(Engine::GameObject& parent, std::string name, Engine::PrimitiveType type, glm::vec3 size,
                           glm::vec3 position, const Engine::Color& color, Finish finish = Finish::Matte,
                           glm::vec3 eulerDegrees = glm::vec3(0.0f), int segments = 0);
// A child drawing a mesh of its own (lathe, outline).
Engine::MeshRenderer& MeshPart(Engine::GameObject& parent, std::string name, std::shared_ptr<const Engine::Mesh> mesh,
                               glm::vec3 position, const Engine::Color& color, Finish finish = Finish::Matte,
                               glm::vec3 eulerDegrees = glm::vec3(0.0f));

// A surface of revolution about +y through the profile points (radius, height), bottom to
// top, with flat facets. A profile point of radius 0 closes the shape there.
std::shared_ptr<Engine::Mesh> Lathe(const std::vector<glm::vec2>& profile, int segments, std::string name);
// The outline of a body with a waist: a lower round of `lowerRadius` at y = 0 joined to an
// upper round of `upperRadius` at y = `gap` (a guitar, a violin).
std::vector<glm::vec2> WaistedOutline(float lowerRadius, float upperRadius, float gap, int steps = 14);
// A regular star in the xy plane.
std::vector<glm::vec2> StarOutline(float outer, float inner, int points = 5);

} // namespace ZP::Characters
