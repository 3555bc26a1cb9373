// The instruments, each in four finishes. An instrument lies in its own xy plane with its
// front (sound board, valves, strings) facing -z and its neck along +x, so a holder turns it
// into the player's hands. Each has a physics copy on the props layer that flies off when the
// runner dies; the violin's bow is the one off-hand piece.
#include "characters/Builders.h"
#include "characters/Characters.h"
#include "characters/ModelKit.h"

#include "core/StageLayers.h"
#include "gameplay/player/InstrumentAsset.h"
#include "gameplay/player/InstrumentMaterialSwap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>

namespace ZP::Characters {

namespace {

using Engine::Color;
using P = Engine::PrimitiveType;

enum class Kind { Guitar, Guitarron, Vihuela, Violin, Trumpet, Harp };

// Body and Top have no colour of their own here; LookOf fills them through its set helper in each
// branch, the fallback included. The other fields keep these defaults unless a branch changes
// them.
struct InstrumentLook {
    Kind Type = Kind::Guitar;
    Color Body;
    Color Top;
    Color Neck = Hex("#4A2E1A");
    Color Accent = Hex("#1A1414");
    Finish BodyFinish = Finish::Matte;
    Finish AccentFinish = Finish::Matte;
    bool Star = false;
    bool Flowers = false;
    bool Moon = false;
    // A calmer material for the menu's daylight (glowing finishes only).
    bool MenuSwap = false;
};

// Sorts by prefix alone, so the order matters: "guitarron_base" also starts with "guitar" and
// would become a guitar if that test came first. An id that matches no prefix counts as a harp, so
// the result doesn't prove that the id exists.
Kind KindOf(std::string_view id)
{
    if (id.starts_with("guitarron")) return Kind::Guitarron;
    if (id.starts_with("guitar")) return Kind::Guitar;
    if (id.starts_with("vihuela")) return Kind::Vihuela;
    if (id.starts_with("violin")) return Kind::Violin;
    if (id.starts_with("trumpet")) return Kind::Trumpet;
    return Kind::Harp;
}

// The kind comes from the prefix and the colours from the full id, independently. An unknown id
// such as "trumpet_x" therefore still gives a trumpet, in the matte colours of guitar_base.
InstrumentLook LookOf(std::string_view id)
{
    InstrumentLook l;
    l.Type = KindOf(id);
    // Overwrites both colours whole, alpha included, so a branch has to make its own changes after
    // this call. violin_cristal, for one, sets its alphas of 0.65 and 0.55 afterwards.
    auto set = [&](const char* body, const char* top, Finish finish = Finish::Matte) {
        l.Body = Hex(body);
        l.Top = Hex(top);
        l.BodyFinish = finish;
    };
    if (id == "guitar_base") set("#B86B2C", "#EBC07A");
    else if (id == "guitar_sunburst") set("#4A1E0C", "#E8892B");
    else if (id == "guitar_azul") { set("#1F4FBF", "#5C8FFF"); l.Accent = Hex("#FFFFFF"); }
    else if (id == "guitar_dorada") { set("#D9A61E", "#F5D76E", Finish::Shiny); l.Neck = Hex("#8A6508"); }
    else if (id == "guitarron_base") set("#6E3F1E", "#C8844A");
    else if (id == "guitarron_nogal") set("#3E2414", "#7E5232");
    else if (id == "guitarron_rojo") { set("#A3101A", "#E34848"); l.Accent = Hex("#FFD23F"); }
    else if (id == "guitarron_plata") { set("#B8BFCA", "#E6EAF0", Finish::Shiny); l.Neck = Hex("#5B6472"); }
    else if (id == "violin_base") set("#8C3A16", "#C0622A", Finish::Shiny);
    else if (id == "violin_ebano") { set("#1E1A1A", "#3A3434", Finish::Shiny); l.Accent = Hex("#D8DCE6"); }
    else if (id == "violin_rosa") { set("#E86A9A", "#F8B4CF", Finish::Shiny); l.Neck = Hex("#7A2E4C"); }
    else if (id == "violin_cristal") { set("#9FE7FF", "#D8F6FF", Finish::Glass); l.Body.a = 0.65f; l.Top.a = 0.55f; l.Neck = Hex("#6FB7D9"); }
    else if (id == "trumpet_base") set("#E3B341", "#F2D27A", Finish::Shiny);
    else if (id == "trumpet_plata") set("#C9CED8", "#EEF1F6", Finish::Shiny);
    else if (id == "trumpet_neon") { set("#FF2BD6", "#36E3FF", Finish::Glow); l.MenuSwap = true; }
    else if (id == "trumpet_dorada") { set("#F0B400", "#FFE07A", Finish::Shiny); l.Accent = Hex("#B8860B"); }
    else if (id == "harp_base") set("#8A5028", "#C98A4E");
    else if (id == "harp_jarocha") { set("#D9A066", "#F0C890"); l.Accent = Hex("#C62828"); }
    else if (id == "harp_flores") { set("#F3E5D0", "#FFF6E8"); l.Accent = Hex("#E84A8A"); l.Flowers = true; }
    else if (id == "harp_luna") { set("#D5DBEA", "#F4F6FB", Finish::Shiny); l.Accent = Hex("#9AA6C4"); l.Moon = true; }
    else if (id == "vihuela_base") set("#D07A30", "#F4C27A");
    else if (id == "vihuela_verde") { set("#2E8B57", "#7FD18B"); l.Accent = Hex("#FFFFFF"); }
    else if (id == "vihuela_fuego") { set("#C62828", "#FF8F00"); l.Accent = Hex("#FFD23F"); l.AccentFinish = Finish::Glow; }
    else if (id == "vihuela_estrella") { set("#1B2A5A", "#2E4A9A"); l.Accent = Hex("#FFD23F"); l.Star = true; }
    else set("#B86B2C", "#EBC07A");
    return l;
}

// Lower and Upper are the radii of the two rounds of the body and Gap is the distance between
// their centres, as WaistedOutline takes them. The centre of the lower round is the instrument's
// origin.
struct StringedShape {
    float Lower, Upper, Gap, Depth, NeckLength;
    bool RoundBack;
};

// The default is the guitar's shape. Trumpets and harps would get it too, but BuildShape and
// BuildRigidInstrument handle those kinds before asking for a shape.
StringedShape ShapeOf(Kind kind)
{
    switch (kind) {
    case Kind::Guitarron: return {0.19f, 0.15f, 0.2f, 0.09f, 0.2f, true};
    case Kind::Vihuela: return {0.12f, 0.09f, 0.13f, 0.06f, 0.2f, true};
    case Kind::Violin: return {0.075f, 0.062f, 0.115f, 0.04f, 0.13f, false};
    default: return {0.13f, 0.1f, 0.15f, 0.07f, 0.3f, false};
    }
}

// Guitar, guitarrón, vihuela and violin: a waisted body, a sound board, a neck and a head.
void BuildStringed(Engine::GameObject& root, const InstrumentLook& look)
{
    // The parts below are placed from these few measures, so a change in ShapeOf moves the neck,
    // strings and head along with the body.
    const StringedShape s = ShapeOf(look.Type);
    const glm::vec3 toNeck{0, 0, -90}; // the outline runs up +y; the neck points along +x
    // The extrusion is taken as centred on z = 0, so the face towards the player's audience lies
    // half a depth along -z: -0.035 for the guitar.
    const float front = -s.Depth * 0.5f;
    auto outline = WaistedOutline(s.Lower, s.Upper, s.Gap);
    MeshPart(root, "Body", Engine::Primitives::Extrusion(outline, s.Depth), glm::vec3(0.0f), look.Body, look.BodyFinish, toNeck);
    std::vector<glm::vec2> board;
    // Shrinks the outline to leave a rim of the body visible. Lengthwise it scales about the
    // middle of the gap, not the origin, so the rim shows at both ends: the guitar's -0.13 to 0.25
    // becomes about -0.116 to 0.238.
    for (glm::vec2 p : outline) board.push_back({p.x * 0.9f, s.Gap * 0.5f + (p.y - s.Gap * 0.5f) * 0.93f});
    // The board is 0.01 thick and centred 0.003 ahead of the body's face, so it sinks 0.002 into
    // the body and stands 0.008 proud of it.
    MeshPart(root, "Top", Engine::Primitives::Extrusion(board, 0.01f), {0, 0, front - 0.003f}, look.Top, look.BodyFinish, toNeck);
    if (s.RoundBack)
        Part(root, "Back", P::Sphere, {s.Lower * 1.9f, s.Lower * 1.9f, s.Depth * 2.2f}, {0, 0, s.Depth * 0.35f}, look.Body,
             look.BodyFinish, {}, 12);
    // This is 0.002 beyond the face of the board, so that the flat details laid on it don't share
    // its plane and flicker.
    const float boardFront = front - 0.01f;
    if (look.Type == Kind::Violin) {
        for (float side : {-1.0f, 1.0f})
            Part(root, side < 0 ? "HoleR" : "HoleL", P::Box, {0.05f, 0.01f, 0.004f}, {0.01f, side * 0.035f, boardFront}, look.Accent,
                 Finish::Matte, {0, 0, side * 20.0f});
    } else {
        Part(root, "Hole", P::Cylinder, {s.Upper * 0.75f, 0.004f, s.Upper * 0.75f}, {s.Gap * 0.82f, 0, boardFront}, look.Accent,
             look.AccentFinish, {90, 0, 0}, 14);
        Part(root, "Bridge", P::Box, {0.025f, s.Lower * 0.75f, 0.012f}, {-s.Lower * 0.45f, 0, boardFront}, look.Neck);
    }
    if (look.Star)
        MeshPart(root, "Star", Engine::Primitives::Extrusion(StarOutline(0.05f, 0.022f), 0.006f), {-s.Lower * 0.1f, 0, boardFront - 0.002f},
                 look.Accent, Finish::Shiny);
    // The neck starts inside the upper round, 15% of its radius before the edge, so no gap opens
    // where the body curves away. For the guitar that is 0.15 + 0.085 = 0.235, with the body
    // ending at 0.25.
    const float neckStart = s.Gap + s.Upper * 0.85f;
    const float neckWidth = look.Type == Kind::Violin ? 0.035f : 0.05f;
    Part(root, "Neck", P::Box, {s.NeckLength, neckWidth, 0.03f}, {neckStart + s.NeckLength * 0.5f, 0, front + 0.005f}, look.Neck);
    // One thin box stands for all the strings. It runs from the bridge's place at -0.45 of the
    // lower radius to the end of the neck, with the length as the difference of those ends and the
    // centre as their mean: for the guitar -0.0585 to 0.535, so 0.5935 long around 0.238.
    Part(root, "Strings", P::Box, {neckStart + s.NeckLength + s.Lower * 0.45f, neckWidth * 0.45f, 0.004f},
         {(neckStart + s.NeckLength - s.Lower * 0.45f) * 0.5f, 0, boardFront - 0.006f}, Hex("#F2F2F2"), Finish::Shiny);
    const float headAt = neckStart + s.NeckLength;
    if (look.Type == Kind::Violin) {
        Part(root, "Scroll", P::Sphere, glm::vec3(0.05f), {headAt + 0.025f, 0, front + 0.005f}, look.Body, look.BodyFinish, {}, 8);
        Part(root, "Chinrest", P::Box, {0.04f, 0.07f, 0.02f}, {-s.Lower * 0.8f, 0.02f, front - 0.005f}, Hex("#1A1414"));
    } else {
        // The centre sits half the head's length past the neck, so the head begins where the neck
        // stops; the small turn about y tips it out of the neck's line.
        Part(root, "Head", P::Box, {0.1f, neckWidth * 1.5f, 0.035f}, {headAt + 0.05f, 0, front + 0.01f}, look.Neck, Finish::Matte, {0, 12, 0});
        for (float side : {-1.0f, 1.0f})
            Part(root, side < 0 ? "PegsR" : "PegsL", P::Box, {0.08f, 0.015f, 0.015f}, {headAt + 0.05f, side * neckWidth * 0.9f, front + 0.01f},
                 Hex("#E6E6E6"), Finish::Shiny);
    }
}

void BuildTrumpet(Engine::GameObject& root, const InstrumentLook& look)
{
    // Along +x: mouthpiece at -x, bell at +x.
    std::vector<glm::vec2> bell = {{0.0f, -0.02f}, {0.025f, 0.0f}, {0.03f, 0.12f}, {0.05f, 0.2f}, {0.1f, 0.25f}, {0.085f, 0.255f},
                                   {0.0f, 0.2f}};
    // The profile is (radius, height) and the turn lays its height along +x, which puts the rim at
    // about x = 0.375. After the widest point it folds back to radius 0 at height 0.2, which
    // closes the mesh and still leaves the mouth hollow.
    MeshPart(root, "Bell", Lathe(bell, 14, "trumpet_bell"), {0.12f, 0, 0}, look.Body, look.BodyFinish, {0, 0, -90});
    Part(root, "Lead", P::Cylinder, {0.03f, 0.34f, 0.03f}, {0.0f, 0, 0}, look.Body, look.BodyFinish, {0, 0, 90}, 8);
    Part(root, "Return", P::Cylinder, {0.03f, 0.26f, 0.03f}, {0.02f, -0.07f, 0}, look.Body, look.BodyFinish, {0, 0, 90}, 8);
    Part(root, "Crook", P::Cylinder, {0.03f, 0.07f, 0.03f}, {0.15f, -0.035f, 0}, look.Body, look.BodyFinish, {}, 8);
    for (int i = 0; i < 3; ++i) {
        // Gives x = -0.04, 0.015 and 0.07. Each cap shares its valve's x and has to move with it.
        float x = -0.04f + 0.055f * static_cast<float>(i);
        Part(root, "Valve" + std::to_string(i), P::Cylinder, {0.04f, 0.14f, 0.04f}, {x, -0.03f, 0}, look.Top, look.BodyFinish, {}, 8);
        Part(root, "Cap" + std::to_string(i), P::Cylinder, {0.05f, 0.02f, 0.05f}, {x, 0.045f, 0}, look.Top, Finish::Shiny, {}, 8);
    }
    Part(root, "Mouthpiece", P::Cone, {0.04f, 0.06f, 0.04f}, {-0.19f, 0, 0}, look.Top, Finish::Shiny, {0, 0, 90}, 8);
    if (look.MenuSwap) {
        // These names must match the parts made above, since a name that isn't found is passed
        // over without a message. The physics copy is built through the same code, so its parts
        // get the swap component as well.
        for (const char* name : {"Bell", "Lead", "Return"}) {
            auto* part = root.GetTransform().Find(name);
            if (!part) continue;
            auto* swap = part->GetGameObject().AddComponent<Player::InstrumentMaterialSwap>();
            swap->SetMenuMaterial("character_shiny");
        }
    }
}

void BuildHarp(Engine::GameObject& root, const InstrumentLook& look)
{
    // Standing upright: the sound box slants up from the foot, the pillar rises at +x.
    Part(root, "SoundBox", P::Box, {0.16f, 0.62f, 0.12f}, {0.0f, 0.0f, 0}, look.Body, look.BodyFinish, {0, 0, -14});
    Part(root, "Board", P::Box, {0.1f, 0.56f, 0.01f}, {0.0f, 0.0f, -0.065f}, look.Top, look.BodyFinish, {0, 0, -14});
    Part(root, "Neck", P::Box, {0.44f, 0.06f, 0.06f}, {0.22f, 0.33f, 0}, look.Neck, Finish::Matte, {0, 0, -8});
    Part(root, "Pillar", P::Cylinder, {0.045f, 0.6f, 0.045f}, {0.42f, 0.02f, 0}, look.Neck, Finish::Matte, {}, 8);
    Part(root, "Foot", P::Box, {0.5f, 0.04f, 0.12f}, {0.2f, -0.3f, 0}, look.Neck);
    // The six strings stand at x = 0.1 to 0.35 before the small shift to the left below. Their
    // tops drop 0.007 for each 0.05 step, which is the slope of the neck's 8 degree tilt, so a new
    // tilt needs a new step here.
    for (int i = 0; i < 6; ++i) {
        float x = 0.1f + 0.05f * static_cast<float>(i);
        float top = 0.31f - 0.007f * static_cast<float>(i);
        // The lower ends sink from -0.16 at the first string to -0.21 at the last: the bracket
        // falls from 1 to about 0.17 and is worth 0.06 at most.
        float bottom = -0.22f + 0.15f * (1.0f - (x - 0.1f) / 0.3f) * 0.4f;
        Part(root, "String" + std::to_string(i), P::Box, {0.006f, top - bottom, 0.006f}, {x - 0.06f * (top - 0.0f), (top + bottom) * 0.5f, -0.01f},
             Hex("#F6F0E0"), Finish::Shiny);
    }
    Part(root, "Trim", P::Box, {0.17f, 0.03f, 0.13f}, {0.06f, 0.29f, 0}, look.Accent, look.AccentFinish, {0, 0, -14});
    // The four flowers climb the board 0.13 apart, from y = -0.2 to 0.19, yellow on even numbers
    // and in the accent colour on odd ones.
    if (look.Flowers)
        for (int i = 0; i < 4; ++i)
            Part(root, "Flower" + std::to_string(i), P::Sphere, glm::vec3(0.05f), {0.03f - 0.04f * i * 0.25f, -0.2f + 0.13f * i, -0.075f},
                 i % 2 ? look.Accent : Hex("#FFD23F"), Finish::Matte, {}, 8);
    if (look.Moon) {
        Part(root, "Moon", P::Cylinder, {0.1f, 0.01f, 0.1f}, {0.02f, 0.05f, -0.075f}, Hex("#FFF3B0"), Finish::Glow, {90, 0, 0}, 14);
        // A slightly smaller disc, shifted up and to the right and a little nearer the viewer,
        // covers part of the glowing one and leaves a crescent. It works because it has the colour
        // and finish of the board behind it.
        Part(root, "MoonShade", P::Cylinder, {0.085f, 0.012f, 0.085f}, {0.045f, 0.065f, -0.078f}, look.Top, look.BodyFinish, {90, 0, 0}, 14);
    }
}

// Both the held instrument and its physics copy are shaped here, so the piece that flies off looks
// like the one that was in the hands.
void BuildShape(Engine::GameObject& root, const InstrumentLook& look)
{
    switch (look.Type) {
    case Kind::Trumpet: BuildTrumpet(root, look); break;
    case Kind::Harp: BuildHarp(root, look); break;
    default: BuildStringed(root, look); break;
    }
}

// The box the physics copy collides with, around the instrument's shape.
void AddBody(Engine::GameObject& root, glm::vec3 size, glm::vec3 centre, float mass)
{
    root.SetLayer(Stage::LAYER_FLYING_PIECES);
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetMass(mass);
    body->SetAngularDrag(0.3f);
    // A single box on the root stands for the whole instrument, so the size and centre must be
    // given in the root's frame and kept in step with the parts.
    auto* collider = root.AddComponent<Engine::BoxCollider>();
    collider->SetSize(size);
    collider->SetCenter(centre);
}

// Shared by the held bow and its physics copy. The stick spans x = -0.05 to 0.45, and the frog
// ends at -0.01, just where the hair begins. The stick takes the violin's neck colour, so it
// follows the finish.
void BuildBow(Engine::GameObject& root, const InstrumentLook& look)
{
    Part(root, "Stick", P::Box, {0.5f, 0.012f, 0.012f}, {0.2f, 0, 0}, look.Neck);
    Part(root, "Hair", P::Box, {0.44f, 0.004f, 0.016f}, {0.21f, -0.02f, 0}, Hex("#F4EEDC"));
    Part(root, "Frog", P::Box, {0.04f, 0.03f, 0.02f}, {-0.03f, -0.012f, 0}, Hex("#1A1414"));
}

} // namespace

// The prefix alone would accept a made-up violin id, so the id must also be a known instrument.
// Registration and BuildInstrument both rely on this answer, which keeps the second from loading a
// path that the first left out.
bool HasOffhand(std::string_view id) { return KindOf(id) == Kind::Violin && IsInstrument(id); }

void BuildInstrument(Engine::GameObject& root, std::string_view id)
{
    const InstrumentLook look = LookOf(id);
    BuildShape(root, look);
    auto* asset = root.AddComponent<Player::InstrumentAsset>();
    // Loading the held instrument also asks for its physics copy, and for the bow where there is
    // one, so those paths must be registered by then. The chain ends there, because the physics
    // builders load no templates themselves.
    asset->rigidInstrument.Reset(Engine::Resources::Load(std::string(RIGID_INSTRUMENTS_PREFIX) + std::string(id)));
    if (HasOffhand(id)) asset->offHand.Reset(Engine::Resources::Load(std::string(OFFHAND_PREFIX) + std::string(id)));
}

void BuildRigidInstrument(Engine::GameObject& root, std::string_view id)
{
    const InstrumentLook look = LookOf(id);
    root.SetLayer(Stage::LAYER_FLYING_PIECES);
    BuildShape(root, look);
    switch (look.Type) {
    case Kind::Trumpet: AddBody(root, {0.45f, 0.16f, 0.2f}, {0.02f, 0, 0}, 0.4f); break;
    case Kind::Harp: AddBody(root, {0.55f, 0.66f, 0.14f}, {0.18f, 0.02f, 0}, 0.9f); break;
    default: {
        const StringedShape s = ShapeOf(look.Type);
        // Tail to head along x, with 0.1 for the head: the guitar gives 0.13 + 0.15 + 0.1 + 0.3 +
        // 0.1 = 0.78. The origin is the centre of the lower round, not the middle of the
        // instrument, so the box is moved to 0.39 - 0.13 = 0.26 and spans -0.13 to 0.65.
        const float length = s.Lower + s.Gap + s.Upper + s.NeckLength + 0.1f;
        AddBody(root, {length, s.Lower * 2.0f, s.Depth + 0.02f}, {length * 0.5f - s.Lower, 0, 0}, 0.6f);
        break;
    }
    }
}

void BuildOffhand(Engine::GameObject& root, std::string_view id)
{
    BuildBow(root, LookOf(id));
    auto* asset = root.AddComponent<Player::InstrumentAsset>();
    // The bow's physics copy is filed under the violin's id with a suffix, which has to match the
    // path given in RegisterTemplates.
    asset->rigidInstrument.Reset(Engine::Resources::Load(std::string(RIGID_INSTRUMENTS_PREFIX) + std::string(id) + "_offhand"));
}

void BuildRigidOffhand(Engine::GameObject& root, std::string_view id)
{
    root.SetLayer(Stage::LAYER_FLYING_PIECES);
    BuildBow(root, LookOf(id));
    // The box spans x = -0.08 to 0.46, a little beyond the bow at both ends.
    AddBody(root, {0.54f, 0.04f, 0.03f}, {0.19f, -0.01f, 0}, 0.1f);
}

} // namespace ZP::Characters
