#pragma once
// The HUD as the rhythm part wants it: the top bar rearranged (the progress bar goes, the note
// counter gives way to the hit counters), and the four lane buttons of the rhythm panel rising
// into place and dropping away again. A room of StageUI; the rhythm phase drives it through the
// HUD. The panel is its own template (UI/RhythmPanel), placed above the top bar and below the
// panels.
#include "platform/scene/Object.h"

#include <array>
#include <string>

namespace Engine {
class GameObject;
}

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Stage {

class HudCounters;
class HudParts;

class HudRhythmLayout {
public:
    // `owner` is the HUD component: the layout's delayed steps live and die with it.
    explicit HudRhythmLayout(Engine::Object& owner) : _owner(owner) {}

    // Finds the hit counters, then finds the rhythm panel under the HUD or builds it from
    // `panelResource`.
    void Find(const HudParts& parts, const std::string& panelResource);
    // Before the first frame: the panel waits hidden.
    void Start();

    // A run starts with the hit counters hidden.
    void HideCounters();
    // The top bar makes way for the hit counters, over the 2.75 s after the run ends.
    void StartUILayoutModification(HudCounters& topBar);
    void ShowRhythmPanel(bool show);
    void UpdateRhythmHUD(int badOrMissed, int good, int perfect);

private:
    void FindRhythmPanel(Engine::GameObject& hud, const std::string& panelResource);

    Engine::Object& _owner;
    Engine::Ref<Engine::UI::CanvasGroup> _performanceRhythm;
    Engine::Ref<Engine::UI::Text> _rhythmMissBadNotes;
    Engine::Ref<Engine::UI::Text> _rhythmGoodNotes;
    Engine::Ref<Engine::UI::Text> _rhythmPerfectNotes;

    Engine::Ref<Engine::GameObject> _rhythmPanel;
    Engine::Ref<Engine::UI::CanvasGroup> _rhythmPanelCanvas;
    Engine::Ref<Engine::UI::CanvasGroup> _lanesWrapper;
    std::array<Engine::Ref<Engine::UI::RectTransform>, 4> _laneButtons;
};

} // namespace ZP::Stage
