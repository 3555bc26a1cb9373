// Every look the catalog can ask for builds, and bad ids from a save fall back to the base look.
#include "characters/Characters.h"
#include "core/StageLayers.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/InstrumentAsset.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "support/EngineTest.h"

#include <fstream>
#include <set>

using namespace Engine;
namespace Characters = ZP::Characters;

namespace {

// The tests load templates by path and inspect them directly, without placing copies in a scene.
// Those that capture the log open the capture before the load, so that whatever a build reports is
// counted against it.
class CharacterTemplatesTest : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Characters::RegisterTemplates();
    }

    static Json Catalog()
    {
        std::ifstream in(Paths::ContentDir() / "data" / "catalog.json");
        // Parsing runs with exceptions off, so a file that is absent or malformed gives a value
        // that is not an object, which the caller's is_object check reports.
        return Json::parse(in, nullptr, false);
    }

    // A line counts when it starts with the error prefix or mentions "magenta" anywhere, so a note
    // about the missing material fails a build even if it is not logged as an error.
    static bool LoggedErrors(const Log::Capture& log)
    {
        for (const auto& line : log.Lines())
            if (line.starts_with(Log::ERROR_PREFIX) || line.find("magenta") != std::string::npos) return true;
        return false;
    }
};

TEST_F(CharacterTemplatesTest, CatalogNamesAreTheBuiltOnes)
{
    Json catalog = Catalog();
    ASSERT_TRUE(catalog.is_object());
    // Comparing as sets leaves order and repeats aside but works both ways: a catalog entry nobody
    // builds fails, and so does a built id the catalog lacks.
    std::set<std::string> mariachis, skins, instruments;
    for (auto& entry : catalog["Characters"]) mariachis.insert(entry["Mariachi"].get<std::string>());
    for (auto& entry : catalog["Skins"]) skins.insert(entry["Resource"].get<std::string>());
    for (auto& entry : catalog["Instruments"]) {
        std::string id = entry["Resource"].get<std::string>();
        instruments.insert(id);
        EXPECT_EQ(Characters::OwnerOf(id), entry["UsedBy"].get<std::string>()) << id;
    }
    // The two ends of the range come from separate calls, so MariachiIds, SkinIds and
    // InstrumentIds must each refer to one lasting list and not return a new container every time.
    EXPECT_EQ(mariachis, std::set<std::string>(Characters::MariachiIds().begin(), Characters::MariachiIds().end()));
    EXPECT_EQ(skins, std::set<std::string>(Characters::SkinIds().begin(), Characters::SkinIds().end()));
    EXPECT_EQ(instruments, std::set<std::string>(Characters::InstrumentIds().begin(), Characters::InstrumentIds().end()));
}

TEST_F(CharacterTemplatesTest, EveryMariachiInEverySkinBuildsWhole)
{
    for (std::string_view mariachi : Characters::MariachiIds())
        for (std::string_view skin : Characters::SkinIds()) {
            std::string path = "Characters/" + std::string(mariachi) + "_" + std::string(skin);
            SCOPED_TRACE(path);
            // A new capture for every pair keeps the log lines of one look from being blamed on
            // the next.
            Log::Capture log;
            GameObject* model = Resources::Load(path);
            ASSERT_NE(model, nullptr);
            auto* asset = model->GetComponent<ZP::Player::CharacterAsset>();
            ASSERT_NE(asset, nullptr);
            EXPECT_EQ(asset->Mariachi, mariachi);
            ASSERT_NE(asset->Face(), nullptr);
            // The presence of this property on the face's material is what the test takes as the
            // sign of an atlas. The name must match the material's exactly.
            EXPECT_TRUE(asset->Face()->SharedMaterial()->HasProperty("Vector2_1385370D")) << "the face is an atlas";
            ASSERT_NE(asset->InstrumentHolder.Get(), nullptr);
            ASSERT_NE(asset->SombreroHolder.Get(), nullptr);
            ASSERT_NE(asset->WornSombrero(), nullptr);
            EXPECT_TRUE(asset->WornSombrero()->GetTransform().IsChildOf(*asset->SombreroHolder));
            // This is a separate object from the worn sombrero checked above: the worn one hangs
            // under the holder, while this one carries the Rigidbody and the flying pieces' layer.
            ASSERT_NE(asset->Sombrero.Get(), nullptr) << "the flying sombrero template";
            EXPECT_NE(asset->Sombrero->GetComponent<Rigidbody>(), nullptr);
            EXPECT_EQ(asset->Sombrero->Layer(), ZP::Stage::LAYER_FLYING_PIECES);
            // Works in both directions: chucho must have no off-hand holder, and every other
            // mariachi must have one.
            EXPECT_EQ(asset->OffhandHolder.Get() == nullptr, mariachi == "chucho") << "only the dog has no free hand";
            auto* animator = model->GetComponent<Animator>();
            ASSERT_NE(animator, nullptr);
            ASSERT_NE(animator->Controller(), nullptr);
            // The names are hashed before the lookup, so they must match the controller's exactly,
            // capitals included, as in "T".
            for (const char* state : {"idle", "run", "jump", "jump_top", "fall", "land", "death", "mistake", "T", "play",
                                      "celebrate", "defeat"})
                EXPECT_TRUE(animator->HasState(0, Animator::StringToHash(state))) << state;
            for (const char* parameter : {"isGrounded", "isRunning", "verticalSpeed", "runPhaseCompleted",
                                          "rhythmPhaseCompleted", "win"})
                EXPECT_TRUE(animator->HasParameter(parameter)) << parameter;
            // Nothing inside collides: only the flown copies have bodies.
            EXPECT_TRUE(model->GetComponentsInChildren<Collider>(true).empty());
            // Also two-way: the enfuego skin must carry a particle system and no other skin may
            // have one.
            EXPECT_EQ(skin == "enfuego", model->GetComponentInChildren<ParticleSystem>(true) != nullptr);
            EXPECT_FALSE(LoggedErrors(log));
        }
}

TEST_F(CharacterTemplatesTest, EveryInstrumentBuildsWithItsPhysicsCopy)
{
    for (std::string_view id : Characters::InstrumentIds()) {
        SCOPED_TRACE(std::string(id));
        Log::Capture log;
        GameObject* held = Resources::Load("Instruments/" + std::string(id));
        ASSERT_NE(held, nullptr);
        EXPECT_FALSE(held->GetComponentsInChildren<Renderer>(true).empty());
        EXPECT_TRUE(held->GetComponentsInChildren<Collider>(true).empty()) << "a held instrument blocks nothing";
        auto* asset = held->GetComponent<ZP::Player::InstrumentAsset>();
        ASSERT_NE(asset, nullptr);
        // The held model has no colliders. The body and the box collider sit on this second
        // object, which the held one only refers to.
        ASSERT_NE(asset->rigidInstrument.Get(), nullptr);
        EXPECT_NE(asset->rigidInstrument->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(asset->rigidInstrument->GetComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(asset->rigidInstrument->Layer(), ZP::Stage::LAYER_FLYING_PIECES);
        const bool violin = id.starts_with("violin");
        // Ids that start with "violin" must have an off-hand piece and all others must not, so a
        // new instrument with a bow needs this rule widened.
        ASSERT_EQ(asset->offHand.Get() != nullptr, violin) << "the bow is the only off-hand piece";
        if (violin) {
            // The bow is an instrument asset in its own right, with its own rigid copy, so it is
            // checked as the violin itself was.
            auto* bow = asset->offHand->GetComponent<ZP::Player::InstrumentAsset>();
            ASSERT_NE(bow, nullptr);
            ASSERT_NE(bow->rigidInstrument.Get(), nullptr);
            EXPECT_NE(bow->rigidInstrument->GetComponent<Rigidbody>(), nullptr);
        }
        EXPECT_FALSE(LoggedErrors(log));
    }
}

TEST_F(CharacterTemplatesTest, EffectTemplatesAreParticleSystemsAndATrail)
{
    for (const char* name : {"dust", "jump_wave", "trampoline_jump", "impact", "shock", "gain_coins"}) {
        GameObject* effect = Resources::Load(std::string("Fx/") + name);
        ASSERT_NE(effect, nullptr) << name;
        auto* system = effect->GetComponent<ParticleSystem>();
        ASSERT_NE(system, nullptr) << name;
        EXPECT_FALSE(system->Looping) << name << " plays once";
        // With looping off, the bursts are what the test relies on to emit something, so an effect
        // without one fails.
        EXPECT_FALSE(system->Bursts.empty()) << name;
    }
    GameObject* trail = Resources::Load("Fx/trail");
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(trail->GetComponent<TrailRenderer>(), nullptr);
    EXPECT_FALSE(trail->GetComponent<TrailRenderer>()->Emitting()) << "off until a trampoline launch";
}

TEST_F(CharacterTemplatesTest, FaceAtlasHasEightDistinctTilesOnAClearGround)
{
    auto texture = Textures::Find("faces_human");
    ASSERT_NE(texture, nullptr);
    // The size is asserted before any pixel is read because the lambdas below assume it: 512 by
    // 256 is four columns and two rows of 128 pixel tiles.
    ASSERT_EQ(texture->Width, 512);
    ASSERT_EQ(texture->Height, 256);
    // Four bytes per pixel, of which the last, at offset 3, is alpha.
    auto alpha = [&](int x, int y) { return texture->Rgba[(static_cast<size_t>(y) * 512 + x) * 4 + 3]; };
    // Collects the 128 * 128 = 16384 alpha values of one tile. Colour is left out, so two faces
    // that differ only in colour would count as the same.
    auto tile = [&](int column, int row) {
        std::vector<uint8_t> pixels;
        for (int y = row * 128; y < row * 128 + 128; ++y)
            for (int x = column * 128; x < column * 128 + 128; ++x) pixels.push_back(alpha(x, y));
        return pixels;
    };
    std::set<std::vector<uint8_t>> tiles;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            // Samples one pixel, two in from the tile's corner; for column 3, row 1 that is x 386,
            // y 130. It must be fully transparent.
            EXPECT_EQ(alpha(column * 128 + 2, row * 128 + 2), 0) << "the ground around a face is clear";
            std::vector<uint8_t> pixels = tile(column, row);
            long ink = 0;
            for (uint8_t a : pixels) ink += a > 128;
            // Ink is any pixel more than about half opaque. The bound of 150 is roughly one
            // percent of a tile, enough to tell a face from an empty tile.
            EXPECT_GT(ink, 150) << "tile " << column << "," << row << " has a face";
            tiles.insert(pixels);
        }
    // Equal tiles fall together in the set, so a repeated face would leave fewer than eight.
    EXPECT_EQ(tiles.size(), 8u) << "every tile shows a different face";
}

TEST_F(CharacterTemplatesTest, UnknownIdsFallBackToTheBaseLook)
{
    // The first field is what a save asks for, and it is tried both as a look and as an
    // instrument. The second goes only to the instrument lookup, as the mariachi whose base
    // instrument is the fallback. The last two are the expected answers.
    struct Case {
        const char* asked;
        const char* mariachi;
        const char* character;
        const char* instrument;
    };
    // A known mariachi with a bad skin keeps the mariachi and gets the base skin. When no mariachi
    // can be told, as in the last two rows, the answer is tito with his guitar.
    const Case cases[] = {
        {"tito_gold", "tito", "tito_gold", "guitar_base"},     // a look is not an instrument
        {"lupita_", "lupita", "lupita_base", "harp_base"},
        {"pedro_Gold", "pedro", "pedro_base", "violin_base"},  // names are exact
        {"juanito_../gold", "juanito", "juanito_base", "trumpet_base"},
        {"enrico_gold/../base", "enrico", "enrico_base", "guitarron_base"},
        {"chucho_..\\base", "chucho", "chucho_base", "vihuela_base"},
        {"..", "nobody", "tito_base", "guitar_base"},
        {"", "", "tito_base", "guitar_base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Log::Capture log;
        std::string look = Characters::ResolveCharacterPath(c.asked);
        // A look that is kept logs nothing, and a replaced one logs exactly one line.
        if (std::string(c.character) == c.asked) EXPECT_TRUE(log.Lines().empty());
        else EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(look, c.character);
        // The answer, fallback or not, must itself be a path that loads.
        EXPECT_TRUE(Resources::Exists("Characters/" + look));
        // Cleared so that the line counted next comes from the instrument lookup alone. None of
        // the asked names is an instrument, so each row must log one.
        log.Clear();
        std::string instrument = Characters::ResolveInstrumentPath(c.asked, c.mariachi);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(instrument, c.instrument);
    }
    EXPECT_EQ(Characters::ResolveInstrumentPath("harp_luna", "tito"), "harp_luna") << "any known instrument is kept";
}

} // namespace
