#include "core/GameUtilities.h"

#include "core/GameMaster.h"
#include "core/SceneTransition.h"
#include "datastorage/Records.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"

#include <charconv>

namespace ZP {

namespace {
Engine::Ref<GameMaster> g_gameMaster;
} // namespace

GameMaster& GameUtilities::GetGameMaster()
{
    if (auto* master = g_gameMaster.Get()) return *master;
    auto* object = Engine::GameObject::Create("Game Master");
    g_gameMaster = object->AddComponent<GameMaster>();
    return *g_gameMaster;
}

bool GameUtilities::HasGameMaster() { return static_cast<bool>(g_gameMaster); }

SceneTransition& GameUtilities::LoadScene()
{
    auto* object = Engine::GameObject::Create("Scene Transition");
    return *object->AddComponent<SceneTransition>();
}

Engine::Color GameUtilities::GetColorFromHex(std::string_view hex)
{
    auto byteAt = [&hex](size_t at) -> float {
        unsigned value = 0;
        if (at + 2 > hex.size()) return 0.0f;
        std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        return static_cast<float>(value) / 255.0f;
    };
    const float alpha = hex.size() == 8 ? byteAt(6) : 1.0f;
    return {byteAt(0), byteAt(2), byteAt(4), alpha};
}

FontType GameUtilities::GetFontType(std::string_view fontName)
{
    static constexpr std::pair<std::string_view, FontType> FONTS[] = {
        {"Rowdies-Regular", FontType::native_titles},
        {"Nunito-Bold", FontType::native_regular},
        {"Nunito-ExtraBold", FontType::native_bold},
        {"Nunito-ExtraBoldItalic", FontType::native_bolditalic},
        {"Nunito-BlackItalic", FontType::native_blackitalic},
        {"Nunito-Title", FontType::rich_titles},
        {"Rowdies-Title", FontType::rich_titles_big},
        {"Nunito-Overlay", FontType::rich_overlay},
        {"Nunito-ItalicOverlay", FontType::rich_overlay_special},
        {"Rowdies-Button", FontType::rich_buttons},
    };
    for (const auto& [name, type] : FONTS)
        if (name == fontName) return type;
    return FontType::native_black;
}

Engine::GameObject* GameUtilities::InstantiateAsset(Engine::GameObject& asset, Engine::GameObject* parent,
                                                    glm::vec3 position, bool flipped)
{
    auto* copy = Engine::Instantiate(asset, parent ? &parent->GetTransform() : nullptr);
    if (!copy) return nullptr;
    copy->SendMessage("StartUp", parent);
    if (flipped) copy->GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    copy->GetTransform().SetLocalPosition(position);
    return copy;
}

void GameUtilities::BroadcastAll(std::string_view functionName)
{
    std::vector<Engine::Ref<Engine::GameObject>> roots;
    Engine::Runtime::Get().ForEachObject([&roots](Engine::GameObject& object) {
        auto* gameObject = &object;
        if (!gameObject->ParentObject() && gameObject->ActiveInHierarchy() && !gameObject->IsDestroying() &&
            gameObject->SceneId() != Engine::SceneManager::TEMPLATE_SCENE)
            roots.emplace_back(gameObject);
    });
    // Receivers may create or destroy objects; the list was taken first.
    for (auto& root : roots)
        if (auto* object = root.Get()) object->BroadcastMessage(functionName);
}

void GameUtilities::SaveStagesData(std::string_view key) { DataStorage::SaveStagesData(GetGameMaster().Data, key); }

} // namespace ZP
