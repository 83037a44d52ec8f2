/*
 * Reads levelmap.json into a LevelMapContent and builds the scrolling level map from it. The small
 * readers at the top check values as they are read and report a bad one by its path in the file.
 * BuildLevelMap creates the fixed parts, which are the view, the map, its two layers and the
 * character, and wires them into a LevelMapUI. Nodes, bands and dividers are handed over as
 * templates, whose functions build one object per call from values they have copied.
 */
#include "game/scene/LevelMapScene.h"

#include <cctype>
#include <memory>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "game/foundation/TextFill.h"
#include "game/presentation/CharacterLevelMapUI.h"
#include "game/presentation/LevelGridUI.h"
#include "game/presentation/LevelMapUI.h"
#include "game/presentation/SpriteEpochChanger.h"
#include "game/scene/UiKit.h"

namespace Talgrove {

using engine::Color;
using engine::World;
using nlohmann::json;
using SceneKit::Place;

namespace {

// A missing key gives the fallback, but a key that is present must be well formed. The code after
// each Fail relies on it not returning.
Color ReadColor(const ContentReader& reader, const json& object, const std::string& key,
                const std::string& where, Color fallback) {
    const json* value = reader.Optional(object, key);
    if (!value) return fallback;
    std::string at = where + "." + key;
    if (!value->is_string()) reader.Fail(at, "expected a colour like \"#rrggbb\" or \"#rrggbbaa\"");
    std::string text = value->get<std::string>();
    // The search starts at 1 to pass over the leading '#'. Every digit is checked because stoul
    // alone would accept a sign, a space or \"0x\" and would stop quietly at the first bad
    // character.
    bool hexDigits =
        text.size() > 1 && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    // The lengths count the '#': 7 is a colour without alpha, 9 one with it. The length is tested
    // first, so text[0] is not read from an empty string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#' || !hexDigits)
        reader.Fail(at, "expected a colour like \"#rrggbb\" or \"#rrggbbaa\"");
    // For \"#ff800080\" the first six digits give ff8000 and the last two give 128 / 255, an alpha
    // of about 0.5; with six digits alone the colour is opaque.
    unsigned long rgb = std::stoul(text.substr(1, 6), nullptr, 16);
    float alpha = text.size() == 9
                      ? static_cast<float>(std::stoul(text.substr(7, 2), nullptr, 16)) / 255.f
                      : 1.f;
    return Color::Hex(static_cast<unsigned>(rgb), alpha);
}

// For sizes, spacings and times, where 0 makes no sense; the check runs on the value Number
// returns, before it is narrowed to float.
float Positive(const ContentReader& reader, const json& object, const std::string& key,
               const std::string& where, float fallback) {
    double value = reader.Number(object, key, where, fallback);
    if (value <= 0) reader.Fail(where + "." + key, "must be above 0");
    return static_cast<float>(value);
}

// A missing key gives an empty name, which BuildLevelMap tests for the character's epoch sprite.
std::string Sprite(const ContentReader& reader, const json& object, const std::string& key,
                   const std::string& where) {
    return reader.Optional(object, key) ? reader.Text(object, key, where) : std::string();
}

// The function holds its own copy of the content, so nodes can be made after the caller's content
// has gone.
engine::Template<LevelGridUI> NodeTemplate(const LevelMapContent& content) {
    return {
        "levelGrid", [content](World& world) -> LevelGridUI& {
            auto& root = world.CreateUIObject("levelGrid");
            auto& rect = SceneKit::Rect(root);
            // Anchored at the map's pivot, so its local position is
            // measured from the map's bottom centre.
            rect.setAnchors({0.5f, 0}, {0.5f, 0});
            rect.setSizeDelta({content.nodeSize, content.nodeSize});
            auto& grid = root.AddComponent<LevelGridUI>();
            auto& clips = root.AddComponent<engine::Animation>();
            clips.clips.push_back({LevelGridUI::kPumpClip, content.pumpSeconds, false, {}});

            // The connector has no height yet. Its pivot is the middle of its bottom edge, placed
            // on the node's centre, so once given a height it grows upwards. It is created before
            // the picture, which therefore covers its lower end.
            Place bar{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {content.connectorWidth, 0}};
            auto& connector = SceneKit::Panel(world, "connector", root.transform(), bar,
                                              content.connectorColor, content.connectorSprite);
            // None of the node's panels is a raycast target, so these decorations do not catch the
            // pointer.
            connector.raycastTarget = false;
            auto& fill = SceneKit::Panel(world, "fill", connector.transform(), Place::Fill(),
                                         content.fillColor, content.connectorSprite);
            // The fill stretches over the connector and so follows its height; fillAmount, from 0
            // to 1, sets how much of it shows, and it starts empty.
            fill.type = engine::Image::Type::Filled;
            fill.fillMethod = engine::Image::FillMethod::Vertical;
            fill.fillAmount = 0;
            fill.raycastTarget = false;
            auto& picture = SceneKit::Panel(world, "picture", root.transform(), Place::Fill(),
                                            content.nodeColor, content.nodeSprite);
            picture.raycastTarget = false;
            picture.preserveAspect = true;
            auto& number = SceneKit::Label(world, "number", root.transform(), Place::Fill(), "",
                                           content.numberSize, content.numberColor);
            number.bold = true;

            // Under the node: its stars, unlit until the level is won; at its
            // shoulder: the boss badge.
            float star = content.starSize;
            // The row hangs by its top edge from the node's bottom edge, raised by 4 so the two
            // overlap slightly.
            Place row{{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, 4}, {star * 3, star}};
            auto& stars = SceneKit::Node(world, "stars", root.transform(), row);
            for (int i = 0; i < 3; ++i) {
                // Each star is placed by its centre, measured from the row's left end: with a size
                // of 20 the centres are at 10, 30 and 50 in a row 60 wide.
                Place at{{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {star * (i + 0.5f), 0}, {star, star}};
                auto& unlit =
                    SceneKit::Panel(world, "star" + std::to_string(i + 1), stars.transform(), at,
                                    content.starOffColor, content.starSprite);
                unlit.raycastTarget = false;
                // The lit star is a child of the unlit one and covers it when switched on, so
                // showing a result means activating objects, not changing colours. Only the lit
                // ones are handed to the grid.
                auto& lit = SceneKit::Panel(world, "lit", unlit.transform(), Place::Fill(),
                                            Color::White(), content.starSprite);
                lit.raycastTarget = false;
                lit.gameObject().SetActive(false);
                grid.stars[i] = &lit.gameObject();
            }
            // The whole row starts hidden as well, so a lit star shows only when both it and the
            // row are active.
            stars.SetActive(false);
            grid.starsRow = &stars;
            // The badge's centre lies 15% of its size in from the corner: at size 40 that is 6 to
            // the right and 6 down, so it overhangs the node on two sides.
            float boss = content.bossSize;
            // The left shoulder: a completed node's check takes the right one.
            Place shoulder{
                {0, 1}, {0, 1}, {0.5f, 0.5f}, {boss * 0.15f, -boss * 0.15f}, {boss, boss}};
            auto& badge = SceneKit::Panel(world, "bossMark", root.transform(), shoulder,
                                          Color::White(), content.bossSprite);
            badge.raycastTarget = false;
            badge.gameObject().SetActive(false);
            grid.bossMark = &badge.gameObject();

            // The grid keeps plain pointers to these parts, which are children of its own object.
            grid.connectImage = &connector.rectTransform();
            grid.fillConnectionImage = &fill;
            grid.levelImage = &picture;
            return grid;
        }};
}

}  // namespace

// Each optional value is read with the field's present value as its fallback, so the defaults live
// in LevelMapContent and not here.
LevelMapContent LoadLevelMapContent(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "levelmap.json");
    const json& root = reader.root();
    const std::string at = "root";
    LevelMapContent content;
    content.generateBG = reader.Flag(root, "generateBG", at, content.generateBG);
    content.spacing = Positive(reader, root, "spacing", at, content.spacing);
    content.bottomSpacing = Positive(reader, root, "bottomSpacing", at, content.bottomSpacing);
    // The horizontal position and the two margins go through Number without the check in Positive,
    // so 0 and negative values are accepted.
    content.positionX = static_cast<float>(reader.Number(root, "positionX", at, content.positionX));
    content.topMargin = static_cast<float>(reader.Number(root, "topMargin", at, content.topMargin));
    content.bottomMargin =
        static_cast<float>(reader.Number(root, "bottomMargin", at, content.bottomMargin));
    content.dividerHeight = Positive(reader, root, "dividerHeight", at, content.dividerHeight);
    content.dividerColor = ReadColor(reader, root, "dividerColor", at, content.dividerColor);
    content.completedLevelSprite = Sprite(reader, root, "completedLevelSprite", at);
    content.activeLevelSprite = Sprite(reader, root, "activeLevelSprite", at);

    const json& node = reader.Member(root, "node", at);
    content.nodeSize = Positive(reader, node, "size", "node", content.nodeSize);
    content.nodeSprite = Sprite(reader, node, "sprite", "node");
    content.nodeColor = ReadColor(reader, node, "color", "node", content.nodeColor);
    content.numberSize = Positive(reader, node, "numberSize", "node", content.numberSize);
    content.numberColor = ReadColor(reader, node, "numberColor", "node", content.numberColor);
    content.pumpSeconds = Positive(reader, node, "pumpSeconds", "node", content.pumpSeconds);

    const json& connector = reader.Member(root, "connector", at);
    content.connectorWidth =
        Positive(reader, connector, "width", "connector", content.connectorWidth);
    content.connectorSprite = Sprite(reader, connector, "sprite", "connector");
    content.connectorColor =
        ReadColor(reader, connector, "color", "connector", content.connectorColor);
    content.fillColor = ReadColor(reader, connector, "fillColor", "connector", content.fillColor);

    const json& character = reader.Member(root, "character", at);
    content.characterSprite = Sprite(reader, character, "sprite", "character");
    content.characterSize = Positive(reader, character, "size", "character", content.characterSize);
    content.characterPivotY = static_cast<float>(
        reader.Number(character, "pivotY", "character", content.characterPivotY));
    content.characterWalkSeconds =
        Positive(reader, character, "walkClipSeconds", "character", content.characterWalkSeconds);
    content.characterIdleSeconds =
        Positive(reader, character, "idleClipSeconds", "character", content.characterIdleSeconds);

    // The one section that may be left out: without it the boss and star fields keep their
    // defaults.
    if (const json* marks = reader.Optional(root, "marks")) {
        content.bossSprite = Sprite(reader, *marks, "bossSprite", "marks");
        content.bossSize = Positive(reader, *marks, "bossSize", "marks", content.bossSize);
        content.starSprite = Sprite(reader, *marks, "starSprite", "marks");
        content.starSize = Positive(reader, *marks, "starSize", "marks", content.starSize);
        content.starOffColor =
            ReadColor(reader, *marks, "starOffColor", "marks", content.starOffColor);
    }
    // This is a pattern, not a finished name; BuildLevelMap fills in the epoch. Left empty, the
    // character keeps its single sprite.
    content.characterEpochSprite = Sprite(reader, character, "epochSprite", "character");

    const json& bands = reader.Array(root, "bands", at);
    // Bands keep the order of the file. The index goes into the path, so an error names the entry,
    // such as bands[2].levelsAmount.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        std::string bandAt = "bands[" + std::to_string(i) + "]";
        EpochLevelSettings band;
        band.Epoch = reader.Enum<Epoch>(bands[i], "epoch", bandAt);
        band.Color = ReadColor(reader, bands[i], "color", bandAt, band.Color);
        band.levelsAmount = reader.Integer(bands[i], "levelsAmount", bandAt);
        if (band.levelsAmount < 1) reader.Fail(bandAt + ".levelsAmount", "must be at least 1");
        content.bands.push_back(band);
    }
    return content;
}

// The order of creation matters here, since siblings made later are drawn over earlier ones. The
// LevelMapUI it returns sits on the view, not on the scrolled map.
LevelMapUI& BuildLevelMap(World& world, engine::Transform& levelMapScreen,
                          const LevelMapContent& content) {
    // The view below the title; drawn first so the title stays on top.
    Place view{{0, 0},
               {1, 1},
               {0.5f, 0.5f},
               {0, (content.bottomMargin - content.topMargin) / 2},
               {0, -content.topMargin - content.bottomMargin}};
    // Shifting the centre by half the difference and shrinking by the sum leaves exactly the two
    // margins: with 200 above and 100 below, the centre moves down 50 and the height drops by 300.
    auto& viewport = SceneKit::Node(world, "levelMapView", levelMapScreen, view);
    viewport.transform().SetSiblingIndex(0);

    // The scrolled content spans the view's width and grows upwards from its bottom.
    Place track{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0}};
    // The map starts with no height of its own; LevelMapUI receives its rect below as ui.map.
    auto& map = SceneKit::Node(world, "map", viewport.transform(), track);
    // Both layers stretch with the map, so they follow its height, and their pivot at the bottom
    // centre matches the point nodes are measured from.
    Place layer{{0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 0}};
    // Bands come first, then dividers, then the character, so lines show over the backgrounds and
    // the character over both.
    auto& bands = SceneKit::Node(world, "bands", map.transform(), layer);
    auto& dividers = SceneKit::Node(world, "dividers", map.transform(), layer);

    // The pivot's height decides which part of the sprite stands on its position: 0 is the bottom
    // edge, 0.5 the middle.
    auto& characterImage = SceneKit::Panel(world, "character", map.transform(),
                                           {{0, 0},
                                            {0, 0},
                                            {0.5f, content.characterPivotY},
                                            {0, 0},
                                            {content.characterSize, content.characterSize}},
                                           Color::White(), content.characterSprite);
    characterImage.raycastTarget = false;
    characterImage.preserveAspect = true;
    auto& character = characterImage.gameObject().AddComponent<CharacterLevelMapUI>();
    if (!content.characterEpochSprite.empty()) {
        auto& look = characterImage.gameObject().AddComponent<SpriteEpochChanger>();
        look.image = &characterImage;
        // One entry is made for every Epoch value, so a new epoch also needs a sprite whose name
        // fits the pattern.
        for (Epoch epoch : AllValues<Epoch>()) {
            std::string name(ToString(epoch));
            // Sprite names use the epoch in lower case. The cast to unsigned char is required
            // because tolower is undefined for negative values.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            look.epochSprites.push_back(
                {epoch, HCTalgroveCore::FillText(content.characterEpochSprite, {{"epoch", name}})});
        }
    }
    auto& animator = characterImage.gameObject().AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->clips.push_back({"Idle", content.characterIdleSeconds, true, {}});
    controller->clips.push_back({"Walk", content.characterWalkSeconds, true, {}});
    // Idle plays until the isMoving flag selects Walk. Both names must match clips added above,
    // and the flag's name must match the one set on the animator.
    controller->defaultClip = "Idle";
    controller->boolClips.push_back({"isMoving", "Walk"});
    animator.setController(controller);

    auto& ui = viewport.AddComponent<LevelMapUI>();
    ui.generateBG = content.generateBG;
    ui.character = &character;
    ui.levelGrid = NodeTemplate(content);
    ui.map = &SceneKit::Rect(map);
    ui.spacing = content.spacing;
    ui.bottomSpacing = content.bottomSpacing;
    ui.positionX = content.positionX;
    ui.completedLevelSprite = content.completedLevelSprite;
    ui.activeLevelSprite = content.activeLevelSprite;
    ui.bgParent = &SceneKit::Rect(bands);
    ui.dividersParent = &SceneKit::Rect(dividers);
    // With its anchor and pivot at the bottom centre, a band's position is that of its lower edge
    // and its height extends upwards. Size and colour are left to the code that uses the template.
    ui.bg = {"band", [](World& w) -> engine::Image& {
                 auto& band = w.CreateUIObject("band");
                 auto& rect = SceneKit::Rect(band);
                 rect.setAnchors({0.5f, 0}, {0.5f, 0});
                 rect.setPivot({0.5f, 0});
                 auto& image = band.AddComponent<engine::Image>();
                 image.raycastTarget = false;
                 return image;
             }};
    // A divider is centred on the boundary between two bands.
    ui.divider = {"divider", [color = content.dividerColor](World& w) -> engine::RectTransform& {
                      auto& line = w.CreateUIObject("divider");
                      auto& rect = SceneKit::Rect(line);
                      rect.setAnchors({0.5f, 0}, {0.5f, 0});
                      auto& image = line.AddComponent<engine::Image>();
                      image.color = color;
                      image.raycastTarget = false;
                      return rect;
                  }};
    // The divider template sets no size, so the height travels separately.
    ui.dividerHeight = content.dividerHeight;
    ui.settings = content.bands;
    return ui;
}

}  // namespace Talgrove
