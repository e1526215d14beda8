/*
 * Builds the report of the coin fly-in from the live game manager and its CoinCollect component.
 */
#include "app/driver/coins.h"

#include "app/driver/read_util.h"
#include "core/game_manager.h"
#include "engine/transform.h"
#include "fx/coin_collect.h"

using namespace driver_read;

Json CoinCollectState() {
    GameManager* gm = GameManager::Instance;
    eng::GameObject* go = gm ? gm->coinCollect : nullptr;
    const CoinCollect* c = go ? go->GetComponent<CoinCollect>() : nullptr;
    if (!c) return nullptr;
    Json j;
    j["active"] = go->activeSelf();
    j["isGold"] = c->isGold;
    // The first image stands for all the coins; with no images the name is empty.
    j["sprite"] = c->allCoinsImg.empty() ? "" : SpriteOf(c->allCoinsImg.front());
    Json coins = Json::array();
    for (const eng::Transform* coin : c->allCoinsTrans)
        coins.push_back(Position(coin->position()));
    j["coins"] = coins;
    // gm is not null here, since the component was found through it.
    eng::Transform* target = c->isGold ? gm->goldTrans : gm->cashTrans;
    j["target"] = target ? Position(target->position()) : Json(nullptr);
    return j;
}
