/*
 * Boils the battle records of a simulation down to figures per level and writes the result files.
 * WriteOutputs drives it: Figures groups the records by level, LevelsCsv and SummaryText turn the
 * groups into text, and the chart is drawn last from files already on disk. The records of each
 * seed must come in the order they were played, because the last one seen for a seed decides how
 * its campaign ended. Counts are kept raw in LevelFigures and divided only when text is made, each
 * mean by the count that fits it.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "SimulationReport.h"

namespace talgrove_app::simulation {
namespace {

namespace fs = std::filesystem;

// A count of 0 gives an empty text, not "0", so a level without data leaves its CSV cell blank and
// cannot be taken for a real zero.
std::string Mean(double sum, int count, int decimals) {
    return count ? Fixed(sum / count, decimals) : "";
}

// The notes of those results, the first few of them.
void Notes(std::ostream& body, const std::vector<std::string>& notes,
           std::initializer_list<const char*> results) {
    constexpr int kShown = 8;
    int count = 0;
    for (const auto& note : notes) {
        bool wanted = false;
        // Stalemates and crashes share one list of notes, so each section picks its own by the
        // result that follows the colon, as in "seed 7 attempt 2: stuck".
        for (const char* result : results)
            wanted = wanted || note.find(std::string(": ") + result) != std::string::npos;
        if (!wanted) continue;
        // Counting goes on past the limit for the closing line: 11 wanted notes print 8 and then
        // "and 3 more".
        if (++count <= kShown) body << "    " << note << '\n';
    }
    if (count > kShown)
        body << "    and " << count - kShown << " more (battles.jsonl has them all)\n";
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closed before the check: a full disk shows when the buffer goes out.
    out.close();
    // Throwing here stops WriteOutputs, so no later file is made from one that was not written.
    if (!out) throw SimulateError(file.string() + ": cannot be written");
}

}  // namespace

std::map<int, LevelFigures> Figures(const RunInfo& info, const std::vector<BattleRecord>& records) {
    std::map<int, LevelFigures> levels;
    // Creates an empty entry for each level of the run, so a level that no campaign reached still
    // gets a row in the CSV.
    for (int level = info.firstLevel; level <= info.lastLevel; ++level) levels[level];
    std::map<std::uint32_t, const BattleRecord*> last;
    std::set<std::pair<std::uint32_t, int>> reached;
    for (const BattleRecord& record : records) {
        LevelFigures& level = levels[record.level];
        // Overwritten by each later battle of the seed, which leaves its final one. The pointers
        // refer into `records`, which must not change while they are in use.
        last[record.seed] = &record;
        // Insertion succeeds once per seed and level, so three tries by one campaign add 1 to
        // reached and 3 to battles.
        if (reached.insert({record.seed, record.level}).second) ++level.reached;
        ++level.battles;
        if (record.attempt == 1 && record.result == "victory") ++level.firstWins;
        if (record.result == "victory") {
            // Holds the number of the winning attempt, so campaigns that never passed the level
            // are absent from the list and from the mean made of it.
            level.attemptsToPass.push_back(record.attempt);
            level.baseHp += record.baseHp;
            level.baseHpShare += record.baseHpShare;
            ++level.wins;
        }
        if (record.result == "stalemate" || record.result == "stuck") {
            ++level.stalemates;
            level.notes.push_back("seed " + std::to_string(record.seed) + " attempt " +
                                  std::to_string(record.attempt) + ": " + record.result +
                                  (record.detail.empty() ? "" : " (" + record.detail + ")"));
        }
        if ((record.result == "victory" || record.result == "defeat") && !record.detail.empty())
            level.oddities.push_back("seed " + std::to_string(record.seed) + " attempt " +
                                     std::to_string(record.attempt) + ": " + record.result + ", " +
                                     record.detail);
        if (WorkerFault(record)) {
            ++level.crashes;
            level.notes.push_back("seed " + std::to_string(record.seed) + " attempt " +
                                  std::to_string(record.attempt) + ": " + record.result + " (" +
                                  record.detail + ")");
        }
        // Battles with any other result may have broken off early, so their length and spending
        // stay out of the sums. These means are therefore divided by `played`, not by `battles`.
        if (record.result == "victory" || Failed(record)) {
            level.lengths.push_back(record.seconds);
            level.soft += record.soft;
            level.hard += record.hard;
            level.units += record.units;
            ++level.played;
        }
    }
    // A wall is counted per campaign, at the level of its final battle. With maxAttempts 5, a
    // campaign that ends on a defeat at attempt 5 adds one; a win at attempt 5 adds none.
    for (const auto& [seed, record] : last)
        if (Failed(*record) && record->attempt >= info.maxAttempts) ++levels[record->level].walls;
    return levels;
}

std::string LevelsCsv(const RunInfo& info, const std::map<int, LevelFigures>& levels) {
    std::ostringstream csv;
    csv << "level,epoch,reached,first_attempt_win_rate,mean_attempts,worst_attempts,mean_seconds,"
           "p95_seconds,mean_soft,mean_hard,mean_units,mean_base_hp_on_win,walls,stalemates,"
           "crashes,mean_base_hp_share_on_win\n";
    for (const auto& [number, level] : levels) {
        // Epochs are listed from firstLevel on: in a run from level 5, level 7 takes epochs[2]. A
        // level outside the list gets an empty name.
        int index = number - info.firstLevel;
        std::string epoch = index >= 0 && index < static_cast<int>(info.epochs.size())
                                ? info.epochs[static_cast<std::size_t>(index)]
                                : "";
        double attempts = 0;
        int worst = 0;
        // Three campaigns that passed at attempts 1, 1 and 4 give a mean of 2.00 and a worst of 4.
        // A fourth that hit the wall changes neither and shows under walls.
        for (int a : level.attemptsToPass) {
            attempts += a;
            worst = std::max(worst, a);
        }
        std::vector<double> lengths = level.lengths;
        std::sort(lengths.begin(), lengths.end());
        double lengthSum = 0;
        for (double l : lengths) lengthSum += l;
        std::string p95;
        if (!lengths.empty()) {
            // Nearest rank.
            auto rank =
                static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(lengths.size())));
            // Ranks count from 1 and indexes from 0. Ten lengths give ceil(9.5) = 10, the longest;
            // thirty give ceil(28.5) = 29, the second longest.
            p95 = Fixed(lengths[std::max<std::size_t>(rank, 1) - 1], 1);
        }
        int passed = static_cast<int>(level.attemptsToPass.size());
        // The order of these fields must match the header above, and the chart script picks its
        // columns by position.
        csv << number << ',' << epoch << ',' << level.reached << ','
            << Mean(level.firstWins, level.reached, 3) << ',' << Mean(attempts, passed, 2) << ','
            << (passed ? std::to_string(worst) : "") << ',' << Mean(lengthSum, level.played, 1)
            << ',' << p95 << ',' << Mean(level.soft, level.played, 1) << ','
            << Mean(level.hard, level.played, 1) << ',' << Mean(level.units, level.played, 1) << ','
            << Mean(level.baseHp, level.wins, 1) << ',' << level.walls << ',' << level.stalemates
            << ',' << level.crashes << ',' << Mean(level.baseHpShare, level.wins, 3) << '\n';
    }
    return csv.str();
}

std::string SummaryText(const RunInfo& info, const std::vector<BattleRecord>& records,
                        const std::map<int, LevelFigures>& levels, const CurveCheck* curve,
                        const std::vector<CurveMiss>& misses) {
    std::ostringstream out;
    int campaigns = static_cast<int>(info.seedsRun.size());
    // The seed range is that of the whole sweep, while the campaign count covers just the seeds
    // run here: one shard of seeds 100..149 still prints that range.
    out << "talgrove simulate: " << campaigns << " campaign" << (campaigns == 1 ? "" : "s")
        << " (seeds " << info.seed << ".."
        << info.seed + static_cast<std::uint32_t>(info.seeds) - 1;
    if (info.shards > 1) out << ", shard " << info.shard << "/" << info.shards;
    out << "), battle " << info.battle << ", spend " << info.spend << ", ads "
        << (info.watchAds ? "watch" : "skip") << ", levels " << info.firstLevel << ".."
        << info.lastLevel << ", at most " << info.maxAttempts << " attempts, battle limit "
        << Fixed(info.battleLimit, 0) << " s\n\n";

    // Calls `line` for each level with a fresh buffer. A callback that has nothing to say writes
    // nothing, and if the buffer stays empty the section reads "none".
    auto section = [&](const char* title, auto&& line) {
        std::ostringstream body;
        for (const auto& [number, level] : levels) line(body, number, level);
        out << title << ":\n" << (body.str().empty() ? "  none\n" : body.str()) << '\n';
    };
    section("Walls (a campaign stopped there)",
            [&](std::ostream& body, int number, const LevelFigures& level) {
                if (level.walls)
                    body << "  level " << number << ": " << level.walls << " of " << level.reached
                         << " campaigns lost it " << info.maxAttempts << " times\n";
            });
    section("Stalemates", [&](std::ostream& body, int number, const LevelFigures& level) {
        if (!level.stalemates) return;
        body << "  level " << number << ": " << level.stalemates << '\n';
        Notes(body, level.notes, {"stalemate", "stuck"});
    });
    section("Crashes", [&](std::ostream& body, int number, const LevelFigures& level) {
        if (!level.crashes) return;
        body << "  level " << number << ": " << level.crashes << '\n';
        Notes(body, level.notes, {"crash", "hang"});
    });
    section("Odd endings (faults of the game worth a look)",
            [&](std::ostream& body, int number, const LevelFigures& level) {
                for (const auto& note : level.oddities)
                    body << "  level " << number << ": " << note << '\n';
            });
    // Battles per campaign that reached the level, failures included.
    std::map<int, double> load;
    // Levels nobody reached are left out, which avoids a division by zero and keeps them from
    // counting as neighbours below.
    for (const auto& [number, level] : levels)
        if (level.reached) load[number] = static_cast<double>(level.battles) / level.reached;
    section("Attempt jumps (against the neighbouring levels)",
            [&](std::ostream& body, int number, const LevelFigures&) {
                auto here = load.find(number);
                if (here == load.end()) return;
                double sum = 0;
                int count = 0;
                // At either end of the run a single neighbour is enough. Loads of 1.20, 3.00 and
                // 1.40 give 1.30 around the middle level; 3.00 is at least twice that, so the
                // level is listed.
                for (int near : {number - 1, number + 1})
                    if (auto found = load.find(near); found != load.end()) {
                        sum += found->second;
                        ++count;
                    }
                if (!count) return;
                double around = sum / count;
                if (here->second >= 2 && here->second >= 2 * around)
                    body << "  level " << number << ": " << Fixed(here->second, 2)
                         << " battles per campaign against " << Fixed(around, 2) << " around it\n";
            });

    if (curve) {
        // The headline counts levels, the lines below it misses: a level that misses two bands
        // counts once and is listed twice.
        std::set<int> outside;
        for (const CurveMiss& miss : misses) outside.insert(miss.level);
        out << "Target curve (" << curve->source << ", battle " << curve->target.battle
            << ", spend " << curve->target.spend << "): ";
        if (misses.empty())
            out << "every level inside its bands\n";
        else
            out << outside.size() << " level" << (outside.size() == 1 ? "" : "s") << " outside\n";
        for (const CurveMiss& miss : misses)
            out << "  level " << miss.level << ": " << miss.what << '\n';
        out << '\n';
    }

    int wins = 0, defeats = 0, stalemates = 0, faults = 0, finished = 0, walls = 0, crashed = 0;
    double seconds = 0;
    std::map<std::uint32_t, const BattleRecord*> last;
    for (const BattleRecord& record : records) {
        last[record.seed] = &record;
        seconds += record.seconds;
        if (record.result == "victory")
            ++wins;
        else if (record.result == "defeat")
            ++defeats;
        else if (record.result == "stalemate" || record.result == "stuck")
            ++stalemates;
        else
            ++faults;
    }
    for (const auto& [seed, record] : last) {
        // Each campaign falls into one class at most, which is what lets the remainder be printed
        // as "stopped otherwise": of 100 campaigns with 90 finished, 6 at a wall and 1 crashed, 3
        // remain. A seed without battles also lands there.
        if (WorkerFault(*record))
            ++crashed;
        else if (Failed(*record) && record->attempt >= info.maxAttempts)
            ++walls;
        else if (record->result == "victory" && record->level >= info.lastLevel)
            ++finished;
    }
    out << "Totals: " << records.size() << " battles (" << wins << " victories, " << defeats
        << " defeats, " << stalemates << " stalemates, " << faults << " crashes), "
        << Fixed(seconds / 3600, 1) << " simulated hours of battle; campaigns: " << finished
        << " finished, " << walls << " stopped at a wall, " << crashed << " crashed, "
        << campaigns - finished - walls - crashed << " stopped otherwise\n";
    // A time of 0 gives a speed of 0 in place of a division by zero. With 7200 simulated s, 60 s
    // wall and 240 CPU s, the speeds are 120 in total and 30 per core.
    double total = info.wallSeconds > 0 ? info.simulatedSeconds / info.wallSeconds : 0;
    double perCore = info.cpuSeconds > 0 ? info.simulatedSeconds / info.cpuSeconds : 0;
    out << "Speed: " << Fixed(info.simulatedSeconds, 0) << " simulated s in "
        << Fixed(info.wallSeconds, 1) << " s wall on " << info.jobs << " jobs: " << Fixed(total, 0)
        << " simulated s per wall s in total, " << Fixed(perCore, 0)
        << " per core (per CPU second of the workers)\n";
    return out.str();
}

std::vector<CurveMiss> WriteOutputs(const RunInfo& info, const std::vector<BattleRecord>& records,
                                    const fs::path& dir, std::ostream& log,
                                    const CurveCheck* curve) {
    auto levels = Figures(info, records);
    std::string jsonl;
    for (const BattleRecord& record : records) jsonl += record.ToJson() + '\n';
    WriteFile(dir / "battles.jsonl", jsonl);
    // Must be on disk before the target is compared and before gnuplot starts, as both read this
    // file.
    WriteFile(dir / "levels.csv", LevelsCsv(info, levels));
    // Held against the file a designer reads, rounding and all.
    std::vector<CurveMiss> misses;
    // The comparison sees the rounded values: 2 first wins out of 3 count as 0.667. Without a
    // curve the list of misses stays empty.
    if (curve)
        misses = CompareCurve(curve->target, ReadLevelsCsv(dir / "levels.csv"), info.firstLevel,
                              info.lastLevel);
    WriteFile(dir / "summary.txt", SummaryText(info, records, levels, curve, misses));
    WriteFile(dir / "run.json", info.ToJson().dump(1) + '\n');
    WriteFile(dir / "report.gnuplot", ChartScript(info, levels, curve, misses));
    // Comes last because it may throw; the text results are then already written.
    DrawChart(dir, log);
    return misses;
}

}  // namespace talgrove_app::simulation
