#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "SimulationReport.h"
#include "Simulator.h"

namespace talgrove_app {

namespace fs = std::filesystem;
using simulation::RunInfo;

int MergeSimulations(const std::vector<fs::path>& dirs, const fs::path& out, std::ostream& log) {
    if (dirs.empty()) throw SimulateError("merge needs at least one folder");
    std::optional<RunInfo> merged;
    std::map<std::uint32_t, std::vector<BattleRecord>> bySeed;
    std::set<int> shards;
    for (const fs::path& dir : dirs) {
        std::ifstream runFile(dir / "run.json");
        if (!runFile) throw SimulateError(dir.string() + ": no run.json (not a simulate output)");
        RunInfo info;
        try {
            info = RunInfo::FromJson(nlohmann::json::parse(runFile));
        } catch (const std::exception& failure) {
            throw SimulateError((dir / "run.json").string() + ": " + failure.what());
        }
        if (!merged) {
            merged = info;
            merged->seedsRun.clear();
            merged->simulatedSeconds = merged->wallSeconds = merged->cpuSeconds = 0;
            merged->jobs = 0;
        } else if (merged->Settings() != info.Settings()) {
            throw SimulateError(dir.string() + ": ran with other settings than " +
                                dirs.front().string());
        }
        if (!shards.insert(info.shard).second)
            throw SimulateError(dir.string() + ": shard " + std::to_string(info.shard) +
                                " given twice");
        merged->simulatedSeconds += info.simulatedSeconds;
        merged->cpuSeconds += info.cpuSeconds;
        merged->wallSeconds = std::max(merged->wallSeconds, info.wallSeconds);
        merged->jobs += info.jobs;
        std::ifstream battles(dir / "battles.jsonl");
        if (!battles) throw SimulateError(dir.string() + ": no battles.jsonl");
        for (std::string line; std::getline(battles, line);) {
            if (line.empty()) continue;
            try {
                BattleRecord record = BattleRecord::FromJson(line);
                bySeed[record.seed].push_back(record);
            } catch (const std::exception& failure) {
                throw SimulateError((dir / "battles.jsonl").string() + ": " + failure.what());
            }
        }
        for (std::uint32_t seed : info.seedsRun) merged->seedsRun.push_back(seed);
    }
    if (static_cast<int>(shards.size()) != merged->shards)
        throw SimulateError("merge: " + std::to_string(shards.size()) + " of " +
                            std::to_string(merged->shards) + " shards given");
    std::sort(merged->seedsRun.begin(), merged->seedsRun.end());
    merged->shard = 1;
    merged->shards = 1;
    std::error_code error;
    fs::create_directories(out, error);
    if (error) throw SimulateError("--out " + out.string() + ": " + error.message());
    std::vector<BattleRecord> records;
    for (auto& [seed, list] : bySeed) records.insert(records.end(), list.begin(), list.end());
    simulation::WriteOutputs(*merged, records, out, log);
    std::ifstream summary(out / "summary.txt");
    log << summary.rdbuf();
    for (const auto& record : records)
        if (simulation::WorkerFault(record)) return 1;
    return 0;
}

}  // namespace talgrove_app
