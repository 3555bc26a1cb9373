/*
 * Tests two placement helpers against real engine objects: one replaces a designer's placeholder
 * boxes with a row of tiles and fits the capsule to it, the other drops a point onto the ground
 * below. Strips are built from a single box whose width decides the number of tiles. Frames have
 * to run before the tiling call so that bounds are known, and after a destruction before its
 * effect can be checked.
 */
#include "support/GameTest.h"

#include "core/GameUtilities.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"

#include <cmath>

using namespace Engine;
using ZP::GameUtilities;

using InteractiveBlocks = ZP::Testing::GameTest;

namespace {

// A thorn strip as a designer lays it out: placeholder boxes under an object with a capsule.
GameObject* PlaceholderStrip(float width)
{
    auto* source = GameObject::Create("Thorns");
    source->AddComponent<CapsuleCollider>()->SetDirection(0);
    auto* piece = GameObject::Create("placeholder", &source->GetTransform());
    piece->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Box, {width, 0.5f, 1.0f});
    // The box is centred on its position, so adding half the width puts its left edge at x = 10
    // whatever the width.
    piece->GetTransform().SetLocalPosition({10.0f + width * 0.5f, 0.0f, 0.0f});
    return source;
}

// Counts by prefix and leaves out children already marked for destruction, because removed
// placeholders can still be attached until a frame has run.
int ChildrenNamed(const GameObject& parent, std::string_view name)
{
    int count = 0;
    for (int i = 0; i < parent.ChildObjectCount(); ++i) {
        const auto* child = parent.ChildObject(i);
        count += child->Name().starts_with(name) && !child->IsDestroying();
    }
    return count;
}

} // namespace

TEST_F(InteractiveBlocks, StripWidthRoundsToEvenAndTilesEveryWholeUnit)
{
    auto* side = GameObject::Create("side");
    auto* middle = GameObject::Create("middle");
    struct Case {
        float width;
        int tiles;
    };
    // Ties go to the even number: 2.5 gives 2 and 3.5 gives 4, while 3.2 simply rounds to 3.
    for (const Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{3.2f, 3}}) {
        SCOPED_TRACE(c.width);
        auto* source = PlaceholderStrip(c.width);
        Frames(1); // renderers learn their bounds in the frame loop
        GameUtilities::CreateInterativeBlocks(*source, *side, *middle, {0.25f, 0.25f});
        EXPECT_EQ(ChildrenNamed(*source, "placeholder"), 0);
        EXPECT_EQ(ChildrenNamed(*source, "side"), 2);
        // The two end pieces come on top of these, so a strip of 4 has 3 middle pieces and 5
        // pieces in all.
        EXPECT_EQ(ChildrenNamed(*source, "middle"), c.tiles - 1);
        // The strip's origin has moved from 0 to the left edge of the placeholder.
        EXPECT_FLOAT_EQ(source->GetTransform().Position().x, 10.0f);
        auto* capsule = source->GetComponent<CapsuleCollider>();
        // For 4 tiles the height is 3.5 and the centre 0.25 + 1.75 = 2, the middle of the strip.
        EXPECT_FLOAT_EQ(capsule->Height(), static_cast<float>(c.tiles) - 0.5f);
        EXPECT_FLOAT_EQ(capsule->Center().x, 0.25f + capsule->Height() * 0.5f);
        // The far end piece, at x = width, is the mirrored one.
        int mirrored = 0;
        for (int i = 0; i < source->ChildObjectCount(); ++i) {
            const auto& piece = source->ChildObject(i)->GetTransform();
            if (piece.LocalScale().x >= 0.0f) continue;
            ++mirrored;
            EXPECT_FLOAT_EQ(piece.LocalPosition().x, static_cast<float>(c.tiles));
        }
        EXPECT_EQ(mirrored, 1);
        // The strip is removed and a frame run so that the next width starts without it.
        Runtime::Get().Destroy(source);
        Frames(1);
    }
}

TEST_F(InteractiveBlocks, AStripUnderOneUnitIsRemoved)
{
    auto* side = GameObject::Create("side");
    auto* middle = GameObject::Create("middle");
    // A width of 0.4 rounds to zero tiles, so nothing is left to lay out.
    auto* source = PlaceholderStrip(0.4f);
    Frames(1);
    Ref<GameObject> strip(source);
    GameUtilities::CreateInterativeBlocks(*source, *side, *middle, {0.25f, 0.25f});
    Frames(1);
    EXPECT_FALSE(strip);
}

TEST_F(InteractiveBlocks, GroundedPositionDropsOntoTerrainWithinTwentyUnits)
{
    auto* ground = GameObject::Create("ground");
    ground->SetLayer(8);
    // The box is one unit high and centred on the origin, so its top is at 0.5. A drop from 10
    // covers 9.5 units; from 25 it would take 24.5, beyond the limit of twenty.
    ground->AddComponent<BoxCollider>()->SetSize({40.0f, 1.0f, 4.0f});
    const uint32_t terrain = Physics::LayerMask({8});

    const glm::vec3 grounded = GameUtilities::GetGroundedPosition({3.0f, 10.0f, 0.0f}, terrain);
    EXPECT_NEAR(grounded.y, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(grounded.x, 3.0f);
    // Too high above the ground, or over a layer that is not terrain: unchanged.
    EXPECT_EQ(GameUtilities::GetGroundedPosition({3.0f, 25.0f, 0.0f}, terrain), glm::vec3(3.0f, 25.0f, 0.0f));
    EXPECT_EQ(GameUtilities::GetGroundedPosition({3.0f, 10.0f, 0.0f}, Physics::LayerMask({9})), glm::vec3(3.0f, 10.0f, 0.0f));
}
