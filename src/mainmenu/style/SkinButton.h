#pragma once
// One skin of the shop's skin list. Skins form one list shared by every mariachi; each
// mariachi wears its own choice from it, so the list is re-arranged whenever the mariachi
// changes. A skin that is not sold for coins shows its unlock condition in the panel instead
// of a price, and has no buy button.
#include "core/GameData.h"
#include "mainmenu/style/StyleButton.h"

#include <memory>

namespace ZP::Mainmenu {

class SkinButton : public StyleButton {
    ZP_COMPONENT(SkinButton, StyleButton)
public:
    std::shared_ptr<Gamedata::DataSkinItem> SkinData;

    // The skin record comes from the catalog at `i`; `special` is worked out from it.
    void StartUp(int32_t i, MenuController& main, MenuSectionStyle& style, bool isLocked, int32_t cost,
                 bool special = false) override;
    void UnLock(bool instant) override;
    void ClickHandler(bool loadCharacterAssets) override;
    std::string GetId() const override { return SkinData ? SkinData->Resource : std::string(); }

    struct SkinParts {
        Engine::UI::Text* Name = nullptr;
        Engine::UI::Text* NameLock = nullptr;
        Engine::UI::Text* Description = nullptr;
        Engine::GameObject* Coins = nullptr;
    };
    void SetSkinParts(const SkinParts& parts);

    void Reflect(Engine::Reflector& r) override;

private:
    void ShowCondition(const std::string& textId);
    void TakeUnlockedColour();

    Engine::Ref<Engine::UI::Text> _name;
    Engine::Ref<Engine::UI::Text> _nameLock;
    Engine::Ref<Engine::UI::Text> _description;
    Engine::Ref<Engine::GameObject> _coins;
};

} // namespace ZP::Mainmenu
