#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "engine/World.h"

namespace talgrove_app {

struct ScriptFailure {
    int line = 0;
    std::string message;
};

// Plays a script of inputs and checks against a world ticked at a fixed
// step. One command a line; '#' starts a comment.
class ScriptRunner {
public:
    using Command = std::function<void(const std::string& argument)>;
    // The most frames one command or run may ask for (about 190 days at 60 a second).
    static constexpr long kMaxFrames = 1'000'000'000;
    // The longest frame step a run may take; the window steps at most 0.1 s.
    static constexpr float kMaxStep = 1;

    ScriptRunner(engine::World& world, float step, std::ostream& out);

    // Extra commands (screenshot, autoplay, dev actions) from the layers that own them.
    void AddCommand(std::string name, Command command);
    // Called every frame the runner ticks, before the tick.
    void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

    // Runs every line; the first failure stops the script.
    std::optional<ScriptFailure> Run(const std::vector<std::string>& lines);

    void Frames(long count);
    void Wait(double seconds);

    // Buttons a tap can reach now, topmost first.
    std::vector<engine::Button*> ClickableButtons() const;

private:
    void Execute(const std::string& command, const std::string& argument);
    // A tap on the button's centre; `interactableOnly` false also taps one
    // that is switched off (a refused purchase).
    void Click(const std::string& name, bool interactableOnly = true);
    engine::Button& TopmostButton(const std::string& name) const;
    void Expect(const std::string& argument);
    void Until(const std::string& argument);

    engine::World& world_;
    float step_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::function<void()> frameHook_;
};

// Failure inside a command; the runner adds the line number.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace talgrove_app
