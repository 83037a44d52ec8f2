/*
 * Checks widget trees that are already parsed, in two separate passes. CheckNames walks one part
 * under one set of variables and compares names and sprites in place. CheckNeeds flattens each
 * build of a part into a list of paths and looks the game's widgets up in it with Matching. Both
 * expand names with Expand before comparing them. Nothing is returned: a fault goes to the
 * reader's Fail, and the code after such a call counts on it not returning.
 */
#include "game/scene/UiScreenCheck.h"

#include <map>
#include <optional>
#include <set>

#include "game/scene/UiPaths.h"

namespace Talgrove::SceneKit {
namespace {

// What one build of a part will make, by path, as BuildWidget makes it.
struct PlannedWidget {
    std::string path;
    WidgetKind kind;
    std::string kindAt;  // the entry that makes it that kind, for messages
};

// Appends in depth-first order, each widget before its children, with the full path from the
// part's top. A button "sound" with a text and a child "on" gives "sound", "sound/label" and
// "sound/on".
void PlanWidgets(const std::vector<WidgetData>& widgets, const UiVars& vars,
                 const std::string& path, std::vector<PlannedWidget>& planned) {
    for (const WidgetData& widget : widgets) {
        std::string at = ChildPath(path, Expand(widget.name, vars));
        planned.push_back({at, widget.kind, widget.where + ".kind"});
        // The caption has no entry of its own in the file, so it is planned here, and a wrong kind
        // is reported at the button's text. The text is tested as written: "{title}" counts as a
        // caption whatever its value is.
        if (widget.kind == WidgetKind::Button && !widget.text.empty())
            planned.push_back({ChildPath(at, kCaption), WidgetKind::Label, widget.where + ".text"});
        PlanWidgets(widget.children, vars, at, planned);
    }
}

// `names` is new for each list of siblings, while `buttons` is handed down through the whole part.
// Two images called "icon" under different parents pass; two buttons called "close" do not,
// however far apart they are.
void CheckSiblings(const ContentReader& reader, const std::filesystem::path& spriteDir,
                   const std::vector<WidgetData>& widgets, const UiVars& vars,
                   const std::string& instance, std::set<std::string>& buttons) {
    std::set<std::string> names;
    for (const WidgetData& widget : widgets) {
        // Without instances the variables are not known yet, so a mark left in a field is no fault
        // here. With instances the instance is the only source: "row{i}" with no "i" given leaves
        // "{i}" and fails.
        if (!instance.empty())
            for (const auto& [field, text] : {std::pair{"name", &widget.name},
                                              {"text", &widget.text},
                                              {"sprite", &widget.sprite}}) {
                std::string left = Unfilled(Expand(*text, vars));
                if (!left.empty())
                    reader.Fail(widget.where + "." + field,
                                "\"" + left + "\" is not one of the variables of " + instance +
                                    " (" + Keys(vars) + ")");
            }
        // Names are compared after expansion, so "tab{a}" and "tab{b}" clash when both variables
        // are "1". With no variables given they stay as written and differ.
        std::string name = Expand(widget.name, vars);
        if (!names.insert(name).second)
            reader.Fail(widget.where + ".name",
                        "\"" + name + "\" is the name of a widget beside it already");
        if (widget.kind == WidgetKind::Button && !buttons.insert(name).second)
            reader.Fail(widget.where + ".name",
                        "\"" + name + "\" is the name of another button of the part");
        // A sprite with a variable was let through when its widget was read; only now is there a
        // file name to look for.
        if (!instance.empty())
            CheckSprite(reader, spriteDir, Expand(widget.sprite, vars), widget.where + ".sprite");
        CheckSiblings(reader, spriteDir, widget.children, vars, instance, buttons);
    }
}

}  // namespace

void CheckSprite(const ContentReader& reader, const std::filesystem::path& spriteDir,
                 const std::string& sprite, const std::string& where) {
    // An empty name means the widget has no sprite, and a name with a variable cannot be looked up
    // until it is filled in.
    if (sprite.empty() || HasVariable(sprite)) return;
    if (!std::filesystem::is_regular_file(spriteDir / (sprite + ".svg")))
        reader.Fail(where, "no sprite \"" + sprite + "\" (" +
                               (spriteDir / (sprite + ".svg")).string() + " is missing)");
}

void CheckNames(const ContentReader& reader, const std::filesystem::path& spriteDir,
                const UiPart& part, const UiVars& vars, const std::string& instance) {
    // One set for each call, so two instances of a part may each have a button of the same name.
    std::set<std::string> buttons;
    CheckSiblings(reader, spriteDir, part.widgets, vars, instance, buttons);
}

void CheckNeeds(const ContentReader& reader, const std::map<std::string, UiPart>& parts,
                std::span<const WidgetNeed> needs) {
    // Each build of a part planned once, for every need that looks into it:
    // build i of a part with instances is instance i, else the one build 0.
    std::map<std::pair<const UiPart*, std::size_t>, std::vector<PlannedWidget>> plans;
    auto planOf = [&](const UiPart& part, std::size_t build) -> const std::vector<PlannedWidget>& {
        // The key is the part's address, which holds because `parts` is not changed during the
        // check. Adding to a std::map does not move its other entries, so a returned list stays
        // valid while more builds are planned.
        auto [it, added] = plans.try_emplace({&part, build});
        if (added)
            PlanWidgets(part.widgets, part.instances.empty() ? UiVars{} : part.instances[build], "",
                        it->second);
        return it->second;
    };
    for (const WidgetNeed& need : needs) {
        auto it = parts.find(need.part);
        if (it == parts.end())
            reader.Fail(std::string("parts.") + need.part,
                        std::string("missing: the game builds its ") + ToString(need.kind) + " \"" +
                            need.name + "\" from it");
        const UiPart& part = it->second;
        std::string name = need.name;
        // The one widget the build with these variables makes for key, if any.
        auto find = [&](std::size_t build, const std::string& key,
                        const std::string& at) -> std::optional<PlannedWidget> {
            // The key may match the end of a path, so "on" fits both "sound/on" and "music/on".
            // That is a fault, and a longer key such as "sound/on" tells them apart.
            std::vector<const PlannedWidget*> matches = Matching(planOf(part, build), key);
            if (matches.size() > 1)
                reader.Fail(at, "more than one widget is \"" + key + "\" (" + matches[0]->path +
                                    ", " + matches[1]->path + "); the game wires one");
            if (matches.empty()) return std::nullopt;
            return *matches.front();
        };
        auto checkKind = [&](const PlannedWidget& found, const std::string& shown) {
            if (found.kind != need.kind)
                reader.Fail(found.kindAt, "\"" + shown + "\" must be a " + ToString(need.kind) +
                                              ": the game wires it as one");
        };
        // A name with a variable is looked up in every instance under that instance's values:
        // "{id}Button" with ids "red" and "blue" must be "redButton" in build 0 and "blueButton"
        // in build 1. A plain name in a part with instances needs just one instance to make it.
        if (part.instances.empty() || HasVariable(name)) {
            // Every build has it.
            std::vector<UiVars> builds =
                part.instances.empty() ? std::vector<UiVars>{UiVars{}} : part.instances;
            for (std::size_t i = 0; i < builds.size(); ++i) {
                std::string at = part.instances.empty()
                                     ? part.where
                                     : part.where + ".instances[" + std::to_string(i) + "]";
                // Without instances neither the plan nor the key is expanded, so a "{key}" in both
                // matches as plain text.
                std::string expanded = part.instances.empty() ? name : Expand(name, builds[i]);
                std::optional<PlannedWidget> found = find(i, expanded, at);
                if (!found)
                    reader.Fail(at, std::string("has no ") + ToString(need.kind) + " \"" +
                                        expanded + "\", which the game wires");
                checkKind(*found, expanded);
            }
        } else {
            // One of the instances has it.
            std::optional<PlannedWidget> found;
            // The search ends at the first instance that makes the widget, and the kind is checked
            // on that one.
            for (std::size_t i = 0; i < part.instances.size() && !found; ++i)
                found = find(i, name, part.where + ".instances[" + std::to_string(i) + "]");
            if (!found)
                reader.Fail(part.where + ".instances", std::string("no instance makes the ") +
                                                           ToString(need.kind) + " \"" + name +
                                                           "\", which the game wires");
            checkKind(*found, name);
        }
    }
}

}  // namespace Talgrove::SceneKit
