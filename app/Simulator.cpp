#include "Simulator.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameApp.h"
#include "PlayerView.h"
#include "Policies.h"
#include "Window.h"
#include "engine/Debug.h"
#include "game/battle/UnitSpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/scene/GameScene.h"

namespace talgrove_app {
namespace {

namespace fs = std::filesystem;
using Talgrove::Managers::GameState;
using Clock = std::chrono::steady_clock;

// Simulated seconds the screens between battles may take before the
// campaign counts as stuck there (a step that never lets a player on).
constexpr double kBetweenBattlesLimit = 600;

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::uint32_t StoredAmount(const engine::PreferenceStore& prefs, const char* key) {
    std::string text = prefs.GetString(key, "0");
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// The epoch a level's enemies come from: that of its first enemy.
std::string LevelEpoch(const Talgrove::GameContent& content, int index) {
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

}  // namespace

// ------------------------------------------------------------ records

std::string BattleRecord::ToJson() const {
    nlohmann::ordered_json line;
    line["seed"] = seed;
    line["level"] = level;
    line["attempt"] = attempt;
    line["battle"] = battle;
    line["spend"] = spend;
    line["result"] = result;
    // Rounded once here: every figure is computed from these texts, so a
    // merge of shards sees exactly what a single run saw.
    line["seconds"] = nlohmann::ordered_json::parse(Fixed(seconds, 3));
    line["soft"] = soft;
    line["hard"] = hard;
    line["units"] = units;
    line["purchases"] = purchases;
    line["baseHp"] = nlohmann::ordered_json::parse(Fixed(baseHp, 1));
    if (!detail.empty()) line["detail"] = detail;
    return line.dump();
}

BattleRecord BattleRecord::FromJson(const std::string& text) {
    auto line = nlohmann::json::parse(text);
    BattleRecord record;
    record.seed = line.at("seed").get<std::uint32_t>();
    record.level = line.at("level").get<int>();
    record.attempt = line.at("attempt").get<int>();
    record.battle = line.at("battle").get<std::string>();
    record.spend = line.at("spend").get<std::string>();
    record.result = line.at("result").get<std::string>();
    record.seconds = line.at("seconds").get<double>();
    record.soft = line.at("soft").get<std::uint32_t>();
    record.hard = line.at("hard").get<std::uint32_t>();
    record.units = line.at("units").get<int>();
    record.purchases = line.at("purchases").get<int>();
    record.baseHp = line.at("baseHp").get<double>();
    if (line.contains("detail")) record.detail = line.at("detail").get<std::string>();
    return record;
}

// ------------------------------------------------------------ one campaign

double RunCampaign(const CampaignSetup& setup, std::uint32_t seed,
                   const std::function<void(const BattleRecord&)>& report,
                   const std::function<void(int level, int attempt)>& progress) {
    const SimulateOptions& options = *setup.options;
    AppOptions app;
    app.headless = true;
    app.developerMode = false;  // a campaign is played as a player sees the game
    app.dataDir = setup.dataDir;
    app.content = setup.content;
    app.memoryPrefs = setup.store;
    app.seed = seed;
    app.step = options.step;
    GameApp game(app);
    engine::World& world = game.world();
    PlayerView view(world);
    auto battle = MakeBattlePolicy(options.battle);
    auto spend = MakeSpendPolicy(options.spend);
    battle->watchAds = options.watchAds;

    enum class Phase { Between, Battle, Result };
    Phase phase = Phase::Between;
    BattleRecord record;
    record.seed = seed;
    record.battle = options.battle;
    record.spend = options.spend;
    int attemptLevel = -1, attempt = 0;
    double phaseStart = world.time().time;
    double battleStart = 0;
    bool stalemate = false, started = false;
    GameState claimedOn = GameState::None;
    std::string strayResult;
    std::uint32_t softBefore = 0, hardBefore = 0;
    engine::Ref<Talgrove::Spawners::UnitSpawner> base;
    auto level = [&world] {
        return Talgrove::Managers::LevelManager::Instance(world)->CurrentLevel();
    };
    if (level() > setup.lastLevel) return 0;
    auto announce = [&] {
        int now = level();
        progress(now + 1, now == attemptLevel ? attempt + 1 : 1);
    };
    announce();
    spend->Begin();

    for (;;) {
        view.Refresh();
        GameState state = view.State();
        double now = world.time().time;
        if (phase == Phase::Between && state == GameState::Game) {
            // The battle began.
            phase = Phase::Battle;
            battleStart = now;
            stalemate = false;
            int current = level();
            attempt = current == attemptLevel ? attempt + 1 : 1;
            attemptLevel = current;
            record.level = current + 1;
            record.attempt = attempt;
            record.purchases = spend->purchases;
            record.detail =
                strayResult.empty() ? "" : "a " + strayResult + " screen showed before this battle";
            strayResult.clear();
            battle->unitsBought = 0;
            battle->ForgetBoosters();
            battle->Begin();
            base = nullptr;
            for (auto* spawner : world.FindObjectsOfType<Talgrove::Spawners::UnitSpawner>())
                if (!spawner->IsEnemy()) base = spawner;
        } else if (phase == Phase::Battle &&
                   (state == GameState::Victory || state == GameState::Defeat)) {
            phase = Phase::Result;
            phaseStart = now;
            record.seconds = now - battleStart;
            record.result = stalemate                     ? "stalemate"
                            : state == GameState::Victory ? "victory"
                                                          : "defeat";
            record.baseHp =
                state == GameState::Victory && base ? std::max(0.f, base->HealthPoints()) : 0;
            record.units = battle->unitsBought;
            softBefore = StoredAmount(game.prefs(), "coinsSave");
            hardBefore = StoredAmount(game.prefs(), "hardCurrencySave");
            claimedOn = GameState::None;
        } else if (phase == Phase::Result && state == GameState::Victory &&
                   record.result != "victory" && record.detail.empty()) {
            // The game went on to a victory after the battle had ended.
            record.detail = "the result screen turned from " + record.result + " to victory";
        } else if (phase == Phase::Result && state != GameState::Victory &&
                   state != GameState::Defeat && state != GameState::LevelMap &&
                   state != GameState::None) {
            // Back on the base view: the claim has been paid.
            record.soft = StoredAmount(game.prefs(), "coinsSave") - softBefore;
            record.hard = StoredAmount(game.prefs(), "hardCurrencySave") - hardBefore;
            report(record);
            bool won = record.result == "victory";
            if ((won && level() > setup.lastLevel) || (!won && attempt >= options.maxAttempts))
                return world.time().unscaledTime;
            phase = Phase::Between;
            phaseStart = now;
            started = false;
            claimedOn = GameState::None;
            spend->Begin();
            // The log keeps every line in memory: a campaign keeps only its current battle's.
            engine::Debug::Clear();
            announce();
        }

        if (phase == Phase::Battle && now - battleStart >= options.battleLimit && !stalemate) {
            // Nobody can win: the battle is ended as lost.
            stalemate = true;
            if (auto* manager = Talgrove::Managers::GameManager::Instance(world))
                manager->ChangeState(GameState::Defeat);
            continue;
        }
        if (phase != Phase::Battle && now - phaseStart > kBetweenBattlesLimit) {
            record.level = level() + 1;
            record.attempt = record.level - 1 == attemptLevel ? attempt + 1 : 1;
            record.result = "stuck";
            record.seconds = 0;
            record.soft = record.hard = 0;
            record.units = 0;
            record.baseHp = 0;
            record.detail = "no battle started within " + Fixed(kBetweenBattlesLimit, 0) +
                            " simulated seconds (screen " + std::string(Talgrove::ToString(state)) +
                            ")";
            // What the player saw, for the designer to look at.
            std::string shot =
                (setup.options->out / ("stuck-seed-" + std::to_string(seed) + ".png")).string();
            std::string why;
            if (SaveScreenshot(world, shot, &why)) record.detail += "; screen in " + shot;
            report(record);
            return world.time().unscaledTime;
        }

        if (!view.FollowTutorial()) {
            switch (state) {
                case GameState::Game:
                    battle->Act(view);
                    break;
                case GameState::Victory:
                case GameState::Defeat:
                    // One claim on each result screen shown.
                    if (claimedOn != state) {
                        // A result screen with no battle of ours under it is a
                        // fault of the game; a player claims it all the same.
                        if (phase != Phase::Result)
                            strayResult = std::string(Talgrove::ToString(state));
                        // The claim the screen shows: a battle that was both lost
                        // and won stacks both result screens.
                        std::string mine = state == GameState::Victory ? "" : "Defeat";
                        std::string other = state == GameState::Victory ? "Defeat" : "";
                        std::vector<std::string> names;
                        if (options.watchAds)
                            names = {"claimX2Button" + mine, "claimX2Button" + other};
                        names.push_back("claimButton" + mine);
                        names.push_back("claimButton" + other);
                        bool tapped = false;
                        for (const std::string& name : names) {
                            engine::Button* claim = view.Button(name);
                            if (view.Reachable(claim)) {
                                tapped = view.Tap(claim);
                                break;
                            }
                        }
                        if (tapped) claimedOn = state;
                    }
                    break;
                case GameState::LevelMap:
                case GameState::None:
                    break;
                default:
                    if (phase == Phase::Between && !started) started = spend->Act(view);
                    break;
            }
        }
        world.Tick(options.step);
    }
}

// ------------------------------------------------------------ the report

namespace {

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

    nlohmann::ordered_json ToJson() const {
        nlohmann::ordered_json json;
        json["battle"] = battle;
        json["spend"] = spend;
        json["ads"] = watchAds ? "watch" : "skip";
        json["firstLevel"] = firstLevel;
        json["lastLevel"] = lastLevel;
        json["maxAttempts"] = maxAttempts;
        json["battleLimit"] = battleLimit;
        json["step"] = step;
        json["seed"] = seed;
        json["seeds"] = seeds;
        json["shard"] = shard;
        json["shards"] = shards;
        json["seedsRun"] = seedsRun;
        json["epochs"] = epochs;
        json["simulatedSeconds"] = simulatedSeconds;
        json["wallSeconds"] = wallSeconds;
        json["cpuSeconds"] = cpuSeconds;
        json["jobs"] = jobs;
        return json;
    }
    static RunInfo FromJson(const nlohmann::json& json) {
        RunInfo info;
        info.battle = json.at("battle").get<std::string>();
        info.spend = json.at("spend").get<std::string>();
        info.watchAds = json.at("ads").get<std::string>() == "watch";
        info.firstLevel = json.at("firstLevel").get<int>();
        info.lastLevel = json.at("lastLevel").get<int>();
        info.maxAttempts = json.at("maxAttempts").get<int>();
        info.battleLimit = json.at("battleLimit").get<double>();
        info.step = json.at("step").get<double>();
        info.seed = json.at("seed").get<std::uint32_t>();
        info.seeds = json.at("seeds").get<int>();
        info.shard = json.at("shard").get<int>();
        info.shards = json.at("shards").get<int>();
        info.seedsRun = json.at("seedsRun").get<std::vector<std::uint32_t>>();
        info.epochs = json.at("epochs").get<std::vector<std::string>>();
        info.simulatedSeconds = json.at("simulatedSeconds").get<double>();
        info.wallSeconds = json.at("wallSeconds").get<double>();
        info.cpuSeconds = json.at("cpuSeconds").get<double>();
        info.jobs = json.at("jobs").get<int>();
        return info;
    }
    // The settings that make two runs parts of one sweep.
    std::string Settings() const {
        auto json = ToJson();
        for (const char* key :
             {"shard", "seedsRun", "simulatedSeconds", "wallSeconds", "cpuSeconds", "jobs"})
            json.erase(key);
        return json.dump();
    }
};

bool Failed(const BattleRecord& record) {
    return record.result == "defeat" || record.result == "stalemate";
}
bool WorkerFault(const BattleRecord& record) {
    return record.result == "crash" || record.result == "hang";
}

struct LevelFigures {
    int reached = 0, firstWins = 0, walls = 0, stalemates = 0, crashes = 0, battles = 0;
    std::vector<int> attemptsToPass;
    std::vector<double> lengths;
    double soft = 0, hard = 0, units = 0;
    int played = 0;
    double baseHp = 0;
    int wins = 0;
    std::vector<std::string> notes;     // stalemates, crashes: by seed
    std::vector<std::string> oddities;  // battles the game ended strangely
};

std::string Mean(double sum, int count, int decimals) {
    return count ? Fixed(sum / count, decimals) : "";
}

std::map<int, LevelFigures> Figures(const RunInfo& info, const std::vector<BattleRecord>& records) {
    std::map<int, LevelFigures> levels;
    for (int level = info.firstLevel; level <= info.lastLevel; ++level) levels[level];
    std::map<std::uint32_t, const BattleRecord*> last;
    std::set<std::pair<std::uint32_t, int>> reached;
    for (const BattleRecord& record : records) {
        LevelFigures& level = levels[record.level];
        last[record.seed] = &record;
        if (reached.insert({record.seed, record.level}).second) ++level.reached;
        ++level.battles;
        if (record.attempt == 1 && record.result == "victory") ++level.firstWins;
        if (record.result == "victory") {
            level.attemptsToPass.push_back(record.attempt);
            level.baseHp += record.baseHp;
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
        if (record.result == "victory" || Failed(record)) {
            level.lengths.push_back(record.seconds);
            level.soft += record.soft;
            level.hard += record.hard;
            level.units += record.units;
            ++level.played;
        }
    }
    for (const auto& [seed, record] : last)
        if (Failed(*record) && record->attempt >= info.maxAttempts) ++levels[record->level].walls;
    return levels;
}

std::string LevelsCsv(const RunInfo& info, const std::map<int, LevelFigures>& levels) {
    std::ostringstream csv;
    csv << "level,epoch,reached,first_attempt_win_rate,mean_attempts,worst_attempts,mean_seconds,"
           "p95_seconds,mean_soft,mean_hard,mean_units,mean_base_hp_on_win,walls,stalemates,"
           "crashes\n";
    for (const auto& [number, level] : levels) {
        int index = number - info.firstLevel;
        std::string epoch = index >= 0 && index < static_cast<int>(info.epochs.size())
                                ? info.epochs[static_cast<std::size_t>(index)]
                                : "";
        double attempts = 0;
        int worst = 0;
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
            p95 = Fixed(lengths[std::max<std::size_t>(rank, 1) - 1], 1);
        }
        int passed = static_cast<int>(level.attemptsToPass.size());
        csv << number << ',' << epoch << ',' << level.reached << ','
            << Mean(level.firstWins, level.reached, 3) << ',' << Mean(attempts, passed, 2) << ','
            << (passed ? std::to_string(worst) : "") << ',' << Mean(lengthSum, level.played, 1)
            << ',' << p95 << ',' << Mean(level.soft, level.played, 1) << ','
            << Mean(level.hard, level.played, 1) << ',' << Mean(level.units, level.played, 1) << ','
            << Mean(level.baseHp, level.wins, 1) << ',' << level.walls << ',' << level.stalemates
            << ',' << level.crashes << '\n';
    }
    return csv.str();
}

std::string Duration(double seconds) {
    auto whole = static_cast<long>(std::llround(std::max(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// The notes of those results, the first few of them.
void Notes(std::ostream& body, const std::vector<std::string>& notes,
           std::initializer_list<const char*> results) {
    constexpr int kShown = 8;
    int count = 0;
    for (const auto& note : notes) {
        bool wanted = false;
        for (const char* result : results)
            wanted = wanted || note.find(std::string(": ") + result) != std::string::npos;
        if (!wanted) continue;
        if (++count <= kShown) body << "    " << note << '\n';
    }
    if (count > kShown)
        body << "    and " << count - kShown << " more (battles.jsonl has them all)\n";
}

std::string SummaryText(const RunInfo& info, const std::vector<BattleRecord>& records,
                        const std::map<int, LevelFigures>& levels) {
    std::ostringstream out;
    int campaigns = static_cast<int>(info.seedsRun.size());
    out << "talgrove simulate: " << campaigns << " campaign" << (campaigns == 1 ? "" : "s")
        << " (seeds " << info.seed << ".."
        << info.seed + static_cast<std::uint32_t>(info.seeds) - 1;
    if (info.shards > 1) out << ", shard " << info.shard << "/" << info.shards;
    out << "), battle " << info.battle << ", spend " << info.spend << ", ads "
        << (info.watchAds ? "watch" : "skip") << ", levels " << info.firstLevel << ".."
        << info.lastLevel << ", at most " << info.maxAttempts << " attempts, battle limit "
        << Fixed(info.battleLimit, 0) << " s\n\n";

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
    for (const auto& [number, level] : levels)
        if (level.reached) load[number] = static_cast<double>(level.battles) / level.reached;
    section("Attempt jumps (against the neighbouring levels)",
            [&](std::ostream& body, int number, const LevelFigures&) {
                auto here = load.find(number);
                if (here == load.end()) return;
                double sum = 0;
                int count = 0;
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
    double total = info.wallSeconds > 0 ? info.simulatedSeconds / info.wallSeconds : 0;
    double perCore = info.cpuSeconds > 0 ? info.simulatedSeconds / info.cpuSeconds : 0;
    out << "Speed: " << Fixed(info.simulatedSeconds, 0) << " simulated s in "
        << Fixed(info.wallSeconds, 1) << " s wall on " << info.jobs << " jobs: " << Fixed(total, 0)
        << " simulated s per wall s in total, " << Fixed(perCore, 0)
        << " per core (per CPU second of the workers)\n";
    return out.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw SimulateError(file.string() + ": cannot be written");
}

// The chart's gnuplot script: it reads levels.csv beside it, so a designer
// can change the script and draw it again with `gnuplot report.gnuplot`.
std::string ChartScript(const RunInfo& info, const std::map<int, LevelFigures>& levels) {
    std::ostringstream gp;
    std::string title = "Campaigns: " + std::to_string(info.seedsRun.size()) + ", battle " +
                        info.battle + ", spend " + info.spend + ", ads " +
                        (info.watchAds ? "watch" : "skip");
    gp << "# Drawn by talgrove simulate from levels.csv; run again with: gnuplot report.gnuplot\n"
       << "set datafile separator ','\n"
       << "set key autotitle columnhead noenhanced\n"
       << "set termoption noenhanced\n"
       << "first = " << info.firstLevel << "; last = " << info.lastLevel << "\n"
       << "set xrange [first - 0.5 : last + 0.5]\n"
       << "set grid ytics lc rgb '#dddddd'\n"
       << "set style fill solid 0.6 noborder\n"
       << "set boxwidth 0.7\n";
    // Epoch boundaries: a dashed line before each epoch's first level, its name at the top.
    std::string epoch;
    int index = 0;
    for (const auto& [number, level] : levels) {
        std::string here = index < static_cast<int>(info.epochs.size())
                               ? info.epochs[static_cast<std::size_t>(index)]
                               : "";
        ++index;
        if (here == epoch) continue;
        epoch = here;
        if (number != info.firstLevel)
            gp << "set arrow from " << number - 0.5 << ", graph 0 to " << number - 0.5
               << ", graph 1 nohead dt 2 lc rgb '#777777'\n";
        gp << "set label '" << here << "' at " << number - 0.4
           << ", graph 0.97 left font ',9' tc rgb '#555555'\n";
    }
    gp << "do for [out in 'svg png'] {\n"
       << "  if (out eq 'svg') { set terminal svg size 1400,800 dynamic font 'DejaVu Sans,11'; set "
          "output 'report.svg' }\n"
       << "  if (out eq 'png') { set terminal pngcairo size 1400,800 font 'DejaVu Sans,10'; set "
          "output 'report.png' }\n"
       << "  set multiplot layout 2,1 title '" << title << "'\n"
       << "  set lmargin 10; set rmargin 10\n"
       << "  set ylabel 'first-attempt win rate (%)'; set yrange [0:115]\n"
       << "  set y2label 'mean attempts to pass'; set y2range [0:" << info.maxAttempts + 1
       << "]; set y2tics; set ytics nomirror\n"
       << "  set xlabel ''\n"
       << "  set key outside top center horizontal\n"
       << "  plot 'levels.csv' using 1:($4*100) with boxes lc rgb '#6fa8dc' title 'first-attempt "
          "win rate', \\\n"
       << "       '' using 1:5 axes x1y2 with linespoints pt 7 ps 0.6 lw 2 lc rgb '#38761d' title "
          "'mean attempts', \\\n"
       << "       '' using 1:($13 > 0 ? 108 : NaN) with points pt 9 ps 1.6 lc rgb '#cc0000' title "
          "'wall'\n"
       << "  unset y2label; unset y2tics; set ytics mirror\n"
       << "  set ylabel 'battle length (simulated s)'; set autoscale y; set yrange [0:*]\n"
       << "  set offsets 0, 0, graph 0.08, 0\n"
       << "  set xlabel 'level'\n"
       << "  plot 'levels.csv' using 1:7 with linespoints pt 7 ps 0.6 lw 2 lc rgb '#3d85c6' title "
          "'mean length', \\\n"
       << "       '' using 1:8 with lines dt 3 lw 2 lc rgb '#674ea7' title '95th percentile', \\\n"
       << "       '' using 1:($14 > 0 ? $8 : NaN) with points pt 5 ps 1.2 lc rgb '#e69138' title "
          "'stalemates', \\\n"
       << "       '' using 1:($15 > 0 ? $7 : NaN) with points pt 3 ps 1.6 lc rgb '#cc0000' title "
          "'crashes'\n"
       << "  unset multiplot\n"
       << "}\n";
    return gp.str();
}

// Runs gnuplot on the chart script in the output folder; a line on `log`
// when it cannot (the files are written all the same).
void DrawChart(const fs::path& dir, std::ostream& log) {
    log.flush();
    pid_t pid = ::fork();
    if (pid < 0) {
        log << "report: cannot start gnuplot (" << std::strerror(errno) << ")\n";
        return;
    }
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) _exit(126);
        std::FILE* quiet = std::freopen("report.log", "w", stderr);
        (void)quiet;
        ::execlp("gnuplot", "gnuplot", "report.gnuplot", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code error;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        log << "report: gnuplot is not installed (apt-get install gnuplot-nox); no report.png or "
               "report.svg\n";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        log << "report: gnuplot failed; see " << (dir / "report.log").string() << "\n";
    else
        fs::remove(dir / "report.log", error);
}

void WriteOutputs(const RunInfo& info, const std::vector<BattleRecord>& records,
                  const fs::path& dir, std::ostream& log) {
    auto levels = Figures(info, records);
    std::string jsonl;
    for (const BattleRecord& record : records) jsonl += record.ToJson() + '\n';
    WriteFile(dir / "battles.jsonl", jsonl);
    WriteFile(dir / "levels.csv", LevelsCsv(info, levels));
    WriteFile(dir / "summary.txt", SummaryText(info, records, levels));
    WriteFile(dir / "run.json", info.ToJson().dump(1) + '\n');
    WriteFile(dir / "report.gnuplot", ChartScript(info, levels));
    DrawChart(dir, log);
}

// ------------------------------------------------------------ workers

void WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t done = ::write(fd, data, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            _exit(4);
        }
        data += done;
        left -= static_cast<std::size_t>(done);
    }
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::uint32_t seed = 0;
    std::string pending;
    int level = 0, attempt = 0;
    bool ended = false;
    bool hung = false;
    std::string failure;
    Clock::time_point heard;
    double simulated = 0;
    bool closedFlag = false;
};

std::string Describe(int status) {
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

class Progress {
public:
    Progress(std::ostream& log, SimulateOptions::Progress mode, int campaigns)
        : log_(log), campaigns_(campaigns), start_(Clock::now()) {
        bar_ = mode == SimulateOptions::Progress::Bar ||
               (mode == SimulateOptions::Progress::Auto && ::isatty(STDERR_FILENO));
        quiet_ = mode == SimulateOptions::Progress::None;
    }
    void Battle() { ++battles_; }
    // Battles still to come for a running campaign: at least one per level left.
    void Update(int expectedLeft) {
        left_ = expectedLeft;
        if (!bar_ || quiet_) return;
        auto now = Clock::now();
        if (now - drawn_ < std::chrono::milliseconds(200)) return;
        drawn_ = now;
        Draw();
    }
    void Campaign(std::uint32_t seed, const std::string& how) {
        ++finished_;
        if (quiet_) return;
        if (bar_) {
            Draw();
            return;
        }
        log_ << "campaign seed " << seed << ": " << how << " (" << finished_ << "/" << campaigns_
             << " campaigns, " << battles_ << " battles, " << Duration(Elapsed()) << " elapsed)\n";
        log_.flush();
    }
    void Done() {
        if (bar_ && !quiet_) {
            Draw();
            log_ << '\n';
        }
    }
    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    void Draw() {
        int expected = battles_ + left_;
        double part = expected ? static_cast<double>(battles_) / expected : 1;
        int width = 30;
        int filled = static_cast<int>(part * width);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(static_cast<std::size_t>(width), '-');
        double elapsed = Elapsed();
        std::string remaining =
            battles_ ? Duration(elapsed * (1 - part) / std::max(part, 1e-9)) : "?";
        log_ << "\r[" << bar << "] " << battles_ << "/" << expected << " battles  " << finished_
             << "/" << campaigns_ << " campaigns  " << Duration(elapsed) << " elapsed  "
             << remaining << " left   " << std::flush;
    }

    std::ostream& log_;
    int campaigns_;
    int battles_ = 0, finished_ = 0, left_ = 0;
    bool bar_ = false, quiet_ = false;
    Clock::time_point start_, drawn_{};
};

engine::PrefMap ReadStore(const fs::path& file, const fs::path& scratch) {
    // A copy is opened, so the given file (and its journal) is never touched.
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        throw SimulateError("--from-store " + file.string() + ": no such file");
    fs::path copy = scratch / "from-store.sqlite";
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
    if (error) throw SimulateError("--from-store " + file.string() + ": " + error.message());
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

}  // namespace

int Simulate(const SimulateOptions& options, std::ostream& log) {
    if (!MakeBattlePolicy(options.battle))
        throw SimulateError("--battle: unknown policy \"" + options.battle + "\"");
    if (!MakeSpendPolicy(options.spend))
        throw SimulateError("--spend: unknown policy \"" + options.spend + "\"");
    if (options.shard < 1 || options.shard > options.shards)
        throw SimulateError("--shard: K/N needs 1 <= K <= N");
    auto start = Clock::now();
    std::error_code error;
    fs::create_directories(options.out, error);
    if (error) throw SimulateError("--out " + options.out.string() + ": " + error.message());
    fs::path scratch = options.out / ".work";
    fs::remove_all(scratch, error);
    fs::create_directories(scratch, error);
    if (error) throw SimulateError(scratch.string() + ": " + error.message());

    CampaignSetup setup;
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
    int first = 0;
    if (auto found = setup.store.find("Level"); found != setup.store.end())
        first = std::max(0, std::atoi(found->second.text.c_str()));
    setup.firstLevel = first;
    setup.lastLevel = until - 1;

    RunInfo info;
    info.battle = options.battle;
    info.spend = options.spend;
    info.watchAds = options.watchAds;
    info.firstLevel = first + 1;
    info.lastLevel = until;
    info.maxAttempts = options.maxAttempts;
    info.battleLimit = options.battleLimit;
    info.step = options.step;
    info.seed = options.seed;
    info.seeds = options.seeds;
    info.shard = options.shard;
    info.shards = options.shards;
    for (int level = first; level < until; ++level)
        info.epochs.push_back(LevelEpoch(*setup.content, level));
    // The K-th slice: every N-th seed, so each shard gets early and late ones.
    std::vector<std::uint32_t> queue;
    for (int i = 0; i < options.seeds; ++i)
        if (i % options.shards == options.shard - 1)
            queue.push_back(options.seed + static_cast<std::uint32_t>(i));
    info.seedsRun = queue;
    int jobs = options.jobs > 0
                   ? options.jobs
                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::max(1, std::min<int>(jobs, static_cast<int>(queue.size())));
    info.jobs = jobs;

    std::map<std::uint32_t, std::vector<BattleRecord>> bySeed;
    std::vector<Worker> running;
    std::size_t nextSeed = 0;
    int levelsToPlay = until - first;
    // Progress goes to the error stream, so the summary on `log` stays clean.
    Progress progress(std::cerr, options.progress, static_cast<int>(queue.size()));
    bool workerFailed = false;
    ::signal(SIGPIPE, SIG_IGN);

    auto launch = [&](std::uint32_t seed) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw SimulateError(std::string("pipe: ") + std::strerror(errno));
        log.flush();
        pid_t pid = ::fork();
        if (pid < 0) throw SimulateError(std::string("fork: ") + std::strerror(errno));
        if (pid == 0) {
            ::close(pipeFds[0]);
            for (const Worker& other : running) ::close(other.fd);
            int out = pipeFds[1];
            CampaignSetup mine = setup;
            mine.dataDir = scratch / ("seed-" + std::to_string(seed));
            try {
                double simulated = RunCampaign(
                    mine, seed,
                    [out](const BattleRecord& record) {
                        WriteAll(out, "R " + record.ToJson() + "\n");
                    },
                    [out, seed, &options](int level, int attempt) {
                        WriteAll(out, "B " + std::to_string(level) + " " + std::to_string(attempt) +
                                          "\n");
                        if (options.beforeBattle) options.beforeBattle(seed, level, attempt);
                    });
                WriteAll(out, "E " + Fixed(simulated, 3) + "\n");
            } catch (const std::exception& failure) {
                std::string what = failure.what();
                std::replace(what.begin(), what.end(), '\n', ' ');
                WriteAll(out, "X " + what + "\n");
                _exit(3);
            }
            std::error_code ignored;
            fs::remove_all(mine.dataDir, ignored);
            _exit(0);
        }
        ::close(pipeFds[1]);
        Worker worker;
        worker.pid = pid;
        worker.fd = pipeFds[0];
        worker.seed = seed;
        worker.heard = Clock::now();
        running.push_back(std::move(worker));
    };

    auto handleLine = [&](Worker& worker, const std::string& line) {
        worker.heard = Clock::now();
        if (line.starts_with("R ")) {
            bySeed[worker.seed].push_back(BattleRecord::FromJson(line.substr(2)));
            progress.Battle();
        } else if (line.starts_with("B ")) {
            std::istringstream words(line.substr(2));
            words >> worker.level >> worker.attempt;
        } else if (line.starts_with("E ")) {
            worker.ended = true;
            worker.simulated = std::atof(line.c_str() + 2);
        } else if (line.starts_with("X ")) {
            worker.failure = line.substr(2);
        }
    };

    auto finish = [&](Worker& worker) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(worker.fd);
        info.simulatedSeconds += worker.simulated;
        auto& records = bySeed[worker.seed];
        std::string how;
        if (worker.ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            if (records.empty())
                how = "nothing to play";
            else if (records.back().result == "victory")
                how = "passed level " + std::to_string(records.back().level);
            else if (Failed(records.back()))
                how = "wall at level " + std::to_string(records.back().level);
            else
                how = records.back().result + " at level " + std::to_string(records.back().level);
        } else {
            workerFailed = true;
            BattleRecord crash;
            crash.seed = worker.seed;
            crash.level = worker.level;
            crash.attempt = worker.attempt;
            crash.battle = options.battle;
            crash.spend = options.spend;
            crash.result = worker.hung ? "hang" : "crash";
            crash.detail =
                worker.hung ? "no report for " + Fixed(options.hangSeconds, 0) + " s of wall time"
                            : Describe(status);
            if (!worker.failure.empty()) crash.detail += ": " + worker.failure;
            records.push_back(crash);
            how = crash.result + " at level " + std::to_string(crash.level) + " (" + crash.detail +
                  ")";
            std::error_code ignored;
            fs::remove_all(scratch / ("seed-" + std::to_string(worker.seed)), ignored);
        }
        progress.Campaign(worker.seed, how);
    };

    while (nextSeed < queue.size() || !running.empty()) {
        while (static_cast<int>(running.size()) < jobs && nextSeed < queue.size())
            launch(queue[nextSeed++]);
        std::vector<pollfd> fds;
        for (const Worker& worker : running) fds.push_back({worker.fd, POLLIN, 0});
        int ready = ::poll(fds.data(), fds.size(), 200);
        if (ready < 0 && errno != EINTR)
            throw SimulateError(std::string("poll: ") + std::strerror(errno));
        for (std::size_t i = 0; i < running.size(); ++i) {
            Worker& worker = running[i];
            bool closed = false;
            if (ready > 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[65536];
                ssize_t got = ::read(worker.fd, buffer, sizeof buffer);
                if (got > 0) {
                    worker.pending.append(buffer, static_cast<std::size_t>(got));
                    std::size_t at;
                    while ((at = worker.pending.find('\n')) != std::string::npos) {
                        handleLine(worker, worker.pending.substr(0, at));
                        worker.pending.erase(0, at + 1);
                    }
                } else if (got == 0 || errno != EINTR) {
                    closed = true;
                }
            }
            if (!closed && !worker.hung &&
                std::chrono::duration<double>(Clock::now() - worker.heard).count() >
                    options.hangSeconds) {
                worker.hung = true;
                ::kill(worker.pid, SIGKILL);
            }
            worker.closedFlag = closed;
        }
        for (auto it = running.begin(); it != running.end();) {
            if (it->closedFlag) {
                finish(*it);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        int left = 0;
        for (const Worker& worker : running) left += std::max(1, until - worker.level + 1);
        left += static_cast<int>(queue.size() - nextSeed) * levelsToPlay;
        progress.Update(left);
    }
    progress.Done();

    std::vector<BattleRecord> records;
    for (auto& [seed, list] : bySeed) records.insert(records.end(), list.begin(), list.end());
    info.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    info.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    WriteOutputs(info, records, options.out, log);
    fs::remove_all(scratch, error);
    std::ifstream summary(options.out / "summary.txt");
    log << summary.rdbuf();
    return workerFailed ? 1 : 0;
}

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
    WriteOutputs(*merged, records, out, log);
    std::ifstream summary(out / "summary.txt");
    log << summary.rdbuf();
    for (const auto& record : records)
        if (WorkerFault(record)) return 1;
    return 0;
}

}  // namespace talgrove_app
