// The stage list's templates, built by code: the section panel with its scroll list and the
// master decoration, the stage entry, and the endless and serenata entries; plus the frames of
// the twinkling stars. Entries are list items of 900 x 230 canvas units; their parts sit on the
// item's card (836 x 173, inside the border's reach), in the card's centred coordinates.
#include "core/Boot.h"
#include "language/TextItem.h"
#include "mainmenu/MenuLayout.h"
#include "mainmenu/MenuPictures.h"
#include "mainmenu/play/MenuSectionPlay.h"
#include "mainmenu/play/StageComplexButton.h"
#include "mainmenu/play/StageSerenataButton.h"
#include "mainmenu/play/StarsOverlay.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/SpritePaint.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Widgets.h"

#include <array>
#include <cmath>

namespace ZP::Mainmenu {

namespace {

using namespace Engine::UI::Build;
using Engine::Color;
using Engine::GameObject;
using Engine::UI::TextAnchor;

constexpr glm::vec2 ENTRY_SIZE{900, 230};
// The master decoration's banner, between the last normal and the first master entry.
constexpr glm::vec2 DECORATION_SIZE{900, 110};
// The list spans the section's height less the view margin of the automatic scroll: the
// header above it, a strip below.
constexpr float LIST_TOP_INSET = 110.0f;
// Comes to 30. Both insets together must equal STAGE_LIST_SCROLL_MARGIN (110 + 30 = 140), because
// the automatic scroll takes the section's height less that margin as the visible height.
constexpr float LIST_BOTTOM_INSET = STAGE_LIST_SCROLL_MARGIN - LIST_TOP_INSET;
constexpr float LIST_WIDTH = 1000.0f;

// Card coordinates: the picture on the left, the texts and medals in the middle, the buttons
// in a column on the right.
constexpr glm::vec2 THUMBNAIL_POSITION{-328, 0};
constexpr float THUMBNAIL_SIZE = 150.0f;
constexpr float MIDDLE_X = -10.0f;
// The middle column runs from x -235 to 215. The thumbnail ends at -253 and the action buttons
// start at 322 - 85 = 237, so widening this column soon makes it overlap one of them.
constexpr float MIDDLE_WIDTH = 450.0f;
constexpr float BUTTON_COLUMN_X = 322.0f;
constexpr glm::vec2 ACTION_BUTTON_SIZE{170, 78};
constexpr float ACTION_BUTTON_Y = -42.0f;
constexpr float RHYTHM_BUTTON_SIZE = 78.0f;
// The rhythm button covers y 5 to 83 and the action button below it -81 to -3, which leaves a gap
// of 8 and keeps both inside the card's half height of 86.5.
constexpr float RHYTHM_BUTTON_Y = 44.0f;
// Eight steps make 448, just inside MIDDLE_WIDTH. A ninth medal or a wider step would run out of
// the middle column.
constexpr float MEDAL_STEP = 56.0f;
constexpr float MEDAL_SIZE = 50.0f;
constexpr float MEDAL_ROW_Y = -36.0f;

constexpr Color LOCKED_TITLE{0.45f, 0.40f, 0.42f, 1.0f};
constexpr Color FRAME{1.0f, 0.97f, 0.90f, 1.0f};
constexpr Color NOTICE{0.29f, 0.13f, 0.13f, 0.92f};

constexpr const char* STAR_FRAME_PREFIX = "menu/play_stars_";
// Must stay at 2 or more: PaintStarFrames divides by STAR_FRAMES - 1.
constexpr int STAR_FRAMES = 4;
constexpr int STAR_PICTURE_SIZE = 128;

// The position here is the slot number used for the Sockets and Medals arrays of the stage entry.
// MedalPicture gives slots 0 and 1 pictures of their own and looks up the rest by name, so
// reordering this list means changing that function too.
constexpr std::array<const char*, 8> MEDAL_NAMES{"run", "rhythm", "tito", "lupita", "enrico", "pedro", "juanito", "chucho"};

std::string MedalPicture(size_t slot, bool earned)
{
    if (slot == 0) return std::string(earned ? MENU_MEDAL_RUN : MENU_MEDAL_RUN_SOCKET);
    if (slot == 1) return std::string(earned ? MENU_MEDAL_RHYTHM : MENU_MEDAL_RHYTHM_SOCKET);
    return earned ? MariachiMedalPicture(MEDAL_NAMES[slot]) : MariachiMedalSocketPicture(MEDAL_NAMES[slot]);
}

// Gives "menu/play_stars_0" to "menu/play_stars_3". PaintStarFrames builds the same names from the
// same prefix and count; the painter registration and the overlay both rely on the two agreeing.
std::vector<std::string> StarFrames()
{
    std::vector<std::string> names;
    for (int i = 0; i < STAR_FRAMES; ++i) names.push_back(STAR_FRAME_PREFIX + std::to_string(i));
    return names;
}

// Four sparkles that grow and fade out of step, so stepping through the frames twinkles.
void PaintStarFrames()
{
    using namespace Engine::UI::Painting;
    struct Sparkle {
        glm::vec2 Center;
        float Size;
        int Phase;
    };
    // Centres and sizes are in pixels of the 128 pixel picture. At full size plus the 6 pixels of
    // glow each sparkle still ends inside it: the one at (76, 88) reaches 88 + 24 + 6 = 118.
    constexpr Sparkle SPARKLES[] = {{{30, 34}, 20, 0}, {{92, 26}, 14, 1}, {{76, 88}, 24, 2}, {{24, 100}, 12, 3}};
    for (int frame = 0; frame < STAR_FRAMES; ++frame) {
        Canvas canvas(STAR_PICTURE_SIZE, STAR_PICTURE_SIZE);
        for (const Sparkle& sparkle : SPARKLES) {
            // Runs from 0 to 1 over the frames, shifted by the phase. With phase 2, frames 0 to 3
            // give 2/3, 1, 0 and 1/3, so a sparkle grows in steps and drops from its largest to
            // its smallest at the wrap.
            const float t = static_cast<float>((frame + sparkle.Phase) % STAR_FRAMES) / (STAR_FRAMES - 1);
            // A sparkle never vanishes: at t = 0 it keeps 45 percent of its size, so one of size
            // 20 varies between 9 and 20.
            const float outer = sparkle.Size * (0.45f + 0.55f * t);
            const auto points = StarPoints(sparkle.Center, outer, outer * 0.28f, 4);
            const Color glow{1.0f, 0.95f, 0.70f, 0.25f + 0.35f * t};
            // The warm glow is painted first, so that the white star filled next lies on top of
            // it.
            canvas.Fill([&](glm::vec2 p) { return Circle(p, sparkle.Center, outer * 0.55f); }, glow, 6.0f,
                        Around({sparkle.Center}, outer + 6.0f));
            canvas.Fill([&](glm::vec2 p) { return Polygon(p, points); }, Color{1, 1, 1, 0.55f + 0.45f * t}, 1.0f,
                        Around(points, 2.0f));
        }
        Engine::UI::Sprites::Register(canvas.ToSprite(STAR_FRAME_PREFIX + std::to_string(frame)));
    }
}

// Adds a child anchored to the parent's centre at a fixed size. The position is therefore an
// offset from that centre, and the child doesn't stretch with the parent.
GameObject& Part(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size)
{
    GameObject& object = Child(parent, std::move(name));
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return object;
}

// The entry's root (anchored at the top of the list, pivot at its top edge, so its y is the
// distance down from the top of the content) and its list item stretched over it.
MenuItemController& EntryRoot(GameObject& root)
{
    Rect(root, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, ENTRY_SIZE, {0.5f, 1.0f});
    MenuItemController& item = MakeMenuItem(root, "Item", ENTRY_SIZE);
    Engine::UI::RectTransform* rect = item.GetComponent<Engine::UI::RectTransform>();
    // Replaces the fixed placement from MakeMenuItem: with the anchors at the parent's corners and
    // a zero SizeDelta the item is exactly as large as the root and follows it if the root is
    // resized.
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    rect->SizeDelta = {0, 0};
    rect->AnchoredPosition = {0, 0};
    return item;
}

// The picture in its frame on the left of the card.
Engine::UI::Image& Thumbnail(GameObject& card, Engine::UI::Image*& picture, const std::string& sprite)
{
    GameObject& frame = Part(card, "Thumbnail", THUMBNAIL_POSITION, {THUMBNAIL_SIZE, THUMBNAIL_SIZE});
    Engine::UI::Image& frameImage = AddImage(frame, FRAME, "UI/Panel");
    frameImage.Type = Engine::UI::ImageType::Sliced;
    GameObject& inner = Part(frame, "Picture", {0, 0}, {THUMBNAIL_SIZE - 12, THUMBNAIL_SIZE - 12});
    // The second result: the caller's pointer is set to the inner picture, while the return value
    // is the frame around it. The picture is 12 smaller than the frame, which leaves a border of 6
    // on each side.
    picture = &AddImage(inner, Color::White(), sprite);
    return frameImage;
}

// Long titles wrap and then shrink from size 40 down to 22 to fit the box, so translations of
// different lengths share one layout.
Engine::UI::Text& TitleLabel(GameObject& card, Color color, float y)
{
    GameObject& object = Part(card, "Title", {MIDDLE_X, y}, {MIDDLE_WIDTH, 58});
    Engine::UI::Text& text = AddText(object, Layout::TITLE_FONT, 40, color, TextAnchor::MiddleLeft);
    text.HorizontalOverflow = Engine::UI::HorizontalWrapMode::Wrap;
    text.ResizeTextForBestFit = true;
    text.ResizeTextMinSize = 22;
    text.ResizeTextMaxSize = 40;
    return text;
}

// The go and unlock buttons of an entry are both made here and lie on the same spot.
// StageButton::StartUp hides one of them, so exactly one may be seen.
ButtonController& ActionButton(GameObject& card, std::string name, const std::string& textId, std::string_view icon)
{
    ButtonController& button = MakeButton(card, std::move(name), ACTION_BUTTON_SIZE, textId, std::string(icon));
    button.GetComponent<Engine::UI::RectTransform>()->AnchoredPosition = {BUTTON_COLUMN_X, ACTION_BUTTON_Y};
    return button;
}

// Builds the object tree of a stage entry and collects pointers to its parts on the way; the entry
// component receives them at the end, once they all exist. Nothing here depends on a particular
// stage, as this is the template the list's entries are made from.
void BuildStageItem(GameObject& root)
{
    auto* entry = root.AddComponent<StageComplexButton>();
    MenuItemController& item = EntryRoot(root);
    GameObject& card = item.Content()->GetGameObject();

    StageComplexButton::Parts parts;
    parts.Thumbnail = &Thumbnail(card, parts.StageImage, {});
    GameObject& thumbnail = parts.Thumbnail->GetGameObject();
    // Larger than the thumbnail by 26, so the frame stands out 13 beyond it on each side.
    GameObject& perfect = Part(thumbnail, "Perfect", {0, 0}, {THUMBNAIL_SIZE + 26, THUMBNAIL_SIZE + 26});
    AddImage(perfect, Color::White(), std::string(MENU_PERFECT_FRAME));
    parts.Perfect = &perfect;
    // Centred at (61, -61), near the lower right corner, where it reaches 14 past the thumbnail's
    // edges. It is added after the perfect frame and so is drawn over it.
    GameObject& locked = Part(thumbnail, "Locked", {THUMBNAIL_SIZE / 2 - 14, -THUMBNAIL_SIZE / 2 + 14}, {56, 56});
    AddImage(locked, Color::White(), std::string(MENU_PADLOCK));
    parts.Locked = &locked;

    // The title starts in the locked colour; the colour for an unlocked stage travels separately
    // in the parts.
    parts.Title = &TitleLabel(card, LOCKED_TITLE, 40);
    parts.Title->GetGameObject().AddComponent<Language::StageTextItem>();
    parts.UnlockedColor = MENU_TEXT_DARK;
    GameObject& ribbon = Part(card, "Unlocked", {MIDDLE_X, 8}, {MIDDLE_WIDTH, 5});
    AddImage(ribbon, Layout::GOLD, "UI/White");
    parts.Unlocked = &ribbon;

    GameObject& medals = Part(card, "Medals", {MIDDLE_X, MEDAL_ROW_Y}, {MEDAL_STEP * 8, MEDAL_SIZE});
    for (size_t slot = 0; slot < MEDAL_NAMES.size(); ++slot) {
        // Centres the row: slot 0 lies at -3.5 * 56 = -196 and slot 7 at 196.
        const glm::vec2 at{(static_cast<float>(slot) - 3.5f) * MEDAL_STEP, 0};
        GameObject& socket = Part(medals, std::string("socket_") + MEDAL_NAMES[slot], at, {MEDAL_SIZE, MEDAL_SIZE});
        AddImage(socket, Color::White(), MedalPicture(slot, false)).PreserveAspect = true;
        // Has the same place and size as its socket and is added after it, so a visible medal
        // covers the empty socket.
        GameObject& medal = Part(medals, std::string("medal_") + MEDAL_NAMES[slot], at, {MEDAL_SIZE, MEDAL_SIZE});
        AddImage(medal, Color::White(), MedalPicture(slot, true)).PreserveAspect = true;
        parts.Sockets[slot] = &socket;
        parts.Medals[slot] = &medal;
    }

    ButtonController& rhythm =
        MakeButton(card, "RhythmButton", {RHYTHM_BUTTON_SIZE, RHYTHM_BUTTON_SIZE}, "", std::string(MENU_NOTE));
    rhythm.GetComponent<Engine::UI::RectTransform>()->AnchoredPosition = {BUTTON_COLUMN_X, RHYTHM_BUTTON_Y};
    parts.SerenataButton = &rhythm;
    ButtonController& go = ActionButton(card, "GoButton", "buttons_17", MENU_PLAY_ARROW);
    ButtonController& unlock = ActionButton(card, "UnlockButton", "", MENU_PADLOCK);

    // The first overload stores the three controls StageButton handles itself; the second passes
    // on what is particular to stage entries.
    entry->SetParts(&item, &go, &unlock);
    entry->SetParts(parts);
}

// Shared by the endless and the serenata entry, which differ here in title, picture and badge
// icon.
void BuildWaveModeItem(GameObject& root, const char* titleId, const std::string& picture, std::string_view icon)
{
    auto* entry = root.AddComponent<StageSerenataButton>();
    MenuItemController& item = EntryRoot(root);
    GameObject& card = item.Content()->GetGameObject();

    Engine::UI::Image* pictureImage = nullptr;
    Engine::UI::Image& frame = Thumbnail(card, pictureImage, picture);
    GameObject& badge = Part(frame.GetGameObject(), "Icon", {0, 0}, {72, 72});
    AddImage(badge, Color::White(), std::string(icon)).PreserveAspect = true;

    Engine::UI::Text& title = TitleLabel(card, MENU_TEXT_DARK, 48);
    title.GetGameObject().AddComponent<Language::TextItem>()->SetID(titleId);
    Engine::UI::Text& wave = Layout::ValueLabel(card, "HiWave", "menu_8", {0.5f, 0.5f}, {MIDDLE_X, -2}, {MIDDLE_WIDTH, 42}, 30,
                                                MENU_TEXT_DARK);
    Engine::UI::Text& score = Layout::ValueLabel(card, "HiScore", "menu_9", {0.5f, 0.5f}, {MIDDLE_X, -44},
                                                 {MIDDLE_WIDTH, 42}, 30, MENU_TEXT_DARK);

    // Takes the place the rhythm button has on a stage entry, above the action button and as wide
    // as it.
    GameObject& notice = Part(card, "ComingSoon", {BUTTON_COLUMN_X, RHYTHM_BUTTON_Y}, {ACTION_BUTTON_SIZE.x, 56});
    AddImage(notice, NOTICE, "UI/Pill").Type = Engine::UI::ImageType::Sliced;
    Engine::UI::Text& noticeText = Layout::Label(notice, "Text", std::string(COMING_SOON_TEXT_ID), {0.5f, 0.5f}, {0, 0},
                                                 {ACTION_BUTTON_SIZE.x - 16, 48}, 24, MENU_TEXT_LIGHT);
    noticeText.ResizeTextForBestFit = true;
    noticeText.ResizeTextMinSize = 14;
    noticeText.ResizeTextMaxSize = 24;

    GameObject& stars = Child(card, "Stars");
    Rect(stars, {0, 0}, {1, 1});
    auto* group = stars.AddComponent<Engine::UI::CanvasGroup>();
    // The overlay is stretched across the whole card. Without these two settings it would catch
    // the presses meant for the item beneath it.
    group->Interactable = false;
    group->BlocksRaycasts = false;
    GameObject& left = Part(stars, "Left", THUMBNAIL_POSITION + glm::vec2(0, 20), {180, 180});
    GameObject& right = Part(stars, "Right", {MIDDLE_X + MIDDLE_WIDTH / 2 - 40, 20}, {160, 160});
    const std::vector<std::string> frames = StarFrames();
    // The two pictures start on different frames, the last and the first, so they don't twinkle
    // alike.
    Engine::UI::Image& leftImage = AddImage(left, Color::White(), frames.back());
    Engine::UI::Image& rightImage = AddImage(right, Color::White(), frames.front());
    auto* overlay = stars.AddComponent<StarsOverlay>();
    overlay->SetParts(group, &leftImage, &rightImage, frames);

    ButtonController& go = ActionButton(card, "GoButton", "buttons_17", MENU_PLAY_ARROW);
    ButtonController& unlock = ActionButton(card, "UnlockButton", "", MENU_PADLOCK);
    entry->SetParts(&item, &go, &unlock);
    entry->SetParts(wave.GetComponent<Language::ComplexTextItem>(), score.GetComponent<Language::ComplexTextItem>(), overlay,
                    &notice);
}

void BuildSection(GameObject& root)
{
    Layout::SectionPanel(root);
    auto* section = root.AddComponent<MenuSectionPlay>();
    Layout::Header(root, "menu_0", {0, -LIST_TOP_INSET / 2});

    GameObject& list = Child(root, "List");
    // Stretched vertically with the section. In a section 1000 high the list is 860 high and its
    // centre sits 40 below the middle, so it spans from 30 above the bottom to 110 below the top.
    Rect(list, {0.5f, 0}, {0.5f, 1}, {0, (LIST_BOTTOM_INSET - LIST_TOP_INSET) / 2}, {LIST_WIDTH, -STAGE_LIST_SCROLL_MARGIN});
    Engine::UI::RectTransform& content = Layout::ScrollList(list, "Scroll");

    GameObject& decoration = Child(content.GetGameObject(), "MasterDecoration");
    // Anchored and pivoted at the top edge like the entries, so its y is also the distance down
    // from the top of the content.
    Engine::UI::RectTransform& decorationRect = Rect(decoration, {0.5f, 1}, {0.5f, 1}, {0, 0}, DECORATION_SIZE, {0.5f, 1});
    GameObject& banner = Part(decoration, "Banner", {0, 0}, {DECORATION_SIZE.x - 120, DECORATION_SIZE.y - 20});
    AddImage(banner, Layout::PANEL, "UI/Pill").Type = Engine::UI::ImageType::Sliced;
    Layout::Label(banner, "Text", "menu_16", {0.5f, 0.5f}, {0, 0}, {DECORATION_SIZE.x - 200, 70}, 48, Layout::GOLD,
                  TextAnchor::MiddleCenter, Layout::TITLE_FONT);
    decoration.SetActive(false);

    // These loads need the three entry builders to be registered by the time the section is built;
    // RegisterPlayTemplates registers them ahead of this one.
    section->SetParts(&content, Engine::Resources::Load<StageComplexButton>(STAGE_ITEM_TEMPLATE),
                      Engine::Resources::Load<StageSerenataButton>(ENDLESS_ITEM_TEMPLATE),
                      Engine::Resources::Load<StageSerenataButton>(SERENATA_ITEM_TEMPLATE), &decorationRect);
}

const StartupRegistration REGISTER_PLAY_TEMPLATES{3, &RegisterPlayTemplates};

// Initialised with a constant, so it is already false when the registration object above is
// constructed, despite the order of the two.
bool g_registered = false;

} // namespace

void RegisterPlayTemplates()
{
    // These two calls stand before the guard and run on every call, so they have to bear being
    // repeated.
    RegisterMenuPictures();
    RegisterMenuWidgetTemplates();
    if (g_registered) return;
    g_registered = true;
    // One painter serves all four names: a single run of PaintStarFrames draws and registers every
    // frame.
    Engine::UI::Sprites::RegisterPainter(StarFrames(), &PaintStarFrames);
    Engine::Resources::RegisterBuilder(std::string(STAGE_ITEM_TEMPLATE), &BuildStageItem);
    Engine::Resources::RegisterBuilder(std::string(ENDLESS_ITEM_TEMPLATE), [](GameObject& root) {
        BuildWaveModeItem(root, "stages_11", "stages/stage_06", MENU_PLAY_ARROW);
    });
    Engine::Resources::RegisterBuilder(std::string(SERENATA_ITEM_TEMPLATE), [](GameObject& root) {
        BuildWaveModeItem(root, "stages_12", "stages/stage_10", MENU_NOTE);
    });
    Engine::Resources::RegisterBuilder(std::string(SECTION_PLAY_TEMPLATE), &BuildSection);
}

} // namespace ZP::Mainmenu
