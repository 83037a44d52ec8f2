/*
 * Checks how a SavableValue loads from, and writes to, a preference store as text. Constructing
 * one reads the entry under its key, or writes the default if there is none; each later SetValue
 * saves and then raises OnChanged. The fixture places a counting store behind the world, so tests
 * can seed an entry, reset the count, build a value and see both the text and the number of
 * writes.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/foundation/SavableValue.h"

namespace {

using Talgrove::HCTalgroveCore::SavableValue;
using testing_support::TestWorld;

// A record shaped like the game's saved records: an enum, a bool, an int.
enum class Kind : std::int32_t { A, B, C };
struct Record {
    Kind kind = Kind::A;
    bool flag = false;
    int level = 0;

    // The ordered JSON type keeps members in this order, which lets a test compare the stored text
    // as a fixed string. The enum is written as its number.
    nlohmann::ordered_json ToJson() const {
        return {{"kind", static_cast<int>(kind)}, {"flag", flag}, {"level", level}};
    }
    // A missing member takes the fallback and an unknown one is ignored. A member of an unsuitable
    // type makes value() throw, which is how a record with a text for its kind counts as
    // unreadable.
    static Record FromJson(const nlohmann::json& json) {
        Record record;
        record.kind = static_cast<Kind>(json.value("kind", 0));
        record.flag = json.value("flag", false);
        record.level = json.value("level", 0);
        return record;
    }
    // Needed to compare whole vectors of records.
    friend bool operator==(const Record&, const Record&) = default;
};

// Counts store writes, so "written twice" and "not written" can be seen.
class CountingStore final : public engine::PreferenceStore {
public:
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return inner.GetString(key, fallback);
    }
    // Writes made by a test to seed an entry are counted too, so a test resets the count before
    // the part it measures.
    void SetString(std::string_view key, std::string_view value) override {
        ++writes;
        inner.SetString(key, value);
    }
    int GetInt(std::string_view key, int fallback) const override {
        return inner.GetInt(key, fallback);
    }
    void SetInt(std::string_view key, int value) override {
        ++writes;
        inner.SetInt(key, value);
    }
    void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
    std::optional<engine::PrefEntry> Get(std::string_view key) const override {
        return inner.Get(key);
    }
    std::vector<std::string> Keys() const override { return inner.Keys(); }

    engine::MemoryPreferenceStore inner;
    int writes = 0;
};

class SavableValueTest : public ::testing::Test {
protected:
    // A SavableValue is given just a key and a default, so this is what directs it to the counting
    // store.
    SavableValueTest() { tw.world.setPrefs(store); }

    engine::PrefEntry Stored(const std::string& key) {
        auto entry = store.Get(key);
        // A fatal assertion cannot be used in a function that returns a value, so a missing entry
        // is reported here and an empty one is returned.
        EXPECT_TRUE(entry) << key;
        return entry.value_or(engine::PrefEntry{});
    }

    // Declared before the world, which uses it, so it is destroyed after the world.
    CountingStore store;
    TestWorld tw;
};

TEST_F(SavableValueTest, FirstRunWritesEachDefaultAsText) {
    SavableValue<bool> sound("Sound", true);
    SavableValue<bool> unlocked("Unit1unitIsUnlocked", false);
    SavableValue<int> level("Level", -3);
    SavableValue<std::uint32_t> coins("coinsSave", 4000u);
    SavableValue<std::vector<Record>> list("artifactsSave", {});

    const std::pair<const char*, const char*> expected[] = {{"Sound", "true"},
                                                            {"Unit1unitIsUnlocked", "false"},
                                                            {"Level", "-3"},
                                                            {"coinsSave", "4000"},
                                                            {"artifactsSave", "[]"}};
    for (auto [key, text] : expected) {
        auto entry = Stored(key);
        // Bools and numbers are also stored as text entries, not as int entries.
        EXPECT_EQ(entry.kind, engine::PrefKind::String) << key;
        EXPECT_EQ(entry.text, text) << key;
    }
    // Five values built over an empty store, one write each.
    EXPECT_EQ(store.writes, 5);
    EXPECT_TRUE(sound.Value());
    EXPECT_EQ(level.PrevValue(), -3);
}

TEST_F(SavableValueTest, StoredTextIsReadWithoutWritingAndPrevValueIsTheDefault) {
    store.SetString("Level", "7");
    // Seeding the entry counted as a write, so the count starts again here.
    store.writes = 0;
    SavableValue<int> level("Level", 0);
    int raised = 0;
    level.OnChanged.Add(engine::HandlerKey::Tagged(this, 1), [&] { ++raised; });

    EXPECT_EQ(level.Value(), 7);
    EXPECT_EQ(level.PrevValue(), 0);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(raised, 0);

    level.SetValue(9);
    // After loading, the previous value was the default 0. The assignment moves the loaded 7 into
    // its place.
    EXPECT_EQ(level.PrevValue(), 7);
    EXPECT_EQ(Stored("Level").text, "9");
    EXPECT_EQ(raised, 1);
}

TEST_F(SavableValueTest, EveryWriteSavesAndRaisesEvenWhenEqual) {
    SavableValue<std::uint32_t> coins("coinsSave", 0u);
    std::vector<std::string> seen;
    // The store already holds the new value when the event runs.
    coins.OnChanged.Add(engine::HandlerKey::Tagged(this, 1),
                        [&] { seen.push_back(store.GetString("coinsSave", "")); });
    // Building the value over an empty store has already written the default once.
    store.writes = 0;

    coins.SetValue(5u);
    coins.SetValue(5u);

    EXPECT_EQ(store.writes, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "5"}));
    // The previous value was 0 after the first assignment and 5 after the second, so an equal
    // value still goes through the whole assignment.
    EXPECT_EQ(coins.PrevValue(), 5u);
}

TEST_F(SavableValueTest, ListChangedInPlaceIsWrittenOnlyWhenAssignedAgain) {
    SavableValue<std::vector<Record>> list("artifactsSave", {});
    int raised = 0;
    list.OnChanged.Add(engine::HandlerKey::Tagged(this, 1), [&] { ++raised; });

    // Value() hands out the live list, so these calls change memory only: nothing is saved and no
    // event is raised.
    list.Value().push_back({Kind::C, true, 4});
    list.Value().push_back({Kind::B, false, -1});
    EXPECT_EQ(Stored("artifactsSave").text, "[]");
    EXPECT_EQ(raised, 0);

    // The argument is the value's own list, so the assignment has to cope with being given itself.
    // The size check at the end shows that both records survive.
    list.SetValue(list.Value());
    EXPECT_EQ(Stored("artifactsSave").text,
              R"([{"kind":2,"flag":true,"level":4},{"kind":1,"flag":false,"level":-1}])");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(list.Value().size(), 2u);
}

TEST_F(SavableValueTest, ListIsReadBackInOrderWhateverTheMemberOrder) {
    store.SetString("artifactsSave", R"([{"level":3,"extra":1,"kind":1},{"flag":true}])");
    SavableValue<std::vector<Record>> list("artifactsSave", {{Kind::C, true, 9}});
    // The first record has no flag and gets false; the second has nothing but a flag and gets kind
    // A and level 0. The default list is not merged in and shows up only as the previous value.
    EXPECT_EQ(list.Value(), (std::vector<Record>{{Kind::B, false, 3}, {Kind::A, true, 0}}));
    EXPECT_EQ(list.PrevValue(), (std::vector<Record>{{Kind::C, true, 9}}));
}

TEST_F(SavableValueTest, EmptyKeyIsRejectedBeforeTouchingTheStore) {
    try {
        SavableValue<int> value("", 1);
        FAIL() << "an empty key was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("key path"), std::string::npos) << error.what();
    }
    EXPECT_EQ(store.writes, 0);
    // The key check comes first, so not even the default is written.
    EXPECT_TRUE(store.Keys().empty());
}

// A stored text that does not read as the type keeps the default, leaves the
// entry as it was and says so once, naming the key.
TEST_F(SavableValueTest, UnreadableTextKeepsTheDefaultAndNamesTheKey) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The number 3000000000 is valid JSON but exceeds the int maximum of 2147483647, so it must be
    // refused, not wrapped.
    const Case intCases[] = {
        {"", "empty"},       {"abc", "not JSON"},   {"\"7\"", "a JSON text"},
        {"true", "a bool"},  {"7.5", "a fraction"}, {"3000000000", "past 32 bits"},
        {"[1]", "an array"},
    };
    for (const auto& c : intCases) {
        // The log is emptied each round, so the single line expected below belongs to this round's
        // entry.
        engine::Debug::Clear();
        store.SetString("Level", c.text);
        // A readable neighbour whose key ends in the same word. It must load normally, and the
        // search for "Level" with its quotes cannot match this longer key.
        store.SetString("Total_Level", "4");
        SavableValue<int> level("Level", 2);
        SavableValue<int> total("Total_Level", 0);
        EXPECT_EQ(level.Value(), 2) << c.why;
        EXPECT_EQ(total.Value(), 4) << c.why;
        EXPECT_EQ(store.GetString("Level", "?"), c.text) << c.why;
        // Fatal, because the next line indexes the first entry.
        ASSERT_EQ(engine::Debug::Lines().size(), 1u) << c.why;
        EXPECT_NE(engine::Debug::Lines()[0].find("\"Level\""), std::string::npos) << c.why;
    }

    // Negative coins must not wrap into a fortune.
    for (const char* text : {"-1", "4294967296", "1e3"}) {
        store.SetString("coinsSave", text);
        // Converted blindly, -1 would become 4294967295 and 4294967296 would become 0. The text
        // 1e3 is a whole number in value, but JSON parses it as floating point.
        SavableValue<std::uint32_t> coins("coinsSave", 10u);
        EXPECT_EQ(coins.Value(), 10u) << text;
    }
    for (const char* text : {"1", "\"true\"", "null"}) {
        store.SetString("Sound", text);
        SavableValue<bool> sound("Sound", true);
        EXPECT_TRUE(sound.Value()) << text;
    }
    for (const char* text : {"{}", "[1,2]", "[{\"kind\":\"x\"}]"}) {
        store.SetString("artifactsSave", text);
        // One bad element is enough to refuse the entire list; the readable part is not kept.
        SavableValue<std::vector<Record>> list("artifactsSave", {{Kind::C, true, 9}});
        EXPECT_EQ(list.Value(), (std::vector<Record>{{Kind::C, true, 9}})) << text;
    }
}

TEST_F(SavableValueTest, AnIntEntryUnderTheKeyReadsAsEmptyText) {
    store.SetInt("Level", 5);
    SavableValue<int> level("Level", 1);
    EXPECT_EQ(level.Value(), 1);
    // The key exists, so this is not a first run and the default does not overwrite the entry.
    EXPECT_EQ(Stored("Level").kind, engine::PrefKind::Int);
}

// Each object reads the store when it is built and then keeps its own copy. The last one to write
// decides the stored text, here "1", while the first still holds 3.
TEST_F(SavableValueTest, TwoValuesOnOneKeyDoNotSeeEachOther) {
    SavableValue<int> first("Level", 0);
    SavableValue<int> second("Level", 0);
    first.SetValue(3);
    EXPECT_EQ(second.Value(), 0);
    second.SetValue(1);
    EXPECT_EQ(Stored("Level").text, "1");
    EXPECT_EQ(first.Value(), 3);
}

}  // namespace
