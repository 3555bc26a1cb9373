// The stages' pictures: every level in the catalog has both, painted after the ambience its
// file names (a night stage dark, a day stage bright), the locked one grey; a level whose
// ambience cannot be read still gets a picture.
#include "support/GameTest.h"
#include "support/ScratchDir.h"

#include "ambience/StagePictures.h"
#include "core/Boot.h"
#include "core/GameData.h"
#include "platform/core/Paths.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Sprites.h"

#include <fstream>

using namespace ZP;

namespace {

// Both means lie between 0 and 1.
struct Averages {
    float Brightness = 0;
    float Saturation = 0;
};

// Over the picture's opaque pixels.
Averages Measure(const Engine::UI::Sprite& sprite)
{
    const auto& rgba = sprite.Texture->Rgba;
    Averages sum;
    int count = 0;
    // Four bytes make a pixel, and testing i + 3 keeps the alpha read inside the buffer.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Transparent and half-transparent pixels would skew the means, so they are left out of
        // both the sums and the count.
        if (rgba[i + 3] < 250) continue;
        const float r = rgba[i] / 255.0f, g = rgba[i + 1] / 255.0f, b = rgba[i + 2] / 255.0f;
        sum.Brightness += (r + g + b) / 3.0f;
        // Saturation here is the gap between the strongest and weakest channel: (200, 100, 50)
        // gives 150 / 255, about 0.59, and any grey gives 0.
        sum.Saturation += std::max({r, g, b}) - std::min({r, g, b});
        ++count;
    }
    // With no opaque pixel the sums stay 0 and the division by zero is avoided.
    if (count > 0) sum.Brightness /= count, sum.Saturation /= count;
    return sum;
}

class StagePicturesTest : public Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        RegisterScenes();
    }
    void TearDown() override
    {
        // A test may have moved the resource root to its scratch folder, so it is put back before
        // the base fixture is torn down.
        Engine::Resources::SetRoot(Engine::Paths::ContentDir() / "resources");
        GameTest::TearDown();
    }
};

} // namespace

TEST_F(StagePicturesTest, EveryCatalogStageHasItsPictureAfterItsAmbience)
{
    auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
    ASSERT_TRUE(catalog);
    // Going through pointers checks both lists in one loop without copying them.
    for (const auto* set : {&catalog->Stages, &catalog->Master})
        for (const auto& stage : *set) {
            SCOPED_TRACE(stage->Resource);
            EXPECT_FALSE(Ambience::LevelAmbience(stage->Resource).empty());
            EXPECT_TRUE(Engine::UI::Sprites::Exists(stage->Image));
            EXPECT_TRUE(Engine::UI::Sprites::Exists(stage->LockedImage));
        }

    // Dawn's stage_01 is bright and colourful; Night's stage_10 dark; the locked one grey.
    EXPECT_EQ(Ambience::LevelAmbience("stage_01"), "Dawn");
    EXPECT_EQ(Ambience::LevelAmbience("stage_10"), "Night");
    auto dawn = Engine::UI::Sprites::Find("stages/stage_01");
    auto night = Engine::UI::Sprites::Find("stages/stage_10");
    auto locked = Engine::UI::Sprites::Find("stages/stage_01_locked");
    // Stops the test here if a picture is missing, because the lines below dereference all three.
    ASSERT_TRUE(dawn && night && locked);
    EXPECT_EQ(dawn->Size, glm::vec2(Ambience::STAGE_PICTURE_SIZE));
    // The margin is 0.3 of the full scale: if Night averaged 0.2, Dawn would have to exceed 0.5.
    EXPECT_GT(Measure(*dawn).Brightness, Measure(*night).Brightness + 0.3f);
    EXPECT_GT(Measure(*dawn).Saturation, 0.15f);
    // 0.01 is about 2.5 steps of 255, which leaves room for rounding in a grey picture.
    EXPECT_LT(Measure(*locked).Saturation, 0.01f);
}

TEST_F(StagePicturesTest, ALevelWithoutAReadableAmbienceIsStillPictured)
{
    Testing::ScratchDir dir("stage-pictures");
    std::filesystem::create_directories(dir.Path() / "Stages");
    { std::ofstream(dir.Path() / "Stages" / "broken.json") << "{ not json"; }
    { std::ofstream(dir.Path() / "Stages" / "plain.json") << R"({"name": "plain", "components": [{"type": "StageResource"}]})"; }
    // The root has to move before the pictures are registered and the levels are looked up, so
    // that both work from the scratch folder.
    Engine::Resources::SetRoot(dir.Path());
    Ambience::RegisterStagePictures();
    EXPECT_EQ(Ambience::LevelAmbience("broken"), "");
    EXPECT_EQ(Ambience::LevelAmbience("plain"), "");
    // A name that climbs out of the folder gets the same empty answer as an unreadable level.
    EXPECT_EQ(Ambience::LevelAmbience("../catalog"), "");
    // Two lookups cover both kinds of failure and both kinds of picture: the normal one for broken
    // JSON, the locked one for a level naming no ambience.
    for (const char* name : {"stages/broken", "stages/plain_locked"}) {
        auto sprite = Engine::UI::Sprites::Find(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_EQ(sprite->Size, glm::vec2(Ambience::STAGE_PICTURE_SIZE)) << name;
    }
}
