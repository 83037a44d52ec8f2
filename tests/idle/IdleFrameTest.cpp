// An idle frame allocates nothing: the built game scene on its base view,
// once start-up has settled, runs frames without one global allocation.
//
// This binary replaces the global operator new and delete with a counting
// pair; the count runs only inside an AllocationWindow, and the first few
// allocations keep their call stacks so a failure names where they come
// from. malloc called directly (SQLite, SDL) is not counted.
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "engine/Event.h"
#include "game/flow/GameManager.h"

namespace {

// Allocations are grouped by their innermost call frames; a fixed table, as
// the hook itself must not allocate.
constexpr int kDepth = 8;
constexpr int kSites = 64;

struct Site {
    void* frames[kDepth];
    int depth;
    std::size_t count;
    std::size_t bytes;
};

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
Site sites[kSites];
int siteCount = 0;
thread_local bool tracing = false;

__attribute__((noinline)) void Note(std::size_t size) {
    if (!counting.load(std::memory_order_relaxed) || tracing) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    tracing = true;
    void* frames[kDepth + 2];
    int depth = backtrace(frames, kDepth + 2) - 2;  // less Note and Allocate
    Site* site = nullptr;
    for (int i = 0; i < siteCount && !site; ++i)
        if (sites[i].depth == depth && std::equal(frames + 2, frames + 2 + depth, sites[i].frames))
            site = &sites[i];
    if (!site && siteCount < kSites) {
        site = &sites[siteCount++];
        std::copy(frames + 2, frames + 2 + depth, site->frames);
        site->depth = depth;
    }
    if (site) {
        site->count += 1;
        site->bytes += size;
    }
    tracing = false;
}

__attribute__((noinline)) void* Allocate(std::size_t size) {
    Note(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

__attribute__((noinline)) void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Note(size);
    void* p = nullptr;
    std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
    if (posix_memalign(&p, alignment, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}

// Counts the global allocations between its construction and Close().
class AllocationWindow {
public:
    AllocationWindow() {
        allocations.store(0);
        siteCount = 0;
        for (Site& site : sites) site = {};
        counting.store(true);
    }
    ~AllocationWindow() { counting.store(false); }

    std::size_t Close() {
        counting.store(false);
        return allocations.load();
    }

    // Each place that allocated: how often, how many bytes, the call stack.
    static std::string Report() {
        std::ostringstream out;
        for (int i = 0; i < siteCount; ++i) {
            const Site& site = sites[i];
            out << site.count << " allocations, " << site.bytes << " bytes, from:\n";
            char** names = backtrace_symbols(site.frames, site.depth);
            for (int frame = 1; frame < site.depth; ++frame)  // frame 0 is operator new
                out << "    " << (names ? names[frame] : "?") << "\n";
            std::free(names);
        }
        return out.str();
    }
};

using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;

constexpr float kStep = 1.f / 60.f;
constexpr int kSettleFrames = 180;  // three seconds: the base view's entrance is over
constexpr int kIdleFrames = 60;

TEST(IdleFrame, TheCountingHookSeesAnAllocation) {
    static int* volatile kept = nullptr;
    AllocationWindow window;
    kept = new int[64];
    std::size_t seen = window.Close();
    delete[] kept;
    EXPECT_EQ(seen, 1u);
}

TEST(IdleFrame, TheBaseViewAllocatesNothingOverASecondOfFrames) {
    struct Case {
        const char* store;
        bool tutorialPassed;
    };
    const Case cases[] = {
        {"a fresh store: the tutorial points at the start button", false},
        {"a store past the tutorial", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        app_testing::TempDir data;
        if (c.tutorialPassed) app_testing::SeedTutorialPassed(data.Path());
        talgrove_app::GameApp app(
            app_testing::HeadlessOptions(data.Path(), app_testing::ContentDir(), 7));
        for (int frame = 0; frame < kSettleFrames; ++frame) app.world().Tick(kStep);
        ASSERT_NE(GameManager::Instance(app.world()), nullptr);
        ASSERT_EQ(GameManager::Instance(app.world())->State(), GameState::GameField);

        AllocationWindow window;
        for (int frame = 0; frame < kIdleFrames; ++frame) app.world().Tick(kStep);
        std::size_t seen = window.Close();
        EXPECT_EQ(seen, 0u) << seen << " allocations in " << kIdleFrames << " idle frames\n"
                            << AllocationWindow::Report();
        app.Shutdown();
    }
}

// The screens between battles and a paused battle, each reached as a player
// would, on a store past the tutorial with the artifact menu open and five
// artifacts owned, settled for three seconds like the base view.
TEST(IdleFrame, EveryMenuAndAPausedBattleAllocateNothingOnceSettled) {
    struct Case {
        const char* screen;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the unit upgrades", {"click upgradeMenuButton", "wait 3", "expect state UpgradeMenu"}},
        {"the level map", {"click levelMapButton", "wait 3", "expect state LevelMap"}},
        {"the artifacts", {"click artifactsTab", "wait 3", "expect state UpgradeMetaMenu"}},
        {"the shop", {"click shopTab", "wait 3", "expect state Shop"}},
        {"the settings panel", {"click settingsButton", "wait 3", "expect state SettingsMenu"}},
        {"a paused battle",
         {"click startGameButton", "wait 4", "click pauseButton", "wait 3",
          "expect active resumeButton"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        app_testing::TempDir data;
        app_testing::SeedTutorialPassed(data.Path());
        app_testing::SeedArtifactsOwned(data.Path());
        talgrove_app::GameApp app(
            app_testing::HeadlessOptions(data.Path(), app_testing::ContentDir(), 7));
        std::ostringstream log;
        talgrove_app::ScriptRunner runner(app.world(), kStep, log);
        runner.Frames(kSettleFrames);
        ASSERT_EQ(app_testing::RunLines(runner, c.lines), "") << log.str();

        AllocationWindow window;
        runner.Frames(kIdleFrames);
        std::size_t seen = window.Close();
        EXPECT_EQ(seen, 0u) << seen << " allocations in " << kIdleFrames << " idle frames\n"
                            << AllocationWindow::Report();
        app.Shutdown();
    }
}

// A crowd that joins an event on enable and leaves on disable: once the
// event has held the whole crowd, turning units on and off allocates nothing.
TEST(IdleFrame, EventSubscriptionsOfAWarmEventAllocateNothing) {
    struct Member {
        int frozen = 0;
        void SetFrozen(float) { ++frozen; }
    };
    engine::Event<float> event;
    std::vector<Member> crowd(200);
    std::vector<engine::Connection> connections(crowd.size());
    auto joinAll = [&] {
        for (std::size_t i = 0; i < crowd.size(); ++i)
            connections[i] = event.Connect(&crowd[i], &Member::SetFrozen);
    };
    joinAll();
    for (auto& connection : connections) connection.Disconnect();

    AllocationWindow window;
    for (int round = 0; round < 3; ++round) {
        joinAll();
        event.Invoke(1.f);
        // Every other unit leaves and comes back, in another order.
        for (std::size_t i = 0; i < crowd.size(); i += 2) connections[i].Disconnect();
        for (std::size_t i = crowd.size(); i > 0; i -= 2)
            connections[i - 2] = event.Connect(&crowd[i - 2], &Member::SetFrozen);
        event.Invoke(1.f);
        for (auto& connection : connections) connection.Disconnect();
    }
    std::size_t seen = window.Close();
    EXPECT_EQ(seen, 0u) << AllocationWindow::Report();
    EXPECT_EQ(crowd[0].frozen, 6);
    EXPECT_FALSE(event.HasHandlers());
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
