/*
 * Loads a wanted campaign curve from JSON and measured level results from CSV, then lists where
 * the two disagree and by how much. CurveTarget::Read checks the JSON through a Reader, and
 * ReadLevelsCsv turns the table into a map keyed by level number. CompareCurve walks the blocks
 * against that map and yields misses, whose distances CurveDistance adds into one figure. Both
 * loaders stop at the first bad entry with a CurveError, so the comparison works only on parsed
 * figures. No state is shared between calls.
 */
#include "CurveTarget.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SimulationReport.h"

namespace talgrove_app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using simulation::Fixed;

// The knob names Read accepts. Its error text spells the same names out by hand, so a new name has
// to be added in both places.
const std::set<std::string> kKnobs = {"enemyHealth", "enemyCount", "killCoins"};

// Checks single JSON values and remembers the file path, so that its errors can name the file.
// Each helper tests a value's type before converting it, which makes a wrong type end in a
// CurveError and not in an exception of the JSON library.
class Reader {
public:
    explicit Reader(fs::path file) : _file(std::move(file)) {}

    // Never returns, which is why the checks below use a value right after testing it, without an
    // else. An empty entry is for faults of the file as a whole and leaves out the middle part of
    // the message.
    [[noreturn]] void Fail(const std::string& entry, const std::string& what) const {
        throw CurveError(_file.string() + ": " + (entry.empty() ? "" : entry + ": ") + what);
    }

    // Rejects unknown keys so that a misspelt optional field is reported, where it would otherwise
    // pass as absent and silently switch its check off. It also proves the value is an object,
    // which the lookups that follow it rely on.
    void OnlyKeys(const json& object, const std::string& entry,
                  const std::set<std::string>& allowed) const {
        if (!object.is_object()) Fail(entry, "must be an object");
        for (const auto& [key, value] : object.items())
            if (!allowed.count(key)) Fail(entry, "unknown field \"" + key + "\"");
    }

    // Finite values matter to the range checks of the callers: comparisons with NaN are false, so
    // a NaN would slip through tests such as low > high.
    double Number(const json& value, const std::string& entry, const std::string& field) const {
        if (!value.is_number()) Fail(entry, field + " must be a number");
        double number = value.get<double>();
        if (!std::isfinite(number)) Fail(entry, field + " must be finite");
        return number;
    }

    // A JSON 3 passes but 3.0 does not, since the library stores that as a floating-point number.
    // The value is read as long long and bounded to least..1000000 before the cast, so the
    // narrowing to int cannot change it.
    int Whole(const json& value, const std::string& entry, const std::string& field,
              int least) const {
        if (!value.is_number_integer()) Fail(entry, field + " must be a whole number");
        auto number = value.get<long long>();
        if (number < least || number > 1000000)
            Fail(entry, field + " must be at least " + std::to_string(least));
        return static_cast<int>(number);
    }

    // "6", 6 or "6-12".
    std::pair<int, int> Levels(const json& object, const std::string& entry) const {
        if (!object.contains("levels")) Fail(entry, "levels is missing");
        const json& value = object.at("levels");
        // A bare number means a span of one level: 6 gives {6, 6}.
        if (value.is_number_integer()) {
            int level = Whole(value, entry, "levels", 1);
            return {level, level};
        }
        if (!value.is_string()) Fail(entry, "levels must be a level number or \"first-last\"");
        std::string text = value.get<std::string>();
        int first = 0, last = 0;
        char dash = 0, extra = 0;
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        // The dash decides the form. "6" must be one number and "6-12" a number, a dash and a
        // number; reading one more character afterwards catches leftovers such as "6x" or
        // "6-12-14".
        if (text.find('-') == std::string::npos) {
            if (!(in >> first) || in >> extra)
                Fail(entry, "levels \"" + text + "\" is not a range");
            last = first;
        } else if (!(in >> first >> dash >> last) || dash != '-' || in >> extra) {
            Fail(entry, "levels \"" + text + "\" is not a range");
        }
        // Catches what parses but makes no span: "0-3" starts too low and "12-6" runs backwards.
        // Later loops count from first to last and need this order.
        if (first < 1 || last < first)
            Fail(entry, "levels \"" + text + "\" must run from 1 upward, first to last");
        return {first, last};
    }

    // An absent field gives nullopt, which CompareCurve takes as nothing to check. Otherwise the
    // value must be a pair such as [0.35, 0.65] within least..most; equal ends are allowed and ask
    // for exactly that value.
    std::optional<Band> BandOf(const json& object, const std::string& entry,
                               const std::string& field, double least, double most) const {
        if (!object.contains(field)) return std::nullopt;
        const json& value = object.at(field);
        if (!value.is_array() || value.size() != 2)
            Fail(entry, field + " must be a band [low, high]");
        Band band{Number(value[0], entry, field), Number(value[1], entry, field)};
        // Checked before the limits, so that swapped ends are reported as such.
        if (band.low > band.high)
            Fail(entry, field + ": the band's low end " + Fixed(band.low, 3) +
                            " is above its high end " + Fixed(band.high, 3));
        if (band.low < least || band.high > most)
            Fail(entry, field + " must lie within " + Fixed(least, 0) + "-" + Fixed(most, 0));
        return band;
    }

private:
    fs::path _file;
};

// Words a span for messages: 6, 6 gives "level 6" and 6, 12 gives "levels 6-12".
std::string Span(int first, int last) {
    return first == last ? "level " + std::to_string(first)
                         : "levels " + std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace

// Fields left out keep the defaults of the structs in the header. Each value is checked before the
// target is returned, so a caller gets either a complete target or an exception, never a half-read
// one.
CurveTarget CurveTarget::Read(const fs::path& file) {
    Reader reader(file);
    std::ifstream in(file, std::ios::binary);
    if (!in) reader.Fail("", "cannot be read");
    // The null callback and the false turn off the parser's exceptions. Bad JSON then comes back
    // as a discarded value, which is reported with the file's name like the other errors.
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded()) reader.Fail("", "is not valid JSON");
    // "note" is accepted here, in blocks and in knobs but is never read: it leaves room for
    // remarks, as this parser takes no comments in JSON.
    reader.OnlyKeys(root, "", {"profile", "levels", "knobs", "note"});

    CurveTarget target;
    if (root.contains("profile")) {
        const json& profile = root.at("profile");
        reader.OnlyKeys(profile, "profile", {"battle", "spend", "seeds"});
        if (profile.contains("battle")) {
            if (!profile.at("battle").is_string()) reader.Fail("profile", "battle must be a name");
            target.battle = profile.at("battle").get<std::string>();
            if (target.battle != "greedy" && target.battle != "mixed" && target.battle != "idle")
                reader.Fail("profile", "battle must be greedy, mixed or idle");
        }
        if (profile.contains("spend")) {
            if (!profile.at("spend").is_string()) reader.Fail("profile", "spend must be a name");
            target.spend = profile.at("spend").get<std::string>();
            if (target.spend != "none" && target.spend != "sensible" &&
                target.spend != "upgrades-first")
                reader.Fail("profile", "spend must be none, sensible or upgrades-first");
        }
        if (profile.contains("seeds"))
            target.seeds = reader.Whole(profile.at("seeds"), "profile", "seeds", 1);
    }

    if (!root.contains("levels") || !root.at("levels").is_array() || root.at("levels").empty())
        reader.Fail("", "levels must be a list of level blocks");
    // Levels claimed by the blocks read so far, kept across the whole loop so that two blocks
    // cannot set bands for the same level.
    std::set<int> covered;
    const json& levels = root.at("levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::string entry = "levels[" + std::to_string(i) + "]";
        const json& item = levels[i];
        reader.OnlyKeys(
            item, entry,
            {"levels", "firstAttemptWinRate", "maxAttempts", "seconds", "baseHpOnWin", "note"});
        CurveBlock block;
        std::tie(block.first, block.last) = reader.Levels(item, entry);
        // Set before the bands are read, so that errors about them name the levels as well as the
        // index, for example "levels[2] (level 6)".
        block.name = entry + " (" + Span(block.first, block.last) + ")";
        block.firstAttemptWinRate = reader.BandOf(item, block.name, "firstAttemptWinRate", 0, 1);
        if (item.contains("maxAttempts"))
            block.maxAttempts = reader.Whole(item.at("maxAttempts"), block.name, "maxAttempts", 1);
        block.seconds = reader.BandOf(item, block.name, "seconds", 0, 1e6);
        block.baseHpOnWin = reader.BandOf(item, block.name, "baseHpOnWin", 0, 1);
        // insert reports false for a level already present: after a block for 1-5, a block for 5-8
        // fails at level 5. Gaps between blocks are allowed, and levels in them are not compared.
        for (int level = block.first; level <= block.last; ++level)
            if (!covered.insert(level).second)
                reader.Fail(block.name, "level " + std::to_string(level) +
                                            " already has a band in an earlier block");
        target.blocks.push_back(block);
    }

    // Knobs are optional. Unlike blocks they may overlap, so several can act on the same levels.
    if (root.contains("knobs")) {
        const json& knobs = root.at("knobs");
        if (!knobs.is_array()) reader.Fail("", "knobs must be a list");
        for (std::size_t i = 0; i < knobs.size(); ++i) {
            std::string entry = "knobs[" + std::to_string(i) + "]";
            const json& item = knobs[i];
            reader.OnlyKeys(item, entry, {"knob", "levels", "min", "max", "start", "step", "note"});
            Knob knob;
            if (!item.contains("knob") || !item.at("knob").is_string())
                reader.Fail(entry, "knob must name what it turns");
            knob.knob = item.at("knob").get<std::string>();
            if (!kKnobs.count(knob.knob))
                reader.Fail(entry, "unknown knob \"" + knob.knob +
                                       "\" (known: enemyHealth, enemyCount, "
                                       "killCoins)");
            std::tie(knob.first, knob.last) = reader.Levels(item, entry);
            knob.name = entry + " (" + knob.knob + ", " + Span(knob.first, knob.last) + ")";
            if (!item.contains("min") || !item.contains("max"))
                reader.Fail(knob.name, "min and max bound the multiplier");
            knob.min = reader.Number(item.at("min"), knob.name, "min");
            knob.max = reader.Number(item.at("max"), knob.name, "max");
            // A multiplier of 0 or less is refused, but min equal to max is accepted and pins the
            // knob to one value.
            if (knob.min <= 0 || knob.max < knob.min)
                reader.Fail(knob.name, "min must be above 0 and max at least min");
            // Without a start the knob begins at 1, the multiplier that changes nothing, or at the
            // nearest end if 1 is out of range: 1.2-2 starts at 1.2 and 0.5-0.9 at 0.9.
            knob.start = item.contains("start")
                             ? reader.Number(item.at("start"), knob.name, "start")
                             : std::clamp(1.0, knob.min, knob.max);
            if (knob.start < knob.min || knob.start > knob.max)
                reader.Fail(knob.name, "start must lie within min-max");
            // The default step is a quarter of the range: 0.5-1.5 gives 0.25.
            knob.step = item.contains("step") ? reader.Number(item.at("step"), knob.name, "step")
                                              : (knob.max - knob.min) / 4;
            // A pinned knob gets a default step of 0, so a step of 0 is an error only where there
            // is a range to move in.
            if (knob.step <= 0 && knob.max > knob.min)
                reader.Fail(knob.name, "step must be above 0");
            target.knobs.push_back(knob);
        }
    }
    return target;
}

// Takes the maximum because blocks may stand in any order in the file. With no blocks it returns
// 0, which is below the first level number.
int CurveTarget::LastLevel() const {
    int last = 0;
    for (const CurveBlock& block : blocks) last = std::max(last, block.last);
    return last;
}

// Columns are found by name, so their order is free and extra ones are ignored. A missing required
// column, a row of the wrong width or a cell that is not a number throws CurveError.
std::map<int, LevelOutcome> ReadLevelsCsv(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CurveError(file.string() + ": cannot be read");
    // Splits at each comma and knows no quoting, so a comma inside a cell would count as a
    // separator and shift the cells after it.
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream row(line);
        while (std::getline(row, cell, ',')) cells.push_back(cell);
        // getline yields nothing after a final comma, so the empty last cell is added by hand.
        // Without it "3,20," would count as two cells and fail the width check.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        return cells;
    };
    std::string line;
    if (!std::getline(in, line)) throw CurveError(file.string() + ": is empty");
    std::vector<std::string> header = split(line);
    auto column = [&](const std::string& name) -> std::optional<std::size_t> {
        auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end()) return std::nullopt;
        return static_cast<std::size_t>(found - header.begin());
    };
    auto need = [&](const std::string& name) {
        auto index = column(name);
        if (!index) throw CurveError(file.string() + ": no column " + name);
        return *index;
    };
    std::size_t level = need("level"), reached = need("reached"),
                winRate = need("first_attempt_win_rate"), worst = need("worst_attempts"),
                seconds = need("mean_seconds"), walls = need("walls"),
                stalemates = need("stalemates"), crashes = need("crashes");
    // The one optional column: a table without it still loads, and the base health share then
    // stays unset for its levels.
    auto share = column("mean_base_hp_share_on_win");

    std::map<int, LevelOutcome> levels;
    // The header is row 1, so the first data row is 2. Blank lines are counted before they are
    // skipped, which keeps the number in messages equal to the line in the file.
    int row = 1;
    while (std::getline(in, line)) {
        ++row;
        if (line.empty()) continue;
        std::vector<std::string> cells = split(line);
        // Must come before the cells are read, as the lambdas below index them by header position
        // without a bounds check.
        if (cells.size() != header.size())
            throw CurveError(file.string() + ": row " + std::to_string(row) + " has " +
                             std::to_string(cells.size()) + " cells where the header has " +
                             std::to_string(header.size()));
        // An empty cell means not measured and gives nullopt, which is kept apart from a measured
        // 0. The classic locale keeps the decimal point a dot whatever the global locale is.
        auto number = [&](std::size_t index) -> std::optional<double> {
            const std::string& text = cells[index];
            if (text.empty()) return std::nullopt;
            std::istringstream value(text);
            value.imbue(std::locale::classic());
            double parsed = 0;
            char extra = 0;
            if (!(value >> parsed) || value >> extra || !std::isfinite(parsed))
                throw CurveError(file.string() + ": row " + std::to_string(row) + ": \"" + text +
                                 "\" is not a number");
            return parsed;
        };
        // For counts an empty cell is taken as 0, and a fraction is cut off toward zero.
        auto whole = [&](std::size_t index) { return static_cast<int>(number(index).value_or(0)); };
        LevelOutcome outcome;
        outcome.reached = whole(reached);
        outcome.firstAttemptWinRate = number(winRate);
        if (auto w = number(worst)) outcome.worstAttempts = static_cast<int>(*w);
        outcome.meanSeconds = number(seconds);
        if (share) outcome.baseHpShareOnWin = number(*share);
        outcome.walls = whole(walls);
        outcome.stalemates = whole(stalemates);
        outcome.crashes = whole(crashes);
        // A later row for the same level replaces the earlier one.
        levels[whole(level)] = outcome;
    }
    return levels;
}

// Each check a block sets adds at most one miss per level. Misses come in block order, then by
// rising level.
std::vector<CurveMiss> CompareCurve(const CurveTarget& target,
                                    const std::map<int, LevelOutcome>& levels, int first,
                                    int last) {
    std::vector<CurveMiss> misses;
    auto band = [](const Band& b) { return Fixed(b.low, 2) + "-" + Fixed(b.high, 2); };
    // How far outside a band, in units of the band's scale.
    auto outside = [](const Band& b, double value, double scale) {
        // A value inside the band has gap 0. For the band 0.35-0.65 a rate of 0.95 has gap 0.30,
        // and with scale 1 that is its distance.
        double gap = value < b.low ? b.low - value : value > b.high ? value - b.high : 0;
        return gap / std::max(scale, 1e-9);
    };
    for (const CurveBlock& block : target.blocks) {
        // The block is cut to the asked range: block 6-12 with first 1 and last 8 checks levels 6
        // to 8, and a block wholly outside runs no turn.
        for (int number = std::max(block.first, first); number <= std::min(block.last, last);
             ++number) {
            // Leaving early here also keeps reached above 0 further down, where walls is divided
            // by it.
            auto found = levels.find(number);
            if (found == levels.end() || found->second.reached == 0) {
                // Every check of a level nobody reached counts in full, so
                // that reaching further always brings a candidate closer.
                int checks = (block.firstAttemptWinRate ? 1 : 0) + (block.maxAttempts ? 1 : 0) +
                             (block.seconds ? 1 : 0) + (block.baseHpOnWin ? 1 : 0);
                // A block with three checks scores 6 for such a level, and one with none still
                // scores 2. The direction is 0 because nothing was measured to tell too hard from
                // too easy.
                misses.push_back({number, "not reached", 2.0 * std::max(checks, 1), 0});
                continue;
            }
            const LevelOutcome& level = found->second;
            if (block.firstAttemptWinRate) {
                // A level without a measured rate is judged as 0, so it misses any band whose low
                // end is above 0.
                double rate = level.firstAttemptWinRate.value_or(0);
                if (!block.firstAttemptWinRate->Holds(rate))
                    misses.push_back({number,
                                      "first-attempt win rate " + Fixed(rate, 3) + " outside " +
                                          band(*block.firstAttemptWinRate),
                                      outside(*block.firstAttemptWinRate, rate, 1),
                                      rate > block.firstAttemptWinRate->high ? 1 : -1});
            }
            if (block.maxAttempts) {
                int most = *block.maxAttempts;
                // Walls are tested first, and only one of the two misses is reported. If 5 of 20
                // campaigns stopped, the distance is 1 + 5/20 = 1.25; with no walls, a worst case
                // of 5 attempts against 3 wanted gives 2/3.
                if (level.walls > 0)
                    misses.push_back({number,
                                      std::to_string(level.walls) + " of " +
                                          std::to_string(level.reached) +
                                          " campaigns stopped at a wall (at most " +
                                          std::to_string(most) + " attempts wanted)",
                                      1.0 + static_cast<double>(level.walls) / level.reached, -1});
                else if (level.worstAttempts && *level.worstAttempts > most)
                    misses.push_back({number,
                                      "a campaign needed " + std::to_string(*level.worstAttempts) +
                                          " attempts, at most " + std::to_string(most) + " wanted",
                                      static_cast<double>(*level.worstAttempts - most) / most, -1});
            }
            // The gap is divided by the band's high end, so that seconds weigh about as much as
            // shares: a mean of 120 against 60-90 gives 30/90, about 0.33. Battles that are too
            // short ask for a harder level, too long ones for an easier one.
            if (block.seconds) {
                if (!level.meanSeconds)
                    misses.push_back({number, "no battle length measured", 1, 0});
                else if (!block.seconds->Holds(*level.meanSeconds))
                    misses.push_back({number,
                                      "mean battle length " + Fixed(*level.meanSeconds, 1) +
                                          " s outside " + band(*block.seconds) + " s",
                                      outside(*block.seconds, *level.meanSeconds,
                                              std::max(block.seconds->high, 1.0)),
                                      *level.meanSeconds < block.seconds->low ? 1 : -1});
            }
            if (block.baseHpOnWin) {
                // The level was reached but has no share measured on a win, so it counts a fixed 1
                // and asks for an easier level.
                if (!level.baseHpShareOnWin)
                    misses.push_back({number, "no win to measure the base health left on", 1, -1});
                else if (!block.baseHpOnWin->Holds(*level.baseHpShareOnWin))
                    misses.push_back({number,
                                      "base health left on a win " +
                                          Fixed(*level.baseHpShareOnWin, 2) + " outside " +
                                          band(*block.baseHpOnWin),
                                      outside(*block.baseHpOnWin, *level.baseHpShareOnWin, 1),
                                      *level.baseHpShareOnWin > block.baseHpOnWin->high ? 1 : -1});
            }
        }
    }
    return misses;
}

// A plain sum, not a mean, so more misses weigh more: 0.30 and 1.25 make 1.55. An empty list gives
// 0.
double CurveDistance(const std::vector<CurveMiss>& misses) {
    double sum = 0;
    for (const CurveMiss& miss : misses) sum += miss.distance;
    return sum;
}

}  // namespace talgrove_app
