// The panels under a tuning table the game does not ship, whose amounts and multipliers the
// panels cannot show: each logs the fault, pays nothing, and still lets the player leave.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/jackpot.h"
#include "core/config.h"
#include "engine/ui.h"
#include "panels/panel_jackpot.h"
#include "panels/panel_manager.h"
#include "tests/panels/game/extras_fixture.h"

namespace extrastest {
namespace {

using Strings = std::vector<std::string>;

class DamagedTable : public ExtrasFixture {
  protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        std::ifstream in(std::string(PAWNROLL_SOURCE_DIR) +
                         "/tests/panels/game/data/damaged_config.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        damaged_ = Config::FromJson(text.str(), &error);
        ASSERT_TRUE(damaged_) << error;
        gm().config = damaged_;
    }
    // Frames until the player could tap `path`; -1 when that never comes.
    int UntilTappable(const std::string& path) {
        return FramesUntil([&] { return eng::WhyNotTappable(Find(path)).empty(); }, 600);
    }
    std::shared_ptr<Config> damaged_;
};

TEST_F(DamagedTable, EachPanelLogsTheFaultPaysNothingAndLetsThePlayerLeave) {
    struct Case {
        const char* name;
        std::function<void()> open;  // shows the panel and starts what hits the fault
        const char* error;           // the start of the logged error
        const char* leave;           // what the player taps to go
        bool videoSpinAfter;         // the slot's next spin still asks for a video
    };
    const Case cases[] = {
        {"free spin",
         [&] {
             Show(PanelType::Jackpot);
             Tap("Panel_Jackpot/btn_Spin");
         },
         "jackpot 奖励配置错误", "Panel_Jackpot/btn_close", false},
        {"video spin after a loss",
         [&] {
             FixJackpot(RewardType::Null, 0);
             Show(PanelType::Jackpot);
             Tap("Panel_Jackpot/btn_Spin");
             ASSERT_GT(FramesUntil([&] { return !Jackpot().isSpining; }), 0);
             gm().config = damaged_;
             PayNextVideo();
             Tap("Panel_Jackpot/btn_Spin");
             Frames(2);
         },
         "jackpot 奖励配置错误", "Panel_Jackpot/btn_close", true},
        {"landing multiplier off the slider",
         [&] {
             gm().GetSpecialPropsRandom(true);
             gm().canRollDice = false;
             Show(PanelType::Reward);
             PayNextVideo();
             Tap("Panel_Reward/rewardCG/btn_adGet");
             Frames(2);
         },
         "倍率配置错误 : 4", "Panel_Reward/btn_close", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm().config = damaged_;
        Errors();
        const int32_t gold = record().gold, cash = record().cash;
        c.open();
        const Strings errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        ASSERT_GE(UntilTappable(c.leave), 0);
        if (Stack().back() == "Jackpot") {
            EXPECT_FALSE(Jackpot().isSpining);
            EXPECT_EQ(Jackpot().needShowAd, c.videoSpinAfter);
            EXPECT_EQ(JackpotPanelState()["spinSprite"], c.videoSpinAfter ? "adspin" : "spin");
        }
        Tap(c.leave);
        EXPECT_EQ(Stack(), Strings{"Game"});
        EXPECT_TRUE(gm().canRollDice);
        EXPECT_EQ(record().gold, gold);
        EXPECT_EQ(record().cash, cash);
    }
}

}  // namespace
}  // namespace extrastest
