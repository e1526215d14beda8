/*
 * Plays the game by tapping its buttons frame by frame, as a player whose choices are drawn from a
 * policy. Play and Settle share one loop: ads first, then tracked events, then whatever panel is
 * in front; new decisions wait until the board is free. Frame and Tap both end in Observe, which
 * compares the game's state with what was last seen and books the differences in the report. The
 * choices made for the front panel live in showing_ and are dropped when another panel takes its
 * place. Flush moves the balance changes into the current tier before that tier is read anew.
 */
#include "app/autoplay/autoplayer.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "ads/ads.h"
#include "ads/attribution_logger.h"
#include "app/driver/ads.h"
#include "app/driver/driver.h"
#include "app/game_runner.h"
#include "core/config.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_jackpot.h"
#include "panels/panel_manager.h"
#include "panels/panel_reward.h"
#include "panels/panel_signin.h"
#include "platform/doubles/ad_network_scripted.h"
#include "platform/doubles/attribution_sdk_scripted.h"
#include "platform/doubles/local_clock_fake.h"

namespace app {
namespace {

// A roll with its landing, slot spins and videos stays well under this; more means the game
// is stuck (a real minute and a half).
constexpr long long kStuckFrames = 5400;
// Tracked events are read as they come and dropped once this many have piled up.
constexpr size_t kEventsKept = 4096;
// Limits only the kept text; errors are still counted after the log is full.
constexpr size_t kLogKept = 10000;

// The first object of that name below, depth first. A view: most names differ in length,
// which ends the comparison before the letters.
eng::GameObject* FindNamed(const eng::Transform* t, std::string_view name) {
    // A child's name is checked before its own subtree, and that subtree before the next sibling,
    // so a deep match can win over a later sibling. The starting transform itself is not compared.
    for (eng::Transform* c : t->children()) {
        if (c->gameObject()->name() == name) return c->gameObject();
        if (eng::GameObject* go = FindNamed(c, name)) return go;
    }
    return nullptr;
}

// Lets a null object through as a null component, so a panel lookup can be passed in without its
// own test.
template <class T>
T* ComponentOf(eng::GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

// A group still fading in counts as hidden, so the player acts once it is fully shown.
bool Visible(const eng::CanvasGroup* group) {
    return group && group->alpha >= 1.0f;
}

// A missing key gives an empty text, which ReadEvents then takes as "not a rewarded video".
std::string Param(const plat::AttributionEvent& e, const char* key) {
    for (const auto& [k, v] : e.callbackParameters)
        if (k == key) return v;
    return {};
}

}  // namespace

Autoplayer::Autoplayer(GameRunner& runner, Driver& driver, const AutoplayPolicy& policy,
                       uint64_t seed, AutoplayReport& report)
    : runner_(runner),
      driver_(driver),
      policy_(policy),
      random_(seed ^ 0x9e3779b97f4a7c15ULL),
      report_(report) {
    // The game must already be up: the record read here is the baseline, and money or energy from
    // before this point is not booked as earned or spent.
    GameManager* gm = GameManager::Instance;
    const PlayerInfo& record = gm->Player();
    // Two pairs with different rhythms: the seen values follow every change for Attribute, the
    // others stand still until Flush.
    gold_ = seenGold_ = record.gold;
    cash_ = seenCash_ = record.cash;
    wasteAtStart_ = record.totalWasteEnergy;
    signinDay_ = record.nextsigninDay;
    tier_ = gm->GetConfigIndex();
    // Only ever grows the list, so a report carried over from an earlier session keeps its tier
    // figures.
    if (gm->config && report_.tiers.size() < gm->config->Range.size())
        report_.tiers.resize(gm->config->Range.size());
    // Flush and StartRoll fall back to tier 0, so there has to be one even without a config.
    if (report_.tiers.empty()) report_.tiers.resize(1);
    // Set once: a report that already has a first start keeps it, and days go on being counted
    // from there.
    if (report_.firstStart == plat::DateTime{} && runner_.FakeClock())
        report_.firstStart = runner_.FakeClock()->Now();
    // Records the tier held at the start before anything is rolled.
    MarkReached();
}

// Certain outcomes return without drawing, so a chance of 0 or 1 leaves the random sequence where
// it was.
bool Autoplayer::Chance(double p) {
    if (p >= 1) return true;
    if (p <= 0) return false;
    // The top 53 bits, scaled by 2 to the power -53, give a double from 0 up to but not including
    // 1.
    return double(random_.NextU64() >> 11) * 0x1.0p-53 < p;
}

void Autoplayer::Frame() {
    driver_.AdvanceFrames(1);
    ++frames_;
    Observe();
}

// The driver answers with a reason for refusing; an empty one means that the tap would go through.
bool Autoplayer::Tappable(eng::GameObject* go) const {
    return go && driver_.TapRefusal(go).empty();
}

// A refused tap still lets a frame pass, so a caller that keeps retrying moves the game on and
// eventually meets its frame limit.
bool Autoplayer::Tap(eng::GameObject* go) {
    if (!go || !driver_.Tap(go).empty()) {
        Frame();
        return false;
    }
    ++frames_;
    Observe();
    return true;
}

// Works by comparing with the last frame. Landing and slot come before money, because Attribute
// reads the landing kind and lap flag set here to name the source.
void Autoplayer::Observe() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const PlayerInfo& record = gm->Player();
    // The roll's routine sets the time scale back when the walk is over.
    if (rollInFlight_ && eng::Time::timeScale() != 5) {
        rollInFlight_ = false;
        const int32_t step = gm->currentStep;
        // The tile index starts over after a lap, so ending lower than the roll began means a lap
        // was completed: from tile 30 to tile 4, for example. Tile 0 counts as a lap end as well.
        lastLap_ = step < stepBefore_ || step == 0;
        lastKind_ = gm->brick_reward ? (*gm->brick_reward)[size_t(step)] : 0;
        // The lap test comes first, so a lap-ending roll is counted once, whatever its tile. Tile
        // codes other than 1, 2 and 3 count as plain.
        if (lastLap_)
            ++report_.laps;
        else if (lastKind_ == 1)
            ++report_.landJackpot;
        else if (lastKind_ == 2)
            ++report_.landCash;
        else if (lastKind_ == 3)
            ++report_.landGold;
        else
            ++report_.landPlain;
    }
    // The panel's flag is compared with spinning_, so a spin counts once however many frames it
    // lasts, and the prize is read on the frame it stops.
    if (auto* slot = ComponentOf<Panel_Jackpot>(PanelObject(PanelType::Jackpot))) {
        if (!spinning_ && slot->isSpining) {
            spinning_ = true;
            ++report_.spins;
            if (spinAfterVideo_) ++report_.videoSpins;
            spinAfterVideo_ = false;
        } else if (spinning_ && !slot->isSpining) {
            spinning_ = false;
            if (slot->rewardType == RewardType::Gold) ++report_.spinWinsGold;
            if (slot->rewardType == RewardType::Cash) ++report_.spinWinsCash;
            // A new result: the player decides afresh.
            showing_.watch = -1;
            // Without this, a second loss would find its video already tried but not failed, and
            // ActJackpot would wait for it without end.
            showing_.videoTried = showing_.videoFailed = false;
        }
    }
    // Several payments within one frame appear as a single sum and get a single source.
    if (record.gold != seenGold_ || record.cash != seenCash_) {
        Attribute(int64_t(record.gold) - seenGold_, int64_t(record.cash) - seenCash_);
        seenGold_ = record.gold;
        seenCash_ = record.cash;
    }
    if (record.nextsigninDay != signinDay_) {
        // A day counter that goes back adds nothing, rather than taking sign-ins off the report.
        report_.signins += std::max(0, record.nextsigninDay - signinDay_);
        signinDay_ = record.nextsigninDay;
    }
    for (std::string& line : eng::Log::TakeLines()) {
        if (line.rfind("error:", 0) == 0) {
            ++report_.errors;
            if (report_.firstErrors.size() < 10) report_.firstErrors.push_back(line);
        }
        if (log_.size() < kLogKept) log_.push_back(std::move(line));
    }
    // Runs last, so the hook finds this frame already booked.
    if (hook_) hook_();
}

// Names the source of a balance change from the reward type noted when the front panel appeared
// and from the last landing. The game does not say why it paid, so both must be up to date before
// this is called.
void Autoplayer::Attribute(long long gold, long long cash) {
    using R = AutoplayReport;
    const RewardType type = showing_.type;
    const bool gift = type == RewardType::ExtraBonusGold || type == RewardType::ExtraBonusCash;
    const bool signin = type == RewardType::SigninGold || type == RewardType::SigninCash;
    R::Source source = R::kOther;
    // The same bonus panel serves three purposes: before the first roll it is the welcome gift,
    // after a lap-ending roll the lap bonus, otherwise a gift box.
    if (gift)
        source = report_.rolls == 0 ? R::kWelcome : lastLap_ ? R::kLapBonus : R::kGiftBox;
    else if (signin)
        source = R::kSignin;
    else if (type == RewardType::Gold || type == RewardType::Cash)
        source = lastKind_ == 1 && !lastLap_ ? R::kSlot : R::kTile;  // a jackpot tile's slot
    if (gold < 0 || cash < 0) source = R::kOther;  // nothing of the game's spends here
    // Splits a multiplied payment: with 50 drawn and 150 paid on a tile, 50 goes to the tile and
    // 100 to the multiplier. The two parts add up to the amount, so the source totals still match
    // the balance change.
    auto book = [&](std::array<long long, R::kSources>& by, long long amount) {
        if (amount == 0) return;
        long long extra = 0;
        // What the slider's multiplier paid over the drawn amount.
        if ((source == R::kTile || source == R::kSlot) && amount > showing_.num)
            extra = amount - std::max<long long>(0, showing_.num);
        by[source] += amount - extra;
        by[R::kMultiplier] += extra;
    };
    book(report_.goldBySource, gold);
    book(report_.cashBySource, cash);
    // Money a landing paid: its tile, its slot, its gift box or lap bonus, its multiplier.
    if (source == R::kSignin || source == R::kWelcome || source == R::kOther || lastKind_ < 0)
        return;
    // Indexed by tile code, giving the position in kLandingNames: code 1, a jackpot tile, becomes
    // 3.
    static constexpr size_t kByKind[] = {0, 3, 2, 1};  // plain, jackpot, cash, gold tiles
    const size_t kind = lastLap_ ? 4 : lastKind_ < 4 ? kByKind[lastKind_] : 0;
    // The full amount, multiplier included, stays with the landing here, unlike the split by
    // source above.
    report_.goldByLanding[kind] += gold;
    report_.cashByLanding[kind] += cash;
}

// Judged by the panel in front, so HandleAds asks before it plays the video's outcome, which may
// change that panel.
AutoplayReport::Placement Autoplayer::PlacementInFront() const {
    using R = AutoplayReport;
    const std::optional<PanelType> top = Top();
    if (top == PanelType::BuyEnergy) return R::kForEnergy;
    if (top == PanelType::Signin) return R::kForSignin;
    if (top == PanelType::Jackpot) return R::kForSlot;
    if (top != PanelType::Reward) return R::kForOther;
    switch (showing_.type) {
        case RewardType::Gold:
        case RewardType::Cash:
            return R::kForMultiplier;
        case RewardType::ExtraBonusGold:
        case RewardType::ExtraBonusCash:
            return R::kForGiftBox;
        case RewardType::SigninGold:
        case RewardType::SigninCash:
            return R::kForSignin;
        default:
            return R::kForOther;
    }
}

// Counts ads by what the game itself reported: the token tells shown from not available, the type
// tells rewarded from interstitial. Other events are passed over.
void Autoplayer::ReadEvents() {
    plat::AttributionSdkScripted* sdk = runner_.ScriptedAttribution();
    const AttributionLogger* logger = AttributionLogger::Instance;
    if (!sdk || !logger) return;
    const auto& events = sdk->Events();
    // Goes on from where the last call stopped, so no event is counted twice.
    for (size_t i = eventsSeen_; i < events.size(); ++i) {
        const plat::AttributionEvent& e = events[i];
        const bool shown = e.token == logger->TOKEN_ad;
        if (!shown && e.token != logger->TOKEN_noads) continue;
        const bool rewarded = Param(e, "type") == "1";
        if (shown)
            ++(rewarded ? report_.videosPaid : report_.interstitialsShown);
        else
            ++(rewarded ? report_.videosFailed : report_.interstitialsFailed);
    }
    eventsSeen_ = events.size();
    // The read position has to return to zero together with the list, or the next events would be
    // skipped.
    if (eventsSeen_ > kEventsKept) {
        sdk->ClearEvents();
        eventsSeen_ = 0;
    }
}

// The game's waiting notice is the sign that a requested video has not yet been settled.
bool Autoplayer::WaitingForVideo() const {
    const Ads* ads = Ads::_instance;
    return ads && ads->notice && ads->notice->activeInHierarchy();
}

// Returns true when it has dealt with an ad or let a frame pass, and the calling loops then start
// over. False leaves the frame to the caller.
bool Autoplayer::HandleAds() {
    plat::AdNetworkScripted* network = runner_.ScriptedAds();
    if (!network) return false;
    // Gives each outcome a frame of its own, so that the game and Observe react before the next
    // one.
    auto play = [&](plat::AdOutcome outcome) {
        PlayAds(network, {.play = outcome});
        Frame();
    };
    // An ad on screen comes before the waiting check, since videoInFlight_ may still be set while
    // the video plays.
    if (auto kind = network->Showing()) {
        if (*kind == plat::AdKind::Rewarded) {
            ++report_.videosShown;
            ++report_.videosByPlacement[PlacementInFront()];
            videoShown_ = true;
            play(plat::AdOutcome::Opened);
            // The reward comes before the close; leaving it out is what makes this a video closed
            // early.
            if (Chance(policy_.confirm)) {
                play(plat::AdOutcome::Rewarded);
            } else {
                ++report_.videosClosedEarly;
                // Puts the panel on the same path as a video that was not available: the player
                // declines. The spin flag is cleared so that a later free spin is not taken for
                // one paid with a video.
                showing_.videoFailed = true;
                spinAfterVideo_ = false;
            }
            play(plat::AdOutcome::Closed);
        } else {
            play(plat::AdOutcome::Opened);
            play(plat::AdOutcome::Closed);
        }
        return true;
    }
    if (videoInFlight_) {
        if (WaitingForVideo()) {
            Frame();
            return true;
        }
        // Neither on screen nor waited for: the request is over.
        videoInFlight_ = false;
        // The request ended without a video. A video that did show has already settled its own
        // result above.
        if (!videoShown_) {
            showing_.videoFailed = true;
            spinAfterVideo_ = false;
        }
        videoShown_ = false;
    }
    return false;
}

// Readiness is drawn before the tap, as the game may ask the network as soon as the button is
// pressed. Trying is noted per showing, so a panel asks for one video and then waits for its
// outcome.
void Autoplayer::AskVideo(eng::GameObject* button) {
    if (!Tappable(button)) {
        Frame();
        return;
    }
    PlayAds(runner_.ScriptedAds(), {.rewarded = Chance(policy_.fill)});
    showing_.videoTried = true;
    videoShown_ = false;
    if (Tap(button)) {
        ++report_.videosAsked;
        videoInFlight_ = true;
    }
}

// Leaving a panel can bring up an interstitial, so its readiness is set before the tap. Forgetting
// the panel afterwards makes ActOnBoard treat the next one as new, even if it is the same object.
void Autoplayer::Decline(eng::GameObject* button) {
    if (!Tappable(button)) {
        Frame();
        return;
    }
    PlayAds(runner_.ScriptedAds(), {.interstitial = Chance(policy_.ifill)});
    if (Tap(button)) showing_.panel = nullptr;
}

// Looks in the dictionary and not on the stack, so a result does not mean that the panel is open.
eng::GameObject* Autoplayer::PanelObject(PanelType type) const {
    const PanelManager* pm = PanelManager::Instance;
    if (!pm) return nullptr;
    auto it = pm->PanelDic.find(int32_t(type));
    return it == pm->PanelDic.end() ? nullptr : it->second;
}

eng::GameObject* Autoplayer::Child(PanelType type, const char* name) const {
    eng::GameObject* panel = PanelObject(type);
    if (!panel) return nullptr;
    // Asked every frame while a panel is waited for; the answer stands while the tree does.
    const uint64_t tree = panel->scene().TreeVersion();
    // A name that was not found is remembered too, as null, and is searched for again only when
    // the tree version changes.
    for (const Found& f : found_)
        if (f.panel == panel && f.tree == tree && f.name == name) return f.child;
    eng::GameObject* child = FindNamed(panel->transform(), name);
    // Drops the outdated answer, so there is one entry per panel and name and the list does not
    // grow with tree changes.
    std::erase_if(found_, [&](const Found& f) { return f.panel == panel && f.name == name; });
    found_.push_back({panel, name, tree, child});
    return child;
}

std::optional<PanelType> Autoplayer::Top() const {
    const PanelManager* pm = PanelManager::Instance;
    if (!pm || pm->PanelStack.empty()) return std::nullopt;
    const PanelBase* top = pm->PanelStack.back();
    // The stack holds panel components and the dictionary their objects by type, so the type is
    // found by comparing objects.
    for (const auto& [type, object] : pm->PanelDic)
        if (object && object == top->gameObject()) return PanelType(type);
    return std::nullopt;
}

// True when a new action may start: loading is over, no roll is moving, the game panel is alone on
// the stack and no ad is shown or awaited. The roll flag is tested beside canRollDice because this
// class counts the landing itself.
bool Autoplayer::BoardFree() const {
    const GameManager* gm = GameManager::Instance;
    const PanelManager* pm = PanelManager::Instance;
    const plat::AdNetworkScripted* network = runner_.ScriptedAds();
    return gm && pm && gm->loadEnd && gm->canRollDice && !rollInFlight_ &&
           pm->PanelStack.size() == 1 && Top() == PanelType::Game && !WaitingForVideo() &&
           !(network && network->Showing());
}

// Books what changed since the last call, then moves the baselines up, so calling it twice in a
// row adds nothing the second time.
void Autoplayer::Flush() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const PlayerInfo& record = gm->Player();
    const long long dg = record.gold - gold_, dc = record.cash - cash_;
    report_.goldEarned += dg;
    report_.cashEarned += dc;
    // tier_ is still the old one here, so money that lifts the player from tier 1 to tier 2 counts
    // for tier 1, where it was earned. A tier beyond the list falls back to tier 0.
    report_.tiers[size_t(tier_) < report_.tiers.size() ? size_t(tier_) : 0].gold += dg;
    report_.tiers[size_t(tier_) < report_.tiers.size() ? size_t(tier_) : 0].cash += dc;
    gold_ = record.gold;
    cash_ = record.cash;
    report_.finalGold = record.gold;
    report_.finalCash = record.cash;
    report_.energySpent += record.totalWasteEnergy - wasteAtStart_;
    wasteAtStart_ = record.totalWasteEnergy;
    // Has to follow the bookings above and precede MarkReached, which works from the new tier.
    tier_ = gm->GetConfigIndex();
    MarkReached();
    if (flushHook_) flushHook_();
}

void Autoplayer::MarkReached() {
    const plat::LocalClockFake* clock = runner_.FakeClock();
    const double day = clock ? report_.firstStart.SecondsUntil(clock->Now()) / 86400.0 : 0.0;
    report_.tierReached = std::max(report_.tierReached, tier_);
    // Fills in skipped tiers too: a jump from tier 1 to 3 marks 2 and 3 with the same roll and
    // day. Entries already set are kept, so dropping back and returning changes nothing.
    for (int t = 0; t <= tier_ && size_t(t) < report_.tiers.size(); ++t)
        if (report_.tiers[size_t(t)].reachedAtRoll < 0) {
            report_.tiers[size_t(t)].reachedAtRoll = report_.rolls;
            report_.tiers[size_t(t)].reachedAtDay = day;
        }
    // Compares with cash_, which Flush has just brought up to date, and holds on to the first time
    // only.
    if (report_.targetAtRoll < 0 && cash_ >= AutoplayReport::kCashTarget) {
        report_.targetAtRoll = report_.rolls;
        report_.targetAtDay = day;
    }
}

void Autoplayer::StartRoll() {
    GameManager* gm = GameManager::Instance;
    // Settles the previous roll first, so its earnings stay with the old tier and the new roll is
    // counted under the tier held now.
    Flush();
    // Read before the tap, because Observe later needs the tile the roll started from.
    stepBefore_ = gm->currentStep;
    if (!Tap(Child(PanelType::Game, "btn_Roll"))) return;
    if (gm->canRollDice) return;  // refused: no energy (the buy dialog is up)
    // Set once the game has accepted the roll; from then on Observe watches for the landing.
    rollInFlight_ = true;
    ++report_.rolls;
    ++sessionRolls_;
    ++report_.tiers[size_t(tier_) < report_.tiers.size() ? size_t(tier_) : 0].rolls;
}

// The panel has several faces, told apart by which group is fully visible and which button is
// active: a gift box offer, something to collect, or a landing reward with a multiplier. While
// neither group is fully shown, a frame passes.
void Autoplayer::ActReward() {
    auto* panel = ComponentOf<Panel_Reward>(PanelObject(PanelType::Reward));
    if (!panel) return Frame();
    GameManager* gm = GameManager::Instance;
    const bool firstLogin = gm->Player().firstLogin;
    if (Visible(panel->bounusNoticeCG)) {
        // The gift box: open it (free on the first run), or let it go.
        if (firstLogin) {
            Tap(panel->btn_adOpen->gameObject());
            return;
        }
        // Drawn once per showing and kept. A new draw on each frame would turn a chance of 0.5
        // into near certainty after a few frames.
        if (showing_.watch < 0) showing_.watch = Chance(policy_.watch);
        if (showing_.watch && !showing_.videoTried)
            return AskVideo(panel->btn_adOpen->gameObject());
        // The video was asked for and has not failed, so the outcome is awaited; a refusal or a
        // failed video falls through to declining.
        if (showing_.watch && !showing_.videoFailed) return Frame();
        return Decline(panel->text_nothanks2->gameObject());
    }
    if (!Visible(panel->rewardCG)) return Frame();
    if (panel->btn_get->gameObject()->activeInHierarchy()) {
        // A sign-in reward or an opened box: collect.
        if (!Tappable(panel->btn_get->gameObject())) return Frame();
        const RewardType type = showing_.type;
        if (Tap(panel->btn_get->gameObject())) {
            if (type == RewardType::ExtraBonusGold || type == RewardType::ExtraBonusCash)
                ++report_.giftBoxesOpened;
            // Forgetting the panel lets a further reward in the same panel object count as a new
            // showing.
            showing_.panel = nullptr;
        }
        return;
    }
    // A landing reward: watch and spin the multiplier, or decline.
    if (panel->img_midMutiple->SpriteName() == Panel_Reward::Atlas_TwoMutiple_Key) {
        if (panel->btn_adGet->gameObject()->activeSelf()) {
            showing_.watch = 2;  // spinning: the panel pays and closes by itself
            return Frame();
        }
        // The video paid but the multiplier is not on the slider: nothing comes; leave.
        showing_.watch = 0;
    }
    // The value is -1 while undecided, 0 for no and 1 for yes; 2 marks a multiplier already
    // spinning.
    if (showing_.watch < 0) showing_.watch = Chance(policy_.watch);
    if (showing_.watch == 1 && !showing_.videoTried)
        return AskVideo(panel->btn_adGet->gameObject());
    if (showing_.watch == 1 && !showing_.videoFailed) return Frame();
    // The close button is used when it is active, otherwise the "no thanks" text does the same
    // job.
    eng::GameObject* close = Child(PanelType::Reward, "btn_close");
    if (close && close->activeInHierarchy()) return Decline(close);
    return Decline(panel->text_nothanks1->gameObject());
}

void Autoplayer::ActJackpot() {
    auto* slot = ComponentOf<Panel_Jackpot>(PanelObject(PanelType::Jackpot));
    // While it spins there is nothing to tap; Observe picks up the result.
    if (!slot || slot->isSpining) return Frame();
    if (!slot->needShowAd) {
        Tap(slot->btn_Spin->gameObject());
        return;
    }
    // Lost: spin again for a video, or leave.
    if (showing_.watch < 0) showing_.watch = Chance(policy_.watch);
    if (showing_.watch == 1 && !showing_.videoTried) {
        // Set before asking, so that Observe can credit the spin to the video as soon as the reels
        // start.
        spinAfterVideo_ = true;
        return AskVideo(slot->btn_Spin->gameObject());
    }
    if (showing_.watch == 1 && !showing_.videoFailed) return Frame();
    Decline(Child(PanelType::Jackpot, "btn_close"));
}

// Payment is recognized by energy standing above its level when the dialog appeared, so 0 before
// and 20 now books 20.
void Autoplayer::ActBuyEnergy() {
    const GameManager* gm = GameManager::Instance;
    const int32_t energy = gm->Player().energy;
    eng::GameObject* close = Child(PanelType::BuyEnergy, "btn_close");
    if (energy > showing_.energyBefore) {
        if (Tap(close)) {
            // Booked only once the closing tap went through; a refused tap leads back here, and
            // the energy would otherwise be added again.
            report_.energyBought += energy - showing_.energyBefore;
            showing_.panel = nullptr;
            // The purchase used up the decision, so the next shortage draws a new one.
            buyDecision_ = -1;
        }
        return;
    }
    // No draw here, since Play has already drawn the buy chance before opening this dialog.
    if (!showing_.videoTried) return AskVideo(Child(PanelType::BuyEnergy, "btn_ad"));
    if (!showing_.videoFailed) return Frame();
    if (Tap(close)) {
        // No video means no energy, and this tells Play to end the session instead of opening the
        // dialog again.
        outOfEnergy_ = true;
        showing_.panel = nullptr;
    }
}

void Autoplayer::ActSignin() {
    auto* calendar = ComponentOf<Panel_Signin>(PanelObject(PanelType::Signin));
    // Waits while the calendar's random draw is running.
    if (!calendar || calendar->isRandom) return Frame();
    // Nothing is left to claim, either after signing in or when it was not due, so the calendar is
    // closed.
    if (!calendar->canSign) {
        if (Tap(Child(PanelType::Signin, "btn_close"))) showing_.panel = nullptr;
        return;
    }
    if (showing_.watch < 0) showing_.watch = Chance(policy_.watch);
    if (showing_.watch == 1 && !showing_.videoTried)
        return AskVideo(calendar->btn_get->gameObject());
    if (showing_.watch == 1 && !showing_.videoFailed) return Frame();
    // Reached when the player does not watch or the video failed.
    if (Tap(calendar->btn_nothanks->gameObject())) showing_.panel = nullptr;
}

void Autoplayer::ActOnBoard() {
    const std::optional<PanelType> top = Top();
    if (!top) return Frame();
    const PanelManager* pm = PanelManager::Instance;
    const PanelBase* front = pm->PanelStack.back();
    // A changed stack depth counts as a new showing too, as the same panel can come back to the
    // front at another level.
    if (front != showing_.panel || pm->PanelStack.size() != showing_.depth) {
        showing_ = Showing{};
        showing_.panel = front;
        showing_.depth = pm->PanelStack.size();
        // Noted when the panel appears, because Attribute later compares what is paid with the
        // type and amount that were offered.
        showing_.type = GameManager::Instance->nextRewardType;
        showing_.num = GameManager::Instance->nextRewardNum;
        showing_.energyBefore = GameManager::Instance->Player().energy;
        if (*top == PanelType::Reward && (showing_.type == RewardType::ExtraBonusGold ||
                                          showing_.type == RewardType::ExtraBonusCash))
            ++report_.giftBoxes;
        if (*top == PanelType::RateUs) ++report_.rateUs;
    } else if (*top == PanelType::Reward && showing_.watch == 2) {
        // The multiplier spin closed the panel; the one in front is a new showing (a due
        // bonus) once its multiplier picture is back to unknown.
        auto* panel = ComponentOf<Panel_Reward>(PanelObject(PanelType::Reward));
        if (panel && panel->img_midMutiple->SpriteName() != Panel_Reward::Atlas_TwoMutiple_Key) {
            // Clearing the panel sends the repeated call into the first branch, so it does not
            // repeat a second time.
            showing_.panel = nullptr;
            return ActOnBoard();
        }
    }
    // The handlers pass a frame through Frame or Tap on each visit; one that did neither would
    // keep Play looping with its frame limit never reached.
    switch (*top) {
        case PanelType::Reward:
            return ActReward();
        case PanelType::Jackpot:
            return ActJackpot();
        case PanelType::BuyEnergy:
            return ActBuyEnergy();
        case PanelType::Signin:
            return ActSignin();
        case PanelType::RateUs:
            if (Tap(Child(PanelType::RateUs, "btn_yes"))) showing_.panel = nullptr;
            return;
        case PanelType::Notice:
        case PanelType::Setting:
        case PanelType::Exchange:
            if (Tap(Child(*top, "btn_close"))) showing_.panel = nullptr;
            return;
        case PanelType::Loading:
        case PanelType::Game:
            return Frame();
    }
    Frame();
}

// Each pass takes one frame, so the limit is a number of frames. On failure why_ keeps the state
// for the caller.
bool Autoplayer::FinishLoading(long frameLimit) {
    for (long n = 0; n < frameLimit; ++n) {
        const GameManager* gm = GameManager::Instance;
        if (gm && gm->loadEnd && Top() != PanelType::Loading) return true;
        Frame();
    }
    why_ = "the loading screen never closed: " + Describe();
    return false;
}

Autoplayer::Outcome Autoplayer::Play(long rolls) {
    // Counted on from the rolls already made, so Play can be called repeatedly within a session.
    const long target = sessionRolls_ + rolls;
    long long lastRoll = frames_;
    for (;;) {
        // Measured from the last roll attempt, so the limit covers its landing, panels and videos
        // together.
        if (frames_ - lastRoll > kStuckFrames) {
            why_ = "nothing moved for " + std::to_string(kStuckFrames) + " frames: " + Describe();
            return Outcome::Stuck;
        }
        if (HandleAds()) continue;
        ReadEvents();
        if (!BoardFree()) {
            ActOnBoard();
            continue;
        }
        // Tested only on a free board, so the last roll's rewards have been collected before the
        // final Flush.
        if (sessionRolls_ >= target) {
            Flush();
            return Outcome::Rolled;
        }
        GameManager* gm = GameManager::Instance;
        // A sign-in due today: claimed or let go, once a day.
        const std::string today =
            runner_.FakeClock() ? runner_.FakeClock()->Now().ToText().substr(0, 10) : std::string();
        if (gm->CheckCanSignin() && today != signinDecidedFor_) {
            // Noted before the draw, so a sign-in let go is not drawn again until the date
            // changes.
            signinDecidedFor_ = today;
            if (Chance(policy_.signin)) Tap(Child(PanelType::Game, "btn_Signin"));
            continue;
        }
        if (gm->Player().energy > 0) {
            StartRoll();
            lastRoll = frames_;
            continue;
        }
        // Kept until energy has been bought, so the passes between opening the dialog and its
        // outcome do not draw again.
        if (buyDecision_ < 0) buyDecision_ = Chance(policy_.buy) ? 1 : 0;
        if (outOfEnergy_ || buyDecision_ == 0) {
            Flush();
            return Outcome::OutOfEnergy;
        }
        // With no energy the roll button offers the buy-energy dialog.
        Tap(Child(PanelType::Game, "btn_Roll"));
    }
}

// Clears panels and ads as Play does but starts nothing new. The limit counts frames, not passes,
// since playing a video takes several.
bool Autoplayer::Settle(long frameLimit) {
    const long long start = frames_;
    while (frames_ - start < frameLimit) {
        if (HandleAds()) continue;
        ReadEvents();
        if (BoardFree()) return true;
        ActOnBoard();
    }
    why_ = "the board was not free after " + std::to_string(frameLimit) + " frames: " + Describe();
    return false;
}

// Makes one roll and returns as it lands; the reward panels stay open for Settle or Play to
// handle. It taps nothing while waiting, and the frame limit stops a roll that does not land.
bool Autoplayer::RollOnce(long frameLimit) {
    if (!BoardFree() || GameManager::Instance->Player().energy <= 0) {
        why_ = "no roll could start: " + Describe();
        return false;
    }
    StartRoll();
    // StartRoll leaves the flag unset when the tap was refused or the game did not take the roll.
    if (!rollInFlight_) {
        why_ = "the roll button did not start a roll: " + Describe();
        return false;
    }
    const long long start = frames_;
    while (rollInFlight_ && frames_ - start < frameLimit)
        Frame();
    if (rollInFlight_) why_ = "the roll never landed: " + Describe();
    return !rollInFlight_;
}

// One line of state for the failure texts in why_. Missing managers are passed over, since it may
// be needed before the game has loaded.
std::string Autoplayer::Describe() const {
    std::ostringstream s;
    s << "panels [";
    const PanelManager* pm = PanelManager::Instance;
    if (pm)
        for (const PanelBase* p : pm->PanelStack)
            s << " " << p->gameObject()->name();
    s << " ]";
    if (const GameManager* gm = GameManager::Instance)
        s << ", canRollDice " << gm->canRollDice << ", energy " << gm->Player().energy << ", tile "
          << gm->currentStep << ", time scale " << eng::Time::timeScale();
    if (WaitingForVideo()) s << ", waiting for a video";
    return s.str();
}

}  // namespace app
