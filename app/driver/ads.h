#pragma once
// What the automation driver reports of the ad controller, and its `ads` command, which
// plays the outside world of a scripted ad network.
#include <nlohmann/json.hpp>
#include <string>

namespace plat {
class AdNetworkScripted;
}

// {"adDes", "canGetReward", "overlay" (the waiting overlay's text, null while hidden),
// "onScreen" (an ad is showing)}; null before the controller exists.
nlohmann::ordered_json AdsState();

// {"cmd":"ads", "rewarded": bool, "interstitial": bool, "play": outcome, "kind": kind}: sets
// what is available, then queues an outcome ("opened", "rewarded", "closed", "show_failed",
// "load_failed") for the ad of `kind` ("rewarded" or "interstitial"; by default the ad last
// asked to show). Every part is optional; fills `out` with "calls" (the network's calls
// since the last ads command). Returns an error text, or "" on success.
std::string AdsCommand(plat::AdNetworkScripted* network, const nlohmann::ordered_json& request,
                       nlohmann::ordered_json& out);
