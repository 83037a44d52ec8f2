#include "engine/ObjectMemory.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "CacheLine.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TALGROVE_GENERAL_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALGROVE_GENERAL_HEAP 1
#endif
#endif

namespace engine::detail {

#if defined(TALGROVE_GENERAL_HEAP)

void* AllocateObjectMemory(std::size_t size) {
    return ::operator new(size);
}
void FreeObjectMemory(void* block, std::size_t) noexcept {
    ::operator delete(block);
}
RootObjectScope::RootObjectScope(bool active) : active_(active) {}
RootObjectScope::~RootObjectScope() = default;

#else

namespace {

constexpr std::size_t kGrain = 16;       // every block but the smallest is aligned to this
constexpr std::size_t kSmallest = 8;     // life tokens: eight to a cache line
constexpr std::size_t kLargest = 2048;   // bigger ones go to the general heap
constexpr std::size_t kChunk = 2 << 20;  // one huge page
constexpr std::size_t kRun = 64 << 10;   // a size's share of a chunk at a time
constexpr std::size_t kLine = detail::kCacheLine;
constexpr std::size_t kClasses = kLargest / kGrain + 1;

struct FreeBlock {
    FreeBlock* next;
};

// Blocks of one size come from runs of their own, so objects of one kind
// (every unit's transform, every unit's fighting component) lie in a row in
// the order they were made, and a pass over them reads memory in order.
// Each chunk starts with the arena it belongs to, so a freed block goes
// back to the arena it came from.
class Arena {
public:
    void* Allocate(std::size_t size) {
        std::size_t index = ClassOf(size);
        std::lock_guard lock(mutex_);
        if (FreeBlock* reused = free_[index]) {
            free_[index] = reused->next;
            // The block was last touched when freed, frames ago; the one
            // after it is asked for next time. Both are fetched now.
            __builtin_prefetch(reused->next, 1);
            std::size_t bytes = BlockBytes(index);
            for (std::size_t line = kLine; line < bytes; line += kLine)
                __builtin_prefetch(reinterpret_cast<char*>(reused) + line, 1);
            return reused;
        }
        std::size_t bytes = BlockBytes(index);
        Run& run = runs_[index];
        if (static_cast<std::size_t>(run.end - run.next) < bytes) run = NewRun();
        void* block = run.next;
        run.next += bytes;
        return block;
    }

    static Arena& OwnerOf(void* block) {
        auto chunk = reinterpret_cast<std::uintptr_t>(block) & ~(kChunk - 1);
        return **reinterpret_cast<Arena**>(chunk);
    }

    void Free(void* block, std::size_t size) noexcept {
        std::size_t index = ClassOf(size);
        std::lock_guard lock(mutex_);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_[index];
        free_[index] = freed;
    }

private:
    struct Run {
        char* next = nullptr;
        char* end = nullptr;
    };

    // Blocks of up to eight bytes have a class of their own (nothing that
    // small needs more than eight-byte alignment); then one per grain.
    static std::size_t ClassOf(std::size_t size) {
        return size <= kSmallest ? 0 : 1 + (size - 1) / kGrain;
    }
    // Runs start on cache lines; blocks of a line or more are whole lines, so
    // an object's first fields, which every frame reads, share one line.
    static std::size_t BlockBytes(std::size_t index) {
        if (index == 0) return kSmallest;
        std::size_t bytes = index * kGrain;
        return bytes < kLine ? bytes : (bytes + kLine - 1) / kLine * kLine;
    }

    Run NewRun() {
        if (static_cast<std::size_t>(chunkEnd_ - chunkNext_) < kRun) {
            void* chunk = std::aligned_alloc(kChunk, kChunk);
            if (!chunk) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            madvise(chunk, kChunk, MADV_HUGEPAGE);  // advice only: fine if refused
#endif
            *static_cast<Arena**>(chunk) = this;
            chunkNext_ = static_cast<char*>(chunk) + kLine;  // runs stay on cache lines
            chunkEnd_ = static_cast<char*>(chunk) + kChunk;
        }
        Run run{chunkNext_, chunkNext_ + kRun};
        chunkNext_ += kRun;
        return run;
    }

    std::mutex mutex_;
    std::array<FreeBlock*, kClasses> free_{};
    std::array<Run, kClasses> runs_{};
    char* chunkNext_ = nullptr;
    char* chunkEnd_ = nullptr;
};

// Never destroyed: objects held by statics may be freed after main returns.
Arena& TheArena() {
    static Arena* arena = new Arena;
    return *arena;
}
Arena& RootArena() {
    static Arena* arena = new Arena;
    return *arena;
}

thread_local int rootScopes = 0;

}  // namespace

RootObjectScope::RootObjectScope(bool active) : active_(active) {
    if (active_) ++rootScopes;
}
RootObjectScope::~RootObjectScope() {
    if (active_) --rootScopes;
}

void* AllocateObjectMemory(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    return (rootScopes > 0 ? RootArena() : TheArena()).Allocate(size);
}

void FreeObjectMemory(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) return ::operator delete(block);
    Arena::OwnerOf(block).Free(block, size);
}

#endif

}  // namespace engine::detail
