// The runner's effects as templates: particle bursts that play once (and remove themselves
// when a copy was made for them), the dust and the dizzy stars that live on the runner, the
// trail behind a trampoline jump, and the ground shadow.
#include "characters/Builders.h"
#include "characters/ModelKit.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace ZP::Characters {

namespace {

using Engine::Color;
using Engine::ParticleSystem;

ParticleSystem& Burst(Engine::GameObject& root, int count, bool additive)
{
    auto* system = root.AddComponent<ParticleSystem>();
    system->Looping = false;
    system->Duration = 0.5f;
    system->RateOverTime = 0;
    system->Bursts = {Engine::ParticleBurst{0.0f, count, 1, 0.01f}};
    system->Space = Engine::SimulationSpace::World;
    system->SetSharedMaterial(ParticleMaterial(additive));
    return *system;
}

void Dust(Engine::GameObject& root)
{
    // Lives on the runner and plays on landings.
    auto& dust = Burst(root, 10, false);
    dust.PlayOnAwake = false;
    dust.Shape = Engine::EmitterShape::Hemisphere;
    dust.Radius = 0.25f;
    dust.StartLifetime = {0.35f, 0.6f};
    dust.StartSpeed = {0.6f, 1.6f};
    dust.StartSize = {0.16f, 0.3f};
    dust.GravityModifier = 0.05f;
    dust.StartColor = Hex("#F2E2C4").WithAlpha(0.85f);
    dust.ColorOverLifetime = {{0.0f, Color::White()}, {1.0f, Color::White().WithAlpha(0.0f)}};
    dust.SizeOverLifetime = {{0.0f, 0.6f}, {1.0f, 1.4f}};
}

void Trail(Engine::GameObject& root)
{
    auto* trail = root.AddComponent<Engine::TrailRenderer>();
    trail->Time = 0.3f;
    trail->StartWidth = 0.45f;
    trail->EndWidth = 0.0f;
    trail->StartColor = Hex("#FFF3B0").WithAlpha(0.75f);
    trail->EndColor = Hex("#FF9F1C").WithAlpha(0.0f);
    trail->MinVertexDistance = 0.08f;
    trail->SetEmitting(false); // on only while a trampoline launch carries the runner
    trail->SetSharedMaterial(ParticleMaterial(true));
}

void JumpWave(Engine::GameObject& root)
{
    // A flat ring of sparks around the trampoline.
    auto& wave = Burst(root, 28, true);
    wave.Shape = Engine::EmitterShape::Circle;
    wave.Radius = 0.2f;
    wave.StartLifetime = {0.3f, 0.45f};
    wave.StartSpeed = {2.5f, 3.5f};
    wave.StartSize = {0.12f, 0.2f};
    wave.StartColor = Hex("#7CF7FF");
    wave.ColorOverLifetime = {{0.0f, Color::White()}, {1.0f, Color::White().WithAlpha(0.0f)}};
    wave.SizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.3f}};
    wave.StopAction = Engine::StopAction::Destroy;
}

void TrampolineJump(Engine::GameObject& root)
{
    auto& jump = Burst(root, 24, false); // blended, so the confetti keeps its colours on a bright sky
    jump.Shape = Engine::EmitterShape::Cone;
    jump.Angle = 35;
    jump.Radius = 0.2f;
    jump.StartLifetime = {0.4f, 0.7f};
    jump.StartSpeed = {2.0f, 4.0f};
    jump.StartSize = {0.1f, 0.22f};
    jump.GravityModifier = 0.3f;
    jump.StartColor = Hex("#FFE066");
    jump.ColorOverLifetime = {{0.0f, Color::White()}, {0.5f, Hex("#FF7AD9")}, {1.0f, Hex("#7C4DFF").WithAlpha(0.0f)}};
    jump.StopAction = Engine::StopAction::Destroy;
}

void Impact(Engine::GameObject& root)
{
    auto& impact = Burst(root, 18, false);
    impact.Shape = Engine::EmitterShape::Sphere;
    impact.Radius = 0.1f;
    impact.StartLifetime = {0.25f, 0.45f};
    impact.StartSpeed = {2.5f, 5.0f};
    impact.StartSize = {0.12f, 0.28f};
    impact.GravityModifier = 0.4f;
    impact.StartColor = Hex("#FFFFFF");
    impact.ColorOverLifetime = {{0.0f, Hex("#FFF7D6")}, {0.4f, Hex("#FF9F1C")}, {1.0f, Hex("#E3121B").WithAlpha(0.0f)}};
    impact.SizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.2f}};
    impact.StopAction = Engine::StopAction::Destroy;
}

void Shock(Engine::GameObject& root)
{
    // Dizzy stars over the head; lives on the runner and plays on a death or a mistake.
    auto& shock = Burst(root, 7, false);
    shock.PlayOnAwake = false;
    shock.Duration = 1.0f;
    shock.Shape = Engine::EmitterShape::Circle;
    shock.Radius = 0.28f;
    shock.StartLifetime = {0.7f, 1.0f};
    shock.StartSpeed = {0.2f, 0.5f};
    shock.StartSize = {0.14f, 0.22f};
    shock.GravityModifier = -0.02f;
    shock.StartColor = Hex("#FFE14D");
    shock.ColorOverLifetime = {{0.0f, Color::White()}, {0.7f, Color::White()}, {1.0f, Color::White().WithAlpha(0.0f)}};
    shock.Bursts.push_back(Engine::ParticleBurst{0.25f, 5, 1, 0.01f});
}

void GainCoins(Engine::GameObject& root)
{
    auto& coins = Burst(root, 14, false);
    coins.Space = Engine::SimulationSpace::Local; // follows the camera it hangs under
    coins.Shape = Engine::EmitterShape::Sphere;
    coins.Radius = 0.05f;
    coins.StartLifetime = {0.4f, 0.6f};
    coins.StartSpeed = {0.6f, 1.2f};
    coins.StartSize = {0.05f, 0.09f};
    coins.StartColor = Hex("#FFD23F");
    coins.ColorOverLifetime = {{0.0f, Hex("#FFF3B0")}, {1.0f, Hex("#FFB300").WithAlpha(0.0f)}};
    coins.StopAction = Engine::StopAction::Destroy;
}

void Shadow(Engine::GameObject& root)
{
    // A soft dark disc lying on the ground, just above it so it never fights the terrain.
    auto& disc = Part(root, "Disc", Engine::PrimitiveType::Quad, {0.85f, 0.85f, 1}, {0, 0.015f, 0}, Color(0.1f, 0.05f, 0.15f, 0.4f),
                      Finish::Matte, {90, 0, 0});
    auto material = Engine::Materials::Find("character_shadow");
    if (!material) {
        material = std::make_shared<Engine::Material>("Particles", "character_shadow");
        Engine::Materials::Register("character_shadow", material);
    }
    disc.SetSharedMaterial(material);
}

} // namespace

void BuildEffect(Engine::GameObject& root, std::string_view name)
{
    if (name == "dust") Dust(root);
    else if (name == "trail") Trail(root);
    else if (name == "jump_wave") JumpWave(root);
    else if (name == "trampoline_jump") TrampolineJump(root);
    else if (name == "impact") Impact(root);
    else if (name == "shock") Shock(root);
    else if (name == "gain_coins") GainCoins(root);
    else if (name == "shadow") Shadow(root);
    else Engine::Log::Error("no effect template \"{}\"", name);
}

} // namespace ZP::Characters
