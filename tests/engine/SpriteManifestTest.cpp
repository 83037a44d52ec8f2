/*
 * Writes small SVG files into a temporary folder, lets LoadSpriteSizes scan it and checks which
 * sizes the registry then holds. The registry and the debug log are shared by the whole process,
 * so the fixture clears both before a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/Debug.h"
#include "engine/SpriteRegistry.h"

namespace {

struct SpriteManifestTest : ::testing::Test {
    testing_support::TempDir temp;
    std::filesystem::path dir = temp.Path();

    void SetUp() override {
        engine::SpriteRegistry::Instance().Clear();
        engine::Debug::Clear();
    }
    void TearDown() override { engine::SpriteRegistry::Instance().Clear(); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the folder is scanned.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
};

TEST_F(SpriteManifestTest, RegistersRootSizesWithViewBoxFallback) {
    struct Case {
        const char* file;
        const char* text;
        glm::vec2 size;
    };
    // Units become pixels: 1in is 96, and explicit sizes win over the viewBox. Percentages fall
    // back to the viewBox's width and height, so "-10 -10 50 40" gives 50 by 40. A single width
    // takes the height from the viewBox's ratio: 200 * 50 / 100 = 100.
    const Case cases[] = {
        {"plain.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)",
         {120, 80}},
        {"units.svg", R"(<svg width='64px' height="1in" viewBox="0 0 10 10"/>)", {64, 96}},
        // The prolog, a comment and a child's stroke-width are not the root size.
        {"prolog.svg",
         "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n"
         "<svg stroke-width=\"9\"\n  viewBox=\"0,0 256 128\"><rect width=\"5\" "
         "height=\"5\"/></svg>",
         {256, 128}},
        {"percent.svg", R"(<svg width="100%" height="100%" viewBox="-10 -10 50 40"/>)", {50, 40}},
        {"onewidth.svg", R"(<svg width="200" viewBox="0 0 100 50"/>)", {200, 100}},
    };
    for (const auto& c : cases) Write(c.file, c.text);
    Write("notes.txt", "<svg width=\"5\" height=\"5\"/>");

    engine::LoadSpriteSizes(dir);
    auto& registry = engine::SpriteRegistry::Instance();
    for (const auto& c : cases) {
        std::string id = std::filesystem::path(c.file).stem().string();
        ASSERT_TRUE(registry.Has(id)) << id;
        EXPECT_FLOAT_EQ(registry.NativeSize(id).x, c.size.x) << id;
        EXPECT_FLOAT_EQ(registry.NativeSize(id).y, c.size.y) << id;
    }
    EXPECT_FALSE(registry.Has("notes")) << "only .svg files are sprites";
}

TEST_F(SpriteManifestTest, SkipsFilesWithoutASizeAndWarns) {
    // A percentage without a viewBox has nothing to refer to, so no size can be found.
    Write("broken.svg", R"(<svg width="10%"></svg>)");
    Write("html.svg", R"(<html width="10" height="10"></html>)");
    Write("good.svg", R"(<svg width="10" height="20"/>)");
    engine::LoadSpriteSizes(dir);
    auto& registry = engine::SpriteRegistry::Instance();
    EXPECT_FALSE(registry.Has("broken"));
    EXPECT_FALSE(registry.Has("html"));
    // A file that is skipped must not stop the scan of the others.
    EXPECT_TRUE(registry.Has("good"));
    EXPECT_TRUE(engine::Debug::Contains("broken.svg"));
    EXPECT_TRUE(engine::Debug::Contains("html.svg"));

    // A missing folder is reported in the log and does not throw.
    engine::LoadSpriteSizes(dir / "missing");
    EXPECT_TRUE(engine::Debug::Contains("Sprite folder cannot be read"));
}

}  // namespace
