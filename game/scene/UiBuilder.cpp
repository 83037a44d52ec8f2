/*
 * Turns the widget descriptions of a loaded screen into live UI objects and lets game code find
 * them by key. Build looks up a part, BuildWidget creates each widget and its children depth
 * first, and the path of each object is recorded on the way. The resulting BuiltWidgets answers
 * lookups from those records and throws ContentError when a key or a component doesn't fit. It
 * keeps plain pointers to the screen and the objects, so both must outlive its use.
 */
#include "game/scene/UiBuilder.h"

#include <algorithm>

#include "game/data/Content.h"
#include "game/scene/GridLayout.h"
#include "game/scene/UiPaths.h"

namespace Talgrove::SceneKit {

using engine::GameObject;
using engine::Transform;
using engine::World;

const char* ToString(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Node:
            return "node";
        case WidgetKind::Image:
            return "image";
        case WidgetKind::Label:
            return "label";
        case WidgetKind::Button:
            return "button";
    }
    // Reached only by a value outside the four kinds.
    return "?";
}

namespace {

// Appends to made in build order: the widget, then its caption, then its children. The offset
// moves this widget alone, and its children follow through their parent.
GameObject& BuildWidget(World& world, const UiScreen& screen, const WidgetData& widget,
                        Transform* parent, glm::vec2 offset, const UiVars& vars,
                        const std::string& path,
                        std::vector<std::pair<std::string, GameObject*>>& made) {
    // The variables of a part without instances come from the code, so
    // only its build can tell one is left unfilled.
    auto expand = [&](const std::string& text, const char* field) {
        // The check runs on the expanded text, so it reports what vars did not fill. Fail throws,
        // so the return below is reached only with complete text.
        std::string expanded = Expand(text, vars);
        std::string left = Unfilled(expanded);
        if (!left.empty())
            screen.Fail(widget.where + "." + field, "\"" + left +
                                                        "\" is not one of the variables the game "
                                                        "builds it with (" +
                                                        Keys(vars) + ")");
        return expanded;
    };
    std::string name = expand(widget.name, "name");
    auto& object = world.CreateUIObject(name, parent);
    auto& rect = Rect(object);
    rect.setAnchors(widget.place.anchorMin, widget.place.anchorMax);
    rect.setPivot(widget.place.pivot);
    rect.setAnchoredPosition(widget.place.position + offset);
    rect.setSizeDelta(widget.place.size);
    // The path uses the expanded name, so lookups must use the name with its variables filled in.
    std::string at = ChildPath(path, name);
    made.emplace_back(at, &object);

    if (widget.hasCanvas) {
        auto& canvas = object.AddComponent<engine::Canvas>();
        canvas.overrideSorting = widget.canvas.overrideSorting;
        canvas.sortingOrder = widget.canvas.sortingOrder;
    }
    if (widget.canvasGroup) object.AddComponent<engine::CanvasGroup>();
    // A button gets an image as well, which is why BuiltWidgets::Image accepts both kinds.
    if (widget.kind == WidgetKind::Image || widget.kind == WidgetKind::Button) {
        auto& image = object.AddComponent<engine::Image>();
        image.color = widget.color;
        image.sprite = expand(widget.sprite, "sprite");
        image.raycastTarget = widget.raycast;
        if (widget.filled) {
            image.type = engine::Image::Type::Filled;
            image.fillMethod = widget.fillMethod;
        }
        image.fillAmount = widget.fillAmount;
        image.preserveAspect = widget.preserveAspect;
    }
    if (widget.kind == WidgetKind::Label) {
        auto& label = object.AddComponent<engine::Text>();
        label.text = expand(widget.text, "text");
        label.fontSize = widget.fontSize;
        label.color = widget.color;
        label.bold = widget.bold;
        label.alignment = widget.alignment;
        label.raycastTarget = widget.raycast;
    }
    if (widget.kind == WidgetKind::Button) {
        object.AddComponent<engine::Button>();
        // A button 100 high gets a caption of size 42; one 200 high would get 84 and is held to
        // 56. A height of zero or less, as a stretched button can have, gives no usable measure
        // and takes 56 too.
        if (!widget.text.empty()) {
            // The caption's size follows the button's height unless given.
            float size = widget.hasFontSize        ? widget.fontSize
                         : widget.place.size.y > 0 ? std::min(56.f, widget.place.size.y * 0.42f)
                                                   : 56.f;
            // The caption is an object of its own below the button, stretched by Place::Fill. The
            // button object itself has no Text, so Label must be given the caption's key, not the
            // button's.
            auto& label = world.CreateUIObject(kCaption, &object.transform());
            auto& labelRect = Rect(label);
            Place fill = Place::Fill();
            labelRect.setAnchors(fill.anchorMin, fill.anchorMax);
            labelRect.setPivot(fill.pivot);
            labelRect.setAnchoredPosition(fill.position);
            labelRect.setSizeDelta(fill.size);
            auto& text = label.AddComponent<engine::Text>();
            text.text = expand(widget.text, "text");
            text.fontSize = size;
            text.bold = true;
            made.emplace_back(ChildPath(at, kCaption), &label);
        }
    }
    if (widget.hasGrid) {
        auto& grid = object.AddComponent<GridLayout>();
        grid.cellSize = widget.grid.cell;
        grid.spacing = widget.grid.spacing;
        grid.columns = widget.grid.columns;
    }
    // Children get a zero offset because they are placed relative to this object, which already
    // carries it. Passing the offset on would shift them twice.
    for (const WidgetData& child : widget.children)
        BuildWidget(world, screen, child, &object.transform(), {0, 0}, vars, at, made);
    // Hidden after its children are built, as the code that wired it by hand did.
    if (!widget.active) object.SetActive(false);
    return object;
}

}  // namespace

const UiPart& UiScreen::Part(const std::string& name) const {
    // Fail must not return: the line after the check dereferences the iterator. The reference
    // points into the screen and lives no longer than it does.
    auto it = _parts.find(name);
    if (it == _parts.end()) Fail("parts." + name, "missing");
    return it->second;
}

std::shared_ptr<const engine::AnimatorController> UiScreen::Animation(
    const std::string& name) const {
    // The result shares ownership, so a caller may keep the animation after the screen is gone.
    auto it = _animations.find(name);
    if (it == _animations.end()) Fail("animations." + name, "missing");
    return it->second;
}

void UiScreen::Fail(const std::string& where, const std::string& what) const {
    // A missing part "pack" reads as the file path, then "parts.pack: missing".
    throw ContentError(_file.string() + ": " + where + ": " + what);
}

BuiltWidgets Build(World& world, const UiScreen& screen, const std::string& part, Transform* parent,
                   const UiVars& vars, int index) {
    // An unknown part throws here, before any object is created.
    const UiPart& layout = screen.Part(part);
    BuiltWidgets built;
    built._screen = &screen;
    built._part = part;
    std::vector<std::pair<std::string, GameObject*>> made;
    // Index 0 stays at the authored place. With a step of (0, -120), index 2 shifts each top-level
    // widget by (0, -240).
    glm::vec2 offset = layout.step * static_cast<float>(index);
    for (const WidgetData& widget : layout.widgets)
        built._roots.push_back(&BuildWidget(world, screen, widget, parent, offset, vars, "", made));
    // Each call fills its own entries, so instances of one part with equal names don't clash in
    // lookups.
    for (auto& [path, object] : made) built._entries.push_back({std::move(path), object});
    return built;
}

GameObject& BuiltWidgets::Object(const std::string& key) const {
    // Exactly one match is accepted. Two matches throw instead of the first being picked, and the
    // message names both paths so the key can be made longer.
    std::vector<const Entry*> matches = Matching(_entries, key);
    if (matches.size() > 1)
        _screen->Fail("parts." + _part, "more than one widget is \"" + key + "\" (" +
                                            matches[0]->path + ", " + matches[1]->path +
                                            "); the game wires one");
    if (matches.empty())
        _screen->Fail("parts." + _part, "has no widget \"" + key + "\", which the game wires");
    return *matches.front()->object;
}

engine::RectTransform& BuiltWidgets::Rect(const std::string& key) const {
    // The qualifier is needed: inside the class, plain Rect would find this member and hide the
    // free function that takes an object.
    return SceneKit::Rect(Object(key));
}

engine::Image& BuiltWidgets::Image(const std::string& key) const {
    // Object has already thrown for an unknown or ambiguous key, so a null here means that the
    // widget exists but is of the wrong kind.
    auto* image = Object(key).GetComponent<engine::Image>();
    if (!image) _screen->Fail("parts." + _part, "\"" + key + "\" must be an image or a button");
    return *image;
}

engine::Text& BuiltWidgets::Label(const std::string& key) const {
    auto* label = Object(key).GetComponent<engine::Text>();
    if (!label) _screen->Fail("parts." + _part, "\"" + key + "\" must be a label");
    return *label;
}

engine::Button& BuiltWidgets::Button(const std::string& key) const {
    auto* button = Object(key).GetComponent<engine::Button>();
    if (!button) _screen->Fail("parts." + _part, "\"" + key + "\" must be a button");
    return *button;
}

// The first top-level widget in the part's order. Any others are reached by key.
GameObject& BuiltWidgets::Root() const {
    if (_roots.empty()) _screen->Fail("parts." + _part, "has no widgets");
    return *_roots.front();
}

}  // namespace Talgrove::SceneKit
