#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Analytics.h"

// Test doubles: the five services write into one shared AnalyticsRecord, so
// a test sees the order of calls across services.
namespace platform {

struct RecordedParam {
    std::string name;
    std::string text;      // RenderValue(value)
    AnalyticsValue value;  // the typed value as passed

    friend bool operator==(const RecordedParam&, const RecordedParam&) = default;
};

// service: "design", "app_events", "attribution", "metrics", "social".
// op: the call, as in the local files ("design_event", "ad_event", ...).
// Ad events carry action, kind, network and placement as text params;
// attribution "initialize" carries dev_key and app_id (kept in memory only).
struct AnalyticsEntry {
    std::string service;
    std::string op;
    std::string name;
    std::vector<RecordedParam> params;
    bool mergeFields = false;

    // "design.design_event Victory {event_time=..., Level=2}", for messages.
    std::string Describe() const;
};

class AnalyticsRecord {
public:
    std::vector<AnalyticsEntry> entries;

    // What the recording dependency check reports.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    // When set, completions wait for CompleteHeldChecks() instead of running
    // inside the call, to stand for a completion that arrives later.
    bool holdDependencyChecks = false;

    // Runs held completions, in order, on the calling thread; each adds a
    // "dependencies_checked" entry with param "status" first.
    void CompleteHeldChecks();
    size_t HeldChecks() const { return _held.size(); }

    std::vector<AnalyticsEntry> ForService(std::string_view service) const;
    // Describe() of every entry, in order.
    std::vector<std::string> Described() const;
    void Clear();

    // Used by the recording services.
    void Add(AnalyticsEntry entry) { entries.push_back(std::move(entry)); }
    void Hold(std::function<void()> completion) { _held.push_back(std::move(completion)); }

private:
    std::vector<std::function<void()>> _held;
};

class RecordingDesignAnalytics final : public DesignAnalytics {
public:
    explicit RecordingDesignAnalytics(AnalyticsRecord& record) : _record(record) {}
    void Initialize() override;
    void DesignEvent(std::string_view name) override;
    void DesignEvent(std::string_view name, const AnalyticsFields& fields,
                     bool mergeFields) override;
    void AdEvent(AdAction action, AdKind kind, std::string_view network,
                 std::string_view placement) override;

private:
    AnalyticsRecord& _record;
};

// DefaultApp() returns AppHandle{"default"}.
class RecordingAppEventAnalytics final : public AppEventAnalytics {
public:
    explicit RecordingAppEventAnalytics(AnalyticsRecord& record) : _record(record) {}
    void CheckAndFixDependenciesAsync(DependencyCallback onDone) override;
    AppHandle DefaultApp() override;
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) override;
    void LogEvent(std::string_view name) override;

private:
    AnalyticsRecord& _record;
};

class RecordingAttributionAnalytics final : public AttributionAnalytics {
public:
    explicit RecordingAttributionAnalytics(AnalyticsRecord& record) : _record(record) {}
    void Initialize(std::string_view devKey, std::string_view appId) override;
    void Start() override;
    void SendEvent(std::string_view name, const TextFields& values) override;

private:
    AnalyticsRecord& _record;
};

// Records "report_event" at the call and "send_events_buffer" at the flush.
class RecordingMetricsAnalytics final : public MetricsAnalytics {
public:
    explicit RecordingMetricsAnalytics(AnalyticsRecord& record) : _record(record) {}
    void ReportEvent(std::string_view name, const AnalyticsFields& values) override;
    void ReportEvent(std::string_view name) override;
    void SendEventsBuffer() override;

private:
    AnalyticsRecord& _record;
};

// Starts uninitialised; Initialize() makes IsInitialized() true.
class RecordingSocialService final : public SocialService {
public:
    explicit RecordingSocialService(AnalyticsRecord& record) : _record(record) {}
    bool IsInitialized() const override;
    void Initialize() override;

private:
    AnalyticsRecord& _record;
    bool _initialized = false;
};

}  // namespace platform
