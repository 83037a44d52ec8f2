#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Talgrove {

class ContentReader;

// A designer curve (float -> float): keyframes joined linearly or by cubic
// Hermite segments with per-key tangents. Outside its keys it holds the
// first or last value; a curve without keys is 0 everywhere.
class Curve {
public:
    enum class Interpolation { Linear, Hermite };
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;   // slope arriving at the key
        float outTangent = 0;  // slope leaving the key
    };

    Curve() = default;
    // Keys must be in strictly increasing time.
    Curve(std::vector<Key> keys, Interpolation interpolation);

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return _keys; }
    Interpolation interpolation() const { return _interpolation; }

private:
    std::vector<Key> _keys;
    Interpolation _interpolation = Interpolation::Hermite;
};

// {"interpolation": "linear" | "hermite" (default),
//  "keys": [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...]}
// Tangents default to 0. Faults are reported against the reader's file.
Curve ReadCurve(const ContentReader& reader, const nlohmann::json& value, const std::string& where);

}  // namespace Talgrove
