// Every level played by the real runner with the level generator's intended jumps, on the real
// physics: no death from the start marker to the finish marker. The bot finds its own jumps;
// this proves the levels as authored, and catches geometry the runner's physics treats
// differently from the generator's model (slopes, edges, trampoline and ring volumes).
#include "gameplay/player/PlayerTestSupport.h"

#include "platform/core/Paths.h"
#include "platform/render/Material.h"
#include "platform/scene/Prefab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ZP::Testing {
namespace {

namespace fs = std::filesystem;
using Engine::Json;

const fs::path SOURCE_CONTENT = ZP_SOURCE_CONTENT_DIR;
const fs::path PLANS = SOURCE_CONTENT.parent_path() / "tools" / "levelgen" / "jumps.json";

Json ReadJson(const fs::path& file)
{
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

std::vector<std::string> PlannedStages()
{
    std::vector<std::string> ids;
    Json plans = ReadJson(PLANS);
    if (!plans.is_discarded())
        for (auto& [id, jumps] : plans.items()) ids.push_back(id);
    return ids;
}

class LevelRun : public RunnerTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        RunnerTest::SetUp();
        Engine::Log::SetQuiet(true);
        Engine::Resources::SetRoot(SOURCE_CONTENT / "resources");
        Engine::Materials::LoadFile(SOURCE_CONTENT / "materials" / "stage.json");
    }
    void TearDown() override
    {
        RunnerTest::TearDown();
        Engine::Resources::SetRoot(Engine::Paths::ContentDir() / "resources");
        Engine::Log::SetQuiet(false);
    }
};

TEST_P(LevelRun, TheIntendedJumpsFinishWithoutADeath)
{
    const std::string id = GetParam();
    const Json plan = ReadJson(PLANS)[id];
    // The geometry alone: the level's stage resource would load music and, whenever the loads
    // finish, set the rig's stage up afresh in the middle of the run.
    Json document = ReadJson(SOURCE_CONTENT / "resources" / "Stages" / (id + ".json"));
    ASSERT_FALSE(document.is_discarded());
    auto& components = document["components"];
    for (auto it = components.begin(); it != components.end();)
        it = it->value("type", "") == "StageResource" ? components.erase(it) : it + 1;
    Engine::GameObject* level = Engine::Prefab::Build(document, id + ".json");
    ASSERT_NE(level, nullptr);
    float finish = 0.0f;
    for (auto* object : Engine::GameObject::FindGameObjectsWithTag("Finish")) finish = object->GetTransform().Position().x;
    ASSERT_GT(finish, 0.0f);

    const auto notes = Engine::GameObject::FindGameObjectsWithTag("Respawn");
    CoreRig rig = MakeCoreRig({0.0f, 0.0f, 0.0f});
    size_t next = 0;
    const float lead = 5.0f * FRAME * 0.5f; // a tap lands on the frame nearest the take-off point
    const bool ran = RunUntil(
        [&] {
            const float x = rig.Object->GetTransform().Position().x;
            if (rig.Kills->Deaths > 0) return true;
            if (next < plan.size() && x + lead >= plan[next].get<float>()) {
                ++next;
                Tap();
            }
            return x >= finish - 0.1f; // the finish marker stops the runner on the plaza stretch
        },
        finish / 5.0 + 30.0);
    const glm::vec3 at = rig.Object->GetTransform().Position();
    EXPECT_TRUE(ran) << id << ": stuck at x " << at.x << ", y " << at.y;
    EXPECT_EQ(rig.Kills->Deaths, 0) << id << ": died at x " << at.x << ", y " << at.y << " after jump " << next << " of "
                                    << plan.size() << " (planned at x " << (next ? plan[next - 1].get<float>() : 0.0f) << ")";
    EXPECT_EQ(next, plan.size());
    // The notes lie on the intended arcs: the runner that flies them takes every one.
    std::string missed;
    for (auto* note : notes)
        if (note->ActiveSelf())
            missed += " (" + std::to_string(note->GetTransform().Position().x) + ", " + std::to_string(note->GetTransform().Position().y) + ")";
    EXPECT_TRUE(missed.empty()) << id << ": notes not taken:" << missed;
}

INSTANTIATE_TEST_SUITE_P(BothSets, LevelRun, ::testing::ValuesIn(PlannedStages()), [](const auto& info) { return info.param; });

TEST(LevelPlans, CoverEveryStageOfBothSets)
{
    EXPECT_EQ(PlannedStages().size(), 21u) << "tools/levelgen/jumps.json is missing stages; rerun the level generator";
}

} // namespace
} // namespace ZP::Testing
