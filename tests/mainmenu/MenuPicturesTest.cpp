// The menu's pictures drawn by code: every listed name is a real picture with something on it,
// and the empty sockets and the greyed list items are told apart from what they stand for.
#include "mainmenu/MenuPictures.h"

#include "core/CharacterIds.h"
#include "platform/core/Log.h"
#include "platform/ui/Sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace ZP::Mainmenu;
namespace Sprites = Engine::UI::Sprites;

namespace {

struct PixelStats {
    double Coverage = 0;   // share of pixels that are not transparent
    double Saturation = 0; // mean channel spread of those, 0..255
    double Brightness = 0; // mean of their channels, 0..255
};

PixelStats StatsOf(const std::string& name)
{
    PixelStats stats;
    auto sprite = Sprites::Find(name);
    if (!sprite || !sprite->Texture) return stats;
    const auto& pixels = sprite->Texture->Rgba;
    size_t opaque = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (pixels[i + 3] < 128) continue;
        ++opaque;
        const uint8_t r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        stats.Saturation += std::max({r, g, b}) - std::min({r, g, b});
        stats.Brightness += (r + g + b) / 3.0;
    }
    const size_t total = pixels.size() / 4;
    if (total) stats.Coverage = static_cast<double>(opaque) / total;
    if (opaque) {
        stats.Saturation /= opaque;
        stats.Brightness /= opaque;
    }
    return stats;
}

class MenuPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterMenuPictures(); }
};

TEST_F(MenuPicturesTest, EveryListedPictureIsDrawnUnderItsOwnName)
{
    const std::vector<std::string> names = MenuPictureNames();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "a name is listed twice";
    // 2 logos, 4 stage medals and sockets, the frame, 6 x 2 mariachi medals and 6 portraits.
    EXPECT_GE(names.size(), 2u + 4u + 1u + 12u + 6u + 20u);

    Engine::Log::Capture log;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(name.starts_with("menu/"));
        ASSERT_TRUE(Sprites::Exists(name));
        auto sprite = Sprites::Find(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->Name, name);
        EXPECT_GT(sprite->Size.x, 0.0f);
        EXPECT_GT(sprite->Size.y, 0.0f);
        EXPECT_GT(StatsOf(name).Coverage, 0.02) << "the picture is empty";
    }
    EXPECT_FALSE(log.Contains("is missing")) << "no look-up fell back to the checkerboard";
}

TEST_F(MenuPicturesTest, SocketsAndLockedItemsDifferFromWhatTheyStandFor)
{
    struct Pair {
        std::string Earned, Empty;
    };
    std::vector<Pair> pairs = {{std::string(MENU_MEDAL_RUN), std::string(MENU_MEDAL_RUN_SOCKET)},
                               {std::string(MENU_MEDAL_RHYTHM), std::string(MENU_MEDAL_RHYTHM_SOCKET)}};
    for (std::string_view mariachi : ZP::Characters::MariachiIds())
        pairs.push_back({MariachiMedalPicture(mariachi), MariachiMedalSocketPicture(mariachi)});
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.Earned);
        const PixelStats earned = StatsOf(pair.Earned), empty = StatsOf(pair.Empty);
        // A socket is a dark, dull hollow; the medal is bright and coloured.
        EXPECT_GT(earned.Saturation, empty.Saturation + 40);
        EXPECT_GT(earned.Brightness, empty.Brightness + 40);
    }
    EXPECT_GT(StatsOf(std::string(MENU_ITEM_OFF)).Saturation, 0.0);
    EXPECT_LT(StatsOf(std::string(MENU_ITEM_LOCKED_OFF)).Saturation, StatsOf(std::string(MENU_ITEM_OFF)).Saturation)
        << "a locked entry looks greyer than an open one";
}

TEST_F(MenuPicturesTest, EachMariachiHasItsOwnMedalAndPortrait)
{
    std::set<std::string> medals, portraits;
    for (std::string_view mariachi : ZP::Characters::MariachiIds()) {
        medals.insert(MariachiMedalPicture(mariachi));
        portraits.insert(MariachiPortraitPicture(mariachi));
        EXPECT_EQ(MariachiPortraitPicture(mariachi), "menu/portrait_" + std::string(mariachi));
    }
    EXPECT_EQ(medals.size(), 6u);
    EXPECT_EQ(portraits.size(), 6u);
    // Distinct pictures, not one picture six times.
    std::set<std::vector<uint8_t>> medalPixels, portraitPixels;
    for (const std::string& name : medals) medalPixels.insert(Sprites::Find(name)->Texture->Rgba);
    for (const std::string& name : portraits) portraitPixels.insert(Sprites::Find(name)->Texture->Rgba);
    EXPECT_EQ(medalPixels.size(), 6u);
    EXPECT_EQ(portraitPixels.size(), 6u);
    // A name from a bad save falls back to a real picture.
    EXPECT_EQ(MariachiMedalPicture("../../etc"), MariachiMedalPicture("tito"));
    EXPECT_TRUE(Sprites::Exists(MariachiPortraitPicture("")));
}

} // namespace
