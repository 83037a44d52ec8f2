#pragma once
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "engine/World.h"
#include "platform/Notifications.h"

namespace Talgrove::Notifications {

// A notification channel, designer data.
struct NotificationChannel {
    std::string Id;
    std::string ChannelName;
    platform::Importance Importance = platform::Importance::Default;
    std::string Description;
};

// Schedules six reminders on every start in place of those scheduled before,
// each with one of nine messages drawn without repeats, moved into daytime
// hours.
class NotificationManager : public engine::Behaviour {
public:
    static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
    // Hours from now of the k-th reminder.
    static constexpr std::array<int, 6> kDelayHours{3, 6, 12, 24, 72, 120};

    NotificationManager();

    // The first channel carries every notification.
    std::vector<NotificationChannel> channels;

    // Initialises the service and cancels every notification.
    static void Execute(engine::World& world);

    void RegisterNotificationChannel(const std::string& id, const std::string& channelName,
                                     platform::Importance importance,
                                     const std::string& description);
    void ScheduleNotification(const std::string& channelId, const std::string& title,
                              const std::string& text, std::time_t time);

    // Hour 9 or earlier: 10:00:00 that day; hour 22 or later: 10:00:00 the
    // next day; otherwise unchanged. Local time.
    static std::time_t MoveIntoDaytime(std::time_t time);

    const std::array<std::string, 9>& Titles() const { return _notificationTitle; }
    const std::array<std::string, 9>& Texts() const { return _notificationText; }
    const std::vector<int>& RandomIndexes() const { return _randomIndexes; }

protected:
    void Start() override;

private:
    std::array<std::string, 9> _notificationTitle;
    std::array<std::string, 9> _notificationText;
    std::vector<int> _randomIndexes;
};

}  // namespace Talgrove::Notifications
