/*
 * Reads the reward numbers and the claim layout, then builds the coin flight and the claim
 * controls of both result screens. The two results share one layout part, "result", and are told
 * apart by a name prefix and suffix filled in while building. Coins are not made here: ClaimCoins
 * receives two templates that build one coin per call from the same layout. The layout has to be
 * loaded first, because building refuses to start without it.
 */
#include "game/scene/ClaimScene.h"

#include <stdexcept>

#include "game/data/Content.h"
#include "game/meta/ClaimCoins.h"
#include "game/meta/UICoin.h"
#include "game/meta/VictoryDefeatScreen.h"
#include "game/scene/AdsScene.h"
#include "game/scene/UiBuilder.h"
#include "game/services/AdsListener.h"
#include "game/services/DefeatInterstitial.h"

namespace Talgrove {

using engine::Transform;
using engine::World;

namespace {

// The value is read as signed so that a negative one can be caught: cast directly, -1 would become
// 4294967295. Zero passes, so a caller that needs at least one adds its own test.
std::uint32_t Amount(const ContentReader& reader, const nlohmann::json& object,
                     const std::string& key, const std::string& at) {
    int value = reader.Integer(object, key, at);
    if (value < 0) reader.Fail(at + "." + key, "cannot be negative");
    return static_cast<std::uint32_t>(value);
}

float Positive(const ContentReader& reader, const nlohmann::json& object, const std::string& key,
               const std::string& at) {
    double value = reader.Number(object, key, at);
    // The negated comparison also refuses NaN, which value <= 0 would let through.
    if (!(value > 0)) reader.Fail(at + "." + key, "must be greater than 0");
    return static_cast<float>(value);
}

// Each row gives a part, a widget name and its kind. The braces are filled in by BuildResultClaim,
// so "claimButton{suffix}" stands for "claimButton" on a win and "claimButtonDefeat" on a loss. A
// name changed here has to change in the lookups there too.
constexpr SceneKit::WidgetNeed kNeeds[] = {
    {"coinLayer", "claimCoins", SceneKit::WidgetKind::Node},
    {"coin", "coin", SceneKit::WidgetKind::Image},
    {"hardCoin", "hardCoin", SceneKit::WidgetKind::Image},
    {"result", "{prefix}HardCurrencyText", SceneKit::WidgetKind::Label},
    {"result", "claimButton{suffix}", SceneKit::WidgetKind::Button},
    {"result", "claimX2Button{suffix}", SceneKit::WidgetKind::Button},
};

engine::Template<UICoin> CoinTemplate(const ClaimContent& content, bool hard,
                                      std::shared_ptr<const SceneKit::UiScreen> ui) {
    float size = content.coinSize;
    float speed = content.coinSpeed;
    std::string part = hard ? "hardCoin" : "coin";
    // The maker runs later, whenever a coin is wanted, so it captures copies and not the content
    // reference. Its shared pointer keeps the layout alive for as long as the template exists.
    return {part, [size, speed, hard, part, ui](World& world) -> UICoin& {
                auto& object = SceneKit::Build(world, *ui, part, nullptr).Root();
                // The flight's coin size is rewards.json's.
                SceneKit::Rect(object).setSizeDelta({size, size});
                auto& coin = object.AddComponent<UICoin>();
                coin.speed = speed;
                coin.isHardValue = hard;
                return coin;
            }};
}

// The claim controls, the hard-currency label and the claim itself on one
// result screen.
void BuildResultClaim(World& world, const SceneKit::UiScreen& ui, const ClaimContent& content,
                      HCTalgroveCore::UIElement& screen, bool isWin) {
    // These strings both fill the layout's placeholders and form the lookup names below, so the
    // two uses must agree. The label is "winScreenHardCurrencyText" on a win and
    // "loseScreenHardCurrencyText" on a loss.
    const std::string suffix = isWin ? "" : "Defeat";
    const std::string prefix = isWin ? "winScreen" : "loseScreen";
    SceneKit::BuiltWidgets built =
        SceneKit::Build(world, ui, "result", &screen.transform(),
                        {{"prefix", prefix},
                         {"suffix", suffix},
                         {"label", isWin ? content.winLabel : content.loseLabel}});
    auto& claim = built.Button("claimButton" + suffix);
    // The listener sits on the x2 button itself: hiding the button after a
    // claim takes the listener's parts with it, so a later ad load cannot
    // bring the control back.
    auto& x2 = built.Button("claimX2Button" + suffix);

    auto& claimScreen = screen.gameObject().AddComponent<VictoryDefeatScreen>();
    claimScreen.isWin = isWin;
    claimScreen.claimButton = &claim;
    claimScreen.claimX2Button = &x2;
    claimScreen.hcTextMesh = &built.Label(prefix + "HardCurrencyText");
    // Both amounts go to both screens; isWin is what distinguishes them.
    claimScreen.SetHardCurrencyAmounts(content.hardPerWin, content.hardPerLose);

    auto& listener = x2.gameObject().AddComponent<Ads::AdsListener>();
    listener.rvButton = &x2;
    listener.placementType = PlacementType::CoinsX2;
    listener.loadingImageObject = AdLoadingImage(90);
    // The handler keeps a Ref and tests it on each reward, since an ad can finish after the screen
    // is gone; an empty Ref makes the reward do nothing here.
    engine::Ref<VictoryDefeatScreen> target(&claimScreen);
    listener.receiveRewardEvent.AddListener([target] {
        if (VictoryDefeatScreen* result = target.get()) result->Double();
    });
}

}  // namespace

ClaimContent LoadClaimContent(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "rewards.json");
    const auto& root = reader.root();
    ClaimContent content;
    const auto& hard = reader.Member(root, "hardCurrency", "root");
    content.hardPerWin = Amount(reader, hard, "win", "hardCurrency");
    content.hardPerLose = Amount(reader, hard, "lose", "hardCurrency");
    content.winLabel = reader.Text(hard, "winLabel", "hardCurrency");
    content.loseLabel = reader.Text(hard, "loseLabel", "hardCurrency");
    const auto& flight = reader.Member(root, "flight", "root");
    content.coinsSpawnAmountMax = Amount(reader, flight, "coinsSpawnAmountMax", "flight");
    // Amount lets 0 through, but a flight needs at least one coin.
    if (content.coinsSpawnAmountMax < 1)
        reader.Fail("flight.coinsSpawnAmountMax", "must be at least 1");
    // A flight crosses the 1080 x 1920 canvas and its scatter; within these
    // bounds every coin lands in under six seconds and the claim ends.
    constexpr double kMaxScatter = 540, kMinCoinSpeed = 500;
    // The canvas diagonal is about 2203 units, and a scatter of 540 brings the longest way to
    // about 2743; at speed 500 that takes about 5.5 seconds, inside the six promised above.
    double radius = reader.Number(flight, "scatterRadius", "flight");
    // Both ends are allowed and NaN fails. The messages spell out 540 and 500 as text, so changing
    // a constant means changing its message.
    if (!(radius >= 0 && radius <= kMaxScatter))
        reader.Fail("flight.scatterRadius", "must be from 0 to 540");
    content.scatterRadius = static_cast<float>(radius);
    content.coinSpeed = Positive(reader, flight, "coinSpeed", "flight");
    if (content.coinSpeed < kMinCoinSpeed) reader.Fail("flight.coinSpeed", "must be at least 500");
    content.coinSize = Positive(reader, flight, "coinSize", "flight");
    return content;
}

std::shared_ptr<const SceneKit::UiScreen> LoadClaimUi(const std::filesystem::path& contentDir) {
    return SceneKit::LoadUiScreen(contentDir, "claim", kNeeds);
}

void BuildClaim(World& world, const ClaimContent& content, const ClaimScreens& screens) {
    const auto& ui = screens.ui;
    // Tested before anything is created, so a null layout leaves the world untouched. The code
    // below dereferences it without asking again.
    if (!ui) throw std::invalid_argument("BuildClaim: no claim screen; read it with LoadClaimUi");
    // Last on the canvas, so the coins fly above the screens and the wallets.
    auto& claim =
        SceneKit::Build(world, *ui, "coinLayer", &screens.canvas).Root().AddComponent<ClaimCoins>();
    claim.coinsDestination = &screens.coinsWalletIcon;
    claim.hardValueDestination = &screens.hardCurrencyWalletIcon;
    // The two templates differ in layout part and in the isHardValue flag; size and speed are
    // common to both.
    claim.coinsTemplate = CoinTemplate(content, false, ui);
    claim.hardValueTemplate = CoinTemplate(content, true, ui);
    claim.coinsSpawnAmountMax = content.coinsSpawnAmountMax;
    claim.coinsCircleRadius = content.scatterRadius;

    BuildResultClaim(world, *ui, content, screens.victoryScreen, true);
    BuildResultClaim(world, *ui, content, screens.defeatScreen, false);

    world.CreateObject("DefeatInterstitial").AddComponent<Ads::DefeatInterstitial>();
}

}  // namespace Talgrove
