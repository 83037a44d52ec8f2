#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Prefs.h"

namespace Talgrove {
struct GameContent;
}

namespace talgrove_app {

// What `talgrove simulate` plays and where it writes.
struct SimulateOptions {
    std::filesystem::path contentDir;  // empty: as the game finds it
    std::filesystem::path executableDir;
    std::filesystem::path fromStore;  // empty: a fresh store
    std::optional<int> until;         // last level number to play; none: the last level
    int maxAttempts = 10;
    double battleLimit = 900;  // simulated seconds before a battle is a stalemate
    int seeds = 1;
    std::uint32_t seed = 1;
    int jobs = 0;               // 0: one per core
    int shard = 1, shards = 1;  // the K-th of N slices of the seeds
    std::string battle = "greedy";
    std::string spend = "sensible";
    bool watchAds = false;
    std::filesystem::path out = "simulation";
    float step = 1.f / 60.f;
    // Wall seconds a worker may go without reporting before it counts as hung.
    double hangSeconds = 300;
    // Progress on a terminal: a bar; otherwise plain lines; none at all.
    enum class Progress { Auto, Bar, Lines, None } progress = Progress::Auto;
    // The curve the run is held against; empty: the content's curve.json,
    // when its profile is the run's.
    std::filesystem::path target;
    bool check = false;  // exit 1 when a level lies outside the target
    // Runs in the worker before each battle's preparations (tests break a
    // worker here to see it reported).
    std::function<void(std::uint32_t seed, int level, int attempt)> beforeBattle;
};

// Bad options or content: reported as a usage fault (exit 2).
class SimulateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One battle as the designers read it.
struct BattleRecord {
    std::uint32_t seed = 0;
    int level = 0;                     // level number, 1 for the first
    int attempt = 0;                   // 1 for the first try at the level
    std::string battle, spend;         // the policies
    std::string result;                // victory, defeat, stalemate, crash, hang, stuck
    double seconds = 0;                // simulated battle length
    std::uint32_t soft = 0, hard = 0;  // earned by the battle's claim
    int units = 0;                     // units bought in the battle
    int purchases = 0;                 // purchases between the previous battle and this one
    double baseHp = 0;                 // base hit points left (victories)
    double baseHpShare = 0;            // the same as a share of the base's full health
    std::string detail;                // what went wrong, for crashes and hangs

    // One line of battles.jsonl, members in this order, fixed decimals.
    std::string ToJson() const;
    static BattleRecord FromJson(const std::string& line);
};

// Runs one campaign in this process and reports every battle to `report`
// as it ends; `progress` hears "level attempt" before each battle's
// preparations. The content is shared and read once by the caller.
struct CampaignSetup {
    std::shared_ptr<const Talgrove::GameContent> content;
    engine::PrefMap store;          // the starting store
    std::filesystem::path dataDir;  // files the local services write
    const SimulateOptions* options = nullptr;
    int firstLevel = 0, lastLevel = 0;  // level indices
};
// Returns the simulated seconds the campaign took.
double RunCampaign(const CampaignSetup& setup, std::uint32_t seed,
                   const std::function<void(const BattleRecord&)>& report,
                   const std::function<void(int level, int attempt)>& progress);

// The whole command: campaigns over worker processes, then the files in
// options.out. Returns the exit status (0, or 1 when a worker crashed).
int Simulate(const SimulateOptions& options, std::ostream& log);
// Joins the outputs of shards into one, as a single run writes it.
// With a target the merged files are held against it; `check` makes a
// level outside it exit 1.
int MergeSimulations(const std::vector<std::filesystem::path>& dirs,
                     const std::filesystem::path& out, std::ostream& log,
                     const std::filesystem::path& target = {}, bool check = false);

}  // namespace talgrove_app
