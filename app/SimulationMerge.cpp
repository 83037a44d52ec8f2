/*
 * Joins the result folders of a sharded sweep into one set of outputs, as if a single run had
 * played it. MergeSimulations reads each folder's run.json and battles.jsonl, has CheckShard and
 * CheckCampaign test that its seeds and battles are complete, and collects the battles by seed.
 * When the shards add up, it passes the joined records to WriteOutputs and copies the summary to
 * the log. Faulty input throws SimulateError; the return value tells how the battles themselves
 * went.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "SimulationReport.h"
#include "Simulator.h"

namespace talgrove_app {

namespace fs = std::filesystem;
using simulation::RunInfo;

namespace {

std::ifstream OpenFile(const fs::path& dir, const char* name) {
    std::error_code error;
    // A folder opens as a stream that reads nothing: it would merge as an empty shard.
    if (!fs::is_regular_file(dir / name, error))
        throw SimulateError(dir.string() + ": " + name + " is missing or not a file");
    std::ifstream in(dir / name);
    if (!in) throw SimulateError(dir.string() + ": " + name + " cannot be read");
    return in;
}

// A campaign's battles in the order it played them: the first try at its
// first level, then a try again after each loss and the next level after each
// win, until the last level was won, a level was lost maxAttempts times or
// the worker failed. Anything else is a cut, doubled or mixed-up file.
void CheckCampaign(const fs::path& dir, const RunInfo& info, std::uint32_t seed,
                   const std::vector<BattleRecord>& battles) {
    // Does not return: the checks below rely on the throw and go on as if the condition held.
    auto fail = [&](const std::string& why) {
        throw SimulateError(dir.string() + ": battles.jsonl: seed " + std::to_string(seed) + " " +
                            why);
    };
    if (battles.empty()) {
        // A campaign without battles is accepted only when the run's level range is itself empty.
        if (info.firstLevel <= info.lastLevel) fail("has no battles");
        return;
    }
    for (std::size_t i = 0; i < battles.size(); ++i) {
        const BattleRecord& battle = battles[i];
        if (i == 0) {
            if (battle.attempt != 1) fail("starts at attempt " + std::to_string(battle.attempt));
            continue;
        }
        const BattleRecord& before = battles[i - 1];
        bool won = before.result == "victory";
        if (!won && !simulation::Failed(before))
            fail("goes on after a battle that ended its campaign (" + before.result + ")");
        // The previous battle fixes what must follow: after a loss at level 7 attempt 2 comes
        // level 7 attempt 3, after a win there level 8 attempt 1. A missing or repeated line
        // breaks this chain.
        int level = won ? before.level + 1 : before.level;
        int attempt = won ? 1 : before.attempt + 1;
        if (battle.level != level || battle.attempt != attempt)
            fail("has level " + std::to_string(battle.level) + " attempt " +
                 std::to_string(battle.attempt) + " where level " + std::to_string(level) +
                 " attempt " + std::to_string(attempt) + " comes next");
    }
    const BattleRecord& last = battles.back();
    // A win ends the campaign at the last level, a loss at the last allowed attempt; a result that
    // is neither ends it at once.
    bool ended = last.result == "victory"   ? last.level >= info.lastLevel
                 : simulation::Failed(last) ? last.attempt >= info.maxAttempts
                                            : true;
    if (!ended)
        fail("stops at level " + std::to_string(last.level) + " attempt " +
             std::to_string(last.attempt) + " before its campaign ended");
}

// The shard's records are exactly its campaigns, each whole.
void CheckShard(const fs::path& dir, const RunInfo& info,
                const std::map<std::uint32_t, std::vector<BattleRecord>>& bySeed) {
    std::set<std::uint32_t> run(info.seedsRun.begin(), info.seedsRun.end());
    if (run.size() != info.seedsRun.size())
        throw SimulateError(dir.string() + ": run.json lists a seed twice");
    for (std::uint32_t seed : run) {
        // Shards take seeds in turn. With first seed 100, 10 seeds and 4 shards, shard 2 owns
        // indexes 1, 5 and 9, so seeds 101, 105 and 109; seed 102 has index 2 and is refused. A
        // seed below the first makes the unsigned difference wrap, hence the separate test for it.
        std::uint64_t index = static_cast<std::uint64_t>(seed) - info.seed;
        if (seed < info.seed || index >= static_cast<std::uint64_t>(info.seeds) ||
            index % static_cast<std::uint64_t>(info.shards) !=
                static_cast<std::uint64_t>(info.shard - 1))
            throw SimulateError(dir.string() + ": seed " + std::to_string(seed) +
                                " is not one of shard " + std::to_string(info.shard) + " of " +
                                std::to_string(info.shards));
    }
    for (const auto& [seed, battles] : bySeed)
        if (!run.count(seed))
            throw SimulateError(dir.string() + ": battles.jsonl has seed " + std::to_string(seed) +
                                ", which run.json does not list");
    // Every seed of the slice: a shard that stopped early is not a whole part of the sweep.
    std::size_t slice = 0;
    for (int index = info.shard - 1; index < info.seeds; index += info.shards) ++slice;
    // The seeds in `run` are distinct and known to belong to the slice, so an equal count means
    // that none is lacking.
    if (run.size() != slice)
        throw SimulateError(dir.string() + ": ran " + std::to_string(run.size()) + " of the " +
                            std::to_string(slice) + " seeds of shard " +
                            std::to_string(info.shard) + " of " + std::to_string(info.shards));
    // Stands in for a listed seed without battles, so that CheckCampaign can report it. Being a
    // named object of the same type, it also lets the choice below bind by reference without
    // copying a list.
    static const std::vector<BattleRecord> none;
    for (std::uint32_t seed : run) {
        auto found = bySeed.find(seed);
        CheckCampaign(dir, info, seed, found == bySeed.end() ? none : found->second);
    }
}

}  // namespace

// Returns 1 if a worker failed in any battle, or if `check` is set and a level misses the target;
// otherwise 0.
int MergeSimulations(const std::vector<fs::path>& dirs, const fs::path& out, std::ostream& log,
                     const fs::path& target, bool check) {
    if (dirs.empty()) throw SimulateError("merge needs at least one folder");
    if (check && target.empty()) throw SimulateError("merge --check needs --target");
    std::optional<CurveCheck> curve;
    if (!target.empty()) try {
            curve = CurveCheck{CurveTarget::Read(target), target.string()};
        } catch (const CurveError& failure) {
            throw SimulateError(failure.what());
        }
    std::optional<RunInfo> merged;
    std::map<std::uint32_t, std::vector<BattleRecord>> bySeed;
    std::set<int> shards;
    for (const fs::path& dir : dirs) {
        std::ifstream runFile = OpenFile(dir, "run.json");
        RunInfo info;
        try {
            info = RunInfo::FromJson(nlohmann::json::parse(runFile));
        } catch (const std::exception& failure) {
            throw SimulateError((dir / "run.json").string() + ": " + failure.what());
        }
        if (!merged) {
            // The first folder supplies the settings. Its seeds, times and jobs are cleared
            // because the loop adds them for each folder, this one included.
            merged = info;
            merged->seedsRun.clear();
            merged->simulatedSeconds = merged->wallSeconds = merged->cpuSeconds = 0;
            merged->jobs = 0;
        } else if (merged->Settings() != info.Settings()) {
            throw SimulateError(dir.string() + ": ran with other settings than " +
                                dirs.front().string());
        }
        // Must come before CheckShard, which divides by the shard count and steps through the
        // seeds with it.
        if (info.shards < 1 || info.shard < 1 || info.shard > info.shards)
            throw SimulateError(dir.string() + ": run.json claims shard " +
                                std::to_string(info.shard) + " of " + std::to_string(info.shards));
        if (!shards.insert(info.shard).second)
            throw SimulateError(dir.string() + ": shard " + std::to_string(info.shard) +
                                " given twice");
        merged->simulatedSeconds += info.simulatedSeconds;
        merged->cpuSeconds += info.cpuSeconds;
        // The shards are counted as if they ran side by side: 60 s and 75 s on 8 jobs each become
        // 75 s on 16 jobs, while simulated and CPU time add up.
        merged->wallSeconds = std::max(merged->wallSeconds, info.wallSeconds);
        merged->jobs += info.jobs;
        std::ifstream battles = OpenFile(dir, "battles.jsonl");
        std::map<std::uint32_t, std::vector<BattleRecord>> shardSeeds;
        for (std::string line; std::getline(battles, line);) {
            if (line.empty()) continue;
            try {
                BattleRecord record = BattleRecord::FromJson(line);
                // Appending keeps each campaign in file order, which CheckCampaign tests; battles
                // of different seeds may be interleaved in the file.
                shardSeeds[record.seed].push_back(record);
            } catch (const std::exception& failure) {
                throw SimulateError((dir / "battles.jsonl").string() + ": " + failure.what());
            }
        }
        CheckShard(dir, info, shardSeeds);
        for (auto& [seed, list] : shardSeeds) bySeed[seed] = std::move(list);
        for (std::uint32_t seed : info.seedsRun) merged->seedsRun.push_back(seed);
    }
    if (static_cast<int>(shards.size()) != merged->shards)
        throw SimulateError("merge: " + std::to_string(shards.size()) + " of " +
                            std::to_string(merged->shards) + " shards given");
    // Shards hold interleaved seeds, so the list is sorted to make it independent of the order in
    // which the folders were given.
    std::sort(merged->seedsRun.begin(), merged->seedsRun.end());
    merged->shard = 1;
    merged->shards = 1;
    std::error_code error;
    fs::create_directories(out, error);
    if (error) throw SimulateError("--out " + out.string() + ": " + error.message());
    std::vector<BattleRecord> records;
    // The map yields the campaigns by rising seed, each in one piece and in playing order, as the
    // figures need.
    for (auto& [seed, list] : bySeed) records.insert(records.end(), list.begin(), list.end());
    // Bands are set for one way of playing and spending, so another combination is refused, not
    // compared.
    if (curve && (curve->target.battle != merged->battle || curve->target.spend != merged->spend))
        throw SimulateError(target.string() + ": a target for battle " + curve->target.battle +
                            ", spend " + curve->target.spend + "; the shards played battle " +
                            merged->battle + ", spend " + merged->spend);
    auto misses = simulation::WriteOutputs(*merged, records, out, log, curve ? &*curve : nullptr);
    std::ifstream summary(out / "summary.txt");
    log << summary.rdbuf();
    for (const auto& record : records)
        if (simulation::WorkerFault(record)) return 1;
    return check && !misses.empty() ? 1 : 0;
}

}  // namespace talgrove_app
