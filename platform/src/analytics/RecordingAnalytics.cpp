/*
 * Keeps analytics calls in memory as entries of one shared AnalyticsRecord, so that a caller can
 * inspect what was sent and in what order. The services turn arguments into named parameters, each
 * holding both the original value and its text. Dependency checks finish at once or, when the
 * record says to hold them, wait until CompleteHeldChecks runs them. This lets a caller act
 * between the request and its answer.
 */
#include "platform/RecordingAnalytics.h"

namespace platform {

namespace {

// The text must be made first, as the value is moved into the result on the next line.
RecordedParam Param(std::string name, AnalyticsValue value) {
    std::string text = RenderValue(value);
    return RecordedParam{std::move(name), std::move(text), std::move(value)};
}

std::vector<RecordedParam> Params(const AnalyticsFields& fields) {
    std::vector<RecordedParam> params;
    params.reserve(fields.size());
    for (const auto& [name, value] : fields) params.push_back(Param(name, value));
    return params;
}

AnalyticsEntry Entry(std::string_view service, std::string_view op, std::string_view name = {},
                     std::vector<RecordedParam> params = {}) {
    return AnalyticsEntry{std::string(service), std::string(op), std::string(name),
                          std::move(params)};
}

}  // namespace

// Gives one line for comparing or printing, leaving out empty parts. A design event "level" with
// stage 3 and mode "hard", merged, reads "design.design_event level {stage=3, mode=hard} merge". A
// bare call is just "design.initialize".
std::string AnalyticsEntry::Describe() const {
    std::string text = service + "." + op;
    if (!name.empty()) text += " " + name;
    if (!params.empty()) {
        text += " {";
        for (size_t i = 0; i < params.size(); ++i)
            text += (i ? ", " : "") + params[i].name + "=" + params[i].text;
        text += "}";
    }
    if (mergeFields) text += " merge";
    return text;
}

// Moves the list out before running it, so a completion may safely ask for another check. That one
// lands in the emptied _held and waits for the next call instead of disturbing this loop.
void AnalyticsRecord::CompleteHeldChecks() {
    auto held = std::move(_held);
    _held.clear();
    for (auto& completion : held) completion();
}

// Returns copies in recorded order; entries added later do not appear in the result.
std::vector<AnalyticsEntry> AnalyticsRecord::ForService(std::string_view service) const {
    std::vector<AnalyticsEntry> found;
    for (const auto& entry : entries)
        if (entry.service == service) found.push_back(entry);
    return found;
}

std::vector<std::string> AnalyticsRecord::Described() const {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const auto& entry : entries) lines.push_back(entry.Describe());
    return lines;
}

// Held checks are dropped without running, so their callbacks never come. The status and hold
// settings stay as they are.
void AnalyticsRecord::Clear() {
    entries.clear();
    _held.clear();
}

// ---- design ----

void RecordingDesignAnalytics::Initialize() {
    _record.Add(Entry("design", "initialize"));
}

void RecordingDesignAnalytics::DesignEvent(std::string_view name) {
    _record.Add(Entry("design", "design_event", name));
}

void RecordingDesignAnalytics::DesignEvent(std::string_view name, const AnalyticsFields& fields,
                                           bool mergeFields) {
    AnalyticsEntry entry = Entry("design", "design_event", name, Params(fields));
    // Entry has no argument for the flag, so it is set before the entry is moved into the record.
    entry.mergeFields = mergeFields;
    _record.Add(std::move(entry));
}

// ToString gives views, while a parameter value holds an owned string, hence the conversions. The
// event has no name; its four details are all parameters.
void RecordingDesignAnalytics::AdEvent(AdAction action, AdKind kind, std::string_view network,
                                       std::string_view placement) {
    _record.Add(Entry(
        "design", "ad_event", {},
        {Param("action", std::string(ToString(action))), Param("kind", std::string(ToString(kind))),
         Param("network", std::string(network)), Param("placement", std::string(placement))}));
}

// ---- app events ----

void RecordingAppEventAnalytics::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    // The request gets its own entry, apart from the later "dependencies_checked", so a held check
    // shows as the first without the second.
    _record.Add(Entry("app_events", "check_dependencies"));
    AnalyticsRecord& record = _record;
    // The status is fixed at the time of the request. Changing dependencyStatus while a check is
    // held affects only later checks.
    DependencyStatus status = record.dependencyStatus;
    // Captures the record, not this, so a held check can still complete after the service is
    // destroyed, as long as the record lives.
    auto complete = [&record, status, onDone = std::move(onDone)] {
        record.Add(Entry("app_events", "dependencies_checked", {},
                         {Param("status", std::string(ToString(status)))}));
        // Runs after the result is recorded, so whatever the callback logs follows
        // "dependencies_checked".
        if (onDone) onDone(status);
    };
    if (record.holdDependencyChecks)
        record.Hold(std::move(complete));
    else
        complete();
}

AppHandle RecordingAppEventAnalytics::DefaultApp() {
    _record.Add(Entry("app_events", "default_app"));
    return AppHandle{"default"};
}

// Repeated parameter names are all kept, in order, whereas the local service's JSON object keeps
// only the last.
void RecordingAppEventAnalytics::LogEvent(std::string_view name,
                                          const std::vector<Parameter>& parameters) {
    std::vector<RecordedParam> params;
    params.reserve(parameters.size());
    for (const auto& p : parameters) params.push_back(Param(p.name, p.value));
    _record.Add(Entry("app_events", "log_event", name, std::move(params)));
}

void RecordingAppEventAnalytics::LogEvent(std::string_view name) {
    _record.Add(Entry("app_events", "log_event", name));
}

// ---- attribution ----

void RecordingAttributionAnalytics::Initialize(std::string_view devKey, std::string_view appId) {
    // Both values are recorded as given, where the local service notes only whether they were
    // present.
    _record.Add(
        Entry("attribution", "initialize", {},
              {Param("dev_key", std::string(devKey)), Param("app_id", std::string(appId))}));
}

void RecordingAttributionAnalytics::Start() {
    _record.Add(Entry("attribution", "start"));
}

void RecordingAttributionAnalytics::SendEvent(std::string_view name, const TextFields& values) {
    std::vector<RecordedParam> params;
    params.reserve(values.size());
    for (const auto& [key, value] : values) params.push_back(Param(key, value));
    _record.Add(Entry("attribution", "send_event", name, std::move(params)));
}

// ---- metrics ----

void RecordingMetricsAnalytics::ReportEvent(std::string_view name, const AnalyticsFields& values) {
    // Recorded at once, not buffered as in the local service. An event's entry therefore does not
    // show that it was sent; look for "send_events_buffer" after it.
    _record.Add(Entry("metrics", "report_event", name, Params(values)));
}

void RecordingMetricsAnalytics::ReportEvent(std::string_view name) {
    _record.Add(Entry("metrics", "report_event", name));
}

void RecordingMetricsAnalytics::SendEventsBuffer() {
    _record.Add(Entry("metrics", "send_events_buffer"));
}

// ---- social ----

bool RecordingSocialService::IsInitialized() const {
    // The answer is stored as the text "true" or "false". Asking adds an entry, so exact
    // comparisons of the record must count these queries.
    _record.Add(Entry("social", "is_initialized", {},
                      {Param("result", std::string(_initialized ? "true" : "false"))}));
    return _initialized;
}

void RecordingSocialService::Initialize() {
    _initialized = true;
    _record.Add(Entry("social", "initialize"));
}

}  // namespace platform
