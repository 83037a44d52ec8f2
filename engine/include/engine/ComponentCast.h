#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine::detail {

// dynamic_cast<T*> of a component, remembered per dynamic type. A lookup by
// type (GetComponent, the UI walks) asks the same few questions of the same
// few types every frame, and a failed dynamic_cast walks the class tree
// comparing type names. The answer for one dynamic type never changes: the
// cast gives null or the same offset from the source pointer, so that is
// kept in a small table per target type, keyed by the type_info object (two
// objects of one type, as across shared libraries, only take two entries).
template <class T, class From>
T* CachedCast(From* from) {
    static_assert(std::is_polymorphic_v<From>);
    if constexpr (std::is_base_of_v<T, From>) {
        return from;
    } else {
        if (!from) return nullptr;
        constexpr std::ptrdiff_t kNoMatch = PTRDIFF_MIN;
        constexpr unsigned kBits = 6;
        struct Entry {
            const std::type_info* type;
            std::ptrdiff_t offset;
        };
        // Per thread: worlds on different threads (tests) share nothing.
        static thread_local Entry table[1u << kBits];
        const std::type_info* type = &typeid(*from);
        auto key = reinterpret_cast<std::uintptr_t>(type) * std::uint64_t{0x9E3779B97F4A7C15};
        Entry& entry = table[key >> (64 - kBits)];
        char* base = reinterpret_cast<char*>(const_cast<std::remove_const_t<From>*>(from));
        if (entry.type != type) {
            T* result = dynamic_cast<T*>(from);
            entry = {
                type,
                result ? reinterpret_cast<char*>(const_cast<std::remove_const_t<T>*>(result)) - base
                       : kNoMatch};
            return result;
        }
        if (entry.offset == kNoMatch) return nullptr;
        return reinterpret_cast<T*>(base + entry.offset);
    }
}

}  // namespace engine::detail
