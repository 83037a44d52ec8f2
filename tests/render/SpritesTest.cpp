/*
 * Checks the SVG sprites in the source content folder in two independent tests. The first builds a
 * list of ids, some written out and some composed from epoch, unit type and side, and asks only
 * that a file with each name exists. The second goes the other way, from the files found to the
 * sizes held by the shared sprite registry, and looks at the pixels each file produces. It empties
 * that registry before and after its work, because the registry is one instance for the whole
 * process.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/SpriteRegistry.h"

namespace {

std::filesystem::path SpriteDir() {
    return std::filesystem::path(TALGROVE_SOURCE_CONTENT) / "sprites";
}

// Ids the game's data and screens rely on.
TEST(Sprites, EveryNeededIdExists) {
    std::vector<std::string> ids = {"base",
                                    "base_enemy",
                                    "base_ruin",
                                    "trench",
                                    "trench_slot",
                                    "fence",
                                    "fence_broken",
                                    "tower",
                                    "tower_turret",
                                    "projectile_arrow",
                                    "projectile_shell",
                                    "projectile_rock",
                                    "projectile_bullet",
                                    "projectile_rocket",
                                    "projectile_laser",
                                    "coin",
                                    "orb",
                                    "gem",
                                    "booster_meteor",
                                    "booster_freeze",
                                    "booster_currency",
                                    "meteor",
                                    "icon_tab_upgrade",
                                    "icon_tab_battle",
                                    "icon_tab_map",
                                    "icon_tab_artifacts",
                                    "icon_tab_shop",
                                    "icon_lock",
                                    "chest",
                                    "chest_open",
                                    "artifact",
                                    "button",
                                    "panel",
                                    "hp_bar_back",
                                    "hp_bar_fill",
                                    "ice",
                                    "blood",
                                    "map_node",
                                    "map_character",
                                    "arrow_hint",
                                    "unit_tank_enemy",
                                    "unit_trojan_horse_enemy",
                                    "tank_cannon_enemy"};
    // Each epoch appends 26 ids: one base, then five for each of the five unit types. For "ww1"
    // and "melee" these include unit_melee_enemy_ww1 and unit_melee_player_ww1_hidden.
    for (const char* epoch :
         {"cave", "greek", "middleages", "renaissance", "ww1", "ww2", "modernity", "future"}) {
        ids.push_back(std::string("base_") + epoch);
        for (const char* type : {"unit1", "unit2", "unit3", "melee", "boss"}) {
            for (const char* side : {"player", "enemy"}) {
                std::string id = std::string("unit_") + type + "_" + side;
                // The id without an epoch is appended again for every epoch. The repeats only test
                // the same file again.
                ids.push_back(id);
                ids.push_back(id + "_" + epoch);
            }
            // Outside the side loop, because only the player's units need a hidden picture.
            ids.push_back(std::string("unit_") + type + "_player_" + epoch + "_hidden");
        }
    }
    // EXPECT rather than ASSERT, so one run names every missing file.
    for (const auto& id : ids)
        EXPECT_TRUE(std::filesystem::exists(SpriteDir() / (id + ".svg"))) << id;
}

// Each file rasterises at its registered size and draws something.
TEST(Sprites, EveryFileRasterisesAtItsRegisteredSize) {
    auto& registry = engine::SpriteRegistry::Instance();
    // Entries left by earlier code in this process could otherwise satisfy the Has check below.
    registry.Clear();
    engine::LoadSpriteSizes(SpriteDir());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SpriteDir())) {
        if (entry.path().extension() != ".svg") continue;
        ++files;
        std::string id = entry.path().stem().string();
        ASSERT_TRUE(registry.Has(id)) << id;
        SDL_Surface* loaded = IMG_Load(entry.path().string().c_str());
        ASSERT_NE(loaded, nullptr) << id << ": " << IMG_GetError();
        // RGBA32 puts the bytes in the order R, G, B, A on any platform, which is why alpha can be
        // read at offset 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(glm::vec2(rgba->w, rgba->h), registry.NativeSize(id)) << id;
        int drawn = 0;
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are pitch bytes apart, which may be more than 4 * w.
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                drawn += row[4 * x + 3] > 32;  // overlays are translucent on purpose
        }
        // More than a fiftieth of the pixels must count as drawn: a 100 x 100 sprite needs at
        // least 201.
        EXPECT_GT(drawn, rgba->w * rgba->h / 50) << id << " is nearly empty";
        SDL_FreeSurface(rgba);
    }
    // An empty folder would skip the loop and pass without checking anything.
    EXPECT_GT(files, 200);
    registry.Clear();
}

}  // namespace
