#pragma once
// An endless wave's course: the shuffled blocks laid end to end, the coin pickups, the terrain
// dressed with a theme by the block builder, the obstacles and trampolines in the mode's own
// art, the finish gate, the start and finish points, and a random ambience with its parallax
// and effects. It freezes the course when the player leaves.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Engine {
class Coroutine;
}

namespace ZP::Stage {
class MaterialLibrary;
class StageAmbience;
} // namespace ZP::Stage

namespace ZP::Dynablocks {
struct DynablockData;
class EndlessShufflerParams;
} // namespace ZP::Dynablocks

namespace ZP::Endless {

class EndlessController;
class EndlessGateController;

class EndlessVisuals : public Engine::Behaviour {
    ZP_COMPONENT(EndlessVisuals, Engine::Behaviour)
public:
    struct ThornBlock {
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        bool isSide = false;
    };

    std::vector<Engine::Ref<Engine::GameObject>> InteractiveObjects;
    Engine::Ref<Engine::Transform> StartPoint;
    Engine::Ref<Engine::Transform> FinishPoint;
    // Below this height the runner has fallen out of the wave (a gap without its own trigger).
    float FallLimitY = -1000.0f;

    EndlessVisuals& StartUp(EndlessController& main);
    // Builds the wave, then tells the controller its visuals are ready.
    void BuildWave(const std::vector<Dynablocks::DynablockData>& blocks, const Dynablocks::EndlessShufflerParams& params);
    void CreateParallaxAndFX();
    void StartUpFinishPoint();
    void PlayEndlessGateConfetti(glm::vec3 position);
    void FreezeVisuals();

    // Read-only views (the bot, tests).
    Engine::Transform* CurrentWave() const { return _currentWaveVisuals.Get(); }
    EndlessGateController* Gate() const { return _currentGate.Get(); }
    int LastTheme() const { return _lastTheme; }
    int LastAmbience() const { return _lastAmbience; }
    const Stage::StageAmbience* CurrentAmbience() const { return _currentAmbience.Get(); }

    void Reflect(Engine::Reflector& r) override;

private:
    void RenderBlocks();
    void RegisterInteractiveObjects();
    void CreateEndlessGate();
    void InitiateScenarioElements(Engine::Transform& wrapper);
    void SetAmbience();
    void SwapAssets();
    void SwapThorns(Engine::GameObject& strip);
    void SwapCactus(Engine::GameObject& placeholder);

    Engine::Ref<Engine::GameObject> _pickupTemplate;
    Engine::Ref<Engine::GameObject> _gateTemplate;
    std::vector<Engine::Ref<Engine::GameObject>> _themes;
    std::vector<Engine::Ref<Stage::StageAmbience>> _ambience;
    Engine::Ref<Stage::MaterialLibrary> _materialLibrary;
    Engine::Ref<Engine::GameObject> _thorns;
    Engine::Ref<Engine::GameObject> _thornsSide;
    Engine::Ref<Engine::GameObject> _nopal;
    std::vector<Engine::Ref<Engine::GameObject>> _cactus;
    Engine::Ref<Engine::GameObject> _trampolineAir;
    std::string _trampolineAlpha;
    int _lastTheme = -1;
    int _lastAmbience = -1;
    int _totalAmbience = 5;
    Engine::Ref<Engine::Transform> _currentWaveVisuals;
    Engine::Ref<Engine::Transform> _currentWaveAmbience;
    Engine::Ref<EndlessController> _main;
    Engine::Ref<EndlessGateController> _currentGate;
    Engine::Ref<Stage::StageAmbience> _currentAmbience;
    bool _noThemeLogged = false;
};

} // namespace ZP::Endless
