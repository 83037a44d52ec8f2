/*
 * Turns meta.json into a MetaContent and checks it on the way, so a bad entry is refused at load
 * and not met during play. Each section is read through small helpers that carry the entry's path
 * along for the error text. The sections are not independent: ReadUnits measures the longest price
 * table, and ReadIncreases uses that length to demand enough stat entries. The checks rely on
 * ContentReader::Fail leaving by exception, since the code after a failed check goes on as if the
 * value were good.
 */
#include "game/meta/MetaContent.h"

#include <algorithm>
#include <set>

namespace Talgrove {

using nlohmann::json;

namespace {

// Builds the path of a list entry for error texts, such as artifacts.amountForUpgradeLevel[2].
std::string At(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

std::uint32_t Price(const ContentReader& reader, const json& value, const std::string& where) {
    // The value is read as long long so that a negative or too large number is seen before it is
    // narrowed to 32 bits; 4294967296 would otherwise become 0. A number written with a fraction
    // fails the integer test, even 5.0.
    if (!value.is_number_integer() || value.get<long long>() < 0 ||
        value.get<long long>() > UINT32_MAX)
        reader.Fail(where, "expected a price: a whole number from 0");
    return static_cast<std::uint32_t>(value.get<long long>());
}

// An empty list passes; for a unit's row it means a top level of 0 and nothing to upgrade.
std::vector<std::uint32_t> Prices(const ContentReader& reader, const json& object,
                                  const std::string& key, const std::string& where) {
    const json& list = reader.Array(object, key, where);
    std::vector<std::uint32_t> prices;
    for (std::size_t i = 0; i < list.size(); ++i)
        prices.push_back(Price(reader, list[i], At(where + "." + key, i)));
    return prices;
}

// Checks only that each entry is a number; sign, range and list length are left to the caller.
std::vector<float> Numbers(const ContentReader& reader, const json& object, const std::string& key,
                           const std::string& where) {
    const json& list = reader.Array(object, key, where);
    std::vector<float> numbers;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_number()) reader.Fail(At(where + "." + key, i), "expected a number");
        numbers.push_back(list[i].get<float>());
    }
    return numbers;
}

std::uint32_t PriceMember(const ContentReader& reader, const json& object, const std::string& key,
                          const std::string& where) {
    return Price(reader, reader.Member(object, key, where), where + "." + key);
}

// An object whose keys all name members of the enumeration.
template <class E>
void RequireKnownKeys(const ContentReader& reader, const json& object, const std::string& where) {
    // Without this check a misspelt key would be passed over in ForEachPresent, which looks up
    // known names only.
    if (!object.is_object()) reader.Fail(where, "expected an object");
    for (const auto& [name, value] : object.items())
        if (!ParseEnum<E>(name))
            reader.Fail(where + "." + name, "\"" + name + "\" is not a known name");
}

// Every member of the enumeration exactly once, as the keys of an object.
template <class E, class Read>
void ForEachMember(const ContentReader& reader, const json& object, const std::string& where,
                   Read&& read) {
    RequireKnownKeys<E>(reader, object, where);
    // Walks the enumeration and not the file, so results come in enumeration order however the
    // file sorts its keys. A missing member is an error raised through reader.Member.
    for (E value : AllValues<E>()) {
        std::string name(ToString(value));
        read(value, reader.Member(object, name, where), where + "." + name);
    }
}

// The members present as keys of an object, in enumeration order.
template <class E, class Read>
void ForEachPresent(const ContentReader& reader, const json& object, const std::string& where,
                    Read&& read) {
    RequireKnownKeys<E>(reader, object, where);
    for (E value : AllValues<E>()) {
        std::string name(ToString(value));
        // An absent key leaves the member out without an error, which is the difference from
        // ForEachMember.
        if (const json* entry = reader.Optional(object, name))
            read(value, *entry, where + "." + name);
    }
}

std::vector<StructureOffer> ReadStructures(const ContentReader& reader, const json& root) {
    std::vector<StructureOffer> offers;
    ForEachMember<StructureUpgrade>(
        reader, reader.Member(root, "structures", "root"), "structures",
        [&](StructureUpgrade kind, const json& entry, const std::string& at) {
            StructureOffer offer;
            offer.kind = kind;
            offer.title = reader.Text(entry, "title", at);
            offer.unlockedByDefault = reader.Flag(entry, "unlockedByDefault", at, false);
            // Filled through a mutable pointer and then handed over as a pointer to const, so
            // users of the offer cannot change the prices through it.
            auto costs = std::make_shared<CostSO>();
            costs->UnlockCost = PriceMember(reader, entry, "unlockCost", at);
            costs->Costs = Prices(reader, entry, "costs", at);
            offer.costs = std::move(costs);
            offers.push_back(std::move(offer));
        });
    return offers;
}

std::vector<UnitCard> ReadUnits(const ContentReader& reader, const json& root, int& longestTable) {
    std::vector<UnitCard> cards;
    // An output for ReadIncreases: the greatest MaxLevel over the cards and their epochs,
    // restarted from 0 here. Tables of 5, 8 and 6 prices leave 8.
    longestTable = 0;
    ForEachPresent<UnitType>(
        reader, reader.Member(root, "units", "root"), "units",
        [&](UnitType type, const json& entry, const std::string& at) {
            // The battle has no button for the boss and refuses its unlock.
            if (type == UnitType::Boss) reader.Fail(at, "the boss cannot be sold on a card");
            UnitCard card;
            card.type = type;
            card.title = reader.Text(entry, "title", at);
            card.unlockedByDefault = reader.Flag(entry, "unlockedByDefault", at, false);
            auto costs = std::make_shared<UnitCostsInfoSO>();
            // The cards price every epoch, so each needs its row.
            ForEachMember<Epoch>(reader, reader.Member(entry, "epochs", at), at + ".epochs",
                                 [&](Epoch epoch, const json& row, const std::string& rowAt) {
                                     CostInfo info;
                                     info.Epoch = epoch;
                                     info.UnlockCost =
                                         PriceMember(reader, row, "unlockCost", rowAt);
                                     info.Costs = Prices(reader, row, "costs", rowAt);
                                     longestTable = std::max(longestTable, info.MaxLevel());
                                     costs->Costs.push_back(std::move(info));
                                 });
            card.costs = std::move(costs);
            cards.push_back(std::move(card));
        });
    // Every epoch relocks the bought units; a free one keeps the army fighting.
    if (std::none_of(cards.begin(), cards.end(),
                     [](const UnitCard& card) { return card.unlockedByDefault; }))
        reader.Fail("units", "at least one card must be unlocked by default");
    return cards;
}

std::shared_ptr<const UnitUpgradesSO> ReadIncreases(const ContentReader& reader, const json& root,
                                                    const std::vector<UnitCard>& cards,
                                                    int longestTable) {
    auto upgrades = std::make_shared<UnitUpgradesSO>();
    const json& section = reader.Member(root, "unitIncreases", "root");
    // Each card on sale must have its increases. The walk below takes only the keys it finds, so a
    // missing one has to be caught here; a type without a card may still have a row.
    for (const UnitCard& card : cards)
        reader.Member(section, std::string(ToString(card.type)), "unitIncreases");
    ForEachPresent<UnitType>(
        reader, section, "unitIncreases",
        [&](UnitType type, const json& entry, const std::string& at) {
            UnitUpgrades row;
            row.Type = type;
            row.HP = Numbers(reader, entry, "hp", at);
            row.Attack = Numbers(reader, entry, "attack", at);
            // Level 0 up to the top of the longest price table needs an increase.
            auto needed = static_cast<std::size_t>(longestTable + 1);
            // With a longest table of 8 prices the levels run from 0 to 8, so 9 entries are
            // needed. The same length is demanded of each unit, even one whose own tables are
            // shorter.
            if (row.HP.size() < needed)
                reader.Fail(at + ".hp", "needs " + std::to_string(needed) +
                                            " entries, one per reachable level");
            if (row.Attack.size() < needed)
                reader.Fail(at + ".attack", "needs " + std::to_string(needed) +
                                                " entries, one per reachable level");
            upgrades->unitUpgrades.push_back(std::move(row));
        });
    return upgrades;
}

std::shared_ptr<const ArtifactsSO> ReadArtifacts(const ContentReader& reader, const json& section,
                                                 std::uint32_t& chestCost) {
    const std::string where = "artifacts";
    chestCost = PriceMember(reader, section, "chestCost", where);
    auto artifacts = std::make_shared<ArtifactsSO>();
    // The amounts are read before the types, because the check on each type's percent list needs
    // their final count.
    const json& amounts = reader.Array(section, "amountForUpgradeLevel", where);
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        std::string at = At(where + ".amountForUpgradeLevel", i);
        // Leaving a level has to take at least one; 0 fails with the same message as a fraction.
        if (!amounts[i].is_number_integer() || amounts[i].get<int>() < 1)
            reader.Fail(at, "expected a whole number from 1");
        artifacts->amountForUpgradeLevel.push_back(amounts[i].get<int>());
    }
    if (artifacts->amountForUpgradeLevel.empty())
        reader.Fail(where + ".amountForUpgradeLevel", "needs at least the first level's amount");
    ForEachMember<ArtifactType>(
        reader, reader.Member(section, "types", where), where + ".types",
        [&](ArtifactType type, const json& entry, const std::string& at) {
            ArtifactPercentage row;
            row.Type = type;
            row.Icon = reader.Text(entry, "icon", at);
            row.Description = reader.Text(entry, "description", at);
            // Without a name of its own the artifact shows its description as the name, so the
            // description has to be read first.
            row.Name =
                reader.Optional(entry, "name") ? reader.Text(entry, "name", at) : row.Description;
            row.Percent = Numbers(reader, entry, "percent", at);
            // This test must come before the next one: size() is unsigned, and an empty list minus
            // 1 would wrap to a huge number. Three bonuses mean levels 0 to 2 and so need two
            // amounts.
            if (row.Percent.empty())
                reader.Fail(at + ".percent", "needs at least the first level's bonus");
            // Every level below the top takes an amount to leave it.
            if (row.Percent.size() - 1 > artifacts->amountForUpgradeLevel.size())
                reader.Fail(at + ".percent",
                            "has more levels than amountForUpgradeLevel can reach");
            artifacts->artifacts.push_back(std::move(row));
        });
    return artifacts;
}

// Used for the flight speeds: an orb with a speed of 0 would not move in UIExp::Update and so
// never arrive. The fallback has to pass the same test.
float Positive(const ContentReader& reader, const json& object, const std::string& key,
               const std::string& where, double fallback) {
    double value = reader.Number(object, key, where, fallback);
    if (value <= 0) reader.Fail(where + "." + key, "must be above 0");
    return static_cast<float>(value);
}

}  // namespace

// Sections fetched with Member are required. The evolution's orbs and texts are optional and, key
// by key, keep the defaults of OrbFlight and EvolutionTexts when absent.
MetaContent ReadMetaContent(const ContentReader& reader) {
    const json& root = reader.root();
    MetaContent content;
    content.structures = ReadStructures(reader, root);
    int longestTable = 0;
    content.units = ReadUnits(reader, root, longestTable);
    content.unitUpgrades = ReadIncreases(reader, root, content.units, longestTable);
    // The call also fills content.chestCost, through its reference argument.
    content.artifacts =
        ReadArtifacts(reader, reader.Member(root, "artifacts", "root"), content.chestCost);

    const json& evolution = reader.Member(root, "evolution", "root");
    content.maxEvolutionPoints = reader.Integer(evolution, "maxEvolutionPoints", "evolution");
    if (content.maxEvolutionPoints < 1)
        reader.Fail("evolution.maxEvolutionPoints", "must be at least 1");
    if (const json* orbs = reader.Optional(evolution, "orbs")) {
        const std::string at = "evolution.orbs";
        OrbFlight& flight = content.orbFlight;
        flight.orbs = reader.Integer(*orbs, "count", at, flight.orbs);
        // Zero is accepted and means a flight without orbs; only a negative count is refused.
        if (flight.orbs < 0) reader.Fail(at + ".count", "cannot be negative");
        flight.scatterRadius =
            static_cast<float>(reader.Number(*orbs, "scatterRadius", at, flight.scatterRadius));
        flight.spreadSpeed = Positive(reader, *orbs, "spreadSpeed", at, flight.spreadSpeed);
        flight.moveSpeed = Positive(reader, *orbs, "moveSpeed", at, flight.moveSpeed);
        flight.rest = static_cast<float>(reader.Number(*orbs, "rest", at, flight.rest));
    }
    if (const json* texts = reader.Optional(evolution, "texts")) {
        EvolutionTexts& t = content.evolutionTexts;
        // Pairs each key with the address of its field, so one loop fills them all. A new text
        // needs a pair here and a member with its default in EvolutionTexts.
        for (auto [key, field] : {std::pair{"bar", &t.bar},
                                  {"barLast", &t.barLast},
                                  {"warning", &t.warning},
                                  {"revealTitle", &t.revealTitle},
                                  {"revealBody", &t.revealBody}})
            if (reader.Optional(*texts, key)) *field = reader.Text(*texts, key, "evolution.texts");
    }
    return content;
}

MetaContent LoadMetaContent(const std::filesystem::path& contentDir) {
    return ReadMetaContent(ContentReader::Open(contentDir / "meta.json"));
}

}  // namespace Talgrove
