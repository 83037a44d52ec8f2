/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to a JSON
 * file, which is loaded at construction. Methods that alter the lists call Changed, which saves at
 * once or, between BeginChanges and EndChanges, waits so that a group of changes ends in one
 * write. Trouble with the file is logged as a warning and the service goes on with what it has in
 * memory. An empty path turns loading and saving off. The permission service at the end is
 * separate and grants whatever is requested.
 */
#include "platform/LocalNotifications.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/Debug.h"

namespace platform {

using nlohmann::json;
using nlohmann::ordered_json;

std::string_view ToString(Importance importance) {
    switch (importance) {
        case Importance::None:
            return "None";
        case Importance::Low:
            return "Low";
        case Importance::Default:
            return "Default";
        case Importance::High:
            return "High";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    throw std::out_of_range("importance");
}

namespace {

// Tries each value against ToString, so the names are spelled in one place. An unknown name
// throws, which makes Load give up the whole file.
Importance ParseImportance(const std::string& name) {
    for (Importance i : {Importance::None, Importance::Low, Importance::Default, Importance::High})
        if (ToString(i) == name) return i;
    throw std::invalid_argument("importance");
}

}  // namespace

// The text is 19 characters for a four-digit year, which fits the buffer. It carries no time zone,
// so Load relies on "fire_time_unix" instead.
std::string FormatLocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

FileNotificationService::FileNotificationService(std::filesystem::path file, Clock now)
    : _file(std::move(file)),
      _now(now ? std::move(now) : Clock([] { return std::time(nullptr); })) {
    Load();
}

void FileNotificationService::Load() {
    if (_file.empty()) return;
    std::error_code error;
    // A missing file is the normal first start, so it gives no warning.
    if (!std::filesystem::exists(_file, error)) return;
    std::ifstream in(_file, std::ios::binary);
    try {
        json root = json::parse(in);
        // Everything is read into local variables first and moved into the members only at the
        // end. A missing key or wrong type throws, and the members then stay as they were instead
        // of half filled.
        std::vector<NotificationChannelInfo> channels;
        for (const auto& c : root.at("channels"))
            channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                ParseImportance(c.at("importance").get<std::string>()),
                                c.at("description").get<std::string>()});
        std::vector<Scheduled> scheduled;
        int nextId = 1;
        // Read once, so all entries are measured against the same moment.
        std::time_t now = _now();
        for (const auto& n : root.at("notifications")) {
            Scheduled entry;
            entry.id = n.at("id").get<int>();
            entry.channel = n.at("channel").get<std::string>();
            entry.notification.title = n.at("title").get<std::string>();
            entry.notification.text = n.at("text").get<std::string>();
            entry.notification.smallIcon = n.at("small_icon").get<std::string>();
            entry.notification.largeIcon = n.at("large_icon").get<std::string>();
            entry.notification.fireTime = n.at("fire_time_unix").get<std::time_t>();
            entry.notification.showTimestamp = n.at("show_timestamp").get<bool>();
            if (const auto& repeat = n.at("repeat_interval"); !repeat.is_null())
                entry.notification.repeatIntervalSeconds = repeat.get<std::int64_t>();
            // Counted before a fired entry is dropped, so its id isn't handed out again in this
            // run. With ids 3 and 7 in the file the next one is 8, even if 7 has fired.
            nextId = std::max(nextId, entry.id + 1);
            // A repeating notification stays until cancelled; a past one-shot has fired.
            if (entry.notification.fireTime < now && !entry.notification.repeatIntervalSeconds)
                continue;
            scheduled.push_back(std::move(entry));
        }
        _channels = std::move(channels);
        _scheduled = std::move(scheduled);
        _nextId = nextId;
    } catch (const std::exception&) {
        engine::Debug::LogWarning("Notifications: " + _file.string() +
                                  " could not be read; starting a new schedule");
    }
}

void FileNotificationService::Save() const {
    if (_file.empty()) return;
    ordered_json root;
    root["channels"] = ordered_json::array();
    for (const auto& c : _channels)
        root["channels"].push_back({{"id", c.id},
                                    {"name", c.name},
                                    {"importance", ToString(c.importance)},
                                    {"description", c.description}});
    root["notifications"] = ordered_json::array();
    for (const auto& s : _scheduled) {
        const Notification& n = s.notification;
        ordered_json entry = {{"id", s.id},
                              {"channel", s.channel},
                              {"title", n.title},
                              {"text", n.text},
                              {"small_icon", n.smallIcon},
                              {"large_icon", n.largeIcon},
                              {"fire_time", FormatLocalTime(n.fireTime)},
                              {"fire_time_unix", static_cast<std::int64_t>(n.fireTime)},
                              {"show_timestamp", n.showTimestamp}};
        // Written as null when there is no repeat, because Load expects the key to be present.
        entry["repeat_interval"] = n.repeatIntervalSeconds ? ordered_json(*n.repeatIntervalSeconds)
                                                           : ordered_json(nullptr);
        root["notifications"].push_back(std::move(entry));
    }
    std::error_code error;
    // An error here isn't reported by itself: without the folder, opening the temporary file fails
    // and gives the warning.
    std::filesystem::create_directories(_file.parent_path(), error);
    // The new content goes to a file beside the old one and replaces it by renaming, so a write
    // that is found to have failed leaves the previous schedule in place.
    auto temporary = _file;
    temporary += ".tmp";
    {
        // Lives in its own block so that the stream is closed before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << root.dump(2) << '\n';
        if (!out) {
            engine::Debug::LogWarning("Notifications: " + _file.string() + " cannot be written");
            return;
        }
    }
    std::filesystem::rename(temporary, _file, error);
    if (error) engine::Debug::LogWarning("Notifications: " + _file.string() + " cannot be written");
}

// To be called after each change to the channels or the schedule; otherwise the file falls behind.
void FileNotificationService::Changed() {
    if (_openChanges > 0)
        _unsaved = true;
    else
        Save();
}

void FileNotificationService::BeginChanges() {
    ++_openChanges;
}

void FileNotificationService::EndChanges() {
    // Groups can be nested, and only the outermost end saves: begin, begin, two changes, end, end
    // gives one write at the second end. Without changes nothing is written, and an end without a
    // begin is ignored because zero is tested before the count goes down.
    if (_openChanges == 0 || --_openChanges > 0 || !_unsaved) return;
    _unsaved = false;
    Save();
}

void FileNotificationService::Initialize() {}

void FileNotificationService::RegisterChannel(const NotificationChannelInfo& channel) {
    for (auto& known : _channels)
        if (known.id == channel.id) {
            // Registering the same channel again, as a program may do at each start, costs no
            // write. A changed one is replaced in place, so an id appears once.
            if (known == channel) return;
            known = channel;
            Changed();
            return;
        }
    _channels.push_back(channel);
    Changed();
}

// Returns the id of the new entry, or -1 if the channel isn't registered; a refused notification
// uses up no id.
int FileNotificationService::SendNotification(const Notification& notification,
                                              std::string_view channelId) {
    bool known = false;
    for (const auto& channel : _channels) known = known || channel.id == channelId;
    if (!known) {
        engine::Debug::LogWarning("Notifications: channel \"" + std::string(channelId) +
                                  "\" is not registered; nothing scheduled");
        return -1;
    }
    int id = _nextId++;
    _scheduled.push_back({id, std::string(channelId), notification});
    Changed();
    return id;
}

void FileNotificationService::CancelAllNotifications() {
    // With nothing scheduled the file is already right, so no write is made. Channels and the id
    // counter stay, so cancelled ids are not reused in this run.
    if (_scheduled.empty()) return;
    _scheduled.clear();
    Changed();
}

bool GrantingPermissionService::HasUserAuthorizedPermission(std::string_view permission) const {
    return _granted.contains(permission);
}

// Grants at once without asking anyone, so the check above is true right after this call.
// Repeating a request leaves the set as it is but logs again.
void GrantingPermissionService::RequestUserPermission(std::string_view permission) {
    _granted.emplace(permission);
    engine::Debug::Log("Permission granted: " + std::string(permission));
}

}  // namespace platform
