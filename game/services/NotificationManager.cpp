/*
 * Replaces the pending reminders with a fresh batch of six each time the component starts. Start
 * asks for the permission, shuffles the message indexes, registers the channels and cancels what
 * was pending, in that order. Each delay then goes through AddLocalHours to ScheduleNotification,
 * which moves the time into daytime before sending. The platform service is optional: without it
 * the times are still worked out and logged, but nothing is registered or sent.
 */
#include "game/services/NotificationManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/Debug.h"
#include "engine/Random.h"
#include "game/services/GameServices.h"

namespace Talgrove::Notifications {

namespace {

// Hours added to the local wall clock, so a daylight-saving change on the
// way does not shift the hour of day.
std::time_t AddLocalHours(std::time_t time, int hours) {
    // mktime carries an hour past 23 into the following days: 20:00 plus 6 gives hour 26, which
    // becomes 02:00 the next day.
    std::tm local{};
    localtime_r(&time, &local);
    local.tm_hour += hours;
    // -1 makes mktime decide on daylight saving for the new date; the flag carried over from the
    // starting time could move the result by an hour.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace

// A title and the text at the same position belong together, since one index picks both. Keep the
// two arrays in the same order when editing them.
NotificationManager::NotificationManager()
    : _notificationTitle{
          "\U0001F6A8 New Onslaught! \U0001F6A8",
          "\U0001F3C6 Great Achievements! \U0001F3C6",
          "\U0001F3D7 Building the Future! \U0001F3D7",
          "\U00002694 Enemy Attack Repelled! \U00002694",
          "\U0001F50D Time for Great Discoveries! \U0001F50D",
          "\U0001F3F9 Conquests and Prosperity! \U0001F3F9",
          "\U0001F3AF Strategic Success! \U0001F3AF",
          "\U0001F504 Time for Change! \U0001F504",
          "\U00002692 Struggle for Survival! \U00002694",
      },
      _notificationText{
          "\U0001F6E1 Defend base! Protect territories!",
          "\U0001F389 Congrats! Base reached new heights!",
          "\U0001F320 Strengthen base, pave bright future!",
          "\U0001F6E1 Repelled enemy attack! Keep strong!",
          "\U0001F680 Discover new tech, evolve, win!",
          "\U0001F30E Troops ready for victory! Show strength!",
          "\U0001F3F0 Base fortified, achieve victories!",
          "\U0001F30C New era begins! Prepare for change!",
          "\U0001F6E1 Enemies approach! Defend legacy!",
      } {}

void NotificationManager::Execute(engine::World& world) {
    auto* service = GameServices::Of(world).notifications;
    if (!service) return;
    service->Initialize();
    service->CancelAllNotifications();
}

void NotificationManager::Start() {
    auto& services = GameServices::Of(world());
    // Scheduling goes on without waiting for the player's answer.
    if (auto* permissions = services.permissions;
        permissions && !permissions->HasUserAuthorizedPermission(kPermission))
        permissions->RequestUserPermission(kPermission);

    // Sorting by a fresh random key each gives an order without repeats.
    std::vector<std::pair<float, int>> keyed;
    for (int i = 0; i < static_cast<int>(_notificationTitle.size()); ++i)
        keyed.emplace_back(engine::Random::Value(), i);
    // Only the keys are compared, so keys 0.7, 0.2, 0.5 for indexes 0, 1, 2 give the order 1, 2,
    // 0. Equal keys keep index order, and each index still appears once.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    _randomIndexes.clear();
    for (const auto& [key, index] : keyed) _randomIndexes.push_back(index);

    // Leaving here comes before the cancel below, so reminders already pending stay in place when
    // no channel is set.
    if (channels.empty()) {
        engine::Debug::Log("Notifications: no channel is set; nothing scheduled");
        return;
    }
    auto* service = services.notifications;
    // Built only when there is a service, and held until Start returns, so it spans the
    // registration, the cancel and the scheduling.
    std::optional<platform::NotificationChanges> change;
    if (service) change.emplace(*service);
    for (const auto& channel : channels)
        RegisterNotificationChannel(channel.Id, channel.ChannelName, channel.Importance,
                                    channel.Description);
    // Only the latest start's reminders stay: without this every scene load
    // would add six more to those still pending.
    if (service) service->CancelAllNotifications();
    // The k-th delay takes the k-th shuffled index, which stays in range because there are six
    // delays and nine messages; more than nine delays would read past the end.
    for (std::size_t k = 0; k < kDelayHours.size(); ++k) {
        int index = _randomIndexes[k];
        std::time_t fire = AddLocalHours(services.Now(), kDelayHours[k]);
        ScheduleNotification(channels.front().Id, _notificationTitle[index],
                             _notificationText[index], fire);
    }
}

void NotificationManager::RegisterNotificationChannel(const std::string& id,
                                                      const std::string& channelName,
                                                      platform::Importance importance,
                                                      const std::string& description) {
    if (auto* service = GameServices::Of(world()).notifications)
        service->RegisterChannel({id, channelName, importance, description});
}

// The hour alone decides: 09:59 has hour 9 and moves to 10:00 the same day, while 21:59 stays.
// Different times can meet on one result: a start at 20:00 puts the 3, 6 and 12 hour reminders at
// 23:00, 02:00 and 08:00, and all three move to 10:00 the next day.
std::time_t NotificationManager::MoveIntoDaytime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    if (local.tm_hour > 9 && local.tm_hour < 22) return time;
    // A day past the end of the month is fine, as mktime below normalises it: 22:00 on the 31st
    // becomes day 32, the 1st of the next month.
    if (local.tm_hour >= 22) local.tm_mday += 1;
    local.tm_hour = 10;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void NotificationManager::ScheduleNotification(const std::string& channelId,
                                               const std::string& title, const std::string& text,
                                               std::time_t time) {
    // The move is made here, so direct callers get it too, and the log shows the moved time rather
    // than the requested one.
    std::time_t fire = MoveIntoDaytime(time);
    std::tm local{};
    localtime_r(&fire, &local);
    char date[64], clock[16];
    std::strftime(date, sizeof date, "%A, %d %B %Y", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    engine::Debug::Log(std::string(date) + " " + clock);

    platform::Notification notification;
    notification.title = title;
    notification.text = text;
    notification.smallIcon = "small";
    notification.largeIcon = "large";
    notification.fireTime = fire;
    notification.showTimestamp = true;
    if (auto* service = GameServices::Of(world()).notifications)
        service->SendNotification(notification, channelId);
}

}  // namespace Talgrove::Notifications
