/*
 * Builds the pieces menu pages share by adding child objects and setting their anchors, sizes and
 * components in code. Most helpers create a named child under the given parent, place it with one
 * anchor point used as both minimum and maximum, and return a reference so the caller can adjust
 * it further. Text gets its words through a language component holding a text id, while the title
 * builds on the plain label and adds an outline. The scroll list nests a masked viewport and an
 * empty content rectangle, and hands back only the content for rows to be added.
 */
#include "mainmenu/MenuLayout.h"

#include "language/TextItem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu::Layout {

using namespace Engine::UI::Build;

Engine::GameObject& SectionPanel(Engine::GameObject& root)
{
    Rect(root, {0, 0}, {1, 1});
    return root;
}

Engine::UI::Text& Label(Engine::GameObject& parent, std::string name, const std::string& textId, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, float fontSize, Engine::Color color,
                        Engine::UI::TextAnchor alignment, const char* font)
{
    Engine::GameObject& object = Child(parent, std::move(name));
    Rect(object, anchor, anchor, position, size);
    Engine::UI::Text& text = AddText(object, font, fontSize, color, alignment);
    text.ResizeTextForBestFit = true;
    text.ResizeTextMaxSize = static_cast<int>(fontSize);
    // The cast drops the fraction: a font size of 84 may shrink to 46, since 84 * 0.55 is 46.2.
    text.ResizeTextMinSize = static_cast<int>(fontSize * 0.55f);
    // With an empty id no language component is attached, so the caller's own text is not tied to
    // a text id.
    if (!textId.empty()) object.AddComponent<Language::TextItem>()->SetID(textId);
    return text;
}

Engine::UI::Text& Header(Engine::GameObject& parent, const std::string& textId, glm::vec2 position)
{
    Engine::UI::Text& text = Label(parent, "Header", textId, {0.5f, 1}, position, {1200, 120}, 84, CREAM,
                                   Engine::UI::TextAnchor::MiddleCenter, TITLE_FONT);
    auto* outline = text.GetGameObject().AddComponent<Engine::UI::Outline>();
    outline->EffectColor = INK;
    outline->EffectDistance = {4, -4};
    return text;
}

Engine::UI::Text& ValueLabel(Engine::GameObject& parent, std::string name, const std::string& textId, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size, float fontSize, Engine::Color color)
{
    Engine::GameObject& object = Child(parent, std::move(name));
    Rect(object, anchor, anchor, position, size);
    Engine::UI::Text& text = AddText(object, TEXT_FONT, fontSize, color, Engine::UI::TextAnchor::MiddleLeft);
    text.RichText = true;
    // Unlike Label, this uses ComplexTextItem and leaves best fit alone, so the size given must
    // leave room for the value.
    object.AddComponent<Language::ComplexTextItem>()->SetID(textId);
    return text;
}

Engine::GameObject& Backdrop(Engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size)
{
    Engine::GameObject& object = Child(parent, std::move(name));
    Rect(object, anchor, anchor, position, size);
    Engine::UI::Image& image = AddImage(object, PANEL, "UI/Panel");
    image.Type = Engine::UI::ImageType::Sliced;
    return object;
}

Engine::UI::RectTransform& ScrollList(Engine::GameObject& parent, std::string name, glm::vec2 margin)
{
    Engine::GameObject& root = Child(parent, std::move(name));
    // With stretched anchors the size is relative to the parent, so a margin of {20, 10} gives
    // {-40, -20}: 20 off each side and 10 off top and bottom.
    Rect(root, {0, 0}, {1, 1}, {0, 0}, -2.0f * margin);
    // The whole view takes the wheel and drags, rows or not.
    AddImage(root, Engine::Color{0, 0, 0, 0}, {}, true);
    auto* scroll = root.AddComponent<Engine::UI::ScrollRect>();
    scroll->Horizontal = false;
    scroll->MovementType = Engine::UI::MovementType::Elastic;

    Engine::GameObject& viewport = Child(root, "Viewport");
    scroll->Viewport = &Rect(viewport, {0, 0}, {1, 1});
    viewport.AddComponent<Engine::UI::RectMask2D>();

    Engine::GameObject& content = Child(viewport, "Content");
    // The pivot sits on the top edge, so giving the content a height extends it downwards and the
    // first row stays at the top.
    Engine::UI::RectTransform& contentRect = Rect(content, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    scroll->Content = &contentRect;
    return contentRect;
}

} // namespace ZP::Mainmenu::Layout
