#pragma once
// Gives an instrument part a calmer material in the main menu (a glowing finish that suits a
// stage at night reads badly in the menu's daylight), then switches itself off.
#include "platform/scene/Component.h"

#include <string>

namespace ZP::Player {

class InstrumentMaterialSwap : public Engine::Behaviour {
    ZP_COMPONENT(InstrumentMaterialSwap, Engine::Behaviour)
public:
    // A named material (Engine::Materials).
    const std::string& MenuMaterial() const { return _menuMaterial; }
    void SetMenuMaterial(std::string name) { _menuMaterial = std::move(name); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    std::string _menuMaterial;
};

} // namespace ZP::Player
