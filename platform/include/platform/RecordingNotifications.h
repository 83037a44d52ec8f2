/*
 * Replaces both services of Notifications.h with in-memory recorders that schedule nothing and ask
 * no player. `calls` shows the order across methods, while `channels` and `sent` keep the full
 * arguments for closer checks. The permission double answers from `granted`, which is filled by
 * the test or by requests.
 */
#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Notifications.h"

// Test doubles for notifications and permissions.
namespace platform {

class RecordingNotificationService final : public NotificationService {
public:
    struct Sent {
        std::string channel;
        Notification notification;
    };

    // "initialize", "register <id>", "send <channel>", "cancel_all", "begin",
    // "end", in order.
    std::vector<std::string> calls;
    std::vector<NotificationChannelInfo> channels;
    std::vector<Sent> sent;

    void Initialize() override { calls.push_back("initialize"); }
    void RegisterChannel(const NotificationChannelInfo& channel) override {
        calls.push_back("register " + channel.id);
        channels.push_back(channel);
    }
    int SendNotification(const Notification& notification, std::string_view channelId) override {
        calls.push_back("send " + std::string(channelId));
        sent.push_back({std::string(channelId), notification});
        // The id is the new size of `sent`, so the first send returns 1 and -1 is never returned.
        // Cancelling leaves `sent` alone: after two sends and a cancel, the next id is 3.
        return static_cast<int>(sent.size());
    }
    void CancelAllNotifications() override { calls.push_back("cancel_all"); }
    void BeginChanges() override { calls.push_back("begin"); }
    void EndChanges() override { calls.push_back("end"); }
};

// Grants nothing by itself: tests grant up front, or let a request grant.
class RecordingPermissionService final : public PermissionService {
public:
    // std::less<> lets contains() look up a string_view without building a std::string.
    std::set<std::string, std::less<>> granted;
    std::vector<std::string> requested;
    bool grantOnRequest = false;

    bool HasUserAuthorizedPermission(std::string_view permission) const override {
        return granted.contains(permission);
    }
    void RequestUserPermission(std::string_view permission) override {
        requested.emplace_back(permission);
        if (grantOnRequest) granted.emplace(permission);
    }
};

}  // namespace platform
