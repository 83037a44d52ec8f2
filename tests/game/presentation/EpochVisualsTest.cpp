/*
 * Tests what changes on screen with the epoch or with a character's height: pictures, unit icons
 * and the drawing order of body parts. EpochWorld stores an epoch and then adds the controller;
 * UpgradeEpoch moves it on, and the sprite changer and the icon container are checked right after
 * it, without a further step. A separate case loads the shipped catalogues and looks for the
 * sprite files they name. The sorting cases build a Character, step the world and read
 * sortingOrder back from its parts.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "engine/SpriteRenderer.h"
#include "game/data/Content.h"
#include "game/meta/EpochController.h"
#include "game/presentation/SpriteEpochChanger.h"
#include "game/presentation/SpriteLayersQueueController.h"
#include "game/presentation/UIContainer.h"

namespace {

using namespace Talgrove;

// A world with the epoch controller set to a stored epoch.
class EpochWorld : public testing_support::GameTestWorld {
public:
    explicit EpochWorld(Epoch epoch = Epoch::Cave) {
        // The epoch is stored as its number in text, and before the controller is added, so that
        // the controller starts from this epoch.
        prefs.SetString("currentEpochIndex", std::to_string(static_cast<int>(epoch)));
        epochs = &Spawn("EpochController").AddComponent<EpochController>();
    }
    EpochController* epochs;
};

TEST(SpriteEpochChanger, TheLastEntryOfTheEpochIsShownOnStartAndOnEveryChange) {
    EpochWorld ew(Epoch::Greek);
    auto& object = ew.world.CreateObject("house");
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = "base";
    auto& changer = object.AddComponent<SpriteEpochChanger>();
    changer.renderer = &renderer;
    // Greek has two entries and the later one wins, the opposite of UIContainer, where the first
    // match counts.
    changer.epochSprites = {{Epoch::Cave, "base_cave"},
                            {Epoch::Greek, "base_greek"},
                            {Epoch::Greek, "base_greek_late"},
                            {Epoch::Renaissance, "base_renaissance"}};
    ew.world.Release(object);
    EXPECT_EQ(renderer.sprite, "base");  // not before its first frame
    ew.Step();
    EXPECT_EQ(renderer.sprite, "base_greek_late");
    ew.epochs->UpgradeEpoch();  // MiddleAges: no entry, the picture stays
    EXPECT_EQ(renderer.sprite, "base_greek_late");
    ew.epochs->UpgradeEpoch();
    EXPECT_EQ(renderer.sprite, "base_renaissance");
    object.SetActive(false);  // no longer listening
    renderer.sprite = "kept";
    ew.epochs->UpgradeEpoch();
    EXPECT_EQ(renderer.sprite, "kept");
}

std::shared_ptr<const EpochUISO> Catalogue(Epoch epoch, std::vector<EpochUnitUI> units,
                                           std::string bar) {
    auto made = std::make_shared<EpochUISO>();
    made->Epoch = epoch;
    made->UnitEpochSprite = std::move(bar);
    made->EpochUnitUI = std::move(units);
    return made;
}

TEST(UIContainer, TheFirstCatalogueOfTheCurrentEpochAloneAnswersForUnitIcons) {
    EpochWorld ew(Epoch::Greek);
    auto& container = ew.Spawn("UIContainer").AddComponent<UIContainer>();
    // Each lookup settles on one match: Unit1 gives greek1 and not greek1_b, and Boss gives null
    // although the second Greek catalogue has it. Callers have to expect null.
    container.epochUI = {
        Catalogue(Epoch::Cave, {{UnitType::Unit1, "cave1", "cave1_hidden"}}, "cave_bar"),
        Catalogue(Epoch::Greek,
                  {{UnitType::Unit1, "greek1", "greek1_hidden"}, {UnitType::Unit1, "greek1_b", ""}},
                  "greek_bar"),
        Catalogue(Epoch::Greek, {{UnitType::Boss, "greek_boss", "greek_boss_hidden"}},
                  "greek_bar_late"),
    };
    EXPECT_EQ(UIContainer::Instance(ew.world), &container);
    EXPECT_EQ(container.EpochUISO(Epoch::Greek)->UnitEpochSprite, "greek_bar");
    EXPECT_EQ(container.EpochUISO(Epoch::Future), nullptr);
    ASSERT_NE(container.EpochUnitUI(UnitType::Unit1), nullptr);
    EXPECT_EQ(container.EpochUnitUI(UnitType::Unit1)->Icon, "greek1");
    EXPECT_EQ(container.EpochUnitUI(UnitType::Boss), nullptr);  // the later catalogue is not asked
    ew.epochs->UpgradeEpoch();
    EXPECT_EQ(container.EpochUnitUI(UnitType::Unit1), nullptr);  // no MiddleAges catalogue
}

TEST(EpochUISO, TheShippedCataloguesCoverEveryEpochAndTypeWithExistingSprites) {
    const std::filesystem::path content = TALGROVE_SOURCE_CONTENT;
    auto catalogues = LoadEpochUI(content);
    // Catalogues name sprites without folder or ending, so a name like greek_bar stands for
    // sprites/greek_bar.svg under the content folder.
    auto exists = [&](const std::string& sprite) {
        return std::filesystem::exists(content / "sprites" / (sprite + ".svg"));
    };
    for (Epoch epoch : AllValues<Epoch>()) {
        SCOPED_TRACE(std::string(ToString(epoch)));
        const EpochUISO* found = nullptr;
        for (const auto& catalogue : catalogues)
            if (catalogue->Epoch == epoch) found = catalogue.get();
        // This check ends the test, as the lines after it read through the pointer. Missing
        // sprites are only recorded, so one run lists them all.
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(exists(found->UnitEpochSprite)) << found->UnitEpochSprite;
        EXPECT_TRUE(exists(found->UnitNextEpochSpriteHiden)) << found->UnitNextEpochSpriteHiden;
        for (UnitType type : AllValues<UnitType>()) {
            const EpochUnitUI* icons = found->GetEpochUnitUI(type);
            ASSERT_NE(icons, nullptr);
            EXPECT_TRUE(exists(icons->Icon)) << icons->Icon;
            EXPECT_TRUE(exists(icons->HidedIcon)) << icons->HidedIcon;
        }
    }
}

// A character with every optional part, at a height.
struct Character {
    Character(testing_support::TestWorld& tw, float y, bool onlyOnce) {
        auto& object = tw.world.CreateObject("character");
        object.transform().setPosition({0, y, 0});
        controller = &object.AddComponent<SpriteLayersQueueController>();
        controller->onlyOnce = onlyOnce;
        // Adds each part to parts as it is made, so the order of the assignments below is the
        // order Orders() returns. Moving one of them changes what the expected list means.
        auto part = [&](const char* name) {
            auto& renderer = tw.world.CreateObject(name, &object.transform())
                                 .AddComponent<engine::SpriteRenderer>();
            parts.push_back(&renderer);
            return &renderer;
        };
        controller->body = part("body");
        controller->secondBody = {part("second")};
        controller->leftHand = part("leftHand");
        controller->rightHand = part("rightHand");
        controller->weapon = part("weapon");
        controller->weaponAttach = part("weaponAttach");
        controller->barBG = part("barBG");
        controller->bar = part("bar");
        controller->iceBack = part("iceBack");
        controller->iceFront = part("iceFront");
        controller->attachments = {{{part("cape"), part("plume")}, -3}};
        tw.world.Release(object);
    }
    std::vector<int> Orders() const {
        std::vector<int> orders;
        for (auto* renderer : parts) orders.push_back(renderer->sortingOrder);
        return orders;
    }
    // Owned by the world, like the renderers in parts, so the TestWorld has to outlive the
    // Character.
    SpriteLayersQueueController* controller;
    std::vector<engine::SpriteRenderer*> parts;
};

TEST(SpriteLayersQueueController, LowerCharactersDrawOnTopWithTheirPartsStackedAroundTheBody) {
    struct Case {
        float y;
        int body;
    };
    // The body gets 10000 minus the height in hundredths: 1.5 gives 9850 and -2.345 gives 10234.
    // At 0.004 the 0.4 hundredths count as nothing; cutting 9999.6 down to a whole number would
    // give 9999 instead.
    for (const Case& c :
         {Case{0, 10000}, Case{-2.345f, 10234}, Case{1.5f, 9850}, Case{0.004f, 10000}}) {
        SCOPED_TRACE(c.y);
        testing_support::TestWorld tw;
        Character character(tw, c.y, /*onlyOnce=*/true);
        tw.Step();
        int b = c.body;
        // In the order of parts: body, second body, left hand, right hand, weapon, its attachment,
        // bar background, bar, ice back, ice front, cape and plume. The last two take their -3
        // from the attachment group.
        EXPECT_EQ(character.Orders(), (std::vector<int>{b, b, b + 3, b - 1, b + 1, b + 2, b + 4,
                                                        b + 5, b - 2, b + 4, b - 3, b - 3}));
    }
}

TEST(SpriteLayersQueueController, AWalkingCharacterIsResortedAtMostFourTimesASecond) {
    testing_support::TestWorld tw;
    Character character(tw, 0, /*onlyOnce=*/false);
    auto& body = *character.parts[0];
    body.sortingOrder = -1;
    std::vector<int> seen;
    for (int frame = 0; frame < 60; ++frame) {
        auto& transform = character.controller->transform();
        // Each frame lowers the character by 0.01, one step of order, so the value read also tells
        // the frame of the last update: about 16, 32 and 48. A fourth update would come near frame
        // 64, after the loop's 60.
        transform.setPosition(transform.position() - glm::vec3(0, 0.01f, 0));
        tw.Step();
        if (seen.empty() || seen.back() != body.sortingOrder) seen.push_back(body.sortingOrder);
    }
    // The first update comes after a quarter of a second, then every quarter.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], -1);
    EXPECT_NEAR(seen[1], 10016, 1);
    EXPECT_NEAR(seen[2], 10032, 1);
    EXPECT_NEAR(seen[3], 10048, 1);
}

TEST(SpriteLayersQueueController, OnlyOnceSortsOnStartAndNeverAgain) {
    testing_support::TestWorld tw;
    Character character(tw, 0, /*onlyOnce=*/true);
    tw.Step();
    character.controller->transform().setPosition({0, -3, 0});
    // One second is enough for several updates of a walking character, and height -3 would then
    // give 10300.
    tw.Run(1.0);
    EXPECT_EQ(character.parts[0]->sortingOrder, 10000);
}

}  // namespace
