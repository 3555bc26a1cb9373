#pragma once
// The play section of the main menu: the scroll list from which the player starts a game.
// From the top: the endless entry, the serenata entry, the normal stages and, once the base
// stages are completed, the master decoration and the master stages. The list is built once per
// menu visit (StartUp) and scrolls itself to the entry of the mode or stage played last.
// Entries report presses through SelectStage and GoToStage; the first start stops all input,
// so a second quick press never starts a second scene load.
#include "core/Enums.h"
#include "core/GameData.h"
#include "mainmenu/MenuPictures.h"
#include "mainmenu/MenuSection.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {
class RectTransform;
class ScrollRect;
} // namespace Engine::UI

namespace ZP::Mainmenu {

class StageButton;
class StageComplexButton;
class StageSerenataButton;

// A mode whose scene is not built yet shows its entry locked with a "coming soon" notice and
// never starts a scene: the endless one, until its scene exists.
constexpr bool ModePlayable(ZP::StageType type) { return type != ZP::StageType::endless; }

// Fixed spacing of the list, in canvas units.
inline constexpr float STAGE_LIST_GAP = 38.0f;
inline constexpr float STAGE_LIST_TOP_MARGIN = 48.0f;
inline constexpr float STAGE_LIST_SCROLL_MARGIN = 140.0f;
// The stage of the normal set that stays playable whatever its saved state.
inline constexpr int ALWAYS_PLAYABLE_STAGE = 10;

// The templates, built by code and registered at start-up (PlayTemplates.cpp); a scene nests
// the section with {"prefab": "UI/Menu/SectionPlay"}.
inline constexpr std::string_view SECTION_PLAY_TEMPLATE = "UI/Menu/SectionPlay";
inline constexpr std::string_view STAGE_ITEM_TEMPLATE = "UI/Menu/StageItem";
inline constexpr std::string_view ENDLESS_ITEM_TEMPLATE = "UI/Menu/EndlessItem";
inline constexpr std::string_view SERENATA_ITEM_TEMPLATE = "UI/Menu/SerenataItem";
// The notice on the wave mode entries while they cannot be played.
inline constexpr std::string_view COMING_SOON_TEXT_ID = "menu_35";
// Harmless to call again.
void RegisterPlayTemplates();

class MenuSectionPlay : public MenuSection {
    ZP_COMPONENT(MenuSectionPlay, MenuSection)
public:
    void StartUp(MenuController& main) override;
    void GoOut() override;

    // An entry has become selected: the previous one is released, a new stage's flag cleared.
    void SelectStage(StageButton& stageButton);
    // Starts the selected entry's game; the section takes no input from here on.
    void GoToStage(bool jumpToSerenata);
    // Whether entries may act on presses now.
    bool AcceptsInput() const { return IsReady && !_startRequested; }

    // The content offset that brings the entry at `memoryPosY` (negative, from the top of the
    // content) to the middle of the view, kept inside the content; none when it all fits. The
    // view is the section's height less STAGE_LIST_SCROLL_MARGIN, which the template's list spans.
    static std::optional<float> AutoScrollOffset(float memoryPosY, float contentHeight, float visibleHeight);

    // The stage record behind an entry of a stage set; null (and a log line) when there is none.
    std::shared_ptr<Gamedata::DataStageItem> StageRecord(StageType type, int index) const;

    // The parts, for a section put together by code.
    void SetParts(Engine::UI::RectTransform* scrollContainer, StageComplexButton* stageItem,
                  StageSerenataButton* endlessItem, StageSerenataButton* serenataItem,
                  Engine::UI::RectTransform* masterStagesDecoration);

    float MemoryPosY() const { return _memoryPosY; }
    int ExclamationMarks() const { return _exclamationMarks; }
    StageButton* CurrentButton() const { return _currentButton.Get(); }
    Engine::UI::RectTransform* ScrollContainer() const { return _scrollContainer.Get(); }
    Engine::UI::ScrollRect* Scroll() const;
    // The entries in list order.
    std::vector<StageButton*> Buttons() const;
    // The pulsing mark put on new entries: the interface's, else the registered one.
    const Engine::GameObject* ExclamationMarkTemplate();

    void Awake() override;
    void Reflect(Engine::Reflector& r) override;

private:
    void CreateAllStageButtons();
    template <class T>
    T* CreateEntry(const T* entryTemplate, glm::vec2 position);
    glm::vec2 CreateSet(const Gamedata::StageList& items, float step, glm::vec2 position, StageType type);
    void CreateWaveModeEntry(const StageSerenataButton* entryTemplate, StageType type, float y);
    void AutoScrollDownContainer();
    void RememberIfLastPlayed(const StageButton& entry, const std::string& resource);
    void TellPlayButton(bool hasNewItems);

    float _memoryPosY = 0.0f;
    Engine::Ref<Engine::UI::RectTransform> _scrollContainer;
    Engine::Ref<StageComplexButton> _stageItem;
    Engine::Ref<StageSerenataButton> _endlessItem;
    Engine::Ref<StageSerenataButton> _serenataItem;
    std::string _unlockedOff{MENU_ITEM_OFF}, _unlockedOn{MENU_ITEM_ON};
    std::string _lockedOff{MENU_ITEM_LOCKED_OFF}, _lockedOn{MENU_ITEM_LOCKED_ON};
    std::string _perfectOff{MENU_ITEM_PERFECT_OFF}, _perfectOn{MENU_ITEM_PERFECT_ON};
    std::string _masterOff{MENU_ITEM_MASTER_OFF}, _masterOn{MENU_ITEM_MASTER_ON};
    Engine::Ref<Engine::UI::RectTransform> _masterStagesDecoration;
    bool _updateStages = false;
    int _exclamationMarks = 0;
    Engine::Ref<StageButton> _currentButton;

    std::vector<Engine::Ref<StageButton>> _buttons;
    // The y of the lowest entry so far, for the content's height.
    float _lastEntryY = 0.0f;
    bool _built = false;
    bool _startRequested = false;
};

} // namespace ZP::Mainmenu
