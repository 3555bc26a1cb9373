/*
 * Builds the scrolling list of playable entries once, from templates, and starts the chosen one.
 * StartUp triggers the build: the two wave modes come first, then the normal stages, then, when
 * the base stages are completed, the master stages below a decoration. During the build
 * CreateEntry tracks the lowest row, which gives the content height, and RememberIfLastPlayed
 * notes where to scroll. Later SelectStage records the current entry and clears its new mark, and
 * GoToStage acts on that entry, so it does nothing before a selection.
 */
#include "mainmenu/play/MenuSectionPlay.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/play/StageComplexButton.h"
#include "mainmenu/play/StageSerenataButton.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace ZP::Mainmenu {

namespace {

constexpr std::string_view NORMAL_SET_KEY = "sa";
constexpr std::string_view MASTER_SET_KEY = "sb";

std::string_view StageSetName(StageType type) { return type == StageType::master ? "master" : "normal"; }

} // namespace

void MenuSectionPlay::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_scrollContainer", _scrollContainer);
    r.Field("_stageItem", _stageItem);
    r.Field("_endlessItem", _endlessItem);
    r.Field("_serenataItem", _serenataItem);
    r.Field("_unlockedOff", _unlockedOff);
    r.Field("_unlockedOn", _unlockedOn);
    r.Field("_lockedOff", _lockedOff);
    r.Field("_lockedOn", _lockedOn);
    r.Field("_perfectOff", _perfectOff);
    r.Field("_perfectOn", _perfectOn);
    r.Field("_masterOff", _masterOff);
    r.Field("_masterOn", _masterOn);
    r.Field("_masterStagesDecoration", _masterStagesDecoration);
}

// StartUp builds the list from these parts and does not build it twice, so they must be set before
// it runs.
void MenuSectionPlay::SetParts(Engine::UI::RectTransform* scrollContainer, StageComplexButton* stageItem,
                               StageSerenataButton* endlessItem, StageSerenataButton* serenataItem,
                               Engine::UI::RectTransform* masterStagesDecoration)
{
    _scrollContainer = scrollContainer;
    _stageItem = stageItem;
    _endlessItem = endlessItem;
    _serenataItem = serenataItem;
    _masterStagesDecoration = masterStagesDecoration;
}

void MenuSectionPlay::Awake()
{
    Super::Awake();
    // The decoration stays hidden unless CreateAllStageButtons places master stages. Awake has to
    // come before StartUp, or it would hide the decoration again.
    if (auto* decoration = _masterStagesDecoration.Get()) decoration->GetGameObject().SetActive(false);
}

void MenuSectionPlay::StartUp(MenuController& main)
{
    // The base stores the controller in _main, which RememberIfLastPlayed reads directly during
    // the build, so this call comes first.
    MenuSection::StartUp(main);
    // A second StartUp would otherwise append every entry again.
    if (_built) return;
    _built = true;
    CreateAllStageButtons();
}

void MenuSectionPlay::GoOut()
{
    if (StageButton* current = _currentButton.Get()) current->ReleaseSelection();
    _currentButton.Reset();
    MenuSection::GoOut();
}

Engine::UI::ScrollRect* MenuSectionPlay::Scroll() const
{
    const Engine::UI::RectTransform* content = _scrollContainer.Get();
    return content ? content->GetGameObject().GetComponentInParent<Engine::UI::ScrollRect>() : nullptr;
}

// Entries destroyed since the build are skipped, so a position in the result need not match one in
// _buttons.
std::vector<StageButton*> MenuSectionPlay::Buttons() const
{
    std::vector<StageButton*> buttons;
    for (const auto& button : _buttons)
        if (StageButton* live = button.Get()) buttons.push_back(live);
    return buttons;
}

const Engine::GameObject* MenuSectionPlay::ExclamationMarkTemplate()
{
    if (MenuController* main = GetMain())
        if (MenuInterfaceController* ui = main->Interface())
            if (const Engine::GameObject* mark = ui->ExclamationMarkTemplate()) return mark;
    // The qualifier picks the free function; without it the name would resolve to this method and
    // recurse without end.
    return Mainmenu::ExclamationMarkTemplate();
}

std::shared_ptr<Gamedata::DataStageItem> MenuSectionPlay::StageRecord(StageType type, int index) const
{
    // GetMain is not const, so _main is read as it stands: there is no record to return until the
    // controller has been set.
    const MenuController* main = _main.Get();
    if (!main) return nullptr;
    const Gamedata::GameData& catalog = main->Catalog();
    const Gamedata::StageList& set = type == StageType::master ? catalog.Master : catalog.Stages;
    // The negative test must come before the cast, which would turn -1 into a huge index. An empty
    // slot in the set counts as no stage too.
    if (index < 0 || static_cast<size_t>(index) >= set.size() || !set[static_cast<size_t>(index)]) {
        Engine::Log::Info("The {} stage set of {} has no stage {}", StageSetName(type), set.size(), index);
        return nullptr;
    }
    return set[static_cast<size_t>(index)];
}

// Gives the content offset that centres memoryPosY in the visible height, or nothing when the
// whole list fits. With 800 visible after the margin, a content height of 2000 and a position of
// -1000, the offset is 1000 - 400 = 600. A position of -200 would give -200 and is clamped to 0;
// the upper limit here is 1200, where the end of the list meets the bottom edge.
std::optional<float> MenuSectionPlay::AutoScrollOffset(float memoryPosY, float contentHeight, float visibleHeight)
{
    const float visible = visibleHeight - STAGE_LIST_SCROLL_MARGIN;
    if (contentHeight <= visible) return std::nullopt;
    return std::clamp(std::abs(memoryPosY) - visible / 2.0f, 0.0f, contentHeight - visible);
}

void MenuSectionPlay::CreateAllStageButtons()
{
    Engine::UI::RectTransform* content = _scrollContainer.Get();
    const StageComplexButton* stageTemplate = _stageItem.Get();
    const Engine::UI::RectTransform* templateRect =
        stageTemplate ? stageTemplate->GetComponent<Engine::UI::RectTransform>() : nullptr;
    MenuController* main = GetMain();
    if (!content || !templateRect || !main) {
        Engine::Log::Error("The stage list lacks its {}; it stays empty",
                           !content ? "scroll container" : !templateRect ? "stage item template" : "menu controller");
        return;
    }
    const float h = templateRect->SizeDelta.y;
    const glm::vec2 origin = templateRect->AnchoredPosition;
    // Rows grow downwards, so y falls by one step per row: with a height of 150 and a gap of 10,
    // the rows are 160 apart.
    const float step = h + STAGE_LIST_GAP;
    // Starting at the first row keeps the content height sensible even if no entry gets created.
    _lastEntryY = origin.y - STAGE_LIST_TOP_MARGIN;

    CreateWaveModeEntry(_endlessItem.Get(), StageType::endless, origin.y - STAGE_LIST_TOP_MARGIN);
    CreateWaveModeEntry(_serenataItem.Get(), StageType::serenata, origin.y - STAGE_LIST_TOP_MARGIN - step);

    const Gamedata::GameData& catalog = main->Catalog();
    // The normal set begins on the third row whether or not both wave entries were made, so a
    // missing wave template does not shift the stages.
    glm::vec2 last = CreateSet(catalog.Stages, step, {origin.x, origin.y - STAGE_LIST_TOP_MARGIN - 2.0f * step},
                               StageType::normal);

    if (main->BaseStagesCompleted) {
        float decorationHeight = 0.0f;
        if (Engine::UI::RectTransform* decoration = _masterStagesDecoration.Get()) {
            decoration->GetGameObject().SetActive(true);
            // The decoration takes the row after the last normal stage, and the master set starts
            // its height plus one gap below that. With last.y -900, a step of 110, a height of 60
            // and a gap of 10, the decoration sits at -1010 and the first master stage at -1080.
            decoration->AnchoredPosition = {decoration->AnchoredPosition.x, last.y - step};
            decorationHeight = decoration->SizeDelta.y;
        }
        CreateSet(catalog.Master, step, {origin.x, last.y - step - decorationHeight - STAGE_LIST_GAP}, StageType::master);
    }

    // _lastEntryY is negative, so negating it gives the distance down to the lowest row; the row
    // height and a margin complete it. A lowest row at -900, a height of 150 and a margin of 20
    // make 1070.
    content->SizeDelta = {content->SizeDelta.x, -_lastEntryY + h + STAGE_LIST_TOP_MARGIN};
    if (_exclamationMarks > 0) TellPlayButton(true);
    // CreateSet raises this flag only for the normal set, so a single save under that key after
    // the build covers the change.
    if (_updateStages) GameUtilities::SaveStagesData(NORMAL_SET_KEY);
    // Comes last because it needs the final content height and the position noted while the
    // entries were created.
    AutoScrollDownContainer();
}

// Clones a template into the scroll content, places it and records it in _buttons and _lastEntryY.
// The clone is activated and its scale reset so that it does not depend on how the template or its
// parent is set up. Returns null if the template, the container or the clone is lacking, and then
// nothing is recorded.
template <class T>
T* MenuSectionPlay::CreateEntry(const T* entryTemplate, glm::vec2 position)
{
    Engine::UI::RectTransform* content = _scrollContainer.Get();
    if (!entryTemplate || !content) return nullptr;
    T* entry = Engine::Instantiate(*entryTemplate, &content->GetTransform());
    if (!entry) return nullptr;
    Engine::GameObject& object = entry->GetGameObject();
    object.SetActive(true);
    object.GetTransform().SetLocalScale(glm::vec3(1.0f));
    if (auto* rect = object.GetComponent<Engine::UI::RectTransform>()) rect->AnchoredPosition = position;
    _buttons.emplace_back(entry);
    // The lowest row has the smallest y, hence min.
    _lastEntryY = std::min(_lastEntryY, position.y);
    return entry;
}

void MenuSectionPlay::CreateWaveModeEntry(const StageSerenataButton* entryTemplate, StageType type, float y)
{
    if (!entryTemplate) {
        Engine::Log::Error("The stage list has no {} item template; the entry is left out",
                           type == StageType::endless ? "endless" : "serenata");
        return;
    }
    const auto* rect = entryTemplate->GetComponent<Engine::UI::RectTransform>();
    StageSerenataButton* entry = CreateEntry(entryTemplate, {rect ? rect->AnchoredPosition.x : 0.0f, y});
    if (!entry) return;
    MenuController* main = GetMain();
    // The controller is not tested here because CreateAllStageButtons, the caller, has already
    // returned if there is none.
    const Gamedata::StageList& stages = main->Catalog().Stages;
    if (stages.empty()) Engine::Log::Info("The catalog has no normal stages; the wave mode entries start without one");
    // The entry starts with a null stage when the catalog has no normal stages or its first slot
    // is empty.
    const Gamedata::DataStageItem* first = stages.empty() ? nullptr : stages.front().get();
    entry->StartUp(*this, first, type, 0);

    const GameMaster* master = main->Master();
    const int32_t wave = !master ? 0 : type == StageType::endless ? master->EndlessHighWave() : master->SerenataHighWave();
    const int32_t score = !master ? 0 : type == StageType::endless ? master->EndlessHighScore() : master->SerenataHighScore();
    entry->SetHighScore(wave, score);
    // A wave mode counts as new until it has a high wave or score. This mark is not added to
    // _exclamationMarks, so it does not affect the play button's mark.
    if (wave == 0 && score == 0)
        if (MenuItemController* item = entry->Controller()) item->AddExclamationMark(ExclamationMarkTemplate());
    RememberIfLastPlayed(*entry, entry->Resource());
}

// Returns the position of the last row used, or the starting position if there was none, so that
// the caller can go on below it. A hidden or empty item after the first takes no row: from -300
// with a step of 100, items 0 and 2 land at -300 and -400 when item 1 is hidden.
glm::vec2 MenuSectionPlay::CreateSet(const Gamedata::StageList& items, float step, glm::vec2 position, StageType type)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const std::shared_ptr<Gamedata::DataStageItem>& stage = items[i];
        if (!stage) {
            Engine::Log::Info("The {} stage set has an empty entry at {}; it is left out", StageSetName(type), i);
            continue;
        }
        if (stage->State == Gamedata::ItemState::hidden) continue;
        if (type == StageType::normal && i == ALWAYS_PLAYABLE_STAGE && stage->State == Gamedata::ItemState::locked) {
            // This changes the catalog's own record, so the locked test further down already sees
            // the stage as unlocked. A hidden stage has been skipped before this point and stays
            // hidden.
            stage->State = Gamedata::ItemState::unlocked;
            _updateStages = true;
        }
        if (i > 0) position.y -= step;
        StageComplexButton* entry = CreateEntry(_stageItem.Get(), position);
        if (!entry) continue;
        entry->StartUp(*this, stage.get(), type, static_cast<int>(i));

        const bool locked = stage->State == Gamedata::ItemState::locked;
        // The set's own images are the default; locked replaces them, and for unlocked stages both
        // medals together replace them with the perfect ones, in the master set too.
        std::string off = type == StageType::master ? _masterOff : _unlockedOff;
        std::string on = type == StageType::master ? _masterOn : _unlockedOn;
        if (locked) {
            off = _lockedOff;
            on = _lockedOn;
        } else {
            // A locked stage gets no mark and is not counted, even if it is new; SelectStage
            // likewise leaves its IsNew flag alone.
            if (stage->IsNew) {
                if (MenuItemController* item = entry->Controller()) item->AddExclamationMark(ExclamationMarkTemplate());
                ++_exclamationMarks;
            }
            if (stage->RunMedal && stage->RhythmMedal) {
                off = _perfectOff;
                on = _perfectOn;
            }
        }
        if (MenuItemController* item = entry->Controller()) item->SetImages(off, on);
        RememberIfLastPlayed(*entry, stage->Resource);
    }
    return position;
}

// Notes the entry's place if its resource is the one the game master holds. The point lies half a
// height below the anchored y: -600 with a height of 150 gives -675. If several entries match, the
// last one created wins.
void MenuSectionPlay::RememberIfLastPlayed(const StageButton& entry, const std::string& resource)
{
    const MenuController* main = _main.Get();
    const GameMaster* master = main ? main->Master() : nullptr;
    if (!master || resource.empty() || resource != master->StageResource()) return;
    if (const auto* rect = entry.GetComponent<Engine::UI::RectTransform>())
        _memoryPosY = rect->AnchoredPosition.y - rect->SizeDelta.y / 2.0f;
}

void MenuSectionPlay::AutoScrollDownContainer()
{
    Engine::UI::RectTransform* content = _scrollContainer.Get();
    const auto* section = GetComponent<Engine::UI::RectTransform>();
    if (!content || !section) return;
    const std::optional<float> offset = AutoScrollOffset(_memoryPosY, content->SizeDelta.y, section->GetRect().Height);
    if (!offset) return;
    content->AnchoredPosition = {content->AnchoredPosition.x, *offset};
    // Stops any scrolling still under way, which could carry the list off the position just set.
    if (Engine::UI::ScrollRect* scroll = Scroll()) scroll->StopMovement();
}

void MenuSectionPlay::TellPlayButton(bool hasNewItems)
{
    MenuController* main = GetMain();
    MenuInterfaceController* ui = main ? main->Interface() : nullptr;
    if (MenuSectionMain* mainSection = ui ? ui->MainPanel() : nullptr) mainSection->AddRemovePlayExclamationMark(hasNewItems);
}

void MenuSectionPlay::SelectStage(StageButton& stageButton)
{
    // Selecting the current entry again must not release it, so only a different previous entry is
    // let go.
    if (StageButton* previous = _currentButton.Get(); previous && previous != &stageButton) previous->ReleaseSelection();
    const bool stageEntry = stageButton.StageType == StageType::normal || stageButton.StageType == StageType::master;
    // Only unlocked normal and master entries have a new flag to clear; the wave modes have no
    // record of their own in either set.
    if (stageEntry && !stageButton.IsLocked)
        if (auto stage = StageRecord(stageButton.StageType, stageButton.StageIndex); stage && stage->IsNew) {
            // Clearing the flag before the save and the countdown means that selecting the stage
            // again does neither. With two new stages, the first selection brings the count to 1
            // and the second to 0, and only then does the play button lose its mark.
            stage->IsNew = false;
            if (MenuItemController* item = stageButton.Controller()) item->RemoveExclamationMark(false);
            GameUtilities::SaveStagesData(stageButton.StageType == StageType::master ? MASTER_SET_KEY : NORMAL_SET_KEY);
            if (_exclamationMarks > 0 && --_exclamationMarks == 0) TellPlayButton(false);
        }
    if (MenuController* main = GetMain())
        if (MenuInterfaceController* ui = main->Interface()) ui->PlayButtonSound(ButtonSound::select);
    _currentButton = &stageButton;
}

// Starts the selected entry through the controller. jumpToSerenata matters only for normal and
// master stages; the wave modes ignore it.
void MenuSectionPlay::GoToStage(bool jumpToSerenata)
{
    StageButton* button = _currentButton.Get();
    MenuController* main = GetMain();
    if (_startRequested || !button || !main) return;
    const StageType type = button->StageType;
    const bool waveMode = type == StageType::endless || type == StageType::serenata;
    // A mode that cannot be played is refused before _startRequested is set, so the player can
    // still choose another entry.
    if (waveMode && !ModePlayable(type)) {
        Engine::Log::Info("The {} mode is not playable yet; nothing started", type == StageType::endless ? "endless" : "serenata");
        return;
    }
    // One start per visit: the first press stops every later one, whichever entry it hits.
    _startRequested = true;
    IsReady = false;
    // A ready delay still pending would set IsReady back to true while the start is under way.
    Engine::Tween::Cancel(_goOutDelayId);
    if (Engine::UI::CanvasGroup* canvas = _canvas.Get()) canvas->Interactable = false;

    switch (type) {
    case StageType::endless: main->GoToEndless(); break;
    case StageType::serenata: main->GoToSerenata(); break;
    case StageType::normal:
    case StageType::master:
        // The flag is set on the game master before the controller is told to go to the stage, so
        // it is in place by the time that call runs.
        if (GameMaster* master = main->Master()) master->JumpToSerenata = jumpToSerenata;
        main->GoToStage(type, button->StageIndex);
        break;
    }
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSectionPlay, "MenuSectionPlay")
