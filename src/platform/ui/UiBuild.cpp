/*
 * Creates child objects and fits them with a rectangle, an image or a label, returning references
 * so the caller can go on adjusting what was made.
 */
#include "platform/ui/UiBuild.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace Engine::UI::Build {

GameObject& Child(GameObject& parent, std::string name) { return *GameObject::Create(std::move(name), &parent.GetTransform()); }

RectTransform& Rect(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size,
                    glm::vec2 pivot)
{
    auto* rect = object.GetComponent<RectTransform>();
    // An existing RectTransform is reused, so a second call on the same object overwrites its
    // placement.
    if (!rect) rect = object.AddComponent<RectTransform>();
    rect->AnchorMin = anchorMin;
    rect->AnchorMax = anchorMax;
    rect->Pivot = pivot;
    rect->AnchoredPosition = position;
    rect->SizeDelta = size;
    return *rect;
}

Image& AddImage(GameObject& object, Color color, const std::string& sprite, bool raycastTarget)
{
    auto* image = object.AddComponent<Image>();
    image->Sprite = sprite;
    image->RaycastTarget = raycastTarget;
    image->SetColor(color);
    return *image;
}

Text& AddText(GameObject& object, const std::string& font, float size, Color color, TextAnchor alignment)
{
    auto* text = object.AddComponent<Text>();
    text->Font = font;
    text->FontSize = size;
    text->Alignment = alignment;
    // Off, so that a touch on a caption reaches the graphic behind it, such as the button the
    // label sits on.
    text->RaycastTarget = false;
    text->SetColor(color);
    return *text;
}

} // namespace Engine::UI::Build
