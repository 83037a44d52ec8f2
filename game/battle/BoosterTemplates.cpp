/*
 * Builds the templates for the three booster buttons and the falling meteor in code. Each Make
 * function returns a named factory that creates the objects in the world it is given. The buttons
 * share BuildButton, which joins the look, the hide animation and the click or ad reward to
 * UseBooster; each factory then sets what is particular to its kind. The meteor is a root with a
 * collider and a timed fall clip, with trail and rock as separate children.
 */
#include "game/battle/BoosterTemplates.h"

#include <algorithm>
#include <memory>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/UI.h"
#include "game/battle/CurrencyIncomeBooster.h"
#include "game/battle/DestroyBooster.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/Meteor.h"
#include "game/battle/MeteorBooster.h"
#include "game/battle/MeteorFall.h"
#include "game/battle/TimedDestroy.h"
#include "game/services/AdsListener.h"

namespace Talgrove {

using engine::GameObject;
using engine::World;

namespace {

// The animator draws nothing itself: the button shrinks away while its
// hide clip plays.
class ShrinkWhileHiding : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;

protected:
    void Update() override {
        // Outside the hide clip the scale is left alone. A quarter of the way through the clip it
        // is 0.75, and the floor at 0 keeps the button from flipping over if the time runs past 1.
        if (!animator || animator->currentClipName() != "Hide") return;
        float scale = std::max(0.f, 1 - animator->normalizedTime());
        transform().setLocalScale({scale, scale, 1});
    }
};

std::shared_ptr<const engine::AnimatorController> HideController(float hideTime) {
    auto controller = std::make_shared<engine::AnimatorController>();
    // The clip does not loop, and its DestroyGO event sits at its very end, so the button has
    // shrunk to nothing before it is removed. The trigger's name must stay "Hide", which
    // Booster::Hide sets and ShrinkWhileHiding looks for as the clip name.
    controller->clips = {{"Hide", hideTime, false, {{hideTime, "DestroyGO"}}}};
    controller->triggers = {{"Hide", "Hide"}};
    return controller;
}

engine::RectTransform& Rect(GameObject& object) {
    // The cast is unchecked, so this is only for objects made with CreateUIObject.
    return static_cast<engine::RectTransform&>(object.transform());
}

engine::Image& Picture(World& world, const std::string& name, engine::Transform& parent,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       const std::string& sprite) {
    GameObject& object = world.CreateUIObject(name, &parent);
    auto& rect = Rect(object);
    // Both anchors are the same point, so the size given is the real size and does not stretch
    // with the parent.
    rect.setAnchors(anchor, anchor);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(size);
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = sprite;
    return image;
}

// Plain pointers into the objects just built; the world owns them, and the factories use them only
// while building.
struct Parts {
    Booster* booster;
    engine::Button* button;
};

// Kind must derive from Booster: its address is stored as a Booster pointer, and the click calls
// the virtual UseBooster through it.
template <class Kind>
Parts BuildButton(World& world, const std::string& kind, const BoosterButtonLook& look) {
    GameObject& root = world.CreateUIObject(kind + "Booster");
    Rect(root).setSizeDelta({look.size, look.size});
    auto& booster = root.AddComponent<Kind>();
    auto& animator = root.AddComponent<engine::Animator>();
    animator.setController(HideController(look.hideTime));
    root.AddComponent<DestroyBooster>();
    // Sits on the root, so the face, the ad icon and any label shrink together.
    root.AddComponent<ShrinkWhileHiding>().animator = &animator;

    auto& face = Picture(world, kind + "BoosterButton", root.transform(), {0.5f, 0.5f}, {0, 0},
                         {look.size, look.size}, look.icon);
    // The button is on a child of the booster, where UseBooster's search through the children
    // finds it to lock it.
    auto& button = face.gameObject().AddComponent<engine::Button>();
    // The callback holds a reference, not a bare pointer, so a click or reward that arrives after
    // the booster is gone does nothing.
    engine::Ref<Booster> used(&booster);
    auto use = [used] {
        if (Booster* target = used.get()) target->UseBooster();
    };
    // With an ad, the click itself is not tied to the effect: only the listener's reward event
    // calls use, so the booster is not spent without the reward.
    if (look.rewardedAd) {
        // Set in from the face's top right corner: for a size of 200 the icon is 68 square and its
        // position is 24 in from both edges. It takes no raycasts, so a press on it reaches the
        // button beneath.
        Picture(world, "adIcon", face.transform(), {1, 1}, {-look.size * 0.12f, -look.size * 0.12f},
                glm::vec2(look.size * 0.34f), "icon_ad")
            .raycastTarget = false;
        auto& listener = root.AddComponent<Ads::AdsListener>();
        listener.rvButton = &button;
        listener.placementType = look.placement;
        listener.receiveRewardEvent.AddListener(use);
        listener.loadingImageObject = look.adLoadingImage;
    } else {
        button.onClick.AddListener(use);
    }
    return {&booster, &button};
}

}  // namespace

engine::Template<Booster> MakeFrozeBoosterTemplate(const BoosterButtonLook& look,
                                                   float boosterTimer) {
    // The look is captured by value, since the factory runs whenever a booster is created, long
    // after the caller's arguments may be gone.
    return {"frozeBooster", [look, boosterTimer](World& world) -> Booster& {
                auto parts = BuildButton<FrozeBooster>(world, "froze", look);
                // The cast down is sound because BuildButton was asked for this very type.
                auto& froze = static_cast<FrozeBooster&>(*parts.booster);
                froze.booster = Boosters::Froze;
                froze.boosterTimer = boosterTimer;
                return froze;
            }};
}

engine::Template<Booster> MakeMeteorBoosterTemplate(const BoosterButtonLook& look,
                                                    engine::Template<engine::Transform> meteor) {
    return {"meteorBooster", [look, meteor](World& world) -> Booster& {
                auto parts = BuildButton<MeteorBooster>(world, "meteor", look);
                auto& booster = static_cast<MeteorBooster&>(*parts.booster);
                booster.booster = Boosters::Meteor;
                booster.meteor = meteor;
                return booster;
            }};
}

engine::Template<Booster> MakeCurrencyBoosterTemplate(const BoosterButtonLook& look,
                                                      float multiplier) {
    return {"currencyBooster", [look, multiplier](World& world) -> Booster& {
                auto parts = BuildButton<CurrencyIncomeBooster>(world, "currency", look);
                auto& booster = static_cast<CurrencyIncomeBooster&>(*parts.booster);
                booster.booster = Boosters::Currency;
                booster.multiplier = multiplier;
                // Hung under the button at its bottom edge, so it moves and shrinks with it. Only
                // its size and style are set here, not its words.
                GameObject& label = world.CreateUIObject("amount", &parts.button->transform());
                auto& rect = Rect(label);
                rect.setAnchors({0.5f, 0}, {0.5f, 0});
                rect.setAnchoredPosition({0, look.size * 0.05f});
                rect.setSizeDelta({look.size, look.size * 0.34f});
                auto& text = label.AddComponent<engine::Text>();
                text.fontSize = look.size * 0.3f;
                text.bold = true;
                return booster;
            }};
}

engine::Template<engine::Transform> MakeMeteorTemplate(const MeteorLook& look) {
    return {"meteor", [look](World& world) -> engine::Transform& {
                GameObject& root = world.CreateObject("meteor");
                root.setTag("Meteor");
                // An empty path starts at the origin, and the loops below then have nothing to
                // walk.
                glm::vec2 start = look.path.empty() ? glm::vec2(0) : look.path.front();
                root.transform().setPosition({start, 0});
                root.AddComponent<engine::Collider2D>().setRadius(look.radius);
                auto& meteor = root.AddComponent<Meteor>();
                auto& fall = root.AddComponent<MeteorFall>();
                for (glm::vec2 point : look.path) fall.path.emplace_back(point, 0);
                auto& clip = root.AddComponent<engine::Animation>();
                // It meets the ground at the path's second point, the clip
                // moving it at one speed along the whole path.
                float total = 0, toGround = 0;
                // After the first leg the running total is the distance to the ground. For the
                // path (0,10), (0,0), (0,-5) and a fallTime of 1.5, toGround is 10 of 15, so
                // Impact comes at 1.0. A path with fewer than two points has no length, and its
                // impact falls at 0.
                for (std::size_t i = 1; i < look.path.size(); ++i) {
                    total += glm::distance(look.path[i - 1], look.path[i]);
                    if (i == 1) toGround = total;
                }
                float impact = total > 0 ? look.fallTime * toGround / total : 0;
                // ClearMeteor comes at the clip's end, so the meteor goes on past the impact for
                // the rest of its path.
                clip.clips = {{"Fall",
                               look.fallTime,
                               false,
                               {{impact, "Impact"}, {look.fallTime, "ClearMeteor"}}}};
                clip.playAutomatically = true;
                fall.clip = &clip;

                // The trail first, so the rock is drawn over it.
                GameObject& trail = world.CreateObject("trail", &root.transform());
                trail.transform().setLocalPosition({look.radius * 0.6f, look.radius * 0.6f, 0});
                // The scale is set on the children, not the root, so the collider keeps the radius
                // it was given.
                trail.transform().setLocalScale({look.radius, look.radius, 1});
                auto& smoke = trail.AddComponent<engine::SpriteRenderer>();
                smoke.sprite = look.trailSprite;
                smoke.sortingOrder = 60;
                // The trail has its own timer, trailLinger longer than the fall: 1.5 and 0.5 give
                // 2 seconds. Meteor is handed its transform below, apart from the rock's picture.
                trail.AddComponent<TimedDestroy>().lifetime = look.fallTime + look.trailLinger;
                meteor.fxTransform = &trail.transform();

                GameObject& picture = world.CreateObject("picture", &root.transform());
                picture.transform().setLocalScale({look.radius * 1.2f, look.radius * 1.2f, 1});
                auto& rock = picture.AddComponent<engine::SpriteRenderer>();
                rock.sprite = look.sprite;
                // One above the trail's 60; keep it higher if either order changes, or the smoke
                // covers the rock.
                rock.sortingOrder = 61;
                return root.transform();
            }};
}

}  // namespace Talgrove
