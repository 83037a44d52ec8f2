#pragma once
#include <memory>

#include "TestWorld.h"
#include "game/services/GameServices.h"
#include "platform/Analytics.h"
#include "platform/Haptics.h"
#include "platform/RecordingAnalytics.h"

namespace testing_support {

// A test world with recording platform services installed and the wall
// clock pinned to 2026-03-04 05:06:07 local time.
class GameTestWorld : public TestWorld {
public:
    GameTestWorld() : analytics(platform::MakeRecordingAnalytics(record)) {
        Talgrove::GameServices services;
        services.haptics = &haptics;
        services.analytics = &analytics;
        services.clock = [] {
            std::tm local{};
            local.tm_year = 2026 - 1900;
            local.tm_mon = 2;
            local.tm_mday = 4;
            local.tm_hour = 5;
            local.tm_min = 6;
            local.tm_sec = 7;
            local.tm_isdst = -1;
            return std::mktime(&local);
        };
        Talgrove::GameServices::Set(world, services);
    }
    ~GameTestWorld() { Talgrove::GameServices::Set(world, {}); }

    // The debug keys and the development panel; off as in a player's game.
    void SetDeveloperMode(bool on) { Talgrove::GameServices::Of(world).developerMode = on; }

    platform::RecordingHaptics haptics;
    platform::AnalyticsRecord record;
    platform::AnalyticsServices analytics;
};

}  // namespace testing_support
