/*
 * Connects the game to the attribution service and decides whether this install unlocks the
 * exchange. Two independent paths can do that while loading is up: the service's attribution
 * callback, and one HTTP check run as a routine. The check waits for the identifier that GetAdID's
 * callback stores in ifa, sends its request and waits on a reply shared with the HTTP callback,
 * recording each stage in checkOutcome_. Callbacks from the service and the identifier provider go
 * through Instance, so it has to be set before either is started.
 */
#include "ads/attribution_logger.h"

#include <functional>
#include <memory>

#include "core/game_manager.h"
#include "engine/scene.h"
#include "platform/ad_id.h"
#include "platform/attribution_sdk.h"
#include "platform/settings.h"

AttributionLogger* AttributionLogger::Instance = nullptr;

namespace {

// The check wants one character; anything longer is not a yes, so there is no point
// keeping more of it.
constexpr size_t kCheckBodyCap = 1024;

// Also false when there is no GameManager, so callers may use GameManager::Instance without a
// check of their own after a true result.
bool LoadingStillUp() {
    return GameManager::Instance && !GameManager::Instance->loadEnd;
}

}  // namespace

// These names end up in the "check" field of AttributionLoggerState, so renaming one changes what
// its readers see.
const char* AttributionLogger::CheckOutcomeName(CheckOutcome outcome) {
    switch (outcome) {
        case CheckOutcome::NotStarted:
            return "not_started";
        case CheckOutcome::WaitingForIfa:
            return "waiting_for_ifa";
        case CheckOutcome::InFlight:
            return "in_flight";
        case CheckOutcome::Unlocked:
            return "unlocked";
        case CheckOutcome::Declined:
            return "declined";
        case CheckOutcome::Failed:
            return "failed";
        case CheckOutcome::TooLate:
            return "too_late";
    }
    return "not_started";
}

AttributionLogger::AttributionLogger(const plat::Settings& settings) {
    APP_TOKEN = settings.GetString("APP_TOKEN");
    TOKEN_open = settings.GetString("TOKEN_open");
    TOKEN_ad = settings.GetString("TOKEN_ad");
    TOKEN_noads = settings.GetString("TOKEN_noads");
    TOKEN_stage_end = settings.GetString("TOKEN_stage_end");
    TOKEN_deeplink = settings.GetString("TOKEN_deeplink");
    TOKEN_packb = settings.GetString("TOKEN_packb");
    AppName = settings.GetString("app_name");
    checkUrl_ = settings.GetString("install_check_url");
    checkOptions_.connectTimeoutSeconds = settings.GetDouble("http_connect_timeout_seconds");
    checkOptions_.totalTimeoutSeconds = settings.GetDouble("http_total_timeout_seconds");
    checkOptions_.maxBodyBytes = kCheckBodyCap;
}

AttributionLogger::~AttributionLogger() {
    // A logger that a newer one has replaced leaves Instance alone, but GameManager is told in
    // either case.
    if (Instance == this) Instance = nullptr;
    if (GameManager::Instance) GameManager::Instance->UnplugTracking(this);
}

void AttributionLogger::OnCreate() {
    // Set before the service starts: its callback finds the logger only through Instance, and an
    // answer arriving during Start would otherwise be dropped.
    Instance = this;
    plat::AttributionSdk* sdk = Sdk();
    if (!sdk) return;
    plat::AttributionConfig config(APP_TOKEN, plat::AttributionEnvironment::Production);
    config.sendInBackground = true;
    // The service may call back after this logger is gone; only the live one hears it.
    config.attributionChanged = [](const plat::Attribution& attribution) {
        if (Instance) Instance->OnAttributionChangedCallback(attribution);
    };
    sdk->Start(config);
}

void AttributionLogger::Start() {
    GetAdID();
    StartRoutine(CheckAttributeTo(), "CheckAttributeTo");
    // SendGameStartEvent comes back to this logger through Instance to send TOKEN_open, so
    // OnCreate must have run first.
    if (GameManager::Instance) GameManager::Instance->SendGameStartEvent();
}

void AttributionLogger::OnDestroy() {
    // An id of 0 means nothing is in flight: the check has not sent its request yet, or its answer
    // has been handled.
    if (request_ != 0)
        if (plat::HttpClient* http = scene().services().http) http->Cancel(request_);
    request_ = 0;
}

plat::AttributionSdk* AttributionLogger::Sdk() const {
    return scene().services().attribution;
}

const std::string& AttributionLogger::Token(TrackedEvent event) const {
    switch (event) {
        case TrackedEvent::Open:
            return TOKEN_open;
        case TrackedEvent::Ad:
            return TOKEN_ad;
        case TrackedEvent::NoAds:
            return TOKEN_noads;
        case TrackedEvent::StageEnd:
            return TOKEN_stage_end;
        case TrackedEvent::DeepLink:
            return TOKEN_deeplink;
        case TrackedEvent::PackB:
            return TOKEN_packb;
    }
    // A value outside the enum falls back to the open token. The result is a reference into this
    // logger and is valid only as long as the logger is.
    return TOKEN_open;
}

void AttributionLogger::TrackEventNoParam(const std::string& token) {
    TrackEvent(token, {});
}

void AttributionLogger::TrackEvent(const std::string& token, const EventParams& list) {
    plat::AttributionSdk* sdk = Sdk();
    if (!sdk) return;
    plat::AttributionEvent event(token);
    // Parameters are added in the order of the list, so the caller decides their order.
    for (const auto& [key, value] : list)
        event.AddCallbackParameter(key, value);
    sdk->TrackEvent(event);
}

void AttributionLogger::GetAdID() {
    plat::AdIdProvider* provider = scene().services().adId;
    if (!provider) return;
    // Only the logger that asked takes the answer, and only while it exists.
    provider->Request([self = this](const plat::AdIdAnswer& answer) {
        if (Instance == self) self->ifa = answer.id;
    });
}

eng::Routine AttributionLogger::CheckAttributeTo() {
    checkOutcome_ = CheckOutcome::WaitingForIfa;
    // An empty identifier counts as none: the outcome then stays at WaitingForIfa and no request
    // is sent.
    co_await eng::WaitUntil([this] { return ifa && !ifa->empty(); });

    plat::HttpClient* http = scene().services().http;
    if (!http) {
        checkOutcome_ = CheckOutcome::Failed;
        co_return;
    }
    struct Reply {
        bool done = false;
        int status = 0;
        std::string body;
    };
    // Shared with the callback, which may outlive this routine.
    auto reply = std::make_shared<Reply>();
    const std::string url = plat::BuildUrl(checkUrl_, {{"ifa", *ifa}, {"app_name", AppName}});
    checkOutcome_ = CheckOutcome::InFlight;
    // The id is kept so that OnDestroy can cancel the request. The callback captures only the
    // shared reply, not the logger, and ignores the third argument because status 0 already marks
    // a failure.
    request_ = http->Get(url, checkOptions_,
                         [reply](int status, const std::string& body, const std::string&) {
                             reply->done = true;
                             reply->status = status;
                             reply->body = body;
                         });
    auto replied = [reply] { return reply->done; };
    // The predicate is passed by reference; it is a local of this routine, so it lives in the
    // coroutine frame for as long as the wait is suspended.
    co_await eng::WaitUntil(std::ref(replied));
    // Cleared once the answer is in, so that OnDestroy does not cancel a finished request.
    request_ = 0;

    checkStatus_ = reply->status;
    // The order of these tests decides the outcome. Status 0 is no answer at all; then only 200
    // with exactly "1" passes, so 200 with "1" and a line break is Declined. A yes after loadEnd
    // is TooLate and leaves the exchange untouched.
    if (reply->status == 0) {
        checkOutcome_ = CheckOutcome::Failed;
    } else if (reply->status != 200 || reply->body != "1") {
        checkOutcome_ = CheckOutcome::Declined;
    } else if (!LoadingStillUp()) {
        checkOutcome_ = CheckOutcome::TooLate;
    } else {
        checkOutcome_ = CheckOutcome::Unlocked;
        GameManager::Instance->SetShowExchange(true);
    }
}

// Works apart from the HTTP check and does not touch checkOutcome_, so a run can unlock here while
// the check reads Declined. An answer without a network is ignored.
void AttributionLogger::OnAttributionChangedCallback(const plat::Attribution& attribution) {
    if (!attribution.network) return;
    // An exact, case-sensitive match; any other network name goes on to unlock.
    if (*attribution.network == "Organic") return;
    if (LoadingStillUp()) GameManager::Instance->SetShowExchange(true);
}

std::string AttributionLogger::TokenName(const std::string& token) const {
    // A new token needs a row here as well as a case in Token. If two tokens hold the same text,
    // the earlier row gives the name.
    const std::pair<const char*, const std::string*> names[] = {
        {"TOKEN_open", &TOKEN_open},         {"TOKEN_ad", &TOKEN_ad},
        {"TOKEN_noads", &TOKEN_noads},       {"TOKEN_stage_end", &TOKEN_stage_end},
        {"TOKEN_deeplink", &TOKEN_deeplink}, {"TOKEN_packb", &TOKEN_packb},
    };
    for (const auto& [name, value] : names)
        if (*value == token) return name;
    return {};
}
