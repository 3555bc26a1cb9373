/*
 * Declares the component that loads the runner's character and instrument, switches the pieces
 * attached to it and starts its effects, while two impact vectors and a loaded flag stay private
 * and are open to callers for reading only.
 */
#pragma once
// The runner's look: the character model and instrument, its effects, its ground shadow and
// the pieces that fly off when it dies.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>

namespace ZP::Player {

// A forward declaration is enough, as the class is only taken by reference here.
class CharacterAsset;

class PlayerVisuals : public Engine::Behaviour {
    ZP_COMPONENT(PlayerVisuals, Engine::Behaviour)
public:
    // Returned by value; it is the zero vector until an impact position is stored, so it must not
    // be normalized unchecked.
    glm::vec3 ImpactForward() const { return _impactPositionForward; }
    glm::vec3 ImpactUp() const { return _impactPositionUp; }
    bool CharacterAssetsLoaded() const { return _characterAssetsLoaded; }

    void LoadCharacter(const std::string& assetPath);
    PlayerVisuals& SetCharacterHolders(CharacterAsset& asset);
    void LoadInstrument(const std::string& assetPath);
    void DynamicSombreroOn();
    void DynamicSombreroOff();
    void DynamicInstrumentOn();
    void DynamicInstrumentOff();
    void DynamicOffhandOn();
    void DynamicOffhandOff();
    void ToggleTrail(bool on);
    void CreateDust();
    void CreateDustDelayed();
    void CreateTrampolineJump();
    void CreateJumpWave();
    void CreateImpact(glm::vec3 offset);
    void PlayShock();
    void CreateGainCoins(glm::vec3 position);
    glm::vec3 GetCharacterHeadPosition();
    void SetTrampolinePosition(glm::vec3 position);
    glm::vec3 BeginRhythmPhase();
    void StopFx();
    bool CharacterIsVisible();

private:
    glm::vec3 _impactPositionForward{0.0f};
    glm::vec3 _impactPositionUp{0.0f};
    // Starts false, so callers can poll it through CharacterAssetsLoaded.
    bool _characterAssetsLoaded = false;
};

} // namespace ZP::Player
