/*
 * Collects log messages in one process-wide list and passes each on to the registered sinks with
 * its level. The state is made on first use, so logging works from other files' static
 * initialisers too.
 */
#include "engine/Debug.h"

#include <utility>

namespace engine {
namespace {

struct LogState {
    std::vector<std::string> lines;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextSinkId = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    // Stored before the sinks run, so a sink already finds the message in Lines(). The level is
    // not stored.
    state.lines.emplace_back(message);
    for (auto& [id, sink] : state.sinks) sink(level, message);
}

const std::vector<std::string>& Debug::Lines() {
    return State().lines;
}

bool Debug::Contains(std::string_view text) {
    for (const auto& line : State().lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void Debug::Clear() {
    State().lines.clear();
}

int Debug::AddSink(Sink sink) {
    auto& state = State();
    // Ids count up and are not reused, so removing a sink twice does nothing the second time.
    int id = state.nextSinkId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Debug::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
