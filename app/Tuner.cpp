/*
 * Searches for knob multipliers that bring simulated campaigns inside a target curve, and writes
 * the tuned content. Tune builds a Search, whose Run prepares the folders and then repeats one
 * cycle: Evaluate writes a round folder with tuned content, RunRound has it played by child
 * processes or an outside command, and Measure reads the results back. The round folder is the
 * whole interface between the two sides, so EvaluateRound needs nothing from the parent's memory.
 * Each result's misses decide where the knobs go next, and the best candidate is exported at the
 * end, even when it missed the target.
 */
#include "Tuner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "SimulationReport.h"

#include "Simulator.h"
#include "game/data/Content.h"

namespace talgrove_app {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using simulation::Fixed;

// Knob values are kept to three decimals: the files a candidate writes and
// the cache of tried points then agree exactly.
double Rounded(double value) {
    // Scales up, rounds to the nearest whole and scales down: 1.4375 becomes 1437.5, then 1438,
    // then 1.438. Halves go away from zero.
    return std::round(value * 1000) / 1000;
}

// Parsing runs with exceptions off, so malformed text comes back as a discarded value and leaves
// here as a TuneError that names the file.
ordered_json ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TuneError(file.string() + ": cannot be read");
    ordered_json json = ordered_json::parse(in, nullptr, false);
    if (json.is_discarded()) throw TuneError(file.string() + ": is not valid JSON");
    return json;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the check, because a full disk may show up only when the buffered text
    // reaches the file.
    out.flush();
    if (!out) throw TuneError(file.string() + ": cannot be written");
}

// A range gives a heading such as enemyCount@3-5, a single level enemyCount@3, so two knobs of one
// kind on different levels get different columns.
std::string KnobColumn(const Knob& knob) {
    return knob.knob + "@" + std::to_string(knob.first) +
           (knob.last == knob.first ? "" : "-" + std::to_string(knob.last));
}

// One point tried: its values and how far its campaigns were from the target.
struct Candidate {
    KnobValues values;
    int round = 0;
    double distance = 0;
    // Counts each level once, however many of its figures missed; distance carries how large the
    // misses were.
    int levelsOutside = 0;
    fs::path folder;  // rounds/R/K
    std::vector<CurveMiss> misses;
    int firstWall = 0;  // the first level a campaign stopped at; 0: none
};

// What the search knows of one knob: the value it stands at, the step it
// tries next, and the nearest values found too easy and too hard.
struct KnobState {
    double value = 1, step = 0.25;
    std::optional<double> tooEasy, tooHard;
};

// +1 when raising the knob makes its levels harder (more or stronger
// enemies), -1 when it makes them easier (more coins).
int Hardening(const Knob& knob) {
    return knob.knob == "killCoins" ? -1 : 1;
}

int Cores(int jobs) {
    // hardware_concurrency may return 0 when the count is unknown; the floor of 1 keeps the later
    // division of cores valid.
    return jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Waits for a child; its exit status, or 128 + the signal that ended it.
int Wait(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so EINTR waits again.
    // Another error gives 127, which RunRound counts as a failure like any non-zero status.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 127;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Holds the state of one search. Prepare must run first, since it fills the target, the content
// folder, the level limit and the seed count that the other methods use. tried_ grows in the order
// of play and is the source of tune.csv.
class Search {
public:
    Search(const TuneOptions& options, std::ostream& log)
        : options_(options), log_(log), cores_(Cores(options.jobs)) {}

    int Run();

private:
    void Prepare();
    // Plays the points as one round; returns the tried candidates in order.
    std::vector<Candidate> Evaluate(const std::vector<KnobValues>& points);
    void RunRound(const fs::path& round, int candidates);
    Candidate Measure(const KnobValues& values, int round, const fs::path& folder) const;
    void WriteTuneCsv() const;
    void Finish(const Candidate& best) const;

    const TuneOptions& options_;
    std::ostream& log_;
    int cores_;
    CurveTarget target_;
    fs::path contentDir_;
    int until_ = 1, seeds_ = 1;
    std::vector<Candidate> tried_;
    // Keys are compared double by double, which finds a repeated point only because Run passes its
    // values through Rounded first.
    std::map<KnobValues, std::size_t> byValues_;  // into tried_
    int rounds_ = 0;
};

void Search::Prepare() {
    try {
        target_ = CurveTarget::Read(options_.target);
    } catch (const CurveError& failure) {
        throw TuneError(failure.what());
    }
    if (target_.knobs.empty())
        throw TuneError(options_.target.string() + ": no knobs to turn (add a knobs list)");
    contentDir_ = fs::absolute(Talgrove::FindContentDir(options_.contentDir, {}));
    fs::path out = fs::weakly_canonical(fs::absolute(options_.out));
    fs::path content = fs::weakly_canonical(contentDir_);
    // Compares the resolved paths folder by folder. When the whole content path matches the start
    // of the output path, the output is the content folder or lies below it. A sibling such as
    // content2 differs in its last name and passes.
    auto [stop, rest] = std::mismatch(content.begin(), content.end(), out.begin(), out.end());
    if (stop == content.end())
        throw TuneError("--out " + options_.out.string() + " lies inside the content folder " +
                        contentDir_.string() + ", which the tuner never writes");
    auto levels = ReadJson(contentDir_ / "levels.json");
    int count = levels.contains("levels") && levels["levels"].is_array()
                    ? static_cast<int>(levels["levels"].size())
                    : 0;
    // Campaigns stop at the target's last level or the last one that exists: a target up to level
    // 12 with 10 levels in the file plays 10.
    until_ = std::min(target_.LastLevel(), count);
    if (until_ < 1) throw TuneError(contentDir_.string() + ": levels.json has no levels");
    seeds_ = options_.seeds > 0 ? options_.seeds : target_.seeds;
    std::error_code error;
    // Results of an earlier run must go: Measure accepts a candidate as played when its levels.csv
    // exists, so an old one could pass for new.
    fs::remove_all(options_.out / "rounds", error);
    fs::create_directories(options_.out / "rounds", error);
    if (error) throw TuneError("--out " + options_.out.string() + ": " + error.message());
}

Candidate Search::Measure(const KnobValues& values, int round, const fs::path& folder) const {
    Candidate candidate{values, round, 0, 0, folder};
    fs::path csv = folder / "sim" / "levels.csv";
    if (!fs::exists(csv))
        throw TuneError(folder.string() + ": the candidate was not played (no sim/levels.csv)");
    auto levels = ReadLevelsCsv(csv);
    // Stops at the first level with a wall, which Run uses to hold back knobs that begin after it.
    for (const auto& [number, level] : levels)
        if (level.walls > 0) {
            candidate.firstWall = number;
            break;
        }
    auto misses = CompareCurve(target_, levels, 1, until_);
    candidate.distance = CurveDistance(misses);
    std::vector<int> outside;
    for (const CurveMiss& miss : misses) outside.push_back(miss.level);
    // unique drops neighbouring repeats only, so the count relies on the misses of one level
    // standing next to each other.
    outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
    candidate.levelsOutside = static_cast<int>(outside.size());
    candidate.misses = std::move(misses);
    return candidate;
}

void Search::RunRound(const fs::path& round, int candidates) {
    // The outside command gets the round folder and must leave sim/levels.csv in each numbered
    // candidate folder, or Measure throws. Any status but 0 ends the search.
    if (!options_.evaluateWith.empty()) {
        std::string command = options_.evaluateWith + " '" + round.string() + "'";
        log_.flush();
        int status = std::system(command.c_str());
        if (status != 0)
            throw TuneError("--evaluate-with: \"" + command + "\" failed (status " +
                            std::to_string(status) + ")");
        return;
    }
    // Candidates side by side, the cores shared among them.
    int processes = std::min(candidates, cores_);
    // With 8 cores, 3 candidates get 3 processes of 2 jobs each, while a single candidate gets one
    // process with all 8 jobs. The floor of 1 is a guard for the share.
    int jobsEach = std::max(1, cores_ / processes);
    // Text still buffered at the fork would be copied into each child and could be written twice.
    log_.flush();
    std::vector<pid_t> children;
    for (int shard = 1; shard <= processes; ++shard) {
        pid_t pid = ::fork();
        if (pid < 0) throw TuneError("cannot start a candidate's process");
        if (pid == 0) {
            std::ofstream quiet(round / ("eval-" + std::to_string(shard) + ".log"));
            int status = 1;
            try {
                status = EvaluateRound(round, shard, processes, jobsEach, quiet);
            } catch (const std::exception& failure) {
                quiet << failure.what() << '\n';
            }
            quiet.flush();
            // Ends the child at once, without running the parent's exit handlers or flushing its
            // copied buffers. That is why the child's own log is flushed by hand just before.
            _exit(status);
        }
        children.push_back(pid);
    }
    int failed = 0;
    // Waits for all children even after one has failed, so none is still writing into the round
    // when the error is thrown.
    for (pid_t child : children)
        if (Wait(child) != 0) ++failed;
    if (failed)
        throw TuneError(round.string() + ": " + std::to_string(failed) +
                        " candidate processes failed (see eval-*.log there)");
}

// The order matters: the description, the target copy and the content must be on disk before
// RunRound starts the players, and the measuring comes after they end. Candidate folders count
// from 1, rounds from 0, so the start point lies in rounds/0/1.
std::vector<Candidate> Search::Evaluate(const std::vector<KnobValues>& points) {
    fs::path round = options_.out / "rounds" / std::to_string(rounds_);
    fs::create_directories(round);
    ordered_json description = {{"battle", target_.battle},
                                {"spend", target_.spend},
                                {"seeds", seeds_},
                                {"until", until_},
                                {"candidates", points.size()}};
    WriteText(round / "round.json", description.dump(1) + '\n');
    fs::copy_file(options_.target, round / "target.json", fs::copy_options::overwrite_existing);
    for (std::size_t k = 0; k < points.size(); ++k)
        WriteTunedContent(contentDir_, round / std::to_string(k + 1) / "content", target_,
                          points[k]);
    RunRound(round, static_cast<int>(points.size()));
    std::vector<Candidate> measured;
    for (std::size_t k = 0; k < points.size(); ++k) {
        measured.push_back(Measure(points[k], rounds_, round / std::to_string(k + 1)));
        // The size before the push is the index the new candidate is about to get.
        byValues_[points[k]] = tried_.size();
        tried_.push_back(measured.back());
    }
    ++rounds_;
    WriteTuneCsv();
    return measured;
}

// Rewrites the whole table after each round, so it is up to date if a later round throws. The
// candidate column is the position in tried_ from 1, not the folder number inside a round.
void Search::WriteTuneCsv() const {
    std::ostringstream csv;
    csv << "candidate,round,distance,levels_outside";
    for (const Knob& knob : target_.knobs) csv << ',' << KnobColumn(knob);
    csv << '\n';
    for (std::size_t i = 0; i < tried_.size(); ++i) {
        const Candidate& c = tried_[i];
        csv << i + 1 << ',' << c.round << ',' << Fixed(c.distance, 4) << ',' << c.levelsOutside;
        for (double value : c.values) csv << ',' << Fixed(value, 3);
        csv << '\n';
    }
    WriteText(options_.out / "tune.csv", csv.str());
}

void Search::Finish(const Candidate& best) const {
    std::error_code error;
    // The old folder is removed first, so files that the content no longer has do not linger in
    // the result.
    fs::remove_all(options_.out / "content", error);
    WriteTunedContent(contentDir_, options_.out / "content", target_, best.values);
    fs::remove_all(options_.out / "best", error);
    fs::copy(best.folder / "sim", options_.out / "best", fs::copy_options::recursive, error);
    if (error) throw TuneError((options_.out / "best").string() + ": " + error.message());
}

int Search::Run() {
    Prepare();
    std::vector<KnobState> knobs;
    for (const Knob& knob : target_.knobs)
        knobs.push_back({Rounded(knob.start), knob.step, {}, {}});
    auto values = [&] {
        KnobValues point;
        for (const KnobState& state : knobs) point.push_back(state.value);
        return point;
    };
    Candidate current = Evaluate({values()}).front();
    Candidate best = current;
    log_ << "tune: start: distance " << Fixed(current.distance, 4) << ", " << current.levelsOutside
         << " levels outside\n";
    // The start point is already in tried_ and counts against the budget; it is played even with a
    // budget of 0 or 1.
    while (best.distance > 0 && static_cast<int>(tried_.size()) < options_.budget) {
        // Each knob follows the levels it turns: a level outside its bands
        // says which way it should go, and by how much it misses.
        bool moved = false;
        for (std::size_t k = 0; k < knobs.size(); ++k) {
            const Knob& knob = target_.knobs[k];
            // Past a wall the campaigns that reach a level are the lucky
            // ones: its figures say little until the wall is mended.
            if (current.firstWall && knob.first > current.firstWall) continue;
            // Misses add up with their sign: one of 0.10 towards harder and one of 0.04 towards
            // easier leave 0.06 towards harder. A sum of exactly zero leaves the knob where it is.
            double pressure = 0;
            for (const CurveMiss& miss : current.misses)
                if (miss.level >= knob.first && miss.level <= knob.last)
                    pressure += miss.harder * miss.distance;
            if (pressure == 0) continue;
            // For killCoins, pressure towards harder meets a Hardening of -1, so up is false and
            // the coins fall. For the other knobs the same pressure raises the value.
            KnobState& state = knobs[k];
            // Up the knob when its levels want to be harder and it hardens them.
            bool up = (pressure > 0) == (Hardening(knob) > 0);
            (up ? state.tooEasy : state.tooHard) = state.value;
            // The new low end has reached or passed the old high end, so that end is out of date
            // and the knob goes back to stepping outwards. The falling case below mirrors this.
            if (up && state.tooEasy && state.tooHard && *state.tooHard <= *state.tooEasy)
                state.tooHard.reset();
            if (!up && state.tooEasy && state.tooHard && *state.tooEasy >= *state.tooHard)
                state.tooEasy.reset();
            std::optional<double>& far = up ? state.tooHard : state.tooEasy;
            // A bracket closed but still missed: the levels before moved the
            // economy under it, so look afresh.
            if (far && std::abs(*far - state.value) < 0.01) {
                far.reset();
                state.step = knob.step;
            }
            // With a start of 1 and a step of 0.25, a knob that must keep rising goes to 1.25 and
            // then 1.625. If it must then fall, the gap back to 1.25 is halved: 1.4375, kept as
            // 1.438.
            double next;
            if (far) {
                // Bracketed: halve the gap.
                next = (state.value + *far) / 2;
            } else {
                // Not yet: step out, longer each time.
                next = state.value + (up ? state.step : -state.step);
                state.step *= 1.5;
            }
            // A knob already at its limit is clamped back to the same value and does not count as
            // moved.
            next = Rounded(std::clamp(next, knob.min, knob.max));
            if (next != state.value) {
                state.value = next;
                moved = true;
            }
        }
        // Playing a known point again would use the same seeds and teach nothing, so a repeat ends
        // the search just as a standstill does.
        if (!moved || byValues_.count(values())) {
            log_ << "tune: no knob can move closer; stopping\n";
            break;
        }
        current = Evaluate({values()}).front();
        // The strict comparison keeps the earlier candidate on a tie. The search itself goes on
        // from current, even when that is worse than best.
        if (current.distance < best.distance) best = current;
        log_ << "tune: round " << rounds_ - 1 << ": distance " << Fixed(current.distance, 4) << ", "
             << current.levelsOutside << " levels outside; best so far " << Fixed(best.distance, 4)
             << " (" << tried_.size() << " of " << options_.budget << " tried)\n";
    }
    Finish(best);
    log_ << "tune: " << (best.distance == 0 ? "inside the target" : "stopped outside the target")
         << " after " << tried_.size() << " candidates; tuned content in "
         << (options_.out / "content").string() << ", its campaigns in "
         << (options_.out / "best").string() << '\n';
    return best.distance == 0 ? 0 : 1;
}

}  // namespace

void WriteTunedContent(const fs::path& from, const fs::path& to, const CurveTarget& target,
                       const KnobValues& values) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error) throw TuneError(to.string() + ": " + error.message());
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::path there = to / entry.path().filename();
        // Clears what an earlier write left, since the link and the copy below both fail on an
        // existing name. For a link, the link itself is removed and not the folder it points to.
        fs::remove_all(there, error);
        if (entry.is_directory())
            fs::create_directory_symlink(fs::absolute(entry.path()), there, error);
        else
            fs::copy_file(entry.path(), there, error);
        if (error) throw TuneError(there.string() + ": " + error.message());
    }
    // Read from the source and not from the copy just made; the final write then replaces that
    // copy. Knobs that share a level and a key multiply one after the other.
    ordered_json levels = ReadJson(from / "levels.json");
    auto& list = levels["levels"];
    for (std::size_t k = 0; k < target.knobs.size() && k < values.size(); ++k) {
        const Knob& knob = target.knobs[k];
        for (int number = knob.first; number <= knob.last; ++number) {
            if (number > static_cast<int>(list.size())) break;
            ordered_json& level = list[static_cast<std::size_t>(number - 1)];
            if (knob.knob == "enemyCount") {
                for (auto& wave : level["waves"])
                    for (auto& group : wave["units"]) {
                        int count = group["count"].get<int>();
                        // A group of 0 stays empty and a filled one keeps at least one unit: 3
                        // units at 0.1 round to 0 and become 1, while 5 at 1.25 make 6.25 and
                        // become 6.
                        if (count > 0)
                            group["count"] =
                                std::max(1, static_cast<int>(std::lround(count * values[k])));
                    }
                continue;
            }
            std::string key = knob.knob == "enemyHealth" ? "enemyHealthScale" : "killCoinsScale";
            // A level without the key counts as 1.0, so the knob's value becomes its scale. An
            // existing 1.2 with a knob of 1.25 becomes 1.5.
            double scale = level.contains(key) ? level[key].get<double>() : 1.0;
            level[key] = Rounded(scale * values[k]);
        }
    }
    WriteText(to / "levels.json", levels.dump(1) + '\n');
}

int EvaluateRound(const fs::path& round, int shard, int shards, int jobs, std::ostream& log) {
    if (shard < 1 || shard > shards) throw TuneError("--shard: K/N needs 1 <= K <= N");
    auto description = ReadJson(round / "round.json");
    int candidates = description.at("candidates").get<int>();
    // Striding by the number of shards gives each candidate to exactly one shard: with 7
    // candidates and 3 shards, shard 1 plays 1, 4 and 7, shard 2 plays 2 and 5, shard 3 plays 3
    // and 6. A shard numbered above the candidate count plays nothing.
    for (int k = shard; k <= candidates; k += shards) {
        SimulateOptions sim;
        sim.contentDir = round / std::to_string(k) / "content";
        sim.out = round / std::to_string(k) / "sim";
        sim.target = round / "target.json";
        sim.battle = description.at("battle").get<std::string>();
        sim.spend = description.at("spend").get<std::string>();
        sim.seeds = description.at("seeds").get<int>();
        sim.until = description.at("until").get<int>();
        sim.jobs = jobs;
        sim.progress = SimulateOptions::Progress::None;
        // A crashed campaign is a finding of the candidate, in its files.
        try {
            Simulate(sim, log);
        } catch (const SimulateError& failure) {
            throw TuneError(sim.contentDir.string() + ": " + failure.what());
        }
    }
    return 0;
}

int Tune(const TuneOptions& options, std::ostream& log) {
    Search search(options, log);
    return search.Run();
}

}  // namespace talgrove_app
