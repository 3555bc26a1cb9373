#pragma once
// Reading beat maps: XML texts of cue points authored with the music. The stage resource
// parses its run and rhythm maps with these; BeatLoader does the same for endless tracks.
//
//   <cue_points>
//     <beat time="0.5"/> ...                      beat elements at any depth
//     <notes>
//       <note type="a" time="1.25"/>              always a tap note
//       <hold type="c" time="2" end="3.5"/>       any other name: held if end > time
//     </notes>
//   </cue_points>
//
// Times are decimal numbers with "." as decimal point. A map that is not well-formed XML
// yields nothing, an element whose time or end is missing or not a number is skipped; both
// are logged with the map's name. No external entity or DTD is ever read.
#include "audio/Beat.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Light;
class Transform;
} // namespace Engine

namespace ZP {
struct DynamicMaterial;
}

namespace ZP::Stage {
class StageAmbience;
}

namespace ZP::Audio {

// A parsed beat-map text with the name its log lines carry.
struct BeatMapDocument {
    std::string Name;
    pugi::xml_document Xml;
    bool WellFormed = false;
    std::string Text; // the source, so a log line can give the line of a bad element
};

class StageUtilities {
public:
    // Cue points read from one list at most; downloaded maps are untrusted.
    static constexpr size_t MAX_CUE_POINTS = 100'000;

    // Parses the text; `sourceName` names the map in log lines. A text that is not well-formed
    // gives an empty document (WellFormed false) and a log line.
    static BeatMapDocument LoadSoundBeats(std::string_view sourceName, std::string_view text);

    // Every beat in document order, a time already taken dropped, sorted by time (stable).
    static SharedBeats BuildBeats(const BeatMapDocument& xml);
    // The children of /cue_points/notes per lane ("a" to "d"), through CreateNoteList.
    static NoteLanes BuildNotes(const BeatMapDocument& xml);
    // Notes of the nodes in document order, repeated ones dropped, sorted by time (stable).
    static NoteArray CreateNoteList(const BeatMapDocument& xml, const pugi::xpath_node_set& nodes);
    // True if a note of `list` starts at `start`, or is held until `start` or later. `end` is
    // not used: a note listed after a held note is dropped when it starts before that note's
    // release, even if it starts before the held note does.
    static bool RepeatedNote(const NoteArray& list, float start, float end);
    // "a" to "d"; anything else logs "Invalid note type" and gives lane a.
    static NoteType GetType(std::string_view stringType);

    // Culling mask of the ambience's sun: every layer but the unlit one (7).
    static constexpr int AMBIENCE_LIGHT_CULLING_MASK = ~(1 << 7);
    static constexpr const char* AMBIENCE_LIGHT_NAME = "Light";

    // Applies an ambience's look: tints the materials with its scenario colour, sets the scene's
    // ambient light and creates its directional light "Light" under `parent` (stage resource
    // and endless waves). Returns the light.
    static Engine::Light* AmbienceStartUp(const std::vector<DynamicMaterial>& materials,
                                          const Stage::StageAmbience& ambience, Engine::Transform* parent);
};

} // namespace ZP::Audio
