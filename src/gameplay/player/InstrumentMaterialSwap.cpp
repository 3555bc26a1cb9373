/*
 * On waking in the menu scene, puts the named material on the renderer of its own object; in other
 * scenes the renderer keeps the material it has.
 */
#include "gameplay/player/InstrumentMaterialSwap.h"

#include "core/Boot.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneManager.h"

namespace ZP::Player {

void InstrumentMaterialSwap::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_menuMaterial", _menuMaterial);
}

void InstrumentMaterialSwap::Awake()
{
    if (Engine::SceneManager::GetActiveScene().BuildIndex == SCENE_MENU) {
        auto* renderer = GetComponent<Engine::Renderer>();
        auto material = Engine::Materials::Find(_menuMaterial);
        // If either is missing, the part keeps its look and the log names the object and the
        // material.
        if (renderer && material) renderer->SetSharedMaterial(material);
        else Engine::Log::Info("InstrumentMaterialSwap on {}: no renderer or no material \"{}\"", GetGameObject().Name(), _menuMaterial);
    }
    // This runs in every scene, since nothing is left to do after Awake.
    SetEnabled(false);
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::InstrumentMaterialSwap, "InstrumentMaterialSwap")
