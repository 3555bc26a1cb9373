/*
 * Runs real files through the shared asset loader to check what the registered decoders make of
 * them. The test writes good and broken files plus a manifest into a scratch folder, configures
 * the loader to read from it, then waits for each request before looking at its result. The loader
 * is state shared with other tests, so the fixture registers the decoders beforehand and
 * afterwards stops the loader and returns it to the normal content folder.
 */
#include "platform/assets/AssetTestSupport.h"
#include "support/TinyFont.h"

#include "core/Boot.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Encodes in memory: stb hands the PNG over through the callback, possibly in several pieces, so
// each is appended. `rgba` must hold width * height * 4 bytes, 24 for a 3 by 2 picture.
std::string Png(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<char*>(data), static_cast<size_t>(size));
    };
    stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

class AssetDecoders : public ::testing::Test {
protected:
    void SetUp() override { ZP::RegisterAssetDecoders(); }
    void TearDown() override
    {
        Assets::Loader().Shutdown();
        MainThread::Drain();
        Assets::Loader().Configure(Assets::Source::LocalFolder(Paths::ContentDir()));
    }

    Assets::AssetRequestPtr Load(const std::string& key)
    {
        // Finished also has to hold for a failed load, since the broken assets come through here
        // too; success is left to the caller.
        auto request = Assets::Loader().LoadAsset(key);
        EXPECT_TRUE(ZP::Testing::Finished(request));
        return request;
    }

    ZP::Testing::ScratchDir _content{"zp-decoders"};
};

TEST_F(AssetDecoders, PicturesBecomeRgbaPixelsAndFontsStayBytesUntilTheMainThreadReadsThem)
{
    // Alpha varies on purpose. The third pixel is blue with alpha 0, so a decoder that multiplied
    // colour by alpha would lose the 255.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                         1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11, 12};
    const std::vector<uint8_t> font = ZP::Testing::TinyFont();
    ZP::Testing::WriteFile(_content / "pictures/card.png", Png(3, 2, pixels));
    // Begins like a PNG but has no picture behind it, so the failure must come from decoding the
    // bytes.
    ZP::Testing::WriteFile(_content / "pictures/broken.png", "\x89PNG not really");
    ZP::Testing::WriteFile(_content / "fonts/tiny.ttf", std::string(font.begin(), font.end()));
    ZP::Testing::WriteFile(_content / "fonts/text.ttf", "plain text, not a font");
    ASSERT_TRUE(Assets::WriteManifest(_content.Path(), {{"card", "image", {}, "pictures/card.png"},
                                                        {"broken", "image", {}, "pictures/broken.png"},
                                                        {"Tiny-Regular", "font", {}, "fonts/tiny.ttf"},
                                                        {"Text-Regular", "font", {}, "fonts/text.ttf"}}));
    Assets::Loader().Configure(Assets::Source::LocalFolder(_content.Path()));

    auto card = Load("card");
    ASSERT_TRUE(card->Succeeded()) << card->Error();
    auto image = card->As<ZP::ImageAsset>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 3);
    EXPECT_EQ(image->Height, 2);
    EXPECT_EQ(image->Rgba, pixels);

    auto tiny = Load("Tiny-Regular");
    ASSERT_TRUE(tiny->Succeeded()) << tiny->Error();
    ASSERT_NE(tiny->As<ZP::FontAsset>(), nullptr);
    EXPECT_EQ(tiny->As<ZP::FontAsset>()->Bytes, font);

    for (const char* bad : {"broken", "Text-Regular"}) {
        // A new capture for each asset, so the first one's message cannot satisfy the check for
        // the second.
        Log::Capture log;
        auto request = Load(bad);
        EXPECT_FALSE(request->Succeeded()) << bad;
        EXPECT_TRUE(log.Contains("is not a valid ")) << bad;
    }
}

} // namespace
