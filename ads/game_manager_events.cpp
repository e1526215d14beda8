// GameManager's tracked events; they go out through the attribution logger. A scene without the
// logger (tests of the board alone) sends nothing.
#include <string>

#include "ads/attribution_logger.h"
#include "core/game_manager.h"
#include "core/player_info.h"

namespace {

// The player's progress as every event but the start and the unlock carries it: cash,
// gold and all energy ever spent, in this order.
AttributionLogger::EventParams Progress(const PlayerInfo& player) {
    return {{"value", std::to_string(player.cash)},
            {"new_value", std::to_string(player.gold)},
            {"stage_id", std::to_string(player.totalWasteEnergy)}};
}

}  // namespace

void GameManager::SendGameStartEvent() {
    if (AttributionLogger* logger = AttributionLogger::Instance)
        logger->TrackEventNoParam(logger->TOKEN_open);
}

void GameManager::SendPlayAdEvent(bool hasAd, bool isRewardAd, const std::string& adByWay) {
    AttributionLogger* logger = AttributionLogger::Instance;
    if (!logger || !save) return;
    AttributionLogger::EventParams params = Progress(Player());
    params.emplace_back("id", adByWay);
    params.emplace_back("type", isRewardAd ? "1" : "0");
    logger->TrackEvent(hasAd ? logger->TOKEN_ad : logger->TOKEN_noads, params);
}

void GameManager::SendDiceEvent() {
    AttributionLogger* logger = AttributionLogger::Instance;
    if (!logger || !save) return;
    AttributionLogger::EventParams params = Progress(Player());
    params.emplace_back("id", std::to_string(Player().totalWasteEnergy));
    logger->TrackEvent(logger->TOKEN_stage_end, params);
}

void GameManager::SendPackBEvent() {
    if (AttributionLogger* logger = AttributionLogger::Instance)
        logger->TrackEventNoParam(logger->TOKEN_packb);
}

void GameManager::SendLinkAttributeEvent(const std::string& uri) {
    AttributionLogger* logger = AttributionLogger::Instance;
    if (!logger || !save) return;
    AttributionLogger::EventParams params = {{"link", uri}, {"order_id", uri}};
    for (auto& pair : Progress(Player()))
        params.push_back(std::move(pair));
    logger->TrackEvent(logger->TOKEN_deeplink, params);
}
