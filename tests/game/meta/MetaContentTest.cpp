/*
 * Checks the shipped meta content in two ways. The real file must load, be complete and keep the
 * first purchase affordable, and copies of it with one fault each must be rejected with a message
 * that names the file and the entry.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ShippedContent.h"
#include "game/meta/MetaContent.h"

namespace {

using namespace Talgrove;
using nlohmann::json;

// Returns the document by value, so a caller can alter its copy without touching the file or
// another case.
json Shipped() {
    return ContentReader::Open(testing_support::ShippedContent() / "meta.json").root();
}

TEST(MetaContentTest, TheShippedFilePricesEveryEpochAndEveryStructure) {
    MetaContent content = LoadMetaContent(testing_support::ShippedContent());
    ASSERT_EQ(content.structures.size(), 3u);
    // The structures have to come in the order of their enum values: position i holds the kind
    // with value i.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<std::size_t>(content.structures[i].kind), i);
    ASSERT_FALSE(content.units.empty());
    for (const UnitCard& card : content.units) {
        for (Epoch epoch : AllValues<Epoch>()) {
            const CostInfo* row = card.costs->GetCosts(epoch);
            // A missing epoch row shows up as a null pointer, so the test has to stop here before
            // the row is used below.
            ASSERT_NE(row, nullptr) << ToString(card.type) << " " << ToString(epoch);
            // Enough levels per epoch that forty points can be earned on the cards.
            EXPECT_GE(row->MaxLevel(), 5) << ToString(card.type) << " " << ToString(epoch);
        }
    }
    EXPECT_EQ(content.artifacts->artifacts.size(), 10u);
    EXPECT_GT(content.chestCost, 0u);
    EXPECT_GE(content.maxEvolutionPoints, 1);
}

// A won battle early on pays 30 to 80 coins: the cheapest thing to buy at
// the start must be within one or two such battles.
TEST(MetaContentTest, AWinOrTwoBuysTheFirstUpgrade) {
    MetaContent content = LoadMetaContent(testing_support::ShippedContent());
    // Starts at the largest value so that the first price examined replaces it.
    std::uint32_t cheapest = UINT32_MAX;
    for (const UnitCard& card : content.units) {
        const CostInfo* cave = card.costs->GetCosts(Epoch::Cave);
        // An unlocked card sells its first level at once, while a locked one has to be unlocked
        // first, so that price is the one that counts.
        if (card.unlockedByDefault)
            cheapest = std::min(cheapest, cave->GetCost(0));
        else
            cheapest = std::min(cheapest, cave->UnlockCost);
    }
    for (const StructureOffer& offer : content.structures)
        cheapest = std::min(
            cheapest, offer.unlockedByDefault ? offer.costs->GetCost(0) : offer.costs->UnlockCost);
    // Two battles at the upper 80 coins bring in 160.
    EXPECT_LE(cheapest, 160u);
    EXPECT_LE(content.chestCost, 100u);  // two won battles of hard currency
}

TEST(MetaContentTest, FaultsNameTheFileAndTheEntry) {
    // The pointer says where the document is altered. With remove set the entry is erased and the
    // value ignored; otherwise the value replaces the entry or adds it.
    struct Case {
        const char* pointer;
        json value;
        bool remove;
        const char* message;
    };
    const Case cases[] = {
        {"/structures/Fence", nullptr, true, "structures.Fence: missing"},
        {"/structures/Tower", json::object(), false,
         "structures.Tower: \"Tower\" is not a known name"},
        {"/structures/Income/costs/1", -5, false, "structures.Income.costs[1]: expected a price"},
        {"/units/Unit1/epochs/Future", nullptr, true, "units.Unit1.epochs.Future: missing"},
        {"/units/Boss", json::parse(R"({"title":"b","epochs":{}})"), false,
         "units.Boss: the boss cannot be sold"},
        {"/units/Unit1/unlockedByDefault", false, false,
         "units: at least one card must be unlocked by default"},
        {"/unitIncreases/Unit2/hp", json::array({0, 1}), false,
         "unitIncreases.Unit2.hp: needs 9 entries"},
        {"/unitIncreases/Unit3", nullptr, true, "unitIncreases.Unit3: missing"},
        {"/artifacts/types/Income2", nullptr, true, "artifacts.types.Income2: missing"},
        {"/artifacts/types/UnitHP/percent", json::array({1, 2, 3, 4, 5, 6, 7}), false,
         "artifacts.types.UnitHP.percent: has more levels than amountForUpgradeLevel can reach"},
        {"/artifacts/amountForUpgradeLevel/0", 0, false,
         "artifacts.amountForUpgradeLevel[0]: expected a whole number from 1"},
        {"/artifacts/chestCost", "a lot", false, "artifacts.chestCost: expected a price"},
        {"/evolution/maxEvolutionPoints", 0, false,
         "evolution.maxEvolutionPoints: must be at least 1"},
        {"/evolution/orbs/moveSpeed", 0, false, "evolution.orbs.moveSpeed: must be above 0"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so its fault is the only one in the document.
        json document = Shipped();
        json::json_pointer at(c.pointer);
        // Erasing goes through the parent, because a key can only be removed from the object that
        // holds it. Assigning through the pointer creates a key that is absent, which is how Tower
        // and Boss get in.
        if (c.remove)
            document[at.parent_pointer()].erase(at.back());
        else
            document[at] = c.value;
        try {
            ReadMetaContent(ContentReader("content/meta.json", document));
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.pointer << ": accepted";
        } catch (const ContentError& error) {
            std::string message = error.what();
            // A match at position 0 means the message begins with the name given to the reader.
            EXPECT_EQ(message.rfind("content/meta.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

}  // namespace
