/*
 * Fills the language dropdown from the catalog and passes the user's choice to the language
 * manager. Awake finds the dropdown and hooks its events, so it must run before StartUp, which
 * would otherwise add no options. An option's index is its index in the catalog, and
 * ChangeDropDownValue relies on that to find the address.
 */
#include "mainmenu/sections/DropdownController.h"

#include "language/LanguageManager.h"
#include "mainmenu/MenuController.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

void DropdownController::Awake()
{
    _languageSelector = GetComponent<Engine::UI::Dropdown>();
    if (auto* selector = _languageSelector.Get()) {
        _languageSelectorLabel = selector->CaptionText.Get();
        selector->OnValueChanged.AddListener([this](int value) { ChangeDropDownValue(value); });
        selector->OnShown.AddListener([this] { ApplyBaseFontToOpenList(); });
    }
}

void DropdownController::StartUp(MenuController& main)
{
    _main = &main;
    SetDropDownOptions();
}

int DropdownController::OptionCount() const
{
    const auto* selector = _languageSelector.Get();
    return selector ? static_cast<int>(selector->Options.size()) : 0;
}

void DropdownController::SetDropDownOptions()
{
    Engine::UI::Dropdown* selector = _languageSelector.Get();
    if (!selector) return;
    const Language::LanguageManager& language = Language::Manager();
    // Without a catalog the selector is disabled and its options stay as they are.
    selector->SetInteractable(language.LanguageCatalog.has_value());
    if (!language.LanguageCatalog) return;
    const auto& items = language.LanguageCatalog->Catalog;
    std::vector<std::string> labels;
    // If no address matches the current language, the first option is shown, but the language
    // itself does not change.
    int selected = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        labels.push_back(items[i].Label);
        if (items[i].Address == language.CurrentLanguageAddress) selected = static_cast<int>(i);
    }
    // Clearing first lets the method run again without doubling the options.
    selector->ClearOptions();
    selector->AddOptions(labels);
    // A notifying setter would call ChangeDropDownValue and set the language again just for
    // filling the list.
    if (!labels.empty()) selector->SetValueWithoutNotify(selected);
    if (auto* label = _languageSelectorLabel.Get()) label->Font = LANGUAGE_BASEFONT_AMERICA_EUROPE;
}

void DropdownController::ChangeDropDownValue(int source)
{
    Language::LanguageManager& language = Language::Manager();
    if (!language.LanguageCatalog) return;
    const auto& items = language.LanguageCatalog->Catalog;
    if (source < 0 || static_cast<size_t>(source) >= items.size()) {
        Engine::Log::Info("Language selector: no language at option {} of {}", source, items.size());
        return;
    }
    language.SetLanguage(items[static_cast<size_t>(source)].Address, true);
    // Set after SetLanguage, so the base font is the last one given to the label.
    if (auto* label = _languageSelectorLabel.Get()) label->Font = LANGUAGE_BASEFONT_AMERICA_EUROPE;
}

void DropdownController::ApplyBaseFontToOpenList()
{
    Engine::UI::Dropdown* selector = _languageSelector.Get();
    Engine::GameObject* list = selector ? selector->List() : nullptr;
    if (!list) return;
    Engine::Transform* content = list->GetTransform().Find("Viewport/Content");
    if (!content) return;
    for (int i = 0; i < content->GetGameObject().ChildObjectCount(); ++i) {
        Engine::GameObject* row = content->GetGameObject().ChildObject(i);
        // The label is the third child, so a row with fewer than three has none to change;
        // inactive rows are skipped.
        if (!row || !row->ActiveSelf() || row->ChildObjectCount() < 3) continue;
        if (auto* label = row->ChildObject(2)->GetComponent<Engine::UI::Text>()) label->Font = LANGUAGE_BASEFONT_AMERICA_EUROPE;
    }
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::DropdownController, "DropdownController")
