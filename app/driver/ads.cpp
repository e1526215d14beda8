/*
 * Reports the ad controller's state and lets a driver or a player in the process act as the ad
 * network. AdsCommand turns JSON into an AdsRequest and PlayAds applies it, so both kinds of
 * caller share one path to the scripted network. A null network means the run has no scripted one,
 * and both functions refuse it.
 */
#include "app/driver/ads.h"

#include "ads/ads.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "platform/doubles/ad_network_scripted.h"

nlohmann::ordered_json AdsState() {
    const Ads* ads = Ads::_instance;
    if (!ads) return nullptr;
    nlohmann::ordered_json s;
    s["adDes"] = ads->adDes;
    s["canGetReward"] = ads->canGetReward;
    const eng::Text* label = ads->NoticeText();
    // An overlay that is hidden, missing or without a label reports null, so text left on a hidden
    // overlay is not taken for shown.
    if (ads->notice && ads->notice->activeInHierarchy() && label)
        s["overlay"] = label->text;
    else
        s["overlay"] = nullptr;
    s["onScreen"] = ads->adOnScreen;
    return s;
}

namespace {
constexpr const char* kNotScripted = "ads can only be scripted in a headless run";
}  // namespace

std::string PlayAds(plat::AdNetworkScripted* network, const AdsRequest& request,
                    std::vector<std::string>* calls) {
    if (!network) return kNotScripted;
    if (request.kind && !request.play) return "\"kind\" needs \"play\"";
    // Availability is set before the outcome is played. If Play then refuses, the new availability
    // stays and the calls are not cleared, so they are still there for the next request.
    if (request.rewarded) network->SetRewardedAvailable(*request.rewarded);
    if (request.interstitial) network->SetInterstitialReady(*request.interstitial);
    if (request.play) {
        std::string error;
        bool played = request.kind ? network->Play(*request.kind, *request.play, &error)
                                   : network->Play(*request.play, &error);
        if (!played) return error;
    }
    if (calls) *calls = network->Calls();
    network->ClearCalls();
    return {};
}

std::string AdsCommand(plat::AdNetworkScripted* network, const nlohmann::ordered_json& request,
                       nlohmann::ordered_json& out) {
    if (!network) return kNotScripted;
    AdsRequest ask;
    // Types and names are checked before PlayAds runs, so a malformed request leaves the network
    // as it was. contains comes first because reading a missing key of a const JSON object is
    // undefined.
    for (const char* key : {"rewarded", "interstitial"})
        if (request.contains(key) && !request[key].is_boolean())
            return std::string("\"") + key + "\" must be true or false";
    if (request.contains("rewarded")) ask.rewarded = request["rewarded"].get<bool>();
    if (request.contains("interstitial")) ask.interstitial = request["interstitial"].get<bool>();
    if (request.contains("play")) {
        if (!request["play"].is_string()) return "\"play\" must be an outcome name";
        ask.play = plat::ParseAdOutcome(request["play"].get<std::string>());
        if (!ask.play)
            return "\"play\" must be opened, rewarded, closed, show_failed or load_failed";
    }
    if (request.contains("kind")) {
        const auto& k = request["kind"];
        if (k == "rewarded")
            ask.kind = plat::AdKind::Rewarded;
        else if (k == "interstitial")
            ask.kind = plat::AdKind::Interstitial;
        else
            return "\"kind\" must be rewarded or interstitial";
    }
    std::vector<std::string> calls;
    if (std::string error = PlayAds(network, ask, &calls); !error.empty()) return error;
    out["calls"] = calls;
    return {};
}
