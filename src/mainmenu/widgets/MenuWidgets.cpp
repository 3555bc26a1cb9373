/*
 * Assembles buttons, list items, labels and exclamation marks out of game objects. The widget
 * makers register the pictures, build the root with its hit area, add the child images from back
 * to front, and only then add the controller and hand it those parts. The controllers do the
 * animating; the code here only sets the starting look, such as clear active images and a hidden
 * focus ring. Exclamation marks are built by one shared function, whether made directly or through
 * the registered template.
 */
#include "mainmenu/widgets/MenuWidgets.h"

#include "core/Boot.h"
#include "language/TextItem.h"
#include "mainmenu/widgets/ExclamationMarkController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace ZP::Mainmenu {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::UI::Image;
using Engine::UI::RectTransform;
using Engine::UI::Text;

// ExclamationMarkTemplate registers on demand as well, so using the template does not depend on
// this having run.
const StartupRegistration REGISTER_MENU_WIDGETS{1, &RegisterMenuWidgetTemplates};

constexpr const char* BUTTON_FONT = "Rowdies-Regular";
constexpr Color PALE_YELLOW{1.0f, 0.95f, 0.62f, 1.0f};
constexpr Color HIT_AREA = Color::Clear();
// How far the focus ring reaches past the button, and the list item's card inside the border.
constexpr float FOCUS_RING_REACH = 10.0f;
constexpr float CARD_INSET = 8.0f;
constexpr float MARK_PULSE_MIN = 0.45f;
constexpr float MARK_PULSE_TIME = 0.6f;

GameObject& Child(GameObject& parent, std::string name) { return *GameObject::Create(std::move(name), &parent.GetTransform()); }

// Reuses a rectangle the object already has, as the root handed to a template builder may. Only
// the size is written; anchors and position stay as they were.
RectTransform& Centred(GameObject& object, glm::vec2 size)
{
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) rect = object.AddComponent<RectTransform>();
    rect->SizeDelta = size;
    return *rect;
}

// Stretched over the parent, inset by left, bottom, right and top.
RectTransform& Stretched(GameObject& object, glm::vec4 inset = glm::vec4(0.0f))
{
    auto* rect = object.AddComponent<RectTransform>();
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    // The right and top insets are negated because the maximum offset is measured from the
    // parent's upper right corner. The focus ring's inset of -10 gives offsets of -10 and 10, so
    // it reaches 10 units past each side.
    rect->SetOffsetMin({inset.x, inset.y});
    rect->SetOffsetMax({-inset.z, -inset.w});
    return *rect;
}

Image& AddImage(GameObject& object, std::string_view sprite, Color color = Color::White(), bool sliced = false)
{
    auto* image = object.AddComponent<Image>();
    image->Sprite = std::string(sprite);
    // Pictures let pointers through, so that the widget root's hit area is what receives them.
    image->RaycastTarget = false;
    image->Type = sliced ? Engine::UI::ImageType::Sliced : Engine::UI::ImageType::Simple;
    image->SetColor(color);
    return *image;
}

// The root of a widget: its rectangle, a hit area over all of it, the group and the button.
void WidgetRoot(GameObject& root, glm::vec2 size)
{
    Centred(root, size);
    // Added directly and not through AddImage, which would turn off its raycast target and leave
    // the widget without a hit area.
    root.AddComponent<Image>()->SetColor(HIT_AREA);
    root.AddComponent<Engine::UI::CanvasGroup>();
    // The button is told not to animate, since a tint of its own would show on the clear hit area.
    root.AddComponent<Engine::UI::Button>()->Transition = Engine::UI::Transition::None;
}

// Made before the widget's other parts, so it is their first sibling. It starts switched off and
// is handed to the controller through SetFocusRing.
Image& FocusRing(GameObject& root)
{
    GameObject& ring = Child(root, "focus_ring");
    Stretched(ring, glm::vec4(-FOCUS_RING_REACH));
    Image& image = AddImage(ring, MENU_FOCUS_RING, Color::White(), true);
    ring.SetActive(false);
    return image;
}

// Icon stays null when no icon name was given; Label is set in either case, so a text can be
// written later.
struct Content {
    Image* Icon = nullptr;
    Text* Label = nullptr;
};

// The icon and the label inside a wrapper of height `height`.
Content AddContent(GameObject& wrapper, float height, const std::string& textId, const std::string& icon)
{
    Content made;
    // For a height of 96 the icon is 48 and the padding 28.8. Beside a text the icon is centred at
    // 52.8, so it spans 28.8 to 76.8.
    const float iconSize = height * 0.5f;
    const float padding = height * 0.3f;
    if (!icon.empty()) {
        GameObject& object = Child(wrapper, "icon");
        RectTransform& rect = Centred(object, {iconSize, iconSize});
        if (!textId.empty()) {
            rect.AnchorMin = rect.AnchorMax = {0.0f, 0.5f};
            rect.AnchoredPosition = {padding + iconSize * 0.5f, 0.0f};
        }
        made.Icon = &AddImage(object, icon);
        made.Icon->PreserveAspect = true;
    }
    GameObject& object = Child(wrapper, "text");
    // Beside an icon the text starts at 1.5 paddings plus the icon: 43.2 + 48 = 91.2 for a height
    // of 96, which leaves a gap of 14.4. Without that pair both side insets are equal and the text
    // is centred.
    const float left = icon.empty() || textId.empty() ? padding : padding * 1.5f + iconSize;
    Stretched(object, {left, 0.0f, padding, 0.0f});
    // The size passed here has no effect, because the holder was given its rectangle just above.
    // The font grows with the height, 40.32 for 96, and stops at 48.
    made.Label = &MakeLabel(object, "", {0, 0}, textId, std::min(height * 0.42f, 48.0f), MENU_TEXT_LIGHT);
    return made;
}

// Shared by the template and MakeExclamationMark, so that both marks look alike. The image is
// added before the controller, whose Awake looks for it on the same object and takes its colour.
void BuildMark(GameObject& mark, float size)
{
    Centred(mark, {size, size});
    AddImage(mark, MENU_EXCLAMATION_MARK);
    mark.AddComponent<Titlescreen::ExclamationMarkController>()->SetPulse(MARK_PULSE_MIN, 1.0f, MARK_PULSE_TIME);
}

} // namespace

Text& MakeLabel(GameObject& parent, std::string name, glm::vec2 size, std::string textId, float fontSize, Color color)
{
    // An empty name writes the label onto `parent` itself (the buttons' text holder).
    GameObject& object = name.empty() ? parent : Child(parent, std::move(name));
    // A holder that is already stretched keeps its rectangle, and then `size` is ignored.
    if (!object.GetComponent<RectTransform>()) Centred(object, size);
    auto* text = object.AddComponent<Text>();
    text->Font = BUTTON_FONT;
    text->FontSize = fontSize;
    text->Alignment = Engine::UI::TextAnchor::MiddleCenter;
    text->HorizontalOverflow = Engine::UI::HorizontalWrapMode::Wrap;
    text->ResizeTextForBestFit = true;
    text->ResizeTextMinSize = 14;
    // Best fit shrinks a long text down to 14 and never goes above the requested size, whose
    // fraction is dropped: 40.32 becomes 40.
    text->ResizeTextMaxSize = static_cast<int>(fontSize);
    text->RaycastTarget = false;
    text->SetColor(color);
    // The text item reads the label's font when it wakes, so it comes after the label.
    if (!textId.empty()) object.AddComponent<Language::TextItem>()->SetID(std::move(textId)).CheckLanguageDictionay();
    return *text;
}

ButtonController& MakeButton(GameObject& parent, std::string name, glm::vec2 size, std::string textId, std::string icon)
{
    // Registered before any image is made, so that the menu's sprite names are known by the time
    // they are used.
    RegisterMenuPictures();
    GameObject& root = Child(parent, std::move(name));
    WidgetRoot(root, size);
    Image& ring = FocusRing(root);
    GameObject& wrapper = Child(root, "wrapper");
    RectTransform& wrapperRect = Stretched(wrapper);
    GameObject& base = Child(wrapper, "base");
    Stretched(base);
    Image& baseImage = AddImage(base, MENU_BUTTON_BASE, Color::White(), true);
    Content content = AddContent(wrapper, size.y, textId, icon);

    // The controller goes on the root, where the hit area, the group and the engine button already
    // are, and gets its parts at once, before its Start can need them.
    auto* button = root.AddComponent<ButtonController>();
    button->SetParts(&wrapperRect, &baseImage, content.Icon, content.Label);
    button->SetActiveColor(PALE_YELLOW);
    button->SetFocusRing(&ring);
    button->SetExclamationMarkPosition({EXCLAMATION_MARK_SIZE * 0.4f, -EXCLAMATION_MARK_SIZE * 0.1f});
    return *button;
}

StrongButtonController& MakeStrongButton(GameObject& parent, std::string name, glm::vec2 size, std::string textId,
                                         std::string icon, bool selectable)
{
    RegisterMenuPictures();
    GameObject& root = Child(parent, std::move(name));
    WidgetRoot(root, size);
    Image& ring = FocusRing(root);
    GameObject& wrapper = Child(root, "wrapper");
    RectTransform& wrapperRect = Stretched(wrapper);
    GameObject& base = Child(wrapper, "base");
    Stretched(base);
    AddImage(base, MENU_BUTTON_BASE, Color::White(), true);
    GameObject& active = Child(wrapper, "active");
    Stretched(active);
    // The active and pressed images lie over the base with alpha 0, so at first only the base
    // shows. The controller gets both, while the base is not passed on.
    Image& activeImage = AddImage(active, MENU_BUTTON_ACTIVE, Color::White().WithAlpha(0.0f), true);
    GameObject& pressed = Child(wrapper, "pressed");
    Stretched(pressed);
    Image& pressedImage = AddImage(pressed, MENU_BUTTON_PRESSED, Color::White().WithAlpha(0.0f), true);
    Content content = AddContent(wrapper, size.y, textId, icon);

    auto* button = root.AddComponent<StrongButtonController>();
    button->SetParts(&wrapperRect, &activeImage, &pressedImage, content.Icon, content.Label);
    button->SetActiveColor(MENU_ACTIVE_YELLOW);
    button->SetSelectable(selectable);
    button->SetFocusRing(&ring);
    button->SetExclamationMarkPosition({EXCLAMATION_MARK_SIZE * 0.4f, -EXCLAMATION_MARK_SIZE * 0.1f});
    return *button;
}

// The border is not there yet when this returns: the item only gets its piece names and builds it
// in Start.
MenuItemController& MakeMenuItem(GameObject& parent, std::string name, glm::vec2 size, std::string_view offImage,
                                 std::string_view onImage, bool selectable, bool border)
{
    RegisterMenuPictures();
    GameObject& root = Child(parent, std::move(name));
    WidgetRoot(root, size);
    Image& ring = FocusRing(root);
    // The card sits inside the border's reach, so the border shows round it when it grows.
    const BorderMargins margins;
    // With the default margins the insets are 32 left and right, 34 below and 23 above, so a 900
    // by 230 item has an 836 by 173 card. The grown border, 852 by 189, stands 8 units outside it
    // on each side, and the shrunken one, 800 by 137, is smaller than the card. Start builds the
    // border with the same defaults, so both places must keep using the same margins.
    const glm::vec4 card{margins.Sides + CARD_INSET, margins.Bottom + CARD_INSET, margins.Sides + CARD_INSET,
                         margins.Top + CARD_INSET};
    GameObject& off = Child(root, "off");
    Stretched(off, card);
    Image& offImageComponent = AddImage(off, offImage, Color::White(), true);
    GameObject& on = Child(root, "on");
    Stretched(on, card);
    Image& onImageComponent = AddImage(on, onImage, Color::White().WithAlpha(0.0f), true);
    GameObject& content = Child(root, "content");
    RectTransform& contentRect = Stretched(content, card);

    auto* item = root.AddComponent<MenuItemController>();
    item->Image = root.GetComponent<Image>();
    item->SetParts(&offImageComponent, &onImageComponent, &contentRect);
    item->SetSelectable(selectable);
    item->SetFocusRing(&ring);
    // Starts from the card's right and top insets, since the visible card is smaller than the
    // root.
    item->SetExclamationMarkPosition({card.z + EXCLAMATION_MARK_SIZE * 0.3f, card.w + EXCLAMATION_MARK_SIZE * 0.1f});
    if (border) item->SetBorderPieces(std::string(MENU_BORDER_EDGE), std::string(MENU_BORDER_CORNER), MENU_BORDER_RED);
    return *item;
}

GameObject& MakeExclamationMark(GameObject& parent, float size)
{
    RegisterMenuPictures();
    GameObject& mark = Child(parent, "exclamation_mark");
    // Switched off before it is filled, so the model for the copies does not show up itself.
    mark.SetActive(false);
    BuildMark(mark, size);
    return mark;
}

GameObject* ExclamationMarkTemplate()
{
    // Makes sure the builder is registered, so this may be called before start-up registration has
    // reached it.
    RegisterMenuWidgetTemplates();
    return Engine::Resources::Load(EXCLAMATION_MARK_TEMPLATE);
}

void RegisterMenuWidgetTemplates()
{
    RegisterMenuPictures();
    // A repeated call stops here and leaves the builder in place.
    if (Engine::Resources::Exists(EXCLAMATION_MARK_TEMPLATE)) return;
    // The builder captures nothing, so it can run at any later time on whatever root it is given.
    Engine::Resources::RegisterBuilder(std::string(EXCLAMATION_MARK_TEMPLATE),
                                       [](GameObject& root) { BuildMark(root, EXCLAMATION_MARK_SIZE); });
}

} // namespace ZP::Mainmenu
