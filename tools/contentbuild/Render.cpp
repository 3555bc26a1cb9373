/*
 * Turns a score and a track into encoded music files, a beat map and loudness measurements.
 * RenderTrack sends rhythm tracks to RenderRhythm, which renders a backing and one separate melody
 * per mariachi, and other kinds to RenderMix, which puts everything in one file. Both go through
 * Arrange, then Play, then fading or wrapping, then levelling and limiting, and only then encode
 * and measure. That order matters, because each step changes the levels the next one reads.
 */
#include "Render.h"

#include "Arranger.h"
#include "BeatMap.h"
#include "Instruments.h"
#include "Mastering.h"
#include "OggVorbis.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <mutex>

namespace ZP::Tools {

// The order here fixes the order of the melody files and measurements. Each name also ends up in
// file keys and noise seeds, so renaming an entry changes its output path and its rendered
// excitation.
const std::vector<Mariachi>& Mariachis()
{
    static const std::vector<Mariachi> all = {
        {"tito", static_cast<int>(Voice::Guitar)},   {"enrico", static_cast<int>(Voice::Guitarron)},
        {"pedro", static_cast<int>(Voice::Violin)},  {"juanito", static_cast<int>(Voice::Trumpet)},
        {"lupita", static_cast<int>(Voice::Harp)},   {"chucho", static_cast<int>(Voice::Vihuela)}};
    return all;
}

namespace {

constexpr double WRAP_SECONDS = 3.0; // a loop's ringing past its end, folded back onto its start
// A melody track alone sits a little under the backing, so the two together reach the target.
constexpr double BACKING_LOUDNESS = -18.4;
// Uncorrelated signals add by power: -18.4 and -19.6 together give about -15.9 LUFS, close to
// MUSIC_LOUDNESS.
constexpr double MELODY_LOUDNESS = -19.6;

// Settings a style does not assign keep the defaults of RoomSettings.
RoomSettings RoomFor(Style style)
{
    RoomSettings room;
    switch (style) {
    case Style::Bolero: room.DecaySeconds = 1.9, room.HighDamping = 0.45; break;
    case Style::Vals: room.DecaySeconds = 1.6; break;
    case Style::Polka: room.DecaySeconds = 1.2, room.Size = 0.85; break;
    case Style::Huapango: room.DecaySeconds = 1.3; break;
    case Style::Son: room.DecaySeconds = 1.4; break;
    }
    return room;
}

// An FNV-1a hash with the salt mixed into its starting value, so parts sharing one text get
// different noise while a rebuild repeats the same seeds.
uint32_t SeedOf(const std::string& text, size_t salt)
{
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(salt * 0x9e3779b9u);
    for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// Plays parts into one stereo mix with its room; parts render in parallel.
StereoBuffer Play(const std::vector<Part>& parts, size_t frames, const RoomSettings& room, TaskPool& pool, const std::string& seedText)
{
    StereoBuffer dry(frames), send(frames);
    std::mutex mixing;
    {
        TaskPool::Group group(pool);
        for (size_t i = 0; i < parts.size(); ++i) {
            // Skipping leaves i untouched, so an empty part does not shift the seeds of those
            // after it.
            if (parts[i].Notes.empty()) continue;
            group.Run([&, i] {
                // The slow rendering runs outside the lock; only adding into the shared buffers is
                // serialised.
                const PartAudio own = RenderPart(parts[i], frames, SeedOf(seedText, i));
                std::lock_guard lock(mixing);
                dry.Mix(own.Audio, parts[i].Gain, own.Offset);
                // RenderPart leaves the part's gain out, so it is applied to both buffers. A Gain
                // of 0.5 with a ReverbSend of 0.4 feeds the room at 0.2.
                send.Mix(own.Audio, parts[i].Gain * parts[i].ReverbSend, own.Offset);
            });
        }
    }
    // The group's scope has closed by now, because the room needs the complete send from all
    // parts.
    dry.Mix(RenderRoom(send, room));
    return dry;
}

float Gain(double from, double to) { return DbToGain(to - from); }

std::string MetreText(const Score& score) { return fmt::format("{}/{}", score.MetreTop, score.MetreBottom); }

Measurement Measure(const std::string& key, const StereoBuffer& mix, const Score& score, size_t beats)
{
    Measurement m;
    m.Key = key;
    m.Seconds = static_cast<double>(mix.Frames()) / SAMPLE_RATE;
    m.Loudness = IntegratedLoudness(mix);
    m.PeakDb = GainToDb(SamplePeak(mix));
    m.Tempo = score.Tempo;
    m.Metre = MetreText(score);
    m.Style = std::string(StyleLabel(score.StyleName));
    m.Beats = beats;
    return m;
}

OutputFile Audio(const std::string& key, std::vector<std::string> labels, const StereoBuffer& buffer, const std::string& title,
                 bool mono = false)
{
    return {key, "audio", std::move(labels), "audio/music/" + key + ".ogg", EncodeOggVorbis(buffer, MUSIC_QUALITY, title, mono)};
}

// The suffix keeps the map's key apart from the audio file's, which uses the bare track key.
OutputFile Map(const std::string& key, const std::string& xml)
{
    return {key + "_beats", "text", {"beats"}, "beats/" + key + "_beats.xml", std::vector<uint8_t>(xml.begin(), xml.end())};
}

// Levels a full mix to the music loudness under the ceiling; limiting takes a little loudness,
// so the gain is corrected once after it.
void Level(StereoBuffer& mix, bool loops)
{
    const float ceiling = DbToGain(PEAK_CEILING_DB);
    for (int pass = 0; pass < 2; ++pass) {
        // A mix at -20 LUFS gets +4 dB; if limiting then leaves it at -16.3, the second pass adds
        // 0.3 dB. Limiting comes last, so the ceiling wins over the exact loudness.
        mix.Scale(Gain(IntegratedLoudness(mix), MUSIC_LOUDNESS));
        ApplyGain(mix, LimiterGain({&mix}, ceiling, loops));
    }
}

RenderResult RenderMix(const Score& score, const Track& track, TaskPool& pool)
{
    const bool loops = track.Kind == TrackKind::Loop;
    Performance perf = Arrange(score, track, true);
    const size_t frames = perf.Frames + (loops ? static_cast<size_t>(WRAP_SECONDS * SAMPLE_RATE) : perf.TailFrames);
    std::vector<Part> parts = perf.Accompaniment;
    parts.insert(parts.end(), perf.Lead.begin(), perf.Lead.end());
    StereoBuffer mix = Play(parts, frames, RoomFor(score.StyleName), pool, track.Key);
    // Wrapping must precede levelling: the folded tail raises the start, and the circular limiter
    // needs the final loop length as its ring.
    if (loops) WrapTail(mix, perf.Frames);
    else FadeOut(mix, 0.4);
    Level(mix, loops);

    RenderResult result;
    std::vector<std::string> labels = {"audio", "music"};
    if (loops) labels.push_back("loop");
    result.Files.push_back(Audio(track.Key, labels, mix, score.Title));
    result.Files.push_back(Map(track.Key, WriteBeatMap(perf.Beats, {})));
    result.Measurements.push_back(Measure(track.Key, mix, score, perf.Beats.size()));
    return result;
}

// Both channels become their mean, so measuring the buffer measures the mono file as played.
void FoldToMono(StereoBuffer& buffer)
{
    for (size_t f = 0; f < buffer.Left.size(); ++f) buffer.Left[f] = buffer.Right[f] = 0.5f * (buffer.Left[f] + buffer.Right[f]);
}

RenderResult RenderRhythm(const Score& score, const Track& track, TaskPool& pool)
{
    Performance perf = Arrange(score, track, false);
    const size_t frames = perf.Frames + perf.TailFrames;
    const RoomSettings room = RoomFor(score.StyleName);
    const auto& mariachis = Mariachis();

    // The backing and the six melody tracks are played side by side.
    StereoBuffer backing;
    std::vector<StereoBuffer> melodies(mariachis.size());
    {
        // Play opens its own group on the same pool inside these tasks, so the pool has to support
        // nesting. Each task writes its own buffer, already allocated, and needs no lock.
        TaskPool::Group group(pool);
        group.Run([&] { backing = Play(perf.Accompaniment, frames, room, pool, track.Key); });
        for (size_t i = 0; i < mariachis.size(); ++i)
            group.Run([&, i] {
                Part part = TunePart(perf, static_cast<Voice>(mariachis[i].Instrument));
                // Each melody is the only part of its call and so has index 0; the name in the
                // seed text is what sets their noise apart.
                melodies[i] = Play({part}, frames, room, pool, track.Key + mariachis[i].Name);
            });
    }
    FadeOut(backing, 0.4);
    backing.Scale(Gain(IntegratedLoudness(backing), BACKING_LOUDNESS));
    for (StereoBuffer& melody : melodies) {
        FadeOut(melody, 0.4);
        FoldToMono(melody);
        melody.Scale(Gain(IntegratedLoudness(melody), MELODY_LOUDNESS));
    }
    // One gain curve for all seven files keeps them aligned and keeps every pairing the game
    // plays (backing with one melody) under the ceiling.
    std::vector<float> framePeaks(frames, 0.0f);
    // Melodies are checked alone too, since opposite signs can hide a peak: backing 0.5 with
    // melody -0.9 sums to only -0.4.
    for (size_t f = 0; f < frames; ++f) {
        float peak = std::max(std::abs(backing.Left[f]), std::abs(backing.Right[f]));
        for (const StereoBuffer& m : melodies)
            peak = std::max({peak, std::abs(backing.Left[f] + m.Left[f]), std::abs(backing.Right[f] + m.Right[f]),
                             std::abs(m.Left[f]), std::abs(m.Right[f])});
        framePeaks[f] = peak;
    }
    StereoBuffer peaks(frames);
    // Left must be copied before Right takes the vector by move.
    peaks.Left = framePeaks;
    peaks.Right = std::move(framePeaks);
    // Two decoded streams add their coding overshoots, so the pair keeps a wider margin.
    const std::vector<float> gain = LimiterGain({&peaks}, DbToGain(PEAK_CEILING_DB - 1.0), false);
    // Scaling both files by the same gain scales their sum equally, so a limit found for the pair
    // holds when they are played together.
    ApplyGain(backing, gain);
    for (StereoBuffer& melody : melodies) ApplyGain(melody, gain);

    const double secondsPerBar = perf.SecondsPerQuarter * score.BarQuarters();
    const double length = static_cast<double>(frames) / SAMPLE_RATE;
    const std::vector<LaneNote> notes = DeriveLaneNotes(perf.Tune, LaneSettingsFor(score.Difficulty, secondsPerBar, length), secondsPerBar);

    RenderResult result;
    // Sized beforehand so parallel encoders fill fixed slots: backing first, melodies next, beat
    // map last.
    result.Files.resize(2 + mariachis.size());
    {
        TaskPool::Group group(pool);
        group.Run([&] { result.Files[0] = Audio(track.Key, {"audio", "rhythm"}, backing, score.Title); });
        for (size_t i = 0; i < mariachis.size(); ++i)
            group.Run([&, i] {
                result.Files[1 + i] = Audio(track.Key + "_" + mariachis[i].Name, {"audio", "melody"}, melodies[i],
                                            score.Title + " (" + mariachis[i].Name + ")", true);
            });
    }
    result.Files.back() = Map(track.Key, WriteBeatMap(perf.Beats, notes));

    Measurement backingMeasure = Measure(track.Key, backing, score, perf.Beats.size());
    for (const LaneNote& note : notes) (note.IsHold() ? backingMeasure.Holds : backingMeasure.Taps)++;
    result.Measurements.push_back(backingMeasure);
    for (size_t i = 0; i < mariachis.size(); ++i) {
        Measurement m = backingMeasure;
        m.Key = track.Key + "_" + mariachis[i].Name + " (with backing)";
        m.Loudness = IntegratedLoudness(backing, melodies[i]);
        float peak = 0;
        for (size_t f = 0; f < frames; ++f)
            peak = std::max({peak, std::abs(backing.Left[f] + melodies[i].Left[f]), std::abs(backing.Right[f] + melodies[i].Right[f])});
        m.PeakDb = GainToDb(peak);
        // Note counts stay on the backing's entry alone, so they are not repeated for each melody.
        m.Taps = m.Holds = 0;
        result.Measurements.push_back(m);
    }
    return result;
}

} // namespace

RenderResult RenderTrack(const Score& score, const Track& track, TaskPool& pool)
{
    return track.Kind == TrackKind::Rhythm ? RenderRhythm(score, track, pool) : RenderMix(score, track, pool);
}

} // namespace ZP::Tools
