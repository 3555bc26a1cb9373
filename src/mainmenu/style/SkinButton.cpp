/*
 * Fills one skin's item in the shop from its catalog entry and passes its selection on to the
 * style section. StartUp looks the skin up, lets StyleButton set up the shared part, then sets the
 * texts and, on a locked item, either the price or the unlock condition. A click goes through
 * StyleButton first and then to MenuSectionStyle::SelectSkin with the same index.
 */
#include "mainmenu/style/SkinButton.h"

#include "core/GameMaster.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

// The condition takes the room of the coin icon and the price.
constexpr float CONDITION_SHIFT_X = -87.0f;
constexpr float CONDITION_FONT_SIZE = 40.0f;

} // namespace

void SkinButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_name", _name);
    r.Field("_nameLock", _nameLock);
    r.Field("_description", _description);
    r.Field("_coins", _coins);
}

void SkinButton::SetSkinParts(const SkinParts& parts)
{
    _name = parts.Name;
    _nameLock = parts.NameLock;
    _description = parts.Description;
    _coins = parts.Coins;
}

// The last argument is ignored: whether the skin is special comes from its UnlockType, where
// anything but coins counts. An index outside the catalog, or an empty entry, leaves SkinData null
// and starts the item as locked and special.
void SkinButton::StartUp(int32_t i, MenuController& main, MenuSectionStyle& style, bool isLocked, int32_t cost, bool)
{
    const Gamedata::SkinList& skins = main.Catalog().Skins;
    SkinData = i >= 0 && static_cast<size_t>(i) < skins.size() ? skins[static_cast<size_t>(i)] : nullptr;
    if (!SkinData) {
        Engine::Log::Error("Shop: the catalog has no skin {}; its item stays locked and unsold", i);
        StyleButton::StartUp(i, main, style, true, cost, true);
        return;
    }
    const bool special = SkinData->UnlockType != Gamedata::UnlockableType::coins;
    StyleButton::StartUp(i, main, style, isLocked, cost, special);
    for (Engine::UI::Text* label : {_name.Get(), _nameLock.Get()})
        if (auto* item = label ? label->GetComponent<Language::TextItem>() : nullptr)
            item->SetID("skins_" + SkinData->Name).CheckLanguageDictionay();
    if (auto* item = _description ? _description->GetComponent<Language::TextItem>() : nullptr)
        item->SetID("skins_" + SkinData->Description).CheckLanguageDictionay();
    if (IsLocked) {
        if (special) ShowCondition("skins_" + SkinData->AltText);
        else if (Engine::UI::Text* price = _togglePanelDescription.Get()) price->SetText(Engine::UI::FormatN0(int64_t{cost}));
    }
    // The skin being worn starts out selected; false is handed on to SelectSkin as its
    // loadCharacter.
    const GameMaster* master = style.Master();
    if (master && master->GetSkinResource(true, "") == SkinData->Resource) ClickHandler(false);
}

void SkinButton::ShowCondition(const std::string& textId)
{
    if (Engine::GameObject* coins = _coins.Get()) coins->SetActive(false);
    Engine::UI::Text* text = _togglePanelDescription.Get();
    if (!text) return;
    // The shift adds to the present position, so x = 50 becomes -37 and a second call would make
    // it -124. The stored position is updated to match the moved label.
    if (auto* rect = _togglePanelDescriptionRect.Get()) {
        rect->AnchoredPosition.x += CONDITION_SHIFT_X;
        _togglePanelDescriptionPosition = rect->AnchoredPosition;
    }
    text->SetColor(Engine::Color::White());
    text->FontSize = CONDITION_FONT_SIZE;
    text->ResizeTextMaxSize = static_cast<int>(CONDITION_FONT_SIZE);
    auto* item = text->GetComponent<Language::TextItem>();
    if (!item) item = text->GetGameObject().AddComponent<Language::TextItem>();
    item->SetID(textId).CheckLanguageDictionay();
}

void SkinButton::TakeUnlockedColour()
{
    for (Engine::UI::Text* label : {_name.Get(), _description.Get()})
        if (label) label->SetColor(_unlockedColor);
}

// The lock is tested after the base call, so the labels keep their colour if the item is still
// locked.
void SkinButton::UnLock(bool instant)
{
    StyleButton::UnLock(instant);
    if (!IsLocked) TakeUnlockedColour();
}

// A click on the selected item ends here and does not reach the section again.
void SkinButton::ClickHandler(bool loadCharacterAssets)
{
    if (IsSelected) return;
    StyleButton::ClickHandler(loadCharacterAssets);
    if (MenuSectionStyle* style = Style()) style->SelectSkin(ItemIndex, loadCharacterAssets);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::SkinButton, "SkinButton")
