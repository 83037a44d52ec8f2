/*
 * Turns battlefield.json into a BattlefieldContent and checks it in the same pass. ReadBattlefield
 * walks the document section by section and fetches values through the ContentReader, while the
 * small helpers above it handle points and level tables. Each helper is handed the JSON path of
 * what it reads, so that a fault names the exact entry. A fault throws out of the whole read, so a
 * caller gets either a complete, checked content or none at all. Required sections come first; the
 * optional ones at the end only overwrite defaults that the structs already carry.
 */
#include "game/data/BattlefieldContent.h"

#include <sstream>

namespace Talgrove {

using nlohmann::json;

namespace {

// Stream formatting keeps the number short in a message: 0 reads "0" and 1.5 reads "1.5", where
// std::to_string would give "0.000000" and "1.500000".
std::string Shown(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Reads a point stored under a key of an object. A missing key is reported by Member before the
// shape is looked at.
glm::vec2 Point(const ContentReader& reader, const json& object, const std::string& key,
                const std::string& where) {
    const json& value = reader.Member(object, key, where);
    // The size is tested before the elements, because indexing a const JSON array past its end is
    // undefined. The order of these conditions therefore matters.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        reader.Fail(where + "." + key, "expected a point [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

// The variant for a point that is itself a list element and has no key of its own. The caller
// builds the full path, index included where it has one.
glm::vec2 PointAt(const ContentReader& reader, const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        reader.Fail(where, "expected a point [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

// Builds the level table that FloatListValuesSO::GetValue reads: "default" serves level 0 and
// values[0] serves level 1. The result is never null, so callers may dereference it at once.
std::shared_ptr<const FloatListValuesSO> Table(const ContentReader& reader, const json& object,
                                               const std::string& key, const std::string& where) {
    const json& entry = reader.Member(object, key, where);
    std::string at = where + "." + key;
    auto table = std::make_shared<FloatListValuesSO>();
    table->DefaultValue = static_cast<float>(reader.Number(entry, "default", at));
    const json& values = reader.Array(entry, "values", at);
    // GetValue throws for any level from 1 on when the list is empty, so an empty table is stopped
    // here at load time instead of in a battle.
    if (values.empty()) reader.Fail(at + ".values", "a level table needs at least one value");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i].is_number())
            reader.Fail(at + ".values[" + std::to_string(i) + "]", "expected a number");
        table->values.push_back(values[i].get<float>());
    }
    return table;
}

// A structure bought or levelled into a level whose value is 0 (a fence
// that falls to the first blow, a tower that never hurts) does nothing for
// its price.
void RequireEveryLevelWorks(const ContentReader& reader, const FloatListValuesSO& table,
                            const std::string& at, const std::string& what) {
    // Zero and negative values both fail. With hp values [10, 0] the second one is reported at
    // "fence.hp.values[1]" as "a level with 0 hit points does nothing".
    auto check = [&](float value, const std::string& where) {
        if (!(value > 0))
            reader.Fail(where, "a level with " + Shown(value) + " " + what + " does nothing");
    };
    // Level 0 is held to the same rule as the bought levels, so "default" cannot be used as a
    // switched-off state.
    check(table.DefaultValue, at + ".default");
    for (std::size_t i = 0; i < table.values.size(); ++i)
        check(table.values[i], at + ".values[" + std::to_string(i) + "]");
}

}  // namespace

// The temporary reader lives until ReadBattlefield returns. That is long enough, since the content
// takes copies of the values and keeps no reference into the JSON.
BattlefieldContent LoadBattlefield(const std::filesystem::path& contentDir) {
    return ReadBattlefield(ContentReader::Open(contentDir / "battlefield.json"));
}

BattlefieldContent ReadBattlefield(const ContentReader& reader) {
    // This and the section references below point into the reader's document and stay valid only
    // as long as the reader does.
    const json& root = reader.root();
    BattlefieldContent content;
    const json& camera = reader.Member(root, "camera", "root");
    content.cameraSize = static_cast<float>(reader.Number(camera, "orthographicSize", "camera"));
    if (content.cameraSize <= 0) reader.Fail("camera.orthographicSize", "must be above 0");
    content.cameraPosition = Point(reader, camera, "position", "camera");
    // The key has to be present, but an empty list passes and leaves the sky without clouds.
    const json& clouds = reader.Array(camera, "clouds", "camera");
    for (std::size_t i = 0; i < clouds.size(); ++i)
        content.clouds.push_back(
            PointAt(reader, clouds[i], "camera.clouds[" + std::to_string(i) + "]"));

    const json& base = reader.Member(root, "base", "root");
    content.basePosition = Point(reader, base, "position", "base");
    content.baseCollider = Point(reader, base, "collider", "base");
    content.baseSprite = reader.Text(base, "sprite", "base");
    content.ruinSprite = reader.Text(base, "ruin", "base");
    const json& health = reader.Member(base, "healthPoints", "base");
    // Walks the enum instead of the file's keys, so an epoch without an entry is a fault, while an
    // unknown extra key goes unnoticed.
    for (Epoch epoch : AllValues<Epoch>()) {
        std::string name(ToString(epoch));
        double value = reader.Number(health, name, "base.healthPoints");
        // A base without hit points would lose the battle on the first blow.
        if (value <= 0) reader.Fail("base.healthPoints." + name, "must be above 0");
        // The epoch's number is the array index. The array has eight places, so a further epoch
        // needs a larger array in BattlefieldContent too.
        content.baseHealthPoints[static_cast<std::size_t>(epoch)] = static_cast<float>(value);
    }

    content.spawnPoint = Point(reader, root, "spawnPoint", "root");
    const json& wayPoint = reader.Member(root, "wayPoint", "root");
    content.wayPoint = Point(reader, wayPoint, "position", "wayPoint");
    const json& approach = reader.Array(wayPoint, "approachPoints", "wayPoint");
    if (approach.empty())
        reader.Fail("wayPoint.approachPoints", "enemies need at least one approach point");
    for (std::size_t i = 0; i < approach.size(); ++i)
        content.approachPoints.push_back(
            PointAt(reader, approach[i], "wayPoint.approachPoints[" + std::to_string(i) + "]"));

    const json& trenches = reader.Array(root, "trenches", "root");
    // The order carries meaning: entry 0 is the first trench and entry 1 the fallback. Hence
    // exactly two are accepted, not two or more.
    if (trenches.size() != 2)
        reader.Fail("trenches", "expected the first trench and the fallback trench");
    for (std::size_t i = 0; i < trenches.size(); ++i) {
        std::string at = "trenches[" + std::to_string(i) + "]";
        TrenchLayout trench;
        trench.start = Point(reader, trenches[i], "start", at);
        trench.end = Point(reader, trenches[i], "end", at);
        trench.capacity = reader.Integer(trenches[i], "capacity", at);
        // A capacity left at 0 or below would make a trench that holds nobody.
        if (trench.capacity < 1) reader.Fail(at + ".capacity", "must be at least 1");
        content.trenches.push_back(trench);
    }

    const json& enemySpawn = reader.Member(root, "enemySpawn", "root");
    content.enemySpawnStart = Point(reader, enemySpawn, "start", "enemySpawn");
    content.enemySpawnEnd = Point(reader, enemySpawn, "end", "enemySpawn");
    content.enemySpawnPositions = reader.Integer(enemySpawn, "positions", "enemySpawn");
    // The spacing divides by the count less one.
    if (content.enemySpawnPositions < 2)
        reader.Fail("enemySpawn.positions", "needs at least two spawn points");

    const json& fence = reader.Member(root, "fence", "root");
    content.fencePosition = Point(reader, fence, "position", "fence");
    content.fenceHp = Table(reader, fence, "hp", "fence");
    content.fenceHitClipSeconds =
        static_cast<float>(reader.Number(fence, "hitClipSeconds", "fence"));
    if (!(content.fenceHitClipSeconds > 0))
        reader.Fail("fence.hitClipSeconds", "must be greater than 0");
    // Runs after the table is stored because it dereferences fenceHp. The last argument only
    // completes the wording of the fault.
    RequireEveryLevelWorks(reader, *content.fenceHp, "fence.hp", "hit points");

    const json& towers = reader.Member(root, "towers", "root");
    for (const json& at : reader.Array(towers, "positions", "towers"))
        content.towerPositions.push_back(PointAt(reader, at, "towers.positions"));
    content.towerRange = static_cast<float>(reader.Number(towers, "attackRange", "towers"));
    content.towerProjectile = reader.Text(towers, "projectile", "towers");
    content.towerDamage = Table(reader, towers, "damage", "towers");
    content.towerAttacksInSec = Table(reader, towers, "attacksInSec", "towers");
    // Damage and attack rate are checked separately, since a zero in either one alone already
    // leaves a tower harmless.
    RequireEveryLevelWorks(reader, *content.towerDamage, "towers.damage", "damage");
    RequireEveryLevelWorks(reader, *content.towerAttacksInSec, "towers.attacksInSec",
                           "attacks per second");

    content.income = Table(reader, root, "income", "root");
    RequireEveryLevelWorks(reader, *content.income, "income", "income per second");
    // The inner Member call reports a missing section as "root.unitButtons", the outer Number a
    // missing value as "unitButtons.cooldown".
    content.unitButtonCooldown = static_cast<float>(
        reader.Number(reader.Member(root, "unitButtons", "root"), "cooldown", "unitButtons"));

    const json& costs = reader.Member(root, "spawnCosts", "root");
    // Filled through a pointer to a mutable table, then shared as const once complete, so that
    // readers of the content cannot change prices.
    auto table = std::make_shared<UnitSpawnCostSO>();
    for (Epoch epoch : AllValues<Epoch>()) {
        std::string epochName(ToString(epoch));
        const json& row = reader.Member(costs, epochName, "spawnCosts");
        UnitsSpawnCostEpoch entry;
        entry.epoch = epoch;
        // Only these three types get a price. Another key in the row is ignored, so a new buyable
        // type has to be added to this list as well as to the file.
        for (UnitType type : {UnitType::Unit1, UnitType::Unit2, UnitType::Unit3}) {
            std::string typeName(ToString(type));
            int cost = reader.Integer(row, typeName, "spawnCosts." + epochName);
            // Has to come before the cast to unsigned below, which would turn a cost of -1 into
            // 4294967295. A cost of 0 is allowed.
            if (cost < 0)
                reader.Fail("spawnCosts." + epochName + "." + typeName, "cannot be negative");
            entry.UnitCosts.push_back({type, static_cast<std::uint32_t>(cost)});
        }
        table->UnitsSpawnCost.push_back(std::move(entry));
    }
    content.spawnCosts = table;

    // Texts, stars, epoch looks and alerts keep their defaults where a file leaves them out.
    if (const json* texts = reader.Optional(root, "texts")) {
        BattleTexts& t = content.texts;
        // The first entry fixes the element type as a pair of key and std::string pointer, and the
        // others convert to it. A key that is absent leaves its default, but one that is present
        // with a non-text value still fails in Text.
        for (auto [key, field] : {std::pair{"wave", &t.wave},
                                  {"enemies", &t.enemies},
                                  {"time", &t.time},
                                  {"base", &t.base},
                                  {"hintUnlock", &t.hintUnlock},
                                  {"hintHealth", &t.hintHealth},
                                  {"hintStructure", &t.hintStructure},
                                  {"hintBooster", &t.hintBooster}})
            if (reader.Optional(*texts, key)) *field = reader.Text(*texts, key, "texts");
    }
    if (const json* result = reader.Optional(root, "result")) {
        const json& stars = reader.Array(*result, "starShares", "result");
        // The shares are replaced as a set: a file gives all three or omits "result" and keeps 0,
        // 0.5 and 0.8.
        if (stars.size() != 3)
            reader.Fail("result.starShares", "needs three shares: one, two, three stars");
        for (std::size_t i = 0; i < 3; ++i) {
            std::string at = "result.starShares[" + std::to_string(i) + "]";
            if (!stars[i].is_number()) reader.Fail(at, "expected a number");
            float share = stars[i].get<float>();
            if (share < 0 || share > 1) reader.Fail(at, "must be from 0 to 1");
            // Compares with the share stored in the previous round, so the shares must be stored
            // in order. Equal neighbours pass: [0, 0.5, 0.5] is accepted, while [0, 0.6, 0.5]
            // fails at starShares[2].
            if (i > 0 && share < content.starShares[i - 1])
                reader.Fail(at, "must not be below the one before");
            content.starShares[i] = share;
        }
    }
    if (const json* looks = reader.Optional(root, "epochLooks")) {
        EpochLooks& l = content.looks;
        // Works as for the texts. The "{epoch}" place is not checked, so a look without it gives
        // the same name for every epoch.
        for (auto [key, field] : {std::pair{"base", &l.base},
                                  {"enemyBase", &l.enemyBase},
                                  {"fence", &l.fence},
                                  {"fenceBroken", &l.fenceBroken},
                                  {"tower", &l.tower}})
            if (reader.Optional(*looks, key)) *field = reader.Text(*looks, key, "epochLooks");
    }
    if (const json* alerts = reader.Optional(root, "alerts")) {
        // The field's current value is passed as the fallback, so the default is written down only
        // in the struct. An empty "alerts" object keeps 1.5 and 2 seconds and passes the checks
        // below.
        content.baseAlarmSeconds = static_cast<float>(
            reader.Number(*alerts, "baseUnderAttackSeconds", "alerts", content.baseAlarmSeconds));
        content.bossBannerSeconds = static_cast<float>(
            reader.Number(*alerts, "bossBannerSeconds", "alerts", content.bossBannerSeconds));
        if (!(content.baseAlarmSeconds > 0))
            reader.Fail("alerts.baseUnderAttackSeconds", "must be above 0");
        if (!(content.bossBannerSeconds > 0))
            reader.Fail("alerts.bossBannerSeconds", "must be above 0");
    }
    return content;
}

}  // namespace Talgrove
