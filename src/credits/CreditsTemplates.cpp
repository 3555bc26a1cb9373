/*
 * Assembles the credits' wind gust and sombrero from primitive and lathed parts, and registers
 * both builders under their template names. A static registration object passes RegisterTemplates
 * to the start-up code. Each builder receives a root object and hangs its parts below it; the
 * gust's root also gets an animator, which drives the streaks.
 */
#include "credits/CreditsTemplates.h"

#include "characters/ModelKit.h"
#include "core/Boot.h"
#include "platform/animation/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

#include <cmath>
#include <string>
#include <vector>

namespace ZP::Credits {

namespace {

namespace CK = Characters;
using P = Engine::PrimitiveType;

bool g_registered = false;

// After the character templates, whose materials these share.
const StartupRegistration REGISTER_CREDITS{2, &RegisterTemplates};

void BuildWindGust(Engine::GameObject& root)
{
    // Three streaks of different lengths, lying along x; the animation moves and stretches them.
    struct Streak {
        const char* Name;
        glm::vec3 At;
        float Length;
    };
    const Streak streaks[] = {{"Streak0", {0.0f, 0.0f, 0.0f}, 1.8f},
                              {"Streak1", {-0.5f, 0.28f, 0.1f}, 1.2f},
                              {"Streak2", {0.4f, -0.26f, -0.1f}, 1.0f}};
    for (const Streak& streak : streaks) {
        // The 90 degree turn about z lays the capsule, whose length is given along y, along x.
        Engine::MeshRenderer& line = CK::Part(root, streak.Name, P::Capsule, {0.09f, streak.Length, 0.09f}, streak.At,
                                              Engine::Color(1.0f, 1.0f, 1.0f, 0.6f), CK::Finish::Glass, {0, 0, 90}, 6);
        // Zero scale hides the streak until the animation gives it a size, so a gust at rest shows
        // nothing.
        line.GetGameObject().GetTransform().SetLocalScale(glm::vec3(0.0f));
    }
    auto* animator = root.AddComponent<Engine::Animator>();
    animator->SetController(WIND_CONTROLLER);
}

void BuildSombrero(Engine::GameObject& root)
{
    // A charro sombrero in Enrico's size: wide brim curling up at the rim, a tall crown.
    const std::vector<glm::vec2> profile = {{0.0f, 0.03f},  {0.16f, 0.0f},  {0.36f, -0.01f}, {0.48f, 0.04f},
                                            {0.5f, 0.08f},  {0.48f, 0.09f}, {0.39f, 0.04f},  {0.19f, 0.04f},
                                            {0.17f, 0.06f}, {0.15f, 0.3f},  {0.11f, 0.37f},  {0.0f, 0.38f}};
    // Each profile pair is a radius and a height: the outline runs from the underside's centre out
    // to the rim at 0.5 and back in to the crown's top at 0.38.
    Engine::MeshRenderer& felt = CK::MeshPart(root, "Felt", CK::Lathe(profile, 18, "credits_sombrero"), glm::vec3(0.0f),
                                              CK::Hex("#2E1F3E"));
    Engine::GameObject& parts = felt.GetGameObject();
    CK::Part(parts, "Band", P::Cylinder, {0.34f, 0.06f, 0.34f}, {0, 0.09f, 0}, CK::Hex("#E8B923"), CK::Finish::Shiny, {}, 18);
    for (int i = 0; i < 16; ++i) {
        // The studs stand 22.5 degrees apart on a circle of radius 0.42, inside the rim; i = 4
        // lands at x = 0, z = 0.42.
        const float angle = 6.2831853f * static_cast<float>(i) / 16.0f;
        CK::Part(parts, "Stud" + std::to_string(i), P::Sphere, glm::vec3(0.04f),
                 {std::cos(angle) * 0.42f, 0.05f, std::sin(angle) * 0.42f}, CK::Hex("#F6D46B"), CK::Finish::Shiny, {}, 6);
    }
}

} // namespace

void RegisterTemplates()
{
    // The flag makes a second call return before it registers the builders again.
    if (g_registered) return;
    g_registered = true;
    Engine::Resources::RegisterBuilder(std::string(WIND_GUST_TEMPLATE), &BuildWindGust);
    Engine::Resources::RegisterBuilder(std::string(SOMBRERO_TEMPLATE), &BuildSombrero);
}

} // namespace ZP::Credits
