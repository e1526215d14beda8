// Keys on the real game: each becomes a tap on the control it stands for, only where that
// control could be tapped now.
#include <gtest/gtest.h>

#include "app/keys.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

class KeysTest : public E2eFixture {
  protected:
    void Press(app::Key key) {
        app::PressKey(runner->scene(), key);
        Frames(1);
    }
    std::string Target(app::Key key) {
        eng::GameObject* go = app::KeyTarget(runner->scene(), key);
        return go ? go->Path() : "";
    }
};

TEST_F(KeysTest, BackClosesTheTopDialogOnlyThroughAControlThatIsTappableNow) {
    const std::string now = "2026-03-10T12:00:00";
    WriteSave(
        Veteran(now, {{1, kGold}, {2, kGold}, {3, kGold}, {4, kGold}, {5, kGold}, {6, kGold}}));
    StartAt(now);
    // The loading screen has no way out.
    EXPECT_EQ(Target(app::Key::Back), "");
    FinishLoading();
    Until([this] { return Stack() == Strings{"Game"} && gm().canRollDice; }, 300, "the HUD");
    // On the HUD back does nothing, and enter rolls.
    EXPECT_EQ(Target(app::Key::Back), "");
    Tap("Panel_Game/btn_Setting");
    Frames(30);
    ASSERT_EQ(Stack(), (Strings{"Game", "Setting"}));
    EXPECT_EQ(Target(app::Key::Confirm), "") << "ROLL is covered by the dialog";
    Press(app::Key::Back);
    Frames(30);
    EXPECT_EQ(Stack(), Strings{"Game"});

    Press(app::Key::Confirm);
    EXPECT_FALSE(gm().canRollDice) << "enter did not roll";
    Until([this] { return !Stack().empty() && Stack().back() == "Reward"; }, 1200, "the reward");
    // The gold reward's close button comes up after a while; until then back does nothing.
    EXPECT_EQ(Target(app::Key::Back), "");
    Press(app::Key::Back);
    EXPECT_EQ(Stack().back(), "Reward");
    Until([this] { return !Target(app::Key::Back).empty(); }, 600, "a tappable close");
    EXPECT_EQ(Target(app::Key::Back), "Canvas/panelRoot/Panel_Reward/btn_close");
    EXPECT_EQ(Target(app::Key::Confirm), "");
    const int gold = record().gold;
    Press(app::Key::Back);
    Frames(30);
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_GT(record().gold, gold) << "closing took the reward, as the close button does";
}

}  // namespace
}  // namespace e2e
