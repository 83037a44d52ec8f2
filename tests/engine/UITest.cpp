/*
 * Builds small UI trees in a test world and checks how they are laid out, drawn and tapped. A test
 * hangs canvases, images and buttons under a root, releases that root, then changes the tree or
 * taps it and compares what the engine answers with worked numbers. The first tests look at layout
 * and at which button a tap reaches through canvas groups. The later ones put questions to kept
 * state, namely draw lists, rectangles and the hierarchy version, before and after a change, since
 * a stale answer can only show once something has been kept.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestWorld.h"
#include "engine/UI.h"

using engine::Button;
using engine::CanvasGroup;
using engine::Image;
using engine::RectTransform;

namespace {

// The world reference points into t, so t has to stay declared above it: members are initialised
// in the order they are declared.
struct UITest : ::testing::Test {
    testing_support::TestWorld t;
    engine::World& world = t.world;

    // The canvas comes back unreleased, so that a test can hang the whole tree under it first and
    // then release the root once.
    engine::GameObject& MakeCanvas(const std::string& name, int order) {
        auto& canvas = world.CreateUIObject(name);
        canvas.AddComponent<engine::Canvas>().sortingOrder = order;
        return canvas;
    }
    // The listener keeps the raw clicks pointer, so the counter must live for as long as taps can
    // reach the button. The Image is part of the setup because draw list items and raycast results
    // are graphics; the button is found through one.
    Button& MakeButton(engine::GameObject& parent, const std::string& name, glm::vec2 at,
                       int* clicks) {
        auto& object = world.CreateUIObject(name, &parent.transform());
        // The cast is unchecked and holds because CreateUIObject gave the object a RectTransform;
        // do not copy it for objects made with CreateObject.
        auto& rect = static_cast<RectTransform&>(object.transform());
        rect.setAnchoredPosition(at);
        rect.setSizeDelta({200, 100});
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        button.onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
};

// The expected numbers follow from a canvas 1080 units wide at scale 1, so they depend on the
// screen size the test world starts with.
TEST_F(UITest, RectLayoutFollowsAnchorsPivotAndCanvasScale) {
    auto& canvas = MakeCanvas("canvas", 0);
    auto& panel = world.CreateUIObject("panel", &canvas.transform());
    auto& rect = static_cast<RectTransform&>(panel.transform());
    rect.setAnchors({0, 0}, {1, 0});  // stretched along the bottom edge
    rect.setPivot({0.5f, 0});
    // The size is added to the span between the anchors. Across, that span is the canvas width, so
    // -80 gives 1080 - 80 = 1000; upwards the anchors coincide, so 200 is the whole height.
    rect.setSizeDelta({-80, 200});
    rect.setAnchoredPosition({0, 20});
    world.Release(canvas);
    auto r = rect.WorldRect();
    // With the pivot in the middle the 80 missing units split evenly, 40 on each side.
    EXPECT_FLOAT_EQ(r.x, 40);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.width, 1000);
    EXPECT_FLOAT_EQ(r.height, 200);
    // Scale turns units into pixels after layout: (2160 - 80) * 0.5 = 1040 wide, and the offset of
    // 20 units becomes 10 pixels.
    canvas.GetComponent<engine::Canvas>()->setScaleFactor(0.5f);
    r = rect.WorldRect();
    EXPECT_FLOAT_EQ(r.width, 1040);  // the canvas is 2160 units wide at half scale
    EXPECT_FLOAT_EQ(r.y, 10);
}

// Both buttons lie on the same spot in different canvases, so one tap position can reach either,
// and the two counters together tell where it went. The counts carry over from step to step.
TEST_F(UITest, TapReachesTheTopmostButtonAndRespectsGroups) {
    int low = 0, high = 0;
    auto& bottom = MakeCanvas("bottom", 0);
    auto& top = MakeCanvas("top", 5);
    auto& lowButton = MakeButton(bottom, "low", {0, 0}, &low);
    auto& highButton = MakeButton(top, "high", {0, 0}, &high);
    // The group sits on the canvas object itself and so governs the button beneath it.
    auto& group = top.AddComponent<CanvasGroup>();
    world.Release(bottom);
    world.Release(top);

    t.Tap(highButton);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0) << "the top canvas covers the lower button";

    group.blocksRaycasts = false;
    t.Tap(lowButton);
    EXPECT_EQ(low, 1) << "a group that does not block lets taps through";

    // Blocking and interactable are separate questions: the group still stops the tap from going
    // further down, but the button under it may not act, so neither counter moves.
    group.blocksRaycasts = true;
    group.interactable = false;
    t.Tap(highButton);
    EXPECT_EQ(high, 1) << "a non-interactable group swallows the tap";
    EXPECT_EQ(low, 1);

    group.interactable = true;
    // Without any area the button drops out of the hit test altogether, unlike a non-interactable
    // one. The tap passes on to the low button, whose count goes from 1 to 2.
    highButton.transform().setLocalScale({0, 0, 0});
    t.Tap(highButton);
    EXPECT_EQ(high, 1) << "a button scaled to nothing cannot be hit";
    EXPECT_EQ(low, 2);
}

TEST_F(UITest, NonInteractableButtonAndFullScreenCoverSwallowTaps) {
    int clicks = 0;
    auto& canvas = MakeCanvas("canvas", 0);
    auto& button = MakeButton(canvas, "b", {0, 0}, &clicks);
    // Created after the button under the same parent, the cover is the later sibling and so lies
    // on top. It has an Image but no Button, which is enough to swallow a tap.
    auto& cover = world.CreateUIObject("cover", &canvas.transform());
    static_cast<RectTransform&>(cover.transform()).Stretch();
    cover.AddComponent<Image>();
    auto& coverGroup = cover.AddComponent<CanvasGroup>();
    world.Release(canvas);
    t.Tap(button);
    EXPECT_EQ(clicks, 0);
    // From here the cover lets taps through, so the next refusal can only come from the button's
    // own switch.
    coverGroup.blocksRaycasts = false;
    button.interactable = false;
    t.Tap(button);
    EXPECT_EQ(clicks, 0);
    button.interactable = true;
    t.Tap(button);
    EXPECT_EQ(clicks, 1);
    // Letting taps through does not touch how a group looks: its alpha is still 1.
    EXPECT_FLOAT_EQ(engine::ui::GroupsOf(cover).alpha, 1.f);
}

// A tap on a switched-off button is refused, not lost: the button says so
// and shows it was pressed; one a disabled group holds off does neither.
TEST_F(UITest, ATapOnASwitchedOffButtonIsRefusedAndEveryTapShowsThePressedLook) {
    struct Case {
        const char* name;
        bool interactable;
        bool groupInteractable;
        int clicks, refusals;
        bool pressed;
    };
    // In the last row both switches are off and the group decides: the tap is not even counted as
    // a refusal.
    const Case cases[] = {
        {"on", true, true, 1, 0, true},
        {"switched off", false, true, 0, 1, true},
        {"held off by its group", true, false, 0, 0, false},
        {"both", false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case keeps the clock, the pressed look and the listeners of
        // one row from leaking into the next.
        testing_support::TestWorld local;
        auto& canvas = local.world.CreateUIObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<CanvasGroup>().interactable = c.groupInteractable;
        auto& object = local.world.CreateUIObject("b", &canvas.transform());
        static_cast<RectTransform&>(object.transform()).setSizeDelta({200, 100});
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        int clicks = 0, refusals = 0;
        button.onClick.AddListener([&] { ++clicks; });
        button.onRefused.AddListener([&] { ++refusals; });
        button.interactable = c.interactable;
        local.world.Release(canvas);
        // Checked before the tap as well, or a look that was on from the start would pass for the
        // effect of the tap.
        EXPECT_FALSE(button.IsPressed(local.world.time().unscaledTime));
        local.Tap(button);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(button.IsPressed(local.world.time().unscaledTime), c.pressed);
        // The extra 0.05 seconds carry the clock clearly past the end of the look, so the check
        // does not hang on rounding at the boundary.
        local.Run(button.pressedSeconds + 0.05);
        EXPECT_FALSE(button.IsPressed(local.world.time().unscaledTime)) << "the look passes";
    }
}

}  // namespace

// The kept draw list follows every change of the trees, checked against the
// names a fresh walk of the scene would give; what it keeps of each graphic's
// path answers as the walk up from the graphic does.
TEST_F(UITest, KeptDrawListFollowsEveryChangeOfTheTrees) {
    auto& canvas = MakeCanvas("canvas", 0);
    auto& outer = canvas.AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    // The new object is not released here. The first five go live with the canvas, while "late" is
    // added to a tree already released and must still turn up in the list.
    auto add = [&](const std::string& name, engine::GameObject& parent) -> engine::GameObject& {
        auto& object = world.CreateUIObject(name, &parent.transform());
        object.AddComponent<Image>();
        return object;
    };
    auto& a = add("a", canvas);
    auto& b = add("b", canvas);
    auto& inner = add("inner", b);
    auto& nested = add("nested", canvas);
    // A canvas inside a canvas. Until overrideSorting is set, its graphics belong to the outer
    // canvas's list.
    auto& nestedCanvas = nested.AddComponent<engine::Canvas>();
    add("underNested", nested);
    world.Release(canvas);
    const auto& drawCanvas = *canvas.GetComponent<engine::Canvas>();
    // Added after the release, so it is a change to a live tree. Under it b and inner have an
    // alpha of 0.5 * 0.25 = 0.125 and their buttons are held off.
    auto& group = b.AddComponent<CanvasGroup>();
    group.alpha = 0.25f;
    group.interactable = false;
    inner.AddComponent<Button>();
    // Besides collecting the names, each call compares every item with a fresh walk: alpha,
    // interactable and the object's own button, which is null except on inner. Asking for the
    // names is therefore a full check of the list, not just of its order.
    auto names = [&] {
        std::vector<std::string> seen;
        const engine::ui::DrawList& list = engine::ui::DrawListOf(drawCanvas);
        for (const auto& item : list.items) {
            const engine::GameObject& object = item.graphic->gameObject();
            seen.push_back(object.name());
            auto walked = engine::ui::GroupsOf(object);
            EXPECT_FLOAT_EQ(list.Groups(item).alpha, walked.alpha) << object.name();
            EXPECT_EQ(list.Groups(item).interactable, walked.interactable) << object.name();
            EXPECT_EQ(item.button, object.GetComponent<Button>()) << object.name();
            if (item.button) {
                // The two overloads must agree: one is handed the groups the list has kept, the
                // other finds them itself.
                EXPECT_EQ(item.button->IsInteractable(list.Groups(item)),
                          item.button->IsInteractable());
            }
        }
        return seen;
    };
    using Names = std::vector<std::string>;
    // Drawing order is depth first, a parent before its children and siblings in their order, so
    // inner follows b and comes before nested.
    EXPECT_EQ(names(), (Names{"a", "b", "inner", "nested", "underNested"}));
    b.SetActive(false);
    EXPECT_EQ(names(), (Names{"a", "nested", "underNested"}));
    b.SetActive(true);
    group.ignoreParentGroups = true;  // a plain field, read at each ask
    // Item 2 is inner in the order a, b, inner. With the parents ignored, outer's 0.5 drops out
    // and b's 0.25 stands alone instead of 0.125.
    EXPECT_FLOAT_EQ(engine::ui::DrawListOf(drawCanvas)
                        .Groups(engine::ui::DrawListOf(drawCanvas).items[2])
                        .alpha,
                    0.25f);
    group.ignoreParentGroups = false;
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(names(), (Names{"b", "inner", "a", "nested", "underNested"}));
    // The button was held off only by b's group; under a just the outer group remains, which
    // leaves it interactable.
    inner.transform().SetParent(&a.transform(), false);  // out of b's group
    EXPECT_EQ(names(), (Names{"b", "a", "inner", "nested", "underNested"}));
    EXPECT_TRUE(inner.GetComponent<Button>()->IsInteractable());
    nestedCanvas.overrideSorting = true;  // a plain field: draws on its own from now on
    EXPECT_EQ(names(), (Names{"b", "a", "inner"}));
    nestedCanvas.overrideSorting = false;
    add("late", a);
    EXPECT_EQ(names(), (Names{"b", "a", "inner", "late", "nested", "underNested"}));
    // Takes inner and late along, as they are children of a by now. The step comes before the list
    // is asked again so that the destruction has been carried out.
    world.Destroy(a);
    t.Step();
    EXPECT_EQ(names(), (Names{"b", "nested", "underNested"}));
    // Only the graphic goes, the object b lives on: an object without one has no place in the
    // list.
    world.Destroy(*b.GetComponent<Image>());
    t.Step();
    EXPECT_EQ(names(), (Names{"nested", "underNested"}));
}

// Kept lists of several canvases, one under a plain object: a change under
// one canvas is seen by it and leaves the others' answers right.
TEST_F(UITest, KeptDrawListsOfSeveralCanvasesFollowChangesUnderEach) {
    auto& left = MakeCanvas("left", 0);
    auto& right = MakeCanvas("right", 1);
    auto& holder = world.CreateObject("holder");  // a plain object above a canvas
    auto& low = world.CreateUIObject("low", &holder.transform());
    low.AddComponent<engine::Canvas>();
    // Releases each object by itself, because the cases below call this again long after the roots
    // were released.
    auto add = [&](const std::string& name, engine::GameObject& parent) -> engine::GameObject& {
        auto& object = world.CreateUIObject(name, &parent.transform());
        object.AddComponent<Image>();
        world.Release(object);
        return object;
    };
    auto& a = add("a", left);
    add("b", right);
    add("c", low);
    world.Release(left);
    world.Release(right);
    world.Release(holder);
    // Names are single letters joined without a separator, so "bd" reads as b drawn before d.
    auto names = [&](engine::GameObject& canvas) {
        std::string seen;
        for (const auto& item :
             engine::ui::DrawListOf(*canvas.GetComponent<engine::Canvas>()).items)
            seen += item.graphic->gameObject().name();
        return seen;
    };
    auto all = [&] { return names(left) + "|" + names(right) + "|" + names(low); };
    EXPECT_EQ(all(), "a|b|c");
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* lists;
    };
    // The rows build on each other and cannot be reordered: e is added while the holder is hidden,
    // stays out of the list, and shows up as "ce" only once the holder is shown again.
    const Case cases[] = {
        {"added on the right", [&] { add("d", right); }, "a|bd|c"},
        {"moved from the left to the right",
         [&] { a.transform().SetParent(&right.transform(), false); }, "|bda|c"},
        {"moved back under an image", [&] { a.transform().SetParent(&left.transform(), false); },
         "a|bd|c"},
        {"the holder hidden", [&] { holder.SetActive(false); }, "a|bd|"},
        {"added while hidden", [&] { add("e", low); }, "a|bd|"},
        {"the holder shown", [&] { holder.SetActive(true); }, "a|bd|ce"},
        {"an image removed on the left", [&] { world.Destroy(*a.GetComponent<Image>()); },
         "|bd|ce"},
    };
    for (const auto& c : cases) {
        c.change();
        // Needed for the row that destroys an image; the other rows simply share it.
        t.Step();
        EXPECT_EQ(all(), c.lists) << c.what;
    }
}

// Canvas groups on plain objects above a canvas leave the hierarchy version
// alone; the kept draw list still answers with them as they stand now, and
// keeps none that may die under it.
TEST_F(UITest, KeptDrawListSeesGroupsOnPlainObjectsAboveTheCanvas) {
    auto& top = world.CreateObject("top");
    top.AddComponent<CanvasGroup>().alpha = 0.25f;
    auto& holder = world.CreateObject("holder", &top.transform());
    auto& canvasObject = world.CreateUIObject("canvas", &holder.transform());
    const auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    auto& shown = t.Ui(canvasObject, "shown", {0, 0});
    // Has no graphic and so no item of its own; it is there to cut the groups above it off from
    // "cut", which stands 400 units to the side so that the two hit tests do not overlap.
    auto& own = world.CreateUIObject("own", &canvasObject.transform());
    own.AddComponent<CanvasGroup>().ignoreParentGroups = true;
    auto& cut = t.Ui(own, "cut", {400, 0});
    world.Release(top);
    auto& elsewhere = t.Spawn("elsewhere");

    // Finds the object's item, checks the kept answer against a fresh walk and returns the alpha.
    // An object missing from the list fails the test and gives -1, which matches none of the
    // expected values.
    auto alphaOf = [&](const engine::GameObject& object) {
        const engine::ui::DrawList& list = engine::ui::DrawListOf(canvas);
        for (const auto& item : list.items) {
            if (&item.graphic->gameObject() != &object) continue;
            EXPECT_FLOAT_EQ(list.Groups(item).alpha, engine::ui::GroupsOf(object).alpha)
                << object.name();
            return list.Groups(item).alpha;
        }
        ADD_FAILURE() << object.name() << " not in the draw list";
        return -1.f;
    };
    auto hit = [&](const engine::GameObject& object) {
        auto centre = static_cast<const RectTransform&>(object.transform()).WorldRect().center();
        return engine::ui::Raycast(world, centre).graphic == object.GetComponent<Image>();
    };
    EXPECT_FLOAT_EQ(alphaOf(shown), 0.25f);  // the list is kept from here on
    EXPECT_TRUE(hit(shown));

    // The list exists by now, so it has to notice a group that was not there when it was built:
    // 0.25 * 0.5 = 0.125.
    auto& added = holder.AddComponent<CanvasGroup>();
    added.alpha = 0.5f;
    added.blocksRaycasts = false;
    EXPECT_FLOAT_EQ(alphaOf(shown), 0.125f);
    EXPECT_FALSE(hit(shown)) << "a group above that does not block lets taps through";
    EXPECT_FLOAT_EQ(alphaOf(cut), 1) << "a group ignoring its parents cuts those above";
    EXPECT_TRUE(hit(cut));

    holder.transform().SetParent(&elsewhere.transform());  // out from under top's group
    EXPECT_FLOAT_EQ(alphaOf(shown), 0.5f);

    // This group is no longer above the canvas, so the alpha must stay at 0.5. A list still
    // holding on to it would be reading a destroyed component here.
    world.Destroy(*top.GetComponent<CanvasGroup>());
    t.Step();
    EXPECT_FLOAT_EQ(alphaOf(shown), 0.5f);

    // The reference is dead after the step and must not be used again. With no group left above,
    // alpha returns to 1 and the taps are blocked once more.
    world.Destroy(added);
    t.Step();
    EXPECT_FLOAT_EQ(alphaOf(shown), 1);
    EXPECT_TRUE(hit(shown));
}

// Rectangles are kept between asks; each change of a placement, the screen
// or the canvas scale is seen by the next ask, down the whole tree.
TEST_F(UITest, KeptRectanglesFollowPlacementsScreenAndScale) {
    auto& canvas = MakeCanvas("canvas", 0);
    auto& panel = world.CreateUIObject("panel", &canvas.transform());
    auto& panelRect = static_cast<RectTransform&>(panel.transform());
    panelRect.Stretch();
    auto& leaf = world.CreateUIObject("leaf", &panel.transform());
    auto& leafRect = static_cast<RectTransform&>(leaf.transform());
    leafRect.setAnchors({1, 1}, {1, 1});
    leafRect.setPivot({1, 1});
    leafRect.setSizeDelta({100, 50});
    world.Release(canvas);
    // Asks twice on purpose: the first ask has to notice the change, the second must get the same
    // from what was kept.
    auto expectLeaf = [&](float x, float y, float width, float height) {
        for (int ask = 0; ask < 2; ++ask) {
            auto r = leafRect.WorldRect();
            EXPECT_FLOAT_EQ(r.x, x);
            EXPECT_FLOAT_EQ(r.y, y);
            EXPECT_FLOAT_EQ(r.width, width);
            EXPECT_FLOAT_EQ(r.height, height);
        }
    };
    auto& app = world.application();
    // Anchors and pivot at the top right put the leaf's own corner on the panel's corner, so its x
    // and y are that corner less its size.
    expectLeaf(app.screenWidth - 100.f, app.screenHeight - 50.f, 100, 50);
    // Takes 200 off in total, 100 on each side: the leaf's x moves from width - 100 to width -
    // 200.
    panelRect.setSizeDelta({-200, -200});  // the parent shrinks on every side
    expectLeaf(app.screenWidth - 200.f, app.screenHeight - 150.f, 100, 50);
    app.screenWidth = 800, app.screenHeight = 600;
    expectLeaf(600, 450, 100, 50);
    canvas.GetComponent<engine::Canvas>()->setScaleFactor(2);
    // 400 x 300 units at twice the size: the panel's margins double too.
    expectLeaf(800 - 200 - 200, 600 - 200 - 100, 200, 100);
    // The panel measures 400 x 200 pixels and shrinks about its centre, losing a quarter of that
    // on each side, 100 and 50. The leaf ends at (400, 300), the same corner as before, so it is
    // the halved size of 100 x 50 that shows the change was seen.
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    expectLeaf(800 - 200 - 100 - (800 - 400) / 4.f, 600 - 200 - 50 - (600 - 400) / 4.f, 100, 50);
}

// What a battle does to its units and shots leaves the kept draw lists alone;
// the same done anywhere under a rect transform or a canvas does not.
TEST_F(UITest, OnlyChangesInUITreesMoveTheHierarchyVersion) {
    auto& canvas = MakeCanvas("canvas", 0);
    auto& plainUnderCanvas = world.CreateObject("plainUnderCanvas", &canvas.transform());
    world.Release(canvas);
    // Has a canvas but a plain transform: being under either a rect transform or a canvas has to
    // count.
    auto& plainCanvasRoot = world.CreateObject("plainCanvasRoot");
    plainCanvasRoot.AddComponent<engine::Canvas>();
    auto& plainChild = world.CreateObject("plainChild", &plainCanvasRoot.transform());
    world.Release(plainCanvasRoot);
    auto& unit = t.Spawn("unit");
    auto& bar = world.CreateObject("bar", &unit.transform());
    world.Release(bar);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The rows run in order on shared objects. The bar moves away before its unit is destroyed,
    // and no later row touches the unit.
    const Case cases[] = {
        {"a unit's child hidden", [&] { bar.SetActive(false); }, false},
        {"a unit's child shown", [&] { bar.SetActive(true); }, false},
        {"a component on a unit", [&] { unit.AddComponent<engine::Behaviour>(); }, false},
        {"a shot made", [&] { t.Spawn("shot"); }, false},
        {"a unit's child moved to another unit",
         [&] { bar.transform().SetParent(&t.Spawn("other").transform()); }, false},
        {"a unit destroyed", [&] { world.Destroy(unit), t.Step(); }, false},
        {"a plain object under a canvas hidden", [&] { plainUnderCanvas.SetActive(false); }, true},
        {"a plain child of a plain canvas hidden", [&] { plainChild.SetActive(false); }, true},
        {"a component on a plain child of a canvas",
         [&] { plainChild.AddComponent<engine::Behaviour>(); }, true},
        {"a plain object moved under a canvas",
         [&] { t.Spawn("moved").transform().SetParent(&canvas.transform()); }, true},
        {"a canvas added to a plain object",
         [&] { t.Spawn("late").AddComponent<engine::Canvas>(); }, true},
    };
    for (const Case& c : cases) {
        // Compared around each change alone and only for being different, not by how much. There
        // is no step in between, except inside the row that destroys, so the version must move at
        // the change itself.
        auto before = world.hierarchyVersion();
        c.change();
        EXPECT_EQ(world.hierarchyVersion() != before, c.moves) << c.what;
    }
}
