/*
 * Drives money and bonus calls on the game manager `gm` in a built scene and checks what reaches
 * the player: the notice, the fly-in, the particle effects and the HUD texts. EconomyTest builds
 * its scene in SetUp, while the HUD test has to register the Game panel first and so calls Build
 * itself. Balances are set or read through Record(), the record that `gm` works on.
 */
#include <gtest/gtest.h>

#include "content/panel_templates.h"
#include "core/config.h"
#include "engine/render.h"
#include "panels/panel_game.h"
#include "panels/panel_manager.h"
#include "tests/core/core_fixture.h"

namespace coretest {
namespace {

class EconomyTest : public CoreFixture {
  protected:
    void SetUp() override { Build(1); }
    int Effects() const { return gm->ps_effect1->PlayCount() + gm->ps_effect2->PlayCount(); }
};

TEST_F(EconomyTest, ARefusedSpendTellsThePlayerWhatIsShort) {
    // The sums themselves are the rule's (economy_rules_test.cpp); the scene shows the notice.
    struct Case {
        bool gold;
        int32_t balance, num;
        const char* notice;
    };
    // Spending down to exactly zero is allowed: 250 - 250 passes without a notice, while 249 - 250
    // is one short and is refused.
    const Case cases[] = {
        {false, 250, -250, ""},
        {false, 249, -250, "You have not enough cash"},
        {true, 39, -40, "You have not enough gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.num));
        (c.gold ? Record().gold : Record().cash) = c.balance;
        // Without this, the text of an earlier refusal could pass for the notice of the current
        // case.
        gm->notice.clear();
        c.gold ? gm->AddGold(c.num) : gm->AddCash(c.num);
        EXPECT_EQ(gm->notice, c.notice);
    }
    EXPECT_EQ(Stack().back(), "Panel_Notice");
}

TEST_F(EconomyTest, OnlyAGainPlaysTheFlyInAndTheEffects) {
    gm->goldTrans = gm->cashTrans = main->transform();  // where the HUD's counters would be
    // Adding zero is no gain, so neither the fly-in nor an effect may start.
    gm->AddGold(0);
    EXPECT_FALSE(gm->coinCollect->activeSelf());
    EXPECT_EQ(Effects(), 0);
    gm->AddCash(5);
    EXPECT_TRUE(gm->coinCollect->activeSelf());
    EXPECT_FALSE(gm->coinCollectIsGold);
    // Both effects and the child effect of the second.
    EXPECT_EQ(Effects(), 2);
    // Effects() counts only the two parent systems, so the child's single play is checked
    // separately.
    EXPECT_EQ(gm->ps_effect2->gameObject()
                  ->transform()
                  ->GetChild(0)
                  ->gameObject()
                  ->GetComponent<eng::ParticleSystem>()
                  ->PlayCount(),
              1);
    gm->AddGold(10);
    EXPECT_TRUE(gm->coinCollectIsGold);
    EXPECT_EQ(Record().gold, 10);
}

TEST_F(EconomyTest, TheBonusCountdownRestartsFromTheCurrentTier) {
    Record().cash = 3000;  // the second tier of the shipped table
    // From 2 the first call leaves 1 and the second reaches 0, which makes the bonus due and
    // restarts the countdown from row 1.
    Record().stepToGetExtraBonus = 2;
    gm->ReduceTimeToBonus(1);
    EXPECT_FALSE(gm->canGetExtraBonus);
    gm->ReduceTimeToBonus(1);
    EXPECT_TRUE(gm->canGetExtraBonus);
    EXPECT_EQ(gm->GetTimeToBonus(), gm->config->ExtraBonusConfigs[1].needTargetStep);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

using HudRefreshTest = CoreFixture;

TEST_F(HudRefreshTest, CountersFollowTheHudThePanelStackHolds) {
    content::RegisterPanel(PanelType::Game);
    Build(1);
    ASSERT_TRUE(gm->AddGold(25));
    ASSERT_TRUE(gm->AddCash(125));
    // Looks the HUD up on each call, because the panel loaded after the release is another object
    // than the one read first.
    auto hud = [] {
        return PanelManager::Instance->GetPanel(PanelType::Game)->GetComponent<Panel_Game>();
    };
    EXPECT_EQ(hud()->text_Gold->text, "25");
    // Cash is held in hundredths: 125 is shown as 1.25, while gold is shown as it is.
    EXPECT_EQ(hud()->text_Cash->text, "1.25");

    // A released HUD is not refreshed through a stale pointer; a new one is.
    PanelManager::Instance->ReleasePanel(PanelType::Game);
    Frames(1);
    EXPECT_TRUE(gm->AddGold(5));
    PanelManager::Instance->PreLoadPanel(PanelType::Game);
    EXPECT_TRUE(gm->AddGold(10));
    // 25 + 5 + 10: the 5 gained while no HUD existed is in the total too.
    EXPECT_EQ(hud()->text_Gold->text, "40");
}

}  // namespace
}  // namespace coretest
