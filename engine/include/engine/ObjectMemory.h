#pragma once
#include <cstddef>
#include <new>

namespace engine::detail {

// Memory for scene objects, components, their life tokens and the frames
// and states of their timed sequences. A battle walks thousands of them
// every frame; taken from large contiguous blocks (objects of one size in a
// row in the order they are made, on huge pages where the system offers
// them) they cost far fewer cache and TLB misses than the same objects
// spread through the general heap. Freed blocks are reused for the next
// allocation of the same size.
// Sanitizer builds use the general heap so that use after free is caught.
void* AllocateObjectMemory(std::size_t size);
void FreeObjectMemory(void* block, std::size_t size) noexcept;

// While an active scope lives on this thread, object memory comes from a
// second arena. The world makes the root objects of its trees (a unit, a
// shot) and their transforms there, so the objects and transforms a frame
// walks lie in a row instead of between those of their children.
class RootObjectScope {
public:
    explicit RootObjectScope(bool active);
    ~RootObjectScope();
    RootObjectScope(const RootObjectScope&) = delete;
    RootObjectScope& operator=(const RootObjectScope&) = delete;

private:
    bool active_;
};

// For std::allocate_shared, so shared state that a frame walks comes from
// the same memory.
template <class T>
struct ObjectAllocator {
    using value_type = T;
    ObjectAllocator() = default;
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateObjectMemory(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { FreeObjectMemory(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjectAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine::detail
