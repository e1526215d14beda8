// Dealing a lap's layout, the coin look of the props, the background.
#include <gtest/gtest.h>

#include <set>
#include <span>

#include "engine/assets.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "shared/tile_kind.h"
#include "tests/core/board/board_fixture.h"

namespace boardtest {
namespace {

// The span views the game manager's own list without copying it, so a PoolView is valid only while
// that list is. Both bounds are inclusive.
struct PoolView {
    int32_t kind;
    std::span<eng::GameObject* const> props;
    int min, max;
};

class LayoutTest : public BoardFixture {
  protected:
    std::vector<PoolView> Pools() const {
        return {{TileKind::Gold, gm->go_golds, 5, 8},
                {TileKind::Cash, gm->go_cashs, 1, 2},
                {TileKind::Jackpot, gm->go_jackpots, 1, 2}};
    }
    eng::Material* MaterialOf(int tile) const {
        return gm->Go_bricks[size_t(tile)]->GetComponent<eng::MeshRenderer>()->material().get();
    }
    // Everything a deal promises, with the counts it drew.
    void ExpectDealt(std::map<int32_t, int>& counts) {
        // The asserts in this helper leave only the helper, so a caller that loops has to check
        // for failures itself.
        const auto& kinds = *gm->brick_reward;
        ASSERT_EQ(kinds.size(), 28u);
        EXPECT_EQ(kinds[0], TileKind::Plain);
        for (bool got : *gm->brick_reward_get)
            EXPECT_FALSE(got);
        int special = 0;
        for (int t = 1; t < 28; ++t) {
            const int32_t kind = kinds[size_t(t)];
            // Mat_bricks is indexed by kind. The loop starts at 1 because the start tile has its
            // own material, compared separately by the test.
            EXPECT_EQ(MaterialOf(t), gm->Mat_bricks[size_t(kind)].get()) << "tile " << t;
            if (kind == TileKind::Plain) {
                EXPECT_FALSE(gm->brick_reward_Dic.contains(t));
                continue;
            }
            ++special;
            ASSERT_TRUE(gm->brick_reward_Dic.contains(t)) << "tile " << t;
            EXPECT_EQ(gm->brick_reward_Dic[t], kind);
            // If the tile had no entry, operator[] would insert a null pointer, which the next
            // line catches.
            eng::GameObject* prop = gm->brick_rewardGo_Dic[t];
            ASSERT_NE(prop, nullptr);
            EXPECT_TRUE(prop->activeSelf());
            EXPECT_EQ(prop->transform()->position(),
                      gm->Go_bricks[size_t(t)]->transform()->position());
        }
        // With the checks per tile above, equal sizes prove that the maps hold the special tiles
        // and nothing else.
        EXPECT_EQ(int(gm->brick_reward_Dic.size()), special);
        EXPECT_EQ(int(gm->brick_rewardGo_Dic.size()), special);
        for (const PoolView& pool : Pools()) {
            int active = 0;
            for (eng::GameObject* prop : pool.props)
                active += prop->activeSelf();
            int tiles = int(std::count(kinds.begin(), kinds.end(), pool.kind));
            // One active prop for each tile of the kind: a prop left over from an earlier deal
            // would make the count too high.
            EXPECT_EQ(active, tiles) << "kind " << pool.kind;
            EXPECT_GE(tiles, pool.min) << "kind " << pool.kind;
            EXPECT_LE(tiles, pool.max) << "kind " << pool.kind;
            // Each prop of a pool stands on a tile of its own kind.
            for (auto [t, prop] : gm->brick_rewardGo_Dic)
                if (std::find(pool.props.begin(), pool.props.end(), prop) != pool.props.end()) {
                    EXPECT_EQ(kinds[size_t(t)], pool.kind) << "tile " << t;
                }
            // The key packs kind and count into one number. Counts stay below 10, so keys of
            // different kinds cannot collide: kind 3 with 5 tiles gives 35.
            counts[pool.kind * 10 + tiles]++;
        }
    }
};

TEST_F(LayoutTest, EveryDealKeepsItsPromisesAndReachesEveryCount) {
    Build();
    // The look is remembered before the deals, since each of them repaints tiles and must leave
    // this one alone.
    eng::Material* startLook = MaterialOf(0);
    EXPECT_NE(startLook, gm->Mat_bricks[0].get()) << "the start tile has a look of its own";
    std::map<int32_t, int> counts;
    std::set<int> dealtTiles;
    // Fixed seeds make the 300 deals the same on every run, and the message below names the seed
    // that failed.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        random.Seed(seed);
        gm->RandomReward();
        ExpectDealt(counts);
        for (auto [t, kind] : gm->brick_reward_Dic)
            dealtTiles.insert(t);
        EXPECT_EQ(MaterialOf(0), startLook);
        if (HasFailure()) FAIL() << "seed " << seed;
    }
    // Every count the draws allow turns up, and every tile but the start gets dealt.
    for (int n : {35, 36, 37, 38, 21, 22, 11, 12})
        EXPECT_GT(counts[n], 0) << "kind*10+count " << n;
    // There are 28 tiles, and without the start 27 can be dealt.
    EXPECT_EQ(dealtTiles.size(), 27u);
    EXPECT_FALSE(dealtTiles.contains(0));
}

TEST_F(LayoutTest, ADealClearsTheCollectedFlags) {
    Build();
    // A fresh record has these flags false already, so they are all set first. Otherwise the test
    // would pass even if the deal did not touch them.
    std::fill(gm->brick_reward_get->begin(), gm->brick_reward_get->end(), true);
    gm->RandomReward();
    for (bool got : gm->Player().brickRewardGet)
        EXPECT_FALSE(got);
}

TEST_F(LayoutTest, ADealAfterARestoredLayoutLeavesNoPropOnAPlainTile) {
    // Full pools, a collected gold tile among them.
    std::map<int, int32_t> kinds;
    // Eight gold, two cash and two jackpot tiles are the upper bounds listed in Pools, so every
    // pool starts at its largest count.
    for (int t = 1; t <= 8; ++t)
        kinds[t] = TileKind::Gold;
    kinds[20] = kinds[21] = TileKind::Cash;
    kinds[24] = kinds[25] = TileKind::Jackpot;
    PlayerInfo record = Record(kinds);
    record.brickRewardGet[3] = true;
    Build(record);
    // 12 tiles were given a kind, and the collected tile 3 gets no entry, which leaves 11.
    ASSERT_EQ(gm->brick_reward_Dic.size(), 11u);
    ASSERT_FALSE(gm->brick_reward_Dic.contains(3));

    for (uint64_t seed = 1; seed <= 20; ++seed) {
        random.Seed(seed);
        gm->RandomReward();
        // ExpectDealt needs somewhere to add its tally, but this test does not look at it.
        std::map<int32_t, int> counts;
        ExpectDealt(counts);
        for (const PoolView& pool : Pools())
            for (eng::GameObject* prop : pool.props) {
                // Inactive props are spares. Each active one must appear in the map of placed
                // props, or it would stand on the board without belonging to a tile.
                if (!prop->activeSelf()) continue;
                bool placed = false;
                for (auto [t, p] : gm->brick_rewardGo_Dic)
                    placed |= p == prop;
                EXPECT_TRUE(placed) << "a prop stands outside the layout, seed " << seed;
            }
    }
}

TEST_F(LayoutTest, CoinPropsTakeTheLookOfTheExchangeHiddenOnesIncluded) {
    Build();
    // Collects the texture pointers, so the comparison is by identity. The true argument includes
    // inactive children, without which hidden props would yield no renderer.
    auto jackpotLook = [&] {
        std::vector<eng::Texture*> t;
        for (eng::GameObject* p : gm->go_jackpots)
            t.push_back(
                p->GetComponentInChildren<eng::MeshRenderer>(true)->material()->mainTexture.get());
        return t;
    };
    const auto jackpotsBefore = jackpotLook();
    // Going to the exchange look, back and there again shows that the change works in both
    // directions.
    for (bool exchange : {true, false, true}) {
        gm->Player().showExchange = exchange;
        gm->SetCashBrickTex();
        const std::string want = exchange ? "SpecialBrick/coinB" : "SpecialBrick/coinA";
        auto expected = eng::Resources::Load<eng::Texture>(want);
        ASSERT_NE(expected, nullptr);
        int hidden = 0;
        for (auto pool : {std::span<eng::GameObject* const>(gm->go_golds),
                          std::span<eng::GameObject* const>(gm->go_cashs)})
            for (eng::GameObject* prop : pool) {
                hidden += !prop->activeSelf();
                auto* r = prop->GetComponentInChildren<eng::MeshRenderer>(true);
                ASSERT_NE(r, nullptr);
                // This compares pointers, not pictures, so the prop has to share the very texture
                // that Load returned.
                EXPECT_EQ(r->material()->mainTexture, expected) << want;
            }
        // At least one prop was inactive, so the checks above really covered hidden ones.
        EXPECT_GT(hidden, 0);
        EXPECT_EQ(jackpotLook(), jackpotsBefore);
    }
}

TEST_F(LayoutTest, TheBackgroundCyclesAndThePreviousPicturesLeaveMemory) {
    PlayerInfo record = Record();
    // Starting at 2 makes three changes enough to cross the wrap: 3, then 0, then 1.
    record.sceneIndex = 2;
    Build(record);
    // A weak pointer does not keep the sprite alive, so it expires as soon as the last owner, a
    // cache included, lets go.
    std::weak_ptr<eng::Sprite> before = gm->img_Scene->sprite;
    ASSERT_FALSE(before.expired());
    for (int want : {3, 0, 1}) {
        gm->ChangeSceneBg();
        EXPECT_EQ(gm->Player().sceneIndex, want);
        const std::string path = "Scenes/newscene/Scene" + std::to_string(want);
        EXPECT_EQ(gm->img_Scene->sprite->path(), path);
        EXPECT_EQ(gm->img_Scenea->sprite->path(), path + "a");
        EXPECT_TRUE(before.expired()) << "the previous picture is still cached";
        // From here the new picture is the one watched, so the next round checks that it is
        // released in its turn.
        before = gm->img_Scene->sprite;
    }
}

}  // namespace
}  // namespace boardtest
