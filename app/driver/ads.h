#pragma once
// What the automation driver reports of the ad controller, and its `ads` command, which
// plays the outside world of a scripted ad network.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/doubles/ad_network_scripted.h"

// {"adDes", "canGetReward", "overlay" (the waiting overlay's text, null while hidden),
// "onScreen" (an ad is showing)}; null before the controller exists.
nlohmann::ordered_json AdsState();

// One `ads` request, as read from its JSON or made by a player in the process.
struct AdsRequest {
    std::optional<bool> rewarded = {}, interstitial = {};
    std::optional<plat::AdOutcome> play = {};
    std::optional<plat::AdKind> kind = {};  // of the ad `play` is for; by default the last asked
};

// Sets what is available, then queues the outcome; returns an error text, or "" on success,
// when the network's calls since the last request are moved to `calls` (dropped without).
// Events are only queued, so the scene stays as it is until the next frame.
std::string PlayAds(plat::AdNetworkScripted* network, const AdsRequest& request,
                    std::vector<std::string>* calls = nullptr);

// {"cmd":"ads", "rewarded": bool, "interstitial": bool, "play": outcome, "kind": kind}: sets
// what is available, then queues an outcome ("opened", "rewarded", "closed", "show_failed",
// "load_failed") for the ad of `kind` ("rewarded" or "interstitial"; by default the ad last
// asked to show). Every part is optional; fills `out` with "calls" (the network's calls
// since the last ads command). Returns an error text, or "" on success.
std::string AdsCommand(plat::AdNetworkScripted* network, const nlohmann::ordered_json& request,
                       nlohmann::ordered_json& out);
