/*
 * Turns scores, sound effects and pictures into jobs, renders those whose stamp no longer matches,
 * and lists the results in a manifest. Each job hashes its inputs; LoadStamp either restores the
 * job's entries and measurements from an earlier run or leaves it pending for a lane thread, which
 * calls its Render function and hands the result to SaveOutputs. Lanes share the job list, but
 * each pending job belongs to one lane, and totals are gathered after the lanes have joined. The
 * job list must be complete before pointers into it are taken, and the manifest comes after
 * rendering because it needs the entries of every job.
 */
#include "Build.h"

#include "AuthoredAssets.h"
#include "Pictures.h"
#include "Render.h"
#include "Score.h"
#include "Sounds.h"
#include "Tasks.h"

#include "platform/assets/Manifest.h"
#include "platform/core/Log.h"
#include "platform/services/Crypto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace ZP::Tools {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Part of every stamp; raising it makes all earlier stamps mismatch, so everything renders again.
// Build.cpp is left out of the source fingerprint, so a change here to the stamp's layout or to
// how jobs make their outputs is not noticed unless this number changes.
constexpr int STAMP_VERSION = 2;
const char* const STAMP_FOLDER = ".contentbuild";

// Reads in binary so the hashed text is byte for byte what is on disk. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes beside the target and then renames, so a write that fails part-way leaves an earlier file
// under the final name untouched. A folder that could not be created shows up as a failed stream
// at the flush.
bool WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const fs::path temporary = file.string() + ".part";
    {
        // The inner scope closes the stream before the rename. The temporary name keeps the whole
        // file name, "a.wav" becoming "a.wav.part", and stays in the same folder, so the rename
        // does not cross file systems.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    fs::rename(temporary, file, error);
    return !error;
}

// Puts each part's length before it so that the boundaries count: {"ab", "c"} is hashed as
// "2:ab1:c" and {"a", "bc"} as "1:a2:bc", which plain joining would make equal.
std::string Hash(std::initializer_list<std::string_view> parts)
{
    Engine::Crypto::Sha256 sha;
    for (std::string_view part : parts) {
        sha.Update(std::to_string(part.size()) + ":");
        sha.Update(part);
    }
    return sha.FinishHex();
}

// One unit of rendering and caching. Names must be unique across effects, pictures and tracks,
// since two jobs with one name would overwrite each other's stamp.
struct Job {
    std::string Name;   // the stamp's name: the asset key of the job's main file
    std::string Inputs; // hash of everything the output depends on
    double Weight = 1;  // rough cost, so the longest jobs start first
    std::function<RenderResult(TaskPool&)> Render;

    // Filled by LoadStamp for a job that is up to date, or by SaveOutputs after a render, so the
    // manifest and the report treat both alike.
    std::vector<Engine::Assets::ManifestEntrySource> Entries;
    std::vector<Measurement> Measurements;
    // Set after a render even when saving failed; such a job counts as rendered and also adds an
    // error.
    bool Rendered = false;
    bool Failed = false;
};

// The keys must match those MeasurementFrom reads, as the figures of a cached job come back
// through the stamp and into the report.
Json MeasurementJson(const Measurement& m)
{
    return Json{{"key", m.Key},     {"seconds", m.Seconds}, {"lufs", m.Loudness}, {"peak_db", m.PeakDb},
                {"tempo", m.Tempo}, {"metre", m.Metre},     {"style", m.Style},   {"beats", m.Beats},
                {"taps", m.Taps},   {"holds", m.Holds}};
}

// A missing key falls back to zero or an empty string, so a field added without raising
// STAMP_VERSION reads as that default from older stamps.
Measurement MeasurementFrom(const Json& j)
{
    Measurement m;
    m.Key = j.value("key", "");
    m.Seconds = j.value("seconds", 0.0);
    m.Loudness = j.value("lufs", 0.0);
    m.PeakDb = j.value("peak_db", 0.0);
    m.Tempo = j.value("tempo", 0.0);
    m.Metre = j.value("metre", "");
    m.Style = j.value("style", "");
    m.Beats = j.value("beats", size_t{0});
    m.Taps = j.value("taps", size_t{0});
    m.Holds = j.value("holds", size_t{0});
    return m;
}

// A stamp whose inputs match and whose files are all present at their sizes: the job is done.
bool LoadStamp(const fs::path& content, Job& job)
{
    const fs::path file = content / STAMP_FOLDER / (job.Name + ".json");
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return false;
    // With exceptions turned off, malformed text yields a discarded value, which fails the
    // is_object test below and leads to a new render.
    Json stamp = Json::parse(ReadText(file), nullptr, false);
    if (!stamp.is_object() || stamp.value("version", 0) != STAMP_VERSION || stamp.value("inputs", "") != job.Inputs) return false;
    if (!stamp.contains("files") || !stamp["files"].is_array()) return false;
    // Collected apart from the job, so a stamp rejected half-way leaves job.Entries empty for
    // SaveOutputs to append to.
    std::vector<Engine::Assets::ManifestEntrySource> entries;
    for (const Json& f : stamp["files"]) {
        if (!f.is_object()) return false;
        Engine::Assets::ManifestEntrySource entry;
        entry.Key = f.value("key", "");
        entry.Type = f.value("type", "");
        entry.File = f.value("file", "");
        if (f.contains("labels") && f["labels"].is_array())
            for (const Json& label : f["labels"])
                if (label.is_string()) entry.Labels.push_back(label.get<std::string>());
        const uint64_t size = f.value("size", uint64_t{0});
        // The path comes from a file on disk, so it is checked before being joined to the content
        // folder.
        if (entry.Key.empty() || !Engine::Assets::IsSafeContentPath(entry.File)) return false;
        // Compares presence and size without reading the contents again. If the size cannot be
        // read, file_size returns the largest value, which does not match the recorded one.
        if (!fs::is_regular_file(content / entry.File, error) || fs::file_size(content / entry.File, error) != size) return false;
        entries.push_back(std::move(entry));
    }
    job.Entries = std::move(entries);
    job.Measurements.clear();
    if (stamp.contains("measurements") && stamp["measurements"].is_array())
        for (const Json& m : stamp["measurements"]) job.Measurements.push_back(MeasurementFrom(m));
    return true;
}

// Writes the outputs first and records them in the job as it goes. The first failure returns
// early, without writing a stamp.
bool SaveOutputs(const fs::path& content, Job& job, const RenderResult& result)
{
    Json files = Json::array();
    for (const OutputFile& out : result.Files) {
        if (!WriteBytes(content / out.File, out.Bytes)) {
            Engine::Log::Error("Content build: cannot write {}", (content / out.File).string());
            return false;
        }
        job.Entries.push_back({out.Key, out.Type, out.Labels, out.File});
        files.push_back(Json{{"key", out.Key}, {"type", out.Type}, {"labels", out.Labels}, {"file", out.File}, {"size", out.Bytes.size()}});
    }
    job.Measurements = result.Measurements;
    Json measurements = Json::array();
    for (const Measurement& m : result.Measurements) measurements.push_back(MeasurementJson(m));
    Json stamp{{"version", STAMP_VERSION}, {"inputs", job.Inputs}, {"files", files}, {"measurements", measurements}};
    const std::string text = stamp.dump(1);
    // The stamp goes last, when all its files are in place, so it does not name an output that was
    // never written. Failing to write it also fails the job.
    return WriteBytes(content / STAMP_FOLDER / (job.Name + ".json"), std::vector<uint8_t>(text.begin(), text.end()));
}

// Effects are defined in code, so their inputs are the fingerprint and the key. The word "effect"
// keeps the hash apart from that of a picture or track with the same key.
std::vector<Job> EffectJobs(const std::string& fingerprint)
{
    std::vector<Job> jobs;
    for (const SoundEffect& effect : SoundEffects()) {
        Job job;
        job.Name = effect.Key;
        job.Inputs = Hash({fingerprint, "effect", effect.Key});
        job.Weight = 0.1;
        // The pool is ignored: an effect renders wholly on its lane's thread. Levelling has to
        // come before encoding, as the WAV bytes are made from the levelled buffer.
        job.Render = [&effect](TaskPool&) {
            StereoBuffer sound = effect.Render();
            LevelEffect(sound, EFFECT_LOUDNESS);
            RenderResult result;
            result.Files.push_back({effect.Key, "audio", effect.Labels, effect.File(), EncodeWav(sound)});
            return result;
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Takes the list built so far by value and returns it with the pictures appended, so the calls can
// be chained.
std::vector<Job> PictureJobs(const std::string& fingerprint, std::vector<Job> jobs)
{
    for (const Picture& picture : Pictures()) {
        Job job;
        job.Name = picture.Key;
        job.Inputs = Hash({fingerprint, "picture", picture.Key});
        job.Weight = 0.1;
        job.Render = [&picture](TaskPool&) {
            RenderResult result;
            result.Files.push_back({picture.Key, "image", {"pictures"}, picture.File,
                                    Engine::Capture::EncodePng(picture.Draw())});
            return result;
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Parses every score; a score with errors is logged line by line and renders nothing.
void ScoreJobs(const fs::path& content, const std::string& fingerprint, std::vector<Job>& jobs,
               std::vector<std::shared_ptr<const Score>>& scores, std::vector<std::string>& errors)
{
    const fs::path folder = content / "music";
    std::error_code error;
    // No music folder means no tracks, not an error.
    if (!fs::is_directory(folder, error)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the jobs, and so the manifest entries, the
    // same order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string text = ReadText(file);
        std::vector<ScoreError> problems;
        std::optional<Score> parsed = ParseScore(text, "music/" + file.filename().string(), problems);
        if (!parsed) {
            for (const ScoreError& problem : problems) {
                Engine::Log::Error("Score {}", problem.Message);
                errors.push_back(problem.Message);
            }
            continue;
        }
        // Shared, because each track's Render function keeps the score alive after this loop has
        // moved on.
        auto score = std::make_shared<const Score>(std::move(*parsed));
        scores.push_back(score);
        for (size_t t = 0; t < score->Tracks.size(); ++t) {
            const Track& track = score->Tracks[t];
            Job job;
            job.Name = track.Key;
            // The whole score text is hashed, so an edit to one track renders every track of that
            // score again.
            job.Inputs = Hash({fingerprint, "track", text, track.Key});
            job.Weight = track.Kind == TrackKind::Rhythm ? 7.0 : 1.0;
            job.Render = [score, t](TaskPool& pool) { return RenderTrack(*score, score->Tracks[t], pool); };
            jobs.push_back(std::move(job));
        }
    }
}

// Covers cached jobs as well as rendered ones, so the table is complete even when nothing was out
// of date. Sorting by key keeps it comparable between runs.
void WriteReport(const fs::path& content, const std::vector<Job>& jobs)
{
    std::vector<Measurement> all;
    for (const Job& job : jobs) all.insert(all.end(), job.Measurements.begin(), job.Measurements.end());
    std::sort(all.begin(), all.end(), [](const Measurement& a, const Measurement& b) { return a.Key < b.Key; });
    // The column widths here must stay equal to those of the row format below.
    std::string text = fmt::format("{:<44} {:>8} {:>7} {:>7} {:>6} {:>5} {:<8} {:>5} {:>5} {:>5}\n", "track", "seconds",
                                   "LUFS", "peak", "tempo", "metre", "style", "beats", "taps", "holds");
    double low = 1e9, high = -1e9;
    for (const Measurement& m : all) {
        text += fmt::format("{:<44} {:>8.2f} {:>7.2f} {:>7.2f} {:>6.1f} {:>5} {:<8} {:>5} {:>5} {:>5}\n", m.Key, m.Seconds,
                            m.Loudness, m.PeakDb, m.Tempo, m.Metre, m.Style, m.Beats, m.Taps, m.Holds);
        // The backing tracks alone are quieter by design; the spread counts what a player hears.
        const bool backingAlone = m.Taps + m.Holds > 0;
        if (!backingAlone) low = std::min(low, m.Loudness), high = std::max(high, m.Loudness);
    }
    if (!all.empty()) text += fmt::format("loudness of the mixes: {:.2f} .. {:.2f} LUFS\n", low, high);
    WriteBytes(content / STAMP_FOLDER / "report.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

// Looks at the .cpp and .h files directly in the tool's folder. Any change to one of them changes
// the result, and with it the inputs of every job.
std::string SynthFingerprint()
{
    std::vector<fs::path> sources;
    std::error_code error;
#ifdef ZP_SOURCE_CONTENT_DIR
    const fs::path tools = fs::path(ZP_SOURCE_CONTENT_DIR).parent_path() / "tools" / "contentbuild";
    if (fs::is_directory(tools, error))
        for (const auto& entry : fs::directory_iterator(tools, error)) {
            const std::string name = entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            // The driver decides what to render, not how it sounds; the authored assets are not rendered.
            const bool driver = name == "ContentBuild.cpp" || name == "Build.cpp" || name == "Build.h" ||
                                name == "AuthoredAssets.cpp" || name == "AuthoredAssets.h";
            if ((ext == ".cpp" || ext == ".h") && !driver) sources.push_back(entry.path());
        }
#endif
    std::sort(sources.begin(), sources.end());
    Engine::Crypto::Sha256 sha;
    // Without sources the program's own binary stands in, so a rebuilt executable that differs
    // makes every job out of date. The path exists on Linux.
    if (sources.empty()) {
        sha.Update(std::string_view("executable"));
        sha.Update(ReadText("/proc/self/exe"));
    }
    for (const fs::path& source : sources) {
        // Names are hashed too, so renaming a source also changes the fingerprint.
        sha.Update(source.filename().string());
        sha.Update(ReadText(source));
    }
    return sha.FinishHex();
}

BuildSummary RunContentBuild(const BuildOptions& options)
{
    BuildSummary summary;
    const auto started = std::chrono::steady_clock::now();
    const std::string fingerprint = options.Fingerprint.empty() ? SynthFingerprint() : options.Fingerprint;

    std::vector<Job> jobs = PictureJobs(fingerprint, EffectJobs(fingerprint));
    std::vector<std::shared_ptr<const Score>> scores;
    ScoreJobs(options.Content, fingerprint, jobs, scores, summary.Errors);

    // Holds pointers into jobs, which must not grow or be reordered from here on.
    std::vector<Job*> pending;
    for (Job& job : jobs) {
        if (LoadStamp(options.Content, job)) ++summary.Cached;
        else pending.push_back(&job);
    }
    // Heaviest first, so a rhythm track (7) does not start last and leave the other lanes idle.
    // The stable sort keeps list order among equal weights.
    std::stable_sort(pending.begin(), pending.end(), [](const Job* a, const Job* b) { return a->Weight > b->Weight; });

    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    const unsigned threads = options.Threads ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
    {
        TaskPool pool(threads);
        // A few jobs at a time, each spreading its own stems over the pool: memory stays bounded.
        // The lanes are threads of their own, not pool tasks, so a thread that helps the pool
        // while it waits only ever picks up a part of some job, never a whole lane of jobs.
        std::atomic<size_t> next{0};
        // Half the threads, but at least two, and never more than there are threads: 8 threads
        // give 4 lanes, 3 give 2, and 1 gives 1.
        const unsigned laneCount = std::max(1u, std::min<unsigned>(threads, std::max(2u, threads / 2)));
        std::vector<std::thread> lanes;
        for (unsigned lane = 0; lane < laneCount; ++lane)
            lanes.emplace_back([&] {
                // The atomic increment hands each index to a single lane, so the job's fields need
                // no lock.
                for (size_t i = next++; i < pending.size(); i = next++) {
                    Job& job = *pending[i];
                    RenderResult result = job.Render(pool);
                    job.Failed = !SaveOutputs(options.Content, job, result);
                    job.Rendered = true;
                }
            });
        // Lanes use the pool, so they must finish before the scope ends and destroys it. After
        // this, the jobs can be read without synchronising.
        for (std::thread& lane : lanes) lane.join();
    }
    std::vector<Engine::Assets::ManifestEntrySource> entries;
    // Walks jobs in list order rather than in the order they finished, so thread timing does not
    // affect the manifest's order.
    for (const Job& job : jobs) {
        if (job.Failed) summary.Errors.push_back("cannot write the outputs of " + job.Name);
        if (job.Rendered) ++summary.Rendered;
        entries.insert(entries.end(), job.Entries.begin(), job.Entries.end());
    }
    AuthoredAssets authored = ListAuthoredAssets(options.Content);
    entries.insert(entries.end(), authored.Entries.begin(), authored.Entries.end());
    summary.Errors.insert(summary.Errors.end(), authored.Errors.begin(), authored.Errors.end());
    WriteReport(options.Content, jobs);
    summary.Assets = entries.size();
    // Written even when there are errors, from the entries that were gathered. A score that failed
    // to parse made no jobs, so its tracks are absent.
    const bool manifest = Engine::Assets::WriteManifest(options.Content, entries);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Engine::Log::Info("Content build: {} assets, {} jobs rendered, {} up to date, {} threads, {:.1f} s", entries.size(),
                      summary.Rendered, summary.Cached, threads, seconds);
    // One error of any kind, from a score, an output or an authored asset, is enough to make the
    // build fail.
    summary.Ok = manifest && summary.Errors.empty();
    return summary;
}

} // namespace ZP::Tools
