#include "StateDigest.h"

#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/Animator.h"
#include "engine/Prefs.h"
#include "game/battle/CorvaleTank.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/Projectile.h"
#include "game/battle/Tower.h"
#include "game/battle/TrojanHorse.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/TemporaryCoinsCounter.h"

namespace talgrove_app {
namespace {

constexpr std::array<std::string_view, kDigestParts> kTokens{"game", "wallets", "keys", "units",
                                                             "projectiles"};
constexpr std::array<std::string_view, kDigestParts> kNames{"game state", "wallets", "stored keys",
                                                            "units", "projectiles"};

// The bytes a part is hashed from. Fixed-size little-endian fields, floats
// by their bits, texts with their length first, so no two different states
// write the same bytes.
class Bytes {
    template <class U, class F>
    static U Bits(F value) {
        static_assert(sizeof(U) == sizeof(F));
        U bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

public:
    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    void Add(T value) {
        auto wide = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>(wide >> (8 * i)));
    }
    // Bits by memcpy: not every standard library has std::bit_cast.
    void Add(float value) { Add(Bits<std::uint32_t>(value)); }
    void Add(double value) { Add(Bits<std::uint64_t>(value)); }
    void Add(bool value) { Add(static_cast<std::uint8_t>(value)); }
    void Add(std::string_view text) {
        Add(text.size());
        bytes_.append(text);
    }
    void Add(const glm::vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
    std::uint64_t Hash() const { return XXH3_64bits(bytes_.data(), bytes_.size()); }

private:
    std::string bytes_;
};

using Talgrove::Units::Unit;

std::vector<Unit*> UnitsOnField(const engine::World& world) {
    return world.FindObjectsOfType<Unit>();
}

// What a target is, stable across runs: a unit by its place in the list,
// else the kind of structure.
std::string TargetOf(const Unit& unit, const std::vector<Unit*>& units) {
    const Talgrove::Damageable* target = unit.CurrentTarget();
    if (!target) return "none";
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] == target) return std::to_string(i + 1);
    if (dynamic_cast<const Talgrove::Spawners::UnitSpawner*>(target)) return "base";
    if (dynamic_cast<const Talgrove::Fence*>(target)) return "fence";
    return "other";
}

const engine::Animator* AnimatorOf(const Unit& unit) {
    return unit.gameObject().GetComponent<engine::Animator>();
}

std::string ModeOf(const Unit& unit) {
    if (unit.IsDead()) return "dead";
    if (unit.IsFrozen()) return "frozen";
    if (unit.CurrentTarget()) return "attack";
    const engine::Animator* animator = AnimatorOf(unit);
    if (animator && animator->GetBool("IsMoving")) return "walk";
    return "idle";
}

std::uint64_t GamePart(const engine::World& world) {
    using namespace Talgrove;
    Bytes bytes;
    auto* manager = Managers::GameManager::Instance(world);
    bytes.Add(manager ? static_cast<int>(manager->State()) : -1);
    auto* levels = Managers::LevelManager::Instance(world);
    bytes.Add(levels != nullptr);
    if (levels) {
        bytes.Add(levels->CurrentLevel());
        bytes.Add(levels->TotalLevels());
        bytes.Add(levels->LevelAttempts());
    }
    auto* currency = Managers::CurrencyManager::Instance(world);
    bytes.Add(currency != nullptr);
    if (currency) {
        bytes.Add(currency->Currency());
        bytes.Add(currency->CurrencyInSec());
    }
    bytes.Add(world.time().timeScale);
    for (auto* base : world.FindObjectsOfType<Spawners::UnitSpawner>()) {
        bytes.Add(base->IsEnemy());
        bytes.Add(base->HealthPoints());
    }
    for (auto* fence : world.FindObjectsOfType<Fence>()) bytes.Add(fence->HealthPoints());
    return bytes.Hash();
}

std::uint64_t WalletsPart(const engine::World& world) {
    using namespace Talgrove;
    Bytes bytes;
    auto* coins = CoinsManager::Instance(world);
    bytes.Add(coins != nullptr);
    if (coins) bytes.Add(coins->Currency()), bytes.Add(coins->InFlight());
    auto* hard = HardCurrencyManager::Instance(world);
    bytes.Add(hard != nullptr);
    if (hard) bytes.Add(hard->Currency()), bytes.Add(hard->Stored());
    for (auto* counter : world.FindObjectsOfType<TemporaryCoinsCounter>())
        bytes.Add(counter->Count());
    return bytes.Hash();
}

std::uint64_t KeysPart(const engine::World& world) {
    Bytes bytes;
    const engine::PreferenceStore& prefs = world.prefs();
    for (const std::string& key : prefs.Keys()) {
        auto entry = prefs.Get(key);
        if (!entry) continue;
        bytes.Add(key);
        bytes.Add(entry->kind);
        if (entry->kind == engine::PrefKind::Int)
            bytes.Add(entry->value);
        else
            bytes.Add(entry->text);
    }
    return bytes.Hash();
}

std::uint64_t UnitsPart(const engine::World& world) {
    Bytes bytes;
    auto units = UnitsOnField(world);
    for (const Unit* unit : units) {
        bytes.Add(unit->gameObject().name());
        bytes.Add(unit->IsEnemy());
        bytes.Add(unit->transform().position());
        bytes.Add(unit->healthPoints);
        bytes.Add(unit->AttackTimer());
        bytes.Add(unit->IsFrozen());
        bytes.Add(unit->IsDead());
        bytes.Add(TargetOf(*unit, units));
        bytes.Add(unit->MoveTargetPosition());
        if (const engine::Animator* animator = AnimatorOf(*unit)) {
            bytes.Add(animator->currentClipName());
            bytes.Add(animator->normalizedTime());
            bytes.Add(animator->GetBool("IsMoving"));
        }
    }
    return bytes.Hash();
}

std::uint64_t ProjectilesPart(const engine::World& world) {
    Bytes bytes;
    for (const Talgrove::Projectile* shot : world.FindObjectsOfType<Talgrove::Projectile>()) {
        bytes.Add(shot->gameObject().name());
        bytes.Add(shot->transform().position());
        const glm::quat rotation = shot->transform().rotation();
        bytes.Add(rotation.w), bytes.Add(rotation.x), bytes.Add(rotation.y), bytes.Add(rotation.z);
        bytes.Add(shot->Ended());
    }
    return bytes.Hash();
}

// Unit object names are "<epoch> <type> <side>" (see the unit templates).
std::pair<std::string, std::string> EpochAndType(const Unit& unit) {
    const std::string& name = unit.gameObject().name();
    auto first = name.find(' ');
    auto second = first == std::string::npos ? std::string::npos : name.find(' ', first + 1);
    std::string epoch = first == std::string::npos ? "-" : name.substr(0, first);
    std::string type =
        second == std::string::npos ? name : name.substr(first + 1, second - first - 1);
    if (dynamic_cast<const Talgrove::TrojanHorse*>(&unit)) type = "TrojanHorse";
    if (dynamic_cast<const Talgrove::CorvaleTank*>(&unit)) type = "CorvaleTank";
    return {epoch, type};
}

std::string Fixed(float value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

}  // namespace

std::string_view PartToken(DigestPart part) {
    return kTokens[static_cast<std::size_t>(part)];
}
std::string_view PartName(DigestPart part) {
    return kNames[static_cast<std::size_t>(part)];
}

std::optional<DigestPart> PartFromToken(std::string_view token) {
    for (std::size_t i = 0; i < kTokens.size(); ++i)
        if (kTokens[i] == token) return static_cast<DigestPart>(i);
    return std::nullopt;
}

std::uint64_t StateDigest::Total() const {
    return XXH3_64bits(parts.data(), sizeof parts);
}

StateDigest DigestOf(const engine::World& world) {
    StateDigest digest;
    digest.parts = {GamePart(world), WalletsPart(world), KeysPart(world), UnitsPart(world),
                    ProjectilesPart(world)};
    return digest;
}

std::string Hex(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::optional<std::uint64_t> ParseHex(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::vector<std::string> DescribeUnits(const engine::World& world) {
    std::vector<std::string> lines;
    auto units = UnitsOnField(world);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = *units[i];
        auto [epoch, type] = EpochAndType(unit);
        glm::vec3 at = unit.transform().position();
        lines.push_back(std::to_string(i + 1) + " " + (unit.IsEnemy() ? "enemy" : "player") + " " +
                        type + " " + epoch + " x=" + Fixed(at.x, 2) + " y=" + Fixed(at.y, 2) +
                        " hp=" + Fixed(unit.healthPoints, 1) + " target=" + TargetOf(unit, units) +
                        " mode=" + ModeOf(unit));
    }
    return lines;
}

}  // namespace talgrove_app
