// The real game, headless, as the runner plays it:
//   FirstLevel     a fresh store: the tutorial's first battle, played by the
//                  built-in player (autoplay) from the start tap to victory.
//   HeaviestLevel  the heaviest level of each epoch (most enemies), with the
//                  epoch's units unlocked and upgraded, the income building,
//                  fence and towers built, the tutorial passed; autoplay
//                  buys units until the battle ends (waves, deaths, spawns,
//                  projectiles, towers, fence, boosters, the whole scene).
//   CrowdFight     two lines of N units with their real hit points that fight
//                  while they fall: the scaling check.
//   ImmortalCrowd  the same lines with hit points out of reach, as the battle
//                  benchmark measured before: nobody dies, nothing spawns.
// A battle is deterministic for its seed: a first untimed pass counts the
// units on the field every frame, the timed passes only play. Reported per
// battle: simulated seconds per wall second ("x_real"), the wall time per
// unit on the field per frame ("ns_per_unit"), the mean units on the field.
// The fastest of a few runs counts: the machine is shared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "TempDir.h"
#include "engine/Debug.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "game/battle/Damageable.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitTemplates.h"
#include "game/data/UnitsContent.h"
#include "game/flow/GameManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Units::Unit;

constexpr float kFrame = 1.f / 60.f;
constexpr double kLongestBattle = 150;  // simulated seconds; a battle that runs longer is cut there
constexpr int kRepetitions = 3;

// The CPU time of this thread: on a shared machine it moves far less from
// run to run than the wall time, so it is what two builds are compared by.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// What one played battle measured.
struct Played {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long frames = 0;
    double unitFrames = 0;  // units on the field, summed over frames (counting pass only)
};

// A store in the middle of epoch `epoch`, at its heaviest level.
void WriteLateStore(const fs::path& file, int epoch, int level) {
    engine::SqlitePreferenceStore prefs(file);
    prefs.SetString("Level", std::to_string(level));
    prefs.SetString("Total_Level", std::to_string(level));
    prefs.SetString("currentEpochIndex", std::to_string(epoch));
    std::string passed = "[";
    for (int step = 0; step < 7; ++step) {
        if (step) passed += ',';
        passed += "{\"ID\":" + std::to_string(step) + ",\"IsPassed\":true}";
    }
    prefs.SetString("TutorialPassed", passed + "]");
    for (const char* unit : {"Unit1", "Unit2", "Unit3"}) {
        prefs.SetString(std::string(unit) + "unitIsUnlocked", "true");
        prefs.SetString(std::string(unit) + "hp_level", "3");
        prefs.SetString(std::string(unit) + "attack_level", "3");
    }
    for (const char* structure : {"Income", "Fence", "Turrets"}) {
        prefs.SetString(std::string("IsStructureUnlocked") + structure, "true");
        prefs.SetString(std::string("CurrencyIncomeLevels") + structure, "2");
    }
}

// Plays one battle of a fresh game from the start tap until it is decided.
// `count` also counts the units on the field every frame (slow: not timed).
Played PlayBattle(const std::string& name, int epoch, int level, bool count) {
    testing_support::TempDir dir;
    if (level > 0) WriteLateStore(dir / "prefs.sqlite", epoch, level);
    talgrove_app::AppOptions options;
    options.headless = true;
    options.dataDir = dir.Path();
    options.seed = 7;
    options.contentDir = TALGROVE_SOURCE_CONTENT;
    int quiet = engine::Debug::AddSink([](engine::LogLevel, std::string_view) {});
    Played played;
    {
        talgrove_app::GameApp app(options);
        std::ostringstream out;
        talgrove_app::ScriptRunner runner(app.world(), kFrame, out);
        talgrove_app::Autoplay autoplay;
        talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
        if (auto failure = runner.Run({"wait 0.5", "click startGameButton", "autoplay on"}))
            throw std::runtime_error(name + ": " + failure->message);
        engine::World& world = app.world();
        auto start = Clock::now();
        double cpuStart = ThreadCpuSeconds();
        const long limit = static_cast<long>(kLongestBattle / kFrame);
        while (played.frames < limit) {
            auto* manager = GameManager::Instance(world);
            if (!manager || manager->State() != GameState::Game) break;
            if (count)
                played.unitFrames += static_cast<double>(world.FindObjectsOfType<Unit>().size());
            runner.Frames(1);
            ++played.frames;
        }
        played.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        played.cpuSeconds = ThreadCpuSeconds() - cpuStart;
        app.Shutdown();
    }
    engine::Debug::RemoveSink(quiet);
    return played;
}

// The counting pass of each battle, made once.
const Played& Counted(const std::string& name, int epoch, int level) {
    static std::map<std::string, Played> counted;
    auto found = counted.find(name);
    if (found == counted.end())
        found = counted.emplace(name, PlayBattle(name, epoch, level, true)).first;
    return found->second;
}

void Report(benchmark::State& state, const Played& counted, double wallSeconds, double cpuSeconds) {
    double simulated = counted.frames * double(kFrame);
    state.counters["sim_s"] = simulated;
    state.counters["x_real"] = simulated / wallSeconds;
    state.counters["x_cpu"] = simulated / cpuSeconds;
    state.counters["units"] = counted.frames ? counted.unitFrames / counted.frames : 0;
    state.counters["ns_per_unit"] =
        counted.unitFrames > 0 ? 1e9 * wallSeconds / counted.unitFrames : 0;
}

void RunBattle(benchmark::State& state, const std::string& name, int epoch, int level) {
    const Played& counted = Counted(name, epoch, level);
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        Played played = PlayBattle(name, epoch, level, false);
        if (played.frames != counted.frames) state.SkipWithError("the battle played differently");
        state.SetIterationTime(played.wallSeconds);
        wall = played.wallSeconds;
        cpu = played.cpuSeconds;
    }
    Report(state, counted, wall, cpu);
}

void FirstLevel(benchmark::State& state) {
    RunBattle(state, "FirstLevel", 0, 0);
}
void HeaviestLevel(benchmark::State& state) {
    int epoch = static_cast<int>(state.range(0));
    RunBattle(state, "Heaviest" + std::to_string(epoch), epoch, 6 * epoch + 5);
}

// The crowd: two lines of the Greek brawler, archer and shell thrower,
// 0.8 apart along y and 1.2 apart in x, so everyone is within reach at
// once; their own hit points, so the lines thin out as they fight.
class Crowd {
public:
    Crowd(int units, bool immortal) {
        world_.setPrefs(prefs_);
        world_.MakeCurrent();
        Talgrove::SetUpSideContacts(world_.physics());
        static const Talgrove::UnitsContent content = Talgrove::LoadUnits(TALGROVE_SOURCE_CONTENT);
        for (int side = 0; side < 2; ++side) {
            auto make = [&](Talgrove::UnitType type) {
                Talgrove::UnitStats stats = *content.Find(Talgrove::Epoch::Greek, type);
                if (immortal) stats.healthPoints = 1e9f;
                return Talgrove::Units::MakeUnitTemplate(content, stats, side == 1);
            };
            engine::Template<Unit> kinds[] = {
                make(Talgrove::UnitType::UnitMelee), make(Talgrove::UnitType::Unit1),
                make(Talgrove::UnitType::Unit1), make(Talgrove::UnitType::Unit3)};
            float direction = side == 0 ? -1.f : 1.f;
            for (int row = 0; row < units / 2; ++row) {
                glm::vec3 at{direction * 0.6f, row * 0.8f, 0};
                Unit& unit = world_.Instantiate(kinds[(row + 2 * side) % 4], at);
                unit.SetMoveTarget(at);
            }
        }
        alive_ = units;
        died_ = Unit::OnAnyUnitDead(world_).Connect(this, &Crowd::Died);
    }
    void Frame() { world_.Tick(kFrame); }
    int alive() const { return alive_; }

private:
    void Died(Unit*) { --alive_; }
    engine::MemoryPreferenceStore prefs_;
    engine::World world_;
    int alive_ = 0;
    engine::Connection died_;
};

constexpr int kCrowdFrames = 900;  // 15 s: about two thirds fall

void RunCrowd(benchmark::State& state, bool immortal) {
    const int units = static_cast<int>(state.range(0));
    double unitFrames = 0, wall = 0, cpu = 0;
    int left = 0;
    for (auto _ : state) {
        Crowd crowd(units, immortal);
        unitFrames = 0;
        auto start = Clock::now();
        double cpuStart = ThreadCpuSeconds();
        for (int frame = 0; frame < kCrowdFrames; ++frame) {
            unitFrames += crowd.alive();
            crowd.Frame();
        }
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        cpu = ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(wall);
        left = crowd.alive();
    }
    state.counters["units"] = unitFrames / kCrowdFrames;
    state.counters["left"] = left;
    state.counters["ns_per_unit"] = 1e9 * wall / unitFrames;
    state.counters["us_per_frame"] = 1e6 * wall / kCrowdFrames;
    state.counters["cpu_ns_per_unit"] = 1e9 * cpu / unitFrames;
}

void CrowdFight(benchmark::State& state) {
    RunCrowd(state, false);
}
void ImmortalCrowd(benchmark::State& state) {
    RunCrowd(state, true);
}

BENCHMARK(FirstLevel)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HeaviestLevel)
    ->DenseRange(0, 7)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdFight)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImmortalCrowd)
    ->Arg(1600)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

// Keeps the fastest run of each benchmark with its counters.
class Summary : public benchmark::ConsoleReporter {
public:
    struct Best {
        double seconds = 0;
        benchmark::UserCounters counters;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            std::string key = run.run_name.function_name +
                              (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            double seconds = run.real_accumulated_time / double(run.iterations);
            auto [at, fresh] = best.try_emplace(key, Best{seconds, run.counters});
            if (!fresh && seconds < at->second.seconds) at->second = {seconds, run.counters};
            for (const char* counter : {"x_cpu", "cpu_ns_per_unit"}) {
                auto c = run.counters.find(counter);
                if (c == run.counters.end()) continue;
                // Larger is better for a speed, smaller for a cost.
                double value =
                    std::string(counter) == "x_cpu" ? -double(c->second) : double(c->second);
                auto [least, first] = leastCpu.try_emplace(key, value);
                if (!first) least->second = std::min(least->second, value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Best> best;
    std::map<std::string, double> leastCpu;  // the smallest CPU time per counted unit of work
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    auto& best = summary.best;
    // The fastest run's time with the counting pass's counts.
    auto value = [&](const std::string& key, const char* counter) {
        auto found = best.find(key);
        if (found == best.end()) return 0.0;
        auto c = found->second.counters.find(counter);
        return c == found->second.counters.end() ? 0.0 : double(c->second);
    };
    auto xReal = [&](const std::string& key) {
        auto found = best.find(key);
        return found == best.end() || found->second.seconds <= 0
                   ? 0.0
                   : value(key, "sim_s") / found->second.seconds;
    };
    auto perUnit = [&](const std::string& key, double seconds) {
        double units = value(key, "units"), frames = value(key, "sim_s") / kFrame;
        return units * frames > 0 ? 1e9 * seconds / (units * frames) : 0.0;
    };
    std::printf("\nfastest runs:\n");
    if (best.count("FirstLevel"))
        std::printf("  first level            %7.0fx real time (goal at least 3000x)\n",
                    xReal("FirstLevel"));
    double crowdPerUnit = value("CrowdFight/1600", "ns_per_unit");
    for (int epoch = 0; epoch < 8; ++epoch) {
        std::string key = "HeaviestLevel/" + std::to_string(epoch);
        if (!best.count(key)) continue;
        double unitCost = perUnit(key, best[key].seconds);
        std::printf(
            "  heaviest of epoch %d    %7.0fx real time, %5.1f units, %6.0f ns a unit a frame",
            epoch, xReal(key), value(key, "units"), unitCost);
        if (crowdPerUnit > 0) std::printf(" (%.1fx the crowd's)", unitCost / crowdPerUnit);
        std::printf("\n");
    }
    for (int units : {100, 400, 1600}) {
        std::string key = "CrowdFight/" + std::to_string(units);
        if (best.count(key))
            std::printf("  crowd of %4d          %7.0f ns a unit a frame, %7.1f us a frame\n",
                        units, value(key, "ns_per_unit"), value(key, "us_per_frame"));
    }
    if (double small = value("CrowdFight/100", "ns_per_unit"); small > 0 && crowdPerUnit > 0)
        std::printf("crowd's cost a unit, 1600 vs 100 (goal at most 2): %.2fx\n",
                    crowdPerUnit / small);
    if (double immortal = value("ImmortalCrowd/1600", "ns_per_unit");
        immortal > 0 && crowdPerUnit > 0)
        std::printf(
            "crowd of 1600, a unit that fights and dies vs one that never dies (the old "
            "benchmark): %.2fx\n",
            crowdPerUnit / immortal);
    std::printf(
        "goals: heaviest battle at least 1000x real time, a unit within 2x of the crowd's\n");
    // The same battles by the game thread's CPU time, to compare builds on a
    // busy machine (a preempted run loses wall time, not CPU time).
    std::printf("\nby CPU time (best run):\n");
    for (const auto& [key, least] : summary.leastCpu) {
        if (key.rfind("Crowd", 0) == 0 || key.rfind("Immortal", 0) == 0)
            std::printf("  %-22s %7.0f ns a unit a frame\n", key.c_str(), least);
        else
            std::printf("  %-22s %7.0fx real time\n", key.c_str(), -least);
    }
    benchmark::Shutdown();
    return 0;
}
