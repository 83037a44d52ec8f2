/*
 * Gives each distinct property name a small id and turns the id back into the name. One table
 * serves the whole process under a mutex; entries are only added, so an id stays valid.
 */
#include "engine/MaterialProperty.h"

#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};

class PropertyNames {
public:
    std::uint32_t Intern(std::string_view name) {
        std::lock_guard lock(mutex_);
        if (auto found = ids_.find(name); found != ids_.end()) return found->second;
        // The id is the index in names_: the first name gets 0, the second 1.
        auto id = static_cast<std::uint32_t>(names_.size());
        names_.emplace_back(name);
        // Keyed by the stored copy, as the caller's characters may not outlive the call.
        ids_.emplace(names_.back(), id);
        return id;
    }
    const std::string& Name(std::uint32_t id) {
        std::lock_guard lock(mutex_);
        // The reference is used after the lock is released, which holds because stored names
        // neither move nor change.
        return names_.at(id);
    }

private:
    std::mutex mutex_;
    std::deque<std::string> names_;  // stable: the map's keys point into it
    std::unordered_map<std::string_view, std::uint32_t, NameHash, std::equal_to<>> ids_;
};

// Never destroyed: statics in other files may name properties at exit.
PropertyNames& Names() {
    static auto* names = new PropertyNames;
    return *names;
}

}  // namespace

MaterialProperty::MaterialProperty(std::string_view name) : id_(Names().Intern(name)) {}

const std::string& MaterialProperty::name() const {
    return Names().Name(id_);
}

}  // namespace engine
