// GameManager's tracked events; they go out through the tracking port the scene plugged in. A
// scene without one (tests of the board alone) sends nothing.
#include <string>

#include "core/game_manager.h"
#include "core/player_info.h"

namespace {

// The player's progress as every event but the start and the unlock carries it: cash,
// gold and all energy ever spent, in this order.
TrackingPort::EventParams Progress(const PlayerInfo& player) {
    return {{"value", std::to_string(player.cash)},
            {"new_value", std::to_string(player.gold)},
            {"stage_id", std::to_string(player.totalWasteEnergy)}};
}

}  // namespace

void GameManager::SendGameStartEvent() {
    if (TrackingPort* logger = tracking_)
        logger->TrackEventNoParam(logger->Token(TrackedEvent::Open));
}

void GameManager::SendPlayAdEvent(bool hasAd, bool isRewardAd, const std::string& adByWay) {
    TrackingPort* logger = tracking_;
    if (!logger || !save) return;
    TrackingPort::EventParams params = Progress(Player());
    params.emplace_back("id", adByWay);
    params.emplace_back("type", isRewardAd ? "1" : "0");
    logger->TrackEvent(logger->Token(hasAd ? TrackedEvent::Ad : TrackedEvent::NoAds), params);
}

void GameManager::SendDiceEvent() {
    TrackingPort* logger = tracking_;
    if (!logger || !save) return;
    TrackingPort::EventParams params = Progress(Player());
    params.emplace_back("id", std::to_string(Player().totalWasteEnergy));
    logger->TrackEvent(logger->Token(TrackedEvent::StageEnd), params);
}

void GameManager::SendPackBEvent() {
    if (TrackingPort* logger = tracking_)
        logger->TrackEventNoParam(logger->Token(TrackedEvent::PackB));
}

void GameManager::SendLinkAttributeEvent(const std::string& uri) {
    TrackingPort* logger = tracking_;
    if (!logger || !save) return;
    TrackingPort::EventParams params = {{"link", uri}, {"order_id", uri}};
    for (auto& pair : Progress(Player()))
        params.push_back(std::move(pair));
    logger->TrackEvent(logger->Token(TrackedEvent::DeepLink), params);
}
