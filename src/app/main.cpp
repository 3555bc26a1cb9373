// The game's entry point: reads the command line, starts the services and runs the frame loop.
#include "app/BlocksTool.h"
#include "app/Options.h"
#include "autoplay/WaveAutoplay.h"
#include "autoplay/StageAutoplay.h"
#include "autoplay/StageLaunch.h"
#include "core/Boot.h"
#include "core/GameData.h"
#include "datastorage/SaveInspector.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/render/Video.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/Share.h"
#include "platform/core/LocalClock.h"

#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

namespace {

// A window: frames follow the clock (vsync paces them; the sleep caps a display without it).
void RunRealTime(const ZP::App::Options& options)
{
    using Clock = std::chrono::steady_clock;
    auto& runtime = Engine::Runtime::Get();
    auto previous = Clock::now();
    uint64_t frames = 0;
    while (!runtime.QuitRequested() && Engine::Video::PumpEvents()) {
        if (options.Frames && frames >= *options.Frames) break;
        if (options.Seconds && runtime.GetClock().UnscaledTime >= *options.Seconds) break;
        auto now = Clock::now();
        runtime.Frame(std::chrono::duration<float>(now - previous).count());
        previous = now;
        ++frames;
        std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    }
}

void RunHeadless(const ZP::App::Options& options)
{
    auto& runtime = Engine::Runtime::Get();
    if (options.Frames) {
        runtime.RunFrames(*options.Frames, ZP::App::HEADLESS_FRAME_SECONDS);
    } else if (options.Seconds) {
        runtime.RunFor(*options.Seconds, ZP::App::HEADLESS_FRAME_SECONDS);
    } else {
        while (!runtime.QuitRequested()) runtime.Frame(ZP::App::HEADLESS_FRAME_SECONDS);
    }
}

// Points the engine at the content folder. False, after one log line naming every folder
// tried, when none of them is there.
bool FindContent(const ZP::App::Options& options)
{
    const auto tried = ZP::App::ContentDirsToTry(options, std::getenv(ZP::App::CONTENT_DIR_VARIABLE));
    if (const auto found = Engine::Paths::FirstExistingDir(tried)) {
        Engine::Paths::SetContentDir(*found);
        return true;
    }
    std::string folders;
    for (const auto& folder : tried) folders += (folders.empty() ? "" : ", ") + folder.string();
    Engine::Log::Error("no game content found in {} (--content-dir DIR or {}=DIR names the folder)", folders,
                       ZP::App::CONTENT_DIR_VARIABLE);
    return false;
}

// A bot that plays a stage, or watches the credits, ends the game and sets its exit code.
bool BotAnswersForTheRun(const ZP::App::Options& options)
{
    return options.Stage.has_value() || options.Scene == "credits";
}

// --character, when given, as a mariachi; false, with a message, for an unknown one.
bool ReadCharacter(const ZP::App::Options& options, std::optional<ZP::Gamedata::Mariachi>& character)
{
    if (!options.Character) return true;
    ZP::Gamedata::Mariachi mariachi{};
    if (!ZP::Gamedata::EnumFromName(*options.Character, mariachi)) {
        std::cerr << "zapatilo: unknown character '" << *options.Character
                  << "' (tito, enrico, pedro, juanito, lupita or chucho)\n";
        return false;
    }
    character = mariachi;
    return true;
}

// The bot's settings from the command line; an unknown stage or mariachi is an error (nullopt).
std::optional<ZP::Autoplay::AutoplaySettings> AutoplayFromOptions(const ZP::App::Options& options)
{
    ZP::Autoplay::AutoplaySettings settings;
    if (options.Stage) {
        settings.Stage = ZP::Autoplay::FindStage(ZP::Gamedata::GameData::Get(), *options.Stage);
        if (!settings.Stage) {
            std::cerr << "zapatilo: unknown stage '" << *options.Stage << "' (see 'zapatilo stages')\n";
            return std::nullopt;
        }
    }
    if (!ReadCharacter(options, settings.Character)) return std::nullopt;
    settings.SummaryFile = options.Summary;
    settings.MaxAttempts = options.MaxAttempts;
    settings.BuyContinue = options.BuyContinue;
    settings.Share = options.Share;
    settings.MaxGameSeconds = options.MaxGameSeconds;
    settings.ViaMenu = options.ViaMenu;
    settings.Buy = options.Buy;
    if (options.Scene == "credits") settings.StartScene = ZP::SCENE_CREDITS;
    else if (options.Scene == "menu") settings.StartScene = ZP::SCENE_MENU;
    settings.Play = options.Autoplay;
    settings.QuitWhenDone = options.Autoplay && BotAnswersForTheRun(options);
    return settings;
}

std::optional<ZP::Autoplay::WaveBotSettings> WaveBotFromOptions(const ZP::App::Options& options)
{
    ZP::Autoplay::WaveBotSettings settings;
    settings.Mode = options.Mode == "endless" ? ZP::Autoplay::WaveMode::endless : ZP::Autoplay::WaveMode::serenata;
    if (!ReadCharacter(options, settings.Character)) return std::nullopt;
    settings.Play = options.Autoplay;
    settings.Waves = options.Waves;
    settings.Then = options.Then;
    settings.SummaryFile = options.Summary;
    settings.MaxGameSeconds = options.MaxGameSeconds;
    settings.QuitWhenDone = options.Autoplay;
    return settings;
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Decoded music tracks are tens of megabytes each and come and go with every wave. With the
    // allocator's adaptive threshold, a freed track raises it and the next ones land in the heap,
    // which keeps the pages: a fixed threshold hands them back when a track goes.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // Before anything names a folder, a log or a window.
    Engine::SetApplication({.Name = "zapatilo", .Version = ZP_VERSION, .Title = "Zapatilo"});
    auto parsed = ZP::App::ParseOptions(argc, argv, std::cout, std::cerr);
    if (parsed.ExitCode) return *parsed.ExitCode;
    const ZP::App::Options& options = parsed.Values;

    if (options.DataDir) Engine::Paths::SetDataDirOverride(*options.DataDir);
    if (options.Seed) Engine::Random::InitState(*options.Seed);
    if (options.Clock) Engine::LocalClock::SetOverride(Engine::LocalClock::Parse(*options.Clock));
    Engine::SetSettings(Engine::OpenSettingsStore(Engine::Paths::SettingsFile()));
    if (options.SaveShow) return ZP::DataStorage::PrintStoredRecords(Engine::Settings(), std::cout, std::cerr);
    if (!FindContent(options)) return 1;
    if (options.BlocksCommand) return ZP::App::RunBlocksTool(options, std::cout, std::cerr);
    if (options.ListStages) {
        ZP::Autoplay::PrintStageList(ZP::Gamedata::GameData::Get(), std::cout);
        return 0;
    }
    std::unique_ptr<ZP::Autoplay::StageAutoplay> autoplay;
    std::unique_ptr<ZP::Autoplay::WaveAutoplay> waves;
    if (options.Mode != "stage") {
        auto settings = WaveBotFromOptions(options);
        if (!settings) return 2;
        waves = std::make_unique<ZP::Autoplay::WaveAutoplay>(std::move(*settings));
    } else if (options.Autoplay || options.Stage || options.Scene) {
        auto settings = AutoplayFromOptions(options);
        if (!settings) return 2;
        autoplay = std::make_unique<ZP::Autoplay::StageAutoplay>(std::move(*settings));
    }

    // Offscreen frames step like headless ones, so a screenshot --at a time is the same every run.
    const bool fixedStep = options.Headless || options.Offscreen;
    Engine::Video::VideoSettings video;
    video.Mode = options.Headless    ? Engine::Video::Mode::Headless
                 : options.Offscreen ? Engine::Video::Mode::Offscreen
                                     : Engine::Video::Mode::Window;
    video.Width = options.Width;
    video.Height = options.Height;
    video.Fullscreen = options.Fullscreen;
    video.Screenshot = options.Screenshot;
    video.ScreenshotAt = options.ScreenshotAt;
    Engine::Screen::SetSize(options.Width, options.Height);
    if (!Engine::Video::StartVideo(video)) return 1;
    // Only a window hands the share card to the desktop; other runs record it.
    if (video.Mode == Engine::Video::Mode::Window) Engine::Share::UseDesktop(Engine::Share::SdlClipboard);

    // Audio starts before the loader's worker thread: the period setting goes through the
    // environment, which must not race other threads. Fixed-step runs mix on the loopback
    // device in step with game time when they write the sound out, and otherwise keep the same
    // clock without mixing.
    Engine::Audio::StartAudio({.Loopback = fixedStep,
                               .Silent = fixedStep,
                               .OutputFile = options.AudioOut,
                               .MasterVolume = options.MasterVolume,
                               .MusicVolume = options.MusicVolume,
                               .EffectsVolume = options.EffectsVolume,
                               .PeriodFrames = options.AudioPeriod});

    ZP::RegisterScenes();
    ZP::RegisterAssetDecoders();
    if (options.Content) Engine::Assets::Loader().Configure(Engine::Assets::Source::Parse(*options.Content));
    else Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(Engine::Paths::ContentDir()));

    // Fixed-step frames wait for the loader's worker (up to one frame of real time), so local
    // content lands on the same frame every run and a download advances at real speed.
    if (fixedStep) Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(17));
    Engine::SceneManager::LoadScene(0);
    if (fixedStep) RunHeadless(options);
    else RunRealTime(options);

    // A bot that played a stage answers for the exit code: 0 only when it was finished.
    const bool botRun = autoplay && options.Autoplay && BotAnswersForTheRun(options);
    if (botRun && !autoplay->Done())
        autoplay->Finish(options.Stage ? "the game ended before the stage did" : "the game ended before the credits did");
    const bool waveRun = waves && options.Autoplay;
    if (waveRun && !waves->Done()) waves->Finish("the game ended before the " + options.Mode + " did");
    const int exitCode = botRun ? autoplay->ExitCode() : waveRun ? waves->ExitCode() : 0;
    Engine::Audio::StopAudio();
    Engine::Assets::Loader().Shutdown();
    Engine::Runtime::Get().Reset();
    autoplay.reset();
    waves.reset();
    Engine::Video::StopVideo();
    return exitCode;
}
