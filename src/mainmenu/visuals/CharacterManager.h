#pragma once
// The menu's preview of the player's mariachi: loads the current character with its skin,
// then its instrument (and the piece for the other hand), poses it and reports to the menu
// once both are in place. Lives on the set's character holder; the model is made under it.
//
// Loads arrive on a later frame and may overlap (the shop changes the look again before the
// last one has arrived): every load takes a request number and only the latest request's
// arrivals are shown; anything arriving once the menu has started going out is dropped.
#include "platform/scene/Component.h"

#include <cstdint>
#include <string>

namespace Engine {
class Animator;
}

namespace ZP::Player {
class FaceAnimation;
}

namespace ZP::Mainmenu {

class MenuController;

class CharacterManager : public Engine::Behaviour {
    ZP_COMPONENT(CharacterManager, Engine::Behaviour)
public:
    static constexpr const char* POSE_STATE = "pose";

    // False from every LoadCharacter until its instrument is placed (or its load failed).
    bool CharacterReady = false;
    Engine::Animator* CharacterAnimator() const { return _characterAnimator.Get(); }

    CharacterManager& StartUp(MenuController& main);
    void LoadCharacter();
    void LoadInstrument();
    void HappyFace();
    void IdleFace();

    Engine::GameObject* Model() const { return _character.Get(); }
    Engine::GameObject* Instrument() const { return _instrument.Get(); }
    Engine::GameObject* Offhand() const { return _offhand.Get(); }
    // What the preview shows (or is loading): the mariachi, "<mariachi>_<skin>" and the
    // instrument id.
    const std::string& Mariachi() const { return _mariachi; }
    const std::string& Look() const { return _look; }
    const std::string& InstrumentId() const { return _instrumentId; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    // Which look and instrument to load, from the saved configuration, with fallbacks for
    // saved names that name no asset.
    void ResolveLook();
    void ResolveInstrument();
    // False (and a log line) when the arrival of `request` is no longer wanted.
    bool Wanted(uint64_t request, const char* what) const;
    void CharacterArrived(uint64_t request, Engine::GameObject* asset);
    void InstrumentArrived(uint64_t request, Engine::GameObject* asset);
    void PlaceOffhand(Engine::GameObject& instrument);
    void Ready();

    bool _characterLoaded = false;
    bool _instrumentLoaded = false;
    Engine::Ref<Engine::GameObject> _character;
    Engine::Ref<Engine::GameObject> _instrument;
    Engine::Ref<Engine::GameObject> _offhand;
    Engine::Ref<MenuController> _main;
    Engine::Ref<Player::FaceAnimation> _face;
    Engine::Ref<Engine::Animator> _characterAnimator;

    uint64_t _request = 0;
    bool _shownOnce = false;
    std::string _mariachi;
    std::string _look;
    std::string _instrumentId;
};

} // namespace ZP::Mainmenu
