#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace ZP::App {

ParseResult ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    ParseResult result;
    Options& o = result.Values;
    CLI::App app{"Zapatilo: a rhythm runner with a mariachi band.", "zapatilo"};
    app.set_version_flag("--version", std::string("zapatilo ") + ZP_VERSION, "Print the version and exit");
    app.add_flag("--headless", o.Headless, "Run without a window or sound card, on a fixed frame step");
    app.add_option("--data-dir", o.DataDir, "Keep the saves, analytics and download cache in DIR")->type_name("DIR");
    app.add_option("--content", o.Content, "Fetch content from this folder or http(s):// URL")->type_name("URL|DIR");
    app.add_option("--seed", o.Seed, "Seed the random generator, for a repeatable run")->type_name("N");
    app.add_option("--seconds", o.Seconds, "Quit after S seconds of game time")->type_name("S")->check(CLI::NonNegativeNumber);
    app.add_option("--frames", o.Frames, "Quit after N frames")->type_name("N");

    auto* save = app.add_subcommand("save", "Support tools for the saved progress");
    save->fallthrough();
    auto* show = save->add_subcommand("show", "Print every stored record, deciphered, as key<TAB>JSON");
    show->fallthrough();
    save->require_subcommand(1);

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
    o.SaveShow = show->parsed();
    return result;
}

} // namespace ZP::App
