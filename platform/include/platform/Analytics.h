#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The analytics services the game reports to, each shaped after the calls
// the game makes. Every call runs on the game-loop thread, except where noted.
namespace platform {

// A parameter or field value. An int converts to the integer member, a
// float or double to the real one, text to the string.
using AnalyticsValue = std::variant<std::int64_t, double, std::string>;

// Decimal text for integers, shortest round-trip text for reals, text as is.
std::string RenderValue(const AnalyticsValue& value);

// Ordered name/value lists: member order is kept as given (not a map).
using AnalyticsFields = std::vector<std::pair<std::string, AnalyticsValue>>;
using TextFields = std::vector<std::pair<std::string, std::string>>;

struct Parameter {
    std::string name;
    AnalyticsValue value;

    friend bool operator==(const Parameter&, const Parameter&) = default;
};

enum class AdAction { Show, RewardReceived, Clicked, FailedShow, Request, Loaded };
enum class AdKind { RewardedVideo, Interstitial, Banner, Video };

// Result of the app-event service's dependency check; only Available (0)
// lets the service work.
enum class DependencyStatus {
    Available = 0,
    Disabled = 1,
    Invalid = 2,
    Missing = 3,
    PermissionDenied = 4,
    UpdateRequired = 5,
    Updating = 6,
    Other = 7,
};

// Member names, e.g. "RewardReceived"; std::out_of_range naming the argument
// for a value outside the enumeration.
std::string_view ToString(AdAction action);
std::string_view ToString(AdKind kind);
std::string_view ToString(DependencyStatus status);

// Design events with a field map, and ad events.
class DesignAnalytics {
public:
    virtual ~DesignAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void DesignEvent(std::string_view name) = 0;
    virtual void DesignEvent(std::string_view name, const AnalyticsFields& fields,
                             bool mergeFields) = 0;
    virtual void AdEvent(AdAction action, AdKind kind, std::string_view network,
                         std::string_view placement) = 0;
};

// The app-event service's default application object.
struct AppHandle {
    std::string name;

    friend bool operator==(const AppHandle&, const AppHandle&) = default;
};

// Named events with typed parameters.
class AppEventAnalytics {
public:
    using DependencyCallback = std::function<void(DependencyStatus)>;

    virtual ~AppEventAnalytics() = default;
    // The completion may run on another thread, after this call returns;
    // it must only store a result or log.
    virtual void CheckAndFixDependenciesAsync(DependencyCallback onDone) = 0;
    virtual AppHandle DefaultApp() = 0;
    virtual void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) = 0;
    virtual void LogEvent(std::string_view name) = 0;
};

// Named events with a text-to-text map; needs a developer key and app id.
class AttributionAnalytics {
public:
    virtual ~AttributionAnalytics() = default;
    virtual void Initialize(std::string_view devKey, std::string_view appId) = 0;
    virtual void Start() = 0;
    virtual void SendEvent(std::string_view name, const TextFields& values) = 0;
};

// Named events with a text-to-value map, buffered until SendEventsBuffer.
class MetricsAnalytics {
public:
    virtual ~MetricsAnalytics() = default;
    virtual void ReportEvent(std::string_view name, const AnalyticsFields& values) = 0;
    virtual void ReportEvent(std::string_view name) = 0;
    virtual void SendEventsBuffer() = 0;
};

// The social-network service; the game only initialises it.
class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
};

class AnalyticsRecord;

// The five services, owned together.
struct AnalyticsServices {
    std::unique_ptr<DesignAnalytics> design;
    std::unique_ptr<AppEventAnalytics> appEvents;
    std::unique_ptr<AttributionAnalytics> attribution;
    std::unique_ptr<MetricsAnalytics> metrics;
    std::unique_ptr<SocialService> social;
};

// JSON-lines files under <dataDir>/analytics/ (see LocalAnalytics.h); an
// empty dataDir: the same services, writing nothing anywhere.
// Throws std::runtime_error naming the file when one cannot be opened.
AnalyticsServices MakeLocalAnalytics(const std::filesystem::path& dataDir);

// All five record into `record`, which must outlive them.
AnalyticsServices MakeRecordingAnalytics(AnalyticsRecord& record);

}  // namespace platform
