// A whole stage played by the bot in the real game binary, headless: how many seconds of game
// time it simulates per second of wall time, and the peak memory of that process.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The game binary sits next to this one in the build folder.
std::filesystem::path GameBinary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zapatilo";
}

void StageRun(benchmark::State& state, const char* stage)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zp-stagebench-" + std::to_string(getpid()));
    double sim = 0.0, wall = 0.0, load = 0.0;
    long peakKb = 0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string command = GameBinary().string() + " --headless --autoplay --stage " + stage +
                                    " --data-dir " + dir.string() + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("could not start the game");
            break;
        }
        std::string out;
        std::array<char, 4096> buffer{};
        size_t read = 0;
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), read);
        const int status = pclose(pipe);
        const auto summary = nlohmann::json::parse(out, nullptr, false);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || summary.is_discarded()) {
            state.SkipWithError("the stage was not finished");
            break;
        }
        sim += summary.value("sim_seconds", 0.0);
        wall += summary.value("wall_seconds", 0.0);
        load += summary.value("load_wall_seconds", 0.0);
        ++runs;
        // Children that have ended: the largest resident set any of them reached, in KiB.
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    std::filesystem::remove_all(dir);
    if (runs == 0) return;
    state.counters["game_s_per_wall_s"] = wall > 0.0 ? sim / wall : 0.0;
    state.counters["game_s"] = sim / runs;
    // The same without the start-up and the stage's loading.
    state.counters["playing_game_s_per_wall_s"] = wall - load > 0.0 ? sim / (wall - load) : 0.0;
    state.counters["load_s"] = load / runs;
    state.counters["peak_rss_MiB"] = static_cast<double>(peakKb) / 1024.0;
}

BENCHMARK_CAPTURE(StageRun, stage_01, "stage_01")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(StageRun, stage_11, "stage_11")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(StageRun, master_10, "master_10")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
