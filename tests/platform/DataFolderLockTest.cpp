/*
 * Checks that one lock at a time can hold a data folder, and that two failures stay distinct: a
 * held folder throws DataFolderInUse, while an absent one throws a different error that names its
 * path.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TempDir.h"
#include "platform/DataFolderLock.h"

namespace {

using platform::DataFolderInUse;
using platform::DataFolderLock;
using testing_support::TempDir;

TEST(DataFolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    // Kept in an optional so that reset() can release the lock in mid-test while the folder itself
    // lives on.
    std::optional<DataFolderLock> first(std::in_place, dir.Path());
    try {
        DataFolderLock second(dir.Path());
        ADD_FAILURE() << "a second lock on a held folder was granted";
    } catch (const DataFolderInUse& refused) {
        EXPECT_EQ(std::string(refused.what()),
                  "data folder " + dir.Path().string() +
                      " is in use by another game; close it or start with another --data");
    }
    first.reset();
    EXPECT_NO_THROW(DataFolderLock again(dir.Path()));
}

TEST(DataFolderLockTest, AFolderWhoseLockFileCannotBeMadeIsNamed) {
    TempDir dir;
    auto missing = dir.Path() / "absent";
    try {
        DataFolderLock lock(missing);
        ADD_FAILURE() << "locked a folder that does not exist";
    } catch (const DataFolderInUse&) {
        // Handled ahead of std::runtime_error, so a refusal for being in use cannot pass as the
        // expected error.
        ADD_FAILURE() << "an absent folder is not in use";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos)
            << error.what();
    }
}

}  // namespace
