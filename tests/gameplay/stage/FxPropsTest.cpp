// The level props and effect templates: they build cleanly, never block the runner, and the
// hay ball rolls, raises dust and removes itself.
#include "support/EngineTest.h"

#include "core/StageLayers.h"
#include "gameplay/stage/FxManager.h"
#include "gameplay/stage/HayBall.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace ZP::Stage {
namespace {

// Loads the prop templates and inspects their whole object trees, checks that the stage materials
// have the shader properties that other code animates or tints, and then plays one hay ball from
// waiting to removal. The fixture registers the stage materials before any template is loaded,
// because the renderers are checked against the fallback material. The hay ball test depends on
// its order of steps: the camera first looks elsewhere, then moves to the ball.
class FxPropsTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        MaterialLibrary::RegisterStageMaterials();
    }
};

TEST_F(FxPropsTest, PropsBuildCleanlyOnThePropsLayerWithNothingSolid)
{
    const char* props[] = {"Stages/Props/cactus", "Stages/Props/agave", "Stages/Props/barrels",
                           "Stages/Props/papel_picado", "Stages/Props/cantina", "Stages/Props/hay_ball",
                           "Stages/Props/dust_puff", FxManager::DEFAULT_PICKUP_PARTICLES};
    for (const char* path : props) {
        SCOPED_TRACE(path);
        // Opened before the load, so it holds what is logged while the template builds; a single
        // line of any severity fails the test. A new capture per prop keeps the lines under the
        // right path.
        Engine::Log::Capture log;
        Engine::GameObject* prop = Engine::Resources::Load(path);
        ASSERT_NE(prop, nullptr);
        for (const std::string& line : log.Lines()) ADD_FAILURE() << line;
        for (auto* collider : prop->GetComponentsInChildren<Engine::Collider>(true))
            EXPECT_TRUE(collider->IsTrigger()) << collider->GetGameObject().Name();
        for (auto* renderer : prop->GetComponentsInChildren<Engine::Renderer>(true)) {
            EXPECT_EQ(renderer->GetGameObject().Layer(), LAYER_PROPS) << renderer->GetGameObject().Name();
            EXPECT_NE(renderer->SharedMaterial(), Engine::Materials::Fallback()) << renderer->GetGameObject().Name();
        }
    }
}

TEST_F(FxPropsTest, StageMaterialsCarryThePulsedProperties)
{
    struct Case {
        const char* material;
        const char* property;
    };
    const Case cases[] = {{"obstacle", "Vector1_CA87A823"}, {"thorns", "Vector1_CA87A823"}, {"note", "Vector1_68FD169E"},
                          {"wave", "Vector1_48A30830"},     {"wave", "Vector1_32E1E6DC"},   {"trampoline", "Vector1_F63EEE07"},
                          {"ghost", "Vector1_6045CF49"},    {"terrain", "_Color"},         {"terrain_top", "_Color"},
                          {"prop", "_Color"},               {"flag", "_Color"}};
    for (const Case& c : cases) {
        auto material = Engine::Materials::Find(c.material);
        // Stops at the first missing material, since the next check dereferences the pointer.
        ASSERT_NE(material, nullptr) << c.material;
        EXPECT_TRUE(material->HasProperty(c.property)) << c.material << " " << c.property;
    }
    EXPECT_TRUE(Engine::Materials::Find("ghost")->IsTransparent());
    // 3 is the level from which the beat's rim pulse starts, so an obstacle looks the same before
    // its first beat as between beats.
    EXPECT_FLOAT_EQ(Engine::Materials::Find("obstacle")->GetFloat("Vector1_CA87A823"), 3.0f);
}

TEST_F(FxPropsTest, HayBallRollsRaisesDustAndRemovesItself)
{
    Engine::GameObject* hay = Engine::Instantiate(*Engine::Resources::Load("Stages/Props/hay_ball"));
    ASSERT_NE(hay, nullptr);
    Engine::Transform* ball = hay->GetTransform().Find("Ball");
    ASSERT_NE(ball, nullptr);
    // This reference tests false once the object is destroyed, which the raw pointers cannot show.
    // After the last run neither hay nor ball may be dereferenced.
    Engine::Ref<Engine::GameObject> alive = hay;
    hay->GetTransform().SetPosition({60.0f, 0.0f, 0.0f});

    // Nobody sees it: it waits.
    Engine::GameObject* eye = Engine::GameObject::Create("Main Camera");
    eye->SetTag(std::string(Engine::MAIN_CAMERA_TAG));
    eye->GetTransform().SetPosition({0.0f, 1.0f, -12.0f});
    eye->AddComponent<Engine::Camera>();
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(ball->Position().x, 60.0f);

    // The camera now stands opposite the ball at the same x. One second later the ball must have
    // rolled more than one unit towards negative x, the direction from which the runner comes.
    eye->GetTransform().SetPosition({60.0f, 1.0f, -12.0f});
    RunSeconds(1.0);
    EXPECT_LT(ball->Position().x, 59.0f);
    EXPECT_NE(Engine::GameObject::Find("dust_puff"), nullptr); // the landing at 0.7 s

    RunSeconds(6.0);
    EXPECT_FALSE(alive);
}

} // namespace
} // namespace ZP::Stage
