#pragma once
// Small helpers for interfaces built by code: a child object, its rectangle, an image and a
// label in one call each, so a panel's layout reads as a list of its parts.
#include "platform/core/Color.h"
#include "platform/ui/TextLayout.h"

#include <glm/vec2.hpp>

#include <string>

namespace Engine {
class GameObject;
}

namespace Engine::UI {

class RectTransform;
class Image;
class Text;

namespace Build {

GameObject& Child(GameObject& parent, std::string name);
// Anchors, position and size as RectTransform reads them; the pivot defaults to the centre.
RectTransform& Rect(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position = {0, 0},
                    glm::vec2 size = {0, 0}, glm::vec2 pivot = {0.5f, 0.5f});
// An image that lets pointers through unless told otherwise.
Image& AddImage(GameObject& object, Color color, const std::string& sprite = {}, bool raycastTarget = false);
Text& AddText(GameObject& object, const std::string& font, float size, Color color,
              TextAnchor alignment = TextAnchor::MiddleLeft);

} // namespace Build
} // namespace Engine::UI
