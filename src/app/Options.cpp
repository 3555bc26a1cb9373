/*
 * Turns the command line into an Options value and settles where content may be read from. Each
 * option is bound to a field of the result, so the parser fills those fields in place and an
 * absent option leaves the field's default. Single values are judged while parsing, and rules that
 * span several options run afterwards as a chain in which the first failure sets the exit code and
 * silences the rest. The caller must look at the exit code before using the values, since a failed
 * parse can leave them half filled.
 */
#include "app/Options.h"

#include "platform/core/LocalClock.h"
#include "platform/core/Paths.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <ostream>

namespace ZP::App {

ParseResult ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    ParseResult result;
    // The bindings below hold references into `result`, which is declared before the parser and so
    // outlives it.
    Options& o = result.Values;
    CLI::App app{"Zapatilo: a rhythm runner with a mariachi band.", "zapatilo"};
    app.set_version_flag("--version", std::string("zapatilo ") + ZP_VERSION, "Print the version and exit");
    app.add_flag("--headless", o.Headless, "Run without a window or sound card, on a fixed frame step");
    app.add_option("--data-dir", o.DataDir, "Keep the saves, analytics and download cache in DIR")->type_name("DIR");
    app.add_option("--content", o.Content, "Fetch content from this folder or http(s):// URL")->type_name("URL|DIR");
    app.add_option("--content-dir", o.ContentDir,
                   std::string("Read the game's content from DIR, not <prefix>/share/zapatilo (or set ") +
                       CONTENT_DIR_VARIABLE + ")")
        ->type_name("DIR");
    app.add_option("--seed", o.Seed, "Seed the random generator, for a repeatable run")->type_name("N");
    app.add_option("--seconds", o.Seconds, "Quit after S seconds of game time")->type_name("S")->check(CLI::NonNegativeNumber);
    // Seed, seconds and frames stay empty when not given, which is different from zero: `--frames
    // 0` stops a windowed run before its first frame, while no `--frames` sets no limit.
    app.add_option("--frames", o.Frames, "Quit after N frames")->type_name("N");

    app.add_flag("--offscreen", o.Offscreen, "Render real frames without a display (for screenshots)");
    app.add_flag("--fullscreen", o.Fullscreen, "Start in full screen (F11 toggles it)");
    // Width and height arrive as one text, so it is held here and split into the two fields after
    // parsing. It stays empty without the option, and the defaults then stand.
    std::string geometry;
    app.add_option("-g,--geometry", geometry, "Window or frame size, WIDTHxHEIGHT (default 1280x720)")
        ->type_name("WxH")
        ->check([](const std::string& text) -> std::string {
            // A check returns an empty string to accept and a message to refuse. "800x600" fills
            // all three conversions; "800" fills one and is refused, as is "8x600", whose width is
            // under 16. Both bounds, 16 and 16384, are themselves accepted.
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 ||
                w > 16384 || h > 16384)
                return "expected WIDTHxHEIGHT, for example 1280x720";
            return {};
        });
    app.add_option("--screenshot", o.Screenshot, "Write a PNG of the frame at --at seconds of game time, then quit")
        ->type_name("FILE");
    app.add_option("--at", o.ScreenshotAt, "Game time of the --screenshot frame, in seconds")
        ->type_name("SECONDS")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--audio-out", o.AudioOut, "With --headless, write the mixed sound to a WAV file")->type_name("FILE");
    // Volumes outside the range, whose ends are included, are refused as parse errors rather than
    // clamped.
    app.add_option("--master-volume", o.MasterVolume, "Overall volume, 0 to 1")->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--music-volume", o.MusicVolume, "Music volume, 0 to 1")->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--effects-volume", o.EffectsVolume, "Sound-effect volume, 0 to 1")->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--audio-period", o.AudioPeriod, "Sound output period in frames (lower is less latency; 0: device default)")
        ->type_name("FRAMES")
        ->check(CLI::Range(0, 8192));

    app.add_flag("--autoplay", o.Autoplay, "Let the bot play, through the same input a player uses");
    app.add_option("--stage", o.Stage, "Start directly in this stage (resource id, see 'zapatilo stages')")->type_name("ID");
    // The match is exact, and the rules after the parse compare the text with these same
    // spellings, so a new scene name has to be considered there too.
    app.add_option("--scene", o.Scene, "Go to this scene after the boot: credits, menu or stage (with --stage)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"credits", "menu", "stage"}));
    app.add_option("--character", o.Character, "Play --stage or the serenata with this mariachi (tito, enrico, pedro, juanito, lupita, chucho)")
        ->type_name("NAME");
    app.add_option("--summary", o.Summary, "With --autoplay, also write the JSON summary of the run to FILE")->type_name("FILE");
    app.add_option("--max-attempts", o.MaxAttempts, "With --autoplay, give up a stage after N attempts")
        ->type_name("N")
        ->check(CLI::Range(1, 10000));
    app.add_flag("--buy-continue", o.BuyContinue,
                 "With --autoplay, let the runner fall once after a checkpoint and buy a continue (needs the coins)");
    app.add_flag("--share", o.Share,
                 "With --autoplay, press Share on the results, close the card, and report the picture written");
    app.add_option("--max-game-seconds", o.MaxGameSeconds, "With --autoplay, give up a stage after S seconds of game time")
        ->type_name("S")
        ->check(CLI::PositiveNumber);
    app.add_flag("--via-menu", o.ViaMenu,
                 "With --autoplay and --stage, reach the stage through the menu: splash, stage list, Go");
    app.add_option("--buy", o.Buy,
                   "With --via-menu, buy KIND:ID in the shop after the stage (skin, instrument or character, by catalog id)")
        ->type_name("KIND:ID")
        ->check([](const std::string& text) -> std::string {
            // Without a colon `kind` is the whole text, and the npos test refuses it. "skin:" has
            // its colon at 4 and a size of 5, so 4 + 1 >= 5 refuses the empty id. Only the form is
            // judged here; whether the id exists is not looked up.
            const auto colon = text.find(':');
            const std::string kind = text.substr(0, colon);
            if (colon == std::string::npos || colon + 1 >= text.size() ||
                (kind != "skin" && kind != "instrument" && kind != "character"))
                return "expected skin:ID, instrument:ID or character:ID";
            return {};
        });
    app.add_option("--clock", o.Clock, "Light the menu as at this local time of day, HH:MM (24-hour clock)")
        ->type_name("HH:MM")
        ->check([](const std::string& text) -> std::string {
            // The parsed time is used only as a yes or no; the field keeps the text, and main
            // parses it again when it sets the clock.
            return Engine::LocalClock::Parse(text) ? std::string() : "expected a time of day as HH:MM, 00:00 to 23:59";
        });

    app.add_option("--mode", o.Mode, "Go to this mode after the boot: stage (with --stage), serenata or endless")
        ->type_name("MODE")
        ->check(CLI::IsMember({"stage", "serenata", "endless"}));
    // The option handles are kept because the fields have defaults: `--waves 3` leaves the same
    // value as no `--waves`, and only the count tells them apart.
    auto* waves = app.add_option("--waves", o.Waves,
                                 "With --autoplay --mode serenata|endless, win N waves, then fail on purpose")
                      ->type_name("N")
                      ->check(CLI::Range(0, 100000));
    auto* then = app.add_option("--then", o.Then,
                                "With --autoplay --mode serenata|endless, press this on the results: exit or retry")
                     ->type_name("WHAT")
                     ->check(CLI::IsMember({"exit", "retry"}));

    auto* stages = app.add_subcommand("stages", "List the stages: set, index, resource id and title, one per line");
    // Fallthrough hands options a subcommand does not know to its parent, so `zapatilo stages
    // --content-dir DIR` works. A nested command needs it at every level to reach the global
    // options.
    stages->fallthrough();

    auto* save = app.add_subcommand("save", "Support tools for the saved progress");
    save->fallthrough();
    auto* show = save->add_subcommand("show", "Print every stored record, deciphered, as key<TAB>JSON");
    show->fallthrough();
    // Exactly one nested command is needed, so a bare `zapatilo save` is a parse error.
    save->require_subcommand(1);

    auto* blocks = app.add_subcommand("blocks", "The block author's tools");
    blocks->fallthrough();
    auto* blocksCheck = blocks->add_subcommand("check", "Validate block documents; print a JSON report, fail on a bad block");
    blocksCheck->fallthrough();
    blocksCheck->add_option("files", o.BlockFiles, "Block documents (content/blocks/<label>/*.json)")->required()->type_name("FILE");
    auto* blocksPreview = blocks->add_subcommand("preview", "Render a block dressed with a theme to the --screenshot PNG");
    blocksPreview->fallthrough();
    // Both blocks commands fill the same list, which would accept many files; preview limits it to
    // one.
    blocksPreview->add_option("file", o.BlockFiles, "The block document")->required()->expected(1)->type_name("FILE");
    blocksPreview->add_option("--theme", o.BlocksTheme, "Theme name (Endless/Themes/NAME) or a theme document's path")
        ->required()
        ->type_name("NAME");
    blocks->require_subcommand(1);

    // The help and version exceptions derive from ParseError, so they must be caught before it, or
    // `--help` would be reported as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        result.ExitCode = 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        result.ExitCode = 0;
    } catch (const CLI::ParseError& error) {
        err << "zapatilo: " << error.what() << "\n" << "Run 'zapatilo --help' for the list of options.\n";
        result.ExitCode = 2;
    }
    // `!result.ExitCode` asks whether a code is set, not whether it is zero: after `--help` it
    // holds 0, and these rules are still skipped.
    if (!result.ExitCode && o.Scene == "stage" && !o.Stage) {
        err << "zapatilo: --scene stage needs the stage to play: add --stage ID (see 'zapatilo stages')\n";
        result.ExitCode = 2;
    } else if (!result.ExitCode && o.Scene && *o.Scene != "stage" && o.Stage) {
        err << "zapatilo: --stage starts a stage; it cannot be combined with --scene " << *o.Scene << "\n";
        result.ExitCode = 2;
    }
    // The rules build on each other: `--buy` needs `--via-menu`, which itself needs `--autoplay`
    // and `--stage`, so the shop is reached only in a bot's stage run.
    if (!result.ExitCode && o.ViaMenu && (!o.Autoplay || !o.Stage)) {
        err << "zapatilo: --via-menu is for the bot: add --autoplay and --stage ID\n";
        result.ExitCode = 2;
    } else if (!result.ExitCode && !o.Buy.empty() && !o.ViaMenu) {
        err << "zapatilo: --buy goes through the shop: add --via-menu\n";
        result.ExitCode = 2;
    } else if (!result.ExitCode && o.ViaMenu && o.Character) {
        err << "zapatilo: --via-menu plays the mariachi chosen in the menu; leave out --character\n";
        result.ExitCode = 2;
    }
    // The parser admits just three modes, so anything other than "stage" is serenata or endless.
    const bool waveMode = o.Mode != "stage";
    if (!result.ExitCode && waveMode && (o.Stage || o.Scene || o.ViaMenu)) {
        err << "zapatilo: --mode " << o.Mode << " starts that mode; it cannot be combined with --stage, --scene or --via-menu\n";
        // Both conditions must hold, a wave mode and the bot; `--waves 3` alone is refused even
        // though 3 is the default.
        result.ExitCode = 2;
    } else if (!result.ExitCode && (waves->count() > 0 || then->count() > 0) && !(waveMode && o.Autoplay)) {
        err << "zapatilo: --waves and --then are for the wave modes' bot: add --autoplay --mode serenata (or endless)\n";
        result.ExitCode = 2;
    }
    o.SaveShow = show->parsed();
    o.ListStages = stages->parsed();
    // Set before the next rule, which reads it. It stays empty when neither blocks command was
    // given, and main takes that as a normal run.
    if (blocksCheck->parsed()) o.BlocksCommand = "check";
    else if (blocksPreview->parsed()) o.BlocksCommand = "preview";
    // The screenshot option belongs to the whole program and is optional elsewhere, so preview's
    // need for it is enforced here instead of by the parser.
    if (!result.ExitCode && o.BlocksCommand == "preview" && !o.Screenshot) {
        err << "zapatilo: blocks preview writes a picture: add --screenshot FILE.png\n";
        result.ExitCode = 2;
    }
    if (!geometry.empty()) {
        char x = 0;
        // After a successful parse the text has already matched this pattern in the check, so both
        // numbers are filled; the separator is read only to step over it.
        std::sscanf(geometry.c_str(), "%d%c%d", &o.Width, &x, &o.Height);
    }
    return result;
}

// The first source that is set wins outright, with no falling back: given `--content-dir /a` and a
// variable of /b, only /a is returned, and if it is absent main reports the failure and exits with
// 1.
std::vector<std::filesystem::path> ContentDirsToTry(const Options& options, const char* environment)
{
    if (options.ContentDir) return {*options.ContentDir};
    // An empty variable counts as unset, so it cannot yield an empty path.
    if (environment && *environment) return {std::filesystem::path(environment)};
    return Engine::Paths::ContentDirCandidates();
}

} // namespace ZP::App
