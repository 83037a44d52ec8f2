#pragma once

namespace Talgrove::HCTalgroveCore {

class MathHelper {
public:
    // 3t² − 2t³ with t clamped to [0, 1].
    static float SmoothStep(float t);
    // A smooth bump: 0 at x = 0 and x = 1, peak 1 at x = 0.5.
    static float LerpInvParabolaSmooth(float x);
    // 1 − (2x − 1)²: the plain parabola through the same three points.
    static float LerpInvParabola(float x);
};

}  // namespace Talgrove::HCTalgroveCore
