// The sprites the stage HUD paints itself: found by the names content uses, drawn in the
// game's colours, and none of them an engine built-in.
#include "platform/ui/Sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

using namespace Engine;

namespace {

// The byte colour of the pixel at x, y (from the top left).
std::array<int, 4> Pixel(const UI::Sprite& sprite, int x, int y)
{
    const auto& texture = *sprite.Texture;
    const size_t at = (static_cast<size_t>(y) * texture.Width + x) * 4;
    return {texture.Rgba[at], texture.Rgba[at + 1], texture.Rgba[at + 2], texture.Rgba[at + 3]};
}

} // namespace

TEST(HudSprites, AreDrawnByTheGameUnderTheNamesContentUses)
{
    UI::Sprites::Clear();
    const auto builtIns = UI::Sprites::BuiltInSpriteNames();
    for (const char* name : {"UI/Coin", "UI/Medal", "UI/MedalSocket", "UI/Exclamation", "UI/EdgeGlow", "UI/CoinBag"}) {
        EXPECT_EQ(std::count(builtIns.begin(), builtIns.end(), name), 0) << name << " is the game's, not the engine's";
        ASSERT_TRUE(UI::Sprites::Exists(name)) << name;
        const auto sprite = UI::Sprites::Find(name);
        ASSERT_NE(sprite->Texture, nullptr) << name;
        EXPECT_EQ(sprite->Name, name);
        EXPECT_EQ(sprite->Texture->Width, 128) << name;
        EXPECT_EQ(sprite->Texture->Height, 128) << name;
        const auto& rgba = sprite->Texture->Rgba;
        size_t seen = 0;
        for (size_t i = 3; i < rgba.size(); i += 4) seen += rgba[i] > 0 ? 1 : 0;
        EXPECT_GT(seen, rgba.size() / 4 / 20) << name << " is (nearly) empty";
    }
}

TEST(HudSprites, CarryTheGamesGoldAndRibbonRed)
{
    UI::Sprites::Clear();
    struct Case {
        const char* Name;
        int X, Y;
        std::array<int, 4> Rgba;
    };
    const Case cases[] = {
        {"UI/Coin", 64, 60, {255, 230, 140, 255}},      // the light gold star at its centre
        {"UI/Coin", 64, 122, {224, 148, 26, 255}},      // the dark gold rim
        {"UI/Medal", 40, 4, {227, 18, 28, 255}},        // the ribbon's left half
        {"UI/Medal", 64, 123, {224, 148, 26, 255}},     // the dark gold rim below the face
        {"UI/Exclamation", 20, 64, {227, 18, 28, 255}}, // the red disc beside the mark
    };
    for (const Case& c : cases) {
        const auto sprite = UI::Sprites::Find(c.Name);
        ASSERT_NE(sprite->Texture, nullptr) << c.Name;
        EXPECT_EQ(Pixel(*sprite, c.X, c.Y), c.Rgba) << c.Name << " at " << c.X << ", " << c.Y;
    }
}
