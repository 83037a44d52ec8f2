/*
 * Turns analytics values and enums into text and assembles the two sets of analytics services. The
 * enum names end up in the local JSON lines and in recorded entries, so changing one changes that
 * output. Both factories fill the same five slots, so callers can swap the file-backed set for the
 * recording set.
 */
#include <stdexcept>

#include "engine/NumberText.h"
#include "platform/Analytics.h"
#include "platform/LocalAnalytics.h"
#include "platform/RecordingAnalytics.h"

namespace platform {

// Tries the integer, then the double, and takes what is left as a string. An integer 3 and a
// string "3" therefore render alike; the type must be read from the value itself.
std::string RenderValue(const AnalyticsValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return engine::ShortestText(*d);
    return std::get<std::string>(value);
}

// Returns views of string literals, which stay valid for the whole run.
std::string_view ToString(AdAction action) {
    switch (action) {
        case AdAction::Show:
            return "Show";
        case AdAction::RewardReceived:
            return "RewardReceived";
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::Request:
            return "Request";
        case AdAction::Loaded:
            return "Loaded";
    }
    // Reached by a value without a case above, such as an integer cast to the enum or an
    // enumerator added without its name here.
    throw std::out_of_range("action");
}

std::string_view ToString(AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo:
            return "RewardedVideo";
        case AdKind::Interstitial:
            return "Interstitial";
        case AdKind::Banner:
            return "Banner";
        case AdKind::Video:
            return "Video";
    }
    throw std::out_of_range("kind");
}

// The local service writes this text as the status of its check_dependencies line.
std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::Disabled:
            return "Disabled";
        case DependencyStatus::Invalid:
            return "Invalid";
        case DependencyStatus::Missing:
            return "Missing";
        case DependencyStatus::PermissionDenied:
            return "PermissionDenied";
        case DependencyStatus::UpdateRequired:
            return "UpdateRequired";
        case DependencyStatus::Updating:
            return "Updating";
        case DependencyStatus::Other:
            return "Other";
    }
    throw std::out_of_range("status");
}

// Each service opens its file while being constructed, so an unusable data folder throws from
// here. Services built before the failure are destroyed with the local struct, though files they
// created stay on disk.
AnalyticsServices MakeLocalAnalytics(const std::filesystem::path& dataDir) {
    AnalyticsServices services;
    services.design = std::make_unique<LocalDesignAnalytics>(dataDir);
    services.appEvents = std::make_unique<LocalAppEventAnalytics>(dataDir);
    services.attribution = std::make_unique<LocalAttributionAnalytics>(dataDir);
    services.metrics = std::make_unique<LocalMetricsAnalytics>(dataDir);
    services.social = std::make_unique<LocalSocialService>(dataDir);
    return services;
}

// All five services write to the one record, which keeps the order of calls across services. They
// refer to it rather than own it, so the record must outlive them.
AnalyticsServices MakeRecordingAnalytics(AnalyticsRecord& record) {
    AnalyticsServices services;
    services.design = std::make_unique<RecordingDesignAnalytics>(record);
    services.appEvents = std::make_unique<RecordingAppEventAnalytics>(record);
    services.attribution = std::make_unique<RecordingAttributionAnalytics>(record);
    services.metrics = std::make_unique<RecordingMetricsAnalytics>(record);
    services.social = std::make_unique<RecordingSocialService>(record);
    return services;
}

}  // namespace platform
