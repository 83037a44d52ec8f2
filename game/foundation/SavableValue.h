#pragma once
#include <cstdint>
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
    static std::vector<Record> Decode(const nlohmann::json& json) {
        if (!json.is_array()) throw std::invalid_argument("not a JSON array");
        std::vector<Record> list;
        for (const auto& element : json) list.push_back(Record::FromJson(element));
        return list;
    }
};

// A typed value bound to one preference key, written through to the store
// on every assignment.
template <class T>
class SavableValue {
public:
    engine::Event<> OnChanged;

    SavableValue(std::string prefsPath, T defaultValue) {
        // Raising never meets an empty list.
        OnChanged.Add(engine::HandlerKey::Tagged(this, 0), [] {});
        if (prefsPath.empty())
            throw std::invalid_argument("The key path of the saved value is empty");
        prefsPath_ = std::move(prefsPath);
        value_ = defaultValue;
        prevValue_ = std::move(defaultValue);
        LoadFromPrefs();
    }
    SavableValue(const SavableValue&) = delete;
    SavableValue& operator=(const SavableValue&) = delete;

    const std::string& prefsPath() const { return prefsPath_; }

    // For list types this is the live list; change it in place, then assign
    // it back to save it.
    T& Value() { return value_; }
    const T& Value() const { return value_; }
    // No equality test: every write saves and raises OnChanged.
    void SetValue(T value) {
        prevValue_ = std::move(value_);
        value_ = std::move(value);
        SaveToPrefs();
        OnChanged.Invoke();
    }
    const T& PrevValue() const { return prevValue_; }

    void SaveToPrefs() {
        engine::World::Current().prefs().SetString(prefsPath_, SavedCodec<T>::Encode(value_).dump());
    }

private:
    void LoadFromPrefs() {
        auto& store = engine::World::Current().prefs();
        if (!store.HasKey(prefsPath_)) {
            SaveToPrefs();
            return;
        }
        std::string text = store.GetString(prefsPath_);
        try {
            value_ = SavedCodec<T>::Decode(nlohmann::json::parse(text));
        } catch (const std::exception&) {
            // A damaged entry must not stop the game: keep the default.
            engine::Debug::LogWarning("Saved value \"" + prefsPath_ +
                                      "\" could not be read; using its default");
        }
    }

    std::string prefsPath_;
    T value_{};
    T prevValue_{};
};

}  // namespace Talgrove::HCTalgroveCore
