#pragma once
// Code-set texts of the in-game interface go through the label's text item, so they follow the
// language: the item looks the id up now if the dictionary is in, and again whenever the language
// manager's fonts have loaded. A label the layout gave no item of the wanted kind gets one.
#include "language/TextItem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

#include <string>

namespace ZP::Stage {

template <class Item>
Item* TextItemOf(const Engine::Ref<Engine::UI::Text>& label)
{
    Engine::UI::Text* text = label.Get();
    if (!text) return nullptr;
    if (auto* item = text->GetGameObject().GetComponent<Item>()) return item;
    return text->GetGameObject().AddComponent<Item>();
}

// The label shows the text `id` names in the current language.
inline void SetTextId(const Engine::Ref<Engine::UI::Text>& label, std::string id)
{
    if (auto* item = TextItemOf<Language::TextItem>(label)) item->SetID(std::move(id)).CheckLanguageDictionay();
}

// The same, with every "_VALUE_" of the text replaced by `value`.
inline void SetTextId(const Engine::Ref<Engine::UI::Text>& label, std::string id, std::string value)
{
    if (auto* item = TextItemOf<Language::ComplexTextItem>(label)) {
        item->SetID(std::move(id));
        item->SetVariableText(std::move(value)).CheckLanguageDictionay();
    }
}

// A stage's title, with the "+" of a master stage.
inline void SetStageTitle(const Engine::Ref<Engine::UI::Text>& label, const std::string& titleIndex, bool master)
{
    if (auto* item = TextItemOf<Language::StageTextItem>(label)) {
        item->SetID("stages_" + titleIndex);
        item->IsMasterStage(master).CheckLanguageDictionay();
    }
}

} // namespace ZP::Stage
