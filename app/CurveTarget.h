#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace talgrove_app {

// The curve a designer wants from the campaign, for one player profile, and
// the knobs a tuner may turn to reach it (content/curve.json).
struct Band {
    double low = 0, high = 0;
    bool Holds(double value) const { return value >= low && value <= high; }
};

struct CurveBlock {
    int first = 1, last = 1;  // level numbers, 1 for the first
    std::optional<Band> firstAttemptWinRate;
    std::optional<int> maxAttempts;   // no campaign needs more to pass
    std::optional<Band> seconds;      // mean battle length
    std::optional<Band> baseHpOnWin;  // mean share of the base's health left on a win
    std::string name;                 // "levels[2] (levels 6-6)", for messages
};

// One variable of the tuner: a multiplier on a content figure over a span of
// levels, searched between min and max.
struct Knob {
    std::string knob;  // enemyHealth, enemyCount or killCoins
    int first = 1, last = 1;
    double min = 1, max = 1, start = 1, step = 0.25;
    std::string name;
};

struct CurveTarget {
    std::string battle = "mixed", spend = "sensible";
    int seeds = 20;
    std::vector<CurveBlock> blocks;
    std::vector<Knob> knobs;

    // A bad file is one CurveError naming the file and the entry.
    static CurveTarget Read(const std::filesystem::path& file);
    int LastLevel() const;
};

// A target as a run holds it: the curve and the file it came from.
struct CurveCheck {
    CurveTarget target;
    std::string source;
};

class CurveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a simulation measured at one level, as levels.csv has it.
struct LevelOutcome {
    int reached = 0;
    std::optional<double> firstAttemptWinRate, meanSeconds, baseHpShareOnWin;
    std::optional<int> worstAttempts;
    int walls = 0, stalemates = 0, crashes = 0;
};
// Reads a levels.csv by its header's column names.
std::map<int, LevelOutcome> ReadLevelsCsv(const std::filesystem::path& file);

// One figure outside its band.
struct CurveMiss {
    int level = 0;
    std::string what;  // "first-attempt win rate 0.950 outside 0.35-0.65"
    double distance = 0;
    // Which way the level should go: +1 harder, -1 easier, 0 unknown.
    int harder = 0;
};
// Only the levels from `first` to `last` (a run that stops early is held
// to the levels it meant to play).
std::vector<CurveMiss> CompareCurve(const CurveTarget& target,
                                    const std::map<int, LevelOutcome>& levels, int first = 1,
                                    int last = 1 << 30);
// How far the figures are from the target: 0 inside every band.
double CurveDistance(const std::vector<CurveMiss>& misses);

}  // namespace talgrove_app
