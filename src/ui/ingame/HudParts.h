#pragma once
// The stage HUD's parts, found by their paths under the HUD's root canvas when the HUD wakes.
// Each room of the HUD takes the parts it drives from here once; a part the content lacks is
// logged with the HUD template's name, and the room runs without it.
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

#include <string>
#include <string_view>

namespace Engine::UI {
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Stage {

class HudParts {
public:
    HudParts(Engine::GameObject& hud, std::string_view resource) : _hud(hud), _resource(resource) {}

    Engine::GameObject& Hud() const { return _hud; }
    std::string_view Resource() const { return _resource; }

    Engine::GameObject* Part(std::string_view path, bool required = true) const;
    template <class T>
    T* Get(std::string_view path, bool required = true) const;
    // The part's rectangle; null when the part is missing.
    Engine::UI::RectTransform* Rect(std::string_view path) const;

private:
    Engine::GameObject& _hud;
    std::string_view _resource;
};

template <class T>
T* HudParts::Get(std::string_view path, bool required) const
{
    Engine::GameObject* part = Part(path, required);
    T* component = part ? part->GetComponent<T>() : nullptr;
    if (part && !component) Engine::Log::Error("{}: \"{}\" has no {}", _resource, path, T::StaticType().Name());
    return component;
}

Engine::UI::RectTransform* RectOf(Engine::GameObject* object);
void SetText(const Engine::Ref<Engine::UI::Text>& label, std::string text);

} // namespace ZP::Stage
