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
    if (ads->notice && ads->notice->activeInHierarchy() && label)
        s["overlay"] = label->text;
    else
        s["overlay"] = nullptr;
    s["onScreen"] = ads->adOnScreen;
    return s;
}

std::string AdsCommand(plat::AdNetworkScripted* network, const nlohmann::ordered_json& request,
                       nlohmann::ordered_json& out) {
    if (!network) return "ads can only be scripted in a headless run";
    for (const char* key : {"rewarded", "interstitial"})
        if (request.contains(key) && !request[key].is_boolean())
            return std::string("\"") + key + "\" must be true or false";
    std::optional<plat::AdOutcome> outcome;
    if (request.contains("play")) {
        if (!request["play"].is_string()) return "\"play\" must be an outcome name";
        outcome = plat::ParseAdOutcome(request["play"].get<std::string>());
        if (!outcome)
            return "\"play\" must be opened, rewarded, closed, show_failed or load_failed";
    }
    std::optional<plat::AdKind> kind;
    if (request.contains("kind")) {
        const auto& k = request["kind"];
        if (k == "rewarded")
            kind = plat::AdKind::Rewarded;
        else if (k == "interstitial")
            kind = plat::AdKind::Interstitial;
        else
            return "\"kind\" must be rewarded or interstitial";
        if (!outcome) return "\"kind\" needs \"play\"";
    }
    if (request.contains("rewarded"))
        network->SetRewardedAvailable(request["rewarded"].get<bool>());
    if (request.contains("interstitial"))
        network->SetInterstitialReady(request["interstitial"].get<bool>());
    if (outcome) {
        std::string error;
        bool played =
            kind ? network->Play(*kind, *outcome, &error) : network->Play(*outcome, &error);
        if (!played) return error;
    }
    nlohmann::ordered_json calls = nlohmann::ordered_json::array();
    for (const std::string& c : network->Calls())
        calls.push_back(c);
    network->ClearCalls();
    out["calls"] = calls;
    return {};
}
