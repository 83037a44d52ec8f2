/*
 * Evaluates designer curves and reads them from JSON. Strictly increasing key times are what
 * Evaluate relies on, so the constructor enforces them for every caller, and ReadCurve checks them
 * earlier to name the faulty key.
 */
#include "game/data/Curve.h"

#include <cmath>
#include <stdexcept>

#include "game/data/Content.h"

namespace Talgrove {

Curve::Curve(std::vector<Key> keys, Interpolation interpolation)
    : _keys(std::move(keys)), _interpolation(interpolation) {
    // Equal times are refused too, as they would make a segment's span zero and Evaluate would
    // divide by it.
    for (std::size_t i = 1; i < _keys.size(); ++i)
        if (!(_keys[i].time > _keys[i - 1].time))
            throw std::invalid_argument("Curve: key times must increase strictly");
}

float Curve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (!(time > _keys.front().time)) return _keys.front().value;  // also NaN
    if (time >= _keys.back().time) return _keys.back().value;
    // Time now lies strictly between the first and last key, so there are at least two keys and
    // the search stops before running off the end.
    std::size_t next = 1;
    while (_keys[next].time < time) ++next;
    const Key& a = _keys[next - 1];
    const Key& b = _keys[next];
    float span = b.time - a.time;
    float s = (time - a.time) / span;
    if (_interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * s;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, while s runs from 0 to 1, hence the factor span. For
    // keys (0, 0) and (2, 10) with flat tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and a
    // result of 1.5625; linear would give 2.5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

Curve ReadCurve(const ContentReader& reader, const nlohmann::json& value,
                const std::string& where) {
    if (!value.is_object()) reader.Fail(where, "expected a curve object");
    auto interpolation = Curve::Interpolation::Hermite;
    if (reader.Optional(value, "interpolation")) {
        std::string kind = reader.Text(value, "interpolation", where);
        if (kind == "linear")
            interpolation = Curve::Interpolation::Linear;
        else if (kind != "hermite")
            reader.Fail(where + ".interpolation", "must be \"linear\" or \"hermite\"");
    }
    const auto& list = reader.Array(value, "keys", where);
    if (list.empty()) reader.Fail(where + ".keys", "a curve needs at least one key");
    std::vector<Curve::Key> keys;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string at = where + ".keys[" + std::to_string(i) + "]";
        // Tangents are optional and default to 0, which makes the curve flat at that key.
        auto number = [&](const char* key, bool required) {
            double read =
                required ? reader.Number(list[i], key, at) : reader.Number(list[i], key, at, 0.0);
            if (!std::isfinite(read)) reader.Fail(at + "." + key, "must be a finite number");
            return static_cast<float>(read);
        };
        Curve::Key key{number("time", true), number("value", true), number("inTangent", false),
                       number("outTangent", false)};
        // Compares the times after narrowing to float, so two that differ only beyond float
        // precision also fail here.
        if (!keys.empty() && !(key.time > keys.back().time))
            reader.Fail(at + ".time", "key times must increase strictly");
        keys.push_back(key);
    }
    return Curve(std::move(keys), interpolation);
}

}  // namespace Talgrove
