/*
 * Runs the simulation command from its options to the exit status. Options are tested first, then
 * the content, the starting store and the target curve are loaded, so a bad one stops the run
 * before a campaign starts. The seeds of this shard go to a pool of workers, whose records come
 * back grouped by seed and are written out with the run's description and measurements. Faults in
 * the options or inputs are thrown as SimulateError. A scratch folder inside the output folder
 * serves the store copy and the pool, and is removed after the files are written.
 */
#include "Simulator.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <thread>

#include "GameApp.h"
#include "Policies.h"
#include "ScriptRunner.h"
#include "SimulationReport.h"
#include "WorkerPool.h"
#include "engine/Prefs.h"
#include "game/scene/GameScene.h"

namespace talgrove_app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using simulation::RunInfo;

// The epoch a level's enemies come from: that of its first enemy.
std::string LevelEpoch(const Talgrove::GameContent& content, int index) {
    // Indices past the data repeat the levels from the loop start on: with 10 levels and a loop
    // start of 7, index 10 reads entry 7, 12 reads 9 and 13 reads 7 again. The clamp keeps the
    // loop start below the count, so the modulo never divides by zero.
    const auto& levels = content.levels.waves->levels();
    if (levels.empty()) return "";
    int count = static_cast<int>(levels.size());
    int loop = std::clamp(content.levels.levelLoopStart, 0, count - 1);
    int data = index < count ? index : loop + (index - count) % (count - loop);
    for (const auto& wave : levels[static_cast<std::size_t>(data)].waves)
        if (!wave.waveUnits.empty())
            return std::string(Talgrove::ToString(wave.waveUnits.front().epoch));
    return "";
}

engine::PrefMap ReadStore(const fs::path& file, const fs::path& scratch) {
    // A copy is opened, so the given file (and its journal) is never touched.
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        throw SimulateError("--from-store " + file.string() + ": no such file");
    fs::path copy = scratch / "from-store.sqlite";
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
    if (error) throw SimulateError("--from-store " + file.string() + ": " + error.message());
    // SQLite may hold committed writes in the -wal file until a checkpoint, so the main file alone
    // could lack the latest ones. The suffix follows the full file name, where SQLite looks for it
    // beside the copy.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file.string() + suffix;
        if (fs::exists(side, error))
            fs::copy_file(side, copy.string() + suffix, fs::copy_options::overwrite_existing,
                          error);
    }
    engine::PrefMap entries;
    try {
        engine::SqlitePreferenceStore store(copy);
        for (const std::string& key : store.Keys()) entries[key] = *store.Get(key);
    } catch (const engine::PreferenceStoreError& failure) {
        throw SimulateError("--from-store " + file.string() + ": " + failure.what());
    }
    return entries;
}

// The content, the starting store and the levels a campaign plays.
CampaignSetup PrepareSetup(const SimulateOptions& options, const fs::path& scratch) {
    CampaignSetup setup;
    // A plain pointer: the options have to outlive the setup.
    setup.options = &options;
    try {
        setup.content =
            LoadAppContent(Talgrove::FindContentDir(options.contentDir, options.executableDir));
    } catch (const StartupError& failure) {
        throw SimulateError(failure.what());
    }
    if (!options.fromStore.empty()) setup.store = ReadStore(options.fromStore, scratch);
    int levelCount = setup.content->levels.waves->GetLevelsAmount();
    int until = options.until.value_or(levelCount);
    if (until < 1 || until > levelCount)
        throw SimulateError("--until: the content has levels 1.." + std::to_string(levelCount));
    // `Level` holds a zero-based index. A missing key, a negative number or text that is no number
    // starts at 0. With "4" stored and --until 10 the run covers indices 4 to 9, which run.json
    // gives as levels 5 to 10.
    int first = 0;
    if (auto found = setup.store.find("Level"); found != setup.store.end())
        first = std::max(0, std::atoi(found->second.text.c_str()));
    setup.firstLevel = first;
    setup.lastLevel = until - 1;
    return setup;
}

// What run.json says of the settings; the measurements come after the run.
RunInfo DescribeRun(const SimulateOptions& options, const CampaignSetup& setup) {
    RunInfo info;
    info.battle = options.battle;
    info.spend = options.spend;
    info.watchAds = options.watchAds;
    info.firstLevel = setup.firstLevel + 1;
    info.lastLevel = setup.lastLevel + 1;
    info.maxAttempts = options.maxAttempts;
    info.battleLimit = options.battleLimit;
    info.step = options.step;
    info.seed = options.seed;
    info.seeds = options.seeds;
    info.shard = options.shard;
    info.shards = options.shards;
    for (int level = setup.firstLevel; level <= setup.lastLevel; ++level)
        info.epochs.push_back(LevelEpoch(*setup.content, level));
    return info;
}

// The K-th slice: every N-th seed, so each shard gets early and late ones.
std::vector<std::uint32_t> ShardSeeds(const SimulateOptions& options) {
    // Seed 1, 10 seeds and shard 2 of 3 take i = 1, 4 and 7, which are seeds 2, 5 and 8. Each i
    // has one remainder, so the shards together play each seed once. With more shards than seeds
    // some queues are empty.
    std::vector<std::uint32_t> queue;
    for (int i = 0; i < options.seeds; ++i)
        if (i % options.shards == options.shard - 1)
            queue.push_back(options.seed + static_cast<std::uint32_t>(i));
    return queue;
}

// The target a run is held against: the one asked for, else the content's
// own when it was written for the run's players.
std::optional<CurveCheck> TargetFor(const SimulateOptions& options) {
    bool asked = !options.target.empty();
    fs::path content = Talgrove::FindContentDir(options.contentDir, options.executableDir);
    fs::path file = asked ? options.target : content / "curve.json";
    std::error_code error;
    // When no target was asked for, a missing curve.json just means there is none, unless --check
    // needs it. A file given by --target goes on to Read without this test.
    if (!asked && !fs::exists(file, error)) {
        if (options.check)
            throw SimulateError("--check: no target curve (give --target, or put curve.json in " +
                                content.string() + ")");
        return std::nullopt;
    }
    CurveCheck curve;
    try {
        curve.target = CurveTarget::Read(file);
    } catch (const CurveError& failure) {
        throw SimulateError(failure.what());
    }
    curve.source = asked ? file.string() : (content.filename() / "curve.json").string();
    // A curve for other policies cannot judge this run: the content's own is quietly dropped, but
    // one asked for, or needed by --check, is an error.
    if (curve.target.battle != options.battle || curve.target.spend != options.spend) {
        if (!asked && !options.check) return std::nullopt;
        throw SimulateError(file.string() + ": a target for battle " + curve.target.battle +
                            ", spend " + curve.target.spend + "; this run plays battle " +
                            options.battle + ", spend " + options.spend);
    }
    return curve;
}

// Counts children that have ended and been waited for, so it is read after the pool has returned.
double ChildrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int Simulate(const SimulateOptions& options, std::ostream& log) {
    // Made just to see that the name is known; the policy itself is dropped.
    if (!MakeBattlePolicy(options.battle))
        throw SimulateError("--battle: unknown policy \"" + options.battle + "\"");
    if (!MakeSpendPolicy(options.spend))
        throw SimulateError("--spend: unknown policy \"" + options.spend + "\"");
    // Also keeps the divisor in ShardSeeds above zero.
    if (options.shard < 1 || options.shard > options.shards)
        throw SimulateError("--shard: K/N needs 1 <= K <= N");
    // The runner's rules: a NaN passes every "above 0" check and would turn
    // the stalemate limit or the hang watchdog off, a tiny step never ends.
    if (!(std::isfinite(options.step) && options.step > 0 &&
          options.step <= ScriptRunner::kMaxStep))
        throw SimulateError("--step needs a number of seconds above 0 and at most 1");
    if (!(std::isfinite(options.battleLimit) && options.battleLimit > 0))
        throw SimulateError("--battle-limit needs a finite number of seconds above 0");
    // The default 900 seconds at 1/60 second come to about 54000 frames. This division relies on
    // the test above that the step is above 0.
    if (!(options.battleLimit / options.step <= static_cast<double>(ScriptRunner::kMaxFrames)))
        throw SimulateError("--step and --battle-limit: a battle may last at most " +
                            std::to_string(ScriptRunner::kMaxFrames) + " frames");
    if (!(std::isfinite(options.hangSeconds) && options.hangSeconds > 0))
        throw SimulateError("--hang-seconds needs a finite number of seconds above 0");
    auto start = Clock::now();
    std::error_code error;
    fs::create_directories(options.out, error);
    if (error) throw SimulateError("--out " + options.out.string() + ": " + error.message());
    // Emptied first, as an earlier run may have left files there, and made before PrepareSetup,
    // which copies the store into it.
    fs::path scratch = options.out / ".work";
    fs::remove_all(scratch, error);
    fs::create_directories(scratch, error);
    if (error) throw SimulateError(scratch.string() + ": " + error.message());

    CampaignSetup setup = PrepareSetup(options, scratch);
    std::optional<CurveCheck> curve = TargetFor(options);
    RunInfo info = DescribeRun(options, setup);
    std::vector<std::uint32_t> queue = ShardSeeds(options);
    info.seedsRun = queue;
    int jobs = options.jobs > 0
                   ? options.jobs
                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // No more workers than seeds, yet at least one when the queue is empty: 3 seeds on 8 cores
    // give 3 jobs.
    jobs = std::max(1, std::min<int>(jobs, static_cast<int>(queue.size())));
    info.jobs = jobs;

    PoolResult played = RunWorkerPool(setup, queue, jobs, scratch, log);
    if (played.stoppedBy) {
        // What finished is written as a run of those seeds; a merge will not take it for a shard.
        info.seedsRun.clear();
        for (const auto& [seed, list] : played.bySeed) info.seedsRun.push_back(seed);
        log << "talgrove simulate: stopped by signal " << played.stoppedBy << " ("
            << strsignal(played.stoppedBy) << "); " << played.bySeed.size()
            << " finished campaigns written, " << played.stoppedCampaigns
            << " stopped or not started\n";
    }
    info.simulatedSeconds = played.simulatedSeconds;
    std::vector<BattleRecord> records;
    for (auto& [seed, list] : played.bySeed)
        records.insert(records.end(), list.begin(), list.end());
    // Both times are taken before the files are written, because they go into those files; writing
    // and drawing are not counted.
    info.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    info.cpuSeconds = ChildrenCpuSeconds();
    std::vector<CurveMiss> misses;
    try {
        misses =
            simulation::WriteOutputs(info, records, options.out, log, curve ? &*curve : nullptr);
    } catch (const SimulateError&) {
        fs::remove_all(scratch, error);
        throw;
    }
    fs::remove_all(scratch, error);
    std::ifstream summary(options.out / "summary.txt");
    log << summary.rdbuf();
    // A signal outranks the other outcomes: 128 plus its number, as shells report it, so SIGINT
    // (2) gives 130.
    if (played.stoppedBy) return 128 + played.stoppedBy;
    // A failed worker gives 1 on its own; levels outside the target count only under --check.
    return played.workerFailed || (options.check && !misses.empty()) ? 1 : 0;
}

}  // namespace talgrove_app
