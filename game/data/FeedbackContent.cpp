/*
 * Turns feedback.json into a FeedbackContent, refusing values that are out of range. LoadFeedback
 * opens the file and hands the reader to ReadFeedback, which takes the sections in turn and passes
 * each number through Positive or Pool, so the limits stand beside the fields they guard. No key
 * is read as optional, so the defaults in the struct do not fill in for one the file leaves out.
 */
#include "game/data/FeedbackContent.h"

#include <cmath>

namespace Talgrove {

namespace {

// With a limit of 5, 5 passes while 0 and 5.01 are refused. The finite check is needed because
// both comparisons are false for a NaN, which would slip through. The message prints the limit as
// an int, so limits should be whole numbers.
float Positive(const ContentReader& reader, const nlohmann::json& object, const std::string& key,
               const std::string& where, float most) {
    double value = reader.Number(object, key, where);
    if (!std::isfinite(value) || value <= 0 || value > most)
        reader.Fail(where + "." + key,
                    "must be above 0 and at most " + std::to_string(static_cast<int>(most)));
    return static_cast<float>(value);
}

int Pool(const ContentReader& reader, const nlohmann::json& object, const std::string& where) {
    int value = reader.Integer(object, "pool", where);
    if (value < 1 || value > 256) reader.Fail(where + ".pool", "must be from 1 to 256");
    return value;
}

// The key both finds the entry and builds the error path, such as shake.meteor.seconds. The two
// values fill ShakeData by position and both are floats, so swapping them would still compile.
ShakeData Shake(const ContentReader& reader, const nlohmann::json& shake, const std::string& key) {
    const auto& entry = reader.Member(shake, key, "shake");
    std::string where = "shake." + key;
    return {Positive(reader, entry, "seconds", where, 5),
            Positive(reader, entry, "strength", where, 5)};
}

}  // namespace

FeedbackContent ReadFeedback(const ContentReader& reader) {
    const auto& root = reader.root();
    FeedbackContent content;
    const auto& numbers = reader.Member(root, "damageNumbers", "root");
    content.numberSeconds = Positive(reader, numbers, "seconds", "damageNumbers", 5);
    content.numberRise = Positive(reader, numbers, "rise", "damageNumbers", 1000);
    content.numberMergeSeconds = Positive(reader, numbers, "mergeSeconds", "damageNumbers", 5);
    content.numberHeight = Positive(reader, numbers, "height", "damageNumbers", 20);
    content.numberBaseHeight = Positive(reader, numbers, "baseHeight", "damageNumbers", 20);
    content.numberPool = Pool(reader, numbers, "damageNumbers");

    const auto& coin = reader.Member(root, "coinPop", "root");
    content.coinSeconds = Positive(reader, coin, "seconds", "coinPop", 5);
    content.coinPopSeconds = Positive(reader, coin, "popSeconds", "coinPop", 5);
    // The hop must end before the coin's whole time does: with seconds at 0.75, a popSeconds of
    // 0.2 passes and 0.75 is refused.
    if (content.coinPopSeconds >= content.coinSeconds)
        reader.Fail("coinPop.popSeconds", "must be shorter than coinPop.seconds");
    content.coinPop = Positive(reader, coin, "pop", "coinPop", 1000);
    content.coinPool = Pool(reader, coin, "coinPop");

    const auto& shake = reader.Member(root, "shake", "root");
    content.shakeFrequency = Positive(reader, shake, "frequency", "shake", 120);
    content.meteorShake = Shake(reader, shake, "meteor");
    content.bossBlowShake = Shake(reader, shake, "bossBlow");
    content.baseFallsShake = Shake(reader, shake, "baseFalls");

    const auto& burst = reader.Member(root, "meteorBurst", "root");
    const auto& effects = reader.Array(burst, "effects", "meteorBurst");
    // Names keep their file order, and an empty array gives no effects. Only the type is checked
    // here, since the effects themselves are defined in units.json.
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (!effects[i].is_string())
            reader.Fail("meteorBurst.effects[" + std::to_string(i) + "]", "must be an effect name");
        content.burstEffects.push_back(effects[i].get<std::string>());
    }
    content.burstScale = Positive(reader, burst, "scale", "meteorBurst", 20);
    content.burstSeconds = Positive(reader, burst, "seconds", "meteorBurst", 10);

    const auto& flash = reader.Member(root, "buttonFlash", "root");
    content.flashSeconds = Positive(reader, flash, "seconds", "buttonFlash", 5);
    content.flashAlpha = Positive(reader, flash, "alpha", "buttonFlash", 1);
    return content;
}

FeedbackContent LoadFeedback(const std::filesystem::path& contentDir) {
    return ReadFeedback(ContentReader::Open(contentDir / "feedback.json"));
}

}  // namespace Talgrove
