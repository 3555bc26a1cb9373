/*
 * Pins down how beat map text becomes a sorted beat array and four lanes of notes. LoadSoundBeats
 * parses the text into a document, and BuildBeats and BuildNotes each read that document on their
 * own, so a test can look at either result. Results are flattened to short strings such as "10-12
 * 13", which makes order, dropped entries and held notes visible in one comparison. Bad input is
 * judged by two things together: what survives in the lists and what was written to the log.
 */
#include "audio/StageUtilities.h"

#include "platform/assets/AssetTestSupport.h"
#include "platform/core/Log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

using namespace ZP::Audio;

namespace {

// "0.5 1 2"
std::string Describe(const BeatArray& beats)
{
    std::string text;
    for (const Beat& beat : beats) text += (text.empty() ? "" : " ") + fmt::format("{}", beat.Time);
    return text;
}

// "1 10-12": a held note shows its release.
std::string Describe(const NoteArray& notes)
{
    // Only a LongNote prints its release, so "2" and "2-2" would tell a tap from a held note of no
    // length.
    std::string text;
    for (const auto& note : notes) {
        text += (text.empty() ? "" : " ") + fmt::format("{}", note->Time);
        if (const auto* held = dynamic_cast<const LongNote*>(note.get())) text += fmt::format("-{}", held->Release);
    }
    return text;
}

// Keeps the lane order a, b, c, d, so a note filed in the wrong lane fails the comparison even
// when its times are right.
std::array<std::string, NOTE_LANES> Describe(const NoteLanes& lanes)
{
    std::array<std::string, NOTE_LANES> text;
    for (size_t lane = 0; lane < NOTE_LANES; ++lane) text[lane] = Describe(lanes[lane]);
    return text;
}

// The name "map" only labels log messages; the xml is the whole input.
NoteLanes Notes(std::string_view xml) { return StageUtilities::BuildNotes(StageUtilities::LoadSoundBeats("map", xml)); }

} // namespace

TEST(BeatMapParsing, FollowsTheCuePointRules)
{
    struct Case {
        const char* name;
        const char* xml;
        const char* beats;
        // Empty braces give four empty strings, so a case about beats also demands that no lane
        // received a note.
        std::array<std::string, NOTE_LANES> lanes; // a, b, c, d
    };
    // A start time is compared with the latest release among the held notes listed earlier in its
    // lane. After a hold from 10 to 12, starts at 9 and 12 are dropped while 12.01 and 13 stay. A
    // tap never raises that release, which is why a note element with end 5 leaves the next start
    // at 2 alone.
    const Case cases[] = {
        {"two beats at the same time yield one; beats at any depth, sorted",
         R"(<cue_points><beat time="2"/><beat time="1"/><beat time="2"/><bar><beat time="0.5"/></bar></cue_points>)",
         "0.5 1 2", {}},
        {"the second note of a lane at the same time is dropped",
         R"(<cue_points><notes><note type="a" time="1"/><hold type="a" time="1" end="2"/><note type="b" time="1"/></notes></cue_points>)",
         "", {"1", "1", "", ""}},
        {"a held note blocks a tap at its release, in its own lane only",
         R"(<cue_points><notes><hold type="a" time="10" end="12"/><note type="a" time="12"/><note type="b" time="12"/></notes></cue_points>)",
         "", {"10-12", "12", "", ""}},
        {"a tap just after the release stays",
         R"(<cue_points><notes><hold type="a" time="10" end="12"/><note type="a" time="12.01"/></notes></cue_points>)",
         "", {"10-12 12.01", "", "", ""}},
        {"a note listed after a held note is dropped even when it starts earlier",
         R"(<cue_points><notes><hold type="a" time="10" end="12"/><note type="a" time="9"/><note type="a" time="13"/></notes></cue_points>)",
         "", {"10-12 13", "", "", ""}},
        {"another element without end, with end at its time or before it, is a tap",
         R"(<cue_points><notes><hold type="c" time="1"/><hold type="c" time="2" end="2"/><hold type="c" time="3" end="2.5"/></notes></cue_points>)",
         "", {"", "", "1 2 3", ""}},
        {"a note element with an end is a tap and blocks nothing",
         R"(<cue_points><notes><note type="d" time="1" end="5"/><note type="d" time="2"/></notes></cue_points>)",
         "", {"", "", "", "1 2"}},
        {"each lane is sorted on its own, stable",
         R"(<cue_points><notes><note type="b" time="3"/><note type="a" time="2"/><hold type="b" time="1" end="1.5"/><note type="d" time="0"/></notes></cue_points>)",
         "", {"2", "1-1.5 3", "", "0"}},
        {"only children of /cue_points/notes with a lane letter are notes",
         R"(<cue_points><note type="a" time="1"/><notes><group><note type="a" time="2"/></group><note type="A" time="3"/><note type="e" time="4"/><note time="5"/></notes></cue_points>)",
         "", {"", "", "", ""}},
        {"beats and notes in one map, beats inside notes too",
         R"(<cue_points><beat time="0"/><notes><beat type="b" time="1.5"/><hold type="a" time="0.5" end="1"/></notes><beat time="1"/></cue_points>)",
         "0 1 1.5", {"0.5-1", "1.5", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BeatMapDocument xml = StageUtilities::LoadSoundBeats("map", c.xml);
        // A map that failed to parse yields empty lists and could pass the cases that expect
        // nothing, so the case stops here.
        ASSERT_TRUE(xml.WellFormed);
        EXPECT_EQ(Describe(*StageUtilities::BuildBeats(xml)), c.beats);
        EXPECT_EQ(Describe(StageUtilities::BuildNotes(xml)), c.lanes);
    }
}

TEST(BeatMapParsing, NoteTypesAreReadAsLanesAndParsedNotesKeepTheirLane)
{
    EXPECT_EQ(StageUtilities::GetType("a"), ZP::NoteType::a);
    EXPECT_EQ(StageUtilities::GetType("b"), ZP::NoteType::b);
    EXPECT_EQ(StageUtilities::GetType("c"), ZP::NoteType::c);
    EXPECT_EQ(StageUtilities::GetType("d"), ZP::NoteType::d);
    // GetType falls back to lane a for an unknown letter and logs it. BuildNotes does not rely on
    // that fallback: the rules table shows "A" and "e" yielding no note at all.
    for (const char* bad : {"e", "", "A", "ab"}) {
        Engine::Log::Capture log;
        EXPECT_EQ(StageUtilities::GetType(bad), ZP::NoteType::a) << bad;
        EXPECT_TRUE(log.Contains("ZP-Log: Invalid note type")) << bad;
    }
    // The element name "n" is neither note nor hold, yet both entries count, since the type
    // attribute decides the lane.
    const NoteLanes lanes = Notes(R"(<cue_points><notes><n type="d" time="1"/><n type="c" time="1"/></notes></cue_points>)");
    ASSERT_EQ(lanes[3].size(), 1u);
    EXPECT_EQ(lanes[3][0]->Type, ZP::NoteType::d);
    EXPECT_EQ(lanes[2][0]->Type, ZP::NoteType::c);
    EXPECT_TRUE(lanes[3][0]->Pending);
}

// The reader answers "is this note repeated?" from the start times taken and the latest
// release so far; it must agree with asking RepeatedNote of the list built so far.
TEST(BeatMapParsing, NoteListsAgreeWithAskingRepeatedNoteOfTheListSoFar)
{
    // A fixed seed repeats the same maps on each run, so a failing round can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        std::string xml = "<cue_points><notes>";
        NoteArray expected;
        for (int i = 0; i < 300; ++i) {
            // 300 notes share 200 possible starts, from 0 to 49.75, so repeated times are certain.
            // Quarter steps are exact in a float and survive the trip through text unchanged.
            const float time = static_cast<float>(random() % 200) * 0.25f;
            const bool hasEnd = random() % 3 == 0;
            // The end lies between 0.5 before the start and 1.75 after it, which covers releases
            // before, at and after the start.
            const float end = time + static_cast<float>(static_cast<int>(random() % 10) - 2) * 0.25f;
            const bool tapElement = random() % 2 == 0;
            const char* element = tapElement ? "note" : "hold";
            xml += hasEnd ? fmt::format(R"(<{} type="a" time="{}" end="{}"/>)", element, time, end)
                          : fmt::format(R"(<{} type="a" time="{}"/>)", element, time);
            // A missing end becomes 0. Starts are never negative, so such a note always meets
            // release <= time below and is expected as a tap.
            const float release = hasEnd ? end : 0.0f;
            // A dropped note is not added to the list, so it has no say over the notes after it.
            if (StageUtilities::RepeatedNote(expected, time, release)) continue;
            if (tapElement || release <= time) expected.push_back(std::make_shared<Note>(ZP::NoteType::a, time));
            else expected.push_back(std::make_shared<LongNote>(ZP::NoteType::a, time, release));
        }
        xml += "</notes></cue_points>";
        // Sorted only after the loop, so that during it RepeatedNote sees the notes in the order
        // the map lists them.
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a->Time < b->Time; });
        EXPECT_EQ(Describe(Notes(xml)[0]), Describe(expected)) << "round " << round;
    }
}

TEST(BeatMapBadInput, AMapThatIsNotWellFormedYieldsNothingAndNamesTheMap)
{
    // In order: a root never closed, a wrong closing tag, an attribute value never closed, no
    // text, text without markup, and bytes that are not text.
    const char* texts[] = {
        R"(<cue_points><beat time="1"/>)",
        R"(<cue_points><beat time="1"/></notes>)",
        R"(<cue_points><beat time="1></cue_points>)",
        "",
        "just some words",
        "\x01\x02\x03<\xff\xfe",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Engine::Log::Capture log;
        const BeatMapDocument xml = StageUtilities::LoadSoundBeats("stage_01_rhythm", text);
        EXPECT_FALSE(xml.WellFormed);
        // Even for a broken map BuildBeats returns an array, an empty one, so it can be
        // dereferenced without a null check.
        EXPECT_TRUE(StageUtilities::BuildBeats(xml)->empty());
        for (const NoteArray& lane : StageUtilities::BuildNotes(xml)) EXPECT_TRUE(lane.empty());
        EXPECT_TRUE(log.Contains("ZP-Log: Beat map \"stage_01_rhythm\" is not well-formed XML"));
    }
}

TEST(BeatMapBadInput, AnElementWithAMissingOrNonNumericTimeIsSkippedWithItsLine)
{
    Engine::Log::Capture log;
    const BeatMapDocument xml = StageUtilities::LoadSoundBeats("s_4_run_beats", R"(<cue_points>
<beat time="1"/>
<beat/>
<beat time="soon"/>
<beat time="2,5"/>
<beat time="nan"/><beat time="inf"/><beat time="1e999"/>
<beat time=" 3 "/><beat time="+4"/>
<notes>
<note type="a" time="x"/>
<hold type="a" time="1" end="later"/>
<note type="a" time="2"/>
</notes>
</cue_points>)");
    // Spaces around a number and a leading plus are accepted, giving 3 and 4. The words nan and
    // inf are refused, and so is 1e999, which is too large for a float.
    EXPECT_EQ(Describe(*StageUtilities::BuildBeats(xml)), "1 3 4");
    // The hold with the unreadable end is dropped whole. Were it kept as a tap, the lane would
    // read "1 2".
    EXPECT_EQ(Describe(StageUtilities::BuildNotes(xml)[0]), "2");
    EXPECT_TRUE(log.Contains("ZP-Log: Beat map \"s_4_run_beats\", line 3: <beat> has no time; skipped"));
    EXPECT_TRUE(log.Contains("ZP-Log: Beat map \"s_4_run_beats\", line 4: <beat> time \"soon\" is not a number; skipped"));
    EXPECT_TRUE(log.Contains("line 5: <beat> time \"2,5\" is not a number"));
    // The six bad beats are the missing time, "soon", "2,5", nan, inf and 1e999, so the sixth
    // falls under the summary line.
    EXPECT_TRUE(log.Contains("more bad cue points skipped")) << "the beats list had more than five bad ones";
    // The notes have their own allowance: this line is still logged in full although the beats had
    // used theirs up.
    EXPECT_TRUE(log.Contains("line 10: <hold> end \"later\" is not a number; skipped"));
}

TEST(BeatMapBadInput, EntitiesAreNeverExpanded)
{
    ZP::Testing::ScratchDir scratch;
    const auto secret = scratch.Path() / "secret";
    // The file holds a valid number on purpose: reading it would add a beat at 7, just as
    // expanding &five; would add one at 5.
    ZP::Testing::WriteFile(secret, "7");
    const std::string text = fmt::format(R"(<?xml version="1.0"?>
<!DOCTYPE cue_points [
  <!ENTITY secret SYSTEM "file://{}">
  <!ENTITY five "5">
  <!ENTITY lol "lol">
  <!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
  <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
]>
<cue_points><beat time="&secret;"/><beat time="&five;"/><beat time="&lol3;"/><beat time="1"/></cue_points>)",
                                         secret.string());
    Engine::Log::Capture log;
    const BeatMapDocument xml = StageUtilities::LoadSoundBeats("hostile", text);
    EXPECT_EQ(Describe(*StageUtilities::BuildBeats(xml)), "1") << "neither the outside file nor an entity was read";
    // The message quotes the reference itself, which shows that the time was judged as unexpanded
    // text.
    EXPECT_TRUE(log.Contains("time \"&secret;\" is not a number"));
}
