// One battle frame (World::Tick) with N units, half on each side:
//   StandingFight   two lines within reach of each other: every unit
//                   has a target and attacks; arrows, shells, splash, melee.
//   Marching        two armies walking towards each other, still out of
//                   range, so every unit runs its circle query every frame.
//   MarchingScan    the same march with the query replaced by a plain scan
//                   over every unit's collider.
// Each side is one line of units along y, 0.8 apart, its kinds mixed along
// the line (a brawler, two archers, a shell thrower, again and again). The
// line grows with N at the same density, so a unit's neighbourhood is the
// same at every N and the cost per unit should not grow with N. (Deep blocks
// would not do: at N = 100 a block is smaller than a search circle, so its
// searches are clipped at the edges and meet a quarter fewer neighbours.)
// The enemy line's pattern is two places on from the player's, so each
// brawler faces an archer. Two brawlers facing each other would each chase
// the point above the other and climb together for good (about 1.9 units a
// second): over a timed run half the brawlers of a 100-unit line would climb
// past its end, away from the crowd, while those of a 1600-unit line stay
// in it, and the two sizes would no longer do the same work per unit.
// Setup and the first frames are outside the timed loop; each timed
// iteration is one frame of 1/60 s. Each benchmark runs a few times in each
// of a few rounds, and the fastest run counts. Nobody dies: hit points are
// raised out of reach.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/Damageable.h"
#include "battle/FrozeBooster.h"
#include "battle/Unit.h"
#include "battle/UnitTemplates.h"
#include "data/UnitsContent.h"
#include "engine/Physics2D.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace {

using Talgrove::Epoch;
using Talgrove::UnitStats;
using Talgrove::UnitType;
using Talgrove::Units::Unit;

constexpr float kFrame = 1.f / 60.f;
constexpr float kSpacing = 0.8f;
constexpr int kWarmUpFrames = 90;
constexpr int kTimedFrames = 600;
constexpr int kScanFrames = 120;  // the scan is slow; its per-frame time needs fewer
constexpr int kRepetitions = 3;   // per round; the fastest of all rounds is reported
constexpr int kRounds = 8;        // whole passes: the machine is shared and slows for seconds to minutes at a time

// Every unit collider of the current run, oldest first, for the scan.
std::vector<engine::Collider2D*>& AllColliders() {
    static std::vector<engine::Collider2D*> colliders;
    return colliders;
}

// A unit whose circle query is a linear scan over every unit collider,
// with the physics query's rule (circles touching count) and order.
class ScanningUnit : public Unit {
protected:
    std::vector<engine::Collider2D*> OverlapCircle(glm::vec2 centre, float radius,
                                                   std::uint32_t layerMask) const override {
        std::vector<engine::Collider2D*> found;
        for (engine::Collider2D* collider : AllColliders()) {
            if (!(layerMask & (1u << collider->layer()))) continue;
            // Unit roots have no parent or scale: position plus offset is the centre.
            glm::vec2 d = glm::vec2(collider->transform().position()) + collider->offset() - centre;
            float reach = radius + collider->radius();
            if (d.x * d.x + d.y * d.y <= reach * reach) found.push_back(collider);
        }
        return found;
    }
};

const Talgrove::UnitsContent& Content() {
    static const Talgrove::UnitsContent content = Talgrove::LoadUnits(TALGROVE_SOURCE_CONTENT);
    return content;
}

// The templates of one side, built once per kind of run.
struct Army {
    engine::Template<Unit> melee, archer, shell;
};

Army MakeArmy(bool isEnemy, bool scanning) {
    const auto& content = Content();
    Talgrove::Units::UnitFactory factory;
    if (scanning) factory = [](engine::GameObject& root, bool) -> Unit& { return root.AddComponent<ScanningUnit>(); };
    auto make = [&](UnitType type) {
        UnitStats stats = *content.Find(Epoch::Greek, type);
        stats.healthPoints = 1e9f;  // nobody falls while timed
        return Talgrove::Units::MakeUnitTemplate(content, stats, isEnemy, factory);
    };
    return {make(UnitType::UnitMelee), make(UnitType::Unit1), make(UnitType::Unit3)};
}

class Battle {
public:
    Battle(int units, float frontGap, bool marching, bool scanning) {
        Talgrove::FrozeBooster::OnFrozeBoosterActivated.Clear();
        Unit::OnAnyUnitDead.Clear();
        AllColliders().clear();
        world_.setPrefs(prefs_);
        world_.MakeCurrent();
        Talgrove::SetUpSideContacts(world_.physics());  // as the battlefield does
        Army sides[2] = {MakeArmy(false, scanning), MakeArmy(true, scanning)};
        int perSide = units / 2;
        for (int side = 0; side < 2; ++side) {
            float direction = side == 0 ? -1.f : 1.f;  // player on the left
            for (int row = 0; row < perSide; ++row) {
                const Army& army = sides[side];
                int place = (row + 2 * side) % 4;
                const auto& kind = place == 0 ? army.melee : place == 3 ? army.shell : army.archer;
                glm::vec3 at{direction * frontGap / 2, row * kSpacing, 0};
                Unit& unit = world_.Instantiate(kind, at);
                unit.SetMoveTarget(marching ? glm::vec3(-direction * 100, at.y, 0) : at);
                AllColliders().push_back(unit.GetComponent<engine::Collider2D>());
            }
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame) world_.Tick(kFrame);
    }
    ~Battle() {
        Talgrove::FrozeBooster::OnFrozeBoosterActivated.Clear();
        AllColliders().clear();
    }

    void Frame() { world_.Tick(kFrame); }
    std::size_t Objects() const { return world_.Objects().size(); }

private:
    engine::MemoryPreferenceStore prefs_;
    engine::World world_;
};

void Run(benchmark::State& state, float frontGap, bool marching, bool scanning) {
    Battle battle(static_cast<int>(state.range(0)), frontGap, marching, scanning);
    for (auto _ : state) battle.Frame();
    state.counters["objects"] = static_cast<double>(battle.Objects());
}

// Lines 1.2 apart: the brawlers meet, everyone else is within reach.
void StandingFight(benchmark::State& state) { Run(state, 1.2f, false, false); }
// Lines 60 apart, closing at 3 a second: still 25 apart after the last frame.
void Marching(benchmark::State& state) { Run(state, 60, true, false); }
void MarchingScan(benchmark::State& state) { Run(state, 60, true, true); }

double Fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

#define BATTLE_SIZES(name, frames)                                                              \
    BENCHMARK(name)->Arg(100)->Arg(400)->Arg(1600)->Iterations(frames)->Repetitions(kRepetitions) \
        ->ComputeStatistics("min", Fastest)->Unit(benchmark::kMicrosecond)

BATTLE_SIZES(StandingFight, kTimedFrames);
BATTLE_SIZES(Marching, kTimedFrames);
BATTLE_SIZES(MarchingScan, kScanFrames);

// Keeps the fastest time per frame of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                if (auto [at, fresh] = perFrame.try_emplace(run.run_name.function_name + "/" + run.run_name.args,
                                                            run.GetAdjustedRealTime());
                    !fresh)
                    at->second = std::min(at->second, run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perFrame;  // microseconds
};

std::string Key(const char* scene, int units) { return std::string(scene) + "/" + std::to_string(units); }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // Rounds apart in time, so a slow spell of the machine does not decide
    // one size's figure alone.
    for (int round = 0; round < kRounds; ++round) benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.perFrame;
    auto ratio = [&](const std::string& a, const std::string& b) {
        return t.count(a) && t.count(b) && t[b] > 0 ? t[a] / t[b] : 0.0;
    };
    std::printf("\nfastest per-frame cost, 1600 units vs 100 (goal at most 20):\n");
    for (const char* scene : {"StandingFight", "Marching", "MarchingScan"})
        std::printf("  %-14s %6.1fx\n", scene, ratio(Key(scene, 1600), Key(scene, 100)));
    std::printf("marching at 1600, scan vs query (goal above 1): %.2fx\n",
                ratio(Key("MarchingScan", 1600), Key("Marching", 1600)));
    benchmark::Shutdown();
    return 0;
}
