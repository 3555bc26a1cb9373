#include "gameplay/stage/PreFlight.h"

#include "core/IPerformance.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace ZP::Stage {

namespace {

constexpr glm::vec3 WARM_UP_POSITION{0.0f, 0.0f, -100.0f};
constexpr const char* WARM_UP_STATES[] = {"static", "on", "off"};

Engine::GameObject* TemplateOr(const Engine::Ref<Engine::GameObject>& given, const char* fallbackPath)
{
    if (Engine::GameObject* asset = given.Get()) return asset;
    return Engine::Resources::Load(fallbackPath);
}

} // namespace

void PreFlight::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_trampolineSide", _trampolineSide);
    r.Field("_trampolineMid", _trampolineMid);
    r.Field("_trampolineAir", _trampolineAir);
}

void PreFlight::WarmUp(const Engine::GameObject& asset)
{
    Engine::GameObject* instance =
        Engine::Instantiate(asset, WARM_UP_POSITION, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!instance) return;
    for (Engine::Animator* animator : instance->GetComponentsInChildren<Engine::Animator>(true)) {
        for (const char* state : WARM_UP_STATES) {
            animator->Play(state, 0, 0.0f);
            animator->Evaluate(0.0f);
        }
    }
    // It stays, hidden, so the templates' first real copies find everything warm.
    instance->SetActive(false);
}

void PreFlight::CheckTrampolines()
{
    const Engine::GameObject* templates[] = {TemplateOr(_trampolineSide, DEFAULT_SIDE),
                                             TemplateOr(_trampolineMid, DEFAULT_MID),
                                             TemplateOr(_trampolineAir, DEFAULT_AIR)};
    for (const Engine::GameObject* asset : templates) {
        if (asset) WarmUp(*asset);
        else Engine::Log::Error("PreFlight: a trampoline template is missing; nothing to warm up for it");
    }
    _trampolineAssetsReady = true;
    if (auto* performance = GetComponent<IPerformance>()) performance->CheckAssetsReady();
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::PreFlight, "PreFlight")
