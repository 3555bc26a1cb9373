#include "contentbuild/Arranger.h"
#include "contentbuild/Audio.h"
#include "contentbuild/BeatMap.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace ZP::Tools {
namespace {

TuneNote T(double time, double length, int midi, int strength = 2, bool phrase = false)
{
    TuneNote note;
    note.Time = time;
    note.Length = length;
    note.Midi = midi;
    note.Strength = strength;
    note.PhraseStart = phrase;
    return note;
}

LaneSettings Settings(double gap, double hold, int doubles = 0)
{
    LaneSettings s;
    s.MinGap = gap;
    s.HoldFrom = hold;
    s.DoubleEvery = doubles;
    s.LeadIn = 1.0;
    s.LastBefore = 100.0;
    return s;
}

TEST(LaneNotes, FollowThePitchContour)
{
    // A rising scale then a falling one, a note every 0.5 s.
    std::vector<TuneNote> tune;
    const int pitches[] = {62, 64, 66, 67, 69, 71, 73, 74, 73, 71, 69, 67, 66, 64, 62};
    for (int i = 0; i < 15; ++i) tune.push_back(T(2.0 + 0.5 * i, 0.5, pitches[i]));
    const auto notes = DeriveLaneNotes(tune, Settings(0.3, 10.0), 2.0);
    ASSERT_EQ(notes.size(), 15u);
    for (size_t i = 1; i < 8; ++i) EXPECT_GE(notes[i].Lane, notes[i - 1].Lane) << i;
    for (size_t i = 8; i < 15; ++i) EXPECT_LE(notes[i].Lane, notes[i - 1].Lane) << i;
    EXPECT_EQ(notes[7].Lane, 3);  // the top of the phrase on the top lane
    EXPECT_EQ(notes[0].Lane, 0);
    // A repeated pitch stays in its lane.
    const auto repeated = DeriveLaneNotes({T(2.0, 0.5, 60), T(2.5, 0.5, 67), T(3.0, 0.5, 67), T(3.5, 0.5, 60)}, Settings(0.3, 10.0), 2.0);
    ASSERT_EQ(repeated.size(), 4u);
    EXPECT_EQ(repeated[1].Lane, repeated[2].Lane);
}

TEST(LaneNotes, DensityIsBoundedAndStrongBeatsWin)
{
    // Sixteenths at 0.125 s: far too fast to tap; the notes kept are the beats.
    std::vector<TuneNote> tune;
    for (int i = 0; i < 64; ++i) tune.push_back(T(2.0 + 0.125 * i, 0.125, 60 + (i * 5) % 12, i % 4 == 0 ? 2 : 0));
    const auto notes = DeriveLaneNotes(tune, Settings(0.3, 10.0), 2.0);
    ASSERT_FALSE(notes.empty());
    for (size_t i = 1; i < notes.size(); ++i) EXPECT_GE(notes[i].Time - notes[i - 1].Time, 0.3 - 1e-9);
    for (int beat = 0; beat < 16; ++beat) {
        const double t = 2.0 + 0.5 * beat;
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [t](const LaneNote& n) { return std::abs(n.Time - t) < 1e-9; })) << t;
    }
    // Only the last sixteenth, with no beat after it, also finds room.
    EXPECT_EQ(notes.size(), 17u);
}

// Long notes become holds; nothing in the same lane starts before a hold is released (a note
// listed after a hold and starting at or before its release would be dropped by the reader).
TEST(LaneNotes, LongNotesBecomeHoldsThatNothingOverlaps)
{
    const std::vector<TuneNote> tune = {T(2.0, 0.5, 62, 3, true), T(2.5, 1.5, 64), T(4.0, 0.25, 64), T(4.25, 0.25, 65),
                                        T(4.5, 2.0, 69, 3), T(6.5, 0.5, 67), T(7.0, 0.5, 69)};
    const auto notes = DeriveLaneNotes(tune, Settings(0.2, 1.0), 2.0);
    int holds = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i].IsHold()) continue;
        ++holds;
        EXPECT_GT(notes[i].End, notes[i].Time + 0.5);
        for (size_t j = i + 1; j < notes.size(); ++j)
            if (notes[j].Lane == notes[i].Lane) {
                EXPECT_GT(notes[j].Time, notes[i].End);
            }
    }
    EXPECT_EQ(holds, 2);
}

TEST(LaneNotes, KeepOutOfTheLeadInAndTheEnd)
{
    std::vector<TuneNote> tune;
    for (int i = 0; i < 20; ++i) tune.push_back(T(0.5 * i, 0.5, 60 + i % 5, 2));
    LaneSettings s = Settings(0.3, 10.0);
    s.LeadIn = 1.5;
    s.LastBefore = 8.0;
    for (const LaneNote& n : DeriveLaneNotes(tune, s, 2.0)) {
        EXPECT_GE(n.Time, 1.5);
        EXPECT_LE(n.Time, 8.0);
    }
}

TEST(LaneNotes, ChordsOnStrongPhraseStartsAtHighDifficulty)
{
    const std::vector<TuneNote> tune = {T(2.0, 0.5, 62, 3, true), T(2.5, 0.5, 64), T(4.0, 0.5, 66, 3, true)};
    const auto notes = DeriveLaneNotes(tune, Settings(0.3, 10.0, 1), 2.0);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[0].Time, notes[1].Time);
    EXPECT_NE(notes[0].Lane, notes[1].Lane);
}

TEST(BeatMapXml, WritesBeatsTapsAndHolds)
{
    const std::string xml = WriteBeatMap({0.0, 0.5, 1.0}, {{0, 2.0, 0}, {3, 2.5, 3.25}});
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const auto beats = doc.select_nodes("//beat");
    ASSERT_EQ(beats.size(), 3u);
    EXPECT_STREQ(beats[1].node().attribute("time").value(), "0.500000");
    const auto notes = doc.select_nodes("/cue_points/notes/*");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_STREQ(notes[0].node().name(), "note");
    EXPECT_STREQ(notes[0].node().attribute("type").value(), "a");
    EXPECT_TRUE(notes[0].node().attribute("end").empty());
    EXPECT_STRNE(notes[1].node().name(), "note");
    EXPECT_STREQ(notes[1].node().attribute("type").value(), "d");
    EXPECT_DOUBLE_EQ(notes[1].node().attribute("end").as_double(), 3.25);
}

// Beats sit on exact samples at the score's tempo, and a loop is a whole number of bars.
TEST(Arrangement, BeatsAreOnTheSamplesThePatternsStrike)
{
    std::vector<ScoreError> errors;
    const auto score = ParseScore("title T\nstyle polka\nmetre 2/4\ntempo 132\nkey G major\n"
                                  "section A\n chords G | D7 | D7 | G\n melody g4*2 b4 d5 | a4*4 | c5 a4 f#4 a4 | g4*4\n"
                                  "track loop k A A\ntrack rhythm r A A\n",
                                  "music/t.txt", errors);
    ASSERT_TRUE(score);
    const Performance loop = Arrange(*score, score->Tracks[0], true);
    const double beat = 60.0 / 132;
    ASSERT_EQ(loop.Beats.size(), 16u);
    EXPECT_EQ(loop.Frames, static_cast<size_t>(std::llround(16 * beat * SAMPLE_RATE)));
    for (size_t i = 0; i < loop.Beats.size(); ++i) {
        const double frames = loop.Beats[i] * SAMPLE_RATE;
        EXPECT_NEAR(frames, std::round(frames), 1e-6);
        EXPECT_NEAR(loop.Beats[i], i * beat, 0.5 / SAMPLE_RATE);
    }
    // The guitarrón strikes on every beat of a polka, within the few milliseconds of a player.
    const Part* bass = nullptr;
    for (const Part& part : loop.Accompaniment)
        if (part.Instrument == Voice::Guitarron) bass = &part;
    ASSERT_TRUE(bass);
    for (double t : loop.Beats) {
        bool struck = false;
        for (const PlayedNote& note : bass->Notes) struck = struck || (note.Time >= t && note.Time < t + 0.004);
        EXPECT_TRUE(struck) << t;
    }
    EXPECT_EQ(loop.TailFrames, 0u);
    EXPECT_FALSE(loop.Lead.empty());
    // The backing of a rhythm track carries no tune; the tune goes to the melody tracks.
    const Performance rhythm = Arrange(*score, score->Tracks[1], false);
    EXPECT_TRUE(rhythm.Lead.empty());
    ASSERT_EQ(rhythm.Tune.size(), 18u);
    EXPECT_NEAR(rhythm.Tune[2].Time, 1.5 * beat, 1e-4);
    EXPECT_GT(rhythm.TailFrames, 0u);
    // On the guitarrón the tune is moved down by octaves into its range.
    const Part low = TunePart(rhythm, Voice::Guitarron);
    EXPECT_EQ(low.Notes[0].Midi, 67 - 12);
}

} // namespace
} // namespace ZP::Tools
