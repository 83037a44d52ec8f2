/*
 * Reads the command line and starts one of three things: the campaign simulator, the tuner or the
 * game itself. main lets the Add functions bind flags to PlayFlags, SimulateFlags and TuneFlags,
 * parses once, and passes the filled structure to the matching Run function, whose return value
 * becomes the exit status. The Run functions move plain texts into the option types and check what
 * the parser could not. RunGame then chooses between a replay, a window and a headless run. Option
 * pointers kept in the structures tell a flag that was given from one left at its default, so they
 * are read only after parsing.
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
#include "Tuner.h"
#include "Window.h"
#include "engine/Debug.h"
#include "game/data/Content.h"
#include "render/Renderer.h"

namespace {

// On Linux the link names the running binary however it was started: /opt/game/bin/talgrove gives
// /opt/game/bin. Where it cannot be read, the error code keeps the call from throwing and argv0,
// made absolute, takes its place.
std::filesystem::path ExecutableDir(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    return std::filesystem::absolute(argv0).parent_path();
}

// Reads the whole script into memory. Blank lines are kept, so a line's position in the vector
// matches its position in the file.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A folder opens as a stream that reads nothing: it would run as an empty script.
    if (!in || std::filesystem::is_directory(file))
        throw talgrove_app::StartupError("script " + file.string() + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The loop also ends on a normal end of file, which sets other stream bits; bad() is set only
    // when reading itself failed, and half a script must not run.
    if (in.bad()) throw talgrove_app::StartupError("script " + file.string() + ": cannot be read");
    return lines;
}

// The flags of the game itself: the window, the headless runner and replays.
struct PlayFlags {
    // Some flags write straight into this; the texts below get there through ApplyPlayFlags.
    talgrove_app::AppOptions options;
    std::string data, prefs, content, script, log, record, replay, storeJson, frameLog;
    bool verify = false, force = false, showFps = false, dev = false, noDev = false;
    // The -1 here and in frames is never used as a length: both are read only after their option's
    // count shows they were given.
    double seconds = -1;
    long frames = -1;
    std::uint32_t seed = 0;
    // These point to options owned by the CLI::App, so they are valid only while it lives.
    CLI::Option* seedOption = nullptr;
    CLI::Option* secondsOption = nullptr;
    CLI::Option* framesOption = nullptr;
};

// The parser keeps references to the fields of flags and writes to them during parse. The
// structure must therefore stay in place from here until parsing is over.
void AddPlayFlags(CLI::App& cli, PlayFlags& flags) {
    auto& options = flags.options;
    cli.add_flag("--headless", options.headless, "Run without a window at a fixed step");
    // An empty path would quietly mean the default: the player's own save folder.
    auto nonEmpty = CLI::Validator(
        [](std::string& text) {
            return text.empty() ? std::string("needs a path, got an empty one") : std::string();
        },
        "PATH");
    cli.add_option("--data", flags.data, "Folder for the preference file and the services' files")
        ->check(nonEmpty);
    cli.add_option("--prefs", flags.prefs, "Preference file (default <data>/prefs.sqlite)")
        ->check(nonEmpty);
    cli.add_option("--content", flags.content, "Content folder")->check(nonEmpty);
    flags.seedOption = cli.add_option("--seed", flags.seed, "Random seed");
    // Goes directly into the options. The check here only asks for a positive number; the upper
    // limit follows in ApplyPlayFlags.
    cli.add_option("--step", options.step, "Frame step in seconds (headless)")
        ->check(CLI::PositiveNumber);
    flags.secondsOption =
        cli.add_option("--seconds", flags.seconds, "Simulated seconds to run (headless)")
            ->check(CLI::NonNegativeNumber);
    flags.framesOption =
        cli.add_option("--frames", flags.frames, "Frames to run (the window closes after them)")
            ->check(CLI::NonNegativeNumber);
    // A run has one length, in seconds or in frames; giving both is a parse error.
    flags.secondsOption->excludes(flags.framesOption);
    cli.add_option("--script", flags.script, "Script of inputs and checks (headless)")
        ->check(nonEmpty);
    cli.add_option("--log", flags.log, "Append the debug log to this file")->check(nonEmpty);
    auto* devFlag = cli.add_flag("--dev", flags.dev,
                                 "Developer mode: the development panel and the debug keys");
    auto* noDevFlag = cli.add_flag("--no-dev", flags.noDev,
                                   "No developer mode, as a player's game (headless too)");
    devFlag->excludes(noDevFlag);
    cli.add_option("--store-json", flags.storeJson,
                   "Write the keys of this JSON object into the store first")
        ->check(nonEmpty);
    auto* recordOption =
        cli.add_option("--record", flags.record, "Write a replay of this run to FILE")
            ->check(nonEmpty);
    auto* replayOption = cli.add_option("--replay", flags.replay, "Play a replay back (headless)");
    // Rules out recording a playback or cutting it short by a time or frame limit.
    replayOption->excludes(recordOption)
        ->excludes(flags.secondsOption)
        ->excludes(flags.framesOption);
    cli.add_flag("--verify", flags.verify,
                 "With --replay: compare every second's digest with the recorded one")
        ->needs(replayOption);
    cli.add_flag("--force", flags.force, "With --replay: play a replay of other content or format")
        ->needs(replayOption);
    cli.add_flag("--show-fps", flags.showFps, "Show the frame rate and frame times (window)");
    cli.add_option("--frame-log", flags.frameLog,
                   "Write each frame's times to this CSV file (window)");
}

// "K/N" into k and n; false, with a line, when it is not 1 <= K <= N.
bool ParseShard(const std::string& text, int& k, int& n) {
    // The fourth conversion catches trailing text: "2/4" converts three items and passes, "2/4x"
    // converts four and "2" only one, so both fail. The slash is compared as well because %c takes
    // any character, as in "2-4". On failure k and n may already have been changed.
    char slash = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &k, &slash, &n, &extra) != 3 || slash != '/' ||
        n < 1 || k < 1 || k > n) {
        std::cerr << "talgrove: --shard needs K/N with 1 <= K <= N, got \"" << text << "\"\n";
        return false;
    }
    return true;
}

// `talgrove simulate` and `talgrove simulate merge`.
struct SimulateFlags {
    talgrove_app::SimulateOptions sim;
    // "simulation" is the output folder when --out is missing; an empty shard means the seeds are
    // not sliced.
    std::string content, store, out = "simulation", shard, ads = "skip", progress = "auto";
    int until = 0;
    CLI::Option* untilOption = nullptr;
    std::vector<std::string> mergeDirs;
    std::string mergeOut, target;
    bool check = false;
    // Asked after parsing which command was typed; merge sits below command, so both count as
    // parsed for `simulate merge`.
    CLI::App* command = nullptr;
    CLI::App* merge = nullptr;
};

// Binds the flags of simulate and of its subcommand merge. Both have --target and --check and
// share the same fields, while the output folder has a field for each, because merge requires one
// and simulate has a default.
void AddSimulateCommand(CLI::App& cli, SimulateFlags& flags) {
    using namespace talgrove_app;
    auto& sim = flags.sim;
    auto* simulate = cli.add_subcommand(
        "simulate", "Play whole campaigns with built-in players and report on every level");
    flags.command = simulate;
    simulate->add_option("--content", flags.content, "Content folder");
    simulate->add_option("--from-store", flags.store,
                         "Start from a copy of this preference file (never written)");
    flags.untilOption = simulate
                            ->add_option("--until", flags.until,
                                         "Last level number to play (default: the last level)")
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
    simulate->add_option("--shard", flags.shard,
                         "K/N: play only the K-th of N slices of the seeds");
    // The accepted names come from the policy list itself, so a new policy needs no change to this
    // check, only to the help text.
    simulate->add_option("--battle", sim.battle, "Battle policy: greedy, mixed or idle")
        ->check(CLI::IsMember(BattlePolicyNames()));
    simulate->add_option("--spend", sim.spend, "Spending policy: none, sensible or upgrades-first")
        ->check(CLI::IsMember(SpendPolicyNames()));
    simulate
        ->add_option("--ads", flags.ads,
                     "watch: take the doubled claim and ad boosters; skip: never")
        ->check(CLI::IsMember({"watch", "skip"}));
    simulate->add_option("--out", flags.out, "Output folder");
    simulate->add_option("--step", sim.step, "Frame step in seconds")->check(CLI::PositiveNumber);
    simulate
        ->add_option("--hang-seconds", sim.hangSeconds,
                     "Wall seconds without a report before a worker is hung")
        ->check(CLI::PositiveNumber);
    simulate->add_option("--progress", flags.progress, "auto, bar, lines or none")
        ->check(CLI::IsMember({"auto", "bar", "lines", "none"}));
    simulate->add_option("--target", flags.target,
                         "Target curve (default: the content's curve.json, when it is for the "
                         "run's battle and spend policies)");
    simulate->add_flag("--check", flags.check, "Exit 1 when a level is outside the target curve");
    flags.merge = simulate->add_subcommand(
        "merge", "Join the outputs of shards into the files one run writes");
    flags.merge->add_option("dirs", flags.mergeDirs, "Shard output folders")->required();
    flags.merge->add_option("--out", flags.mergeOut, "Output folder")->required();
    flags.merge->add_option("--target", flags.target, "Target curve to hold the merge against");
    flags.merge->add_flag("--check", flags.check,
                          "Exit 1 when a level is outside the target curve");
}

// Returns 2 for a bad shard or a SimulateError; otherwise the status comes from MergeSimulations
// or Simulate.
int RunSimulate(SimulateFlags& flags) {
    using namespace talgrove_app;
    auto& sim = flags.sim;
    try {
        // Tested first, since `simulate merge` also marks simulate as parsed and would otherwise
        // start a run.
        if (flags.merge->parsed()) {
            std::vector<std::filesystem::path> dirs(flags.mergeDirs.begin(), flags.mergeDirs.end());
            return MergeSimulations(dirs, flags.mergeOut, std::cout, flags.target, flags.check);
        }
        sim.contentDir = flags.content;
        sim.fromStore = flags.store;
        sim.out = flags.out;
        sim.watchAds = flags.ads == "watch";
        sim.target = flags.target;
        sim.check = flags.check;
        // Without the flag sim.until keeps its own default; copying the 0 would look like a chosen
        // level.
        if (flags.untilOption->count()) sim.until = flags.until;
        // The parser let only four words through, so the last branch stands for "auto".
        sim.progress = flags.progress == "bar"     ? SimulateOptions::Progress::Bar
                       : flags.progress == "lines" ? SimulateOptions::Progress::Lines
                       : flags.progress == "none"  ? SimulateOptions::Progress::None
                                                   : SimulateOptions::Progress::Auto;
        // ParseShard has already printed its message when it returns false. With no --shard, the
        // numbers in sim keep their defaults.
        if (!flags.shard.empty() && !ParseShard(flags.shard, sim.shard, sim.shards)) return 2;
        return Simulate(sim, std::cout);
    } catch (const SimulateError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        return 2;
    }
}

// `talgrove tune` and `talgrove tune eval`.
struct TuneFlags {
    talgrove_app::TuneOptions tune;
    // The default "1/1" passes ParseShard as the one slice of one, so an eval without --shard
    // plays all candidates.
    std::string content, round, shard = "1/1";
    // Worker processes for eval only; the --jobs of tune itself goes into tune.jobs.
    int jobs = 0;
    CLI::App* command = nullptr;
    CLI::App* eval = nullptr;
};

void AddTuneCommand(CLI::App& cli, TuneFlags& flags) {
    auto& tune = flags.tune;
    auto* command = cli.add_subcommand(
        "tune", "Search the target curve's knobs for content whose campaigns meet the curve");
    flags.command = command;
    // Not marked as required here, because `tune eval` works without a target; RunTune checks for
    // it on the other path.
    command->add_option("--target", tune.target, "Target curve with its knobs (curve.json)");
    command->add_option("--content", flags.content, "Content the knobs turn (never written)");
    command->add_option("--out", tune.out, "Output folder: tuned content, tune.csv, best run");
    command->add_option("--budget", tune.budget, "Candidates to try at most")
        ->check(CLI::Range(1, 100000));
    command
        ->add_option("--seeds", tune.seeds, "Campaigns a candidate plays (default: the target's)")
        ->check(CLI::Range(1, 100000));
    command->add_option("--jobs", tune.jobs, "Cores in all (default: every core)")
        ->check(CLI::Range(1, 4096));
    command->add_option("--evaluate-with", tune.evaluateWith,
                        "Command that plays a round's folder (appended) instead of this machine, "
                        "e.g. scripts/slurm.sh tune-round 4");
    flags.eval = command->add_subcommand(
        "eval", "Play a slice of a round's candidates (what a batch engine's task runs)");
    flags.eval->add_option("round", flags.round, "Round folder")->required();
    flags.eval->add_option("--shard", flags.shard, "K/N: play candidates K, K+N, ...");
    flags.eval->add_option("--jobs", flags.jobs, "Worker processes per candidate")
        ->check(CLI::Range(1, 4096));
}

// Handles `tune eval` first and then tune itself. Only the second needs a target and looks up the
// content folder.
int RunTune(TuneFlags& flags, const std::filesystem::path& executableDir) {
    using namespace talgrove_app;
    try {
        if (flags.eval->parsed()) {
            int k = 1, n = 1;
            if (!ParseShard(flags.shard, k, n)) return 2;
            return EvaluateRound(flags.round, k, n, flags.jobs, std::cout);
        }
        if (flags.tune.target.empty()) {
            std::cerr << "talgrove: tune needs --target (a curve.json with knobs)\n";
            return 2;
        }
        // The search gets the folder that was found from the flag and the binary's location, not
        // the raw text of the flag.
        flags.tune.contentDir = Talgrove::FindContentDir(flags.content, executableDir);
        return Tune(flags.tune, std::cout);
    } catch (const TuneError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        return 2;
    }
}

// Moves the flags into the options; an empty text when they fit, else what is wrong.
std::string ApplyPlayFlags(PlayFlags& flags) {
    using talgrove_app::ScriptRunner;
    // The texts are copied before anything is checked, so the options are partly filled when an
    // error comes back; the caller must not go on with them.
    auto& options = flags.options;
    options.dataDir = flags.data;
    options.prefsFile = flags.prefs;
    options.contentDir = flags.content;
    options.script = flags.script;
    options.logFile = flags.log;
    options.storeJson = flags.storeJson;
    // A step or a run that does not fit the frame counter would run no frame at all.
    if (!std::isfinite(options.step) || !(options.step > 0) ||
        options.step > ScriptRunner::kMaxStep)
        return "--step needs a number of seconds above 0 and at most 1";
    // Can divide by the step because the check above has returned for zero, negative and
    // non-finite values. At a step of 0.02, 60 seconds make 3000 frames to hold against the limit.
    if (flags.secondsOption->count() &&
        !(std::isfinite(flags.seconds) &&
          flags.seconds / options.step <= static_cast<double>(ScriptRunner::kMaxFrames)))
        return "--seconds needs a finite number of at most " +
               std::to_string(ScriptRunner::kMaxFrames) + " frames of --step";
    if (flags.framesOption->count() && flags.frames > ScriptRunner::kMaxFrames)
        return "--frames needs at most " + std::to_string(ScriptRunner::kMaxFrames) + " frames";
    // Copied only when given, so that an option left out stays unset and differs from an explicit
    // 0: `--headless --seconds 0` does name a length.
    if (flags.seedOption->count()) options.seed = flags.seed;
    if (flags.secondsOption->count()) options.seconds = flags.seconds;
    if (flags.framesOption->count()) options.frames = flags.frames;
    // With neither flag the default of developerMode stands; the parser has already refused both
    // together.
    if (flags.dev) options.developerMode = true;
    if (flags.noDev) options.developerMode = false;
    return "";
}

// Refuses flags that would bring in a script or a store from outside, then leaves the playback and
// the exit status to PlayReplay.
int RunReplay(const PlayFlags& flags) {
    using namespace talgrove_app;
    if (!flags.script.empty() || !flags.data.empty() || !flags.prefs.empty() ||
        !flags.storeJson.empty()) {
        std::cerr << "talgrove: --replay plays on a store of its own; it takes no --script, "
                     "--data, --prefs or --store-json\n";
        return 2;
    }
    // Values are matched by position, so the order has to follow ReplayOptions; verify and force
    // have the same type and are easily swapped.
    ReplayOptions replayOptions{flags.options.contentDir, flags.options.executableDir, flags.verify,
                                flags.force};
    return PlayReplay(flags.replay, replayOptions, std::cout, std::cerr);
}

// A store write that failed stopped the game; that, not a later line, is the news.
bool ReportStoreFailure(talgrove_app::GameApp& app) {
    // Takes its own copy of the text before Shutdown. The app is shut down in either case, so
    // callers must be done with the world before they call this.
    std::string stopped = app.world().storeFailure();
    app.Shutdown();
    if (stopped.empty()) return false;
    std::cerr << "talgrove: " << stopped << "; the game stopped\n";
    return true;
}

// Plays in a window and returns what RunWindowed returns, or 2 when a store write failed.
int RunWindow(talgrove_app::GameApp& app, const PlayFlags& flags) {
    using namespace talgrove_app;
    WindowOptions window;
    window.spriteDir = app.contentDir() / "sprites";
    // Without --frames this is 0, which the window takes as no limit.
    window.maxFrames = flags.options.frames.value_or(0);
    // Window runs have a recorder even without --record; WindowReplayFiles decides which files it
    // gets from the data folder and the flag.
    ReplayRecorder recorder(app, true, WindowReplayFiles(app.dataDir(), flags.record));
    window.showFps = flags.showFps;
    window.frameLog = flags.frameLog;
    int code = RunWindowed(app.world(), window);
    // Comes before ReportStoreFailure, which shuts down the app the recorder was built on.
    recorder.Finish();
    if (ReportStoreFailure(app)) return 2;
    return code;
}

// Runs the script lines first, then the time or frames asked for, on the same world. Returns 0 on
// success, 1 for a failed script line and 2 for a failed store write, which takes precedence.
int RunHeadless(talgrove_app::GameApp& app, const std::vector<std::string>& lines,
                const PlayFlags& flags) {
    using namespace talgrove_app;
    const auto& options = flags.options;
    // Declared before the runner, whose "dev" command refers to it, so it is destroyed after the
    // runner. It stays empty without --record.
    std::optional<ReplayRecorder> recorder;
    if (!flags.record.empty())
        recorder.emplace(app, false, std::vector<std::filesystem::path>{flags.record});
    ScriptRunner runner(app.world(), options.step, std::cout);
    Autoplay autoplay;
    AddAutoplayCommand(runner, autoplay, app.world());
    runner.AddCommand("dev", [dev = DevCommand(app.world()), &recorder](const std::string& action) {
        // Recorded only once it ran: a refused action changed nothing.
        dev(action);
        if (recorder) recorder->NoteDev(action);
    });
    runner.AddCommand("screenshot", [&app](const std::string& file) {
        // A CommandError is how the commands here report a failure, for a missing name as for a
        // screenshot that could not be written.
        if (file.empty()) throw CommandError("screenshot needs a file name");
        std::string error;
        if (!SaveScreenshot(app.world(), file, &error)) throw CommandError("screenshot: " + error);
    });
    auto failure = runner.Run(lines);
    // Skipped after a failed line. With no script the list is empty and this wait, or the frames
    // below, is the whole run.
    if (!failure && options.seconds) runner.Wait(*options.seconds);
    if (!failure && options.frames) runner.Frames(*options.frames);
    // Also done after a failed script, so the replay of that run is finished too.
    if (recorder) recorder->Finish();
    if (ReportStoreFailure(app)) return 2;
    if (failure) {
        std::cerr << "script line " << failure->line << ": " << failure->message << "\n";
        return 1;
    }
    return 0;
}

// The game in a window, headless, or a replay played back.
int RunGame(PlayFlags& flags) {
    using namespace talgrove_app;
    // Has to come first: the tests below look at the optional fields that ApplyPlayFlags fills.
    if (std::string wrong = ApplyPlayFlags(flags); !wrong.empty()) {
        std::cerr << "talgrove: " << wrong << "\n";
        return 2;
    }
    const auto& options = flags.options;
    // Leaves before a GameApp is built, so a playback does not open the player's store here.
    if (!flags.replay.empty()) return RunReplay(flags);
    // Without one of these a headless run would have nothing to do and no end; a window ends when
    // it is closed.
    if (options.headless && options.script.empty() && !options.seconds && !options.frames) {
        std::cerr << "talgrove: --headless needs --script, --seconds or --frames\n";
        return 2;
    }
    try {
        std::vector<std::string> lines;
        // Read before the app is built, so an unreadable script stops the start before any store
        // is opened.
        if (!options.script.empty()) lines = ReadLines(options.script);
        GameApp app(options);
        // Needs the app, which knows the content folder it settled on, and must be set before
        // either kind of run draws.
        render::SetDefaultSpriteDir(app.contentDir() / "sprites");
        if (!options.headless) return RunWindow(app, flags);
        return RunHeadless(app, lines, flags);
    } catch (const StartupError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        // A player who started the window from a menu sees no terminal.
        if (!options.headless) ShowStartupFailure(error.what());
        return 2;
    } catch (const ReplayError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        if (!options.headless) ShowStartupFailure(error.what());
        return 2;
    }
}

}  // namespace

// Registers all flags, parses them and passes control to one Run function. Bad command lines print
// one line on the error stream and return 2.
int main(int argc, char** argv) {
    CLI::App cli{"Talgrove: hold the base against the waves, epoch after epoch."};
    PlayFlags play;
    play.options.executableDir = ExecutableDir(argv[0]);
    AddPlayFlags(cli, play);
    SimulateFlags simulate;
    // Simulator and tuner look for files relative to the same binary as the game.
    simulate.sim.executableDir = play.options.executableDir;
    AddSimulateCommand(cli, simulate);
    TuneFlags tune;
    AddTuneCommand(cli, tune);
    // A request for help arrives as an exception too, and its type derives from ParseError. It
    // must be caught first, or --help would be reported as an error with status 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return cli.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "talgrove: " << error.what() << "\n";
        return 2;
    }
    // Neither subcommand is required; a command line without one starts the game.
    if (simulate.command->parsed()) return RunSimulate(simulate);
    if (tune.command->parsed()) return RunTune(tune, play.options.executableDir);
    return RunGame(play);
}
