/*
 * Runs text scripts against a game world: each line is cut into a command and an argument, and the
 * command queues input, advances frames, prints state or checks an expectation. Time moves only
 * when a command ticks the world, so queued input waits for a later frame. Tapping by name and
 * listing reachable buttons share one top-first search and one raycast at the button's centre, so
 * they agree on what is covered. Errors travel as exceptions up to Run, which turns the first one
 * into a failure with its line number.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>

#include "StateDigest.h"
#include "engine/Debug.h"
#include "engine/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/scene/StateSnapshot.h"

namespace talgrove_app {
namespace {

// Carriage returns count as blanks, so lines with Windows endings work. A text of blanks alone
// gives an empty string.
std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Accepts the text only when stod used all of it: "5s" stops after one of two characters and is
// refused. The finite test is needed because stod also reads "inf" and "nan". Text that is no
// number, or is out of range, makes stod throw and ends in the same error.
double ParseNumber(const std::string& text, const char* what) {
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        if (used == text.size() && std::isfinite(value) && value >= 0) return value;
    } catch (const std::exception&) {
    }
    throw CommandError(std::string(what) + " needs a non-negative number, got \"" + text + "\"");
}

// Buttons in tap order: topmost canvas first, later drawn first.
std::vector<engine::Button*> ButtonsTopFirst(const engine::World& world) {
    // Only graphics are collected, so a button is found through a graphic on its own object. An
    // object with several graphics would bring its button up more than once; the search in result
    // keeps the first, topmost place.
    std::vector<engine::Button*> result;
    std::vector<engine::Graphic*> graphics;
    for (engine::Canvas* canvas : engine::ui::CanvasesTopFirst(world)) {
        graphics.clear();
        engine::ui::CollectGraphics(*canvas, graphics);
        // Walked backwards, because what is drawn last lies on top and is hit first.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            auto* button = (*it)->gameObject().GetComponent<engine::Button>();
            if (!button || !button->isActiveAndEnabled()) continue;
            if (std::find(result.begin(), result.end(), button) == result.end())
                result.push_back(button);
        }
    }
    return result;
}

// Every built object of that name, active or not, in creation order.
std::vector<const engine::GameObject*> ObjectsNamed(const engine::World& world,
                                                    const std::string& name) {
    std::vector<const engine::GameObject*> result;
    for (const engine::GameObject* object : world.Objects())
        if (object->released() && object->name() == name) result.push_back(object);
    return result;
}

// The text an object named so shows: its own label, else the first one
// among its children (a button's caption). Active objects first.
const engine::Text* LabelNamed(const engine::World& world, const std::string& name) {
    // The first active object with a label wins at once; the first inactive one with a label is
    // kept in case none is active. Objects without a label are passed over, so they do not hide a
    // later match. Null means that no object of that name has a text.
    const engine::Text* fallback = nullptr;
    for (const engine::GameObject* object : ObjectsNamed(world, name)) {
        const engine::Text* label = object->GetComponent<engine::Text>();
        if (!label) label = object->GetComponentInChildren<engine::Text>(true);
        if (!label) continue;
        if (object->activeInHierarchy()) return label;
        if (!fallback) fallback = label;
    }
    return fallback;
}

// The cast is unchecked and relies on a button's transform being a RectTransform.
glm::vec2 CentreOf(const engine::Button& button) {
    return static_cast<engine::RectTransform&>(button.transform()).WorldRect().center();
}

}  // namespace

// The step divides the seconds in Wait and Until, so it must be above zero.
ScriptRunner::ScriptRunner(engine::World& world, float step, std::ostream& out)
    : world_(world), step_(step), out_(out) {}

// Adding a name again replaces the earlier command. Execute tries its built-in names first, so a
// command added under one of those is not reached.
void ScriptRunner::AddCommand(std::string name, Command command) {
    commands_[std::move(name)] = std::move(command);
}

// The hook runs before each tick, so it sees the world as the previous frame left it. A count of
// zero or less does nothing.
void ScriptRunner::Frames(long count) {
    for (long i = 0; i < count; ++i) {
        if (frameHook_) frameHook_();
        world_.Tick(step_);
    }
}

// Rounds up, so a partial frame becomes a whole one. The tolerance matters when the float step is
// slightly short: 2.1 seconds at a step of 0.7 divides to about 3.00000005, which would round up
// to 4 frames; less the tolerance it gives 3.
void ScriptRunner::Wait(double seconds) {
    // Whole frames covering the time; a hair of tolerance for float steps.
    double frames = std::ceil(seconds / step_ - 1e-6);
    // Written as a negated test so that a NaN is refused as well. It must come before the cast,
    // because converting a double too large for a long is undefined.
    if (!(frames <= static_cast<double>(kMaxFrames)))
        throw CommandError("wait needs at most " + std::to_string(kMaxFrames) + " frames, got \"" +
                           std::to_string(seconds) + "\" seconds");
    Frames(static_cast<long>(frames));
}

std::vector<engine::Button*> ScriptRunner::ClickableButtons() const {
    std::vector<engine::Button*> result;
    for (engine::Button* button : ButtonsTopFirst(world_)) {
        if (!button->IsInteractable()) continue;
        // Asks for the hit at the same point that Click taps. A button covered at its centre is
        // left out even if its edges are free.
        if (engine::ui::Raycast(world_, CentreOf(*button)).button != button) continue;
        result.push_back(button);
    }
    return result;
}

std::optional<ScriptFailure> ScriptRunner::Run(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // A '#' cuts the line wherever it stands, also inside an argument: "expect log a#b" looks
        // for "a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = Trim(line);
        if (line.empty()) continue;
        auto space = line.find_first_of(" \t");
        // With no blank in the line, substr takes all of it as the command and the argument stays
        // empty.
        std::string command = line.substr(0, space);
        std::string argument = space == std::string::npos ? "" : Trim(line.substr(space));
        try {
            Execute(command, argument);
        } catch (const std::exception& error) {
            // Blank and comment lines are skipped but still counted, so this is the line's place
            // in the script, starting at 1.
            return ScriptFailure{static_cast<int>(i + 1), error.what()};
        }
    }
    return std::nullopt;
}

// Built-in names are tried in turn, then the added commands. Wait, frames, click, tap and until
// tick the world; the other built-in commands leave its time where it is.
void ScriptRunner::Execute(const std::string& command, const std::string& argument) {
    if (command == "wait") {
        Wait(ParseNumber(argument, "wait"));
    } else if (command == "frames") {
        double frames = ParseNumber(argument, "frames");
        // The limit is tested before the cast to long, and the floor test refuses fractions: "2.5"
        // fails, while "1e3" is read as 1000 frames.
        if (frames > static_cast<double>(kMaxFrames) || frames != std::floor(frames))
            throw CommandError("frames needs a whole number of at most " +
                               std::to_string(kMaxFrames) + ", got \"" + argument + "\"");
        Frames(static_cast<long>(frames));
    } else if (command == "click") {
        Click(argument);
    } else if (command == "tap") {
        // The same path as click, with the interactable test left out; a covered button is still
        // refused.
        Click(argument, false);
    } else if (command == "key") {
        engine::Key key = engine::KeyFromName(argument);
        if (key == engine::Key::None) throw CommandError("unknown key \"" + argument + "\"");
        // The key is only queued. A later command has to tick a frame before the world handles it.
        world_.QueueKeyDown(key);
    } else if (command == "buttons") {
        for (engine::Button* button : ClickableButtons())
            out_ << button->gameObject().name() << '\n';
        out_.flush();
    } else if (command == "where") {
        // Where a tap on the button lands, for drivers outside (the page's test).
        glm::vec2 centre = CentreOf(TopmostButton(argument));
        const auto& app = world_.application();
        out_ << "where " << argument << ' ' << centre.x << ' ' << centre.y << " screen "
             << app.screenWidth << ' ' << app.screenHeight << std::endl;
    } else if (command == "prefs") {
        for (const std::string& key : world_.prefs().Keys())
            if (auto entry = world_.prefs().Get(key))
                out_ << "pref " << key << ' '
                     << (entry->kind == engine::PrefKind::Int ? std::to_string(entry->value)
                                                              : entry->text)
                     << '\n';
        out_.flush();
    } else if (command == "expect") {
        Expect(argument);
    } else if (command == "until") {
        Until(argument);
    } else if (command == "units") {
        for (const std::string& line : Talgrove::DescribeUnits(world_)) out_ << line << '\n';
        out_.flush();
    } else if (command == "digest") {
        // One digest is taken and printed as its total, then part by part, so all values on the
        // line describe the same moment.
        StateDigest digest = DigestOf(world_);
        out_ << "digest " << Hex(digest.Total());
        for (std::size_t i = 0; i < kDigestParts; ++i)
            out_ << ' ' << PartToken(static_cast<DigestPart>(i)) << '=' << Hex(digest.parts[i]);
        out_ << std::endl;
    } else if (auto found = commands_.find(command); found != commands_.end()) {
        found->second(argument);
    } else {
        throw CommandError("unknown command \"" + command + "\"");
    }
}

// When several buttons share the name, the topmost is taken. Covered and switched-off buttons
// count too, which lets Click explain why it refuses them.
engine::Button& ScriptRunner::TopmostButton(const std::string& name) const {
    if (name.empty()) throw CommandError("needs a button name");
    for (engine::Button* button : ButtonsTopFirst(world_))
        if (button->gameObject().name() == name) return *button;
    throw CommandError("no active button named \"" + name + "\"");
}

void ScriptRunner::Click(const std::string& name, bool interactableOnly) {
    if (name.empty()) throw CommandError("click needs a button name");
    engine::Button* target = &TopmostButton(name);
    if (interactableOnly && !target->IsInteractable())
        throw CommandError("button \"" + name + "\" is not interactable");
    glm::vec2 centre = CentreOf(*target);
    auto hit = engine::ui::Raycast(world_, centre);
    // The tap is aimed at a point, not at a button, so whatever lies on top there would receive
    // it. Refusing here names the covering object; without this test the script would press
    // something else and go on.
    if (hit.button != target) {
        std::string cover = hit.graphic ? hit.graphic->gameObject().name() : "nothing";
        throw CommandError("button \"" + name + "\" is covered by \"" + cover + "\"");
    }
    // The tap is queued and one frame is ticked at once, so the next line of the script sees its
    // effect.
    world_.QueueTap(centre);
    Frames(1);
}

// "until S what...": frames until "expect what..." holds, at most S seconds;
// a script then waits for a battle's end however long the content makes it.
void ScriptRunner::Until(const std::string& argument) {
    auto space = argument.find_first_of(" \t");
    if (space == std::string::npos) throw CommandError("until needs seconds and an expectation");
    double seconds = ParseNumber(argument.substr(0, space), "until");
    std::string expectation = Trim(argument.substr(space));
    // The same rounding as in Wait, so "until 2" covers as many frames as "wait 2".
    auto frames = static_cast<long>(std::ceil(seconds / step_ - 1e-6));
    // The expectation is tested before the first tick and again after the last one. A limit of 3
    // frames gives up to 4 tests and 3 ticks, and "until 0" tests once without ticking.
    for (long frame = 0;; ++frame) {
        try {
            Expect(expectation);
            return;
        } catch (const CommandError& error) {
            // A failed expectation is swallowed until the frames are used up; then the last reason
            // is passed on with the time limit in front.
            if (frame >= frames)
                throw CommandError("after " + argument.substr(0, space) + " s: " + error.what());
        }
        Frames(1);
    }
}

// The first word picks the check and the rest of the line is its operand, with inner blanks kept.
// Returning means the expectation holds; otherwise a CommandError tells what was found, which
// Until relies on to try again.
void ScriptRunner::Expect(const std::string& argument) {
    std::istringstream words(argument);
    std::string what;
    words >> what;
    std::string rest;
    std::getline(words, rest);
    rest = Trim(rest);
    if (what == "state") {
        auto* manager = Talgrove::Managers::GameManager::Instance(world_);
        if (!manager) throw CommandError("expect state: there is no game manager");
        std::string actual(Talgrove::ToString(manager->State()));
        if (actual != rest)
            throw CommandError("expected state " + rest + ", the state is " + actual);
    } else if (what == "pref") {
        auto space = rest.find_first_of(" \t");
        if (space == std::string::npos) throw CommandError("expect pref needs a key and a text");
        std::string key = rest.substr(0, space);
        std::string expected = Trim(rest.substr(space));
        auto entry = world_.prefs().Get(key);
        if (!entry)
            throw CommandError("expected pref " + key + " = " + expected + ", the key is absent");
        // Integers are compared as decimal text, so an expected "07" does not match a stored 7.
        std::string actual =
            entry->kind == engine::PrefKind::Int ? std::to_string(entry->value) : entry->text;
        if (actual != expected)
            throw CommandError("expected pref " + key + " = " + expected + ", it holds " + actual);
    } else if (what == "log") {
        if (rest.empty()) throw CommandError("expect log needs a text");
        if (!engine::Debug::Contains(rest))
            throw CommandError("no log line contains \"" + rest + "\"");
    } else if (what == "text") {
        auto space = rest.find_first_of(" \t");
        std::string name = rest.substr(0, space);
        // A name without a text expects an empty label, so "expect text Title" passes when Title
        // shows nothing.
        std::string expected = space == std::string::npos ? "" : Trim(rest.substr(space));
        if (name.empty()) throw CommandError("expect text needs an object name and a text");
        const engine::Text* label = LabelNamed(world_, name);
        if (!label)
            throw CommandError("expect text: no object named \"" + name + "\" shows a text");
        if (label->text != expected)
            throw CommandError("expected text \"" + expected + "\" on " + name + ", it shows \"" +
                               label->text + "\"");
    } else if (what == "active" || what == "inactive") {
        if (rest.empty()) throw CommandError("expect " + what + " needs an object name");
        auto named = ObjectsNamed(world_, rest);
        if (named.empty())
            throw CommandError("expect " + what + ": there is no object named \"" + rest + "\"");
        // One active object is enough for "active", while "inactive" needs all of that name to be
        // inactive. With two of the name and one active, "active" passes and "inactive" fails. A
        // missing object fails both.
        bool active = std::any_of(named.begin(), named.end(), [](const engine::GameObject* object) {
            return object->activeInHierarchy();
        });
        if (active != (what == "active"))
            throw CommandError("expected " + rest + " to be " + what + ", it is " +
                               (active ? "active" : "inactive"));
    } else {
        throw CommandError("expect needs state, pref, log, text, active or inactive, got \"" +
                           what + "\"");
    }
}

}  // namespace talgrove_app
