#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/Analytics.h"

// The desktop analytics: every call appends one JSON object as one line to
// the service's file under <dataDir>/analytics/, flushed at once.
namespace platform {

// An append-only file of JSON lines.
class JsonLinesFile {
public:
    // Creates the folders and opens for appending; throws std::runtime_error
    // naming the file when it cannot be opened. An empty path: no file, and
    // every line is dropped.
    explicit JsonLinesFile(std::filesystem::path file);

    // Writes one compact line and flushes. A failed write logs one warning
    // naming the file; the game carries on.
    void Append(const nlohmann::ordered_json& line);
    const std::filesystem::path& Path() const { return _path; }
    // False once a write has failed.
    bool Good() const { return _path.empty() || static_cast<bool>(_out); }

private:
    std::filesystem::path _path;
    std::ofstream _out;
    bool _warned = false;
};

// <dataDir>/analytics/<fileName>; empty for an empty dataDir.
std::filesystem::path AnalyticsFile(const std::filesystem::path& dataDir,
                                    std::string_view fileName);

// design.jsonl: "initialize", "design_event" (name, fields, merge_fields),
// "ad_event" (action, kind, network, placement).
class LocalDesignAnalytics final : public DesignAnalytics {
public:
    static constexpr std::string_view kFileName = "design.jsonl";
    explicit LocalDesignAnalytics(const std::filesystem::path& dataDir);

    void Initialize() override;
    void DesignEvent(std::string_view name) override;
    void DesignEvent(std::string_view name, const AnalyticsFields& fields,
                     bool mergeFields) override;
    void AdEvent(AdAction action, AdKind kind, std::string_view network,
                 std::string_view placement) override;

private:
    JsonLinesFile _file;
};

// app_events.jsonl: "check_dependencies" (status), "default_app",
// "log_event" (name, params when given). The dependency check completes
// synchronously, on the caller's thread, before the call returns: Available
// while the file is writable, Other otherwise.
class LocalAppEventAnalytics final : public AppEventAnalytics {
public:
    static constexpr std::string_view kFileName = "app_events.jsonl";
    explicit LocalAppEventAnalytics(const std::filesystem::path& dataDir);

    void CheckAndFixDependenciesAsync(DependencyCallback onDone) override;
    AppHandle DefaultApp() override;
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) override;
    void LogEvent(std::string_view name) override;

private:
    JsonLinesFile _file;
};

// attribution.jsonl: "initialize" (has_dev_key, has_app_id: whether each
// was given, never the values), "start", "send_event" (name, values).
class LocalAttributionAnalytics final : public AttributionAnalytics {
public:
    static constexpr std::string_view kFileName = "attribution.jsonl";
    explicit LocalAttributionAnalytics(const std::filesystem::path& dataDir);

    void Initialize(std::string_view devKey, std::string_view appId) override;
    void Start() override;
    void SendEvent(std::string_view name, const TextFields& values) override;

private:
    JsonLinesFile _file;
};

// metrics.jsonl: reported events are held in memory; SendEventsBuffer
// appends each as "report_event" (name, params when given), then one
// "send_events_buffer" line with the count. Events not flushed are lost.
class LocalMetricsAnalytics final : public MetricsAnalytics {
public:
    static constexpr std::string_view kFileName = "metrics.jsonl";
    explicit LocalMetricsAnalytics(const std::filesystem::path& dataDir);

    void ReportEvent(std::string_view name, const AnalyticsFields& values) override;
    void ReportEvent(std::string_view name) override;
    void SendEventsBuffer() override;
    size_t Buffered() const { return _buffer.size(); }

private:
    JsonLinesFile _file;
    std::vector<nlohmann::ordered_json> _buffer;
};

// social.jsonl: "is_initialized" (result), "initialize". Starts uninitialised.
class LocalSocialService final : public SocialService {
public:
    static constexpr std::string_view kFileName = "social.jsonl";
    explicit LocalSocialService(const std::filesystem::path& dataDir);

    bool IsInitialized() const override;
    void Initialize() override;

private:
    mutable JsonLinesFile _file;
    bool _initialized = false;
};

}  // namespace platform
