/*
 * Checks that a DisabledLook keeps a price button's shade and price colour in step with the
 * button's interactable flag. Each test builds a PriceButton in its own world, changes the flag
 * and reads the look back, either after a step or straight after the object is enabled again.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/foundation/DisabledLook.h"

namespace {

using Talgrove::HCTalgroveCore::DisabledLook;
using testing_support::TestWorld;

// A price button as the menus build it: the button, its shade, its price.
struct PriceButton {
    explicit PriceButton(TestWorld& tw) {
        auto& object = tw.world.CreateUIObject("priceButton");
        button = &object.AddComponent<engine::Button>();
        shade = &tw.world.CreateUIObject("shade", &object.transform());
        // Shade off and price gold is the look of a usable button, so the first step should leave
        // both as they are.
        shade->SetActive(false);
        price = &tw.world.CreateUIObject("price", &object.transform()).AddComponent<engine::Text>();
        price->color = gold;
        look = &object.AddComponent<DisabledLook>();
        look->button = button;
        look->shade = shade;
        look->price = price;
        look->priceColor = gold;
        // Released last, once the component has its references and colour.
        tw.world.Release(object);
    }
    const engine::Color gold = engine::Color::Hex(0xffd45a);
    // The pointers refer to objects that live in the world, so the TestWorld has to be declared
    // before the PriceButton and outlive it.
    engine::Button* button;
    engine::GameObject* shade;
    engine::Text* price;
    DisabledLook* look;
};

// Exact, alpha included, so a colour that is merely close does not pass.
bool Same(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(DisabledLookTest, TheShadeAndTheRedPriceFollowTheInteractableFlag) {
    TestWorld tw;
    PriceButton b(tw);
    tw.Step();
    EXPECT_FALSE(b.shade->activeSelf());
    EXPECT_TRUE(Same(b.price->color, b.gold));

    b.button->interactable = false;  // the wallet cannot pay the price
    tw.Step();
    EXPECT_TRUE(b.shade->activeSelf());
    // Read from the component, so the test holds for whatever colour is set there.
    EXPECT_TRUE(Same(b.price->color, b.look->missingColor));

    b.button->interactable = true;
    tw.Step();
    EXPECT_FALSE(b.shade->activeSelf());
    EXPECT_TRUE(Same(b.price->color, b.gold));
}

TEST(DisabledLookTest, AButtonBuiltUnusableShowsItAtOnce) {
    TestWorld tw;
    PriceButton b(tw);
    b.button->interactable = false;
    b.look->gameObject().SetActive(false);
    b.look->gameObject().SetActive(true);  // enabling applies the flag before any frame
    EXPECT_TRUE(b.shade->activeSelf());
}

}  // namespace
