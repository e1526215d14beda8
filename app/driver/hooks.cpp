/*
 * Connects the game to the automation driver by registering the fields of a state answer and the
 * commands for the outside services. Providers that need a singleton look it up each time they
 * run, so they can be registered before the game exists and follow it if it is replaced. Fields
 * come out in the order of registration. The commands hand their request to a function for that
 * service, with whatever object the runner holds at that moment.
 */
#include "app/driver/hooks.h"

#include "app/driver/ads.h"
#include "app/driver/coins.h"
#include "app/driver/die.h"
#include "app/driver/driver.h"
#include "app/driver/exchange.h"
#include "app/driver/jackpot.h"
#include "app/driver/signin.h"
#include "app/driver/tracking.h"
#include "app/game_runner.h"
#include "app/save_command.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/save_manager.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"
#include "shared/panel_type.h"

namespace app {
namespace {

using Json = Driver::Json;

Json GameState(const GameManager& gm) {
    Json g;
    g["currentStep"] = gm.currentStep;
    g["canRollDice"] = gm.canRollDice;
    g["canGetExtraBonus"] = gm.canGetExtraBonus;
    g["needRateUs"] = gm.needRateUs;
    g["loadEnd"] = gm.loadEnd;
    g["coinCollectIsGold"] = gm.coinCollectIsGold;
    g["nextRewardType"] = std::string(RewardTypeName(gm.nextRewardType));
    g["nextRewardNum"] = gm.nextRewardNum;
    g["nextRewardMutiple"] = gm.nextRewardMutiple;
    g["notice"] = gm.notice;
    Json tiles = Json::object();
    for (const auto& [tile, kind] : gm.brick_reward_Dic)
        tiles[std::to_string(tile)] = kind;
    g["brick_reward_Dic"] = tiles;
    return g;
}

// The stack's panels by type name, front last.
Json PanelsState(const PanelManager& pm) {
    Json stack = Json::array();
    for (const PanelBase* panel : pm.PanelStack) {
        // The type is found by searching PanelDic for the entry with the same game object. "?"
        // stays when none matches, which keeps the reported stack's length and order right.
        std::string name = "?";
        for (const auto& [type, object] : pm.PanelDic)
            if (object && panel->gameObject() == object)
                name = std::string(PanelTypeName(static_cast<PanelType>(type)));
        stack.push_back(name);
    }
    return stack;
}

}  // namespace

// Some of the lambdas keep a reference to `runner`, so it must outlive the driver's use of them.
// Adding the hooks twice would repeat the state providers, though not the commands.
void AddGameDriverHooks(Driver& driver, GameRunner& runner) {
    driver.AddState("record", []() -> Json {
        GameManager* gm = GameManager::Instance;
        // The save manager may be unset while the game manager exists; both cases answer null.
        if (!gm || !gm->save) return nullptr;
        return SaveRecordToJson(gm->save->player);
    });
    driver.AddState("game", []() -> Json {
        GameManager* gm = GameManager::Instance;
        return gm ? GameState(*gm) : Json(nullptr);
    });
    driver.AddState("panels", []() -> Json {
        PanelManager* pm = PanelManager::Instance;
        // An empty array rather than null, so a client can read the field as a list at any time.
        return pm ? PanelsState(*pm) : Json::array();
    });
    driver.AddState("die", []() -> Json {
        GameManager* gm = GameManager::Instance;
        return gm ? DieState(*gm) : Json(nullptr);
    });
    driver.AddState("ads", [] { return AdsState(); });
    driver.AddState("jackpot", [] { return JackpotPanelState(); });
    driver.AddState("signin", [] { return SigninPanelState(); });
    driver.AddState("exchange", [] { return ExchangePanelState(); });
    driver.AddState("coins", [] { return CoinCollectState(); });
    driver.AddState("tracking",
                    [&runner] { return AttributionLoggerState(runner.ScriptedAttribution()); });

    // The scripted network is asked for on each request; when it is null, AdsCommand answers with
    // an error.
    driver.AddCommand("ads", [&runner](const Json& q, Json& o) {
        return AdsCommand(runner.ScriptedAds(), q, o);
    });
    driver.AddCommand("attribution", [&runner](const Json& q, Json& o) {
        return AttributionCommand(runner.ScriptedAttribution(), q, o);
    });
    driver.AddCommand("adid", [&runner](const Json& q, Json& o) {
        return AdIdCommand(runner.ScriptedAdId(), q, o);
    });
    driver.AddCommand("deeplink", [&runner](const Json& q, Json& o) {
        return DeepLinkCommand(runner.DeepLinks(), q, o);
    });
    driver.AddCommand("events", [&runner](const Json& q, Json& o) {
        return EventsCommand(runner.ScriptedAttribution(), q, o);
    });
}

}  // namespace app
