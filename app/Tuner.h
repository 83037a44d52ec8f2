#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "CurveTarget.h"

namespace talgrove_app {

// What `talgrove tune` searches and where it writes.
struct TuneOptions {
    std::filesystem::path target;      // the curve and its knobs
    std::filesystem::path contentDir;  // the content the knobs turn (never written)
    std::filesystem::path out = "tuning";
    int budget = 60;  // candidates to try at most, the start included
    int seeds = 0;    // campaigns a candidate plays; 0: the target's
    int jobs = 0;     // cores in all; 0: every core
    // A command that evaluates a round's folder instead of this process (for
    // a batch engine); the folder is appended as its last argument.
    std::string evaluateWith;
};

// Bad options or files: reported as a usage fault (exit 2).
class TuneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A point of the search: one multiplier per knob of the target.
using KnobValues = std::vector<double>;

// The content with the knobs applied: levels.json rewritten, every other
// file copied (folders linked). `from` is never written.
void WriteTunedContent(const std::filesystem::path& from, const std::filesystem::path& to,
                       const CurveTarget& target, const KnobValues& values);

// The search: a bracketing search on every knob at once. A knob's levels that
// miss their bands say which way it should go (a first-attempt win rate
// above its band: harder); it steps that way, lengthening the step until the
// misses turn, then halves the bracket. Every candidate plays the same
// seeds, so the search is deterministic. Writes the tuned content, tune.csv
// and the best candidate's report under options.out. Returns 0 when the
// best candidate is inside every band, 1 when it stopped outside.
int Tune(const TuneOptions& options, std::ostream& log);

// Plays the candidates K, K+N, ... of a round's folder (`talgrove tune eval`):
// what a batch engine's array task runs.
int EvaluateRound(const std::filesystem::path& round, int shard, int shards, int jobs,
                  std::ostream& log);

}  // namespace talgrove_app
