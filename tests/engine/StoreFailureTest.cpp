#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace {

// A store on a full disk: it reads, and every write fails as SQLite's would.
class FullDiskStore final : public engine::PreferenceStore {
public:
    bool HasKey(std::string_view key) const override { return memory.HasKey(key); }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return memory.GetString(key, fallback);
    }
    void SetString(std::string_view key, std::string_view) override { Fail(key); }
    int GetInt(std::string_view key, int fallback) const override {
        return memory.GetInt(key, fallback);
    }
    void SetInt(std::string_view key, int) override { Fail(key); }
    void DeleteKey(std::string_view key) override { Fail(key); }
    std::optional<engine::PrefEntry> Get(std::string_view key) const override {
        return memory.Get(key);
    }
    std::vector<std::string> Keys() const override { return memory.Keys(); }

private:
    [[noreturn]] void Fail(std::string_view key) const {
        throw engine::PreferenceStoreError(
            "/full/prefs.sqlite",
            "cannot write key '" + std::string(key) + "': database or disk is full");
    }
    engine::MemoryPreferenceStore memory;
};

// The hook whose write failed is the last to run: the world stops, so no
// owner goes on with a value it never got, and says which file failed.
TEST(StoreFailure, AFailedWriteInAHookStopsEveryLaterHookAndNamesTheFile) {
    FullDiskStore store;
    std::vector<std::string> journal;  // outlives the world, whose teardown may still write to it
    engine::World world;
    world.setPrefs(store);
    auto& first = world.CreateObject("first");
    first.AddComponent<Probe>(&journal).onAwake = [&] { world.prefs().SetString("Level", "0"); };
    auto& second = world.CreateObject("second");
    second.AddComponent<Probe>(&journal);
    world.Release(first);
    world.Release(second);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Awake"}));
    EXPECT_NE(world.storeFailure().find("/full/prefs.sqlite"), std::string::npos)
        << world.storeFailure();

    for (int i = 0; i < 3; ++i) world.Tick(1.f / 60.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Awake"}));
    EXPECT_EQ(world.time().frameCount, 0u);
}

TEST(StoreFailure, OtherHookExceptionsAreLoggedAndTheWorldGoesOn) {
    engine::MemoryPreferenceStore store;
    std::vector<std::string> journal;
    engine::World world;
    world.setPrefs(store);
    auto& first = world.CreateObject("first");
    first.AddComponent<Probe>(&journal).onAwake = [] { throw std::runtime_error("a bug"); };
    auto& second = world.CreateObject("second");
    second.AddComponent<Probe>(&journal);
    world.Release(first);
    world.Release(second);
    world.Tick(1.f / 60.f);
    EXPECT_EQ(world.storeFailure(), "");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "second.Update"), journal.end());
}

}  // namespace
