#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Event.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace Talgrove::HCTalgroveCore {

// How a saved type turns into JSON text and back. Records provide
// ToJson/FromJson with their fields in declaration order.
template <class T>
struct SavedCodec {
    static nlohmann::ordered_json Encode(const T& value) { return value; }
    static T Decode(const nlohmann::json& json) {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            // The reader would turn true into 1, 7.5 into 7 and -1 into
            // 4294967295 coins; only a whole number that fits is the value.
            bool fits = json.is_number_unsigned()  ? std::in_range<T>(json.get<std::uint64_t>())
                        : json.is_number_integer() ? std::in_range<T>(json.get<std::int64_t>())
                                                   : false;
            if (!fits) throw std::invalid_argument("not a whole number of the saved type");
        }
        return json.get<T>();
    }
};

template <class Record>
struct SavedCodec<std::vector<Record>> {
    static nlohmann::ordered_json Encode(const std::vector<Record>& list) {
        auto array = nlohmann::ordered_json::array();
        for (const Record& record : list) array.push_back(record.ToJson());
        return array;
    }
    // An element that is not a record is left out and counted, so one damaged
    // element neither loses the others nor becomes a record of defaults. A
    // list without a single record is not one of ours at all.
    static std::vector<Record> Decode(const nlohmann::json& json, std::size_t& dropped) {
        if (!json.is_array()) throw std::invalid_argument("not a JSON array");
        std::vector<Record> list;
        for (const auto& element : json) {
            try {
                list.push_back(Record::FromJson(element));
            } catch (const std::exception&) {
                ++dropped;
            }
        }
        if (list.empty() && dropped) throw std::invalid_argument("no element is a record");
        return list;
    }
};

// A record's whole-number field; throws when it is absent or does not fit.
inline int RecordInt(const nlohmann::json& record, const char* field) {
    auto it = record.find(field);  // no field of anything but an object is found
    if (it == record.end()) throw std::invalid_argument(std::string("no ") + field);
    return SavedCodec<int>::Decode(*it);
}

// Counters (levels played, attempts, points) stop one short of the int's
// end, so shown as "+1" or raised once more they never overflow.
inline constexpr int kMaxCount = std::numeric_limits<int>::max() - 1;
inline bool UsableCount(const int& value) {
    return value >= 0 && value <= kMaxCount;
}
inline int CountUp(int value) {
    return value < kMaxCount ? value + 1 : kMaxCount;
}

// A typed value bound to one preference key, written through to the store
// on every assignment.
template <class T>
class SavableValue {
public:
    // Whether a stored value is one the game can use (a level in its table,
    // a count that can still grow). A stored value it refuses is treated as
    // text that does not parse: the default stays.
    using Usable = std::function<bool(const T&)>;

    engine::Event<> OnChanged;

    SavableValue(std::string prefsPath, T defaultValue, Usable usable = {}) {
        // Raising never meets an empty list.
        _emptyHandler = OnChanged.Connect([] {});
        if (prefsPath.empty())
            throw std::invalid_argument("The key path of the saved value is empty");
        _prefsPath = std::move(prefsPath);
        _value = defaultValue;
        _prevValue = std::move(defaultValue);
        LoadFromPrefs(usable);
    }
    SavableValue(const SavableValue&) = delete;
    SavableValue& operator=(const SavableValue&) = delete;

    const std::string& prefsPath() const { return _prefsPath; }

    // For list types this is the live list; change it in place, then assign
    // it back to save it.
    T& Value() { return _value; }
    const T& Value() const { return _value; }
    // No equality test: every write saves and raises OnChanged.
    void SetValue(T value) {
        _prevValue = std::move(_value);
        _value = std::move(value);
        SaveToPrefs();
        OnChanged.Invoke();
    }
    const T& PrevValue() const { return _prevValue; }

    void SaveToPrefs() {
        engine::World::Current().prefs().SetString(_prefsPath,
                                                   SavedCodec<T>::Encode(_value).dump());
    }

private:
    void LoadFromPrefs(const Usable& usable) {
        auto& store = engine::World::Current().prefs();
        if (!store.HasKey(_prefsPath)) {
            SaveToPrefs();
            return;
        }
        std::string text = store.GetString(_prefsPath);
        try {
            nlohmann::json json = nlohmann::json::parse(text);
            T stored;
            std::size_t dropped = 0;
            if constexpr (requires { SavedCodec<T>::Decode(json, dropped); })
                stored = SavedCodec<T>::Decode(json, dropped);
            else
                stored = SavedCodec<T>::Decode(json);
            if (usable && !usable(stored)) throw std::out_of_range("not a value the game can use");
            _value = std::move(stored);
            if (dropped)
                engine::Debug::LogWarning("Saved value \"" + _prefsPath + "\": left out " +
                                          std::to_string(dropped) +
                                          " entries that are not records");
        } catch (const std::exception&) {
            // A damaged entry must not stop the game: keep the default.
            engine::Debug::LogWarning("Saved value \"" + _prefsPath +
                                      "\" could not be read; using its default");
        }
    }

    std::string _prefsPath;
    T _value{};
    T _prevValue{};
    engine::Connection _emptyHandler;
};

}  // namespace Talgrove::HCTalgroveCore
