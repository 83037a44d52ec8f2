/*
 * Checks Curve by evaluating small hand-made curves at times whose results can be worked out on
 * paper, first built directly and then read from JSON through ReadCurve. Bad keys give
 * std::invalid_argument from the constructor but ContentError from the reader.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "game/data/Content.h"
#include "game/data/Curve.h"

namespace {

using Talgrove::ContentError;
using Talgrove::ContentReader;
using Talgrove::Curve;

TEST(Curve, LinearSegmentsJoinTheKeysAndTheEndsHold) {
    Curve curve({{0, 0}, {1, 2}, {3, -2}}, Curve::Interpolation::Linear);
    struct Case {
        float time;
        float value;
    };
    // Time 2 lies halfway between the keys (1, 2) and (3, -2), so it reads 0; times -1 and 9 lie
    // outside the keys and read the nearest end's value.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 1}, Case{1, 2}, Case{2, 0},
                          Case{3, -2}, Case{9, -2}}) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value);
    }
}

TEST(Curve, HermiteSegmentsFollowTheTangents) {
    // Zero tangents: a smooth step; at a third of the way it reads 7/27.
    Curve flat({{0, 0}, {1, 1}}, Curve::Interpolation::Hermite);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(flat.Evaluate(1.f / 3), 7.f / 27);
    // Tangents equal to the chord's slope give the straight line.
    Curve straight({{0, 0, 0, 2}, {2, 4, 2, 0}}, Curve::Interpolation::Hermite);
    // The chord rises 4 over 2 seconds, a slope of 2, so 0.5 reads 1.
    EXPECT_FLOAT_EQ(straight.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(straight.Evaluate(1.5f), 3);
    // A curve without keys reads 0 instead of failing.
    EXPECT_EQ(Curve().Evaluate(0.3f), 0.f);
}

TEST(Curve, ReadFromContentWithDefaultsAndFaults) {
    ContentReader reader("curves.json", nlohmann::json::parse(R"({
        "ok": {"interpolation": "linear", "keys": [{"time": 0, "value": 1}, {"time": 2, "value": 3}]},
        "smooth": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 0, "inTangent": -1}]},
        "empty": {"keys": []},
        "kind": {"interpolation": "cubic", "keys": [{"time": 0, "value": 0}]}
    })"));
    Curve ok = Talgrove::ReadCurve(reader, reader.root()["ok"], "ok");
    EXPECT_FLOAT_EQ(ok.Evaluate(1), 2);
    Curve smooth = Talgrove::ReadCurve(reader, reader.root()["smooth"], "smooth");
    // The entry names no interpolation, so this is the default.
    EXPECT_EQ(smooth.interpolation(), Curve::Interpolation::Hermite);
    // Both values are 0, so only the tangents count: 0.125 * 1 + (-0.125) * (-1) = 0.25.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.25f);
    EXPECT_THROW(Talgrove::ReadCurve(reader, reader.root()["empty"], "empty"), ContentError);
    EXPECT_THROW(Talgrove::ReadCurve(reader, reader.root()["kind"], "kind"), ContentError);
    // Two keys at the same time are refused.
    EXPECT_THROW(Curve({{1, 0}, {1, 1}}, Curve::Interpolation::Linear), std::invalid_argument);
}

}  // namespace
