/*
 * Requests ads from the network and shows the player a notice when a rewarded video is not ready.
 * A rewarded request either shows at once or starts WaitLoadAD, which polls for a video and
 * reports the miss itself. The listeners bring back what happens on screen: GetReward marks the
 * reward as earned, and InvokeGetRewardMethod spends that mark when the video closes. The waiting
 * routine and ShowNotice share one overlay and its label.
 */
#include "ads/ads.h"

#include "ads/ad_reports.h"
#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "platform/ad_network.h"
#include "platform/settings.h"

Ads* Ads::_instance = nullptr;

namespace {
constexpr float kInterstitialGapSeconds = 30;
constexpr int32_t kWaitChecks = 6;
}  // namespace

Ads::~Ads() {
    // A newer instance may already have taken the pointer, so only its current holder clears it.
    if (_instance == this) _instance = nullptr;
}

void Ads::OnCreate() {
    _instance = this;
    if (const plat::Settings* settings = scene().services().settings;
        settings && settings->Has("APP_KEY"))
        APP_KEY = settings->GetString("APP_KEY");
    SetNoticeShown(false);
}

void Ads::Start() {
    plat::AdNetwork* network = Network();
    if (!network) return;
    network->SetClientSideCallbacks(true);
    network->Init(APP_KEY);
    // Asks for the first interstitial only; later loads are requested by the interstitial listener
    // after a close or a failure.
    network->LoadInterstitial();
}

void Ads::OnAppPause(bool paused) {
    if (plat::AdNetwork* network = Network()) network->OnApplicationPause(paused);
}

plat::AdNetwork* Ads::Network() const {
    return scene().services().ads;
}

eng::Text* Ads::NoticeText() const {
    return notice ? notice->GetComponentInChildren<eng::Text>(true) : nullptr;
}

void Ads::SetNoticeShown(bool shown) {
    if (notice) notice->SetActive(shown);
}

// True means a show was requested. False means the wait has begun, so a video may still appear
// after this returns.
bool Ads::ShowRewardVideo(int32_t clickAdTime) {
    plat::AdNetwork* network = Network();
    if (network && network->IsRewardedVideoAvailable()) {
        network->ShowRewardedVideo();
        return true;
    }
    StartRoutine(WaitLoadAD(true, clickAdTime), "WaitLoadAD");
    return false;
}

eng::Routine Ads::WaitLoadAD(bool isRewardedAd, int32_t clickAdTime) {
    eng::Text* noticeText = NoticeText();
    SetNoticeShown(true);
    std::string content = "Loading.";
    if (noticeText) noticeText->text = content;
    int32_t timeOut = kWaitChecks;
    for (;;) {
        co_await eng::WaitSeconds(1);
        --timeOut;
        content += '.';
        if (noticeText) noticeText->text = content;
        plat::AdNetwork* network = Network();
        // Tested before the time-out, so the sixth check can still show a video. The wait lasts
        // about 6 seconds and the label ends as "Loading" with seven dots.
        if (isRewardedAd && network && network->IsRewardedVideoAvailable()) {
            network->ShowRewardedVideo();
            SetNoticeShown(false);
            co_return;
        }
        if (timeOut <= 0) break;
    }
    ReportAd(false, true, adDes);
    // Values 0 and 1 just hide the overlay; from 2 on the top panel closes and the failure text
    // stays up for 2 seconds.
    if (clickAdTime < 2) {
        SetNoticeShown(false);
        co_return;
    }
    // A second press in the same showing that finds nothing gives up on the panel.
    if (GameManager* gm = GameManager::Instance; gm && gm->panelManager)
        gm->panelManager->CloseTopPanel();
    if (noticeText) noticeText->text = text;
    co_await eng::WaitSeconds(2);
    SetNoticeShown(false);
}

void Ads::ShowInterstialAd() {
    const float now = static_cast<float>(eng::Time::realtimeSinceStartup());
    // The last time starts at 0, so a call 20 seconds after startup is refused too. A refusal here
    // sends no event.
    if (now - interstialLasttime < kInterstitialGapSeconds) return;
    plat::AdNetwork* network = Network();
    if (!network || !network->IsInterstitialReady()) {
        // The last time is left as it was, so the next call may try again at once.
        ReportAd(false, false, adDes);
        return;
    }
    // Counted before the show: a show that fails still spaces the next one.
    interstialLasttime = now;
    network->ShowInterstitial();
}

void Ads::ShowNotice() {
    SetNoticeShown(true);
    if (eng::Text* label = NoticeText()) label->text = text;
    StartRoutine(AutoHideNotice(2), "AutoHideNotice");
}

eng::Routine Ads::AutoHideNotice(float time) {
    co_await eng::WaitSeconds(time);
    SetNoticeShown(false);
}

void Ads::SetRewardedCallBack(std::function<void()> method) {
    rewardCallback = std::move(method);
}

// Only sets the mark; the callback waits for the close.
void Ads::GetReward() {
    canGetReward = true;
}

void Ads::InvokeGetRewardMethod() {
    // A video closed without a reward stops here. The callback stays registered after it runs, so
    // the next reward calls it again unless a panel has replaced it.
    if (!canGetReward) return;
    // A copy: the handler may register another one while it runs.
    if (std::function<void()> callback = rewardCallback) callback();
    canGetReward = false;
}
