#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Local notifications and runtime permissions, shaped after the calls the
// game makes. Every call runs on the game-loop thread.
namespace platform {

enum class Importance { None, Low, Default, High };

// Member name, e.g. "Default"; std::out_of_range("importance") outside the
// enumeration.
std::string_view ToString(Importance importance);

struct NotificationChannelInfo {
    std::string id;
    std::string name;
    Importance importance = Importance::Default;
    std::string description;

    friend bool operator==(const NotificationChannelInfo&,
                           const NotificationChannelInfo&) = default;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::time_t fireTime = 0;  // local wall clock
    bool showTimestamp = false;
    std::optional<std::int64_t> repeatIntervalSeconds;  // none: fires once

    friend bool operator==(const Notification&, const Notification&) = default;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void Initialize() = 0;
    virtual void RegisterChannel(const NotificationChannelInfo& channel) = 0;
    // Returns the notification's id, or -1 when it was not scheduled.
    virtual int SendNotification(const Notification& notification, std::string_view channelId) = 0;
    virtual void CancelAllNotifications() = 0;
    // Calls between these two are one change of the schedule: a service that
    // keeps the schedule in a file writes it once, at the end. They nest.
    virtual void BeginChanges() {}
    virtual void EndChanges() {}
};

// Holds one change of the schedule open for its lifetime.
class NotificationChanges {
public:
    explicit NotificationChanges(NotificationService& service) : _service(service) {
        _service.BeginChanges();
    }
    ~NotificationChanges() { _service.EndChanges(); }
    NotificationChanges(const NotificationChanges&) = delete;
    NotificationChanges& operator=(const NotificationChanges&) = delete;

private:
    NotificationService& _service;
};

// Permission names as the platform spells them,
// e.g. "android.permission.POST_NOTIFICATIONS".
class PermissionService {
public:
    virtual ~PermissionService() = default;
    virtual bool HasUserAuthorizedPermission(std::string_view permission) const = 0;
    // Answered later by the player; the caller does not wait.
    virtual void RequestUserPermission(std::string_view permission) = 0;
};

}  // namespace platform
