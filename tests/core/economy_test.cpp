#include <gtest/gtest.h>

#include <limits>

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

TEST_F(EconomyTest, SpendingIsRefusedOnlyBelowZero) {
    struct Case {
        bool gold;
        int32_t balance, num;
        bool applied;
        int32_t after;
    };
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {false, 250, -250, true, 0},       {false, 249, -250, false, 249},
        {true, 40, -40, true, 0},          {true, 39, -40, false, 39},
        {true, kMax - 5, 100, true, kMax},  // a sum past the limit stops at it
        {false, kMax, kMax, true, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.num));
        (c.gold ? Record().gold : Record().cash) = c.balance;
        gm->notice.clear();
        bool applied = c.gold ? gm->AddGold(c.num) : gm->AddCash(c.num);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(c.gold ? gm->GetGold() : gm->GetCash(), c.after);
        EXPECT_EQ(gm->notice, c.applied ? ""
                              : c.gold  ? "You have not enough gold"
                                        : "You have not enough cash");
    }
    EXPECT_EQ(Stack().back(), "Panel_Notice");
}

TEST_F(EconomyTest, OnlyAGainPlaysTheFlyInAndTheEffects) {
    gm->goldTrans = gm->cashTrans = main->transform();  // where the HUD's counters would be
    gm->AddGold(0);
    EXPECT_FALSE(gm->coinCollect->activeSelf());
    EXPECT_EQ(Effects(), 0);
    gm->AddCash(5);
    EXPECT_TRUE(gm->coinCollect->activeSelf());
    EXPECT_FALSE(gm->coinCollectIsGold);
    // Both effects and the child effect of the second.
    EXPECT_EQ(Effects(), 2);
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

TEST_F(EconomyTest, EnergyStaysWithinItsBounds) {
    Record().energy = 0;
    EXPECT_FALSE(gm->ReduceEnergy(1));
    EXPECT_EQ(Record().totalWasteEnergy, 0);
    Record().energy = 3;
    EXPECT_TRUE(gm->ReduceEnergy(1));
    EXPECT_EQ(Record().energy, 2);
    EXPECT_EQ(Record().totalWasteEnergy, 1);
    Record().energy = 48;
    EXPECT_EQ(gm->AddEnergy(5), 50);
    const plat::DateTime anchor = Record().lastRevertEnergyDate;
    clock.Advance(30);
    EXPECT_EQ(gm->AddEnergyNatural(1), 50);  // the cap swallows the point, the anchor moves
    EXPECT_EQ(Record().lastRevertEnergyDate, clock.Now());
    EXPECT_NE(Record().lastRevertEnergyDate, anchor);
}

TEST_F(EconomyTest, OfflineCreditCountsWholeIntervals) {
    struct Case {
        double elapsed;
        int32_t energy;
        int32_t expectEnergy;
        double anchorBeforeNow;  // -1: the anchor stays
        int32_t next;
    };
    const Case cases[] = {
        {899, 10, 10, -1, 1},
        {900, 10, 11, 0, 900},
        {2000, 10, 12, 200, 700},
        {3 * 3600, 50, 50, 0, 900},
        {3 * 3600 + 100, 50, 50, 100, 800},
        {-100, 10, 10, 0, 900},  // clock set back: nothing credited, the refill restarts now
        {-5000, 10, 10, 0, 900},
        {-5000, 50, 50, 0, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("elapsed " + std::to_string(c.elapsed));
        const plat::DateTime now = clock.Now();
        const plat::DateTime anchor = now.AddSeconds(-c.elapsed);
        Record().lastRevertEnergyDate = anchor;
        Record().energy = c.energy;
        int32_t next = -1;
        EXPECT_EQ(gm->GetOfflineEnergyAndNextRevertTime(next), c.expectEnergy);
        EXPECT_EQ(Record().energy, c.expectEnergy);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(Record().lastRevertEnergyDate,
                  c.anchorBeforeNow < 0 ? anchor : now.AddSeconds(-c.anchorBeforeNow));
    }
}

TEST_F(EconomyTest, TheBonusCountdownRestartsFromTheCurrentTier) {
    Record().cash = 3000;  // the second tier of the shipped table
    Record().stepToGetExtraBonus = 2;
    gm->ReduceTimeToBonus(1);
    EXPECT_FALSE(gm->canGetExtraBonus);
    gm->ReduceTimeToBonus(1);
    EXPECT_TRUE(gm->canGetExtraBonus);
    EXPECT_EQ(gm->GetTimeToBonus(), gm->config->ExtraBonusConfigs[1].needTargetStep);
}

TEST_F(EconomyTest, SigninGoesByCalendarDate) {
    struct Case {
        const char* what;
        plat::DateTime last, now;
        int32_t day;
        bool can;
    };
    const Case cases[] = {
        {"23:59 yesterday, 00:01 today", At(2026, 3, 9, 23, 59), At(2026, 3, 10, 0, 1), 2, true},
        {"00:01 and 23:59 today", At(2026, 3, 10, 0, 1), At(2026, 3, 10, 23, 59), 2, false},
        {"last sign-in in a later year", At(2027, 1, 1, 8), At(2026, 12, 31, 8), 2, false},
        {"end of month", At(2026, 1, 31, 12), At(2026, 2, 1, 12), 2, true},
        {"end of year", At(2025, 12, 31, 23, 59), At(2026, 1, 1, 0, 0), 2, true},
        {"all seven taken", At(2020, 1, 1), At(2026, 3, 10), 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record().lastSigninDate = c.last;
        Record().nextsigninDay = c.day;
        clock.Set(c.now);
        EXPECT_EQ(gm->CheckCanSignin(), c.can);
    }
    gm->Signin(clock.Now());
    EXPECT_EQ(gm->GetNextSigninDay(), 8);
    EXPECT_EQ(Record().lastSigninDate, clock.Now());
}

TEST_F(EconomyTest, ANewRecordCanSignInAtOnceAndTakesTheFirstLoginOnce) {
    EXPECT_TRUE(gm->CheckCanSignin());
    EXPECT_TRUE(gm->CheckFirstSignin(true));
    EXPECT_TRUE(gm->CheckFirstSignin(true));
    EXPECT_TRUE(gm->CheckFirstSignin(false));
    EXPECT_FALSE(gm->CheckFirstSignin(false));
    EXPECT_FALSE(gm->CheckFirstSignin(true));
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
    auto hud = [] {
        return PanelManager::Instance->GetPanel(PanelType::Game)->GetComponent<Panel_Game>();
    };
    EXPECT_EQ(hud()->text_Gold->text, "25");
    EXPECT_EQ(hud()->text_Cash->text, "1.25");

    // A released HUD is not refreshed through a stale pointer; a new one is.
    PanelManager::Instance->ReleasePanel(PanelType::Game);
    Frames(1);
    EXPECT_TRUE(gm->AddGold(5));
    PanelManager::Instance->PreLoadPanel(PanelType::Game);
    EXPECT_TRUE(gm->AddGold(10));
    EXPECT_EQ(hud()->text_Gold->text, "40");
}

}  // namespace
}  // namespace coretest
