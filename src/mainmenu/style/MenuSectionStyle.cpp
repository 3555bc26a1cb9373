/*
 * Runs the shop section of the menu: it builds the item lists from the catalog, tracks the chosen
 * mariachi, skin and instrument, and shows previews, purchases and the coin balance. The Select
 * methods write a choice to the GameMaster at once, even when the item is not owned, while the
 * _lastValid members keep the choice to go back to. CheckPreviewMode compares the two to decide on
 * the preview notice, and GoOut restores the kept choices through RevertCharacterToValid. StartUp
 * has to create the buttons before it starts and arranges them, and the Arrange methods later
 * bring the lists back in line with the GameMaster. MariachiIndex ties it together, since lists,
 * kept choices and catalog characters are all indexed by its result.
 */
#include "mainmenu/style/MenuSectionStyle.h"

#include "core/GameMaster.h"
#include "datastorage/Records.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/style/CharacterInfoController.h"
#include "mainmenu/style/InstrumentButton.h"
#include "mainmenu/style/MariachiButton.h"
#include "mainmenu/style/SkinButton.h"
#include "mainmenu/visuals/MenuVisualsController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "mainmenu/widgets/StrongButtonController.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace ZP::Mainmenu {

namespace Tween = Engine::Tween;
using Engine::Ease;

namespace {

constexpr float PREVIEW_GROW = 0.33f;
constexpr float PREVIEW_SHRINK = 0.2f;
// Seconds for one fade. The blink loops as a ping-pong, so going out and coming back takes two of
// them, 1 s.
constexpr float PREVIEW_BLINK = 0.5f;
constexpr float FLOAT_RISE = 70.0f;
constexpr float FLOAT_SECONDS = 1.0f;
// The two fades add up to FLOAT_SECONDS (0.1 + 0.9 = 1.0). The text is destroyed when the second
// one ends, so a shorter sum would cut the rise off and a longer one would leave the text standing
// still.
constexpr float FLOAT_FADE_IN = 0.1f;
constexpr float FLOAT_FADE_OUT = 0.9f;
// A page fades in 0.33 s after the change, over 0.3 s.
constexpr float PAGE_SHOWN_DELAY = 0.33f + 0.3f;
constexpr float PET_SECONDS = MenuVisualsController::PET_SECONDS;
// Width over height: a 4:3 screen (1.33) counts as narrow, a 16:10 one (1.6) does not.
constexpr float NARROW_ASPECT = 1.45f;
constexpr float NARROW_PAGE_SCALE = 0.84f;

const Gamedata::GameData& CatalogOf(const MenuController* main)
{
    // Falls back to the shared catalog while the section has no controller, so callers always get
    // a list to read.
    return main ? main->Catalog() : Gamedata::GameData::Get();
}

template <class T>
T* At(const std::vector<Engine::Ref<T>>& list, int index)
{
    // Null stands for two cases, an index out of range and a reference whose object is gone, so
    // callers need a single check.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].Get() : nullptr;
}

DataStorage::ShopItem ShopItemOf(ItemType type)
{
    switch (type) {
    case ItemType::character: return DataStorage::ShopItem::character;
    case ItemType::skin: return DataStorage::ShopItem::skin;
    // Whatever is neither a mariachi nor a skin is sold as an instrument. A new ItemType needs its
    // own case here, or BuyItem would look for it among the instruments.
    default: return DataStorage::ShopItem::instrument;
    }
}

} // namespace

int MariachiIndex(std::string_view mariachi)
{
    // This order has to match the catalog's Characters and the lists set up per mariachi, because
    // both are indexed with the result. A name not listed, an empty one included, gives 5, so the
    // result is never negative and cannot by itself reveal an unknown name.
    if (mariachi == "tito") return 0;
    if (mariachi == "enrico") return 1;
    if (mariachi == "pedro") return 2;
    if (mariachi == "juanito") return 3;
    if (mariachi == "lupita") return 4;
    return 5;
}

// ---- The refusal notice ------------------------------------------------------------------

void NotEnoughCoinsController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_title", _title);
    r.Field("_coinsText", _coinsText);
    r.Field("_mariachiText", _mariachiText);
}

void NotEnoughCoinsController::SetParts(const Parts& parts)
{
    _title = parts.Title;
    _coinsText = parts.CoinsText;
    _mariachiText = parts.MariachiText;
}

void NotEnoughCoinsController::Show(int32_t missingCoins, const std::string& lockedMariachi)
{
    // An empty name selects the message about missing coins, any other name the one about a
    // mariachi that has to be owned first. The notice grows, holds, shrinks and then destroys its
    // own object, so Show belongs on a copy, as NotEnoughCoins does it, and not on the template.
    const bool forMariachi = !lockedMariachi.empty();
    if (Engine::GameObject* title = _title.Get()) title->SetActive(!forMariachi);
    if (Engine::GameObject* coins = _coinsText.Get()) {
        coins->SetActive(!forMariachi);
        if (auto* text = coins->GetComponent<Language::ComplexTextItem>())
            text->SetVariableText(Engine::UI::FormatN0(int64_t{missingCoins})).CheckLanguageDictionay();
    }
    if (Engine::GameObject* mariachi = _mariachiText.Get()) {
        mariachi->SetActive(forMariachi);
        if (auto* text = mariachi->GetComponent<Language::InstrumentTextItem>(); text && forMariachi)
            text->SetMariachiName(lockedMariachi).CheckLanguageDictionay();
    }
    Engine::Transform& transform = GetTransform();
    transform.SetLocalScale(glm::vec3(0.0f));
    // The callbacks hold a checked reference instead of this, because the notice can be destroyed
    // from elsewhere while a tween or the hold time is still running.
    Engine::Ref<Engine::GameObject> self(&GetGameObject());
    Tween::Scale(transform, 1.0f, GROW_SECONDS).SetEase(Ease::OutElastic).OnComplete([self] {
        if (Engine::GameObject* notice = self.Get())
            Tween::Scale(notice->GetTransform(), 0.0f, GROW_SECONDS)
                .SetDelay(HOLD_SECONDS)
                .SetEase(Ease::InBack)
                .OnComplete([self] {
                    if (Engine::GameObject* gone = self.Get()) Engine::Destroy(*gone);
                });
    });
}

// ---- The section -------------------------------------------------------------------------

void MenuSectionStyle::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_mariachisBtn", _mariachisBtn);
    r.Field("_mariachisContent", _mariachisContent);
    r.Field("_skinsBtn", _skinsBtn);
    r.Field("_skinItem", _skinItem);
    r.Field("_skinsContent", _skinsContent);
    r.Field("_skinsScrollViewContent", _skinsScrollViewContent);
    r.Field("_instrumentsBtn", _instrumentsBtn);
    r.Field("_instrumentItem", _instrumentItem);
    r.Field("_instrumentsContent", _instrumentsContent);
    r.Field("_instrumentsScrollViewContent", _instrumentsScrollViewContent);
    r.Field("_instrumentsScrollViewCanvas", _instrumentsScrollViewCanvas);
    r.Field("_coinsBalanceText", _coinsBalanceText);
    r.Field("_floatingText", _floatingText);
    r.Field("_coinsIncrease", _coinsIncrease);
    r.Field("_coinsDecrease", _coinsDecrease);
    r.Field("_memoryBoolean", _memoryBoolean);
    r.Field("_mariachiButtons", _mariachiButtons);
    r.Field("_mariachiInfo", _mariachiInfo);
    r.Field("_buttonsContentMargin", _buttonsContentMargin);
    r.Field("_buttonsItemMargin", _buttonsItemMargin);
    r.Field("_previewHeadsUp", _previewHeadsUp);
    r.Field("_previewHeadsUpCanvas", _previewHeadsUpCanvas);
    r.Field("_mainCanvasHolder", _mainCanvasHolder);
    r.Field("_noticeNoCoins", _noticeNoCoins);
}

void MenuSectionStyle::SetParts(const Parts& parts)
{
    // When the parts come this way, they must be in place before StartUp, which builds the lists
    // once and does not come back for late parts. The coin colours, the list margins and
    // _memoryBoolean are not among them; they keep their defaults or what Reflect gives them.
    _mariachisBtn = parts.MariachisButton;
    _mariachisContent = parts.MariachisContent;
    _skinsBtn = parts.SkinsButton;
    _skinItem = parts.SkinItem;
    _skinsContent = parts.SkinsContent;
    _skinsScrollViewContent = parts.SkinsScrollViewContent;
    _instrumentsBtn = parts.InstrumentsButton;
    _instrumentItem = parts.InstrumentItem;
    _instrumentsContent = parts.InstrumentsContent;
    _instrumentsScrollViewContent.assign(parts.InstrumentsScrollViewContent.begin(), parts.InstrumentsScrollViewContent.end());
    _instrumentsScrollViewCanvas.assign(parts.InstrumentsScrollViewCanvas.begin(), parts.InstrumentsScrollViewCanvas.end());
    _coinsBalanceText = parts.CoinsBalanceText;
    _floatingText = parts.FloatingText;
    _mariachiButtons.assign(parts.MariachiButtons.begin(), parts.MariachiButtons.end());
    _mariachiInfo = parts.MariachiInfo;
    _previewHeadsUp = parts.PreviewHeadsUp;
    _previewHeadsUpCanvas = parts.PreviewHeadsUpCanvas;
    _mainCanvasHolder = parts.MainCanvasHolder;
    _noticeNoCoins = parts.NoticeNoCoins;
}

void MenuSectionStyle::Awake()
{
    Super::Awake();
    _instance = this;
    Engine::GameObject& root = GetGameObject();
    // Both children are found by name. If one is renamed in the scene, nothing fails here: its
    // reference just stays unset and the later steps that check it are skipped.
    if (Engine::Transform* header = root.GetTransform().Find("Header"))
        _sectionHeaderText = header->GetGameObject().GetComponent<Engine::UI::Text>();
    if (Engine::Transform* side = root.GetTransform().Find("SidePanel"))
        _sidePanel = side->GetGameObject().GetComponent<Engine::UI::CanvasGroup>();
    if (auto* side = _sidePanel.Get()) SetCanvasGroupAlpha(*side, 0.0f);
    if (Engine::GameObject* notice = _previewHeadsUp.Get()) notice->SetActive(false);
    // This text is only a template. FloatCoinsText copies it and switches the copy on, so the
    // original can stay hidden for good.
    if (Engine::UI::Text* floating = _floatingText.Get()) floating->GetGameObject().SetActive(false);
}

void MenuSectionStyle::Start()
{
    Super::Start();
    // Records where the side buttons rest, before any fade moves them. SideButtonFadeInOut hands
    // these positions to ButtonTweening, so it relies on Start having run.
    StrongButtonController* buttons[] = {_mariachisBtn.Get(), _skinsBtn.Get(), _instrumentsBtn.Get()};
    for (int i = 0; i < 3; ++i)
        if (buttons[i])
            if (auto* rect = buttons[i]->GetComponent<Engine::UI::RectTransform>()) _sidePositions[i] = rect->AnchoredPosition;
    // ShowCoins creates the same helper on demand, so a balance change that comes before Start has
    // already filled it.
    if (!_coinsFx) _coinsFx.emplace(_coinsBalanceText.Get(), _coinsIncrease, _coinsDecrease);
    // On narrow screens the camera shows the mariachi closer to the middle: the pages shrink
    // towards the side buttons so it stays in view.
    const int height = std::max(1, Engine::Screen::Height());
    // 1024 by 768 gives 1.33 and shrinks the pages to 0.84, while 1920 by 1080 gives 1.78 and
    // leaves them alone. The height is raised to at least 1 above, so a window without height
    // cannot divide by zero.
    if (static_cast<float>(Engine::Screen::Width()) / static_cast<float>(height) < NARROW_ASPECT)
        for (Engine::UI::CanvasGroup* page : {_mariachisContent.Get(), _skinsContent.Get(), _instrumentsContent.Get()})
            if (page) page->GetTransform().SetLocalScale(glm::vec3(NARROW_PAGE_SCALE, NARROW_PAGE_SCALE, 1.0f));
}

void MenuSectionStyle::OnDestroy()
{
    Super::OnDestroy();
    // The callbacks of the preview and shadow tweens use this section directly, so they must not
    // fire once it is gone.
    Tween::Cancel(_previewTweeningId);
    Tween::Cancel(_previewScaleId);
    Tween::Cancel(_petTimerId);
    Tween::Cancel(_shadowsOnId);
    // Cleared only if it still points here: when another section has taken over in its Awake, that
    // one must stay registered.
    if (_instance.Get() == this) _instance.Reset();
}

GameMaster* MenuSectionStyle::Master() const
{
    const MenuController* main = _main.Get();
    // Null while there is no controller, so callers have to check the result before using it.
    return main ? main->Master() : nullptr;
}

MariachiButton* MenuSectionStyle::MariachiButtonAt(int index) const { return At(_mariachiButtons, index); }
// The index is the one in the catalog, not the place in the visible list. Hidden and empty skins
// have a slot without a button and give null.
SkinButton* MenuSectionStyle::SkinButtonAt(int catalogIndex) const { return At(_skinButtons, catalogIndex); }

std::vector<InstrumentButton*> MenuSectionStyle::InstrumentButtons(int mariachiIndex) const
{
    // Destroyed buttons are dropped, so a place in this result can differ from the button index
    // SelectInstrument expects. An index out of range gives an empty list.
    std::vector<InstrumentButton*> buttons;
    if (mariachiIndex < 0 || mariachiIndex >= MARIACHI_COUNT) return buttons;
    for (const auto& button : _instrumentButtons[static_cast<size_t>(mariachiIndex)])
        if (InstrumentButton* live = button.Get()) buttons.push_back(live);
    return buttons;
}

std::string MenuSectionStyle::LastValidSkin(int mariachiIndex) const
{
    return mariachiIndex >= 0 && mariachiIndex < MARIACHI_COUNT ? _lastValidSkin[static_cast<size_t>(mariachiIndex)]
                                                                 : std::string();
}

std::string MenuSectionStyle::LastValidInstrument(int mariachiIndex) const
{
    return mariachiIndex >= 0 && mariachiIndex < MARIACHI_COUNT ? _lastValidInstrument[static_cast<size_t>(mariachiIndex)]
                                                                 : std::string();
}

StrongButtonController* MenuSectionStyle::SideButton(MenuSubState page) const
{
    switch (page) {
    case MenuSubState::mariachi: return _mariachisBtn.Get();
    case MenuSubState::skin: return _skinsBtn.Get();
    case MenuSubState::instrument: return _instrumentsBtn.Get();
    default: return nullptr;
    }
}

int MenuSectionStyle::CurrentMariachiIndex() const
{
    const GameMaster* master = Master();
    // Without a GameMaster the first mariachi is assumed, which keeps the result usable as an
    // array index.
    return master ? MariachiIndex(master->PlayerCharacterResource()) : 0;
}

bool MenuSectionStyle::IsMariachiLocked(int mariachiIndex) const
{
    const auto& characters = CatalogOf(_main.Get()).Characters;
    // An index beyond the catalog, like an empty entry further down, counts as not locked. Callers
    // therefore treat a mariachi the catalog does not know as owned.
    if (mariachiIndex < 0 || static_cast<size_t>(mariachiIndex) >= characters.size()) return false;
    const auto& character = characters[static_cast<size_t>(mariachiIndex)];
    return character && character->Locked;
}

// ---- Building ----------------------------------------------------------------------------

void MenuSectionStyle::StartUp(MenuController& main)
{
    Super::StartUp(main);
    // A second call only reaches the base class. Building again would add a second set of
    // instrument buttons and a second listener to each side button.
    if (_built) return;
    _built = true;
    CreateSkinButtons();
    CreateInstrumentButtons();
    WireSideButtons();
    if (Engine::UI::Text* balance = _coinsBalanceText.Get())
        balance->SetText(Engine::UI::FormatN0(int64_t{Master() ? Master()->PlayerCoins() : 0}));
    _subSections.clear();
    _subSections.emplace_back(MenuSubState::mariachi, MARIACHIS_TEXT_ID, _mariachisBtn.Get(), _mariachisContent.Get());
    _subSections.emplace_back(MenuSubState::skin, SKINS_TEXT_ID, _skinsBtn.Get(), _skinsContent.Get());
    _subSections.emplace_back(MenuSubState::instrument, INSTRUMENTS_TEXT_ID, _instrumentsBtn.Get(), _instrumentsContent.Get());
    // The saved choices are read before StartButtons on purpose. Arranging the lists may replace
    // an unknown skin or instrument in the GameMaster, and it corrects the kept value only if that
    // holds the same unknown id. The check for preview mode at the end of StartButtons compares
    // against these values too.
    if (GameMaster* master = Master()) {
        const auto& characters = main.Catalog().Characters;
        for (size_t i = 0; i < characters.size(); ++i) {
            if (!characters[i]) continue;
            const std::string name = Gamedata::EnumName(characters[i]->Mariachi);
            const size_t m = static_cast<size_t>(MariachiIndex(name));
            _lastValidSkin[m] = master->GetSkinResource(false, name);
            _lastValidInstrument[m] = master->GetInstrumentResource(false, name);
        }
    }
    StartButtons();
    if (auto* side = _sidePanel.Get()) SetCanvasGroupAlpha(*side, 0.0f);
    if (MenuVisualsController* visuals = main.Visuals()) {
        // The hooks are handed to another object, so they hold a checked reference: once the
        // section is gone, the first answers false and the second does nothing.
        Engine::Ref<MenuSectionStyle> self(this);
        visuals->SetStyleHooks({[self] { return self && self->ChuchoSelected; },
                                [self] {
                                    if (auto* style = self.Get()) style->PetChucho();
                                }});
    }
}

template <class T>
T* MenuSectionStyle::CreateItem(const T* itemTemplate, Engine::UI::RectTransform& content, std::string name, float& nextY)
{
    // Copies the template into the list and places it at nextY, then moves nextY down for the next
    // one. With a margin of 20, items 100 high and gaps of 10, three calls place items at -20,
    // -130 and -240. If the copy fails, nextY stays as it was and the list gets no hole.
    T* item = Engine::Instantiate(*itemTemplate, &content.GetTransform());
    if (!item) return nullptr;
    Engine::GameObject& object = item->GetGameObject();
    object.SetName(std::move(name));
    // Switched on here so that the template itself may be inactive in the scene.
    object.SetActive(true);
    object.GetTransform().SetLocalScale(glm::vec3(1.0f));
    auto* rect = object.template GetComponent<Engine::UI::RectTransform>();
    if (rect) {
        rect->AnchoredPosition = {rect->AnchoredPosition.x, nextY};
        nextY -= rect->SizeDelta.y + _buttonsItemMargin;
    }
    return item;
}

namespace {

// Twice the margin, the items and the gaps between them.
float ListHeight(float margin, float itemMargin, float itemHeight, size_t count)
{
    // The empty list needs its own branch, since count - 1 on an unsigned zero would wrap round to
    // a huge number. For three items of 100 with a margin of 20 and gaps of 10 the sum is 40 + 300
    // + 20 = 360.
    if (count == 0) return 2.0f * margin;
    return 2.0f * margin + static_cast<float>(count) * itemHeight + static_cast<float>(count - 1) * itemMargin;
}

} // namespace

void MenuSectionStyle::CreateSkinButtons()
{
    Engine::UI::RectTransform* content = _skinsScrollViewContent.Get();
    const SkinButton* itemTemplate = _skinItem.Get();
    const auto* templateRect = itemTemplate ? itemTemplate->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!content || !templateRect) {
        Engine::Log::Error("The skin list lacks its {}; it stays empty", !content ? "content" : "item template");
        return;
    }
    GameMaster* master = Master();
    const Gamedata::SkinList& skins = CatalogOf(_main.Get()).Skins;
    // One slot per catalog entry, so a slot's index is also the skin's index. Skipped skins leave
    // their slot empty but take no room on screen, because nextY moves only in CreateItem.
    _skinButtons.assign(skins.size(), {});
    float nextY = -_buttonsContentMargin;
    size_t shown = 0;
    for (size_t i = 0; i < skins.size(); ++i) {
        const auto& skin = skins[i];
        if (!skin) {
            Engine::Log::Info("The catalog has an empty skin at {}; it is left out", i);
            continue;
        }
        if (skin->State == Gamedata::ItemState::hidden) continue;
        SkinButton* button = CreateItem(itemTemplate, *content, "Skin_" + std::to_string(i), nextY);
        if (!button) continue;
        ++shown;
        _skinButtons[i] = button;
        // Each locked skin of this kind overwrites the scope, so with several of them the last one
        // in the catalog decides.
        if (skin->State == Gamedata::ItemState::locked && skin->UnlockType == Gamedata::UnlockableType::share && master)
            master->CurrentSkinScope = Gamedata::SkinScope(skins, static_cast<int32_t>(i));
        if (skin->State == Gamedata::ItemState::unlocked && skin->IsNew) {
            if (MenuItemController* item = button->Controller.Get()) item->AddExclamationMark(ExclamationMarkTemplate());
            // The count covers the owned skins not looked at yet. Only the step from 0 to 1 marks
            // the side button and the main panel; RemoveSkinMark counts back down and clears them.
            if (_exclamationMarks++ == 0) SetStyleExclamationMarks(true, false);
        }
    }
    // Sized by the items really created rather than by the catalog, or hidden skins would leave
    // empty space at the end of the scroll.
    content->SizeDelta.y = ListHeight(_buttonsContentMargin, _buttonsItemMargin, templateRect->SizeDelta.y, shown);
}

void MenuSectionStyle::CreateInstrumentButtons()
{
    const InstrumentButton* itemTemplate = _instrumentItem.Get();
    const auto* templateRect = itemTemplate ? itemTemplate->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!templateRect) {
        Engine::Log::Error("The instrument lists lack their item template; they stay empty");
        return;
    }
    const Gamedata::GameData& catalog = CatalogOf(_main.Get());
    std::array<float, MARIACHI_COUNT> nextY;
    // Each mariachi's list has its own running position, since the catalog may mix instruments of
    // different owners in any order.
    nextY.fill(-_buttonsContentMargin);
    for (size_t i = 0; i < catalog.Instruments.size(); ++i) {
        const auto& instrument = catalog.Instruments[i];
        if (!instrument) {
            Engine::Log::Info("The catalog has an empty instrument at {}; it is left out", i);
            continue;
        }
        const std::string owner = Gamedata::EnumName(instrument->UsedBy);
        // An owner MariachiIndex does not know ends up in list 5.
        const int m = MariachiIndex(owner);
        Engine::UI::RectTransform* content = At(_instrumentsScrollViewContent, m);
        if (!content) {
            Engine::Log::Error("The instrument lists have no list for {}; {} is left out", owner, instrument->Resource);
            continue;
        }
        auto& list = _instrumentButtons[static_cast<size_t>(m)];
        const std::string name = owner + "_instrument_" + std::to_string(list.size());
        InstrumentButton* button = CreateItem(itemTemplate, *content, name, nextY[static_cast<size_t>(m)]);
        if (!button) continue;
        // Two indices are in play: this one points into the whole catalog, while StartButtons
        // hands the button its place within its mariachi's list. SelectInstrument needs both and
        // checks them separately.
        button->SetInstrumentIndex(static_cast<int32_t>(i));
        std::shared_ptr<Gamedata::DataCharacterItem> character;
        if (static_cast<size_t>(m) < catalog.Characters.size()) character = catalog.Characters[static_cast<size_t>(m)];
        else
            Engine::Log::Info("The catalog has no mariachi {} for {}; the instrument is sold without one", m,
                              instrument->Resource);
        button->SetMariachi(m, std::move(character));
        list.emplace_back(button);
    }
    // The heights can be set only after the whole catalog has been read, when each list has its
    // final number of items.
    for (int m = 0; m < MARIACHI_COUNT; ++m)
        if (Engine::UI::RectTransform* content = At(_instrumentsScrollViewContent, m))
            content->SizeDelta.y = ListHeight(_buttonsContentMargin, _buttonsItemMargin, templateRect->SizeDelta.y,
                                              _instrumentButtons[static_cast<size_t>(m)].size());
}

void MenuSectionStyle::WireSideButtons()
{
    MenuController* main = GetMain();
    if (!main) return;
    const MenuSubState pages[] = {MenuSubState::mariachi, MenuSubState::skin, MenuSubState::instrument};
    for (MenuSubState page : pages) {
        StrongButtonController* button = SideButton(page);
        if (!button) continue;
        button->SetCallbackTarget(&main->GetGameObject());
        // Side buttons start out invisible. The button's own group is preferred, and one on the
        // same object serves when it has none.
        if (auto* group = button->Canv() ? button->Canv() : button->GetComponent<Engine::UI::CanvasGroup>())
            SetCanvasGroupAlpha(*group, 0.0f);
        if (auto* press = button->Btn() ? button->Btn() : button->GetComponent<Engine::UI::Button>())
            press->OnClick.AddListener([this, page] {
                // Presses are dropped while IsReady is false, so the page cannot change under a
                // section that is not ready for it.
                if (!IsReady) return;
                if (MenuController* menu = GetMain()) menu->ChangeSubState(page);
            });
    }
}

void MenuSectionStyle::StartButtons()
{
    MenuController* main = GetMain();
    if (!main) return;
    const Gamedata::GameData& catalog = main->Catalog();
    if (catalog.Characters.size() < _mariachiButtons.size())
        Engine::Log::Error("The catalog lists {} mariachis for {} buttons; the rest are hidden", catalog.Characters.size(),
                           _mariachiButtons.size());
    // Started before the mariachi buttons, because arranging them below selects one, and a
    // selected mariachi is shown in this box.
    if (CharacterInfoController* info = _mariachiInfo.Get()) info->StartUp(*this, *main);
    for (size_t b = 0; b < _mariachiButtons.size(); ++b) {
        MariachiButton* button = _mariachiButtons[b].Get();
        if (!button) continue;
        // Button and character are paired by position alone, so the buttons must be set up in the
        // catalog's order. A button without a character is hidden.
        std::shared_ptr<Gamedata::DataCharacterItem> data = b < catalog.Characters.size() ? catalog.Characters[b] : nullptr;
        if (!data) {
            button->GetGameObject().SetActive(false);
            continue;
        }
        button->StartUp(*this, data);
    }
    for (int m = 0; m < MARIACHI_COUNT; ++m) {
        const auto& list = _instrumentButtons[static_cast<size_t>(m)];
        for (size_t j = 0; j < list.size(); ++j) {
            InstrumentButton* button = list[j].Get();
            if (!button) continue;
            const auto index = static_cast<size_t>(button->InstrumentIndex);
            const auto& instrument = index < catalog.Instruments.size() ? catalog.Instruments[index] : nullptr;
            // An instrument missing from the catalog is treated as locked at a cost of 0, so it is
            // never taken as owned.
            button->StartUp(static_cast<int32_t>(j), *main, *this, !instrument || instrument->Locked,
                            instrument ? instrument->Cost : 0);
        }
    }
    for (size_t i = 0; i < _skinButtons.size(); ++i)
        if (SkinButton* button = _skinButtons[i].Get()) {
            // Used without a null check, because CreateSkinButtons fills a slot only when the skin
            // at the same index exists. This holds as long as the catalog's skins are neither
            // reordered nor removed in between.
            const auto& skin = catalog.Skins[i];
            button->StartUp(static_cast<int32_t>(i), *main, *this, skin->State == Gamedata::ItemState::locked, skin->Cost);
        }
    // Whatever the save says, exactly one item per list ends up chosen.
    ArrangeMariachiButtons();
    for (int m = 0; m < MARIACHI_COUNT; ++m) ArrangeInstrumentButtons(m);
    // Comes after the mariachi, because it asks for the skin of whoever is current by then.
    ArrangeSkinButtons();
    // SelectCharacter sets this name only for an owned mariachi, so an empty one means none has
    // been selected yet. The first owned entry of the catalog steps in, or tito if none is owned,
    // so that leaving the shop has somewhere to go back to.
    if (_lastValidCharacter.empty()) {
        const auto owned = std::find_if(catalog.Characters.begin(), catalog.Characters.end(),
                                        [](const auto& character) { return character && !character->Locked; });
        _lastValidCharacter = owned != catalog.Characters.end() ? Gamedata::EnumName((*owned)->Mariachi) : "tito";
        Engine::Log::Info("Shop: the saved mariachi is not owned; leaving the shop goes back to {}", _lastValidCharacter);
    }
    ShowInstrumentList(CurrentMariachiIndex());
    CheckPreviewMode(false);
}

// ---- Keeping the lists on the current choices -------------------------------------------

void MenuSectionStyle::ArrangeMariachiButtons()
{
    // Brings the list in line with the GameMaster, not the other way round: the button of the
    // current mariachi is looked up, the others are released, and only then is it selected. If no
    // button matches, the first one takes over. A button already selected is not clicked again.
    GameMaster* master = Master();
    if (!master) return;
    const std::string current = master->PlayerCharacterResource();
    MariachiButton* match = nullptr;
    for (const auto& ref : _mariachiButtons)
        if (MariachiButton* button = ref.Get(); button && button->CharacterData &&
                                                  Gamedata::EnumName(button->CharacterData->Mariachi) == current)
            match = button;
    if (!match) {
        match = MariachiButtonAt(0);
        Engine::Log::Info("Shop: the current mariachi \"{}\" has no button; showing the first one", current);
    }
    for (const auto& ref : _mariachiButtons)
        if (MariachiButton* button = ref.Get(); button && button != match && button->IsSelected) button->ReleaseSelection();
    if (match && !match->IsSelected) match->ClickHandler(false);
}

void MenuSectionStyle::ArrangeSkinButtons()
{
    // Works on the current mariachi's skin only. A skin without a button, such as one the catalog
    // now hides, is replaced by the base skin in the GameMaster as well, so that list and stored
    // choice agree.
    GameMaster* master = Master();
    if (!master) return;
    const std::string current = master->GetSkinResource(true, "");
    const auto byId = [this](const std::string& id) -> SkinButton* {
        for (const auto& ref : _skinButtons)
            if (SkinButton* button = ref.Get(); button && button->GetId() == id) return button;
        return nullptr;
    };
    SkinButton* match = byId(current);
    if (!match) {
        Engine::Log::Info("Shop: {}'s skin \"{}\" matches no item; back to the {} skin", master->PlayerCharacterResource(),
                          current, BASE_SKIN_RESOURCE);
        master->SetSkin(BASE_SKIN_RESOURCE, true, "");
        match = byId(BASE_SKIN_RESOURCE);
        const int m = CurrentMariachiIndex();
        // The kept skin is replaced only if it was the same unknown id. If it differs, the current
        // skin was just a preview and the kept one still stands.
        if (_lastValidSkin[static_cast<size_t>(m)] == current) _lastValidSkin[static_cast<size_t>(m)] = BASE_SKIN_RESOURCE;
        // The skin changed without a click, so the figure on the plaza has to be asked for again.
        RequestPreview();
    }
    for (const auto& ref : _skinButtons)
        if (SkinButton* button = ref.Get(); button && button != match && button->IsSelected) button->ReleaseSelection();
    if (match && !match->IsSelected) match->ClickHandler(false);
    if (match) _currentSkinButton = match;
}

void MenuSectionStyle::ArrangeInstrumentButtons(int mariachiIndex)
{
    // The index is not checked here; callers pass 0 to MARIACHI_COUNT - 1. The list's first button
    // supplies the mariachi's name, so without that button nothing is arranged.
    GameMaster* master = Master();
    const auto& list = _instrumentButtons[static_cast<size_t>(mariachiIndex)];
    if (!master || list.empty()) return;
    InstrumentButton* first = list.front().Get();
    const std::string mariachi = first ? first->MariachiResourceName : std::string();
    if (mariachi.empty()) return;
    const std::string current = master->GetInstrumentResource(false, mariachi);
    InstrumentButton* match = nullptr;
    for (const auto& ref : list)
        if (InstrumentButton* button = ref.Get(); button && button->GetId() == current) match = button;
    if (!match) {
        // The first button exists at this point, as a missing one would have left the name empty
        // and returned above.
        match = first;
        Engine::Log::Info("Shop: {}'s instrument \"{}\" matches no item; back to {}", mariachi, current, match->GetId());
        master->SetInstrument(match->GetId(), false, mariachi);
        if (_lastValidInstrument[static_cast<size_t>(mariachiIndex)] == current)
            _lastValidInstrument[static_cast<size_t>(mariachiIndex)] = match->GetId();
        // The other mariachis are not on show, so a corrected instrument of theirs needs no new
        // preview.
        if (mariachi == master->PlayerCharacterResource()) RequestPreview();
    }
    for (const auto& ref : list)
        if (InstrumentButton* button = ref.Get(); button && button != match && button->IsSelected) button->ReleaseSelection();
    if (!match->IsSelected) match->ClickHandler(false);
    _currentInstrumentButton[static_cast<size_t>(mariachiIndex)] = match;
}

void MenuSectionStyle::ShowInstrumentList(int mariachiIndex)
{
    // All lists share the page, and only the one asked for is made visible. An index that fits
    // none hides them all.
    for (int m = 0; m < static_cast<int>(_instrumentsScrollViewCanvas.size()); ++m)
        if (Engine::UI::CanvasGroup* list = At(_instrumentsScrollViewCanvas, m))
            SetCanvasGroupAlpha(*list, m == mariachiIndex ? 1.0f : 0.0f);
}

// ---- Selecting ---------------------------------------------------------------------------

void MenuSectionStyle::RequestPreview()
{
    if (MenuVisualsController* visuals = _main ? _main->Visuals() : nullptr) visuals->ChangeCharacterRequest();
}

void MenuSectionStyle::SelectCharacter(int index, bool loadCharacter)
{
    MariachiButton* button = MariachiButtonAt(index);
    GameMaster* master = Master();
    if (!button || !button->CharacterData || !master) {
        Engine::Log::Error("Shop: no mariachi button {} of {}; nothing selected", index, _mariachiButtons.size());
        return;
    }
    // The previous button is released first, so that two mariachis are never left selected.
    if (MariachiButton* previous = _currentMariachiButton.Get(); previous && previous != button) previous->ReleaseSelection();
    _currentMariachiButton = button;
    ChuchoSelected = index == CHUCHO_INDEX;
    const std::string name = Gamedata::EnumName(button->CharacterData->Mariachi);
    master->SetCharacter(name);
    // Each mariachi wears its own skin, so the skin list has to follow, and only after
    // SetCharacter, because it reads the current mariachi. It also precedes RequestPreview, so the
    // request goes out with the skin already corrected. With loadCharacter false this is left to
    // the caller: StartButtons and GoIn arrange the skins themselves once the mariachi is set.
    if (loadCharacter) ArrangeSkinButtons();
    if (!button->CharacterData->Locked) _lastValidCharacter = name;
    if (loadCharacter) RequestPreview();
    ShowInstrumentList(MariachiIndex(name));
    CheckPreviewMode(false);
}

void MenuSectionStyle::SelectSkin(int index, bool loadCharacter)
{
    SkinButton* button = SkinButtonAt(index);
    GameMaster* master = Master();
    const auto& skins = CatalogOf(_main.Get()).Skins;
    // A negative index has already given a null button, so the casts do not see one.
    if (!button || !master || static_cast<size_t>(index) >= skins.size() || !skins[static_cast<size_t>(index)]) {
        Engine::Log::Error("Shop: no skin item {} of {}; nothing selected", index, _skinButtons.size());
        return;
    }
    if (SkinButton* previous = _currentSkinButton.Get(); previous && previous != button) previous->ReleaseSelection();
    _currentSkinButton = button;
    const auto& skin = skins[static_cast<size_t>(index)];
    master->SetSkin(skin->Resource, true, "");
    if (skin->State == Gamedata::ItemState::unlocked) {
        const int m = CurrentMariachiIndex();
        // A skin tried on a locked mariachi is not kept, even if the skin itself is owned, so
        // leaving the shop puts back the one from before.
        if (!IsMariachiLocked(m)) _lastValidSkin[static_cast<size_t>(m)] = skin->Resource;
        // Only a call with loadCharacter counts as having looked at the skin; one without it
        // leaves the mark in place. The flag is cleared before SaveSkins, so that the save already
        // holds the change and the mark does not come back.
        if (loadCharacter && skin->IsNew) {
            RemoveSkinMark(*button);
            skin->IsNew = false;
            master->SaveSkins();
        }
    }
    if (loadCharacter) RequestPreview();
    CheckPreviewMode(false);
}

void MenuSectionStyle::SelectInstrument(int instrumentIndex, int buttonIndex, int mariachiIndex,
                                        const std::string& mariachiName, bool loadInstrument)
{
    GameMaster* master = Master();
    const auto& instruments = CatalogOf(_main.Get()).Instruments;
    // Everything is checked before the mariachi's list is touched, since that array is indexed
    // directly. An index below zero or beyond the catalog, or an empty entry, ends in the log
    // message without changing the selection.
    const bool known = mariachiIndex >= 0 && mariachiIndex < MARIACHI_COUNT && instrumentIndex >= 0 &&
                       static_cast<size_t>(instrumentIndex) < instruments.size() &&
                       instruments[static_cast<size_t>(instrumentIndex)];
    InstrumentButton* button = known ? At(_instrumentButtons[static_cast<size_t>(mariachiIndex)], buttonIndex) : nullptr;
    if (!button || !master) {
        Engine::Log::Error("Shop: no instrument item {} for mariachi {}; nothing selected", buttonIndex, mariachiIndex);
        return;
    }
    const auto m = static_cast<size_t>(mariachiIndex);
    // There is one current instrument per mariachi, so choosing one for this mariachi leaves the
    // others' choices selected.
    if (InstrumentButton* previous = _currentInstrumentButton[m].Get(); previous && previous != button)
        previous->ReleaseSelection();
    _currentInstrumentButton[m] = button;
    const auto& instrument = instruments[static_cast<size_t>(instrumentIndex)];
    master->SetInstrument(instrument->Resource, false, mariachiName);
    // Kept only if both the instrument and its mariachi are owned; otherwise it is a preview and
    // is undone on leaving.
    if (!instrument->Locked && !IsMariachiLocked(mariachiIndex)) _lastValidInstrument[m] = instrument->Resource;
    if (loadInstrument) RequestPreview();
    CheckPreviewMode(false);
}

void MenuSectionStyle::RemoveSkinMark(SkinButton& button)
{
    MenuItemController* item = button.Controller.Get();
    // Without a mark nothing is counted, so choosing the same skin twice cannot lower the count
    // twice.
    if (!item || !item->HasExclamationMark()) return;
    item->RemoveExclamationMark(false);
    // With two new skins, the first one looked at takes the count to 1 and the side button keeps
    // its mark; the second takes it to 0 and clears it.
    if (--_exclamationMarks <= 0) SetStyleExclamationMarks(false, false);
}

void MenuSectionStyle::SetStyleExclamationMarks(bool show, bool instant)
{
    if (StrongButtonController* skins = _skinsBtn.Get()) {
        if (show) skins->AddExclamationMark(ExclamationMarkTemplate());
        else skins->RemoveExclamationMark(instant);
    }
    // The same mark is also shown outside the shop, on the main section. That part is skipped
    // while the interface is not there.
    MenuController* main = GetMain();
    if (MenuSectionMain* mainSection = main && main->Interface() ? main->Interface()->MainPanel() : nullptr)
        mainSection->AddRemoveStyleExclamationMark(show);
}

// ---- Previews ----------------------------------------------------------------------------

void MenuSectionStyle::CheckPreviewMode(bool forceNoPreview)
{
    const GameMaster* master = Master();
    if (!master) return;
    const std::string& current = master->PlayerCharacterResource();
    const auto m = static_cast<size_t>(MariachiIndex(current));
    // All three choices must equal the kept ones. An owned mariachi with an owned instrument but a
    // locked skin is still a preview, because SelectSkin did not keep that skin. Callers must
    // therefore update the _lastValid members before they call this.
    const bool owned = current == _lastValidCharacter && master->GetSkinResource(true, "") == _lastValidSkin[m] &&
                       master->GetInstrumentResource(true, "") == _lastValidInstrument[m];
    const bool preview = !forceNoPreview && !owned;
    // Most selections do not change the mode. Returning here keeps the notice from starting its
    // animation again on every click.
    if (preview == _previewMode) return;
    _previewMode = preview;
    ShowPreviewNotice(preview);
}

void MenuSectionStyle::ShowPreviewNotice(bool show)
{
    Engine::GameObject* notice = _previewHeadsUp.Get();
    if (!notice) return;
    // A notice may still be growing or shrinking from the last change. Both tweens stop first, or
    // they would pull the same scale and opacity in two directions.
    Tween::Cancel(_previewTweeningId);
    Tween::Cancel(_previewScaleId);
    Engine::Transform& transform = notice->GetTransform();
    Engine::UI::CanvasGroup* canvas = _previewHeadsUpCanvas.Get();
    if (show) {
        notice->SetActive(true);
        transform.SetLocalScale(glm::vec3(0.0f));
        if (canvas) {
            // The blink can be cut off at any opacity, so each showing starts again from fully
            // visible.
            canvas->Alpha = 1.0f;
            _previewTweeningId = Tween::Alpha(*canvas, 0.0f, PREVIEW_BLINK).SetLoops(-1, Engine::LoopType::PingPong);
        }
        _previewScaleId = Tween::Scale(transform, 1.0f, PREVIEW_GROW).SetEase(Ease::OutBack);
        return;
    }
    Engine::Ref<Engine::GameObject> target(notice);
    _previewScaleId = Tween::Scale(transform, 0.0f, PREVIEW_SHRINK).SetEase(Ease::InQuad).OnComplete([this, target] {
        // The mode is checked once more at the end, so that a notice wanted again in the meantime
        // is not switched off.
        if (Engine::GameObject* gone = target.Get(); gone && !_previewMode) gone->SetActive(false);
    });
}

void MenuSectionStyle::RevertCharacterToValid()
{
    GameMaster* master = Master();
    if (!master) return;
    bool changed = false;
    // An empty kept name means no owned mariachi is known yet, and the current one then stays.
    if (!_lastValidCharacter.empty() && master->PlayerCharacterResource() != _lastValidCharacter) {
        master->SetCharacter(_lastValidCharacter);
        changed = true;
    }
    // Read after the mariachi has been put back, so the comparisons below refer to the one that
    // will be on the plaza.
    const std::string current = master->PlayerCharacterResource();
    // Goes through every mariachi, not just the current one, because each keeps its own skin and
    // instrument and several may have been tried on in one visit. Only a change to the current one
    // calls for a new figure.
    for (const auto& character : CatalogOf(_main.Get()).Characters) {
        if (!character) continue;
        const std::string name = Gamedata::EnumName(character->Mariachi);
        const auto m = static_cast<size_t>(MariachiIndex(name));
        if (!_lastValidSkin[m].empty() && master->GetSkinResource(false, name) != _lastValidSkin[m]) {
            master->SetSkin(_lastValidSkin[m], false, name);
            changed |= name == current;
        }
        if (!_lastValidInstrument[m].empty() && master->GetInstrumentResource(false, name) != _lastValidInstrument[m]) {
            master->SetInstrument(_lastValidInstrument[m], false, name);
            changed |= name == current;
        }
    }
    if (changed) RequestPreview();
    CheckPreviewMode(true);
    // Saved last, so the configuration is written with the restored choices and not with the
    // previews.
    master->SavePlayerConfiguration();
}

// ---- Buying ------------------------------------------------------------------------------

bool MenuSectionStyle::BuyItem(ItemType itemType, int32_t cost, const std::string& itemId)
{
    MenuController* main = GetMain();
    GameMaster* master = Master();
    if (!main || !master) return false;
    const Gamedata::GameData& catalog = main->Catalog();
    // Taken before the purchase, since the balance animation and the price check below both need
    // the old amount.
    const int32_t before = master->PlayerCoins();
    // One commit for the item and the wallet; the store refuses anything not sold for coins.
    const auto achievements = DataStorage::BuyItem(DataStorage::Of(*master), catalog, ShopItemOf(itemType), itemId);
    // Nothing returned means the purchase was refused, and neither choices nor display change. An
    // empty list is a success that earned no achievement.
    if (!achievements) return false;
    const auto askAchievements = [main, &achievements](bool rebuild) {
        for (const std::string& id : *achievements) main->CheckAchievement(id);
        if (rebuild)
            if (MenuInterfaceController* ui = main->Interface()) ui->InterfaceCreateAchievements();
    };
    switch (itemType) {
    case ItemType::skin: {
        const auto skin = std::find_if(catalog.Skins.begin(), catalog.Skins.end(),
                                       [&itemId](const auto& entry) { return entry && entry->Resource == itemId; });
        Engine::Analytics::CustomEvent("UnlockSkin",
                                       nlohmann::ordered_json{{"name", skin != catalog.Skins.end() ? (*skin)->Name : itemId}});
        askAchievements(!achievements->empty());
        const int m = CurrentMariachiIndex();
        // The skin is bought for use by any mariachi but kept only for the current one, and not
        // while that one is itself a preview.
        if (!IsMariachiLocked(m)) _lastValidSkin[static_cast<size_t>(m)] = itemId;
        break;
    }
    case ItemType::instrument: {
        askAchievements(!achievements->empty());
        const auto instrument = std::find_if(catalog.Instruments.begin(), catalog.Instruments.end(),
                                             [&itemId](const auto& entry) { return entry && entry->Resource == itemId; });
        // The owner comes from the catalog entry, so the instrument is kept for the mariachi who
        // plays it. The current mariachi is only the fallback for an id the catalog does not list.
        const int owner = instrument != catalog.Instruments.end() ? MariachiIndex(Gamedata::EnumName((*instrument)->UsedBy))
                                                                  : CurrentMariachiIndex();
        _lastValidInstrument[static_cast<size_t>(owner)] = itemId;
        Engine::Analytics::CustomEvent(
            "UnlockInstrument",
            nlohmann::ordered_json{{"name", instrument != catalog.Instruments.end() ? (*instrument)->Name : itemId}});
        break;
    }
    case ItemType::character:
        askAchievements(true);
        _lastValidCharacter = itemId;
        // The mariachi is owned now, so its instruments no longer wait for that.
        for (InstrumentButton* button : InstrumentButtons(MariachiIndex(itemId))) button->RemoveCondition();
        break;
    }
    // Runs after the kept choices were updated, so the notice goes away if the bought item was the
    // last one missing. It stays if, say, a bought mariachi still wears a locked skin.
    CheckPreviewMode(false);
    // The wallet is already lowered and saved: only the balance moves.
    ShowCoins(before, master->PlayerCoins(), true);
    // The cost passed in plays no part in the payment. If the button showed 500 and the wallet
    // went from 1200 to 750, the amount charged is 450 and the difference is logged.
    if (cost != before - master->PlayerCoins())
        Engine::Log::Info("Shop: {} cost {} coins, not the {} shown", itemId, before - master->PlayerCoins(), cost);
    if (MenuVisualsController* visuals = main->Visuals()) visuals->PlayConfetti(CONFETTI_SECONDS);
    if (MenuInterfaceController* ui = main->Interface()) ui->PlayButtonSound(ButtonSound::unlock);
    return true;
}

bool MenuSectionStyle::SetPlayerCoins(int32_t mod, bool animated, bool autosave)
{
    GameMaster* master = Master();
    if (!master) return true;
    // The display is driven by the balance before and after instead of by mod, so it shows what
    // the GameMaster really did with the change. The result is true in every case, even without a
    // GameMaster, and tells nothing about success.
    const int32_t before = master->PlayerCoins();
    master->ModifyPlayerCoins(mod, autosave);
    ShowCoins(before, master->PlayerCoins(), animated);
    return true;
}

void MenuSectionStyle::ShowCoins(int32_t oldBalance, int32_t newBalance, bool animated)
{
    Engine::UI::Text* balance = _coinsBalanceText.Get();
    if (!balance) return;
    if (!animated) {
        balance->SetText(Engine::UI::FormatN0(int64_t{newBalance}));
        return;
    }
    // Going from 1200 to 700 floats a change of -500. This method only draws; the wallet must have
    // been changed by the caller.
    FloatCoinsText(newBalance - oldBalance);
    if (!_coinsFx) _coinsFx.emplace(balance, _coinsIncrease, _coinsDecrease);
    _coinsFx->Animate(oldBalance, newBalance);
}

void MenuSectionStyle::FloatCoinsText(int32_t mod)
{
    const Engine::UI::Text* floatingTemplate = _floatingText.Get();
    Engine::UI::Text* balance = _coinsBalanceText.Get();
    Engine::Transform* parent = balance ? balance->GetTransform().Parent() : nullptr;
    // The copy goes beside the balance, under the same parent, so that it rises from the same
    // corner of the screen.
    if (!floatingTemplate || !parent) return;
    Engine::UI::Text* text = Engine::Instantiate(*floatingTemplate, parent);
    if (!text) return;
    text->GetGameObject().SetActive(true);
    const std::string amount = Engine::UI::FormatN0(int64_t{mod});
    text->SetText(mod > 0 ? "+" + amount : amount);
    // A change of zero takes the colour of an increase, but gets no plus sign above.
    const Engine::Color colour = mod < 0 ? _coinsDecrease : _coinsIncrease;
    text->SetColor(colour.WithAlpha(0.0f));
    if (auto* rect = text->GetComponent<Engine::UI::RectTransform>())
        Tween::MoveAnchoredY(*rect, rect->AnchoredPosition.y + FLOAT_RISE, FLOAT_SECONDS);
    Engine::Ref<Engine::UI::Text> target(text);
    // The copy fades in, fades out and is then destroyed. Each step looks it up again, as it may
    // have gone together with its parent in the meantime.
    Tween::Alpha(*text, 1.0f, FLOAT_FADE_IN).OnComplete([target] {
        if (Engine::UI::Text* shown = target.Get())
            Tween::Alpha(*shown, 0.0f, FLOAT_FADE_OUT).SetEase(Ease::InOutQuint).OnComplete([target] {
                if (Engine::UI::Text* gone = target.Get()) Engine::Destroy(gone->GetGameObject());
            });
    });
}

void MenuSectionStyle::NotEnoughCoins(int32_t missingCoins, const std::string& lockedMariachi)
{
    const NotEnoughCoinsController* noticeTemplate = _noticeNoCoins.Get();
    Engine::Transform* holder = _mainCanvasHolder.Get();
    if (!noticeTemplate || !holder) {
        Engine::Log::Error("Shop: the not-enough-coins notice has no {}; none shown", !holder ? "holder" : "template");
        return;
    }
    // Each call makes a new copy that removes itself after Show, so there is nothing to keep or
    // clean up here, and quick refusals may overlap.
    NotEnoughCoinsController* notice = Engine::Instantiate(*noticeTemplate, holder);
    if (!notice) return;
    notice->GetGameObject().SetActive(true);
    notice->Show(missingCoins, lockedMariachi);
}

// ---- Petting the dog ---------------------------------------------------------------------

void MenuSectionStyle::PetChucho()
{
    MenuController* main = GetMain();
    MenuVisualsController* visuals = main ? main->Visuals() : nullptr;
    if (!visuals) return;
    visuals->PetChuchoStart();
    // Petting again before the time is up drops the old timer, so the dog is stopped PET_SECONDS
    // after the last stroke and not in the middle of it.
    Tween::Cancel(_petTimerId);
    if (MenuInterfaceController* ui = main->Interface()) ui->PlayPetChuchoSound();
    Engine::Ref<MenuVisualsController> target(visuals);
    _petTimerId = Tween::DelayedCall(*this, PET_SECONDS, [target] {
        if (MenuVisualsController* v = target.Get()) v->PetChuchoStop();
    });
}

// ---- The section's moves -----------------------------------------------------------------

void MenuSectionStyle::GoIn()
{
    // The GameMaster's choices may have changed while the shop was closed, so the lists are
    // matched again before the base class brings the section in. The mariachi goes first, because
    // the skins and the visible instrument list depend on it.
    ArrangeMariachiButtons();
    for (int m = 0; m < MARIACHI_COUNT; ++m) ArrangeInstrumentButtons(m);
    ArrangeSkinButtons();
    ShowInstrumentList(CurrentMariachiIndex());
    Super::GoIn();
}

void MenuSectionStyle::GoOut()
{
    // A petting still running ends with the section rather than running on unseen.
    if (Tween::IsTweening(_petTimerId)) {
        Tween::Cancel(_petTimerId);
        if (MenuVisualsController* visuals = _main ? _main->Visuals() : nullptr) visuals->PetChuchoStop();
    }
    // Done before the base class takes the section out, so that previews do not follow the player
    // into other menus.
    RevertCharacterToValid();
    Super::GoOut();
}

std::vector<IStyleButton*> MenuSectionStyle::PageButtons(MenuSubState page) const
{
    std::vector<IStyleButton*> buttons;
    switch (page) {
    case MenuSubState::mariachi:
        for (const auto& button : _mariachiButtons)
            if (button) buttons.push_back(button.Get());
        break;
    case MenuSubState::skin:
        for (const auto& button : _skinButtons)
            if (button) buttons.push_back(button.Get());
        break;
    case MenuSubState::instrument:
        // Only the current mariachi's instruments count as the page, since the other lists are
        // invisible.
        for (InstrumentButton* button : InstrumentButtons(CurrentMariachiIndex())) buttons.push_back(button);
        break;
    default: break;
    }
    return buttons;
}

void MenuSectionStyle::SetPageShadows(MenuSubState page, bool on)
{
    for (IStyleButton* button : PageButtons(page)) button->ToggleShadow(on);
    // The info box is only switched off here. Switching it on is left to SubStateChangeDelay,
    // which does so for the mariachi page.
    if (page == MenuSubState::mariachi && !on)
        if (CharacterInfoController* info = _mariachiInfo.Get()) info->ToggleShadow(false);
}

void MenuSectionStyle::ClosePageUnlockPanels(MenuSubState page)
{
    for (IStyleButton* button : PageButtons(page))
        if (button->GetIsLocked() && button->GetIsToggled()) button->ToggleUnlockPanel(false, false);
    if (page == MenuSubState::mariachi)
        if (CharacterInfoController* info = _mariachiInfo.Get(); info && info->IsToggled) info->ToggleUnlockPanel(false, false);
}

void MenuSectionStyle::SubStateChange()
{
    MenuController* menu = GetMain();
    if (!menu) {
        Super::SubStateChange();
        return;
    }
    // The controller already holds the new page when this runs, so the old one has to come from
    // the section's own record, which is updated at the end.
    const MenuSubState leaving = _prevSubState;
    const MenuSubState arriving = menu->CurrentSubState;
    SetPageShadows(leaving, false);
    ClosePageUnlockPanels(leaving);
    Super::SubStateChange();
    // With quick changes the shadows of a page passed through must not appear, so the pending call
    // is dropped. The check inside the callback covers a page that has changed by the time it
    // runs.
    Tween::Cancel(_shadowsOnId);
    // Shadows wait until the new page has fully faded in, 0.63 s after the change, or they would
    // show ahead of their cards.
    _shadowsOnId = Tween::DelayedCall(*this, PAGE_SHOWN_DELAY, [this, arriving] {
        const MenuController* main = GetMain();
        if (main && main->CurrentSubState == arriving) SetPageShadows(arriving, true);
    });
    _prevSubState = arriving;
}

void MenuSectionStyle::SubStateChangeDelay()
{
    Super::SubStateChangeDelay();
    const MenuController* menu = GetMain();
    if (menu && menu->CurrentSubState == MenuSubState::mariachi)
        if (CharacterInfoController* info = _mariachiInfo.Get()) info->ToggleShadow(true);
}

void MenuSectionStyle::SideButtonFadeInOut(bool show)
{
    StrongButtonController* buttons[] = {_mariachisBtn.Get(), _skinsBtn.Get(), _instrumentsBtn.Get()};
    const float delays[] = {0.0f, 0.15f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i]) continue;
        const glm::vec2 at = _sidePositions[static_cast<size_t>(i)];
        // The first button starts at once in the same call; the other two follow 0.15 s and 0.3 s
        // later, which makes them come in one after another.
        if (delays[i] == 0.0f) {
            ButtonTweening(*buttons[i], at, show);
            continue;
        }
        // The button may be destroyed during its delay, so it is looked up again when the time
        // comes. The position is copied now and does not depend on where the button stands by
        // then.
        Engine::Ref<StrongButtonController> button(buttons[i]);
        Tween::DelayedCall(*this, delays[i], [this, button, at, show] {
            if (StrongButtonController* b = button.Get()) ButtonTweening(*b, at, show);
        });
    }
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::NotEnoughCoinsController, "NotEnoughCoinsController")
ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSectionStyle, "MenuSectionStyle")
