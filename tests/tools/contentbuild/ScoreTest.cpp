/*
 * Feeds score texts to the parser and checks either the parsed score or the reported errors. One
 * sample score serves two tests: the first reads it in full, and another breaks one line of it at
 * a time, so its layout matters as much as its content. Starts and lengths are in quarters,
 * counted from the start of the section. A parse that fails gives an empty result and leaves its
 * reasons in the error list.
 */
#include "contentbuild/Score.h"

#include <gtest/gtest.h>

#include <string>

namespace ZP::Tools {
namespace {

const char* const SMALL_SCORE = R"(# a comment line
title   Prueba
style   son
metre   6/8
tempo   120       # a dotted quarter per beat
key     D major
difficulty 3

section A lead=trumpets dynamics=f
  chords D | D*1 A7/C#*1 | %
  melody a4 d5*2 f#5*3 | e5*2. c#5/2> b4/2 a4_ g4~ f#4 | f#5*6
  counter r*6 | r*6 | a5 - -*4

section end final
  chords D
  melody d5*6

track rhythm test_rhythm A end
track loop   test_loop   A A
)";

TEST(ScoreParsing, ReadsTheWholeScore)
{
    std::vector<ScoreError> errors;
    const auto score = ParseScore(SMALL_SCORE, "music/small.txt", errors);
    ASSERT_TRUE(score) << (errors.empty() ? "" : errors.front().Message);
    EXPECT_EQ(score->Title, "Prueba");
    EXPECT_EQ(score->StyleName, Style::Son);
    EXPECT_TRUE(score->Compound());
    EXPECT_EQ(score->BeatsPerBar(), 2);
    // In a compound metre the tempo counts dotted quarters of 1.5 quarters each, so 120 beats are
    // 180 quarters a minute, and a quarter lasts a third of a second.
    EXPECT_DOUBLE_EQ(score->SecondsPerQuarter(), 60.0 / (120 * 1.5));
    // Pitch classes count semitones up from C = 0, so D is 2.
    EXPECT_EQ(score->KeyTonic, 2);
    EXPECT_EQ(score->Difficulty, 3);

    const Section& a = score->Sections[0];
    EXPECT_EQ(a.Bars, 3);
    EXPECT_EQ(a.LeadVoice, Lead::Trumpets);
    EXPECT_FLOAT_EQ(a.Dynamics, 1.2f);
    // D | D A7/C# | % : the repeated bar keeps its two chords, moved to the third bar.
    ASSERT_EQ(a.Chords.size(), 5u);
    EXPECT_EQ(a.Chords[2].Name, "A7/C#");
    EXPECT_EQ(a.Chords[2].Bass, 1);
    // A bar is 3 quarters long, so bar two starts at 3.0. Chord lengths count beats: D*1 fills 1.5
    // quarters, and A7/C# follows at 4.5.
    EXPECT_DOUBLE_EQ(a.Chords[2].Start, 4.5);
    EXPECT_DOUBLE_EQ(a.Chords[2].Length, 1.5);
    EXPECT_DOUBLE_EQ(a.Chords[3].Start, 6.0);
    EXPECT_EQ(a.Chords[4].Name, "A7/C#");

    // Pitches, lengths and marks of bar two: e5*2. c#5/2> b4/2 a4_ g4~ f#4.
    ASSERT_EQ(a.Melody.size(), 10u);
    EXPECT_EQ(a.Melody[0].Midi, 69);
    // Note lengths count eighths, unlike chord lengths: d5*2 is 2 * 0.5 = 1.0 quarter, and c#5/2
    // below is 0.25.
    EXPECT_DOUBLE_EQ(a.Melody[1].Length, 1.0);
    const Note& e = a.Melody[3];
    EXPECT_EQ(e.Midi, 76);
    EXPECT_DOUBLE_EQ(e.Start, 3.0);
    EXPECT_DOUBLE_EQ(e.Length, 1.0);
    EXPECT_TRUE(e.Staccato);
    EXPECT_EQ(a.Melody[4].Midi, 73);
    EXPECT_DOUBLE_EQ(a.Melody[4].Length, 0.25);
    EXPECT_TRUE(a.Melody[4].Accent);
    EXPECT_TRUE(a.Melody[6].Slur);
    EXPECT_TRUE(a.Melody[7].Ornament);
    // Ties lengthen the note before them: a5 - -*4 is one note of the whole bar.
    ASSERT_EQ(a.Counter.size(), 1u);
    // The two bars of rests add no notes, and 0.5 + 0.5 + 4 * 0.5 gives 3.0.
    EXPECT_DOUBLE_EQ(a.Counter[0].Length, 3.0);

    EXPECT_TRUE(score->Sections[1].Final);
    ASSERT_EQ(score->Tracks.size(), 2u);
    EXPECT_EQ(score->Tracks[0].Kind, TrackKind::Rhythm);
    EXPECT_EQ(score->Tracks[1].Sections, (std::vector<std::string>{"A", "A"}));
}

TEST(ScoreParsing, PitchesAndChordNames)
{
    struct Case {
        const char* Text;
        int Midi;
    };
    // The octave goes with the letter, before the sharp or flat is applied: b#3 is 59 + 1 = 60,
    // the same key as c4, and cb4 is 60 - 1 = 59. In bb3 the first b is the note and the second
    // the flat.
    for (const Case& c : {Case{"c4", 60}, Case{"a4", 69}, Case{"bb3", 58}, Case{"b#3", 60}, Case{"cb4", 59}, Case{"f#5", 78}}) {
        int midi = 0;
        ASSERT_TRUE(ParsePitch(c.Text, midi)) << c.Text;
        EXPECT_EQ(midi, c.Midi) << c.Text;
    }
    int ignored = 0;
    // These have an unknown letter, no octave, no letter, or a digit too many.
    for (const char* bad : {"h4", "c", "c#", "4", "c44"}) EXPECT_FALSE(ParsePitch(bad, ignored)) << bad;

    Chord chord;
    ASSERT_TRUE(ParseChordName("F#m7b5", chord));
    EXPECT_EQ(chord.Root, 6);
    EXPECT_EQ(chord.Intervals, (std::vector<int>{0, 3, 6, 10}));
    EXPECT_TRUE(chord.Has(0));  // C is the flat fifth of F#
    // Has() takes a pitch class, not an interval: 1 lies 7 semitones above the root 6, and 7 is
    // not in the chord.
    EXPECT_FALSE(chord.Has(1));
    for (const char* bad : {"H", "Dx", "D/", "D/H", "d", "Cmaj9"}) EXPECT_FALSE(ParseChordName(bad, chord)) << bad;
}

// Each broken line is reported with its file and line, and the score renders nothing.
TEST(ScoreParsing, ReportsMistakesWithTheirLines)
{
    struct Case {
        std::string Change; // replaces line 11 (the melody of section A) or is appended
        bool Append;
        int Line;
        const char* Message;
    };
    const Case cases[] = {
        {"  melody a4 d5 f#5*2 | d5*6 | d5*6", false, 11, "holds 2 quarters; the metre needs 3"},
        {"  melody a4 d5*2 h5*3 | d5*6 | d5*6", false, 11, "'h5*3' is not a note"},
        {"  melody a4*x d5*5 | d5*6 | d5*6", false, 11, "must be a multiple of the unit"},
        {"  melody - d5*5 | d5*6 | d5*6", false, 11, "a tie must follow a note"},
        {"  melody a4. r. d5*4 | d5*6 | d5*6", false, 11, "rests and ties take no marks"},
        {"  melody d5*6 | d5*6", false, 9, "3 bars of chords but 2 of melody"},
        {"  tune d5*6", false, 11, "unknown keyword 'tune'"},
        {"track loop bad_key X", true, 20, "names an unknown section 'X'"},
        {"track loop bad-key A", true, 20, "may hold only letters, digits and '_'"},
        {"section A", true, 20, "section 'A' is defined twice (first on line 9)"},
    };
    for (const Case& c : cases) {
        std::string text;
        int line = 0;
        size_t at = 0;
        const std::string source = SMALL_SCORE;
        while (at < source.size()) {
            const size_t end = source.find('\n', at);
            std::string current = source.substr(at, end - at);
            ++line;
            text += (line == 11 && !c.Append ? c.Change : current) + "\n";
            at = end + 1;
        }
        if (c.Append) text += c.Change + "\n";
        std::vector<ScoreError> errors;
        EXPECT_FALSE(ParseScore(text, "music/broken.txt", errors)) << c.Change;
        ASSERT_FALSE(errors.empty()) << c.Change;
        // One mistake may lead to further errors, so the expected one may stand anywhere in the
        // list, but its line, text and file prefix must all match in the same error.
        bool found = false;
        for (const ScoreError& error : errors)
            if (error.Line == c.Line && error.Message.find(c.Message) != std::string::npos &&
                error.Message.starts_with("music/broken.txt:" + std::to_string(c.Line) + ": "))
                found = true;
        EXPECT_TRUE(found) << c.Change << "\n first error: " << errors.front().Message;
    }
}

// These rules concern the score as a whole or how its settings fit together, so only the message
// text is compared, not the line. The first case, for instance, pairs a polka with 6/8, and the
// last gives a tempo of 900 where 300 is the limit.
TEST(ScoreParsing, WholeScoreRules)
{
    struct Case {
        const char* Text;
        const char* Message;
    };
    const Case cases[] = {
        {"title T\nstyle polka\nmetre 6/8\nsection A\n chords D\n melody d5*6\ntrack loop k A\n", "does not fit metre 6/8"},
        {"title T\nstyle son\nsection A\n chords D\n melody d5*6\n", "renders nothing"},
        {"style son\nsection A\n chords D\ntrack loop k A\n", "has no title"},
        {"title T\nstyle son\nsection A\n chords D\ntrack rhythm k A\n", "has no melody to derive notes from"},
        {"title T\nstyle son\nsection A\n melody d5*6\ntrack loop k A\n", "section 'A' has no chords"},
        {"title T\nstyle son\ntempo 900\nsection A\n chords D\ntrack loop k A\n", "tempo must be a number from 30 to 300"},
    };
    for (const Case& c : cases) {
        std::vector<ScoreError> errors;
        EXPECT_FALSE(ParseScore(c.Text, "music/rule.txt", errors)) << c.Text;
        bool found = false;
        for (const ScoreError& error : errors) found = found || error.Message.find(c.Message) != std::string::npos;
        EXPECT_TRUE(found) << c.Text << (errors.empty() ? "" : "\n first error: " + errors.front().Message);
    }
}

} // namespace
} // namespace ZP::Tools
