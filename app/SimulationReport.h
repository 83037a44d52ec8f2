#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CurveTarget.h"
#include "Simulator.h"

// What a simulation writes: the figures of each level, levels.csv, the
// summary, run.json and the chart. A run and a merge of shards both write
// them here, from the battle records alone.
namespace talgrove_app::simulation {

std::string Fixed(double value, int decimals);
// Minutes and seconds, "m:ss".
std::string Duration(double seconds);

bool Failed(const BattleRecord& record);       // lost or stalemate
bool WorkerFault(const BattleRecord& record);  // crash or hang

// What a run was asked and what it measured; run.json in the output, read
// back by a merge.
struct RunInfo {
    std::string battle, spend;
    bool watchAds = false;
    int firstLevel = 1, lastLevel = 1;  // level numbers
    int maxAttempts = 10;
    double battleLimit = 900;
    double step = 1.0 / 60.0;
    std::uint32_t seed = 1;
    int seeds = 1;
    int shard = 1, shards = 1;
    std::vector<std::uint32_t> seedsRun;
    std::vector<std::string> epochs;  // by level, firstLevel first
    double simulatedSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    int jobs = 1;

    nlohmann::ordered_json ToJson() const;
    static RunInfo FromJson(const nlohmann::json& json);
    // The settings that make two runs parts of one sweep.
    std::string Settings() const;
};

struct LevelFigures {
    int reached = 0, firstWins = 0, walls = 0, stalemates = 0, crashes = 0, battles = 0;
    std::vector<int> attemptsToPass;
    std::vector<double> lengths;
    double soft = 0, hard = 0, units = 0;
    int played = 0;
    double baseHp = 0, baseHpShare = 0;
    int wins = 0;
    std::vector<std::string> notes;     // stalemates, crashes: by seed
    std::vector<std::string> oddities;  // battles the game ended strangely
};

// By level number, every level of the run present even if nobody reached it.
std::map<int, LevelFigures> Figures(const RunInfo& info, const std::vector<BattleRecord>& records);
std::string LevelsCsv(const RunInfo& info, const std::map<int, LevelFigures>& levels);
// With a target, a section lists the levels outside it (`misses`).
std::string SummaryText(const RunInfo& info, const std::vector<BattleRecord>& records,
                        const std::map<int, LevelFigures>& levels,
                        const CurveCheck* curve = nullptr,
                        const std::vector<CurveMiss>& misses = {});

// The chart's gnuplot script: it reads levels.csv beside it, so a designer
// can change the script and draw it again with `gnuplot report.gnuplot`.
// With a target, its bands are drawn behind the bars and the levels outside
// them marked.
std::string ChartScript(const RunInfo& info, const std::map<int, LevelFigures>& levels,
                        const CurveCheck* curve = nullptr,
                        const std::vector<CurveMiss>& misses = {});
// Runs gnuplot on the chart script in the output folder; a line on `log`
// when it cannot (the files are written all the same). A chart gnuplot left
// empty or cut is removed, and SimulateError names it.
void DrawChart(const std::filesystem::path& dir, std::ostream& log);
// What is wrong with the chart files in `dir` ("" when both are whole).
std::string ChartFault(const std::filesystem::path& dir);

// Every file of the output into `dir`, the records in the order given;
// returns the levels outside the target, if there is one.
std::vector<CurveMiss> WriteOutputs(const RunInfo& info, const std::vector<BattleRecord>& records,
                                    const std::filesystem::path& dir, std::ostream& log,
                                    const CurveCheck* curve = nullptr);

}  // namespace talgrove_app::simulation
