/*
 * Gives the rhythm phase its handles on a plaza: a standing point, a prize made from a template,
 * and particle effects to switch. The references can be unset; the points then fall back to the
 * plaza's own transform, and a missing effect or prize template is passed over. CreateFX should
 * come before the sparkles are switched on, because it replaces that effect with a copy on the
 * camera.
 */
#include "gameplay/stage/PlazaData.h"

#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace ZP::Stage {

namespace {
// Where the screen-bound sparkles hang in front of the camera (world units along its axes).
constexpr float PERFECT_FX_DEPTH = 6.0f;
constexpr float PERFECT_FX_RISE = 3.2f;
} // namespace

void PlazaData::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_serenata", _serenata);
    r.Field("_prizeSpawner", _prizeSpawner);
    r.Field("_failed", _failed);
    r.Field("_good", _good);
    r.Field("_excellent", _excellent);
    r.Field("_perfect", _perfect);
    r.Field("_perfectFX", _perfectFX);
    r.Field("_playingNotesFX", _playingNotesFX);
    r.Field("_sweatFX", _sweatFX);
}

Engine::Transform& PlazaData::SerenataPoint() const
{
    if (Engine::GameObject* point = _serenata.Get()) return point->GetTransform();
    return GetTransform();
}

void PlazaData::CreateFX(glm::vec3 sweatPosition)
{
    // The perfect sparkles belong to the screen, not the plaza: a copy rides with the camera.
    if (Engine::ParticleSystem* perfect = _perfectFX.Get())
        if (Engine::Camera* camera = Engine::Camera::Main()) {
            Engine::Transform& view = camera->GetTransform();
            const glm::vec3 at = view.Position() + view.Forward() * PERFECT_FX_DEPTH + view.Up() * PERFECT_FX_RISE;
            // Made a child of the camera so that it follows the view; the world position and
            // rotation set next place it 6 units ahead and 3.2 up.
            Engine::GameObject* copy = Engine::Instantiate(perfect->GetGameObject(), &view);
            copy->GetTransform().SetPosition(at);
            copy->GetTransform().SetRotation(view.Rotation());
            Engine::Destroy(perfect->GetGameObject());
            // Points the reference at the copy, so later toggles and pauses reach it and not the
            // destroyed original.
            _perfectFX = copy->GetComponent<Engine::ParticleSystem>();
        }
    if (Engine::ParticleSystem* sweat = _sweatFX.Get()) sweat->GetTransform().SetPosition(sweatPosition);
}

void PlazaData::Toggle(Engine::ParticleSystem* effect, bool on)
{
    if (!effect) return;
    // Acts only on a change of state, so repeated calls with the same value do not restart a
    // running effect.
    if (on && !effect->IsEmitting()) effect->Play();
    else if (!on && effect->IsEmitting()) effect->Stop();
}

void PlazaData::TogglePerfectFX(bool on) { Toggle(_perfectFX.Get(), on); }
void PlazaData::ToggleSweatFX(bool on) { Toggle(_sweatFX.Get(), on); }

Engine::GameObject* PlazaData::SpawnPrize(SerenataResult result)
{
    // The failed prize is the default, kept for any result the tests below do not match.
    Engine::GameObject* prize = _failed.Get();
    if (result == SerenataResult::good) prize = _good.Get();
    else if (result == SerenataResult::excellent) prize = _excellent.Get();
    else if (result == SerenataResult::perfect) prize = _perfect.Get();
    if (!prize) return nullptr;
    Engine::Transform* spawner = _prizeSpawner.Get();
    return Engine::Instantiate(*prize, spawner ? spawner : &GetTransform());
}

void PlazaData::StopParticles()
{
    // Pauses the effects, unlike StopNotesFX and the toggles, which stop them.
    for (Engine::ParticleSystem* effect : {_perfectFX.Get(), _playingNotesFX.Get(), _sweatFX.Get()})
        if (effect) effect->Pause();
}

void PlazaData::PlayingNotesFX()
{
    // Calls Play without the emitting test that Toggle makes.
    if (Engine::ParticleSystem* notes = _playingNotesFX.Get()) notes->Play();
}

void PlazaData::StopNotesFX()
{
    if (Engine::ParticleSystem* notes = _playingNotesFX.Get()) notes->Stop();
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::PlazaData, "PlazaData")
