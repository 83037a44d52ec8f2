/*
 * Turns boosters.json into a checked BoosterContent, then turns that struct into a
 * BoosterController with two spawn nodes and three button templates. Loading touches no world, and
 * building adds no checks of its own, so the range test for a new value belongs in the loader. The
 * controller lives on an object of its own, while its spawn nodes hang under the battle screen.
 */
#include "game/scene/BoosterScene.h"

#include <string>

#include "game/battle/BoosterController.h"
#include "game/data/Content.h"
#include "game/scene/AdsScene.h"
#include "game/scene/UiKit.h"

namespace Talgrove {

using nlohmann::json;
using SceneKit::Place;

namespace {

// The size is tested before the elements are indexed and their types before they are converted, so
// [1] or ["a", 2] ends in Fail under the path given in where.
glm::vec2 PointAt(const ContentReader& reader, const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        reader.Fail(where, "expected a point [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

float Positive(const ContentReader& reader, const json& object, const std::string& key,
               const std::string& where) {
    double value = reader.Number(object, key, where);
    // Written as !(value > 0) so that NaN is refused along with 0 and negative numbers.
    if (!(value > 0)) reader.Fail(where + "." + key, "must be above 0");
    return static_cast<float>(value);
}

}  // namespace

BoosterContent LoadBoosterContent(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "boosters.json");
    const json& root = reader.root();
    BoosterContent content;
    content.buttonSize = Positive(reader, root, "buttonSize", "root");
    content.hideTime = Positive(reader, root, "hideTime", "root");
    const json& points = reader.Member(root, "spawnPoints", "root");
    content.otherSpawnPoint =
        PointAt(reader, reader.Member(points, "other", "spawnPoints"), "spawnPoints.other");
    content.currencySpawnPoint =
        PointAt(reader, reader.Member(points, "currency", "spawnPoints"), "spawnPoints.currency");

    const json& froze = reader.Member(root, "froze", "root");
    content.boosterTimer = Positive(reader, froze, "boosterTimer", "froze");
    content.frozeRewardedAd = reader.Flag(froze, "rewardedAd", "froze", false);

    const json& meteor = reader.Member(root, "meteor", "root");
    content.meteorRewardedAd = reader.Flag(meteor, "rewardedAd", "meteor", false);
    content.meteor.radius = Positive(reader, meteor, "radius", "meteor");
    content.meteor.fallTime = Positive(reader, meteor, "fallTime", "meteor");
    const json& path = reader.Array(meteor, "path", "meteor");
    // A path needs a start and an end. The count is tested before the loop, so a path that is too
    // short is reported ahead of a malformed point in it.
    if (path.size() < 2) reader.Fail("meteor.path", "needs at least two points");
    for (std::size_t i = 0; i < path.size(); ++i)
        content.meteor.path.push_back(
            PointAt(reader, path[i], "meteor.path[" + std::to_string(i) + "]"));

    const json& currency = reader.Member(root, "currency", "root");
    double multiplier = reader.Number(currency, "multiplier", "currency");
    // Zero is accepted here, unlike in the values read through Positive.
    if (multiplier < 0) reader.Fail("currency.multiplier", "cannot be negative");
    content.multiplier = static_cast<float>(multiplier);
    content.currencyRewardedAd = reader.Flag(currency, "rewardedAd", "currency", false);
    return content;
}

BoosterController& BuildBoosters(engine::World& world, const BoosterContent& content,
                                 engine::Transform& mainGame) {
    auto& controller = world.CreateObject("BoosterController").AddComponent<BoosterController>();
    // Right of the battle line: the level panel and wallets hold the top,
    // the currency and buy buttons the bottom.
    glm::vec2 size(content.buttonSize);
    // The anchor {1, 0.5f} is the right middle of mainGame, so a negative x moves inwards: the
    // default {-130, 420} lies 130 pixels left of the right edge.
    controller.otherSpawnPoint =
        &SceneKit::Node(world, "boosterSpawnPoint", mainGame,
                        Place::At({1, 0.5f}, content.otherSpawnPoint, size))
             .transform();
    controller.currencySpawnPoint =
        &SceneKit::Node(world, "currencyBoosterSpawnPoint", mainGame,
                        Place::At({1, 0.5f}, content.currencySpawnPoint, size))
             .transform();

    // Holds what the three buttons share, so they differ only in icon, ad flag and placement. Each
    // call makes its own loading image at half the button's side, 85 for the default 170. The
    // captures are references, so the lambda must not outlive this call.
    auto look = [&](const std::string& icon, bool rewardedAd, PlacementType placement) {
        BoosterButtonLook made;
        made.icon = icon;
        made.size = content.buttonSize;
        made.hideTime = content.hideTime;
        made.rewardedAd = rewardedAd;
        made.placement = placement;
        made.adLoadingImage = AdLoadingImage(content.buttonSize * 0.5f);
        return made;
    };
    controller.frozeBooster = MakeFrozeBoosterTemplate(
        look("booster_freeze", content.frozeRewardedAd, PlacementType::Froze),
        content.boosterTimer);
    // Two templates are nested here: the button's template is handed the one for the meteor, which
    // carries the radius, fall time and path.
    controller.meteorBooster = MakeMeteorBoosterTemplate(
        look("booster_meteor", content.meteorRewardedAd, PlacementType::Meteor),
        MakeMeteorTemplate(content.meteor));
    controller.currencyBooster = MakeCurrencyBoosterTemplate(
        look("booster_currency", content.currencyRewardedAd, PlacementType::Meat),
        content.multiplier);
    return controller;
}

}  // namespace Talgrove
