/*
 * Runs one set of tests against both UIHider and UIScaler, then tests what is particular to each.
 * HiderKind and ScalerKind build an element and reduce its look to one float, so the typed tests
 * can compare it with kShown and kHidden without knowing the component. The usual path is to
 * author the fields, release the object, call a show or hide method and step the world. The look
 * changes during those steps, while the instant methods change it inside the call.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/Time.h"
#include "game/foundation/UIHider.h"
#include "game/foundation/UIScaler.h"

namespace {

using Talgrove::HCTalgroveCore::UIHider;
using Talgrove::HCTalgroveCore::UIScaler;
using testing_support::TestWorld;

// A step that binary floats add exactly, so delay edges are sharp.
constexpr float kStep = 0.125f;

// What the shared tests need from each element: how to build it and one
// number that reads its visual state.
struct HiderKind {
    using Element = UIHider;
    // Neither end is 0 or 1, so a hider that ignored showAlpha and hideAlpha would miss these
    // values.
    static constexpr float kShown = 0.9f;
    static constexpr float kHidden = 0.2f;
    static UIHider& Build(engine::GameObject& object) {
        object.AddComponent<engine::CanvasGroup>();
        auto& hider = object.AddComponent<UIHider>();
        hider.showAlpha = kShown;
        hider.hideAlpha = kHidden;
        return hider;
    }
    static float Visual(const UIHider& hider) {
        return hider.GetComponent<engine::CanvasGroup>()->alpha;
    }
};

struct ScalerKind {
    using Element = UIScaler;
    static constexpr float kShown = 2.f;
    static constexpr float kHidden = 0.5f;
    static UIScaler& Build(engine::GameObject& object) {
        auto& scaler = object.AddComponent<UIScaler>();
        scaler.minScale = {kHidden, 0.25f, 1.f};
        scaler.maxScale = {kShown, 3.f, 1.f};
        return scaler;
    }
    static float Visual(const UIScaler& scaler) { return scaler.transform().localScale().x; }
};

template <class Kind>
class UIElementTest : public ::testing::Test {
protected:
    using Element = typename Kind::Element;

    // Builds the element, lets the test author its fields, then releases it.
    template <class Author>
    Element& Make(Author&& author) {
        // The author callback has to run before Release, because an element authored as hidden
        // must already look hidden when Make returns, with no step run.
        auto& object = tw.world.CreateUIObject("Element");
        Element& element = Kind::Build(object);
        author(element);
        tw.world.Release(object);
        return element;
    }
    Element& Make() {
        return Make([](Element&) {});
    }
    float Visual(const Element& element) const { return Kind::Visual(element); }
    // Both bounds are strict, so an overshoot does not count as in between. A scaler showing at
    // factor 1.09375 would read 0.5 + 1.5 * 1.09375 = 2.14, above kShown, so a Show test has to
    // sample early in the transition.
    bool InBetween(const Element& element) const {
        float v = Visual(element);
        return v > std::min(Kind::kShown, Kind::kHidden) &&
               v < std::max(Kind::kShown, Kind::kHidden);
    }

    TestWorld tw;
};

using Kinds = ::testing::Types<HiderKind, ScalerKind>;
TYPED_TEST_SUITE(UIElementTest, Kinds);

TYPED_TEST(UIElementTest, AuthoredHiddenIsFullyHiddenFromAwake) {
    auto& element = this->Make([](auto& e) { e.isHidden = true; });
    // No step has run yet, so the hidden look must come from the release itself.
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kHidden);
    this->tw.Step(1, kStep);
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kHidden);
}

TYPED_TEST(UIElementTest, ShowWaitsUntilTheDelayHasPassedThenAnimates) {
    auto& element = this->Make([](auto& e) {
        e.isHidden = true;
        e.showTime = 1.f;
    });
    element.Show();
    this->tw.Step(4, kStep);  // accumulated 0.5: not yet greater than showDelay
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kHidden);
    // The fifth step brings the wait to 0.625, past the delay, and already moves the element by
    // 0.125 of its showTime.
    this->tw.Step(1, kStep);
    EXPECT_TRUE(this->InBetween(element)) << this->Visual(element);
    this->tw.Step(8, kStep);
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kShown);
}

TYPED_TEST(UIElementTest, DelayIsSpentOnceLaterHideStartsNextFrame) {
    using Element = typename TypeParam::Element;
    struct Case {
        const char* name;
        void (*hide)(Element&);
    };
    for (Case c : {Case{"Hide", [](Element& e) { e.Hide(); }},
                   Case{"SetHidden", [](Element& e) { e.SetHidden(true); }}}) {
        SCOPED_TRACE(c.name);
        auto& element = this->Make([](auto& e) { e.showTime = 1.f; });
        // Eight steps make one second, which uses up the delay while the element is simply shown.
        // The hide below must then move on its very first step.
        this->tw.Step(8, kStep);
        EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kShown);
        c.hide(element);
        EXPECT_TRUE(element.isHidden);
        EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kShown);  // no instant change
        this->tw.Step(1, kStep);
        EXPECT_TRUE(this->InBetween(element)) << this->Visual(element);
        this->tw.Step(8, kStep);
        EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kHidden);
    }
}

TYPED_TEST(UIElementTest, PausedGameHoldsTheDelayButUnscaledElementAnimates) {
    struct Case {
        bool useUnscaledTime;
        bool animatesWhilePaused;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.useUnscaledTime ? "unscaled" : "scaled");
        auto& element = this->Make([&](auto& e) {
            e.isHidden = true;
            e.showTime = 1.f;
            e.useUnscaledTime = c.useUnscaledTime;
        });
        element.Show();
        engine::Time::setTimeScale(0.f);
        this->tw.Step(40, kStep);  // five seconds of real time; the delay does not elapse
        EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kHidden);

        engine::Time::setTimeScale(1.f);
        // Five steps are needed because the paused time counted for nothing, even for the unscaled
        // element: four bring the wait to 0.5 and the fifth passes the delay.
        this->tw.Step(5, kStep);  // delay passed, progress 0.125 towards shown
        float before = this->Visual(element);
        engine::Time::setTimeScale(0.f);
        this->tw.Step(2, kStep);
        if (c.animatesWhilePaused)
            EXPECT_NE(this->Visual(element), before);
        else
            EXPECT_FLOAT_EQ(this->Visual(element), before);
        // The time scale is set through a static call and not on the element, so it goes back to 1
        // before the next case builds its own element.
        engine::Time::setTimeScale(1.f);
    }
}

TYPED_TEST(UIElementTest, ReversingMidTransitionReturnsFromWhereItIs) {
    auto& element = this->Make([](auto& e) {
        e.showDelay = 0.f;
        e.showTime = 1.f;
    });
    element.Hide();
    // Progress goes 0.125, 0.25 away from shown, then 0.125, 0 on the way back. A Show that
    // started over from the hidden end would need eight steps instead of two.
    this->tw.Step(2, kStep);
    element.Show();
    this->tw.Step(1, kStep);
    EXPECT_NE(this->Visual(element), TypeParam::kShown);
    this->tw.Step(1, kStep);  // two steps back cover the two steps out
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kShown);
}

TYPED_TEST(UIElementTest, ZeroShowTimeJumpsInOneStep) {
    auto& element = this->Make([](auto& e) {
        e.showDelay = 0.f;
        e.showTime = 0.f;
    });
    element.Hide();
    this->tw.Step(1, kStep);
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kHidden);
    element.Show();
    this->tw.Step(1, kStep);
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kShown);
}

TYPED_TEST(UIElementTest, InstantlyAppliesAtOnceEvenWithinTheDelay) {
    auto& element = this->Make();
    // showDelay keeps its default and no step runs, so the new look can only come from inside the
    // call.
    element.HideInstantly();
    EXPECT_TRUE(element.isHidden);
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kHidden);
    element.ShowInstantly();
    EXPECT_FALSE(element.isHidden);
    EXPECT_FLOAT_EQ(this->Visual(element), TypeParam::kShown);
}

// ------------------------------------------------------------------ UIHider

class UIHiderTest : public ::testing::Test {
protected:
    UIHider& Make(bool hidden) {
        auto& object = tw.world.CreateUIObject("Hider");
        group = &object.AddComponent<engine::CanvasGroup>();
        auto& hider = object.AddComponent<UIHider>();
        hider.isHidden = hidden;
        hider.showDelay = 0.f;
        hider.showTime = 1.f;
        tw.world.Release(object);
        return hider;
    }
    TestWorld tw;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(UIHiderTest, InputFlagsFollowTheTargetNotTheFade) {
    auto& hider = Make(false);
    tw.Step(1, kStep);
    hider.Hide();
    // Progress 0.125 gives t = 0.875 and a smoothstep of about 0.957, so the fade has barely begun
    // when the flags must already be off.
    tw.Step(1, kStep);
    EXPECT_GT(group->alpha, 0.5f);  // mostly visible still
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);

    hider.Show();
    tw.Step(1, kStep);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(UIHiderTest, AuthoredHiddenTakesNoInput) {
    Make(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(UIHiderTest, FadeFollowsSmoothstepOfProgress) {
    auto& hider = Make(false);
    hider.showAlpha = 1.f;
    hider.hideAlpha = 0.f;
    hider.Hide();
    tw.Step(2, kStep);  // progress 0.25, t = 0.75, s = 0.84375
    // On a hide t runs from 1 down to 0, and 0.75 * 0.75 * (3 - 2 * 0.75) = 0.84375.
    EXPECT_FLOAT_EQ(group->alpha, 0.84375f);
}

// ------------------------------------------------------------------ UIScaler

class UIScalerTest : public ::testing::Test {
protected:
    UIScaler& Make(bool hidden) {
        auto& object = tw.world.CreateUIObject("Scaler");
        auto& scaler = object.AddComponent<UIScaler>();
        scaler.isHidden = hidden;
        scaler.showDelay = 0.f;
        scaler.maxScale = {2.f, 1.f, 0.5f};
        tw.world.Release(object);
        return scaler;
    }
    TestWorld tw;
};

TEST_F(UIScalerTest, OvershootsOnlyWhileShowing) {
    // One step with the default showTime 0.5 lands on t = 0.75 from either end.
    struct Case {
        const char* name;
        bool startHidden;
        float step;
        float factor;  // of maxScale at t = 0.75
    };
    // Showing covers 0.375 / 0.5 = 0.75 from the hidden end, and hiding covers 0.125 / 0.5 = 0.25
    // from the shown end, so t is 0.75 in both. Hiding gives the plain smoothstep value, 0.84375,
    // while showing goes past the full scale.
    for (Case c :
         {Case{"showing", true, 0.375f, 1.09375f}, Case{"hiding", false, 0.125f, 0.84375f}}) {
        SCOPED_TRACE(c.name);
        auto& scaler = Make(c.startHidden);
        if (c.startHidden)
            scaler.Show();
        else
            scaler.Hide();
        tw.Step(1, c.step);
        glm::vec3 scale = scaler.transform().localScale();
        // Multiplying maxScale by the factor alone holds only while the untouched minScale is
        // zero. Showing gives x = 2 * 1.09375 = 2.1875.
        EXPECT_FLOAT_EQ(scale.x, 2.f * c.factor);
        EXPECT_FLOAT_EQ(scale.y, 1.f * c.factor);
        EXPECT_FLOAT_EQ(scale.z, 0.5f * c.factor);
    }
}

TEST_F(UIScalerTest, InstantlySetsExactEndScales) {
    auto& scaler = Make(false);
    // minScale is set after the release and the instant call must still use it. The comparison is
    // exact, so a blend that leaves a rounding error fails.
    scaler.minScale = {0.1f, 0.2f, 0.3f};
    scaler.HideInstantly();
    EXPECT_EQ(scaler.transform().localScale(), glm::vec3(0.1f, 0.2f, 0.3f));
    scaler.ShowInstantly();
    EXPECT_EQ(scaler.transform().localScale(), glm::vec3(2.f, 1.f, 0.5f));
}

}  // namespace
