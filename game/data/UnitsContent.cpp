/*
 * Builds a UnitsContent from units.json and refuses data that later lookups could not rely on.
 * ReadUnits fills one content object in a fixed order: effects, then projectiles, then the epochs
 * with their unit stats and specials. The order matters because later stages check the names they
 * meet against what earlier ones stored, through FindEffect and FindProjectile. Within an epoch
 * the ordinary units come before the specials, which start from a copy of an ordinary entry.
 */
#include "game/data/UnitsContent.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "game/data/Content.h"

namespace Talgrove {

using nlohmann::json;

// Like the other lookups here, this searches from the front and returns a pointer into its own
// vector, or null when nothing matches. The pointer is good only until that vector grows or the
// content is destroyed.
const EffectData* UnitsContent::FindEffect(const std::string& name) const {
    for (const auto& effect : effects)
        if (effect.name == name) return &effect;
    return nullptr;
}

const ProjectileData* UnitsContent::FindProjectile(const std::string& name) const {
    for (const auto& projectile : projectiles)
        if (projectile.name == name) return &projectile;
    return nullptr;
}

const UnitStats* UnitsContent::Find(Epoch epoch, UnitType type) const {
    for (const auto& stats : units)
        if (stats.epoch == epoch && stats.type == type) return &stats;
    return nullptr;
}

// Null means the epoch has no special for this type; a caller then falls back to Find, as
// CheckEnemiesInReach does for enemies.
const SpecialUnitData* UnitsContent::FindSpecial(Epoch epoch, UnitType type) const {
    for (const auto& special : specials)
        if (special.stats.epoch == epoch && special.stats.type == type) return &special;
    return nullptr;
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// A number in [low, high]; open ends exclude the bound itself.
float Bounded(const ContentReader& reader, const json& object, const std::string& key,
              const std::string& where, double low, bool lowOpen, double high = kInfinity) {
    double value = reader.Number(object, key, where);
    // The comparison is made on the double, before narrowing to float. An infinite `high` means no
    // upper limit, yet an infinite value is still refused by the finite check. With low 0, a value
    // of 0 fails when lowOpen is set and passes when it is not.
    bool fits = std::isfinite(value) && (lowOpen ? value > low : value >= low) && value <= high;
    if (!fits) {
        std::string range = lowOpen ? "greater than " + Shown(low) : "at least " + Shown(low);
        if (high != kInfinity) range += " and at most " + Shown(high);
        reader.Fail(where + "." + key,
                    "must be " + range + ", not " + reader.Member(object, key, where).dump());
    }
    return static_cast<float>(value);
}

// The same check for a key that may be absent. The fallback is returned without a range check, so
// callers must pass one that fits. The last argument alone selects this overload; the call inside
// leaves it out and so reaches the one above.
float Bounded(const ContentReader& reader, const json& object, const std::string& key,
              const std::string& where, double low, bool lowOpen, double high, double fallback) {
    return reader.Optional(object, key) ? Bounded(reader, object, key, where, low, lowOpen, high)
                                        : static_cast<float>(fallback);
}

// An absent key gives an empty name, meaning no effect. A given name must already be in `content`,
// so ReadEffects has to run before any caller.
std::string EffectName(const ContentReader& reader, const json& object, const std::string& key,
                       const std::string& where, const UnitsContent& content) {
    if (!reader.Optional(object, key)) return {};
    std::string name = reader.Text(object, key, where);
    if (!content.FindEffect(name))
        reader.Fail(where + "." + key, "no effect named \"" + name + "\"");
    return name;
}

void ReadEffects(const ContentReader& reader, const json& root, UnitsContent& content) {
    const json& effects = reader.Member(root, "effects", "root");
    if (!effects.is_object()) reader.Fail("effects", "expected an object of named effects");
    for (const auto& [name, entry] : effects.items()) {
        std::string at = "effects." + name;
        EffectData effect;
        effect.name = name;
        effect.sprite = reader.Text(entry, "sprite", at);
        effect.lifetime = Bounded(reader, entry, "lifetime", at, 0, true);
        effect.scale = Bounded(reader, entry, "scale", at, 0, true, kInfinity, 1.0);
        content.effects.push_back(std::move(effect));
    }
}

void ReadProjectiles(const ContentReader& reader, const json& root, UnitsContent& content) {
    const json& projectiles = reader.Member(root, "projectiles", "root");
    if (!projectiles.is_object())
        reader.Fail("projectiles", "expected an object of named projectiles");
    for (const auto& [name, entry] : projectiles.items()) {
        std::string at = "projectiles." + name;
        ProjectileData projectile;
        projectile.name = name;
        projectile.sprite = reader.Text(entry, "sprite", at);
        if (reader.Optional(entry, "enemySprite"))
            projectile.enemySprite = reader.Text(entry, "enemySprite", at);
        projectile.speed = Bounded(reader, entry, "speed", at, 0, true);
        projectile.isBallistic = reader.Flag(entry, "ballistic", at, false);
        // A curve is read whenever it is given, but only a ballistic shot must have one.
        if (const json* curve = reader.Optional(entry, "xCurve"))
            projectile.mXCurve = ReadCurve(reader, *curve, at + ".xCurve");
        else if (projectile.isBallistic)
            reader.Fail(at + ".xCurve", "missing: a ballistic shot needs its curve");
        projectile.hitEffect = EffectName(reader, entry, "hitEffect", at, content);
        content.projectiles.push_back(std::move(projectile));
    }
}

// Serves ordinary units and specials alike. Epoch and type come from the caller, because the
// entry's place in the file gives them, not its own keys.
UnitStats ReadStats(const ContentReader& reader, const json& entry, const std::string& at,
                    Epoch epoch, UnitType type, const UnitsContent& content) {
    if (!entry.is_object()) reader.Fail(at, "expected an object");
    UnitStats stats;
    stats.epoch = epoch;
    stats.type = type;
    stats.healthPoints = Bounded(reader, entry, "healthPoints", at, 0, true);
    stats.movementSpeed = Bounded(reader, entry, "movementSpeed", at, 0, true);
    int coins = reader.Integer(entry, "coinsPerKill", at);
    // Checked before the cast, which would turn -1 into 4294967295.
    if (coins < 0) reader.Fail(at + ".coinsPerKill", "cannot be negative");
    stats.coinsPerKill = static_cast<std::uint32_t>(coins);
    stats.attackRange = Bounded(reader, entry, "attackRange", at, 0, true);
    stats.attackDamage = Bounded(reader, entry, "attackDamage", at, 0, false);
    stats.attacksInSec = Bounded(reader, entry, "attacksInSec", at, 0, true);
    // The presence of the object switches splash on; its damage may be 0 but its area may not.
    if (const json* splash = reader.Optional(entry, "splash")) {
        stats.isSplashDamage = true;
        stats.splashDamage = Bounded(reader, *splash, "damage", at + ".splash", 0, false);
        stats.splashArea = Bounded(reader, *splash, "area", at + ".splash", 0, true);
    }
    // Left out, the name stays empty, which marks a melee unit; CheckEnemiesInReach skips such
    // enemies.
    if (reader.Optional(entry, "projectile")) {
        stats.projectile = reader.Text(entry, "projectile", at);
        if (!content.FindProjectile(stats.projectile))
            reader.Fail(at + ".projectile", "no projectile named \"" + stats.projectile + "\"");
    }
    stats.shootParticle = EffectName(reader, entry, "shootParticle", at, content);
    const json& attack = reader.Member(entry, "attack", at);
    // Read before hitTime, which takes it as its upper limit so that the blow falls within the
    // animation.
    stats.attackLength = Bounded(reader, attack, "length", at + ".attack", 0, true);
    stats.attackHitTime =
        Bounded(reader, attack, "hitTime", at + ".attack", 0, false, stats.attackLength);
    stats.size = Bounded(reader, entry, "size", at, 0, true, kInfinity, 1.0);
    return stats;
}

// "special": {"<type>": {"kind", "releases": {"type", "count"}, "cannons":
// {"count", "upwardScale", "downwardScale"} for a tank, and any stat of the
// type's own entry that it changes}.
void ReadSpecials(const ContentReader& reader, const json& epochEntry, const std::string& at,
                  Epoch epoch, UnitsContent& content) {
    const json* specials = reader.Optional(epochEntry, "special");
    if (!specials) return;
    if (!specials->is_object())
        reader.Fail(at + ".special", "expected an object keyed by unit type");
    // ReadUnits has already required an entry for every unit type, so the `at` calls here and
    // below find theirs.
    const json& units = epochEntry.at("units");
    for (const auto& [name, entry] : specials->items()) {
        std::string where = at + ".special." + name;
        auto type = ParseEnum<UnitType>(name);
        if (!type) reader.Fail(where, "\"" + name + "\" is not a unit type");
        if (!entry.is_object()) reader.Fail(where, "expected an object");
        SpecialUnitData special;
        special.kind = reader.Enum<SpecialKind>(entry, "kind", where);
        const json& releases = reader.Member(entry, "releases", where);
        special.releasedType = reader.Enum<UnitType>(releases, "type", where + ".releases");
        special.count = reader.Integer(releases, "count", where + ".releases");
        if (special.count < 0) reader.Fail(where + ".releases.count", "cannot be negative");
        // The ring is read for any kind that gives one, but only a tank must have it.
        if (const json* ring = reader.Optional(entry, "cannons")) {
            special.cannons = reader.Integer(*ring, "count", where + ".cannons");
            if (special.cannons < 1) reader.Fail(where + ".cannons.count", "must be at least 1");
            special.upwardScale =
                Bounded(reader, *ring, "upwardScale", where + ".cannons", 0, true, kInfinity, 1.0);
            special.downwardScale = Bounded(reader, *ring, "downwardScale", where + ".cannons", 0,
                                            true, kInfinity, 1.0);
        } else if (special.kind == SpecialKind::CorvaleTank) {
            reader.Fail(where + ".cannons", "missing: a tank needs its cannons");
        }
        // Starts from a copy of the ordinary entry and overwrites it key by key: healthPoints 100
        // and size 1, overlaid with healthPoints 400, give 400 and size 1. A nested object is
        // replaced whole, so an entry that changes `attack` must give both length and hitTime. The
        // three keys held back describe the special itself, not its stats.
        json stats = units.at(name);
        for (const auto& [key, value] : entry.items())
            if (key != "kind" && key != "releases" && key != "cannons") stats[key] = value;
        special.stats = ReadStats(reader, stats, where, epoch, *type, content);
        // Tested on the merged stats, so a projectile inherited from the ordinary entry is enough.
        if (special.kind == SpecialKind::CorvaleTank && special.stats.projectile.empty())
            reader.Fail(where + ".projectile", "missing: a tank fires shots");
        content.specials.push_back(std::move(special));
    }
}

}  // namespace

UnitsContent ReadUnits(const std::filesystem::path& file, const json& document) {
    ContentReader reader(file, document);
    const json& root = reader.root();
    UnitsContent content;
    ReadEffects(reader, root, content);
    ReadProjectiles(reader, root, content);
    content.blood = EffectName(reader, root, "blood", "root", content);
    const json& clips = reader.Member(root, "clips", "root");
    content.idleSeconds = Bounded(reader, clips, "idle", "clips", 0, true);
    content.walkSeconds = Bounded(reader, clips, "walk", "clips", 0, true);
    content.drawScale = Bounded(reader, root, "drawScale", "root", 0, true, 4, 1);

    const json& epochs = reader.Array(root, "epochs", "root");
    for (std::size_t i = 0; i < epochs.size(); ++i) {
        std::string at = "epochs[" + std::to_string(i) + "]";
        Epoch epoch = reader.Enum<Epoch>(epochs[i], "epoch", at);
        // Each epoch read so far has left its units in the list, so finding one of this epoch
        // means a repeat.
        for (const auto& stats : content.units)
            if (stats.epoch == epoch)
                reader.Fail(at + ".epoch", "epoch " + std::string(ToString(epoch)) + " twice");
        const json& units = reader.Member(epochs[i], "units", at);
        if (!units.is_object()) reader.Fail(at + ".units", "expected an object keyed by unit type");
        // Turns away unknown names, which the loop below would never look at.
        for (const auto& [name, entry] : units.items())
            if (!ParseEnum<UnitType>(name))
                reader.Fail(at + ".units." + name, "\"" + name + "\" is not a unit type");
        // Goes by the enum, not by the file, so a missing type is caught. The units of an epoch
        // end up side by side in the list, and CheckEnemiesInReach counts on that grouping to work
        // out epoch indexes.
        for (UnitType type : AllValues<UnitType>()) {
            std::string typeName(ToString(type));
            const json& entry = reader.Member(units, typeName, at + ".units");
            content.units.push_back(
                ReadStats(reader, entry, at + ".units." + typeName, epoch, type, content));
        }
        ReadSpecials(reader, epochs[i], at, epoch, content);
    }
    // One type is enough to test, since an epoch that was read at all has every type.
    for (Epoch epoch : AllValues<Epoch>())
        if (!content.Find(epoch, UnitType::Unit1))
            reader.Fail("epochs", "no entry for epoch " + std::string(ToString(epoch)));
    return content;
}

// ReadUnits wraps the path and document in a reader of its own, so both entry points run the same
// checks.
UnitsContent LoadUnits(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "units.json");
    return ReadUnits(reader.file(), reader.root());
}

}  // namespace Talgrove
