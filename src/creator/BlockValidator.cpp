/*
 * Builds a block document into a temporary object tree, tests it against the grid, the tags and
 * the runner's jump, and returns the broken rules as a report. CheckBlockDocument is the way in:
 * errors logged during the build become problems, then one Checker walks the tree, which is
 * destroyed afterwards. The order inside Checker::Run matters, because the walk over the objects
 * collects the pieces, trampolines and gate markers that the later checks read, and the reach
 * check starts from the points worked out just before it. A broken rule is recorded and checking
 * goes on, except where a later step would lack its input.
 */
#include "creator/BlockValidator.h"

#include "creator/CreatorBlock.h"
#include "creator/CreatorValues.h"
#include "creator/DynablockEditor.h"
#include "creator/DynablockInfo.h"
#include "creator/DynablockPiece.h"
#include "core/GlobalVariables.h"
#include "gameplay/player/Death.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace ZP::Creator {

namespace {

constexpr float W = CreatorValues::WIDTH;
constexpr float H = CreatorValues::HEIGHT;
// One tolerance serves for positions, scales, jump distances and the w of a rotation alike.
constexpr float TOL = BLOCK_CHECK_TOLERANCE;

std::string Vec(const glm::vec3& v) { return fmt::format("({:.3f}, {:.3f}, {:.3f})", v.x, v.y, v.z); }

// Measures how far the value lies from the nearest multiple of the unit, in the value's own units:
// 1.6 with a unit of 0.5 is 3.2 cells, so it is off by 0.2 * 0.5 = 0.1.
bool Whole(float value, float unit)
{
    const float cells = value / unit;
    return std::abs(cells - std::round(cells)) * unit <= TOL;
}

// Appends parents before their children and leaves out the root itself.
void Descendants(Engine::GameObject& root, std::vector<Engine::GameObject*>& out)
{
    for (Engine::Transform* child : root.GetTransform().Children()) {
        out.push_back(&child->GetGameObject());
        Descendants(child->GetGameObject(), out);
    }
}

// The standable top of a ground piece at x, if it covers x.
struct Surface {
    float Left = 0, Right = 0, LeftY = 0, RightY = 0;
    // Straight line between the two ends: from (2, 0) to (4, 1), x = 3 gives 0.5. A surface
    // without width returns LeftY instead of dividing by zero. x is not clamped, so callers must
    // pass one within the surface.
    float At(float x) const { return Right > Left ? LeftY + (RightY - LeftY) * (x - Left) / (Right - Left) : LeftY; }
};

Surface SurfaceOf(const CreatorBlockDataStruct& data)
{
    const bool slope = data.Gtype == GroundType::slope;
    const float length = std::abs(data.Scale.x) * (slope ? CreatorValues::SLOPE_WIDTH : W);
    Surface s;
    // A negative x scale mirrors the piece about its position, which is then its right edge:
    // position 6 and length 2 cover 4 to 6.
    s.Left = data.Scale.x < 0.0f ? data.Position.x - length : data.Position.x;
    s.Right = s.Left + length;
    const float h = std::abs(data.Scale.y) * H;
    // A flat piece with a positive y scale has its position on its top, while a slope has it at
    // its foot. At y = 3 with a y scale of 2, the flat top is 3 and the slope's high end is 3 +
    // 2H.
    const float top = data.Position.y + (slope ? h : 0.0f) + (data.Scale.y < 0.0f ? h : 0.0f);
    s.LeftY = s.RightY = top;
    // A positive x scale rises to the right, so the left end is the low one; otherwise the right
    // end is.
    if (slope) (data.Scale.x > 0.0f ? s.LeftY : s.RightY) = top - h;
    return s;
}

// Serves one block: what Run collects is not reset. It writes into the caller's report, which must
// outlive it.
class Checker {
public:
    Checker(BlockReport& report, std::string_view label, const RunnerReach& reach)
        : _report(report), _label(label), _reach(reach)
    {
    }

    void Run(Engine::GameObject& root)
    {
        std::vector<Engine::GameObject*> all;
        Descendants(root, all);
        CheckInfo(root);
        for (Engine::GameObject* object : all) CheckObject(*object, root);
        if (_pieces.empty()) Add("pieces", "the block has no terrain piece (a child tagged \"CreatorBlock\")");
        CheckEnding(all);
        CheckPoints(root);
        CheckReach();
    }

private:
    void Add(std::string rule, std::string message) { _report.Problems.push_back({std::move(rule), std::move(message)}); }

    void CheckInfo(Engine::GameObject& root)
    {
        // When this stays null the points check returns early and leaves no start or end, so the
        // reach check is silent too and a missing component gives one problem instead of several.
        _info = root.GetComponent<Dynablocks::DynablockInfo>();
        if (!_info) Add("info", "the root has no DynablockInfo (the entry and exit points)");
    }

    void CheckObject(Engine::GameObject& object, Engine::GameObject& root)
    {
        const std::string& name = object.Name();
        auto* piece = object.GetComponent<Dynablocks::DynablockPiece>();
        auto* block = object.GetComponent<CreatorBlock>();
        if (object.CompareTag("CreatorBlock")) {
            // A misplaced piece is reported but still collected below, so its surface counts in
            // the reach check.
            if (object.ParentObject() != &root) Add("pieces", fmt::format("piece \"{}\" is not a direct child of the root", name));
            if (!piece || !block) {
                Add("pieces", fmt::format("piece \"{}\" needs a DynablockPiece and a DynablockFlat or DynablockSlope", name));
                // Nothing more can be compared without both components. The piece is not
                // collected, and the marker and trampoline checks further down are skipped for it.
                return;
            }
            if (!object.GetComponent<Engine::MeshRenderer>()) Add("pieces", fmt::format("piece \"{}\" has no mesh renderer", name));
            // The types are stored twice, in the piece component and in the shape, and the two
            // must agree.
            if (piece->BlockType != block->GetBlockType() || piece->GroundType != block->GetGroundType())
                Add("pieces", fmt::format("piece \"{}\": DynablockPiece says {} {}, its shape says {} {}", name,
                                          EnumName(piece->BlockType), EnumName(piece->GroundType),
                                          EnumName(block->GetBlockType()), EnumName(block->GetGroundType())));
            if (block->GetBlockType() == BlockType::platform && block->GetGroundType() == GroundType::slope)
                Add("pieces", fmt::format("piece \"{}\" is a sloped platform; platforms are flat", name));
            _pieces.push_back(block);
            CheckAlignment(*block);
        } else if (piece || block) {
            // The grid scan finds pieces by tag alone, so an untagged one would be passed over.
            Add("pieces", fmt::format("\"{}\" has piece components but is not tagged \"CreatorBlock\"", name));
        }
        const bool pickup = object.GetComponent<Dynablocks::DynablockPickup>() != nullptr;
        // The tag and the component must come together, so each is tested for the lack of the
        // other.
        if (object.CompareTag("Respawn") && !pickup)
            Add("markers", fmt::format("pickup marker \"{}\" has no DynablockPickup", name));
        if (pickup && !object.CompareTag("Respawn"))
            Add("markers", fmt::format("\"{}\" has a DynablockPickup but is not tagged \"Respawn\"", name));
        if (object.CompareTag("Interactive") && !object.GetComponent<Player::Death>() && !object.GetComponent<Stage::Trampoline>())
            Add("interactive", fmt::format("interactive \"{}\" has neither Death nor Trampoline", name));
        if (object.CompareTag("Serenata")) ++_serenataMarkers;
        // Only x is kept, taken relative to the root so that it compares with the surfaces: a
        // trampoline at 104 under a root at 100 is stored as 4. Using world positions makes this
        // work at any depth in the tree.
        if (auto* trampoline = object.GetComponent<Stage::Trampoline>())
            _trampolines.push_back({object.GetTransform().Position().x - root.GetTransform().Position().x,
                                    trampoline->IsMidAir() ? GlobalVariables::RUN_TRAMPOLINE_AIR_MULTIPLIER
                                                           : GlobalVariables::RUN_TRAMPOLINE_GROUND_MULTIPLIER,
                                    trampoline->IsMidAir()});
    }

    void CheckAlignment(const CreatorBlock& block)
    {
        const CreatorBlockDataStruct data = block.GetBlockData();
        const glm::quat rotation = block.GetTransform().LocalRotation();
        // w is the cosine of half the angle, so no rotation gives 1 or -1, since a quaternion and
        // its negative are the same rotation. A quarter turn gives about 0.707.
        if (std::abs(std::abs(rotation.w) - 1.0f) > TOL)
            Add("grid", fmt::format("piece \"{}\" is rotated; pieces lie on the grid unrotated", data.Name));
        if (!Whole(data.Position.x, W) || !Whole(data.Position.y, H) || std::abs(data.Position.z) > TOL)
            Add("grid", fmt::format("piece \"{}\" at {} is off the grid (x whole units, y multiples of {}, z 0)", data.Name,
                                    Vec(data.Position), H));
        const glm::vec3 s = data.Scale;
        // Zero is a whole number too, hence the separate minimum of 1. The tests are chained, so a
        // piece gets at most one scale problem. The slope test takes the size of x but the signed
        // y: (-2, 2) passes, while (2, -2) differs by 4 and is refused.
        if (!Whole(s.x, 1.0f) || !Whole(s.y, 1.0f) || std::abs(s.x) < 1.0f - TOL || std::abs(s.y) < 1.0f - TOL)
            Add("grid", fmt::format("piece \"{}\" has scale {}; x and y are whole numbers, at least 1", data.Name, Vec(s)));
        else if (data.Gtype == GroundType::slope && std::abs(std::abs(s.x) - s.y) > TOL)
            Add("grid", fmt::format("slope \"{}\" has scale {}; a slope is m by m, (±m, m)", data.Name, Vec(s)));
        else if (data.Btype == BlockType::platform && std::abs(s.y - 1.0f) > TOL)
            Add("grid", fmt::format("platform \"{}\" has y scale {}; platforms are one row", data.Name, s.y));
    }

    void CheckEnding(const std::vector<Engine::GameObject*>&)
    {
        const std::string& block = _report.Block;
        // The label "extra" also covers the two start blocks, which are told apart by name and
        // count as ordinary blocks here.
        const bool ending = _label == "extra" && block != "start_small" && block != "start_large";
        if (ending && _serenataMarkers == 0) Add("markers", "the ending block has no \"Serenata\" marker (the gate's place)");
        if (!ending && _serenataMarkers > 0) Add("markers", "only the ending block carries a \"Serenata\" marker");
    }

    void CheckPoints(Engine::GameObject& root)
    {
        if (!_info || _pieces.empty()) return;
        auto* editor = root.GetComponent<Dynablocks::DynablockEditor>();
        Engine::GameObject* scratch = nullptr;
        if (!editor) {
            // A recorder of our own on a stand-in root with the same pieces would move them: the
            // recorder reads the root's direct children, so it goes on the root for the check.
            editor = root.AddComponent<Dynablocks::DynablockEditor>();
            scratch = &root;
        }
        // RecomputePoints writes its result into the same info component, so the stored points are
        // saved first and put back after reading, leaving the tree as the document described it.
        const glm::vec3 storedStart = _info->StartPosition, storedEnd = _info->EndPosition;
        editor->RecomputePoints();
        const glm::vec3 start = _info->StartPosition, end = _info->EndPosition;
        _info->StartPosition = storedStart;
        _info->EndPosition = storedEnd;
        // Only an editor added for this check is removed; one that came with the document stays.
        if (scratch) Engine::Destroy(editor);
        if (glm::length(start - storedStart) > TOL)
            Add("points", fmt::format("StartPosition is {}, the pieces give {}", Vec(storedStart), Vec(start)));
        if (glm::length(end - storedEnd) > TOL)
            Add("points", fmt::format("EndPosition is {}, the pieces give {}", Vec(storedEnd), Vec(end)));
        // The reach check uses the recomputed points, so a wrong stored point is reported once and
        // does not cause a false reach problem.
        _start = start;
        _end = end;
    }

    // Surface to surface from the entry: a jump (boosted where a trampoline stands on the take-off
    // surface or in the gap after it) must clear every gap and step up on some way to the exit.
    // Platforms count as surfaces; nothing else does.
    void CheckReach()
    {
        // Both are empty when the points check had no info or no pieces to work with.
        if (!_start || !_end) return;
        std::vector<Surface> surfaces;
        for (const CreatorBlock* block : _pieces) surfaces.push_back(SurfaceOf(block->GetBlockData()));
        std::vector<bool> reached(surfaces.size(), false);
        std::vector<size_t> open;
        // Every surface that begins at the entry's x and height is a starting place. If none does,
        // the search is empty and the block is reported as unreachable from the start.
        for (size_t i = 0; i < surfaces.size(); ++i)
            if (std::abs(surfaces[i].Left - _start->x) <= TOL && std::abs(surfaces[i].At(_start->x) - _start->y) <= TOL) {
                reached[i] = true;
                open.push_back(i);
            }
        float furthest = _start->x;
        bool exitReached = false;
        // A search over surfaces with a stack; the order of visits does not change which ones are
        // reached.
        while (!open.empty()) {
            const Surface from = surfaces[open.back()];
            open.pop_back();
            furthest = std::max(furthest, from.Right);
            // The exit counts only when a reached surface ends there at the right height; passing
            // over or under it does not.
            if (std::abs(from.Right - _end->x) <= TOL && std::abs(from.RightY - _end->y) <= TOL) exitReached = true;
            for (size_t j = 0; j < surfaces.size(); ++j)
                if (!reached[j] && Jumpable(from, surfaces[j])) {
                    // Marked when pushed, not when popped, so a surface enters the stack once and
                    // the search ends.
                    reached[j] = true;
                    open.push_back(j);
                }
        }
        if (!exitReached)
            Add("reach", fmt::format("the runner gets no further than x = {:.0f}: the next gap or step up is beyond a jump "
                                     "({:.2f} up, {:.2f} across on the level)",
                                     furthest, _reach.MaxStepUp(), _reach.MaxGap(0.0f)));
    }

    bool Jumpable(const Surface& from, const Surface& to) const
    {
        // A copy, so that a boost holds only for this pair of surfaces.
        RunnerReach reach = _reach;
        // Boosters count from the start of the take-off surface to the landing's edge: for 0 to 4
        // and a landing at 7 that is 0 to 7. If the landing overlaps at 3, it ends at 4.
        const float gapEnd = std::max(to.Left, from.Right);
        // A ground trampoline boosts the jump; a ring in the air gives a second, boosted jump
        // in mid-air, taken here as one more level jump's reach.
        float ringReach = 0.0f;
        for (const Booster& booster : _trampolines)
            if (booster.X >= from.Left - TOL && booster.X <= gapEnd + TOL) {
                RunnerReach boosted = _reach;
                // The multiplier acts on speed, and height grows with its square: 1.5 times the
                // speed steps up 2.25 times as high.
                boosted.JumpSpeed = _reach.JumpSpeed * booster.Multiplier;
                // The strongest of each kind is taken and boosts do not add up. A ring only
                // lengthens the gap that can be cleared and does not raise the step.
                if (booster.MidAir) ringReach = std::max(ringReach, boosted.MaxGap(0.0f));
                else reach.JumpSpeed = std::max(reach.JumpSpeed, boosted.JumpSpeed);
            }
        if (to.Right <= from.Left + TOL) return false; // the runner only goes right
        if (to.Left <= from.Right + TOL) {
            // Overlapping or touching: step (or drop) where the two meet.
            const float x = std::clamp(to.Left, from.Left, from.Right);
            // The landing's edge may lie up to TOL past the take-off, where the clamp stops short,
            // so the larger x keeps the landing's height from being read outside it. A drop gives
            // a negative difference and passes.
            return to.At(std::max(x, to.Left)) - from.At(x) <= reach.MaxStepUp() + TOL;
        }
        const float rise = to.LeftY - from.RightY;
        // The step limit needs its own test: MaxGap gives 0 for a rise that is too high, and the
        // ring's reach alone could then still clear a narrow gap.
        return rise <= reach.MaxStepUp() + TOL && to.Left - from.Right <= reach.MaxGap(rise) + ringReach + TOL;
    }

    BlockReport& _report;
    std::string _label;
    RunnerReach _reach;
    Dynablocks::DynablockInfo* _info = nullptr;
    // Bare pointers into the built tree, valid only until CheckBlockDocument destroys it.
    std::vector<const CreatorBlock*> _pieces;
    int _serenataMarkers = 0;
    struct Booster {
        float X;          // in the block
        float Multiplier; // on the jump
        bool MidAir;
    };
    std::vector<Booster> _trampolines;
    std::optional<glm::vec3> _start, _end;
};

} // namespace

// Height of the jump's peak, with gravity as a positive number: speed 10 and gravity 20 give 100 /
// 40 = 2.5.
float RunnerReach::MaxStepUp() const { return Gravity > 0.0f ? JumpSpeed * JumpSpeed / (2.0f * Gravity) : 0.0f; }

float RunnerReach::MaxGap(float rise) const
{
    if (Gravity <= 0.0f) return 0.0f;
    // Negative when the landing lies above the peak. With speed 10, gravity 20 and run speed 6, a
    // level jump lasts 1 second and covers 6 units; a rise of 2.5 brings this to 0, leaving half a
    // second and 3 units. A drop has a negative rise and reaches further.
    const float disc = JumpSpeed * JumpSpeed - 2.0f * Gravity * rise;
    if (disc < 0.0f) return 0.0f;
    // Time until the jump comes down to the landing's height, at the run speed.
    return RunSpeed * (JumpSpeed + std::sqrt(disc)) / Gravity;
}

bool BlockReport::Has(std::string_view rule) const
{
    return std::any_of(Problems.begin(), Problems.end(), [&](const BlockProblem& p) { return p.Rule == rule; });
}

Engine::Json BlockReport::ToJson() const
{
    // Starts as an array, so a report without problems gives an empty list and not null.
    Engine::Json problems = Engine::Json::array();
    for (const auto& problem : Problems) problems.push_back({{"rule", problem.Rule}, {"message", problem.Message}});
    return {{"block", Block}, {"ok", Ok()}, {"problems", problems}};
}

BlockReport CheckBlockDocument(const Engine::Json& document, std::string_view origin, std::string_view label,
                               const RunnerReach& reach)
{
    BlockReport report;
    // The name falls back to the origin when it is missing or not text. The ending check also
    // reads it, to recognise the start blocks.
    report.Block = document.is_object() && document.contains("name") && document["name"].is_string()
                       ? document["name"].get<std::string>()
                       : std::string(origin);
    if (!document.is_object()) {
        report.Problems.push_back({"document", "the document is not a JSON object"});
        return report;
    }
    Engine::GameObject* root = nullptr;
    {
        // The capture lives only in this scope, so it collects the build's lines and not those of
        // the checks.
        Engine::Log::Capture log;
        root = Engine::Prefab::Build(document, origin);
        // A build may log errors and still return a tree; the errors are reported and the checks
        // below run all the same.
        for (const std::string& line : log.Lines())
            if (line.find(Engine::Log::ERROR_PREFIX) != std::string::npos) report.Problems.push_back({"document", line});
    }
    if (!root) {
        report.Problems.push_back({"document", "the document does not build into a block"});
        return report;
    }
    Checker(report, label, reach).Run(*root);
    // The checker is a temporary that is already gone here, and the report holds only text, so
    // nothing points into the tree any more.
    Engine::Runtime::Get().DestroyImmediate(root);
    return report;
}

} // namespace ZP::Creator
