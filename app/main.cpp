#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "DevCommand.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Debug.h"
#if __has_include("Window.h")
#include "Window.h"
#include "render/Renderer.h"
#define TALGROVE_WINDOW 1
#endif

namespace {

std::filesystem::path ExecutableDir(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    return std::filesystem::absolute(argv0).parent_path();
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A folder opens as a stream that reads nothing: it would run as an empty script.
    if (!in || std::filesystem::is_directory(file))
        throw talgrove_app::StartupError("script " + file.string() + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (in.bad()) throw talgrove_app::StartupError("script " + file.string() + ": cannot be read");
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace talgrove_app;
    AppOptions options;
    options.executableDir = ExecutableDir(argv[0]);

    CLI::App cli{"Talgrove: hold the base against the waves, epoch after epoch."};
    std::string data, prefs, content, script, log;
    double seconds = -1;
    long frames = -1;
    std::uint32_t seed = 0;
    cli.add_flag("--headless", options.headless, "Run without a window at a fixed step");
    cli.add_option("--data", data, "Folder for the preference file and the services' files");
    cli.add_option("--prefs", prefs, "Preference file (default <data>/prefs.sqlite)");
    cli.add_option("--content", content, "Content folder");
    auto* seedOption = cli.add_option("--seed", seed, "Random seed");
    cli.add_option("--step", options.step, "Frame step in seconds (headless)")->check(CLI::PositiveNumber);
    auto* secondsOption = cli.add_option("--seconds", seconds, "Simulated seconds to run (headless)")
                              ->check(CLI::NonNegativeNumber);
    auto* framesOption =
        cli.add_option("--frames", frames, "Frames to run (headless)")->check(CLI::NonNegativeNumber);
    secondsOption->excludes(framesOption);
    cli.add_option("--script", script, "Script of inputs and checks (headless)");
    cli.add_option("--log", log, "Append the debug log to this file");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return cli.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        return 2;
    }
    options.dataDir = data;
    options.prefsFile = prefs;
    options.contentDir = content;
    options.script = script;
    options.logFile = log;
    if (seedOption->count()) options.seed = seed;
    if (secondsOption->count()) options.seconds = seconds;
    if (framesOption->count()) options.frames = frames;
    if (options.headless && options.script.empty() && !options.seconds && !options.frames) {
        std::cerr << "talgrove: --headless needs --script, --seconds or --frames\n";
        return 2;
    }

    try {
        std::vector<std::string> lines;
        if (!options.script.empty()) lines = ReadLines(options.script);
        GameApp app(options);
#ifdef TALGROVE_WINDOW
        render::SetDefaultSpriteDir(app.contentDir() / "sprites");
#endif
        if (!options.headless) {
#ifdef TALGROVE_WINDOW
            WindowOptions window;
            window.spriteDir = app.contentDir() / "sprites";
            int code = RunWindowed(app.world(), window);
            app.Shutdown();
            return code;
#else
            std::cerr << "talgrove: this build has no window; use --headless\n";
            return 2;
#endif
        }
        ScriptRunner runner(app.world(), options.step, std::cout);
        Autoplay autoplay;
        AddAutoplayCommand(runner, autoplay, app.world());
        runner.AddCommand("dev", DevCommand(app.world()));
#ifdef TALGROVE_WINDOW
        runner.AddCommand("screenshot", [&app](const std::string& file) {
            if (file.empty()) throw CommandError("screenshot needs a file name");
            std::string error;
            if (!SaveScreenshot(app.world(), file, &error)) throw CommandError("screenshot: " + error);
        });
#endif
        if (auto failure = runner.Run(lines)) {
            std::cerr << "script line " << failure->line << ": " << failure->message << "\n";
            app.Shutdown();
            return 1;
        }
        if (options.seconds) runner.Wait(*options.seconds);
        if (options.frames) runner.Frames(*options.frames);
        app.Shutdown();
        return 0;
    } catch (const StartupError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        return 2;
    }
}
