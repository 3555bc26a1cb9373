/*
 * Builds the turning kiosk of the credits and keeps its texts laid out. Awake makes the body
 * first, then one tablet per entry of the reflected panel list, each with a world-space canvas
 * whose labels get their text through language items. The labels are recorded per tablet together
 * with the text last laid out; LateUpdate compares the two and stacks a tablet again when a text
 * has changed. TextIds reads the same list without needing anything built.
 */
#include "credits/CreditsSculpture.h"

#include "characters/ModelKit.h"
#include "language/TextItem.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZP::Credits {

namespace {

namespace CK = Characters;
using P = Engine::PrimitiveType;

// Shared by the walls, the corners and the tablets, so each tablet lands squarely on a wall. Eight
// faces make 45 degrees.
constexpr float FACE_DEGREES = 360.0f / CreditsSculpture::FACES;
// The kiosk: an octagon of walls on three round steps.
constexpr float STEPS_TOP = 0.66f;
// Distance from the axis to the middle of a wall's outer side, not to a corner.
constexpr float APOTHEM = 2.45f;
constexpr float WALL_HEIGHT = 3.6f;
constexpr float WALL_TOP = STEPS_TOP + WALL_HEIGHT;
// A tablet on each face, and the canvas its texts are laid out on (canvas units to world).
constexpr float TABLET_CENTRE = 2.5f;
constexpr float TABLET_WIDTH = 1.86f;
constexpr float TABLET_HEIGHT = 2.84f;
constexpr float CANVAS_SCALE = 0.0025f;
// The tablet in canvas units less a margin of 35 on each side: 1.86 / 0.0025 is 744, leaving 674.
// The height works out the same way to 1066.
constexpr float CANVAS_WIDTH = TABLET_WIDTH / CANVAS_SCALE - 70.0f;
constexpr float CANVAS_HEIGHT = TABLET_HEIGHT / CANVAS_SCALE - 70.0f;
constexpr float TITLE_SIZE = 66.0f;
constexpr float BIG_TITLE_SIZE = 104.0f;
constexpr float LINE_SIZE = 47.0f;
constexpr float SECTION_GAP = 36.0f;
constexpr float LINE_GAP = 10.0f;

// A missing colour quietly gives the default red; one that can't be parsed gives the same red and
// an error in the log.
Engine::Color Accent(const Engine::Json& panel)
{
    const std::string hex = panel.value("color", std::string("#E3121B"));
    if (auto parsed = Engine::Color::FromHex(hex)) return *parsed;
    Engine::Log::Error("CreditsSculpture: tablet colour \"{}\" is not #RRGGBB", hex);
    return CK::Hex("#E3121B");
}

} // namespace

void CreditsSculpture::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_panels", _panels);
}

// Lists the ids in reading order, a section's title before its lines, and passes over malformed
// entries without logging. Repeated ids stay in the list, and entries beyond the number of faces
// are included although Awake builds no tablet for them.
std::vector<std::string> CreditsSculpture::TextIds() const
{
    std::vector<std::string> ids;
    if (!_panels.is_array()) return ids;
    for (const auto& panel : _panels) {
        if (!panel.is_object() || !panel.contains("sections") || !panel["sections"].is_array()) continue;
        for (const auto& section : panel["sections"]) {
            if (!section.is_object()) continue;
            if (section.contains("title") && section["title"].is_string()) ids.push_back(section["title"]);
            if (section.contains("lines") && section["lines"].is_array())
                for (const auto& line : section["lines"])
                    if (line.is_string()) ids.push_back(line);
        }
    }
    return ids;
}

void CreditsSculpture::Awake()
{
    // Comes before the checks, so the kiosk stands even when the list of tablets is unusable.
    BuildBody();
    if (!_panels.is_array()) {
        Engine::Log::Error("CreditsSculpture: _panels is not a list of tablets");
        return;
    }
    if (_panels.size() > static_cast<size_t>(FACES))
        Engine::Log::Error("CreditsSculpture: {} tablets for {} faces; the rest are left out", _panels.size(), FACES);
    for (size_t i = 0; i < _panels.size() && i < static_cast<size_t>(FACES); ++i) {
        if (!_panels[i].is_object()) {
            Engine::Log::Error("CreditsSculpture: tablet {} is not an object", i);
            // The index still moves on, so a bad entry leaves its own face bare and the later
            // tablets keep their places.
            continue;
        }
        BuildTablet(static_cast<int>(i), _panels[i]);
    }
}

void CreditsSculpture::BuildBody()
{
    Engine::GameObject& root = GetGameObject();
    // Steps 0.22 high, stacked without gaps: the tops are at 0.22, 0.44 and 0.66. The last must
    // equal STEPS_TOP, where the walls begin.
    const struct {
        float Diameter, Y;
        const char* Color;
    } steps[] = {{7.4f, 0.11f, "#C9683E"}, {6.9f, 0.33f, "#F3E3C3"}, {6.4f, 0.55f, "#C9683E"}};
    int n = 0;
    for (const auto& step : steps)
        CK::Part(root, "Step" + std::to_string(n++), P::Cylinder, {step.Diameter, 0.22f, step.Diameter}, {0, step.Y, 0},
                 CK::Hex(step.Color), CK::Finish::Matte, {}, 32);

    // Width of one side and distance to a corner, both from the apothem and half a face's angle.
    // With eight faces that is 2 * 2.45 * tan(22.5) = 2.03 and 2.45 / cos(22.5) = 2.65. The frame
    // of a tablet, 2.0 wide, only just fits.
    const float wallWidth = 2.0f * APOTHEM * std::tan(glm::radians(FACE_DEGREES * 0.5f));
    const float cornerRadius = APOTHEM / std::cos(glm::radians(FACE_DEGREES * 0.5f));
    for (int face = 0; face < FACES; ++face) {
        const float yaw = FACE_DEGREES * static_cast<float>(face);
        // The node sits on the axis and carries the turn, so the parts below it need only an
        // offset along -z. At yaw 0 that is the front.
        Engine::GameObject& wall = CK::Node(root, "Wall" + std::to_string(face), {}, {0, yaw, 0});
        CK::Part(wall, "Stone", P::Box, {wallWidth + 0.02f, WALL_HEIGHT, 0.3f}, {0, STEPS_TOP + WALL_HEIGHT * 0.5f, -APOTHEM + 0.15f},
                 CK::Hex("#F2B134"));
        // Same centre as the wall but 0.06 deeper, so it stands out by 0.03 instead of sharing the
        // wall's surface.
        CK::Part(wall, "Skirting", P::Box, {wallWidth + 0.04f, 0.34f, 0.36f}, {0, STEPS_TOP + 0.17f, -APOTHEM + 0.15f},
                 CK::Hex("#1D5FBF"));
        Engine::GameObject& corner = CK::Node(root, "Corner" + std::to_string(face), {}, {0, yaw + FACE_DEGREES * 0.5f, 0});
        CK::Part(corner, "Pilaster", P::Cylinder, {0.36f, WALL_HEIGHT + 0.1f, 0.36f},
                 {0, STEPS_TOP + WALL_HEIGHT * 0.5f, -cornerRadius}, CK::Hex("#FFF4E0"), CK::Finish::Matte, {}, 10);
        CK::Part(corner, "Finial", P::Sphere, glm::vec3(0.42f), {0, WALL_TOP + 0.55f, -cornerRadius + 0.1f}, CK::Hex("#E8B923"),
                 CK::Finish::Shiny, {}, 10);
    }
    CK::Part(root, "Cornice", P::Cylinder, {6.0f, 0.22f, 6.0f}, {0, WALL_TOP + 0.11f, 0}, CK::Hex("#D7263D"), CK::Finish::Matte, {}, 32);
    CK::Part(root, "CorniceTop", P::Cylinder, {5.6f, 0.16f, 5.6f}, {0, WALL_TOP + 0.3f, 0}, CK::Hex("#FFF4E0"), CK::Finish::Matte, {}, 32);
    // Centred exactly on the top of the cornice, at WALL_TOP + 0.38, so the lower half is hidden
    // inside and 0.8 of it rises above.
    CK::Part(root, "Dome", P::Sphere, {4.6f, 1.6f, 4.6f}, {0, WALL_TOP + 0.38f, 0}, CK::Hex("#1D5FBF"), CK::Finish::Shiny, {}, 24);
    // Talavera dots around the dome.
    for (int i = 0; i < 12; ++i) {
        // The same angle gives the place on the circle and the turn outwards: the fourth dot, at
        // 90 degrees, lies at x = 2.1, z = 0 with a yaw of 90.
        const float angle = glm::radians(30.0f * static_cast<float>(i));
        CK::Part(root, "Tile" + std::to_string(i), P::Sphere, {0.36f, 0.36f, 0.2f},
                 {std::sin(angle) * 2.1f, WALL_TOP + 0.68f, std::cos(angle) * 2.1f}, CK::Hex("#FFF4E0"), CK::Finish::Matte,
                 {-20.0f, glm::degrees(angle), 0}, 8);
    }
    // The golden sombrero crowning it all.
    const std::vector<glm::vec2> profile = {{0.0f, 0.04f},  {0.3f, 0.0f},  {0.9f, -0.02f}, {1.22f, 0.1f},
                                            {1.28f, 0.2f},  {1.22f, 0.22f}, {1.0f, 0.1f},   {0.46f, 0.1f},
                                            {0.44f, 0.14f}, {0.38f, 0.72f}, {0.28f, 0.88f}, {0.0f, 0.9f}};
    // The profile starts and ends at radius 0, which closes the hat below and above. It is set
    // slightly lower than the dome's top at WALL_TOP + 1.18, so no gap shows beneath it.
    CK::MeshPart(root, "GoldenSombrero", CK::Lathe(profile, 24, "credits_golden_sombrero"), {0, WALL_TOP + 1.08f, 0},
                 CK::Hex("#F2C230"), CK::Finish::Shiny, {-6, 0, 4});
    // Takes the same tilt as the hat; change both together or the band cuts through the crown.
    CK::Part(root, "GoldenBand", P::Cylinder, {0.86f, 0.14f, 0.86f}, {0, WALL_TOP + 1.32f, 0}, CK::Hex("#D7263D"),
             CK::Finish::Matte, {-6, 0, 4}, 20);
}

void CreditsSculpture::BuildTablet(int face, const Engine::Json& panel)
{
    const Engine::Color accent = Accent(panel);
    // Tablets go round against the turn, so each comes to the front after the one before.
    const float yaw = -FACE_DEGREES * static_cast<float>(face);
    Engine::GameObject& holder = CK::Node(GetGameObject(), "Tablet" + std::to_string(face), {}, {0, yaw, 0});
    CK::Part(holder, "Frame", P::Box, {TABLET_WIDTH + 0.14f, TABLET_HEIGHT + 0.14f, 0.06f}, {0, TABLET_CENTRE, -APOTHEM - 0.03f},
             accent);
    // The layers step outwards to avoid shared surfaces: the frame's front is at -2.51, the slab's
    // at -2.535 and the canvas at -2.54.
    CK::Part(holder, "Slab", P::Box, {TABLET_WIDTH, TABLET_HEIGHT, 0.05f}, {0, TABLET_CENTRE, -APOTHEM - 0.06f},
             CK::Hex("#FFF7E6"));
    CK::Part(holder, "Crest", P::Sphere, {0.34f, 0.34f, 0.1f}, {0, TABLET_CENTRE + TABLET_HEIGHT * 0.5f + 0.07f, -APOTHEM - 0.07f},
             accent, CK::Finish::Shiny, {}, 10);

    Engine::GameObject& canvasObject = CK::Node(holder, "Canvas");
    auto* rect = canvasObject.AddComponent<Engine::UI::RectTransform>();
    rect->SizeDelta = {CANVAS_WIDTH, CANVAS_HEIGHT};
    auto* canvas = canvasObject.AddComponent<Engine::UI::Canvas>();
    canvas->RenderMode = Engine::UI::RenderMode::WorldSpace;
    // Placed after the canvas is made: a new canvas starts as a screen overlay and takes the
    // screen's placement.
    canvasObject.GetTransform().SetLocalPosition({0, TABLET_CENTRE, -APOTHEM - 0.09f});
    canvasObject.GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    // Brings canvas units down to world size: the 674 units of width become about 1.69.
    canvasObject.GetTransform().SetLocalScale(glm::vec3(CANVAS_SCALE));

    Tablet tablet;
    const Engine::Json empty = Engine::Json::array();
    // Binds to the panel's own list or to the local empty one without a copy, so that local has to
    // outlive the loop below.
    const Engine::Json& sections = panel.contains("sections") && panel["sections"].is_array() ? panel["sections"] : empty;
    if (sections.empty()) Engine::Log::Error("CreditsSculpture: tablet {} has no sections", face);
    // True until the tablet has its first label, whichever kind it is; that label gets no gap
    // above it. A section without a title is set off from the one before by the line gap alone.
    bool first = true;
    for (const auto& section : sections) {
        if (!section.is_object()) {
            Engine::Log::Error("CreditsSculpture: a section of tablet {} is not an object", face);
            continue;
        }
        const bool big = section.value("big", false);
        if (section.contains("title") && section["title"].is_string()) {
            Engine::UI::Text& title =
                AddLabel(canvasObject, section["title"], true, big, first ? 0.0f : SECTION_GAP, tablet);
            title.SetColor(CK::Mix(accent, CK::Hex("#3A1D2E"), 0.45f));
            first = false;
        }
        if (!section.contains("lines")) continue;
        if (!section["lines"].is_array()) {
            Engine::Log::Error("CreditsSculpture: the lines of a section of tablet {} are not a list", face);
            continue;
        }
        for (const auto& line : section["lines"]) {
            if (!line.is_string()) continue;
            AddLabel(canvasObject, line, false, false, first ? 0.0f : LINE_GAP, tablet);
            first = false;
        }
    }
    // The local tablet is moved from here, so the first layout has to work on the stored one.
    _tablets.push_back(std::move(tablet));
    Stack(_tablets.back());
}

// Makes one label and records it with its gap; the position is left to Stack. The returned text
// lets the caller recolour a title after the default colour is set here.
Engine::UI::Text& CreditsSculpture::AddLabel(Engine::GameObject& canvas, const std::string& id, bool title, bool big,
                                             float gapBefore, Tablet& tablet)
{
    Engine::GameObject& object = CK::Node(canvas, id);
    auto* rect = object.AddComponent<Engine::UI::RectTransform>();
    // Anchored and pivoted at the top centre, so Stack can place a label by its distance below the
    // canvas's top edge, as a negative y.
    rect->AnchorMin = rect->AnchorMax = {0.5f, 1.0f};
    rect->Pivot = {0.5f, 1.0f};
    // The width is final and decides where the text wraps; the height is a placeholder until Stack
    // measures the text.
    rect->SizeDelta = {CANVAS_WIDTH, title ? 120.0f : 60.0f};
    auto* text = object.AddComponent<Engine::UI::Text>();
    text->Font = title ? "Rowdies-Regular" : "Nunito-Bold";
    text->FontSize = big ? BIG_TITLE_SIZE : title ? TITLE_SIZE : LINE_SIZE;
    text->Alignment = Engine::UI::TextAnchor::UpperCenter;
    text->LineSpacing = title ? 0.95f : 1.0f;
    text->RaycastTarget = false;
    text->SetColor(CK::Hex("#3A2A32"));
    // Added after the label's font is set: the item reads its font role from it.
    auto* item = object.AddComponent<Language::TextItem>();
    item->SetID(id).CheckLanguageDictionay();
    tablet.Labels.push_back({text, gapBefore});
    return *text;
}

// Catches texts that change after the build, for instance when a language item sets its label.
// Only the wording is compared, so a new font or size alone doesn't cause a new layout.
void CreditsSculpture::LateUpdate()
{
    for (Tablet& tablet : _tablets) {
        bool changed = tablet.Shown.size() != tablet.Labels.size();
        for (size_t i = 0; !changed && i < tablet.Labels.size(); ++i) {
            const Engine::UI::Text* text = tablet.Labels[i].Text.Get();
            // A label whose text component is gone counts as unchanged; otherwise the tablet would
            // be stacked again every frame.
            changed = text && text->GetText() != tablet.Shown[i];
        }
        if (changed) Stack(tablet);
    }
}

// Measures all labels first, since the starting height depends on the total, then places them from
// the top down. It also records the texts it measured, which is what stops LateUpdate from calling
// it again.
void CreditsSculpture::Stack(Tablet& tablet)
{
    // Each label as tall as its wrapped text, the whole stack centred on the tablet.
    float total = 0.0f;
    std::vector<float> heights;
    tablet.Shown.clear();
    for (Label& label : tablet.Labels) {
        Engine::UI::Text* text = label.Text.Get();
        const float height = text && !text->GetText().empty() ? std::ceil(text->PreferredHeight()) : 0.0f;
        heights.push_back(height);
        // An empty label takes neither height nor gap; the placing loop skips the same labels, and
        // the two must agree or the stack drifts off centre.
        total += height + (height > 0.0f ? label.GapBefore : 0.0f);
        tablet.Shown.push_back(text ? text->GetText() : std::string());
    }
    // Half of the free space goes above: labels of 80, 57 and 57 with two gaps of 10 total 214, so
    // the first starts at -426, the second at -516 and the third at -583. A stack taller than the
    // canvas starts at 0 and runs over the lower edge only.
    float y = -std::max(0.0f, (CANVAS_HEIGHT - total) * 0.5f);
    for (size_t i = 0; i < tablet.Labels.size(); ++i) {
        Engine::UI::Text* text = tablet.Labels[i].Text.Get();
        if (!text || heights[i] <= 0.0f) continue;
        y -= tablet.Labels[i].GapBefore;
        if (auto* rect = text->GetComponent<Engine::UI::RectTransform>()) {
            rect->AnchoredPosition = {0.0f, y};
            rect->SizeDelta = {CANVAS_WIDTH, heights[i]};
        }
        y -= heights[i];
    }
}

} // namespace ZP::Credits

ZP_DEFINE_COMPONENT(ZP::Credits::CreditsSculpture, "CreditsSculpture")
