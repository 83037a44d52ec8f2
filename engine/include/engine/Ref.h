#pragma once
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/Object.h"

namespace engine {

// A non-owning reference to a scene object or component. It reads as none
// once its target has been destroyed and compares equal to nullptr then.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = static_cast<const Object*>(target)->lifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.rawPointer()), token_(other.rawToken()) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        T* target = get();
        assert(target && "Ref: the referenced object was destroyed or never set");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.get() == b.get();
    }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // For conversions between Ref types; not for game code.
    T* rawPointer() const { return ptr_; }
    const TokenHandle& rawToken() const { return token_; }

private:
    T* ptr_ = nullptr;
    TokenHandle token_;
};

template <class T>
bool IsAlive(const T* object) {
    return object && object->alive();
}

}  // namespace engine
