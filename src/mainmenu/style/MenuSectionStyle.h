#pragma once
// The style section of the menu: the shop and wardrobe. Three pages chosen by the side buttons:
// the six mariachis (with the info box that sells them), the skins of the current mariachi and
// the instruments of the current mariachi (one list per mariachi, only the current one shown).
// Any visible item can be selected, also a locked one, to preview it on the 3D mariachi; owned
// selections stay, previews are undone when the section is left. Purchases go through
// DataStorage::BuyItem, which writes the item and the lowered wallet in one store commit; the
// section then shows the new balance, the confetti and the unlock sound.
//
// The templates are built by code (StyleTemplates.cpp); the menu canvas nests the section as
// "UI/Menu/SectionStyle".
#include "mainmenu/MenuTypes.h"
#include "mainmenu/sections/MenuSectionWithSubsections.h"
#include "mainmenu/style/StyleButton.h"
#include "ui/ingame/CoinCounterFx.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZP {
class GameMaster;
class StrongButtonController;
} // namespace ZP

namespace ZP::Mainmenu {

class CharacterInfoController;
class InstrumentButton;
class MariachiButton;
class SkinButton;

inline constexpr std::string_view SECTION_STYLE_TEMPLATE = "UI/Menu/SectionStyle";
inline constexpr std::string_view SKIN_ITEM_TEMPLATE = "UI/Menu/SkinItem";
inline constexpr std::string_view INSTRUMENT_ITEM_TEMPLATE = "UI/Menu/InstrumentItem";
inline constexpr std::string_view NOT_ENOUGH_COINS_TEMPLATE = "UI/Menu/NotEnoughCoins";
// The page titles, and the preview notice.
inline constexpr const char* MARIACHIS_TEXT_ID = "menu_4";
inline constexpr const char* SKINS_TEXT_ID = "menu_5";
inline constexpr const char* INSTRUMENTS_TEXT_ID = "menu_6";
inline constexpr const char* PREVIEW_TEXT_ID = "menu_37";
inline constexpr int MARIACHI_COUNT = 6;
// The mariachi whose selection lets the player pet it.
inline constexpr int CHUCHO_INDEX = 5;
// The achievement a skin purchase asks for.
inline constexpr const char* SKIN_ACHIEVEMENT_ID = "12";
inline constexpr float CONFETTI_SECONDS = 3.0f;
// A base skin every mariachi owns, worn when a saved one matches no item.
inline constexpr const char* BASE_SKIN_RESOURCE = "base";
// Registers the templates (harmless to call again); a start-up registration calls it.
void RegisterStyleTemplates();

// A mariachi's list index by its name: tito 0 ... lupita 4, anything else 5.
int MariachiIndex(std::string_view mariachi);

// The notice that pops up when a purchase is refused: grows in, waits, shrinks and goes.
class NotEnoughCoinsController : public Engine::Behaviour {
    ZP_COMPONENT(NotEnoughCoinsController, Engine::Behaviour)
public:
    static constexpr float GROW_SECONDS = 0.35f;
    static constexpr float HOLD_SECONDS = 1.5f;

    // The missing coins ("You need _VALUE_ more coins"), or, with `lockedMariachi` set, the
    // mariachi to unlock first.
    void Show(int32_t missingCoins, const std::string& lockedMariachi = {});

    struct Parts {
        Engine::GameObject* Title = nullptr;
        Engine::GameObject* CoinsText = nullptr;
        Engine::GameObject* MariachiText = nullptr;
    };
    void SetParts(const Parts& parts);

    void Reflect(Engine::Reflector& r) override;

private:
    Engine::Ref<Engine::GameObject> _title;
    Engine::Ref<Engine::GameObject> _coinsText;
    Engine::Ref<Engine::GameObject> _mariachiText;
};

class MenuSectionStyle : public MenuSectionWithSubsections {
    ZP_COMPONENT(MenuSectionStyle, MenuSectionWithSubsections)
public:
    // The section's one instance (the character inspector pets the dog through it).
    static MenuSectionStyle* Instance() { return _instance.Get(); }

    bool ChuchoSelected = false;

    void StartUp(MenuController& main) override;
    void GoIn() override;
    void GoOut() override;
    void SubStateChange() override;
    void SubStateChangeDelay() override;
    void SideButtonFadeInOut(bool show) override;

    void SelectCharacter(int index, bool loadCharacter);
    void SelectSkin(int index, bool loadCharacter);
    void SelectInstrument(int instrumentIndex, int buttonIndex, int mariachiIndex, const std::string& mariachiName,
                          bool loadInstrument);
    // A purchase whose coin check has passed. The store has the last word (DataStorage::BuyItem
    // refuses items not sold for coins, owned ones, a short wallet); false when it refused, and
    // then nothing has changed.
    bool BuyItem(ItemType itemType, int32_t cost, const std::string& itemId);
    // Changes the wallet by `mod` and shows it; returns true.
    bool SetPlayerCoins(int32_t mod, bool animated, bool autosave);
    // Shows a fresh refusal notice (two refusals, two notices).
    void NotEnoughCoins(int32_t missingCoins = 0, const std::string& lockedMariachi = {});
    void CheckPreviewMode(bool forceNoPreview);
    void RevertCharacterToValid();
    void PetChucho();

    // The new-skin mark of `button` is gone once a press selects it.
    void RemoveSkinMark(SkinButton& button);

    // For tests and the bot.
    bool PreviewMode() const { return _previewMode; }
    int ExclamationMarks() const { return _exclamationMarks; }
    const std::string& LastValidCharacter() const { return _lastValidCharacter; }
    std::string LastValidSkin(int mariachiIndex) const;
    std::string LastValidInstrument(int mariachiIndex) const;
    MariachiButton* MariachiButtonAt(int index) const;
    // Null for a hidden skin (its slot stays empty) and out of range.
    SkinButton* SkinButtonAt(int catalogIndex) const;
    std::vector<InstrumentButton*> InstrumentButtons(int mariachiIndex) const;
    CharacterInfoController* MariachiInfo() const { return _mariachiInfo.Get(); }
    StrongButtonController* SideButton(MenuSubState page) const;
    Engine::UI::Text* CoinsBalanceText() const { return _coinsBalanceText.Get(); }
    Engine::GameObject* PreviewHeadsUp() const { return _previewHeadsUp.Get(); }
    Engine::Transform* MainCanvasHolder() const { return _mainCanvasHolder.Get(); }
    GameMaster* Master() const;

    struct Parts {
        StrongButtonController* MariachisButton = nullptr;
        Engine::UI::CanvasGroup* MariachisContent = nullptr;
        StrongButtonController* SkinsButton = nullptr;
        SkinButton* SkinItem = nullptr;
        Engine::UI::CanvasGroup* SkinsContent = nullptr;
        Engine::UI::RectTransform* SkinsScrollViewContent = nullptr;
        StrongButtonController* InstrumentsButton = nullptr;
        InstrumentButton* InstrumentItem = nullptr;
        Engine::UI::CanvasGroup* InstrumentsContent = nullptr;
        std::array<Engine::UI::RectTransform*, MARIACHI_COUNT> InstrumentsScrollViewContent{};
        std::array<Engine::UI::CanvasGroup*, MARIACHI_COUNT> InstrumentsScrollViewCanvas{};
        Engine::UI::Text* CoinsBalanceText = nullptr;
        Engine::UI::Text* FloatingText = nullptr;
        std::array<MariachiButton*, MARIACHI_COUNT> MariachiButtons{};
        CharacterInfoController* MariachiInfo = nullptr;
        Engine::GameObject* PreviewHeadsUp = nullptr;
        Engine::UI::CanvasGroup* PreviewHeadsUpCanvas = nullptr;
        Engine::Transform* MainCanvasHolder = nullptr;
        NotEnoughCoinsController* NoticeNoCoins = nullptr;
    };
    void SetParts(const Parts& parts);

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CreateSkinButtons();
    void CreateInstrumentButtons();
    template <class T>
    T* CreateItem(const T* itemTemplate, Engine::UI::RectTransform& content, std::string name, float& nextY);
    void StartButtons();
    void WireSideButtons();
    void ArrangeMariachiButtons();
    void ArrangeSkinButtons();
    void ArrangeInstrumentButtons(int mariachiIndex);
    void ShowInstrumentList(int mariachiIndex);
    // The plaza's mariachi reloads with the current choices.
    void RequestPreview();
    std::vector<IStyleButton*> PageButtons(MenuSubState page) const;
    void SetPageShadows(MenuSubState page, bool on);
    void ClosePageUnlockPanels(MenuSubState page);
    void ShowPreviewNotice(bool show);
    void ShowCoins(int32_t oldBalance, int32_t newBalance, bool animated);
    void FloatCoinsText(int32_t mod);
    void SetStyleExclamationMarks(bool show, bool instant);
    int CurrentMariachiIndex() const;
    bool IsMariachiLocked(int mariachiIndex) const;

    inline static Engine::Ref<MenuSectionStyle> _instance;

    std::array<glm::vec2, 3> _sidePositions{};
    Engine::Ref<StrongButtonController> _mariachisBtn;
    Engine::Ref<Engine::UI::CanvasGroup> _mariachisContent;
    Engine::Ref<StrongButtonController> _skinsBtn;
    Engine::Ref<SkinButton> _skinItem;
    Engine::Ref<Engine::UI::CanvasGroup> _skinsContent;
    Engine::Ref<Engine::UI::RectTransform> _skinsScrollViewContent;
    Engine::Ref<StrongButtonController> _instrumentsBtn;
    Engine::Ref<InstrumentButton> _instrumentItem;
    Engine::Ref<Engine::UI::CanvasGroup> _instrumentsContent;
    std::vector<Engine::Ref<Engine::UI::RectTransform>> _instrumentsScrollViewContent;
    std::vector<Engine::Ref<Engine::UI::CanvasGroup>> _instrumentsScrollViewCanvas;
    Engine::Ref<Engine::UI::Text> _coinsBalanceText;
    Engine::Ref<Engine::UI::Text> _floatingText;
    Engine::Color _coinsIncrease = Engine::Color::White();
    Engine::Color _coinsDecrease = Engine::Color::Red();
    std::optional<Gameplay::CoinCounterFx> _coinsFx;
    bool _memoryBoolean = true;
    MenuSubState _prevSubState = MenuSubState::mariachi;
    bool _previewMode = false;
    std::string _lastValidCharacter;
    std::array<std::string, MARIACHI_COUNT> _lastValidSkin{};
    std::array<std::string, MARIACHI_COUNT> _lastValidInstrument{};
    std::vector<Engine::Ref<MariachiButton>> _mariachiButtons;
    Engine::Ref<CharacterInfoController> _mariachiInfo;
    Engine::Ref<MariachiButton> _currentMariachiButton;
    std::vector<Engine::Ref<SkinButton>> _skinButtons;
    Engine::Ref<SkinButton> _currentSkinButton;
    std::array<std::vector<Engine::Ref<InstrumentButton>>, MARIACHI_COUNT> _instrumentButtons{};
    std::array<Engine::Ref<InstrumentButton>, MARIACHI_COUNT> _currentInstrumentButton{};
    float _buttonsContentMargin = 40.0f;
    float _buttonsItemMargin = 36.0f;
    Engine::Ref<Engine::GameObject> _previewHeadsUp;
    Engine::Ref<Engine::UI::CanvasGroup> _previewHeadsUpCanvas;
    Engine::TweenHandle _previewTweeningId;
    Engine::TweenHandle _previewScaleId;
    int _exclamationMarks = 0;
    Engine::Ref<Engine::Transform> _mainCanvasHolder;
    Engine::Ref<NotEnoughCoinsController> _noticeNoCoins;
    Engine::TweenHandle _petTimerId;

    bool _built = false;
    Engine::TweenHandle _shadowsOnId;
};

} // namespace ZP::Mainmenu
