#pragma once
// One instrument of a mariachi's list. Each mariachi has its own list; while the mariachi is
// locked its instruments can be previewed but not bought, and a label names the mariachi to
// unlock first.
#include "core/GameData.h"
#include "mainmenu/style/StyleButton.h"

#include <memory>

namespace ZP::Mainmenu {

class InstrumentButton : public StyleButton {
    ZP_COMPONENT(InstrumentButton, StyleButton)
public:
    int32_t InstrumentIndex = 0;
    std::string MariachiResourceName;
    std::shared_ptr<Gamedata::DataInstrumentItem> InstrumentData;

    // Before StartUp: the catalog instrument this item sells, and the mariachi that plays it.
    void SetInstrumentIndex(int32_t index);
    void SetMariachi(int32_t index, std::shared_ptr<Gamedata::DataCharacterItem> characterData);

    void StartUp(int32_t i, MenuController& main, MenuSectionStyle& style, bool isLocked, int32_t cost,
                 bool special = false) override;
    void UnLock(bool instant) override;
    void ClickHandler(bool loadCharacterAssets) override;
    void UnLockButtonAction() override;
    std::string GetId() const override { return InstrumentData ? InstrumentData->Resource : std::string(); }

    // The mariachi is unlocked: the label that asked for it goes.
    void RemoveCondition();
    bool HasCondition() const { return static_cast<bool>(_condition); }
    int32_t MariachiIndex() const { return _mariachiIndex; }

    struct InstrumentParts {
        Engine::UI::Text* Name = nullptr;
        Engine::UI::Text* NameLock = nullptr;
        Engine::UI::Text* Description = nullptr;
        Engine::GameObject* Condition = nullptr;
    };
    void SetInstrumentParts(const InstrumentParts& parts);

    void Reflect(Engine::Reflector& r) override;

private:
    bool IsMariachiLocked() const { return _characterData && _characterData->Locked; }

    int32_t _mariachiIndex = 0;
    Engine::Ref<Engine::UI::Text> _name;
    Engine::Ref<Engine::UI::Text> _nameLock;
    Engine::Ref<Engine::UI::Text> _description;
    Engine::Ref<Engine::GameObject> _condition;
    std::shared_ptr<Gamedata::DataCharacterItem> _characterData;
};

} // namespace ZP::Mainmenu
