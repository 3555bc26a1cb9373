// The six mariachis in their ten skins, low-poly from the renderer's primitives. Every model
// has the same joint names, so one animator controller drives them all:
//   <root> (CharacterAsset, Animator) / Rig (the character's size) / Body (hips) /
//   Head, ArmL, ArmR, LegL, LegR, Tail, InstrumentHolder
// The model faces -z (its face quad looks at a camera in front); its left hand is on +x.
//
// Sections, in order:
//   The sombrero
//   The person
#include "characters/Builders.h"
#include "characters/Characters.h"
#include "characters/ModelKit.h"

#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/EnfuegoSkinFx.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <string>

namespace ZP::Characters {

namespace {

using Engine::Color;
using P = Engine::PrimitiveType;

// Body shape and the person's own colours.
struct Figure {
    // Goes on the Rig node, so the whole model grows or shrinks about the feet. Whatever is
    // measured from the unscaled root has to be multiplied by it by hand, as BuildCharacter does
    // for the shock stars.
    float Scale = 1.0f;
    float TorsoWidth = 0.36f;
    // The hat is scaled by HeadSize / 0.44, so this default gives a hat at its own size and
    // Juanito's 0.48 one about 1.09 times larger.
    float HeadSize = 0.44f;
    Color Skin = Hex("#E0A47A");
    Color Hair = Hex("#2B1A12");
    bool Mustache = false;
    bool BigMustache = false;
    bool Glasses = false;
    bool Braids = false;
    bool Skirt = false;
    bool Dog = false;
    // When false, no OffhandHolder node is made and the asset's reference to it is left unset.
    bool OffhandHand = true;
};

// The order of the first six fields matters: OutfitOf replaces whole hats with a braced list of
// brim, lift, crown, crown height, felt and band. A field inserted among them would shift those
// values without a change at the call.
struct SombreroShape {
    float Brim = 0.40f;      // radius
    float Lift = 0.06f;      // how far the rim curls up
    float Crown = 0.20f;     // radius at the base of the crown
    float CrownHeight = 0.26f;
    Color Felt = Hex("#F2E6C9");
    Color Band = Hex("#E3121B");
    Finish FeltFinish = Finish::Matte;
    Finish BandFinish = Finish::Matte;
    Color Trim = Hex("#D8DCE6");
    bool Embroidery = true;
    bool Flowers = false;
    bool Antenna = false;
    bool Rainbow = false;
    bool Flames = false;
};

struct Outfit {
    Color Jacket;
    Color Shirt = Hex("#FFFFFF");
    Color Tie;
    Color Pants = Hex("#2A2230");
    Color Trim = Hex("#D8DCE6");
    Finish TrimFinish = Finish::Shiny;
    Finish JacketFinish = Finish::Matte;
    Color Boots = Hex("#3B2418");
    bool Poncho = false;
    bool RainbowJacket = false;
    bool SkullFace = false;
    bool Fire = false;
    // Tested by alpha in BuildHead and BuildArm, so a colour set here must not be transparent or
    // it is ignored.
    Color SkinOverride = Color::Clear(); // alpha 0: the figure's own skin
    SombreroShape Hat;
};

// A name that matches none of the tests gets Tito's colour. The constants hold bare digits, so the
// '#' is put in front here.
Color CharacterColor(std::string_view mariachi)
{
    if (mariachi == "enrico") return Hex(std::string("#") + GlobalVariables::HEX_COLOR_ENRICO);
    if (mariachi == "pedro") return Hex(std::string("#") + GlobalVariables::HEX_COLOR_PEDRO);
    if (mariachi == "juanito") return Hex(std::string("#") + GlobalVariables::HEX_COLOR_JUANITO);
    if (mariachi == "lupita") return Hex(std::string("#") + GlobalVariables::HEX_COLOR_LUPITA);
    if (mariachi == "chucho") return Hex(std::string("#") + GlobalVariables::HEX_COLOR_CHUCHO);
    return Hex(std::string("#") + GlobalVariables::HEX_COLOR_TITO);
}

// Starts from the struct's defaults and changes only what sets a mariachi apart. Tito is the
// default body plus a moustache; an unknown name gives that same body without one.
Figure FigureOf(std::string_view mariachi)
{
    Figure f;
    if (mariachi == "tito") {
        f.Mustache = true;
    } else if (mariachi == "enrico") {
        f.Scale = 1.06f;
        f.TorsoWidth = 0.48f;
        f.Skin = Hex("#C98A5E");
        f.Hair = Hex("#4A4046");
        f.BigMustache = true;
    } else if (mariachi == "pedro") {
        f.Scale = 1.08f;
        f.TorsoWidth = 0.32f;
        f.Skin = Hex("#F0C09A");
        f.Hair = Hex("#5A3A22");
        f.Glasses = true;
    } else if (mariachi == "juanito") {
        f.Scale = 0.86f;
        f.TorsoWidth = 0.34f;
        f.HeadSize = 0.48f;
        f.Skin = Hex("#D99A6C");
        f.Hair = Hex("#1E1410");
    } else if (mariachi == "lupita") {
        f.Scale = 0.98f;
        f.TorsoWidth = 0.32f;
        f.Skin = Hex("#E6AE85");
        f.Hair = Hex("#1E1410");
        f.Braids = true;
        // The skirt is built in BuildTorso; BuildLeg also reads this flag and leaves out the
        // trouser buttons.
        f.Skirt = true;
    } else if (mariachi == "chucho") {
        f.Scale = 0.84f;
        f.TorsoWidth = 0.32f;
        f.HeadSize = 0.46f;
        f.Skin = Hex("#E8B070");
        f.Hair = Hex("#B9773E");
        // Changes more than the head: the arms are shorter, the palms smaller, the boots take the
        // skin colour and the tail gets its fur. In BuildHead it replaces the human branch, so
        // moustache, glasses and braids have no effect together with it.
        f.Dog = true;
        f.OffhandHand = false; // paws: nothing is held in the other hand
    }
    return f;
}

// Fills in the plain outfit in the mariachi's own colour first, then lets one skin overwrite parts
// of it. A skin name with no branch here falls through and gets the plain outfit, so a new skin
// shows up as that until it has its own branch.
Outfit OutfitOf(std::string_view mariachi, std::string_view skin)
{
    const Color own = CharacterColor(mariachi);
    Outfit o;
    o.Jacket = own;
    o.Tie = Mix(own, Color::Black(), 0.45f);
    o.Hat.Band = own;
    if (skin == "vintage") {
        o.Jacket = Mix(Mix(own, Hex("#8B6B4A"), 0.65f), Color::White(), 0.1f);
        o.Shirt = Hex("#EFE3C8");
        o.Tie = Hex("#5A3E2B");
        o.Pants = Hex("#5A4632");
        o.Trim = Hex("#B8955A");
        o.Boots = Hex("#4A3322");
        // Assigning the whole hat puts every field not in the list back to its default, including
        // the band finish and the embroidery flag. The single-field changes must therefore come
        // after it; set before, they would be lost.
        o.Hat = {0.34f, 0.03f, 0.19f, 0.22f, Hex("#D9B77A"), Hex("#6B4A2E")};
        o.Hat.Trim = Hex("#B8955A");
        o.Hat.Embroidery = false;
    } else if (skin == "fb") {
        o.Jacket = Hex("#1877F2");
        o.Tie = Hex("#FFFFFF");
        o.Pants = Hex("#0F4FA8");
        o.Trim = Hex("#FFFFFF");
        o.TrimFinish = Finish::Matte;
        o.Hat.Felt = Hex("#FFFFFF");
        o.Hat.Band = Hex("#1877F2");
        o.Hat.Trim = Hex("#1877F2");
    } else if (skin == "fancy") {
        o.Jacket = Hex("#F7F4EC");
        o.Pants = Hex("#F7F4EC");
        o.Shirt = Hex("#FFFFFF");
        // The tie alone keeps the mariachi's colour in this outfit, since the jacket, trousers and
        // hat band are all overwritten.
        o.Tie = own;
        o.Trim = Hex("#E8B923");
        o.Boots = Hex("#EAE3D2");
        o.Hat = {0.48f, 0.09f, 0.21f, 0.32f, Hex("#FFFFFF"), Hex("#E8B923")};
        o.Hat.BandFinish = Finish::Shiny;
        o.Hat.Trim = Hex("#E8B923");
    } else if (skin == "poncho") {
        // The jacket colour stays the mariachi's own, and BuildTorso mixes a little white into it
        // for the drape.
        o.Poncho = true;
        o.Pants = Hex("#E9E2D0");
        o.Boots = Hex("#7A4E2A");
        o.Hat = {0.42f, 0.02f, 0.2f, 0.2f, Hex("#E3C37A"), Hex("#C62828")};
        o.Hat.Embroidery = false;
    } else if (skin == "mecha") {
        o.Jacket = Hex("#8E99A8");
        o.JacketFinish = Finish::Shiny;
        o.Shirt = Hex("#3A4250");
        o.Tie = Hex("#36E3FF");
        o.Pants = Hex("#3A4250");
        o.Trim = Hex("#36E3FF");
        o.TrimFinish = Finish::Glow;
        o.Boots = Hex("#5B6472");
        o.Hat = {0.40f, 0.0f, 0.2f, 0.22f, Hex("#A7B1BF"), Hex("#36E3FF")};
        o.Hat.FeltFinish = Finish::Shiny;
        o.Hat.BandFinish = Finish::Glow;
        o.Hat.Trim = Hex("#36E3FF");
        o.Hat.Antenna = true;
    } else if (skin == "pride") {
        // The jacket turns white to be the ground that shows between the coloured stripes. The
        // hat's Rainbow flag likewise swaps the single band for six, so Hat.Band is not drawn for
        // this skin.
        o.RainbowJacket = true;
        o.Jacket = Hex("#FFFFFF");
        o.Tie = Hex("#7B2FBE");
        o.Hat.Felt = Hex("#FFFFFF");
        o.Hat.Rainbow = true;
        o.Hat.Embroidery = false;
    } else if (skin == "enfuego") {
        o.Jacket = Hex("#1C1A1E");
        o.Shirt = Hex("#FF5A00");
        o.Tie = Hex("#FFB300");
        o.Pants = Hex("#1C1A1E");
        o.Trim = Hex("#FF6A00");
        o.TrimFinish = Finish::Glow;
        o.Hat.Felt = Hex("#1C1A1E");
        o.Hat.Band = Hex("#FF5A00");
        o.Hat.BandFinish = Finish::Glow;
        o.Hat.Trim = Hex("#FFB300");
        o.Hat.Flames = true;
        // Separate from Hat.Flames: the flames are solid cones made by BuildSombrero, so the
        // flying hat has them too, while this one starts a particle system in BuildHead and exists
        // only on the worn hat.
        o.Fire = true;
    } else if (skin == "gold") {
        o.Jacket = Hex("#E8B923");
        o.JacketFinish = Finish::Shiny;
        o.Shirt = Hex("#FFF6D5");
        o.Tie = Hex("#FFFFFF");
        o.Pants = Hex("#B8860B");
        o.Trim = Hex("#FFFFFF");
        o.Boots = Hex("#8A6508");
        o.Hat.Felt = Hex("#F2C230");
        o.Hat.FeltFinish = Finish::Shiny;
        o.Hat.Band = Hex("#FFFFFF");
        o.Hat.Trim = Hex("#FFFFFF");
    } else if (skin == "calaverita") {
        o.Jacket = Hex("#16131A");
        o.Shirt = Hex("#F1EDE4");
        o.Tie = Hex("#FF9F1C");
        o.Pants = Hex("#16131A");
        o.Trim = Hex("#F1EDE4");
        o.TrimFinish = Finish::Matte;
        o.SkullFace = true;
        o.SkinOverride = Hex("#F4F1EA");
        o.Hat.Felt = Hex("#16131A");
        o.Hat.Band = Hex("#FF9F1C");
        o.Hat.Trim = Hex("#F1EDE4");
        o.Hat.Flowers = true;
    }
    return o;
}

const std::array<Color, 6>& Rainbow()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The hat and the torso stack the colours upwards from index 0; the skirt runs them
    // downwards.
    static const std::array<Color, 6> colors = {Hex("#E40303"), Hex("#FF8C00"), Hex("#FFED00"),
                                                Hex("#008026"), Hex("#004DFF"), Hex("#750787")};
    return colors;
}

// The sombrero

std::shared_ptr<const Engine::Mesh> SombreroMesh(const SombreroShape& s)
{
    const float rim = s.Brim, lift = s.Lift;
    // Pairs of radius and height, turned around the vertical axis. The path leaves the axis along
    // the underside, rounds the rim and comes back over the brim and up the crown. Both ends have
    // radius 0, which closes the shape. With the defaults the rim goes from (0.40, 0.036) out to
    // (0.415, 0.08), the crown starts at (0.20, 0.05) and the top is at 0.27.
    std::vector<glm::vec2> profile = {
        {0.0f, 0.02f},          {s.Crown * 0.9f, 0.0f}, {rim * 0.75f, -0.01f},     {rim, lift * 0.6f},
        {rim + 0.015f, lift + 0.02f}, {rim - 0.02f, lift + 0.025f}, {rim * 0.8f, 0.03f}, {s.Crown + 0.02f, 0.035f},
        {s.Crown, 0.05f},       {s.Crown * 0.82f, s.CrownHeight * 0.85f}, {s.Crown * 0.6f, s.CrownHeight},
        {0.0f, s.CrownHeight + 0.01f}};
    return Lathe(profile, 16, "sombrero");
}

// Builds the sombrero's parts under `hat`; returns the felt (the renderer the runner hides).
// Sizes are in the hat's own units; the hat object carries the head's scale.
Engine::MeshRenderer& BuildSombrero(Engine::GameObject& hat, const SombreroShape& s)
{
    Engine::MeshRenderer& felt = MeshPart(hat, "Felt", SombreroMesh(s), glm::vec3(0.0f), s.Felt, s.FeltFinish);
    // The trimmings are children of the felt's own object, not of the hat, so they follow it and
    // can be found from the returned renderer.
    Engine::GameObject& parts = felt.GetGameObject();
    // 0.05 is the height where SombreroMesh starts the crown; the rest lifts the band by 12% of
    // the crown. With a crown of 0.26 this is about 0.081, and the band, centred 0.02 higher,
    // covers about 0.066 to 0.136.
    const float bandY = 0.05f + s.CrownHeight * 0.12f;
    if (s.Rainbow) {
        // Each band is 0.022 high and sits 0.022 above the last, so they touch without gaps. The
        // width drops by 3% of the crown per band to follow its taper: for a crown radius of 0.20,
        // from 0.41 at the bottom to 0.35 at the sixth.
        for (size_t i = 0; i < Rainbow().size(); ++i)
            Part(parts, "Band" + std::to_string(i), P::Cylinder, {s.Crown * 2.0f * (1.0f - 0.03f * i) + 0.01f, 0.022f, s.Crown * 2.0f * (1.0f - 0.03f * i) + 0.01f},
                 {0, 0.05f + 0.022f * static_cast<float>(i), 0}, Rainbow()[i], Finish::Matte, {}, 16);
    } else {
        Part(parts, "Band", P::Cylinder, {s.Crown * 1.9f + 0.02f, 0.07f, s.Crown * 1.9f + 0.02f}, {0, bandY + 0.02f, 0},
             s.Band, s.BandFinish, {}, 16);
    }
    if (s.Embroidery) {
        // Little studs around the rim, the sombrero's embroidery read at phone size.
        for (int i = 0; i < 12; ++i) {
            float angle = glm::two_pi<float>() * static_cast<float>(i) / 12.0f;
            glm::vec3 at{std::cos(angle) * s.Brim * 0.82f, 0.035f + s.Lift * 0.2f, std::sin(angle) * s.Brim * 0.82f};
            Part(parts, "Stud" + std::to_string(i), P::Sphere, glm::vec3(0.04f), at, s.Trim, Finish::Shiny, {}, 6);
        }
    }
    if (s.Flowers) {
        // Six flowers share three colours by i % 3, so flowers of one colour are three steps, or
        // half a turn, apart.
        const Color petals[] = {Hex("#FF9F1C"), Hex("#FF4FA3"), Hex("#FFD23F")};
        for (int i = 0; i < 6; ++i) {
            float angle = glm::two_pi<float>() * static_cast<float>(i) / 6.0f + 0.3f;
            glm::vec3 at{std::cos(angle) * (s.Crown + 0.02f), bandY + 0.03f, std::sin(angle) * (s.Crown + 0.02f)};
            Part(parts, "Flower" + std::to_string(i), P::Sphere, glm::vec3(0.085f), at, petals[i % 3], Finish::Matte, {}, 8);
        }
    }
    if (s.Antenna) {
        // The rod is centred half its length above the crown so that it starts at the top. For the
        // mecha hat's 0.22 crown it runs from 0.22 to 0.38, and the tip at 0.39 overlaps its end.
        Part(parts, "Antenna", P::Cylinder, {0.02f, 0.16f, 0.02f}, {0, s.CrownHeight + 0.08f, 0}, s.Felt, Finish::Shiny);
        Part(parts, "AntennaTip", P::Sphere, glm::vec3(0.07f), {0, s.CrownHeight + 0.17f, 0}, s.Band, Finish::Glow, {}, 8);
    }
    if (s.Flames) {
        for (int i = 0; i < 8; ++i) {
            float angle = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
            glm::vec3 at{std::cos(angle) * s.Brim * 0.8f, 0.06f, std::sin(angle) * s.Brim * 0.8f};
            // Odd cones are 0.13 high and even ones 0.10, each with its own colour. The count of
            // eight must stay even, or two alike would stand side by side where the ring closes.
            Part(parts, "Flame" + std::to_string(i), P::Cone, {0.07f, 0.1f + 0.03f * (i % 2), 0.07f}, at,
                 i % 2 ? Hex("#FFB300") : Hex("#FF5A00"), Finish::Glow, {}, 6);
        }
    }
    return felt;
}

// The person

struct Joints {
    Engine::GameObject* Root = nullptr;
    // Must be set before BuildHead runs, which hangs the head on it without a check.
    Engine::GameObject* Body = nullptr;
    Engine::GameObject* Head = nullptr;
    Engine::GameObject* ArmL = nullptr;
    Engine::GameObject* ArmR = nullptr;
    Engine::GameObject* HandL = nullptr;
    // Filled by BuildArm for the right side. BuildCharacter hangs the off-hand holder on it, so
    // the arms have to be built before that step.
    Engine::GameObject* HandR = nullptr;
};

// Height of the Body joint over the ground in rig units. It matches BuildLeg: the boot is centred
// at -0.3 and is 0.08 high, so its sole is at -0.34 and lands on 0. Changing one without the other
// makes the feet float or sink.
constexpr float HIP_HEIGHT = 0.34f;
constexpr float NECK_HEIGHT = 0.42f;

// The instrument each mariachi plays decides how the arms rest.
struct Hold {
    // Degrees. Both arms are written with the same sign for the same swing; BuildArm negates z for
    // the left one, so 25 here becomes -25 on the model. Only z is mirrored, and y is 0 in all the
    // holds.
    glm::vec3 ArmL{60, 0, 25};
    glm::vec3 ArmR{45, 0, 35};
    // Measured from the Body joint, with -z to the front. The turn below is not put on the holder
    // node but handed to the asset.
    glm::vec3 InstrumentAt{0.0f, 0.2f, -0.2f};
    glm::vec3 InstrumentTurn{0, 0, 28};
};

// Tito and unknown names keep the defaults. Enrico and Chucho change the arms and the position but
// keep the default 28 degree turn.
Hold HoldOf(std::string_view mariachi)
{
    Hold h;
    if (mariachi == "enrico") {
        // Enrico's torso is 0.48 wide and so about 0.19 deep to the front, against 0.14 for the
        // default body. The holder moves out with it, or the instrument would sink into his belly.
        h.InstrumentAt = {0.0f, 0.2f, -0.28f};
        h.ArmL = {55, 0, 30};
        h.ArmR = {40, 0, 40};
    } else if (mariachi == "pedro") {
        // Violin under the chin on the left shoulder, bow in the right hand.
        h.InstrumentAt = {0.16f, 0.4f, -0.14f};
        h.InstrumentTurn = {0, -20, 200};
        h.ArmL = {95, 0, -5};
        h.ArmR = {70, 0, 25};
    } else if (mariachi == "juanito") {
        // Trumpet at the mouth, bell forward.
        h.InstrumentAt = {0.0f, 0.56f, -0.24f};
        h.InstrumentTurn = {0, 90, 0};
        h.ArmL = {80, 0, -20};
        h.ArmR = {80, 0, 20};
    } else if (mariachi == "lupita") {
        h.InstrumentAt = {0.12f, 0.05f, -0.24f};
        h.InstrumentTurn = {0, 0, 0};
        h.ArmL = {50, 0, 10};
        h.ArmR = {55, 0, 35};
    } else if (mariachi == "chucho") {
        h.InstrumentAt = {0.0f, 0.16f, -0.2f};
        h.ArmL = {70, 0, 20};
        h.ArmR = {60, 0, 30};
    }
    return h;
}

// Builds one arm as joint, pose, then sleeve, cuff and hand, and records the joint and the hand in
// `joints`. The body must already exist.
void BuildArm(Engine::GameObject& body, Joints& joints, bool left, const Figure& f, const Outfit& o, const Hold& hold)
{
    const float side = left ? 1.0f : -1.0f;
    // With the default width the joint is at 0.22. The sleeve has a radius of 0.06, so its inner
    // side reaches 0.16, inside the torso's 0.18, and no gap opens at the shoulder.
    const float shoulder = f.TorsoWidth * 0.5f + 0.04f;
    Engine::GameObject& arm = Node(body, left ? "ArmL" : "ArmR", {side * shoulder, 0.36f, 0});
    // The animated joint swings around the pose that holds the instrument.
    Engine::GameObject& pose = Node(arm, "Pose", glm::vec3(0.0f), left ? hold.ArmL * glm::vec3(1, 1, -1) : hold.ArmR);
    // Sleeve, cuff and hand are all placed from this length, so a change keeps them together. For
    // 0.26 the cuff is at -0.24 and the hand at -0.28.
    const float length = f.Dog ? 0.2f : 0.26f;
    Part(pose, "Sleeve", P::Capsule, {0.12f, length + 0.04f, 0.12f}, {0, -length * 0.5f, 0}, o.Jacket, o.JacketFinish);
    Part(pose, "Cuff", P::Cylinder, {0.125f, 0.04f, 0.125f}, {0, -length + 0.02f, 0}, o.Trim, o.TrimFinish);
    Engine::GameObject& hand = Node(pose, "Hand", {0, -length - 0.02f, 0});
    Part(hand, "Palm", P::Sphere, glm::vec3(f.Dog ? 0.1f : 0.11f), glm::vec3(0.0f), o.SkinOverride.a > 0 ? o.SkinOverride : f.Skin);
    (left ? joints.ArmL : joints.ArmR) = &arm;
    (left ? joints.HandL : joints.HandR) = &hand;
}

void BuildLeg(Engine::GameObject& body, bool left, const Figure& f, const Outfit& o)
{
    const float side = left ? 1.0f : -1.0f;
    // The joint is at hip height and the parts hang below it, so turning it swings the leg from
    // the hip.
    Engine::GameObject& leg = Node(body, left ? "LegL" : "LegR", {side * (f.TorsoWidth * 0.25f), 0.0f, 0});
    Part(leg, "Pant", P::Capsule, {0.14f, 0.34f, 0.14f}, {0, -0.15f, 0}, o.Pants);
    if (!f.Skirt) {
        // The charro's buttons down the outside of each leg.
        for (int i = 0; i < 3; ++i)
            Part(leg, "Button" + std::to_string(i), P::Sphere, glm::vec3(0.035f), {side * 0.068f, -0.05f - 0.08f * i, 0},
                 o.Trim, o.TrimFinish, {}, 6);
    }
    // Moved forward by 0.035 so that the toe sticks out further than the heel: 0.14 to the front,
    // 0.07 to the back. The dog has bare paws in place of boots.
    Part(leg, "Boot", P::Box, {0.14f, 0.08f, 0.21f}, {0, -0.3f, -0.035f}, f.Dog ? f.Skin : o.Boots);
}

void BuildTorso(Engine::GameObject& body, const Figure& f, const Outfit& o)
{
    const float w = f.TorsoWidth;
    Part(body, "Torso", P::Capsule, {w, 0.48f, w * 0.78f}, {0, 0.2f, 0}, o.Jacket, o.JacketFinish);
    // Depths follow the torso's width so the layers stay in order. For a width of 0.36 the torso's
    // front is at 0.140, the shirt's at 0.153 and the tie's at 0.165; closer values would hide one
    // in another.
    Part(body, "Shirt", P::Box, {w * 0.32f, 0.2f, 0.04f}, {0, 0.3f, -w * 0.37f}, o.Shirt);
    Part(body, "Tie", P::Box, {w * 0.42f, 0.06f, 0.05f}, {0, 0.39f, -w * 0.39f}, o.Tie, Finish::Matte, {0, 0, 0});
    Part(body, "Belt", P::Cylinder, {w * 1.02f, 0.05f, w * 0.8f}, {0, 0.04f, 0}, o.Trim, o.TrimFinish, {}, 14);
    // Trim down both sides of the jacket front.
    for (float side : {-1.0f, 1.0f})
        Part(body, side < 0 ? "LapelR" : "LapelL", P::Box, {0.03f, 0.26f, 0.03f}, {side * w * 0.22f, 0.24f, -w * 0.37f},
             o.Trim, o.TrimFinish);
    if (o.RainbowJacket) {
        // Slightly wider and deeper than the torso so the stripes lie outside it. They are 0.045
        // high at steps of 0.052, which leaves a thin line of the jacket between two of them.
        for (size_t i = 0; i < Rainbow().size(); ++i)
            Part(body, "Stripe" + std::to_string(i), P::Cylinder, {w * 1.07f, 0.045f, w * 0.86f},
                 {0, 0.09f + 0.052f * static_cast<float>(i), 0}, Rainbow()[i], Finish::Matte, {}, 14);
    }
    if (f.Skirt) {
        // Closed at both ends by a radius of 0. For Lupita's width of 0.32 the waist has a radius
        // of about 0.17 and the hem about 0.34.
        std::vector<glm::vec2> skirt = {{0.0f, 0.1f}, {w * 0.52f, 0.08f}, {w * 0.95f, -0.22f}, {w * 1.05f, -0.28f}, {0.0f, -0.28f}};
        // Drawn inside out (top to bottom), so flip by building the profile bottom-up.
        std::vector<glm::vec2> upward(skirt.rbegin(), skirt.rend());
        MeshPart(body, "Skirt", Lathe(upward, 14, "skirt"), {0, 0.02f, 0}, o.Jacket, o.JacketFinish);
        if (o.RainbowJacket) {
            // Bands down the skirt, following its flare.
            for (size_t i = 0; i < Rainbow().size(); ++i) {
                // The middle of each band as a fraction of the slope, from 1/12 for the first to
                // 11/12 for the last, so the bands are evenly spread and none sits on an end.
                float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(Rainbow().size());
                float y = 0.02f + 0.06f - 0.3f * t;
                // Uses the profile's own widths, 0.52 at the waist and 0.95 lower down, plus 0.012
                // to stay clear of the cloth. At a width of 0.32 the first band has a radius of
                // about 0.19 at height 0.055, the last about 0.30 at -0.195. If the skirt's
                // profile changes, these numbers must change too.
                float radius = w * (0.52f + 0.43f * t) + 0.012f;
                Part(body, "SkirtBand" + std::to_string(i), P::Cylinder, {radius * 2.0f, 0.05f, radius * 2.0f}, {0, y, 0},
                     Rainbow()[i], Finish::Matte, {}, 14);
            }
        }
        for (int i = 0; i < 10; ++i) {
            float angle = glm::two_pi<float>() * static_cast<float>(i) / 10.0f;
            Part(body, "Hem" + std::to_string(i), P::Sphere, glm::vec3(0.05f),
                 {std::cos(angle) * w * 1.0f, -0.24f, std::sin(angle) * w * 1.0f}, o.Trim, o.TrimFinish, {}, 6);
        }
    }
    if (o.Poncho) {
        // Already listed from the bottom up, so unlike the skirt it goes to Lathe without being
        // reversed.
        std::vector<glm::vec2> drape = {{0.0f, -0.02f}, {w * 0.78f, -0.02f}, {w * 0.62f, 0.3f}, {0.09f, 0.44f}, {0.0f, 0.45f}};
        MeshPart(body, "Poncho", Lathe(drape, 12, "poncho"), glm::vec3(0.0f), Mix(o.Jacket, Color::White(), 0.1f));
        const Color stripes[] = {Hex("#FFD23F"), Hex("#1B998B"), Hex("#F46036"), Hex("#FFFFFF")};
        for (int i = 0; i < 4; ++i) {
            float y = 0.02f + 0.07f * static_cast<float>(i);
            // Follows the drape's lower slope, which narrows from 0.78 to 0.62 of the width over a
            // height of 0.32. For a width of 0.36 the lowest stripe has a radius of about 0.274
            // and the highest, at 0.23, about 0.236. The formula holds only up to a height of 0.3,
            // where the drape bends inwards more sharply.
            float r = w * 0.78f - (w * 0.16f) * (y + 0.02f) / 0.32f;
            Part(body, "PonchoStripe" + std::to_string(i), P::Cylinder, {r * 2.0f + 0.012f, 0.03f, r * 2.0f + 0.012f},
                 {0, y, 0}, stripes[i], Finish::Matte, {}, 12);
        }
    }
}

// Builds the head on the Body joint, then the hat on the head, and gives the asset its face, its
// sombrero holder and both hats. The mariachi's name is needed for the ribbon colour and, with the
// skin, for the flying hat's template.
void BuildHead(Joints& joints, const Figure& f, const Outfit& o, Player::CharacterAsset& asset, std::string_view mariachi,
               std::string_view skin)
{
    Engine::GameObject& head = Node(*joints.Body, "Head", {0, NECK_HEIGHT, 0});
    joints.Head = &head;
    const float size = f.HeadSize, r = size * 0.5f;
    const Color skinColor = o.SkinOverride.a > 0 ? o.SkinOverride : f.Skin;
    // Puts the bottom of the head almost exactly on the neck joint, so a nod turns around the neck
    // and not around the middle of the skull.
    const glm::vec3 centre{0, r * 0.95f, 0};
    Part(head, "Skull", P::Sphere, {size, size * 0.96f, size * 0.94f}, centre, skinColor, Finish::Matte, {}, 14);

    // The face: an atlas quad just in front of the head.
    auto& face = Part(head, "Face", P::Quad, {size * 0.78f, size * 0.78f, 1}, centre + glm::vec3(0, -0.01f, -r * 0.94f - 0.012f),
                      Color::White());
    // Replaces the plain white material from Part with one of the two face atlases. They are
    // looked up by name, so RegisterFaceAtlases has to have made them.
    face.SetSharedMaterial(Engine::Materials::Get(o.SkullFace ? FACE_MATERIAL_SKULL : FACE_MATERIAL_HUMAN));
    asset.SetFace(&face);

    // Just inside the front of the skull (0.9 of the radius, where the surface is at 0.94), so
    // noses, moustaches and glasses placed from it are partly sunk in and do not hover.
    const glm::vec3 front = centre + glm::vec3(0, 0, -r * 0.9f);
    if (f.Dog) {
        Part(head, "Snout", P::Sphere, {0.2f, 0.15f, 0.18f}, front + glm::vec3(0, -0.07f, -0.03f), Mix(skinColor, Color::White(), 0.35f));
        Part(head, "Nose", P::Sphere, {0.08f, 0.06f, 0.06f}, front + glm::vec3(0, -0.04f, -0.12f), Hex("#2A1A14"), Finish::Shiny, {}, 8);
        // Big ears out to the sides, below the brim: the dog reads at a glance.
        for (float side : {-1.0f, 1.0f})
            Part(head, side < 0 ? "EarR" : "EarL", P::Cone, {0.2f, 0.3f, 0.07f}, centre + glm::vec3(side * (r + 0.08f), r * 0.3f, 0.02f),
                 f.Hair, Finish::Matte, {0, 0, -side * 62.0f}, 6);
    } else {
        Part(head, "Nose", P::Sphere, {0.075f, 0.07f, 0.07f}, front + glm::vec3(0, -0.03f, -0.02f), Mix(skinColor, Hex("#B0604A"), 0.25f), Finish::Matte, {}, 8);
        for (float side : {-1.0f, 1.0f})
            Part(head, side < 0 ? "EarR" : "EarL", P::Sphere, {0.06f, 0.1f, 0.06f}, centre + glm::vec3(side * r * 0.98f, -0.01f, 0.0f), skinColor, Finish::Matte, {}, 8);
        // Hair at the back and sides, under the sombrero.
        Part(head, "Hair", P::Sphere, {size * 1.03f, size * 0.7f, size * 0.9f}, centre + glm::vec3(0, 0.06f, 0.05f), f.Hair, Finish::Matte, {}, 12);
        if (f.Mustache || f.BigMustache) {
            // The full width sets both the length and the spacing of the two halves. At 0.24 each
            // is 0.144 long and 0.062 from the middle; at 0.17, 0.102 long and 0.044 from it.
            float width = f.BigMustache ? 0.24f : 0.17f;
            for (float side : {-1.0f, 1.0f})
                Part(head, side < 0 ? "MustacheR" : "MustacheL", P::Capsule, {0.06f, width * 0.6f, 0.05f},
                     front + glm::vec3(side * width * 0.26f, -0.07f, -0.025f), f.Hair, Finish::Matte, {0, 0, side * (f.BigMustache ? 62.0f : 72.0f)}, 8);
        }
        if (f.Glasses) {
            // Flat cylinders, turned 90 degrees so that their round side faces forward. With
            // centres at 0.085 and a radius of 0.05 they leave a gap of 0.07, the exact length of
            // the bridge.
            for (float side : {-1.0f, 1.0f})
                Part(head, side < 0 ? "LensR" : "LensL", P::Cylinder, {0.1f, 0.012f, 0.1f}, front + glm::vec3(side * 0.085f, 0.045f, -0.035f),
                     Hex("#1A1A1A"), Finish::Shiny, {90, 0, 0}, 10);
            Part(head, "Bridge", P::Box, {0.07f, 0.012f, 0.012f}, front + glm::vec3(0, 0.05f, -0.04f), Hex("#1A1A1A"));
        }
        if (f.Braids) {
            for (float side : {-1.0f, 1.0f}) {
                Part(head, side < 0 ? "BraidR" : "BraidL", P::Capsule, {0.08f, 0.32f, 0.08f}, centre + glm::vec3(side * r * 0.8f, -0.22f, 0.06f),
                     f.Hair, Finish::Matte, {0, 0, side * -8.0f}, 8);
                // Near the lower end of the braid and a little further out than its centre,
                // because the braid is tilted by 8 degrees.
                Part(head, side < 0 ? "RibbonR" : "RibbonL", P::Sphere, glm::vec3(0.07f), centre + glm::vec3(side * r * 0.84f, -0.36f, 0.06f),
                     CharacterColor(mariachi), Finish::Matte, {}, 6);
            }
            Part(head, "Flower", P::Sphere, glm::vec3(0.1f), centre + glm::vec3(r * 0.75f, 0.08f, -0.08f), Hex("#FF4FA3"), Finish::Matte, {}, 8);
        }
    }

    // The sombrero sits on the crown of the head, tipped back a little.
    const float hatScale = size / 0.44f;
    // Below the top of the skull, which is at about 0.955 of the size, so the crown covers the
    // head and the hat does not balance on its tip.
    Engine::GameObject& holder = Node(head, "SombreroHolder", {0, size * 0.8f, 0.0f});
    asset.SombreroHolder.Reset(&holder.GetTransform());
    // The asset's values are set first and then used for the worn hat's node, so the pose it is
    // built in and the one the asset remembers cannot differ.
    asset.SombreroRotation = {-8, 0, 0};
    asset.SombreroOffset = glm::vec3(0.0f);
    Engine::GameObject& worn = Node(holder, "Sombrero", asset.SombreroOffset, asset.SombreroRotation);
    worn.GetTransform().SetLocalScale(glm::vec3(hatScale));
    Engine::MeshRenderer& felt = BuildSombrero(worn, o.Hat);
    asset.SetWornSombrero(&felt);
    // If the template is not found the asset's Sombrero is left unset, and the model is still
    // built with its worn hat.
    if (auto* flying = Engine::Resources::Load(std::string(SOMBREROS_PREFIX) + std::string(mariachi) + "_" + std::string(skin)))
        asset.Sombrero.Reset(flying);

    if (o.Fire) {
        // A child of the worn hat, so it moves and scales with it.
        Engine::GameObject& fireObject = Node(worn, "Fire", {0, o.Hat.CrownHeight * 0.5f, 0});
        fireObject.SetTag(Stage::TAG_CHARACTER_FX);
        auto* fire = fireObject.AddComponent<Engine::ParticleSystem>();
        fire->Looping = true;
        fire->Shape = Engine::EmitterShape::Circle;
        fire->Radius = o.Hat.Brim * 0.8f;
        // With lifetimes of 0.35 to 0.6 seconds this keeps about 19 particles alive, and no more
        // than about 24.
        fire->RateOverTime = 40;
        fire->StartLifetime = {0.35f, 0.6f};
        fire->StartSpeed = {0.4f, 0.9f};
        fire->StartSize = {0.08f, 0.16f};
        fire->GravityModifier = -0.08f;
        // Particles already emitted stay where they are in the world, so a running character
        // leaves the fire behind as a trail.
        fire->Space = Engine::SimulationSpace::World;
        fire->ColorOverLifetime = {{0.0f, Hex("#FFE066")}, {0.4f, Hex("#FF7A00")}, {1.0f, Hex("#C81E00").WithAlpha(0.0f)}};
        fire->SizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.3f}};
        fire->SetSharedMaterial(ParticleMaterial(true));
        auto* fx = fireObject.AddComponent<Player::EnfuegoSkinFx>();
        fx->SetFireParticles(fire);
    }
}

} // namespace

// The order of the steps counts. The asset comes first because BuildHead writes to it, the Body
// joint before the parts that hang on it, and the arms before the off-hand holder, which needs the
// right hand.
void BuildCharacter(Engine::GameObject& root, std::string_view mariachi, std::string_view skin)
{
    const Figure f = FigureOf(mariachi);
    const Outfit o = OutfitOf(mariachi, skin);
    const Hold hold = HoldOf(mariachi);
    auto* asset = root.AddComponent<Player::CharacterAsset>();
    asset->Mariachi = std::string(mariachi);

    Joints joints;
    joints.Root = &root;
    Engine::GameObject& rig = Node(root, "Rig");
    rig.GetTransform().SetLocalScale(glm::vec3(f.Scale));
    joints.Body = &Node(rig, "Body", {0, HIP_HEIGHT, 0});
    BuildTorso(*joints.Body, f, o);
    BuildHead(joints, f, o, *asset, mariachi, skin);
    BuildArm(*joints.Body, joints, true, f, o, hold);
    BuildArm(*joints.Body, joints, false, f, o, hold);
    BuildLeg(*joints.Body, true, f, o);
    BuildLeg(*joints.Body, false, f, o);
    // Made for every mariachi, even without fur, so that the joint the shared animator controller
    // moves is there on each model.
    Engine::GameObject& tail = Node(*joints.Body, "Tail", {0, 0.08f, f.TorsoWidth * 0.35f});
    if (f.Dog)
        Part(tail, "Fur", P::Capsule, {0.07f, 0.26f, 0.07f}, {0, 0.09f, 0.07f}, f.Skin, Finish::Matte, {-40, 0, 0}, 8);

    // Hangs on the body and not on a hand, so the instrument keeps its place at the torso while
    // the arms swing.
    Engine::GameObject& holder = Node(*joints.Body, "InstrumentHolder", hold.InstrumentAt);
    asset->InstrumentHolder.Reset(&holder.GetTransform());
    asset->InstrumentRotation = hold.InstrumentTurn;
    if (f.OffhandHand) {
        Engine::GameObject& offhand = Node(*joints.HandR, "OffhandHolder");
        asset->OffhandHolder.Reset(&offhand.GetTransform());
        asset->OffhandRotation = {0, 0, 0};
    }
    // The stars of a dizzy runner circle above the head.
    asset->ShockParticleOffset = {0, (HIP_HEIGHT + NECK_HEIGHT + f.HeadSize) * f.Scale, 0};

    auto* animator = root.AddComponent<Engine::Animator>();
    animator->SetController(CHARACTER_CONTROLLER);
}

// Looks up the same figure and outfit as BuildCharacter, so the hat that flies off has the shape
// and colours of the worn one.
void BuildFlyingSombrero(Engine::GameObject& root, std::string_view mariachi, std::string_view skin)
{
    const Figure f = FigureOf(mariachi);
    const Outfit o = OutfitOf(mariachi, skin);
    root.SetLayer(Stage::LAYER_FLYING_PIECES);
    // Made under the head's holder and then let go, so it keeps the character's size.
    const float hatScale = f.HeadSize / 0.44f;
    Engine::GameObject& hat = Node(root, "Hat");
    hat.GetTransform().SetLocalScale(glm::vec3(hatScale));
    BuildSombrero(hat, o.Hat);
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetMass(0.3f);
    body->SetAngularDrag(0.5f);
    auto* collider = root.AddComponent<Engine::BoxCollider>();
    // The collider is on the root, which does not carry the Hat node's scale, so hatScale has to
    // be multiplied in here. A default brim of 0.40 gives 0.80, and about 0.87 on Juanito's head.
    const float span = o.Hat.Brim * 2.0f * hatScale;
    // A flat box from about -0.01 to 0.11 in hat units: it takes in the brim and the foot of the
    // crown, while the crown's upper part sticks out of it.
    collider->SetSize({span, 0.12f * hatScale, span});
    collider->SetCenter({0, 0.05f * hatScale, 0});
}

} // namespace ZP::Characters
