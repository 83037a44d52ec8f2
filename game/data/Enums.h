/*
 * Defines the game's enumerations and the tables that convert them to and from text. A member's
 * value is its index in the name table, and the counting, range checks, printing, parsing and
 * listing below all rest on that. The values therefore run from 0 without gaps, and the names keep
 * the same order. Content files spell members by these names, so renaming one also changes what
 * the files must say.
 */
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Talgrove {

namespace Managers {
// The written-out numbers still have to run from 0 without a gap, because IsDefined tests a range
// and ToString uses the value as an index.
enum class GameState : std::int32_t {
    None = 0,
    LoadingMainMenu = 1,
    MainMenu = 2,
    UpgradeMenu = 3,
    SettingsMenu = 4,
    GameField = 5,
    Game = 6,
    Victory = 7,
    Defeat = 8,
    LevelMap = 9,
    UpgradeMetaMenu = 10,
    Shop = 11,
};
}  // namespace Managers

enum class Epoch : std::int32_t {
    Cave,
    Greek,
    MiddleAges,
    Renaissance,
    WW1,
    WW2,
    Modernity,
    Future
};
// AllValues follows this order, and ReadUnits uses it to store the units of an epoch.
enum class UnitType : std::int32_t { Unit1, Unit2, Unit3, UnitMelee, Boss };
enum class Boosters : std::int32_t { None, Currency, Froze, Meteor };
enum class StructureUpgrade : std::int32_t { Income, Fence, Turrets };
enum class Upgrades : std::int32_t { Health, Attack };
enum class ArtifactType : std::int32_t {
    AttackDamage,
    AttackSpeed,
    UnitHP,
    StructuresHP,
    Income,
    AttackDamage2,
    AttackSpeed2,
    UnitHP2,
    StructuresHP2,
    Income2
};
// None is last here, with value 7, so a value-initialised Tutorials is StartTutorial_1. In
// Boosters None is 0 and is the value-initialised one.
enum class Tutorials : std::int32_t {
    StartTutorial_1,
    StartTutorial_2,
    UnlockUnit_1,
    UnlockUnit_2,
    UnlockUnit_3,
    BuyArtifact_1,
    BuyArtifact_2,
    None
};
enum class AdsType : std::int32_t { rewarded, interstitial };
enum class PlacementType : std::int32_t { Lose, CoinsX2, Meat, Meteor, Froze, None };

// Member names of each enumeration, in value order.
template <class E>
struct EnumNames;

// Specialises EnumNames for one enumeration. The initializer_list is there to count the names, so
// the array length follows the arguments. A new member goes at the same position in the
// enumeration and in its name list.
#define TALGROVE_ENUM_NAMES(Type, ...)                                                      \
    template <>                                                                             \
    struct EnumNames<Type> {                                                                \
        static constexpr std::array<std::string_view,                                       \
                                    std::initializer_list<const char*>{__VA_ARGS__}.size()> \
            names{__VA_ARGS__};                                                             \
    };

TALGROVE_ENUM_NAMES(Managers::GameState, "None", "LoadingMainMenu", "MainMenu", "UpgradeMenu",
                    "SettingsMenu", "GameField", "Game", "Victory", "Defeat", "LevelMap",
                    "UpgradeMetaMenu", "Shop")
TALGROVE_ENUM_NAMES(Epoch, "Cave", "Greek", "MiddleAges", "Renaissance", "WW1", "WW2", "Modernity",
                    "Future")
TALGROVE_ENUM_NAMES(UnitType, "Unit1", "Unit2", "Unit3", "UnitMelee", "Boss")
TALGROVE_ENUM_NAMES(Boosters, "None", "Currency", "Froze", "Meteor")
TALGROVE_ENUM_NAMES(StructureUpgrade, "Income", "Fence", "Turrets")
TALGROVE_ENUM_NAMES(Upgrades, "Health", "Attack")
TALGROVE_ENUM_NAMES(ArtifactType, "AttackDamage", "AttackSpeed", "UnitHP", "StructuresHP", "Income",
                    "AttackDamage2", "AttackSpeed2", "UnitHP2", "StructuresHP2", "Income2")
TALGROVE_ENUM_NAMES(Tutorials, "StartTutorial_1", "StartTutorial_2", "UnlockUnit_1", "UnlockUnit_2",
                    "UnlockUnit_3", "BuyArtifact_1", "BuyArtifact_2", "None")
TALGROVE_ENUM_NAMES(AdsType, "rewarded", "interstitial")
TALGROVE_ENUM_NAMES(PlacementType, "Lose", "CoinsX2", "Meat", "Meteor", "Froze", "None")
#undef TALGROVE_ENUM_NAMES

template <class E>
constexpr int EnumCount() {
    return static_cast<int>(EnumNames<E>::names.size());
}

template <class E>
constexpr bool IsDefined(E value) {
    // Widened to a signed type so that a negative value fails the first test instead of wrapping
    // round.
    auto v = static_cast<std::int64_t>(value);
    return v >= 0 && v < EnumCount<E>();
}

// Rejects a value outside the enumeration with an out-of-range error that
// names the argument and carries the value.
template <class E>
void RequireDefined(E value, std::string_view argument) {
    if (!IsDefined(value))
        throw std::out_of_range(std::string(argument) + ": value " +
                                std::to_string(static_cast<std::int64_t>(value)) +
                                " is outside the enumeration");
}

// The member name; throws out_of_range("value") outside the enumeration.
template <class E>
std::string_view ToString(E value) {
    // Has to come before the lookup: a value of -1 would turn into a huge index. For Epoch value 9
    // the error reads "value: value 9 is outside the enumeration".
    RequireDefined(value, "value");
    return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

template <class E>
std::optional<E> ParseEnum(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    // The match is exact and case-sensitive: "Greek" gives index 1, Epoch::Greek, while "greek"
    // gives nullopt.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

template <class E>
constexpr std::array<E, EnumNames<E>::names.size()> AllValues() {
    std::array<E, EnumNames<E>::names.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
    return values;
}

}  // namespace Talgrove
