#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/scene/UiKit.h"

namespace Talgrove::SceneKit {

// A screen's widget tree is designer data (content/ui/<screen>.json); the
// screen's code only finds the widgets it wires to its components.

enum class WidgetKind { Node, Image, Label, Button };
const char* ToString(WidgetKind kind);

struct GridData {
    glm::vec2 cell{100, 100};
    glm::vec2 spacing{0, 0};
    int columns = 1;
};

struct CanvasData {
    int sortingOrder = 0;
    bool overrideSorting = false;
};

struct WidgetData {
    std::string name;  // may hold {variables} the code or the part's instances fill in
    WidgetKind kind = WidgetKind::Node;
    Place place;
    bool active = true;
    // Images, buttons and labels.
    engine::Color color = engine::Color::White();
    bool raycast = true;  // labels never take taps
    // Images and buttons.
    std::string sprite;
    bool filled = false;
    engine::Image::FillMethod fillMethod = engine::Image::FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;
    // Labels; a button's text is its caption, a child "label".
    std::string text;
    float fontSize = 36;  // a caption without one is sized to its button's height
    bool hasFontSize = false;
    bool bold = false;
    engine::Text::Alignment alignment = engine::Text::Alignment::Center;
    // Components that carry only designer values.
    bool canvasGroup = false;
    bool hasCanvas = false;
    CanvasData canvas;
    bool hasGrid = false;
    GridData grid;
    std::vector<WidgetData> children;
    std::string where;  // the JSON path, for messages
    // {"include": "part", "position": [x, y]} stands for that part's widgets,
    // moved by position; the file is read with it replaced.
    std::string include;
};

// Variables of one build: "{key}" in a name, text or sprite becomes the
// value; a "{key}" the build does not give is a fault.
using UiVars = std::vector<std::pair<std::string, std::string>>;

// A part is a list of widgets built together under one parent. Built again
// with a higher index, its top widgets move by `step`; a part with
// instances is built once for each with the instance's variables alone.
struct UiPart {
    std::vector<WidgetData> widgets;
    glm::vec2 step{0, 0};
    std::vector<UiVars> instances;
    std::string where;
};

// What a screen's code wires: the widget `name` of `part`, of that kind,
// found as BuiltWidgets finds it. Names of a part with instances are
// checked for every instance, others as written (with their {variables}).
struct WidgetNeed {
    const char* part;
    const char* name;
    WidgetKind kind;
};

// One content/ui file, read and checked.
class UiScreen {
public:
    const UiPart& Part(const std::string& name) const;
    std::shared_ptr<const engine::AnimatorController> Animation(const std::string& name) const;
    // The message a fault of this file starts with.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;

private:
    friend UiScreen ReadUiScreen(const std::filesystem::path&, const std::string&,
                                 const std::filesystem::path&, std::span<const WidgetNeed>);
    std::filesystem::path _file;
    std::map<std::string, UiPart> _parts;
    std::map<std::string, std::shared_ptr<const engine::AnimatorController>> _animations;
};

// Reads and checks a screen file from its text: every field and kind known,
// every sprite present in spriteDir, every variable of a part with
// instances given by each, no two widgets of one name under one parent, no
// two buttons of one name in a part, every widget in `needs` present.
UiScreen ReadUiScreen(const std::filesystem::path& file, const std::string& text,
                      const std::filesystem::path& spriteDir, std::span<const WidgetNeed> needs);
// The same from content/ui/<screen>.json.
std::shared_ptr<const UiScreen> LoadUiScreen(const std::filesystem::path& contentDir,
                                             const std::string& screen,
                                             std::span<const WidgetNeed> needs);

// The objects one build of a part made, found by their path from the part
// or its end ("soundButton/on": an "on" right under a "soundButton"); a key
// more than one path ends in is a fault.
class BuiltWidgets {
public:
    BuiltWidgets() = default;
    engine::GameObject& Object(const std::string& key) const;
    engine::RectTransform& Rect(const std::string& key) const;
    engine::Image& Image(const std::string& key) const;
    engine::Text& Label(const std::string& key) const;
    engine::Button& Button(const std::string& key) const;
    // The first top widget of the part.
    engine::GameObject& Root() const;

private:
    friend BuiltWidgets Build(engine::World&, const UiScreen&, const std::string&,
                              engine::Transform*, const UiVars&, int);
    struct Entry {
        std::string path;
        engine::GameObject* object;
    };
    const UiScreen* _screen = nullptr;
    std::string _part;
    std::vector<Entry> _entries;
    std::vector<engine::GameObject*> _roots;
};

// Builds the part under parent (none: the part's top widget is the root of
// a template's tree), in the order the file lists it. A "{key}" vars does
// not fill throws ContentError.
BuiltWidgets Build(engine::World& world, const UiScreen& screen, const std::string& part,
                   engine::Transform* parent, const UiVars& vars = {}, int index = 0);

}  // namespace Talgrove::SceneKit
