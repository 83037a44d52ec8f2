/*
 * Behaviour that writes each hook the world calls into the test's journal, as in "host.Awake",
 * before it runs the callback set for that hook.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/World.h"

// Records the order of its hooks into a shared journal.
class Probe : public engine::Behaviour {
public:
    explicit Probe(std::vector<std::string>* journal, std::string label = "")
        : journal_(journal), label_(std::move(label)) {}
    // Unset callbacks are skipped. The entry is written first, so it stays even if the callback
    // throws.
    std::function<void()> onAwake, onStart, onUpdate;

protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake();
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart();
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        journal_->push_back((label_.empty() ? gameObject().name() : label_) + "." + hook);
    }
    // Not owned; it must outlive the world, whose teardown can still call hooks.
    std::vector<std::string>* journal_;
    std::string label_;
};
