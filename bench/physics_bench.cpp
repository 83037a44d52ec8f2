// Contact step and circle queries over N moving circle colliders.
//
// A battlefield at a fixed crowding (0.5 units per square unit, radius 0.5,
// a 4:1 strip), every unit walking at up to 2 units/s and bouncing off the
// edges, stepped at 60 frames per second. Per N it times
//   - Move:    the walk alone (the baseline included in the two below),
//   - Step:    walk + one contact step (push transforms, pairs, enters),
//   - Queries: walk + N circle queries of radius 3 (each unit searching for a
//              target once; the first query of the frame syncs the bodies;
//              the frame's contact step runs untimed),
//   - Scan:    walk + the same N queries answered by a linear scan, for scale.
// and prints a table at the end. Read the ratios, not the milliseconds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Physics2D.h"
#include "engine/PhysicsWorld.h"
#include "engine/World.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kQueryRadius = 3.f;

struct Field {
    engine::World world;
    std::vector<engine::Collider2D*> colliders;
    std::vector<glm::vec2> position, velocity;
    float width = 0, height = 0;

    explicit Field(int n) {
        world.setRethrowExceptions(true);
        height = std::sqrt(2.f * float(n) / 4.f);
        width = 4 * height;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0, width), y(0, height), v(-1.4f, 1.4f);
        for (int i = 0; i < n; ++i) {
            auto& object = world.CreateObject("unit");
            position.push_back({x(rng), y(rng)});
            velocity.push_back({v(rng), v(rng)});
            object.transform().setPosition({position.back(), 0});
            colliders.push_back(&object.AddComponent<engine::Collider2D>());
            world.Release(object);
        }
        // The first step makes every initial contact; it is not timed.
        world.physics().Step(world);
    }

    void Move() {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            glm::vec2& p = position[i];
            glm::vec2& v = velocity[i];
            p += kDt * v;
            if (p.x < 0 || p.x > width) v.x = -v.x;
            if (p.y < 0 || p.y > height) v.y = -v.y;
            colliders[i]->transform().setPosition({p, 0});
        }
        ++world.time().frameCount;  // a new frame: the first query syncs
    }
};

void BM_Move(benchmark::State& state) {
    Field field(int(state.range(0)));
    for (auto _ : state) field.Move();
}

void BM_Step(benchmark::State& state) {
    Field field(int(state.range(0)));
    for (auto _ : state) {
        field.Move();
        field.world.physics().Step(field.world);
    }
}

void BM_Queries(benchmark::State& state) {
    Field field(int(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        field.Move();
        for (const glm::vec2& p : field.position)
            found += engine::Physics2D::OverlapCircleAll(p, kQueryRadius).size();
        // The game steps every frame (which also settles Box2D's move buffer).
        state.PauseTiming();
        field.world.physics().Step(field.world);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(found);
}

void BM_Scan(benchmark::State& state) {
    Field field(int(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        field.Move();
        for (const glm::vec2& p : field.position) {
            std::vector<engine::Collider2D*> hits;
            for (engine::Collider2D* c : field.colliders) {
                glm::vec2 d = c->WorldCenter() - p;
                float reach = kQueryRadius + c->radius();
                if (d.x * d.x + d.y * d.y <= reach * reach) hits.push_back(c);
            }
            found += hits.size();
        }
    }
    benchmark::DoNotOptimize(found);
}

double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
#define FIELD_SIZES \
    Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest)
BENCHMARK(BM_Move)->FIELD_SIZES;
BENCHMARK(BM_Step)->FIELD_SIZES;
BENCHMARK(BM_Queries)->FIELD_SIZES;
BENCHMARK(BM_Scan)->FIELD_SIZES;

// Keeps the fastest repetition of each run (µs per frame) by benchmark and N
// for the table; the console output stays as usual.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<long, double>> micros;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !fastest)) continue;
            std::string name = run.run_name.function_name.substr(3);  // "BM_Step" -> "Step"
            long n = std::stol(run.run_name.args);
            double us =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
            auto [at, fresh] = micros[name].emplace(n, us);
            if (!fresh) at->second = std::min(at->second, us);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();

    auto get = [&](const char* what, long n) -> double {
        auto found = table.micros.find(what);
        if (found == table.micros.end() || !found->second.count(n)) return NAN;
        return found->second.at(n);
    };
    std::printf("\nper frame, walk excluded, fastest repetition (us):\n");
    std::printf("%6s %10s %12s %12s %14s %12s\n", "N", "step", "N queries", "per query",
                "scan/queries", "step/unit");
    for (long n : {100L, 400L, 1600L}) {
        double move = get("Move", n);
        double step = get("Step", n) - move;
        double queries = get("Queries", n) - move;
        double scan = get("Scan", n) - move;
        std::printf("%6ld %10.1f %12.1f %12.3f %13.1fx %12.3f\n", n, step, queries,
                    queries / double(n), scan / queries, step / double(n));
    }
    return 0;
}
