#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ObjectMemory.h"
#include "engine/World.h"

namespace {

using engine::detail::AllocateObjectMemory;
using engine::detail::FreeObjectMemory;

struct Block {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
};

void Fill(const Block& block) {
    std::memset(block.at, block.fill, block.size);
}

bool Intact(const Block& block) {
    return std::all_of(block.at, block.at + block.size,
                       [&](unsigned char c) { return c == block.fill; });
}

// Sizes on both sides of every edge: the smallest blocks, the grain, the
// largest pooled size, and the general heap beyond it.
const std::size_t kSizes[] = {1, 8, 9, 15, 16, 17, 24, 100, 1000, 2047, 2048, 2049, 5000};

TEST(ObjectMemory, BlocksAreAlignedDisjointAndKeepTheirBytesThroughReuse) {
    std::vector<Block> live;
    unsigned char fill = 1;
    for (int round = 0; round < 40; ++round)
        for (std::size_t size : kSizes) {
            Block block{static_cast<unsigned char*>(AllocateObjectMemory(size)), size, fill++};
            // Nothing of eight bytes or less can need more than eight.
            std::size_t alignment = size <= 8 ? 8 : 16;
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.at) % alignment, 0u)
                << "size " << size;
            Fill(block);
            live.push_back(block);
        }
    // Free every other block, then take the same sizes again: reused memory
    // must not overlap anything still alive.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 2)
            FreeObjectMemory(live[i].at, live[i].size);
        else
            kept.push_back(live[i]);
    }
    for (std::size_t i = 1; i < live.size(); i += 2) {
        Block block{static_cast<unsigned char*>(AllocateObjectMemory(live[i].size)), live[i].size,
                    fill++};
        Fill(block);
        kept.push_back(block);
    }
    for (const Block& block : kept) EXPECT_TRUE(Intact(block)) << "size " << block.size;
    for (const Block& block : kept) FreeObjectMemory(block.at, block.size);
}

// Blocks made for root objects lie in a row of their own even while other
// blocks of their size are made between them, and every block, freed in or
// out of the scope, keeps its bytes and goes back where it came from.
TEST(ObjectMemory, RootObjectBlocksLieInARowOfTheirOwn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build uses the general heap";
#endif
    // A size no root object has, so the root arena has no such block yet.
    constexpr std::size_t kSize = 2048;
    std::vector<Block> roots, others;
    unsigned char fill = 1;
    for (int i = 0; i < 200; ++i) {
        {
            engine::detail::RootObjectScope scope(true);
            roots.push_back(
                {static_cast<unsigned char*>(AllocateObjectMemory(kSize)), kSize, fill++});
        }
        others.push_back({static_cast<unsigned char*>(AllocateObjectMemory(kSize)), kSize, fill++});
        Fill(roots.back());
        Fill(others.back());
    }
    int inRow = 0;
    for (std::size_t i = 1; i < roots.size(); ++i) inRow += roots[i].at - roots[i - 1].at == kSize;
    EXPECT_GE(inRow, 180);  // a new run starts now and then
    for (const Block& block : roots) EXPECT_TRUE(Intact(block));
    for (const Block& block : others) EXPECT_TRUE(Intact(block));
    // Freed outside the scope, taken again inside it: the same blocks.
    std::vector<unsigned char*> freed;
    for (std::size_t i = 0; i < roots.size(); i += 2) {
        FreeObjectMemory(roots[i].at, kSize);
        freed.push_back(roots[i].at);
    }
    std::vector<unsigned char*> again;
    {
        engine::detail::RootObjectScope scope(true);
        for (std::size_t i = 0; i < freed.size(); ++i)
            again.push_back(static_cast<unsigned char*>(AllocateObjectMemory(kSize)));
    }
    std::sort(freed.begin(), freed.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, freed);
    for (std::size_t i = 1; i < roots.size(); i += 2) EXPECT_TRUE(Intact(roots[i]));
    for (const Block& block : others) EXPECT_TRUE(Intact(block));
    for (unsigned char* block : again) FreeObjectMemory(block, kSize);
    for (std::size_t i = 1; i < roots.size(); i += 2) FreeObjectMemory(roots[i].at, kSize);
    for (const Block& block : others) FreeObjectMemory(block.at, kSize);
}

struct alignas(64) WideComponent : engine::Component {
    float lanes[16] = {};
};

struct BigComponent : engine::Component {
    unsigned char payload[4096] = {};
};

TEST(ObjectMemory, ComponentsOfEveryKindLiveAndDieThroughTheWorld) {
    engine::World world;
    world.setRethrowExceptions(true);
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (int i = 0; i < 200; ++i) {
        auto& object = world.CreateObject("o");
        auto& wide = object.AddComponent<WideComponent>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&wide) % 64, 0u);
        object.AddComponent<BigComponent>().payload[4095] = static_cast<unsigned char>(i);
        world.Release(object);
        objects.emplace_back(object);
    }
    for (std::size_t i = 0; i < objects.size(); i += 2) world.Destroy(*objects[i].get());
    world.Tick(1.f / 60);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i] == nullptr, i % 2 == 0);
        if (i % 2) {
            EXPECT_EQ(objects[i]->GetComponent<BigComponent>()->payload[4095],
                      static_cast<unsigned char>(i));
        }
    }
}

}  // namespace
