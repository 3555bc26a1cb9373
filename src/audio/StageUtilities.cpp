/*
 * Turns the XML text of a beat map into sorted beats and notes, and also applies an ambience's
 * colours and light to a scene. LoadSoundBeats parses the text into a document, which BuildBeats
 * and BuildNotes then query with precompiled XPath; both return empty results unless the document
 * is marked well-formed. Elements are taken in document order, checked for a readable time, a
 * repeat and the list's size limit, and sorted only at the end. A SkipReport made for each list
 * keeps the logging of bad elements short.
 */
#include "audio/StageUtilities.h"

#include "core/StageAmbience.h"
#include "core/GameUtilities.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace ZP::Audio {

namespace {

// A map with many bad elements logs the first few and then one count.
constexpr int LOGGED_SKIPS = 5;

// pugixml never reads a DTD and expands only the predefined entities and character
// references, so a map cannot pull in outside files or blow up through entity expansion.
constexpr unsigned int PARSE_OPTIONS = pugi::parse_default;

// The query is compiled on first use and kept, so later maps do not parse the expression again.
const pugi::xpath_query& BeatQuery()
{
    static const pugi::xpath_query query("//beat");
    return query;
}

// The lane must be below NOTE_LANES, as the index is not checked. The star accepts any element
// name; CreateNoteList tells taps from holds.
const pugi::xpath_query& LaneQuery(size_t lane)
{
    static const pugi::xpath_query queries[NOTE_LANES] = {
        pugi::xpath_query("/cue_points/notes/*[@type='a']"),
        pugi::xpath_query("/cue_points/notes/*[@type='b']"),
        pugi::xpath_query("/cue_points/notes/*[@type='c']"),
        pugi::xpath_query("/cue_points/notes/*[@type='d']"),
    };
    return queries[lane];
}

// Seconds as authored: a decimal number with "." as decimal point, whatever the locale.
std::optional<float> ParseSeconds(std::string_view text)
{
    constexpr std::string_view SPACE = " \t\r\n";
    const size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(SPACE) - first + 1);
    // from_chars does not accept a leading plus, so one is removed: "+1.5" reads as 1.5. "+-1.5"
    // keeps its plus and is refused, where stripping it would have let -1.5 through.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be used up, so "1.5s" is refused. from_chars also reads "inf" and "nan",
    // hence the finite test: a NaN would break the ordering that the sorts rely on and the lookup
    // of times already taken.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

int LineOf(const BeatMapDocument& xml, ptrdiff_t offset)
{
    if (offset < 0 || static_cast<size_t>(offset) > xml.Text.size()) return 0;
    return 1 + static_cast<int>(std::count(xml.Text.begin(), xml.Text.begin() + offset, '\n'));
}

// Reports the cue points one list had to leave out.
class SkipReport {
public:
    explicit SkipReport(const BeatMapDocument& xml) : _xml(xml) {}
    ~SkipReport()
    {
        // Runs when the list's builder returns, by whatever path: with 8 bad elements, five have
        // their own line and this one reports 3 more.
        if (_skipped > LOGGED_SKIPS)
            Engine::Log::Info("Beat map \"{}\": {} more bad cue points skipped", _xml.Name, _skipped - LOGGED_SKIPS);
    }
    // A copy would log the closing count a second time.
    SkipReport(const SkipReport&) = delete;
    SkipReport& operator=(const SkipReport&) = delete;

    void Skip(const pugi::xml_node& element, std::string_view problem)
    {
        // Returns before LineOf, which scans the text from its start, so a map full of bad
        // elements costs only a few scans.
        if (++_skipped > LOGGED_SKIPS) return;
        Engine::Log::Info("Beat map \"{}\", line {}: <{}> {}; skipped", _xml.Name, LineOf(_xml, element.offset_debug()),
                          element.name(), problem);
    }

    // False once a list is full; logged once.
    bool HasRoom(size_t count)
    {
        // The count is of entries kept so far, so skipped and repeated elements do not use up
        // room.
        if (count < StageUtilities::MAX_CUE_POINTS) return true;
        if (!_full)
            Engine::Log::Info("Beat map \"{}\" has more than {} cue points in one list; the rest are skipped", _xml.Name,
                              StageUtilities::MAX_CUE_POINTS);
        _full = true;
        return false;
    }

private:
    const BeatMapDocument& _xml;
    int _skipped = 0;
    bool _full = false;
};

// The attribute as seconds: nullopt (and a skip) when it is missing or not a number.
std::optional<float> ReadTime(const pugi::xml_node& element, const char* attributeName, SkipReport& report)
{
    const pugi::xml_attribute attribute = element.attribute(attributeName);
    if (!attribute) {
        report.Skip(element, fmt::format("has no {}", attributeName));
        return std::nullopt;
    }
    auto seconds = ParseSeconds(attribute.value());
    if (!seconds) report.Skip(element, fmt::format("{} \"{}\" is not a number", attributeName, attribute.value()));
    return seconds;
}

void SortByTime(BeatArray& beats)
{
    // BeatTracker stops its walk at the first beat still ahead when the array is in this order.
    std::stable_sort(beats.begin(), beats.end(), [](const Beat& a, const Beat& b) { return a.Time < b.Time; });
}

void SortByTime(NoteArray& notes)
{
    // The comparison dereferences both pointers, so the list must hold no null note.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) { return a->Time < b->Time; });
}

} // namespace

BeatMapDocument StageUtilities::LoadSoundBeats(std::string_view sourceName, std::string_view text)
{
    BeatMapDocument document;
    document.Name = std::string(sourceName);
    document.Text = std::string(text);
    // load_buffer parses a copy of its own, so Text stays unmodified for LineOf and the document
    // does not point into it when it is moved.
    const pugi::xml_parse_result result =
        document.Xml.load_buffer(document.Text.data(), document.Text.size(), PARSE_OPTIONS, pugi::encoding_auto);
    if (!result) {
        Engine::Log::Info("Beat map \"{}\" is not well-formed XML ({} at line {}); its cue points are skipped",
                          document.Name, result.description(), LineOf(document, result.offset));
        // pugixml can leave the part read before the error in the tree; the reset drops it.
        document.Xml.reset();
        return document;
    }
    document.WellFormed = true;
    return document;
}

SharedBeats StageUtilities::BuildBeats(const BeatMapDocument& xml)
{
    auto beats = std::make_shared<BeatArray>();
    // The result is an empty array, not a null pointer.
    if (!xml.WellFormed) return beats;
    pugi::xpath_node_set nodes = xml.Xml.select_nodes(BeatQuery());
    // XPath does not promise document order for a node set. The order decides which beats are kept
    // when the map exceeds the limit.
    nodes.sort();
    SkipReport report(xml);
    std::unordered_set<float> taken;
    beats->reserve(nodes.size());
    for (const pugi::xpath_node& node : nodes) {
        if (!report.HasRoom(beats->size())) break;
        const auto time = ReadTime(node.node(), "time", report);
        if (!time) continue;
        // Times are compared as parsed floats, so "0.5" and "0.50" are one beat. A repeat is
        // dropped without a log line.
        if (taken.insert(*time).second) beats->emplace_back(*time);
    }
    SortByTime(*beats);
    return beats;
}

NoteLanes StageUtilities::BuildNotes(const BeatMapDocument& xml)
{
    NoteLanes lanes;
    if (!xml.WellFormed) return lanes;
    // Each lane gets its own list, repeat check, size limit and skip report, so notes in different
    // lanes may share a time.
    for (size_t lane = 0; lane < NOTE_LANES; ++lane) {
        pugi::xpath_node_set nodes = xml.Xml.select_nodes(LaneQuery(lane));
        nodes.sort();
        lanes[lane] = CreateNoteList(xml, nodes);
    }
    return lanes;
}

NoteArray StageUtilities::CreateNoteList(const BeatMapDocument& xml, const pugi::xpath_node_set& nodes)
{
    NoteArray list;
    list.reserve(nodes.size());
    SkipReport report(xml);
    // RepeatedNote asked of the list so far, answered without walking it: the start times
    // taken, and the latest release of any held note.
    std::unordered_set<float> starts;
    // Minus infinity lets any time pass until a held note is added; starting at 0 would drop notes
    // at time 0 or earlier.
    float latestRelease = -std::numeric_limits<float>::infinity();
    for (const pugi::xpath_node& node : nodes) {
        if (!report.HasRoom(list.size())) break;
        const pugi::xml_node element = node.node();
        const auto time = ReadTime(element, "time", report);
        if (!time) continue;
        float release = 0.0f;
        // An end that is present must be readable, even on a note element, or the whole element is
        // skipped. Without one, release stays 0, which makes a tap of anything starting at 0 or
        // later.
        if (element.attribute("end")) {
            const auto end = ReadTime(element, "end", report);
            if (!end) continue;
            release = *end;
        }
        // After a hold from 2 to 3.5, a note at 3.5 is dropped and one at 3.6 is kept. This runs
        // before the sort, so the order in the map affects the result.
        if (starts.contains(*time) || latestRelease >= *time) continue;
        const NoteType type = GetType(element.attribute("type").value());
        if (std::string_view(element.name()) == "note" || release <= *time) {
            list.push_back(std::make_shared<Note>(type, *time));
        } else {
            list.push_back(std::make_shared<LongNote>(type, *time, release));
            latestRelease = std::max(latestRelease, release);
        }
        starts.insert(*time);
    }
    SortByTime(list);
    return list;
}

bool StageUtilities::RepeatedNote(const NoteArray& list, float start, float /*end*/)
{
    // Must stay in step with the shortcut in CreateNoteList, which applies the same two tests
    // through its set of starts and its latest release. The dynamic_cast picks out held notes,
    // since a tap has no release.
    return std::any_of(list.begin(), list.end(), [start](const std::shared_ptr<Note>& note) {
        if (note->Time == start) return true;
        const auto* held = dynamic_cast<const LongNote*>(note.get());
        return held && held->Release >= start;
    });
}

NoteType StageUtilities::GetType(std::string_view stringType)
{
    // Nodes chosen by LaneQuery already carry a type from "a" to "d"; the fallback matters for
    // callers that pass other text.
    if (auto lane = NOTE_LANE_NAMES.Find(stringType)) return *lane;
    Engine::Log::Info("Invalid note type");
    return NoteType::a;
}

// Each call adds a new light object and leaves earlier ones in place, while the ambient light is a
// single global setting that the latest call replaces.
Engine::Light* StageUtilities::AmbienceStartUp(const std::vector<DynamicMaterial>& materials,
                                               const Stage::StageAmbience& ambience, Engine::Transform* parent)
{
    GameUtilities::SetMaterialColor(materials, ambience.scenarioColor);
    Engine::RenderSettings::SetAmbientLight(ambience.ambientColor);
    Engine::GameObject* holder = Engine::GameObject::Create(AMBIENCE_LIGHT_NAME, parent);
    // Only the rotation is set, because a directional light shines the same way wherever it
    // stands.
    holder->GetTransform().SetEulerAngles(ambience.lightRotation);
    auto* light = holder->AddComponent<Engine::Light>();
    light->Type = Engine::LightType::Directional;
    light->Intensity = ambience.lightIntensity;
    light->Color = ambience.lightColor;
    light->CullingMask = AMBIENCE_LIGHT_CULLING_MASK;
    return light;
}

} // namespace ZP::Audio
