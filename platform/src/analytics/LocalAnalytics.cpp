/*
 * Records analytics calls as JSON lines in local files, one object per line with the name of the
 * call under "op". The services build a line and hand it to JsonLinesFile, which appends and
 * flushes it. Metrics events are the exception: they wait in memory until SendEventsBuffer. An
 * empty data folder leads to an empty path, which turns writing off. A file that can't be opened
 * throws at construction, while a later write failure only logs a warning.
 */
#include "platform/LocalAnalytics.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "engine/Debug.h"

namespace platform {

using Json = nlohmann::ordered_json;

namespace {

Json ToJson(const AnalyticsValue& value) {
    // Visiting keeps the type of the held value, so a number is written as a number and not as
    // text.
    return std::visit([](const auto& v) { return Json(v); }, value);
}

Json FieldsObject(const AnalyticsFields& fields) {
    // Starts as an object because a default Json is null: without fields the result must be {}. If
    // a name repeats, the later value wins.
    Json object = Json::object();
    for (const auto& [name, value] : fields) object[name] = ToJson(value);
    return object;
}

// The ordered JSON type keeps insertion order, so "op" leads each line.
Json Line(std::string_view op) {
    Json line = Json::object();
    line["op"] = op;
    return line;
}

Json NamedLine(std::string_view op, std::string_view name) {
    Json line = Line(op);
    line["name"] = name;
    return line;
}

}  // namespace

JsonLinesFile::JsonLinesFile(std::filesystem::path file) : _path(std::move(file)) {
    // With an empty path the stream is never opened, and Append checks the same condition.
    if (_path.empty()) return;
    std::error_code ec;
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ec);
    if (ec)
        throw std::runtime_error("analytics file " + _path.string() +
                                 ": cannot create its folder: " + ec.message());
    // Append mode keeps the lines of earlier runs, and binary mode keeps '\n' as a single byte on
    // every platform.
    _out.open(_path, std::ios::out | std::ios::app | std::ios::binary);
    if (!_out)
        throw std::runtime_error("analytics file " + _path.string() +
                                 ": cannot be opened for appending: " + std::strerror(errno));
}

// The indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so
// one call adds exactly one line.
void JsonLinesFile::Append(const Json& line) {
    if (_path.empty()) return;
    // Replace bad UTF-8 rather than throw: analytics never stops the game.
    _out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // Flushing each line hands it to the system at once, so it survives a crash of the game, and a
    // failed write shows in the check below. The stream then stays failed, and _warned limits the
    // log to one warning.
    _out.flush();
    if (!_out && !_warned) {
        _warned = true;
        engine::Debug::LogWarning("Analytics: cannot write " + _path.string());
    }
}

std::filesystem::path AnalyticsFile(const std::filesystem::path& dataDir,
                                    std::string_view fileName) {
    // Without this check an empty folder would turn into a relative path and write into the
    // working directory.
    if (dataDir.empty()) return {};
    return dataDir / "analytics" / fileName;
}

// ---- design ----

LocalDesignAnalytics::LocalDesignAnalytics(const std::filesystem::path& dataDir)
    : _file(AnalyticsFile(dataDir, kFileName)) {}

void LocalDesignAnalytics::Initialize() {
    _file.Append(Line("initialize"));
}

void LocalDesignAnalytics::DesignEvent(std::string_view name) {
    _file.Append(NamedLine("design_event", name));
}

void LocalDesignAnalytics::DesignEvent(std::string_view name, const AnalyticsFields& fields,
                                       bool mergeFields) {
    Json line = NamedLine("design_event", name);
    line["fields"] = FieldsObject(fields);
    line["merge_fields"] = mergeFields;
    _file.Append(line);
}

void LocalDesignAnalytics::AdEvent(AdAction action, AdKind kind, std::string_view network,
                                   std::string_view placement) {
    Json line = Line("ad_event");
    line["action"] = ToString(action);
    line["kind"] = ToString(kind);
    line["network"] = network;
    line["placement"] = placement;
    _file.Append(line);
}

// ---- app events ----

LocalAppEventAnalytics::LocalAppEventAnalytics(const std::filesystem::path& dataDir)
    : _file(AnalyticsFile(dataDir, kFileName)) {}

void LocalAppEventAnalytics::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    // The service works while its file takes lines.
    DependencyStatus status = _file.Good() ? DependencyStatus::Available : DependencyStatus::Other;
    Json line = Line("check_dependencies");
    line["status"] = ToString(status);
    _file.Append(line);
    // Asked again because writing the line can itself fail; the caller then gets Other even if the
    // line was built with Available. The callback runs inside this call and may be empty.
    if (!_file.Good()) status = DependencyStatus::Other;
    if (onDone) onDone(status);
}

AppHandle LocalAppEventAnalytics::DefaultApp() {
    _file.Append(Line("default_app"));
    return AppHandle{"default"};
}

void LocalAppEventAnalytics::LogEvent(std::string_view name,
                                      const std::vector<Parameter>& parameters) {
    Json line = NamedLine("log_event", name);
    // An empty parameter list still writes "params" as {}, while the overload without parameters
    // leaves the key out.
    Json params = Json::object();
    for (const auto& p : parameters) params[p.name] = ToJson(p.value);
    line["params"] = std::move(params);
    _file.Append(line);
}

void LocalAppEventAnalytics::LogEvent(std::string_view name) {
    _file.Append(NamedLine("log_event", name));
}

// ---- attribution ----

LocalAttributionAnalytics::LocalAttributionAnalytics(const std::filesystem::path& dataDir)
    : _file(AnalyticsFile(dataDir, kFileName)) {}

void LocalAttributionAnalytics::Initialize(std::string_view devKey, std::string_view appId) {
    // Only whether they were given: the key is a secret.
    Json line = Line("initialize");
    line["has_dev_key"] = !devKey.empty();
    line["has_app_id"] = !appId.empty();
    _file.Append(line);
}

void LocalAttributionAnalytics::Start() {
    _file.Append(Line("start"));
}

void LocalAttributionAnalytics::SendEvent(std::string_view name, const TextFields& values) {
    Json line = NamedLine("send_event", name);
    Json object = Json::object();
    for (const auto& [key, value] : values) object[key] = value;
    line["values"] = std::move(object);
    _file.Append(line);
}

// ---- metrics ----

LocalMetricsAnalytics::LocalMetricsAnalytics(const std::filesystem::path& dataDir)
    : _file(AnalyticsFile(dataDir, kFileName)) {}

void LocalMetricsAnalytics::ReportEvent(std::string_view name, const AnalyticsFields& values) {
    Json line = NamedLine("report_event", name);
    line["params"] = FieldsObject(values);
    // The line is built now, so it keeps the values as they were when reported; nothing reaches
    // the file yet.
    _buffer.push_back(std::move(line));
}

void LocalMetricsAnalytics::ReportEvent(std::string_view name) {
    _buffer.push_back(NamedLine("report_event", name));
}

// Writes the events in the order they were reported, then a closing line with their number: two
// buffered events give three lines, the last with a count of 2. An empty buffer still writes the
// closing line with 0.
void LocalMetricsAnalytics::SendEventsBuffer() {
    for (const auto& line : _buffer) _file.Append(line);
    Json flush = Line("send_events_buffer");
    flush["count"] = _buffer.size();
    _file.Append(flush);
    _buffer.clear();
}

// ---- social ----

LocalSocialService::LocalSocialService(const std::filesystem::path& dataDir)
    : _file(AnalyticsFile(dataDir, kFileName)) {}

// The question is logged too, so each call adds a line although the method is const.
bool LocalSocialService::IsInitialized() const {
    Json line = Line("is_initialized");
    line["result"] = _initialized;
    _file.Append(line);
    return _initialized;
}

void LocalSocialService::Initialize() {
    _initialized = true;
    _file.Append(Line("initialize"));
}

}  // namespace platform
