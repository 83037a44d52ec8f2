#pragma once
#include <string>
#include <string_view>

#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/GameContext.h"
#include "platform/Analytics.h"

namespace Talgrove::Ads {

// The one object through which the game reports its events; each report
// fans out to the analytics services in a fixed order.
class CustomAnalytics : public engine::Behaviour {
public:
    static CustomAnalytics* Analytics(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<CustomAnalytics>();
    }

    // Product settings, secret; never logged.
    std::string devKeyAttribution;
    std::string appIdAttribution;

    bool HasApp() const { return _hasApp; }

    void AdsStarted(AdsType type, PlacementType placementType);
    void AdsAvailable(AdsType type, PlacementType placementType, bool IsSuccess);
    void AdsWatched(AdsType type, PlacementType placementType);
    void LevelStart();
    void LevelFinish(bool isFailed);
    void LevelCompleted();
    void LevelFailed();
    void BoosterUsed(Boosters boosters);
    void CoinsX2();
    void UnitUpgrade(UnitType type, std::string_view stat);
    void StructureUpgrade(Talgrove::StructureUpgrade structureType);

    // "dd.MM.yyyy HH:mm:ss" in local time.
    static std::string FormatEventTime(std::time_t when);

protected:
    void Awake() override;

private:
    void InitializeAppEvents();
    void InitializeAttribution();
    platform::AnalyticsServices& Services() const;
    void Flush() const;

    bool _hasApp = false;
    platform::AppHandle _app;
};

}  // namespace Talgrove::Ads
