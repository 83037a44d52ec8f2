/*
 * Checks MathHelper's easing curves at sample points, including both ends and inputs outside 0 to
 * 1.
 */
#include <gtest/gtest.h>

#include "game/foundation/MathHelper.h"

namespace {

using Talgrove::HCTalgroveCore::MathHelper;

struct Point {
    float x;
    float expected;
};

// The values follow x * x * (3 - 2x): at 0.25 that is 0.0625 * 2.5 = 0.15625. Inputs of -1 and 2
// are clamped to the ends.
TEST(MathHelper, SmoothStepClampsAndEases) {
    for (Point p : {Point{-1.f, 0.f}, Point{0.f, 0.f}, Point{0.25f, 0.15625f}, Point{0.5f, 0.5f},
                    Point{0.75f, 0.84375f}, Point{1.f, 1.f}, Point{2.f, 1.f}}) {
        EXPECT_FLOAT_EQ(MathHelper::SmoothStep(p.x), p.expected) << "x = " << p.x;
    }
}

// The bump is the smooth step s of 2x up to the middle and of 2(1 - x) after it, so 1/6 gives
// s(1/3) and 2/3 gives s(2/3).
TEST(MathHelper, LerpInvParabolaSmoothIsASymmetricBump) {
    // s(1/3) = 7/27 and s(2/3) = 20/27.
    for (Point p :
         {Point{-0.5f, 0.f}, Point{0.f, 0.f}, Point{1.f / 6, 7.f / 27}, Point{0.25f, 0.5f},
          Point{1.f / 3, 20.f / 27}, Point{0.5f, 1.f}, Point{2.f / 3, 20.f / 27},
          Point{0.75f, 0.5f}, Point{5.f / 6, 7.f / 27}, Point{1.f, 0.f}, Point{1.5f, 0.f}}) {
        EXPECT_NEAR(MathHelper::LerpInvParabolaSmooth(p.x), p.expected, 1e-6f) << "x = " << p.x;
    }
}

// The curve is 4x(1 - x). At 1.5 it gives 4 * 1.5 * -0.5 = -3, where the smooth one above stays at
// 0.
TEST(MathHelper, LerpInvParabolaIsTheUnclampedParabola) {
    for (Point p : {Point{0.f, 0.f}, Point{0.25f, 0.75f}, Point{0.5f, 1.f}, Point{1.f, 0.f},
                    Point{1.5f, -3.f}}) {
        EXPECT_FLOAT_EQ(MathHelper::LerpInvParabola(p.x), p.expected) << "x = " << p.x;
    }
}

}  // namespace
