/*
 * Judges a level in two passes that append to one list of problems. The first reads the raw JSON
 * for the root name, music keys and ambience; the second builds the level, and Walk sorts its
 * objects into a Survey of markers, solids, lethals, boosters and notes. Checker then probes that
 * survey at x positions along the track, asking how high the ground is there and comparing the
 * answer with the runner figures. The survey borrows pointers from the built level, so the checks
 * must finish before the level is destroyed.
 */
#include "gameplay/stage/LevelValidator.h"

#include "core/StageLayers.h"
#include "gameplay/player/Death.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>

namespace ZP::Stage {
namespace {

constexpr const char* AMBIENCE_PREFIX = "Ambience/";

using Figures = LevelFigures;

// A solid's outline in the track's plane (z = 0): four corners, or a box for a capsule.
struct Solid {
    std::array<glm::vec2, 4> Corners;
    float MinX, MaxX;

    // The highest point of the outline above x, if the outline spans x.
    std::optional<float> TopAt(float x) const
    {
        // Both ends are inclusive, so two solids that meet at an x leave no gap between them
        // there.
        if (x < MinX || x > MaxX) return std::nullopt;
        std::optional<float> top;
        for (size_t i = 0; i < Corners.size(); ++i) {
            const glm::vec2 a = Corners[i], b = Corners[(i + 1) % Corners.size()];
            if ((x < std::min(a.x, b.x)) || (x > std::max(a.x, b.x))) continue;
            // Interpolates along the edge: from (0, 0) to (4, 2), x = 1 gives 0 + 2 * 1 / 4 = 0.5.
            // A nearly vertical edge would divide by almost zero, so its higher end is taken
            // instead.
            const float y = std::abs(b.x - a.x) < 1e-5f ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            // A vertical line through a closed outline meets an upper and a lower edge; the larger
            // y is the surface to stand on.
            if (!top || y > *top) top = y;
        }
        return top;
    }
};

// Path names the object in a problem, and Type lets the hole check count Fall triggers alone.
struct Lethal {
    std::string Path;
    Engine::Bounds Area;
    DeathType Type;
};

// MidAir decides which rules apply: ground trampolines help over walls, while both kinds extend
// the reach to notes.
struct Booster {
    Engine::Bounds Area;
    bool MidAir;
};

struct Note {
    std::string Path;
    glm::vec3 Position;
};

// What the checks need from the built level.
struct Survey {
    // Both markers point into the built level and stay null when no object carries the tag.
    const Engine::GameObject* Start = nullptr;
    const Engine::GameObject* Finish = nullptr;
    std::string FinishPath;
    std::vector<Solid> Solids;
    std::vector<Lethal> Lethals;
    std::vector<Booster> Boosters;
    std::vector<Note> Notes;
};

// Reduces a collider to four corners in x and y. A box keeps its rotation, so a ramp stays
// slanted; other shapes become their axis-aligned bounds and so get a flat top.
Solid SolidOf(const Engine::Collider& collider)
{
    Solid solid{};
    const Engine::ColliderShape shape = collider.Shape();
    if (shape.Type == Engine::ColliderShape::Kind::Box) {
        const auto& frame = collider.GetTransform();
        const glm::vec3 half = glm::abs(shape.Size) * 0.5f;
        // The corners go round the outline in order, because TopAt joins each one to the next and
        // the last to the first.
        const std::array<glm::vec2, 4> local = {glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y),
                                                glm::vec2(half.x, half.y), glm::vec2(-half.x, half.y)};
        for (size_t i = 0; i < local.size(); ++i) {
            const glm::vec3 world = frame.TransformPoint(shape.Center + glm::vec3(local[i], 0.0f));
            solid.Corners[i] = {world.x, world.y};
        }
    } else {
        const Engine::Bounds box = collider.GetBounds();
        const glm::vec3 lo = box.Min(), hi = box.Max();
        solid.Corners = {glm::vec2(lo.x, lo.y), glm::vec2(hi.x, lo.y), glm::vec2(hi.x, hi.y), glm::vec2(lo.x, hi.y)};
    }
    // Starts from a real corner: the zeros left by the initialiser would stretch the span to x = 0
    // for a solid lying elsewhere.
    solid.MinX = solid.MaxX = solid.Corners[0].x;
    for (const auto& corner : solid.Corners) {
        solid.MinX = std::min(solid.MinX, corner.x);
        solid.MaxX = std::max(solid.MaxX, corner.x);
    }
    return solid;
}

// The area of an object's colliders and, for strips laid out as placeholder meshes, of those
// meshes too (the strip rebuilds itself over them when it comes alive).
std::optional<Engine::Bounds> AreaOf(const Engine::GameObject& object, bool withPlaceholders)
{
    std::optional<Engine::Bounds> area;
    auto add = [&](const Engine::Bounds& bounds) {
        // The first box is taken as it is. With no box at all the result stays empty, and Walk
        // then leaves the object out of the survey.
        if (!area) area = bounds;
        else area->Encapsulate(bounds);
    };
    for (auto* collider : object.GetComponents<Engine::Collider>()) add(collider->GetBounds());
    if (withPlaceholders)
        for (auto* renderer : object.GetComponentsInChildren<Engine::Renderer>(true)) add(renderer->WorldBounds());
    return area;
}

// Visits parents before their children, so the first marker met in that order is the one kept. The
// root's path is empty and its name never appears: a child "Note_3" of "Notes" is reported as
// "Notes/Note_3".
void Walk(const Engine::GameObject& object, const std::string& path, Survey& survey)
{
    if (object.Tag() == TAG_START && !survey.Start) survey.Start = &object;
    if (object.Tag() == TAG_FINISH && !survey.Finish) {
        survey.Finish = &object;
        survey.FinishPath = path;
    }
    // Triggers are passed over because they do not hold a runner up; counting them as ground would
    // hide holes.
    if (object.Layer() == LAYER_SCENARIO)
        for (auto* collider : object.GetComponents<Engine::Collider>())
            if (!collider->IsTrigger()) survey.Solids.push_back(SolidOf(*collider));
    if (object.Tag() == TAG_INTERACTIVE) {
        if (auto* death = object.GetComponent<Player::Death>()) {
            const bool strip = dynamic_cast<Player::DeathSurface*>(death) != nullptr;
            if (auto area = AreaOf(object, strip)) survey.Lethals.push_back({path, *area, death->GetDeathType()});
        }
        if (auto* trampoline = object.GetComponent<Trampoline>())
            if (auto area = AreaOf(object, !trampoline->IsMidAir())) survey.Boosters.push_back({*area, trampoline->IsMidAir()});
    }
    if (object.Tag() == TAG_NOTE) survey.Notes.push_back({path, object.GetTransform().Position()});
    for (const Engine::Transform* child : object.GetTransform().Children()) {
        const auto& next = child->GetGameObject();
        Walk(next, path.empty() ? next.Name() : path + "/" + next.Name(), survey);
    }
}

// Keeps a reference to the caller's list, which must therefore outlive the checker. Problems
// appear in the order in which the checks run.
class Checker {
public:
    Checker(std::string file, std::vector<LevelProblem>& problems) : _file(std::move(file)), _problems(problems) {}

    void Problem(std::string field, std::string message)
    {
        _problems.push_back({_file, std::move(field), std::move(message)});
    }

    // Works on the document alone, before anything is built. A missing StageResource ends the
    // check early, since the key and ambience checks read from it.
    void CheckResource(const Engine::Json& document, std::string_view stageId)
    {
        if (!document.is_object()) return Problem("", "a level must be one JSON object");
        if (document.value("name", std::string()) != stageId)
            Problem("name", fmt::format("the root object must be named \"{}\"", stageId));
        const Engine::Json* resource = nullptr;
        // The search does not stop at a match, so with several StageResource components the last
        // one is checked.
        if (auto components = document.find("components"); components != document.end() && components->is_array())
            for (const auto& component : *components)
                if (component.is_object() && component.value("type", std::string()) == "StageResource") resource = &component;
        if (!resource) return Problem("components", "the root object has no StageResource");

        const std::string id(stageId);
        // The expected values all derive from the stage id: for "stage1", _runTrack must be
        // "stage1_run" and _rhythmTrackPrefix "stage1_rhythm_", whose trailing underscore belongs
        // to the prefix.
        const std::pair<const char*, std::string> keys[] = {
            {"_runTrack", id + "_run"},
            {"_runNotes", id + "_run_beats"},
            {"_rhythmBgTrack", id + "_rhythm"},
            {"_rhythmTrackPrefix", id + "_rhythm_"},
            {"_rhythmNotes", id + "_rhythm_beats"},
        };
        for (const auto& [field, expected] : keys) {
            auto value = resource->find(field);
            if (value == resource->end()) Problem(fmt::format("StageResource.{}", field), fmt::format("missing; expected \"{}\"", expected));
            else if (!value->is_string() || value->get<std::string>() != expected)
                Problem(fmt::format("StageResource.{}", field), fmt::format("is {}; expected \"{}\"", value->dump(), expected));
        }
        CheckAmbience(*resource);
    }

    // Every stage names one of the ambience assets, which carries its light, colours and backdrop.
    void CheckAmbience(const Engine::Json& resource)
    {
        auto ambience = resource.find("_ambience");
        const Engine::Json* path = ambience != resource.end() && ambience->is_object() ? &(*ambience)["resource"] : nullptr;
        if (!path || !path->is_string() || !path->get<std::string>().starts_with(AMBIENCE_PREFIX)) {
            Problem("StageResource._ambience", fmt::format("expected {{\"resource\": \"{}<name>\"}}", AMBIENCE_PREFIX));
            // Stops here so that the lookup below is not asked about a path already reported as
            // malformed.
            return;
        }
        if (!Engine::Resources::Exists(path->get<std::string>()))
            Problem("StageResource._ambience", fmt::format("no ambience \"{}\"", path->get<std::string>()));
    }

    // Build errors are the loader's own lines: "ZP-Error: <file>: <where>: <what>".
    void AddBuildErrors(const std::vector<std::string>& lines, std::string_view origin)
    {
        static const std::regex FIELD("field '([^']+)'");
        for (const auto& line : lines) {
            // Other captured log lines are ignored; only errors become problems.
            if (!line.starts_with(Engine::Log::ERROR_PREFIX)) continue;
            std::string text = line.substr(Engine::Log::ERROR_PREFIX.size());
            // The file name is cut off because each problem already carries it. Requiring ": "
            // straight after it avoids cutting a longer name that merely begins the same way.
            if (text.starts_with(origin) && text.size() > origin.size() + 2 && text.compare(origin.size(), 2, ": ") == 0)
                text = text.substr(origin.size() + 2);
            std::string where;
            // Splits place from message at the first ": ". With the file gone, "Notes/Note_3:
            // unknown field 'speed'" gives the place "Notes/Note_3" and the message "unknown field
            // 'speed'"; the field search below then extends the place to "Notes/Note_3.speed".
            if (auto colon = text.find(": "); colon != std::string::npos) {
                where = text.substr(0, colon);
                text = text.substr(colon + 2);
            }
            std::smatch match;
            if (std::regex_search(text, match, FIELD)) where += (where.empty() ? "" : ".") + match[1].str();
            Problem(where, text);
        }
    }

    void CheckSurvey(const Survey& survey)
    {
        if (!survey.Start) Problem("Start", "no object tagged \"Start\" (where the runner stands)");
        if (!survey.Finish) Problem("Finish", "no object tagged \"Finish\"");
        if (survey.Finish) {
            bool hasFinishPoint = false;
            for (const auto& component : survey.Finish->Components())
                if (component->GetType().Name() == "ProgressPointFinish") hasFinishPoint = true;
            if (!hasFinishPoint) Problem(survey.FinishPath, "the finish marker has no ProgressPointFinish");
        }
        // The remaining checks measure between the two markers, so they need both.
        if (!survey.Start || !survey.Finish) return;
        // Must be set before the calls below, as the private helpers read the survey through this
        // pointer.
        _survey = &survey;
        const glm::vec3 start = survey.Start->GetTransform().Position();
        const glm::vec3 finish = survey.Finish->GetTransform().Position();
        if (finish.x <= start.x) return Problem(survey.FinishPath, "the finish marker must lie ahead (+x) of the start");
        CheckStandsOnGround("Start", start);
        // Probes one unit behind and one ahead. With the marker at y = 0, ground at 0.04 passes
        // and ground at 0.06 is reported; the break keeps it to one report when both sides fail.
        for (float side : {-Figures::START_FOOTING, Figures::START_FOOTING}) {
            auto top = TopAt(start.x + side);
            if (!top || std::abs(*top - start.y) > Figures::FLAT_TOLERANCE) {
                Problem("Start", fmt::format("the marker needs flat ground {:.0f} unit either side; it stands on an edge",
                                             Figures::START_FOOTING));
                break;
            }
        }
        CheckStandsOnGround(survey.FinishPath, finish);
        CheckTerrain(start.x, finish.x + Figures::FINISH_STRETCH);
        CheckFinishStretch(finish);
        CheckNotes();
    }

private:
    // The highest surface of all solids at x, or nothing over a hole. Where solids overlap, lower
    // ones are hidden, so a marker placed under a roof is measured against the roof.
    std::optional<float> TopAt(float x) const
    {
        std::optional<float> top;
        for (const auto& solid : _survey->Solids)
            if (auto y = solid.TopAt(x); y && (!top || *y > *top)) top = y;
        return top;
    }

    void CheckStandsOnGround(const std::string& field, const glm::vec3& marker)
    {
        auto top = TopAt(marker.x);
        if (!top || std::abs(*top - marker.y) > Figures::FLAT_TOLERANCE)
            Problem(field, fmt::format("the marker at ({:.2f}, {:.2f}) does not stand on the ground", marker.x, marker.y));
    }

    // The whole trigger must lie lower than `below`, the height of the ground before the hole, and
    // must span this x; the caller asks again at each sample.
    bool FallTriggerCovers(float x, float below) const
    {
        for (const auto& lethal : _survey->Lethals)
            if (lethal.Type == DeathType::Fall && lethal.Area.Min().x <= x && lethal.Area.Max().x >= x &&
                lethal.Area.Max().y < below)
                return true;
        return false;
    }

    // Counts a trampoline that overlaps the range from x - reach to x. For a wall at x = 20 and a
    // reach of 8, one spanning 10 to 12 counts and one spanning 9 to 11 does not.
    bool GroundTrampolineBefore(float x, float reach) const
    {
        for (const auto& booster : _survey->Boosters)
            if (!booster.MidAir && booster.Area.Min().x <= x && booster.Area.Max().x >= x - reach) return true;
        return false;
    }

    // Holes need a Fall trigger below them; a wall no jump can climb needs a ground trampoline.
    void CheckTerrain(float from, float to)
    {
        std::optional<float> gapStart;
        float edgeTop = 0.0f;
        std::optional<float> previous;
        bool uncovered = false;
        // The small slack keeps a last sample that rounding has pushed just past the end.
        for (float x = from; x <= to + 1e-4f; x += Figures::SAMPLE_STEP) {
            auto top = TopAt(x);
            if (!top) {
                // Opens a new hole and clears the flag left by the one before. From here a single
                // sample without a trigger is enough to have the hole reported.
                if (!gapStart) gapStart = x, uncovered = false;
                if (!FallTriggerCovers(x, edgeTop)) uncovered = true;
                continue;
            }
            if (gapStart) {
                if (uncovered)
                    Problem(fmt::format("terrain x {:.1f}", *gapStart),
                            fmt::format("the ground has a hole from x {:.1f} to {:.1f} with no Fall trigger below it", *gapStart, x));
                gapStart.reset();
                // Forgets the height before the hole, so a wall is measured only between
                // neighbouring ground samples.
                previous.reset();
            }
            // Compares samples 0.1 apart, so a 45 degree ramp rises 0.1 and passes, while a sheer
            // step of 1.5 exceeds 1.27 and needs a trampoline.
            if (previous && *top - *previous > Figures::PLAIN_JUMP_APEX && !GroundTrampolineBefore(x, 8.0f))
                Problem(fmt::format("terrain x {:.1f}", x),
                        fmt::format("a wall {:.2f} high, more than a plain jump climbs, with no ground trampoline before it",
                                    *top - *previous));
            previous = top;
            edgeTop = *top;
        }
        // A hole still open at the end has no far side to land on, so it is reported even when a
        // Fall trigger lies under it.
        if (gapStart)
            Problem(fmt::format("terrain x {:.1f}", *gapStart), "the ground ends before the finish stretch does");
    }

    void CheckFinishStretch(const glm::vec3& finish)
    {
        const float end = finish.x + Figures::FINISH_STRETCH;
        for (float x = finish.x; x <= end + 1e-4f; x += Figures::SAMPLE_STEP) {
            auto top = TopAt(x);
            if (!top || std::abs(*top - finish.y) > Figures::FLAT_TOLERANCE) {
                Problem(_survey->FinishPath,
                        fmt::format("the stretch from the finish to x + {:.0f} must be flat ground; not at x {:.1f}",
                                    Figures::FINISH_STRETCH, x));
                break;
            }
        }
        // Overlap in x alone is not enough: the object's top must also be higher than one unit
        // under the marker. With the finish at y = 0, a trigger topping out at -3 is accepted and
        // one at -0.5 is reported.
        for (const auto& lethal : _survey->Lethals)
            if (lethal.Area.Max().x >= finish.x && lethal.Area.Min().x <= end && lethal.Area.Max().y > finish.y - 1.0f)
                Problem(lethal.Path, "a lethal object on the stretch after the finish marker");
    }

    // The ground a jump toward x leaves from: the terrain below, or over a hole its near edge.
    std::optional<float> TakeOffGround(float x) const
    {
        // Steps back from x until ground appears, at most 12 units. For a note at x = 32 over a
        // hole that begins at 30, the search ends at about x = 30, on the near edge.
        for (float at = x; at >= x - 12.0f; at -= Figures::SAMPLE_STEP)
            if (auto top = TopAt(at)) return top;
        return std::nullopt;
    }

    void CheckNotes()
    {
        for (const auto& note : _survey->Notes) {
            const glm::vec3 p = note.Position;
            auto ground = TakeOffGround(p.x);
            if (!ground) {
                Problem(note.Path, fmt::format("no ground below or before the note at x {:.2f}", p.x));
                continue;
            }
            // Tested against ground directly under the note, not the take-off ground, since over a
            // hole there is nothing to be buried in.
            if (auto below = TopAt(p.x); below && p.y < *below - Figures::NOTE_REACH) {
                Problem(note.Path, fmt::format("the note at ({:.2f}, {:.2f}) is buried in the terrain", p.x, p.y));
                continue;
            }
            // Feet at the jump's apex, plus the body, plus the note's own reach: 1.27 + 1.2 + 0.3
            // = 2.77 above the take-off ground.
            float reach = *ground + Figures::PLAIN_JUMP_APEX + Figures::BODY_HEIGHT + Figures::NOTE_REACH;
            for (const auto& booster : _survey->Boosters) {
                // A booster matters if it starts no later than the note and ends no more than 7 +
                // 1 = 8 units before it.
                if (booster.Area.Min().x > p.x || booster.Area.Max().x < p.x - Figures::GROUND_TRAMPOLINE_DISTANCE - 1.0f)
                    continue;
                // Both results are heights of the feet. A ring centred at y = 3 gives 3 - 0.6 +
                // 1.69 = 4.09; a ground trampoline is measured from the bottom of its area.
                const float boosted = booster.MidAir
                                          ? booster.Area.Center.y - Figures::BODY_HEIGHT * 0.5f + Figures::AIR_RING_APEX
                                          : booster.Area.Min().y + Figures::GROUND_TRAMPOLINE_APEX;
                // Boosters can only raise the reach. With ground at 0, that ring lifts it from
                // 2.77 to 4.09 + 1.2 + 0.3 = 5.59.
                reach = std::max(reach, std::max(boosted, *ground + Figures::GROUND_TRAMPOLINE_APEX) + Figures::BODY_HEIGHT +
                                            Figures::NOTE_REACH);
            }
            if (p.y > reach)
                Problem(note.Path, fmt::format("the note at ({:.2f}, {:.2f}) is {:.2f} above the ground, out of a jump's reach", p.x,
                                               p.y, p.y - *ground));
        }
    }

    std::string _file;
    std::vector<LevelProblem>& _problems;
    // Null until CheckSurvey sets it. The survey is the caller's, so this must not be read after
    // that object is gone.
    const Survey* _survey = nullptr;
};

} // namespace

std::string Describe(const LevelProblem& problem)
{
    // Problems about the document as a whole have no field; leaving it out avoids an empty part
    // between the colons.
    if (problem.Field.empty()) return fmt::format("{}: {}", problem.File, problem.Message);
    return fmt::format("{}: {}: {}", problem.File, problem.Field, problem.Message);
}

std::vector<LevelProblem> ValidateLevel(const Engine::Json& document, std::string_view stageId, std::string_view file)
{
    std::vector<LevelProblem> problems;
    Checker checker{std::string(file), problems};
    checker.CheckResource(document, stageId);
    // CheckResource has already reported this case, and there is no object to build from.
    if (!document.is_object()) return problems;

    // Built under an inactive holder: nothing in the level wakes up, so no strip rebuilds
    // itself and no loader starts.
    auto& runtime = Engine::Runtime::Get();
    Engine::GameObject* holder = runtime.CreateObject("LevelValidation", nullptr);
    holder->SetActive(false);
    Engine::GameObject* root = nullptr;
    {
        // The capture covers the build alone, and its lines must be read before this scope ends.
        Engine::Log::Capture capture;
        root = Engine::Prefab::Build(document, file, &holder->GetTransform());
        checker.AddBuildErrors(capture.Lines(), file);
    }
    if (root) {
        Survey survey;
        Walk(*root, "", survey);
        checker.CheckSurvey(survey);
    } else {
        checker.Problem("", "the level does not build");
    }
    // Comes last because the survey's markers point to objects under this holder.
    runtime.DestroyImmediate(holder);
    return problems;
}

std::vector<LevelProblem> ValidateLevelFile(const std::filesystem::path& file, std::string_view stageId)
{
    std::ifstream in(file);
    if (!in) return {{file.string(), "", "cannot be read"}};
    // The final false turns parse exceptions off; bad input comes back as a discarded value,
    // tested next.
    Engine::Json document = Engine::Json::parse(in, nullptr, false);
    if (document.is_discarded()) return {{file.string(), "", "not valid JSON"}};
    return ValidateLevel(document, stageId, file.string());
}

} // namespace ZP::Stage
