#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/Content.h"

namespace Talgrove {

// A camera shake: how long and how far (world units at its start).
struct ShakeData {
    float seconds = 0.3f;
    float strength = 0.2f;
};

// The battle's hit feedback, from feedback.json: every length and strength.
struct FeedbackContent {
    // Floating damage numbers: their life, their climb (screen points), how
    // soon a blow on the same target joins the number still showing, the
    // height they appear at over a unit's feet and over a base, how many at once.
    float numberSeconds = 0.7f;
    float numberRise = 90;
    float numberMergeSeconds = 0.25f;
    float numberHeight = 1.9f;
    float numberBaseHeight = 3.6f;
    int numberPool = 24;
    // A fallen enemy's coin: its flight to the coin counter, its first hop.
    float coinSeconds = 0.75f;
    float coinPopSeconds = 0.2f;
    float coinPop = 70;
    int coinPool = 12;
    float shakeFrequency = 26;  // swings a second
    ShakeData meteorShake;
    ShakeData bossBlowShake;
    ShakeData baseFallsShake;
    // The burst the meteor leaves where it strikes: effects of units.json.
    std::vector<std::string> burstEffects;
    float burstScale = 3;
    float burstSeconds = 0.9f;
    // A unit button lights up when its unit spawns.
    float flashSeconds = 0.35f;
    float flashAlpha = 0.85f;
};

FeedbackContent LoadFeedback(const std::filesystem::path& contentDir);
FeedbackContent ReadFeedback(const ContentReader& reader);

}  // namespace Talgrove
