// The special-tile layout: dealing a lap's layout, the coin look of the props, the background.
#include <algorithm>
#include <span>

#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "platform/random.h"
#include "shared/tile_kind.h"

namespace {

// Puts `count` props of one kind on free tiles 1..n-1; `taken` is brick_reward_Dic.
void DealProps(GameManager& gm, plat::Random& rng, int count, std::span<eng::GameObject*> pool,
               int32_t& index, int32_t kind) {
    const int n = static_cast<int>(gm.Go_bricks.size());
    std::vector<int32_t>& kinds = *gm.brick_reward;
    for (int k = 0; k < count; ++k) {
        int t = rng.Range(1, n);
        while (gm.brick_reward_Dic.contains(t))
            t = rng.Range(1, n);
        eng::GameObject* prop = pool[static_cast<size_t>(index)];
        gm.brick_reward_Dic[t] = kind;
        gm.brick_rewardGo_Dic[t] = prop;
        kinds[static_cast<size_t>(t)] = kind;
        prop->transform()->SetPosition(
            gm.Go_bricks[static_cast<size_t>(t)]->transform()->position());
        prop->SetActive(true);
        ++index;
    }
}

void HideAll(std::span<eng::GameObject*> pool) {
    for (eng::GameObject* prop : pool)
        if (prop) prop->SetActive(false);
}

}  // namespace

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

    plat::Random& rng = *scene().services().random;
    const int goldCount = rng.Range(5, 9);
    const int cashCount = rng.Range(1, 3);
    const int jackpotCount = rng.Range(1, 3);
    std::fill(brick_reward->begin(), brick_reward->end(), TileKind::Plain);

    // Gold first: cash and jackpot take the tiles it left free.
    DealProps(*this, rng, goldCount, go_golds, goldgoIndex, TileKind::Gold);
    DealProps(*this, rng, cashCount, go_cashs, cashgoIndex, TileKind::Cash);
    DealProps(*this, rng, jackpotCount, go_jackpots, jackpotsgoIndex, TileKind::Jackpot);

    // Tile 0 keeps the start tile's own look.
    for (size_t t = 1; t < Go_bricks.size(); ++t) {
        auto* renderer = Go_bricks[t]->GetComponent<eng::MeshRenderer>();
        if (renderer) renderer->SetMaterial(Mat_bricks[static_cast<size_t>((*brick_reward)[t])]);
    }
}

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
