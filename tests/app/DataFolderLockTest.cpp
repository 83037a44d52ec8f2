/*
 * Starts a second game on a data folder that a first one holds, once in the same process and once
 * through the built executable. Both times the refusal must name the folder. The second test also
 * compares the folder's files and the stored coins before and after, to show that the refused game
 * left them alone.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "GameApp.h"

namespace {

using namespace app_testing;
namespace fs = std::filesystem;

// One game a data folder: the second refuses to start, names the folder and
// writes nothing there, in the same process or another.
class DataFolderLockTest : public ::testing::Test {
protected:
    talgrove_app::AppOptions Options() const {
        return HeadlessOptions(dir / "data", ContentDir(), 1);
    }
    // The services' files, name and bytes: the analytics and the reminders.
    std::map<std::string, std::string> ServiceFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir / "data")) {
            auto name = entry.path().lexically_relative(dir / "data").string();
            // rfind from position 0 is a test for the start of the name, so it skips the store and
            // also SQLite's side files, such as prefs.sqlite-wal.
            if (entry.is_regular_file() && name.rfind("prefs.sqlite", 0) != 0)
                files[name] = ReadText(entry.path());
        }
        return files;
    }
    std::string InUse() const {
        return "data folder " + (dir / "data").string() + " is in use by another game";
    }

    TempDir dir;
};

TEST_F(DataFolderLockTest, ASecondGameInTheProcessIsRefusedUntilTheFirstShutsDown) {
    talgrove_app::GameApp first(Options());
    try {
        talgrove_app::GameApp second(Options());
        ADD_FAILURE() << "two games started on one data folder";
    } catch (const talgrove_app::StartupError& refused) {
        EXPECT_NE(std::string(refused.what()).find(InUse()), std::string::npos) << refused.what();
    }
    // The folder is freed by Shutdown, not by the destructor: first is still in scope when the
    // later game starts.
    first.Shutdown();
    EXPECT_NO_THROW(talgrove_app::GameApp later(Options()));
}

TEST_F(DataFolderLockTest, AnotherProcessOnAFolderInUseExitsTwoWithOneLineAndWritesNothing) {
    talgrove_app::GameApp holder(Options());
    int coins = holder.prefs().GetInt("coinsSave", -1);
    auto services = ServiceFiles();
    // Makes sure there is something to compare, as two empty maps would be equal whatever the
    // other process did.
    ASSERT_TRUE(services.count("notifications.json") || services.size() > 1);
    WriteText(dir / "script.txt", "key A\nwait 1\nkey A\n");
    std::string command = std::string("'") + TALGROVE_BINARY + "' --headless --dev --data '" +
                          (dir / "data").string() + "' --script '" + (dir / "script.txt").string() +
                          "' >/dev/null 2>'" + (dir / "stderr").string() + "' </dev/null";
    // system returns a wait status, not the exit code, so it is taken apart with the macros below.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    auto err = Lines(ReadText(dir / "stderr"));
    ASSERT_EQ(err.size(), 1u) << ReadText(dir / "stderr");
    EXPECT_NE(err[0].find(InUse()), std::string::npos) << err[0];
    EXPECT_EQ(ServiceFiles(), services);
    holder.Shutdown();
    // Opened only after the holder has shut down. Both reads of the coins fall back to -1, so they
    // also agree if no coins were stored.
    engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(store.GetInt("coinsSave", -1), coins);
}

}  // namespace
