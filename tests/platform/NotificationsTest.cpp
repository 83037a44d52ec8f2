/*
 * Checks the file-backed notification service against the JSON it writes, and with it the
 * permission service and the importance names. The file tests share a temporary folder and a
 * settable clock, so changing now stands for time passing between two services on one file. A
 * channel has to be registered before a notification can be sent to it. Results are read from the
 * file where writing matters, and from the service's own lists or the debug log elsewhere.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Debug.h"
#include "platform/LocalNotifications.h"
#include "platform/RecordingNotifications.h"

namespace {

using namespace platform;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

// Turns local wall-clock fields into a time_t, with seconds left at zero. std::tm counts years
// from 1900 and months from 0, so March 2026 goes in as 126 and 2.
std::time_t Local(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value lets mktime work out whether daylight saving applies on that date, so the
    // hour means what a local clock would show.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Varies only the title and the time. No repeat interval is set, which the file test expects to
// see written as null.
Notification Reminder(std::string title, std::time_t when) {
    Notification n;
    n.title = std::move(title);
    n.text = "\U0001F6E1 Defend base!";
    n.smallIcon = "small";
    n.largeIcon = "large";
    n.fireTime = when;
    n.showTimestamp = true;
    return n;
}

struct FileNotifications : ::testing::Test {
    // The file path below is built from this folder, so the folder must stay declared first.
    TempDir dir;
    std::filesystem::path file = dir.Path() / "notifications.json";
    std::time_t now = Local(2026, 3, 4, 13, 15);
    // Captures the fixture and not the time, so a service sees later assignments to now.
    FileNotificationService::Clock clock = [this] { return now; };
};

TEST_F(FileNotifications, TheFileHoldsChannelTitleTextAndFireTime) {
    FileNotificationService service(file, clock);
    service.RegisterChannel({"reminders", "Reminders", Importance::High, "Come back"});
    EXPECT_EQ(service.SendNotification(
                  Reminder("\U0001F6A8 New Onslaught! \U0001F6A8", Local(2026, 3, 5, 10, 0)),
                  "reminders"),
              1);
    auto root = nlohmann::json::parse(ReadText(file));
    EXPECT_EQ(root["channels"], nlohmann::json::parse(R"([{"id": "reminders", "name": "Reminders",
                                         "importance": "High", "description": "Come back"}])"));
    ASSERT_EQ(root["notifications"].size(), 1u);
    const auto& entry = root["notifications"][0];
    EXPECT_EQ(entry["id"], 1);
    EXPECT_EQ(entry["channel"], "reminders");
    EXPECT_EQ(entry["title"], "🚨 New Onslaught! 🚨");
    EXPECT_EQ(entry["text"], "🛡 Defend base!");
    EXPECT_EQ(entry["small_icon"], "small");
    EXPECT_EQ(entry["large_icon"], "large");
    // The same instant is stored twice: as local time without a zone, and below as Unix seconds,
    // which do not depend on the zone.
    EXPECT_EQ(entry["fire_time"], "2026-03-05T10:00:00");
    EXPECT_EQ(entry["fire_time_unix"], static_cast<std::int64_t>(Local(2026, 3, 5, 10, 0)));
    EXPECT_EQ(entry["show_timestamp"], true);
    EXPECT_TRUE(entry["repeat_interval"].is_null());
    // Written as UTF-8 text, not escaped.
    EXPECT_NE(ReadText(file).find("🚨 New Onslaught!"), std::string::npos);
}

TEST_F(FileNotifications, ARestartKeepsTheComingOnesAndDropsThoseThatFired) {
    {
        // The block ends this service before the clock moves, so the next one can learn of the
        // schedule only from the file.
        FileNotificationService service(file, clock);
        service.RegisterChannel({"c", "C", Importance::Default, ""});
        service.SendNotification(Reminder("soon", Local(2026, 3, 4, 16, 15)), "c");
        service.SendNotification(Reminder("later", Local(2026, 3, 9, 13, 15)), "c");
    }
    // At 9:00 on 5 March "soon", due on 4 March at 16:15, has passed, while "later", due on 9
    // March, is still to come.
    now = Local(2026, 3, 5, 9, 0);
    FileNotificationService again(file, clock);
    ASSERT_EQ(again.Notifications().size(), 1u);
    EXPECT_EQ(again.Notifications()[0].notification.title, "later");
    EXPECT_EQ(again.Channels().size(), 1u);
    // Ids go on from the highest one given.
    EXPECT_EQ(again.SendNotification(Reminder("next", Local(2026, 3, 6, 12, 0)), "c"), 3);
}

TEST_F(FileNotifications, AnUnknownChannelSchedulesNothing) {
    // The log is shared by the whole process, so it is emptied before its lines are counted.
    engine::Debug::Clear();
    FileNotificationService service(file, clock);
    EXPECT_EQ(service.SendNotification(Reminder("x", now + 60), "nowhere"), -1);
    EXPECT_TRUE(service.Notifications().empty());
    EXPECT_EQ(engine::Debug::Lines().size(), 1u);
    // Neither creating the service nor a refused send writes the file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(FileNotifications, CancelAllEmptiesTheScheduleButKeepsChannels) {
    FileNotificationService service(file, clock);
    service.RegisterChannel({"c", "C", Importance::Low, "d"});
    service.SendNotification(Reminder("x", now + 60), "c");
    service.CancelAllNotifications();
    auto root = nlohmann::json::parse(ReadText(file));
    EXPECT_TRUE(root["notifications"].empty());
    EXPECT_EQ(root["channels"].size(), 1u);
}

TEST_F(FileNotifications, AGroupOfChangesIsWrittenOnceAtItsEnd) {
    FileNotificationService service(file, clock);
    {
        // Writing waits for the outermost group to end. The inner group closes with "a" pending
        // and must not write, which is why the file is looked for after that block and before this
        // one ends.
        NotificationChanges outer(service);
        service.RegisterChannel({"c", "C", Importance::Default, ""});
        {
            NotificationChanges inner(service);
            service.SendNotification(Reminder("a", now + 60), "c");
        }
        service.SendNotification(Reminder("b", now + 120), "c");
        EXPECT_FALSE(std::filesystem::exists(file));  // nested: still open
    }
    auto root = nlohmann::json::parse(ReadText(file));
    ASSERT_EQ(root["notifications"].size(), 2u);
    EXPECT_EQ(root["notifications"][1]["title"], "b");
}

TEST_F(FileNotifications, CallsThatChangeNothingWriteNothing) {
    FileNotificationService service(file, clock);
    service.RegisterChannel({"c", "C", Importance::Default, ""});
    // Registering the channel wrote the file. Once it is removed, its existence after a call tells
    // whether that call wrote.
    std::filesystem::remove(file);
    struct Case {
        const char* what;
        std::function<void()> call;
        bool writes;
    };
    const Case cases[] = {
        {"the same channel again",
         [&] {
             service.RegisterChannel({"c", "C", Importance::Default, ""});
         },
         false},
        {"cancel with nothing scheduled", [&] { service.CancelAllNotifications(); }, false},
        {"an empty group", [&] { NotificationChanges change(service); }, false},
        {"a channel changed",
         [&] {
             service.RegisterChannel({"c", "C", Importance::High, ""});
         },
         true},
    };
    // The rows share one service and run in order. The last differs from the registered channel in
    // importance alone, Default to High, and that is enough to cause a write.
    for (const auto& c : cases) {
        std::filesystem::remove(file);
        c.call();
        EXPECT_EQ(std::filesystem::exists(file), c.writes) << c.what;
    }
}

TEST_F(FileNotifications, ADamagedFileIsReportedAndStartedAfresh) {
    // The damaged text has to be in place before the service is created, because the report is
    // expected from the constructor, ahead of other calls.
    WriteText(file, "{not json");
    engine::Debug::Clear();
    FileNotificationService service(file, clock);
    EXPECT_TRUE(service.Notifications().empty());
    EXPECT_TRUE(engine::Debug::Contains("could not be read"));
    service.RegisterChannel({"c", "C", Importance::Default, ""});
    // The first change after the damage replaces the file with valid JSON.
    EXPECT_NO_THROW(nlohmann::json::parse(ReadText(file)));
}

TEST(GrantingPermissions, GrantsWhatIsAskedAndOnlyThat) {
    engine::Debug::Clear();
    GrantingPermissionService permissions;
    const char* name = "android.permission.POST_NOTIFICATIONS";
    EXPECT_FALSE(permissions.HasUserAuthorizedPermission(name));
    permissions.RequestUserPermission(name);
    EXPECT_TRUE(permissions.HasUserAuthorizedPermission(name));
    EXPECT_FALSE(permissions.HasUserAuthorizedPermission("android.permission.CAMERA"));
    // Only the grant is logged; the three queries around it leave no line.
    EXPECT_EQ(
        engine::Debug::Lines(),
        (std::vector<std::string>{"Permission granted: android.permission.POST_NOTIFICATIONS"}));
}

TEST(NotificationNames, ImportanceByNameAndOutOfRangeRejected) {
    EXPECT_EQ(ToString(Importance::High), "High");
    EXPECT_EQ(ToString(Importance::None), "None");
    // The cast makes a value that has no name, and it must throw instead of yielding some default
    // text.
    EXPECT_THROW(ToString(static_cast<Importance>(9)), std::out_of_range);
}

}  // namespace
