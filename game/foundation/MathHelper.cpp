/*
 * Easing curves computed from their argument alone, with no state.
 */
#include "game/foundation/MathHelper.h"

#include <algorithm>

namespace Talgrove::HCTalgroveCore {

float MathHelper::SmoothStep(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

float MathHelper::LerpInvParabolaSmooth(float x) {
    if (x <= 0.5f) return SmoothStep(2.f * x);
    // The falling half mirrors the rising one: x = 0.75 gives 1 - SmoothStep(0.5) = 0.5, the same
    // as x = 0.25.
    return 1.f - SmoothStep(2.f * (x - 0.5f));
}

float MathHelper::LerpInvParabola(float x) {
    float d = 2.f * x - 1.f;
    return 1.f - d * d;
}

}  // namespace Talgrove::HCTalgroveCore
