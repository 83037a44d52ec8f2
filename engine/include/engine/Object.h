#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/ObjectMemory.h"

namespace engine {

// Shared by an object and every Ref to it; cleared when the object is
// destroyed at the end of a frame, so a Ref can tell without dangling.
struct LifeToken {
    std::uint32_t holders = 0;
    bool alive = true;
};

// A counted hold on a life token; the last holder frees it. Objects, Refs
// and routines live on the game-loop thread only, so the count is a plain
// integer: a battle checks thousands of tokens a frame, and eight-byte
// tokens packed in a row cost far fewer cache misses than shared_ptr
// control blocks (24 bytes, an atomic count) for the same one flag.
class TokenHandle {
public:
    TokenHandle() = default;
    // A new living token held by this handle alone.
    static TokenHandle Make() {
        TokenHandle handle;
        handle.token_ = new (detail::AllocateObjectMemory(sizeof(LifeToken))) LifeToken{1, true};
        return handle;
    }
    TokenHandle(const TokenHandle& other) noexcept : token_(other.token_) {
        if (token_) ++token_->holders;
    }
    TokenHandle(TokenHandle&& other) noexcept : token_(std::exchange(other.token_, nullptr)) {}
    TokenHandle& operator=(TokenHandle other) noexcept {
        std::swap(token_, other.token_);
        return *this;
    }
    ~TokenHandle() { Release(); }

    void reset() noexcept {
        Release();
        token_ = nullptr;
    }
    LifeToken* get() const { return token_; }
    LifeToken* operator->() const { return token_; }
    explicit operator bool() const { return token_ != nullptr; }
    friend bool operator==(const TokenHandle&, const TokenHandle&) = default;

private:
    void Release() noexcept {
        if (token_ && --token_->holders == 0) {
            token_->~LifeToken();
            detail::FreeObjectMemory(token_, sizeof(LifeToken));
        }
    }

    LifeToken* token_ = nullptr;
};

// Base of everything that lives in a scene and can be destroyed.
class Object {
public:
    Object() : token_(TokenHandle::Make()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    // Objects live in the engine's object memory; the virtual destructor
    // hands the delete the size of the whole object.
    static void* operator new(std::size_t size) { return detail::AllocateObjectMemory(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::FreeObjectMemory(block, size);
    }
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* block, std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);
    }

    const TokenHandle& lifeToken() const { return token_; }
    bool alive() const { return token_->alive; }
    // Requested for removal at the end of this frame.
    bool destroyPending() const { return destroyPending_; }

protected:
    friend class World;
    void markDead() { token_->alive = false; }

private:
    TokenHandle token_;

protected:
    // Last, so the flags of derived classes pack into the padding after it.
    bool destroyPending_ = false;
};

}  // namespace engine
