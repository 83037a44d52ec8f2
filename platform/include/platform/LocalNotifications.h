#pragma once
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Notifications.h"

// The desktop notifications: a schedule file the player (or a test) can
// read, and a permission service that grants what is asked.
namespace platform {

// Keeps channels and scheduled notifications in one JSON file, rewritten
// whole (through a temporary file) once per change, a group of calls between
// BeginChanges and EndChanges being one; a call that changes nothing writes
// nothing:
//   {"channels": [{"id", "name", "importance", "description"}],
//    "notifications": [{"id", "channel", "title", "text", "small_icon",
//      "large_icon", "fire_time" (local "YYYY-MM-DDTHH:MM:SS"),
//      "fire_time_unix", "show_timestamp", "repeat_interval"}]}
// Notifications whose time has passed are dropped when the file is read.
class FileNotificationService final : public NotificationService {
public:
    static constexpr const char* kFileName = "notifications.json";
    using Clock = std::function<std::time_t()>;

    // A damaged file is reported with one warning and started afresh. An
    // empty path: the schedule is kept in memory only.
    explicit FileNotificationService(std::filesystem::path file, Clock now = {});

    void Initialize() override;
    void RegisterChannel(const NotificationChannelInfo& channel) override;
    // A channel that was never registered schedules nothing (warning, -1).
    int SendNotification(const Notification& notification, std::string_view channelId) override;
    void CancelAllNotifications() override;
    void BeginChanges() override;
    void EndChanges() override;

    const std::filesystem::path& File() const { return _file; }

    struct Scheduled {
        int id = 0;
        std::string channel;
        Notification notification;
    };
    const std::vector<Scheduled>& Notifications() const { return _scheduled; }
    const std::vector<NotificationChannelInfo>& Channels() const { return _channels; }

private:
    void Load();
    void Changed();
    void Save() const;

    std::filesystem::path _file;
    Clock _now;
    std::vector<NotificationChannelInfo> _channels;
    std::vector<Scheduled> _scheduled;
    int _nextId = 1;
    int _openChanges = 0;
    bool _unsaved = false;
};

// "YYYY-MM-DDTHH:MM:SS" in local time.
std::string FormatLocalTime(std::time_t when);

// Grants every permission the moment it is asked for, with one log line
// "Permission granted: <name>"; nothing is granted before it is asked.
class GrantingPermissionService final : public PermissionService {
public:
    bool HasUserAuthorizedPermission(std::string_view permission) const override;
    void RequestUserPermission(std::string_view permission) override;

private:
    std::set<std::string, std::less<>> _granted;
};

}  // namespace platform
