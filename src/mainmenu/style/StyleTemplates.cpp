// The style section's templates, built by code: the section panel (the side buttons at the
// left, the pages at the centre-left so the mariachi on the plaza stays in view at the right,
// the coin balance at the top right), the skin and instrument items of its lists, the
// not-enough-coins notice and the floating text of a coin change. Items are list items of
// 880 x 200 canvas units; their parts sit on the item's card (816 x 143, inside the border's
// reach), in the card's centred coordinates.
#include "core/Boot.h"
#include "language/TextItem.h"
#include "mainmenu/MenuLayout.h"
#include "mainmenu/MenuPictures.h"
#include "mainmenu/style/CharacterInfoController.h"
#include "mainmenu/style/InstrumentButton.h"
#include "mainmenu/style/MariachiButton.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "mainmenu/style/SkinButton.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Widgets.h"

#include <array>

namespace ZP::Mainmenu {

namespace {

using namespace Engine::UI::Build;
using Engine::Color;
using Engine::GameObject;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;

// The pages: 900 units wide, starting right of the side buttons, between the header and a
// strip at the bottom for the back button.
constexpr float PAGE_LEFT = 480.0f;
constexpr float PAGE_WIDTH = 900.0f;
// 480 + 450 = 930, so a page spans 480 to 1380 and the header, centred here too, sits above it.
constexpr float PAGE_CENTRE_X = PAGE_LEFT + PAGE_WIDTH / 2;
constexpr float PAGE_TOP_INSET = 170.0f;
constexpr float PAGE_BOTTOM_INSET = 120.0f;

constexpr glm::vec2 ITEM_SIZE{880, 200};
// ITEM_SIZE less 64 x 57. BuildMariachiButton takes the same margins off MARIACHI_SIZE, so a
// change to the item border has to reach both.
constexpr glm::vec2 CARD_SIZE{816, 143};
constexpr glm::vec2 TOGGLE_SIZE{190, 92};
constexpr glm::vec2 BUY_SIZE{170, 76};
// The toggle spans 195 to 385 on a card that ends at 408. Its background is 8 units wider on each
// side and starts at 187, which leaves 7 units to the panel's right edge.
constexpr float TOGGLE_X = 290.0f;
// The unlock panel covers the card left of the toggle.
constexpr float PANEL_RIGHT = 180.0f;

constexpr glm::vec2 MARIACHI_SIZE{280, 200};
// Three buttons take 2 x 300 + 280 = 880 units, the width of the info box under them. The steps
// leave gaps of 20 units across and 10 down.
constexpr float MARIACHI_STEP_X = 300.0f;
constexpr float MARIACHI_STEP_Y = 210.0f;
constexpr glm::vec2 INFO_SIZE{880, 240};

constexpr Color LOCKED_TEXT{0.45f, 0.40f, 0.42f, 1.0f};
constexpr Color INFO_LOCKED_TEXT{0.72f, 0.66f, 0.62f, 1.0f};
constexpr Color SHADOW{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color PANEL_INK{0.17f, 0.06f, 0.20f, 1.0f};
// Alpha 0, so the backdrop is in place but unseen as built.
constexpr Color LOCKED_BACKDROP{0.36f, 0.08f, 0.12f, 0.0f};
constexpr Color CONDITION{0.78f, 0.12f, 0.18f, 1.0f};

// Kept as strings because the helpers take sprite names by const std::string reference.
const std::string UNLOCK_ICON{MENU_PADLOCK};
const std::string CANCEL_ICON{"UI/Cross"};

// Anchors both corners to the parent's centre, so a position is an offset from that centre and the
// size is absolute. The part does not stretch when the parent does.
GameObject& Part(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size)
{
    GameObject& object = Child(parent, std::move(name));
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return object;
}

// The size is a box to fit into: with the aspect preserved, a sprite of another shape fills one
// side of it and is not distorted.
Engine::UI::Image& Picture(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size, const std::string& sprite,
                           Color color = Color::White())
{
    Engine::UI::Image& image = AddImage(Part(parent, std::move(name), position, size), color, sprite);
    image.PreserveAspect = true;
    return image;
}

// A label whose id the item sets later (it keeps the text item the button looks for).
Engine::UI::Text& ItemLabel(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size, float fontSize,
                            Color color, const char* font = Layout::TEXT_FONT, TextAnchor alignment = TextAnchor::MiddleLeft)
{
    Engine::UI::Text& text = Layout::Label(parent, std::move(name), "", {0.5f, 0.5f}, position, size, fontSize, color,
                                           alignment, font);
    // Added without an id. StyleButton::Awake looks for this component on the toggle's label in
    // the same way, and a label without it cannot be set by id.
    text.GetGameObject().AddComponent<Language::TextItem>();
    return text;
}

// Item is the text component to attach. It needs a SetID that takes the id, and the type decides
// how the text is looked up, which is why the callers name it explicitly.
template <class Item>
Engine::UI::Text& VariantLabel(GameObject& parent, std::string name, const std::string& textId, glm::vec2 position,
                               glm::vec2 size, float fontSize, Color color)
{
    Engine::UI::Text& text =
        Layout::Label(parent, std::move(name), "", {0.5f, 0.5f}, position, size, fontSize, color, TextAnchor::MiddleCenter);
    text.RichText = true;
    text.GetGameObject().AddComponent<Item>()->SetID(textId);
    return text;
}

// Hands back two things: the group, whose alpha FadeShadow drives, and the image through the
// reference parameter. It starts unseen and lets presses through, so an invisible shadow cannot
// swallow a touch meant for the shop.
Engine::UI::CanvasGroup& Shadow(GameObject& root, glm::vec2 size, Engine::UI::Image*& image)
{
    GameObject& shadow = Part(root, "Shadow", {8, -10}, size);
    image = &AddImage(shadow, SHADOW, "UI/Panel");
    image->Type = Engine::UI::ImageType::Sliced;
    auto* group = shadow.AddComponent<Engine::UI::CanvasGroup>();
    group->Alpha = 0.0f;
    group->Interactable = false;
    group->BlocksRaycasts = false;
    return *group;
}

// The list item stretched over the root, on the locked backgrounds until the item is owned.
MenuItemController& ItemCard(GameObject& root, glm::vec2 size)
{
    // MakeMenuItem gives the item a fixed size. The anchors are then spread to the root's corners
    // with a zero SizeDelta, so the item follows the root's size from there on.
    MenuItemController& item = MakeMenuItem(root, "Item", size, MENU_ITEM_LOCKED_OFF, MENU_ITEM_LOCKED_ON);
    auto* rect = item.GetComponent<RectTransform>();
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    rect->SizeDelta = {0, 0};
    rect->AnchoredPosition = {0, 0};
    return item;
}

// The Unlock/Cancel toggle with the background that shows while the panel is open.
ButtonController& Toggle(GameObject& card, glm::vec2 position, Engine::UI::Image*& background)
{
    // The background is a sibling of the toggle and not its child, so the scale tween of
    // ToggleUnlockButton does not touch it. It is 206 x 108, which shows 8 units around the
    // toggle, and it starts transparent because the panel starts closed.
    GameObject& holder = Part(card, "toggle_bg", position, TOGGLE_SIZE + glm::vec2(16, 16));
    background = &AddImage(holder, MENU_BORDER_RED.WithAlpha(0.0f), "UI/Pill");
    background->Type = Engine::UI::ImageType::Sliced;
    // The object name matters: StyleButton::ButtonCallback compares it to tell the toggle from the
    // buy button.
    ButtonController& toggle = MakeButton(card, UNLOCK_TOGGLE_NAME, TOGGLE_SIZE, "buttons_6", UNLOCK_ICON);
    toggle.GetComponent<RectTransform>()->AnchoredPosition = position;
    return toggle;
}

// The clip over part of a card and the panel that slides up into it from below.
GameObject& SlidingPanel(GameObject& card, glm::vec2 position, glm::vec2 size, Color color, RectTransform*& panelRect)
{
    // The mask has to sit on the parent, because the panel itself moves. Whatever part of the
    // panel is outside the clip stays hidden, so a closed panel needs no deactivating.
    GameObject& clip = Part(card, "panel_clip", position, size);
    clip.AddComponent<Engine::UI::RectMask2D>();
    GameObject& panel = Child(clip, "unlock_panel");
    // Anchor and pivot are both at the top centre, so y = 0 fills the clip and y = -size.y puts
    // the panel's top edge on the clip's bottom edge. For an item that is -143, the value
    // StyleButton::Awake works out again from SizeDelta; stretching the anchors would break that
    // sum.
    panelRect = &Rect(panel, {0.5f, 1}, {0.5f, 1}, {0, -size.y}, size, {0.5f, 1});
    AddImage(panel, color, "UI/Panel").Type = Engine::UI::ImageType::Sliced;
    return panel;
}

// ---- Items -------------------------------------------------------------------------------

struct ItemParts {
    // Base goes to SetParts for both kinds of item. The pointers below it go to the specific
    // button or, like Card, help the builder add more parts. They point into the object tree under
    // the root and own nothing.
    StyleButton::Parts Base;
    Engine::UI::Text* Name = nullptr;
    Engine::UI::Text* NameLock = nullptr;
    Engine::UI::Text* Description = nullptr;
    GameObject* Coins = nullptr;
    GameObject* Card = nullptr;
};

// Builds what skin and instrument items have in common and returns the parts, leaving the
// component to the caller. The item is put together in its locked state with all unlock parts
// present; StyleButton::StartUp removes them from an item that is already owned.
ItemParts BuildItem(GameObject& root, const std::string& icon)
{
    // Hung from the top centre of its parent, so a list can place items downwards from its upper
    // edge.
    Rect(root, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, ITEM_SIZE, {0.5f, 1.0f});
    ItemParts made;
    StyleButton::Parts& base = made.Base;
    base.ButtonShadow = &Shadow(root, CARD_SIZE, base.ButtonShadowImage);
    MenuItemController& item = ItemCard(root, ITEM_SIZE);
    base.Controller = &item;
    // The owned pictures are handed over but not shown: ItemCard starts on the locked ones, and
    // StyleButton::UnLock swaps these in.
    base.UnlockedBase = std::string(MENU_ITEM_OFF);
    base.UnlockedActive = std::string(MENU_ITEM_ON);
    base.UnlockedColor = MENU_TEXT_DARK;
    base.UnlockIcon = UNLOCK_ICON;
    base.CancelIcon = CANCEL_ICON;
    // The parts go on the item's content and not on the root, so their positions are counted from
    // the centre of the card.
    GameObject& card = item.Content()->GetGameObject();
    made.Card = &card;

    GameObject& frame = Part(card, "Icon", {-340, 0}, {110, 110});
    AddImage(frame, Color{1.0f, 0.97f, 0.90f, 1.0f}, "UI/Panel").Type = Engine::UI::ImageType::Sliced;
    Picture(frame, "Picture", {0, 0}, {76, 76}, icon, MENU_TEXT_DARK);
    // The frame reaches 55 units from its centre and the padlock 65, so the padlock overhangs the
    // lower right corner by 10.
    base.Padlock = &Picture(frame, "Padlock", {40, -40}, {50, 50}, UNLOCK_ICON).GetGameObject();

    // Spans -270 to 190, between the icon frame that ends at -285 and the toggle that starts at
    // 195. A wider text box would run under one of them.
    made.Name = &ItemLabel(card, "Name", {-40, 28}, {460, 56}, 38, LOCKED_TEXT, Layout::TITLE_FONT);
    made.Description = &ItemLabel(card, "Description", {-40, -28}, {460, 62}, 26, LOCKED_TEXT);
    made.Description->HorizontalOverflow = Engine::UI::HorizontalWrapMode::Wrap;

    // Lowered by 14 so that its top edge lies at 32, where the condition line of an instrument
    // item begins.
    base.ToggleButton = &Toggle(card, {TOGGLE_X, -14}, base.ToggleButtonBg);

    // The panel runs from the card's left edge at -408 to PANEL_RIGHT: 180 + 408 = 588 units wide,
    // centred at 180 - 294 = -114. The toggle stays uncovered, so it can close the panel again.
    const float panelWidth = PANEL_RIGHT + CARD_SIZE.x / 2;
    GameObject& panel = SlidingPanel(card, {PANEL_RIGHT - panelWidth / 2, 0}, {panelWidth, CARD_SIZE.y}, PANEL_INK,
                                     base.TogglePanel);
    made.NameLock = &ItemLabel(panel, "NameLock", {-100, 34}, {360, 50}, 32, Layout::CREAM, Layout::TITLE_FONT);
    made.Coins = &Picture(panel, "Coins", {-240, -30}, {56, 56}, std::string(MENU_COIN)).GetGameObject();
    // StyleButton colours this label by the balance and shakes it on a refusal. Awake takes the
    // position given here as the place the shake returns to.
    Engine::UI::Text& price = Layout::Label(panel, "Price", "", {0.5f, 0.5f}, {-30, -30}, {340, 64}, 44, Color::White(),
                                            TextAnchor::MiddleLeft, Layout::TITLE_FONT);
    base.TogglePanelDescription = &price;
    // This name leads the press to UnLockButtonAction; under another name the button would do
    // nothing.
    ButtonController& buy = MakeButton(panel, UNLOCK_ACTION_NAME, BUY_SIZE, "buttons_10");
    // Set from the panel's right edge: 294 - 85 - 16 = 193 leaves a margin of 16 units.
    buy.GetComponent<RectTransform>()->AnchoredPosition = {panelWidth / 2 - BUY_SIZE.x / 2 - 16, -30};
    base.UnlockButton = &buy;
    return made;
}

void BuildSkinItem(GameObject& root)
{
    auto* button = root.AddComponent<SkinButton>();
    const ItemParts parts = BuildItem(root, "UI/Star");
    button->SetParts(ItemType::skin, parts.Base);
    // The list is positional and has to follow the order of SkinParts. Name and NameLock have the
    // same type, so swapping them would still compile.
    button->SetSkinParts({parts.Name, parts.NameLock, parts.Description, parts.Coins});
}

void BuildInstrumentItem(GameObject& root)
{
    auto* button = root.AddComponent<InstrumentButton>();
    const ItemParts parts = BuildItem(root, std::string(MENU_NOTE));
    // It spans 32 to 68 in height, directly above the toggle, and belongs to the card and not to
    // the panel, so it can be read while the panel is closed.
    Engine::UI::Text& condition =
        VariantLabel<Language::InstrumentTextItem>(*parts.Card, "Condition", "instruments_48", {TOGGLE_X, 50}, {230, 36},
                                                   22, CONDITION);
    button->SetParts(ItemType::instrument, parts.Base);
    button->SetInstrumentParts({parts.Name, parts.NameLock, parts.Description, &condition.GetGameObject()});
}

// ---- The mariachi page -------------------------------------------------------------------

CharacterInfoController& BuildInfoBox(GameObject& page)
{
    GameObject& root = Child(page, "MariachiInfo");
    // Two rows of buttons end at 210 + 200 = 410, and the box starts 30 units lower at 440. A
    // seventh mariachi would open a third row at 420 and run into it.
    Rect(root, {0.5f, 1}, {0.5f, 1}, {0, -2 * MARIACHI_STEP_Y - 20}, INFO_SIZE, {0.5f, 1});
    auto* info = root.AddComponent<CharacterInfoController>();
    CharacterInfoController::Parts parts;
    // Shadow needs somewhere to put its image, but the info box takes just the group, so the
    // pointer is dropped here.
    Engine::UI::Image* shadowImage = nullptr;
    parts.ButtonShadow = &Shadow(root, INFO_SIZE, shadowImage);
    GameObject& box = Part(root, "Box", {0, 0}, INFO_SIZE);
    AddImage(box, Layout::PANEL, "UI/Panel").Type = Engine::UI::ImageType::Sliced;
    // 16 units smaller than the box, so a rim of 8 stays visible on each side when the backdrop is
    // shown.
    GameObject& backdrop = Part(box, "LockedBackdrop", {0, 0}, INFO_SIZE - glm::vec2(16, 16));
    parts.LockedImage = &AddImage(backdrop, LOCKED_BACKDROP, "UI/Panel");
    parts.LockedImage->Type = Engine::UI::ImageType::Sliced;
    parts.LockedColor = INFO_LOCKED_TEXT;
    parts.UnlockedColor = Layout::CREAM;
    parts.Medal = &Picture(box, "Medal", {-350, 0}, {130, 130}, MariachiMedalPicture("tito"));
    parts.InfoName = &ItemLabel(box, "Name", {-40, 62}, {480, 70}, 50, Layout::CREAM, Layout::TITLE_FONT);
    parts.InfoDesc = &ItemLabel(box, "Description", {-40, -34}, {480, 120}, 28, Layout::CREAM);
    parts.InfoDesc->HorizontalOverflow = Engine::UI::HorizontalWrapMode::Wrap;
    parts.ToggleButton = &Toggle(box, {320, 0}, parts.ToggleButtonBg);
    parts.UnlockIcon = UNLOCK_ICON;
    parts.CancelIcon = CANCEL_ICON;

    const float panelWidth = 640.0f;
    // The right edge falls at 200 - 8 = 192, clear of the toggle's background, which starts at 320
    // - 103 = 217.
    GameObject& panel = SlidingPanel(box, {200 - panelWidth / 2 - 8, 0}, {panelWidth, INFO_SIZE.y - 16}, PANEL_INK,
                                     parts.TogglePanel);
    parts.MedalLock = &Picture(panel, "MedalLock", {-240, 40}, {100, 100}, MariachiMedalPicture("tito"));
    parts.InfoNameLock = &ItemLabel(panel, "NameLock", {10, 50}, {360, 64}, 44, Layout::CREAM, Layout::TITLE_FONT);
    parts.TogglePanelCoins = &Picture(panel, "Coins", {-250, -60}, {60, 60}, std::string(MENU_COIN)).GetGameObject();
    parts.TogglePanelCost = &Layout::Label(panel, "Cost", "", {0.5f, 0.5f}, {-80, -60}, {260, 70}, 48, Color::White(),
                                           TextAnchor::MiddleLeft, Layout::TITLE_FONT);
    // Shares its row with the coin picture and the cost, so it is switched off as built; showing
    // it means hiding those two.
    parts.Condition = &ItemLabel(panel, "Condition", {-40, -60}, {520, 70}, 30, Layout::CREAM);
    parts.Condition->GetGameObject().SetActive(false);
    ButtonController& buy = MakeButton(panel, UNLOCK_ACTION_NAME, BUY_SIZE, "buttons_10");
    // 320 - 85 - 24 = 211, which keeps 24 units between the button and the panel's right edge.
    buy.GetComponent<RectTransform>()->AnchoredPosition = {panelWidth / 2 - BUY_SIZE.x / 2 - 24, -60};
    parts.UnlockButton = &buy;
    info->SetParts(parts);
    return *info;
}

// Has no toggle or buy button of its own: those belong to the one info box that all mariachi
// buttons are given, so that box has to exist before the first call.
MariachiButton& BuildMariachiButton(GameObject& page, int index, CharacterInfoController& info)
{
    GameObject& root = Child(page, "Mariachi_" + std::to_string(index));
    // Three to a row, from the top.
    const glm::vec2 at{(static_cast<float>(index % 3) - 1.0f) * MARIACHI_STEP_X,
                       -static_cast<float>(index / 3) * MARIACHI_STEP_Y};
    // Index 0 lands at -300, 0 and index 4, the middle of the second row, at 0, -210. The integer
    // division picks the row and the remainder the column.
    Rect(root, {0.5f, 1}, {0.5f, 1}, at, MARIACHI_SIZE, {0.5f, 1});
    auto* button = root.AddComponent<MariachiButton>();
    MariachiButton::Parts parts;
    // 216 x 143: the root less the margins that also separate CARD_SIZE from ITEM_SIZE. The
    // shadow, the name's width and the price strip follow from it.
    const glm::vec2 card{MARIACHI_SIZE.x - 64, MARIACHI_SIZE.y - 57};
    parts.ButtonShadow = &Shadow(root, card, parts.ButtonShadowImage);
    MenuItemController& item = ItemCard(root, MARIACHI_SIZE);
    parts.Controller = &item;
    parts.UnlockedBase = std::string(MENU_ITEM_OFF);
    parts.UnlockedActive = std::string(MENU_ITEM_ON);
    GameObject& content = item.Content()->GetGameObject();
    parts.Portrait = &Picture(content, "Portrait", {0, 14}, {104, 104}, MariachiPortraitPicture("tito"));
    parts.Padlock = &Picture(content, "Padlock", {72, 42}, {44, 44}, UNLOCK_ICON).GetGameObject();
    parts.Name = &ItemLabel(content, "Name", {0, -50}, {card.x - 16, 38}, 28, MENU_TEXT_DARK, Layout::TITLE_FONT,
                            TextAnchor::MiddleCenter);
    // The clip is the bottom 48 units of the card, from -71.5 to -23.5. The name lies inside that
    // strip, so the open panel covers it with the price.
    GameObject& panel = SlidingPanel(content, {0, -card.y / 2 + 24}, {card.x, 48}, PANEL_INK, parts.TogglePanel);
    Picture(panel, "Coins", {-50, 0}, {36, 36}, std::string(MENU_COIN));
    parts.TogglePanelCost = &Layout::Label(panel, "Cost", "", {0.5f, 0.5f}, {20, 0}, {110, 40}, 30, Color::White(),
                                           TextAnchor::MiddleLeft, Layout::TITLE_FONT);
    parts.InfoBox = &info;
    button->SetParts(parts);
    return *button;
}

// ---- The section -------------------------------------------------------------------------

Engine::UI::CanvasGroup& Page(GameObject& root, const char* name)
{
    // The anchors stretch the page with the screen's height, less 170 + 120 = 290, and the shift
    // of -25 makes up for the unequal insets. At a height of 1080 the page runs from 120 to 910.
    GameObject& page = Child(root, name);
    // Pivot on the left edge: narrow screens shrink a page towards the side buttons.
    Rect(page, {0, 0}, {0, 1}, {PAGE_LEFT, (PAGE_BOTTOM_INSET - PAGE_TOP_INSET) / 2},
         {PAGE_WIDTH, -(PAGE_TOP_INSET + PAGE_BOTTOM_INSET)}, {0, 0.5f});
    return *page.AddComponent<Engine::UI::CanvasGroup>();
}

// Fills in the balance and floating text of `parts` as it goes, so it has to be called before the
// section receives them.
GameObject& CoinsBalance(GameObject& root, MenuSectionStyle::Parts& parts)
{
    GameObject& pill = Child(root, "CoinsBalance");
    Rect(pill, {1, 1}, {1, 1}, {-200, -76}, {340, 96});
    AddImage(pill, Layout::PANEL, "UI/Pill").Type = Engine::UI::ImageType::Sliced;
    Picture(pill, "Coin", {-118, 0}, {66, 66}, std::string(MENU_COIN));
    parts.CoinsBalanceText = &Layout::Label(pill, "Balance", "", {0.5f, 0.5f}, {34, 0}, {220, 76}, 52, Layout::GOLD,
                                            TextAnchor::MiddleLeft, Layout::TITLE_FONT);
    // A long balance shrinks to stay within its 220 units, with no need for a wider pill.
    parts.CoinsBalanceText->ResizeTextForBestFit = true;
    // Placed 104 units under the centre of the pill and as its child, so it moves along with the
    // balance.
    parts.FloatingText = &Layout::Label(pill, "FloatingCoins", "", {0.5f, 0.5f}, {34, -104}, {220, 60}, 40, Color::White(),
                                        TextAnchor::MiddleLeft, Layout::TITLE_FONT);
    return pill;
}

// Puts the whole panel together and collects the references in `parts`, which reach the section in
// a single SetParts at the end. The item and notice templates have to be registered by then,
// because they are loaded on the way.
void BuildSection(GameObject& root)
{
    Layout::SectionPanel(root);
    auto* section = root.AddComponent<MenuSectionStyle>();
    MenuSectionStyle::Parts parts;
    Engine::UI::Text& header = Layout::Header(root, MARIACHIS_TEXT_ID);
    auto* headerRect = header.GetComponent<RectTransform>();
    // Anchored to the top left corner, like the pages, so the title stays centred over them at 930
    // on any screen width and not over the screen's middle.
    headerRect->AnchorMin = headerRect->AnchorMax = {0, 1};
    headerRect->AnchoredPosition = {PAGE_CENTRE_X, -90};
    headerRect->SizeDelta.x = PAGE_WIDTH + 200;

    GameObject& side = Child(root, "SidePanel");
    Rect(side, {0, 0.5f}, {0, 0.5f}, {260, -40}, {420, 720});
    side.AddComponent<Engine::UI::CanvasGroup>();
    // These three arrays and the assignments after the loop share one order, so a change to one
    // has to be made in all of them.
    const char* names[] = {"MariachisButton", "SkinsButton", "InstrumentsButton"};
    const char* labels[] = {MARIACHIS_TEXT_ID, SKINS_TEXT_ID, INSTRUMENTS_TEXT_ID};
    const std::string icons[] = {MariachiPortraitPicture("tito"), "UI/Star", std::string(MENU_NOTE)};
    StrongButtonController* sideButtons[3] = {};
    for (int i = 0; i < 3; ++i) {
        sideButtons[i] = &MakeStrongButton(side, names[i], {380, 130}, labels[i], icons[i]);
        // The buttons stand at 200, 20 and -160; at 130 high they are 50 units apart.
        sideButtons[i]->GetComponent<RectTransform>()->AnchoredPosition = {0, 200.0f - 180.0f * static_cast<float>(i)};
    }
    parts.MariachisButton = sideButtons[0];
    parts.SkinsButton = sideButtons[1];
    parts.InstrumentsButton = sideButtons[2];

    Engine::UI::CanvasGroup& mariachis = Page(root, "MariachisContent");
    parts.MariachisContent = &mariachis;
    // Built ahead of the buttons because each of them keeps a pointer to it.
    CharacterInfoController& info = BuildInfoBox(mariachis.GetGameObject());
    parts.MariachiInfo = &info;
    for (int i = 0; i < MARIACHI_COUNT; ++i)
        parts.MariachiButtons[static_cast<size_t>(i)] = &BuildMariachiButton(mariachis.GetGameObject(), i, info);

    Engine::UI::CanvasGroup& skins = Page(root, "SkinsContent");
    parts.SkinsContent = &skins;
    // One list serves all mariachis, since they share the skins.
    parts.SkinsScrollViewContent = &Layout::ScrollList(skins.GetGameObject(), "Scroll");
    // This is the template itself; MenuSectionStyle makes the listed items from it.
    parts.SkinItem = Engine::Resources::Load<SkinButton>(SKIN_ITEM_TEMPLATE);

    Engine::UI::CanvasGroup& instruments = Page(root, "InstrumentsContent");
    parts.InstrumentsContent = &instruments;
    // Unlike the skins, the instruments get a list for each mariachi. The lists lie stretched over
    // the same page, and each has its own canvas group so that it can be faded or blocked
    // separately. The index m ties a group to its scroll content.
    for (int m = 0; m < MARIACHI_COUNT; ++m) {
        GameObject& list = Child(instruments.GetGameObject(), "List_" + std::to_string(m));
        Rect(list, {0, 0}, {1, 1});
        parts.InstrumentsScrollViewCanvas[static_cast<size_t>(m)] = list.AddComponent<Engine::UI::CanvasGroup>();
        parts.InstrumentsScrollViewContent[static_cast<size_t>(m)] = &Layout::ScrollList(list, "Scroll");
    }
    parts.InstrumentItem = Engine::Resources::Load<InstrumentButton>(INSTRUMENT_ITEM_TEMPLATE);

    CoinsBalance(root, parts);

    GameObject& notice = Child(root, "PreviewNotice");
    Rect(notice, {1, 0}, {1, 0}, {-330, 190}, {380, 84});
    AddImage(notice, Layout::GOLD, "UI/Pill").Type = Engine::UI::ImageType::Sliced;
    Layout::Label(notice, "Text", PREVIEW_TEXT_ID, {0.5f, 0.5f}, {0, 0}, {340, 70}, 40, Layout::INK,
                  TextAnchor::MiddleCenter, Layout::TITLE_FONT);
    parts.PreviewHeadsUp = &notice;
    parts.PreviewHeadsUpCanvas = notice.AddComponent<Engine::UI::CanvasGroup>();
    // The notice is for reading, so touches go through it to whatever lies beneath.
    parts.PreviewHeadsUpCanvas->BlocksRaycasts = false;

    GameObject& holder = Child(root, "NoticeHolder");
    Rect(holder, {0, 0}, {1, 1});
    parts.MainCanvasHolder = &holder.GetTransform();
    parts.NoticeNoCoins = Engine::Resources::Load<NotEnoughCoinsController>(NOT_ENOUGH_COINS_TEMPLATE);
    section->SetParts(parts);
}

// The notice has a title, a coin text and a mariachi text, and takes no input, so the shop can be
// used while it is up.
void BuildNotice(GameObject& root)
{
    Rect(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {820, 250});
    auto* group = root.AddComponent<Engine::UI::CanvasGroup>();
    group->BlocksRaycasts = false;
    group->Interactable = false;
    AddImage(root, Layout::PANEL, "UI/Panel").Type = Engine::UI::ImageType::Sliced;
    auto* notice = root.AddComponent<NotEnoughCoinsController>();
    Engine::UI::Text& title = Layout::Label(root, "Title", "modal_2", {0.5f, 0.5f}, {0, 58}, {760, 80}, 56, Layout::GOLD,
                                            TextAnchor::MiddleCenter, Layout::TITLE_FONT);
    // This text spans -99 to 11 and the mariachi text -90 to 90, which also reaches into the
    // title. The texts are therefore alternatives, and they are handed over as objects so that
    // each can be switched separately.
    Engine::UI::Text& coins =
        VariantLabel<Language::ComplexTextItem>(root, "CoinsText", "modal_3", {0, -44}, {760, 110}, 34, Layout::CREAM);
    Engine::UI::Text& mariachi =
        VariantLabel<Language::InstrumentTextItem>(root, "MariachiText", "modal_6", {0, 0}, {760, 180}, 40, Layout::CREAM);
    coins.HorizontalOverflow = mariachi.HorizontalOverflow = Engine::UI::HorizontalWrapMode::Wrap;
    notice->SetParts({&title.GetGameObject(), &coins.GetGameObject(), &mariachi.GetGameObject()});
}

const StartupRegistration REGISTER_STYLE_TEMPLATES{3, &RegisterStyleTemplates};

// Initialised with a constant, so it is already false before any dynamic initialisation runs and
// cannot be reset after a registration made during startup.
bool g_registered = false;

} // namespace

// Can be called repeatedly. The pictures and widgets these builders use are requested on each
// call, ahead of the guard, while the four builders below are registered once.
void RegisterStyleTemplates()
{
    RegisterMenuPictures();
    RegisterMenuWidgetTemplates();
    if (g_registered) return;
    g_registered = true;
    // The items and the notice come before the section, whose builder loads all three of them.
    Engine::Resources::RegisterBuilder(std::string(SKIN_ITEM_TEMPLATE), &BuildSkinItem);
    Engine::Resources::RegisterBuilder(std::string(INSTRUMENT_ITEM_TEMPLATE), &BuildInstrumentItem);
    Engine::Resources::RegisterBuilder(std::string(NOT_ENOUGH_COINS_TEMPLATE), &BuildNotice);
    Engine::Resources::RegisterBuilder(std::string(SECTION_STYLE_TEMPLATE), &BuildSection);
}

} // namespace ZP::Mainmenu
