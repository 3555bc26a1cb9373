#pragma once
// The layout every menu page shares, built by code: a section panel over the whole canvas
// with its title at the top, localised labels, and a vertical scroll list.
#include "platform/core/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/TextLayout.h"

#include <glm/vec2.hpp>

#include <string>

namespace Engine {
namespace UI {
class RectTransform;
class Text;
} // namespace UI
} // namespace Engine

namespace ZP::Mainmenu::Layout {

inline constexpr Engine::Color CREAM{1.0f, 0.93f, 0.76f, 1.0f};
inline constexpr Engine::Color INK{0.17f, 0.06f, 0.20f, 1.0f};
inline constexpr Engine::Color PANEL{0.20f, 0.07f, 0.24f, 0.86f};
inline constexpr Engine::Color GOLD{1.0f, 0.78f, 0.24f, 1.0f};
inline constexpr const char* TITLE_FONT = "Rowdies-Regular";
inline constexpr const char* TEXT_FONT = "Nunito-Bold";
inline constexpr const char* BOLD_FONT = "Nunito-ExtraBold";

// The component T of the part at `path` below `root` (a section finding what its template built).
template <class T>
Engine::Ref<T> PartAt(Engine::GameObject& root, const char* path)
{
    Engine::Transform* found = root.GetTransform().Find(path);
    return found ? Engine::Ref<T>(found->GetGameObject().GetComponent<T>()) : Engine::Ref<T>();
}

// The panel of a section: the whole canvas (the section's own canvas group goes on it).
Engine::GameObject& SectionPanel(Engine::GameObject& root);
// A label that shows text `textId` in the current language (empty id: plain text set later);
// a text too long for its rectangle shrinks down to about half its size before it is cut.
Engine::UI::Text& Label(Engine::GameObject& parent, std::string name, const std::string& textId, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, float fontSize, Engine::Color color,
                        Engine::UI::TextAnchor alignment = Engine::UI::TextAnchor::MiddleCenter,
                        const char* font = TEXT_FONT);
// A page title at the top centre, outlined so it reads over any sky.
Engine::UI::Text& Header(Engine::GameObject& parent, const std::string& textId, glm::vec2 position = {0, -90});
// A label whose text holds "_VALUE_" for a value given later.
Engine::UI::Text& ValueLabel(Engine::GameObject& parent, std::string name, const std::string& textId, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size, float fontSize, Engine::Color color);
// A dark rounded panel behind a page's content.
Engine::GameObject& Backdrop(Engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size);
// A vertical scroll view filling `parent`'s rectangle less `margin`; returns the content that
// rows go into (anchored at the top, its height set by whoever fills it).
Engine::UI::RectTransform& ScrollList(Engine::GameObject& parent, std::string name, glm::vec2 margin = {0, 0});

} // namespace ZP::Mainmenu::Layout
