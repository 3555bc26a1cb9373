/*
 * Turns the text of a score into a Score, collecting errors with their line numbers. ParseScore
 * runs one Parser, which cuts the text into lines and words and hands each line to the handler of
 * its keyword; the handlers fill the score held in the Parser. Chord, melody and counter lines add
 * bars to the section opened last, with positions in quarters from that section's start. Bar and
 * note lengths are worked out while reading, so metre and unit must precede the first section.
 * Reading goes on after an error, but a single one withholds the score. Checks across sections and
 * tracks wait for Finish.
 */
#include "Score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <set>

namespace ZP::Tools {

// Compares pitch classes, so octaves do not matter and a MIDI number may be passed as well. With
// root 10 and the ninth at interval 14 the sum 24 folds to 0, a C. The second modulo lifts
// negative input: -1 becomes 11. A slash bass outside the intervals does not count as a chord
// tone.
bool Chord::Has(int pitchClass) const
{
    for (int interval : Intervals)
        if ((Root + interval) % 12 == ((pitchClass % 12) + 12) % 12) return true;
    return false;
}

// Returns the first section of that name, or null. The pointer leads into Sections, so adding a
// section may leave it dangling.
const Section* Score::Find(std::string_view name) const
{
    for (const Section& section : Sections)
        if (section.Name == name) return &section;
    return nullptr;
}

// The labels are the same words that StyleLine accepts in a score.
std::string_view StyleLabel(Style style)
{
    switch (style) {
    case Style::Son: return "son";
    case Style::Huapango: return "huapango";
    case Style::Vals: return "vals";
    case Style::Polka: return "polka";
    case Style::Bolero: return "bolero";
    }
    // Reached for a value outside the enum, which the switch cannot rule out.
    return "son";
}

namespace {

// Tolerance in quarters for comparing positions and lengths. Sums of lengths such as a third of a
// unit are not exact in binary, so a full bar can miss its length by a rounding error.
constexpr double EPSILON = 1e-6;

// Splits at spaces and tabs without copying: the words are views into the caller's text and last
// no longer than it does. Runs of blanks give no empty words, so handlers may read the first
// character of a word unchecked.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Letter and accidental of a pitch class: "C", "F#", "Bb".
bool ParsePitchClass(std::string_view text, size_t& used, int& pitchClass)
{
    // Semitones above C, indexed from 'a', which is why the row starts at 9.
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (text.empty()) return false;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (letter < 'a' || letter > 'g') return false;
    pitchClass = letters[letter - 'a'];
    // Tells the caller how many characters were taken, 1 or 2, so that it can go on with the
    // octave or the chord quality.
    used = 1;
    if (text.size() > 1 && text[1] == '#') pitchClass += 1, used = 2;
    else if (text.size() > 1 && text[1] == 'b') pitchClass -= 1, used = 2;
    // Wraps the two accidentals that leave the octave: Cb goes from -1 to 11 and B# from 12 to 0.
    pitchClass = (pitchClass + 12) % 12;
    return true;
}

// Takes the whole text or nothing: "12x" fails because the parse stops before the end. The value
// may have been written even then, so callers use it after success alone. The finite check is
// needed because from_chars also accepts "inf" and "nan".
bool ParseNumber(std::string_view text, double& value)
{
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseInt(std::string_view text, int& value)
{
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// "3", "3/2", "/2" (a multiplier of the unit).
bool ParseMultiplier(std::string_view text, double& value)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return ParseNumber(text, value) && value > 0;
    // The top starts at 1 so that "/2" reads as 1/2. A bottom of zero is refused before the
    // division.
    double top = 1, bottom = 0;
    if (slash > 0 && !ParseNumber(text.substr(0, slash), top)) return false;
    if (!ParseNumber(text.substr(slash + 1), bottom) || bottom <= 0 || top <= 0) return false;
    value = top / bottom;
    return true;
}

// Serves for one score: Run moves the result out at the end. The error list belongs to the caller
// and must outlive the parser.
class Parser {
public:
    Parser(std::string file, std::vector<ScoreError>& errors) : _errors(errors) { _score.File = std::move(file); }

    std::optional<Score> Run(std::string_view text)
    {
        int lineNumber = 0;
        size_t at = 0;
        // The comparison includes the end of the text, so a last line without a newline is still
        // read and an empty text counts as one line. After a final newline one more empty line is
        // counted, which does no more than raise the number given to Finish.
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            ++lineNumber;
            if (const size_t hash = CommentStart(line); hash != std::string_view::npos) line = line.substr(0, hash);
            // Files with CRLF endings leave a '\r' here, which Words would keep as part of the
            // last word.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            Line(Words(line), lineNumber);
            at = end + 1;
        }
        Finish(lineNumber);
        if (_errorCount > 0) return std::nullopt;
        return std::move(_score);
    }

private:
    // '#' is a sharp inside a pitch ("f#4", "F#m") and starts a comment after a space.
    static size_t CommentStart(std::string_view line)
    {
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
        return std::string_view::npos;
    }

    void Error(int line, std::string message)
    {
        // The message repeats file and line in the "file:line: text" form, while the line number
        // is also stored on its own.
        _errors.push_back({line, fmt::format("{}:{}: {}", _score.File, line, message)});
        ++_errorCount;
    }

    // Header keywords set values of the whole score, so a repeated one replaces the earlier value.
    // Bar lines instead add to the open section, and several lines of one kind continue each
    // other.
    void Line(const std::vector<std::string_view>& words, int line)
    {
        if (words.empty()) return;
        const std::string_view keyword = words[0];
        const std::vector<std::string_view> rest(words.begin() + 1, words.end());
        if (keyword == "title") Title(rest, line);
        else if (keyword == "style") StyleLine(rest, line);
        else if (keyword == "metre" || keyword == "meter") Metre(rest, line);
        else if (keyword == "tempo") Number(rest, line, "tempo", 30, 300, _score.Tempo);
        else if (keyword == "key") Key(rest, line);
        else if (keyword == "unit") UnitLine(rest, line);
        else if (keyword == "difficulty") Integer(rest, line, "difficulty", 1, 5, _score.Difficulty);
        else if (keyword == "percussion") Switch(rest, line, _score.Percussion);
        else if (keyword == "seed") {
            int seed = 1;
            Integer(rest, line, "seed", 0, 1 << 30, seed);
            // The range check keeps the seed at zero or above, so the cast cannot change it. After
            // an error the 1 set above is stored, but the score is not returned then.
            _score.Seed = static_cast<unsigned>(seed);
        } else if (keyword == "section") SectionLine(rest, line);
        else if (keyword == "chords") Bars(rest, line, BarKind::Chords);
        else if (keyword == "melody") Bars(rest, line, BarKind::Melody);
        else if (keyword == "counter") Bars(rest, line, BarKind::Counter);
        else if (keyword == "track") TrackLine(rest, line);
        else Error(line, fmt::format("unknown keyword '{}'", keyword));
    }

    void Title(const std::vector<std::string_view>& rest, int line)
    {
        if (rest.empty()) return Error(line, "title needs a name");
        std::string title;
        for (auto word : rest) title += (title.empty() ? "" : " ") + std::string(word);
        _score.Title = title;
    }

    void StyleLine(const std::vector<std::string_view>& rest, int line)
    {
        static const std::map<std::string_view, Style> styles = {
            {"son", Style::Son}, {"huapango", Style::Huapango}, {"vals", Style::Vals},
            {"polka", Style::Polka}, {"bolero", Style::Bolero}};
        if (rest.size() != 1 || !styles.contains(rest[0]))
            return Error(line, "style must be one of son, huapango, vals, polka, bolero");
        _score.StyleName = styles.at(rest[0]);
        _styleGiven = true;
    }

    void Metre(const std::vector<std::string_view>& rest, int line)
    {
        static const std::set<std::string_view> metres = {"6/8", "3/4", "2/4", "4/4", "12/8"};
        if (rest.size() != 1 || !metres.contains(rest[0]))
            return Error(line, "metre must be one of 6/8, 3/4, 2/4, 4/4, 12/8");
        // Bars already read were placed with the old bar length, so a change here would leave them
        // at the wrong positions.
        if (!_score.Sections.empty()) return Error(line, "metre must come before the first section");
        const size_t slash = rest[0].find('/');
        ParseInt(rest[0].substr(0, slash), _score.MetreTop);
        ParseInt(rest[0].substr(slash + 1), _score.MetreBottom);
    }

    void Key(const std::vector<std::string_view>& rest, int line)
    {
        size_t used = 0;
        int tonic = 0;
        // The tonic must use up its whole word, which refuses "Dm major". Either case of the
        // letter will do, unlike in chord names.
        if (rest.size() != 2 || !ParsePitchClass(rest[0], used, tonic) || used != rest[0].size() ||
            (rest[1] != "major" && rest[1] != "minor"))
            return Error(line, "key must be a tonic and a mode, e.g. 'key D major' or 'key E minor'");
        _score.KeyTonic = tonic;
        _score.Minor = rest[1] == "minor";
    }

    void UnitLine(const std::vector<std::string_view>& rest, int line)
    {
        double value = 0;
        if (rest.size() != 1 || rest[0].size() < 3 || rest[0].substr(0, 2) != "1/" ||
            !ParseNumber(rest[0].substr(2), value) || value <= 0)
            return Error(line, "unit must be a note value such as 1/8 or 1/16");
        if (!_score.Sections.empty()) return Error(line, "unit must come before the first section");
        // A whole note is 4 quarters, so 1/8 gives 0.5 and 1/16 gives 0.25.
        _score.Unit = 4.0 / value;
    }

    void Number(const std::vector<std::string_view>& rest, int line, const char* name, double low, double high,
                double& value)
    {
        // Parsed into a local first, so a refused line leaves the earlier value as it was.
        double parsed = 0;
        if (rest.size() != 1 || !ParseNumber(rest[0], parsed) || parsed < low || parsed > high)
            return Error(line, fmt::format("{} must be a number from {} to {}", name, low, high));
        value = parsed;
    }

    void Integer(const std::vector<std::string_view>& rest, int line, const char* name, int low, int high, int& value)
    {
        int parsed = 0;
        if (rest.size() != 1 || !ParseInt(rest[0], parsed) || parsed < low || parsed > high)
            return Error(line, fmt::format("{} must be a whole number from {} to {}", name, low, high));
        value = parsed;
    }

    void Switch(const std::vector<std::string_view>& rest, int line, bool& value)
    {
        if (rest.size() != 1 || (rest[0] != "on" && rest[0] != "off")) return Error(line, "expected 'on' or 'off'");
        value = rest[0] == "on";
    }

    void SectionLine(const std::vector<std::string_view>& rest, int line)
    {
        if (rest.empty()) return Error(line, "section needs a name");
        // The bar counts of the previous section must be checked before they are reset below.
        CloseSection();
        // A duplicate is reported but still opened, so that its own bars are read and checked
        // instead of each drawing an error about a missing section.
        for (const Section& s : _score.Sections)
            if (s.Name == rest[0]) Error(line, fmt::format("section '{}' is defined twice (first on line {})", rest[0], s.Line));
        Section section;
        section.Name = std::string(rest[0]);
        section.Line = line;
        for (size_t i = 1; i < rest.size(); ++i) {
            const std::string_view option = rest[i];
            if (option == "final") section.Final = true;
            else if (option.starts_with("lead=")) {
                static const std::map<std::string_view, Lead> leads = {
                    {"violins", Lead::Violins}, {"trumpets", Lead::Trumpets}, {"ensemble", Lead::Ensemble},
                    {"harp", Lead::Harp}, {"guitar", Lead::Guitar}};
                auto found = leads.find(option.substr(5));
                if (found == leads.end()) Error(line, "lead must be violins, trumpets, ensemble, harp or guitar");
                else section.LeadVoice = found->second, section.LeadGiven = true;
            } else if (option.starts_with("dynamics=")) {
                static const std::map<std::string_view, float> levels = {
                    {"pp", 0.45f}, {"p", 0.6f}, {"mp", 0.8f}, {"mf", 1.0f}, {"f", 1.2f}, {"ff", 1.4f}};
                auto found = levels.find(option.substr(9));
                if (found == levels.end()) Error(line, "dynamics must be pp, p, mp, mf, f or ff");
                else section.Dynamics = found->second;
            } else Error(line, fmt::format("unknown section option '{}'", option));
        }
        _score.Sections.push_back(std::move(section));
        _open = true;
        // Bars and positions start again at zero, since every section has its own timeline.
        _chordBars = _melodyBars = _counterBars = 0;
        _melodyAt = _counterAt = 0;
    }

    enum class BarKind { Chords, Melody, Counter };

    void Bars(const std::vector<std::string_view>& rest, int line, BarKind kind)
    {
        if (!_open) return Error(line, "chords, melody and counter lines belong to a section");
        // Split into bars at '|'; a bar line may stand alone or touch a token.
        std::vector<std::vector<std::string_view>> bars(1);
        // A token may hold several bar lines: "f4|g4" puts f4 into the current bar and g4 into a
        // new one. The end of the text line ends the bar too, so a bar cannot run on into the next
        // line.
        for (std::string_view word : rest) {
            size_t at = 0;
            while (at < word.size()) {
                const size_t bar = word.find('|', at);
                if (bar == std::string_view::npos) {
                    bars.back().push_back(word.substr(at));
                    break;
                }
                if (bar > at) bars.back().push_back(word.substr(at, bar - at));
                bars.emplace_back();
                at = bar + 1;
            }
        }
        for (auto& bar : bars) {
            // Bar lines at the start or end of a line, or two in a row, leave empty bars that
            // count for nothing. A silent bar in a melody therefore has to be written with rests.
            if (bar.empty()) continue;
            if (kind == BarKind::Chords) ChordBar(bar, line);
            else NoteBar(bar, line, kind == BarKind::Melody);
        }
    }

    // Reads one bar of chords in two passes: the first parses names and explicit lengths, the
    // second places the chords and shares what is left among those without a length. The second
    // pass is needed because a share depends on every chord in the bar.
    void ChordBar(const std::vector<std::string_view>& tokens, int line)
    {
        Section& section = _score.Sections.back();
        const double barStart = _chordBars * _score.BarQuarters();
        if (tokens.size() == 1 && tokens[0] == "%") {
            // The stored bar is emptied when a section closes, so '%' cannot reach back into the
            // section before.
            if (_lastChordBar.empty()) return Error(line, "'%' repeats a bar, but there is none before it");
            for (Chord chord : _lastChordBar) {
                chord.Start += barStart - _lastChordBarStart;
                section.Chords.push_back(chord);
            }
            _lastChordBarStart = barStart;
            ++_chordBars;
            return;
        }
        std::vector<Chord> bar;
        double given = 0;
        int unsized = 0;
        for (std::string_view token : tokens) {
            Chord chord;
            std::string_view name = token;
            double beats = 0;
            if (const size_t star = token.find('*'); star != std::string_view::npos) {
                name = token.substr(0, star);
                if (!ParseNumber(token.substr(star + 1), beats) || beats <= 0)
                    return Error(line, fmt::format("'{}': the length after '*' must be a number of beats", token));
            }
            if (!ParseChordName(name, chord)) return Error(line, fmt::format("'{}' is not a chord", name));
            // Stays 0 for a chord without '*', which marks it as unsized for the second pass. An
            // explicit length of zero was refused above, so the two cannot be confused.
            chord.Length = beats * _score.BeatQuarters();
            if (beats > 0) given += chord.Length;
            else ++unsized;
            bar.push_back(chord);
        }
        const double barQuarters = _score.BarQuarters();
        // With every chord sized the sum must match the bar exactly; with some unsized it may fall
        // short, as they fill the gap.
        if (given > barQuarters + EPSILON || (unsized == 0 && std::abs(given - barQuarters) > EPSILON))
            return Error(line, fmt::format("the chords of bar {} of section '{}' do not fill the bar", _chordBars + 1,
                                           section.Name));
        // Without this check an unsized chord in a bar already full would get a length of about
        // zero.
        if (unsized > 0 && barQuarters - given < EPSILON)
            return Error(line, fmt::format("bar {} of section '{}' leaves no room for its unsized chords",
                                           _chordBars + 1, section.Name));
        double at = barStart;
        for (Chord& chord : bar) {
            // In a bar of 4 quarters with 2 given and two unsized chords, each gets (4 - 2) / 2 =
            // 1 quarter.
            if (chord.Length == 0) chord.Length = (barQuarters - given) / unsized;
            chord.Start = at;
            at += chord.Length;
            section.Chords.push_back(chord);
        }
        _lastChordBar = bar;
        _lastChordBarStart = barStart;
        ++_chordBars;
    }

    // Reads one bar of melody or counter. The references pick the note list, position and bar
    // count of that part, so the two advance independently and their lines may be interleaved.
    void NoteBar(const std::vector<std::string_view>& tokens, int line, bool melody)
    {
        Section& section = _score.Sections.back();
        std::vector<Note>& notes = melody ? section.Melody : section.Counter;
        double& at = melody ? _melodyAt : _counterAt;
        int& bars = melody ? _melodyBars : _counterBars;
        const double barStart = bars * _score.BarQuarters();
        // An error that returns in mid-bar leaves the position advanced but the bar uncounted. The
        // next bar goes back to the same start, so one bad token does not shift the ones after it.
        if (std::abs(at - barStart) > EPSILON) at = barStart;
        for (std::string_view token : tokens) {
            Note note;
            bool rest = false, tie = false;
            size_t used = 0;
            if (token[0] == 'r') rest = true, used = 1;
            else if (token[0] == '-') tie = true, used = 1;
            else {
                size_t pitchUsed = 0;
                int pitchClass = 0;
                if (!ParsePitchClass(token, pitchUsed, pitchClass) || pitchUsed >= token.size() ||
                    !std::isdigit(static_cast<unsigned char>(token[pitchUsed])))
                    return Error(line, fmt::format("'{}' is not a note (a pitch such as f#4, 'r' or '-')", token));
                const int octave = token[pitchUsed] - '0';
                // The accidental may cross an octave boundary: "b#3" is C4, "cb4" is B3.
                int letterClass = 0;
                // The letter is read again by itself because the class found above is already
                // wrapped. For "b#3" it gives 48 + 11 + 1 = 60, where the wrapped class 0 would
                // give 48.
                size_t letterUsed = 0;
                ParsePitchClass(token.substr(0, 1), letterUsed, letterClass);
                int midi = 12 * (octave + 1) + letterClass;
                if (pitchUsed == 2) midi += token[1] == '#' ? 1 : -1;
                note.Midi = midi;
                used = pitchUsed + 1;
            }
            double multiplier = 1;
            std::string_view marks = token.substr(used);
            if (!marks.empty() && marks[0] == '*') {
                size_t end = 1;
                while (end < marks.size() && (std::isdigit(static_cast<unsigned char>(marks[end])) || marks[end] == '/' ||
                                              marks[end] == '.'))
                    ++end;
                // A trailing '.' is the staccato mark, not a decimal point.
                if (end > 1 && marks[end - 1] == '.' && (end == marks.size() || marks[end] != '.')) --end;
                // For "f4*1.5." the scan above takes "1.5." and hands back the last dot, so the
                // multiplier is 1.5 and the dot left over marks staccato.
                if (!ParseMultiplier(marks.substr(1, end - 1), multiplier))
                    return Error(line, fmt::format("'{}': the length after '*' must be a multiple of the unit", token));
                marks = marks.substr(end);
            } else if (!marks.empty() && marks[0] == '/') {
                size_t end = 1;
                while (end < marks.size() && std::isdigit(static_cast<unsigned char>(marks[end]))) ++end;
                // The slash is passed along, so "/2" becomes half a unit.
                if (!ParseMultiplier(marks.substr(0, end), multiplier))
                    return Error(line, fmt::format("'{}': the length after '/' must divide the unit", token));
                marks = marks.substr(end);
            }
            for (char mark : marks) {
                if (rest || tie) return Error(line, fmt::format("'{}': rests and ties take no marks", token));
                if (mark == '.') note.Staccato = true;
                else if (mark == '>') note.Accent = true;
                else if (mark == '_') note.Slur = true;
                else if (mark == '~') note.Ornament = true;
                else return Error(line, fmt::format("'{}': unknown mark '{}'", token, mark));
            }
            // In quarters: with a unit of 1/8, "*3/2" lasts 1.5 * 0.5 = 0.75.
            const double length = multiplier * _score.Unit;
            if (tie) {
                // The last note must reach up to the current position; after a rest it ends
                // earlier and the tie is refused. The list runs through the whole section, so a
                // tie may open a bar and prolong a note over the bar line, but not over a section
                // boundary.
                if (notes.empty() || notes.back().Start + notes.back().Length < at - EPSILON)
                    return Error(line, fmt::format("'{}': a tie must follow a note", token));
                notes.back().Length += length;
            } else if (!rest) {
                note.Start = at;
                note.Length = length;
                // From c1, 12 * 2 = 24, to c8, 12 * 9 = 108. The test follows the accidental, so
                // "cb1" at 23 is refused.
                if (note.Midi < 24 || note.Midi > 108) return Error(line, fmt::format("'{}' is out of range", token));
                notes.push_back(note);
            }
            at += length;
        }
        const double expected = barStart + _score.BarQuarters();
        if (std::abs(at - expected) > EPSILON) {
            Error(line, fmt::format("bar {} of the {} of section '{}' holds {:.4g} quarters; the metre needs {:.4g}",
                                    bars + 1, melody ? "melody" : "counter", section.Name, at - barStart,
                                    _score.BarQuarters()));
            // Moves to where the bar should have ended, and the bar is still counted, so the
            // following bars are measured from their proper start and a wrong length is reported
            // once.
            at = expected;
        }
        ++bars;
    }

    // Checks the finished section and stores its length, which the chords decide. Melody and
    // counter may be missing, but if present they must have as many bars as the chords. Called
    // before a new section, at a track line and at the end of the text; a second call does
    // nothing.
    void CloseSection()
    {
        if (!_open) return;
        Section& section = _score.Sections.back();
        section.Bars = _chordBars;
        if (_chordBars == 0) Error(section.Line, fmt::format("section '{}' has no chords", section.Name));
        if (_melodyBars != 0 && _melodyBars != _chordBars)
            Error(section.Line, fmt::format("section '{}' has {} bars of chords but {} of melody", section.Name,
                                            _chordBars, _melodyBars));
        if (_counterBars != 0 && _counterBars != _chordBars)
            Error(section.Line, fmt::format("section '{}' has {} bars of chords but {} of counter", section.Name,
                                            _chordBars, _counterBars));
        _open = false;
        _lastChordBar.clear();
    }

    // A track line ends the open section, so bar lines after it need a new section line. The
    // section names are not looked up yet, which lets a track name sections defined further down.
    void TrackLine(const std::vector<std::string_view>& rest, int line)
    {
        CloseSection();
        static const std::map<std::string_view, TrackKind> kinds = {
            {"loop", TrackKind::Loop}, {"rhythm", TrackKind::Rhythm}, {"once", TrackKind::Once}};
        if (rest.size() < 3 || !kinds.contains(rest[0]))
            return Error(line, "track needs a kind (loop, rhythm, once), an asset key and at least one section");
        Track track;
        track.Kind = kinds.at(rest[0]);
        track.Key = std::string(rest[1]);
        track.Line = line;
        for (char c : track.Key)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return Error(line, fmt::format("asset key '{}' may hold only letters, digits and '_'", track.Key));
        for (size_t i = 2; i < rest.size(); ++i) track.Sections.emplace_back(rest[i]);
        _score.Tracks.push_back(std::move(track));
    }

    void Finish(int lastLine)
    {
        // The last section has no following line to close it when the score ends with its bars.
        CloseSection();
        if (_score.Title.empty()) Error(1, "the score has no title");
        if (!_styleGiven) Error(1, "the score has no style");
        if (_score.Tracks.empty()) Error(lastLine, "the score renders nothing: add a 'track' line");
        const double bar = _score.BarQuarters();
        const bool fits = (_score.StyleName == Style::Son || _score.StyleName == Style::Huapango || _score.StyleName == Style::Vals)
                              ? std::abs(bar - 3.0) < EPSILON
                          : _score.StyleName == Style::Polka ? std::abs(bar - 2.0) < EPSILON
                                                             : std::abs(bar - 4.0) < EPSILON;
        // Without a style line the missing style has been reported already, and a second error
        // about a default nobody chose would mislead.
        if (_styleGiven && !fits)
            Error(1, fmt::format("style {} does not fit metre {}/{} (son and huapango: 6/8 or 3/4, vals: 3/4, "
                                 "polka: 2/4, bolero: 4/4)",
                                 StyleLabel(_score.StyleName), _score.MetreTop, _score.MetreBottom));
        for (const Track& track : _score.Tracks) {
            for (const std::string& name : track.Sections)
                if (!_score.Find(name)) Error(track.Line, fmt::format("track '{}' names an unknown section '{}'", track.Key, name));
            if (track.Kind == TrackKind::Rhythm) {
                bool melody = false;
                // One section with a melody is enough. Unknown names give null here and were
                // reported just above.
                for (const std::string& name : track.Sections)
                    if (const Section* s = _score.Find(name); s && !s->Melody.empty()) melody = true;
                if (!melody) Error(track.Line, fmt::format("rhythm track '{}' has no melody to derive notes from", track.Key));
            }
        }
    }

    Score _score;
    std::vector<ScoreError>& _errors;
    // Counted apart from the list, because the caller's vector may already hold errors from
    // elsewhere, which must not make this score fail.
    int _errorCount = 0;
    bool _styleGiven = false;
    bool _open = false;
    // Bars read so far in the open section, one count per part; each also gives the start of that
    // part's next bar.
    int _chordBars = 0, _melodyBars = 0, _counterBars = 0;
    // Where the next note of each part begins, in quarters from the start of the section.
    double _melodyAt = 0, _counterAt = 0;
    std::vector<Chord> _lastChordBar;
    double _lastChordBarStart = 0;
};

} // namespace

// Accepts exactly a letter, an optional accidental and one octave digit: "f#4" gives 12 * 5 + 5 +
// 1 = 66. The length test comes first, which keeps the read of the digit inside the text. The
// output is written on success alone, and its range is not checked here.
bool ParsePitch(std::string_view text, int& midi)
{
    size_t used = 0;
    int pitchClass = 0;
    if (!ParsePitchClass(text, used, pitchClass) || used + 1 != text.size() ||
        !std::isdigit(static_cast<unsigned char>(text[used])))
        return false;
    int letterClass = 0;
    size_t letterUsed = 0;
    ParsePitchClass(text.substr(0, 1), letterUsed, letterClass);
    midi = 12 * (text[used] - '0' + 1) + letterClass + (used == 2 ? (text[1] == '#' ? 1 : -1) : 0);
    return true;
}

// Splits a name into root, quality and optional bass: "D/F#" has root 2, an empty quality, which
// means major, and bass 6. Without a slash the bass is the root. On failure the chord may be
// partly filled, so the caller must drop it.
bool ParseChordName(std::string_view name, Chord& chord)
{
    static const std::map<std::string_view, std::vector<int>> qualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},     {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}},  {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},     {"dim", {0, 3, 6}},
        {"dim7", {0, 3, 6, 9}},   {"aug", {0, 4, 8}},       {"sus4", {0, 5, 7}},      {"9", {0, 4, 7, 10, 14}},
        {"m7b5", {0, 3, 6, 10}},  {"7b9", {0, 4, 7, 10, 13}}};
    // Roots must be capitals, which ParsePitchClass alone would not insist on.
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return false;
    size_t used = 0;
    if (!ParsePitchClass(name, used, chord.Root)) return false;
    std::string_view rest = name.substr(used);
    chord.Bass = chord.Root;
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        std::string_view bass = rest.substr(slash + 1);
        size_t bassUsed = 0;
        if (bass.empty() || bass[0] < 'A' || bass[0] > 'G' || !ParsePitchClass(bass, bassUsed, chord.Bass) ||
            bassUsed != bass.size())
            return false;
        rest = rest.substr(0, slash);
    }
    auto quality = qualities.find(rest);
    if (quality == qualities.end()) return false;
    chord.Intervals = quality->second;
    chord.Name = std::string(name);
    return true;
}

// Appends to the error list without clearing it. An empty result means that this call added at
// least one error. The file name is used to label the score and its messages; nothing is opened.
std::optional<Score> ParseScore(std::string_view text, std::string fileName, std::vector<ScoreError>& errors)
{
    return Parser(std::move(fileName), errors).Run(text);
}

} // namespace ZP::Tools
