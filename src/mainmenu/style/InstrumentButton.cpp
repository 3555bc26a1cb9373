/*
 * Adds a second lock to a shop item: besides its own, an instrument depends on its mariachi's. The
 * index and the mariachi must be set before StartUp, which finds the catalog entry, fills in the
 * texts and selects the instrument in use. Clicks and purchases pass through StyleButton, with the
 * choice reported to MenuSectionStyle. The character data is held by shared pointer, so a lock
 * lifted elsewhere is noticed at the next selection or purchase attempt.
 */
#include "mainmenu/style/InstrumentButton.h"

#include "core/GameMaster.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

void InstrumentButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("InstrumentIndex", InstrumentIndex);
    r.Field("MariachiResourceName", MariachiResourceName);
    r.Field("_mariachiIndex", _mariachiIndex);
    r.Field("_name", _name);
    r.Field("_nameLock", _nameLock);
    r.Field("_description", _description);
    r.Field("_condition", _condition);
}

// Has to come before SetMariachi, which fills in or removes the condition label.
void InstrumentButton::SetInstrumentParts(const InstrumentParts& parts)
{
    _name = parts.Name;
    _nameLock = parts.NameLock;
    _description = parts.Description;
    _condition = parts.Condition;
}

void InstrumentButton::SetInstrumentIndex(int32_t index) { InstrumentIndex = index; }

// Null data counts as an unlocked mariachi: the label goes, and MariachiResourceName keeps its
// former value.
void InstrumentButton::SetMariachi(int32_t index, std::shared_ptr<Gamedata::DataCharacterItem> characterData)
{
    _mariachiIndex = index;
    _characterData = std::move(characterData);
    if (_characterData) MariachiResourceName = Gamedata::EnumName(_characterData->Mariachi);
    if (!IsMariachiLocked()) {
        RemoveCondition();
        return;
    }
    if (Engine::GameObject* condition = _condition.Get())
        if (auto* text = condition->GetComponent<Language::InstrumentTextItem>())
            text->SetMariachiName(_characterData->NameTextId).CheckLanguageDictionay();
}

void InstrumentButton::RemoveCondition()
{
    if (Engine::GameObject* condition = _condition.Get()) {
        // Hidden first, so the label is out of sight even if its destruction takes effect later. A
        // second call finds the reference empty and does nothing.
        condition->SetActive(false);
        Engine::Destroy(*condition);
    }
    _condition.Reset();
}

void InstrumentButton::StartUp(int32_t i, MenuController& main, MenuSectionStyle& style, bool isLocked, int32_t cost, bool)
{
    const auto& instruments = main.Catalog().Instruments;
    // With 12 instruments, indexes 0 to 11 pass, while -1 and 12 give null. The sign is tested
    // before the cast, which would turn -1 into a huge number.
    InstrumentData = InstrumentIndex >= 0 && static_cast<size_t>(InstrumentIndex) < instruments.size()
                         ? instruments[static_cast<size_t>(InstrumentIndex)]
                         : nullptr;
    if (!InstrumentData) {
        Engine::Log::Error("Shop: the catalog has no instrument {}; its item stays locked and unsold", InstrumentIndex);
        StyleButton::StartUp(i, main, style, true, cost, true);
        // The rest reads InstrumentData, so it must not run without an entry. GetId returns an
        // empty string for such an item.
        return;
    }
    StyleButton::StartUp(i, main, style, isLocked, cost, false);
    for (Engine::UI::Text* label : {_name.Get(), _nameLock.Get()})
        if (auto* item = label ? label->GetComponent<Language::TextItem>() : nullptr)
            item->SetID("instruments_" + InstrumentData->Name).CheckLanguageDictionay();
    if (auto* item = _description ? _description->GetComponent<Language::TextItem>() : nullptr)
        item->SetID("instruments_" + InstrumentData->Description).CheckLanguageDictionay();
    if (IsLocked)
        if (Engine::UI::Text* price = _togglePanelDescription.Get()) price->SetText(Engine::UI::FormatN0(int64_t{cost}));
    const GameMaster* master = style.Master();
    // Selects the instrument this mariachi has in use, passing false for loading assets. The
    // comparison needs the name set by SetMariachi.
    if (master && master->GetInstrumentResource(false, MariachiResourceName) == InstrumentData->Resource) ClickHandler(false);
}

void InstrumentButton::UnLock(bool instant)
{
    StyleButton::UnLock(instant);
    // The base call can leave the item locked, and then the texts keep their locked colour.
    if (IsLocked) return;
    for (Engine::UI::Text* label : {_name.Get(), _description.Get()})
        if (label) label->SetColor(_unlockedColor);
}

void InstrumentButton::ClickHandler(bool loadCharacterAssets)
{
    if (IsSelected) return;
    StyleButton::ClickHandler(loadCharacterAssets);
    // The mariachi may have been unlocked since SetMariachi ran, so the label is checked again
    // here.
    if (!IsMariachiLocked()) RemoveCondition();
    if (MenuSectionStyle* style = Style())
        style->SelectInstrument(InstrumentIndex, ItemIndex, _mariachiIndex, MariachiResourceName, loadCharacterAssets);
}

void InstrumentButton::UnLockButtonAction()
{
    // The mariachi's lock comes before the price, so no number of coins buys the instrument. The
    // refusal reports 0 missing coins and names the mariachi instead.
    if (IsLocked && IsMariachiLocked()) {
        if (auto* rect = _togglePanelDescriptionRect.Get()) ShakeRefused(*rect, _togglePanelDescriptionPosition);
        PlaySound(ButtonSound::invalid);
        if (MenuSectionStyle* style = Style()) style->NotEnoughCoins(0, _characterData->NameTextId);
        return;
    }
    StyleButton::UnLockButtonAction();
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::InstrumentButton, "InstrumentButton")
