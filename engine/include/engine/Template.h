#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class World;

// A factory that builds a fresh object tree from designer data and returns
// its root component. Instantiate releases the tree into the world.
template <class T>
class Template {
public:
    using Builder = std::function<T&(World&)>;
    Template() = default;
    Template(std::string name, Builder builder)
        : builder_(std::make_shared<Builder>(std::move(builder))), name_(std::move(name)) {}
    explicit operator bool() const { return static_cast<bool>(builder_); }
    friend bool operator==(const Template& a, std::nullptr_t) { return !a.builder_; }
    const std::string& name() const { return name_; }
    T& Build(World& world) const { return (*builder_)(world); }

private:
    // The builder first: a component that asks every frame whether its
    // template is set reads the first word only.
    std::shared_ptr<Builder> builder_;
    std::string name_;
};

}  // namespace engine
