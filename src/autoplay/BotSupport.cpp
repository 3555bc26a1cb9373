/*
 * Stateless helpers shared by the bots: one reads the live scene to tell when the boot can be
 * left, two turn a widget's corners into a pointer press, and one emits the run's summary.
 */
#include "autoplay/BotSupport.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/InitController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

#include <fstream>
#include <iostream>

namespace ZP::Autoplay {

bool BootReadyToLeave()
{
    if (!GameUtilities::HasGameMaster() || Engine::SceneManager::GetActiveScene().BuildIndex != SCENE_BOOT) return false;
    InitController* boot = nullptr;
    Engine::Runtime::Get().ForEachObject([&boot](Engine::GameObject& object) {
        if (!boot) boot = object.GetComponent<InitController>();
    });
    // True only while ExitInit is still scheduled and no transition canvas exists, so a caller has
    // to poll and act within that window.
    return boot && boot->IsInvoking("ExitInit") && !GameUtilities::GetGameMaster().TransitionCanvas;
}

std::optional<glm::vec2> ScreenCentre(const Engine::GameObject& widget)
{
    auto* rect = widget.GetComponent<Engine::UI::RectTransform>();
    if (!rect) return std::nullopt;
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites: (100, 40) and (300, 80) give (200, 60).
    return glm::vec2{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

std::optional<glm::vec2> PressAt(const Engine::GameObject& widget)
{
    if (!widget.ActiveInHierarchy()) return std::nullopt;
    const std::optional<glm::vec2> centre = ScreenCentre(widget);
    if (!centre) return std::nullopt;
    Engine::Input::Inject::MouseMove(*centre);
    Engine::Input::Inject::MouseDown(*centre);
    return centre;
}

void WriteSummary(const std::string& json, const std::optional<std::filesystem::path>& file)
{
    std::cout << json << std::endl;
    if (!file) return;
    std::ofstream out(*file, std::ios::trunc);
    out << json << "\n";
    // Checked after writing, so one test covers a failed open and a failed write; standard output
    // already has the summary.
    if (!out) Engine::Log::Error("Autoplay: could not write the summary to {}", file->string());
}

} // namespace ZP::Autoplay
