/*
 * Looks up HUD objects by path under the HUD's transform and returns null for what it can't find;
 * null passes through RectOf, and SetText ignores an empty label.
 */
#include "ui/ingame/HudParts.h"

#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

namespace ZP::Stage {

Engine::GameObject* HudParts::Part(std::string_view path, bool required) const
{
    Engine::Transform* found = _hud.GetTransform().Find(path);
    if (!found) {
        // Parts asked for with `required` false go missing without a log line.
        if (required) Engine::Log::Error("{}: the HUD has no \"{}\"", _resource, path);
        return nullptr;
    }
    return &found->GetGameObject();
}

Engine::UI::RectTransform* HudParts::Rect(std::string_view path) const { return RectOf(Part(path)); }

Engine::UI::RectTransform* RectOf(Engine::GameObject* object)
{
    return object ? object->GetComponent<Engine::UI::RectTransform>() : nullptr;
}

void SetText(const Engine::Ref<Engine::UI::Text>& label, std::string text)
{
    if (Engine::UI::Text* target = label.Get()) target->SetText(std::move(text));
}

} // namespace ZP::Stage
