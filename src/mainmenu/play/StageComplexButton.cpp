/*
 * Dresses a stage entry from its data and adds a second button to the base entry's cycle of select
 * and act. StartUp runs the base first and reads IsLocked afterwards, then destroys the parts that
 * do not apply and clears their references, so accessors such as Medals can return null. The
 * click, release and action overrides wrap the base calls to grow or shrink the second button. A
 * press on it arrives through OtherButtonPressed and starts the stage without passing through
 * ButtonAction.
 */
#include "mainmenu/play/StageComplexButton.h"

#include "language/TextItem.h"
#include "mainmenu/play/MenuSectionPlay.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

// Hides the object at once, whenever the destruction takes effect. The reference is cleared too,
// so a second call on the same part does nothing.
void Remove(Engine::Ref<Engine::GameObject>& part)
{
    if (Engine::GameObject* object = part.Get()) {
        object->SetActive(false);
        Engine::Destroy(*object);
    }
    part.Reset();
}

} // namespace

void StageComplexButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_stageImage", _stageImage);
    r.Field("_serenataButton", _serenataButton);
    r.Field("_title", _title);
    r.Field("_socketRun", _socketRun);
    r.Field("_socketRhythm", _socketRhythm);
    r.Field("_socketTito", _socketTito);
    r.Field("_socketLupita", _socketLupita);
    r.Field("_socketEnrico", _socketEnrico);
    r.Field("_socketPedro", _socketPedro);
    r.Field("_socketJuanito", _socketJuanito);
    r.Field("_socketChucho", _socketChucho);
    r.Field("_medalRun", _medalRun);
    r.Field("_medalRhythm", _medalRhythm);
    r.Field("_medalTito", _medalTito);
    r.Field("_medalLupita", _medalLupita);
    r.Field("_medalEnrico", _medalEnrico);
    r.Field("_medalPedro", _medalPedro);
    r.Field("_medalJuanito", _medalJuanito);
    r.Field("_medalChucho", _medalChucho);
    r.Field("_thumbnail", _thumbnail);
    r.Field("_perfect", _perfect);
    r.Field("_locked", _locked);
    r.Field("_unlocked", _unlocked);
    r.Field("_unlockedColor", _unlockedColor);
}

void StageComplexButton::SetParts(const Parts& parts)
{
    _stageImage = parts.StageImage;
    _serenataButton = parts.SerenataButton;
    _title = parts.Title;
    // Both tables must keep the order of Parts and hold as many entries as its arrays, since the
    // loop below pairs them by index alone.
    Engine::Ref<Engine::GameObject>* sockets[] = {&_socketRun,    &_socketRhythm, &_socketTito,    &_socketLupita,
                                                  &_socketEnrico, &_socketPedro,  &_socketJuanito, &_socketChucho};
    Engine::Ref<Engine::GameObject>* medals[] = {&_medalRun,    &_medalRhythm, &_medalTito,    &_medalLupita,
                                                 &_medalEnrico, &_medalPedro,  &_medalJuanito, &_medalChucho};
    for (size_t i = 0; i < parts.Medals.size(); ++i) {
        *sockets[i] = parts.Sockets[i];
        *medals[i] = parts.Medals[i];
    }
    _thumbnail = parts.Thumbnail;
    _perfect = parts.Perfect;
    _locked = parts.Locked;
    _unlocked = parts.Unlocked;
    _unlockedColor = parts.UnlockedColor;
}

void StageComplexButton::StartUp(MenuSectionPlay& sectionPlay, const Gamedata::DataStageItem* data,
                                 ZP::StageType stageType, int index)
{
    StageButton::StartUp(sectionPlay, data, stageType, index);
    // Without data the entry keeps all its parts as they were built, sockets and medals alike.
    if (!data) return;

    if (Engine::UI::Text* title = _title.Get()) {
        Engine::GameObject& label = title->GetGameObject();
        auto* item = label.GetComponent<Language::StageTextItem>();
        if (!item) item = label.AddComponent<Language::StageTextItem>();
        item->IsMasterStage(stageType == ZP::StageType::master).SetID("stages_" + data->Title);
        item->CheckLanguageDictionay();
    }

    // The rows hold references to the members, not copies, so Remove clears the member itself and
    // no accessor hands out a destroyed object.
    const struct {
        bool Earned;
        Engine::Ref<Engine::GameObject>& Socket;
        Engine::Ref<Engine::GameObject>& Medal;
    } medals[] = {
        {data->RunMedal, _socketRun, _medalRun},
        {data->RhythmMedal, _socketRhythm, _medalRhythm},
        {data->TitoMedal, _socketTito, _medalTito},
        {data->LupitaMedal, _socketLupita, _medalLupita},
        {data->EnricoMedal, _socketEnrico, _medalEnrico},
        {data->PedroMedal, _socketPedro, _medalPedro},
        {data->JuanitoMedal, _socketJuanito, _medalJuanito},
        {data->ChuchoMedal, _socketChucho, _medalChucho},
    };
    for (const auto& medal : medals) {
        // One of each pair survives: with RunMedal true the run socket is destroyed and the medal
        // shown, with false the medal goes and the socket is shown.
        Remove(medal.Earned ? medal.Socket : medal.Medal);
        if (Engine::GameObject* shown = (medal.Earned ? medal.Medal : medal.Socket).Get()) shown->SetActive(true);
    }

    if (ButtonController* rhythm = _serenataButton.Get()) {
        // The button stays just for an unlocked, completed stage, and starts at scale zero and
        // inert until a selection grows it.
        if (!IsLocked && data->IsCompleted) {
            rhythm->SetCallbackTarget(&GetGameObject());
            rhythm->GetTransform().SetLocalScale(glm::vec3(0.0f));
            if (auto* button = rhythm->GetComponent<Engine::UI::Button>()) button->SetInteractable(false);
        } else {
            // Remove takes a reference to an object while the member refers to the component, so
            // the member needs its own reset.
            Engine::Ref<Engine::GameObject> object(&rhythm->GetGameObject());
            Remove(object);
            _serenataButton.Reset();
        }
    }

    if (IsLocked) {
        Remove(_perfect);
        // Hidden, not destroyed, so UnlockedDecoration still returns it.
        if (Engine::GameObject* unlocked = _unlocked.Get()) unlocked->SetActive(false);
        if (Engine::UI::Image* picture = _stageImage.Get()) picture->Sprite = data->LockedImage;
    } else {
        if (Engine::UI::Text* title = _title.Get()) title->SetColor(_unlockedColor);
        Remove(_locked);
        if (Engine::UI::Image* picture = _stageImage.Get()) picture->Sprite = data->Image;
        // The frame needs both medals: run without rhythm removes it, and the other six medals do
        // not count.
        if (!(data->RunMedal && data->RhythmMedal)) Remove(_perfect);
    }
}

// The base call may select, act or ignore the press, so the state before and after is compared:
// only a change from false to true grows the button.
void StageComplexButton::ClickHandler()
{
    const bool wasSelected = IsSelected;
    StageButton::ClickHandler();
    if (!wasSelected && IsSelected) ToggleSelectionButton(_serenataButton.Get(), true);
}

// StartUp may have removed the button, so ToggleSelectionButton has to accept null here and in the
// other overrides.
void StageComplexButton::ReleaseSelection()
{
    StageButton::ReleaseSelection();
    ToggleSelectionButton(_serenataButton.Get(), false);
}

void StageComplexButton::ButtonAction(bool animateActionButton)
{
    ToggleSelectionButton(_serenataButton.Get(), false);
    StageButton::ButtonAction(animateActionButton);
}

void StageComplexButton::OtherButtonPressed(ButtonBase& button)
{
    if (&button == _serenataButton.Get()) JumpToSerenta();
}

// ButtonAction is not involved, so the action button has to be shrunk here. The lock is not
// checked either: a direct caller must make sure that the stage is unlocked and completed, as
// StartUp does for the button.
void StageComplexButton::JumpToSerenta()
{
    ToggleSelectionButton(_actionButton.Get(), false);
    ShowPressedState();
    if (MenuSectionPlay* section = Section()) section->GoToStage(true);
}

std::array<Engine::GameObject*, 8> StageComplexButton::Medals() const
{
    return {_medalRun.Get(),   _medalRhythm.Get(), _medalTito.Get(),    _medalLupita.Get(),
            _medalEnrico.Get(), _medalPedro.Get(),  _medalJuanito.Get(), _medalChucho.Get()};
}

std::array<Engine::GameObject*, 8> StageComplexButton::Sockets() const
{
    return {_socketRun.Get(),   _socketRhythm.Get(), _socketTito.Get(),    _socketLupita.Get(),
            _socketEnrico.Get(), _socketPedro.Get(),  _socketJuanito.Get(), _socketChucho.Get()};
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::StageComplexButton, "StageComplexButton")
