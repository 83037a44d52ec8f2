#include <string>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/SpriteRenderer.h"

namespace {

using engine::Color;
using engine::MaterialProperty;

TEST(MaterialPropertyTest, OneNameIsOneIdAndKeepsItsName) {
    MaterialProperty a("_Glow"), b(std::string("_Glow")), c("_Glower");
    EXPECT_EQ(a, b);
    EXPECT_NE(a.id(), c.id());
    EXPECT_EQ(c.name(), "_Glower");
}

// More properties than fit inside the renderer, floats and colours of the
// same names: each keeps its own value through rewrites.
TEST(SpriteRendererTest, PropertiesBeyondTheInlineOnesKeepTheirValues) {
    testing_support::TestWorld t;
    auto& renderer = t.world.CreateObject("s").AddComponent<engine::SpriteRenderer>();
    const char* names[] = {"_A", "_B", "_C", "_D", "_E"};
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5; ++i) {
            renderer.SetFloat(names[i], float(10 * round + i));
            renderer.SetColor(names[i], Color{float(round), float(i), 0, 1});
        }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(renderer.GetFloat(names[i]), float(10 + i)) << names[i];
        EXPECT_EQ(renderer.GetColor(names[i]), (Color{1, float(i), 0, 1})) << names[i];
        EXPECT_TRUE(renderer.HasProperty(names[i]));
    }
    EXPECT_FALSE(renderer.HasProperty("_F"));
    EXPECT_EQ(renderer.GetFloat("_F", 7.f), 7.f);
    EXPECT_EQ(renderer.GetColor("_F", Color::Black()), Color::Black());
    // A colour alone does not make a float of its name.
    renderer.SetColor("_OnlyColour", Color::Clear());
    EXPECT_EQ(renderer.GetFloat("_OnlyColour", 3.f), 3.f);
    EXPECT_TRUE(renderer.HasProperty("_OnlyColour"));
}

}  // namespace
