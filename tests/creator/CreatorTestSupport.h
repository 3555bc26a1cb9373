#pragma once
// Block documents written in a line each, the test theme (a plain box of its own colour per
// piece kind, tests/creator/fixtures/test_theme.json) and a wave built from pieces.
#include "creator/BlocksTheme.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Transform.h"
#include "support/EngineTest.h"

#include <filesystem>

namespace ZP::Testing {

inline std::filesystem::path CreatorFixtures() { return std::filesystem::path(__FILE__).parent_path() / "fixtures"; }

inline Engine::Json Ground(float x, float y, float sx = 1, float sy = 1)
{
    return {{"prefab", "Creator/Ground"}, {"position", {x, y, 0}}, {"scale", {sx, sy, 1}}};
}
inline Engine::Json Platform(float x, float y, float sx = 1)
{
    return {{"prefab", "Creator/Platform"}, {"position", {x, y, 0}}, {"scale", {sx, 1, 1}}};
}
// m > 0 rises to the right.
inline Engine::Json Slope(float x, float y, float m)
{
    return {{"prefab", "Creator/Slope"}, {"position", {x, y, 0}}, {"scale", {m, m < 0 ? -m : m, 1}}};
}

class CreatorTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Engine::Resources::SetRoot(Engine::Paths::ContentDir() / "resources");
        Stage::MaterialLibrary::RegisterStageMaterials();
        _themeHolder = Engine::GameObject::Create("Themes");
        _themeHolder->SetActive(false);
        Engine::GameObject* root = Engine::Prefab::BuildFile(CreatorFixtures() / "test_theme.json", &_themeHolder->GetTransform());
        ASSERT_NE(root, nullptr);
        Theme = root->GetComponent<Creator::BlocksTheme>();
        ASSERT_NE(Theme, nullptr);
    }

    // A wave root holding one block instance with these pieces.
    static Engine::GameObject* Wave(const Engine::Json& pieces)
    {
        const Engine::Json document = {
            {"name", "Wave"},
            {"children", {{{"name", "Block"}, {"components", {{{"type", "DynablockInfo"}}}}, {"children", pieces}}}}};
        return Engine::Prefab::Build(document, "test wave");
    }

    Creator::BlocksTheme* Theme = nullptr;

private:
    Engine::GameObject* _themeHolder = nullptr;
};

} // namespace ZP::Testing
