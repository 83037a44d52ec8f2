/*
 * Answers a refused purchase with two effects on separate timers: a shake of the tapped control
 * and a line of text placed beside it. Refuse starts both, and Update counts them down, hiding the
 * panel and putting the control back when each runs out. Only one control shakes at a time, and
 * its resting position is held here until StopShake restores it.
 */
#include "game/foundation/RefusalNotice.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace Talgrove::HCTalgroveCore {

void RefusalNotice::Awake() {
    GameContext::Of(world()).SetInstance(this);
    if (notice) notice->SetActive(false);
}

void RefusalNotice::OnDisable() {
    StopShake();
}

void RefusalNotice::Refuse(engine::RectTransform& control, Currency currency,
                           std::uint32_t missing) {
    // The shake comes before the early return, so a refusal with nothing missing still moves the
    // control but leaves the line as it was.
    Shake(control);
    if (missing == 0 || !label) return;
    const std::string& line = currency == Currency::Coins  ? coinsLine
                              : currency == Currency::Gems ? gemsLine
                                                           : battleLine;
    std::string text = line;
    if (auto at = text.find("{amount}"); at != std::string::npos)
        text.replace(at, 8, std::to_string(missing));
    label->text = text;
    if (notice) {
        PlaceBeside(control);
        notice->SetActive(true);
    }
    // Set anew on each refusal, so a second tap restarts the full display time instead of adding
    // to it.
    _shownLeft = seconds;
}

void RefusalNotice::PlaceBeside(const engine::RectTransform& control) {
    auto* panel = dynamic_cast<engine::RectTransform*>(&notice->transform());
    auto* area = panel ? dynamic_cast<engine::RectTransform*>(panel->parent()) : nullptr;
    if (!area) return;
    // World units are screen pixels; the panel sits at the area's centre.
    float scale = std::max(1e-3f, std::abs(area->lossyScale().y));
    engine::Rect screen = area->WorldRect(), target = control.WorldRect();
    glm::vec2 half = panel->sizeDelta() * scale / 2.f;
    float margin = gap * scale;
    // Centred on the control, but held inside the area by half the panel's width plus the margin,
    // so a control near the edge does not push the line off screen.
    float x = std::clamp(target.x + target.width / 2, screen.x + half.x + margin,
                         screen.x + screen.width - half.x - margin);
    float y = target.y + target.height + margin + half.y;
    if (y + half.y > screen.y + screen.height - topMargin * scale) y = target.y - margin - half.y;
    glm::vec2 centre{screen.x + screen.width / 2, screen.y + screen.height / 2};
    // Back from screen pixels to the area's own units, which is why the scale above is kept from
    // reaching zero.
    panel->setAnchoredPosition((glm::vec2{x, y} - centre) / scale);
}

void RefusalNotice::Shake(engine::RectTransform& control) {
    // Must come before the position is read: a second tap in mid-shake would otherwise record the
    // displaced position as the resting one.
    StopShake();
    _shaken = &control;
    _restingPosition = control.anchoredPosition();
    _shakeLeft = shakeSeconds;
}

void RefusalNotice::StopShake() {
    if (_shaken) _shaken->setAnchoredPosition(_restingPosition);
    _shaken.reset();
    _shakeLeft = 0;
}

void RefusalNotice::Update() {
    // Unscaled: a refused tap in a paused or frozen battle still answers.
    float dt = engine::Time::unscaledDeltaTime();
    if (_shownLeft > 0) {
        _shownLeft -= dt;
        if (_shownLeft <= 0 && notice) notice->SetActive(false);
    }
    if (!_shaken) return;
    _shakeLeft -= dt;
    if (_shakeLeft <= 0) {
        StopShake();
        return;
    }
    // Three swings that die away.
    float t = 1 - _shakeLeft / shakeSeconds;
    // t runs from 0 to 1, so the sine makes three full periods. With the default distance of 16,
    // the first peak at t = 1/12 is about 14.7 units.
    float offset = shakeDistance * (1 - t) * std::sin(t * 6 * 3.14159265f);
    _shaken->setAnchoredPosition(_restingPosition + glm::vec2(offset, 0));
}

}  // namespace Talgrove::HCTalgroveCore
