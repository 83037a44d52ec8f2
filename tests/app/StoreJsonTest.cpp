/*
 * Feeds small JSON files to WriteStoreJson and checks which values of "n" arrive in an in-memory
 * preference store. A number that fits an int must be stored unchanged; a larger, smaller or
 * fractional one must raise a StartupError and leave the key absent.
 */
#include <string>

#include <gtest/gtest.h>

#include "GameApp.h"
#include "TempDir.h"
#include "engine/MemoryPreferenceStore.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteText;

struct StoreJsonCase {
    const char* json;
    bool refused;
    int stored;  // when taken, the int under "n"
};

// A whole number is kept only when the int holds it: an unsigned one past
// the range must not wrap into a negative int.
TEST(StoreJsonTest, AWholeNumberIsStoredOnlyWhenTheIntRangeHoldsIt) {
    // Wrapped to 32 bits, 4294967295 would read as -1 and 18446744073709551614 as -2. The lowest
    // int is written as a subtraction because 2147483648 alone does not fit an int.
    const StoreJsonCase cases[] = {
        {R"({"n": 2147483647})", false, 2147483647},
        {R"({"n": -2147483648})", false, -2147483647 - 1},
        {R"({"n": 0})", false, 0},
        {R"({"n": 2147483648})", true, 0},
        {R"({"n": -2147483649})", true, 0},
        {R"({"n": 18446744073709551615})", true, 0},
        {R"({"n": 18446744073709551614})", true, 0},
        {R"({"n": 4294967295})", true, 0},
        {R"({"n": 1.5})", true, 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteText(dir.Path() / "keys.json", c.json);
        // A new store for each case, so a key kept by an earlier one cannot hide a missing write.
        engine::MemoryPreferenceStore prefs;
        if (c.refused) {
            try {
                talgrove_app::WriteStoreJson(dir.Path() / "keys.json", prefs);
                ADD_FAILURE() << c.json << " was taken as " << prefs.GetInt("n");
            } catch (const talgrove_app::StartupError& error) {
                EXPECT_NE(std::string(error.what()).find("\"n\" must be a text or a whole number"),
                          std::string::npos)
                    << error.what();
            }
            EXPECT_FALSE(prefs.HasKey("n")) << c.json;
        } else {
            talgrove_app::WriteStoreJson(dir.Path() / "keys.json", prefs);
            // The fallback 12345 equals none of the expected values, so a missing key cannot pass
            // for a stored 0.
            EXPECT_EQ(prefs.GetInt("n", 12345), c.stored) << c.json;
        }
    }
}

}  // namespace
