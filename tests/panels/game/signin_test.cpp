#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads.h"
#include "app/driver/signin.h"
#include "engine/time.h"
#include "panels/panel_manager.h"
#include "panels/panel_signin.h"
#include "platform/clock.h"
#include "tests/panels/game/extras_fixture.h"

namespace extrastest {
namespace {

using Strings = std::vector<std::string>;

class SigninPanel : public ExtrasFixture {
  protected:
    // `claimed` days signed, the last of them yesterday.
    void Calendar(int claimed) {
        record().nextsigninDay = claimed;
        record().lastSigninDate = runner->FakeClock()->Now().AddDays(-1);
    }
    Json Cell(int i) { return SigninPanelState()["cells"][size_t(i)]; }
    // A cell as it reads, with its icon upright.
    static Json Upright(const char* day, const char* num, const char* bg, const char* icon,
                        bool claimed) {
        return {{"day", day},   {"num", num},         {"bg", bg},
                {"icon", icon}, {"claimed", claimed}, {"iconDegrees", 0.0}};
    }
    // The reward panel holds the day's reward and the calendar has moved on to `nextDay`.
    void ExpectClaimed(RewardType type, int32_t num, float mutiple, int32_t nextDay) {
        EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
        EXPECT_EQ(gm().nextRewardType, type);
        EXPECT_EQ(gm().nextRewardNum, num);
        EXPECT_EQ(gm().nextRewardMutiple, mutiple);
        EXPECT_EQ(record().nextsigninDay, nextDay);
        EXPECT_TRUE(SignedToday());
    }
    bool SignedToday() {
        plat::CivilTime last = record().lastSigninDate.ToCivil();
        plat::CivilTime now = runner->FakeClock()->Now().ToCivil();
        return last.year == now.year && last.month == now.month && last.day == now.day;
    }
};

TEST_F(SigninPanel, DayOneWithAVideoSweepsEighteenStepsAndPaysTwoThousandAtThree) {
    Calendar(0);
    Tap("Panel_Game/btn_Signin");
    ASSERT_EQ(Stack(), (Strings{"Game", "Signin"}));
    Json s = SigninPanelState();
    EXPECT_TRUE(s["canSign"].get<bool>());
    EXPECT_EQ(s["handleSlot"], 2);
    EXPECT_EQ(s["midMutiple"], "Mutiple_Unknown");
    EXPECT_EQ(s["getColor"], (Json{1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(Cell(0), Upright("Day 1", "x2000", "todaybg", "GoldUngetIcon", false));
    EXPECT_EQ(Cell(1)["num"], "x ?");
    EXPECT_EQ(Cell(1)["bg"], "ungetbg");
    EXPECT_EQ(Cell(6)["day"], "Day 7");

    PayNextVideo();
    Tap("Panel_Signin/btn_get");
    EXPECT_EQ(Ads::_instance->adDes, "签到多倍奖励");
    EXPECT_EQ(SigninPanelState()["clicktime"], 1);
    ASSERT_GE(FramesUntil([] { return SigninPanelState()["isRandom"] == true; }, 10), 0);
    EXPECT_EQ(SigninPanelState()["midMutiple"], "Mutiple_2");
    EXPECT_TRUE(SoundPlayed("Spin"));

    // Every step moves the handle and flips the light.
    std::vector<int> slots;
    Strings lights;
    int frames = 0, lastMove = 0;
    std::string light = SigninPanelState()["light"];
    while (Stack().back() == "Signin" && frames < 300) {
        // The close and no-thanks buttons do nothing while the handle runs; a tap is a frame.
        if (frames == 50)
            Tap("Panel_Signin/btn_close");
        else if (frames == 51)
            Tap("Panel_Signin/btn_nothanks");
        else
            Frames(1);
        ++frames;
        Json now = SigninPanelState();
        if (now["light"] != light) {
            light = now["light"];
            slots.push_back(now["handleSlot"].get<int>());
            lights.push_back(light);
            lastMove = frames;
        }
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2}));
    EXPECT_EQ(lights.front(), "LightB");
    // 0.2 game seconds a step: at rest after 3.6 s.
    EXPECT_EQ(lastMove, 108);
    EXPECT_FALSE(SoundPlayed("Spin"));
    ExpectClaimed(RewardType::SigninGold, 2000, 3.0f, 1);
    const int32_t gold = record().gold;
    Tap("Panel_Reward/rewardCG/btn_get");
    EXPECT_EQ(record().gold, gold + 6000);

    // The same day again: day 1 claimed, day 2 not open yet, nothing shakes.
    Tap("Panel_Game/btn_Signin");
    Frames(5);
    s = SigninPanelState();
    EXPECT_FALSE(s["canSign"].get<bool>());
    EXPECT_EQ(s["getColor"], (Json{0.5, 0.5, 0.5, 1.0}));
    EXPECT_EQ(s["clicktime"], 0);
    EXPECT_EQ(Cell(0), Upright("Day 1", "x6000", "hasgetbg", "GoldGetIcon", true));
    EXPECT_EQ(Cell(1), Upright("Day 2", "x ?", "ungetbg", "CashUngetIcon", false));
    EXPECT_EQ(Cell(2)["num"], "x2000");
    ads().ClearCalls();
    Tap("Panel_Signin/btn_get");
    EXPECT_EQ(CountCalls("ShowRewardedVideo()"), 0);
    EXPECT_EQ(SigninPanelState()["clicktime"], 0);
    Tap("Panel_Signin/btn_nothanks");
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_EQ(record().nextsigninDay, 1);
    EXPECT_EQ(Errors(), Strings{});
}

// The last place the handle takes is under the label of the day's multiplier, and the badge
// reads it too.
TEST_F(SigninPanel, TheHandleRestsOnTheLabelOfTheDaysMultiplier) {
    struct Case {
        int claimed;
        float mutiple;
        const char* label;
    };
    for (Case c : {Case{0, 3, "x3"}, Case{1, 1.5f, "x1.5"}, Case{3, 5, "x5"}}) {
        SCOPED_TRACE(c.label);
        Calendar(c.claimed);
        Show(PanelType::Signin);
        PayNextVideo();
        Tap("Panel_Signin/btn_get");
        std::string under;
        // The step that rests the handle also closes the panel: read after each frame.
        for (int frames = 0; frames < 300 && Stack().back() == "Signin"; ++frames) {
            Frames(1);
            const float x = Signin().handle->localPosition().x;
            for (int k = 0; k < 5; ++k)
                if (eng::GameObject* chip = Find("Panel_Signin/slider/chip" + std::to_string(k));
                    chip->transform()->localPosition().x == x)
                    under = chip->GetComponent<eng::Text>()->text;
        }
        // The badge follows the handle at the next frame's updates.
        Frames(1);
        EXPECT_EQ(under, c.label);
        EXPECT_EQ(TextAt("Panel_Signin/img_midMutiple/label"), c.label);
        EXPECT_EQ(gm().nextRewardMutiple, c.mutiple);
        PanelManager::Instance->ClosePanel(PanelType::Reward);
    }
}

TEST_F(SigninPanel, DayTwoWithNoThanksPaysTheCashOnceAndTheCellThenShowsItsMultipliedAmount) {
    Calendar(1);
    Tap("Panel_Game/btn_Signin");
    EXPECT_EQ(Cell(0)["num"], "x6000");
    EXPECT_EQ(Cell(1)["bg"], "todaybg");
    EXPECT_EQ(Cell(1)["num"], "x ?");
    Tap("Panel_Signin/btn_nothanks");
    ExpectClaimed(RewardType::SigninCash, 100, 1.0f, 2);
    EXPECT_EQ(TextAt("Panel_Reward/rewardCG/text_rewardNum"), "1.00");
    PanelManager::Instance->ClosePanel(PanelType::Reward);

    // A day is skipped: the next claim still takes the next cell.
    runner->FakeClock()->Set(runner->FakeClock()->Now().AddDays(2));
    Tap("Panel_Game/btn_Signin");
    EXPECT_EQ(Cell(1), Upright("Day 2", "x1.5", "hasgetbg", "CashGetIcon", true));
    EXPECT_EQ(Cell(2)["bg"], "todaybg");
}

TEST_F(SigninPanel, EveryClaimedCellReadsItsMultipliedAmount) {
    Calendar(7);
    Show(PanelType::Signin);
    Strings nums;
    const Json s = SigninPanelState();
    for (const Json& cell : s["cells"])
        nums.push_back(cell["num"].get<std::string>());
    EXPECT_EQ(nums, (Strings{"x6000", "x1.5", "x3000", "x10000", "x1.5", "x1.5", "x5"}));
    EXPECT_FALSE(s["canSign"].get<bool>());
}

TEST_F(SigninPanel, TodaysIconWobblesAndKeepsItsTiltWhenThePanelCloses) {
    Calendar(3);
    Show(PanelType::Signin);
    std::vector<float> degrees;
    for (int frame = 1; frame <= 130; ++frame) {
        Frames(1);
        degrees.push_back(Cell(3)["iconDegrees"].get<float>());
    }
    // 200 degrees a second: 6.67 a frame, two frames one way, then four each way.
    const float d = 200.0f / 30;
    const float first[] = {d, 2 * d, d, 0, -d, -2 * d, -d, 0, d, 2 * d};
    for (size_t k = 0; k < 10; ++k)
        EXPECT_NEAR(degrees[k], first[k], 0.01f) << "frame " << k + 1;
    // Sixty frames of wobble, then 61 upright, then it starts again.
    for (size_t k = 60; k < 121; ++k)
        EXPECT_EQ(degrees[k], 0) << "frame " << k + 1;
    EXPECT_NE(degrees[121], 0);
    for (int other : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(Cell(other)["iconDegrees"].get<float>(), 0) << other;

    PanelManager::Instance->ClosePanel(PanelType::Signin);
    const float tilt = Cell(3)["iconDegrees"].get<float>();
    Frames(20);
    EXPECT_EQ(Cell(3)["iconDegrees"].get<float>(), tilt);
}

TEST_F(SigninPanel, TwoTapsBeforeTheVideoMakeTwoRequestsAndOneClaim) {
    Calendar(0);
    Show(PanelType::Signin);
    // No video: the first wait runs out and leaves the panel open for another try.
    Tap("Panel_Signin/btn_get");
    ASSERT_GT(FramesUntil([this] { return AdsState()["overlay"].is_null(); }, 400), 0);
    Tap("Panel_Signin/btn_get");
    EXPECT_EQ(SigninPanelState()["clicktime"], 2);
    // A video that pays twice claims the day once.
    Signin().OnAdRewardedCallback();
    Signin().OnAdRewardedCallback();
    ASSERT_GT(FramesUntil([this] { return Stack().back() == "Reward"; }, 400), 0);
    EXPECT_EQ(record().nextsigninDay, 1);
    Frames(200);
    EXPECT_EQ(record().nextsigninDay, 1);
    PanelManager::Instance->ClosePanel(PanelType::Reward);
    Show(PanelType::Signin);
    EXPECT_EQ(SigninPanelState()["clicktime"], 0);
}

}  // namespace
}  // namespace extrastest
