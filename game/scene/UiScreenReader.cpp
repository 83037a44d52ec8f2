/*
 * Turns the text of one screen file into a checked UiScreen, in stages that build on each other.
 * ReadUiScreen parses the JSON, reads the named colours, then the parts that use them, and
 * replaces includes once all parts are known. Names, animations and the game's needs are checked
 * after that. ScreenParser does the reading of single entries and carries the palette from
 * ReadColors to every later colour. LoadUiScreen adds finding and reading the file.
 */
#include <algorithm>
#include <initializer_list>
#include <set>

#include "game/data/Content.h"
#include "game/scene/UiBuilder.h"
#include "game/scene/UiPaths.h"
#include "game/scene/UiScreenCheck.h"
#include "platform/JsonText.h"

// Reading a screen file: its JSON into parts of widgets and animations,
// includes replaced, then the checks of UiScreenCheck.
namespace Talgrove::SceneKit {

using engine::Color;
using nlohmann::json;

namespace {

// A kind in the file is matched against ToString of these entries, so a new WidgetKind cannot be
// read until it is listed here. The message in Widget spells the kinds out separately.
constexpr WidgetKind kKinds[] = {WidgetKind::Node, WidgetKind::Image, WidgetKind::Label,
                                 WidgetKind::Button};

// An object of exactly these fields: a misspelt one would silently keep
// its default.
void CheckFields(const ContentReader& reader, const json& object, const std::string& where,
                 std::initializer_list<const char*> fields, const std::string& of) {
    // Built before the checks because both messages show it: for an event it is "time, call".
    std::string list;
    for (const char* field : fields) list += (list.empty() ? "" : ", ") + std::string(field);
    if (!object.is_object()) reader.Fail(where, "expected an object (" + list + ")");
    for (const auto& [key, value] : object.items())
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            reader.Fail(where + "." + key, "is not a field of " + of + " (" + list + ")");
}

// Reads one screen file; every fault goes through the reader, so it names
// the file and the entry.
class ScreenParser {
public:
    ScreenParser(const ContentReader& reader, std::filesystem::path spriteDir)
        : _reader(reader), _spriteDir(std::move(spriteDir)) {}

    // Must run before any part is read, since widgets look their colours up in the palette.
    // Without "colors" the palette stays empty, and a colour given by name is then a fault.
    void ReadColors(const json& root) {
        const json* colors = _reader.Optional(root, "colors");
        if (!colors) return;
        // The entries are read with named lookup off, so one palette colour cannot refer to
        // another and their order does not matter.
        if (!colors->is_object()) _reader.Fail("colors", "expected an object of named colours");
        for (const auto& [name, value] : colors->items())
            _palette[name] = ColorValue(value, "colors." + name, false);
    }

    // Returns the fallback when the field is missing. A field that is there must be exactly two
    // numbers; a single number or a list of three is a fault, not a partial value.
    glm::vec2 Vec(const json& object, const std::string& key, const std::string& where,
                  glm::vec2 fallback) const {
        const json* value = _reader.Optional(object, key);
        if (!value) return fallback;
        if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
            !(*value)[1].is_number())
            _reader.Fail(where + "." + key, "expected [x, y]");
        return {(*value)[0].get<float>(), (*value)[1].get<float>()};
    }

    // Accepts three forms: a list of parts, "#rrggbb", or, when `named` is true, a name of the
    // palette. The leading "#" decides between the last two, so a palette name that starts with
    // "#" could never be reached.
    Color ColorValue(const json& value, const std::string& where, bool named = true) const {
        const char* expected = "expected \"#rrggbb\", [r, g, b, a] or a name of \"colors\"";
        if (value.is_array()) {
            if (value.size() != 3 && value.size() != 4) _reader.Fail(where, expected);
            // Alpha starts at 1 and is overwritten only by a fourth number: [1, 0.5, 0] becomes
            // (1, 0.5, 0, 1).
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_number()) _reader.Fail(where, expected);
                c[i] = value[i].get<float>();
                // The test is negated so that a NaN, which fails every comparison, would be turned
                // down too.
                if (!(c[i] >= 0 && c[i] <= 1)) _reader.Fail(where, "each part must be from 0 to 1");
            }
            return {c[0], c[1], c[2], c[3]};
        }
        if (!value.is_string()) _reader.Fail(where, expected);
        std::string text = value.get<std::string>();
        if (text.starts_with("#")) {
            // Length and digits are checked first, so stoul cannot throw and its result fits 24
            // bits: "#ff8000" gives 0xff8000. The search starts at 1 to skip the "#".
            if (text.size() != 7 ||
                text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                _reader.Fail(where, expected);
            return Color::Hex(static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16)));
        }
        auto it = _palette.find(text);
        // With `named` off this fails even for a name the palette has. The return below is reached
        // only with a valid iterator.
        if (!named || it == _palette.end())
            _reader.Fail(where, "\"" + text + "\" is not a colour of \"colors\"");
        return it->second;
    }

    // Reads one entry and, by recursion, its children. `where` grows with the depth, so a fault
    // deep in the tree still names its place, such as "parts.menu[0].children[2].name".
    WidgetData Widget(const json& entry, const std::string& where) {
        if (!entry.is_object()) _reader.Fail(where, "expected a widget object");
        // Tested before the fields: an include has no name or kind, and "include" is not among the
        // widget fields, so it would fail the checks below.
        if (_reader.Optional(entry, "include")) return Include(entry, where);
        static const std::set<std::string> kFields = {
            "name",       "kind",           "fill",     "anchor",   "anchorMin",
            "anchorMax",  "pivot",          "position", "size",     "active",
            "color",      "alpha",          "raycast",  "sprite",   "fillMethod",
            "fillAmount", "preserveAspect", "text",     "fontSize", "bold",
            "align",      "canvasGroup",    "canvas",   "grid",     "children"};
        for (const auto& [key, value] : entry.items())
            if (!kFields.contains(key)) _reader.Fail(where + "." + key, "is not a widget field");
        WidgetData widget;
        widget.where = where;
        widget.name = _reader.Text(entry, "name", where);
        // Paths join names with '/', so a widget called "a/b" could not be told from a "b" under
        // an "a".
        if (widget.name.empty() || widget.name.find('/') != std::string::npos)
            _reader.Fail(where + ".name", "must be a non-empty name without '/'");
        std::string kind = _reader.Text(entry, "kind", where);
        bool known = false;
        for (WidgetKind candidate : kKinds)
            if (kind == ToString(candidate)) widget.kind = candidate, known = true;
        if (!known)
            _reader.Fail(where + ".kind",
                         "\"" + kind + "\" is not a widget kind (node, image, label, button)");

        ReadPlace(entry, where, widget);
        // Runs before the fields below are read, because those readers take what they find without
        // asking whether the kind allows it.
        CheckKindFields(entry, where, widget.kind);
        ReadGraphic(entry, where, widget);
        ReadText(entry, where, widget);
        ReadComponents(entry, where, widget);
        if (const json* children = _reader.Optional(entry, "children")) {
            if (!children->is_array())
                _reader.Fail(where + ".children", "expected a list of widgets");
            for (std::size_t i = 0; i < children->size(); ++i)
                widget.children.push_back(
                    Widget((*children)[i], where + ".children[" + std::to_string(i) + "]"));
        }
        return widget;
    }

    // A part is written either as a bare list of widgets or as an object with "widgets" and
    // optional "step" and "instances". The bare list keeps a zero step and has no instances.
    UiPart Part(const json& value, const std::string& where) {
        UiPart part;
        part.where = where;
        const json* widgets = &value;
        if (value.is_object()) {
            CheckFields(_reader, value, where, {"widgets", "step", "instances"}, "a part");
            widgets = &_reader.Array(value, "widgets", where);
            part.step = Vec(value, "step", where, part.step);
            if (const json* instances = _reader.Optional(value, "instances")) {
                // An empty list is refused because an empty `instances` already means something
                // else: a part whose variables come from the code.
                if (!instances->is_array() || instances->empty())
                    _reader.Fail(where + ".instances", "expected a list of variable objects");
                for (std::size_t i = 0; i < instances->size(); ++i) {
                    std::string at = where + ".instances[" + std::to_string(i) + "]";
                    const json& instance = (*instances)[i];
                    if (!instance.is_object()) _reader.Fail(at, "expected an object of variables");
                    UiVars vars;
                    for (const auto& [key, text] : instance.items())
                        vars.emplace_back(key, _reader.Text(instance, key, at));
                    part.instances.push_back(std::move(vars));
                }
            }
        } else if (!value.is_array()) {
            _reader.Fail(where, "expected a list of widgets or {\"widgets\": [...]}");
        }
        // Every part has at least one widget, and an include is replaced by the widgets of a part,
        // so a part cannot become empty when its includes are resolved.
        if (widgets->empty()) _reader.Fail(where, "has no widgets");
        for (std::size_t i = 0; i < widgets->size(); ++i)
            part.widgets.push_back(Widget((*widgets)[i], where + "[" + std::to_string(i) + "]"));
        return part;
    }

    // Clips keep the order of the file. Each clip with a trigger also adds a pair of trigger and
    // clip name to the controller; a clip without one adds no pair.
    std::shared_ptr<const engine::AnimatorController> Animation(const json& value,
                                                                const std::string& where) const {
        auto controller = std::make_shared<engine::AnimatorController>();
        const json& clips = _reader.Array(value, "clips", where);
        if (clips.empty()) _reader.Fail(where + ".clips", "has no clips");
        // Triggers point to clips by name, so a clip name that came twice would be ambiguous. A
        // trigger that came twice would ask for two clips at once.
        std::set<std::string> names, triggers;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            std::string at = where + ".clips[" + std::to_string(i) + "]";
            if (!clips[i].is_object()) _reader.Fail(at, "expected a clip object");
            CheckFields(_reader, clips[i], at, {"name", "length", "loop", "trigger", "events"},
                        "a clip");
            engine::AnimationClip clip;
            clip.name = _reader.Text(clips[i], "name", at);
            if (!names.insert(clip.name).second)
                _reader.Fail(at + ".name", "\"" + clip.name + "\" comes twice");
            double length = _reader.Number(clips[i], "length", at);
            if (!(length > 0)) _reader.Fail(at + ".length", "must be above 0");
            clip.length = static_cast<float>(length);
            clip.loop = _reader.Flag(clips[i], "loop", at, false);
            if (const json* events = _reader.Optional(clips[i], "events")) {
                if (!events->is_array()) _reader.Fail(at + ".events", "expected a list of events");
                for (std::size_t e = 0; e < events->size(); ++e) {
                    std::string eat = at + ".events[" + std::to_string(e) + "]";
                    CheckFields(_reader, (*events)[e], eat, {"time", "call"}, "an event");
                    double time = _reader.Number((*events)[e], "time", eat);
                    // Both ends are allowed: in a clip of length 0.5 an event may be at 0 or at
                    // 0.5. The comparison uses the doubles as read, before they are narrowed to
                    // float.
                    if (!(time >= 0 && time <= length))
                        _reader.Fail(eat + ".time", "must be within the clip (0 to its length)");
                    clip.events.push_back(
                        {static_cast<float>(time), _reader.Text((*events)[e], "call", eat)});
                }
            }
            if (_reader.Optional(clips[i], "trigger")) {
                std::string trigger = _reader.Text(clips[i], "trigger", at);
                if (!triggers.insert(trigger).second)
                    _reader.Fail(at + ".trigger",
                                 "\"" + trigger + "\" starts another clip already");
                controller->triggers.emplace_back(trigger, clip.name);
            }
            // Comes last because the clip is moved away here, and the trigger pair above still
            // needs its name.
            controller->clips.push_back(std::move(clip));
        }
        return controller;
    }

private:
    // {"include": "part", "position": [x, y]}: resolved once every part is read.
    WidgetData Include(const json& entry, const std::string& where) const {
        for (const auto& [key, value] : entry.items())
            if (key != "include" && key != "position")
                _reader.Fail(where + "." + key, "an include has only \"include\" and \"position\"");
        // A placeholder that carries only the part's name, the offset and the place in the file.
        // Its name stays empty and its kind is the default, so it must be replaced before names or
        // needs are checked.
        WidgetData include;
        include.where = where;
        include.include = _reader.Text(entry, "include", where);
        include.place.position = Vec(entry, "position", where, {0, 0});
        return include;
    }

    // "fill" is applied first and the other fields use its values as their fallbacks, so they can
    // adjust it: "fill" with "size" [-20, -20] keeps the anchors (0, 0) to (1, 1) and changes only
    // the size.
    void ReadPlace(const json& entry, const std::string& where, WidgetData& widget) const {
        if (_reader.Flag(entry, "fill", where, false)) widget.place = Place::Fill();
        // "anchor" sets both corners, and "anchorMin" or "anchorMax" overrides one of them:
        // "anchor" [0, 1] with "anchorMax" [1, 1] gives (0, 1) to (1, 1).
        glm::vec2 anchor = Vec(entry, "anchor", where, widget.place.anchorMin);
        widget.place.anchorMin = Vec(entry, "anchorMin", where, anchor);
        // Without "anchor" the fallback must be the present maximum. The local `anchor` then holds
        // the minimum, and using it would shrink a filled widget's anchors to (0, 0).
        widget.place.anchorMax =
            Vec(entry, "anchorMax", where,
                _reader.Optional(entry, "anchor") ? anchor : widget.place.anchorMax);
        widget.place.pivot = Vec(entry, "pivot", where, widget.place.pivot);
        widget.place.position = Vec(entry, "position", where, widget.place.position);
        widget.place.size = Vec(entry, "size", where, widget.place.size);
        widget.active = _reader.Flag(entry, "active", where, true);
    }

    // A field of another kind of widget is a fault, not a value kept for nothing.
    void CheckKindFields(const json& entry, const std::string& where, WidgetKind kind) const {
        bool graphic = kind != WidgetKind::Node;
        bool image = kind == WidgetKind::Image || kind == WidgetKind::Button;
        // Looks at the JSON entry and not at the widget, where a field that was written could not
        // be told from a default.
        auto only = [&](const char* key, bool allowed, const char* kinds) {
            if (!allowed && _reader.Optional(entry, key))
                _reader.Fail(where + "." + key, std::string("is a field of ") + kinds + " only");
        };
        only("color", graphic, "images, labels and buttons");
        only("alpha", graphic, "images, labels and buttons");
        only("raycast", graphic, "images, labels and buttons");
        for (const char* key : {"sprite", "fillMethod", "fillAmount", "preserveAspect"})
            only(key, image, "images and buttons");
        for (const char* key : {"bold", "align"}) only(key, kind == WidgetKind::Label, "labels");
        only("text", kind == WidgetKind::Label || kind == WidgetKind::Button, "labels and buttons");
        only("fontSize", kind == WidgetKind::Label || kind == WidgetKind::Button,
             "labels and buttons");
    }

    // Colour, taps, sprite and fill.
    void ReadGraphic(const json& entry, const std::string& where, WidgetData& widget) const {
        if (const json* color = _reader.Optional(entry, "color"))
            widget.color = ColorValue(*color, where + ".color");
        // Read after the colour, because it replaces only its alpha: "color" [1, 0, 0, 1] with
        // "alpha" 0.5 gives (1, 0, 0, 0.5). Without "color" it applies to the default white.
        if (_reader.Optional(entry, "alpha")) {
            double alpha = _reader.Number(entry, "alpha", where);
            if (!(alpha >= 0 && alpha <= 1)) _reader.Fail(where + ".alpha", "must be from 0 to 1");
            widget.color.a = static_cast<float>(alpha);
        }
        // The default depends on the kind, which must therefore be set by now: false for a label,
        // true for the others.
        widget.raycast = _reader.Flag(entry, "raycast", where, widget.kind != WidgetKind::Label);
        if (_reader.Optional(entry, "sprite")) {
            widget.sprite = _reader.Text(entry, "sprite", where);
            CheckSprite(_reader, _spriteDir, widget.sprite, where + ".sprite");
        }
        if (_reader.Optional(entry, "fillMethod")) {
            std::string method = _reader.Text(entry, "fillMethod", where);
            // Naming a method is what makes the image filled. "fillAmount" alone stores the amount
            // and leaves `filled` false.
            widget.filled = true;
            if (method == "horizontal")
                widget.fillMethod = engine::Image::FillMethod::Horizontal;
            else if (method == "vertical")
                widget.fillMethod = engine::Image::FillMethod::Vertical;
            else if (method == "radial")
                widget.fillMethod = engine::Image::FillMethod::Radial360;
            else
                _reader.Fail(where + ".fillMethod",
                             "must be \"horizontal\", \"vertical\" or \"radial\"");
        }
        if (_reader.Optional(entry, "fillAmount")) {
            double amount = _reader.Number(entry, "fillAmount", where);
            if (!(amount >= 0 && amount <= 1))
                _reader.Fail(where + ".fillAmount", "must be from 0 to 1");
            widget.fillAmount = static_cast<float>(amount);
        }
        widget.preserveAspect = _reader.Flag(entry, "preserveAspect", where, false);
    }

    void ReadText(const json& entry, const std::string& where, WidgetData& widget) const {
        if (_reader.Optional(entry, "text")) widget.text = _reader.Text(entry, "text", where);
        if (_reader.Optional(entry, "fontSize")) {
            double size = _reader.Number(entry, "fontSize", where);
            if (!(size > 0 && size <= 400))
                _reader.Fail(where + ".fontSize", "must be above 0 and at most 400");
            widget.fontSize = static_cast<float>(size);
            // Records that the size was written, since a written 36 looks the same as the default
            // 36.
            widget.hasFontSize = true;
        }
        widget.bold = _reader.Flag(entry, "bold", where, false);
        // Without the field the alignment stays centred; an unknown word is a fault and does not
        // fall back to that.
        if (_reader.Optional(entry, "align")) {
            std::string align = _reader.Text(entry, "align", where);
            if (align == "left")
                widget.alignment = engine::Text::Alignment::Left;
            else if (align == "center")
                widget.alignment = engine::Text::Alignment::Center;
            else if (align == "right")
                widget.alignment = engine::Text::Alignment::Right;
            else
                _reader.Fail(where + ".align", "must be \"left\", \"center\" or \"right\"");
        }
    }

    // Canvas group, canvas and grid: components that carry only designer values.
    void ReadComponents(const json& entry, const std::string& where, WidgetData& widget) const {
        widget.canvasGroup = _reader.Flag(entry, "canvasGroup", where, false);
        if (const json* canvas = _reader.Optional(entry, "canvas")) {
            CheckFields(_reader, *canvas, where + ".canvas", {"sortingOrder", "overrideSorting"},
                        "a canvas");
            // The object being there is what asks for the component, whatever its fields say.
            widget.hasCanvas = true;
            // No fallback is passed for the sorting order, while overrideSorting falls back to
            // false.
            widget.canvas.sortingOrder =
                _reader.Integer(*canvas, "sortingOrder", where + ".canvas");
            widget.canvas.overrideSorting =
                _reader.Flag(*canvas, "overrideSorting", where + ".canvas", false);
        }
        if (const json* grid = _reader.Optional(entry, "grid")) {
            std::string at = where + ".grid";
            CheckFields(_reader, *grid, at, {"cell", "spacing", "columns"}, "a grid");
            // An empty "grid" object still asks for a grid, with the defaults: cells of 100 by
            // 100, no spacing and one column.
            widget.hasGrid = true;
            widget.grid.cell = Vec(*grid, "cell", at, widget.grid.cell);
            widget.grid.spacing = Vec(*grid, "spacing", at, widget.grid.spacing);
            widget.grid.columns = _reader.Integer(*grid, "columns", at, 1);
            if (widget.grid.columns < 1) _reader.Fail(at + ".columns", "must be at least 1");
        }
    }

    // Kept by reference, so the reader must outlive the parser. In ReadUiScreen both are locals
    // and the reader is declared first.
    const ContentReader& _reader;
    std::filesystem::path _spriteDir;
    std::map<std::string, Color> _palette;
};

// Replaces every include by the widgets of its part, moved by its position.
void ResolveIncludes(const ContentReader& reader, std::vector<WidgetData>& widgets,
                     const std::map<std::string, UiPart>& parts, int depth) {
    // The result is collected apart, since one include may become several widgets and the loop is
    // still going over the old list. Order is kept: an include's widgets stand where the include
    // stood.
    std::vector<WidgetData> resolved;
    for (WidgetData& widget : widgets) {
        if (widget.include.empty()) {
            // Children are searched at the same depth, because `depth` counts includes inside
            // includes and not levels of the widget tree.
            ResolveIncludes(reader, widget.children, parts, depth);
            resolved.push_back(std::move(widget));
            continue;
        }
        auto it = parts.find(widget.include);
        if (it == parts.end())
            reader.Fail(widget.where + ".include", "\"" + widget.include + "\" is not a part");
        // Each include met inside an included part is one deeper, starting from 0, so one met at
        // depth 9 is refused. A part that includes itself, directly or through others, ends here
        // instead of recursing without end.
        if (depth > 8)
            reader.Fail(widget.where + ".include",
                        "includes go more than 8 deep (a part includes itself?)");
        // Works on a copy because the same part may be included many times, each with its own
        // offset. Only the widgets are taken; the part's step and instances are not.
        std::vector<WidgetData> copies = it->second.widgets;
        ResolveIncludes(reader, copies, parts, depth + 1);
        for (WidgetData& copy : copies) {
            // Offsets of nested includes add up. A widget at (5, 5) in a part included at (10, 0),
            // itself inside a part included at (0, -100), ends at (15, -95). Only top widgets are
            // moved, as children are placed relative to their parents.
            copy.place.position += widget.place.position;
            resolved.push_back(std::move(copy));
        }
    }
    widgets = std::move(resolved);
}

}  // namespace

UiScreen ReadUiScreen(const std::filesystem::path& file, const std::string& text,
                      const std::filesystem::path& spriteDir, std::span<const WidgetNeed> needs) {
    json document;
    try {
        document = platform::ParseJsonText(text);
    } catch (const platform::JsonTextError& error) {
        // Turns the parser's error into a ContentError that starts with the file, since there is
        // no reader yet to name it.
        throw ContentError(file.string() + ": " + error.what());
    }
    ContentReader reader(file, std::move(document));
    const json& root = reader.root();
    if (!root.is_object()) reader.Fail("root", "expected an object");
    // Unknown names are refused at the top level too, so a misspelt "animations" is reported and
    // not skipped.
    for (const auto& [key, value] : root.items())
        if (key != "colors" && key != "animations" && key != "parts")
            reader.Fail(key, "is not a field of a screen file (colors, animations, parts)");
    ScreenParser parser(reader, spriteDir);
    // The palette has to be filled before the loop over the parts, which looks up colours by name.
    parser.ReadColors(root);

    UiScreen screen;
    screen._file = file;
    const json& parts = reader.Member(root, "parts", "root");
    if (!parts.is_object() || parts.empty())
        reader.Fail("parts", "expected an object of named parts");
    for (const auto& [name, value] : parts.items())
        screen._parts.emplace(name, parser.Part(value, "parts." + name));
    // Includes are resolved from this untouched copy while the loop changes the parts in place.
    // Without it, a part could be included after its own includes were already replaced, or while
    // its widgets were being moved out, and the result would depend on the order of the part
    // names.
    const std::map<std::string, UiPart> read = screen._parts;
    for (auto& [name, part] : screen._parts) {
        // Must come before the names are checked: two unresolved includes side by side both have
        // an empty name and would count as duplicates, while a clash between included widgets
        // would be missed.
        ResolveIncludes(reader, part.widgets, read, 0);
        if (part.instances.empty()) {
            // Its variables come from the code; Build checks them.
            CheckNames(reader, spriteDir, part, {}, "");
        } else {
            // Each instance is checked alone with its own variables, and its index goes into the
            // message, so a missing variable or sprite points to the instance at fault.
            for (std::size_t i = 0; i < part.instances.size(); ++i)
                CheckNames(reader, spriteDir, part, part.instances[i],
                           part.where + ".instances[" + std::to_string(i) + "]");
        }
    }
    if (const json* animations = reader.Optional(root, "animations")) {
        if (!animations->is_object())
            reader.Fail("animations", "expected an object of named animations");
        for (const auto& [name, value] : animations->items())
            screen._animations.emplace(name, parser.Animation(value, "animations." + name));
    }

    // Needs are matched against the resolved widgets, so a widget that comes from an included part
    // counts as one of the including part's own.
    CheckNeeds(reader, screen._parts, needs);
    return screen;
}

std::shared_ptr<const UiScreen> LoadUiScreen(const std::filesystem::path& contentDir,
                                             const std::string& screen,
                                             std::span<const WidgetNeed> needs) {
    // For a screen "menu" this is ui/menu.json under contentDir; its sprites are looked for in the
    // "sprites" directory beside "ui".
    std::filesystem::path file = contentDir / "ui" / (screen + ".json");
    std::string text;
    try {
        // Only the reading of the file is inside the try. Faults of the content come from
        // ReadUiScreen below and already name the file, so they are not wrapped again.
        text = platform::ReadTextFile(file);
    } catch (const std::runtime_error& error) {
        throw ContentError(file.string() + ": " + error.what());
    }
    return std::make_shared<const UiScreen>(
        ReadUiScreen(file, text, contentDir / "sprites", needs));
}

}  // namespace Talgrove::SceneKit
