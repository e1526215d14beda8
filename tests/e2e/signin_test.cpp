// Seven sign-ins on seven calendar dates with a day skipped between, claimed with a video or
// without, across starts of the app and a date change while it runs; then the entry is gone.
#include <cmath>

#include "panels/panel_reward.h"
#include "shared/money_text.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

class Signin : public E2eFixture {
  protected:
    // Opens the calendar, claims today's cell and collects the reward it leads to.
    void Claim(int day, bool video, bool gold, int32_t base, float mutiple) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        EXPECT_TRUE(Active("Panel_Game/btn_Signin/go_signRedpoint"));
        Tap("Panel_Game/btn_Signin");
        ASSERT_EQ(Stack(), (Strings{"Game", "Signin"}));
        Json cal = State()["signin"];
        EXPECT_TRUE(cal["canSign"].get<bool>());
        EXPECT_EQ(cal["getColor"], (Json{1.0, 1.0, 1.0, 1.0}));
        EXPECT_EQ(cal["cells"][size_t(day)]["bg"], "todaybg");
        // Gold days pay 2000 and say so; a cash day keeps its amount to itself.
        EXPECT_EQ(cal["cells"][size_t(day)]["num"], Json(gold ? "x2000" : "x ?"));
        for (int i = 0; i < day; ++i)
            EXPECT_TRUE(cal["cells"][size_t(i)]["claimed"].get<bool>()) << i;
        const float paid = video ? mutiple : 1.0f;
        if (video) {
            SetAds(true, false);
            Tap("Panel_Signin/btn_get");
            PlayAd("opened");
            PlayAd("rewarded");
            PlayAd("closed");
            EXPECT_TRUE(State()["signin"]["isRandom"].get<bool>());
            Until([this] { return Stack().back() == "Reward"; }, 600, "the slider's end");
        } else {
            Tap("Panel_Signin/btn_nothanks");
        }
        ASSERT_EQ(Stack(), (Strings{"Game", "Reward"}));
        const int32_t amount = int32_t(paid * float(base));
        EXPECT_EQ(Text("Panel_Reward/rewardCG/text_rewardNum"),
                  gold ? Panel_Reward::SigninText(base, paid) : MoneyText(amount));
        const int32_t g = record().gold, c = record().cash;
        Tap("Panel_Reward/rewardCG/btn_get");
        EXPECT_EQ(Stack(), Strings{"Game"});
        EXPECT_EQ(record().gold, g + (gold ? amount : 0));
        EXPECT_EQ(record().cash, c + (gold ? 0 : amount));
        EXPECT_EQ(record().nextsigninDay, day + 1);
        EXPECT_FALSE(Active("Panel_Game/btn_Signin/go_signRedpoint"));

        // Opened again the same day: nothing to claim, the get button grey and idle.
        if (day < 6) {
            Tap("Panel_Game/btn_Signin");
            cal = State()["signin"];
            EXPECT_FALSE(cal["canSign"].get<bool>());
            EXPECT_EQ(cal["getColor"], (Json{0.5, 0.5, 0.5, 1.0}));
            EXPECT_TRUE(cal["cells"][size_t(day)]["claimed"].get<bool>());
            EXPECT_EQ(cal["cells"][size_t(day) + 1]["bg"], "ungetbg");
            AdCalls();
            Tap("Panel_Signin/btn_get");
            EXPECT_EQ(AdCalls(), Strings{});
            Tap("Panel_Signin/btn_close");
            EXPECT_EQ(Stack(), Strings{"Game"});
        }
    }
};

TEST_F(Signin, SevenDatesWithOneSkippedFillTheCalendarAndTheEntryGoes) {
    PlayerInfo p = Veteran("2026-03-10T09:00:00", {{5, kGold},
                                                   {9, kGold},
                                                   {13, kGold},
                                                   {17, kGold},
                                                   {21, kGold},
                                                   {24, kCash},
                                                   {26, kJackpot}});
    p.nextsigninDay = 0;
    p.lastSigninDate = *plat::DateTime::Parse("2026-03-09T20:00:00");
    WriteSave(p);
    struct Day {
        const char* date;  // a start of the app that day, or "" for the clock set while running
        bool video;
    };
    // 03-13 is skipped; 03-11 comes while the app still runs from the day before.
    const Day days[] = {{"2026-03-10T09:00:00", true}, {"", false},
                        {"2026-03-12T23:50:00", true}, {"2026-03-14T00:10:00", false},
                        {"2026-03-15T12:00:00", true}, {"2026-03-16T12:00:00", false},
                        {"2026-03-17T12:00:00", true}};
    const bool gold[] = {true, false, true, true, false, false, false};
    const int32_t base[] = {2000, 100, 2000, 2000, 100, 100, 100};
    const float mutiple[] = {3, 1.5f, 1.5f, 5, 1.5f, 1.5f, 5};
    for (int d = 0; d < 7; ++d) {
        if (*days[d].date) {
            if (runner) Quit();
            StartAt(days[d].date);
            FinishLoading();
        } else {
            // Midnight passes with the app open; the calendar opens on the new date.
            Ask({{"cmd", "clock"}, {"set", "2026-03-11T08:00:00"}});
            Frames(1);
            Tap("Panel_Game/btn_Setting");
            Tap("Panel_Setting/window/btn_close");
        }
        Claim(d, days[d].video, gold[d], base[d], mutiple[d]);
    }
    // All seven claimed: the entry goes as soon as the HUD is uncovered, and stays gone.
    EXPECT_FALSE(Active("Panel_Game/btn_Signin"));
    EXPECT_FALSE(gm().CheckCanSignin());
    EXPECT_EQ(record().gold, 6000 + 3000 + 2000);
    EXPECT_EQ(record().cash, 100 + 150 + 100 + 500);
    Quit();
    PlayerInfo saved = ReadSave();
    EXPECT_EQ(saved.nextsigninDay, 7);
    EXPECT_EQ(saved.lastSigninDate.ToText().substr(0, 10), "2026-03-17");
    EXPECT_EQ(saved.gold, 11000);
    EXPECT_EQ(saved.cash, 850);

    StartAt("2026-03-18T12:00:00");
    FinishLoading();
    EXPECT_FALSE(Active("Panel_Game/btn_Signin"));
    Tap("Panel_Game/btn_Setting");
    Tap("Panel_Setting/window/btn_close");
    EXPECT_FALSE(Active("Panel_Game/btn_Signin"));
    Quit();
    EXPECT_EQ(ReadSave().nextsigninDay, 7);
    EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
}  // namespace e2e
