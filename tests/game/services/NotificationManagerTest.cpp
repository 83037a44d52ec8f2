/*
 * Checks which reminders a scene start schedules, when they fire and what they say. A scene object
 * holds a test world, recording notification and permission services and a manager that is not yet
 * started; tests install services, pin the clock and then call Start, whose single frame does the
 * scheduling. Results are read from the recorded calls or, with the file-backed service, from the
 * JSON file it writes. Times are built and printed as local time at both ends, so the expected
 * strings need no time zone.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "TempDir.h"
#include "engine/Debug.h"
#include "game/services/NotificationManager.h"
#include "platform/LocalNotifications.h"
#include "platform/RecordingNotifications.h"

namespace {

using Talgrove::Notifications::NotificationChannel;
using Talgrove::Notifications::NotificationManager;

// Takes the calendar values as written: tm counts years from 1900 and months from zero, so 2026
// and 3 are stored as 126 and 2.
std::time_t Local(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving applies on that date; zero
    // would state that it does not and could shift the result by an hour.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::string Text(std::time_t when) {
    return platform::FormatLocalTime(when);
}

// A manager with recording services and two channels, not yet started.
struct NotificationScene {
    testing_support::GameTestWorld t;
    platform::RecordingNotificationService notifications;
    platform::RecordingPermissionService permissions;
    NotificationManager& manager =
        t.world.CreateObject("NotificationManager").AddComponent<NotificationManager>();

    NotificationScene() {
        // The order counts: the manager sends the reminders to the first channel and only
        // registers the second.
        manager.channels = {{"reminders", "Reminders", platform::Importance::High, "Come back"},
                            {"news", "News", platform::Importance::Low, "What is new"}};
        Install(&notifications);
    }
    // Stores a raw pointer, so the service must stay alive for as long as the manager may use it.
    // A test with a service in a smaller scope installs another one before that scope ends.
    void Install(platform::NotificationService* service) {
        auto services = Talgrove::GameServices::Of(t.world);
        services.notifications = service;
        services.permissions = &permissions;
        Talgrove::GameServices::Set(t.world, services);
    }
    // Copies now into the clock, so time stands still for the whole run. Like Install it changes a
    // copy of the current services, and the two can therefore be called in either order, but
    // before Start.
    void PinClock(std::time_t now) {
        auto services = Talgrove::GameServices::Of(t.world);
        services.clock = [now] { return now; };
        Talgrove::GameServices::Set(t.world, services);
    }
    void Start() {
        t.world.Release(manager.gameObject());
        t.Step();
    }
    // Fire times in the order of sending, not sorted by time.
    std::vector<std::string> FireTimes() const {
        std::vector<std::string> times;
        for (const auto& sent : notifications.sent)
            times.push_back(Text(sent.notification.fireTime));
        return times;
    }
};

struct NotificationTest : NotificationScene, ::testing::Test {};

// The daytime window includes 10:00:00 and excludes 22:00:00. An hour before ten moves forward on
// the same date, while one from 22:00 on moves to the next date, which may cross a month or a
// year: 23:30 on 28 February 2026 becomes 10:00 on 1 March.
TEST(NotificationTimes, HoursOutsideTheDayMoveToTenInTheMorning) {
    struct Case {
        std::time_t in;
        std::string out;
    };
    const Case cases[] = {
        {Local(2026, 3, 4, 9, 59, 59), "2026-03-04T10:00:00"},
        {Local(2026, 3, 4, 0, 0, 0), "2026-03-04T10:00:00"},
        {Local(2026, 3, 4, 10, 0, 0), "2026-03-04T10:00:00"},
        {Local(2026, 3, 4, 13, 15, 42), "2026-03-04T13:15:42"},
        {Local(2026, 3, 4, 21, 59, 59), "2026-03-04T21:59:59"},
        {Local(2026, 3, 4, 22, 0, 0), "2026-03-05T10:00:00"},
        {Local(2026, 2, 28, 23, 30, 0), "2026-03-01T10:00:00"},
        {Local(2026, 12, 31, 23, 0, 0), "2027-01-01T10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(NotificationManager::MoveIntoDaytime(c.in)), c.out) << Text(c.in);
}

// The six delays are 3, 6, 12, 24, 72 and 120 hours, each counted from the start and then moved on
// its own. From 13:15 the third falls at 01:15 on the 5th, which moves to 10:00 of that same date.
// Moved times may coincide, as the first case shows, and still count as separate reminders.
TEST(NotificationStart, SixRemindersAtTheirDelaysMovedIntoDaytime) {
    struct Case {
        std::time_t start;
        std::vector<std::string> times;
    };
    const Case cases[] = {
        // 23:30 and 02:30 (and 08:30) all move to 10:00 of the next day.
        {Local(2026, 3, 4, 20, 30),
         {"2026-03-05T10:00:00", "2026-03-05T10:00:00", "2026-03-05T10:00:00",
          "2026-03-05T20:30:00", "2026-03-07T20:30:00", "2026-03-09T20:30:00"}},
        // 24 hours after 13:15 is 13:15 the next day, unchanged.
        {Local(2026, 3, 4, 13, 15),
         {"2026-03-04T16:15:00", "2026-03-04T19:15:00", "2026-03-05T10:00:00",
          "2026-03-05T13:15:00", "2026-03-07T13:15:00", "2026-03-09T13:15:00"}},
    };
    for (const auto& c : cases) {
        // A new scene for each case keeps the recorded notifications of one start out of the next.
        NotificationScene run;
        run.PinClock(c.start);
        run.Start();
        EXPECT_EQ(run.FireTimes(), c.times) << Text(c.start);
    }
}

TEST_F(NotificationTest, StartSchedulesSixDistinctMessagesOnTheFirstChannel) {
    PinClock(Local(2026, 3, 4, 20, 30));
    Start();
    // Fixes the order of the whole exchange. Cancelling has to come before the first send, or it
    // would remove the new reminders along with the old ones.
    EXPECT_EQ(
        notifications.calls,
        (std::vector<std::string>{"begin", "register reminders", "register news", "cancel_all",
                                  "send reminders", "send reminders", "send reminders",
                                  "send reminders", "send reminders", "send reminders", "end"}));
    EXPECT_EQ(notifications.channels[0],
              (platform::NotificationChannelInfo{"reminders", "Reminders",
                                                 platform::Importance::High, "Come back"}));
    EXPECT_EQ(FireTimes()[0], "2026-03-05T10:00:00");
    EXPECT_EQ(FireTimes()[3], "2026-03-05T20:30:00");

    std::set<std::string> titles;
    for (std::size_t k = 0; k < notifications.sent.size(); ++k) {
        const auto& n = notifications.sent[k].notification;
        // RandomIndexes holds a shuffled order of the nine messages, and the notification at
        // position k uses its entry k. Six are sent, so the last three entries go unused in this
        // start.
        int index = manager.RandomIndexes()[k];
        // Title and text of one index stay together.
        EXPECT_EQ(n.title, manager.Titles()[index]);
        EXPECT_EQ(n.text, manager.Texts()[index]);
        EXPECT_EQ(n.smallIcon, "small");
        EXPECT_EQ(n.largeIcon, "large");
        EXPECT_TRUE(n.showTimestamp);
        EXPECT_FALSE(n.repeatIntervalSeconds.has_value());
        titles.insert(n.title);
    }
    // The set drops repeats, so six entries mean that no title was used twice.
    EXPECT_EQ(titles.size(), 6u);
    // Sorted in a copy, because the manager's own order is the one the messages were taken from.
    // Getting back 0 to 8 shows that the shuffle neither loses nor repeats an index.
    std::vector<int> order = manager.RandomIndexes();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // One log line per notification: long date and long time.
    EXPECT_TRUE(engine::Debug::Contains("05 March 2026 10:00:00"));
}

// The random generator belongs to the world, so seeding it before the start decides the shuffle.
// Forty seeds guard against a pass that only one lucky order would give.
TEST(NotificationOrder, NoMessageRepeatsWithinAStartWhateverTheSeed) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        testing_support::GameTestWorld t;
        platform::RecordingNotificationService notifications;
        auto services = Talgrove::GameServices::Of(t.world);
        services.notifications = &notifications;
        Talgrove::GameServices::Set(t.world, services);
        t.world.random().Seed(seed);
        auto& manager = t.world.CreateObject("n").AddComponent<NotificationManager>();
        manager.channels = {{"c", "C", platform::Importance::Default, ""}};
        t.world.Release(manager.gameObject());
        t.Step();
        // Title and text are joined into one key, so a repeat is the same message as a whole. Six
        // keys for each seed mean six different messages.
        std::set<std::string> pairs;
        for (const auto& sent : notifications.sent)
            pairs.insert(sent.notification.title + "|" + sent.notification.text);
        ASSERT_EQ(pairs.size(), 6u) << "seed " << seed;
    }
}

// The texts can be read without a start, since only their order is chosen at random. The
// comparison is byte for byte, emoji included.
TEST_F(NotificationTest, TheNineMessagesAreExact) {
    const std::pair<const char*, const char*> expected[] = {
        {"🚨 New Onslaught! 🚨", "🛡 Defend base! Protect territories!"},
        {"🏆 Great Achievements! 🏆", "🎉 Congrats! Base reached new heights!"},
        {"🏗 Building the Future! 🏗", "🌠 Strengthen base, pave bright future!"},
        {"⚔ Enemy Attack Repelled! ⚔", "🛡 Repelled enemy attack! Keep strong!"},
        {"🔍 Time for Great Discoveries! 🔍", "🚀 Discover new tech, evolve, win!"},
        {"🏹 Conquests and Prosperity! 🏹", "🌎 Troops ready for victory! Show strength!"},
        {"🎯 Strategic Success! 🎯", "🏰 Base fortified, achieve victories!"},
        {"🔄 Time for Change! 🔄", "🌌 New era begins! Prepare for change!"},
        {"⚒ Struggle for Survival! ⚔", "🛡 Enemies approach! Defend legacy!"},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(manager.Titles()[i], expected[i].first) << i;
        EXPECT_EQ(manager.Texts()[i], expected[i].second) << i;
    }
    // Single code points: no variation selector (EF B8 8F) anywhere.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(manager.Titles()[i].find("\xEF\xB8\x8F"), std::string::npos) << i;
        EXPECT_EQ(manager.Texts()[i].find("\xEF\xB8\x8F"), std::string::npos) << i;
    }
    // Each of these symbols takes three bytes in UTF-8, hence the substring length of 3. The last
    // title opens with one symbol and closes with another, so it is checked at both ends.
    EXPECT_EQ(manager.Titles()[8].substr(0, 3), "\xE2\x9A\x92");  // U+2692
    EXPECT_EQ(manager.Titles()[8].substr(manager.Titles()[8].size() - 3),
              "\xE2\x9A\x94");  // U+2694
}

// The recording service notes the request and gives no reply, which stands for a player who has
// not yet answered the dialog.
TEST_F(NotificationTest, PermissionIsAskedWhenMissingAndSchedulingDoesNotWait) {
    Start();
    EXPECT_EQ(permissions.requested,
              (std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"}));
    EXPECT_EQ(notifications.sent.size(), 6u);  // the answer has not come
}

TEST_F(NotificationTest, AGrantedPermissionIsNotAskedAgain) {
    // Must be in place before Start, since the manager looks at the permission during its first
    // frame.
    permissions.granted.insert("android.permission.POST_NOTIFICATIONS");
    Start();
    EXPECT_TRUE(permissions.requested.empty());
    EXPECT_EQ(notifications.sent.size(), 6u);
}

// The reminders go to the first channel, so an empty list leaves nowhere to send them. The manager
// then stops before touching the service, which means that even the cancelling is left out.
TEST_F(NotificationTest, AnEmptyChannelListSchedulesNothingAndLogsOneLine) {
    manager.channels.clear();
    Start();
    EXPECT_TRUE(notifications.calls.empty());
    EXPECT_EQ(engine::Debug::Lines(),
              (std::vector<std::string>{"Notifications: no channel is set; nothing scheduled"}));
}

// Works on the world alone: the manager here is never released, and nothing is scheduled
// afterwards.
TEST_F(NotificationTest, ExecuteInitialisesAndCancelsEverything) {
    NotificationManager::Execute(t.world);
    EXPECT_EQ(notifications.calls, (std::vector<std::string>{"initialize", "cancel_all"}));
}

TEST_F(NotificationTest, TheLocalServiceWritesTheScheduleFile) {
    testing_support::TempDir temp;
    const std::filesystem::path& dir = temp.Path();
    std::time_t now = Local(2026, 3, 4, 13, 15);
    {
        platform::FileNotificationService file(dir / "notifications.json", [now] { return now; });
        Install(&file);
        PinClock(now);
        Start();
        // Puts the recording service back while the file service still exists, because the
        // services hold only a pointer to it and the block's end destroys it.
        Install(&notifications);
    }
    std::ifstream in(dir / "notifications.json");
    auto root = nlohmann::json::parse(in);
    ASSERT_EQ(root["channels"].size(), 2u);
    EXPECT_EQ(root["channels"][0]["id"], "reminders");
    EXPECT_EQ(root["channels"][0]["importance"], "High");
    // Asserted first, because the loop below reads entries 0 to 5.
    ASSERT_EQ(root["notifications"].size(), 6u);
    std::vector<std::string> fireTimes;
    for (std::size_t k = 0; k < 6; ++k) {
        const auto& entry = root["notifications"][k];
        // The file keeps the order of sending, so entry k matches position k of the shuffled
        // order, as with the recorded notifications.
        int index = manager.RandomIndexes()[k];
        EXPECT_EQ(entry["channel"], "reminders");
        EXPECT_EQ(entry["title"], manager.Titles()[index]);
        EXPECT_EQ(entry["text"], manager.Texts()[index]);
        fireTimes.push_back(entry["fire_time"]);
    }
    EXPECT_EQ(fireTimes, (std::vector<std::string>{"2026-03-04T16:15:00", "2026-03-04T19:15:00",
                                                   "2026-03-05T10:00:00", "2026-03-05T13:15:00",
                                                   "2026-03-07T13:15:00", "2026-03-09T13:15:00"}));
}

TEST(NotificationRestart, EachStartReplacesTheRemindersOfTheStartBefore) {
    testing_support::TempDir temp;
    const auto file = temp.Path() / "notifications.json";
    std::time_t now = Local(2026, 3, 4, 13, 15);
    // The clock captures now by reference, so moving now forward at the end of each pass is seen
    // by the service without building it again.
    platform::FileNotificationService service(file, [&now] { return now; });
    std::vector<std::string> lastTitles;
    // Three scene loads an hour apart, then a new session on the same file.
    for (int start = 0; start < 4; ++start) {
        // Empty for the first three starts, which share one service. The fourth builds a second
        // one on the same file, so it has to deal with reminders that this object did not schedule
        // itself.
        std::optional<platform::FileNotificationService> session;
        if (start == 3) session.emplace(file, [&now] { return now; });
        NotificationScene run;
        run.Install(session ? &*session : &service);
        run.PinClock(now);
        // A different seed for each start gives each its own shuffle, so titles left over from an
        // earlier start can show up in the comparison at the end.
        run.t.world.random().Seed(static_cast<std::uint32_t>(start + 1));
        run.Start();
        // Only the titles of the newest start are kept, since those are what the file should hold
        // in the end.
        lastTitles.clear();
        for (int k = 0; k < 6; ++k)
            lastTitles.push_back(run.manager.Titles()[run.manager.RandomIndexes()[k]]);
        run.Install(&run.notifications);
        now += 3600;
    }
    std::ifstream in(file);
    auto root = nlohmann::json::parse(in);
    ASSERT_EQ(root["notifications"].size(), 6u);
    std::vector<std::string> titles;
    for (const auto& entry : root["notifications"]) titles.push_back(entry["title"]);
    EXPECT_EQ(titles, lastTitles);
    // The starts happen at 13:15, 14:15, 15:15 and 16:15. The fourth reminder of the last one
    // comes 24 hours later, at 16:15 on the 5th; the first start would have given 13:15.
    EXPECT_EQ(root["notifications"][3]["fire_time"], "2026-03-05T16:15:00");
    // Four starts registered the same two ids, so registering again must replace a channel and not
    // add another.
    EXPECT_EQ(root["channels"].size(), 2u);
}

}  // namespace
