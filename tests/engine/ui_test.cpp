#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui.h"

namespace {

// A canvas with two overlapping full-size panels, each with a button in the middle.
class TapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->transform()->SetLocalPosition({540, 960, 0});
        canvas->transform()->SetSize({1080, 1920});
        back = MakePanel("Back", backTaps);
        front = MakePanel("Front", frontTaps);
    }
    eng::GameObject* MakePanel(const char* name, int& taps) {
        auto* panel = scene.CreateObject(name, canvas->transform());
        panel->AddComponent<eng::CanvasGroup>();
        auto* btn = scene.CreateObject("btn", panel->transform());
        btn->transform()->SetSize({200, 100});
        btn->AddComponent<eng::Image>();
        btn->AddComponent<eng::Button>()->AddListener([&taps] { ++taps; });
        return panel;
    }
    eng::Scene scene;
    eng::GameObject *canvas, *back, *front;
    int backTaps = 0, frontTaps = 0;
    const eng::Vec2 centre{540, 960};
};

TEST_F(TapTest, TheFrontMostWidgetGetsTheTap) {
    eng::TapAt(scene, centre);
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(backTaps, 0);
    back->transform()->SetAsLastSibling();
    eng::TapAt(scene, centre);
    EXPECT_EQ(backTaps, 1);
}

TEST_F(TapTest, AGroupThatDoesNotCatchTapsLetsThemThrough) {
    front->GetComponent<eng::CanvasGroup>()->blocksRaycasts = false;
    eng::TapAt(scene, centre);
    EXPECT_EQ(backTaps, 1);
    EXPECT_EQ(frontTaps, 0);
}

TEST_F(TapTest, InactiveAndOutsideMissAndNonInteractableSwallows) {
    front->SetActive(false);
    EXPECT_EQ(eng::TapAt(scene, {10, 10}), nullptr);
    eng::TapAt(scene, centre);
    EXPECT_EQ(backTaps, 1);
    back->GetComponent<eng::CanvasGroup>()->interactable = false;
    EXPECT_EQ(eng::TapAt(scene, centre), nullptr);
    EXPECT_EQ(backTaps, 1);
}

TEST_F(TapTest, ARememberedHitTestIsDroppedAtTheNextFrame) {
    eng::HitTestCache hits;
    eng::GameObject* frontButton = eng::HitTest(scene, centre);
    ASSERT_NE(frontButton, nullptr);
    EXPECT_EQ(hits.At(scene, centre), frontButton);
    front->SetActive(false);
    scene.Step(1.0 / 60);
    eng::GameObject* backButton = hits.At(scene, centre);
    EXPECT_NE(backButton, frontButton);
    EXPECT_EQ(backButton, eng::HitTest(scene, centre));
}

TEST(TextTest, TagsBecomeRunsAndBrokenTagsStayText) {
    eng::Scene scene;
    auto* t = scene.CreateObject("t")->AddComponent<eng::Text>();
    t->text = "Bonus in <color=#ff4b4b>12</color> rolls";
    auto runs = t->Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "12");
    EXPECT_NEAR(runs[1].color.r, 1.0, 1e-6);
    EXPECT_NEAR(runs[1].color.g, 0x4b / 255.0, 1e-6);
    EXPECT_EQ(t->PlainText(), "Bonus in 12 rolls");
    t->text = "<size=60>x6000</size> <color=#zz>";
    runs = t->Runs();
    EXPECT_EQ(runs[0].size, 60);
    EXPECT_EQ(t->PlainText(), "x6000 <color=#zz>");
}

TEST(ToggleTest, AGroupSwitchesTheOtherOffAndKeepsOneOn) {
    eng::Scene scene;
    auto* group = scene.CreateObject("g")->AddComponent<eng::ToggleGroup>();
    auto* a = scene.CreateObject("a")->AddComponent<eng::Toggle>();
    auto* b = scene.CreateObject("b")->AddComponent<eng::Toggle>();
    a->group = b->group = group;
    group->toggles = {a, b};
    int changes = 0;
    b->AddListener([&](bool) { ++changes; });
    a->SetIsOn(true);
    b->Tap();
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    b->Tap();  // on in a group: stays on
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(changes, 1);
}

}  // namespace
