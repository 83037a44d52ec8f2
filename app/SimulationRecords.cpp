/*
 * Turns battle records and a run's description into JSON and back, and formats the numbers they
 * hold. The writers build ordered objects, so members appear in the order of assignment; the
 * readers look them up by name with at(), so a missing member throws, the optional `detail` apart.
 * A new member has to be added to both directions of its type. The text in `result` also decides
 * how a battle is classed, through two small tests.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "SimulationReport.h"
#include "Simulator.h"

namespace talgrove_app {

using simulation::Fixed;

// Decimals take a round trip through text: 12.34567 seconds become "12.346", which parses to the
// number 12.346. They have to be finite, since "nan" or "inf" is not JSON and parse throws.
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
    line["baseHpShare"] = nlohmann::ordered_json::parse(Fixed(baseHpShare, 3));
    // Left out when empty; FromJson then keeps the empty default.
    if (!detail.empty()) line["detail"] = detail;
    // Without an indent the record stays on one line, as a newline inside `detail` is written as
    // an escape. The texts have to be valid UTF-8, or dump() throws.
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
    record.baseHpShare = line.at("baseHpShare").get<double>();
    if (line.contains("detail")) record.detail = line.at("detail").get<std::string>();
    return record;
}

namespace simulation {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Duration(double seconds) {
    // Rounded to whole seconds before the split, so 59.6 gives "1:00" and not "0:60". Negative
    // input counts as 0, and minutes do not roll over into hours: 3725 gives "62:05".
    auto whole = static_cast<long>(std::llround(std::max(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// A result of "stuck" matches neither this test nor WorkerFault.
bool Failed(const BattleRecord& record) {
    return record.result == "defeat" || record.result == "stalemate";
}
bool WorkerFault(const BattleRecord& record) {
    return record.result == "crash" || record.result == "hang";
}

nlohmann::ordered_json RunInfo::ToJson() const {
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

RunInfo RunInfo::FromJson(const nlohmann::json& json) {
    RunInfo info;
    info.battle = json.at("battle").get<std::string>();
    info.spend = json.at("spend").get<std::string>();
    // Any text other than "watch" reads as false.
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

// Erases what may differ between shards and keeps the rest, `shards`, `seeds` and `epochs`
// included: shards 1 and 2 of 4 can give the same text, shard 1 of 3 gives another.
std::string RunInfo::Settings() const {
    auto json = ToJson();
    for (const char* key :
         {"shard", "seedsRun", "simulatedSeconds", "wallSeconds", "cpuSeconds", "jobs"})
        json.erase(key);
    return json.dump();
}

}  // namespace simulation
}  // namespace talgrove_app
