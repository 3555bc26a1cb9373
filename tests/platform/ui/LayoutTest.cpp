/*
 * Checks UI geometry from the canvas scaler down to the quads in the frame's draw list. Tests of
 * drawn output build a canvas with the UiTest helpers, run a frame, then read world corners or the
 * draw list; others call the scaler, the offset setters or Populate directly and need no frame.
 * Rects and world corners have y up, while draw-list pixels have y down from the top-left, so
 * expected heights are turned over between the two. The last tests cover how sprites are found,
 * painted on demand and replaced when missing.
 */
#include "platform/render/DrawList.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"
#include "support/EngineTest.h"

#include "platform/scene/Prefab.h"
#include "platform/tween/Tween.h"

#include <cmath>

using namespace Engine;
using ZP::Testing::UiTest;

namespace {

using Layout = UiTest;

void ExpectNear(glm::vec3 actual, glm::vec2 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(Layout, TheScalerFollowsWidthHeightOrBothFromItsReference)
{
    struct Case {
        UI::ScreenMatchMode Mode;
        float Match;
        glm::vec2 Screen;
        float Factor;
    };
    // On a 3840 x 540 screen the width asks for a factor of 2 and the height for 0.5. Match 0
    // takes the width's, match 1 the height's, and 0.5 their geometric mean, sqrt(2 * 0.5) = 1,
    // where a plain average would give 1.25. Expand takes the smaller of the two and Shrink the
    // larger.
    const Case cases[] = {
        {UI::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1920, 1080}, 1.0f},
        {UI::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1280, 720}, 2.0f / 3.0f},
        // Twice as wide and as high as the reference: the same factor whatever the match.
        {UI::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {3840, 540}, 1.0f},
        {UI::ScreenMatchMode::MatchWidthOrHeight, 0.0f, {3840, 540}, 2.0f},
        {UI::ScreenMatchMode::MatchWidthOrHeight, 1.0f, {3840, 540}, 0.5f},
        {UI::ScreenMatchMode::Expand, 0.0f, {3840, 540}, 0.5f},
        {UI::ScreenMatchMode::Shrink, 0.0f, {3840, 540}, 2.0f},
    };
    UI::CanvasScaler scaler;
    scaler.UiScaleMode = UI::ScaleMode::ScaleWithScreenSize;
    scaler.ReferenceResolution = {1920, 1080};
    for (const Case& c : cases) {
        scaler.ScreenMatchMode = c.Mode;
        scaler.MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(scaler.FactorFor(c.Screen), c.Factor, 1e-5f) << c.Screen.x << "x" << c.Screen.y << " match " << c.Match;
    }
    scaler.UiScaleMode = UI::ScaleMode::ConstantPixelSize;
    scaler.ScaleFactor = 1.5f;
    EXPECT_EQ(scaler.FactorFor({1280, 720}), 1.5f);
}

TEST_F(Layout, TheBootSceneLabelsLandWhereTheirAnchorsPutThemOnAScaledScreen)
{
    // The boot scene's own canvas and progress label, on a 1280 x 720 screen (factor 2/3).
    Json document = Json::parse(R"({
      "name": "Canvas",
      "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Canvas", "renderMode": 0},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}
      ],
      "children": [
        {"name": "Progress", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 120], "sizeDelta": [1400, 80]}]},
        {"name": "Panel", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -180], "sizeDelta": [1100, 220]}],
         "children": [{"name": "Message", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-60, -40]}]}]}
      ]})");
    GameObject* canvas = Prefab::Build(document, "test canvas");
    ASSERT_NE(canvas, nullptr);
    Frames(1);

    // Sizes are in canvas units, not pixels: 1280 / (2/3) = 1920 and 720 / (2/3) = 1080.
    EXPECT_NEAR(canvas->GetComponent<UI::RectTransform>()->Size().x, 1920.0f, 1e-3f);
    EXPECT_NEAR(canvas->GetComponent<UI::RectTransform>()->Size().y, 1080.0f, 1e-3f);

    glm::vec3 corners[4];
    auto* progress = canvas->GetTransform().Find("Progress")->GetGameObject().GetComponent<UI::RectTransform>();
    progress->GetWorldCorners(corners);
    const float k = 2.0f / 3.0f;
    // Corner 0 is the bottom-left and corner 2 the top-right. The label is anchored at the bottom
    // centre, pixel x 640, and its units shrink by 2/3: left 640 - 466.67 = 173.33, bottom 80 *
    // 2/3 = 53.33.
    ExpectNear(corners[0], {640 - 700 * k, (120 - 40) * k});
    ExpectNear(corners[2], {640 + 700 * k, (120 + 40) * k});

    auto* message = canvas->GetTransform().Find("Panel/Message")->GetGameObject().GetComponent<UI::RectTransform>();
    // With anchors stretched over the 1100 x 220 panel, the size delta is added to the panel's
    // size: 1100 - 60 = 1040 and 220 - 40 = 180.
    EXPECT_EQ(message->Size(), glm::vec2(1040, 180));
    message->GetWorldCorners(corners);
    ExpectNear(corners[0], {640 - 520 * k, 360 + (-180 - 90) * k});
}

TEST_F(Layout, OffsetsAnchorsAndSizesAgree)
{
    GameObject& canvas = MakeCanvas();
    auto& panel = MakeRect(canvas, "Panel", {0, 0}, {400, 300});
    // The anchors span the panel's top edge and the pivot is the bar's top centre, so the offsets
    // count from the panel's top-left and top-right corners.
    auto& bar = MakeRect(panel.GetGameObject(), "Bar", {0, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
    bar.SetOffsetMin({10, -40});
    bar.SetOffsetMax({-10, 0});
    EXPECT_EQ(bar.Size(), glm::vec2(380, 40));
    EXPECT_EQ(bar.OffsetMin(), glm::vec2(10, -40));
    EXPECT_EQ(bar.OffsetMax(), glm::vec2(-10, 0));
    UI::Rect inPanel = bar.RectInParent();
    // The panel runs from (-200, -150) to (200, 150) about its centre. The bar starts 10 in from
    // the left and 40 below the top, which gives (-190, 110).
    EXPECT_EQ(inPanel.Min(), glm::vec2(-190, 110));
    EXPECT_EQ(inPanel.Max(), glm::vec2(190, 150));

    // The anchors still span 400, so a width of 100 needs a size delta of -300.
    bar.SetSizeWithCurrentAnchors(UI::RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(bar.Size().x, 100.0f);
}

TEST_F(Layout, RotationAndScaleComeFromTheTransform)
{
    GameObject& canvas = MakeCanvas();
    auto& card = MakeRect(canvas, "Card", {100, 0}, {100, 50});
    card.GetTransform().SetLocalEulerAngles({0, 0, 90});
    card.GetTransform().SetLocalScale({2, 2, 1});
    Frames(1);
    glm::vec3 corners[4];
    card.GetWorldCorners(corners);
    // Bottom-left (-50, -25) turned a quarter and doubled: (50, -100) from the card's centre.
    ExpectNear(corners[0], UiTest::Screen({100 + 50, -100}));
    // The opposite corner (50, 25) becomes (-50, 100). It keeps index 2 although it now lies to
    // the upper left, because corners are numbered on the unrotated rect.
    ExpectNear(corners[2], UiTest::Screen({100 - 50, 100}));
}

TEST_F(Layout, AnchoredPositionAndTheTransformFollowWhicheverWasWritten)
{
    GameObject& canvas = MakeCanvas();
    auto& rect = MakeRect(canvas, "Box", {0, 0}, {10, 10}, {0, 0}, {0, 0});
    Frames(1);
    // Anchored at the canvas's bottom-left corner: local position = corner + anchored position.
    EXPECT_EQ(glm::vec2(rect.GetTransform().LocalPosition()), glm::vec2(-640, -360));

    // The next frame carries this into the transform: -640 + 30 = -610 and -360 + 40 = -320.
    rect.AnchoredPosition = {30, 40};
    Frames(1);
    EXPECT_EQ(glm::vec2(rect.GetTransform().LocalPosition()), glm::vec2(-610, -320));
    EXPECT_EQ(glm::vec2(rect.GetTransform().Position()), glm::vec2(30, 40));

    // The other direction: after a frame the anchored position is worked back from the moved
    // transform, -600 + 640 = 40 and -300 + 360 = 60.
    rect.GetTransform().SetLocalPosition({-600, -300, 0});
    Frames(1);
    EXPECT_EQ(rect.AnchoredPosition, glm::vec2(40, 60));

    // A tween on the anchored position moves what is drawn.
    rect.GetGameObject().AddComponent<UI::Image>();
    Tween::MoveAnchored(rect, {140, 60}, 0.5f);
    RunSeconds(0.5);
    const auto& draws = UI::FrameDrawList();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].Quads.size(), 1u);
    // Output pixels have y down: the box's top-left corner.
    EXPECT_NEAR(draws[0].Quads[0].Corners[0].x, 135.0f, 1e-3f);
    // The 10 x 10 box is centred on (140, 60), so its top edge is 65 from the bottom, or 720 - 65
    // = 655 from the top.
    EXPECT_NEAR(draws[0].Quads[0].Corners[0].y, 720.0f - 65.0f, 1e-3f);
}

TEST_F(Layout, TheDrawListSortsCanvasesAndAppliesGroupsMasksAndSwitches)
{
    // Front is created before Back, so creation order would give the opposite of the order
    // expected below.
    GameObject& front = MakeCanvas("Front", 5);
    GameObject& back = MakeCanvas("Back", -2);
    GameObject* world = GameObject::Create("World");
    auto* worldRect = world->AddComponent<UI::RectTransform>();
    worldRect->SizeDelta = {200, 100};
    world->AddComponent<UI::Canvas>()->RenderMode = UI::RenderMode::WorldSpace;
    world->GetTransform().SetPosition({0, 5, 0});
    MakeImage(*world, "Sign", {0, 0}, {200, 100});

    auto& faded = MakeImage(front, "Faded", {0, 0}, {100, 100});
    faded.SetColor({1, 0.5f, 0.5f, 0.8f});
    faded.GetGameObject().AddComponent<UI::CanvasGroup>()->Alpha = 0.5f;
    auto& masked = MakeRect(back, "Masked", {0, 0}, {100, 100});
    masked.GetGameObject().AddComponent<UI::RectMask2D>();
    MakeImage(masked.GetGameObject(), "Inside", {0, 0}, {400, 400});
    auto& hidden = MakeImage(back, "Hidden", {0, 0}, {10, 10});
    hidden.GetGameObject().SetActive(false);
    auto& disabled = MakeImage(back, "Disabled", {0, 0}, {10, 10});
    disabled.SetEnabled(false);
    Frames(1);

    const auto& draws = UI::FrameDrawList();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_TRUE(draws[0].WorldSpace);
    EXPECT_EQ(draws[1].SortingOrder, -2);
    EXPECT_EQ(draws[2].SortingOrder, 5);

    // The world canvas's pixels (y down from its top-left) map to the world around its position.
    glm::vec4 topLeft = draws[0].PixelsToWorld * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(topLeft.x, -100.0f, 1e-4f);
    EXPECT_NEAR(topLeft.y, 55.0f, 1e-4f);

    ASSERT_EQ(draws[2].Quads.size(), 1u);
    // The image's own alpha times the group's: 0.8 * 0.5 = 0.4. Green stays 0.5, as a group fades
    // without tinting.
    EXPECT_NEAR(draws[2].Quads[0].Tint.a, 0.4f, 1e-6f);
    EXPECT_NEAR(draws[2].Quads[0].Tint.g, 0.5f, 1e-6f);

    ASSERT_EQ(draws[1].Quads.size(), 1u) << "inactive and disabled graphics are not drawn";
    // The mask travels with the quad as left, top, right and bottom: 640 and 360, each minus and
    // plus 50.
    glm::vec4 clip = draws[1].Quads[0].Clip;
    EXPECT_NEAR(clip.x, 590.0f, 1e-3f);
    EXPECT_NEAR(clip.y, 310.0f, 1e-3f);
    EXPECT_NEAR(clip.z, 690.0f, 1e-3f);
    EXPECT_NEAR(clip.w, 410.0f, 1e-3f);

    // A canvas switched off draws nothing.
    front.GetComponent<UI::Canvas>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(UI::FrameDrawList().size(), 2u);
}

TEST_F(Layout, EveryGroupAndEffectOnAnObjectAppliesHoweverManyThereAre)
{
    GameObject& canvas = MakeCanvas();
    GameObject& badge = MakeImage(canvas, "Badge", {0, 0}, {10, 10}).GetGameObject();
    // More of each than an object usually carries, with one of each switched off.
    for (float alpha : {0.5f, 0.5f, 0.0f, 0.5f}) badge.AddComponent<UI::CanvasGroup>()->Alpha = alpha;
    // This is the group with alpha 0: if it still counted, the badge would vanish.
    badge.GetComponents<UI::CanvasGroup>()[2]->SetEnabled(false);
    for (int i = 1; i <= 6; ++i) badge.AddComponent<UI::Shadow>()->EffectDistance = {static_cast<float>(i), 0.0f};
    // Switches off the shadow at distance 3, which is why 3 is missing from the sum below.
    badge.GetComponents<UI::Shadow>()[2]->SetEnabled(false);
    Frames(1);

    ASSERT_EQ(UI::FrameDrawList().size(), 1u);
    const auto& quads = UI::FrameDrawList()[0].Quads;
    // Each shadow copies everything made so far, earlier shadows' copies included: 1 quad becomes
    // 2, 4, 8, 16, 32. The image itself comes last and so lies on top.
    ASSERT_EQ(quads.size(), 32u) << "five shadows, each doubling what is drawn";
    EXPECT_NEAR(quads.back().Tint.a, 0.125f, 1e-6f) << "the three groups that are on multiply";
    // The first copy is the shadow of every other shadow.
    EXPECT_NEAR(quads.front().Corners[0].x - quads.back().Corners[0].x, 1.0f + 2 + 4 + 5 + 6, 1e-4f);

    // A group added while running counts from the next frame.
    badge.AddComponent<UI::CanvasGroup>()->Alpha = 0.5f;
    Frames(1);
    EXPECT_NEAR(UI::FrameDrawList()[0].Quads.back().Tint.a, 0.0625f, 1e-6f);
}

TEST_F(Layout, SlicedImagesKeepTheirCornersAndFilledOnesShowTheirShare)
{
    GameObject& canvas = MakeCanvas();
    auto& panel = MakeImage(canvas, "Panel", {0, 0}, {300, 200});
    panel.Sprite = "UI/Panel"; // 96 x 96 with 32-pixel borders
    panel.Type = UI::ImageType::Sliced;
    auto& bar = MakeImage(canvas, "Bar", {0, 0}, {200, 20});
    bar.Type = UI::ImageType::Filled;
    bar.Sprite = "UI/White";
    bar.FillAmount = 0.25f;

    std::vector<UI::LocalQuad> quads;
    panel.Populate({-150, -100, 300, 200}, quads);
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_EQ(quads[0].Corners[3], glm::vec2(-150, -100)); // bottom-left corner piece
    // Quad corners start at the top-left and go clockwise, so 3 is the bottom-left and 1 the
    // top-right. The border keeps its 32 units while the panel stretches: -150 + 32 = -118 and
    // -100 + 32 = -68.
    EXPECT_EQ(quads[0].Corners[1], glm::vec2(-118, -68));
    EXPECT_NEAR(quads[0].Uv[1].x, 32.0f / 96.0f, 1e-6f);

    quads.clear();
    bar.Populate({-100, -10, 200, 20}, quads);
    ASSERT_EQ(quads.size(), 1u);
    // A quarter of 200 is 50, so the right edge moves to -100 + 50 = -50. The texture is cut at
    // the same share instead of being squeezed.
    EXPECT_EQ(quads[0].Corners[1].x, -50.0f);
    EXPECT_NEAR(quads[0].Uv[1].x, 0.25f, 1e-6f);
}

TEST_F(Layout, AMissingSpriteIsLoggedAndDrawnAsACheckerboard)
{
    Log::Capture capture;
    GameObject& canvas = MakeCanvas();
    auto& image = MakeImage(canvas, "Icon", {0, 0}, {64, 64});
    image.Sprite = "Icons/does_not_exist";
    Frames(2);
    EXPECT_TRUE(capture.Contains("sprite \"Icons/does_not_exist\" is missing"));
    const auto& draws = UI::FrameDrawList();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].Quads.size(), 1u);
    ASSERT_NE(draws[0].Quads[0].Texture, nullptr);
    EXPECT_EQ(draws[0].Quads[0].Texture->Name, "UI/Missing");
}

TEST_F(Layout, APaintersSpritesAreDrawnOnFirstUseOnlyAndAgainAfterAClear)
{
    int paints = 0;
    UI::Sprites::RegisterPainter({"Test/PaintedA", "Test/PaintedB"}, [&paints] {
        ++paints;
        for (const char* name : {"Test/PaintedA", "Test/PaintedB"}) {
            auto sprite = std::make_shared<UI::Sprite>();
            sprite->Name = name;
            sprite->Size = {4, 4};
            UI::Sprites::Register(sprite);
        }
    });
    EXPECT_EQ(paints, 0) << "nothing is drawn before it is asked for";
    // Asking for one name runs the painter once, and it registers both, so the lookups that follow
    // find them ready.
    ASSERT_NE(UI::Sprites::Find("Test/PaintedB"), nullptr);
    EXPECT_EQ(UI::Sprites::Find("Test/PaintedB")->Name, "Test/PaintedB");
    EXPECT_TRUE(UI::Sprites::Exists("Test/PaintedA"));
    EXPECT_EQ(paints, 1) << "one painting registers all its sprites";
    // Clear drops the painted sprites but keeps the painter, so the next lookup paints again.
    UI::Sprites::Clear();
    EXPECT_TRUE(UI::Sprites::Exists("Test/PaintedA"));
    EXPECT_EQ(paints, 2);
}

TEST_F(Layout, EveryBuiltInSpriteIsDrawn)
{
    for (const std::string& name : UI::Sprites::BuiltInSpriteNames()) {
        auto sprite = UI::Sprites::Find(name);
        ASSERT_NE(sprite, nullptr) << name;
        ASSERT_NE(sprite->Texture, nullptr) << name;
        const auto& rgba = sprite->Texture->Rgba;
        ASSERT_EQ(rgba.size(), static_cast<size_t>(sprite->Texture->Width * sprite->Texture->Height * 4)) << name;
        size_t opaque = 0;
        for (size_t i = 3; i < rgba.size(); i += 4) opaque += rgba[i] > 128 ? 1 : 0;
        // Alpha is every fourth byte, and size / 4 is the pixel count, so more than a twentieth of
        // the pixels must be mostly opaque: for 64 x 64, more than 204.
        EXPECT_GT(opaque, rgba.size() / 4 / 20) << name << " is (nearly) empty";
    }
}

} // namespace
