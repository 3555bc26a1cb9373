#pragma once
// The game's command line. Every option has a one-line help text; `zapatilo --help` lists them.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ZP::App {

struct Options {
    bool Headless = false;
    std::optional<std::filesystem::path> DataDir;
    std::optional<std::string> Content;
    std::optional<std::filesystem::path> ContentDir;
    std::optional<uint64_t> Seed;
    std::optional<double> Seconds;
    std::optional<uint64_t> Frames;
    // Window and rendering.
    bool Offscreen = false;
    bool Fullscreen = false;
    int Width = 1280;
    int Height = 720;
    std::optional<std::filesystem::path> Screenshot;
    double ScreenshotAt = 0.0;
    // Sound.
    std::optional<std::filesystem::path> AudioOut;
    float MasterVolume = 1.0f;
    float MusicVolume = 1.0f;
    float EffectsVolume = 1.0f;
    int AudioPeriod = 0;
    // `zapatilo save show`: print the stored records and exit.
    bool SaveShow = false;
    // `zapatilo stages`: list the catalog's stages and exit.
    bool ListStages = false;
    // `zapatilo blocks check FILE...` or `zapatilo blocks preview FILE --theme NAME`.
    std::optional<std::string> BlocksCommand;
    std::vector<std::filesystem::path> BlockFiles;
    std::optional<std::string> BlocksTheme;
    // The bot: plays through the real input layer, straight into --stage when given.
    bool Autoplay = false;
    std::optional<std::string> Stage;
    // Where the game goes after the boot: "credits", "menu" or "stage" (which needs Stage).
    std::optional<std::string> Scene;
    std::optional<std::string> Character;
    std::optional<std::filesystem::path> Summary;
    int MaxAttempts = 40;
    bool BuyContinue = false;
    // Share the results card before leaving the stage.
    bool Share = false;
    double MaxGameSeconds = 3600.0;
    // Reach --stage through the menu (splash, stage list, Go) instead of straight in.
    bool ViaMenu = false;
    // With ViaMenu: back in the menu after the stage, buy these in the shop, "kind:id".
    std::vector<std::string> Buy;
    // "stage" (the default), "serenata" or "endless": the mode the game goes to after the boot.
    std::string Mode = "stage";
    // With a wave mode and Autoplay: waves the bot wins before failing on purpose, and what it
    // presses on the results ("exit" or "retry").
    int Waves = 3;
    std::string Then = "exit";
    // The local time of day the menu's lighting follows, "HH:MM".
    std::optional<std::string> Clock;
};

// The frame step of a headless run, in seconds of game time.
inline constexpr float HEADLESS_FRAME_SECONDS = 1.0f / 60.0f;

struct ParseResult {
    Options Values;
    // Set when the program should stop at once with this exit code (--help, --version, an error).
    std::optional<int> ExitCode;
};

// Help and version go to `out`, errors to `err`.
ParseResult ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Names the content folder for packagers who cannot pass --content-dir.
inline constexpr const char* CONTENT_DIR_VARIABLE = "ZAPATILO_CONTENT_DIR";

// The folders the game may read its content from, in order: --content-dir alone when given,
// else $ZAPATILO_CONTENT_DIR alone when set (`environment` is its value, null when unset),
// else the folders an installed or developer build keeps it in.
std::vector<std::filesystem::path> ContentDirsToTry(const Options& options, const char* environment);

} // namespace ZP::App
