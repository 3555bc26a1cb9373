// The pictures the content build draws: each is listed in the built manifest as an image and
// decodes at its size, as the game's image decoder reads it.
#include "contentbuild/Pictures.h"
#include "platform/ui/Sprites.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace ZP::Tools {
namespace {

TEST(Pictures, EachIsAnImageInTheBuiltManifestThatDecodesAtItsSize)
{
    const std::filesystem::path content = ZP_BUILD_CONTENT_DIR;
    std::ifstream in(content / "catalog.json");
    const auto manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(manifest.is_discarded());
    for (const Picture& picture : Pictures()) {
        SCOPED_TRACE(picture.Key);
        bool listed = false;
        for (const auto& entry : manifest["assets"])
            if (entry.value("key", "") == picture.Key) listed = entry.value("type", "") == "image";
        EXPECT_TRUE(listed);

        std::ifstream file(content / picture.File, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        std::string error;
        const auto decoded = Engine::UI::Sprites::DecodePng(bytes, 8192, error);
        ASSERT_TRUE(decoded.has_value()) << error;
        EXPECT_EQ(decoded->Width, PICTURE_SIZE);
        EXPECT_EQ(decoded->Height, PICTURE_SIZE);
    }
}

} // namespace
} // namespace ZP::Tools
