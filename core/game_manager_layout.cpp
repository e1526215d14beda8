// The special-tile layout: dealing a lap's layout, the coin look of the props, the background.
#include <algorithm>
#include <span>

#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/tile_deal.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "shared/tile_kind.h"

namespace {

void HideAll(std::span<eng::GameObject*> pool) {
    for (eng::GameObject* prop : pool)
        if (prop) prop->SetActive(false);
}

}  // namespace

// Clears the old layout completely before dealing: the lookups, the taken flags, the visible props
// and the pool positions. Needs the record's arrays and the random source to be set.
void GameManager::RandomReward() {
    brick_reward_Dic.clear();
    brick_rewardGo_Dic.clear();
    std::fill(brick_reward_get->begin(), brick_reward_get->end(), false);
    HideAll(go_golds);
    HideAll(go_cashs);
    HideAll(go_jackpots);
    goldgoIndex = 0;
    cashgoIndex = 0;
    jackpotsgoIndex = 0;

    // Each kind's props are taken from its pool in order.
    struct Pool {
        std::span<eng::GameObject*> props;
        // A reference, so taking a prop advances the member index itself and the next tile of that
        // kind gets the next prop.
        int32_t& next;
    };
    auto poolOf = [this](int32_t kind) -> Pool {
        if (kind == TileKind::Gold) return {go_golds, goldgoIndex};
        if (kind == TileKind::Cash) return {go_cashs, cashgoIndex};
        return {go_jackpots, jackpotsgoIndex};
    };
    const int n = static_cast<int>(Go_bricks.size());
    for (const TileDeal::Dealt& d : TileDeal(*brick_reward, *random_).Deal(n)) {
        Pool pool = poolOf(d.kind);
        // The deal must stay within the pools, 8 gold, 2 cash and 2 jackpot props, or this would
        // index past the end. The third gold tile, for example, takes slot 2.
        eng::GameObject* prop = pool.props[static_cast<size_t>(pool.next++)];
        brick_reward_Dic[d.tile] = d.kind;
        brick_rewardGo_Dic[d.tile] = prop;
        prop->transform()->SetPosition(
            Go_bricks[static_cast<size_t>(d.tile)]->transform()->position());
        prop->SetActive(true);
    }

    // Tile 0 keeps the start tile's own look.
    for (size_t t = 1; t < Go_bricks.size(); ++t) {
        auto* renderer = Go_bricks[t]->GetComponent<eng::MeshRenderer>();
        // The tile's kind is the index into Mat_bricks. Plain tiles are painted too, so one that
        // was gold (3) last lap and is plain (0) now loses the gold material.
        if (renderer) renderer->SetMaterial(Mat_bricks[static_cast<size_t>((*brick_reward)[t])]);
    }
}

// Gold and cash props share one texture, picked by the exchange switch; jackpot props keep theirs.
// SetShowExchange does not call this, so a changed switch shows only after another call.
void GameManager::SetCashBrickTex() {
    auto tex = eng::Resources::Load<eng::Texture>(GetShowExchange() ? "SpecialBrick/coinB"
                                                                    : "SpecialBrick/coinA");
    auto retexture = [&](std::span<eng::GameObject*> pool) {
        for (eng::GameObject* prop : pool) {
            if (!prop) continue;
            auto* renderer = prop->GetComponentInChildren<eng::MeshRenderer>(true);
            if (!renderer || !renderer->material()) continue;
            renderer->material()->mainTexture = tex;
        }
    };
    retexture(go_golds);
    retexture(go_cashs);
}

void GameManager::ChangeSceneBg() {
    PlayerInfo& player = Player();
    player.sceneIndex += 1;
    // The index runs from 0 to 3 and wraps: after 3 comes 4, which becomes 0.
    if (player.sceneIndex > maxSceneIndex) player.sceneIndex = 0;
    ShowSceneBg(player.sceneIndex);
    // The previous pictures leave memory.
    eng::Resources::UnloadUnusedAssets();
}

std::vector<int32_t>& GameManager::GetBrickReward() {
    return Player().brickReward;
}

std::vector<bool>& GameManager::GetBrickRewardGet() {
    return Player().brickRewardGet;
}
