/*
 * Parses the command line and runs the game in one of four ways: a simulation, a replay, a window,
 * or headless with a script or a set length. Simulations leave main right after parsing; the other
 * modes first pass checks on values and combinations. Both the window and the headless run build a
 * GameApp, attach a recorder, run, finish the recorder, copy the store failure and shut the app
 * down, in that order. Where main picks the exit code, 2 stands for bad usage, a failed start or a
 * failed store write, and 1 for a failed script line.
 */
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Autoplay.h"
#include "DevCommand.h"
#include "GameApp.h"
#include "Replay.h"
#include "ScriptRunner.h"
#include "Simulator.h"
#include "Window.h"
#include "engine/Debug.h"
#include "render/Renderer.h"

namespace {

// Asks the system first because argv[0] is whatever the caller passed, often a bare name found
// through PATH. The fallback resolves it against the current directory, so it has to run before
// anything changes that directory.
std::filesystem::path ExecutableDir(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    return std::filesystem::absolute(argv0).parent_path();
}

// Throws StartupError for a file that cannot be read, which main turns into a message and exit
// code 2. An empty file is valid and gives no lines.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A folder opens as a stream that reads nothing: it would run as an empty script.
    if (!in || std::filesystem::is_directory(file))
        throw talgrove_app::StartupError("script " + file.string() + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The loop ends alike at the end of the file and on a read error; bad() tells them apart, so a
    // script cut short is not run as if it were complete.
    if (in.bad()) throw talgrove_app::StartupError("script " + file.string() + ": cannot be read");
    return lines;
}

// The window keeps its latest run and the one before for a player to send.
std::vector<std::filesystem::path> WindowReplayFiles(const std::filesystem::path& dataDir,
                                                     const std::filesystem::path& record) {
    // Has to run before the recorder gets its files, or the new run would take the place of the
    // last one unsaved. The rename replaces an older previous.replay. Errors are collected and
    // ignored, since failing to keep an old replay should not stop the game.
    auto folder = dataDir / "replays";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (std::filesystem::exists(folder / "last.replay", error))
        std::filesystem::rename(folder / "last.replay", folder / "previous.replay", error);
    std::vector<std::filesystem::path> files{folder / "last.replay"};
    // A --record file is written in addition to last.replay, not in its place.
    if (!record.empty()) files.push_back(record);
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace talgrove_app;
    AppOptions options;
    options.executableDir = ExecutableDir(argv[0]);

    CLI::App cli{"Talgrove: hold the base against the waves, epoch after epoch."};
    std::string data, prefs, content, script, log, record, replay, storeJson, frameLog;
    bool verify = false, force = false, showFps = false;
    // The starting values of seconds, frames and seed do not matter: each is read only when its
    // option's count() shows that it was given. That keeps an explicit 0 apart from no value.
    double seconds = -1;
    long frames = -1;
    std::uint32_t seed = 0;
    cli.add_flag("--headless", options.headless, "Run without a window at a fixed step");
    // An empty path would quietly mean the default: the player's own save folder.
    auto nonEmpty = CLI::Validator(
        [](std::string& text) {
            // CLI11 takes an empty result as valid and any other text as the error message.
            return text.empty() ? std::string("needs a path, got an empty one") : std::string();
        },
        "PATH");
    cli.add_option("--data", data, "Folder for the preference file and the services' files")
        ->check(nonEmpty);
    cli.add_option("--prefs", prefs, "Preference file (default <data>/prefs.sqlite)")
        ->check(nonEmpty);
    cli.add_option("--content", content, "Content folder")->check(nonEmpty);
    auto* seedOption = cli.add_option("--seed", seed, "Random seed");
    cli.add_option("--step", options.step, "Frame step in seconds (headless)")
        ->check(CLI::PositiveNumber);
    auto* secondsOption =
        cli.add_option("--seconds", seconds, "Simulated seconds to run (headless)")
            ->check(CLI::NonNegativeNumber);
    auto* framesOption =
        cli.add_option("--frames", frames, "Frames to run (the window closes after them)")
            ->check(CLI::NonNegativeNumber);
    // Both set the length of the run, so giving the two together is an error and not a question of
    // which one wins.
    secondsOption->excludes(framesOption);
    cli.add_option("--script", script, "Script of inputs and checks (headless)")->check(nonEmpty);
    cli.add_option("--log", log, "Append the debug log to this file")->check(nonEmpty);
    bool dev = false, noDev = false;
    auto* devFlag =
        cli.add_flag("--dev", dev, "Developer mode: the development panel and the debug keys");
    auto* noDevFlag =
        cli.add_flag("--no-dev", noDev, "No developer mode, as a player's game (headless too)");
    devFlag->excludes(noDevFlag);
    cli.add_option("--store-json", storeJson,
                   "Write the keys of this JSON object into the store first");
    auto* recordOption = cli.add_option("--record", record, "Write a replay of this run to FILE");
    auto* replayOption = cli.add_option("--replay", replay, "Play a replay back (headless)");
    // These conflicts are found while parsing. The clash with --script, --data, --prefs and
    // --store-json is tested by hand further down, where one message explains it.
    replayOption->excludes(recordOption)->excludes(secondsOption)->excludes(framesOption);
    cli.add_flag("--verify", verify,
                 "With --replay: compare every second's digest with the recorded one")
        ->needs(replayOption);
    cli.add_flag("--force", force, "With --replay: play a replay of other content or format")
        ->needs(replayOption);
    cli.add_flag("--show-fps", showFps, "Show the frame rate and frame times (window)");
    cli.add_option("--frame-log", frameLog, "Write each frame's times to this CSV file (window)");

    // The subcommand fills its own variables even where a name such as --content, --seed or --step
    // exists on both levels. One given before the word simulate goes to the game's options, which
    // the simulation does not read.
    SimulateOptions sim;
    sim.executableDir = options.executableDir;
    std::string simContent, simStore, simOut = "simulation", shard, ads = "skip", progress = "auto";
    int until = 0;
    auto* simulate = cli.add_subcommand(
        "simulate", "Play whole campaigns with built-in players and report on every level");
    simulate->add_option("--content", simContent, "Content folder");
    simulate->add_option("--from-store", simStore,
                         "Start from a copy of this preference file (never written)");
    auto* untilOption =
        simulate
            ->add_option("--until", until, "Last level number to play (default: the last level)")
            ->check(CLI::PositiveNumber);
    simulate
        ->add_option("--max-attempts", sim.maxAttempts,
                     "Tries at a level before it counts as a wall")
        ->check(CLI::PositiveNumber);
    simulate
        ->add_option("--battle-limit", sim.battleLimit,
                     "Simulated seconds before a battle is a stalemate")
        ->check(CLI::PositiveNumber);
    simulate->add_option("--seeds", sim.seeds, "Campaigns to play")->check(CLI::PositiveNumber);
    simulate->add_option("--seed", sim.seed, "Seed of the first campaign");
    simulate->add_option("--jobs", sim.jobs, "Worker processes (default: one per core)")
        ->check(CLI::PositiveNumber);
    simulate->add_option("--shard", shard, "K/N: play only the K-th of N slices of the seeds");
    // The accepted names come from BattlePolicyNames(), but the help text spells them out, so a
    // new policy has to be added to the text by hand. The same goes for --spend below.
    simulate->add_option("--battle", sim.battle, "Battle policy: greedy, mixed or idle")
        ->check(CLI::IsMember(BattlePolicyNames()));
    simulate->add_option("--spend", sim.spend, "Spending policy: none, sensible or upgrades-first")
        ->check(CLI::IsMember(SpendPolicyNames()));
    simulate->add_option("--ads", ads, "watch: take the doubled claim and ad boosters; skip: never")
        ->check(CLI::IsMember({"watch", "skip"}));
    simulate->add_option("--out", simOut, "Output folder");
    simulate->add_option("--step", sim.step, "Frame step in seconds")->check(CLI::PositiveNumber);
    simulate
        ->add_option("--hang-seconds", sim.hangSeconds,
                     "Wall seconds without a report before a worker is hung")
        ->check(CLI::PositiveNumber);
    simulate->add_option("--progress", progress, "auto, bar, lines or none")
        ->check(CLI::IsMember({"auto", "bar", "lines", "none"}));
    std::vector<std::string> mergeDirs;
    std::string mergeOut;
    auto* merge = simulate->add_subcommand(
        "merge", "Join the outputs of shards into the files one run writes");
    merge->add_option("dirs", mergeDirs, "Shard output folders")->required();
    merge->add_option("--out", mergeOut, "Output folder")->required();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // CallForHelp derives from ParseError, so it must be caught first. Here exit() prints the
        // help and returns 0.
        return cli.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        // CLI11 has an exit code for each kind of error; all of them become 2 here, the same as
        // for the checks made below.
        return 2;
    }
    // Branches off before the checks below, which concern only the game's own options.
    if (simulate->parsed()) {
        try {
            // merge is nested in simulate, so simulate counts as parsed for it too; it has to be
            // tested before a simulation is started.
            if (merge->parsed()) {
                std::vector<std::filesystem::path> dirs(mergeDirs.begin(), mergeDirs.end());
                return MergeSimulations(dirs, mergeOut, std::cout);
            }
            sim.contentDir = simContent;
            sim.fromStore = simStore;
            sim.out = simOut;
            sim.watchAds = ads == "watch";
            // Copied only when given, so that 0 never passes for a level number.
            if (untilOption->count()) sim.until = until;
            // IsMember has already refused other words, so the last branch can only be auto.
            sim.progress = progress == "bar"     ? SimulateOptions::Progress::Bar
                           : progress == "lines" ? SimulateOptions::Progress::Lines
                           : progress == "none"  ? SimulateOptions::Progress::None
                                                 : SimulateOptions::Progress::Auto;
            if (!shard.empty()) {
                int k = 0, n = 0;
                char slash = 0, extra = 0;
                // Exactly three conversions must succeed. "2/4" gives k = 2 and n = 4 and ends
                // there; "2/4x" fills extra as a fourth and is refused, "2-4" fails on the slash,
                // and "5/4" fails because k > n.
                if (std::sscanf(shard.c_str(), "%d%c%d%c", &k, &slash, &n, &extra) != 3 ||
                    slash != '/' || n < 1 || k < 1 || k > n) {
                    std::cerr << "talgrove: --shard needs K/N with 1 <= K <= N, got \"" << shard
                              << "\"\n";
                    return 2;
                }
                sim.shard = k;
                sim.shards = n;
            }
            return Simulate(sim, std::cout);
        } catch (const SimulateError& error) {
            std::cerr << "talgrove: " << error.what() << "\n";
            return 2;
        }
    }
    // For the options checked with nonEmpty, an empty string here can only mean that the option
    // was not given.
    options.dataDir = data;
    options.prefsFile = prefs;
    options.contentDir = content;
    options.script = script;
    options.logFile = log;
    options.storeJson = storeJson;
    // A step or a run that does not fit the frame counter would run no frame at all.
    if (!std::isfinite(options.step) || !(options.step > 0)) {
        std::cerr << "talgrove: --step needs a finite number of seconds above 0\n";
        return 2;
    }
    // 10 seconds at a step of 0.02 are 500 frames. The comparison is made in double because a
    // quotient too large for an integer must not be converted to one.
    if (secondsOption->count() &&
        !(std::isfinite(seconds) &&
          seconds / options.step <= static_cast<double>(ScriptRunner::kMaxFrames))) {
        std::cerr << "talgrove: --seconds needs a finite number of at most "
                  << ScriptRunner::kMaxFrames << " frames of --step\n";
        return 2;
    }
    if (framesOption->count() && frames > ScriptRunner::kMaxFrames) {
        std::cerr << "talgrove: --frames needs at most " << ScriptRunner::kMaxFrames << " frames\n";
        return 2;
    }
    // Copied only when given, so that AppOptions can tell a chosen seed, 0 included, from none.
    if (seedOption->count()) options.seed = seed;
    if (secondsOption->count()) options.seconds = seconds;
    if (framesOption->count()) options.frames = frames;
    // With neither flag developerMode keeps the value AppOptions starts with.
    if (dev) options.developerMode = true;
    if (noDev) options.developerMode = false;
    if (!replay.empty()) {
        if (!script.empty() || !data.empty() || !prefs.empty() || !storeJson.empty()) {
            std::cerr << "talgrove: --replay plays on a store of its own; it takes no --script, "
                         "--data, --prefs or --store-json\n";
            return 2;
        }
        // Filled by position: verify and force are both bool, so swapping them here or in the
        // struct would still compile.
        ReplayOptions replayOptions{options.contentDir, options.executableDir, verify, force};
        return PlayReplay(replay, replayOptions, std::cout, std::cerr);
    }
    // Tests whether a length was given, not its value, so --seconds 0 is accepted. Without any of
    // the three nothing would say what a headless run has to do.
    if (options.headless && options.script.empty() && !options.seconds && !options.frames) {
        std::cerr << "talgrove: --headless needs --script, --seconds or --frames\n";
        return 2;
    }

    try {
        std::vector<std::string> lines;
        // Read before GameApp is built, so an unreadable script ends the run before there is an
        // app to shut down.
        if (!options.script.empty()) lines = ReadLines(options.script);
        GameApp app(options);
        // FindSpriteDir tries the renderer's default folder first, so this has to come before the
        // first screenshot.
        render::SetDefaultSpriteDir(app.contentDir() / "sprites");
        if (!options.headless) {
            WindowOptions window;
            window.spriteDir = app.contentDir() / "sprites";
            // Without --frames this is 0, which RunWindowed takes as no limit.
            window.maxFrames = options.frames.value_or(0);
            // Built before the first tick so that it is in place for the whole run, and declared
            // after app so that it is destroyed before it.
            ReplayRecorder recorder(app, true, WindowReplayFiles(app.dataDir(), record));
            window.showFps = showFps;
            window.frameLog = frameLog;
            int code = RunWindowed(app.world(), window);
            recorder.Finish();
            // Copied into a string before Shutdown, so the message does not depend on the world's
            // state afterwards.
            std::string stopped = app.world().storeFailure();
            app.Shutdown();
            // Tested ahead of code, because RunWindowed returns 0 when the store failed.
            if (!stopped.empty()) {
                std::cerr << "talgrove: " << stopped << "; the game stopped\n";
                return 2;
            }
            return code;
        }
        // Stays empty without --record. The dev command holds a reference to it, so it is declared
        // before the runner and outlives it.
        std::optional<ReplayRecorder> recorder;
        if (!record.empty())
            recorder.emplace(app, false, std::vector<std::filesystem::path>{record});
        ScriptRunner runner(app.world(), options.step, std::cout);
        Autoplay autoplay;
        AddAutoplayCommand(runner, autoplay, app.world());
        runner.AddCommand("dev",
                          [dev = DevCommand(app.world()), &recorder](const std::string& action) {
                              // Recorded only once it ran: a refused action changed nothing.
                              dev(action);
                              if (recorder) recorder->NoteDev(action);
                          });
        runner.AddCommand("screenshot", [&app](const std::string& file) {
            if (file.empty()) throw CommandError("screenshot needs a file name");
            std::string error;
            // The reason reported by SaveScreenshot travels in the exception, so a picture that
            // was not written does not pass unnoticed.
            if (!SaveScreenshot(app.world(), file, &error))
                throw CommandError("screenshot: " + error);
        });
        // The script runs first and the length is added to it: --script with --seconds 5 plays the
        // lines and then 5 more simulated seconds. A failed line skips that extra time. At most
        // one of the two calls below runs, since their options exclude each other.
        auto failure = runner.Run(lines);
        if (!failure && options.seconds) runner.Wait(*options.seconds);
        if (!failure && options.frames) runner.Frames(*options.frames);
        // Finished after a failed script too, and while the app is still up.
        if (recorder) recorder->Finish();
        // A store write that failed stopped the game; that, not a later line, is the news.
        std::string stopped = app.world().storeFailure();
        app.Shutdown();
        if (!stopped.empty()) {
            std::cerr << "talgrove: " << stopped << "; the game stopped\n";
            return 2;
        }
        // Code 1 means that the run took place and a line of the script failed, as opposed to the
        // 2 of a run that could not start or go on.
        if (failure) {
            std::cerr << "script line " << failure->line << ": " << failure->message << "\n";
            return 1;
        }
        return 0;
    } catch (const StartupError& error) {
        // Reached after unwinding, so the recorder, if there was one, and the app are already
        // destroyed when the message is printed.
        std::cerr << "talgrove: " << error.what() << "\n";
        return 2;
    } catch (const ReplayError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        return 2;
    }
}
